// bench_monitoramento: the Ravex order send ("Envia Pedido") of many orders to the recording stub
// server on loopback, every reply delayed by a fixed latency. Customers, products and their
// types are already registered, so each order costs one order request and one per item.
//
//   bench_monitoramento [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I]
//                       [--latencia MS]
//
// Prints the total time, the requests made, the time spent waiting for the replies (requests x
// latency) and the rest: what the plug-in itself adds (SQL, JSON, log rows, HTTP client).
//
// --fator multiplies the orders (1, 4, 16 to read the growth); every figure is the minimum of
// --vezes runs, each on a base of its own (a SQLite folder, or with --pg a database of its own on
// that server, ZERIX_TESTE_PG when no text is given). The send's statements are captured in one
// more run and replayed in sqlite3 or psql on a base filled the same way: the send is compared
// with that replay plus the network wait.
#include "host/BaseHost.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/PedidosRavex.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/ServidorStub.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"
#include "../comum/ReproducaoBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace zerix::monitoramento;

namespace {

struct Opcoes {
    bench::OpcoesComuns comuns;
    int pedidos = 200;
    int itens = 5;
    int latencia = 2;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr,
                 "%s\nUso: bench_monitoramento [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] "
                 "[--itens I] [--latencia MS]\n",
                 motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.comuns = bench::leOpcoesDoBench(
        argumentos.mid(1), uso,
        {{"--pedidos", &opcoes.pedidos, true}, {"--itens", &opcoes.itens}, {"--latencia", &opcoes.latencia}});
    return opcoes;
}

void sql(const BancoDados& banco, const QString& texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

void preparaBase(const BancoDados& banco, const QString& url, int pedidos, int itens) {
    Transacao transacao(banco);
    sql(banco,
        "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, TOKEN, URL) "
        "VALUES (1, 'RAVEX', 'bench', 'bench', 'tok', :URL)",
        {{":URL", url}});
    const char* recursos[][2] = {{"Authenticate", "/oauth/token"},
                                 {"enviarPedido", "/api/pedido"},
                                 {"enviarItensPedido", "/api/pedido/:id_pedido/item"}};
    int id = 1;
    for (const auto& recurso : recursos)
        sql(banco,
            "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, "
            "STORED_PROCEDURE) VALUES (:ID, 1, :N, :C)",
            {{":ID", id++}, {":N", recurso[0]}, {":C", recurso[1]}});
    sql(banco,
        "UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = "
        "'Authenticate'",
        {{":P", DataHoraServidor(banco).toString(kFormatoPonteiro)}});
    sql(banco, "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
               "LAYOUT_INTEGRACAO, ID_API_RAVEX, "
               "ID_EMPRESA_RAVEX) VALUES (1, 4, 'X', 1, 7)");
    sql(banco, "INSERT INTO ZERIX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO, ID_INTEGRACAO_RAVEX) "
               "VALUES (1, 'T', 1)");
    sql(banco, "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, SEQUENCIAL_TIPO_CLIENTE, "
               "ID_INTEGRACAO_RAVEX) "
               "VALUES (1, 'CLIENTE', 1, 2)");
    for (int p = 1; p <= itens; ++p)
        sql(banco,
            "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, "
            "ID_INTEGRACAO_RAVEX) VALUES (:P, :C, 'PRODUTO', 1.5, :P)",
            {{":P", p}, {":C", QStringLiteral("P%1").arg(p)}});
    int item = 1;
    for (int pedido = 1; pedido <= pedidos; ++pedido) {
        sql(banco,
            "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, DATA_EMISSAO, "
            "DATA_ENTREGA, "
            "CODIGO_CLIENTE, VALOR) VALUES (:P, 1, 'L', '2026-03-01 08:00:00', '2026-03-03 00:00:00', 1, "
            "100.5)",
            {{":P", pedido}});
        for (int p = 1; p <= itens; ++p)
            sql(banco,
                "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, "
                "QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) VALUES (:I, :P, :PR, 3, 9.9, 'u')",
                {{":I", item++}, {":P", pedido}, {":PR", p}});
        sql(banco, "INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, :P)", {{":P", pedido}});
    }
    transacao.confirma();
}

// What the send leaves in the base: integration records, Ravex ids on orders and items, log rows.
QString resumoDaBase(const BancoDados& banco) {
    return bench::resumoDeContagens(
        banco,
        {QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'"),
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"),
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.ITEM_PEDIDO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"),
         QStringLiteral("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG")});
}

// The recording stub as Ravex: orders get ids 1..N (their items' paths are known in advance),
// items ids above.
class RavexStub {
public:
    RavexStub(int pedidos, int latencia) : latencia_(latencia) {
        stub.respondeCom("POST", "/api/pedido",
                         [this](const RequisicaoGravada&) { return resposta(proximoPedido_++); });
        for (int p = 1; p <= pedidos; ++p)
            stub.respondeCom("POST", QByteArray("/api/pedido/") + QByteArray::number(p) + "/item",
                             [this](const RequisicaoGravada&) { return resposta(proximoItem_++); });
    }
    ServidorStub stub;

private:
    RespostaRoteirizada resposta(int id) const {
        RespostaRoteirizada r;
        r.corpo = QByteArray("{\"success\":true,\"data\":") + QByteArray::number(id) + "}";
        r.atrasoMs = latencia_;
        return r;
    }
    int latencia_;
    std::atomic<int> proximoPedido_{1};
    std::atomic<int> proximoItem_{1000000};
};

struct Execucao {
    bench::Tempo tempo;
    bool enviado = false;
    qsizetype requisicoes = 0;
    double picoMiB = 0;
    QString resumo;
};

// One send on a base of its own, to a stub of its own; ROTEIRO, when given, receives its statements.
Execucao enviaUmaVez(const Opcoes& opcoes, const QString& pasta, QFile* roteiro = nullptr) {
    RavexStub ravex(opcoes.pedidos, opcoes.latencia);
    const bench::BaseDaRodada rodada(opcoes.comuns, pasta, "zerix_bench_monitoramento");
    const std::unique_ptr<BaseHost> base = BaseHost::cria(rodada.endereco());
    preparaBase(base->banco(), ravex.stub.url(), opcoes.pedidos, opcoes.itens);

    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    MonitoramentoViagens tela(base->banco(), transporte, memo, interacao);
    tela.vCodigoEmpresa() = 1;
    tela.FormShow();

    Execucao execucao;
    bench::zeraPicoMemoria();
    {
        const bench::CapturaDaAcao captura(roteiro, rodada.postgres());
        execucao.tempo = bench::medeNestaLinha([&] { execucao.enviado = tela.btnEnviaPedidosClick(); });
    }
    execucao.picoMiB = bench::picoMemoriaMiB();
    execucao.requisicoes = ravex.stub.requisicoes().size();
    execucao.resumo = resumoDaBase(base->banco());
    if (!execucao.enviado)
        for (const QString& linha : memo.textos())
            std::fprintf(stderr, "  %s\n", linha.toUtf8().constData());
    return execucao;
}

// The send's statements, captured in one more run, replayed on bases filled the same way.
bench::Tempo replay(const Opcoes& opcoes, const QString& pasta) {
    QFile roteiro(QDir(pasta).filePath(QStringLiteral("envio.sql")));
    if (!roteiro.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível criar %1").arg(roteiro.fileName()));
    const Execucao capturada = enviaUmaVez(opcoes, pasta, &roteiro);
    roteiro.close();
    if (!capturada.enviado)
        throw Erro(QStringLiteral("O envio capturado falhou."));
    const bench::BaseDaReproducao base{[&](const BancoDados& banco) {
                                           preparaBase(banco, QStringLiteral("http://127.0.0.1:1"),
                                                       opcoes.pedidos, opcoes.itens);
                                       },
                                       resumoDaBase, capturada.resumo};
    return bench::reproduz(opcoes.comuns, pasta, "zerix_bench_monitoramento_shell",
                           {bench::leArquivo(roteiro.fileName())}, base)
        .value(0);
}

int mede(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    QList<bench::Tempo> tempos;
    Execucao ultima;
    double picoMiB = 0;
    bool enviado = true;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        ultima = enviaUmaVez(opcoes, pasta.path());
        tempos.append(ultima.tempo);
        picoMiB = std::max(picoMiB, ultima.picoMiB);
        enviado = enviado && ultima.enviado;
    }
    const bench::Tempo envio = bench::minimo(tempos);
    const bench::Tempo shell = enviado ? replay(opcoes, pasta.path()) : bench::Tempo{-1, -1};
    const qsizetype requisicoes = ultima.requisicoes;
    const double totalMs = envio.relogio * 1000;
    const double esperaMs = static_cast<double>(requisicoes) * opcoes.latencia;

    std::printf("bench_monitoramento: %d pedidos x %d itens, latência %d ms por requisição (%s, fator %d, "
                "mínimo de %d execuções)\n",
                opcoes.pedidos, opcoes.itens, opcoes.latencia,
                opcoes.comuns.postgres ? "PostgreSQL" : "SQLite", opcoes.comuns.fator, opcoes.comuns.vezes);
    std::printf("  resultado            %s\n", enviado ? "enviado" : "FALHOU");
    std::printf("  requisições          %lld (esperado %d)\n", static_cast<long long>(requisicoes),
                opcoes.pedidos * (1 + opcoes.itens));
    std::printf("  tempo total          %.1f ms\n", totalMs);
    std::printf("  espera da rede       %.1f ms (requisições x latência)\n", esperaMs);
    std::printf("  acréscimo do envio   %.1f ms (%.2f ms por requisição)\n", totalMs - esperaMs,
                requisicoes ? (totalMs - esperaMs) / static_cast<double>(requisicoes) : 0.0);
    bench::imprimeLinha("envio de pedidos:", envio);
    if (enviado)
        bench::imprimeComparacaoComRede(envio, shell, opcoes.comuns.postgres, requisicoes, opcoes.latencia,
                                        {"pedido:", opcoes.pedidos});
    std::printf("  pico de memória residente durante o envio: %.1f MiB\n", picoMiB);
    std::fflush(stdout);
    return enviado ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        return mede(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
}
