// Writes the same mixed grid (numbers, accented texts, dates) to .xls and to .xlsx and prints, per
// format, the wall and CPU time, the peak resident memory and the file size, against the floor of
// the same work measured in the same run: for .xlsx, libxlsxwriter's C API writing the same cells
// directly; for .xls, a buffer of the .xls file's size written the way the writer writes its file.
//
//   bench_planilha [--fator N] [--vezes N] [--pg [CONEXAO]] [--linhas N] [--colunas N] [--pasta DIR]
//
// --fator multiplies the rows (20,000 per factor, of 20 columns); the times are the minimum of
// --vezes runs, the peak memory the highest. Each format runs in a child process of its own, so
// the peak memory (ru_maxrss from wait4) is that format's alone and not the highest of the run so
// far. There is no database here: --pg is accepted, so that every bench takes the same options,
// and ignored with a note.

#include "platform/planilha/planilha.h"

#include "../comum/MedidaBench.h"

#include <xlsxwriter.h>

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
#include <stdexcept>
#include <string>

using namespace zerix::planilha;

namespace {

constexpr int kLinhasPorFator = 20000;

struct Opcoes {
    bench::OpcoesComuns comuns;
    int linhas = kLinhasPorFator;
    int colunas = 20;
    QString pasta;
};

const char* const kCidades[] = {"São Paulo", "Ribeirão Preto", "Florianópolis", "Maceió", "Goiânia"};

QDate dataDaCelula(int linha, int coluna) {
    return QDate(2024, 1, 1).addDays((linha + coluna) % 366);
}

Celula celula(int linha, int coluna) {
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
        return Celula::data(dataDaCelula(linha, coluna));
    default:
        return Celula::texto(QString::fromUtf8(kCidades[(linha + coluna) % 5]));
    }
}

// Rows per sheet, the header included: the .xls limit, so that both formats (and the floor) write
// the same sheets and --fator can grow past one .xls sheet.
constexpr int kLinhasPorAba = 65536;

QString nomeDaAba(int aba) {
    return aba == 1 ? QStringLiteral("Grade") : QStringLiteral("Grade %1").arg(aba);
}

// Walks the grid's rows as they go to the file: NOVAABA(n) where a sheet starts, then LINHA(g, r)
// for its header (g = 0) and for each data row g at row r of the current sheet.
void percorreAbas(int linhas, const std::function<void(int)>& novaAba,
                  const std::function<void(int, int)>& linha) {
    int aba = 0;
    int linhaNaAba = kLinhasPorAba;
    for (int g = 1; g < linhas || aba == 0; ++g) {
        if (linhaNaAba == kLinhasPorAba) {
            novaAba(++aba);
            linha(0, 0);
            linhaNaAba = 1;
        }
        if (g < linhas)
            linha(g, linhaNaAba++);
    }
}

void escreveGrade(const QString& caminho, const Opcoes& opcoes) {
    auto escritor = criaEscritorPlanilha(caminho);
    QList<Celula> linha(opcoes.colunas);
    percorreAbas(
        opcoes.linhas,
        [&](int aba) { escritor->novaAba(nomeDaAba(aba), QList<double>(opcoes.colunas, 15.0)); },
        [&](int g, int) {
            for (int c = 0; c < opcoes.colunas; ++c)
                linha[c] = celula(g, c);
            escritor->escreveLinha(linha);
        });
    escritor->conclui();
}

// The cells alone, built and dropped: the part of every writer's time that is this bench's input.
void montaCelulas(const Opcoes& opcoes) {
    QList<Celula> linha(opcoes.colunas);
    for (int l = 0; l < opcoes.linhas; ++l)
        for (int c = 0; c < opcoes.colunas; ++c)
            linha[c] = celula(l, c);
}

