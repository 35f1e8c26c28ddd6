// zerix gerar with the SEFAZ check, end to end: the host loads the library, the hidden console
// locates the pending list, ticks every order and presses "&Gerar"; the check asks the stub
// gateway, prints its rows, holds back the blocked customer's orders, and they show on the
// inconsistent list with "Bloqueado na SEFAZ".
#include "tests/registry/ApoioSefaz.h"
#include "tests/remessa/ApoioRemessa.h"

#include "platform/banco/Consulta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>
#include <csignal>

namespace {

struct Execucao {
    // Stays -1 when the process timed out or did not exit normally.
    int codigo = -1;
    QString saida;
    QString erro;
    // Splits on "\n" and drops empty lines, so a trailing newline adds nothing.
    QStringList linhas() const { return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Lets "<< gerar" append the exit code, stdout and stderr to a failed assertion.
std::ostream &operator<<(std::ostream &os, const Execucao &e) {
    return os << "código " << e.codigo << "\n--- saída:\n"
              << e.saida.toStdString() << "--- erro:\n"
              << e.erro.toStdString();
}

class LoteSefaz : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        // Takes "today" from the database server clock through the dialect's expression. The
        // period passed to zerix then matches the dates the orders were created with.
        Consulta agora(banco(),
                       QStringLiteral("SELECT %1 AGORA FROM DUAL").arg(banco().dialeto().dataHoraServidor()));
        agora.executa();
        ASSERT_TRUE(agora.proxima());
        hoje_ = agora.data(QStringLiteral("AGORA"));
        criaPedidosNaBase(banco(), 3, pasta_.filePath(QStringLiteral("exportacao")), hoje_);
        // Every order's category asks for the check; both customers are legal entities.
        executa(QStringLiteral("UPDATE ZERIX_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1"));
        executa(QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET TIPO_PESSOA = 'J'"));
        criaEmpresaComGateway(banco(), QStringLiteral("127.0.0.1"), stub_.porta());
        // The replies are keyed by the CGC text stored for each customer, so the lookup key
        // matches exactly what the program reads.
        const QString cnpj501 =
            valor(QStringLiteral("SELECT CGC FROM ZERIX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 501")).toString();
        const QString cnpj502 =
            valor(QStringLiteral("SELECT CGC FROM ZERIX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 502")).toString();
        const QMap<QString, QString> respostas{
            {cnpj501, respostaUmCadastro(cnpj501, QStringLiteral("1"), QStringLiteral("1"))},
            {cnpj502, respostaUmCadastro(cnpj502, QStringLiteral("2"), QStringLiteral("0"))}};
        stub_.respondeCom("GET", kCaminho,
                          [respostas](const RequisicaoGravada &r) { return respostaPorCnpj(r, respostas); });
        const EnderecoBase &endereco = base().endereco();
        // Tells the child process which backend and address to open, matching the base this test
        // runs on.
        enderecoBase_ = endereco.postgres() ? QStringList{QStringLiteral("--pg"), endereco.conexaoPostgres}
                                            : QStringList{QStringLiteral("--base"), endereco.pastaSqlite};
    }

    // Runs $ZERIX_BINARIOS/bin/zerix with up to two minutes to finish. On timeout it kills the
    // process, waits for it, records a failure and returns the empty Execucao. Output is read only
    // after exit.
    Execucao zerix(const QStringList &argumentos) const {
        QProcess processo;
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"),
                       enderecoBase_ + argumentos);
        Execucao execucao;
        if (!processo.waitForFinished(120000)) {
            processo.kill();
            processo.waitForFinished();
            ADD_FAILURE() << "zerix não terminou";
            return execucao;
        }
        execucao.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        execucao.saida = QString::fromUtf8(processo.readAllStandardOutput());
        execucao.erro = QString::fromUtf8(processo.readAllStandardError());
        return execucao;
    }

