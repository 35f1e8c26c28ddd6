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
//   bench_console [--pedidos N] [--itens I] [--repeticoes R] [--base PASTA]
//
// With --base an existing folder is used as is (or created there and kept).
#include "console/ConsultasPedidos.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "host/BaseHost.h"
#include "host/DadosDemo.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "platform/interacao/PastaExecucao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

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

constexpr int kEmpresa = 3; // the demo's PathFind company: issue-date filter, ready state 'L'

struct Opcoes {
    int pedidos = 20000;
    int itens = 5;
    int repeticoes = 3;
    QString base;
};

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        const QString valor = argumentos.value(i + 1);
        if (a == QLatin1String("--pedidos"))
            opcoes.pedidos = valor.toInt(), ++i;
        else if (a == QLatin1String("--itens"))
            opcoes.itens = valor.toInt(), ++i;
        else if (a == QLatin1String("--repeticoes"))
            opcoes.repeticoes = std::max(1, valor.toInt()), ++i;
        else if (a == QLatin1String("--base"))
            opcoes.base = valor, ++i;
        else {
            std::fprintf(stderr, "Uso: bench_console [--pedidos N] [--itens I] [--repeticoes R] [--base PASTA]\n");
            std::exit(2);
        }
    }
    return opcoes;
}

// --- figures ------------------------------------------------------------------------------------

qint64 campoStatusKiB(const char* campo) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(static_cast<int>(qstrlen(campo))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak of resident memory again from the current size.
bool zeraPicoMemoria() {
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    return limpa.open(QIODevice::WriteOnly) && limpa.write("5") == 1;
}

double segundosCpu(int quem) {
    rusage uso{};
    getrusage(quem, &uso);
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

struct Tempo {
    double relogio = 0;
    double cpu = 0;
};

template <typename Funcao> Tempo mede(Funcao&& funcao) {
    const double cpu = segundosCpu(RUSAGE_SELF);
    QElapsedTimer relogio;
    relogio.start();
    funcao();
    return {relogio.nsecsElapsed() / 1e9, segundosCpu(RUSAGE_SELF) - cpu};
}

Tempo melhor(const QList<Tempo>& tempos) {
    return *std::min_element(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.relogio < b.relogio; });
}

// --- the base -----------------------------------------------------------------------------------

void preparaBase(const QString& pasta, const Opcoes& opcoes) {
    if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("ZERIX_BASE.db"))))
        return;
    std::fprintf(stderr, "Criando a base: %d pedidos de %d itens...\n", opcoes.pedidos, opcoes.itens);
    auto base = BaseHost::cria(EnderecoBase{pasta, {}});
    criaCadastrosDemo(base->banco());
    criaPedidosProntos(base->banco(), kEmpresa, opcoes.pedidos, opcoes.itens);
}

// --- the same statement in the sqlite3 shell ------------------------------------------------------

QString literal(const QString& texto) { return QLatin1Char('\'') + QString(texto).replace('\'', QStringLiteral("''")) + '\''; }

// The shell opens the base as the host does and binds the same values to the same parameters.
QString roteiroShell(const QString& pastaBase, const QString& extensao, const FiltroPedidos& filtro, bool comConsulta) {
    QString texto = QStringLiteral(".bail on\n.load %1\n").arg(extensao);
    for (const QString& esquema : BaseHost::esquemas())
        texto += QStringLiteral("ATTACH DATABASE %1 AS %2;\n")
                     .arg(literal(QDir(pastaBase).filePath(esquema + QStringLiteral(".db"))), esquema);
    texto += QStringLiteral(".parameter set :CODIGO_EMPRESA %1\n").arg(filtro.empresa);
    // The shell evaluates the value as an expression: the quotes keep the date a text.
    texto += QStringLiteral(".parameter set :DATA_INICIAL \"%1\"\n").arg(literal(filtro.inicial.toString(Qt::ISODate)));
    texto += QStringLiteral(".parameter set :DATA_FINAL \"%1\"\n").arg(literal(filtro.final.toString(Qt::ISODate)));
    texto += QStringLiteral(".output /dev/null\n");
    if (comConsulta)
        texto += sqlPedidos(Dialeto(TipoBanco::SQLite)) + QStringLiteral(";\n");
    return texto;
}

