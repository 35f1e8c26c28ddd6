// Time and peak memory of a whole PathFind route import: a file of 5,000 orders in 200 routes
// (with polylines) read, checked and turned into manifests, on the embedded SQLite base and, with
// a server, on PostgreSQL. Prints the time of the reading alone, of the whole import, the cost
// per order and the process's peak resident memory before and after.
//
//   bench_importacao [--pg "CONEXAO"] [--pedidos N] [--rotas R] [--coordenadas] [--pedagio]
//
// --pg (or ZERIX_BENCH_PG) names a PostgreSQL server where the bench may create a database
// (libpq connection text of a role with CREATEDB); it creates its own and drops it at the end.
// --coordenadas and --pedagio switch on the customers' coordinates and the toll expense.

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ArquivoPathFind.h"
#include "routing/ImportacaoRotas.h"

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

struct Opcoes {
    QString conexaoPostgres = qEnvironmentVariable("ZERIX_BENCH_PG");
    int pedidos = 5000;
    int rotas = 200;
    bool coordenadas = false;
    bool pedagio = false;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr,
                 "%s\nUso: bench_importacao [--pg \"CONEXAO\"] [--pedidos N] [--rotas R] [--coordenadas] [--pedagio]\n",
                 motivo);
    std::exit(2);
}

int inteiroPositivo(const QString& texto) {
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok || valor <= 0)
        uso("Esperado um número positivo.");
    return valor;
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--pg") && i + 1 < argumentos.size())
            opcoes.conexaoPostgres = argumentos[++i];
        else if (a == QLatin1String("--pedidos") && i + 1 < argumentos.size())
            opcoes.pedidos = inteiroPositivo(argumentos[++i]);
        else if (a == QLatin1String("--rotas") && i + 1 < argumentos.size())
            opcoes.rotas = inteiroPositivo(argumentos[++i]);
        else if (a == QLatin1String("--coordenadas"))
            opcoes.coordenadas = true;
        else if (a == QLatin1String("--pedagio"))
            opcoes.pedagio = true;
        else
            uso("Opção desconhecida.");
    }
    if (opcoes.rotas > opcoes.pedidos)
        uso("Mais rotas que pedidos.");
    return opcoes;
}

// Peak and current resident memory of the process, in MiB (Linux).
double memoriaMiB(const char* campo) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(static_cast<qsizetype>(qstrlen(campo))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// CPU time of the process (user + system), in nanoseconds: unlike the wall clock, it does not
// count the time other processes of a busy machine took from the bench.
qint64 tempoCpu() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (static_cast<qint64>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000000 + uso.ru_utime.tv_usec +
            uso.ru_stime.tv_usec) *
           1000;
}

void executaNoServidor(const QString& conexao, const QString& sql) {
    const QString nome = QStringLiteral("zerix_bench_importacao_admin");
    abreConexaoPostgres(conexao, nome);
    QString erro;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        QSqlQuery consulta(db);
        if (!consulta.exec(sql))
            erro = consulta.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (!erro.isEmpty())
        throw Erro(erro);
}

