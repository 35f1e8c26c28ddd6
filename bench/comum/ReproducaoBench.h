// What the benches of actions that talk to an outside service share: a base of its own for every
// run (a SQLite folder or a PostgreSQL database), the action's statements captured while it runs,
// their replay in the database's own shell on a base filled the same way, and the comparison of
// the action with its floor: the replayed statements plus the network wait (requests x the stub's
// fixed latency).
#pragma once

#include "host/BaseHost.h"
#include "platform/Erro.h"

#include "BasesBench.h"
#include "Captura.h"
#include "MedidaBench.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// CPU of the calling thread only: the action runs on it, while the recording stub answers from
// threads of its own in the same process and must not count as the plug-in's work.
inline double segundosCpuDestaLinha() {
    return segundosCpu(RUSAGE_THREAD);
}

template <typename Funcao> Tempo medeNestaLinha(Funcao&& funcao) {
    const double cpu = segundosCpuDestaLinha();
    QElapsedTimer relogio;
    relogio.start();
    funcao();
    return {static_cast<double>(relogio.nsecsElapsed()) / 1e9, segundosCpuDestaLinha() - cpu};
}

// One fresh base for one run: a new folder under PASTA, or a new database on the server, dropped
// when this goes. The database's name is the prefix and a counter (then the process id): several
// can live at once.
class BaseDaRodada {
public:
    BaseDaRodada(const OpcoesComuns& opcoes, const QString& pasta, const char* prefixo) {
        static int contador = 0;
        const int numero = ++contador;
        if (opcoes.postgres) {
            const QByteArray nome = QByteArray(prefixo) + '_' + QByteArray::number(numero);
            postgres_ = std::make_unique<BancoPostgresBench>(opcoes.conexaoPostgres, nome.constData());
            endereco_ = postgres_->endereco();
        } else {
            endereco_ = EnderecoBase{QDir(pasta).filePath(QStringLiteral("base%1").arg(numero)), {}};
        }
    }

    const EnderecoBase& endereco() const { return endereco_; }
    bool postgres() const { return postgres_ != nullptr; }

    // The start of a shell script on this base: the sqlite3 preamble, nothing for psql.
    QByteArray preambulo() const {
        return postgres() ? QByteArray() : preambuloSqlite(endereco_.pastaSqlite).toUtf8();
    }

    Tempo executaNoShell(const QString& roteiro) const {
        return postgres() ? executaPsql(postgres_->conexaoPsql(), roteiro)
                          : executaSqlite3(endereco_.pastaSqlite, roteiro);
    }

private:
    std::unique_ptr<BancoPostgresBench> postgres_;
    EnderecoBase endereco_;
};

// While it lives, every statement the bench's own code starts goes to ROTEIRO (none when null).
class CapturaDaAcao {
public:
    CapturaDaAcao(QFile* roteiro, bool postgres) {
        if (roteiro && postgres)
            iniciaCapturaPostgres(roteiro);
        else if (roteiro)
            iniciaCaptura(roteiro);
    }
    ~CapturaDaAcao() {
        terminaCaptura();
        terminaCapturaPostgres();
    }
    CapturaDaAcao(const CapturaDaAcao&) = delete;
    CapturaDaAcao& operator=(const CapturaDaAcao&) = delete;
};

inline QByteArray leArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1").arg(caminho));
    return arquivo.readAll();
}

// How a replay gets its base: PREPARA fills a fresh one as the captured run's was before its
// action; RESUMO, after the last script, says what the base holds, and must say what it said
// after the captured run (a replay that did something else would give a figure of nothing).
struct BaseDaReproducao {
    std::function<void(const BancoDados&)> prepara;
    std::function<QString(const BancoDados&)> resumo;
    QString resumoEsperado;
};

// A captured script as one transaction: the run's own BEGIN, COMMIT and ROLLBACK statements
// taken out (each is a line of its own in the capture), the rest between one BEGIN and one
// COMMIT. The floor of an action that commits as it goes is its statements without those
// commits; the check of the replayed base tells whether the script still did the same.
inline QByteArray emUmaTransacao(const QByteArray& roteiro) {
    static const QList<QByteArray> controles{"BEGIN;", "BEGIN IMMEDIATE;", "BEGIN TRANSACTION;", "COMMIT;",
                                             "END;",   "ROLLBACK;",        "COMMIT TRANSACTION;"};
    QByteArray resultado("BEGIN;\n");
    resultado.reserve(roteiro.size() + 16);
    qsizetype inicio = 0;
    while (inicio < roteiro.size()) {
        qsizetype fim = roteiro.indexOf('\n', inicio);
        if (fim < 0)
            fim = roteiro.size();
        const QByteArray linha = roteiro.mid(inicio, fim - inicio);
        if (!controles.contains(linha.trimmed().toUpper()))
            resultado.append(linha).append('\n');
        inicio = fim + 1;
    }
    resultado.append("COMMIT;\n");
    return resultado;
}

