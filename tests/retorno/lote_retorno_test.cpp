// The batch commands retorno, roteirizados, desfazer, romaneios and crossdocking, end to end: the
// zerix host as a child process on a base it created itself (SQLite) or on the test's database
// (PostgreSQL), its output read back and its exit code checked.
#include "console/ProcessamentoRetorno.h"
#include "routing/CrossDocking.h"
#include "tests/comum/BaseTeste.h"
#include "tests/retorno/DadosRetorno.h"

#include "platform/banco/Consulta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

using namespace dados_retorno;
using zerix::crossdocking::kAvisoCarregamentoIniciado;
using namespace zerix::retorno;

namespace {

// Outcome of one run of the host. codigo stays -1 when the run timed out or did not end with a
// normal exit, so a test expecting 0, 1 or 2 fails in those cases. linhas() drops empty pieces, so
// a trailing newline or a blank line never shows up as an entry.
struct Execucao {
    int codigo = -1;
    QString saida;
    QString erro;
    QStringList linhas() const { return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Joins the folder named by ZERIX_BINARIOS with bin/zerix; every run goes through this one path.
QString zerix() {
    return QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix"));
}

// QProcess starts the program without a shell, so each argument reaches the host exactly as given.
// The output of both streams is read only after the process has ended.
Execucao roda(const QStringList &argumentos) {
    QProcess processo;
    processo.start(zerix(), argumentos);
    Execucao execucao;
    // Two minutes at most per run. On timeout the child is killed and waited for again, so the
    // QProcess object is not destroyed while the child still runs. The failure is recorded and
    // codigo stays -1 with empty output.
    if (!processo.waitForFinished(120000)) {
        processo.kill();
        processo.waitForFinished();
        ADD_FAILURE() << "zerix não terminou: " << argumentos.join(' ').toStdString();
        return execucao;
    }
    // A crash has no meaningful exit code, so it is reported as -1 rather than as whatever
    // exitCode() holds.
    execucao.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    execucao.saida = QString::fromUtf8(processo.readAllStandardOutput());
    // Standard output and standard error arrive on separate channels, which lets tests require
    // stdout and stderr to be empty or not independently.
    execucao.erro = QString::fromUtf8(processo.readAllStandardError());
    return execucao;
}

// Appended to failing assertions so the report shows the exit code and both streams of the run.
std::ostream &operator<<(std::ostream &os, const Execucao &e) {
    return os << "código " << e.codigo << "\n--- saída:\n"
              << e.saida.toStdString() << "--- erro:\n"
              << e.erro.toStdString();
}

} // namespace

// Parametrized over the test bank. With SQLite the host's own init creates the base and the
// fixture writes into it through a second session. With PostgreSQL the host is pointed at the
// test's database with --pg. enderecoBase is put before the arguments of every command.
class LoteRetorno : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // init must succeed before anything else, because every later step writes into the base it
        // creates. ASSERT_EQ inside SetUp stops the test here.
        if (GetParam() == BancoTeste::SQLite) {
            // The host creates its own base; the fixture writes into it through a session of its own.
            const QString pasta = dir.filePath("base");
            const Execucao init = roda({"--base", pasta, "init"});
            ASSERT_EQ(init.codigo, 0) << init;
            enderecoBase = {"--base", pasta};
            // The fixture's own session on the host's folder. It exists only for SQLite, which is
            // what makes b() differ between the two banks.
            sessao = BaseHost::abre(EnderecoBase{pasta, {}});
        } else {
            enderecoBase = {"--pg", base().endereco().conexaoPostgres};
        }
        // Runs after the session is chosen, so the preparation lands in the base the host will
        // read.
        preparaBase(b(), kLayoutRoadnet);
    }
    void TearDown() override {
        // The fixture's session is closed before the base fixture's teardown runs.
        sessao.reset();
        TesteComBase::TearDown();
    }
    // Every insert, update and check in these tests goes through b(), so the data and the
    // assertions see the same base as the host.
    const BancoDados &b() const { return sessao ? sessao->banco() : banco(); }
    Execucao comando(const QStringList &argumentos) { return roda(enderecoBase + argumentos); }
    // Writes an input file into the fixture's temporary folder and returns its full path. A failed
    // open is only recorded as an expectation failure; the path is still returned.
    QString arquivo(const QString &nome, const QByteArray &conteudo) {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Reads a single-value query as a number, for COUNT(*) checks.
    qint64 contagem(const QString &sql) { return valorDe(b(), sql).toLongLong(); }

    // Holds the SQLite base folder and the input files, and is removed with the fixture.
    QTemporaryDir dir;
    QStringList enderecoBase;
    std::unique_ptr<BaseHost> sessao;
};

// Two orders of the selected company, routed on one vehicle by a two-line file with CRLF line
// ends.
TEST_P(LoteRetorno, RetornoImportaOArquivoDoLayoutDaEmpresa) {
    inserePedido(b(), 1001, kEmpresa, 0, QVariant());
    inserePedido(b(), 1002, kEmpresa, 0, QVariant());
    const QString rotas =
        arquivo("rotas.txt", "ABC1234;12,5;1;2024-05-10;1001;1\r\nABC1234;12,5;2;2024-05-10;1002;1\r\n");

    // Without --sim the question is answered No. The run exits with 1, and its only line echoes
    // the question followed by "Não".
    const Execucao semSim = comando({"retorno", "--arquivo", rotas});
    EXPECT_EQ(semSim.codigo, 1) << semSim;
    EXPECT_EQ(semSim.linhas(), QStringList{"PERGUNTA: " + kPerguntaProcessarRetorno + " -> Não"}) << semSim;

    // With --sim, an explicit company and a period that contains the date in the file, the import
    // succeeds. It prints exactly four lines: the question, the info message, the return id and
    // the summary.
    const Execucao e = comando({"retorno", "--empresa", "1", "--arquivo", rotas, "--de", "01/05/2024",
                                "--ate", "31/05/2024", "--sim"});
    ASSERT_EQ(e.codigo, 0) << e;
    const QStringList linhas = e.linhas();
    ASSERT_EQ(linhas.size(), 4) << e;
    EXPECT_EQ(linhas[0], "PERGUNTA: " + kPerguntaProcessarRetorno + " -> Sim");
    EXPECT_EQ(linhas[1], "INFO: Arquivo importado com sucesso!");
    ASSERT_TRUE(linhas[2].startsWith("RETORNO: ")) << e;
    // "RETORNO: " is 9 characters long, so mid(9) leaves only the id digits.
    const qint64 id = linhas[2].mid(9).toLongLong();
    // What the import made: the route's manifest and its two orders.
    const qint64 romaneio =
        valorDe(b(), "SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                {{":ID", id}})
            .toLongLong();
    EXPECT_EQ(linhas[3], QStringLiteral("RESUMO: 1 rota, 2 pedidos, romaneio %1").arg(romaneio)) << e;
    EXPECT_TRUE(e.erro.isEmpty()) << e;
    EXPECT_EQ(
        valorDe(b(),
                "SELECT NOME_ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                {{":ID", id}})
            .toString(),
        "rotas.txt");
    // Both orders of the file got a manifest.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL"), 2);
}

// The file has one order of another company and one unregistered plate. Three inconsistency lines
// are expected, and two are checked by their text.
TEST_P(LoteRetorno, RetornoComInconsistenciasListaUmaLinhaPorProblema) {
    inserePedido(b(), 1001, kEmpresa, 0, QVariant());
    inserePedido(b(), 1003, kOutraEmpresa, 0, QVariant());
    const QString rotas =
        arquivo("rotas.txt", "ABC1234;12,5;1;2024-05-10;1001;1\r\nABC1234;12,5;2;2024-05-10;1003;1\r\n"
                             "XYZ9999;3;1;2024-05-10;1001;2\r\n");
    const Execucao e = comando({"retorno", "--arquivo", rotas, "--sim"});
    EXPECT_EQ(e.codigo, 1) << e;
    QStringList inconsistencias;
    for (const QString &linha : e.linhas())
        if (linha.startsWith("INCONSISTENCIA: "))
            inconsistencias << linha;
    EXPECT_EQ(inconsistencias.size(), 3) << e;
    EXPECT_TRUE(
        inconsistencias.contains("INCONSISTENCIA: 1003;ABC1234;O pedido não é da empresa selecionada."))
        << e;
    // The vehicle problem is reported with 0 in the order position, followed by the plate.
    EXPECT_TRUE(inconsistencias.contains("INCONSISTENCIA: 0;XYZ9999;Veículo não cadastrado.")) << e;
    // Nothing stays after a refused file: no summary line.
    EXPECT_FALSE(e.saida.contains("RESUMO:")) << e;
    // A refused file stores no return row at all.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

// Each case is wrong usage: a file layout without --arquivo, an unknown option, an impossible
// date, --de without --ate, --arquivo without a value, a missing period, an ISO date where
// day/month/year is read, a missing or non-numeric id, id 0, and crossdocking without an action,
// with an unknown action or without --romaneio. Every case must exit with 2 and say why on stderr.
TEST_P(LoteRetorno, UsoIncorretoSaiComDois) {
    const QString rotas = arquivo("rotas.txt", "x");
    const QList<QStringList> casos = {
        {"retorno", "--sim"}, // file layout without --arquivo
        {"retorno", "--arquivo", rotas, "--opcao-inventada"},
        {"retorno", "--arquivo", rotas, "--de", "31/02/2024", "--ate", "01/03/2024"},
        {"retorno", "--arquivo", rotas, "--de", "01/02/2024"},
        {"retorno", "--arquivo"},
        {"roteirizados", "--json"},
        {"roteirizados", "--de", "2024-05-01", "--ate", "31/05/2024"},
        {"desfazer", "--sim"},
        {"desfazer", "--retorno", "abc"},
        {"romaneios", "--retorno", "0"},
        {"crossdocking", "--romaneio", "7001"},
        {"crossdocking", "ligar", "--romaneio", "7001"},
        {"crossdocking", "marcar"},
    };
    for (const QStringList &caso : casos) {
        // SCOPED_TRACE puts the failing case's command line into the failure message.
        SCOPED_TRACE(caso.join(' ').toStdString());
        const Execucao e = comando(caso);
        EXPECT_EQ(e.codigo, 2) << e;
        // trimmed() makes a message of only whitespace count as missing.
        EXPECT_FALSE(e.erro.trimmed().isEmpty()) << e;
    }
}

// Four returns: two of company 1 inside the period, one of company 1 after it, and one of company
// 2 inside it. Only the first two may be listed, in id order.
TEST_P(LoteRetorno, RoteirizadosEmJson) {
    insereRetorno(b(), 9001, kEmpresa, QDateTime(QDate(2024, 5, 10), QTime(9, 15, 30)), "a.txt",
                  QByteArray("HEADER"));
    insereRetorno(b(), 9002, kEmpresa, QDateTime(QDate(2024, 5, 11), QTime(10, 0)), "b.txt", QVariant(), "P");
    insereRetorno(b(), 9003, kEmpresa, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), "fora.txt");
    insereRetorno(b(), 9004, kOutraEmpresa, QDateTime(QDate(2024, 5, 10), QTime(10, 0)), "outra.txt");

    // No --empresa is given, and the rows that come back are those of company 1.
    const Execucao e = comando({"roteirizados", "--de", "10/05/2024", "--ate", "31/05/2024", "--json"});
    ASSERT_EQ(e.codigo, 0) << e;
    const auto json = nlohmann::json::parse(e.saida.toStdString());
    ASSERT_EQ(json.size(), 2u) << e;
    EXPECT_EQ(json[0]["ID_RETORNO_ROTEIRIZADOR"], 9001);
    EXPECT_EQ(json[0]["CODIGO_EMPRESA"], 1);
    // The import time is written as text with seconds, not as an epoch number.
    EXPECT_EQ(json[0]["DATA_IMPORTACAO"], "2024-05-10 09:15:30");
    EXPECT_EQ(json[0]["SITUACAODESC"], "Finalizado");
    EXPECT_EQ(json[0]["NOME_ARQUIVO"], "a.txt");
    // POSSUI_ARQUIVO is the integer 1 when bytes are stored and 0 for NULL, not a JSON boolean.
    EXPECT_EQ(json[0]["POSSUI_ARQUIVO"], 1);
    EXPECT_EQ(json[1]["ID_RETORNO_ROTEIRIZADOR"], 9002);
    EXPECT_EQ(json[1]["SITUACAODESC"], "Pendente");
    EXPECT_EQ(json[1]["POSSUI_ARQUIVO"], 0);

    // Company 2 over a one-day period, in text form, checked only by substrings.
    const Execucao outra =
        comando({"roteirizados", "--empresa", "2", "--de", "10/05/2024", "--ate", "10/05/2024"});
    ASSERT_EQ(outra.codigo, 0) << outra;
    EXPECT_TRUE(outra.saida.contains("outra.txt")) << outra;
    EXPECT_FALSE(outra.saida.contains("9001")) << outra;
}

// The steps run in this order on the same return, and each refusal leaves the return in place so
// the next step still has it to work on.
TEST_P(LoteRetorno, DesfazerDesfeitoRecusadoERavex) {
    retornoComRomaneio(b());
    const QString id = QString::number(kRetorno);

    // Without --sim the question is answered No, so the run exits with 1.
    const Execucao naoConfirmado = comando({"desfazer", "--retorno", id});
    EXPECT_EQ(naoConfirmado.codigo, 1) << naoConfirmado;

    // Under the Ravex layout the refusal is the second line, after the echoed question. The layout
    // is then set back so the later steps take the Roadnet path.
    defineLayout(b(), kEmpresa, kLayoutRavex);
    const Execucao ravex = comando({"desfazer", "--retorno", id, "--sim"});
    EXPECT_EQ(ravex.codigo, 1) << ravex;
    EXPECT_EQ(ravex.linhas().value(1), "INFO: " + kDesfazerRavexNaoPermitido) << ravex;
    defineLayout(b(), kEmpresa, kLayoutRoadnet);

    // With loading started on one order, the undo is refused and the return row stays.
    iniciaCarregamento(b(), 1001);
    const Execucao recusado = comando({"desfazer", "--retorno", id, "--sim"});
    EXPECT_EQ(recusado.codigo, 1) << recusado;
    EXPECT_EQ(recusado.linhas().value(1), "INFO: " + kRotaNaoDesfeita) << recusado;
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 1);

    // For a company that does not own the return, the run writes "ERRO: " on stderr and nothing on
    // stdout, not even the question.
    const Execucao outraEmpresa = comando({"desfazer", "--empresa", "2", "--retorno", id, "--sim"});
    EXPECT_EQ(outraEmpresa.codigo, 1) << outraEmpresa;
    EXPECT_TRUE(outraEmpresa.erro.startsWith("ERRO: ")) << outraEmpresa;
    EXPECT_TRUE(outraEmpresa.saida.isEmpty()) << outraEmpresa;

    // Emptying ITEM_PEDIDO_LOTE removes what blocked the undo above, so the same command now
    // succeeds and the return row is gone.
    Consulta::executa(b(), "DELETE FROM ZERIX_VEN.ITEM_PEDIDO_LOTE");
    const Execucao desfeito = comando({"desfazer", "--retorno", id, "--sim"});
    EXPECT_EQ(desfeito.codigo, 0) << desfeito;
    EXPECT_EQ(desfeito.linhas().value(1), "INFO: " + kRotaDesfeita) << desfeito;
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

// One JSON shape for every list command: an array of objects, here one per routed order with
// the columns of its manifest; the text output under the details dialog's captions.
TEST_P(LoteRetorno, RomaneiosEmJsonUmObjetoPorPedidoComOSeuRomaneio) {
    // Each of the three orders appears once, carrying the columns of its manifest.
    retornoComRomaneio(b(), {3, 2, 1});
    // CARREGAMENTO_INICIADO is checked as 1 on every row although loading was started only on
    // 1002, so the flag follows the manifest rather than the order.
    iniciaCarregamento(b(), 1002);
    const Execucao e = comando({"romaneios", "--retorno", QString::number(kRetorno), "--json"});
    ASSERT_EQ(e.codigo, 0) << e;
    const auto json = nlohmann::json::parse(e.saida.toStdString());
    ASSERT_TRUE(json.is_array()) << e;
    ASSERT_EQ(json.size(), 3u) << e;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto &pedido = json[i];
        EXPECT_EQ(pedido["SEQUENCIAL_PEDIDO"], 1001 + i);
        EXPECT_EQ(pedido["ORDEM_CARREGAMENTO"], i + 1);
        EXPECT_EQ(pedido["SEQUENCIAL_ROMANEIO"], kRomaneio);
        EXPECT_EQ(pedido["RAZAO_SOCIAL"], "MERCADO BOM PRECO LTDA");
        // Dates in JSON are yyyy-MM-dd text; the text output below uses dd/MM/yyyy instead.
        EXPECT_EQ(pedido["DATA_EMISSAO"], "2024-05-02");
        EXPECT_EQ(pedido["NUMERO_PLACA"], "ABC1234");
        EXPECT_EQ(pedido["MODELO"], "TRUCK 24");
        EXPECT_EQ(pedido["PROPRIETARIO"], "TRANSPORTES SILVA");
        EXPECT_EQ(pedido["DATA_SAIDA"], "2024-05-10");
        EXPECT_EQ(pedido["CROSS_DOCKING"], 0);
        EXPECT_EQ(pedido["CARREGAMENTO_INICIADO"], 1);
    }

    // The text form has two sections: "Romaneios:" followed right away by its caption row, and
    // later "Pedidos:" with its own caption row.
    const Execucao texto = comando({"romaneios", "--retorno", QString::number(kRetorno)});
    ASSERT_EQ(texto.codigo, 0) << texto;
    EXPECT_TRUE(texto.saida.startsWith("Romaneios:\n")) << texto;
    EXPECT_TRUE(texto.saida.contains("\nPedidos:\n")) << texto;
    const QStringList linhas = texto.saida.split('\n');
    // value() returns an empty string past the end, so output that is too short fails the check
    // instead of reading out of range.
    for (const char *titulo : {"Romaneio", "Cross Docking", "Data Saída", "Placa", "Modelo", "Proprietário"})
        EXPECT_TRUE(linhas.value(1).contains(QString::fromUtf8(titulo))) << titulo << texto;
    // indexOf gives -1 when the line is missing; ASSERT_GT stops the test before later lines are
    // read relative to it.
    const qsizetype pedidos = linhas.indexOf("Pedidos:");
    ASSERT_GT(pedidos, 0) << texto;
    const QString titulos = linhas.value(pedidos + 1);
    for (const char *titulo : {"Pedido", "Emissão", "Cliente", "Valor", "Ordem", "Romaneio"})
        EXPECT_TRUE(titulos.contains(QString::fromUtf8(titulo))) << titulo << texto;
    // Numbers end where their caption ends, as in pedidos.
    const QString primeiro = linhas.value(pedidos + 2);
    // Right alignment: "1001" ends where "Pedido" ends. If "Pedido" starts at column 0 it ends at
    // 6, so "1001" must start at column 2.
    EXPECT_EQ(primeiro.indexOf("1001") + 4, titulos.indexOf("Pedido") + 6) << texto;
    EXPECT_TRUE(primeiro.contains("02/05/2024")) << texto;

    // An unknown return id is valid usage with no data behind it, so the run exits with 1, not 2.
    const Execucao inexistente = comando({"romaneios", "--retorno", "424242"});
    EXPECT_EQ(inexistente.codigo, 1) << inexistente;
}

TEST_P(LoteRetorno, CrossDockingMarcaDesmarcaERecusa) {
    retornoComRomaneio(b(), {3, 1, 2});
    const QString romaneio = QString::number(kRomaneio);

    // Marking gives each order the loading order listed for the route and prints one summary line.
    const Execucao marca = comando({"crossdocking", "marcar", "--romaneio", romaneio});
    ASSERT_EQ(marca.codigo, 0) << marca;
    EXPECT_EQ(ordensCarregamento(b(), kRomaneio), (QStringList{"1001=3", "1002=1", "1003=2"}));
    // Regression: it said nothing; it ends by saying what it marked.
    EXPECT_EQ(marca.linhas(), QStringList{"RESUMO: cross docking do romaneio " + romaneio + " marcado"})
        << marca;
    // Marking a second time is still exit 0. It says nothing changed and leaves the orders as they
    // were.
    const Execucao deNovo = comando({"crossdocking", "marcar", "--romaneio", romaneio});
    ASSERT_EQ(deNovo.codigo, 0) << deNovo;
    EXPECT_EQ(deNovo.linhas(), QStringList{"RESUMO: cross docking do romaneio " + romaneio +
                                           " já estava marcado: nada foi alterado"})
        << deNovo;
    EXPECT_EQ(ordensCarregamento(b(), kRomaneio), (QStringList{"1001=3", "1002=1", "1003=2"}));

    // Unmarking sets the manifest's CROSS_DOCKING column to 0 and gives the orders a different
    // loading order than the marked one.
    const Execucao desmarca = comando({"crossdocking", "desmarcar", "--romaneio", romaneio});
    ASSERT_EQ(desmarca.codigo, 0) << desmarca;
    EXPECT_EQ(desmarca.linhas(), QStringList{"RESUMO: cross docking do romaneio " + romaneio + " desmarcado"})
        << desmarca;
    EXPECT_EQ(ordensCarregamento(b(), kRomaneio), (QStringList{"1001=1", "1002=3", "1003=2"}));
    EXPECT_EQ(valorDe(b(), "SELECT CROSS_DOCKING FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                      {{":R", kRomaneio}})
                  .toInt(),
              0);

    // Once loading has started on any order, marking is refused with exit 1 and a single AVISO
    // line, and the orders keep their loading order.
    iniciaCarregamento(b(), 1001);
    const Execucao iniciado = comando({"crossdocking", "marcar", "--romaneio", romaneio});
    EXPECT_EQ(iniciado.codigo, 1) << iniciado;
    EXPECT_EQ(iniciado.linhas(), QStringList{"AVISO: " + kAvisoCarregamentoIniciado}) << iniciado;
    EXPECT_EQ(ordensCarregamento(b(), kRomaneio), (QStringList{"1001=1", "1002=3", "1003=2"}));

    const Execucao outraEmpresa =
        comando({"crossdocking", "marcar", "--empresa", "2", "--romaneio", romaneio});
    EXPECT_EQ(outraEmpresa.codigo, 1) << outraEmpresa;

    // Cross docking is switched off in the parameters and the started loading is removed, so the
    // parameter is the only thing left to refuse. The refusal goes to stderr.
    Consulta::executa(b(), "UPDATE ZERIX_VEN.PARAMETROS SET ROTEIRIZACAO_CROSSDOCKING = 0");
    Consulta::executa(b(), "DELETE FROM ZERIX_VEN.ITEM_PEDIDO_LOTE");
    const Execucao semCrossDocking = comando({"crossdocking", "marcar", "--romaneio", romaneio});
    EXPECT_EQ(semCrossDocking.codigo, 1) << semCrossDocking;
    EXPECT_TRUE(semCrossDocking.erro.startsWith("ERRO: OPERAÇÃO NÃO PERMITIDA!")) << semCrossDocking;
}

// The console lists only the companies the user may work with; the commands refuse the others.
TEST_P(LoteRetorno, EmpresaSemPermissaoDoUsuarioERecusada) {
    // Only company 2 is granted to the connected user, so each command run on company 1 must be
    // refused in the same way.
    retornoComRomaneio(b());
    // The user's name is read through the dialect's own expression, so the row inserted next
    // matches the same user on either bank.
    const QString usuario =
        valorDe(b(), QStringLiteral("SELECT %1 FROM DUAL").arg(b().dialeto().usuario())).toString();
    Consulta::executa(b(), "INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 2)",
                      {{":U", usuario}});
    const QList<QStringList> casos = {
        {"roteirizados", "--de", "01/05/2024", "--ate", "31/05/2024"},
        {"romaneios", "--retorno", QString::number(kRetorno)},
        {"desfazer", "--retorno", QString::number(kRetorno), "--sim"},
        {"crossdocking", "marcar", "--romaneio", QString::number(kRomaneio)},
    };
    for (const QStringList &caso : casos) {
        SCOPED_TRACE(caso.join(' ').toStdString());
        const Execucao e = comando(caso);
        EXPECT_EQ(e.codigo, 1) << e;
        // A refusal prints nothing on stdout and exactly one error line, which names the company.
        EXPECT_TRUE(e.linhas().isEmpty()) << e;
        EXPECT_EQ(e.erro,
                  QStringLiteral("ERRO: OPERAÇÃO NÃO PERMITIDA! O usuário não tem permissão na empresa 1.\n"))
            << e;
    }
    // Nothing changed: the return is still stored and the orders keep loading order 1, 2, 3.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 1);
    EXPECT_EQ(ordensCarregamento(b(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
}

ZERIX_EM_TODOS_OS_BANCOS(LoteRetorno);
