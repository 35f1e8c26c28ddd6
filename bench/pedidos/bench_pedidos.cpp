// bench_pedidos: "zerix pedidos --json" as a person runs it, on a large company (20,000 orders of
// 5 items in the last 30 days by default):
//
//   1. the zerix binary as a child process, its JSON into a file: wall time, its CPU and its peak
//      of resident memory (wait4's rusage of that one process; goal: under 150 MiB);
//   2. the same query in the database's own shell writing JSON into a file: sqlite3 with
//      ".mode json", or psql with every row wrapped in row_to_json, one object a line (goal: the
//      command within 1.5 times the shell, on CPU on SQLite, on wall on PostgreSQL);
//   3. both again on an empty period, to tell each program's start from its work on the rows.
//
//   bench_pedidos [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I] [--base PASTA]
//
// --fator multiplies the orders (1, 4, 16 to read the growth); every time is the minimum of
// --vezes runs, the memory the largest peak. The command's output is checked to hold as many rows
// as the shell's, and its SHA-256 is printed, to compare the text across builds.
#include "host/BaseHost.h"
#include "platform/interacao/PastaExecucao.h"
#include "plugin/U_Rotinas.h"

#include "../comum/BasesBench.h"
#include "../comum/MedidaBench.h"
#include "../comum/PedidosBench.h"
#include "../comum/ProcessoBench.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using Opcoes = bench::OpcoesPedidos;

// Where the command and the shell run: a SQLite folder or a PostgreSQL database.
struct Destino {
    QString pastaSqlite;
    QString conexaoPostgres;
    bool postgres() const { return !conexaoPostgres.isEmpty(); }
};

// --- the command --------------------------------------------------------------------------------

QString data(const QDate& dia) {
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList argumentosZerix(const Destino& destino, const FiltroPedidos& filtro) {
    QStringList argumentos = destino.postgres() ? QStringList{QStringLiteral("--pg"), destino.conexaoPostgres}
                                                : QStringList{QStringLiteral("--base"), destino.pastaSqlite};
    argumentos << QStringLiteral("pedidos") << QStringLiteral("--empresa") << QString::number(filtro.empresa)
               << QStringLiteral("--de") << data(filtro.inicial) << QStringLiteral("--ate")
               << data(filtro.final) << QStringLiteral("--json");
    return argumentos;
}

struct Execucoes {
    bench::Tempo tempo;
    double picoMiB = 0;
};

// `vezes` runs of the command; the bench stops when one fails, showing its error output.
Execucoes executaZerix(const Destino& destino, const FiltroPedidos& filtro, const QString& saida, int vezes) {
    const QString zerix = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zerix"));
    const QString erros = saida + QStringLiteral(".erros");
    QList<bench::Tempo> tempos;
    Execucoes execucoes;
    for (int i = 0; i < vezes; ++i) {
        const bench::MedidaProcesso medida =
            bench::executaMedindo(zerix, argumentosZerix(destino, filtro), saida, erros);
        if (medida.codigo != 0) {
            QFile texto(erros);
            texto.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "zerix pedidos falhou (%d): %s\n", medida.codigo,
                         texto.readAll().constData());
            std::exit(1);
        }
        tempos.append(medida.tempo);
        execucoes.picoMiB = std::max(execucoes.picoMiB, medida.picoMiB);
    }
    execucoes.tempo = bench::minimo(tempos);
    return execucoes;
}

// --- the database's own shell -------------------------------------------------------------------

// The script that writes the list's rows as JSON into `saida`; without `comConsulta`, only the
// shell's start (load, attach or connection).
QString roteiroShell(const Destino& destino, const FiltroPedidos& filtro, const QString& saida,
                     bool comConsulta) {
    const TipoBanco tipo = destino.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    const QString consulta = bench::consultaPedidosComValores(tipo, filtro);
    if (destino.postgres()) {
        QString roteiro =
            QStringLiteral("\\pset format unaligned\n\\pset tuples_only on\n\\o %1\n").arg(saida);
        if (comConsulta)
            roteiro += QStringLiteral("SELECT row_to_json(LISTA) FROM (%1) LISTA;\n").arg(consulta);
        return roteiro;
    }
    QString roteiro =
        bench::preambuloSqlite(destino.pastaSqlite) + QStringLiteral(".mode json\n.output %1\n").arg(saida);
    if (comConsulta)
        roteiro += consulta + QStringLiteral(";\n");
    return roteiro;
}

bench::Tempo executaShell(const Destino& destino, const QString& roteiro, int vezes) {
    QList<bench::Tempo> tempos;
    for (int i = 0; i < vezes; ++i)
        tempos.append(destino.postgres() ? bench::executaPsql(destino.conexaoPostgres, roteiro)
                                         : bench::executaSqlite3(destino.pastaSqlite, roteiro));
    return bench::minimo(tempos);
}

// --- reading the outputs back -------------------------------------------------------------------

// Rows of a JSON file: the command's objects open on a line "  {"; the shells write one object
// a line.
qint64 contaLinhas(const QString& caminho, bool saidaZerix) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return -1;
    qint64 linhas = 0;
    while (!arquivo.atEnd()) {
        const QByteArray linha = arquivo.readLine();
        if (saidaZerix ? linha == "  {\n" : (linha.startsWith('{') || linha.startsWith("[{")))
            ++linhas;
    }
    return linhas;
}

QByteArray sha256(const QString& caminho) {
    QFile arquivo(caminho);
    QCryptographicHash soma(QCryptographicHash::Sha256);
    if (!arquivo.open(QIODevice::ReadOnly) || !soma.addData(&arquivo))
        return {};
    return soma.result().toHex();
}