// Replays the captured scripts one after the other on a fresh base, VEZES times, each script as
// one transaction and timed on its own with the shell's start (load and attach, or the
// connection) taken off; the minimum of each script's times.
inline QList<Tempo> reproduz(const OpcoesComuns& opcoes, const QString& pasta, const char* prefixo,
                             const QList<QByteArray>& roteiros, const BaseDaReproducao& base) {
    QList<QList<Tempo>> tempos(roteiros.size());
    for (int vez = 0; vez < opcoes.vezes; ++vez) {
        const BaseDaRodada rodada(opcoes, pasta, prefixo);
        base.prepara(BaseHost::cria(rodada.endereco())->banco());
        const QString partida = QDir(pasta).filePath(QStringLiteral("partida.sql"));
        if (!gravaArquivo(partida, rodada.preambulo()))
            throw Erro(QStringLiteral("Não foi possível escrever %1").arg(partida));
        const Tempo tempoPartida = rodada.executaNoShell(partida);
        for (qsizetype i = 0; i < roteiros.size(); ++i) {
            const QString roteiro = QDir(pasta).filePath(QStringLiteral("reproducao%1.sql").arg(i));
            if (!gravaArquivo(roteiro, rodada.preambulo() + emUmaTransacao(roteiros[i])))
                throw Erro(QStringLiteral("Não foi possível escrever %1").arg(roteiro));
            tempos[i].append(menos(rodada.executaNoShell(roteiro), tempoPartida));
        }
        const QString obtido = base.resumo(BaseHost::abre(rodada.endereco())->banco());
        if (obtido != base.resumoEsperado)
            throw Erro(QStringLiteral("A reprodução no shell não deixou a base como a ação: %1, esperado %2")
                           .arg(obtido, base.resumoEsperado));
    }
    QList<Tempo> menores;
    for (const QList<Tempo>& deUmRoteiro : tempos)
        menores.append(minimo(deUmRoteiro));
    return menores;
}

inline const char* rotuloShell(bool postgres) {
    return postgres ? "mesmos comandos no psql (conexão descontada):"
                    : "mesmos comandos no shell sqlite3 (partida descontada):";
}

// The action against its floor: its statements in the shell plus the wait for the replies. The
// floor has no CPU of its own beyond the shell's; what is left is the plug-in's (HTTP client,
// JSON or XML, the driver, its own logic).
// Per unit of the data (order, stop), so that runs at --fator 1, 4 and 16 show the growth: each
// figure per unit stays flat when the action grows linearly.
struct Unidades {
    const char* nome; // "pedido"
    qsizetype quantidade = 0;
};

inline void imprimeComparacaoComRede(const Tempo& acao, const Tempo& shell, bool postgres,
                                     qsizetype requisicoes, int latenciaMs, const Unidades& unidades) {
    const double rede = static_cast<double>(requisicoes) * latenciaMs / 1000.0;
    const Tempo piso{shell.relogio + rede, shell.cpu};
    imprimeLinha(rotuloShell(postgres), shell);
    std::printf("  %-52s %9.3f s (%lld requisições x %d ms)\n", "piso da rede:", rede,
                static_cast<long long>(requisicoes), latenciaMs);
    imprimeLinha("piso (mesmo SQL numa transação + rede):", piso);
    imprimeRazao("razão ação / piso:", acao, piso);
    imprimeLinha("acréscimo do plug-in (ação - piso):", menos(acao, piso));
    if (unidades.quantidade > 0) {
        const double n = static_cast<double>(unidades.quantidade);
        std::printf("  por %-13s ação %8.3f ms de relógio, %8.3f ms de CPU; piso %8.3f ms de relógio "
                    "(%lld; compare --fator 1, 4 e 16)\n",
                    unidades.nome, acao.relogio * 1000 / n, acao.cpu * 1000 / n, piso.relogio * 1000 / n,
                    static_cast<long long>(unidades.quantidade));
    }
    if (postgres)
        std::printf(
            "  (no PostgreSQL a CPU é só a do cliente; o servidor trabalha à parte: leia o relógio)\n");
}

} // namespace bench
