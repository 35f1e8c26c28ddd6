#include "routing/U_ExportacaoPathFindPedidos.h"

#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"

namespace {

// Item rules over an item IT and its product PR. "a, else b" below is a when a is neither null
// nor zero (COALESCE(NULLIF(a, 0), b)). An empty MODO_EMBARQUE never differs from 'B', as a null
// does not. %1 is the division of the quantity by the stock average weight (the item's, else
// the product's net weight); %2 is that weight, null when the item has none, which then counts
// one box.

// Weight: shipped and not boarded in mode 'B': weighed quantity, else quantity; unit items:
// quantity times the average weight; others: the quantity.
const QString kRegraPeso = QStringLiteral(R"(
(CASE WHEN IT.EXPEDIDO = 1 AND NULLIF(IT.MODO_EMBARQUE, '') <> 'B'
      THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)
      WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
      THEN IT.QUANTIDADE * COALESCE(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)
      ELSE COALESCE(IT.QUANTIDADE, 0) END))");

// Quantity rule A (order totals): shipped: shipped quantity, else quantity; unit items: the
// quantity (null counts 1); weighed items: quantity over the average weight, at least 1.
const QString kRegraQuantidadeA = QStringLiteral(R"(
(CASE WHEN IT.EXPEDIDO = 1
      THEN COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)
      WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
      THEN COALESCE(IT.QUANTIDADE, 1)
      WHEN %2 IS NULL
      THEN 1
      WHEN %1 >= 1
      THEN %1
      ELSE 1 END))");

// Quantity rule B (item lines): rule A, the shipped case only when not boarded in mode 'B'.
const QString kRegraQuantidadeB = QStringLiteral(R"(
(CASE WHEN IT.EXPEDIDO = 1 AND NULLIF(IT.MODO_EMBARQUE, '') <> 'B'
      THEN COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)
      WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
      THEN COALESCE(IT.QUANTIDADE, 1)
      WHEN %2 IS NULL
      THEN 1
      WHEN %1 >= 1
      THEN %1
      ELSE 1 END))");

// Value: the quantity the item is priced by times the unit price; a unit item of a product
// weighed in kilograms is priced by its weight. A null result counts 0.
const QString kRegraValor = QStringLiteral(R"(
COALESCE(
 (CASE WHEN IT.EXPEDIDO = 1 THEN
         CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN
                CASE WHEN COALESCE(NULLIF(PR.CODIGO_UNIDADE_PESO, ''), PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                     THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE * PR.PESO_LIQUIDO) * IT.VALOR_UNITARIO
                     ELSE COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE) * IT.VALOR_UNITARIO END
              ELSE COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE) * IT.VALOR_UNITARIO END
       ELSE
         CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN
                CASE WHEN COALESCE(NULLIF(PR.CODIGO_UNIDADE_PESO, ''), PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                     THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO
                     ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END
              ELSE COALESCE(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END
  END), 0))");

// The weight of the products classified 'CCO'; other products count 0.
const QString kRegraPesoCco = QStringLiteral("(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN %1 ELSE 0 END)");

const QString kSqlRemessaPedido = QStringLiteral(R"(
SELECT P.SEQUENCIAL_PEDIDO,
       COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) AS CODIGO_CLIENTE,
       'O' AS TIPO_ENTREGA,
       COALESCE(P.DATA_ENTREGA, P.DATA_EMISSAO) AS DATA_ENTREGA,
       P.CODIGO_REPRESENTANTE,
       REPLACE(REPLACE(REPLACE(R.RAZAO_SOCIAL, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O') AS NOME_REPRESENTANTE,
       %1 AS VALOR_TOTAL,
       %2 AS TOTAL_QTDE,
       %3 AS TOTAL_PESO,
       %4 AS PESO_CCO
  FROM ZERIX_VEN.PEDIDO P
  JOIN ZERIX_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  LEFT JOIN ZERIX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1)
 GROUP BY P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE,
          P.DATA_ENTREGA, P.DATA_EMISSAO, P.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL
 ORDER BY CODIGO_CLIENTE, P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO
)");

const QString kSqlRemessaItensPedido = QStringLiteral(R"(
SELECT P.SEQUENCIAL_PEDIDO,
       PR.CODIGO_PRODUTO,
       %1 AS QUANTIDADE_CAIXA,
       %2 AS PESO_BRUTO,
       0 AS VOLUME,
       %3 AS PESO_CCO
  FROM ZERIX_VEN.PEDIDO P
  JOIN ZERIX_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1)
 ORDER BY P.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, IT.SEQUENCIAL_ITEM_PEDIDO
)");