class BancoDoBench {
public:
    explicit BancoDoBench(QString servidor)
        : servidor_(std::move(servidor)),
          nome_(QStringLiteral("zerix_bench_importacao_%1").arg(QCoreApplication::applicationPid())) {
        executaNoServidor(servidor_, QStringLiteral("CREATE DATABASE %1").arg(nome_));
    }
    ~BancoDoBench() {
        try {
            executaNoServidor(servidor_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Não foi possível remover o banco %s: %s\n", qPrintable(nome_), e.what());
        }
    }
    BancoDoBench(const BancoDoBench&) = delete;
    BancoDoBench& operator=(const BancoDoBench&) = delete;
    EnderecoBase endereco() const { return EnderecoBase{{}, servidor_}.comBancoPostgres(nome_); }

private:
    QString servidor_;
    QString nome_;
};

constexpr int kEmpresa = 1;
constexpr int kPrimeiroPedido = 100001;
constexpr int kClientes = 500;

QString placa(int rota) { return QStringLiteral("BEN%1").arg(rota, 4, 10, QLatin1Char('0')); }

QString campo(QString linha, int coluna, const QString& texto) {
    if (linha.size() < coluna - 1 + texto.size())
        linha = linha.leftJustified(coluna - 1 + texto.size());
    return linha.replace(coluna - 1, texto.size(), texto);
}

// The file PathFind would send: per route a header, a polyline and its orders.
QByteArray arquivoPathFind(const Opcoes& opcoes) {
    QStringList linhas;
    const int porRota = opcoes.pedidos / opcoes.rotas;
    int pedido = kPrimeiroPedido;
    for (int rota = 1; rota <= opcoes.rotas; ++rota) {
        const int nestaRota = rota == opcoes.rotas ? opcoes.pedidos - porRota * (opcoes.rotas - 1) : porRota;
        QString cabecalho = campo({}, 1, QStringLiteral("HEADER"));
        cabecalho = campo(cabecalho, 8, placa(rota).leftJustified(8));
        cabecalho = campo(cabecalho, 25, QString::number(nestaRota % 100).rightJustified(2));
        cabecalho = campo(cabecalho, 76, QStringLiteral("%1.25").arg(rota % 900).rightJustified(8));
        cabecalho = campo(cabecalho, 84, QStringLiteral("12.40").rightJustified(7));
        linhas << cabecalho;
        linhas << campo(campo({}, 8, QStringLiteral("POLY")), 17, QStringLiteral("_p~iF~ps|U_ulLnnqC_mqNvxq`@").repeated(20));
        for (int ordem = nestaRota; ordem >= 1; --ordem, ++pedido) {
            QString linha = campo({}, 1, QString::number(rota));
            linha = campo(linha, 8, placa(rota).leftJustified(8));
            linha = campo(linha, 17, QString::number(ordem).rightJustified(3));
            linha = campo(linha, 20, QString::number(pedido % kClientes + 1).rightJustified(15));
            linha = campo(linha, 44, QString::number(pedido).rightJustified(15));
            linha = campo(linha, 62, QStringLiteral("-23.550520"));
            linha = campo(linha, 73, QStringLiteral("-46.633308"));
            linhas << linha;
        }
    }
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void preparaDados(const BancoDados& banco, const Opcoes& opcoes) {
    Transacao transacao(banco);
    const auto executa = [&](const QString& sql) { Consulta::executa(banco, sql); };
    executa(QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Bench', '1')"));
    executa(QStringLiteral("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (1, '1')"));
    executa(QStringLiteral("INSERT INTO ZERIX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO ZERIX_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, ID_GRUPO_DESPESA) VALUES (1, 1)"));
    Consulta parametros(banco, QStringLiteral(
        "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, "
        "ATUALIZAR_COORDENADAS_CLIENTE, ID_TIPO_DESPESA_PEDAGIO, ID_CATEGORIA_VIAGEM) VALUES (1, 3, '1', :C, :P, 1)"));
    parametros.vincula(QStringLiteral(":C"), opcoes.coordenadas ? 1 : 0)
        .vincula(QStringLiteral(":P"), opcoes.pedagio ? 1 : 0)
        .executa();
    Consulta veiculo(banco, QStringLiteral(
        "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (:C, :P, 'A')"));
    for (int rota = 1; rota <= opcoes.rotas; ++rota)
        veiculo.vincula(QStringLiteral(":C"), rota).vincula(QStringLiteral(":P"), placa(rota)).executa();
    Consulta cliente(banco, QStringLiteral("INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (:C, 'Cliente')"));
    for (int c = 1; c <= kClientes; ++c)
        cliente.vincula(QStringLiteral(":C"), c).executa();
    Consulta pedido(banco, QStringLiteral(
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE) "
        "VALUES (:P, 1, 'A', :C)"));
    for (int p = kPrimeiroPedido; p < kPrimeiroPedido + opcoes.pedidos; ++p)
        pedido.vincula(QStringLiteral(":P"), p).vincula(QStringLiteral(":C"), p % kClientes + 1).executa();
    transacao.confirma();
}

double contagem(const BancoDados& banco, const QString& sql) {
    Consulta consulta(banco, sql);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toDouble() : -1;
}

void mede(const EnderecoBase& endereco, const Opcoes& opcoes) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("retorno_pathfind.txt"));
    const QByteArray conteudo = arquivoPathFind(opcoes);
    {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
            throw Erro(QStringLiteral("Não foi possível escrever %1").arg(caminho));
    }
    auto base = BaseHost::cria(endereco);
    const BancoDados& banco = base->banco();
    const QString nome = banco.dialeto().nome();
    preparaDados(banco, opcoes);

    QElapsedTimer relogio;
    relogio.start();
    const auto linhas = zerix::rotas::leArquivoPathFind(conteudo, zerix::rotas::LayoutPathFind::Padrao);
    const qint64 leitura = relogio.nsecsElapsed();

    const double picoAntes = memoriaMiB("VmHWM:");
    InteracaoRoteirizada interacao;
    ProgressoMudo progresso;
    relogio.restart();
    const qint64 cpuAntes = tempoCpu();
    const ResultadoImportacaoRotas resultado = importaRotasPathFind(banco, kEmpresa, caminho, interacao, progresso);
    const qint64 importacao = relogio.nsecsElapsed();
    const qint64 cpu = tempoCpu() - cpuAntes;
    const double picoDepois = memoriaMiB("VmHWM:");

    if (resultado.resultado <= 0)
        throw Erro(QStringLiteral("A importação não foi concluída: %1").arg(interacao.textos().join(QStringLiteral(" / "))));
    const double roteirizados = contagem(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"));
    const double romaneios = contagem(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO"));
    if (roteirizados != opcoes.pedidos || romaneios != opcoes.rotas)
        throw Erro(QStringLiteral("Importação incompleta: %1 pedidos, %2 romaneios").arg(roteirizados).arg(romaneios));

    std::printf("%-11s arquivo: %d linhas, %lld bytes; coordenadas %s, pedágio %s\n", qPrintable(nome),
                static_cast<int>(linhas.size()), static_cast<long long>(conteudo.size()),
                opcoes.coordenadas ? "sim" : "não", opcoes.pedagio ? "sim" : "não");
    std::printf("%-11s leitura do arquivo (só o leitor)      %10.1f ms\n", qPrintable(nome), leitura / 1e6);
    std::printf("%-11s importação completa                   %10.1f ms  (%d pedidos, %d rotas)\n", qPrintable(nome),
                importacao / 1e6, opcoes.pedidos, opcoes.rotas);
    std::printf("%-11s   dos quais CPU deste processo        %10.1f ms\n", qPrintable(nome), cpu / 1e6);
    std::printf("%-11s custo por pedido (relógio / CPU)      %10.1f / %.1f µs\n", qPrintable(nome),
                importacao / 1e3 / opcoes.pedidos, cpu / 1e3 / opcoes.pedidos);
    std::printf("%-11s pico de memória residente antes/depois %7.1f / %.1f MiB\n", qPrintable(nome), picoAntes,
                picoDepois);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        QTemporaryDir pasta;
        mede(EnderecoBase{pasta.filePath(QStringLiteral("base")), {}}, opcoes);
        if (!opcoes.conexaoPostgres.isEmpty()) {
            BancoDoBench bancoDoBench(opcoes.conexaoPostgres);
            mede(bancoDoBench.endereco(), opcoes);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
    return 0;
}
