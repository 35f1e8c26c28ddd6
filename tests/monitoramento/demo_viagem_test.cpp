// The invoiced trip on the demo base against `zerix servicos`, as a person tries it offline: the
// Ravex company's manifests go, a second Envia only looks, Cancela withdraws the trip and clears
// its ids, and the manifest can go again.
#include "host/DadosDemo.h"
#include "platform/banco/Consulta.h"
#include "tests/comum/BaseTeste.h"
#include "tests/http/Impressao.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The demo company whose manifests the trip commands run for.
constexpr int kEmpresaRavex = 4;

// Manifests of company :E that have at least one exit note, in ascending order.
const QString kSqlRomaneiosProntos = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO R WHERE R.CODIGO_EMPRESA = :E AND EXISTS "
    "(SELECT 1 FROM ZERIX_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) "
    "ORDER BY R.SEQUENCIAL_ROMANEIO");
// Ravex ids the trip of a manifest holds: trip, deliveries, invoices, items.
const QString kSqlIdsGuardados = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R "
    "          AND ID_VIAGEM_MONITORAMENTO IS NOT NULL) "
    "     + (SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
    "          AND ID_ENTREGA_MONITORAMENTO IS NOT NULL) "
    "     + (SELECT COUNT(*) FROM ZERIX_NFE.NOTA_FISCAL NF JOIN ZERIX_MAT.NOTA_SAIDA N "
    "          ON N.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA WHERE N.SEQUENCIAL_ROMANEIO = :R "
    "          AND NF.ID_INTEGRACAO_MONITORAMENTO IS NOT NULL) "
    "     + (SELECT COUNT(*) FROM ZERIX_NFE.ITEM_NOTA I JOIN ZERIX_NFE.NOTA_FISCAL NF "
    "          ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL JOIN ZERIX_MAT.NOTA_SAIDA N "
    "          ON N.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA WHERE N.SEQUENCIAL_ROMANEIO = :R "
    "          AND I.ID_INTEGRACAO_MONITORAMENTO IS NOT NULL) AS IDS FROM DUAL");
// What the manifest has to send: 1 trip + orders + invoices + items.
const QString kSqlObjetosDaViagem =
    QStringLiteral("SELECT 1 + (SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R) "
                   "     + (SELECT COUNT(*) FROM ZERIX_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = :R) "
                   "     + (SELECT COUNT(*) FROM ZERIX_NFE.ITEM_NOTA I JOIN ZERIX_NFE.NOTA_FISCAL NF "
                   "          ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL JOIN ZERIX_MAT.NOTA_SAIDA N "
                   "          ON N.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA WHERE "
                   "N.SEQUENCIAL_ROMANEIO = :R) AS TOTAL "
                   "FROM DUAL");

// codigo stays -1 when the process did not exit normally.
struct Resultado {
    int codigo = -1;
    QStringList linhas;
    QString erros;
};

// Formats exit code, stdout lines and stderr into one failure message.
std::string texto(const Resultado& r) {
    return QStringLiteral("código %1\n--- saída:\n%2\n--- erro:\n%3")
        .arg(r.codigo)
        .arg(r.linhas.join(QLatin1Char('\n')), r.erros)
        .toStdString();
}

class ViagemNaDemo : public TesteComBase {
protected:
    // The simulator starts after the demo data exists, because it rewrites the URL of the demo's
    // API rows.
    void SetUp() override {
        TesteComBase::SetUp();
        criaDadosDemo(banco());
        iniciaSimulador();
    }
    // terminate asks the simulator to stop, with up to 30 seconds to finish before the base is
    // torn down.
    void TearDown() override {
        simulador_.terminate();
        simulador_.waitForFinished(30000);
        TesteComBase::TearDown();
    }

    // Points child processes at the same base as the test, by PostgreSQL connection or SQLite
    // folder.
    QStringList argumentosBase() {
        const EnderecoBase& endereco = base().endereco();
        return endereco.postgres() ? QStringList{"--pg", endereco.conexaoPostgres}
                                   : QStringList{"--base", endereco.pastaSqlite};
    }
    // The binary is found under the folder named by ZERIX_BINARIOS.
    static QString programa() {
        return QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix"));
    }

