// What `zerix servicos` keeps across a restart: tokens, ids never handed out twice, registrations,
// orders, routes with their dates, trips and releases; the route list's date window; /saude.
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "tests/comum/BaseTeste.h"
#include "tests/http/Impressao.h"
#include "tests/http/SimuladorEmProcesso.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// Keeps credentials in public fields and builds a fresh request on every call, so a token or user
// set once applies to all later calls and survives a change of address.
class Cliente {
public:
    explicit Cliente(QString url) : url_(std::move(url)) {}
    // Each restarted simulator listens on a new port because it is started with --porta 0, so the
    // address must be swapped while the credentials stay.
    void mudaUrl(const QString& url) { url_ = url; }
    RespostaHttp chama(MetodoHttp metodo, const QString& caminho, const QByteArray& corpo = {}) {
        RequisicaoHttp req;
        req.metodo = metodo;
        req.url = url_ + caminho;
        req.corpo = corpo;
        req.tipoConteudo = "application/json";
        req.tokenBearer = token;
        req.usuarioBasic = usuario;
        req.senhaBasic = senha;
        // The X-App-Trafegus header is sent only when an application code is set.
        if (!aplicacao.isEmpty())
            req.cabecalhos = {{"X-App-Trafegus", aplicacao}};
        return transporte_.executa(req);
    }
    QString token, usuario, senha;
    QByteArray aplicacao; // Trafegus' application code

private:
    QString url_;
    TransporteCurl transporte_;
};

// Builds the route list query for one day from inicio, e.g. today at 00:00 to tomorrow at 00:00,
// both formatted as yyyy-MM-ddTHH:mm:ss.zzz with a Z after.
QString janela(const QDateTime& inicio) {
    const auto iso = [](const QDateTime& d) {
        return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    };
    return QStringLiteral("/ravex/api/rotas?pDataInicial=%1&pDataFinal=%2")
        .arg(iso(inicio), iso(inicio.addDays(1)));
}

// Each test gets one INTEGRACAO_API row whose user, password and application code all three
// services accept, and one store path inside its own temporary folder; every simulator started by
// inicia uses that same path, which is what carries state across restarts.
class EstadoDosServicos : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        executa(QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, "
                               "SENHA, CODIGO_APLICACAO) "
                               "VALUES (1, 'Serviços', 'operador', 'segredo-1', '4127')"));
        // The path lies inside pasta_ but the file is left for the simulator to create.
        estado_ = pasta_.filePath(QStringLiteral("servicos.db"));
    }
    // Uses EXPECT rather than ASSERT because an ASSERT cannot return a value from this function;
    // the log goes into the failure message.
    std::unique_ptr<SimuladorEmProcesso> inicia() {
        auto simulador = std::make_unique<SimuladorEmProcesso>(
            base().endereco(), QStringList{QStringLiteral("--estado"), estado_});
        // A simulator that failed to start is still returned; its calls then fail in the test that
        // follows.
        EXPECT_TRUE(simulador->iniciou()) << simulador->log().toStdString();
        return simulador;
    }
    QTemporaryDir pasta_;
    QString estado_;
};

