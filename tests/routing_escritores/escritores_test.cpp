#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"
#include "routing/U_ExportacaoPathFindClientes.h"
#include "tests/comum/BaseTeste.h"
#include "tests/routing_escritores/CenarioRemessa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

const QString kGerado = QStringLiteral("Arquivo gerado com sucesso!");

class EscritoresRemessa : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(temporaria_.isValid());
        // Two missing levels: the writers create the folder with its parents.
        pasta_ = temporaria_.path() + QStringLiteral("/exportacao/roteirizador");
        criaCenarioRemessa(banco(), 3, pasta_);
    }

    QString nome(const QString& prefixo, const QString& copia = {}) const {
        return pasta_ + QLatin1Char('/') + prefixo + QLatin1Char('-') + dataArquivo(banco()) + copia +
               QStringLiteral(".txt");
    }
    // Every entry of the folder, hidden ones included (a temporary file left behind shows here).
    QStringList entradas() const {
        return QDir(pasta_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void executa(const QString& sql) { TesteComBase::executa(sql); }

    QTemporaryDir temporaria_;
    QString pasta_;
    InteracaoRoteirizada interacao_;
    ProgressoGravado progresso_;
};

TEST_P(EscritoresRemessa, RemessaPathFindIgualAosArquivosEsperados) {
    marcaPedidosRemessa(banco());

    const ArquivoRemessa clientes =
        GravaRemessaCliente(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);
    const ArquivoRemessa produtos =
        GravaRemessaProduto(banco(), 1, pasta_, OrigemProdutos::Remessa, progresso_, interacao_);
    const ArquivoRemessa pedidos = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);

    ASSERT_TRUE(clientes.gerado && produtos.gerado && pedidos.gerado)
        << interacao_.textos().join('\n').toStdString();
    EXPECT_EQ(clientes.arquivo, nome(QStringLiteral("REMESSA_CLIENTE")));
    EXPECT_EQ(produtos.arquivo, nome(QStringLiteral("REMESSA_PRODUTO")));
    EXPECT_EQ(pedidos.arquivo, nome(QStringLiteral("REMESSA_PEDIDO")));
    EXPECT_EQ(conteudo(clientes.arquivo), esperado(QStringLiteral("REMESSA_CLIENTE.txt")));
    EXPECT_EQ(conteudo(produtos.arquivo), esperado(QStringLiteral("REMESSA_PRODUTO.txt")));
    EXPECT_EQ(conteudo(pedidos.arquivo), esperado(QStringLiteral("REMESSA_PEDIDO.txt")));
    // In a remessa no writer speaks: the remessa says it succeeded once its orders are recorded.
    EXPECT_EQ(interacao_.mensagens(), QList<Mensagem>{});
    EXPECT_EQ(entradas().size(), 3);
}

TEST_P(EscritoresRemessa, RemessaRoadnetIgualAosArquivosEsperados) {
    marcaPedidosRemessa(banco());

    const ArquivoRemessa clientes =
        GravaRemessaClienteRoadnet(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);
    const ArquivoRemessa pedidos = GravaRemessaPedidoRoadnet(banco(), 1, pasta_, progresso_, interacao_);

    ASSERT_TRUE(clientes.gerado && pedidos.gerado) << interacao_.textos().join('\n').toStdString();
    EXPECT_EQ(pedidos.arquivo, nome(QStringLiteral("Pedido")));
    EXPECT_EQ(pedidos.arquivoItens, nome(QStringLiteral("Produto")));
    EXPECT_EQ(conteudo(clientes.arquivo), esperado(QStringLiteral("CLIENTE_ROADNET.txt")));
    EXPECT_EQ(conteudo(pedidos.arquivo), esperado(QStringLiteral("PEDIDO_ROADNET.txt")));
    EXPECT_EQ(conteudo(pedidos.arquivoItens), esperado(QStringLiteral("ITEM_ROADNET.txt")));
    EXPECT_EQ(interacao_.mensagens(), QList<Mensagem>{});
}

TEST_P(EscritoresRemessa, VeiculosAtivosMarcadosPorPlaca) {
    marcaVeiculos(banco(), {10, 11, 12});

    const ArquivoRemessa veiculos = GravaRemessaVeiculo(banco(), pasta_, progresso_, interacao_);

    ASSERT_TRUE(veiculos.gerado) << interacao_.textos().join('\n').toStdString();
    EXPECT_EQ(veiculos.arquivo, nome(QStringLiteral("REMESSA_VEICULO")));
    EXPECT_EQ(conteudo(veiculos.arquivo), esperado(QStringLiteral("REMESSA_VEICULO.txt")));
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Informacao, kGerado}}));
}

