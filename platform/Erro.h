#pragma once

#include <QString>
#include <stdexcept>

// Every error the plug-in raises carries a text for the user; the error dialog shows it.
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// A statement the database refused; the text is the database's own message.
class ErroBanco : public Erro {
public:
    explicit ErroBanco(const QString& mensagem, QString codigo = {}) : Erro(mensagem), codigo_(std::move(codigo)) {}
    // The driver's native error code (SQLSTATE, SQLite result code); empty when not known.
    const QString& codigo() const { return codigo_; }

private:
    QString codigo_;
};

// The text of any exception, for the error dialog and the batch output.
inline QString mensagemDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    return QString::fromUtf8(e.what());
}
