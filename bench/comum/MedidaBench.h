// What every benchmark shares: the size factor and the number of runs from the command line, wall
// and CPU time of a piece of work (the minimum over the runs), the peak of resident memory, and
// the replay of a .sql file in the database's own shell (sqlite3 or psql) timed from outside, the
// shell's CPU read from the children's rusage.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <variant>

namespace bench {

struct Tempo {
    double relogio = 0;
    double cpu = 0;
};

inline double segundosCpu(int quem) {
    rusage uso{};
    getrusage(quem, &uso);
    return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

template <typename Funcao> Tempo mede(Funcao&& funcao) {
    const double cpu = segundosCpu(RUSAGE_SELF);
    QElapsedTimer relogio;
    relogio.start();
    funcao();
    return {static_cast<double>(relogio.nsecsElapsed()) / 1e9, segundosCpu(RUSAGE_SELF) - cpu};
}

// The minimum of each clock on its own: a busy machine inflates wall and CPU in different runs.
inline Tempo minimo(const QList<Tempo>& tempos) {
    if (tempos.isEmpty())
        return {-1, -1};
    Tempo menor = tempos.first();
    for (const Tempo& t : tempos) {
        menor.relogio = std::min(menor.relogio, t.relogio);
        menor.cpu = std::min(menor.cpu, t.cpu);
    }
    return menor;
}

inline Tempo menos(const Tempo& a, const Tempo& b) {
    return {a.relogio - b.relogio, a.cpu - b.cpu};
}

inline double razao(double parte, double todo) {
    return todo > 0 ? parte / todo : 0.0;
}

// --- memory (Linux) -----------------------------------------------------------------------------

inline qint64 campoStatusKiB(const char* campo) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(static_cast<qsizetype>(qstrlen(campo)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLongLong();
    return -1;
}

inline double picoMemoriaMiB() {
    return static_cast<double>(campoStatusKiB("VmHWM:")) / 1024.0;
}
inline double memoriaAtualMiB() {
    return static_cast<double>(campoStatusKiB("VmRSS:")) / 1024.0;
}

// Starts the peak of resident memory again from the current size; false where the kernel refuses.
inline bool zeraPicoMemoria() {
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    return limpa.open(QIODevice::WriteOnly) && limpa.write("5") == 1;
}

// --- command line -------------------------------------------------------------------------------

struct OpcoesComuns {
    int fator = 1;
    int vezes = 3;
    QString conexaoPostgres; // empty: SQLite only
    bool postgres = false;
};

inline int inteiroPositivo(const QString& texto) {
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok || valor <= 0) {
        std::fprintf(stderr, "Esperado um número positivo: %s\n", qPrintable(texto));
        std::exit(2);
    }
    return valor;
}

// Takes --fator N, --vezes N, --pg [CONEXAO] out of the arguments and leaves the others. Without a
// connection text, --pg uses ZERIX_TESTE_PG (the tests' private cluster).
inline OpcoesComuns leOpcoesComuns(QStringList& argumentos) {
    OpcoesComuns opcoes;
    QStringList resto;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        const bool temValor = i + 1 < argumentos.size();
        if (a == QLatin1String("--fator") && temValor)
            opcoes.fator = inteiroPositivo(argumentos[++i]);
        else if (a == QLatin1String("--vezes") && temValor)
            opcoes.vezes = inteiroPositivo(argumentos[++i]);
        else if (a == QLatin1String("--pg")) {
            opcoes.postgres = true;
            if (temValor && !argumentos[i + 1].startsWith(QLatin1String("--")))
                opcoes.conexaoPostgres = argumentos[++i];
        } else
            resto << a;
    }
    if (opcoes.postgres && opcoes.conexaoPostgres.isEmpty())
        opcoes.conexaoPostgres = qEnvironmentVariable("ZERIX_TESTE_PG");
    if (opcoes.postgres && opcoes.conexaoPostgres.isEmpty()) {
        std::fprintf(stderr, "--pg sem conexão: passe o texto de conexão ou defina ZERIX_TESTE_PG\n");
        std::exit(2);
    }
    argumentos = resto;
    return opcoes;
}

// For a bench without a database: takes --pg and its connection text out of the arguments, so
// that it accepts the same options as the others; true when it was there (the bench notes it).
inline bool retiraOpcaoPostgres(QStringList& argumentos) {
    const qsizetype posicao = argumentos.indexOf(QStringLiteral("--pg"));
    if (posicao < 0)
        return false;
    const bool temTexto =
        posicao + 1 < argumentos.size() && !argumentos[posicao + 1].startsWith(QLatin1String("--"));
    argumentos.remove(posicao, temTexto ? 2 : 1);
    return true;
}

// One option of a bench's own: a whole number, a text or a flag. A size is multiplied by --fator
// unless the command line gives it.
struct OpcaoBench {
    const char* nome;
    std::variant<int*, QString*, bool*> destino;
    bool tamanho = false;
};

// The common options (leOpcoesComuns), then the bench's own, from ARGUMENTOS without the
// program's name. Anything else, or an option without its value, goes to USO, which ends the bench.
inline OpcoesComuns leOpcoesDoBench(QStringList argumentos,
                                    const std::function<void(const char* motivo)>& uso,
                                    std::initializer_list<OpcaoBench> proprias) {
    const OpcoesComuns comuns = leOpcoesComuns(argumentos);
    for (const OpcaoBench& opcao : proprias)
        if (opcao.tamanho)
            *std::get<int*>(opcao.destino) *= comuns.fator;
    for (int i = 0; i < argumentos.size(); ++i) {
        const auto opcao = std::find_if(proprias.begin(), proprias.end(), [&](const OpcaoBench& o) {
            return argumentos[i] == QLatin1String(o.nome);
        });
        if (opcao == proprias.end()) {
            uso("Opção desconhecida.");
            std::exit(2);
        }
        if (const auto* marca = std::get_if<bool*>(&opcao->destino)) {
            **marca = true;
            continue;
        }
        if (i + 1 >= argumentos.size()) {
            uso("Falta o valor de uma opção.");
            std::exit(2);
        }
        if (const auto* numero = std::get_if<int*>(&opcao->destino))
            **numero = inteiroPositivo(argumentos[++i]);
        else
            *std::get<QString*>(opcao->destino) = argumentos[++i];
    }
    return comuns;
}

// --- the database's own shell -------------------------------------------------------------------

inline QString literalSql(const QString& texto) {
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Runs PROGRAMA with the script on its standard input; the time is the whole process, its CPU the
// children's rusage across the wait. Exits the bench when the shell fails: a replay that stopped
// halfway would give a figure that means nothing.
inline Tempo executaShell(const QString& programa, const QStringList& argumentos, const QString& roteiro) {
    QProcess shell;
    shell.setProgram(programa);
    shell.setArguments(argumentos);
    shell.setStandardInputFile(roteiro);
    shell.setStandardOutputFile(QProcess::nullDevice());
    const double cpu = segundosCpu(RUSAGE_CHILDREN);
    QElapsedTimer relogio;
    relogio.start();
    shell.start();
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        std::fprintf(stderr, "%s falhou: %s\n", qPrintable(programa),
                     shell.readAllStandardError().constData());
        std::exit(1);
    }
    return {static_cast<double>(relogio.nsecsElapsed()) / 1e9, segundosCpu(RUSAGE_CHILDREN) - cpu};
}

// sqlite3 on the host's main file of the base folder (the script attaches the schema files).
inline Tempo executaSqlite3(const QString& pastaBase, const QString& roteiro) {
    return executaShell(QStringLiteral("sqlite3"),
                        {QStringLiteral("-batch"), QDir(pastaBase).filePath(QStringLiteral("ZERIX_BASE.db"))},
                        roteiro);
}

// psql on a libpq connection text, stopping at the first error (transactions as the script has them).
inline Tempo executaPsql(const QString& conexao, const QString& roteiro) {
    return executaShell(QStringLiteral("psql"),
                        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conexao},
                        roteiro);
}

inline bool gravaArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(conteudo) == conteudo.size();
}

// One line of figures in the same shape for every bench.
inline void imprimeLinha(const char* rotulo, const Tempo& tempo) {
    std::printf("  %-52s %9.3f s de relógio, %9.3f s de CPU\n", rotulo, tempo.relogio, tempo.cpu);
}

inline void imprimeRazao(const char* rotulo, const Tempo& acao, const Tempo& shell) {
    std::printf("  %-52s %9.2fx no relógio, %8.2fx na CPU\n", rotulo, razao(acao.relogio, shell.relogio),
                razao(acao.cpu, shell.cpu));
}

} // namespace bench