TEST_P(EscritoresRemessa, CargaInicialDeProdutosCruzaFamiliasEGrupos) {
    LimpaClausulaIn(banco(), 3);
    LimpaClausulaIn(banco(), 4);
    // Families 1 and 2 with groups 1 (of family 1) and 2 (of family 2): products of family 1 in
    // group 2 and of family 2 in group 1 come along.
    GravaClausulaIn(banco(), 3, 1);
    GravaClausulaIn(banco(), 4, 1);
    GravaClausulaIn(banco(), 3, 2);
    GravaClausulaIn(banco(), 4, 2);

    const ArquivoRemessa fixo =
        GravaRemessaProduto(banco(), 1, pasta_, OrigemProdutos::CargaInicial, progresso_, interacao_);
    const ArquivoRemessa roadnet =
        GravaRemessaProdutoRoadnet(banco(), 1, pasta_, OrigemProdutos::CargaInicial, progresso_, interacao_);

    ASSERT_TRUE(fixo.gerado && roadnet.gerado) << interacao_.textos().join('\n').toStdString();
    EXPECT_EQ(conteudo(fixo.arquivo), esperado(QStringLiteral("CARGA_PRODUTO.txt")));
    EXPECT_EQ(conteudo(roadnet.arquivo), esperado(QStringLiteral("CARGA_PRODUTO_ROADNET.txt")));
    EXPECT_EQ(roadnet.arquivo, nome(QStringLiteral("REMESSA_PRODUTO"), QStringLiteral("_1")));
    EXPECT_EQ(interacao_.mensagens(),
              (QList<Mensagem>{{Tipo::Informacao, kGerado}, {Tipo::Informacao, kGerado}}));
}

TEST_P(EscritoresRemessa, CargaInicialDeClientesDoPeriodo) {
    const ArquivoRemessa clientes = GravaRemessaCliente(
        banco(), 1, pasta_, OrigemClientes::periodo(QDate(2024, 3, 1), QDate(2024, 3, 31)), progresso_,
        interacao_);

    ASSERT_TRUE(clientes.gerado) << interacao_.textos().join('\n').toStdString();
    EXPECT_EQ(conteudo(clientes.arquivo), esperado(QStringLiteral("CARGA_CLIENTE.txt")));
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
}

TEST_P(EscritoresRemessa, CargaInicialDeClientesDePeriodoVazioGeraArquivoVazio) {
    const ArquivoRemessa clientes = GravaRemessaClienteRoadnet(
        banco(), 1, pasta_, OrigemClientes::periodo(QDate(2020, 1, 1), QDate(2020, 1, 31)), progresso_,
        interacao_);

    ASSERT_TRUE(clientes.gerado);
    EXPECT_TRUE(QFileInfo::exists(clientes.arquivo));
    EXPECT_EQ(conteudo(clientes.arquivo), QByteArray());
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Informacao, kGerado}}));
}

TEST_P(EscritoresRemessa, CargaInicialDeClientesFiltraPelaDataDoParametro) {
    struct Caso {
        const char* filtro;
        QDate inicial, final;
        QStringList clientes;
    };
    const QList<Caso> casos{
        {"F", {2024, 3, 9}, {2024, 3, 9}, {"102", "102"}}, // billing date of 5002, one row per delivery place
        {"E", {2024, 3, 9}, {2024, 3, 9}, {}},             // no order issued that day
        {"E", {2024, 3, 13}, {2024, 3, 13}, {"101"}},      // 5003, through its remessa customer
        {"T", {2024, 3, 10}, {2024, 3, 10}, {"102", "102"}}, // any other filter: the issue date
        {"F", {2024, 3, 11}, {2024, 3, 11}, {}},             // only the cancelled 5004 and 5005 of company 2
    };
    for (const Caso& caso : casos) {
        TesteComBase::executa(
            QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = :F"),
            {{QStringLiteral(":F"), QString::fromLatin1(caso.filtro)}});
        QStringList clientes;
        const LinhasArquivo linhas =
            FormataClientes(banco(), 1, OrigemClientes::periodo(caso.inicial, caso.final),
                            [](const Registro& cliente, LinhaArquivo& linha) {
                                linha.texto(cliente.value(QStringLiteral("CODIGO_CLIENTE")).toString());
                            });
        for (int i = 0; i < linhas.quantidade(); ++i)
            clientes << QString::fromLatin1(linhas.linha(i).chopped(2));
        EXPECT_EQ(clientes, caso.clientes) << caso.filtro << " " << caso.inicial.toString().toStdString();
    }
}

