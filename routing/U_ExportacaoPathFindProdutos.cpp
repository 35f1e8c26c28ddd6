/*
 * Builds the fixed-width product file from one of two queries. For a remessa, the query takes the
 * active products of the company's orders under key 1; for an initial load, it takes the active
 * products whose material family is under key 3 and whose group is under key 4. FormataProdutos
 * picks the query by origin and passes each row to a formatter. LinhaProduto is the fixed-width
 * formatter, and the Roadnet product writer passes its own. GravaRemessaProduto formats every
 * line, writes the file, concludes it and ends the progress.
 */
#include "routing/U_ExportacaoPathFindProdutos.h"

#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"

// SEQUENCIAL_PEDIDO is in the DISTINCT list, so a product appears once per order: a product in
// three orders gives three rows. The ORDER BY on DESCRICAO sorts by the 30-character cut, not by
// the full description. The filter keeps only SITUACAO = 0, so the SITUACAO column here is always
// 'A'.
const QString kSqlRemessaProduto = QStringLiteral(R"(
SELECT DISTINCT
       P.SEQUENCIAL_PEDIDO,
       PR.CODIGO_PRODUTO,
       PR.SEQUENCIAL_LINHA,
       SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO,
       PR.QUANTIDADE_CAIXA,
       PR.PESO_BRUTO,
       PR.PESO_LIQUIDO,
       CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO
  FROM ZERIX_VEN.PEDIDO P
  JOIN ZERIX_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
  JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1)
   AND PR.SITUACAO = 0
 ORDER BY P.SEQUENCIAL_PEDIDO, DESCRICAO, CODIGO_PRODUTO
)");

// This query has no company parameter, so keys 3 and 4 alone choose the products and the empresa
// argument plays no part. SEQUENCIAL_PRODUTO breaks ties between rows with the same description
// and code. As in the remessa query, SITUACAO is always 'A'.
const QString kSqlCargaInicialProduto = QStringLiteral(R"(
SELECT PR.CODIGO_PRODUTO,
       PR.SEQUENCIAL_LINHA,
       SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO,
       PR.QUANTIDADE_CAIXA,
       PR.PESO_BRUTO,
       PR.PESO_LIQUIDO,
       CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO
  FROM ZERIX_VEN.PRODUTO PR
  JOIN ZERIX_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL
 WHERE PR.SITUACAO = 0
   AND M.CODIGO_FAMILIA IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 3)
   AND M.CODIGO_GRUPO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 4)
 ORDER BY DESCRICAO, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO
)");

namespace {

// The per-box quantity and the weights as the routing system reads them: two decimals, ".".
void decimal(LinhaArquivo& linha, const Registro& produto, const QString& coluna, int largura) {
    linha.campo(NumeroMascara(produto.value(coluna), 2, QLatin1Char('.')), QLatin1Char('N'), largura);
}

void texto(LinhaArquivo& linha, const Registro& produto, const QString& coluna, int largura) {
    linha.campo(TextoValor(produto.value(coluna)), QLatin1Char('A'), largura);
}

} // namespace

LinhasArquivo FormataProdutos(const BancoDados& banco, int empresa, OrigemProdutos origem,
                              const std::function<void(const Registro&, LinhaArquivo&)>& formata) {
    // The initial load binds nothing, because its query takes no parameter.
    if (origem == OrigemProdutos::CargaInicial)
        return FormataLinhas(banco, kSqlCargaInicialProduto, {}, formata);
    return FormataLinhas(banco, kSqlRemessaProduto, {{QStringLiteral(":CODIGO_EMPRESA"), empresa}}, formata);
}

// The widths add up as 15+10+60+2+5+15+15+15+15+1 = 153. DESCRICAO holds at most 30 characters
// from either query, but its field is 60 wide.
void LinhaProduto(const Registro& produto, LinhaArquivo& linha) {
    texto(linha, produto, QStringLiteral("CODIGO_PRODUTO"), 15);
    texto(linha, produto, QStringLiteral("SEQUENCIAL_LINHA"), 10);
    texto(linha, produto, QStringLiteral("DESCRICAO"), 60);
    linha.enchimento(QLatin1Char('A'), 2);
    decimal(linha, produto, QStringLiteral("QUANTIDADE_CAIXA"), 5);
    decimal(linha, produto, QStringLiteral("PESO_BRUTO"), 15);
    decimal(linha, produto, QStringLiteral("PESO_LIQUIDO"), 15);
    // Two numeric fills of 15 each sit between the net weight and the status.
    linha.enchimento(QLatin1Char('N'), 15).enchimento(QLatin1Char('N'), 15);
    texto(linha, produto, QStringLiteral("SITUACAO"), 1);
}

ArquivoRemessa GravaRemessaProduto(const BancoDados& banco, int empresa, const QString& pasta,
                                   OrigemProdutos origem, Progresso& progresso, Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("produtos"), progresso, interacao, [&] {
        const LinhasArquivo linhas = FormataProdutos(banco, empresa, origem, LinhaProduto);
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::produto));
        EscreveLinhas(arquivo, progresso, interacao, linhas, acoes::produto);
        arquivo.conclui();
        progresso.termina();
        // Only the initial load ends with the message to the user. A remessa's product file is
        // written without it.
        if (origem == OrigemProdutos::CargaInicial)
            interacao.informacao(kArquivoGerado);
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}
