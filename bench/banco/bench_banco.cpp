// Time of the shared routines that every screen calls, on the embedded SQLite base or, with --pg,
// on PostgreSQL: one line per routine with the number of calls, wall and CPU time, the time per
// call, and the same statements replayed in the database's own shell (sqlite3 or psql).
//
//   bench_banco [--fator N] [--vezes N] [--pg [CONEXAO]] [--chamadas N] [--manter]
//
// --chamadas (1,000 by default, times --fator) is the number of calls of the cheap routines; those
// that commit once per call (a write and its sync to disk each) make a tenth of them. Every figure
// is the minimum of --vezes runs, each on a base created for it. The statements of one more run are
// captured as the routines send them and replayed in the shell on a base created the same way; the
// shell's start (load, attach; or psql's connection) is timed alone and taken off. The base's
// creation is compared with the schema script run by the shell in one transaction, and opening a
// session with the shell's own start. --pg creates its databases on that server (ZERIX_TESTE_PG
// when no text is given; a role with CREATEDB) and drops them at the end. --manter keeps the
// folder with the bases and the captured scripts.

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "plugin/U_Rotinas.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Opcoes {
    bench::OpcoesComuns comuns;
    int chamadas = 1000;
    bool manter = false;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr,
                 "%s\nUso: bench_banco [--fator N] [--vezes N] [--pg [CONEXAO]] [--chamadas N] [--manter]\n",
                 motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.comuns = bench::leOpcoesDoBench(
        argumentos.mid(1), uso, {{"--chamadas", &opcoes.chamadas, true}, {"--manter", &opcoes.manter}});
    return opcoes;
}

// One shared routine called some times in a row on the same session. A list written in one go
// (in one transaction, or in one statement) is a single call holding VALORES values.
struct Rotina {
    const char* rotulo;
    int valores;
    int repeticoes;
    std::function<void(const BancoDados&, int)> chamada;
};

