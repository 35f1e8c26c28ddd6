// Every trip action on the demo base against `zerix servicos` (a process on a port the system
// picks): the Trafegus and PathFind companies' manifests go through their whole lifecycle offline.
#include "host/DadosDemo.h"
#include "monitoring/MonitoramentoViagens.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ImportacaoRotas.h"
#include "tests/comum/BaseTeste.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace zerix::monitoramento;

namespace {

// Runs every trip action on the demo data against the zerix binary started in services mode.
// ViagemNaDemo seeds the demo and starts the binary on the same database with port 0. It reads the
// URL from the first output line and points the database's service settings at it. acao opens a
// fresh MonitoramentoViagens per action, as the host's entry does, and calls one button handler.
// status, romaneios and memoTexto read results from the shared database and memo. The tests send
// and cancel both Trafegus manifests, walk one PathFind manifest through send, resolve, cancel and
// resend, and check the PathFind route layout. argumentosBase hands the child the same database: a
// Postgres connection with --pg, or the SQLite folder with --base.
QStringList argumentosBase(const EnderecoBase& endereco) {
    if (endereco.postgres())
        return {QStringLiteral("--pg"), endereco.conexaoPostgres};
    return {QStringLiteral("--base"), endereco.pastaSqlite};
}

} // namespace

class ViagemNaDemo : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        criaDadosDemo(banco());
        // The binary is found under ZERIX_BINARIOS; port 0 lets the system pick a free port, which
        // the process then prints.
        simulador.start(QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix")),
                        argumentosBase(base().endereco())
                            << QStringLiteral("servicos") << QStringLiteral("--porta")
                            << QStringLiteral("0"));
        ASSERT_TRUE(simulador.waitForStarted(30000));
        QByteArray saida;
        // Output is gathered until a newline arrives or 60 seconds pass without any, so a process
        // that never prints ends the loop.
        while (!saida.contains('\n') && simulador.waitForReadyRead(60000))
            saida += simulador.readAllStandardOutput();
        const QRegularExpressionMatch inicio =
            QRegularExpression(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"))
                .match(QString::fromUtf8(saida));
        // On no match the raw output is printed to show what the process said instead.
        ASSERT_TRUE(inicio.hasMatch()) << saida.toStdString();
        apontaServicosParaSimulador(banco(), inicio.captured(1));
    }
    void TearDown() override {
        // The child is stopped and awaited before the base fixture tears down the database it
        // uses.
        simulador.terminate();
        simulador.waitForFinished(30000);
        TesteComBase::TearDown();
    }

    // One screen per action, as the host's entry opens it.
    bool acao(int empresa, qint64 romaneio, const QString& nome) {
        // Each action gets a new screen, but memo and interacao are fixture members, so memo lines
        // pile up across actions in one test.
        MonitoramentoViagens tela(banco(), transporte, memo, interacao);
        tela.vCodigoEmpresa() = empresa;
        // vSequencialRomaneio holds a double, so the manifest number is converted.
        tela.vSequencialRomaneio() = static_cast<double>(romaneio);
        // FormShow runs before any handler, as when the host opens the screen.
        tela.FormShow();
        if (nome == kAcaoEnvia)
            return tela.btn_EnviaClick();
        if (nome == kAcaoResolve)
            return tela.btnCorrigeClick();
        // Any name other than Envia or Resolve is treated as Cancela, whose confirmation gets the
        // queued yes.
        interacao.respondeSim(true);
        return tela.btnCancelaClick();
    }
    int status(qint64 romaneio) {
        // COALESCE makes a null status read as 0, the state of a manifest never sent.
        return valor("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM ZERIX_VEN.ROMANEIO WHERE "
                     "SEQUENCIAL_ROMANEIO = :R",
                     {{":R", romaneio}})
            .toInt();
    }
    QList<qint64> romaneios(const QString& sql, int empresa) {
        QList<qint64> lista;
        Consulta consulta(banco(), sql);
        consulta.vincula(QStringLiteral(":E"), empresa).executa();
        while (consulta.proxima())
            lista.append(consulta.valor(0).toLongLong());
        return lista;
    }
    QString memoTexto() const { return memo.textos().join('\n'); }

    QProcess simulador;
    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
};
ZERIX_EM_TODOS_OS_BANCOS(ViagemNaDemo);