TEST_P(EscritoresRemessa, NovoArquivoDoDiaGanhaOProximoNumero) {
    marcaPedidosRemessa(banco());
    ASSERT_TRUE(QDir().mkpath(pasta_));
    for (const QString& copia : {QString(), QStringLiteral("_1")}) {
        QFile existente(nome(QStringLiteral("REMESSA_PEDIDO"), copia));
        ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
        existente.write("anterior");
    }

    const ArquivoRemessa pedidos = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);
    const ArquivoRemessa clientes =
        GravaRemessaCliente(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);
    const ArquivoRemessa clientesDeNovo =
        GravaRemessaCliente(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);

    EXPECT_EQ(pedidos.arquivo, nome(QStringLiteral("REMESSA_PEDIDO"), QStringLiteral("_2")));
    EXPECT_EQ(conteudo(pedidos.arquivo), esperado(QStringLiteral("REMESSA_PEDIDO.txt")));
    // The files of the day are never overwritten.
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_PEDIDO"))), QByteArray("anterior"));
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_PEDIDO"), QStringLiteral("_1"))), QByteArray("anterior"));
    // Each prefix counts on its own.
    EXPECT_EQ(clientes.arquivo, nome(QStringLiteral("REMESSA_CLIENTE")));
    EXPECT_EQ(clientesDeNovo.arquivo, nome(QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("_1")));
    EXPECT_EQ(conteudo(clientesDeNovo.arquivo), esperado(QStringLiteral("REMESSA_CLIENTE.txt")));
}

TEST_P(EscritoresRemessa, PastaQueNaoPodeSerCriadaDaMensagemDoEscritorESemArquivo) {
    marcaPedidosRemessa(banco());
    marcaVeiculos(banco(), {10});
    // A file where a folder should be: no folder can be created below it, not even by root.
    const QString bloqueio = temporaria_.path() + QStringLiteral("/bloqueio");
    QFile arquivoNoCaminho(bloqueio);
    ASSERT_TRUE(arquivoNoCaminho.open(QIODevice::WriteOnly));
    arquivoNoCaminho.close();
    const QString pasta = bloqueio + QStringLiteral("/remessa");

    struct Caso {
        QString assunto;
        std::function<ArquivoRemessa()> escreve;
    };
    const QList<Caso> casos{
        {QStringLiteral("clientes"),
         [&] {
             return GravaRemessaCliente(banco(), 1, pasta, OrigemClientes::remessa(), progresso_, interacao_);
         }},
        {QStringLiteral("clientes"),
         [&] {
             return GravaRemessaClienteRoadnet(banco(), 1, pasta, OrigemClientes::remessa(), progresso_,
                                               interacao_);
         }},
        {QStringLiteral("produtos"),
         [&] {
             return GravaRemessaProduto(banco(), 1, pasta, OrigemProdutos::Remessa, progresso_, interacao_);
         }},
        {QStringLiteral("produtos"),
         [&] {
             return GravaRemessaProdutoRoadnet(banco(), 1, pasta, OrigemProdutos::CargaInicial, progresso_,
                                               interacao_);
         }},
        {QStringLiteral("pedidos"),
         [&] { return GravaRemessaPedido(banco(), 1, pasta, progresso_, interacao_); }},
        {QStringLiteral("pedidos"),
         [&] { return GravaRemessaPedidoRoadnet(banco(), 1, pasta, progresso_, interacao_); }},
        {QStringLiteral("veículos"),
         [&] { return GravaRemessaVeiculo(banco(), pasta, progresso_, interacao_); }},
    };
    for (const Caso& caso : casos) {
        interacao_.limpa();
        const ArquivoRemessa resultado = caso.escreve();
        EXPECT_FALSE(resultado.gerado) << caso.assunto.toStdString();
        EXPECT_TRUE(resultado.arquivo.isEmpty());
        EXPECT_EQ(
            interacao_.mensagens(),
            (QList<Mensagem>{
                {Tipo::Erro, QStringLiteral("Não foi possível gerar o arquivo de remessa para %1! \n"
                                            "Ocorreu o seguinte erro: Não foi possível criar a pasta \"%2\".")
                                 .arg(caso.assunto, pasta)}}));
    }
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

TEST_P(EscritoresRemessa, PastaNaoConfiguradaNaoGravaNaRaiz) {
    marcaVeiculos(banco(), {10});
    const ArquivoRemessa veiculos =
        GravaRemessaVeiculo(banco(), QStringLiteral("  "), progresso_, interacao_);
    EXPECT_FALSE(veiculos.gerado);
    EXPECT_EQ(interacao_.textos(),
              QStringList{QStringLiteral(
                  "Não foi possível gerar o arquivo de remessa para veículos! \nOcorreu o seguinte "
                  "erro: O \"Caminho Arquivo Exportação\" não está configurado nos Parâmetros Venda "
                  "aba \"Roteirização\".")});
}

// Regression: an item without a weight to divide its quantity by (zero average weight, zero net
// weight) failed the whole order file with a division by zero; it counts one box.
TEST_P(EscritoresRemessa, ItemSemPesoParaDividirContaUmaCaixa) {
    TesteComBase::executa(QStringLiteral("INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, "
                                         "SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, EXPEDIDO, "
                                         "TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) "
                                         "VALUES (8, 5003, 3, 4, 0, 'K', 0, 1)"));
    TesteComBase::executa(
        QStringLiteral("UPDATE ZERIX_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 3"));
    LimpaClausulaIn(banco(), 1);
    GravaClausulaIn(banco(), 1, 5003);

    const ArquivoRemessa pedidos = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);

    ASSERT_TRUE(pedidos.gerado) << interacao_.textos().join('\n').toStdString();
    // The line ends with the last item's box count, 7 wide.
    const QString linha = QString::fromLatin1(conteudo(pedidos.arquivo)).trimmed();
    EXPECT_EQ(linha.right(7), QStringLiteral("0001.00")) << linha.toStdString();
}