    QString cnpj(int cliente) {
        return valor(QStringLiteral("SELECT CGC FROM ZERIX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), cliente}})
            .toString();
    }

    // The last 30 days up to the server's today, as dd/MM/yyyy, for company 1.
    QStringList periodo() const {
        return {QStringLiteral("--empresa"), QStringLiteral("1"),
                QStringLiteral("--de"),      hoje_.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("--ate"),     hoje_.toString(QStringLiteral("dd/MM/yyyy"))};
    }

    ServidorStub stub_;
    QTemporaryDir pasta_;
    QDate hoje_;
    QStringList enderecoBase_;
};

TEST_P(LoteSefaz, GerarSeguraOsPedidosDoClienteBloqueadoQueVaoParaInconsistentes) {
    // Both customers' expected lines use the representative of order 1001, so all four orders
    // share it.
    const QString representante =
        valor(QStringLiteral(
                  "SELECT R.NOME_FANTASIA FROM ZERIX_VEN.PEDIDO P JOIN ZERIX_FIN.REPRESENTANTE R "
                  "ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE WHERE P.SEQUENCIAL_PEDIDO = 1001"))
            .toString();
    const Execucao gerar = zerix(QStringList{QStringLiteral("gerar")} + periodo() +
                                 QStringList{QStringLiteral("--todos"), QStringLiteral("--sim")});
    ASSERT_EQ(gerar.codigo, 0) << gerar;
    const QString c501 = QStringLiteral("     501-") + representante;
    const QString c502 = QStringLiteral("     502-") + representante;
    // Customer 501's orders are enabled and sent; customer 502's are blocked and held. Only the
    // two sent orders enter the summary asked about in the confirmation prompt.
    EXPECT_EQ(
        gerar.linhas().mid(0, 6),
        (QStringList{
            QStringLiteral("SEFAZ: 1001;%1;HABILITADO;NÃO").arg(c501),
            QStringLiteral("SEFAZ: 1002;%1;HABILITADO;NÃO").arg(c501),
            QStringLiteral("SEFAZ: 1003;%1;BLOQUEADO;SIM").arg(c502),
            QStringLiteral("SEFAZ: 1004;%1;BLOQUEADO;SIM").arg(c502),
            QStringLiteral("SEFAZ-RESUMO: 4 pedidos verificados, 2 bloqueados (fora da remessa), "
                           "0 não consultados"),
            QStringLiteral("PERGUNTA: ") + kPerguntaGeracaoPendentes +
                QStringLiteral(" / Marcados: 2 pedidos, peso 28,00, 12 volumes, valor R$ 126,00 -> Sim")}))
        << gerar;
    // One gateway call per customer: the second order of each came from the cache.
    EXPECT_EQ(stub_.requisicoes("GET", kCaminho).size(), 2);

    Consulta enviados(banco(), QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
                                              "ORDER BY SEQUENCIAL_PEDIDO"));
    enviados.executa();
    QStringList pedidos;
    while (enviados.proxima())
        pedidos.append(enviados.texto(QStringLiteral("SEQUENCIAL_PEDIDO")));
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));

    const Execucao inconsistentes = zerix(
        QStringList{QStringLiteral("pedidos")} + periodo() +
        QStringList{QStringLiteral("--lista"), QStringLiteral("inconsistentes"), QStringLiteral("--json")});
    ASSERT_EQ(inconsistentes.codigo, 0) << inconsistentes;
    const QJsonArray linhas = QJsonDocument::fromJson(inconsistentes.saida.toUtf8()).array();
    ASSERT_EQ(linhas.size(), 2) << inconsistentes;
    for (const QJsonValue &linha : linhas)
        EXPECT_EQ(linha.toObject().value(QStringLiteral("SITUACAO_SINTEGRA")).toString(),
                  QStringLiteral("Bloqueado na SEFAZ"));
    EXPECT_EQ(linhas[0].toObject().value(QStringLiteral("SEQUENCIAL_PEDIDO")).toInt(), 1003);

    // A later run does not see them again: nothing pending is left to check, which is no failure.
    stub_.limpa();
    // The rerun must find nothing pending and send no request at all, yet exit with 0.
    const Execucao denovo = zerix(QStringList{QStringLiteral("gerar")} + periodo() +
                                  QStringList{QStringLiteral("--todos"), QStringLiteral("--sim")});
    EXPECT_EQ(denovo.codigo, 0) << denovo;
    EXPECT_EQ(denovo.linhas(), QStringList{QStringLiteral(
                                   "AVISO: Nenhum pedido na lista de pendentes do período: nada a gerar.")})
        << denovo;
    EXPECT_TRUE(stub_.requisicoes().isEmpty());
}