    // On a port the system picks; the demo's registry is pointed at it.
    void iniciaSimulador() {
        // Port 0 lets the system pick a free port.
        simulador_.start(programa(), argumentosBase() << "servicos"
                                                      << "--porta"
                                                      << "0");
        ASSERT_TRUE(simulador_.waitForStarted(30000));
        QByteArray saida;
        // Reads until the first line is complete, giving up if 60 seconds pass with no output.
        while (!saida.contains('\n') && simulador_.waitForReadyRead(60000))
            saida += simulador_.readAllStandardOutput();
        const QRegularExpressionMatch inicio =
            QRegularExpression(QStringLiteral("^Simulador de serviços em (http://127\\.0\\.0\\.1:\\d+) "))
                .match(QString::fromUtf8(saida));
        ASSERT_TRUE(inicio.hasMatch()) << saida.toStdString();
        // The UPDATE has no WHERE, so every API row in the base is pointed at the simulator.
        executa(QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_API SET URL = :U"), {{":U", inicio.captured(1)}});
    }

    // Runs 'zerix viagem <acao>' for the Ravex company and `romaneio`, with `mais` appended, such
    // as "--sim".
    Resultado viagem(const QString& acao, qint64 romaneio, const QStringList& mais = {}) {
        QProcess processo;
        processo.start(programa(), argumentosBase()
                                       << "viagem" << acao << "--empresa" << QString::number(kEmpresaRavex)
                                       << "--romaneio" << QString::number(romaneio) << mais);
        // After 120 seconds the process is killed and the test gets a non-fatal failure. The
        // result is still built, and its code becomes -1 because the exit was not normal.
        if (!processo.waitForFinished(120000)) {
            processo.kill();
            processo.waitForFinished();
            ADD_FAILURE() << "zerix viagem não terminou";
        }
        return {
            processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QString::fromUtf8(processo.readAllStandardError())};
    }
    int ids(qint64 romaneio) { return valor(kSqlIdsGuardados, {{":R", romaneio}}).toInt(); }

    QProcess simulador_;
};
// Needed so the TEST_P cases below are instantiated and run.
ZERIX_EM_TODOS_OS_BANCOS(ViagemNaDemo);

// Checks a full round trip on one manifest: send, resend, cancel, send again, then send the second
// manifest.
TEST_P(ViagemNaDemo, EnviaRepeteCancelaEEnviaDeNovo) {
    Consulta prontos(banco(), kSqlRomaneiosProntos);
    prontos.vincula(QStringLiteral(":E"), kEmpresaRavex).executa();
    QList<qint64> romaneios;
    while (prontos.proxima())
        romaneios.append(prontos.valor(0).toLongLong());
    ASSERT_EQ(romaneios.size(), 2);
    // One of them carries a CT-e.
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT SEQUENCIAL_ROMANEIO) FROM ZERIX_FIS.CTE_VIAGEM"
                    " WHERE SEQUENCIAL_ROMANEIO IN (:R1, :R2)",
                    {{":R1", romaneios[0]}, {":R2", romaneios[1]}})
                  .toInt(),
              1);
    const qint64 romaneio = romaneios.first();
    const int objetos = valor(kSqlObjetosDaViagem, {{":R", romaneio}}).toInt();
    // More than 4 means more than one trip, one order, one note and one item.
    ASSERT_GT(objetos, 4);

    const Resultado envia = viagem("envia", romaneio);
    ASSERT_EQ(envia.codigo, 0) << texto(envia);
    EXPECT_EQ(envia.erros, QString());
    // The memo's last line, then the batch summary.
    ASSERT_GE(envia.linhas.size(), 2) << texto(envia);
    // The second-to-last line is the memo's closing line, and the last is the command's summary.
    EXPECT_EQ(envia.linhas.at(envia.linhas.size() - 2), QStringLiteral("LOG: Notas Fiscal Concluída"))
        << texto(envia);
    EXPECT_EQ(envia.linhas.last(),
              QStringLiteral("RESUMO: viagem envia do romaneio %1: operação concluída").arg(romaneio))
        << texto(envia);
    // Every object of the trip now has its Ravex id.
    EXPECT_EQ(ids(romaneio), objetos);

    // Again: Ravex finds the trip, nothing is posted.
    const Resultado repete = viagem("envia", romaneio);
    ASSERT_EQ(repete.codigo, 0) << texto(repete);
    // value(1) returns an empty string when there are fewer lines, so a short output fails the
    // comparison instead of going out of range.
    EXPECT_EQ(repete.linhas.value(1), QStringLiteral("LOG: Viagem Faturada encontrada")) << texto(repete);
    // No output line may contain "enviad", matched case-sensitively.
    EXPECT_TRUE(repete.linhas.filter(QStringLiteral("enviad")).isEmpty()) << texto(repete);

    // "--sim" answers yes to the cancel confirmation.
    const Resultado cancela = viagem("cancela", romaneio, {"--sim"});
    ASSERT_EQ(cancela.codigo, 0) << texto(cancela);
    ASSERT_GE(cancela.linhas.size(), 2) << texto(cancela);
    EXPECT_EQ(cancela.linhas.at(cancela.linhas.size() - 2),
              QStringLiteral("LOG: Viagem Faturada cancelada com sucesso"))
        << texto(cancela);
    EXPECT_EQ(cancela.linhas.last(),
              QStringLiteral("RESUMO: viagem cancela do romaneio %1: operação concluída").arg(romaneio))
        << texto(cancela);
    // Cancel clears every Ravex id of the manifest.
    EXPECT_EQ(ids(romaneio), 0);

    const Resultado outraVez = viagem("envia", romaneio);
    ASSERT_EQ(outraVez.codigo, 0) << texto(outraVez);
    // After cancelling, a new send stores the full set of ids again.
    EXPECT_EQ(ids(romaneio), objetos);
    // The other manifest goes as well.
    const Resultado segundo = viagem("envia", romaneios.last());
    ASSERT_EQ(segundo.codigo, 0) << texto(segundo);
    EXPECT_EQ(ids(romaneios.last()), valor(kSqlObjetosDaViagem, {{":R", romaneios.last()}}).toInt());
}

