// The library's lifecycle: shared objects created at load and freed by LibExit in a fixed order,
// DBSync taking over the host's parameters, the modal console's clock check.
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "lookup/C_PesquisaGlobal.h"
#include "platform/Erro.h"
#include "platform/interacao/InteracaoQt.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/Biblioteca.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Erro.h"
#include "host/SessaoHost.h"
#include "tests/comum/BaseTeste.h"

#include <QApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QProcess>
#include <QTimer>
#include <QTranslator>

namespace {

// Both the creation and the freeing tests compare against this list, so a new shared object must
// be placed here in its exact position.
const QStringList kOrdemObjetos{"F_PesquisaGlobal", "F_PesquisaGlobal2",     "F_PesquisaGlobal5",
                                "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"};

// The library loaded and attached to a fresh base, freed at the end of each test.
class Ciclo : public TesteComBase {
protected:
    // Each test starts with the library loaded, passing an empty string to IniciaBiblioteca, on a
    // fresh base.
    void SetUp() override {
        TesteComBase::SetUp();
        IniciaBiblioteca(QString());
    }
    // LibExit runs here even after a test already called it, which relies on a second call freeing
    // nothing; the plug-in application goes before the base.
    void TearDown() override {
        BibliotecaLibExit();
        DestroiAplicacaoPlugin();
        TesteComBase::TearDown();
    }

    // The connection name is kept in the member conexao_, so the pointer placed in sessao_ stays
    // valid for as long as the fixture lives, not just for this statement.
    void sincroniza(const QList<QPair<QString, QString>>& parametros) {
        gravaParametrosSessao(banco(), parametros);
        conexao_ = banco().nomeConexao().toUtf8();
        sessao_ = ZerixSessao{ZERIX_SESSAO_VERSAO, conexao_.constData(), static_cast<int>(banco().dialeto().tipo()),
                              &interacao_, "", 0, nullptr, 0};
        BibliotecaDBSync(&sessao_);
    }

    InteracaoRoteirizada interacao_;
    QByteArray conexao_;
    ZerixSessao sessao_{};
};

// Children are listed in the order they were added, so the comparison checks creation order; the
// short date 09/03/2026 shows a day/month/year locale after load.
TEST_P(Ciclo, LoadCreatesTheSharedObjectsInOrder) {
    QStringList criados;
    for (QObject* filho : AplicacaoPlugin->children())
        if (kOrdemObjetos.contains(filho->objectName()))
            criados.append(filho->objectName());
    EXPECT_EQ(criados, kOrdemObjetos);
    EXPECT_EQ(F_PesquisaGlobal5Report->windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat), QStringLiteral("09/03/2026"));
}

// Each destroyed signal records the name and whether its global still pointed at the object, so an
// empty list means every global was cleared before deletion; a second LibExit must leave the count
// at six.
TEST_P(Ciclo, LibExitClearsEachReferenceBeforeFreeingInOrderAndTwiceFreesNothing) {
    QStringList liberados;
    QStringList referenciasAindaPresentes;
    auto referencia = [](const QString& nome) -> const void* {
        if (nome == "F_PesquisaGlobal") return F_PesquisaGlobal;
        if (nome == "F_PesquisaGlobal2") return F_PesquisaGlobal2;
        if (nome == "F_PesquisaGlobal5") return F_PesquisaGlobal5;
        if (nome == "F_PesquisaGlobal5Report") return F_PesquisaGlobal5Report;
        if (nome == "F_Erro") return F_Erro;
        return DataModule_Library;
    };
    for (QObject* filho : AplicacaoPlugin->children()) {
        const QString nome = filho->objectName();
        if (!kOrdemObjetos.contains(nome))
            continue;
        // nome is captured by value because the loop variable is gone when the signal fires later.
        QObject::connect(filho, &QObject::destroyed, [&, nome] {
            liberados.append(nome);
            if (referencia(nome))
                referenciasAindaPresentes.append(nome);
        });
    }
    BibliotecaLibExit();
    EXPECT_EQ(liberados, kOrdemObjetos);
    EXPECT_TRUE(referenciasAindaPresentes.isEmpty()) << referenciasAindaPresentes.join(',').toStdString();

    BibliotecaLibExit();
    EXPECT_EQ(liberados.size(), kOrdemObjetos.size());
}

// Each sync replaces the earlier parameters: "3" selects language 3, "inglês" yields 1 yet stays
// in Params, and an empty sync keeps 1 and empties Params; no row may appear in ZERIX_SESSION.
TEST_P(Ciclo, DBSyncTakesOverParametersAndLanguageEachTime) {
    sincroniza({{"SERVER NAME", "srv"}, {"LANGUAGE", "3"}, {"DEFAULT COMPANY", "4"}});
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo, 3);
    EXPECT_EQ(DataModule_Library->parametro("DEFAULT COMPANY"), "4");
    EXPECT_EQ(DataModule_Library->Database1.nomeConexao(), banco().nomeConexao());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.ZERIX_SESSION").toInt(), 0);

    sincroniza({{"LANGUAGE", "inglês"}});
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo, 1);
    EXPECT_EQ(DataModule_Library->Params, QStringList{"LANGUAGE=inglês"});

    sincroniza({});
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.idiomaAtivo, 1);
    EXPECT_TRUE(DataModule_Library->Params.isEmpty());
}

