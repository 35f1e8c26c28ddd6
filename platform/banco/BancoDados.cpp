#include "platform/banco/BancoDados.h"

#include "platform/Erro.h"

#include <QSqlError>

QSqlDatabase BancoDados::conexao() const {
    QSqlDatabase db = QSqlDatabase::database(nomeConexao_, false);
    if (!db.isValid() || !db.isOpen())
        throw ErroBanco(QStringLiteral("Não há conexão com o banco de dados."));
    return db;
}

void BancoDados::iniciaTransacao() const {
    QSqlDatabase db = conexao();
    if (!db.transaction())
        throw ErroBanco(db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText());
}

void BancoDados::confirma() const {
    QSqlDatabase db = conexao();
    if (!db.commit())
        throw ErroBanco(db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText());
}

void BancoDados::desfaz() const {
    QSqlDatabase db = conexao();
    if (!db.rollback())
        throw ErroBanco(db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText());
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
    aberta_ = false;
}
