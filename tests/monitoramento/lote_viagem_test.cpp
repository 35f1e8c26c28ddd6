// The batch command "viagem" end to end: the real zerix host and plug-in as a child process on the
// test's base, the Ravex company's registry pointed at the recording stub of this process.
#include "monitoring/MonitoramentoViagens.h"
#include "platform/banco/Consulta.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/Impressao.h"
#include "tests/monitoramento/DadosMonitoramento.h"
#include "tests/monitoramento/DadosViagemRavex.h"

#include <QProcess>

using namespace dados_monitoramento;
using namespace dados_viagem_ravex;

namespace {

// codigo is -1 when the process crashed. linhas holds standard output without its empty lines, and
// erros holds standard error whole.
struct Resultado {
    int codigo = -1;
    QStringList linhas;
    QString erros;
};

// Formats a run as exit code, output and error output, to attach to failed expectations.
std::string texto(const Resultado& r) {
    return QStringLiteral("código %1\n--- saída:\n%2\n--- erro:\n%3")
        .arg(r.codigo)
        .arg(r.linhas.join(QLatin1Char('\n')), r.erros)
        .toStdString();
}

// The status defaults to 200, so only failing replies need to pass one.
RespostaRoteirizada json(const QByteArray& corpo, int status = 200) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    return r;
}
// The id is placed as raw JSON after "data". ok("3001") gives a number, and ok(R"({"id":4001})")
// gives an object.
RespostaRoteirizada ok(const QByteArray& id) {
    return json("{\"success\":true,\"data\":" + id + "}");
}

class LoteViagem : public TesteComBase {
protected:
    // The order matters. The registry must point at this fixture's stub before the data and the
    // token are written. With a valid token stored, the child sends no login request, so the tests
    // can expect an empty request list.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaRegistro(banco(), stub.url());
        preparaViagem(banco());
        tokenValido(banco(), QStringLiteral("tok-0"));
    }

    // Runs the real zerix binary with the base's backend arguments followed by the command. On
    // timeout it kills and reaps the process, records a failure and still reads whatever output
    // there was. A crash is reported as exit code -1.
    Resultado zerix(const QStringList& comando) {
        const EnderecoBase& endereco = base().endereco();
        QStringList argumentos = endereco.postgres() ? QStringList{"--pg", endereco.conexaoPostgres}
                                                     : QStringList{"--base", endereco.pastaSqlite};
        argumentos << comando;
        QProcess processo;
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"), argumentos);
        if (!processo.waitForFinished(120000)) {
            processo.kill();
            processo.waitForFinished();
            ADD_FAILURE() << "zerix não terminou";
        }
        const QString saida = QString::fromUtf8(processo.readAllStandardOutput());
        // SkipEmptyParts drops blank lines and the trailing newline, so the expected lists hold
        // only printed text.
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(processo.readAllStandardError())};
    }
    // Reads the trip id stored on the manifest kRomaneio. A null value means no trip is recorded
    // for it.
    QVariant idViagem() {
        return valor("SELECT ID_VIAGEM_MONITORAMENTO FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                     {{":R", kRomaneio}});
    }
    // Stores the trip as already integrated. The cancel route answers for trip 3001, the id that
    // CancelaSoComSim expects idViagem to hold before it cancels.
    void viagemNaRavex() {
        viagemIntegrada(banco());
        stub.responde("PUT", "/api/viagem/3001/cancelar", ok("3001"));
    }

    ServidorStub stub;
};
// Instantiates every LoteViagem test once per database.
ZERIX_EM_TODOS_OS_BANCOS(LoteViagem);

