// zerix gerar end to end: the host loads the library, the hidden console locates the list, ticks
// the orders and presses "&Gerar"; messages come out as lines, the exit code says whether what was
// asked was generated.
#include "tests/remessa/ApoioRemessa.h"

#include "platform/banco/Consulta.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Outcome of one run of the tool: its exit code plus both output streams, each decoded as UTF-8.
struct Execucao {
    // Stays -1 when the run timed out or did not exit normally, so such a run never matches the 0,
    // 1 or 2 the tests expect.
    int codigo = -1;
    QString saida;
    QString erro;
    // Standard output as lines with empty ones dropped, so a trailing newline adds no blank last
    // line and linhas().last() is the final message.
    QStringList linhas() const { return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Lets a failed assertion print the whole run through <<, with both streams, so the reason for a
// wrong exit code is visible.
std::ostream &operator<<(std::ostream &os, const Execucao &e) {
    return os << "código " << e.codigo << "\n--- saída:\n"
              << e.saida.toStdString() << "--- erro:\n"
              << e.erro.toStdString();
}

// Only rows in situation 'E' are read, sorted by order number, so integrados() can be compared
// with a fixed expected list.
const QString kSqlIntegrados = QStringLiteral(
    "SELECT SEQUENCIAL_PEDIDO, NOME_ARQUIVO, ID_PEDIDO_INTEGRACAO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
    "WHERE SITUACAO_INTEGRACAO = 'E' ORDER BY SEQUENCIAL_PEDIDO");

class LoteGerar : public TesteComBase {
protected:
    // Each test starts from a fresh temporary folder and a base holding three orders, with the
    // export path set to the exportacao folder inside it; the tests use 1001, 1002 and 1003 as
    // those orders.
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        exportacao_ = pasta_.filePath(QStringLiteral("exportacao"));
        // The period comes from the server's date and not the machine's, so the created orders
        // fall inside --de and --ate even when the two clocks disagree.
        hoje_ = DataHoraServidorTeste();
        criaPedidosNaBase(banco(), 3, exportacao_, hoje_);
        const EnderecoBase &endereco = base().endereco();
        // Connection flags for the tool, prefixed to every command line: --pg with the connection
        // string for PostgreSQL, otherwise --base with the SQLite folder.
        enderecoBase_ = endereco.postgres() ? QStringList{QStringLiteral("--pg"), endereco.conexaoPostgres}
                                            : QStringList{QStringLiteral("--base"), endereco.pastaSqlite};
    }

    QDate DataHoraServidorTeste() const {
        Consulta consulta(
            banco(), QStringLiteral("SELECT %1 AGORA FROM DUAL").arg(banco().dialeto().dataHoraServidor()));
        consulta.executa();
        // Falls back to the local date when the query returns no row.
        return consulta.proxima() ? consulta.data(QStringLiteral("AGORA")) : QDate::currentDate();
    }

    // Thirty days before the server date up to that date, both written as dd/MM/yyyy, the format
    // the tool parses.
    QStringList periodo() const {
        return {QStringLiteral("--de"), hoje_.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("--ate"), hoje_.toString(QStringLiteral("dd/MM/yyyy"))};
    }

    Execucao gerar(const QStringList &opcoes) const {
        QProcess processo;
        // The binary is found through the ZERIX_BINARIOS environment variable; the arguments are
        // the connection flags, then the subcommand gerar, then the options of the test.
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"),
                       enderecoBase_ + QStringList{QStringLiteral("gerar")} + opcoes);
        Execucao execucao;
        // Two-minute limit; on timeout the process is killed and waited for before a result with
        // code -1 is returned, so a hung tool fails only this call.
        if (!processo.waitForFinished(120000)) {
            processo.kill();
            processo.waitForFinished();
            ADD_FAILURE() << "zerix gerar não terminou";
            return execucao;
        }
        // exitCode only means something after a normal exit, so a crash is recorded as -1.
        execucao.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        execucao.saida = QString::fromUtf8(processo.readAllStandardOutput());
        execucao.erro = QString::fromUtf8(processo.readAllStandardError());
        return execucao;
    }