// --- the measure --------------------------------------------------------------------------------

void imprimeExecucao(const char* rotulo, const Execucoes& execucao) {
    bench::imprimeLinha(rotulo, execucao.tempo);
    std::printf("  %-52s %9.1f MiB\n", "  pico de memória residente:", execucao.picoMiB);
}

int mede(const Destino& destino, const FiltroPedidos& filtro, const Opcoes& opcoes) {
    QTemporaryDir pasta;
    const QString jsonZerix = pasta.filePath(QStringLiteral("zerix.json"));
    const QString jsonShell = pasta.filePath(QStringLiteral("shell.json"));
    const QString roteiroCheio = pasta.filePath(QStringLiteral("cheio.sql"));
    const QString roteiroVazio = pasta.filePath(QStringLiteral("vazio.sql"));
    if (!bench::gravaArquivo(roteiroCheio, roteiroShell(destino, filtro, jsonShell, true).toUtf8()) ||
        !bench::gravaArquivo(roteiroVazio, roteiroShell(destino, filtro, jsonShell, false).toUtf8()))
        return 1;

    // A period without orders: the command's start, the company's checks and an empty list.
    const FiltroPedidos vazio{filtro.empresa, QDate(2000, 1, 1), QDate(2000, 1, 1)};
    const Execucoes partida = executaZerix(destino, vazio, jsonZerix, opcoes.vezes);
    const Execucoes comando = executaZerix(destino, filtro, jsonZerix, opcoes.vezes);
    const bench::Tempo shellVazio = executaShell(destino, roteiroVazio, opcoes.vezes);
    const bench::Tempo shell = executaShell(destino, roteiroCheio, opcoes.vezes);

    const qint64 linhasZerix = contaLinhas(jsonZerix, true);
    const qint64 linhasShell = contaLinhas(jsonShell, false);
    const char* nomeShell = destino.postgres() ? "psql" : "sqlite3";

    std::printf(
        "bench_pedidos: %s, fator %d, empresa %d com %lld pedidos pendentes de %d itens, período %s a %s "
        "(mínimo de %d execuções)\n",
        destino.postgres() ? "PostgreSQL" : "SQLite", opcoes.fator, filtro.empresa, linhasZerix, opcoes.itens,
        qPrintable(data(filtro.inicial)), qPrintable(data(filtro.final)), opcoes.vezes);
    std::printf("  JSON do comando: %.1f MiB, SHA-256 %s\n",
                static_cast<double>(QFileInfo(jsonZerix).size()) / (1024.0 * 1024.0),
                sha256(jsonZerix).constData());
    imprimeExecucao("zerix pedidos --json (processo inteiro):", comando);
    imprimeExecucao("zerix pedidos --json num período vazio:", partida);
    bench::imprimeLinha(destino.postgres() ? "mesma consulta no psql, row_to_json por linha:"
                                           : "mesma consulta no sqlite3, .mode json:",
                        shell);
    bench::imprimeLinha(
        qPrintable(QStringLiteral("partida do %1 (sem a consulta):").arg(QLatin1String(nomeShell))),
        shellVazio);
    bench::imprimeRazao("razão comando / shell, processos inteiros:", comando.tempo, shell);
    bench::imprimeRazao("razão sem as partidas de cada um:", bench::menos(comando.tempo, partida.tempo),
                        bench::menos(shell, shellVazio));
    std::fflush(stdout);
    if (linhasZerix != linhasShell) {
        std::fprintf(stderr, "O comando escreveu %lld pedidos e o %s %lld.\n", linhasZerix, nomeShell,
                     linhasShell);
        return 1;
    }
    return 0;
}

QDate hojeNoServidor(const BancoDados& banco) {
    return DataHoraServidor(banco).date();
}

int medeSqlite(const Opcoes& opcoes) {
    QTemporaryDir temporaria;
    const QString pasta = opcoes.base.isEmpty() ? temporaria.filePath(QStringLiteral("base")) : opcoes.base;
    QDate hoje;
    if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("ZERIX_BASE.db")))) {
        hoje = hojeNoServidor(BaseHost::abre(EnderecoBase{pasta, {}})->banco());
    } else {
        auto base = BaseHost::cria(EnderecoBase{pasta, {}});
        bench::preenchePedidosProntos(base->banco(), opcoes.pedidos, opcoes.itens);
        hoje = hojeNoServidor(base->banco());
    }
    return mede(Destino{pasta, {}}, bench::filtroPedidos(hoje), opcoes);
}

int medePostgres(const Opcoes& opcoes) {
    bench::BancoPostgresBench banco(opcoes.conexaoPostgres, "zerix_bench_pedidos");
    QDate hoje;
    {
        auto base = BaseHost::cria(banco.endereco());
        bench::preenchePedidosProntos(base->banco(), opcoes.pedidos, opcoes.itens);
        hoje = hojeNoServidor(base->banco());
    } // the bench's own session closes before the command runs
    return mede(Destino{{}, banco.conexaoPsql()}, bench::filtroPedidos(hoje), opcoes);
}

} // namespace

int main(int argc, char* argv[]) {
    garantePastaExecucao();
    QCoreApplication aplicacao(argc, argv);
    const Opcoes opcoes = bench::leOpcoesPedidos(QCoreApplication::arguments(), "bench_pedidos");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // for the command the bench starts
    try {
        return opcoes.conexaoPostgres.isEmpty() ? medeSqlite(opcoes) : medePostgres(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
}
