// `zerix servicos` under abuse and with faults on demand: deep JSON, slow clients, SIGTERM while
// a client dribbles, every injected fault as the client sees it, the admin path and the seed.
#include "host/servicos/Simulador.h"
#include "platform/http/TransporteCurl.h"
#include "routing/MensagensVisilog.h"
#include "tests/comum/BaseTeste.h"
#include "tests/http/Impressao.h"
#include "tests/http/SimuladorEmProcesso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Content-Length 20 is exactly the size of "grant_type=password&", so the head and body are
// complete; without a username or password the normal reply is 400 Bad Request, as the connection
// fault test checks first.
const QByteArray kPostTokenRavex = "POST /ravex/oauth/token HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                   "application/x-www-form-urlencoded\r\nContent-Length: 20\r\n\r\n"
                                   "grant_type=password&";

// A new transport per call; 30 s limit unless one is given.
RespostaHttp chama(const QString& url, MetodoHttp metodo = MetodoHttp::Get, const QByteArray& corpo = {},
                   int tempoLimiteMs = 30000) {
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.metodo = metodo;
    req.url = url;
    req.corpo = corpo;
    req.tipoConteudo = "application/json";
    req.tempoLimiteMs = tempoLimiteMs;
    return transporte.executa(req);
}

// PUT on the admin path replaces the rules in force with the body's list; an empty body leaves
// none.
RespostaHttp trocaFalhas(const SimuladorEmProcesso& simulador, const QByteArray& regras) {
    return chama(simulador.url() + QStringLiteral("/simulador/falhas"), MetodoHttp::Put, regras);
}

// A client that sends a request's first bytes and then one byte every so often, as a slow or
// hostile one does.
class ClienteLento {
public:
    // Sends only the 21-byte request line, without the blank line ending the head, so the server
    // is left waiting for headers.
    explicit ClienteLento(int porta) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(static_cast<uint16_t>(porta));
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        conectado_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
                     ::send(fd_, "GET /saude HTTP/1.1\r\n", 21, MSG_NOSIGNAL) == 21;
    }
    ~ClienteLento() { ::close(fd_); }
    bool conectado() const { return conectado_; }
    // The result is ignored; once the server has closed, a send can fail, and MSG_NOSIGNAL keeps
    // that from raising SIGPIPE in the test process.
    void pinga() const { ::send(fd_, "X", 1, MSG_NOSIGNAL); }
    // What the server sent before closing, waiting at most limiteMs while pinging every 500 ms.
    QByteArray aguardaFim(int limiteMs) const {
        QByteArray recebido;
        // At most limiteMs / 500 rounds, e.g. 40 for 20000; each round counts as 500 ms even when
        // poll returns sooner, so the real wait can be shorter. A close or read error ends it with
        // whatever came so far.
        for (int passado = 0; passado < limiteMs; passado += 500) {
            pinga();
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 500) > 0) {
                char bloco[4096];
                const ssize_t lidos = ::recv(fd_, bloco, sizeof bloco, 0);
                if (lidos <= 0)
                    return recebido;
                recebido.append(bloco, lidos);
            }
        }
        return recebido;
    }

private:
    int fd_ = -1;
    bool conectado_ = false;
};

class SimuladorRobusto : public TesteComBase {};

