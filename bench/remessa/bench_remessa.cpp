// bench_remessa: a PathFind remessa (layout 3) of many ticked orders, pressed on the real console
// (hidden, offscreen): the grid's ticks read, the key list filled, the customer, product and
// order files written, every order recorded, the lists refreshed, the progress panel moving.
//
// The same run's statements are then replayed as bare SQL in the database's own shell, on a base
// as it was before the run: sqlite3 with the schema files attached as the host attaches them and
// the host's routines loaded as an extension, or psql on PostgreSQL. The ratio of the two times
// says what the plug-in adds on top of the database work.
//
//   bench_remessa [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I] [--clientes C]
//                 [--manter]
//
// --fator multiplies the orders and customers (1, 4, 16 to read the growth); each figure is the
// minimum of --vezes runs (default 3), each on its own base (a copy of a folder, or a PostgreSQL
// database created and filled again, dropped after; ZERIX_TESTE_PG when --pg has no text).
//
// Statements are captured by interposing sqlite3_step, or PQexec and PQsendQuery: only the
// statements the plug-in runs are replayed, not those the host's routines run inside them (the
// shell runs those by itself).
#include "console/GeracaoRemessaConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "host/BaseHost.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "platform/interacao/PastaExecucao.h"
#include "plugin/U_Datamodule_Library.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// --- fixture --------------------------------------------------------------------------------

struct Tamanho {
    // Default fixture size: `main` multiplies `pedidos` and `clientes` by `--fator`, and
    // `--pedidos`, `--itens` and `--clientes` then override them, while `produtos` always stays at
    // 200.
    int pedidos = 5000;
    int itensPorPedido = 5;
    int clientes = 1000;
    int produtos = 200;
};

// Company 1 is the company that every order below and the parameters row refer to.
const QString kSqlEmpresa = QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, "
                                           "NOME_FANTASIA) VALUES (1, 'Distribuidora Bench Ltda', 'Bench')");
// Company 1's parameters: export layout 3 and `:PASTA` as the folder the generated files are
// written to; every base gets the same folder path from `main`.
const QString kSqlParametros =
    QStringLiteral("INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                   "CAMINHO_GRAVACAO_ARQUIVO_EXP, "
                   "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS) VALUES (1, 3, :PASTA, 'E', 'L')");
const QString kSqlEstado =
    QStringLiteral("INSERT INTO ZERIX_MAT.ESTADO (UF, NOME) VALUES ('SP', 'São Paulo')");
const QString kSqlCategoria = QStringLiteral("INSERT INTO ZERIX_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, "
                                             "DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'Venda', 0)");
const QString kSqlRegiao = QStringLiteral(
    "INSERT INTO ZERIX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Capital')");
// Bound by `criaFixture` for codes 1 to 20, the same range the orders draw from with `1 + i % 20`.
const QString kSqlRepresentante = QStringLiteral("INSERT INTO ZERIX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, "
                                                 "RAZAO_SOCIAL, NOME_FANTASIA) VALUES (:R, :NOME, :NOME)");
// The entity takes the customer's own code, so `kSqlCliente` can reuse `:C` as `ID_ENTIDADE`.
const QString kSqlEntidade = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, TELEFONE) VALUES (:C, :NOME, :TELEFONE)");
// Every customer shares state SP, region 1 and situation 'A'; only code, names, CGC and street
// number vary.
const QString kSqlCliente = QStringLiteral("INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                                           "NOME_FANTASIA, CGC, ID_ENTIDADE, ENDERECO, NUMERO, "
                                           "BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SITUACAO, "
                                           "SEQUENCIAL_REGIAO_VENDA) VALUES (:C, :RAZAO, :FANTASIA, "
                                           ":CGC, :C, :ENDERECO, :NUMERO, 'Centro', 'São Paulo', 'SP', "
                                           "'01310-100', '-23.5505', '-46.6333', 'A', 1)");