// zerix gerar killed while the second customer's lookup is out: the first customer's orders keep
// their state, occurrences and cached reply; nothing of the second is half-written; the next run
// asks the gateway only for the second customer and generates as a whole run would.
TEST_P(LoteSefaz, GerarMortoDuranteAConsultaGuardaOQueJaFoiRespondido) {
    // Shared between the test body and the stub's responder, hence atomic. The responder kills
    // zerix when the second lookup arrives, and the guard pid > 0 skips the kill if the process id
    // is not stored yet.
    std::atomic<qint64> pid{0};
    std::atomic<int> chamadas{0};
    const QMap<QString, QString> respostas{
        {cnpj(501), respostaUmCadastro(cnpj(501), QStringLiteral("1"), QStringLiteral("1"))},
        {cnpj(502), respostaUmCadastro(cnpj(502), QStringLiteral("2"), QStringLiteral("0"))}};
    // The replies are captured by value and the counters by reference. The reply is still returned
    // after the kill, but the process is already dead.
    stub_.respondeCom("GET", kCaminho, [&, respostas](const RequisicaoGravada& r) {
        if (++chamadas == 2 && pid > 0)
            ::kill(static_cast<pid_t>(pid.load()), SIGKILL);
        return respostaPorCnpj(r, respostas);
    });
    QProcess processo;
    processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"),
                   enderecoBase_ + QStringList{QStringLiteral("gerar")} + periodo() +
                       QStringList{QStringLiteral("--todos"), QStringLiteral("--sim")});
    ASSERT_TRUE(processo.waitForStarted());
    pid = processo.processId();
    ASSERT_TRUE(processo.waitForFinished(120000));
    // SIGKILL ends the process abnormally, so Qt reports CrashExit rather than an exit code.
    EXPECT_EQ(processo.exitStatus(), QProcess::CrashExit) << processo.readAllStandardOutput().toStdString();
    ASSERT_EQ(chamadas.load(), 2);

    const auto contagem = [this](const QString& sql) { return valor(sql).toInt(); };
    // Customer 501 was answered before the kill: its two orders are 'H' and it has two
    // occurrences. Customer 502 has no state, occurrences or block history, and nothing reached
    // PEDIDO_INTEGRACAO.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SITUACAO_SINTEGRA = 'H' "
                                      "AND SEQUENCIAL_PEDIDO IN (1001, 1002)")),
              2);
    EXPECT_EQ(
        contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SITUACAO_SINTEGRA IS NOT NULL "
                                "AND SEQUENCIAL_PEDIDO IN (1003, 1004)")),
        0);
    EXPECT_EQ(contagem(QStringLiteral(
                  "SELECT COUNT(*) FROM ZERIX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 501")),
              2);
    EXPECT_EQ(contagem(QStringLiteral(
                  "SELECT COUNT(*) FROM ZERIX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 502")),
              0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE")), 0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO")), 0);

    stub_.limpa();
    const Execucao denovo = zerix(QStringList{QStringLiteral("gerar")} + periodo() +
                                  QStringList{QStringLiteral("--todos"), QStringLiteral("--sim")});
    ASSERT_EQ(denovo.codigo, 0) << denovo;
    // The two 'B' orders and two integration rows match what the uninterrupted run produced.
    EXPECT_EQ(stub_.requisicoes("GET", kCaminho).size(), 1); // the first customer's reply came from the cache
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SITUACAO_SINTEGRA = 'B'")),
              2);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO")), 2);
}

TEST_P(LoteSefaz, GatewayForaDoArDeixaOsPedidosSairemEDizQuantosClientesNaoForamConsultados) {
    // Port 1 on loopback refuses the connection. Every lookup fails, which the warning counts per
    // customer (2).
    executa(QStringLiteral("UPDATE ZERIX_NFE.PARAMETROS SET EDOC_PORTA = 1"));
    const Execucao gerar = zerix(QStringList{QStringLiteral("gerar")} + periodo() +
                                 QStringList{QStringLiteral("--todos"), QStringLiteral("--sim")});
    ASSERT_EQ(gerar.codigo, 0) << gerar;
    const QStringList linhas = gerar.linhas();
    ASSERT_GE(linhas.size(), 6) << gerar;
    EXPECT_EQ(linhas[0],
              QStringLiteral("AVISO: Não foi possível consultar 2 clientes no gateway NF-e (não foi "
                             "possível conectar ao servidor 127.0.0.1: conexão recusada)."))
        << gerar;
    // Customers that could not be looked up come out as ISENTO and not blocked. All four orders go
    // into the batch, and nothing is written to stderr.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(linhas[i].startsWith(QStringLiteral("SEFAZ: ")) &&
                    linhas[i].endsWith(QStringLiteral(";ISENTO;NÃO")))
            << linhas[i].toStdString();
    EXPECT_EQ(linhas[5],
              QStringLiteral("SEFAZ-RESUMO: 4 pedidos verificados, 0 bloqueados (fora da remessa), "
                             "4 não consultados"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO")).toInt(), 4);
    EXPECT_TRUE(gerar.erro.isEmpty()) << gerar;
}

ZERIX_EM_TODOS_OS_BANCOS(LoteSefaz);

} // namespace