TEST_P(SimuladorRobusto, DeeplyNestedJsonIsRefusedWith400AndTheSimulatorStaysUp) {
    SimuladorEmProcesso simulador(base().endereco());
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    // 100000 repetitions of `{"a":`, never closed, nest far beyond the 256 levels the expected
    // error names.
    const QByteArray profundo = QByteArray(R"({"a":)").repeated(100000);
    for (const char* caminho : {"/ravex/api/pedido", "/ravex/api/produto", "/ravex/api/viagem-faturada"}) {
        const RespostaHttp resposta =
            chama(simulador.url() + QLatin1String(caminho), MetodoHttp::Post, profundo);
        EXPECT_EQ(resposta.status, 400) << caminho << " " << resposta.erroTransporte.toStdString();
        EXPECT_EQ(
            resposta.corpo,
            QByteArray(R"({"success":false,"errors":["JSON aninhado além de 256 níveis"],"data":null})"))
            << caminho;
    }
    // Depth the services do read still reaches them (no token: Ravex's own 401).
    const QByteArray raso = QByteArray(R"({"a":)").repeated(250) + "1" + QByteArray("}").repeated(250);
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/ravex/api/pedido"), MetodoHttp::Post, raso).status,
              401);
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/saude")).status, 200);
    EXPECT_TRUE(simulador.log().contains(
        QStringLiteral(" POST /ravex/api/produto 400 (JSON aninhado além de 256 níveis)")))
        << simulador.log().toStdString();
    EXPECT_TRUE(simulador.encerra(30000));
}

TEST_P(SimuladorRobusto, ASlowClientIsCutAndNeverHoldsTheOthers) {
    SimuladorEmProcesso simulador(base().endereco());
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    // Holds a connection with only a request line sent while the other requests are made.
    const ClienteLento lento(simulador.porta());
    ASSERT_TRUE(lento.conectado());
    lento.pinga();
    // While the slow client dribbles its headers, others are served (a short limit: before the
    // front read requests apart, this call waited behind the slow one).
    const RespostaHttp saude = chama(simulador.url() + QStringLiteral("/saude"), MetodoHttp::Get, {}, 2000);
    EXPECT_EQ(saude.status, 200) << saude.erroTransporte.toStdString();
    // The server is expected to give up on the slow client with a 408 and close within 20 s of
    // pinging.
    const QByteArray cortado = lento.aguardaFim(20000);
    EXPECT_TRUE(cortado.startsWith("HTTP/1.1 408 ")) << cortado.toStdString();
    EXPECT_TRUE(
        simulador.log().contains(QStringLiteral(" GET /saude 408 (Tempo esgotado aguardando a requisição)")))
        << simulador.log().toStdString();
}

TEST_P(SimuladorRobusto, SigtermStopsPromptlyWhileClientsDribbleOrWaitOnAHungReply) {
    SimuladorEmProcesso simulador(base().endereco(),
                                  {QStringLiteral("--falha"), QStringLiteral("ravex=trava")});
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    const ClienteLento lento(simulador.porta());
    ASSERT_TRUE(lento.conectado());
    // A raw token request that hangs on the trava rule, run on its own thread with a 20 s limit.
    std::thread pendurado([porta = simulador.porta()] { trocaBruta(porta, kPostTokenRavex, 20000); });
    // Gives both clients time to connect before SIGTERM is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Before, SIGTERM waited about 22 s for a dribbling client; 5 s is far above a clean stop.
    EXPECT_TRUE(simulador.encerra(5000)) << simulador.log().toStdString();
    // A clean stop ends the log with this line.
    EXPECT_TRUE(simulador.log().endsWith(QStringLiteral("Simulador encerrado.\n")))
        << simulador.log().toStdString();
    // The thread returns once the simulator closes the connection or its 20 s pass.
    pendurado.join();
}

class FalhasInjetadas : public TesteComBase {};