const QString kSqlProduto = QStringLiteral("INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, "
                                           "CODIGO_PRODUTO, DESCRICAO, SITUACAO, QUANTIDADE_CAIXA, "
                                           "PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
                                           "TIPO_CLASSIFICACAO) VALUES (:P, :CODIGO, :DESCRICAO, 0, 12, "
                                           ":BRUTO, :LIQUIDO, 'UN', :CLASSE)");
// `:PED` fills both `SEQUENCIAL_PEDIDO` and `NUMERO_PEDIDO`; every order is for company 1,
// category 1, situation 'L' and closed (`FECHADO` = 1).
const QString kSqlPedido = QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, "
                                          "CODIGO_EMPRESA, SITUACAO, FECHADO, DATA_EMISSAO, "
                                          "DATA_ENTREGA, CODIGO_CLIENTE, ID_CATEGORIA_PEDIDO, "
                                          "CODIGO_REPRESENTANTE, OBSERVACAO) VALUES (:PED, :PED, 1, 'L', 1, "
                                          ":EMISSAO, :ENTREGA, :C, 1, :R, :OBS)");
// `:PED` links the item to its order; every item starts with `EXPEDIDO` = 0 and unit type 'U'.
const QString kSqlItem = QStringLiteral("INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, "
                                        "SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
                                        "EXPEDIDO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) "
                                        "VALUES (:ITEM, :PED, :P, :QTD, 0, 'U', :PESO, "
                                        ":VALOR)");

// Fills an empty base inside one transaction, confirmed only after the last item. Parents are
// inserted before the rows that point at them: company, state, category and region first, then
// representatives, entities before customers, products, and orders with their items.
void criaFixture(const BancoDados& banco, const Tamanho& t, const QString& pastaExportacao,
                 const QDate& hoje) {
    Transacao transacao(banco);
    Consulta::executa(banco, kSqlEmpresa);
    Consulta::executa(banco, kSqlParametros, {{QStringLiteral(":PASTA"), pastaExportacao}});
    Consulta::executa(banco, kSqlEstado);
    Consulta::executa(banco, kSqlCategoria);
    Consulta::executa(banco, kSqlRegiao);
    for (int r = 1; r <= 20; ++r)
        Consulta::executa(banco, kSqlRepresentante,
                          {{QStringLiteral(":R"), r},
                           {QStringLiteral(":NOME"), QStringLiteral("Representação Nº %1").arg(r)}});
    // Both statements are prepared once and rebound on each pass; `vincula` chains, and `executa`
    // runs the row.
    Consulta entidade(banco, kSqlEntidade);
    Consulta cliente(banco, kSqlCliente);
    for (int c = 1; c <= t.clientes; ++c) {
        // Accented text and '&' make the names exercise the encoding of the files and SQL being
        // written.
        const QString nome = QStringLiteral("Comércio São José Nº %1 & Filhos Ltda").arg(c);
        entidade.vincula(QStringLiteral(":C"), c)
            .vincula(QStringLiteral(":NOME"), nome)
            .vincula(QStringLiteral(":TELEFONE"),
                     QStringLiteral("(11) 3333-%1").arg(c, 4, 10, QLatin1Char('0')))
            .executa();
        cliente.vincula(QStringLiteral(":C"), c)
            .vincula(QStringLiteral(":RAZAO"), nome)
            .vincula(QStringLiteral(":FANTASIA"), QStringLiteral("São José %1").arg(c))
            .vincula(QStringLiteral(":CGC"),
                     QStringLiteral("12.345.%1/0001-90").arg(c, 3, 10, QLatin1Char('0')))
            .vincula(QStringLiteral(":ENDERECO"), QStringLiteral("Avenida Presidente Juscelino Kubitschek"))
            .vincula(QStringLiteral(":NUMERO"), QString::number(100 + c))
            .executa();
    }
    Consulta produto(banco, kSqlProduto);
    for (int p = 1; p <= t.produtos; ++p)
        produto.vincula(QStringLiteral(":P"), p)
            .vincula(QStringLiteral(":CODIGO"), QStringLiteral("PRD%1").arg(p, 5, 10, QLatin1Char('0')))
            .vincula(QStringLiteral(":DESCRICAO"),
                     QStringLiteral("Açúcar Cristal Especial pacote %1 kg").arg(p))
            .vincula(QStringLiteral(":BRUTO"), 1.05 * p)
            .vincula(QStringLiteral(":LIQUIDO"), 1.0 * p)
            .vincula(QStringLiteral(":CLASSE"), p % 7 == 0 ? QStringLiteral("CCO") : QStringLiteral("GER"))
            .executa();
    Consulta pedido(banco, kSqlPedido);
    Consulta item(banco, kSqlItem);
    // Runs across all orders, so item numbers are unique for the whole base: 5000 orders × 5 items
    // give 1 to 25000.
    int sequencialItem = 0;
    for (int i = 0; i < t.pedidos; ++i) {
        // Orders are numbered from 100001, so `i` = 4999 becomes 105000.
        const int numero = 100001 + i;
        pedido.vincula(QStringLiteral(":PED"), numero)
            .vincula(QStringLiteral(":EMISSAO"), hoje.addDays(-(i % 20)))
            .vincula(QStringLiteral(":ENTREGA"), hoje.addDays(2))
            .vincula(QStringLiteral(":C"), 1 + i % t.clientes)
            .vincula(QStringLiteral(":R"), 1 + i % 20)
            .vincula(QStringLiteral(":OBS"), QStringLiteral("Entregar pela manhã"))
            .executa();
        for (int k = 0; k < t.itensPorPedido; ++k)
            item.vincula(QStringLiteral(":ITEM"), ++sequencialItem)
                .vincula(QStringLiteral(":PED"), numero)
                .vincula(QStringLiteral(":P"), 1 + (i * t.itensPorPedido + k) % t.produtos)
                .vincula(QStringLiteral(":QTD"), 1 + k)
                .vincula(QStringLiteral(":PESO"), 0.5 + k)
                .vincula(QStringLiteral(":VALOR"), 9.9 + k)
                .executa();
    }
    transacao.confirma();
}

