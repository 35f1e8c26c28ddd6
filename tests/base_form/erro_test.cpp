// The error dialog on a real base: the user's text from the database, the technical information on
// the clipboard, the online-accounting branch with its window and report, and its clean-up.
#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Erro.h"
#include "plugin/U_ExportaGrid.h"
#include "plugin/U_ProcessarContabilizacaoInconsistencia.h"
#include "plugin/U_Rotinas.h"
#include "tests/base_form/LeitorPlanilha.h"
#include "tests/comum/BaseTeste.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;

// Inserts a pending row, the kind the CTB_ONLINE branch lists in its window.
const QString kSqlPendente = QStringLiteral(
    "INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
    "VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)");
// Inserts a registered inconsistency, the kind the report in
// RelatorioDeInconsistenciasComEmpresaEPeriodo prints.
const QString kSqlRegistrada = QStringLiteral(
    "INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
    "VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)");
// Both counts must reach zero after a CTB_ONLINE error is handled, whether or not the window
// showed anything.
const QString kContaRegistradas = QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO");
const QString kContaPendentes = QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE");

// What the accounting window held when the dialog showed it.
struct JanelaVista {
    QString titulo;
    // The CHAVE of each row in the order the grid displays them.
    QStringList chaves;
    QStringList titulosColunas;
    // The longest DESCRICAO shown, in characters, so a cut to a maximum length can be checked.
    int tamanhoDescricao = 0;
    // The grid's footer summary on CODIGO_EMPRESA, which the tests expect to equal the row count.
    qlonglong contagemRodape = 0;
    QString botaoImprime;
};

// Each test gets a fresh TF_Erro connected to the test base and to a scripted interaction that
// records messages, the clipboard and file dialogs instead of showing them.
class DialogoErro : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        dialogo = std::make_unique<TF_Erro>();
        dialogo->conecta(banco(), &interacao);
    }
    void TearDown() override {
        // The dialog is destroyed before the base is torn down, so its connection is gone before
        // the base's own clean-up.
        dialogo.reset();
        TesteComBase::TearDown();
    }

    void inconsistenciaPendente(const QString& chave, const QDateTime& data, const QString& especie, const QString& descricao) {
        // Every row goes to company 1, and DOCUMENTO is derived from the key (K1 gives DOC-K1).
        executa(kSqlPendente, {{QStringLiteral(":EMPRESA"), 1}, {QStringLiteral(":DATA"), data}, {QStringLiteral(":CHAVE"), chave},
                               {QStringLiteral(":ESPECIE"), especie}, {QStringLiteral(":DOCUMENTO"), QStringLiteral("DOC-") + chave},
                               {QStringLiteral(":DESCRICAO"), descricao}});
    }

    // Three inconsistencies of a failed posting, not in the window's order.
    void tresInconsistencias() {
        const QDateTime dia1(QDate(2025, 3, 10), QTime(9, 0));
        const QDateTime dia2(QDate(2025, 3, 11), QTime(8, 0));
        inconsistenciaPendente(QStringLiteral("K1"), dia2, QStringLiteral("NF"), QStringLiteral("Conta não encontrada"));
        // 300 copies of one accented letter: longer than the 250 characters the window is expected
        // to keep.
        inconsistenciaPendente(QStringLiteral("K2"), dia1, QStringLiteral("NFE"), QString(300, QChar(0x00E7)));
        inconsistenciaPendente(QStringLiteral("K3"), dia1, QStringLiteral("CTE"), QStringLiteral("Centro de custo inativo"));
    }

    // Records what the window shows instead of showing it.
    void observaJanela(QList<JanelaVista>& vistas, const QString& falha = {}) {
        // The lambda captures vistas by reference, so the list must outlive every Translate call
        // that can open the window. With a non-empty falha it throws Erro after recording, to test
        // what happens when the window itself fails.
        dialogo->defineExibicaoInconsistencias([&vistas, falha](TF_ProcessarContabilizacaoInconsistencia& janela) {
            JanelaVista vista;
            vista.titulo = janela.windowTitle();
            GradeDados& grade = *janela.cxGridInconsistencia;
            // Only the rows the grid displays are read, in display order, so the order that is
            // checked is the window's and not the insertion order.
            for (const int registro : grade.linhasExibidas()) {
                vista.chaves.append(grade.valor(registro, QStringLiteral("CHAVE")).toString());
                vista.tamanhoDescricao = std::max<int>(vista.tamanhoDescricao,
                                                       static_cast<int>(grade.valor(registro, QStringLiteral("DESCRICAO")).toString().size()));
            }
            for (const int c : grade.colunasVisiveis())
                vista.titulosColunas.append(grade.colunas().at(c).titulo);
            // With three rows this is expected to be 3.
            vista.contagemRodape = grade.valorResumo(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
            vista.botaoImprime = janela.B_Imprime->text();
            vistas.append(vista);
            if (!falha.isEmpty())
                throw Erro(falha);
        });
    }

    void esperaInconsistenciasLimpas() {
        EXPECT_EQ(valor(kContaRegistradas).toInt(), 0);
        EXPECT_EQ(valor(kContaPendentes).toInt(), 0);
    }

    InteracaoRoteirizada interacao;
    // Created in SetUp and reset in TearDown; observaJanela installs its display on this dialog.
    std::unique_ptr<TF_Erro> dialogo;
};