// Regression: a failure in the middle of a run used to leave the lines written so far on disk,
// where the routing system would read a truncated file.
TEST_P(EscritoresRemessa, FalhaNoMeioDaGravacaoNaoDeixaArquivo) {
    // Only the item lines read the product's code: without it the items query fails after the
    // order query succeeded. DDL is not prepared (PostgreSQL refuses to): run as it is.
    QSqlQuery renomeia(banco().conexao());
    ASSERT_TRUE(renomeia.exec(
        QStringLiteral("ALTER TABLE ZERIX_VEN.PRODUTO RENAME COLUMN CODIGO_PRODUTO TO CODIGO_PRODUTO_AUSENTE")))
        << renomeia.lastError().text().toStdString();
    marcaPedidosRemessa(banco());

    const ArquivoRemessa fixo = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);
    const ArquivoRemessa roadnet = GravaRemessaPedidoRoadnet(banco(), 1, pasta_, progresso_, interacao_);

    EXPECT_FALSE(fixo.gerado);
    EXPECT_FALSE(roadnet.gerado);
    ASSERT_EQ(interacao_.mensagens().size(), 2);
    for (const Mensagem& mensagem : interacao_.mensagens()) {
        EXPECT_EQ(mensagem.tipo, Tipo::Erro);
        EXPECT_TRUE(mensagem.texto.startsWith(QStringLiteral(
            "Não foi possível gerar o arquivo de remessa para pedidos! \nOcorreu o seguinte erro: ")))
            << mensagem.texto.toStdString();
    }
    EXPECT_EQ(entradas(), QStringList()); // neither the files nor their temporary copies
    EXPECT_EQ(progresso_.passos.last(), QStringLiteral("termina"));
}

// The steps after the panel opened on the first row: a later row takes a step only when the panel's
// turn has come (a few times a second), never out of order nor past the last row.
void esperaPassosEspacados(QStringList passos, const QString& texto, int registros) {
    int anterior = 0;
    for (const QString& passo : passos) {
        ASSERT_TRUE(passo.startsWith(QStringLiteral("avanca ")) && passo.endsWith(QLatin1Char(' ') + texto))
            << passo.toStdString();
        const int posicao = passo.section(QLatin1Char(' '), 1, 1).toInt();
        EXPECT_GT(posicao, anterior);
        EXPECT_LT(posicao, registros);
        anterior = posicao;
    }
}