// Three runs on one store. The first run's ids (orders from 60000, points from 20000, vehicles
// from 50000, trips from 90000) are the starting values; the next ids after a restart prove the
// counters were kept.
TEST_P(EstadoDosServicos, RavexAfterARestartKeepsTokensIdsOrdersRoutesAndTrips) {
    auto simulador = inicia();
    Cliente ravex(simulador->url());
    RespostaHttp login =
        ravex.chama(MetodoHttp::Post, QStringLiteral("/ravex/oauth/token?grant_type=password&"
                                                     "username=operador&password=segredo-1"));
    ASSERT_EQ(login.status, 200) << login.corpo.toStdString();
    ravex.token =
        QJsonDocument::fromJson(login.corpo).object().value(QStringLiteral("access_token")).toString();
    ASSERT_FALSE(ravex.token.isEmpty());
    EXPECT_EQ(
        ravex.chama(MetodoHttp::Post, QStringLiteral("/ravex/api/pedido"), R"({"numero":"2109"})").corpo,
        QByteArray(R"({"success":true,"data":60000})"));
    EXPECT_EQ(
        ravex.chama(MetodoHttp::Post, QStringLiteral("/ravex/api/ponto-referencia"), R"({"cnPjCpf":"2"})")
            .corpo,
        QByteArray(R"({"success":true,"data":20000})"));
    // No vehicle yet: an empty list, and the simulator's log says why.
    const QDateTime hoje = QDateTime(QDate::currentDate(), QTime(0, 0));
    // No vehicle is registered yet, so the route list is empty even though one order exists.
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, janela(hoje)).corpo, QByteArray(R"({"success":true,"data":[]})"));
    EXPECT_TRUE(simulador->log().contains(
        QStringLiteral(" Ravex: nenhum veículo cadastrado; a lista de rotas vai vazia (1 pedido(s) aguardam "
                       "roteirização).\n")))
        << simulador->log().toStdString();
    EXPECT_EQ(
        ravex.chama(MetodoHttp::Post, QStringLiteral("/ravex/api/veiculo"), R"({"placa":"ABC1234"})").corpo,
        QByteArray(R"({"success":true,"data":50000})"));
    EXPECT_EQ(ravex
                  .chama(MetodoHttp::Post, QStringLiteral("/ravex/api/viagem-faturada"),
                         R"({"identificador":"ROM-7"})")
                  .corpo,
              QByteArray(R"({"success":true,"data":90000})"));
    // ASSERT so a stop that is not clean ends the test before anything is checked against the
    // store.
    ASSERT_TRUE(simulador->encerra(10000));

    // The new simulator is built before the old object is destroyed; the old process has already
    // exited, so its destructor has nothing left to stop.
    simulador = inicia();
    ravex.mudaUrl(simulador->url());
    // The token still opens the door; ids go on where they were, registrations are remembered.
    struct Caso {
        const char* caminho;
        QByteArray corpo;
        QByteArray resposta;
    };
    // The duplicates refer to order 2109 and trip ROM-7 from the first run, so they are refused
    // only if those records survived the restart; the delivery posts to trip 90000 with point
    // 20000, also from the first run.
    const QList<Caso> casos{
        {"/ravex/api/pedido", R"({"numero":"2111"})", R"({"success":true,"data":60001})"},
        {"/ravex/api/pedido", R"({"numero":"2109"})",
         R"({"success":false,"errors":["Já existe pedido com o número 2109"],"data":null})"},
        {"/ravex/api/ponto-referencia", R"({"cnPjCpf":"206"})", R"({"success":true,"data":20001})"},
        {"/ravex/api/viagem-faturada", R"({"identificador":"ROM-7"})",
         R"({"success":false,"errors":["Já existe viagem faturada com o identificador ROM-7"],"data":null})"},
        {"/ravex/api/viagem-faturada/90000/entrega", R"({"pontoReferenciaId":"20000"})",
         R"({"success":true,"data":91000})"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(ravex.chama(MetodoHttp::Post, QLatin1String(caso.caminho), caso.corpo).corpo, caso.resposta)
            << caso.caminho;
    // One route dated today with both orders; none in yesterday's window; today's again on request.
    const QByteArray rotaDeHoje =
        R"({"success":true,"data":[{"id":"RVX-1","distanciaAjustadaemMetros":11000,"veiculo":{"Placa":"ABC1234"}}]})";
    // Today's window is asked twice around yesterday's to show the listing gives the same route
    // each time.
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, janela(hoje)).corpo, rotaDeHoje);
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, janela(hoje.addDays(-1))).corpo,
              QByteArray(R"({"success":true,"data":[]})"));
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, janela(hoje)).corpo, rotaDeHoje);
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, QStringLiteral("/ravex/api/rotas/RVX-1/itens")).corpo,
              QByteArray(R"({"success":true,"data":[{"pedido":{"numero":"2109","ordemCarregamento":1}},)"
                         R"({"pedido":{"numero":"2111","ordemCarregamento":2}}]})"));
    // A start date that is not in the expected form gives 400.
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, QStringLiteral("/ravex/api/rotas?pDataInicial=ontem")).status,
              400);
    ASSERT_TRUE(simulador->encerra(10000));

    // Third run on the same store, with the one route listed in the second run already in it.
    simulador = inicia();
    ravex.mudaUrl(simulador->url());
    // A route once listed never changes: the next order goes on a new route.
    EXPECT_EQ(
        ravex.chama(MetodoHttp::Post, QStringLiteral("/ravex/api/pedido"), R"({"numero":"2113"})").corpo,
        QByteArray(R"({"success":true,"data":60002})"));
    // RVX-1 keeps its distance and orders while the new order 2113 lands on RVX-2.
    EXPECT_EQ(ravex.chama(MetodoHttp::Get, janela(hoje)).corpo,
              QByteArray(R"({"success":true,"data":[{"id":"RVX-1","distanciaAjustadaemMetros":11000,)"
                         R"("veiculo":{"Placa":"ABC1234"}},{"id":"RVX-2","distanciaAjustadaemMetros":13750,)"
                         R"("veiculo":{"Placa":"ABC1234"}}]})"));
    // The delivery created in the second run is found by trip and point after this restart.
    EXPECT_EQ(
        ravex.chama(MetodoHttp::Get, QStringLiteral("/ravex/api/viagem-faturada/90000/entrega/20000")).corpo,
        QByteArray(R"({"success":true,"data":{"id":91000}})"));

    const QJsonObject saude =
        QJsonDocument::fromJson(ravex.chama(MetodoHttp::Get, QStringLiteral("/saude")).corpo).object();
    EXPECT_EQ(saude.value(QStringLiteral("situacao")).toString(), QStringLiteral("ok"));
    // /saude names the store file in use, equal to the path passed with --estado.
    EXPECT_EQ(saude.value(QStringLiteral("estado")).toString(), estado_);
    const QJsonObject guardado =
        saude.value(QStringLiteral("servicos")).toObject().value(QStringLiteral("ravex")).toObject();
    // Expected counts: three orders (2109, 2111, 2113), two points (2 and 206), two routes (RVX-1,
    // RVX-2), one token from the single login reused across restarts, one vehicle and one trip.
    const QList<QPair<QString, int>> totais{{QStringLiteral("pedido"), 3},  {QStringLiteral("ponto"), 2},
                                            {QStringLiteral("rota"), 2},    {QStringLiteral("token"), 1},
                                            {QStringLiteral("veiculo"), 1}, {QStringLiteral("viagem"), 1}};
    // The failure message also prints how many services /saude reports.
    for (const auto& [tipo, total] : totais)
        EXPECT_EQ(guardado.value(tipo).toInt(), total)
            << tipo.toStdString() << " " << saude.value(QStringLiteral("servicos")).toObject().size();
}

