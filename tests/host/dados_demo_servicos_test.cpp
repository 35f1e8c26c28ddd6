// The demo base as the outside services read it: every order valued at the sum of its items,
// vehicle kinds as the codes the trip services map, cities with IBGE codes, coordinates, and a
// carrier for every vehicle of a Visilog manifest.
#include "host/DadosDemo.h"
#include "monitoring/RomaneioMonitoramento.h"
#include "platform/banco/Consulta.h"
#include "tests/comum/BaseTeste.h"

#include <QDir>

namespace {

// Fixture whose SetUp runs the base's own setup first and only then fills the base with the demo
// data, so each test reads a populated base of the parameter's database.
class DemoParaServicos : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        criaDadosDemo(banco());
    }
    // Reads the first value of a query as an integer; each rule below is a COUNT(*), so zero means
    // no row breaks it.
    long long conta(const QString& sql) { return valor(sql).toLongLong(); }
};

TEST_P(DemoParaServicos, EveryServiceFieldTheDemoFeedsIsFilled) {
    // One rule: a label printed when the rule fails, and a query that counts the rows breaking it.
    struct Caso {
        const char* oQue;
        QString sql; // counts the rows that break the rule
    };
    // The item-sum rule allows 0.005 of difference so that rounding in stored values does not fail
    // it. The delivery-place rule matches only city and state, while the client rule also demands
    // a municipal code.
    const QList<Caso> casos{
        {"pedido sem valor", QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE VALOR IS NULL")},
        {"pedido cujo valor não é a soma dos itens",
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO P WHERE ABS(P.VALOR - (SELECT "
                        "COALESCE(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 0) FROM ZERIX_VEN.ITEM_PEDIDO I "
                        "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) > 0.005")},
        {"veículo com tipo de rodado fora dos códigos 00 a 05",
         QStringLiteral(
             "SELECT COUNT(*) FROM ZERIX_FRO.EQUIPAMENTO WHERE TIPO_RODADO IS NULL OR TIPO_RODADO NOT IN "
             "('00', '01', '02', '03', '04', '05')")},
        {"cliente cuja cidade não tem código IBGE",
         QStringLiteral(
             "SELECT COUNT(*) FROM ZERIX_FIN.CLIENTE C WHERE NOT EXISTS (SELECT 1 FROM ZERIX_FIN.CIDADE CI "
             "WHERE CI.DESCRICAO = C.CIDADE AND CI.UF = C.UF AND CI.CODIGO_MUNICIPIO_IBGE IS NOT NULL)")},
        {"local de entrega cuja cidade não tem código IBGE",
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.LOCAL_ENTREGA L WHERE NOT EXISTS (SELECT 1 FROM "
                        "ZERIX_FIN.CIDADE "
                        "CI WHERE CI.DESCRICAO = L.CIDADE AND CI.UF = L.UF)")},
        {"cliente sem coordenadas",
         QStringLiteral(
             "SELECT COUNT(*) FROM ZERIX_FIN.CLIENTE WHERE LATITUDE IS NULL OR LONGITUDE IS NULL")},
        {"local de entrega sem coordenadas",
         QStringLiteral(
             "SELECT COUNT(*) FROM ZERIX_FIN.LOCAL_ENTREGA WHERE LATITUDE IS NULL OR LONGITUDE IS NULL")},
        {"veículo cujo proprietário não é transportadora",
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_FRO.EQUIPAMENTO V WHERE NOT EXISTS (SELECT 1 FROM "
                        "ZERIX_FRO.PROPRIETARIO P JOIN ZERIX_VEN.ENTIDADE E ON E.CPF_CNPJ = P.CNPJ_CPF "
                        "JOIN ZERIX_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE "
                        "WHERE P.CODIGO_PROPRIETARIO = V.CODIGO_PROPRIETARIO)")},
    };
    // Every rule must count zero rows; the label names the rule that did not.
    for (const Caso& caso : casos)
        EXPECT_EQ(conta(caso.sql), 0) << caso.oQue;
    // The rules above hold for rows that exist: the demo has them.
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE VALOR > 0")), 1000);
    // With over a thousand valued orders and at least one delivery place, the zero counts above
    // cannot pass just because the tables are empty.
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.LOCAL_ENTREGA")), 0);
    // Pins the municipal code stored for São Paulo, SP, so a city table filled with wrong codes
    // fails even though none of them is NULL.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT CODIGO_MUNICIPIO_IBGE FROM ZERIX_FIN.CIDADE WHERE DESCRICAO = 'São Paulo' "
                        "AND UF = 'SP'"))
                  .toLongLong(),
              3550308);
}

