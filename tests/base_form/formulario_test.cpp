// The base form: toolbar and Exit button, Esc, and Enter as the product line's screens use it.
#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "plugin/C_Form5.h"
#include "plugin/ManipuladorExcecao.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A screen as the plug-in builds them: two text fields, a grid, a memo and a button.
class TelaDeTeste : public TF_Single_Form5 {
public:
    // Each widget is parented to Panel_Cliente and added to layoutCliente() in the order
    // edtPrimeiro, edtSegundo, grade, memo, botao. The Enter tests rely on that order when they
    // expect focus to go from edtPrimeiro to edtSegundo. Moving a widget here changes where focus
    // lands.
    TelaDeTeste() {
        edtPrimeiro = new QLineEdit(Panel_Cliente);
        edtPrimeiro->setObjectName(QStringLiteral("edtPrimeiro"));
        edtSegundo = new QLineEdit(Panel_Cliente);
        edtSegundo->setObjectName(QStringLiteral("edtSegundo"));
        grade = new GradeDados(Panel_Cliente);
        // OCULTA is hidden and sits between A and B, so the grid Enter test proves a hidden column
        // is skipped: Enter on A lands on B, not on OCULTA.
        grade->defineColunas({ColunaGrade::texto(QStringLiteral("A"), QStringLiteral("A")),
                              ColunaGrade::oculta(QStringLiteral("OCULTA")),
                              ColunaGrade::texto(QStringLiteral("B"), QStringLiteral("B")),
                              ColunaGrade::texto(QStringLiteral("C"), QStringLiteral("C"))});
        // The field names follow the column declarations one to one. The two records give the grid
        // Enter test a row 1 to stay on.
        grade->carregaLinhas({QStringLiteral("A"), QStringLiteral("OCULTA"), QStringLiteral("B"), QStringLiteral("C")},
                             {{1, 2, 3, 4}, {5, 6, 7, 8}});
        memo = new QPlainTextEdit(Panel_Cliente);
        botao = new QPushButton(QStringLiteral("Confirma"), Panel_Cliente);
        // Counts real presses of the button. The Enter tests expect it to stay 0, which shows
        // Enter never activated the button.
        connect(botao, &QPushButton::clicked, this, [this] { ++cliques; });
        for (QWidget* w : std::initializer_list<QWidget*>{edtPrimeiro, edtSegundo, grade, memo, botao})
            layoutCliente()->addWidget(w);
        resize(600, 500);
    }

    QLineEdit* edtPrimeiro;
    QLineEdit* edtSegundo;
    GradeDados* grade;
    QPlainTextEdit* memo;
    QPushButton* botao;
    // Only the lambda above raises this count, so any value other than 0 after an Enter means the
    // button was pressed.
    int cliques = 0;
};

class FormularioBase : public ::testing::Test {
protected:
    // The window is shown and activated before the tests run, because focusWidget() and the
    // simulated keys only behave as on screen once the window is exposed. The ASSERT stops the
    // test if exposure never comes.
    void SetUp() override {
        tela = std::make_unique<TelaDeTeste>();
        tela->show();
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
    }

    // setFocus is followed by processEvents so the focus change is delivered before it is checked.
    // A failing ASSERT_EQ here only returns from this helper, so the calling test goes on but is
    // still marked failed.
    void foca(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(tela->focusWidget(), widget);
    }

    std::unique_ptr<TelaDeTeste> tela;
};

// Both the main Return key and the keypad Enter, which carries KeypadModifier, must move focus
// without editing the text, closing the screen or pressing the button.
TEST_F(FormularioBase, EnterNumCampoDeTextoPassaAoProximoControleSemFecharATela) {
    for (const auto& [tecla, modificadores] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                               std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        foca(tela->edtPrimeiro);
        tela->edtPrimeiro->setText(QStringLiteral("abc"));
        QTest::keyClick(tela->edtPrimeiro, tecla, modificadores);
        EXPECT_EQ(tela->focusWidget(), tela->edtSegundo) << "tecla " << tecla;
        EXPECT_EQ(tela->edtPrimeiro->text(), QStringLiteral("abc"));
        EXPECT_TRUE(tela->isVisible()) << "Enter não pode acionar o botão padrão";
        EXPECT_EQ(tela->cliques, 0);
    }
}

// Column indices are looked up by field name because the hidden OCULTA column shifts them. The
// cases go A to B (skipping OCULTA), B to C, and C back to A.
TEST_F(FormularioBase, EnterNaGradeAvancaAColunaVisivelEVoltaAPrimeiraDepoisDaUltima) {
    const int a = tela->grade->indiceCampo(QStringLiteral("A"));
    const int b = tela->grade->indiceCampo(QStringLiteral("B"));
    const int c = tela->grade->indiceCampo(QStringLiteral("C"));
    struct Caso {
        int inicial;
        int esperada;
    };
    // Row and column are reset on each pass, so a case does not depend on where the previous one
    // left the cursor.
    for (const Caso caso : {Caso{a, b}, Caso{b, c}, Caso{c, a}}) {
        tela->grade->defineRegistroAtual(1);
        tela->grade->defineColunaAtual(caso.inicial);
        foca(tela->grade->visao());
        QTest::keyClick(tela->grade->visao(), Qt::Key_Return);
        EXPECT_EQ(tela->grade->colunaAtual(), caso.esperada) << "de " << caso.inicial;
        EXPECT_EQ(tela->grade->registroAtual(), 1) << "a linha não muda";
        EXPECT_EQ(tela->focusWidget(), tela->grade->visao()) << "o foco fica na grade";
    }
}

