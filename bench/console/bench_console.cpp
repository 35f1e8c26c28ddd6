// bench_console: the console's pending list on a large company (20,000 orders of 5 items in the
// last 30 days by default), on a SQLite base:
//
//   1. "&Localizar" on the hidden console: Q_Pedidos runs and the grid's model fills, against the
//      same statement run by the sqlite3 shell on the same base files (schema files attached as the
//      host attaches them, the host's routines loaded as an extension); both times and their ratio
//      (goal: within 1.5 times the bare SQL);
//   2. peak resident memory of the process while the list opens (goal: under 300 MB);
//   3. "Selecionar Todos" over every row with the console on screen (offscreen), the repaint
//      included (goal: under a second).
//
//   bench_console [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I] [--base PASTA]
//
// --fator multiplies the orders (1, 4, 16 to read the growth); every figure is the minimum of
// --vezes runs. With --pg the same is measured on a database of its own on that PostgreSQL server
// (ZERIX_TESTE_PG when no text is given), against psql. With --base an existing SQLite folder is
// used as is (or created there and kept).
#include "console/ConsultasPedidos.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "host/BaseHost.h"
#include "host/DadosDemo.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "platform/interacao/PastaExecucao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

#include "../comum/BasesBench.h"
#include "../comum/MedidaBench.h"
#include "../comum/PedidosBench.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEmpresa = bench::kEmpresaPedidos;

using Opcoes = bench::OpcoesPedidos;

// --- the base -----------------------------------------------------------------------------------

void preparaBase(const QString& pasta, const Opcoes& opcoes) {
    if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("ZERIX_BASE.db"))))
        return;
    auto base = BaseHost::cria(EnderecoBase{pasta, {}});
    bench::preenchePedidosProntos(base->banco(), opcoes.pedidos, opcoes.itens);
}

// --- the same statement in the database's own shell ---------------------------------------------

// The statement with the filter's values written in as literals, as a person would paste it.
QString consultaComValores(TipoBanco tipo, const FiltroPedidos& filtro) {
    return bench::consultaPedidosComValores(tipo, filtro) + QStringLiteral(";\n");
}

// Where the shell runs: a SQLite folder or a PostgreSQL database.
struct Destino {
    QString pastaSqlite;
    QString conexaoPostgres;
    bool postgres() const { return !conexaoPostgres.isEmpty(); }
};

bench::Tempo executaNoShell(const Destino& destino, const QString& roteiro) {
    return destino.postgres() ? bench::executaPsql(destino.conexaoPostgres, roteiro)
                              : bench::executaSqlite3(destino.pastaSqlite, roteiro);
}

// The statement's own time: the shell with it less the shell without it (start, connection, attach).
bench::Tempo tempoShell(const Destino& destino, const FiltroPedidos& filtro, int vezes) {
    QTemporaryDir pasta;
    const QString vazio = pasta.filePath(QStringLiteral("vazio.sql"));
    const QString cheio = pasta.filePath(QStringLiteral("cheio.sql"));
    const QString preambulo =
        destino.postgres() ? QStringLiteral("\\o /dev/null\n") : bench::preambuloSqlite(destino.pastaSqlite);
    const TipoBanco tipo = destino.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    if (!bench::gravaArquivo(vazio, preambulo.toUtf8()) ||
        !bench::gravaArquivo(cheio, (preambulo + consultaComValores(tipo, filtro)).toUtf8()))
        std::exit(1);
    QList<bench::Tempo> semConsulta;
    QList<bench::Tempo> comConsulta;
    for (int i = 0; i < vezes; ++i) {
        semConsulta.append(executaNoShell(destino, vazio));
        comConsulta.append(executaNoShell(destino, cheio));
    }
    return bench::menos(bench::minimo(comConsulta), bench::minimo(semConsulta));
}

// --- the console --------------------------------------------------------------------------------

