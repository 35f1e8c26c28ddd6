// What the outside services read from the demo, filled in: each order's value (the sum of its
// items), the cities with their IBGE codes, customers and delivery places with coordinates, and a
// carrier for every vehicle owner (the Visilog route import takes a manifest's carrier from the
// owner's document). criaDadosDemo calls it once everything else is in place.

#include "host/DadosDemo.h"

#include "platform/banco/Consulta.h"

#include <array>

namespace {

// Fills VALOR only where it is still NULL, so a second run leaves values already set alone. An
// order with no items gets 0 through COALESCE rather than NULL; items 2 × 10.00 and 1 × 5.50 give
// 25.50.
const QString kSqlValorPedidos = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET VALOR = (SELECT COALESCE(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 0) "
    "  FROM ZERIX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) "
    "WHERE VALOR IS NULL");
const QString kSqlCidade = QStringLiteral("INSERT INTO ZERIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, "
                                          "CODIGO_MUNICIPIO_IBGE) VALUES (:ID, :NOME, :UF, :IBGE)");
// On an empty CIDADE table MAX is NULL and COALESCE makes the first id 1; otherwise it is the id
// after the highest, so a highest of 14 gives 15.
const QString kSqlProximaCidade =
    QStringLiteral("SELECT COALESCE(MAX(ID_CIDADE), 0) + 1 AS ID FROM ZERIX_FIN.CIDADE");
const QString kSqlCidadeExiste =
    QStringLiteral("SELECT COUNT(*) AS TOTAL FROM ZERIX_FIN.CIDADE WHERE DESCRICAO = :NOME AND UF = :UF");
// Touches only customers still without a latitude, so coordinates set some other way survive. The
// match is on the city's name and state as text, not on a city id.
const QString kSqlCoordenadasClientes =
    QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE "
                   "WHERE CIDADE = :NOME AND UF = :UF AND LATITUDE IS NULL");
// Same rule as for customers: only delivery places whose latitude is still NULL, matched by city
// name and state text.
const QString kSqlCoordenadasLocais =
    QStringLiteral("UPDATE ZERIX_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE "
                   "WHERE CIDADE = :NOME AND UF = :UF AND LATITUDE IS NULL");
// Owners whose document no entity with a carrier has yet.
const QString kSqlProprietariosSemTransportadora = QStringLiteral(
    "SELECT P.CODIGO_PROPRIETARIO, P.DESCRICAO, P.CNPJ_CPF FROM ZERIX_FRO.PROPRIETARIO P "
    "WHERE P.CNPJ_CPF IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ZERIX_VEN.ENTIDADE E "
    "  JOIN ZERIX_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE WHERE E.CPF_CNPJ = P.CNPJ_CPF) "
    "ORDER BY P.CODIGO_PROPRIETARIO");
const QString kSqlProximaEntidade =
    QStringLiteral("SELECT COALESCE(MAX(ID_ENTIDADE), 0) + 1 AS ID FROM ZERIX_VEN.ENTIDADE");
const QString kSqlEntidade = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (:ID, :NOME, :DOCUMENTO)");
const QString kSqlProximaTransportadora = QStringLiteral(
    "SELECT COALESCE(MAX(SEQUENCIAL_TRANSPORTADORA), 0) + 1 AS ID FROM ZERIX_VEN.TRANSPORTADORA");
const QString kSqlTransportadora = QStringLiteral(
    "INSERT INTO ZERIX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
    "VALUES (:ID, :ENTIDADE, :RAZAO, :CGC)");

// The demo's cities (DadosDemo.cpp's kCidades, by name and state) with IBGE's municipality code
// and the coordinates of their centre.
struct CidadeIbge {
    const char* nome;
    const char* uf;
    int ibge;
    const char* latitude;
    const char* longitude;
};
constexpr std::array<CidadeIbge, 14> kCidadesIbge{{
    {"São Paulo", "SP", 3550308, "-23.550520", "-46.633308"},
    {"Campinas", "SP", 3509502, "-22.909938", "-47.062633"},
    {"Ribeirão Preto", "SP", 3543402, "-21.177520", "-47.810280"},
    {"Belo Horizonte", "MG", 3106200, "-19.916681", "-43.934493"},
    {"Uberlândia", "MG", 3170206, "-18.918600", "-48.277200"},
    {"Rio de Janeiro", "RJ", 3304557, "-22.906847", "-43.172897"},
    {"Curitiba", "PR", 4106902, "-25.428356", "-49.273251"},
    {"Londrina", "PR", 4113700, "-23.304452", "-51.169582"},
    {"Porto Alegre", "RS", 4314902, "-30.034647", "-51.217658"},
    {"Florianópolis", "SC", 4205407, "-27.595378", "-48.548050"},
    {"Goiânia", "GO", 5208707, "-16.686891", "-49.264794"},
    {"Campo Grande", "MS", 5002704, "-20.469710", "-54.620121"},
    {"Cuiabá", "MT", 5103403, "-15.601411", "-56.097892"},
    {"Salvador", "BA", 2927408, "-12.977749", "-38.501630"},
}};