// Copies only the plain files at the top of `origem`, not subfolders, and stops with false at the
// first copy that fails. `QFile::copy` does not overwrite, so `destino` must not already hold
// those names.
bool copiaPasta(const QString& origem, const QString& destino) {
    QDir().mkpath(destino);
    for (const QString& nome : QDir(origem).entryList(QDir::Files))
        if (!QFile::copy(QDir(origem).filePath(nome), QDir(destino).filePath(nome)))
            return false;
    return true;
}

// --- the run on the console ---------------------------------------------------------------------

// Lets the panel repaint between steps, as the person's screen does.
class InteracaoBench : public InteracaoRoteirizada {
public:
    // Hands control to Qt's event loop whenever the generation yields, so the offscreen progress
    // panel is really repainted during the timed run.
    void processaEventos() override { QCoreApplication::processEvents(); }
};

struct Medida {
    // Covers only the `GeraRemessaNoConsole` call, not opening the base or filling the grid.
    bench::Tempo tempo;
    // Read just before the peak counter is reset, so it includes the console with its grid already
    // loaded.
    double memoriaAntesMiB = 0;
    double picoMiB = 0;
    // `geraNoConsole` overwrites this; `main` exits 1 for anything but `Gerada`.
    ResultadoGeracao resultado = ResultadoGeracao::NadaMarcado;
    // Rows in the pending-orders grid after the search and "select all", read before generating.
    int marcados = 0;
};

