// A program of the project run as a child process and measured on its own: wall time, its CPU
// and its peak of resident memory, both from wait4's rusage of that one child (the children's
// rusage of the bench would mix it with the shells run before it).
#pragma once

#include "MedidaBench.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace bench {

struct MedidaProcesso {
    Tempo tempo;
    double picoMiB = 0;
    int codigo = -1; // exit code; -1 when it did not end normally
};

// Runs PROGRAMA with its standard output into `arquivoSaida` and its error output into
// `arquivoErros`; exits the bench when it cannot start.
inline MedidaProcesso executaMedindo(const QString& programa, const QStringList& argumentos,
                                     const QString& arquivoSaida, const QString& arquivoErros) {
    QList<QByteArray> textos{programa.toLocal8Bit()};
    for (const QString& a : argumentos)
        textos.append(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, arquivoSaida.toLocal8Bit().constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 2, arquivoErros.toLocal8Bit().constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer relogio;
    relogio.start();
    pid_t filho = 0;
    const int erro = posix_spawn(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) {
        std::fprintf(stderr, "Não foi possível iniciar %s\n", qPrintable(programa));
        std::exit(1);
    }
    int situacao = 0;
    rusage uso{};
    wait4(filho, &situacao, 0, &uso);
    MedidaProcesso medida;
    medida.tempo.relogio = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
    medida.tempo.cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                       static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    medida.picoMiB = static_cast<double>(uso.ru_maxrss) / 1024.0; // KiB on Linux
    medida.codigo = WIFEXITED(situacao) ? WEXITSTATUS(situacao) : -1;
    return medida;
}

} // namespace bench