// Reads the ID column of a "next id" query and falls back to 1 when the query returns no row.
qint64 proximoId(const BancoDados& banco, const QString& sql) {
    Consulta consulta(banco, sql);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(QStringLiteral("ID")).toLongLong() : 1;
}

// A city already present by name and state is skipped whole, coordinate step included. Coordinates
// therefore reach customers and delivery places only in the run that inserts the city.
void cidades(const BancoDados& banco) {
    for (const CidadeIbge& c : kCidadesIbge) {
        const QString nome = QString::fromUtf8(c.nome);
        const QString uf = QString::fromUtf8(c.uf);
        Consulta existe(banco, kSqlCidadeExiste);
        // The existence check runs before any insert, which keeps a second run from adding the
        // same city twice.
        existe.vincula(QStringLiteral(":NOME"), nome).vincula(QStringLiteral(":UF"), uf).executa();
        if (existe.proxima() && existe.numero(QStringLiteral("TOTAL")) > 0)
            continue;
        // proximoId is evaluated per city, so each insert takes the id after the one just written.
        Consulta::executa(banco, kSqlCidade,
                          {{QStringLiteral(":ID"), proximoId(banco, kSqlProximaCidade)},
                           {QStringLiteral(":NOME"), nome},
                           {QStringLiteral(":UF"), uf},
                           {QStringLiteral(":IBGE"), c.ibge}});
        // The centre coordinates go in as text built from the Latin-1 strings in kCidadesIbge,
        // first for customers, then for delivery places of that city.
        for (const QString& sql : {kSqlCoordenadasClientes, kSqlCoordenadasLocais})
            Consulta::executa(banco, sql,
                              {{QStringLiteral(":LATITUDE"), QString::fromLatin1(c.latitude)},
                               {QStringLiteral(":LONGITUDE"), QString::fromLatin1(c.longitude)},
                               {QStringLiteral(":NOME"), nome},
                               {QStringLiteral(":UF"), uf}});
    }
}

// Every pending owner is read into a list before any insert runs, so the inserts start only after
// the reading query has been walked to its end.
void transportadorasDosProprietarios(const BancoDados& banco) {
    Consulta proprietarios(banco, kSqlProprietariosSemTransportadora);
    proprietarios.executa();
    QList<QPair<QString, QString>> faltam; // name, document
    while (proprietarios.proxima())
        faltam.append({proprietarios.texto(QStringLiteral("DESCRICAO")),
                       proprietarios.texto(QStringLiteral("CNPJ_CPF"))});
    // Each owner gets one ENTIDADE holding its document and one TRANSPORTADORA pointing at that
    // entity, with the owner's name as company name. Because the query's NOT EXISTS matches on
    // that document, the next run skips these owners. Two owners sharing a document are both
    // listed in one run, so each gets its own pair.
    for (const auto& [nome, documento] : faltam) {
        const qint64 entidade = proximoId(banco, kSqlProximaEntidade);
        Consulta::executa(banco, kSqlEntidade,
                          {{QStringLiteral(":ID"), entidade},
                           {QStringLiteral(":NOME"), nome},
                           {QStringLiteral(":DOCUMENTO"), documento}});
        Consulta::executa(banco, kSqlTransportadora,
                          {{QStringLiteral(":ID"), proximoId(banco, kSqlProximaTransportadora)},
                           {QStringLiteral(":ENTIDADE"), entidade},
                           {QStringLiteral(":RAZAO"), nome},
                           {QStringLiteral(":CGC"), documento}});
    }
}

} // namespace

// A single statement with no bound values; it changes only orders whose VALOR is NULL.
void valorizaPedidosDemo(const BancoDados& banco) {
    Consulta(banco, kSqlValorPedidos).executa();
}

// The three steps write disjoint tables: PEDIDO; CIDADE, CLIENTE and LOCAL_ENTREGA; ENTIDADE and
// TRANSPORTADORA.
void completaDadosDemoServicos(const BancoDados& banco) {
    valorizaPedidosDemo(banco);
    cidades(banco);
    transportadorasDosProprietarios(banco);
}
