// Time of the shared routines that every screen calls, on the embedded SQLite base and, with a
// server, on PostgreSQL: one line per routine with the number of calls, the total and the time
// per call.
//
//   bench_banco [--pg "CONEXAO"] [--vezes N]
//
// --pg (or the environment variable ZERIX_BENCH_PG) names a PostgreSQL server where the bench may
// create a database (libpq connection text of a role with CREATEDB); the bench creates its own
// database there, with the host's schema, and drops it at the end. It never touches a real base.

#include "bench/comum/BasesBench.h"
#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "plugin/U_Rotinas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

struct Opcoes {
    QString conexaoPostgres = qEnvironmentVariable("ZERIX_BENCH_PG");
    int vezes = 10000;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr, "%s\nUso: bench_banco [--pg \"CONEXAO\"] [--vezes N]\n", motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    for (int i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == QLatin1String("--pg") && i + 1 < argumentos.size()) {
            opcoes.conexaoPostgres = argumentos[++i];
        } else if (argumentos[i] == QLatin1String("--vezes") && i + 1 < argumentos.size()) {
            bool ok = false;
            opcoes.vezes = argumentos[++i].toInt(&ok);
            if (!ok || opcoes.vezes <= 0)
                uso("--vezes espera um número positivo.");
        } else {
            uso("Opção desconhecida.");
        }
    }
    return opcoes;
}

void imprimeLinha(const QString& banco, const char* rotina, int vezes, qint64 nanossegundos) {
    std::printf("%-11s %-46s %7d %11.1f %12.1f\n", qPrintable(banco), rotina, vezes, nanossegundos / 1e6,
                nanossegundos / 1e3 / vezes);
    std::fflush(stdout);
}

void mede(const QString& banco, const char* rotina, int vezes, const std::function<void(int)>& chamada) {
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < vezes; ++i)
        chamada(i);
    imprimeLinha(banco, rotina, vezes, relogio.nsecsElapsed());
}

void medeRotinas(const EnderecoBase& endereco, int vezes) {
    QElapsedTimer relogio;
    relogio.start();
    auto base = BaseHost::cria(endereco);
    const BancoDados& banco = base->banco();
    const QString nome = banco.dialeto().nome();
    imprimeLinha(nome, "criação da base (esquema completo)", 1, relogio.nsecsElapsed());

    const int sessoes = std::max(1, vezes / 100);
    mede(nome, "abertura de outra sessão (BaseHost::abre)", sessoes, [&](int) { BaseHost::abre(endereco); });
    mede(nome, "ProximoSequencial", vezes,
         [&](int) { ProximoSequencial(banco, QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO")); });
    mede(nome, "DataHoraServidor", vezes, [&](int) { DataHoraServidor(banco); });
    mede(nome, "GravaClausulaIn (número, cada um confirmado)", vezes,
         [&](int i) { GravaClausulaIn(banco, 1, static_cast<double>(i)); });
    mede(nome, "LimpaClausulaIn (da lista acima)", 1, [&](int) { LimpaClausulaIn(banco, 1); });
    {
        Transacao transacao(banco);
        mede(nome, "GravaClausulaIn (texto, numa transação)", vezes,
             [&](int i) { GravaClausulaIn(banco, 2, QStringLiteral("PEDIDO-%1").arg(i)); });
        transacao.confirma();
    }
    mede(nome, "LimpaClausulaIn (da lista acima)", 1, [&](int) { LimpaClausulaIn(banco, 2); });
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    std::printf("%-11s %-46s %7s %11s %12s\n", "banco", "rotina", "vezes", "total (ms)", "cada (µs)");
    try {
        QTemporaryDir pasta;
        medeRotinas(EnderecoBase{pasta.filePath(QStringLiteral("base")), {}}, opcoes.vezes);
        if (!opcoes.conexaoPostgres.isEmpty()) {
            bench::BancoPostgresBench bancoDoBench(opcoes.conexaoPostgres, "zerix_bench");
            medeRotinas(bancoDoBench.endereco(), opcoes.vezes);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
    return 0;
}