TEST_P(LoteViagem, EnviaImprimeCadaLinhaDoProgressoESaiComZero) {
    // A 404 on the lookup by manifest makes the command create the trip, which is the path traced
    // by the "não encontrada" and "Enviando" lines.
    stub.responde("GET", "/api/viagem/identificador/500", json(R"({"success":false,"data":null})", 404));
    stub.responde("POST", "/api/viagem", ok("3001"));
    stub.responde("GET", "/api/viagem/3001/entrega/901", ok(R"({"id":4001})"));
    // The list hands out one reply per call, in order, so the two delivery POSTs get 4001 and then
    // 4002.
    stub.responde("POST", "/api/viagem/3001/entrega", QList<RespostaRoteirizada>{ok("4001"), ok("4002")});
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota", ok("5001"));
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota/5001/item", ok("6001"));
    stub.responde("POST", "/api/viagem/3001/entrega/4001/nota", ok("5002"));
    stub.responde("POST", "/api/viagem/3001/entrega/4001/nota/5002/item", ok("6003"));

    // --empresa is given here. The other commands rely on the default company, which the error
    // lines of RomaneioDeOutraEmpresaSaiComUm show to be company 1.
    const Resultado r = zerix({"viagem", "envia", "--empresa", "1", "--romaneio", "500"});

    ASSERT_EQ(r.codigo, 0) << texto(r);
    EXPECT_EQ(r.erros, QString());
    // Every progress line of the send is printed as "LOG: " plus its text, in order. The last line
    // is the RESUMO summary.
    EXPECT_EQ(r.linhas, (QStringList{"LOG: Localizando Viagem Faturada",
                                     "LOG: Viagem Faturada não encontrada",
                                     "LOG: Enviando Viagem Faturada",
                                     "LOG: Viagem Faturada enviada com sucesso",
                                     "LOG: Localizando Entrega: 1002",
                                     "LOG: Entrega encontrada",
                                     "LOG: Enviando Entrega",
                                     "LOG: Entrega do pedido: 1002",
                                     "LOG: Entrega enviada com sucesso",
                                     "LOG: Localizando Entrega: 1001",
                                     "LOG: Entrega encontrada",
                                     "LOG: Enviando Entrega",
                                     "LOG: Entrega do pedido: 1001",
                                     "LOG: Entrega enviada com sucesso",
                                     "LOG: Enviando Notas Fiscais",
                                     "LOG: Nota Fiscal Documento: 4501 Série: 1",
                                     "LOG: Nota Fiscal enviada com sucesso",
                                     "LOG: Enviando Itens da Nota Fiscal",
                                     "LOG: Item Nota Fiscal: 9001",
                                     "LOG: Itens da Nota Fiscal enviado com sucesso...",
                                     "LOG: Item Nota Fiscal: 9002",
                                     "LOG: Itens da Nota Fiscal enviado com sucesso...",
                                     "LOG: Nota Fiscal Documento: 4502 Série: 2",
                                     "LOG: Nota Fiscal enviada com sucesso",
                                     "LOG: Enviando Itens da Nota Fiscal",
                                     "LOG: Item Nota Fiscal: 9003",
                                     "LOG: Itens da Nota Fiscal enviado com sucesso...",
                                     "LOG: Notas Fiscal Concluída",
                                     "RESUMO: viagem envia do romaneio 500: operação concluída"}))
        << texto(r);
    // The trip id from the POST reply is written back to the manifest.
    EXPECT_EQ(idViagem().toLongLong(), 3001);
    // Three note items are sent (9001, 9002 and 9003), and each keeps the id it was given.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL")
                  .toInt(),
              3);
}

// Without --sim the question is answered "Não", nothing is called and the command exits with 1.
// With --sim it cancels and exits with 0.
TEST_P(LoteViagem, CancelaSoComSim) {
    viagemNaRavex();
    const QString pergunta = QStringLiteral("PERGUNTA: ") + zerix::monitoramento::kPerguntaCancelamento;

    const Resultado semSim = zerix({"viagem", "cancela", "--romaneio", "500"});
    EXPECT_EQ(semSim.codigo, 1) << texto(semSim);
    EXPECT_EQ(
        semSim.linhas,
        (QStringList{pergunta + " -> Não",
                     "RESUMO: viagem cancela do romaneio 500: nenhuma operação executada na situação atual "
                     "do romaneio"}))
        << texto(semSim);
    // There is no request at all: no cancel call, and no login because the stored token is still
    // valid.
    EXPECT_TRUE(stub.requisicoes().isEmpty());
    EXPECT_EQ(idViagem().toLongLong(), 3001);

    const Resultado comSim = zerix({"viagem", "cancela", "--romaneio", "500", "--sim"});
    ASSERT_EQ(comSim.codigo, 0) << texto(comSim);
    EXPECT_EQ(comSim.linhas, (QStringList{pergunta + " -> Sim", "LOG: Cancelando Viagem Faturada",
                                          "LOG: Viagem Faturada cancelada com sucesso",
                                          "RESUMO: viagem cancela do romaneio 500: operação concluída"}));
    EXPECT_EQ(comSim.erros, QString());
    // After a cancel, the trip id is cleared from the manifest and no order keeps a delivery id.
    EXPECT_TRUE(idViagem().isNull());
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE ID_ENTREGA_MONITORAMENTO IS NOT NULL").toInt(), 0);
}

