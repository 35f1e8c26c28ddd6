// The bases a bench runs on, as the host opens them: a SQLite folder as the sqlite3 shell must open
// it, and a database of its own on a PostgreSQL server for one bench run (created at the start,
// dropped, forced, at the end, so that runs never see each other's rows).
#pragma once

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include "MedidaBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <initializer_list>

#include <cstdio>

namespace bench {

// The start of a sqlite3 script that opens a base folder as the host does: the schema files
// attached, the host's routines loaded from the extension next to the bench, output discarded.
inline QString preambuloSqlite(const QString& pastaBase) {
    const QString extensao =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzerix_rotinas_sqlite"));
    QString texto = QStringLiteral(".bail on\n.output /dev/null\n.load %1\n").arg(extensao);
    for (const QString& esquema : BaseHost::esquemas())
        texto += QStringLiteral("ATTACH DATABASE %1 AS %2;\n")
                     .arg(literalSql(QDir(pastaBase).filePath(esquema + QStringLiteral(".db"))), esquema);
    return texto;
}

inline void executaNoServidor(const QString& conexao, const QString& sql) {
    const QString nome = QStringLiteral("zerix_bench_admin");
    abreConexaoPostgres(conexao, nome);
    QString erro;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        QSqlQuery consulta(db);
        if (!consulta.exec(sql))
            erro = consulta.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (!erro.isEmpty())
        throw Erro(erro);
}

// The first value of a counting statement (-1 when it returns no row).
inline double contagem(const BancoDados& banco, const QString& sql) {
    Consulta consulta(banco, sql);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toDouble() : -1;
}

// The counts of the statements joined by "/": what an action left in a base, to be compared with
// what the same statements replayed in the shell left in another.
inline QString resumoDeContagens(const BancoDados& banco, std::initializer_list<QString> contagens) {
    QStringList partes;
    for (const QString& sql : contagens)
        partes << QString::number(contagem(banco, sql));
    return partes.join(QLatin1Char('/'));
}

class BancoPostgresBench {
public:
    // The name is made of a fixed prefix and the process id: nothing from outside reaches the SQL.
    BancoPostgresBench(QString servidor, const char* prefixo)
        : servidor_(std::move(servidor)),
          nome_(QStringLiteral("%1_%2").arg(QLatin1String(prefixo)).arg(QCoreApplication::applicationPid())) {
        executaNoServidor(servidor_, QStringLiteral("CREATE DATABASE %1").arg(nome_));
    }
    ~BancoPostgresBench() {
        try {
            executaNoServidor(servidor_,
                              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Não foi possível remover o banco %s: %s\n", qPrintable(nome_), e.what());
        }
    }
    BancoPostgresBench(const BancoPostgresBench&) = delete;
    BancoPostgresBench& operator=(const BancoPostgresBench&) = delete;

    EnderecoBase endereco() const { return EnderecoBase{{}, servidor_}.comBancoPostgres(nome_); }
    QString conexaoPsql() const { return endereco().conexaoPostgres; }

private:
    QString servidor_;
    QString nome_;
};

} // namespace bench
