// Time and peak memory of a whole PathFind route import: a file of 5,000 orders in 200 routes
// (with polylines) read, checked and turned into manifests, on the embedded SQLite base and, with
// a server, on PostgreSQL. Prints the time of the reading alone, of the whole import, the cost
// per order and the process's peak resident memory before and after.
//
//   bench_importacao [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--rotas R]
//                    [--coordenadas] [--pedagio]
//
// --fator multiplies the orders and the routes (1, 4, 16 to read the growth); every figure is the
// minimum of --vezes runs, each on a base of its own. On SQLite the import's statements are
// captured and replayed in the sqlite3 shell for the ratio. --pg runs on a PostgreSQL server
// (ZERIX_TESTE_PG when no text is given; a role with CREATEDB): a database per run, dropped after.
// --coordenadas and --pedagio switch on the customers' coordinates and the toll expense.

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ArquivoPathFind.h"
#include "routing/ImportacaoRotas.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Options of this bench on top of the common ones; by default 5,000 orders in 200 routes, with
// coordinates and toll off. manter keeps the temporary folder and prints its path, so the
// generated file, the bases and the captured scripts can be inspected after the run.
struct Opcoes {
    bench::OpcoesComuns comuns;
    int pedidos = 5000;
    int rotas = 200;
    bool coordenadas = false;
    bool pedagio = false;
    bool manter = false;
};

// Receives the reason from the option reader, prints it with the usage to stderr and ends the
// process with status 2, so a bad option never reaches the measuring code.
[[noreturn]] void uso(const char* motivo) {
    std::fprintf(
        stderr,
        "%s\nUso: bench_importacao [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--rotas R] "
        "[--coordenadas] [--pedagio] [--manter]\n",
        motivo);
    std::exit(2);
}

// The program name is dropped with mid(1) before the common reader fills the common options and
// the extra fields listed here.
Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.comuns = bench::leOpcoesDoBench(argumentos.mid(1), uso,
                                           {{"--pedidos", &opcoes.pedidos, true},
                                            {"--rotas", &opcoes.rotas, true},
                                            {"--coordenadas", &opcoes.coordenadas},
                                            {"--pedagio", &opcoes.pedagio},
                                            {"--manter", &opcoes.manter}});
    // Each route but the last gets pedidos / rotas orders, so with more routes than orders that
    // quotient is 0: with 3 orders in 5 routes, four routes would be empty and the last would
    // carry all 3.
    if (opcoes.rotas > opcoes.pedidos)
        uso("Mais rotas que pedidos.");
    return opcoes;
}

// Company 1 is the EMPRESA row preparaDados inserts. Orders are numbered from kPrimeiroPedido.
// Customers are shared in a cycle: order p goes to customer p % 500 + 1, so 100001 goes to 2,
// 100499 to 500 and 100500 to 1, always inside the 1..500 that are inserted.
constexpr int kEmpresa = 1;
constexpr int kPrimeiroPedido = 100001;
constexpr int kClientes = 500;

// Route 7 gives "BEN0007"; the width of 4 is a minimum, so routes above 9999 get more digits. The
// same text goes in the file and in the EQUIPAMENTO rows.
QString placa(int rota) {
    return QStringLiteral("BEN%1").arg(rota, 4, 10, QLatin1Char('0'));
}

// Writes texto at the 1-based column coluna, over whatever is there. A line that is too short is
// first padded with spaces: campo("", 8, "POLY") pads to 11 characters and puts POLY after seven
// spaces.
QString campo(QString linha, int coluna, const QString& texto) {
    if (linha.size() < coluna - 1 + texto.size())
        linha = linha.leftJustified(coluna - 1 + texto.size());
    return linha.replace(coluna - 1, texto.size(), texto);
}

