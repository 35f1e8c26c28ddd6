#pragma once

#include "platform/banco/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// A temporary query on the session: prepare, bind by name, run, read. Every failure raises
// ErroBanco with the database's own message, so no result goes unchecked.
//
// Dates travel as ISO texts ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"): SQLite stores them that way
// and PostgreSQL converts them to the column's type.
class Consulta {
public:
    Consulta(const BancoDados& banco, const QString& sql);

    Consulta& vincula(const QString& nome, const QVariant& valor);
    Consulta& executa();
    // Prepare, bind and run in one go for statements without result rows.
    static int executa(const BancoDados& banco, const QString& sql,
                       std::initializer_list<std::pair<QString, QVariant>> parametros = {});

    // The next row; false at the end. A database error while reading raises ErroBanco.
    bool proxima();
    QVariant valor(const QString& coluna) const;
    QVariant valor(int indice) const;
    QString texto(const QString& coluna) const { return valor(coluna).toString(); }
    double numero(const QString& coluna) const { return valor(coluna).toDouble(); }
    QDate data(const QString& coluna) const { return lerData(valor(coluna)); }
    QDateTime dataHora(const QString& coluna) const;
    bool nulo(const QString& coluna) const { return valor(coluna).isNull(); }
    QSqlRecord registro() const { return query_.record(); }
    int linhasAfetadas() const { return query_.numRowsAffected(); }

    static QVariant paraBanco(const QVariant& valor);
    static QDateTime lerDataHora(const QVariant& valor);
    // The date of lerDataHora, without placing a bare date at the start of its day in the local
    // time zone (which costs a look at the zone per call).
    static QDate lerData(const QVariant& valor);

private:
    [[noreturn]] void falha() const;

    BancoDados banco_;
    QString sql_;
    QSqlQuery query_;
};
