/*
 * Builds the customer file of the routing export as fixed-width lines of 237 characters. The SQL
 * is a shared column query wrapped around one of two row sources: the customers of the orders
 * listed under key 1 in a clause table, or, for an initial load, those of a period's non-cancelled
 * orders with every delivery place. FormataClientes picks the source and binds its parameters,
 * FormataLinhas runs it and hands each row to LinhaCliente, and GravaArquivoClientes does all this
 * inside ExecutaEscritor before writing the lines. The roadnet flag changes only the coordinate
 * separator and the closing message.
 */
#include "routing/U_ExportacaoPathFindClientes.h"

#include "platform/Erro.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Rotinas.h"
#include "routing/TextoRemessa.h"

namespace {

// Columns of the customer file over the customers' resolved addresses (E). %1 is the inner
// query, %2 the CEP expression. The street is cut so that street + "," + number fits 50
// characters; Oracle's empty-is-null concatenation is kept (a missing number does not cut the
// street, a missing street or number leaves the comma alone).
const QString kSqlColunasCliente = QStringLiteral(R"(
SELECT DISTINCT
       E.CODIGO_CLIENTE,
       SUBSTR(REPLACE(REPLACE(REPLACE(E.RAZAO_SOCIAL, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O'), 1, 30) AS RAZAO_SOCIAL,
       COALESCE(CASE WHEN LENGTH(E.RUA) + 1 + LENGTH(E.NUMERO) > 50
                     THEN SUBSTR(E.RUA, 1,
                                 CASE WHEN (CASE WHEN LENGTH(E.RUA) < 49 THEN LENGTH(E.RUA) ELSE 49 END) - LENGTH(E.NUMERO) > 0
                                      THEN (CASE WHEN LENGTH(E.RUA) < 49 THEN LENGTH(E.RUA) ELSE 49 END) - LENGTH(E.NUMERO)
                                      ELSE 0 END)
                     ELSE E.RUA END, '') || ',' || COALESCE(E.NUMERO, '') AS ENDERECO,
       SUBSTR(E.CIDADE, 1, 30) AS MUNICIPIO,
       SUBSTR(E.BAIRRO, 1, 30) AS BAIRRO,
       E.UF AS ESTADO,
       %2 AS CEP,
       SUBSTR(TC.CODIGO, 1, 5) AS CANAL,
       CASE WHEN E.SITUACAO = 'A' THEN '0' ELSE '1' END AS SITUACAO,
       SUBSTR(E.LATITUDE, 1, 10) AS LATITUDE,
       SUBSTR(E.LONGITUDE, 1, 10) AS LONGITUDE,
       '0000' AS HORA_INICIAL,
       '0000' AS HORA_FINAL,
       SUBSTR(REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '/', ''), '-', ''), 1, 14) AS CNPJ
  FROM (%1) E
  LEFT JOIN ZERIX_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = E.ID_TIPO_CADASTRO
 ORDER BY RAZAO_SOCIAL, CODIGO_CLIENTE, ENDERECO, CEP, LATITUDE, LONGITUDE
)");

// Customers of the orders under key 1; the address is the order's delivery place when it has
// one, else the customer's. Customers abroad ('EX') stay out.
const QString kSqlClientesRemessa = QStringLiteral(R"(
SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.SITUACAO, C.CGC, C.ID_TIPO_CADASTRO,
       NULLIF(TRIM(REPLACE(REPLACE(REPLACE(
           CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ENDERECO ELSE LE.ENDERECO END,
           'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')), '') AS RUA,
       NULLIF(TRIM(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.NUMERO ELSE LE.NUMERO END), '') AS NUMERO,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CIDADE ELSE LE.CIDADE END AS CIDADE,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE LE.BAIRRO END AS BAIRRO,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.UF ELSE LE.UF END AS UF,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CEP ELSE LE.CEP END AS CEP,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LATITUDE ELSE LE.LATITUDE END AS LATITUDE,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LONGITUDE ELSE LE.LONGITUDE END AS LONGITUDE
  FROM ZERIX_VEN.PEDIDO P
  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)
  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1)
   AND COALESCE(C.UF, ' ') <> 'EX'
)");

// Customers of the company's non-cancelled orders of the period (billing date when the company
// filters by it, else issue date), with every delivery place of the customer; the coordinates
// are the customer's own, or the place's when the customer has none. %1 is the day of the
// order's date.
const QString kSqlClientesCargaInicial = QStringLiteral(R"(
SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.SITUACAO, C.CGC, C.ID_TIPO_CADASTRO,
       NULLIF(TRIM(REPLACE(REPLACE(REPLACE(
           CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ENDERECO ELSE LE.ENDERECO END,
           'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')), '') AS RUA,
       NULLIF(TRIM(CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.NUMERO ELSE LE.NUMERO END), '') AS NUMERO,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CIDADE ELSE LE.CIDADE END AS CIDADE,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE LE.BAIRRO END AS BAIRRO,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.UF ELSE LE.UF END AS UF,
       CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CEP ELSE LE.CEP END AS CEP,
       COALESCE(NULLIF(C.LATITUDE, ''), LE.LATITUDE) AS LATITUDE,
       COALESCE(NULLIF(C.LONGITUDE, ''), LE.LONGITUDE) AS LONGITUDE
  FROM ZERIX_VEN.PEDIDO P
  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)
  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA LE ON LE.CODIGO_CLIENTE = C.CODIGO_CLIENTE
  LEFT JOIN ZERIX_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SITUACAO <> 'C'
   AND %1 BETWEEN :DATA_FATURAMENTO_INICIAL AND :DATA_FATURAMENTO_FINAL
   AND COALESCE(C.UF, ' ') <> 'EX'
)");

// Billing date when the company's ROTEIRIZAR_PEDIDOS_FILTRO is 'F', else issue date, also when the
// company has no parameters row, since the LEFT JOIN then leaves the CASE a null. It goes through
// dialeto.truncaData before filling %1 of kSqlClientesCargaInicial.
const QString kDataFiltroCarga = QStringLiteral(
    "CASE WHEN PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN P.DATA_FATURAMENTO ELSE P.DATA_EMISSAO END");

// Wraps an SQL expression in a call to the routine dialeto.rotina returns for the given name, so
// "E.CEP" becomes that routine applied to E.CEP.
QString soNumero(const Dialeto& dialeto, const QString& expressao) {
    return QStringLiteral("%1(%2)").arg(dialeto.rotina(QStringLiteral("ZERIX.SO_NUMERO")), expressao);
}

// For name and address columns: text of the value, accented letters folded and symbols removed,
// then a blank-filled field. The comma is among the removed symbols, so the query's
// "street,number" reaches the file without it.
void campoLimpo(LinhaArquivo& linha, const Registro& cliente, const QString& coluna, int largura) {
    linha.campo(LimpaTexto(TextoValor(cliente.value(coluna)), true), QLatin1Char('A'), largura);
}

// For codes, CEP, flags, hours and CNPJ: no cleaning, only trimming, cutting and blank filling.
void campo(LinhaArquivo& linha, const Registro& cliente, const QString& coluna, int largura) {
    linha.campo(TextoValor(cliente.value(coluna)), QLatin1Char('A'), largura);
}

// A 10-character blank-filled field; with roadnet the text first passes through SubstituiTexto
// from "." to ",".
void coordenada(LinhaArquivo& linha, const Registro& cliente, const QString& coluna, bool roadnet) {
    const QString valor = TextoValor(cliente.value(coluna));
    linha.campo(roadnet ? SubstituiTexto(valor, QStringLiteral("."), QStringLiteral(",")) : valor,
                QLatin1Char('A'), 10);
}

} // namespace

QString SqlRemessaCliente(const Dialeto& dialeto) {
    // The two-argument arg fills %1 and %2 in one pass, so a "%n" inside the inserted texts is not
    // replaced again.
    return kSqlColunasCliente.arg(kSqlClientesRemessa, soNumero(dialeto, QStringLiteral("E.CEP")));
}

QString SqlCargaInicialCliente(const Dialeto& dialeto) {
    // The inner query gets its %1, the truncated date, first; here the CEP is also cut to 10
    // characters, which the remessa query does not do.
    return kSqlColunasCliente.arg(
        kSqlClientesCargaInicial.arg(dialeto.truncaData(kDataFiltroCarga)),
        QStringLiteral("SUBSTR(%1, 1, 10)").arg(soNumero(dialeto, QStringLiteral("E.CEP"))));
}

LinhasArquivo FormataClientes(const BancoDados& banco, int empresa, const OrigemClientes& origem,
                              const std::function<void(const Registro&, LinhaArquivo&)>& formata) {
    // A remessa binds only the company; its orders come from the clause table rows under key 1, so
    // with no rows there the query returns none.
    if (!origem.cargaInicial)
        return FormataLinhas(banco, SqlRemessaCliente(banco.dialeto()),
                             {{QStringLiteral(":CODIGO_EMPRESA"), empresa}}, formata);
    // Both dates are checked before any query runs; a missing one throws Erro and nothing is
    // fetched.
    if (!origem.inicial.isValid() || !origem.final.isValid())
        throw Erro(QStringLiteral("Período de faturamento dos clientes não informado."));
    return FormataLinhas(banco, SqlCargaInicialCliente(banco.dialeto()),
                         {{QStringLiteral(":CODIGO_EMPRESA"), empresa},
                          {QStringLiteral(":DATA_FATURAMENTO_INICIAL"), origem.inicial},
                          {QStringLiteral(":DATA_FATURAMENTO_FINAL"), origem.final}},
                         formata);
}

// Widths in order: 2 + 15 + 30 + 50 + 30 + 30 + 20 + 10 + 5 + 1 + 10 + 1 + 10 + 1 + 4 + 4 + 14 =
// 237, with "10" opening the line and a single blank after each coordinate. Changing a width or
// the order moves every later field of the layout.
void LinhaCliente(const Registro& cliente, bool roadnet, LinhaArquivo& linha) {
    linha.texto(u"10");
    campoLimpo(linha, cliente, QStringLiteral("CODIGO_CLIENTE"), 15);
    campoLimpo(linha, cliente, QStringLiteral("RAZAO_SOCIAL"), 30);
    campoLimpo(linha, cliente, QStringLiteral("ENDERECO"), 50);
    campoLimpo(linha, cliente, QStringLiteral("MUNICIPIO"), 30);
    campoLimpo(linha, cliente, QStringLiteral("BAIRRO"), 30);
    campoLimpo(linha, cliente, QStringLiteral("ESTADO"), 20);
    campo(linha, cliente, QStringLiteral("CEP"), 10);
    campo(linha, cliente, QStringLiteral("CANAL"), 5);
    // The query sets '0' for a customer whose SITUACAO is 'A' and '1' for any other.
    campo(linha, cliente, QStringLiteral("SITUACAO"), 1);
    coordenada(linha, cliente, QStringLiteral("LATITUDE"), roadnet);
    linha.texto(u" ");
    coordenada(linha, cliente, QStringLiteral("LONGITUDE"), roadnet);
    linha.texto(u" ");
    // Both hours come from the query as the constant "0000".
    campo(linha, cliente, QStringLiteral("HORA_INICIAL"), 4);
    campo(linha, cliente, QStringLiteral("HORA_FINAL"), 4);
    campo(linha, cliente, QStringLiteral("CNPJ"), 14);
}

ArquivoRemessa GravaArquivoClientes(const BancoDados& banco, int empresa, const QString& pasta,
                                    const OrigemClientes& origem, bool roadnet, Progresso& progresso,
                                    Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("clientes"), progresso, interacao, [&] {
        // All rows are formatted into memory before the file object is built, so a query error or
        // the missing-period Erro is raised before any line is written.
        const LinhasArquivo linhas =
            FormataClientes(banco, empresa, origem, [roadnet](const Registro& cliente, LinhaArquivo& linha) {
                LinhaCliente(cliente, roadnet, linha);
            });
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::cliente));
        // conclui() follows the writing of every line; the returned ArquivoRemessa carries the
        // file's name.
        EscreveLinhas(arquivo, progresso, interacao, linhas, acoes::cliente);
        arquivo.conclui();
        // The progress panel stays as it is: the remessa goes on with its next file. The Roadnet
        // file of an initial load is the load's only file and says so; a remessa speaks for itself
        // once its orders are recorded.
        if (roadnet && origem.cargaInicial)
            interacao.informacao(kArquivoGerado);
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}

ArquivoRemessa GravaRemessaCliente(const BancoDados& banco, int empresa, const QString& pasta,
                                   const OrigemClientes& origem, Progresso& progresso, Interacao& interacao) {
    // The variant without roadnet: "." stays in the coordinates and no closing message is shown.
    return GravaArquivoClientes(banco, empresa, pasta, origem, false, progresso, interacao);
}