// The .xlsx floor: the same cells, widths and formats straight through libxlsxwriter's C API, in
// the same constant-memory mode, texts formatted into a C buffer.
void escreveXlsxDireto(const QString& caminho, const Opcoes& opcoes) {
    lxw_workbook_options opcoesLivro{};
    opcoesLivro.constant_memory = LXW_TRUE;
    lxw_workbook* livro = workbook_new_opt(QFile::encodeName(caminho).constData(), &opcoesLivro);
    if (!livro)
        throw std::runtime_error("workbook_new_opt falhou");
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    const qint64 diaZeroExcel = QDate(1899, 12, 30).toJulianDay();
    lxw_worksheet* aba = nullptr;
    char texto[64];
    const auto novaAba = [&](int numero) {
        aba = workbook_add_worksheet(livro, nomeDaAba(numero).toUtf8().constData());
        worksheet_set_column(aba, 0, static_cast<lxw_col_t>(opcoes.colunas - 1), 15.0, nullptr);
    };
    const auto escreveLinha = [&](int l, int naAba) {
        const auto linha = static_cast<lxw_row_t>(naAba);
        for (int c = 0; c < opcoes.colunas; ++c) {
            const auto coluna = static_cast<lxw_col_t>(c);
            if (l == 0) {
                std::snprintf(texto, sizeof texto, "Coluna %d ção", c);
                worksheet_write_string(aba, linha, coluna, texto, negrito);
                continue;
            }
            switch (c % 5) {
            case 0:
                worksheet_write_number(aba, linha, coluna, l * 10.0 + c, nullptr);
                break;
            case 1:
                worksheet_write_number(aba, linha, coluna, l * 1.37 + c / 3.0, nullptr);
                break;
            case 2:
                std::snprintf(texto, sizeof texto, "Padaria Pão de Açúcar %d", l);
                worksheet_write_string(aba, linha, coluna, texto, nullptr);
                break;
            case 3:
                worksheet_write_number(aba, linha, coluna,
                                       static_cast<double>(dataDaCelula(l, c).toJulianDay() - diaZeroExcel),
                                       data);
                break;
            default:
                worksheet_write_string(aba, linha, coluna, kCidades[(l + c) % 5], nullptr);
            }
        }
    };
    percorreAbas(opcoes.linhas, novaAba, escreveLinha);
    if (workbook_close(livro) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close falhou");
}

// The .xls floor: a file of the same size written as the writer writes (to a temporary file
// renamed at the end) -- the bytes any .xls of these cells must put on disk, with no formatting.
void escreveBuffer(const QString& caminho, qint64 tamanho) {
    const QString temporario = caminho + QStringLiteral(".tmp");
    QFile arquivo(temporario);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error("não foi possível criar o arquivo do buffer");
    const QByteArray bloco(64 * 1024, 'x');
    for (qint64 restante = tamanho; restante > 0; restante -= bloco.size())
        if (arquivo.write(bloco.constData(), std::min<qint64>(restante, bloco.size())) < 0)
            throw std::runtime_error("falha ao escrever o buffer");
    arquivo.close();
    QFile::remove(caminho);
    if (!QFile::rename(temporario, caminho))
        throw std::runtime_error("falha ao renomear o buffer");
}

struct Medida {
    bool ok = false;
    bench::Tempo tempo; // CPU: user + system, what the work cost, whatever else the machine was doing
    double picoMiB = 0.0;
};

// Runs `trabalho` in a child process and measures it there.
Medida medeEmProcessoFilho(const std::function<void()>& trabalho) {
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
        } catch (const std::exception& erro) {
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
    medida.tempo.relogio = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
    medida.tempo.cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                       static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    medida.picoMiB = static_cast<double>(uso.ru_maxrss) / 1024.0; // kilobytes on Linux
    medida.ok = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return medida;
}

// --vezes children of the same work: the least time of each clock, the highest peak.
Medida medeVezes(int vezes, const std::function<void()>& trabalho) {
    QList<bench::Tempo> tempos;
    Medida resultado;
    resultado.ok = true;
    for (int vez = 0; vez < vezes; ++vez) {
        const Medida medida = medeEmProcessoFilho(trabalho);
        resultado.ok = resultado.ok && medida.ok;
        tempos.append(medida.tempo);
        resultado.picoMiB = std::max(resultado.picoMiB, medida.picoMiB);
    }
    resultado.tempo = bench::minimo(tempos);
    return resultado;
}

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(
        stderr,
        "%s\nuso: bench_planilha [--fator N] [--vezes N] [--pg [CONEXAO]] [--linhas N] [--colunas N] "
        "[--pasta DIR]\n",
        motivo);
    std::exit(2);
}

Opcoes leOpcoes(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    Opcoes opcoes;
    const bool pediuPostgres = bench::retiraOpcaoPostgres(argumentos);
    opcoes.comuns = bench::leOpcoesDoBench(
        argumentos, uso,
        {{"--linhas", &opcoes.linhas, true}, {"--colunas", &opcoes.colunas}, {"--pasta", &opcoes.pasta}});
    opcoes.comuns.postgres = pediuPostgres;
    return opcoes;
}

