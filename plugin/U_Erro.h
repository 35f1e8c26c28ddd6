#pragma once

#include "platform/banco/BancoDados.h"

#include <QDialog>
#include <exception>

class Interacao;
class QPlainTextEdit;
class QMenu;

// The error dialog: shows every exception that escapes an event handler, with the text the
// database gives for the raw message, and keeps the raw message for support.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* dono = nullptr);

    // The application's exception handler. Translation failures propagate to the caller.
    void Translate(QObject* sender, const std::exception& excecao);

    // Where the dialog gets its session and talks to the person; set by DBSync.
    void conecta(const BancoDados& banco, Interacao* interacao);

    QString sMensagemTecnica;
    QPlainTextEdit* Memo1 = nullptr;

    // User's text of a raw message, from the database's classification.
    static QString mensagemUsuario(const BancoDados& banco, const QString& mensagemBruta);
    // Clipboard text of "Copiar informações técnicas".
    static QString textoInformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica);

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void mostra(const QString& mensagem);

    BancoDados banco_;
    Interacao* interacao_ = nullptr;
    QMenu* PopupMenu1 = nullptr;
};
