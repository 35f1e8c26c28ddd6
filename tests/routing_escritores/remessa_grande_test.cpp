// A remessa of thousands of orders, written on every database: the files must be the same bytes
// on SQLite and PostgreSQL and the same bytes the writers produced before their rows were held
// compactly (the digests below were taken from that version on this very fixture).
#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "routing/EscritoresRemessa.h"
#include "tests/comum/BaseTeste.h"
#include "tests/routing_escritores/CenarioRemessa.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {

// With 2400 orders of 5 items each the fixture holds 12000 item rows, which is the line count
// expected of both product files and of any item file; order sequentials run from 70001 to 72400.
constexpr int kPedidos = 2400;
constexpr int kItensPorPedido = 5;
// An order's customer is 1 + (i * 13) % 300, and 13 shares no factor with 300, so each of the 300
// customers gets exactly 8 orders (2400 / 300).
constexpr int kClientes = 300;
// Items pick product 1 + (n * 37) % 120; 37 shares no factor with 120, so consecutive n spread
// over all 120 products.
constexpr int kProdutos = 120;
// Customers the orders are delivered to: every order of the other 30 goes to its remessa customer.
constexpr int kClientesComPedido = 270;

// Company 1 is the only one, and kSqlPedido writes that same code into every order.
const QString kSqlEmpresa =
    QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'ALFA')");
const QString kSqlRepresentante = QStringLiteral(
    "INSERT INTO ZERIX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (:R, :NOME)");
const QString kSqlCliente = QStringLiteral(
    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, "
    "BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SITUACAO) VALUES (:C, :RAZAO, :FANTASIA, :CGC, "
    ":ENDERECO, :NUMERO, :BAIRRO, :CIDADE, 'SP', :CEP, :LATITUDE, :LONGITUDE, 'A')");
const QString kSqlProduto = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SITUACAO, "
    "QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, "
    "TIPO_CLASSIFICACAO) VALUES (:P, :CODIGO, :DESCRICAO, 0, :CAIXA, :BRUTO, :LIQUIDO, :UNIDADE_PESO, "
    ":UNIDADE, :CLASSE)");
// Company, SITUACAO and FECHADO are literals, so every order differs only in the bound columns.
const QString kSqlPedido = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, "
    "DATA_EMISSAO, DATA_ENTREGA, CODIGO_CLIENTE, CODIGO_CLIENTE_REMESSA, CODIGO_REPRESENTANTE) VALUES "
    "(:PED, :NUMERO, 1, '1', 1, :EMISSAO, :ENTREGA, :C, :REMESSA, :R)");
const QString kSqlItem = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA, "
    "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) VALUES (:ITEM, :PED, :P, :QTD, :QTD_PESO, :QTD_EXPEDIDA, "
    ":EXPEDIDO, :MODO, :TIPO, :PESO_MEDIO, :VALOR)");
// One INSERT … SELECT marks every order under key 1 instead of 2400 separate inserts.
const QString kSqlMarcaTodos = QStringLiteral(
    "INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO");

// A value that is null one time in `cada`.
QVariant anulavel(int i, int cada, const QVariant& valor) {
    // Any multiple of cada gives null, including i = 0; for customers 1..300 with cada 7 that is
    // 42 null fantasy names.
    return i % cada == 0 ? QVariant() : valor;
}

// One prepared Consulta is reused for every row: each placeholder is bound again before each
// executa. Example, c = 5: CGC 12.345.005/0001-90, BAIRRO null (5 % 5), city São Paulo (odd),
// latitude -23.39595.
void criaClientes(const BancoDados& banco) {
    Consulta cliente(banco, kSqlCliente);
    for (int c = 1; c <= kClientes; ++c)
        cliente.vincula(QStringLiteral(":C"), c)
            .vincula(QStringLiteral(":RAZAO"), QStringLiteral("Açougue São João & Filhos Nº %1 Ltda.").arg(c))
            .vincula(QStringLiteral(":FANTASIA"), anulavel(c, 7, QStringLiteral("Pão de Açúcar %1").arg(c)))
            .vincula(QStringLiteral(":CGC"),
                     QStringLiteral("12.345.%1/0001-90").arg(c, 3, 10, QLatin1Char('0')))
            .vincula(QStringLiteral(":ENDERECO"),
                     QStringLiteral("Avenida Presidente Juscelino Kubitschek de Oliveira, trecho %1").arg(c))
            .vincula(QStringLiteral(":NUMERO"), QString::number(10 * c))
            .vincula(QStringLiteral(":BAIRRO"), anulavel(c, 5, QStringLiteral("Jardim Ipê")))
            .vincula(QStringLiteral(":CIDADE"),
                     c % 2 ? QStringLiteral("São Paulo") : QStringLiteral("Campinas"))
            .vincula(QStringLiteral(":CEP"),
                     anulavel(c, 9, QStringLiteral("01.310-%1").arg(c, 3, 10, QLatin1Char('0'))))
            .vincula(QStringLiteral(":LATITUDE"), anulavel(c, 11, QStringLiteral("-23.%1").arg(c * 7919)))
            .vincula(QStringLiteral(":LONGITUDE"), anulavel(c, 11, QStringLiteral("-46.%1").arg(c * 104729)))
            .executa();
}

