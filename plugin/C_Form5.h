#pragma once

#include <QDialog>
#include <QVBoxLayout>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolBar;
class QToolButton;

// The plain base form of the product line's screens: a white top panel with the toolbar, and
// the client area below it where a screen builds its controls. A dialog, so that a screen can be
// shown modally (exec) or modeless (show).
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* dono = nullptr);

    QWidget* Panel_ToolBar = nullptr;    // white top panel
    QWidget* Panel_TopToolBar = nullptr; // thin strip above the toolbar
    QToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr; // line under the toolbar
    QWidget* Panel_Cliente = nullptr;

    // Layout of the client area, for the derived screens' controls.
    QVBoxLayout* layoutCliente() const { return layoutCliente_; }

private:
    QVBoxLayout* layoutCliente_ = nullptr;
};

// The base of every screen of the plug-in: sizeable, an Exit button "&Sair" on the toolbar, Esc
// as its shortcut through the pop-up menu, and key preview: Enter moves to the next control in
// tab order, moves a data grid's focused column one to the right (wrapping), and keeps its own
// meaning in a multi-line text box.
//
// The constructor runs the base create step; derived screens build themselves in their own
// constructors, override FormShow (calling this one first) and clean up in their destructors.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* dono = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // A toolbar button placed before "&Sair", glyph above the caption.
    QToolButton* adicionaBotao(const QString& nome, const QString& titulo, const QString& dica, const QIcon& icone = {});
    // Any other control placed before "&Sair".
    void adicionaNaToolBar(QWidget* controle);

    // Key preview of Enter on the focused control; true when the key was consumed.
    bool FormKeyPress(QWidget* foco, QKeyEvent* tecla);

public slots:
    void B_SairClick();
    void Sair1Click();

protected:
    void FormCreate();
    virtual void FormShow();
    void FormDestroy();

    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QAction* acaoSair_ = nullptr; // B_Sair's place on the toolbar
};