// The memo keeps Enter for itself: typing "um", Enter, "dois" must give "um\ndois" with focus
// still in the memo.
TEST_F(FormularioBase, EnterNoTextoDeVariasLinhasQuebraALinha) {
    foca(tela->memo);
    QTest::keyClicks(tela->memo, QStringLiteral("um"));
    QTest::keyClick(tela->memo, Qt::Key_Return);
    QTest::keyClicks(tela->memo, QStringLiteral("dois"));
    EXPECT_EQ(tela->memo->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_EQ(tela->focusWidget(), tela->memo);
}

// Regression: Enter pressed a focused button, so Enter presses walking the screen field by
// field ended up pressing whatever button came next in the tab order.
TEST_F(FormularioBase, EnterNumBotaoComFocoPassaAoProximoSemAcionar) {
    // The test presses Return on the focused button itself, not on a text field.
    foca(tela->botao);
    QTest::keyClick(tela->botao, Qt::Key_Return);
    EXPECT_EQ(tela->cliques, 0);
    EXPECT_NE(tela->focusWidget(), tela->botao);
    EXPECT_TRUE(tela->isVisible());
    // Space must still press the button, raising cliques to 1. That shows only Enter is diverted
    // and the button still works.
    QTest::keyClick(tela->botao, Qt::Key_Space); // Space still presses it
    EXPECT_EQ(tela->cliques, 1);
}

// Twelve steps walk the screen from edtPrimeiro. Enter is pressed wherever focus is, except in the
// memo or the grid, which keep Enter. There the walk jumps to the button, and the next Enter is
// pressed on it.
TEST_F(FormularioBase, EnterRepetidoNuncaAcionaBotao) {
    foca(tela->edtPrimeiro);
    for (int i = 0; i < 12; ++i) {
        QWidget* foco = tela->focusWidget();
        ASSERT_NE(foco, nullptr);
        if (foco == tela->memo || GradeDados::gradeDe(foco))
            foca(tela->botao); // these keep Enter for themselves: step over them
        else
            QTest::keyClick(foco, Qt::Key_Return);
    }
    // After the whole walk no press was counted and the screen is still open.
    EXPECT_EQ(tela->cliques, 0);
    EXPECT_TRUE(tela->isVisible());
}

// Esc on a text field hides the screen and leaves result() as Rejected.
TEST_F(FormularioBase, EscFechaATela) {
    foca(tela->edtPrimeiro);
    QTest::keyClick(tela->edtPrimeiro, Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(tela->result(), QDialog::Rejected);
}

// The zero-delay timer only fires once exec() is running its event loop, so the Esc reaches the
// screen while it is modal. exec() must then return Rejected.
TEST_F(FormularioBase, EscEncerraATelaModal) {
    tela->hide();
    QTimer::singleShot(0, tela.get(), [this] {
        tela->activateWindow();
        QTest::keyClick(tela->edtPrimeiro, Qt::Key_Escape);
    });
    EXPECT_EQ(tela->exec(), QDialog::Rejected);
    EXPECT_FALSE(tela->isVisible());
}

// show() between the two checks reopens the screen, so the menu item is tested on a visible screen
// too.
TEST_F(FormularioBase, BotaoSairEItemSairDoMenuFecham) {
    tela->B_Sair->click();
    EXPECT_FALSE(tela->isVisible());
    tela->show();
    tela->Sair1->trigger();
    EXPECT_FALSE(tela->isVisible());
}

// adicionaBotao places new buttons ahead of B_Sair, so Exit stays last: localizar, gerar, B_Sair.
// widgetForAction maps each toolbar action back to its button so the order can be compared.
TEST(FormularioBaseMontagem, BarraComBotaoSairPorUltimoEItemSairComEsc) {
    TF_Single_Form5 tela;
    QToolButton* localizar = tela.adicionaBotao(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                                QStringLiteral("Localizar Pedidos"));
    QToolButton* gerar = tela.adicionaBotao(QStringLiteral("B_Gerar"), QStringLiteral("&Gerar"), QStringLiteral("Gerar Arquivo Exportação"));
    QList<QWidget*> ordem;
    for (QAction* acao : tela.ToolBar1->actions())
        ordem.append(tela.ToolBar1->widgetForAction(acao));
    EXPECT_EQ(ordem, (QList<QWidget*>{localizar, gerar, tela.B_Sair}));
    EXPECT_EQ(tela.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(tela.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(tela.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(tela.Sair1->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(tela.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    // A freshly built TF_Global_Form5 carries this placeholder title.
    EXPECT_EQ(TF_Global_Form5().windowTitle(), QStringLiteral("<Inserir um Título>"));
}

// A failure while the screen shows itself reaches the error handler instead of crossing Qt's loop.
TEST(FormularioBaseMontagem, ErroAoMostrarATelaVaiParaOManipulador) {
    // FormShow runs the base behaviour first and then throws, so the failure happens after the
    // screen has done its own showing.
    class TelaQueFalha : public TF_Single_Form5 {
    protected:
        void FormShow() override {
            TF_Single_Form5::FormShow();
            throw Erro(QStringLiteral("falhou ao abrir"));
        }
    };
    QStringList recebidas;
    // The handler only records the message. Removing it afterwards keeps it from catching failures
    // in later tests.
    instalaManipuladorExcecao([&](const std::exception& e) { recebidas.append(mensagemDe(e)); });
    {
        // The screen lives in its own block, so it is destroyed while the handler is still
        // installed.
        TelaQueFalha tela;
        tela.show();
    }
    removeManipuladorExcecao();
    // Exactly one message is expected, so the failure reached the handler once and nothing else
    // was reported.
    EXPECT_EQ(recebidas, QStringList{QStringLiteral("falhou ao abrir")});
}

} // namespace
