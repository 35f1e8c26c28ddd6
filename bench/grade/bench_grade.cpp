// Time of what a screen does with a large grid (20,000 rows of 20 columns per --fator): loading it
// from a query on the host's base, and the rest of its work (filter, tick all, footer, paint,
// group, export to .xls and .xlsx), one line per step with wall and CPU time. The load is compared
// with the floor of the same work in the same run: the same query's rows read by a bare QSqlQuery
// loop on the same connection, and the same query replayed in the database's own shell (sqlite3,
// or psql), its start timed alone and taken off.
//
//   bench_grade [--fator N] [--vezes N] [--pg [CONEXAO]] [--linhas N]
//
// Every figure is the minimum of --vezes runs, each on a grid of its own; the peak resident memory
// is the first run's (the bench's own copy of the rows, for the load from memory, included).
// --pg puts the rows in a database of its own on that PostgreSQL server (ZERIX_TESTE_PG when no
// text is given; a role with CREATEDB), dropped at the end. Headless (offscreen) unless
// QT_QPA_PLATFORM says otherwise.

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/planilha/planilha.h"
#include "plugin/U_ExportaGrid.h"

#include "../comum/BasesBench.h"
#include "../comum/MedidaBench.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using zerix::planilha::Formato;
using zerix::planilha::formatoPelaExtensao;
using zerix::planilha::limitesDoFormato;