// Trafegus authenticates with Basic credentials plus the application code; PathFind with the token
// its login returns.
TEST_P(EstadoDosServicos, TrafegusAndPathFindAfterARestartKeepTheirRecordsAndReleases) {
    auto simulador = inicia();
    Cliente trafegus(simulador->url());
    trafegus.usuario = QStringLiteral("operador");
    trafegus.senha = QStringLiteral("segredo-1");
    trafegus.aplicacao = "4127";
    EXPECT_EQ(trafegus
                  .chama(MetodoHttp::Post, QStringLiteral("/trafegus/veiculo"),
                         R"({"veiculo":[{"placa":"ABC1234"}]})")
                  .corpo,
              QByteArray(R"({"codigo_veiculo":5000})"));
    // The test expects the plate written with a space to be accepted and the trip to get 90000.
    const RespostaHttp viagem =
        trafegus.chama(MetodoHttp::Post, QStringLiteral("/trafegus/viagem"),
                       R"({"viagem":[{"viag_codigo_externo":"R1","viag_pgpg_codigo":"9",)"
                       R"("veiculos":[{"placa":"ABC 1234"}]}]})");
    EXPECT_EQ(viagem.corpo, QByteArray(R"({"cod_viagem":90000,"error":[]})"));

    Cliente pathfind(simulador->url());
    const RespostaHttp login =
        pathfind.chama(MetodoHttp::Post, QStringLiteral("/pathfind/login"),
                       R"({"operationCode":"OP","userCode":"operador","uuid":"segredo-1"})");
    pathfind.token = QJsonDocument::fromJson(login.corpo).object().value(QStringLiteral("token")).toString();
    ASSERT_FALSE(pathfind.token.isEmpty()) << login.corpo.toStdString();
    ASSERT_EQ(pathfind
                  .chama(MetodoHttp::Post, QStringLiteral("/pathfind/carregamento"),
                         R"([{"idRoute":"R1","pois":[{"id":1}]}])")
                  .status,
              200);
    // Before the restart the release answers 202 and the route reads PROCESSING; after it the same
    // route reads DONE.
    ASSERT_EQ(pathfind.chama(MetodoHttp::Post, QStringLiteral("/pathfind/rota/R1/liberacao"), "{}").status,
              202);
    EXPECT_EQ(pathfind.chama(MetodoHttp::Get, QStringLiteral("/pathfind/rota/R1/situacao")).corpo,
              QByteArray(R"({"status":"PROCESSING"})"));
    ASSERT_TRUE(simulador->encerra(10000));

    simulador = inicia();
    trafegus.mudaUrl(simulador->url());
    pathfind.mudaUrl(simulador->url());
    const QList<QPair<QString, QByteArray>> consultas{
        {QStringLiteral("/trafegus/veiculo/ABC1234"), R"({"codigo":5000})"},
        {QStringLiteral("/pathfind/rota/R1/situacao"), R"({"status":"DONE"})"},
    };
    // Picks the client by path prefix, since the two services authenticate differently.
    for (const auto& [caminho, esperado] : consultas)
        EXPECT_EQ((caminho.startsWith(QLatin1String("/trafegus")) ? trafegus : pathfind)
                      .chama(MetodoHttp::Get, caminho)
                      .corpo,
                  esperado)
            << caminho.toStdString();
    // 5001 shows the Trafegus vehicle counter went on from 5000.
    EXPECT_EQ(trafegus
                  .chama(MetodoHttp::Post, QStringLiteral("/trafegus/veiculo"),
                         R"({"veiculo":[{"placa":"XYZ9876"}]})")
                  .corpo,
              QByteArray(R"({"codigo_veiculo":5001})"));
    // The status change on trip 90000, created before the restart, is accepted with 201.
    EXPECT_EQ(trafegus
                  .chama(MetodoHttp::Put, QStringLiteral("/trafegus/viagem/90000/status"),
                         R"({"status_viagem":{"id_novo_status":1}})")
                  .status,
              201);
    // The reversal acts on the release made before the restart.
    EXPECT_EQ(pathfind.chama(MetodoHttp::Post, QStringLiteral("/pathfind/rota/R1/reversao"), "{}").corpo,
              QByteArray(R"({"status":"REVERTED"})"));
}

