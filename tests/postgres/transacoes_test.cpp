// Transactions behave alike on both databases: a run that fails inside a transaction leaves
// nothing behind (the route imports rely on it), and the check that says so can itself fail.
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"

namespace {

const QStringList kTabelasDaImportacao{QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), QStringLiteral("ZERIX_VEN.ROMANEIO"),
                                       QStringLiteral("ZERIX_VEN.PEDIDO_INTEGRACAO"), QStringLiteral("ZERIX.CLAUSULA_IN")};

const QString kSqlRetorno = QStringLiteral("INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR "
                                           "(ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, ARQUIVO) "
                                           "VALUES (:ID, 1, :DATA, 'rotas.txt', :ARQUIVO)");
const QString kSqlRomaneio = QStringLiteral("INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                                            "ID_RETORNO_ROTEIRIZADOR, DATA) VALUES (:ID, 1, :RETORNO, :DATA)");
const QString kSqlIntegracao = QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
                                              "SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) VALUES (:ID, :PEDIDO, 'E')");

class Transacoes : public TesteComBase {
protected:
    // What an import writes for one route: a return row, a manifest, a key list, integration rows.
    void gravaUmaRota(const BancoDados& banco, qint64 pedido) {
        const QDateTime agora = DataHoraServidor(banco);
        const auto retorno = static_cast<qint64>(ProximoSequencial(banco, QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR")));
        Consulta::executa(banco, kSqlRetorno,
                          {{":ID", retorno}, {":DATA", agora}, {":ARQUIVO", QByteArray("rota;1;ABC1234\r\n")}});
        Consulta::executa(banco, kSqlRomaneio,
                          {{":ID", ProximoSequencial(banco, QStringLiteral("ZERIX_VEN.SQ_ROMANEIO"))},
                           {":RETORNO", retorno},
                           {":DATA", agora}});
        GravaClausulaIn(banco, 1, static_cast<double>(pedido));
        Consulta::executa(banco, kSqlIntegracao,
                          {{":ID", ProximoSequencial(banco, QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO"))},
                           {":PEDIDO", pedido}});
    }
};

TEST_P(Transacoes, ImportacaoQueFalhaNoMeioNaoDeixaNada) {
    gravaUmaRota(banco(), 1); // already there before: must stay exactly as it is
    const struct {
        const char* nome;
        std::function<void()> falha;
    } falhas[] = {
        {"divisão por zero", [&] { Consulta::executa(banco(), QStringLiteral("SELECT %1 FROM DUAL").arg(banco().dialeto().divide("1", "0"))); }},
        {"chave repetida", [&] { gravaUmaRota(banco(), 2); }}, // order 2 was written a moment ago
        {"erro do programa", [] { throw Erro(QStringLiteral("Não foi possível importar a rota.")); }},
    };
    for (const auto& caso : falhas) {
        SCOPED_TRACE(caso.nome);
        EXPECT_TRUE(falhaSemDeixarNada(banco(), kTabelasDaImportacao, [&] {
            Transacao transacao(banco());
            gravaUmaRota(banco(), 2);
            gravaUmaRota(banco(), 3);
            caso.falha();
            transacao.confirma();
        }));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 1);
}

TEST_P(Transacoes, AVerificacaoAcusaOQueFicouOuUmaAcaoQueNaoFalhou) {
    const ::testing::AssertionResult confirmouAntesDeFalhar = falhaSemDeixarNada(banco(), kTabelasDaImportacao, [&] {
        Transacao transacao(banco());
        gravaUmaRota(banco(), 7);
        transacao.confirma();
        throw Erro(QStringLiteral("falha depois do commit"));
    });
    EXPECT_FALSE(confirmouAntesDeFalhar);
    EXPECT_TRUE(std::string(confirmouAntesDeFalhar.message()).find("ZERIX_VEN.RETORNO_ROTEIRIZADOR mudou") != std::string::npos)
        << confirmouAntesDeFalhar.message();

    EXPECT_FALSE(falhaSemDeixarNada(banco(), kTabelasDaImportacao, [] {}));
}

ZERIX_EM_TODOS_OS_BANCOS(Transacoes);

} // namespace