QList<Rotina> rotinas(int chamadas) {
    const int confirmadas = std::max(1, chamadas / 10);
    return {
        {"ProximoSequencial (cada um confirmado)", confirmadas, confirmadas,
         [](const BancoDados& banco, int) {
             ProximoSequencial(banco, QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO"));
         }},
        {"DataHoraServidor", chamadas, chamadas,
         [](const BancoDados& banco, int) { DataHoraServidor(banco); }},
        {"GravaClausulaIn (número, cada um confirmado)", confirmadas, confirmadas,
         [](const BancoDados& banco, int i) { GravaClausulaIn(banco, 1, static_cast<double>(i)); }},
        {"LimpaClausulaIn (da lista acima)", 1, 1,
         [](const BancoDados& banco, int) { LimpaClausulaIn(banco, 1); }},
        {"GravaClausulaIn (texto, numa transação)", chamadas, 1,
         [chamadas](const BancoDados& banco, int) {
             Transacao transacao(banco);
             for (int v = 0; v < chamadas; ++v)
                 GravaClausulaIn(banco, 2, QStringLiteral("PEDIDO-%1").arg(v));
             transacao.confirma();
         }},
        {"LimpaClausulaIn (da lista acima)", 1, 1,
         [](const BancoDados& banco, int) { LimpaClausulaIn(banco, 2); }},
        {"GravaClausulaInNumeros (a lista num comando)", chamadas, 1,
         [chamadas](const BancoDados& banco, int) {
             QList<qint64> numeros;
             numeros.reserve(chamadas);
             for (int v = 0; v < chamadas; ++v)
                 numeros.append(v);
             GravaClausulaInNumeros(banco, 3, numeros);
         }},
        {"LimpaClausulaIn (da lista acima)", 1, 1,
         [](const BancoDados& banco, int) { LimpaClausulaIn(banco, 3); }},
    };
}

// Where the bases of the runs live: folders of a temporary directory, or databases of their own on
// the server (kept alive while the base is in use).
class Bases {
public:
    Bases(const Opcoes& opcoes, QString pasta) : opcoes_(opcoes), pasta_(std::move(pasta)) {}

    EnderecoBase nova(const char* nome) {
        if (!opcoes_.comuns.postgres)
            return EnderecoBase{
                QDir(pasta_).filePath(QStringLiteral("%1%2").arg(QLatin1String(nome)).arg(++conta_)), {}};
        // A prefix per base: the helper adds only the process id to it.
        const QByteArray prefixo =
            QByteArrayLiteral("zerix_bench_banco_") + nome + QByteArray::number(++conta_);
        servidores_.push_back(
            std::make_unique<bench::BancoPostgresBench>(opcoes_.comuns.conexaoPostgres, prefixo.constData()));
        return servidores_.back()->endereco();
    }
    QString arquivo(const QString& nome) const { return QDir(pasta_).filePath(nome); }
    bool postgres() const { return opcoes_.comuns.postgres; }

    // The shell on a base, its start (PARTIDA) taken off.
    bench::Tempo noShell(const EnderecoBase& endereco, const QByteArray& comandos,
                         const bench::Tempo& partida) {
        const QString cheio = arquivo(QStringLiteral("cheio%1.sql").arg(++conta_));
        if (!bench::gravaArquivo(cheio, preambulo(endereco) + comandos))
            throw Erro(QStringLiteral("Não foi possível escrever %1").arg(cheio));
        return bench::menos(executa(endereco, cheio), partida);
    }
    // The shell's own start on a base (load and attach, or psql's connection): an empty script,
    // the least of three starts, so that the noise of one start does not go into every figure.
    bench::Tempo partida(const EnderecoBase& endereco) {
        const QString vazio = arquivo(QStringLiteral("vazio%1.sql").arg(++conta_));
        if (!bench::gravaArquivo(vazio, preambulo(endereco)))
            throw Erro(QStringLiteral("Não foi possível escrever %1").arg(vazio));
        QList<bench::Tempo> tempos;
        for (int vez = 0; vez < 3; ++vez)
            tempos.append(executa(endereco, vazio));
        return bench::minimo(tempos);
    }

private:
    QByteArray preambulo(const EnderecoBase& endereco) const {
        return postgres() ? QByteArray() : bench::preambuloSqlite(endereco.pastaSqlite).toUtf8();
    }
    bench::Tempo executa(const EnderecoBase& endereco, const QString& roteiro) const {
        return postgres() ? bench::executaPsql(endereco.conexaoPostgres, roteiro)
                          : bench::executaSqlite3(endereco.pastaSqlite, roteiro);
    }

    const Opcoes& opcoes_;
    QString pasta_;
    int conta_ = 0;
    std::vector<std::unique_ptr<bench::BancoPostgresBench>> servidores_;
};

struct Figuras {
    bench::Tempo criacao;
    bench::Tempo abertura; // per session
    QList<bench::Tempo> rotinas;
};

void iniciaCaptura(bool postgres, QFile* roteiro) {
    if (postgres)
        bench::iniciaCapturaPostgres(roteiro);
    else
        bench::iniciaCaptura(roteiro);
}

void terminaCaptura() {
    bench::terminaCaptura();
    bench::terminaCapturaPostgres();
}

// One run on a base of its own; CAPTURAS, when given, receive each routine's statements.
Figuras umaVez(Bases& bases, const QList<Rotina>& lista, int sessoes, const QStringList* capturas = nullptr) {
    Figuras figuras;
    const EnderecoBase endereco = bases.nova("base");
    std::unique_ptr<BaseHost> base;
    figuras.criacao = bench::mede([&] { base = BaseHost::cria(endereco); });
    const bench::Tempo aberturas = bench::mede([&] {
        for (int s = 0; s < sessoes; ++s)
            BaseHost::abre(endereco);
    });
    figuras.abertura = {aberturas.relogio / sessoes, aberturas.cpu / sessoes};
    for (int r = 0; r < lista.size(); ++r) {
        const Rotina& rotina = lista[r];
        std::optional<QFile> roteiro;
        if (capturas) {
            roteiro.emplace(capturas->at(r));
            if (!roteiro->open(QIODevice::WriteOnly))
                throw Erro(QStringLiteral("Não foi possível criar %1").arg(capturas->at(r)));
            iniciaCaptura(bases.postgres(), &*roteiro);
        }
        figuras.rotinas.append(bench::mede([&] {
            for (int i = 0; i < rotina.repeticoes; ++i)
                rotina.chamada(base->banco(), i);
        }));
        terminaCaptura();
    }
    return figuras;
}

QByteArray leArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1").arg(caminho));
    return arquivo.readAll();
}

// The schema script as the shell runs it: one transaction, as the host runs it.
QByteArray esquemaNoShell(bool postgres) {
    return "BEGIN;\n" +
           BaseHost::scriptEsquema(postgres ? TipoBanco::PostgreSQL : TipoBanco::SQLite).toUtf8() +
           "\nCOMMIT;\n";
}

// The same work in the shell, run after run: the schema on an empty base, the start alone, and
// each routine's captured statements in order on that base.
Figuras noShell(Bases& bases, const QStringList& capturas, const QByteArray& esquema) {
    Figuras figuras;
    const EnderecoBase endereco = bases.nova("shell");
    if (!bases.postgres() && !QDir().mkpath(endereco.pastaSqlite))
        throw Erro(QStringLiteral("Não foi possível criar a pasta %1").arg(endereco.pastaSqlite));
    const bench::Tempo partidaVazia = bases.partida(endereco);
    figuras.criacao = bases.noShell(endereco, esquema, partidaVazia);
    figuras.abertura = bases.partida(endereco);
    for (const QString& captura : capturas)
        figuras.rotinas.append(bases.noShell(endereco, leArquivo(captura), figuras.abertura));
    return figuras;
}

