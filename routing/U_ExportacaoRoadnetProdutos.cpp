/*
 * Writes the Roadnet product file through FormataProdutos, so it uses the same two queries and the
 * same choice by origin as the fixed-width product file. Each line is the product code and the
 * description, each followed by ';'. Unlike the fixed-width writer, it shows the message to the
 * user for both origins.
 */
#include "routing/U_ExportacaoRoadnetProdutos.h"

#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"
#include "routing/U_ExportacaoPathFindProdutos.h"

QString LinhaProdutoRoadnet(const Registro &produto) {
    // Values neither filled to a width nor cleaned, but without separators of their own; the line
    // ends with the separator.
    return ValorDelimitado(TextoValor(produto.value(QStringLiteral("CODIGO_PRODUTO")))) + QLatin1Char(';') +
           ValorDelimitado(TextoValor(produto.value(QStringLiteral("DESCRICAO")))) + QLatin1Char(';');
}

ArquivoRemessa GravaRemessaProdutoRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                          OrigemProdutos origem, Progresso& progresso, Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("produtos"), progresso, interacao, [&] {
        const LinhasArquivo linhas =
            FormataProdutos(banco, empresa, origem, [](const Registro& produto, LinhaArquivo& linha) {
                // The whole line goes in at once as text instead of as width-filled fields.
                linha.texto(LinhaProdutoRoadnet(produto));
            });
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::produto));
        EscreveLinhas(arquivo, progresso, interacao, linhas, acoes::produto);
        arquivo.conclui();
        progresso.termina();
        interacao.informacao(kArquivoGerado);
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}
