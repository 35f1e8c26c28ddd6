// The Ravex order send ("Envia Pedido") in a process of its own, for the test that kills it
// while a request is out:
//   envio_pedidos_auxiliar (--base PASTA | --pg CONEXAO) --empresa N --pedidos P1,P2,...
// Prints every memo line as "LOG: " and exits 0 when the send reported success.
#include "host/BaseHost.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/PedidosRavex.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/ArgumentosAuxiliar.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace zerix::monitoramento;

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments();
    const BaseAuxiliar informada = baseAuxiliar(argumentos);
    const QStringList pedidos =
        opcaoAuxiliar(argumentos, QStringLiteral("--pedidos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!informada.valida() || pedidos.isEmpty())
        return usoAuxiliar(
            "envio_pedidos_auxiliar (--base PASTA | --pg CONEXAO) --empresa N --pedidos P1,P2");
    try {
        const std::unique_ptr<BaseHost> base = BaseHost::abre(informada.endereco);
        TransporteCurl transporte;
        MemoGravado memo;
        InteracaoRoteirizada interacao(stdout);
        MonitoramentoViagens tela(base->banco(), transporte, memo, interacao);
        tela.vCodigoEmpresa() = informada.empresa;
        tela.FormShow();
        LimpaClausulaIn(base->banco(), kChavePedidosMonitoramento);
        for (const QString& pedido : pedidos)
            GravaClausulaIn(base->banco(), kChavePedidosMonitoramento, pedido.toDouble());
        const bool enviado = tela.btnEnviaPedidosClick();
        for (const QString& linha : memo.textos())
            std::printf("LOG: %s\n", linha.toUtf8().constData());
        return enviado ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", e.what());
        return 1;
    }
}
