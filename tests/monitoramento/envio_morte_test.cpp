// A Ravex order send killed while a request is out: every id Ravex returned before is in the
// base, so the next run registers nothing twice and finishes the send. The send runs in a child
// process (envio_pedidos_auxiliar); the recording stub kills it when the chosen request arrives.
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/monitoramento/DadosMonitoramento.h"

#include "platform/banco/Consulta.h"

#include <QDir>
#include <QProcess>

#include <atomic>
#include <csignal>

using namespace dados_monitoramento;

namespace {

// Builds a reply that sets only the body and leaves every other field of RespostaRoteirizada at
// its default.
RespostaRoteirizada json(const QByteArray& corpo) {
    RespostaRoteirizada r;
    r.corpo = corpo;
    return r;
}

// Ravex as a stub that gives every registration a new id and kills the sending process when the
// request numbered matarNa (from 1) arrives.
class RavexQueMata {
public:
    // Every route goes through chegou, so the count follows the send's order of requests whatever
    // path is hit. Ids come from one counter shared by all registration paths, so no two
    // registrations get the same id. For example, a run killed at request 9 gives out ids to
    // requests 1, 4, 5, 6, 7 and 8, which are 1000 to 1005.
    explicit RavexQueMata(int matarNa) : matarNa_(matarNa) {
        stub.respondeCom("POST", "/api/grupo-referencia",
                         [this](const RequisicaoGravada&) { return novoId(); });
        stub.respondeCom("GET", "/api/estado/MT/Brasil", [this](const RequisicaoGravada&) {
            chegou();
            return json(R"({"success":true,"data":{"id":51,"sigla":"MT"}})");
        });
        stub.respondeCom("GET", "/api/cidade/51/V%C3%81RZEA%20GRANDE", [this](const RequisicaoGravada&) {
            chegou();
            return json(R"({"success":true,"data":[{"id":"5108402"}]})");
        });
        for (const QByteArray& caminho :
             {QByteArray("/api/ponto-referencia"), QByteArray("/api/produto"), QByteArray("/api/pedido")})
            stub.respondeCom("POST", caminho, [this](const RequisicaoGravada&) { return novoId(); });
        // The items go to the path of the order's id, which is one of the ids given out.
        for (int id = kPrimeiroId; id < kPrimeiroId + 100; ++id)
            stub.respondeCom("POST", "/api/pedido/" + QByteArray::number(id) + "/item",
                             [this](const RequisicaoGravada&) { return novoId(); });
    }

    // Until this is called pid_ stays 0, and chegou counts requests but kills nothing.
    void defineProcesso(qint64 pid) { pid_ = pid; }
    // Killing stops because requisicoes_ is never reset. It keeps growing from 1 upward, so it
    // never again equals 0.
    void naoMataMais() { matarNa_ = 0; }

    ServidorStub stub;

private:
    // This is the first id given out. It is also the lowest order id for which an item path is
    // registered.
    static constexpr int kPrimeiroId = 1000;

    // The pre-increment numbers the first request 1. The kill comes before the handler returns, so
    // the chosen request never gets its reply, and every earlier request already has one. With
    // matarNa 4, requests 1 to 3 are answered and the customer registration dies unanswered.
    // SIGKILL cannot be caught, so the child gets no chance to finish anything.
    void chegou() {
        if (++requisicoes_ == matarNa_ && pid_ > 0)
            ::kill(static_cast<pid_t>(pid_.load()), SIGKILL);
    }
    // The request is counted first, and the kill may happen here. proximoId_ is then
    // post-incremented, so the first id given is kPrimeiroId.
    RespostaRoteirizada novoId() {
        chegou();
        return json("{\"success\":true,\"data\":" + QByteArray::number(proximoId_++) + "}");
    }

    // Zero means never kill.
    std::atomic<int> matarNa_;
    // This counts across both runs of one kill point, because only the stub's recorded requests
    // are cleared between them.
    std::atomic<int> requisicoes_{0};
    std::atomic<qint64> pid_{0};
    std::atomic<int> proximoId_{kPrimeiroId};
};

// The defaults describe a run that produced nothing. envia fills every field before returning.
struct Execucao {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int codigo = -1;
    QString saida;
};

// Picks the backend arguments from the test base, so the child works on the same database the test
// prepared. It runs the helper from ZERIX_BINARIOS and waits up to 120 seconds. It throws if the
// child does not start or does not finish.
Execucao envia(const BaseTeste& base, RavexQueMata& ravex) {
    QStringList argumentos;
    if (base.endereco().postgres())
        argumentos << QStringLiteral("--pg") << base.endereco().conexaoPostgres;
    else
        argumentos << QStringLiteral("--base") << base.endereco().pastaSqlite;
    argumentos << QStringLiteral("--empresa") << QString::number(kEmpresa) << QStringLiteral("--pedidos")
               << QString::number(kPedido);
    QProcess processo;
    processo.start(
        QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/envio_pedidos_auxiliar")),
        argumentos);
    if (!processo.waitForStarted())
        throw std::runtime_error("o processo auxiliar não começou");
    // This must follow waitForStarted so that processId is real. A request that arrives before
    // this line is counted but cannot trigger the kill.
    ravex.defineProcesso(processo.processId());
    if (!processo.waitForFinished(120000))
        throw std::runtime_error("o processo auxiliar não terminou");
    // Standard output comes first, then standard error, so the two streams are not interleaved.
    return {processo.exitStatus(), processo.exitCode(),
            QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError())};
}