double tamanhoMiB(const QString& caminho) {
    return static_cast<double>(QFileInfo(caminho).size()) / (1024.0 * 1024.0);
}

void imprimeMedida(const char* rotulo, const Medida& medida, const QString& caminho) {
    if (caminho.isEmpty())
        std::printf("%-34s %10.3f %9.3f %22.1f %14s\n", rotulo, medida.tempo.relogio, medida.tempo.cpu,
                    medida.picoMiB, "-");
    else
        std::printf("%-34s %10.3f %9.3f %22.1f %14.2f\n", rotulo, medida.tempo.relogio, medida.tempo.cpu,
                    medida.picoMiB, tamanhoMiB(caminho));
}

} // namespace

int main(int argc, char** argv) {
    const Opcoes opcoes = leOpcoes(argc, argv);
    QTemporaryDir temporaria;
    const QDir pasta(opcoes.pasta.isEmpty() ? temporaria.path() : opcoes.pasta);
    const int vezes = opcoes.comuns.vezes;

    std::printf("bench_planilha: fator %d, %d linhas x %d colunas (números, textos acentuados, datas) em "
                "abas de até %d "
                "linhas; tempos: mínimo de %d execuções, pico: o maior\n",
                opcoes.comuns.fator, opcoes.linhas, opcoes.colunas, kLinhasPorAba, vezes);
    if (opcoes.comuns.postgres)
        std::printf("  (--pg ignorado: este bench não usa banco de dados)\n");
    std::printf("%-34s %10s %9s %22s %14s\n", "formato", "tempo (s)", "CPU (s)", "pico de memória (MiB)",
                "arquivo (MiB)");
    const Medida base = medeVezes(vezes, [] {});
    imprimeMedida("(nenhum)", base, {});
    imprimeMedida("(só montar as células)", medeVezes(vezes, [&] { montaCelulas(opcoes); }), {});

    int falhas = 0;
    Medida medidas[2];
    const char* const extensoes[] = {"xls", "xlsx"};
    for (int f = 0; f < 2; ++f) {
        const QString caminho = pasta.filePath(QStringLiteral("bench.%1").arg(QLatin1String(extensoes[f])));
        medidas[f] = medeVezes(vezes, [&] { escreveGrade(caminho, opcoes); });
        if (!medidas[f].ok) {
            std::printf("%-34s falhou\n", extensoes[f]);
            ++falhas;
            continue;
        }
        imprimeMedida(extensoes[f], medidas[f], caminho);
    }
    if (falhas > 0)
        return 1;

    const QString caminhoXls = pasta.filePath(QStringLiteral("bench.xls"));
    const QString caminhoBuffer = pasta.filePath(QStringLiteral("buffer.bin"));
    const qint64 tamanhoXls = QFileInfo(caminhoXls).size();
    const Medida buffer = medeVezes(vezes, [&] { escreveBuffer(caminhoBuffer, tamanhoXls); });
    const QString caminhoDireto = pasta.filePath(QStringLiteral("direto.xlsx"));
    const Medida direto = medeVezes(vezes, [&] { escreveXlsxDireto(caminhoDireto, opcoes); });
    if (!buffer.ok || !direto.ok) {
        std::printf("os pisos de comparação falharam\n");
        return 1;
    }
    imprimeMedida("piso .xls: buffer do mesmo tamanho", buffer, caminhoBuffer);
    imprimeMedida("piso .xlsx: libxlsxwriter direto", direto, caminhoDireto);
    const double mib = static_cast<double>(tamanhoXls) / (1024.0 * 1024.0);
    std::printf("  .xls: %.1f MiB/s pelo escritor, %.1f MiB/s só gravando o buffer\n",
                bench::razao(mib, medidas[0].tempo.relogio), bench::razao(mib, buffer.tempo.relogio));
    bench::imprimeRazao("razão .xls / buffer do mesmo tamanho:", medidas[0].tempo, buffer.tempo);
    bench::imprimeRazao("razão .xlsx / libxlsxwriter direto:", medidas[1].tempo, direto.tempo);
    std::printf("  (cada tempo inclui a criação e a saída do processo filho: veja a linha \"(nenhum)\")\n");
    return 0;
}
