// Writes the same mixed grid (numbers, accented texts, dates) to .xls and to .xlsx and prints, per
// format, the wall time, the peak resident memory and the file size.
//
//   bench_planilha [--linhas N] [--colunas N] [--pasta DIR]
//
// Each format runs in a child process of its own, so the peak memory (ru_maxrss from wait4) is
// that format's alone and not the highest of the run so far.

#include "platform/planilha/planilha.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using namespace zerix::planilha;

namespace {

struct Opcoes {
    int linhas = 20000;
    int colunas = 20;
    QString pasta;
};

Celula celula(int linha, int coluna) {
    static const QString kCidades[] = {QStringLiteral("São Paulo"), QStringLiteral("Ribeirão Preto"),
                                       QStringLiteral("Florianópolis"), QStringLiteral("Maceió"),
                                       QStringLiteral("Goiânia")};
    if (linha == 0)
        return Celula::texto(QStringLiteral("Coluna %1 ção").arg(coluna)).emNegrito();
    switch (coluna % 5) {
    case 0:
        return Celula::numero(linha * 10.0 + coluna);
    case 1:
        return Celula::numero(linha * 1.37 + coluna / 3.0);
    case 2:
        return Celula::texto(QStringLiteral("Padaria Pão de Açúcar %1").arg(linha));
    case 3:
        return Celula::data(QDate(2024, 1, 1).addDays((linha + coluna) % 366));
    default:
        return Celula::texto(kCidades[(linha + coluna) % 5]);
    }
}

void escreveGrade(const QString &caminho, const Opcoes &opcoes) {
    auto escritor = criaEscritorPlanilha(caminho);
    escritor->novaAba(QStringLiteral("Grade"), QList<double>(opcoes.colunas, 15.0));
    QList<Celula> linha(opcoes.colunas);
    for (int l = 0; l < opcoes.linhas; ++l) {
        for (int c = 0; c < opcoes.colunas; ++c)
            linha[c] = celula(l, c);
        escritor->escreveLinha(linha);
    }
    escritor->conclui();
}

struct Medida {
    bool ok = false;
    double segundos = 0.0;
    double cpu = 0.0; // user + system: what the work cost, whatever else the machine was doing
    double picoMiB = 0.0;
};

// Runs `trabalho` in a child process and measures it there.
Medida medeEmProcessoFilho(const std::function<void()> &trabalho) {
    std::fflush(nullptr); // or the child would print the parent's pending output again
    QElapsedTimer relogio;
    relogio.start();
    const pid_t filho = fork();
    if (filho < 0)
        return {};
    if (filho == 0) {
        int codigo = 0;
        try {
            trabalho();
        } catch (const std::exception &erro) {
            std::fprintf(stderr, "erro: %s\n", erro.what());
            codigo = 1;
        }
        std::fflush(nullptr);
        _exit(codigo);
    }
    int estado = 0;
    rusage uso{};
    if (wait4(filho, &estado, 0, &uso) != filho)
        return {};
    Medida medida;
    medida.segundos = relogio.nsecsElapsed() / 1e9;
    medida.cpu =
        uso.ru_utime.tv_sec + uso.ru_utime.tv_usec / 1e6 + uso.ru_stime.tv_sec + uso.ru_stime.tv_usec / 1e6;
    medida.picoMiB = uso.ru_maxrss / 1024.0; // kilobytes on Linux
    medida.ok = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return medida;
}

bool leOpcoes(int argc, char **argv, Opcoes &opcoes) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--linhas") == 0)
            opcoes.linhas = std::stoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--colunas") == 0)
            opcoes.colunas = std::stoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--pasta") == 0)
            opcoes.pasta = QString::fromLocal8Bit(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && opcoes.linhas > 0 && opcoes.colunas > 0;
}

} // namespace

int main(int argc, char **argv) {
    Opcoes opcoes;
    if (!leOpcoes(argc, argv, opcoes)) {
        std::fprintf(stderr, "uso: bench_planilha [--linhas N] [--colunas N] [--pasta DIR]\n");
        return 2;
    }
    QTemporaryDir temporaria;
    const QDir pasta(opcoes.pasta.isEmpty() ? temporaria.path() : opcoes.pasta);

    std::printf("bench_planilha: %d linhas x %d colunas (números, textos acentuados, datas)\n", opcoes.linhas,
                opcoes.colunas);
    std::printf("%-10s %10s %9s %22s %14s\n", "formato", "tempo (s)", "CPU (s)", "pico de memória (MiB)",
                "arquivo (MiB)");
    const Medida base = medeEmProcessoFilho([] {});
    std::printf("%-10s %10.3f %9.3f %22.1f %14s\n", "(nenhum)", base.segundos, base.cpu, base.picoMiB, "-");

    int falhas = 0;
    for (const char *extensao : {"xls", "xlsx"}) {
        const QString caminho = pasta.filePath(QStringLiteral("bench.%1").arg(QLatin1String(extensao)));
        const Medida medida = medeEmProcessoFilho([&] { escreveGrade(caminho, opcoes); });
        if (!medida.ok) {
            std::printf("%-10s falhou\n", extensao);
            ++falhas;
            continue;
        }
        std::printf("%-10s %10.3f %9.3f %22.1f %14.2f\n", extensao, medida.segundos, medida.cpu,
                    medida.picoMiB, QFileInfo(caminho).size() / (1024.0 * 1024.0));
    }
    return falhas == 0 ? 0 : 1;
}