// The file PathFind would send: per route a header, a polyline and its orders.
QByteArray arquivoPathFind(const Opcoes& opcoes) {
    // porRota is an integer division and the last route takes the remainder: 5,000 orders in 200
    // routes give 25 each; 10 orders in 3 routes give 3, 3 and 10 - 3 x 2 = 4.
    QStringList linhas;
    const int porRota = opcoes.pedidos / opcoes.rotas;
    int pedido = kPrimeiroPedido;
    for (int rota = 1; rota <= opcoes.rotas; ++rota) {
        const int nestaRota = rota == opcoes.rotas ? opcoes.pedidos - porRota * (opcoes.rotas - 1) : porRota;
        QString cabecalho = campo({}, 1, QStringLiteral("HEADER"));
        cabecalho = campo(cabecalho, 8, placa(rota).leftJustified(8));
        // The route's order count is written modulo 100 in a two-column field, so 25 and 125 both
        // come out as "25".
        cabecalho = campo(cabecalho, 25, QString::number(nestaRota % 100).rightJustified(2));
        cabecalho = campo(cabecalho, 76, QStringLiteral("%1.25").arg(rota % 900).rightJustified(8));
        cabecalho = campo(cabecalho, 84, QStringLiteral("12.40").rightJustified(7));
        linhas << cabecalho;
        // The polyline line has POLY at column 8 and the same encoded text, repeated 20 times,
        // from column 17 on, so every route carries a long polyline.
        linhas << campo(campo({}, 8, QStringLiteral("POLY")), 17,
                        QStringLiteral("_p~iF~ps|U_ulLnnqC_mqNvxq`@").repeated(20));
        // ordem counts down from the route's size to 1 while pedido counts up across all routes.
        // The order numbers in the file are therefore exactly kPrimeiroPedido to kPrimeiroPedido +
        // pedidos - 1, the same ones preparaDados inserts.
        for (int ordem = nestaRota; ordem >= 1; --ordem, ++pedido) {
            QString linha = campo({}, 1, QString::number(rota));
            linha = campo(linha, 8, placa(rota).leftJustified(8));
            linha = campo(linha, 17, QString::number(ordem).rightJustified(3));
            // The customer column uses the same p % kClientes + 1 rule as the PEDIDO rows.
            linha = campo(linha, 20, QString::number(pedido % kClientes + 1).rightJustified(15));
            linha = campo(linha, 44, QString::number(pedido).rightJustified(15));
            linha = campo(linha, 62, QStringLiteral("-23.550520"));
            linha = campo(linha, 73, QStringLiteral("-46.633308"));
            linhas << linha;
        }
    }
    // Every line ends in CRLF, the last one included, before the text is turned into Latin-1
    // bytes.
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Fills a new base inside one transaction, confirmed only at the end. It inserts the company,
// entity, supplier, expense type and parameters, then one vehicle per route, 500 customers and one
// open order per order in the file. Each prepared statement is bound again and run for every row.
void preparaDados(const BancoDados& banco, const Opcoes& opcoes) {
    Transacao transacao(banco);
    const auto executa = [&](const QString& sql) { Consulta::executa(banco, sql); };
    executa(QStringLiteral(
        "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Bench', '1')"));
    executa(QStringLiteral("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (1, '1')"));
    executa(
        QStringLiteral("INSERT INTO ZERIX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (1, 1)"));
    executa(QStringLiteral(
        "INSERT INTO ZERIX_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, ID_GRUPO_DESPESA) VALUES (1, 1)"));
    Consulta parametros(
        banco, QStringLiteral(
                   "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, "
                   "ATUALIZAR_COORDENADAS_CLIENTE, ID_TIPO_DESPESA_PEDAGIO, ID_CATEGORIA_VIAGEM) VALUES (1, "
                   "3, '1', :C, :P, 1)"));
    // The parameter row turns the customer-coordinate update and the toll expense on or off from
    // the --coordenadas and --pedagio flags.
    parametros.vincula(QStringLiteral(":C"), opcoes.coordenadas ? 1 : 0)
        .vincula(QStringLiteral(":P"), opcoes.pedagio ? 1 : 0)
        .executa();
    Consulta veiculo(banco, QStringLiteral("INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, "
                                           "NUMERO_PLACA, ATIVO_INATIVO) VALUES (:C, :P, 'A')"));
    for (int rota = 1; rota <= opcoes.rotas; ++rota)
        veiculo.vincula(QStringLiteral(":C"), rota).vincula(QStringLiteral(":P"), placa(rota)).executa();
    Consulta cliente(
        banco, QStringLiteral(
                   "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (:C, 'Cliente')"));
    for (int c = 1; c <= kClientes; ++c)
        cliente.vincula(QStringLiteral(":C"), c).executa();
    Consulta pedido(
        banco,
        QStringLiteral(
            "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE) "
            "VALUES (:P, 1, 'A', :C)"));
    for (int p = kPrimeiroPedido; p < kPrimeiroPedido + opcoes.pedidos; ++p)
        pedido.vincula(QStringLiteral(":P"), p).vincula(QStringLiteral(":C"), p % kClientes + 1).executa();
    transacao.confirma();
}

// The import must leave exactly one RETORNO_ROTEIRIZADOR_PEDIDO row per order and one ROMANEIO per
// route; otherwise it throws with both counts. It is run after every import and every replay, so a
// replay that does not reproduce the import's result stops the bench.
void confere(const BancoDados& banco, const Opcoes& opcoes) {
    const double roteirizados =
        bench::contagem(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"));
    const double romaneios =
        bench::contagem(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO"));
    if (roteirizados != opcoes.pedidos || romaneios != opcoes.rotas)
        throw Erro(QStringLiteral("Importação incompleta: %1 pedidos, %2 romaneios")
                       .arg(roteirizados)
                       .arg(romaneios));
}

// Time of one import, and the peak resident memory read right after it.
struct Execucao {
    bench::Tempo tempo;
    double picoMiB = 0;
};

// One import on a base just created and filled; ROTEIRO, when given, receives its statements.
Execucao importaUmaVez(const EnderecoBase& endereco, const Opcoes& opcoes, const QString& caminho,
                       QFile* roteiro = nullptr) {
    auto base = BaseHost::cria(endereco);
    const BancoDados& banco = base->banco();
    // The base is filled before the peak is reset and before the clock starts, so the filling
    // counts neither in the time nor in that peak.
    preparaDados(banco, opcoes);
    InteracaoRoteirizada interacao;
    ProgressoMudo progresso;
    ResultadoImportacaoRotas resultado;
    bench::zeraPicoMemoria();
    // Statements are captured only when a file is given, in the PostgreSQL form or the SQLite form
    // according to the address.
    if (roteiro && endereco.postgres())
        bench::iniciaCapturaPostgres(roteiro);
    else if (roteiro)
        bench::iniciaCaptura(roteiro);
    Execucao execucao;
    execucao.tempo = bench::mede(
        [&] { resultado = importaRotasPathFind(banco, kEmpresa, caminho, interacao, progresso); });
    bench::terminaCaptura();
    bench::terminaCapturaPostgres();
    execucao.picoMiB = bench::picoMemoriaMiB();
    // A resultado of zero or less means the import did not finish; the interaction's texts,
    // joined, explain why.
    if (resultado.resultado <= 0)
        throw Erro(QStringLiteral("A importação não foi concluída: %1")
                       .arg(interacao.textos().join(QStringLiteral(" / "))));
    confere(banco, opcoes);
    return execucao;
}

// The import's own statements, captured in one more run, replayed in the sqlite3 shell on bases
// filled the same way; the shell's start (load, attach) timed alone and taken off.
bench::Tempo replayNoSqlite3(const QString& pasta, const Opcoes& opcoes, const QString& caminho) {
    const QString capturado = QDir(pasta).filePath(QStringLiteral("importacao.sql"));
    {
        QFile roteiro(capturado);
        if (!roteiro.open(QIODevice::WriteOnly))
            throw Erro(QStringLiteral("Não foi possível criar %1").arg(capturado));
        importaUmaVez(EnderecoBase{QDir(pasta).filePath(QStringLiteral("captura")), {}}, opcoes, caminho,
                      &roteiro);
    }
    QFile lido(capturado);
    if (!lido.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1").arg(capturado));
    const QByteArray comandos = lido.readAll();
    QList<bench::Tempo> tempos;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        // Two bases per run, both filled alike: the empty script run on vazia times only the
        // shell's start, and cheia runs the same start plus the captured commands.
        const QString vazia = QDir(pasta).filePath(QStringLiteral("vazia%1").arg(vez));
        const QString cheia = QDir(pasta).filePath(QStringLiteral("shell%1").arg(vez));
        for (const QString& p : {vazia, cheia}) {
            auto base = BaseHost::cria(EnderecoBase{p, {}});
            preparaDados(base->banco(), opcoes);
        }
        const QString sqlVazio = QDir(pasta).filePath(QStringLiteral("vazio%1.sql").arg(vez));
        const QString sqlCheio = QDir(pasta).filePath(QStringLiteral("cheio%1.sql").arg(vez));
        if (!bench::gravaArquivo(sqlVazio, bench::preambuloSqlite(vazia).toUtf8()) ||
            !bench::gravaArquivo(sqlCheio, bench::preambuloSqlite(cheia).toUtf8() + comandos))
            throw Erro(QStringLiteral("Não foi possível escrever os roteiros do shell"));
        // A shell run taking 1.30 s, minus a start of 0.05 s, counts as 1.25 s. The minimum is
        // then taken over the runs.
        const bench::Tempo partida = bench::executaSqlite3(vazia, sqlVazio);
        tempos.append(bench::menos(bench::executaSqlite3(cheia, sqlCheio), partida));
        // Opening the replayed base and checking its counts shows that the shell reached the same
        // result as the import.
        auto base = BaseHost::abre(EnderecoBase{cheia, {}});
        confere(base->banco(), opcoes);
    }
    return bench::minimo(tempos);
}

// The same on PostgreSQL: captured in one more run, replayed by psql on databases of their own
// filled the same way; psql's connection timed alone (an empty script) and taken off.
bench::Tempo replayNoPsql(const QString& pasta, const Opcoes& opcoes, const QString& caminho) {
    const QString capturado = QDir(pasta).filePath(QStringLiteral("importacao_pg.sql"));
    {
        QFile roteiro(capturado);
        if (!roteiro.open(QIODevice::WriteOnly))
            throw Erro(QStringLiteral("Não foi possível criar %1").arg(capturado));
        // The capture runs against a database of its own, left when the block ends.
        bench::BancoPostgresBench banco(opcoes.comuns.conexaoPostgres, "zerix_bench_importacao_captura");
        importaUmaVez(banco.endereco(), opcoes, caminho, &roteiro);
    }
    const QString vazio = QDir(pasta).filePath(QStringLiteral("vazio_pg.sql"));
    if (!bench::gravaArquivo(vazio, QByteArray()))
        throw Erro(QStringLiteral("Não foi possível escrever %1").arg(vazio));
    QList<bench::Tempo> tempos;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        // Each run gets a fresh database. The base handle is closed when the block ends, before
        // psql connects.
        bench::BancoPostgresBench banco(opcoes.comuns.conexaoPostgres, "zerix_bench_importacao_psql");
        {
            auto base = BaseHost::cria(banco.endereco());
            preparaDados(base->banco(), opcoes);
        }
        const bench::Tempo partida = bench::executaPsql(banco.conexaoPsql(), vazio);
        tempos.append(bench::menos(bench::executaPsql(banco.conexaoPsql(), capturado), partida));
        auto base = BaseHost::abre(banco.endereco());
        confere(base->banco(), opcoes);
    }
    return bench::minimo(tempos);
}

void mede(bool postgres, const Opcoes& opcoes) {
    // The folder holds the PathFind file, the SQLite bases and the scripts; it is removed on exit
    // unless --manter was given.
    QTemporaryDir pasta;
    pasta.setAutoRemove(!opcoes.manter);
    if (opcoes.manter)
        std::printf("arquivos mantidos em %s\n", qPrintable(pasta.path()));
    const QString caminho = pasta.filePath(QStringLiteral("retorno_pathfind.txt"));
    const QByteArray conteudo = arquivoPathFind(opcoes);
    if (!bench::gravaArquivo(caminho, conteudo))
        throw Erro(QStringLiteral("Não foi possível escrever %1").arg(caminho));
    // The untimed read gives the line count printed below; the timed read measures the parser
    // alone, without the base.
    const auto linhas = zerix::rotas::leArquivoPathFind(conteudo, zerix::rotas::LayoutPathFind::Padrao);
    const bench::Tempo leitura =
        bench::mede([&] { zerix::rotas::leArquivoPathFind(conteudo, zerix::rotas::LayoutPathFind::Padrao); });

    QList<bench::Tempo> tempos;
    double picoMiB = 0;
    // Each run imports into a new base: a folder base0, base1, … on SQLite, or a database scoped
    // to the iteration on PostgreSQL. Time is the minimum over the runs; memory is the largest
    // peak.
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        Execucao execucao;
        if (postgres) {
            bench::BancoPostgresBench banco(opcoes.comuns.conexaoPostgres, "zerix_bench_importacao");
            execucao = importaUmaVez(banco.endereco(), opcoes, caminho);
        } else {
            execucao = importaUmaVez(EnderecoBase{pasta.filePath(QStringLiteral("base%1").arg(vez)), {}},
                                     opcoes, caminho);
        }
        tempos.append(execucao.tempo);
        picoMiB = std::max(picoMiB, execucao.picoMiB);
    }
    const bench::Tempo importacao = bench::minimo(tempos);

    std::printf("bench_importacao: %s, fator %d, %d pedidos em %d rotas, arquivo de %d linhas e %lld bytes; "
                "coordenadas %s, pedágio %s (mínimo de %d execuções)\n",
                postgres ? "PostgreSQL" : "SQLite", opcoes.comuns.fator, opcoes.pedidos, opcoes.rotas,
                static_cast<int>(linhas.size()), static_cast<long long>(conteudo.size()),
                opcoes.coordenadas ? "sim" : "não", opcoes.pedagio ? "sim" : "não", opcoes.comuns.vezes);
    bench::imprimeLinha("leitura do arquivo (só o leitor):", leitura);
    bench::imprimeLinha("importação completa:", importacao);
    // With a wall time of 2.5 s for 5,000 orders, this prints 500.0 µs per order.
    std::printf("  custo por pedido (relógio / CPU): %.1f / %.1f µs\n",
                importacao.relogio * 1e6 / opcoes.pedidos, importacao.cpu * 1e6 / opcoes.pedidos);
    // The replay runs after the timed imports, on its own bases, and gives the pure-SQL figure for
    // the ratio.
    if (!postgres) {
        const bench::Tempo shell = replayNoSqlite3(pasta.path(), opcoes, caminho);
        bench::imprimeLinha("mesmos comandos no shell sqlite3 (partida descontada):", shell);
        bench::imprimeRazao("razão importação / SQL puro:", importacao, shell);
    } else {
        const bench::Tempo shell = replayNoPsql(pasta.path(), opcoes, caminho);
        bench::imprimeLinha("mesmos comandos no psql (conexão descontada):", shell);
        bench::imprimeRazao("razão importação / SQL puro:", importacao, shell);
        std::printf(
            "  (no PostgreSQL a CPU é só a do cliente; o servidor trabalha à parte: leia o relógio)\n");
    }
    std::printf("  pico de memória residente durante a importação: %.1f MiB\n", picoMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    // Option errors have already ended the process with status 2 inside leOpcoes; failures while
    // measuring are printed here and end with status 1.
    try {
        mede(opcoes.comuns.postgres, opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
    return 0;
}