    // "pedido|arquivo" per order recorded as sent.
    QStringList integrados() const {
        Consulta consulta(banco(), kSqlIntegrados);
        consulta.executa();
        QStringList linhas;
        while (consulta.proxima())
            linhas.append(TextoCampo(consulta.valor(0)) + QLatin1Char('|') +
                          consulta.texto(QStringLiteral("NOME_ARQUIVO")));
        return linhas;
    }

    // Removed with its contents when the fixture is destroyed, so each test sees an empty export
    // folder.
    QTemporaryDir pasta_;
    QString exportacao_;
    QDate hoje_;
    QStringList enderecoBase_;
};

// The first run writes 1001 and 1003 into one file and marks both sent; the second run regenerates
// the sent list into a new file.
TEST_P(LoteGerar, GeraOsPedidosIndicadosERegeneraOsEnviados) {
    const Execucao primeira =
        gerar(periodo() + QStringList{"--empresa", "1", "--pedidos", "1001,1003", "--sim"});
    ASSERT_EQ(primeira.codigo, 0) << primeira;
    // The question repeats what is ticked; every file written comes as an ARQUIVO line, then
    // their count.
    const QStringList linhas = primeira.linhas();
    ASSERT_GE(linhas.size(), 3) << primeira;
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("PERGUNTA: ") + kPerguntaGeracaoPendentes +
                                     QStringLiteral(" / Marcados: 2 pedidos, peso ")))
        << primeira;
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" -> Sim"))) << primeira;
    EXPECT_EQ(linhas[1], QStringLiteral("INFO: Arquivos gerados com sucesso!")) << primeira;
    // Exactly one file is expected, because both ticked orders go into the same remessa.
    const QStringList pedidos = arquivos(exportacao_, QStringLiteral("REMESSA_PEDIDO-*.txt"));
    ASSERT_EQ(pedidos.size(), 1);
    const QString arquivo = QDir(exportacao_).filePath(pedidos[0]);
    const QStringList gravados = linhas.filter(QRegularExpression(QStringLiteral("^ARQUIVO: ")));
    EXPECT_TRUE(gravados.contains(QStringLiteral("ARQUIVO: ") + QFileInfo(arquivo).absoluteFilePath()))
        << primeira;
    EXPECT_EQ(linhas.last(), QStringLiteral("ARQUIVOS: %1").arg(gravados.size())) << primeira;
    EXPECT_EQ(integrados(),
              (QStringList{QStringLiteral("1001|") + arquivo, QStringLiteral("1003|") + arquivo}));
    // One CRLF-terminated line per generated order, two here.
    EXPECT_EQ(QString::fromLatin1(conteudoArquivo(arquivo)).count(QStringLiteral("\r\n")), 2);

    // Every order of the sent list again: the rows keep their ids and point at the new file.
    const qlonglong id1001 =
        valor(QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
                             "WHERE SEQUENCIAL_PEDIDO = 1001"))
            .toLongLong();
    const Execucao segunda = gerar(periodo() + QStringList{"--lista", "enviados", "--todos", "--sim"});
    ASSERT_EQ(segunda.codigo, 0) << segunda;
    EXPECT_TRUE(segunda.linhas().value(0).startsWith(QStringLiteral("PERGUNTA: ") + kPerguntaGeracaoEnviados +
                                                     QStringLiteral(" / Marcados: 2 pedidos, ")))
        << segunda;
    const QStringList depois = arquivos(exportacao_, QStringLiteral("REMESSA_PEDIDO-*.txt"));
    ASSERT_EQ(depois.size(), 2);
    // The new file is whichever name differs from the first one, so the order in which arquivos()
    // lists names does not matter.
    const QString novo = QDir(exportacao_).filePath(depois[0] == pedidos[0] ? depois[1] : depois[0]);
    EXPECT_EQ(integrados(), (QStringList{QStringLiteral("1001|") + novo, QStringLiteral("1003|") + novo}));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
                                   "WHERE SEQUENCIAL_PEDIDO = 1001"))
                  .toLongLong(),
              id1001);
}

