// bench_monitoramento: the Ravex order send ("Envia Pedido") of many orders to the recording stub
// server on loopback, every reply delayed by a fixed latency. Customers, products and their
// types are already registered, so each order costs one order request and one per item.
//
//   bench_monitoramento [--pedidos N] [--itens I] [--latencia MS]
//
// Prints the total time, the requests made, the time spent waiting for the replies (requests x
// latency) and the rest: what the plug-in itself adds (SQL, JSON, log rows, HTTP client).
#include "host/BaseHost.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/PedidosRavex.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/ServidorStub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zerix::monitoramento;

namespace {

int opcao(const QStringList &argumentos, const QString &nome, int padrao) {
    const int i = argumentos.indexOf(nome);
    return i >= 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1).toInt() : padrao;
}

void sql(const BancoDados &banco, const QString &texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

void preparaBase(const BancoDados &banco, const QString &url, int pedidos, int itens) {
    Transacao transacao(banco);
    sql(banco,
        "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, TOKEN, URL) "
        "VALUES (1, 'RAVEX', 'bench', 'bench', 'tok', :URL)",
        {{":URL", url}});
    const char *recursos[][2] = {{"Authenticate", "/oauth/token"},
                                 {"enviarPedido", "/api/pedido"},
                                 {"enviarItensPedido", "/api/pedido/:id_pedido/item"}};
    int id = 1;
    for (const auto &recurso : recursos)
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

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    const int pedidos = opcao(argumentos, QStringLiteral("--pedidos"), 200);
    const int itens = opcao(argumentos, QStringLiteral("--itens"), 5);
    const int latencia = opcao(argumentos, QStringLiteral("--latencia"), 2);

    ServidorStub stub;
    // Orders get Ravex ids 1..N (their items' paths are known in advance), items ids above.
    int proximoPedido = 1;
    int proximoItem = 1000000;
    auto resposta = [latencia](int id) {
        RespostaRoteirizada r;
        r.corpo = QByteArray("{\"success\":true,\"data\":") + QByteArray::number(id) + "}";
        r.atrasoMs = latencia;
        return r;
    };
    stub.respondeCom("POST", "/api/pedido",
                     [&](const RequisicaoGravada &) { return resposta(proximoPedido++); });
    for (int p = 1; p <= pedidos; ++p)
        stub.respondeCom("POST", QByteArray("/api/pedido/") + QByteArray::number(p) + "/item",
                         [&](const RequisicaoGravada &) { return resposta(proximoItem++); });

    QTemporaryDir pasta;
    std::unique_ptr<BaseHost> base = BaseHost::cria(EnderecoBase{pasta.path(), {}});
    preparaBase(base->banco(), stub.url(), pedidos, itens);

    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    MonitoramentoViagens tela(base->banco(), transporte, memo, interacao);
    tela.vCodigoEmpresa() = 1;
    tela.FormShow();

    QElapsedTimer relogio;
    relogio.start();
    const bool enviado = tela.btnEnviaPedidosClick();
    const double totalMs = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    const qsizetype requisicoes = stub.requisicoes().size();
    const double esperaMs = static_cast<double>(requisicoes) * latencia;

    std::printf("bench_monitoramento: %d pedidos x %d itens, latência %d ms por requisição\n", pedidos, itens,
                latencia);
    std::printf("  resultado            %s\n", enviado ? "enviado" : "FALHOU");
    std::printf("  requisições          %lld (esperado %d)\n", static_cast<long long>(requisicoes),
                pedidos * (1 + itens));
    std::printf("  tempo total          %.1f ms\n", totalMs);
    std::printf("  espera da rede       %.1f ms (requisições x latência)\n", esperaMs);
    std::printf("  acréscimo do envio   %.1f ms (%.2f ms por requisição)\n", totalMs - esperaMs,
                requisicoes ? (totalMs - esperaMs) / static_cast<double>(requisicoes) : 0.0);
    return enviado ? 0 : 1;
}