TEST_P(FalhasInjetadas, StatusFaultsAnswerWithTheServicesOwnErrorBodyAndOneLogLine) {
    SimuladorEmProcesso simulador(base().endereco());
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    const QString visilog = QLatin1Char('/') + zerix::visilog::kCaminhoServicoVisilog;
    struct Caso {
        QByteArray regra;
        MetodoHttp metodo;
        QString caminho;
        int status;
        QByteArray corpo;
        QByteArray retryAfter;
    };
    // Rules are TARGET=TYPE[:ARG][@PCT]; a target is a service, * or a path. Each case checks the
    // body in that service's own error format, and 429:7 also gives Retry-After 7.
    const QList<Caso> casos{
        {"ravex=503",
         MetodoHttp::Post,
         QStringLiteral("/ravex/oauth/token"),
         503,
         R"({"success":false,"errors":["Serviço indisponível"],"data":null})",
         {}},
        {"ravex=429:7", MetodoHttp::Get, QStringLiteral("/ravex/api/rotas"), 429,
         R"({"success":false,"errors":["Limite de requisições excedido"],"data":null})", "7"},
        {"/ravex/api/rotas=401",
         MetodoHttp::Get,
         QStringLiteral("/ravex/api/rotas"),
         401,
         R"({"success":false,"errors":["Token inválido ou expirado"],"data":null})",
         {}},
        {"trafegus=404",
         MetodoHttp::Get,
         QStringLiteral("/trafegus/veiculo/ABC1234"),
         404,
         R"({"error":["Recurso não encontrado"]})",
         {}},
        {"trafegus=422",
         MetodoHttp::Post,
         QStringLiteral("/trafegus/viagem"),
         422,
         R"({"error":["Dados recusados pelo serviço"]})",
         {}},
        {"pathfind=409",
         MetodoHttp::Post,
         QStringLiteral("/pathfind/login"),
         409,
         R"({"message":"Conflito com o estado do recurso"})",
         {}},
        {"*=500",
         MetodoHttp::Post,
         QStringLiteral("/pathfind/carregamento"),
         500,
         R"({"message":"Erro interno do servidor"})",
         {}},
        {"nfe=503",
         MetodoHttp::Get,
         QStringLiteral("/ManagerAPIWeb/nfe/conscad"),
         503,
         "EspdManNFeException|EXCEPTION;Serviço indisponível",
         {}},
        {"visilog=soap",
         MetodoHttp::Post,
         visilog,
         500,
         zerix::visilog::envelopeFalhaSoap(QStringLiteral("soap:Server"),
                                           QStringLiteral("Erro interno do servidor")),
         {}},
        {"visilog=503",
         MetodoHttp::Post,
         visilog,
         503,
         zerix::visilog::envelopeFalhaSoap(QStringLiteral("soap:Server"),
                                           QStringLiteral("Serviço indisponível")),
         {}},
    };
    for (const Caso& caso : casos) {
        // Each PUT replaces the previous case's rule, so only one rule is in force per request.
        ASSERT_EQ(trocaFalhas(simulador, caso.regra).status, 200) << caso.regra.toStdString();
        // Every request carries "{}", including the GETs.
        const RespostaHttp resposta = chama(simulador.url() + caso.caminho, caso.metodo, "{}");
        EXPECT_EQ(resposta.status, caso.status) << caso.regra.toStdString();
        EXPECT_EQ(resposta.corpo, caso.corpo) << caso.regra.toStdString();
        EXPECT_EQ(resposta.cabecalho("Retry-After"), caso.retryAfter) << caso.regra.toStdString();
        // With no percentage in a rule the log shows it with @100, e.g. " FALHA ravex=503@100 POST
        // /ravex/oauth/token\n"; a count of exactly 1 means one line per faulted request. Only GET
        // and POST occur in the cases, so only those are mapped.
        const QString linha =
            QStringLiteral(" FALHA %1@100 %2 %3\n")
                .arg(QString::fromUtf8(caso.regra),
                     caso.metodo == MetodoHttp::Get ? QStringLiteral("GET") : QStringLiteral("POST"),
                     caso.caminho);
        EXPECT_EQ(simulador.log().count(linha), 1) << linha.toStdString() << simulador.log().toStdString();
    }
    // A path rule covers its own path only; the same service's other paths answer as usual.
    ASSERT_EQ(trocaFalhas(simulador, "/ravex/api/rotas=404").status, 200);
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/ravex/api/rotas")).status, 404);
    // Same service, other path: the normal 401 for a request without a token.
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/ravex/api/estado/SP/1")).status, 401);
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/saude")).status, 200);
}