TEST_P(LoteGerar, SemConfirmacaoOuComPedidoForaDaListaNaoGeraNada) {
    const Execucao semSim = gerar(periodo() + QStringList{"--pedidos", "1002"});
    // Without --sim the question is answered "Não", nothing is written and the exit code is 1, not
    // 0.
    EXPECT_EQ(semSim.codigo, 1) << semSim;
    ASSERT_EQ(semSim.linhas().size(), 2) << semSim;
    EXPECT_TRUE(semSim.linhas()[0].startsWith(QStringLiteral("PERGUNTA: ") + kPerguntaGeracaoPendentes +
                                              QStringLiteral(" / Marcados: 1 pedido, ")))
        << semSim;
    EXPECT_TRUE(semSim.linhas()[0].endsWith(QStringLiteral(" -> Não"))) << semSim;
    EXPECT_EQ(semSim.linhas()[1], QStringLiteral("ARQUIVOS: 0")) << semSim;

    // One unknown order rejects the whole request, including the pending 1002, and nothing reaches
    // standard output.
    const Execucao foraDaLista = gerar(periodo() + QStringList{"--pedidos", "1002,9999", "--sim"});
    EXPECT_EQ(foraDaLista.codigo, 1) << foraDaLista;
    // The error on the error output, as every ERRO: line.
    EXPECT_TRUE(foraDaLista.linhas().isEmpty()) << foraDaLista;
    EXPECT_EQ(foraDaLista.erro,
              QStringLiteral("ERRO: O pedido 9999 não está na lista de pendentes do período.\n"))
        << foraDaLista;

    // Regression: the sent list is empty; a daily job's quiet day is a warning and no failure, and
    // no question about 0 orders is asked.
    const Execucao enviadosVazia = gerar(periodo() + QStringList{"--lista", "enviados", "--todos", "--sim"});
    // Nothing has been sent yet in this test, so the sent list of the period is empty.
    EXPECT_EQ(enviadosVazia.codigo, 0) << enviadosVazia;
    EXPECT_EQ(
        enviadosVazia.linhas(),
        QStringList{QStringLiteral("AVISO: Nenhum pedido na lista de enviados do período: nada a gerar.")})
        << enviadosVazia;
    EXPECT_TRUE(enviadosVazia.erro.isEmpty()) << enviadosVazia;

    // None of the runs above recorded a sent order or wrote any file, whatever their exit code.
    EXPECT_TRUE(integrados().isEmpty());
    EXPECT_TRUE(arquivos(exportacao_, QStringLiteral("*")).isEmpty());
}

// Each malformed command line must exit with 2 and print nothing on standard output, before any
// order is touched.
TEST_P(LoteGerar, LinhaDeComandoErradaSai2) {
    const QList<QStringList> erradas{
        {"--pedidos", "1001", "--sim"},                                      // no period
        periodo() + QStringList{"--sim"},                                    // neither list nor --todos
        periodo() + QStringList{"--pedidos", "1001", "--todos"},             // both
        periodo() + QStringList{"--pedidos", "1001,abc"},                    // not a number
        periodo() + QStringList{"--lista", "inconsistentes", "--todos"},     // no such list
        periodo() + QStringList{"--todos", "--opcao-errada"},                // unknown option
        QStringList{"--de", "31/02/2025", "--ate", "01/03/2025", "--todos"}, // no such date
        periodo() + QStringList{"--todos", "--empresa"},                     // value missing
    };
    for (const QStringList &opcoes : erradas) {
        const Execucao e = gerar(opcoes);
        // The options of the case are printed with the run, to show which entry of the list
        // failed.
        EXPECT_EQ(e.codigo, 2) << opcoes.join(QLatin1Char(' ')).toStdString() << "\n" << e;
        EXPECT_TRUE(e.saida.isEmpty()) << e;
    }
    EXPECT_TRUE(integrados().isEmpty());
}

ZERIX_EM_TODOS_OS_BANCOS(LoteGerar);

} // namespace
