#pragma once

// Command-line options of the tests' helper processes, which open the test's base and run one
// action in a process of their own (so that the test can kill them midway).

#include "host/BaseHost.h"

#include <QStringList>

#include <cstdio>

// The value after the option's name; empty when the option is missing or has no value.
inline QString opcaoAuxiliar(const QStringList& argumentos, const QString& nome) {
    const qsizetype i = argumentos.indexOf(nome);
    return i >= 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1) : QString();
}

// The base of "--base PASTA" or "--pg CONEXAO" and the company of "--empresa N"; valida() tells
// whether exactly one base and a company were given.
struct BaseAuxiliar {
    EnderecoBase endereco;
    int empresa = 0;
    bool valida() const {
        return endereco.pastaSqlite.isEmpty() != endereco.conexaoPostgres.isEmpty() && empresa > 0;
    }
};

inline BaseAuxiliar baseAuxiliar(const QStringList& argumentos) {
    BaseAuxiliar base;
    base.endereco.pastaSqlite = opcaoAuxiliar(argumentos, QStringLiteral("--base"));
    base.endereco.conexaoPostgres = opcaoAuxiliar(argumentos, QStringLiteral("--pg"));
    base.empresa = opcaoAuxiliar(argumentos, QStringLiteral("--empresa")).toInt();
    return base;
}

// Prints the usage line; the exit code of a wrong usage.
inline int usoAuxiliar(const char* uso) {
    std::fprintf(stderr, "uso: %s\n", uso);
    return 2;
}
