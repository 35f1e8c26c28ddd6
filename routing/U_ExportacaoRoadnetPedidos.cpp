/*
 * Writes the two ';'-delimited Roadnet files, one for orders and one for items, from the same
 * queries as the fixed-width order file. GravaRemessaPedidoRoadnet reads the orders, opens both
 * files and attaches each order's items. It writes each order's line, then that order's item lines
 * into the item file. The item number runs on across the whole run. If concluding the item file
 * fails, the order file is discarded before the error goes on.
 */
#include "routing/U_ExportacaoRoadnetPedidos.h"

#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"

namespace {

// Every field of both lines goes through ValorDelimitado after TextoValor, so numbers and texts
// are prepared for the ';' layout in the same way.
QString texto(const Registro &registro, const QString &coluna) {
    return ValorDelimitado(TextoValor(registro.value(coluna)));
}

// The totals and item values arrive already formatted with '.' as the decimal character by the
// shared readers, so swapping it gives the decimal comma: "12.500" becomes "12,500".
QString comVirgula(const Registro& registro, const QString& coluna) {
    return TrocaCaractere(texto(registro, coluna), QLatin1Char('.'), QLatin1Char(','));
}

// PESO_CCO stays a number in the records, unlike the other weights. It is therefore rendered here
// by its own three-decimal routine instead of the '.' to ',' swap.
QString pesoCco(const Registro& registro) {
    return NumeroMilharTresCasas(registro.value(QStringLiteral("PESO_CCO")));
}

} // namespace

QString LinhaPedidoRoadnet(const Registro& pedido) {
    return QStringList{texto(pedido, QStringLiteral("SEQUENCIAL_PEDIDO")),
                       texto(pedido, QStringLiteral("CODIGO_CLIENTE")),
                       texto(pedido, QStringLiteral("CODIGO_REPRESENTANTE")),
                       texto(pedido, QStringLiteral("NOME_REPRESENTANTE")),
                       comVirgula(pedido, QStringLiteral("TOTAL_PESO")),
                       pesoCco(pedido),
                       comVirgula(pedido, QStringLiteral("TOTAL_QTDE"))}
        .join(QLatin1Char(';'));
}

QString LinhaItemRoadnet(const Registro& item, int contador) {
    return QStringList{
        texto(item, QStringLiteral("SEQUENCIAL_PEDIDO")),     texto(item, QStringLiteral("CODIGO_PRODUTO")),
        comVirgula(item, QStringLiteral("PESO_BRUTO")),       pesoCco(item),
        comVirgula(item, QStringLiteral("QUANTIDADE_CAIXA")), QString::number(contador)}
        .join(QLatin1Char(';'));
}

ArquivoRemessa GravaRemessaPedidoRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                         Progresso& progresso, Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("pedidos"), progresso, interacao, [&] {
        QList<PedidoRemessa> pedidos = LePedidosRemessa(banco, empresa);
        ArquivoTextoRemessa arquivoPedidos(NomeArquivoRemessa(banco, pasta, prefixos::pedidoRoadnet));
        ArquivoTextoRemessa arquivoItens(NomeArquivoRemessa(banco, pasta, prefixos::itemRoadnet));
        // The items are read once for the whole run and matched to the orders by
        // SEQUENCIAL_PEDIDO. An order with no item rows keeps an empty list and writes no item
        // lines.
        LeItensPedidosRemessa(banco, empresa, pedidos);
        AndamentoArquivo andamento(progresso, interacao, static_cast<int>(pedidos.size()),
                                   arquivoPedidos.nome(), acoes::pedido);
        int contador = 1; // runs across all orders of the run
        for (int i = 0; i < pedidos.size(); ++i) {
            andamento.antesDoRegistro(i);
            arquivoPedidos.escreveLinha(LinhaPedidoRoadnet(pedidos[i].pedido));
            for (const Registro& item : pedidos[i].itens)
                arquivoItens.escreveLinha(LinhaItemRoadnet(item, contador++));
        }
        arquivoPedidos.conclui();
        // The order file is concluded first. Only a failure in concluding the item file is caught
        // here: it discards the already concluded order file, then rethrows the error to
        // ExecutaEscritor.
        try {
            arquivoItens.conclui();
        } catch (...) {
            arquivoPedidos.descarta(); // an order file without its items must not reach the router
            throw;
        }
        progresso.termina();
        // The remessa says that it succeeded once its orders are recorded, not here.
        return ArquivoRemessa{true, arquivoPedidos.nome(), arquivoItens.nome()};
    });
}