// Opens the base, wires a library module to it with an interaction that answers yes by default,
// and drives the form as a user would: dates, tabs, search, select all. Only the generation itself
// is timed, memory-measured and captured into `roteiro`; the earlier steps run outside the
// capture. `main` passes null `roteiro` for the measured runs.
Medida geraNoConsole(const EnderecoBase& endereco, const QDate& hoje, QFile* roteiro) {
    Medida medida;
    auto base = BaseHost::abre(endereco);
    TDataModule_Library modulo(nullptr);
    modulo.Database1 = base->banco();
    InteracaoBench interacao;
    interacao.defineRespostaPadrao(true);
    modulo.interacao = &interacao;
    {
        TF_IntegracaoPedidosRoteirizacao console(nullptr, modulo);
        console.FormShow();
        // The window runs from 30 days back to today and covers every issue date the fixture
        // writes (0 to 19 days back).
        console.edtDataInicial->setDate(hoje.addDays(-30));
        console.edtDataFinal->setDate(hoje);
        console.pgPrincipal->setCurrentWidget(console.tabPedidos);
        console.pgPedidos->setCurrentWidget(console.tabPedidoPendente);
        console.B_LocalizarClick();
        console.b_SelecionarTodosClick();
        medida.marcados = console.grade(ListaPedidos::Pendentes)->quantidadeRegistros();

        // Capture starts as late as possible, so the search and selection statements are not
        // replayed in the shell.
        if (endereco.postgres())
            bench::iniciaCapturaPostgres(roteiro);
        else
            bench::iniciaCaptura(roteiro);
        medida.memoriaAntesMiB = bench::memoriaAtualMiB();
        bench::zeraPicoMemoria();
        medida.tempo = bench::mede([&] { medida.resultado = GeraRemessaNoConsole(console); });
        medida.picoMiB = bench::picoMemoriaMiB();
        // Both capture kinds are ended whichever one was started.
        bench::terminaCaptura();
        bench::terminaCapturaPostgres();
    }
    return medida;
}

// --- the same statements in the sqlite3 shell ------------------------------------------------

int contaIntegrados(const EnderecoBase& endereco) {
    // Counts the orders left with `SITUACAO_INTEGRACAO` 'E' on a base after a run; -1 means the
    // query gave no row. `main` uses it to check that console and shell recorded the same number.
    auto base = BaseHost::abre(endereco);
    Consulta consulta(
        base->banco(),
        QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'"));
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toInt() : -1;
}

const char* textoResultado(ResultadoGeracao resultado) {
    // Any result other than `Gerada`, including `NadaMarcado`, prints as "NÃO GERADA".
    return resultado == ResultadoGeracao::Gerada ? "gerada" : "NÃO GERADA";
}

} // namespace