TEST_P(ViagemNaDemo, TrafegusRegistraEfetivaECancela) {
    const QList<qint64> lista =
        romaneios("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO WHERE CODIGO_EMPRESA = :E AND "
                  "SEQUENCIAL_TRANSPORTADORA IS NOT NULL ORDER BY SEQUENCIAL_ROMANEIO",
                  kEmpresaDemoTrafegus);
    // The demo holds exactly two Trafegus manifests with a carrier; the loop sends both.
    ASSERT_EQ(lista.size(), 2);
    for (const qint64 romaneio : lista) {
        ASSERT_TRUE(acao(kEmpresaDemoTrafegus, romaneio, kAcaoEnvia)) << memoTexto().toStdString();
        EXPECT_EQ(status(romaneio), 2) << memoTexto().toStdString();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE ID_VIAGEM_TRAFEGUS IS NOT NULL").toInt(),
              2);
    // Driver and assistant got their Trafegus ids; the driver was registered once.
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ZERIX_RH.FUNCIONARIO WHERE ID_MOTORISTA_TRAFEGUS IS NOT NULL").toInt(),
        2);
    // One driver registration across both sends, although two employees end up with Trafegus ids.
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'EnviarMotorista%'")
            .toInt(),
        1);
    // Counted across both sends, since the memo is shared.
    EXPECT_EQ(memo.textos().count(QStringLiteral("Motorista encontrado, iniciando atualização do motorista")),
              1);

    ASSERT_TRUE(acao(kEmpresaDemoTrafegus, lista[0], kAcaoCancela)) << memoTexto().toStdString();
    EXPECT_EQ(status(lista[0]), 3);
    // A cancel that aborted would leave this black line in the memo.
    EXPECT_FALSE(memo.linhas().contains(LinhaMemo{kOperacaoAbortada, CorLog::Preto}))
        << memoTexto().toStdString();
}

TEST_P(ViagemNaDemo, PathFindLiberaConsultaAteDoneEReverte) {
    const QList<qint64> lista =
        romaneios("SELECT DISTINCT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE CODIGO_EMPRESA = :E AND "
                  "ROTA_MONITORAMENTO_ID IS NOT NULL ORDER BY SEQUENCIAL_ROMANEIO",
                  kEmpresaDemoPathFind);
    // The demo has two PathFind manifests with a route; only the first is driven.
    ASSERT_EQ(lista.size(), 2);
    const qint64 romaneio = lista[0];
    ASSERT_TRUE(acao(kEmpresaDemoPathFind, romaneio, kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(status(romaneio), 2);
    ASSERT_TRUE(acao(kEmpresaDemoPathFind, romaneio, kAcaoResolve));
    // The first resolve leaves status 2 with the pending line; the second, below, reaches 3.
    EXPECT_EQ(status(romaneio), 2);
    EXPECT_EQ(memo.textos().last(), QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"));
    ASSERT_TRUE(acao(kEmpresaDemoPathFind, romaneio, kAcaoResolve));
    EXPECT_EQ(status(romaneio), 3) << memoTexto().toStdString();
    ASSERT_TRUE(acao(kEmpresaDemoPathFind, romaneio, kAcaoCancela)) << memoTexto().toStdString();
    // Cancelling here takes the status back to 0, not 3 as in the Trafegus test.
    EXPECT_EQ(status(romaneio), 0);
    // Reverted, the trip can be sent again.
    ASSERT_TRUE(acao(kEmpresaDemoPathFind, romaneio, kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(status(romaneio), 2);
    // One login, its token reused by every later screen.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Atualização Token "
                    "INCLUSÃO'")
                  .toInt(),
              1);
}

// Regression: the PathFind company's trip monitoring must not switch its route import to the
// monitored file layout, or the demo's PathFind route files stop importing.
TEST_P(ViagemNaDemo, EmpresaPathFindMantemOLayoutDeRotaPadrao) {
    // The PathFind company must keep layout "P" in its parameters.
    EXPECT_FALSE(usaLayoutPathFindMonitorado(banco(), kEmpresaDemoPathFind));
    EXPECT_EQ(valor("SELECT LAYOUT_INTEGRACAO FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                    {{":E", kEmpresaDemoPathFind}})
                  .toString(),
              QStringLiteral("P"));
}