// The base opened as a URI (through its own VFS) once put the export folders under "file:/...".
TEST_P(DemoParaServicos, ExportFoldersOfASqliteBaseLieInItsOwnFolder) {
    // Only the SQLite base keeps its export folder beside its files; a PostgreSQL base has no such
    // folder to compare with.
    if (base().endereco().postgres())
        GTEST_SKIP() << "só a base SQLite guarda as exportações na sua pasta";
    // Reads the export folder stored for company 1 in the parameters table.
    const QString pasta =
        valor(QStringLiteral(
                  "SELECT CAMINHO_GRAVACAO_ARQUIVO_EXP FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"))
            .toString();
    // The path must be the absolute one built from the SQLite folder plus exportacao/empresa_1,
    // with no URI prefix in front.
    EXPECT_EQ(pasta,
              QDir(base().endereco().pastaSqlite).absoluteFilePath(QStringLiteral("exportacao/empresa_1")));
}

// Each plate's vehicle kind must map to a non-empty type of the monitoring service; the failure
// message prints the plate whose kind does not.
TEST_P(DemoParaServicos, EveryVehicleKindMapsToATrafegusTypeAndCoordinatesAreInBrazil) {
    Consulta veiculos(banco(), QStringLiteral("SELECT NUMERO_PLACA, TIPO_RODADO FROM ZERIX_FRO.EQUIPAMENTO"));
    veiculos.executa();
    int lidos = 0;
    while (veiculos.proxima()) {
        ++lidos;
        EXPECT_FALSE(zerix::monitoramento::tipoVeiculoTrafegus(veiculos.texto(QStringLiteral("TIPO_RODADO")))
                         .isEmpty())
            << veiculos.texto(QStringLiteral("NUMERO_PLACA")).toStdString();
    }
    // Guards against an empty vehicle table passing the loop above with no checks.
    EXPECT_GT(lidos, 0);
    Consulta coordenadas(banco(),
                         QStringLiteral("SELECT CODIGO_CLIENTE, LATITUDE, LONGITUDE FROM ZERIX_FIN.CLIENTE"));
    coordenadas.executa();
    while (coordenadas.proxima()) {
        bool latitudeOk = false, longitudeOk = false;
        // Coordinates are read as text and parsed, so a value that is not a number fails through
        // the ok flags instead of reading as 0.
        const double latitude = coordenadas.texto(QStringLiteral("LATITUDE")).toDouble(&latitudeOk);
        const double longitude = coordenadas.texto(QStringLiteral("LONGITUDE")).toDouble(&longitudeOk);
        // The bounds form a box around Brazil, latitude -34 to 6 and longitude -74 to -34. ASSERT
        // stops at the first client outside it and prints its code and values.
        ASSERT_TRUE(latitudeOk && longitudeOk && latitude > -34 && latitude < 6 && longitude > -74 &&
                    longitude < -34)
            << coordenadas.valor(QStringLiteral("CODIGO_CLIENTE")).toLongLong() << ": " << latitude << ", "
            << longitude;
    }
}

} // namespace

// Instantiates the parameterized suite, so every TEST_P above runs against each database the macro
// supplies.
ZERIX_EM_TODOS_OS_BANCOS(DemoParaServicos);
