// How the host reads a PostgreSQL connection text: the server and database it names in messages,
// and never the password.
#include "host/BaseHost.h"
#include "platform/Erro.h"

#include <gtest/gtest.h>

namespace {

// libpq fills options the text leaves out from the environment; the cases below fix them.
class EnderecoPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* variavel : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "PGSERVICE"})
            qunsetenv(variavel);
    }
};

struct CasoEndereco {
    const char* conexao;
    const char* servidor;
    const char* banco;
};

const CasoEndereco kCasos[] = {
    {"host=srv.exemplo port=5433 dbname=vendas user=ana password=Segredo-123", "srv.exemplo:5433", "vendas"},
    {"postgresql://ana:Segredo-123@srv2:6000/estoque", "srv2:6000", "estoque"},
    {"host='/tmp/pasta com espaco' port=5432 dbname='base\\'x' user=ana password='Segredo-123'",
     "/tmp/pasta com espaco:5432", "base'x"},
    {"hostaddr=10.1.2.3 dbname=d password=Segredo-123", "10.1.2.3:5432", "d"},
    {"host=h user=joao password=Segredo-123", "h:5432", "joao"}, // libpq's database defaults to the user
    {"dbname=so_banco password=Segredo-123", "localhost:5432", "so_banco"},
};

TEST_F(EnderecoPostgres, NomeiaServidorEBancoSemASenha) {
    for (const auto& caso : kCasos) {
        SCOPED_TRACE(caso.conexao);
        const EnderecoBase endereco{{}, QString::fromUtf8(caso.conexao)};
        EXPECT_EQ(endereco.servidorPostgres().toStdString(), caso.servidor);
        EXPECT_EQ(endereco.bancoPostgres().toStdString(), caso.banco);
        EXPECT_EQ(endereco.descricao().toStdString(), std::string(caso.servidor) + "/" + caso.banco);
        EXPECT_FALSE(endereco.descricao().contains(QStringLiteral("Segredo")));
    }
}

TEST_F(EnderecoPostgres, OutroBancoMantemServidorUsuarioESenha) {
    for (const auto& caso : kCasos) {
        SCOPED_TRACE(caso.conexao);
        const EnderecoBase outro = EnderecoBase{{}, QString::fromUtf8(caso.conexao)}.comBancoPostgres(
            QStringLiteral("zerix_outro"));
        EXPECT_EQ(outro.servidorPostgres().toStdString(), caso.servidor);
        EXPECT_EQ(outro.bancoPostgres().toStdString(), "zerix_outro");
        EXPECT_TRUE(outro.conexaoPostgres.contains(QStringLiteral("password='Segredo-123'")))
            << outro.conexaoPostgres.toStdString();
    }
}

TEST_F(EnderecoPostgres, VariaveisDoAmbienteValemParaOQueOTextoOmite) {
    qputenv("PGHOST", "servidor.ambiente");
    qputenv("PGPORT", "5999");
    qputenv("PGDATABASE", "banco_ambiente");
    const EnderecoBase endereco{{}, QStringLiteral("user=ana")};
    EXPECT_EQ(endereco.servidorPostgres(), QStringLiteral("servidor.ambiente:5999"));
    EXPECT_EQ(endereco.bancoPostgres(), QStringLiteral("banco_ambiente"));
}

TEST_F(EnderecoPostgres, TextoInvalidoNaoRepeteOTexto) {
    // libpq's own complaint would quote the stray word, here the password.
    for (const char* texto : {"host=x password Segredo-123", "postgresql://a:Segredo-123@h/x?opcao_que_nao_existe=1", "chave_que_nao_existe=Segredo-123"}) {
        SCOPED_TRACE(texto);
        try {
            abreConexaoPostgres(QString::fromUtf8(texto), QStringLiteral("zerix_teste_invalido"));
            ADD_FAILURE() << "conectou com um texto inválido";
        } catch (const Erro& erro) {
            EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("O texto de conexão PostgreSQL não é válido.")))
                << erro.mensagem().toStdString();
            EXPECT_FALSE(erro.mensagem().contains(QStringLiteral("Segredo"))) << erro.mensagem().toStdString();
        }
    }
}

} // namespace