TEST_P(FalhasInjetadas, ConnectionFaultsDamageTheServicesRealReply) {
    SimuladorEmProcesso simulador(base().endereco());
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    // Rules cleared first so the unfaulted raw reply can be kept as the reference for the cases
    // below.
    ASSERT_EQ(trocaFalhas(simulador, "").status, 200);
    const TrocaBruta normal = trocaBruta(simulador.porta(), kPostTokenRavex, 10000);
    ASSERT_TRUE(normal.recebido.startsWith("HTTP/1.1 400 Bad Request\r\n")) << normal.recebido.toStdString();
    ASSERT_TRUE(normal.fechou);

    struct Caso {
        QByteArray regra;
        std::function<void(const TrocaBruta&)> confere;
    };
    // Each case checks the raw exchange with a 1500 ms limit, so the trava case ends by timeout
    // with no bytes and both flags false.
    const QList<Caso> casos{
        {"ravex=vazia",
         [](const TrocaBruta& t) { EXPECT_TRUE(t.recebido.isEmpty() && t.fechou) << t.recebido.size(); }},
        {"ravex=lixo",
         [](const TrocaBruta& t) {
             EXPECT_TRUE(t.recebido.startsWith("HTTP/1.1 400 Bad Request\r\n\x01\x7f<<lixo>>"))
                 << t.recebido.toStdString();
         }},
        {"ravex=bytes", [](const TrocaBruta& t) { EXPECT_EQ(t.recebido.size(), 256); }},
        {"ravex=reset", [](const TrocaBruta& t) { EXPECT_TRUE(t.reiniciou && t.recebido.isEmpty()); }},
        {"ravex=corta:10", [](const TrocaBruta& t) { EXPECT_EQ(t.recebido, QByteArray("HTTP/1.1 4")); }},
        {"ravex=fatias:7",
         [&normal](const TrocaBruta& t) {
             EXPECT_EQ(t.recebido, normal.recebido);
             EXPECT_TRUE(t.fechou);
         }},
        {"ravex=trava",
         [](const TrocaBruta& t) {
             EXPECT_TRUE(t.recebido.isEmpty() && !t.fechou && !t.reiniciou) << t.recebido.toStdString();
         }},
    };
    for (const Caso& caso : casos) {
        ASSERT_EQ(trocaFalhas(simulador, caso.regra).status, 200) << caso.regra.toStdString();
        SCOPED_TRACE(caso.regra.toStdString());
        caso.confere(trocaBruta(simulador.porta(), kPostTokenRavex, 1500));
        // Each rule writes exactly one FALHA line for its one request.
        EXPECT_EQ(
            simulador.log().count(
                QStringLiteral(" FALHA %1@100 POST /ravex/oauth/token\n").arg(QString::fromUtf8(caso.regra))),
            1);
    }
    // The client's transport sees a failure, never a reply, for a broken connection.
    const QByteArray cortaNoCorpo = "ravex=corta:" + QByteArray::number(normal.recebido.size() - 5);
    for (const QByteArray& regra : {QByteArray("ravex=vazia"), QByteArray("ravex=reset"), cortaNoCorpo}) {
        ASSERT_EQ(trocaFalhas(simulador, regra).status, 200);
        const RespostaHttp resposta =
            chama(simulador.url() + QStringLiteral("/ravex/oauth/token"), MetodoHttp::Post);
        // respondeu is expected false for an empty reply, a reset and a short body alike.
        EXPECT_FALSE(resposta.respondeu()) << regra.toStdString() << " " << resposta.status;
    }
    // A delay still gives the normal 400; its log line reads "atraso de 300 ms" instead of the
    // rule's text.
    ASSERT_EQ(trocaFalhas(simulador, "ravex=atraso:300").status, 200);
    EXPECT_EQ(chama(simulador.url() + QStringLiteral("/ravex/oauth/token"), MetodoHttp::Post).status, 400);
    EXPECT_TRUE(simulador.log().contains(QStringLiteral(" FALHA atraso de 300 ms POST /ravex/oauth/token\n")))
        << simulador.log().toStdString();
}