TEST_P(EscritoresRemessa, PainelDeProgressoAcompanhaOsRegistros) {
    marcaPedidosRemessa(banco());

    const ArquivoRemessa clientes =
        GravaRemessaCliente(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);
    const QString gerando = QStringLiteral("Gerando arquivo %1...").arg(clientes.arquivo);
    // The customer writer leaves the panel visible for the next file of the remessa.
    ASSERT_GE(progresso_.passos.size(), 3);
    EXPECT_EQ(progresso_.passos.mid(0, 3),
              (QStringList{QStringLiteral("inicia 2 ..."), QStringLiteral("avanca 0 ") + gerando,
                           QStringLiteral("avanca 0 ") + gerando}));
    esperaPassosEspacados(progresso_.passos.mid(3), gerando, 2);

    progresso_.passos.clear();
    const ArquivoRemessa pedidos = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);
    const QString gerandoPedidos = QStringLiteral("Gerando arquivo %1...").arg(pedidos.arquivo);
    ASSERT_GE(progresso_.passos.size(), 4);
    EXPECT_EQ(progresso_.passos.mid(0, 3),
              (QStringList{QStringLiteral("inicia 3 ..."), QStringLiteral("avanca 0 ") + gerandoPedidos,
                           QStringLiteral("avanca 0 ") + gerandoPedidos}));
    EXPECT_EQ(progresso_.passos.last(), QStringLiteral("termina"));
    esperaPassosEspacados(progresso_.passos.mid(3, progresso_.passos.size() - 4), gerandoPedidos, 3);
}

// Regression: every row of a file was handed to the progress panel, whose bar lays out its text on
// each step; a remessa of thousands of orders spent a fifth of its time there.
TEST(AndamentoArquivo, PassaAoPainelPoucosPassosPorSegundo) {
    struct ContaEventos : InteracaoRoteirizada {
        void processaEventos() override { ++vezes; }
        int vezes = 0;
    } interacao;
    ProgressoGravado progresso;
    constexpr int kRegistros = 200000;
    QElapsedTimer relogio;
    relogio.start();
    {
        AndamentoArquivo andamento(progresso, interacao, kRegistros, QStringLiteral("PED.txt"),
                                   QStringLiteral("Gravando pedido"));
        for (int i = 0; i < kRegistros; ++i)
            andamento.antesDoRegistro(i);
    }
    // At most one step per interval that passed, plus the opening step and the first row's.
    const qint64 limite = 2 + relogio.elapsed() / EventosEspacados::kIntervaloMs + 1;
    EXPECT_LE(progresso.passos.size() - 1, limite); // without "inicia"
    EXPECT_LE(interacao.vezes, limite);
    EXPECT_GE(interacao.vezes, 1);
    EXPECT_EQ(progresso.passos.value(2), QStringLiteral("avanca 0 Gerando arquivo PED.txt..."));
}

// Regression: files were written through a private temporary file and kept its owner-only
// permissions, so the routing system's service could not read them.
TEST_P(EscritoresRemessa, ArquivoGeradoPodeSerLidoPorOutros) {
    marcaVeiculos(banco(), {10});
    const ArquivoRemessa veiculos = GravaRemessaVeiculo(banco(), pasta_, progresso_, interacao_);
    ASSERT_TRUE(veiculos.gerado);
    const QFileDevice::Permissions permissoes = QFileInfo(veiculos.arquivo).permissions();
    EXPECT_TRUE(permissoes.testFlag(QFileDevice::ReadGroup));
    EXPECT_TRUE(permissoes.testFlag(QFileDevice::ReadOther));
}