struct CasoTraducao {
    const char* bruta;
    const char* usuario;
};

// Each case checks three results: the text shown to the person, the text in Memo1, and the raw
// text kept in sMensagemTecnica for the clipboard.
TEST_P(DialogoErro, MostraOTextoDoBancoEGuardaAMensagemTecnica) {
    const CasoTraducao casos[] = {
        {"ORA-20001: Pedido já faturado.\nORA-06512: at line 1", "Pedido já faturado."},
        {"UNIQUE constraint failed: ZERIX_VEN.PEDIDO.SEQUENCIAL_PEDIDO", "Registro duplicado: já existe um registro com estes dados."},
        {"Texto que o banco não classifica\nsegunda linha", "Texto que o banco não classifica\nsegunda linha"},
    };
    for (const CasoTraducao& caso : casos) {
        // The recorded messages are cleared so each case is checked on its own.
        interacao.limpa();
        const QString bruta = QString::fromUtf8(caso.bruta);
        // Case 1 keeps only the text after the first line's error code and drops the second line.
        // Case 2 replaces a uniqueness failure with a fixed duplicate-record text. Case 3 passes
        // through unchanged, newline included.
        dialogo->Translate(nullptr, Erro(bruta));
        EXPECT_EQ(interacao.mensagens(), (QList<InteracaoRoteirizada::Mensagem>{{Tipo::Erro, QString::fromUtf8(caso.usuario)}}));
        EXPECT_EQ(dialogo->Memo1->toPlainText(), QString::fromUtf8(caso.usuario));
        EXPECT_EQ(dialogo->sMensagemTecnica, bruta);
    }
    interacao.limpa();
    // An exception that is not Erro shows its what() text as it is.
    dialogo->Translate(nullptr, std::runtime_error("falha sem classe própria"));
    EXPECT_EQ(interacao.textos(), QStringList{QStringLiteral("falha sem classe própria")});
}

TEST_P(DialogoErro, CopiarInformacoesTecnicasComAsDuasMensagensEmCrLf) {
    dialogo->Translate(nullptr, Erro(QStringLiteral("ORA-20001: Pedido já faturado.\nORA-06512: at line 1")));
    QAction* copiar = dialogo->PopupMenu1->findChild<QAction*>(QStringLiteral("Copiarinformaestcnicas1"));
    ASSERT_NE(copiar, nullptr);
    EXPECT_EQ(copiar->text(), QStringLiteral("Copiar informações técnicas"));
    // Triggering the action writes to the interaction's clipboard, which the next line reads.
    copiar->trigger();
    EXPECT_EQ(interacao.areaTransferencia(), QStringLiteral("****** Mensagem Exibida ******\r\n"
                                                            "Pedido já faturado.\r\n"
                                                            "\r\n"
                                                            "****** Mensagem Técnica ******\r\n"
                                                            "ORA-20001: Pedido já faturado.\r\n"
                                                            "ORA-06512: at line 1"));
    // Both the bare \n and the existing \r\n come out as a single CRLF, so line endings are never
    // doubled.
    EXPECT_EQ(TF_Erro::textoInformacoesTecnicas(QStringLiteral("a\nb"), QStringLiteral("c\r\nd")),
              QStringLiteral("****** Mensagem Exibida ******\r\na\r\nb\r\n\r\n****** Mensagem Técnica ******\r\nc\r\nd"));
}