// The inner block destroys the first simulator, stopping its process, before a second one opens
// the same store for another base.
TEST_P(EstadoDosServicos, AStoreMadeForAnotherBaseStartsEmptyAndSaudeNamesTheBaseServed) {
    {
        auto simulador = inicia();
        Cliente trafegus(simulador->url());
        trafegus.usuario = QStringLiteral("operador");
        trafegus.senha = QStringLiteral("segredo-1");
        trafegus.aplicacao = "4127";
        EXPECT_EQ(trafegus
                      .chama(MetodoHttp::Post, QStringLiteral("/trafegus/veiculo"),
                             R"({"veiculo":[{"placa":"ABC1234"}]})")
                      .corpo,
                  QByteArray(R"({"codigo_veiculo":5000})"));
        const QJsonObject saude =
            QJsonDocument::fromJson(trafegus.chama(MetodoHttp::Get, QStringLiteral("/saude")).corpo).object();
        // For Postgres /saude names the base by its description; for SQLite by the absolute form
        // of its folder.
        const QString esperada = base().endereco().postgres()
                                     ? base().endereco().descricao()
                                     : QDir(base().endereco().pastaSqlite).absolutePath();
        EXPECT_EQ(saude.value(QStringLiteral("base")).toString(), esperada);
    }
    // A second base of the same kind as this test's parameter, given the same credentials so that
    // the later 404 comes from the store being empty rather than from failed authentication.
    BaseTeste outra(GetParam());
    Consulta::executa(outra.banco(),
                      QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, "
                                     "USUARIO, SENHA, CODIGO_APLICACAO) "
                                     "VALUES (1, 'Serviços', 'operador', 'segredo-1', '4127')"));
    SimuladorEmProcesso simulador(outra.endereco(), {QStringLiteral("--estado"), estado_});
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    Cliente trafegus(simulador.url());
    trafegus.usuario = QStringLiteral("operador");
    trafegus.senha = QStringLiteral("segredo-1");
    trafegus.aplicacao = "4127";
    // The vehicle recorded while serving the first base is not found when the store is opened for
    // the second.
    EXPECT_EQ(trafegus.chama(MetodoHttp::Get, QStringLiteral("/trafegus/veiculo/ABC1234")).status, 404);
}

} // namespace

ZERIX_EM_TODOS_OS_BANCOS(EstadoDosServicos);
