/*
 * Looks up the host's named Qt connection, runs the transaction steps on it and turns every
 * failure into ErroBanco; Transacao begins a transaction when built and rolls it back when
 * destroyed unless confirma ran first.
 */
#include "platform/banco/BancoDados.h"

#include "platform/Erro.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The database's text, or the user's text when the failure is about the base itself.
[[noreturn]] void falha(const Dialeto &dialeto, const QSqlError &erro) {
    // A code the dialect knows gives the user's text; otherwise the database's own text, or Qt's
    // when the driver gave none.
    const QString mensagem = dialeto.mensagemErro(erro.nativeErrorCode());
    if (!mensagem.isEmpty())
        throw ErroBanco(mensagem, erro.nativeErrorCode());
    throw ErroBanco(erro.databaseText().isEmpty() ? erro.text() : erro.databaseText(), erro.nativeErrorCode());
}

} // namespace

QSqlDatabase BancoDados::conexao() const {
    // false: the connection is only looked up here, never opened; a closed one is refused.
    QSqlDatabase db = QSqlDatabase::database(nomeConexao_, false);
    if (!db.isValid() || !db.isOpen())
        throw ErroBanco(QStringLiteral("Não há conexão com o banco de dados."));
    return db;
}

void BancoDados::iniciaTransacao() const {
    QSqlDatabase db = conexao();
    const QString inicio = dialeto_.iniciaTransacao();
    // Empty means the driver's own begin, as on PostgreSQL; SQLite's BEGIN IMMEDIATE runs as a
    // plain statement.
    if (inicio.isEmpty()) {
        if (!db.transaction())
            falha(dialeto_, db.lastError());
        return;
    }
    QSqlQuery query(db);
    if (!query.exec(inicio))
        falha(dialeto_, query.lastError());
}

void BancoDados::confirma() const {
    QSqlDatabase db = conexao();
    if (!db.commit())
        falha(dialeto_, db.lastError());
}

void BancoDados::desfaz() const {
    QSqlDatabase db = conexao();
    if (!db.rollback())
        falha(dialeto_, db.lastError());
}

Transacao::Transacao(const BancoDados& banco) : banco_(banco) { banco_.iniciaTransacao(); }

Transacao::~Transacao() {
    if (!aberta_)
        return;
    try {
        banco_.desfaz();
    } catch (const std::exception&) {
        // The connection may be gone; the database drops the transaction with it.
    }
}

void Transacao::confirma() {
    banco_.confirma();
    // Cleared only after the commit succeeded, so a failed confirma still leaves the rollback to
    // the destructor.
    aberta_ = false;
}