int mede(const BancoDados& banco, const Destino& destino, const Opcoes& opcoes) {
    TDataModule_Library modulo(nullptr);
    InteracaoRoteirizada interacao;
    modulo.Database1 = banco;
    modulo.interacao = &interacao;
    SetEmpresa(modulo.Database1, kEmpresa);

    // The console on screen, as a person has it, before the list opens.
    TF_IntegracaoPedidosRoteirizacao console(nullptr, modulo);
    console.show();
    QApplication::processEvents();
    const QDate hoje = DataHoraServidor(modulo.Database1).date();
    const FiltroPedidos filtro{kEmpresa, hoje.addDays(-30), hoje};
    console.edtDataInicial->setDate(filtro.inicial);
    console.edtDataFinal->setDate(filtro.final);
    console.pgPedidos->setCurrentWidget(console.tabPedidoPendente);
    GradeDados& grade = *console.cxGridPendentes;

    // 1 and 2: "&Localizar".
    const double antesMiB = bench::memoriaAtualMiB();
    const bool picoZerado = bench::zeraPicoMemoria();
    QList<bench::Tempo> localizar;
    for (int i = 0; i < opcoes.vezes; ++i)
        localizar.append(bench::mede([&] {
            console.B_Localizar->click();
            QApplication::processEvents();
        }));
    const double picoMiB = bench::picoMemoriaMiB();
    if (!console.listaAberta(ListaPedidos::Pendentes) || !interacao.mensagens().isEmpty()) {
        std::fprintf(stderr, "A lista não abriu: %s\n",
                     qPrintable(interacao.textos().join(QLatin1Char('\n'))));
        return 1;
    }
    const int linhas = grade.quantidadeRegistros();
    const bench::Tempo lista = bench::minimo(localizar);
    const bench::Tempo shell = tempoShell(destino, filtro, opcoes.vezes);

    // 3: "Selecionar Todos" with its repaint, then "Desmarcar Todos" to measure again.
    QList<bench::Tempo> marcar;
    for (int i = 0; i < opcoes.vezes; ++i) {
        marcar.append(bench::mede([&] {
            console.b_SelecionarTodos->click();
            grade.repaint();
            QApplication::processEvents();
        }));
        console.b_DesmarcarTodos->click();
        QApplication::processEvents();
    }
    console.b_SelecionarTodos->click();
    int marcados = 0;
    for (int r = 0; r < grade.quantidadeRegistros(); ++r)
        marcados += grade.valor(r, QStringLiteral("SELECIONADO")).toInt();
    const bench::Tempo selecionar = bench::minimo(marcar);

    std::printf(
        "bench_console: %s, fator %d, empresa %d com %d pedidos pendentes de %d itens, período %s a %s "
        "(mínimo de %d execuções)\n",
        destino.postgres() ? "PostgreSQL" : "SQLite", opcoes.fator, kEmpresa, linhas, opcoes.itens,
        qPrintable(filtro.inicial.toString(QStringLiteral("dd/MM/yyyy"))),
        qPrintable(filtro.final.toString(QStringLiteral("dd/MM/yyyy"))), opcoes.vezes);
    bench::imprimeLinha("Localizar (Q_Pedidos aberto e grid carregado):", lista);
    bench::imprimeLinha(destino.postgres() ? "mesma consulta no psql (conexão descontada):"
                                           : "mesma consulta no shell sqlite3 (partida descontada):",
                        shell);
    bench::imprimeRazao("razão console / shell:", lista, shell);
    std::printf("  memória: %.1f MiB antes, pico de %.1f MiB ao abrir a lista%s\n", antesMiB, picoMiB,
                picoZerado ? "" : " (pico do processo inteiro)");
    bench::imprimeLinha(
        qPrintable(QStringLiteral("Selecionar Todos em %1 linhas, com a repintura:").arg(linhas)),
        selecionar);
    std::printf("  %d linhas marcadas\n", marcados);
    std::fflush(stdout);
    return marcados == linhas ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    garantePastaExecucao();
    QApplication aplicacao(argc, argv);
    const Opcoes opcoes = bench::leOpcoesPedidos(QCoreApplication::arguments(), "bench_console");
    try {
        if (opcoes.conexaoPostgres.isEmpty()) {
            QTemporaryDir temporaria;
            const QString pasta =
                opcoes.base.isEmpty() ? temporaria.filePath(QStringLiteral("base")) : opcoes.base;
            preparaBase(pasta, opcoes);
            auto base = BaseHost::abre(EnderecoBase{pasta, {}});
            return mede(base->banco(), Destino{pasta, {}}, opcoes);
        }
        bench::BancoPostgresBench bancoDoBench(opcoes.conexaoPostgres, "zerix_bench_console");
        int resultado = 1;
        {
            auto base = BaseHost::cria(bancoDoBench.endereco());
            bench::preenchePedidosProntos(base->banco(), opcoes.pedidos, opcoes.itens);
            resultado = mede(base->banco(), Destino{{}, bancoDoBench.conexaoPsql()}, opcoes);
        }
        return resultado;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
}