// A 400 on the trip creation makes the command exit with 1. The reply body is printed as a LOG
// line just before the summary.
TEST_P(LoteViagem, ChamadaQueFalhaSaiComUm) {
    stub.responde("GET", "/api/viagem/identificador/500", json(R"({"success":false,"data":null})", 404));
    stub.responde("POST", "/api/viagem", json(R"({"success":false,"errors":["Unidade inválida"]})", 400));

    const Resultado r = zerix({"viagem", "envia", "--romaneio", "500"});

    EXPECT_EQ(r.codigo, 1) << texto(r);
    // value returns an empty string for an index out of range, so short output fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(r.linhas.value(r.linhas.size() - 2), R"(LOG: {"success":false,"errors":["Unidade inválida"]})")
        << texto(r);
    EXPECT_EQ(r.linhas.value(r.linhas.size() - 1),
              "RESUMO: viagem envia do romaneio 500: operação não concluída")
        << texto(r);
    // The failed creation writes no trip id.
    EXPECT_TRUE(idViagem().isNull());
}

// For a trip that is already on Ravex, resolve makes no call and still exits with 0.
TEST_P(LoteViagem, ResolveDeRavexNadaFazESaiComZero) {
    viagemNaRavex();
    const Resultado r = zerix({"viagem", "resolve", "--romaneio", "500"});
    EXPECT_EQ(r.codigo, 0) << texto(r);
    // Regression: it printed nothing at all; the summary says there was nothing to do.
    EXPECT_EQ(r.linhas, QStringList{"RESUMO: viagem resolve do romaneio 500: nenhuma operação executada na "
                                    "situação atual do romaneio"})
        << texto(r);
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// Company 2 exists but does not own manifest 500, and manifest 999 does not exist in company 1.
// Both cases must fail before any HTTP call.
TEST_P(LoteViagem, RomaneioDeOutraEmpresaSaiComUm) {
    executa("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'OUTRA')");
    const struct {
        QStringList comando;
        QString linha;
    } casos[] = {
        {{"viagem", "envia", "--romaneio", "999"}, "ERRO: O romaneio 999 não existe na empresa 1."},
        {{"viagem", "envia", "--empresa", "2", "--romaneio", "500"},
         "ERRO: O romaneio 500 não existe na empresa 2."},
    };
    for (const auto& caso : casos) {
        const Resultado r = zerix(caso.comando);
        EXPECT_EQ(r.codigo, 1) << texto(r);
        // Every ERRO: line on the error output.
        EXPECT_TRUE(r.linhas.isEmpty()) << texto(r);
        // The error line is the whole of standard error, ended by a single newline.
        EXPECT_EQ(r.erros, caso.linha + QLatin1Char('\n')) << texto(r);
    }
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// Covers a missing subcommand, an unknown one, a missing option, a missing value, a value that is
// not a number, zero, a repeated option and an unknown option. Each must exit with 2 and print the
// usage line.
TEST_P(LoteViagem, UsoIncorretoSaiComDois) {
    const QList<QStringList> casos{
        {"viagem"},
        {"viagem", "liberar", "--romaneio", "500"},
        {"viagem", "envia"},
        {"viagem", "envia", "--romaneio"},
        {"viagem", "envia", "--romaneio", "abc"},
        {"viagem", "envia", "--romaneio", "0"},
        {"viagem", "envia", "--romaneio", "500", "--romaneio", "501"},
        {"viagem", "envia", "--romaneio", "500", "--json"},
    };
    for (const QStringList& caso : casos) {
        const Resultado r = zerix(caso);
        EXPECT_EQ(r.codigo, 2) << caso.join(' ').toStdString() << "\n" << texto(r);
        EXPECT_TRUE(r.erros.contains(QStringLiteral("Uso: zerix viagem envia|resolve|cancela"))) << texto(r);
    }
    // The screen's entry checks its options before it needs a window.
    const Resultado monitoramento = zerix({"monitoramento", "--romaneio", "x"});
    EXPECT_EQ(monitoramento.codigo, 2) << texto(monitoramento);
    EXPECT_TRUE(monitoramento.erros.startsWith(QStringLiteral("--romaneio espera um número maior que zero.")))
        << texto(monitoramento);
    // Usage errors are caught before any request is made.
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// For both commands, --help exits with 0, starts with the usage line and lists the --romaneio
// option.
TEST_P(LoteViagem, AjudaDosComandos) {
    const struct {
        const char* comando;
        const char* uso;
    } casos[] = {
        {"viagem", "Uso: zerix viagem envia|resolve|cancela [--empresa N] --romaneio N [--sim]"},
        {"monitoramento", "Uso: zerix monitoramento [--empresa N] [--romaneio N]"},
    };
    for (const auto& caso : casos) {
        const Resultado r = zerix({QString::fromLatin1(caso.comando), "--help"});
        EXPECT_EQ(r.codigo, 0) << texto(r);
        EXPECT_EQ(r.linhas.value(0), QString::fromLatin1(caso.uso)) << texto(r);
        EXPECT_TRUE(r.linhas.contains(QStringLiteral("  --romaneio N              o número do romaneio")))
            << texto(r);
    }
}

} // namespace
