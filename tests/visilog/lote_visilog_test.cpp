// End to end: `zerix servicos` plays Visilog on the base, and `zerix retorno` for the layout-2
// company asks it for the period's routes and imports them, as "&Processar Retorno" does.
#include "console/ProcessamentoRetorno.h"
#include "routing/RotaRomaneio.h"
#include "tests/importacao/BaseImportacao.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace dados_importacao;

namespace {

// The binary lives under ZERIX_BINARIOS. If that variable is unset, QDir of an empty path resolves
// against the current directory.
QString zerix() {
    return QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix"));
}

// Outcome of one child run. codigo stays -1 when the child timed out or did not exit normally, and
// both output streams are kept for failure messages.
struct Execucao {
    int codigo = -1;
    QStringList linhas;
    QString erro;
};

class LoteVisilog : public TesteImportacao {
protected:
    void SetUp() override {
        TesteImportacao::SetUp();
        const EnderecoBase& endereco = base().endereco();
        // Child processes get --pg or --base so they open the same base as the test.
        enderecoBase = endereco.postgres() ? QStringList{"--pg", endereco.conexaoPostgres}
                                           : QStringList{"--base", endereco.pastaSqlite};
        // Company 1 is switched to export layout 2, with service credentials and the 'E' filter
        // that the retorno run relies on.
        executa("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2, USUARIO_WS_VISILOG = 'zerix', "
                "SENHA_WS_VISILOG = 'segredo', ROTEIRIZAR_PEDIDOS_FILTRO = 'E' WHERE CODIGO_EMPRESA = 1");
        // Every order gets the same issue moment, so a single period query covers all of them.
        executa("UPDATE ZERIX_VEN.PEDIDO SET DATA_EMISSAO = '2024-05-10 09:30:00'");
        // Five orders are marked sent ('E'). 1020 carries situation 'C', so it is expected back as
        // an inconsistency.
        executa("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                "SITUACAO_PEDIDO, "
                "SITUACAO_INTEGRACAO) VALUES (1, 1001, 'A', 'E'), (2, 1002, 'A', 'E'), (3, 1003, 'A', 'E'), "
                "(4, 1004, 'A', 'E'), (5, 1020, 'C', 'E')");
    }
    void TearDown() override {
        // The simulator gets up to 30 s to stop before the base is torn down under it.
        if (servicos.state() != QProcess::NotRunning) {
            servicos.terminate();
            servicos.waitForFinished(30000);
        }
        TesteImportacao::TearDown();
    }

    // Starts the simulator on a port the system picks; its address.
    QString iniciaServicos() {
        // Port 0 lets the system choose; the chosen address is read from the simulator's first
        // output line.
        servicos.start(zerix(), enderecoBase + QStringList{"servicos", "--porta", "0"});
        if (!servicos.waitForStarted(30000))
            return {};
        QByteArray saida;
        // Output is read until a newline arrives or a 60 s wait brings nothing. A failed start or
        // a missing match yields an empty string, which the test asserts against.
        while (!saida.contains('\n') && servicos.waitForReadyRead(60000))
            saida += servicos.readAllStandardOutput();
        return QRegularExpression(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"))
            .match(QString::fromUtf8(saida))
            .captured(1);
    }

    Execucao retorno(const QString& de, const QString& ate) {
        QProcess processo;
        // --sim is expected to show up in the output as the confirmation question answered "Sim".
        processo.start(zerix(), enderecoBase + QStringList{"retorno", "--empresa", "1", "--de", de, "--ate",
                                                           ate, "--sim"});
        Execucao e;
        // A run that exceeds 120 s is killed and reaped, and codigo stays -1.
        if (!processo.waitForFinished(120000)) {
            processo.kill();
            processo.waitForFinished();
            return e;
        }
        // A crash reports -1 rather than whatever exit code Qt holds.
        e.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        // stdout is split into non-empty lines, while stderr is kept whole so it can be compared
        // exactly.
        e.linhas =
            QString::fromUtf8(processo.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        e.erro = QString::fromUtf8(processo.readAllStandardError());
        return e;
    }

    QStringList enderecoBase;
    QProcess servicos;
};

TEST_P(LoteVisilog, RetornoImportsTheRoutesTheSimulatedServiceAnswers) {
    const QString url = iniciaServicos();
    // If the simulator gave no address, its stderr is printed to show why.
    ASSERT_FALSE(url.isEmpty()) << servicos.readAllStandardError().toStdString();
    // Company 1 must point at the simulator before retorno runs, because the child reads the URL
    // from the base.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET URL_WS_VISILOG = :URL WHERE CODIGO_EMPRESA = 1",
            {{":URL", url}});

    // Five sent orders: one route of four on the first active vehicle, the last on an unknown plate.
    const Execucao maio = retorno("01/05/2024", "31/05/2024");
    const QString pergunta =
        QStringLiteral("PERGUNTA: ") + zerix::retorno::kPerguntaProcessarRetorno + " -> Sim";
    // Exit code 1 reflects the inconsistencies, even though the valid route was stored.
    EXPECT_EQ(maio.codigo, 1) << maio.linhas.join('\n').toStdString() << maio.erro.toStdString();
    // What passed stays: its summary follows the inconsistencies.
    const QStringList romaneio =
        linhas("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001");
    ASSERT_EQ(romaneio.size(), 1);
    EXPECT_EQ(maio.erro, "ERRO: " + zerix::rotas::kMensagemInconsistencias + "\n");
    // The plateless route surfaces as order 0 under the unknown plate. romaneio[0] is the manifest
    // number this run assigned, read back from the base.
    EXPECT_EQ(maio.linhas, (QStringList{pergunta, "INCONSISTENCIA: 0;VSL-0000;Veículo não cadastrado.",
                                        "INCONSISTENCIA: 1020;VSL-0000;O pedido está cancelado ou reprovado.",
                                        "RESUMO: 1 rota, 4 pedidos, romaneio " + romaneio[0]}));
    // Loading order runs backwards from route sequence: in a route of four, sequence 1 (1001) gets
    // 4 and sequence 4 (1004) gets 1. Manifest 500 is left out so that only this run's manifest is
    // listed.
    EXPECT_EQ(
        linhas("SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_CARREGAMENTO, R.PLACA_VEICULO, R.TIPO_TRANSPORTE "
               "FROM ZERIX_VEN.PEDIDO P JOIN ZERIX_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
               "P.SEQUENCIAL_ROMANEIO "
               "WHERE R.SEQUENCIAL_ROMANEIO <> 500 ORDER BY 1"),
        (QStringList{"1001|4|ABC1234|TE", "1002|3|ABC1234|TE", "1003|2|ABC1234|TE", "1004|1|ABC1234|TE"}));

    // A period without sent orders: "[]", a warning, and the run ended well.
    const Execucao vazio = retorno("01/01/2023", "31/01/2023");
    // An empty period still asks the question, prints only the warning and exits 0.
    EXPECT_EQ(vazio.codigo, 0) << vazio.linhas.join('\n').toStdString() << vazio.erro.toStdString();
    EXPECT_EQ(vazio.linhas, (QStringList{pergunta, "AVISO: Não foi Encontrada rotas Ativas nesse Período!"}));
}

ZERIX_EM_TODOS_OS_BANCOS(LoteVisilog);

} // namespace