const QString kPesoDivisor = QStringLiteral("COALESCE(NULLIF(IT.PESO_MEDIO_ESTOQUE, 0), NULLIF(PR.PESO_LIQUIDO, 0))");

QString divisaoPesoMedio(const Dialeto& dialeto) {
    return dialeto.divide(QStringLiteral("IT.QUANTIDADE"), kPesoDivisor);
}

// The number and date texts of the files, as the database's masks render them.
QDate entrega(const Registro& pedido) {
    return Consulta::lerData(pedido.value(QStringLiteral("DATA_ENTREGA")));
}

QString parteData(const QDate& data, const QString& formato) {
    return data.isValid() ? data.toString(formato) : QString();
}

QString numeroPedido(const Registro& pedido, const QString& coluna, int casas) {
    return NumeroMascara(pedido.value(coluna), casas, QLatin1Char('.'));
}

QString quantidadeCaixaItem(const Registro& item) {
    return NumeroInteiroMascara(item.value(QStringLiteral("QUANTIDADE_CAIXA")), 2, QLatin1Char('.'));
}

QString pesoBrutoItem(const Registro& item) {
    return NumeroMascara(item.value(QStringLiteral("PESO_BRUTO")), 3, QLatin1Char('.'));
}

void formataPedido(Registro& pedido) {
    const QDate data = entrega(pedido);
    pedido.insert(QStringLiteral("ANO"), parteData(data, QStringLiteral("yyyy")));
    pedido.insert(QStringLiteral("MES"), parteData(data, QStringLiteral("MM")));
    pedido.insert(QStringLiteral("DIA"), parteData(data, QStringLiteral("dd")));
    pedido.insert(QStringLiteral("VALOR_TOTAL"), numeroPedido(pedido, QStringLiteral("VALOR_TOTAL"), 2));
    pedido.insert(QStringLiteral("TOTAL_QTDE"), numeroPedido(pedido, QStringLiteral("TOTAL_QTDE"), 2));
    pedido.insert(QStringLiteral("TOTAL_PESO"), numeroPedido(pedido, QStringLiteral("TOTAL_PESO"), 3));
}

void formataItem(Registro& item) {
    item.insert(QStringLiteral("QUANTIDADE_CAIXA"), quantidadeCaixaItem(item));
    item.insert(QStringLiteral("PESO_BRUTO"), pesoBrutoItem(item));
}

void campo(LinhaArquivo& linha, const Registro& registro, const QString& coluna, QChar tipo, int largura) {
    linha.campo(TextoValor(registro.value(coluna)), tipo, largura);
}

// The 68-character part of an item line, from the item query's row.
void parteItem(LinhaArquivo& linha, const Registro& item) {
    const QChar a = QLatin1Char('A');
    const QChar n = QLatin1Char('N');
    campo(linha, item, QStringLiteral("CODIGO_PRODUTO"), a, 15);
    linha.campo(pesoBrutoItem(item), n, 15);
    campo(linha, item, QStringLiteral("VOLUME"), n, 15);
    linha.enchimento(n, 16);
    linha.campo(quantidadeCaixaItem(item), n, 7);
}

QString chavePedido(const Registro& registro) {
    return TextoValor(registro.value(QStringLiteral("SEQUENCIAL_PEDIDO")));
}

// The item parts of every order line, by order, read once for the whole run. The items come
// ordered by order: each order's parts are gathered in one line before they are kept.
QHash<QString, QByteArray> partesDosItens(const BancoDados& banco, int empresa) {
    QHash<QString, QByteArray> partes;
    QString pedido;
    LinhaArquivo partesDoPedido;
    const auto guardaPedido = [&] {
        if (!partesDoPedido.bytes().isEmpty())
            partes[pedido].append(QByteArrayView(partesDoPedido.bytes())); // a copy of its size
        partesDoPedido.limpa();
    };
    PercorreRegistros(banco, SqlRemessaItensPedido(banco.dialeto()),
                      {{QStringLiteral(":CODIGO_EMPRESA"), empresa}}, [&](const Registro& item) {
                          const QString chave = chavePedido(item);
                          if (chave != pedido) {
                              guardaPedido();
                              pedido = chave;
                          }
                          parteItem(partesDoPedido, item);
                      });
    guardaPedido();
    return partes;
}

} // namespace

