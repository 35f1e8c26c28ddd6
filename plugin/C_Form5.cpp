/*
 * Builds the two base forms. TF_Global_Form5 stacks a white toolbar panel over a client area.
 * TF_Single_Form5 adds an Exit button, an Esc shortcut via a pop-up menu, and an application-wide
 * event filter that previews Enter on this form's focused control. Button, menu, show and key
 * handlers run inside protegido, so an exception goes to the installed handler instead of escaping
 * into Qt's event loop. The constructor installs the filter and the destructor removes it through
 * FormDestroy.
 */
#include "plugin/C_Form5.h"

#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTituloPadrao = QStringLiteral("<Inserir um Título>");

// Keypad Enter carries KeypadModifier, which is masked out so both Enter keys count; Shift, Ctrl
// or Alt with Enter does not.
bool ehTeclaEnter(const QKeyEvent* tecla) {
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Multi-line editors need Enter for their own line breaks.
bool ehTextoMultilinha(const QWidget* foco) {
    return qobject_cast<const QPlainTextEdit*>(foco) || qobject_cast<const QTextEdit*>(foco);
}
} // namespace

// --- TF_Global_Form5

TF_Global_Form5::TF_Global_Form5(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(kTituloPadrao);

    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // Without autoFill the palette's white window color would not be painted.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(branco);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(3);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    auto* topo = new QVBoxLayout(Panel_ToolBar);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->setSpacing(0);
    topo->addWidget(Panel_TopToolBar);
    topo->addWidget(ToolBar1);
    topo->addWidget(Bevel_Panel);

    Panel_Cliente = new QWidget(this);
    Panel_Cliente->setObjectName(QStringLiteral("Panel_Cliente"));
    layoutCliente_ = new QVBoxLayout(Panel_Cliente);
    layoutCliente_->setContentsMargins(4, 4, 4, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    // Stretch 1 gives the client area all extra height, while the toolbar panel keeps its natural
    // height.
    layout->addWidget(Panel_Cliente, 1);
}

// --- TF_Single_Form5

TF_Single_Form5::TF_Single_Form5(QWidget* dono) : TF_Global_Form5(dono) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // This replaces the fixed-size dialog flags of the base with a resizable window that has
    // minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(B_Sair, &QToolButton::clicked, this, [this] { protegido([this] { B_SairClick(); }); });
    // The action is kept so that adicionaNaToolBar inserts in front of it, leaving "&Sair" last.
    acaoSair_ = ToolBar1->addWidget(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // With WindowShortcut, Esc works from any control of this window, not just the menu.
    Sair1->setShortcutContext(Qt::WindowShortcut);
    connect(Sair1, &QAction::triggered, this, [this] { protegido([this] { Sair1Click(); }); });
    addAction(Sair1); // the shortcut works without opening the menu
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu3->popup(mapToGlobal(ponto)); });

    // Key preview: the form sees the keys of its controls before they do.
    qApp->installEventFilter(this);
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5() { FormDestroy(); }

QToolButton* TF_Single_Form5::adicionaBotao(const QString& nome, const QString& titulo, const QString& dica, const QIcon& icone) {
    auto* botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(titulo);
    botao->setToolTip(dica);
    botao->setIcon(icone);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    adicionaNaToolBar(botao);
    return botao;
}

// Each control lands immediately left of "&Sair", so controls appear in the order they were added.
void TF_Single_Form5::adicionaNaToolBar(QWidget* controle) { ToolBar1->insertWidget(acaoSair_, controle); }

void TF_Single_Form5::FormCreate() {
    // The screen repaints before the derived form builds itself.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() { qApp->removeEventFilter(this); }

void TF_Single_Form5::showEvent(QShowEvent* evento) {
    TF_Global_Form5::showEvent(evento);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so FormShow runs only for shows the program asks for.
    if (!evento->spontaneous())
        protegido([this] { FormShow(); });
}

void TF_Single_Form5::B_SairClick() { close(); }

void TF_Single_Form5::Sair1Click() { B_SairClick(); }

bool TF_Single_Form5::FormKeyPress(QWidget* foco, QKeyEvent* tecla) {
    // Returning false lets the key continue to the control as usual.
    if (!foco || !ehTeclaEnter(tecla) || ehTextoMultilinha(foco))
        return false;
    // A control inside a data grid lets the grid decide; its answer tells whether the key was
    // consumed.
    if (GradeDados* grade = GradeDados::gradeDe(foco))
        return grade->teclaEnter(foco);
    // Everything else, buttons included, passes the focus on: repeated Enter presses that walk
    // the screen must never press "&Gerar" or "Excluir Rota" on their way (Space presses a button).
    focusNextChild();
    return true;
}

bool TF_Single_Form5::eventFilter(QObject* objeto, QEvent* evento) {
    // Other events and non-widget receivers pass through untouched.
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(objeto);
    // Only the first delivery, to the focused control of this form: not the propagation of an
    // ignored key to the parents, nor keys of other windows.
    if (widget->window() != this || widget != focusWidget())
        return false;
    // If FormKeyPress throws, consumida stays false and the key still reaches the control.
    bool consumida = false;
    protegido([&] { consumida = FormKeyPress(widget, static_cast<QKeyEvent*>(evento)); });
    return consumida;
}
