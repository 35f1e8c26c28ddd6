#pragma once

#include "platform/banco/Dialeto.h"

#include <QSqlDatabase>
#include <QString>

// The session all SQL runs on: a Qt connection owned by the host, known by its name, and the
// dialect of the database behind it. Copies are cheap and share the host's connection.
class BancoDados {
public:
    BancoDados() = default;
    BancoDados(QString nomeConexao, Dialeto dialeto) : nomeConexao_(std::move(nomeConexao)), dialeto_(dialeto) {}

    bool valido() const { return !nomeConexao_.isEmpty() && QSqlDatabase::contains(nomeConexao_); }
    const QString& nomeConexao() const { return nomeConexao_; }
    const Dialeto& dialeto() const { return dialeto_; }
    QSqlDatabase conexao() const;

    // Explicit transactions; outside them every statement is committed at once.
    void iniciaTransacao() const;
    void confirma() const;
    void desfaz() const;

private:
    QString nomeConexao_;
    Dialeto dialeto_;
};

// Rolls back on scope exit unless confirmed: a failing run leaves nothing behind.
class Transacao {
public:
    explicit Transacao(const BancoDados& banco);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void confirma();

private:
    const BancoDados& banco_;
    bool aberta_ = true;
};