QString SqlRemessaPedido(const Dialeto& dialeto) {
    return kSqlRemessaPedido.arg(dialeto.somaDecimal(kRegraValor),
                                 dialeto.somaDecimal(kRegraQuantidadeA.arg(divisaoPesoMedio(dialeto), kPesoDivisor)),
                                 dialeto.somaDecimal(kRegraPeso),
                                 dialeto.somaDecimal(kRegraPesoCco.arg(kRegraPeso)));
}

QString SqlRemessaItensPedido(const Dialeto& dialeto) {
    return kSqlRemessaItensPedido.arg(kRegraQuantidadeB.arg(divisaoPesoMedio(dialeto), kPesoDivisor), kRegraPeso,
                                      kRegraPesoCco.arg(kRegraPeso));
}

QList<PedidoRemessa> LePedidosRemessa(const BancoDados& banco, int empresa) {
    QList<PedidoRemessa> pedidos;
    for (Registro& registro : LeRegistros(banco, SqlRemessaPedido(banco.dialeto()),
                                          {{QStringLiteral(":CODIGO_EMPRESA"), empresa}})) {
        formataPedido(registro);
        pedidos.append({std::move(registro), {}});
    }
    return pedidos;
}

void LeItensPedidosRemessa(const BancoDados& banco, int empresa, QList<PedidoRemessa>& pedidos) {
    QHash<QString, QList<Registro>> itensPorPedido;
    for (Registro& item : LeRegistros(banco, SqlRemessaItensPedido(banco.dialeto()),
                                      {{QStringLiteral(":CODIGO_EMPRESA"), empresa}})) {
        formataItem(item);
        itensPorPedido[chavePedido(item)].append(std::move(item));
    }
    for (PedidoRemessa& pedido : pedidos)
        pedido.itens = itensPorPedido.value(chavePedido(pedido.pedido));
}

void LinhaPedido(const Registro& pedido, LinhaArquivo& linha) {
    const QChar a = QLatin1Char('A');
    const QChar n = QLatin1Char('N');
    const QDate data = entrega(pedido);
    linha.enchimento(a, 15).enchimento(a, 1).enchimento(a, 3);
    campo(linha, pedido, QStringLiteral("CODIGO_CLIENTE"), a, 15);
    campo(linha, pedido, QStringLiteral("TIPO_ENTREGA"), a, 1);
    linha.campo(parteData(data, QStringLiteral("yyyy")), n, 4);
    linha.campo(parteData(data, QStringLiteral("MM")), n, 2);
    linha.campo(parteData(data, QStringLiteral("dd")), n, 2);
    campo(linha, pedido, QStringLiteral("SEQUENCIAL_PEDIDO"), n, 15);
    linha.enchimento(a, 3);
    campo(linha, pedido, QStringLiteral("CODIGO_REPRESENTANTE"), n, 8);
    campo(linha, pedido, QStringLiteral("NOME_REPRESENTANTE"), a, 40);
    linha.campo(numeroPedido(pedido, QStringLiteral("VALOR_TOTAL"), 2), n, 9);
}

ArquivoRemessa GravaRemessaPedido(const BancoDados& banco, int empresa, const QString& pasta,
                                  Progresso& progresso, Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("pedidos"), progresso, interacao, [&] {
        const QHash<QString, QByteArray> itens = partesDosItens(banco, empresa);
        const LinhasArquivo linhas = FormataLinhas(banco, SqlRemessaPedido(banco.dialeto()),
                                                   {{QStringLiteral(":CODIGO_EMPRESA"), empresa}},
                                                   [&itens](const Registro& pedido, LinhaArquivo& linha) {
                                                       LinhaPedido(pedido, linha);
                                                       linha.parte(itens.value(chavePedido(pedido)));
                                                   });
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::pedido));
        EscreveLinhas(arquivo, progresso, interacao, linhas, acoes::pedido);
        arquivo.conclui();
        progresso.termina();
        // The remessa says that it succeeded once its orders are recorded, not here.
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}