// Regression: an emoji in a customer name counted two characters in the field widths but is
// written as one "?": the line came out a byte short and every later column shifted.
TEST_P(EscritoresRemessa, ClienteComEmojiNoNomeMantemALarguraDasLinhas) {
    Consulta::executa(banco(), QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET RAZAO_SOCIAL = :NOME WHERE "
                                              "CODIGO_CLIENTE = 101"),
                      {{QStringLiteral(":NOME"),
                        QString::fromUtf8("A\xC3\x87OUGUE S\xC3\x83O JO\xC3\x83O \xF0\x9F\x98\x80 FILHOS LTDA")}});
    marcaPedidosRemessa(banco());

    const ArquivoRemessa clientes =
        GravaRemessaCliente(banco(), 1, pasta_, OrigemClientes::remessa(), progresso_, interacao_);

    ASSERT_TRUE(clientes.gerado) << interacao_.textos().join('\n').toStdString();
    const QList<QByteArray> esperadas = esperado(QStringLiteral("REMESSA_CLIENTE.txt")).split('\n');
    const QList<QByteArray> linhas = conteudo(clientes.arquivo).split('\n');
    ASSERT_EQ(linhas.size(), esperadas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i].size(), esperadas[i].size()) << linhas[i].toStdString();
    EXPECT_TRUE(conteudo(clientes.arquivo).contains("ACOUGUE SAO JOAO ? FILHOS LTDA"));
}

// Order 5006: item values 39.324 x 54.90 + 31.455 x 12.28 + 8.5 x 69.24 = 3133.695 and weights
// 79.279 + 10 x 12.7834 + 40 x 13.5405 + 5 x 29.1015 = 894.2405, both exactly on a half. Summed
// as binary fractions they came out 3133.6949… and 894.2404…, a cent and a gram low.
void criaPedidoNaMetade(const BancoDados& banco) {
    Consulta::executa(banco, QStringLiteral(
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, "
        "DATA_EMISSAO, DATA_ENTREGA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES "
        "(5006, 6, 1, '1', 1, '2024-03-12', '2024-03-15', 101, 7)"));
    const QString item = QStringLiteral(
        "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, EXPEDIDO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) "
        "VALUES (:ITEM, 5006, 2, :QUANTIDADE, 0, :TIPO, :PESO, :VALOR)");
    struct Item {
        int id;
        const char* quantidade;
        const char* tipo;
        const char* peso;
        const char* valor;
    };
    const QList<Item> itens{{61, "39.324", "K", nullptr, "54.90"}, {62, "31.455", "K", nullptr, "12.28"},
                            {63, "8.5", "K", nullptr, "69.24"},    {64, "10", "U", "12.7834", nullptr},
                            {65, "40", "U", "13.5405", nullptr},  {66, "5", "U", "29.1015", nullptr}};
    const auto numero = [](const char* texto) {
        return texto ? QVariant(QString::fromLatin1(texto).toDouble()) : QVariant(QMetaType(QMetaType::Double));
    };
    for (const Item& i : itens)
        Consulta::executa(banco, item,
                          {{QStringLiteral(":ITEM"), i.id},
                           {QStringLiteral(":QUANTIDADE"), numero(i.quantidade)},
                           {QStringLiteral(":TIPO"), QString::fromLatin1(i.tipo)},
                           {QStringLiteral(":PESO"), numero(i.peso)},
                           {QStringLiteral(":VALOR"), numero(i.valor)}});
    LimpaClausulaIn(banco, 1);
    GravaClausulaIn(banco, 1, 5006);
}

TEST_P(EscritoresRemessa, TotaisNaMetadeDoCentavoSobemComoSomaDecimalExata) {
    criaPedidoNaMetade(banco());

    const ArquivoRemessa pathfind = GravaRemessaPedido(banco(), 1, pasta_, progresso_, interacao_);
    const ArquivoRemessa roadnet = GravaRemessaPedidoRoadnet(banco(), 1, pasta_, progresso_, interacao_);

    ASSERT_TRUE(pathfind.gerado && roadnet.gerado) << interacao_.textos().join('\n').toStdString();
    // VALOR_TOTAL starts after 109 characters of the PathFind order line, 9 wide.
    EXPECT_EQ(QString::fromLatin1(conteudo(pathfind.arquivo)).mid(109, 9), QStringLiteral("003133.70"));
    // Roadnet: order;customer;representative;name;weight;CCO weight;volumes
    const QStringList roadnet5006 = QString::fromLatin1(conteudo(roadnet.arquivo)).trimmed().split(';');
    ASSERT_EQ(roadnet5006.size(), 7);
    EXPECT_EQ(roadnet5006.at(4), QStringLiteral("894,241"));
}

ZERIX_EM_TODOS_OS_BANCOS(EscritoresRemessa);

} // namespace