// A host that loads no translation of Qt's own texts still gets Portuguese file dialogs and
// buttons from the plug-in; DBSync again loads nothing more.
TEST_P(Ciclo, DBSyncLoadsQtsPortugueseTextsOnceWhenTheHostHasNot) {
    // Only direct children of qApp count, so the check sees exactly the translators that were
    // installed there.
    const auto tradutores = [] { return qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly); };
    for (QTranslator* tradutor : tradutores()) { // a host without any: what earlier tests left goes
        QCoreApplication::removeTranslator(tradutor);
        delete tradutor;
    }
    ASSERT_FALSE(traducoesQtAtivas());
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    sincroniza({});
    EXPECT_TRUE(traducoesQtAtivas());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // Exactly one translator is installed, and the second sync must not add another.
    EXPECT_EQ(tradutores().size(), 1);

    sincroniza({});
    EXPECT_EQ(tradutores().size(), 1);
}

// While the handler exists, a thrown Erro becomes one error message and F_Erro keeps its technical
// text; after LibExit the handler is gone and a new throw adds nothing.
TEST_P(Ciclo, EscapingExceptionsReachTheErrorDialogUntilLibExit) {
    sincroniza({});
    protegido([] { throw Erro(QStringLiteral("Falha de teste")); });
    ASSERT_EQ(interacao_.mensagens().size(), 1);
    EXPECT_EQ(interacao_.mensagens().first().tipo, InteracaoRoteirizada::Tipo::Erro);
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("Falha de teste"));

    BibliotecaLibExit();
    EXPECT_FALSE(temManipuladorExcecao());
    protegido([] { throw Erro(QStringLiteral("Depois do fim")); }); // must not touch the freed dialog
    EXPECT_EQ(interacao_.mensagens().size(), 1);
}

TEST_P(Ciclo, AFailedTranslationIsShownPlainlyWithoutTheDialog) {
    sincroniza({});
    // Passing false fetches the connection without reopening it, so it stays closed and the
    // expected single message is the no-connection text instead of the thrown one.
    QSqlDatabase::database(banco().nomeConexao(), false).close();
    protegido([] { throw Erro(QStringLiteral("Falha original")); });
    ASSERT_EQ(interacao_.mensagens().size(), 1);
    EXPECT_EQ(interacao_.mensagens().first(),
              (InteracaoRoteirizada::Mensagem{InteracaoRoteirizada::Tipo::Erro,
                                              QStringLiteral("Não há conexão com o banco de dados.")}));
}

// Opens the modal console and reports whether it was shown; a timer closes it again.
bool abreModal() {
    bool mostrado = false;
    // The console lets pending events run while it builds itself, so keep looking until the
    // modal loop is there (or the check refused to open it).
    QTimer vigia;
    // Polls every 20 ms from inside the modal loop; closing the console ends that loop, so
    // BibliotecaAbreConsole returns, and when the check refuses, no console is ever found.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* janela = QApplication::activeModalWidget();
        if (janela && janela->objectName() == QLatin1String("F_IntegracaoPedidosRoteirizacao")) {
            mostrado = true;
            janela->close();
        }
    });
    vigia.start(20);
    BibliotecaAbreConsole(true);
    return mostrado;
}

TEST_P(Ciclo, ModalConsoleChecksTheServerClock) {
    sincroniza({});
    const QString aviso = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    struct Caso {
        qint64 desvio;
        bool abre;
    };
    // Offsets of ±7200 s open the console, while 10801 and −10802 s are refused with the warning;
    // after every case the console global must be null again.
    for (const Caso caso : {Caso{7200, true}, Caso{-7200, true}, Caso{10801, false}, Caso{-10802, false}}) {
        interacao_.limpa();
        base().host().defineDesvioRelogio(caso.desvio);
        EXPECT_EQ(abreModal(), caso.abre) << caso.desvio;
        EXPECT_EQ(interacao_.textos().contains(aviso), !caso.abre) << caso.desvio;
        EXPECT_EQ(F_IntegracaoPedidosRoteirizacao, nullptr) << "the modal console is freed afterwards";
    }
}

// Even with a whole day of offset the modeless console opens without any message, and close only
// hides it, so the QPointer stays set.
TEST_P(Ciclo, ModelessConsoleSkipsTheClockCheckAndStaysAlive) {
    sincroniza({});
    base().host().defineDesvioRelogio(86400);
    BibliotecaAbreConsole(false);
    ASSERT_NE(F_IntegracaoPedidosRoteirizacao, nullptr);
    QPointer<TF_IntegracaoPedidosRoteirizacao> console(F_IntegracaoPedidosRoteirizacao);
    EXPECT_TRUE(console->isVisible());
    console->close();
    QApplication::processEvents();
    EXPECT_FALSE(console.isNull()) << "closing hides the modeless console";
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
}

ZERIX_EM_TODOS_OS_BANCOS(Ciclo);

// An eighth of a day is 10800 s: that bound is accepted in both directions and 10801 s is
// rejected.
TEST(Relogio, ToleratesExactlyAnEighthOfADay) {
    const QDateTime local(QDate(2026, 12, 15), QTime(12, 0, 0));
    struct Caso {
        qint64 segundos;
        bool aceito;
    };
    const Caso casos[] = {{0, true},     {7200, true},   {10800, true},   {-10800, true},
                          {10801, false}, {-10801, false}, {86400, false}};
    for (const Caso& caso : casos)
        EXPECT_EQ(relogiosCompativeis(local.addSecs(caso.segundos), local), caso.aceito) << caso.segundos;
}

// Lists only the names of the dynamic symbols the plug-in named in ZERIX_PLUGIN defines; after
// sorting, any extra or missing export fails the comparison, and nm gets 30 seconds.
TEST(Exportacoes, TheLibraryExportsExactlyTheThreeFunctions) {
    const QString biblioteca = qEnvironmentVariable("ZERIX_PLUGIN");
    ASSERT_FALSE(biblioteca.isEmpty());
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", "--format=just-symbols", biblioteca});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList simbolos = QString::fromLatin1(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    simbolos.sort();
    EXPECT_EQ(simbolos, (QStringList{"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit"}));
}

} // namespace