// Example, p = 6: CAIXA null, BRUTO 0.755, LIQUIDO 0.6, weight unit KG, unit UN, class GER; p = 10
// has null LIQUIDO and class CCO.
void criaProdutos(const BancoDados& banco) {
    Consulta produto(banco, kSqlProduto);
    for (int p = 1; p <= kProdutos; ++p)
        produto.vincula(QStringLiteral(":P"), p)
            .vincula(QStringLiteral(":CODIGO"), QStringLiteral("%1").arg(1000 + p))
            .vincula(QStringLiteral(":DESCRICAO"),
                     QStringLiteral("Linguiça Toscana Nº %1 (pacote) 5kg").arg(p))
            .vincula(QStringLiteral(":CAIXA"), anulavel(p, 6, 1 + p % 24))
            .vincula(QStringLiteral(":BRUTO"), anulavel(p, 13, 0.125 * p + 0.005))
            .vincula(QStringLiteral(":LIQUIDO"), anulavel(p, 10, 0.1 * p))
            .vincula(QStringLiteral(":UNIDADE_PESO"),
                     p % 3 == 0 ? QVariant(QStringLiteral("KG")) : QVariant())
            .vincula(QStringLiteral(":UNIDADE"), p % 4 == 0 ? QStringLiteral("KG") : QStringLiteral("UN"))
            .vincula(QStringLiteral(":CLASSE"), p % 5 == 0 ? QStringLiteral("CCO") : QStringLiteral("GER"))
            .executa();
}

// sequencial is shared by reference across orders, so item keys run 1..12000 with no gaps; n is
// derived from the order's sequential, not its loop index, so n starts at 350005.
void criaItens(Consulta& item, int pedido, int& sequencial) {
    // The null QString entries are bound as SQL null, not as empty text, through the isNull test
    // on MODO below.
    static const QStringList modos{QString(), QStringLiteral("B"), QStringLiteral("A"), QString()};
    static const QStringList tipos{QStringLiteral("U"), QStringLiteral("K"), QStringLiteral("U"),
                                   QStringLiteral("C")};
    for (int k = 0; k < kItensPorPedido; ++k) {
        // Example: n = 350005 leaves 85 modulo 120, and 85 * 37 = 3145 leaves 25, so the item
        // takes product 26.
        const int n = pedido * kItensPorPedido + k;
        item.vincula(QStringLiteral(":ITEM"), ++sequencial)
            .vincula(QStringLiteral(":PED"), pedido)
            .vincula(QStringLiteral(":P"), 1 + (n * 37) % kProdutos)
            .vincula(QStringLiteral(":QTD"), anulavel(n, 17, 0.5 * (1 + n % 9)))
            .vincula(QStringLiteral(":QTD_PESO"), anulavel(n, 3, 1.333 * (1 + n % 5)))
            .vincula(QStringLiteral(":QTD_EXPEDIDA"), anulavel(n, 4, 1 + n % 6))
            .vincula(QStringLiteral(":EXPEDIDO"), n % 3 == 1 ? 1 : 0)
            .vincula(QStringLiteral(":MODO"),
                     modos[n % modos.size()].isNull() ? QVariant() : QVariant(modos[n % modos.size()]))
            .vincula(QStringLiteral(":TIPO"), tipos[n % tipos.size()])
            .vincula(QStringLiteral(":PESO_MEDIO"), anulavel(n, 5, 0.25 * (n % 8)))
            .vincula(QStringLiteral(":VALOR"), anulavel(n, 19, 9.99 + 0.01 * (n % 250)))
            .executa();
    }
}

// Order i gets sequential 70001 + i but NUMERO 2400 - i, so the two keys sort in opposite
// directions; every eighth order (i = 0, 8, …) has no delivery date, and only i % 10 == 3 carries
// a remessa customer.
void criaPedidos(const BancoDados& banco) {
    Consulta pedido(banco, kSqlPedido);
    Consulta item(banco, kSqlItem);
    const QDate base(2026, 3, 2);
    int sequencial = 0;
    for (int i = 0; i < kPedidos; ++i) {
        const int numero = 70001 + i;
        pedido.vincula(QStringLiteral(":PED"), numero)
            .vincula(QStringLiteral(":NUMERO"), kPedidos - i)
            .vincula(QStringLiteral(":EMISSAO"), base.addDays(i % 30))
            .vincula(QStringLiteral(":ENTREGA"), anulavel(i, 8, base.addDays(30 + i % 11)))
            .vincula(QStringLiteral(":C"), 1 + (i * 13) % kClientes)
            .vincula(QStringLiteral(":REMESSA"), i % 10 == 3 ? QVariant(1 + (i * 7) % kClientes) : QVariant())
            .vincula(QStringLiteral(":R"), 1 + i % 12)
            .executa();
        // Items are inserted right after their order so the item loop sees the order's sequential
        // as pedido.
        criaItens(item, numero, sequencial);
    }
}