Figuras minimoDe(const QList<Figuras>& execucoes) {
    Figuras menor;
    QList<bench::Tempo> criacoes, aberturas;
    for (const Figuras& f : execucoes) {
        criacoes.append(f.criacao);
        aberturas.append(f.abertura);
    }
    menor.criacao = bench::minimo(criacoes);
    menor.abertura = bench::minimo(aberturas);
    for (int r = 0; r < execucoes.first().rotinas.size(); ++r) {
        QList<bench::Tempo> tempos;
        for (const Figuras& f : execucoes)
            tempos.append(f.rotinas[r]);
        menor.rotinas.append(bench::minimo(tempos));
    }
    return menor;
}

// Below this the shell's figure is within the noise of its own start (one process, or one psql
// connection, taken off another): no ratio is printed.
constexpr double kRuidoPartidaS = 0.010;

void imprimeRotina(const char* rotulo, int chamadas, const bench::Tempo& acao, const bench::Tempo& shell) {
    std::printf("  %-46s %7d %10.1f %10.1f %10.1f %10.1f %10.1f", rotulo, chamadas, acao.relogio * 1e3,
                acao.cpu * 1e3, acao.relogio * 1e6 / chamadas, shell.relogio * 1e3, shell.cpu * 1e3);
    if (shell.relogio < kRuidoPartidaS)
        std::printf("  (no ruído da partida)\n");
    else
        std::printf(" %7.2fx %7.2fx\n", bench::razao(acao.relogio, shell.relogio),
                    bench::razao(acao.cpu, shell.cpu));
}

void mede(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    pasta.setAutoRemove(!opcoes.manter);
    if (opcoes.manter)
        std::printf("arquivos mantidos em %s\n", qPrintable(pasta.path()));
    Bases bases(opcoes, pasta.path());
    const QList<Rotina> lista = rotinas(opcoes.chamadas);
    const int sessoes = std::max(1, opcoes.chamadas / 100);

    QList<Figuras> execucoes;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez)
        execucoes.append(umaVez(bases, lista, sessoes));
    QStringList capturas;
    for (int r = 0; r < lista.size(); ++r)
        capturas << bases.arquivo(QStringLiteral("rotina%1.sql").arg(r));
    umaVez(bases, lista, 1, &capturas);
    QList<Figuras> noShellExecucoes;
    const QByteArray esquema = esquemaNoShell(bases.postgres());
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez)
        noShellExecucoes.append(noShell(bases, capturas, esquema));
    const Figuras acao = minimoDe(execucoes);
    const Figuras shell = minimoDe(noShellExecucoes);

    const char* programa = bases.postgres() ? "psql" : "sqlite3";
    std::printf(
        "bench_banco: %s, fator %d, %d chamadas (%d nas confirmadas uma a uma); mínimo de %d execuções\n",
        bases.postgres() ? "PostgreSQL" : "SQLite", opcoes.comuns.fator, opcoes.chamadas,
        std::max(1, opcoes.chamadas / 10), opcoes.comuns.vezes);
    std::printf("  %-46s %7s %10s %10s %10s %10s %10s %8s %8s\n", "rotina", "chamadas", "total ms", "CPU ms",
                "cada µs", "shell ms", "shell CPU", "razão", "r. CPU");
    imprimeRotina("criação da base (esquema completo)", 1, acao.criacao, shell.criacao);
    imprimeRotina("abertura de outra sessão (BaseHost::abre)", sessoes,
                  {acao.abertura.relogio * sessoes, acao.abertura.cpu * sessoes},
                  {shell.abertura.relogio * sessoes, shell.abertura.cpu * sessoes});
    bench::Tempo totalAcao, totalShell;
    for (int r = 0; r < lista.size(); ++r) {
        imprimeRotina(lista[r].rotulo, lista[r].valores, acao.rotinas[r], shell.rotinas[r]);
        totalAcao = {totalAcao.relogio + acao.rotinas[r].relogio, totalAcao.cpu + acao.rotinas[r].cpu};
        totalShell = {totalShell.relogio + shell.rotinas[r].relogio, totalShell.cpu + shell.rotinas[r].cpu};
    }
    std::printf("  (shell: o esquema em %s numa transação; na abertura, a partida do próprio %s, %s;\n"
                "   nas rotinas, os mesmos comandos capturados, partida descontada)\n",
                programa, programa,
                bases.postgres() ? "a conexão" : "carga da extensão e ATTACH dos esquemas");
    bench::imprimeLinha("rotinas somadas:", totalAcao);
    bench::imprimeLinha(bases.postgres() ? "mesmos comandos no psql (conexão descontada):"
                                         : "mesmos comandos no shell sqlite3 (partida descontada):",
                        totalShell);
    bench::imprimeRazao("razão rotinas / SQL puro:", totalAcao, totalShell);
    if (bases.postgres())
        std::printf(
            "  (no PostgreSQL a CPU é só a do cliente; o servidor trabalha à parte: leia o relógio)\n");
    std::printf("  pico de memória residente do processo: %.1f MiB\n", bench::picoMemoriaMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        mede(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
    return 0;
}