TEST_P(DialogoErro, OkEFecharEncerramODialogoComOk) {
    // One dialog is reused: it is opened before each way of closing, so each close starts from a
    // visible dialog.
    for (const QString& como : {QStringLiteral("ok"), QStringLiteral("fechar")}) {
        dialogo->open();
        if (como == QLatin1String("ok"))
            dialogo->SpeedButton1->click();
        else
            dialogo->PopupMenu1->findChild<QAction*>(QStringLiteral("Fechar1"))->trigger();
        EXPECT_FALSE(dialogo->isVisible()) << como.toStdString();
        EXPECT_EQ(dialogo->result(), QDialog::Accepted) << como.toStdString();
    }
    // Return is bound to Fechar1, so pressing Enter closes the dialog with Accepted as well.
    EXPECT_EQ(dialogo->PopupMenu1->findChild<QAction*>(QStringLiteral("Fechar1"))->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Mensagem"));
}

TEST_P(DialogoErro, TraducaoQueFalhaSaiDoManipulador) {
    // The dialog is reconnected to a BancoDados named conexao_que_caiu with the base's dialect.
    // The translation's database work is then expected to throw ErroBanco out of Translate instead
    // of showing anything.
    dialogo->conecta(BancoDados(QStringLiteral("conexao_que_caiu"), banco().dialeto()), &interacao);
    EXPECT_THROW(dialogo->Translate(nullptr, Erro(QStringLiteral("ORA-00001: unique constraint violated"))), ErroBanco);
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

TEST_P(DialogoErro, CtbOnlineNoMeioDoTextoMostraAsInconsistenciasELimpa) {
    tresInconsistencias();
    QList<JanelaVista> vistas;
    observaJanela(vistas);
    // CTB_ONLINE sits in the middle of a multi-line text, so the match is not limited to the start
    // of the text.
    dialogo->Translate(nullptr, Erro(QStringLiteral("ORA-20500: Falha na contabilização CTB_ONLINE do documento 123\nORA-06512")));

    ASSERT_EQ(vistas.size(), 1);
    const JanelaVista& vista = vistas.constFirst();
    EXPECT_EQ(vista.titulo, QStringLiteral("Inconsistências Contábeis"));
    // K2 and K3 share the earlier day and are ordered by ESPECIE (CTE before NFE); K1, on the
    // later day, comes last.
    EXPECT_EQ(vista.chaves, (QStringList{QStringLiteral("K3"), QStringLiteral("K2"), QStringLiteral("K1")})) << "por DATA e ESPECIE";
    EXPECT_EQ(vista.titulosColunas, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("Chave"),
                                                 QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")}));
    // The 300-character description comes back 250 long, so the window cuts DESCRICAO at 250
    // characters.
    EXPECT_EQ(vista.tamanhoDescricao, 250);
    EXPECT_EQ(vista.contagemRodape, 3);
    EXPECT_EQ(vista.botaoImprime, QStringLiteral("&Imprime"));
    // This branch replaces the error dialog: no message is recorded and no technical text is kept.
    EXPECT_TRUE(interacao.mensagens().isEmpty()) << "a tela de erro não aparece";
    EXPECT_TRUE(dialogo->sMensagemTecnica.isEmpty());
    esperaInconsistenciasLimpas();
}

// With no pending rows the window is never opened, yet both tables must still end up empty.
TEST_P(DialogoErro, CtbOnlineSemInconsistenciasNaoMostraJanelaEContinuaLimpo) {
    QList<JanelaVista> vistas;
    observaJanela(vistas);
    dialogo->Translate(nullptr, Erro(QStringLiteral("erro CTB_ONLINE")));
    EXPECT_TRUE(vistas.isEmpty());
    EXPECT_TRUE(interacao.mensagens().isEmpty());
    esperaInconsistenciasLimpas();
}

// Even when the window throws, both tables are cleaned up and the window's Erro leaves Translate
// unchanged.
TEST_P(DialogoErro, JanelaQueFalhaAindaLimpaAsInconsistenciasEOErroSai) {
    tresInconsistencias();
    QList<JanelaVista> vistas;
    observaJanela(vistas, QStringLiteral("A janela não abriu"));
    try {
        dialogo->Translate(nullptr, Erro(QStringLiteral("CTB_ONLINE")));
        ADD_FAILURE() << "o erro da janela deveria sair do manipulador";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("A janela não abriu"));
    }
    EXPECT_EQ(vistas.size(), 1);
    esperaInconsistenciasLimpas();
}

TEST_P(DialogoErro, SemTelaAJanelaContabilNaoBloqueiaELimpa) {
    tresInconsistencias(); // the default display: shown only where there is a screen
    // No display is installed, so the default one runs; the test only needs it to return and still
    // clean up.
    dialogo->Translate(nullptr, Erro(QStringLiteral("falha CTB_ONLINE")));
    EXPECT_TRUE(interacao.mensagens().isEmpty());
    esperaInconsistenciasLimpas();
}

// The match is case-sensitive: ctb_online takes the common path, shows the text, and leaves all 3
// pending rows in place.
TEST_P(DialogoErro, CtbOnlineEmMinusculasSegueOCaminhoComum) {
    tresInconsistencias();
    dialogo->Translate(nullptr, Erro(QStringLiteral("falha ctb_online")));
    EXPECT_EQ(interacao.textos(), QStringList{QStringLiteral("falha ctb_online")});
    EXPECT_EQ(valor(kContaPendentes).toInt(), 3);
}

TEST_P(DialogoErro, RelatorioDeInconsistenciasComEmpresaEPeriodo) {
    // The name is stored in mixed case; the report is expected to print it upper-cased after
    // "Empresa:".
    executa(QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, :NOME)"),
            {{QStringLiteral(":NOME"), QStringLiteral("Comércio Teste Ltda")}});
    for (const QString& chave : {QStringLiteral("CHV-001"), QStringLiteral("CHV-002")})
        executa(kSqlRegistrada, {{QStringLiteral(":EMPRESA"), 1}, {QStringLiteral(":DATA"), QDateTime(QDate(2025, 3, 10), QTime(9, 0))},
                                 {QStringLiteral(":CHAVE"), chave}, {QStringLiteral(":ESPECIE"), QStringLiteral("NFE")},
                                 {QStringLiteral(":DOCUMENTO"), QStringLiteral("123")},
                                 {QStringLiteral(":DESCRICAO"), QStringLiteral("Histórico padrão inexistente")}});
    TF_ProcessarContabilizacaoInconsistencia janela(nullptr, banco(), interacao);
    // Only the two registered rows are listed; the pending table is not read here.
    janela.abreLista();
    ASSERT_EQ(janela.quantidade(), 2);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("inconsistencias.pdf"));
    janela.imprimeRelatorioPdf(pdf);
    // The report's period runs from the server's current date to itself, so the expected text is
    // built from DataHoraServidor and not from the local clock.
    const QString hoje = DataHoraServidor(banco()).date().toString(QStringLiteral("dd/MM/yyyy"));
    // simplified() collapses pdftotext's layout spacing and line breaks, so each contains check is
    // not affected by column positions.
    const QString texto = textoDoPdf(pdf).simplified();
    for (const QString& esperado :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa: COMÉRCIO TESTE LTDA"),
          QStringLiteral("Período: ") + hoje + QStringLiteral(" a ") + hoje, QStringLiteral("CHV-001"), QStringLiteral("CHV-002"),
          QStringLiteral("Histórico padrão inexistente"), QStringLiteral("10/03/2025")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " em: " << texto.toStdString();
}

// A refused export reaches the person through the error dialog, with the text unchanged.
TEST_P(DialogoErro, ExportacaoRecusadaChegaPeloDialogo) {
    GradeDados grade;
    // One text column is enough; the export is refused on the file name before any row matters.
    grade.defineColunas({ColunaGrade::texto(QStringLiteral("A"), QStringLiteral("A"))});
    QTemporaryDir pasta;
    // The chosen name has no extension, which the export refuses with kNaoSuportada.
    interacao.escolheArquivo(pasta.filePath(QStringLiteral("sem_extensao")));
    // The lambda captures this, so the handler is removed right after use, before TearDown
    // destroys the dialog.
    instalaManipuladorExcecao([this](const std::exception& e) { dialogo->Translate(nullptr, e); });
    // The test expects the refusal to come out as an Erro message through the dialog and not to
    // escape this call.
    protegido([&] { ExportaGridExcel(grade, interacao, {}); });
    removeManipuladorExcecao();
    EXPECT_EQ(interacao.mensagens(), (QList<InteracaoRoteirizada::Mensagem>{{Tipo::Erro, QStringLiteral("Extensão de arquivo não suportada!")}}));
    // The refusal happens before anything is written.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

// TEST_P needs an instantiation; this macro provides the one for DialogoErro.
ZERIX_EM_TODOS_OS_BANCOS(DialogoErro);

// With nothing to list the clean-up still runs: PostgreSQL shows it, since its statement-level
// triggers fire on a DELETE of no rows and the host's routine can be wrapped to leave a mark.
class DialogoErroPostgres : public DialogoErro {
protected:
    // DDL goes unprepared: the driver prepares only plain statements.
    void ddl(const QString& sql) {
        QSqlQuery consulta(banco().conexao());
        // An ASSERT inside a void helper only returns from ddl; the test itself goes on after a
        // failed statement.
        ASSERT_TRUE(consulta.exec(sql)) << consulta.lastError().text().toStdString();
    }
};

TEST_P(DialogoErroPostgres, CtbOnlineSemInconsistenciasAindaZeraEApaga) {
    // A scratch table that records, in order, which of the two clean-up steps ran.
    ddl(QStringLiteral("CREATE TABLE zerix_fis.passos_teste (passo varchar)"));
    // Replaces the zeroing routine with one that empties the pending table and logs 'zera'.
    ddl(QStringLiteral(
        "CREATE OR REPLACE FUNCTION zerix_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void "
        "LANGUAGE plpgsql AS $$ BEGIN DELETE FROM zerix_fis.inconsistencia_contabil_pendente; "
        "INSERT INTO zerix_fis.passos_teste VALUES ('zera'); END $$"));
    // An AFTER trigger's return value is ignored, so RETURN NULL does not cancel the DELETE.
    ddl(QStringLiteral("CREATE FUNCTION zerix_fis.marca_apagou() RETURNS trigger LANGUAGE plpgsql AS $$ "
                           "BEGIN INSERT INTO zerix_fis.passos_teste VALUES ('apaga'); RETURN NULL; END $$"));
    ddl(QStringLiteral("CREATE TRIGGER marca_apagou AFTER DELETE ON zerix_fis.inconsistencia_contabilizacao "
                           "FOR EACH STATEMENT EXECUTE FUNCTION zerix_fis.marca_apagou()"));
    QList<JanelaVista> vistas;
    observaJanela(vistas);
    dialogo->Translate(nullptr, Erro(QStringLiteral("erro CTB_ONLINE")));
    EXPECT_TRUE(vistas.isEmpty());
    // "zera,apaga" requires both steps to run, zeroing first, even though no row was listed or
    // deleted.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(passo, ',') FROM zerix_fis.passos_teste")).toString(), QStringLiteral("zera,apaga"));
}

// The trigger and plpgsql setup only exist in PostgreSQL, so this suite is instantiated there
// alone.
ZERIX_SO_NO_POSTGRES(DialogoErroPostgres);

} // namespace