// Builds the fixture once (SQLite) or per base (PostgreSQL). It captures one run's statements,
// then for each of `--vezes` rounds times the console on one fresh base and the shell replay on
// two more. It prints the minimum of each, their ratio and the memory peak, and exits 0 only when
// the last run generated and the shell recorded as many orders as the console.
int main(int argc, char* argv[]) {
    // The platform has to be set before `QApplication` is built; a value already in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    garantePastaExecucao();
    QApplication aplicacao(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    const bench::OpcoesComuns comuns = bench::leOpcoesComuns(argumentos);
    Tamanho tamanho;
    // Scaled before the loop, so an explicit `--pedidos` or `--clientes` replaces the scaled
    // value: `--fator 4 --pedidos 300` gives 300 orders and 4000 customers.
    tamanho.pedidos *= comuns.fator;
    tamanho.clientes *= comuns.fator;
    bool manter = false;
    for (int i = 0; i < argumentos.size(); ++i) {
        // A value flag is accepted only when a value follows it; a trailing `--pedidos` with
        // nothing after falls through to the usage message.
        if (argumentos[i] == QLatin1String("--pedidos") && i + 1 < argumentos.size())
            tamanho.pedidos = bench::inteiroPositivo(argumentos[++i]);
        else if (argumentos[i] == QLatin1String("--itens") && i + 1 < argumentos.size())
            tamanho.itensPorPedido = bench::inteiroPositivo(argumentos[++i]);
        else if (argumentos[i] == QLatin1String("--clientes") && i + 1 < argumentos.size())
            tamanho.clientes = bench::inteiroPositivo(argumentos[++i]);
        else if (argumentos[i] == QLatin1String("--manter"))
            manter = true;
        else {
            // Any word left in the arguments that this loop does not recognise ends the program
            // with status 2.
            std::fprintf(
                stderr,
                "Uso: bench_remessa [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I] "
                "[--clientes C] [--manter]\n");
            return 2;
        }
    }
    QTemporaryDir pasta;
    // With `--manter` the temporary folder survives, keeping the bases, the scripts and the
    // captured `corpo.sql`.
    pasta.setAutoRemove(!manter);
    const QDate hoje = QDate::currentDate();
    const QString exportacao = pasta.filePath(QStringLiteral("exportacao"));
    // Every run starts from a base of its own as it was before any remessa: on SQLite a copy of
    // one folder, on PostgreSQL a database created and filled again.
    const QString base0 = pasta.filePath(QStringLiteral("base0"));
    // On SQLite, `base0` is filled once here and every later base is a file copy of it; on
    // PostgreSQL it is never created.
    if (!comuns.postgres) {
        auto base = BaseHost::cria(EnderecoBase{base0, {}});
        criaFixture(base->banco(), tamanho, exportacao, hoje);
    }
    // Each entry owns one PostgreSQL database; clearing the vector drops them (see the
    // `bancos.clear()` at the end of each round).
    std::vector<std::unique_ptr<bench::BancoPostgresBench>> bancos;
    int copias = 0;
    // Returns a base as it was before any remessa. On PostgreSQL it creates a database named with
    // the next counter and fills it again; on SQLite it copies `base0` to the next `copia` folder
    // and exits 1 if the copy fails. The shared counter keeps names unique: the capture base takes
    // 1, round 0 takes 2 to 4, and so on.
    const auto copiaNova = [&]() -> EnderecoBase {
        if (comuns.postgres) {
            bancos.push_back(std::make_unique<bench::BancoPostgresBench>(
                comuns.conexaoPostgres, qPrintable(QStringLiteral("zerix_bench_remessa_%1").arg(++copias))));
            auto base = BaseHost::cria(bancos.back()->endereco());
            criaFixture(base->banco(), tamanho, exportacao, hoje);
            return bancos.back()->endereco();
        }
        const QString destino = pasta.filePath(QStringLiteral("copia%1").arg(++copias));
        if (!copiaPasta(base0, destino)) {
            std::fprintf(stderr, "não foi possível copiar a base\n");
            std::exit(1);
        }
        return EnderecoBase{destino, {}};
    };
    // The shell on a base: its start alone (empty script) and with the statements.
    const auto tempoShell = [&](const EnderecoBase& vazia, const EnderecoBase& cheia,
                                const QByteArray& comandos, int vez) {
        // The file names carry the round, so no round reuses an earlier round's scripts.
        const QString vazio = pasta.filePath(QStringLiteral("vazio%1.sql").arg(vez));
        const QString cheio = pasta.filePath(QStringLiteral("cheio%1.sql").arg(vez));
        if (comuns.postgres) {
            if (!bench::gravaArquivo(vazio, {}) || !bench::gravaArquivo(cheio, comandos))
                std::exit(1);
            // Returns the full script's time minus the empty one's, so connection or start-up cost
            // is taken out. Each script runs on its own base: the empty one on `vazia`, the
            // statements on `cheia`.
            return bench::menos(bench::executaPsql(cheia.conexaoPostgres, cheio),
                                bench::executaPsql(vazia.conexaoPostgres, vazio));
        }
        // On SQLite both scripts start with the preamble for their own base, so the subtraction
        // removes the preamble's cost along with the shell's start.
        if (!bench::gravaArquivo(vazio, bench::preambuloSqlite(vazia.pastaSqlite).toUtf8()) ||
            !bench::gravaArquivo(cheio, bench::preambuloSqlite(cheia.pastaSqlite).toUtf8() + comandos))
            std::exit(1);
        return bench::menos(bench::executaSqlite3(cheia.pastaSqlite, cheio),
                            bench::executaSqlite3(vazia.pastaSqlite, vazio));
    };

    // The statements of one run, captured on its own copy; the shell replays them on fresh copies.
    const EnderecoBase baseCaptura = copiaNova();
    const QString corpo = pasta.filePath(QStringLiteral("corpo.sql"));
    QFile roteiro(corpo);
    if (!roteiro.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "não foi possível criar %s\n", qPrintable(corpo));
        return 1;
    }
    // This run only supplies the statements and its own result line; its time and memory are not
    // in the printed figures.
    const Medida captura = geraNoConsole(baseCaptura, hoje, &roteiro);
    roteiro.close();
    QFile lido(corpo);
    // If the file cannot be read back, `comandos` is empty and the shell rounds replay only the
    // preamble.
    const QByteArray comandos = lido.open(QIODevice::ReadOnly) ? lido.readAll() : QByteArray();

    QList<bench::Tempo> console;
    QList<bench::Tempo> shell;
    // Keeps the last round's measure; the memory before generating and the row count printed below
    // come from it.
    Medida medida;
    double picoMiB = 0;
    int gravadosConsole = 0;
    int gravadosShell = 0;
    for (int vez = 0; vez < comuns.vezes; ++vez) {
        const EnderecoBase baseMedida = copiaNova();
        medida = geraNoConsole(baseMedida, hoje, nullptr);
        console.append(medida.tempo);
        // The printed peak is the highest across rounds, not the last round's value.
        picoMiB = std::max(picoMiB, medida.picoMiB);
        // Both counts are overwritten each round, so the exit check compares the last round only.
        gravadosConsole = contaIntegrados(baseMedida);

        const EnderecoBase baseVazia = copiaNova();
        // Two more bases: one for the bare start-up script and one that receives the replayed
        // statements.
        const EnderecoBase baseShell = copiaNova();
        shell.append(tempoShell(baseVazia, baseShell, comandos, vez));
        gravadosShell = contaIntegrados(baseShell);
        bancos.clear(); // the databases of this run are no longer needed
    }
    // The minimum of the rounds is taken as the figure.
    const bench::Tempo acao = bench::minimo(console);
    const bench::Tempo sql = bench::minimo(shell);

    std::printf(
        "bench_remessa: %s, fator %d, PathFind (layout 3), %d pedidos marcados, %d itens, %d clientes "
        "(mínimo de %d execuções)\n",
        comuns.postgres ? "PostgreSQL" : "SQLite", comuns.fator, medida.marcados,
        tamanho.pedidos * tamanho.itensPorPedido, tamanho.clientes, comuns.vezes);
    bench::imprimeLinha("geração no console (painel de progresso incluído):", acao);
    bench::imprimeLinha(comuns.postgres ? "mesmos comandos no psql (conexão descontada):"
                                        : "mesmos comandos no shell sqlite3 (partida descontada):",
                        sql);
    bench::imprimeRazao("razão geração / SQL puro:", acao, sql);
    std::printf("  memória: %.1f MiB antes de gerar, pico de %.1f MiB durante a geração\n",
                medida.memoriaAntesMiB, picoMiB);
    std::printf("  pedidos registrados: console %d, shell %d; execução capturada: %s; %s\n", gravadosConsole,
                gravadosShell, textoResultado(captura.resultado), textoResultado(medida.resultado));
    if (manter)
        std::printf("  arquivos mantidos em %s\n", qPrintable(pasta.path()));
    // Exit 0 only when the last generation succeeded and the shell left as many integrated orders
    // as the console.
    return medida.resultado == ResultadoGeracao::Gerada && gravadosShell == gravadosConsole ? 0 : 1;
}