TEST_P(FalhasInjetadas, TheAdminPathListsReplacesAndClearsAndRefusesAWrongRule) {
    SimuladorEmProcesso simulador(base().endereco(),
                                  {QStringLiteral("--falha"), QStringLiteral("ravex=503@20")});
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    const QString falhas = simulador.url() + QStringLiteral("/simulador/falhas");
    // The rule given with --falha at start is listed as given and logged once.
    EXPECT_EQ(chama(falhas).corpo, QByteArray(R"({"falhas":["ravex=503@20"]})"));
    EXPECT_TRUE(simulador.log().contains(QStringLiteral("Falha em vigor: ravex=503@20\n")));
    // Rules in a PUT may be split by a newline or by "; "; those without a percentage are listed
    // with @100 and @50 is kept.
    const RespostaHttp troca =
        chama(falhas, MetodoHttp::Put, "trafegus=429:3@50\n/pathfind/=processando:4; visilog=atraso:100~50");
    EXPECT_EQ(
        troca.corpo,
        QByteArray(
            R"({"falhas":["trafegus=429:3@50","/pathfind/=processando:4@100","visilog=atraso:100~50@100"]})"));
    struct Recusada {
        QByteArray regra;
        QString motivo;
    };
    // Refusals: an unknown status, no target, an unknown target, a percentage above 100, fatias
    // with 0, and a status with an argument.
    const QList<Recusada> recusadas{
        {"ravex=418", QStringLiteral("Falha desconhecida na regra \"ravex=418\": veja servicos --help.")},
        {"ravex", QStringLiteral("Regra de falha sem alvo: \"ravex\" (use ALVO=TIPO[:ARG][@PCT]).")},
        {"sefaz=500", QStringLiteral("Alvo desconhecido na regra \"sefaz=500\": use *, ravex, trafegus, "
                                     "pathfind, visilog, nfe ou um caminho que comece com /.")},
        {"ravex=500@101", QStringLiteral("Percentual inválido na regra \"ravex=500@101\": use de 0 a 100.")},
        {"ravex=fatias:0",
         QStringLiteral("Falha desconhecida na regra \"ravex=fatias:0\": veja servicos --help.")},
        {"ravex=503:2", QStringLiteral("Falha desconhecida na regra \"ravex=503:2\": veja servicos --help.")},
    };
    for (const Recusada& r : recusadas) {
        const RespostaHttp resposta = chama(falhas, MetodoHttp::Put, r.regra);
        EXPECT_EQ(resposta.status, 400) << r.regra.toStdString();
        // The error body carries the reason with its double quotes escaped.
        EXPECT_EQ(QString::fromUtf8(resposta.corpo),
                  QStringLiteral("{\"erro\":\"%1\"}")
                      .arg(QString(r.motivo).replace(QLatin1Char('"'), QStringLiteral("\\\""))))
            << r.regra.toStdString();
    }
    // A refused list leaves the rules in force as they were.
    EXPECT_EQ(
        chama(falhas).corpo,
        QByteArray(
            R"({"falhas":["trafegus=429:3@50","/pathfind/=processando:4@100","visilog=atraso:100~50@100"]})"));
    // DELETE on the admin path clears every rule and answers with the empty list.
    const TrocaBruta limpa =
        trocaBruta(simulador.porta(), "DELETE /simulador/falhas HTTP/1.1\r\nHost: x\r\n\r\n", 10000);
    EXPECT_TRUE(limpa.recebido.startsWith("HTTP/1.1 200 OK\r\n") &&
                limpa.recebido.endsWith(R"({"falhas":[]})"))
        << limpa.recebido.toStdString();
    EXPECT_EQ(chama(falhas).corpo, QByteArray(R"({"falhas":[]})"));
    EXPECT_TRUE(simulador.log().contains(QStringLiteral("Falhas em vigor: nenhuma\n")));
}