// Regression: on PostgreSQL the demo's invoices lost the items of their order that were still
// unread when the next id was asked of the session.
TEST_P(ViagemNaDemo, CadaNotaDaDemoTemOsItensDoSeuPedido) {
    // For each exit note of the company, PEDIDO counts its order's items and NOTA counts the items
    // of all its NF-e.
    const QString sql = QStringLiteral(
        "SELECT NS.SEQUENCIAL_NOTA_SAIDA, "
        "       (SELECT COUNT(*) FROM ZERIX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = "
        "NS.SEQUENCIAL_PEDIDO) AS PEDIDO, "
        "       (SELECT COUNT(*) FROM ZERIX_NFE.ITEM_NOTA I JOIN ZERIX_NFE.NOTA_FISCAL NF "
        "          ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL WHERE NF.SEQUENCIAL_NOTA_SAIDA = "
        "NS.SEQUENCIAL_NOTA_SAIDA) AS NOTA "
        "  FROM ZERIX_MAT.NOTA_SAIDA NS WHERE NS.CODIGO_EMPRESA = :E ORDER BY NS.SEQUENCIAL_NOTA_SAIDA");
    Consulta notas(banco(), sql);
    notas.vincula(QStringLiteral(":E"), kEmpresaRavex).executa();
    int quantas = 0;
    while (notas.proxima()) {
        ++quantas;
        EXPECT_EQ(notas.valor(QStringLiteral("NOTA")).toInt(), notas.valor(QStringLiteral("PEDIDO")).toInt())
            << "nota de saída " << notas.valor(0).toLongLong();
    }
    // The demo company has six exit notes, and each one was compared.
    EXPECT_EQ(quantas, 6);
}

} // namespace