namespace {

constexpr int kLinhasPorFator = 20000;
constexpr int kColunasTexto = 16;

struct Opcoes {
    bench::OpcoesComuns comuns;
    int linhas = kLinhasPorFator;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr, "%s\nUso: bench_grade [--fator N] [--vezes N] [--pg [CONEXAO]] [--linhas N]\n",
                 motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.comuns = bench::leOpcoesDoBench(argumentos.mid(1), uso, {{"--linhas", &opcoes.linhas, true}});
    return opcoes;
}

QList<ColunaGrade> colunas() {
    QList<ColunaGrade> lista{ColunaGrade::marcacaoSelecionado(),
                             ColunaGrade::numero(QStringLiteral("PEDIDO"), QStringLiteral("Pedido"))};
    ColunaGrade peso =
        ColunaGrade::numero(QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("##,##0.00"));
    peso.resumo = ResumoRodape::Soma;
    lista.append(peso);
    lista.append(ColunaGrade::data(QStringLiteral("EMISSAO"), QStringLiteral("Emissão")));
    for (int c = 0; c < kColunasTexto; ++c)
        lista.append(ColunaGrade::texto(QStringLiteral("TEXTO%1").arg(c), QStringLiteral("Texto %1").arg(c)));
    return lista;
}

QVariantList linhaDeDados(int r) {
    QVariantList linha{0, r, r * 1.25, QStringLiteral("2025-01-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))};
    for (int c = 0; c < kColunasTexto; ++c)
        linha.append(QStringLiteral("Cliente %1 coluna %2").arg(r % 997).arg(c));
    return linha;
}

// The grid's rows as a table of the bench's own in the host's base, and the query the screen runs.
QString listaTextos(const QString& modelo) {
    QStringList partes;
    for (int c = 0; c < kColunasTexto; ++c)
        partes << modelo.arg(c);
    return partes.join(QStringLiteral(", "));
}

QString sqlCriaTabela() {
    return QStringLiteral("CREATE TABLE ZERIX.BENCH_GRADE (SELECIONADO INTEGER, PEDIDO INTEGER PRIMARY KEY, "
                          "PESO DOUBLE PRECISION, EMISSAO DATE, %1)")
        .arg(listaTextos(QStringLiteral("TEXTO%1 VARCHAR(60)")));
}

QString sqlInsere() {
    return QStringLiteral(
               "INSERT INTO ZERIX.BENCH_GRADE (SELECIONADO, PEDIDO, PESO, EMISSAO, %1) VALUES (:S, :P, "
               ":PESO, :E, %2)")
        .arg(listaTextos(QStringLiteral("TEXTO%1")), listaTextos(QStringLiteral(":T%1")));
}

QString sqlConsulta() {
    return QStringLiteral(
               "SELECT SELECIONADO, PEDIDO, PESO, EMISSAO, %1 FROM ZERIX.BENCH_GRADE ORDER BY PEDIDO")
        .arg(listaTextos(QStringLiteral("TEXTO%1")));
}

void preencheTabela(BaseHost& base, int linhas) {
    base.executaScript(sqlCriaTabela()); // DDL is not prepared: it goes as a script
    const BancoDados& banco = base.banco();
    Transacao transacao(banco);
    Consulta insere(banco, sqlInsere());
    const QStringList nomes{QStringLiteral(":S"), QStringLiteral(":P"), QStringLiteral(":PESO"),
                            QStringLiteral(":E")};
    for (int r = 0; r < linhas; ++r) {
        const QVariantList linha = linhaDeDados(r);
        for (int c = 0; c < linha.size(); ++c)
            insere.vincula(c < nomes.size() ? nomes[c] : QStringLiteral(":T%1").arg(c - nomes.size()),
                           linha[c]);
        insere.executa();
    }
    transacao.confirma();
}

// The floor of the load: the same query's rows read by a bare QSqlQuery loop, as the driver gives
// them, on the same connection and with the same settings as the host's queries.
qint64 leComQSqlQuery(const BancoDados& banco) {
    QSqlQuery consulta(banco.conexao());
    consulta.setForwardOnly(true);
    consulta.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!consulta.prepare(sqlConsulta()) || !consulta.exec())
        throw Erro(QStringLiteral("A consulta da grade falhou"));
    qint64 valores = 0;
    const int colunasConsulta = 4 + kColunasTexto;
    while (consulta.next())
        for (int c = 0; c < colunasConsulta; ++c)
            valores += consulta.value(c).isValid() ? 1 : 0;
    return valores;
}

// Steps of the grid's work, each timed on the grid of one run.
struct Passos {
    QStringList rotulos;
    QList<QList<bench::Tempo>> tempos;
    void registra(const QString& rotulo, const bench::Tempo& tempo) {
        qsizetype indice = rotulos.indexOf(rotulo);
        if (indice < 0) {
            rotulos << rotulo;
            tempos.append(QList<bench::Tempo>());
            indice = rotulos.size() - 1;
        }
        tempos[indice].append(tempo);
    }
};

struct Execucao {
    qsizetype exibidas = 0;
    double picoMiB = 0;
};

Execucao umaVez(const BancoDados& banco, const QList<ColunaGrade>& definicoes, const QStringList& campos,
                const QList<QVariantList>& linhas, const QString& pasta, Passos& passos) {
    const auto mede = [&](const QString& rotulo, const std::function<void()>& acao) {
        passos.registra(rotulo, bench::mede(acao));
    };
    Execucao execucao;
    GradeDados grade;
    grade.resize(1200, 700);
    grade.defineColunas(definicoes);
    grade.show();
    mede(QStringLiteral("só ler a consulta (Consulta, sem a grade)"), [&] {
        Consulta consulta(banco, sqlConsulta());
        consulta.executa();
        qint64 valores = 0;
        while (consulta.proxima())
            for (int c = 0; c < 4 + kColunasTexto; ++c)
                valores += consulta.valor(c).isValid() ? 1 : 0;
        if (valores != static_cast<qint64>(linhas.size()) * (4 + kColunasTexto))
            throw Erro(QStringLiteral("A Consulta leu %1 valores").arg(valores));
    });
    bench::zeraPicoMemoria();
    mede(QStringLiteral("carregar da consulta (Consulta + grade)"), [&] {
        Consulta consulta(banco, sqlConsulta());
        consulta.executa();
        grade.carrega(consulta);
    });
    execucao.picoMiB = bench::picoMemoriaMiB();
    if (grade.quantidadeRegistros() != linhas.size())
        throw Erro(QStringLiteral("A grade carregou %1 linhas").arg(grade.quantidadeRegistros()));
    // Again on the same grid, as a second search on a screen: the memory of the rows it replaces
    // is reused, where the first load takes fresh pages from the system.
    mede(QStringLiteral("recarregar da consulta (mesma grade)"), [&] {
        Consulta consulta(banco, sqlConsulta());
        consulta.executa();
        grade.carrega(consulta);
    });
    mede(QStringLiteral("carregar (linhas já em memória)"), [&] { grade.carregaLinhas(campos, linhas); });
    mede(QStringLiteral("filtrar (TEXTO0 contém \"5\")"),
         [&] { grade.defineFiltro(QStringLiteral("TEXTO0"), QStringLiteral("5")); });
    execucao.exibidas = grade.linhasExibidas().size();
    mede(QStringLiteral("selecionar todos (linhas exibidas)"),
         [&] { grade.marcaLinhasExibidas(ModoMarcacao::Marcar); });
    mede(QStringLiteral("inverter seleção"), [&] { grade.marcaLinhasExibidas(ModoMarcacao::Inverter); });
    mede(QStringLiteral("rodapé (soma)"), [&] { grade.valorResumo(QStringLiteral("PESO")); });
    mede(QStringLiteral("pintar a tela"), [&] { grade.visao()->viewport()->grab(); });
    mede(QStringLiteral("agrupar por texto"), [&] { grade.agrupaPor(QStringLiteral("TEXTO1")); });
    mede(QStringLiteral("desagrupar"), [&] { grade.agrupaPor({}); });
    mede(QStringLiteral("limpar filtro"), [&] { grade.limpaFiltros(); });
    for (const char* extensao : {"xlsx", "xls"}) {
        const QString caminho =
            QDir(pasta).filePath(QStringLiteral("grade.") + QString::fromLatin1(extensao));
        // A grid taller than the format (header included) is refused before anything is written.
        if (grade.quantidadeRegistros() + 1 > limitesDoFormato(formatoPelaExtensao(caminho)).linhas)
            continue;
        mede(QStringLiteral("exportar .%1").arg(QLatin1String(extensao)),
             [&] { GravaGridPlanilha(grade, caminho); });
        QFile::remove(caminho);
    }
    return execucao;
}

// The same query in the database's own shell, its start (an empty script) taken off.
bench::Tempo consultaNoShell(const EnderecoBase& endereco, const QString& pasta, int vezes) {
    const bool postgres = endereco.postgres();
    // psql's default aligned format measures every column of every row before it prints; the
    // unaligned one prints the rows as they are, as sqlite3's default mode does.
    const QByteArray preambulo = postgres ? QByteArray("\\pset format unaligned\n")
                                          : bench::preambuloSqlite(endereco.pastaSqlite).toUtf8();
    const QString vazio = QDir(pasta).filePath(QStringLiteral("vazio.sql"));
    const QString cheio = QDir(pasta).filePath(QStringLiteral("consulta.sql"));
    if (!bench::gravaArquivo(vazio, preambulo) ||
        !bench::gravaArquivo(cheio, preambulo + sqlConsulta().toUtf8() + ";\n"))
        throw Erro(QStringLiteral("Não foi possível escrever os roteiros do shell"));
    const auto executa = [&](const QString& roteiro) {
        return postgres ? bench::executaPsql(endereco.conexaoPostgres, roteiro)
                        : bench::executaSqlite3(endereco.pastaSqlite, roteiro);
    };
    QList<bench::Tempo> partidas, cheios;
    for (int vez = 0; vez < vezes; ++vez) {
        partidas.append(executa(vazio));
        cheios.append(executa(cheio));
    }
    return bench::menos(bench::minimo(cheios), bench::minimo(partidas));
}

void mede(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    std::optional<bench::BancoPostgresBench> servidor;
    if (opcoes.comuns.postgres)
        servidor.emplace(opcoes.comuns.conexaoPostgres, "zerix_bench_grade");
    const EnderecoBase endereco =
        servidor ? servidor->endereco() : EnderecoBase{pasta.filePath(QStringLiteral("base")), {}};
    auto base = BaseHost::cria(endereco);
    const BancoDados& banco = base->banco();
    preencheTabela(*base, opcoes.linhas);

    const QList<ColunaGrade> definicoes = colunas();
    QStringList campos;
    for (const ColunaGrade& c : definicoes)
        campos.append(c.campo);
    QList<QVariantList> linhas;
    linhas.reserve(opcoes.linhas);
    for (int r = 0; r < opcoes.linhas; ++r)
        linhas.append(linhaDeDados(r));

    Passos passos;
    Execucao execucao;
    double picoMiB = 0;
    QList<bench::Tempo> lacos;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        execucao = umaVez(banco, definicoes, campos, linhas, pasta.path(), passos);
        // The first run's: later ones start on a heap the earlier grids left larger.
        if (vez == 0)
            picoMiB = execucao.picoMiB;
        qint64 valores = 0;
        lacos.append(bench::mede([&] { valores = leComQSqlQuery(banco); }));
        if (valores != static_cast<qint64>(opcoes.linhas) * (4 + kColunasTexto))
            throw Erro(QStringLiteral("O laço de QSqlQuery leu %1 valores").arg(valores));
    }
    const bench::Tempo laco = bench::minimo(lacos);
    const bench::Tempo shell = consultaNoShell(endereco, pasta.path(), opcoes.comuns.vezes);

    std::printf("bench_grade: %s, fator %d, %d linhas x %lld colunas (mínimo de %d execuções)\n",
                opcoes.comuns.postgres ? "PostgreSQL" : "SQLite", opcoes.comuns.fator, opcoes.linhas,
                static_cast<long long>(definicoes.size()), opcoes.comuns.vezes);
    // The steps in milliseconds: most of them take a few.
    for (qsizetype p = 0; p < passos.rotulos.size(); ++p) {
        const bench::Tempo tempo = bench::minimo(passos.tempos[p]);
        std::printf("  %-52s %9.1f ms de relógio, %8.1f ms de CPU\n",
                    qPrintable(passos.rotulos[p] + QLatin1Char(':')), tempo.relogio * 1e3, tempo.cpu * 1e3);
    }
    std::printf("  linhas exibidas com o filtro: %lld\n", static_cast<long long>(execucao.exibidas));
    if (!passos.rotulos.contains(QStringLiteral("exportar .xls")))
        std::printf(
            "  (.xls não exportado: %d linhas passam do limite de %lld do formato, cabeçalho incluído)\n",
            opcoes.linhas, static_cast<long long>(limitesDoFormato(Formato::Xls).linhas));
    const bench::Tempo carga = bench::minimo(passos.tempos[1]);
    bench::imprimeLinha("mesma consulta num laço de QSqlQuery (piso):", laco);
    bench::imprimeLinha(opcoes.comuns.postgres ? "mesma consulta no psql (conexão descontada):"
                                               : "mesma consulta no shell sqlite3 (partida descontada):",
                        shell);
    bench::imprimeRazao("razão carga da grade / laço de QSqlQuery:", carga, laco);
    bench::imprimeRazao("razão carga da grade / SQL puro no shell:", carga, shell);
    if (opcoes.comuns.postgres)
        std::printf(
            "  (no PostgreSQL a CPU é só a do cliente; o servidor trabalha à parte: leia o relógio)\n");
    std::printf("  pico de memória residente durante a carga da consulta (1ª execução): %.1f MiB\n", picoMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        mede(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
    return 0;
}