// Posts to the Ravex token path 30 times under ravex=503@50 with the given seed; a simulator that
// did not start yields fewer than 30 statuses, which the size check catches.
QList<int> statusComSemente(const EnderecoBase& endereco, const QString& semente) {
    SimuladorEmProcesso simulador(endereco, {QStringLiteral("--falha"), QStringLiteral("ravex=503@50"),
                                             QStringLiteral("--semente"), semente});
    QList<int> status;
    for (int i = 0; i < 30 && simulador.iniciou(); ++i)
        status << chama(simulador.url() + QStringLiteral("/ravex/oauth/token"), MetodoHttp::Post).status;
    return status;
}

TEST_P(FalhasInjetadas, TheSameSeedRepeatsTheSameFaults) {
    const QList<int> primeira = statusComSemente(base().endereco(), QStringLiteral("7"));
    ASSERT_EQ(primeira.size(), 30);
    // Both 503 and the normal 400 must appear, so the 50% rule hit some requests and not others.
    EXPECT_TRUE(primeira.contains(503) && primeira.contains(400)) << testing::PrintToString(primeira);
    EXPECT_EQ(statusComSemente(base().endereco(), QStringLiteral("7")), primeira);
    // Seed 8 must give a different sequence from seed 7.
    EXPECT_NE(statusComSemente(base().endereco(), QStringLiteral("8")), primeira);
}

TEST_P(FalhasInjetadas, APathFindReleaseStaysProcessingForTheRulesPolls) {
    // A PathFind row whose password is the uuid the login sends.
    executa(QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA) "
                           "VALUES (1, 'PathFind', 'operador', 'uuid-1')"));
    SimuladorEmProcesso simulador(base().endereco(),
                                  {QStringLiteral("--falha"), QStringLiteral("pathfind=processando:3")});
    ASSERT_TRUE(simulador.iniciou()) << simulador.log().toStdString();
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = simulador.url() + QStringLiteral("/pathfind/login");
    req.tipoConteudo = "application/json";
    req.corpo = R"({"operationCode":"OP","userCode":"operador","uuid":"uuid-1"})";
    const RespostaHttp login = transporte.executa(req);
    ASSERT_EQ(login.status, 200) << login.corpo.toStdString();
    // `{"token":"` is 10 bytes and `"}` is 2, so mid(10, size - 12) leaves only the token.
    req.tokenBearer = QString::fromUtf8(login.corpo.mid(10, login.corpo.size() - 12)); // {"token":"..."}
    req.url = simulador.url() + QStringLiteral("/pathfind/carregamento");
    req.corpo = R"([{"idRoute":"R1","pois":[{"id":1}]}])";
    ASSERT_EQ(transporte.executa(req).status, 200);
    req.url = simulador.url() + QStringLiteral("/pathfind/rota/R1/liberacao");
    req.corpo = "{}";
    ASSERT_EQ(transporte.executa(req).status, 202);
    req.metodo = MetodoHttp::Get;
    req.corpo.clear();
    req.url = simulador.url() + QStringLiteral("/pathfind/rota/R1/situacao");
    QList<QByteArray> situacoes;
    // processando:3 keeps the route PROCESSING for three polls; the fourth and fifth read DONE.
    for (int i = 0; i < 5; ++i)
        situacoes << transporte.executa(req).corpo;
    const QByteArray processando = R"({"status":"PROCESSING"})";
    const QByteArray concluida = R"({"status":"DONE"})";
    EXPECT_EQ(situacoes, (QList<QByteArray>{processando, processando, processando, concluida, concluida}));
}

} // namespace

ZERIX_EM_TODOS_OS_BANCOS(SimuladorRobusto);
ZERIX_EM_TODOS_OS_BANCOS(FalhasInjetadas);
