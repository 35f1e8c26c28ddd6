// Values of the Roadnet delimited files: a separator inside a text from the base used to add
// fields to the line.
#include "routing/U_ExportacaoRoadnetPedidos.h"
#include "routing/U_ExportacaoRoadnetProdutos.h"

#include <gtest/gtest.h>

namespace {

TEST(TextosDaBase, SeparadorDentroDeUmValorNaoCriaCamposNoRoadnet) {
    // The representative's name holds three separators, two of them side by side.
    Registro pedido{{QStringLiteral("SEQUENCIAL_PEDIDO"), 1001},
                    {QStringLiteral("CODIGO_CLIENTE"), 501},
                    {QStringLiteral("CODIGO_REPRESENTANTE"), 7},
                    {QStringLiteral("NOME_REPRESENTANTE"), QStringLiteral("Silva;Souza;;Cia")},
                    {QStringLiteral("TOTAL_PESO"), 10.5},
                    {QStringLiteral("PESO_CCO"), 10.5},
                    {QStringLiteral("TOTAL_QTDE"), 2}};
    // Seven fields take six separators, so any separator left in the name would raise the count.
    EXPECT_EQ(LinhaPedidoRoadnet(pedido).count(QLatin1Char(';')), 6)
        << LinhaPedidoRoadnet(pedido).toStdString();
    // Each separator turns into a blank, so ";;" becomes two blanks and no field is lost.
    EXPECT_TRUE(LinhaPedidoRoadnet(pedido).contains(QStringLiteral("Silva Souza  Cia")));

    Registro produto{{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("P;1")},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Caixa; 12 un")}};
    // The product line closes with a separator after its last field, and both values lose theirs.
    EXPECT_EQ(LinhaProdutoRoadnet(produto), QStringLiteral("P 1;Caixa  12 un;"));
}

} // namespace