Tempo executaShell(const QString& pastaBase, const QString& roteiro) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("roteiro.sql"));
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return {-1, -1};
    saida.write(roteiro.toUtf8());
    saida.close();
    QProcess shell;
    shell.setProgram(QStringLiteral("sqlite3"));
    shell.setArguments({QStringLiteral("-batch"), QDir(pastaBase).filePath(QStringLiteral("ZERIX_BASE.db"))});
    shell.setStandardInputFile(arquivo);
    const double cpu = segundosCpu(RUSAGE_CHILDREN);
    QElapsedTimer relogio;
    relogio.start();
    shell.start();
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 falhou: %s\n", shell.readAllStandardError().constData());
        std::exit(1);
    }
    return {relogio.nsecsElapsed() / 1e9, segundosCpu(RUSAGE_CHILDREN) - cpu};
}

// The statement's own time: the shell with it less the shell without it (start, attach, load).
Tempo tempoShell(const QString& pastaBase, const FiltroPedidos& filtro, int repeticoes) {
    const QString extensao = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzerix_rotinas_sqlite"));
    QList<Tempo> vazio;
    QList<Tempo> cheio;
    for (int i = 0; i < repeticoes; ++i) {
        vazio.append(executaShell(pastaBase, roteiroShell(pastaBase, extensao, filtro, false)));
        cheio.append(executaShell(pastaBase, roteiroShell(pastaBase, extensao, filtro, true)));
    }
    const Tempo base = melhor(vazio);
    const Tempo total = melhor(cheio);
    return {total.relogio - base.relogio, total.cpu - base.cpu};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    garantePastaExecucao();
    QApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());

    QTemporaryDir temporaria;
    const QString pasta = opcoes.base.isEmpty() ? temporaria.filePath(QStringLiteral("base")) : opcoes.base;
    preparaBase(pasta, opcoes);

    auto base = BaseHost::abre(EnderecoBase{pasta, {}});
    TDataModule_Library modulo(nullptr);
    InteracaoRoteirizada interacao;
    modulo.Database1 = base->banco();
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
    const qint64 antesKiB = campoStatusKiB("VmRSS:");
    const bool picoZerado = zeraPicoMemoria();
    QList<Tempo> localizar;
    for (int i = 0; i < opcoes.repeticoes; ++i)
        localizar.append(mede([&] {
            console.B_Localizar->click();
            QApplication::processEvents();
        }));
    const qint64 picoKiB = campoStatusKiB("VmHWM:");
    if (!console.listaAberta(ListaPedidos::Pendentes) || !interacao.mensagens().isEmpty()) {
        std::fprintf(stderr, "A lista não abriu: %s\n", qPrintable(interacao.textos().join(QLatin1Char('\n'))));
        return 1;
    }
    const int linhas = grade.quantidadeRegistros();
    const Tempo console1 = melhor(localizar);
    const Tempo shell = tempoShell(pasta, filtro, opcoes.repeticoes);

    // 3: "Selecionar Todos" with its repaint, then "Desmarcar Todos" to measure again.
    QList<Tempo> marcar;
    for (int i = 0; i < opcoes.repeticoes; ++i) {
        marcar.append(mede([&] {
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
    const Tempo selecionar = melhor(marcar);

    QTextStream saida(stdout);
    saida << QStringLiteral("bench_console: SQLite, empresa %1 com %2 pedidos pendentes de %3 itens, período %4 a %5 "
                            "(melhor de %6)\n")
                 .arg(kEmpresa)
                 .arg(linhas)
                 .arg(opcoes.itens)
                 .arg(filtro.inicial.toString(QStringLiteral("dd/MM/yyyy")), filtro.final.toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(opcoes.repeticoes);
    saida << QStringLiteral("  Localizar (Q_Pedidos aberto e grid carregado): %1 s de relógio, %2 s de CPU\n")
                 .arg(console1.relogio, 0, 'f', 3)
                 .arg(console1.cpu, 0, 'f', 3);
    saida << QStringLiteral("  mesma consulta no shell sqlite3:               %1 s de relógio, %2 s de CPU\n")
                 .arg(shell.relogio, 0, 'f', 3)
                 .arg(shell.cpu, 0, 'f', 3);
    saida << QStringLiteral("  razão console / shell: %1 (meta: até 1,5)\n").arg(console1.relogio / shell.relogio, 0, 'f', 2);
    saida << QStringLiteral("  memória: %1 MiB antes, pico de %2 MiB ao abrir a lista%3 (meta: abaixo de 300 MB)\n")
                 .arg(antesKiB / 1024.0, 0, 'f', 1)
                 .arg(picoKiB / 1024.0, 0, 'f', 1)
                 .arg(picoZerado ? QString() : QStringLiteral(" (pico do processo inteiro)"));
    saida << QStringLiteral("  Selecionar Todos em %1 linhas, com a repintura: %2 s (meta: abaixo de 1 s); %3 marcadas\n")
                 .arg(linhas)
                 .arg(selecionar.relogio, 0, 'f', 3)
                 .arg(marcados);
    return 0;
}