// Inserts run inside one Transacao closed by confirma; company, representatives, customers and
// products come before the orders that refer to them, and marking comes last because it selects
// from PEDIDO.
void criaRemessaGrande(const BancoDados& banco) {
    Transacao transacao(banco);
    Consulta::executa(banco, kSqlEmpresa);
    // Codes 1 to 12 match the 1 + i % 12 representatives assigned to the orders.
    for (int r = 1; r <= 12; ++r)
        Consulta::executa(banco, kSqlRepresentante,
                          {{QStringLiteral(":R"), r},
                           {QStringLiteral(":NOME"), QStringLiteral("REPRESENTAÇÕES ÁGUIA %1").arg(r)}});
    criaClientes(banco);
    criaProdutos(banco);
    criaPedidos(banco);
    Consulta::executa(banco, kSqlMarcaTodos);
    transacao.confirma();
}

// Hex SHA-256 of the file bytes, so any single differing byte fails the comparison.
std::string resumo(const QString& arquivo) {
    return QCryptographicHash::hash(conteudo(arquivo), QCryptographicHash::Sha256).toHex().toStdString();
}

// Each test rebuilds the whole dataset on its database, and every writer writes into the same
// temporary directory.
class RemessaGrande : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        criaRemessaGrande(banco());
    }

    QTemporaryDir pasta_;
    InteracaoRoteirizada interacao_;
    ProgressoMudo progresso_;
};

// One writer under test: a trace label, the call that writes, the expected number of
// CRLF-terminated lines and the expected digest.
struct ArquivoEsperado {
    const char* nome;
    std::function<ArquivoRemessa(const BancoDados&, const QString&, Progresso&, Interacao&)> escreve;
    int linhas;
    const char* sha256;
};

// The six writers run in turn on the same data and directory, each choosing its own file name
// there.
TEST_P(RemessaGrande, ArquivosIguaisEmTodosOsBancosEAosDeAntes) {
    const std::vector<ArquivoEsperado> casos{
        {"clientes PathFind",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaCliente(b, 1, p, OrigemClientes::remessa(), pr, i);
         },
         kClientesComPedido, "87784b2ede71ee8bdb6c3c23ce72b6ba2d3415cb3fdd0346a8750a0a042a4624"},
        // The product file has a line per ordered item.
        {"produtos PathFind",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaProduto(b, 1, p, OrigemProdutos::Remessa, pr, i);
         },
         kPedidos * kItensPorPedido, "2478cfe13b5aaf310b4a6a7d6486c77f0c553254769d99f95a993cda080dcc19"},
        {"pedidos PathFind",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaPedido(b, 1, p, pr, i);
         },
         kPedidos, "e75e5d5dbb2766e069f2b728c48c264108206eb969617918dda463947ab676f1"},
        {"clientes Roadnet",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaClienteRoadnet(b, 1, p, OrigemClientes::remessa(), pr, i);
         },
         kClientesComPedido, "1deba8c38992613d5ded93c521217c841a4a33b2ec5d8e27367739fdd4f119b4"},
        {"produtos Roadnet",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaProdutoRoadnet(b, 1, p, OrigemProdutos::Remessa, pr, i);
         },
         kPedidos * kItensPorPedido, "d63db96ff07ab3521369977815c4f9f0e11e539731c6cbc1a7903396e496ec99"},
        {"pedidos Roadnet",
         [](const BancoDados& b, const QString& p, Progresso& pr, Interacao& i) {
             return GravaRemessaPedidoRoadnet(b, 1, p, pr, i);
         },
         kPedidos, "653ca032819633d5da285fbd7b827c3d1af86fea84c26dc653cc7604f7e6744f"},
    };
    for (const ArquivoEsperado& caso : casos) {
        // Failures inside the loop are reported with the writer's label.
        SCOPED_TRACE(caso.nome);
        const ArquivoRemessa arquivo = caso.escreve(banco(), pasta_.path(), progresso_, interacao_);
        // An ASSERT here stops the whole test, so writers after a failing one are not checked.
        ASSERT_TRUE(arquivo.gerado);
        // Lines end in CRLF, so counting "\r\n" counts rows; a missing or extra terminator changes
        // it.
        EXPECT_EQ(conteudo(arquivo.arquivo).count("\r\n"), caso.linhas);
        EXPECT_EQ(resumo(arquivo.arquivo), caso.sha256);
        // The item digest is one fixed value, so any writer that fills arquivoItens must produce
        // this same item file with one line per item row.
        if (!arquivo.arquivoItens.isEmpty()) {
            EXPECT_EQ(conteudo(arquivo.arquivoItens).count("\r\n"), kPedidos * kItensPorPedido);
            EXPECT_EQ(resumo(arquivo.arquivoItens),
                      "d69796985208f94dc7b13c77a62deeb2b364deaf4c1f9f659934e3cda7dc5ba3");
        }
    }
}

} // namespace

ZERIX_EM_TODOS_OS_BANCOS(RemessaGrande);
