#pragma once

#include "platform/banco/BancoDados.h"

#include <QDialog>
#include <exception>
#include <functional>

class Interacao;
class QPlainTextEdit;
class QMenu;
class QPushButton;
class TF_ProcessarContabilizacaoInconsistencia;

// The error dialog: shows every exception that escapes an event handler, with the text the
// database gives for the raw message, and keeps the raw message for support.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* dono = nullptr);

    // The application's exception handler. Translation failures propagate to the caller.
    // An error of the online accounting ("CTB_ONLINE" in the message) shows the inconsistencies
    // the database recorded instead, and clears them afterwards.
    void Translate(QObject* sender, const std::exception& excecao);

    // Where the dialog gets its session and talks to the person; set by DBSync.
    void conecta(const BancoDados& banco, Interacao* interacao);

    QString sMensagemTecnica;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // User's text of a raw message, from the database's classification.
    static QString mensagemUsuario(const BancoDados& banco, const QString& mensagemBruta);
    // Clipboard text of "Copiar informações técnicas".
    static QString textoInformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica);

    // How the accounting window is shown when it has rows; by default modally, and only where
    // there is a screen. Replaceable so that the branch can be driven without one.
    using ExibicaoInconsistencias = std::function<void(TF_ProcessarContabilizacaoInconsistencia& janela)>;
    void defineExibicaoInconsistencias(ExibicaoInconsistencias exibicao);

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void mostra(const QString& mensagem);
    void contabilizacaoOnline();
    void mostraInconsistencias();
    void zeraInconsistencias();

    BancoDados banco_;
    Interacao* interacao_ = nullptr;
    ExibicaoInconsistencias exibicaoInconsistencias_;
};