// Keeps only POST requests among the first respondidas, written as "path body". GETs are lookups
// that register nothing. The size bound keeps a short list from being overrun.
QStringList registrosRespondidos(const QList<RequisicaoGravada>& requisicoes, int respondidas) {
    QStringList registros;
    for (int i = 0; i < respondidas && i < requisicoes.size(); ++i)
        if (requisicoes[i].metodo == "POST")
            registros.append(QString::fromUtf8(requisicoes[i].caminho + ' ' + requisicoes[i].corpo));
    return registros;
}

class EnvioInterrompido : public ::testing::TestWithParam<BancoTeste> {};

// Each kill point falls on a lookup (2) or on a registration (4 customer, 6 second product, 8
// first item, 9 second item). Each point uses a fresh base and a fresh stub.
TEST_P(EnvioInterrompido, IdsRecebidosAntesDaMorteFicamEONovoEnvioNaoRegistraNadaDeNovo) {
    // Requests of the send: 1 type of customer, 2 state, 3 city, 4 customer, 5-6 products,
    // 7 order, 8-9 items. The process dies while the chosen one is out.
    for (const int matarNa : {2, 4, 6, 8, 9}) {
        SCOPED_TRACE("morto na requisição " + std::to_string(matarNa));
        BaseTeste base(GetParam());
        // A new stub per kill point makes the count start again at 1 and the ids at kPrimeiroId.
        RavexQueMata ravex(matarNa);
        preparaRegistro(base.banco(), ravex.stub.url());
        preparaPedido(base.banco());
        tokenValido(base.banco(), QStringLiteral("tok-0"));

        const Execucao morta = envia(base, ravex);
        // SIGKILL ends the child with a crash exit, never a normal one.
        EXPECT_EQ(morta.status, QProcess::CrashExit) << morta.saida.toStdString();
        const QList<RequisicaoGravada> primeira = ravex.stub.requisicoes();
        // Exactly matarNa requests reached the stub, which shows the send stopped at the kill and
        // not earlier or later.
        ASSERT_EQ(primeira.size(), matarNa) << morta.saida.toStdString();
        // Only the matarNa - 1 answered requests count as registered. The killed one had no reply,
        // so its id never reached the base and it may be sent again.
        const QStringList respondidos = registrosRespondidos(primeira, matarNa - 1);

        ravex.naoMataMais();
        // The recorded requests are cleared so that the second run's list holds only what it sent.
        ravex.stub.limpa();
        const Execucao inteira = envia(base, ravex);
        ASSERT_EQ(inteira.status, QProcess::NormalExit);
        EXPECT_EQ(inteira.codigo, 0) << inteira.saida.toStdString();
        EXPECT_TRUE(inteira.saida.contains(QStringLiteral("LOG: Pedido integrado com sucesso...")))
            << inteira.saida.toStdString();
        // A registration sent again would repeat both its path and its body, so any match with an
        // answered one means the same record was registered twice.
        const QStringList reenviados =
            registrosRespondidos(ravex.stub.requisicoes(), ravex.stub.requisicoes().size());
        for (const QString& registro : respondidos)
            EXPECT_FALSE(reenviados.contains(registro)) << "registrado de novo: " << registro.toStdString();

        // Adds three counts into one value, so that a missing id in any of the three tables lowers
        // the total below 5.
        Consulta ids(
            base.banco(),
            QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM ZERIX_VEN.PRODUTO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL) "
                "+ (SELECT COUNT(*) FROM ZERIX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001 "
                "AND ID_INTEGRACAO_RAVEX IS NOT NULL) "
                "+ (SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001 "
                "AND ID_INTEGRACAO_RAVEX IS NOT NULL) AS IDS FROM DUAL"));
        ids.executa();
        ASSERT_TRUE(ids.proxima());
        EXPECT_EQ(ids.valor(QStringLiteral("IDS")).toInt(), 5); // two products, the order, two items
    }
}

// Runs the test once per database that BaseTeste reports as available, and names each instance
// with BaseTeste::nome.
INSTANTIATE_TEST_SUITE_P(Bancos, EnvioInterrompido, ::testing::ValuesIn(BaseTeste::disponiveis()),
                         BaseTeste::nome);

} // namespace
