#include "console/ConsultasPedidos.h"


#include <algorithm>

namespace {

// Companies the user may see (ZERIX.PERMISSAO_EMPRESA); %1 is the permission function.
const QString kSqlEmpresa = QStringLiteral(R"(
SELECT EMPRESA.CODIGO_EMPRESA, EMPRESA.RAZAO_SOCIAL NOME
  FROM ZERIX_FIS.EMPRESA EMPRESA
 WHERE %1(EMPRESA.CODIGO_EMPRESA) = 1)");

const QString kSqlParametros =
    QStringLiteral("SELECT * FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Per item: "X if not zero" is the column when it is neither empty nor 0, else QUANTIDADE.
QString seNaoZero(const QString& coluna) {
    return QStringLiteral("CASE WHEN COALESCE(%1, 0) <> 0 THEN %1 ELSE IT.QUANTIDADE END").arg(coluna);
}

// The item's stock average weight, else the product's net weight, else 0.
const QString kPesoMedio = QStringLiteral("COALESCE(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)");

// A product weighed in kilograms: its weight unit, or its unit when it has none, is KG.
const QString kProdutoKg =
    QStringLiteral("COALESCE(NULLIF(PR.CODIGO_UNIDADE_PESO, ''), PR.CODIGO_UNIDADE_MEDIDA) = 'KG'");

// Exact decimal sum over the order's items, each joined with its product.
QString somaItens(const Dialeto& dialeto, const QString& expressaoItem) {
    return QStringLiteral("(SELECT %1\n"
                          "          FROM ZERIX_VEN.ITEM_PEDIDO IT\n"
                          "          JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
                          "         WHERE IT.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO)")
        .arg(dialeto.somaDecimal(expressaoItem));
}

// The weight a weighed item's quantity is divided by to count boxes: the item's stock average
// weight, else the product's net weight, a zero counting as none.
const QString kPesoDivisor = QStringLiteral("COALESCE(NULLIF(IT.PESO_MEDIO_ESTOQUE, 0), NULLIF(PR.PESO_LIQUIDO, 0))");

// Volumes: shipped quantity, units as counted, anything else by stock average weight (at least 1).
// An item without a weight to divide by counts the minimum of one box, so that one badly
// registered product does not keep the whole list from opening.
QString volumesItem(const Dialeto& dialeto) {
    const QString quociente = dialeto.divide(QStringLiteral("IT.QUANTIDADE"), kPesoDivisor);
    return QStringLiteral("CASE WHEN IT.EXPEDIDO = 1 THEN %1\n"
                          "               WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(IT.QUANTIDADE, 1)\n"
                          "               WHEN %3 IS NULL THEN 1\n"
                          "               ELSE CASE WHEN %2 >= 1 THEN %2 ELSE 1 END END")
        .arg(seNaoZero(QStringLiteral("IT.QUANTIDADE_EXPEDIDO")), quociente, kPesoDivisor);
}

// Weight: shipped weight unless shipped in bulk ('B'), units times the average weight, else the
// quantity itself.
QString pesoItem() {
    return QStringLiteral("CASE WHEN IT.EXPEDIDO = 1 AND NULLIF(IT.MODO_EMBARQUE, '') <> 'B' THEN %1\n"
                          "               WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * %2\n"
                          "               ELSE COALESCE(IT.QUANTIDADE, 0) END")
        .arg(seNaoZero(QStringLiteral("IT.QUANTIDADE_PESO")), kPesoMedio);
}

// Value, per item rounded to cents.
QString valorItem() {
    const QString pesoExpedidoKg = QStringLiteral("CASE WHEN COALESCE(IT.QUANTIDADE_PESO, 0) <> 0 THEN IT.QUANTIDADE_PESO "
                                                  "ELSE IT.QUANTIDADE * PR.PESO_LIQUIDO END");
    return QStringLiteral("COALESCE(ROUND(CASE\n"
                          "                 WHEN IT.EXPEDIDO = 1 AND IT.TIPO_UNIDADE_MEDIDA = 'U' AND %1 THEN (%2) * IT.VALOR_UNITARIO\n"
                          "                 WHEN IT.EXPEDIDO = 1 AND IT.TIPO_UNIDADE_MEDIDA = 'U' THEN (%3) * IT.VALOR_UNITARIO\n"
                          "                 WHEN IT.EXPEDIDO = 1 THEN (%4) * IT.VALOR_UNITARIO\n"
                          "                 WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND %1 THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO\n"
                          "                 WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * IT.VALOR_UNITARIO\n"
                          "                 ELSE COALESCE(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END, 2), 0)")
        .arg(kProdutoKg, pesoExpedidoKg, seNaoZero(QStringLiteral("IT.QUANTIDADE_EXPEDIDO")),
             seNaoZero(QStringLiteral("IT.QUANTIDADE_PESO")));
}

// The address comes from the order's delivery place when it has one, else from the customer.
const QString kTemLocalEntrega = QStringLiteral("COALESCE(PED.SEQUENCIAL_LOCAL_ENTREGA, 0) <> 0");

QString doEndereco(const QString& coluna) {
    return QStringLiteral("CASE WHEN %1 THEN LE.%2 ELSE C.%2 END").arg(kTemLocalEntrega, coluna);
}

QString colunasEndereco(const Dialeto& dialeto) {
    const QString rua = doEndereco(QStringLiteral("ENDERECO"));
    const QString numero = doEndereco(QStringLiteral("NUMERO"));
    const QString soNumero = dialeto.rotina(QStringLiteral("ZERIX.SO_NUMERO"));
    const QString nomeEstado = QStringLiteral("CASE WHEN %1 THEN ELE.NOME ELSE EC.NOME END").arg(kTemLocalEntrega);
    return QStringLiteral(
               "       NULLIF(COALESCE(%1, '') || CASE WHEN NULLIF(%2, '') IS NOT NULL THEN ', ' || %2 ELSE '' END, '') ENDERECO,\n"
               "       COALESCE(NULLIF(%2, ''), '0') NUMERO,\n"
               "       COALESCE(NULLIF(%3, ''), ' ') BAIRRO,\n"
               "       COALESCE(NULLIF(%4, ''), ' ') CIDADE,\n"
               "       COALESCE(NULLIF(%5, ''), ' ') UF,\n"
               "       COALESCE(NULLIF(%6, ''), ' ') ESTADO,\n"
               "       SUBSTR(%7(%8), 1, 10) CEP,\n")
        .arg(rua, numero, doEndereco(QStringLiteral("BAIRRO")), doEndereco(QStringLiteral("CIDADE")),
             doEndereco(QStringLiteral("UF")), nomeEstado, soNumero, doEndereco(QStringLiteral("CEP")));
}

// The customer's telephone, the mobile when it has none: what the host's
// ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(id, NULL) gives, read from the joined entity ENT
// once per row instead of two calls of the routine (TELEFONE and FAX) per row.
const QString kTelefoneCliente =
    QStringLiteral("COALESCE(NULLIF(TRIM(ENT.TELEFONE), ''), NULLIF(TRIM(ENT.CELULAR), ''))");

// Columns shared by the three lists, from SELECIONADO to the address.
QString colunasComuns(const Dialeto& dialeto, const QString& colunaSintegra, const QString& colunaArquivo) {
    const QString soNumero = dialeto.rotina(QStringLiteral("ZERIX.SO_NUMERO"));
    const QString telefone = QStringLiteral("SUBSTR(%1(%2), 1, 20)").arg(soNumero, kTelefoneCliente);
    return QStringLiteral("SELECT 0 SELECIONADO,\n"
                          "       PED.SEQUENCIAL_PEDIDO,\n"
                          "       CASE WHEN PED.SITUACAO = 'C' THEN 'S' END PEDIDO_INATIVO,\n"
                          "       PED.SITUACAO,\n"
                          "       %1 SITUACAO_SINTEGRA,\n"
                          "       PED.DATA_EMISSAO,\n"
                          "       PED.DATA_ENTREGA,\n"
                          "%2"
                          "       SUBSTR(COALESCE(NULLIF(PED.OBSERVACAO, ''), C.NOME_FANTASIA), 1, 20) OBSERVACAO_PEDIDO,\n"
                          "       CASE WHEN PED.HORA_FINAL IS NULL OR PED.HORA_INICIAL IS NULL THEN 20\n"
                          "            ELSE PED.HORA_FINAL - PED.HORA_INICIAL END TEMPO_SERVICO,\n"
                          "       COALESCE(%3, 0) TOTAL_QTDE,\n"
                          "       COALESCE(%4, 0) TOTAL_PESO,\n"
                          "       COALESCE(%5, 0) VALOR_TOTAL,\n"
                          "       C.CODIGO_CLIENTE,\n"
                          "       C.RAZAO_SOCIAL,\n"
                          "       C.NOME_FANTASIA NOME_FANTAZIA,\n"
                          "%6"
                          "       %7 TELEFONE,\n"
                          "       %7 FAX,\n"
                          "       'A' ID_ENTRADA,\n"
                          "       C.SEQUENCIAL_REGIAO_VENDA,\n"
                          "       RV.NOME,\n"
                          "       R.NOME_FANTASIA REPRESENTANTE,\n"
                          "       C.ID_SETOR_ENTREGA,\n"
                          "       SE.DESCRICAO DESCRICAO_SETOR_ENTREGA")
        .arg(colunaSintegra, colunaArquivo, somaItens(dialeto, volumesItem(dialeto)),
             somaItens(dialeto, pesoItem()), somaItens(dialeto, valorItem()), colunasEndereco(dialeto), telefone);
}

// Customer (the remessa customer when the order has one), its state, the representative; the
// delivery place, its state, region and sector are optional.
const QString kJuncoesComuns = QStringLiteral(R"(
  FROM ZERIX_VEN.PEDIDO PED
  JOIN ZERIX_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PED.CODIGO_EMPRESA
  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(PED.CODIGO_CLIENTE_REMESSA, PED.CODIGO_CLIENTE)
  JOIN ZERIX_MAT.ESTADO EC ON EC.UF = C.UF
  JOIN ZERIX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE
  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PED.SEQUENCIAL_LOCAL_ENTREGA
  LEFT JOIN ZERIX_MAT.ESTADO ELE ON ELE.UF = LE.UF
  LEFT JOIN ZERIX_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA
  LEFT JOIN ZERIX_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA
  LEFT JOIN ZERIX_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = C.ID_ENTIDADE)");

// The pending list also needs the order's category and the customer's type.
const QString kJuncoesPendentes = QStringLiteral(R"(
  JOIN ZERIX_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = PED.ID_CATEGORIA_PEDIDO
  LEFT JOIN ZERIX_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE)");

// The company's orders whose date, chosen by ROTEIRIZAR_PEDIDOS_FILTRO (F billing, E issue,
// T delivery; any other value selects nothing), lies in the period, and that have an item
// without label.
QString condicoesComuns(const Dialeto& dialeto) {
    const auto noPeriodo = [&](const QString& coluna) {
        return QStringLiteral("%1 BETWEEN :DATA_INICIAL AND :DATA_FINAL").arg(dialeto.truncaData(coluna));
    };
    return QStringLiteral("\n WHERE PED.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "   AND ((PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' AND %1)\n"
                          "     OR (PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'E' AND %2)\n"
                          "     OR (PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'T' AND %3))\n"
                          "   AND EXISTS (SELECT 1 FROM ZERIX_VEN.ITEM_PEDIDO ROT\n"
                          "                WHERE ROT.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO\n"
                          "                  AND COALESCE(ROT.ROTULO, '') = '')")
        .arg(noPeriodo(QStringLiteral("PED.DATA_FATURAMENTO")), noPeriodo(QStringLiteral("PED.DATA_EMISSAO")),
             noPeriodo(QStringLiteral("PED.DATA_ENTREGA")));
}

// Closed orders in the company's ready-for-routing state, not sent, neither cancelled nor 'R'.
const QString kCondicoesProntos = QStringLiteral(R"(
   AND PED.FECHADO = 1
   AND PED.SITUACAO = PAR.ROTEIRIZAR_PEDIDOS
   AND NOT EXISTS (SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO PI WHERE PI.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO)
   AND PED.SITUACAO NOT IN ('C', 'R'))");

const QString kSefazBloqueado = QStringLiteral("COALESCE(NULLIF(PED.SITUACAO_SINTEGRA, ''), 'N') = 'B'");

const QString kOrdem = QStringLiteral("\n ORDER BY PED.SEQUENCIAL_PEDIDO");

} // namespace

QString sqlPedidos(const Dialeto& dialeto) {
    const QString colunasPendentes = QStringLiteral(",\n"
                                                    "       PED.SEQUENCIAL_ROMANEIO,\n"
                                                    "       C.CGC,\n"
                                                    "       PED.CODIGO_EMPRESA,\n"
                                                    "       C.TIPO_PESSOA,\n"
                                                    "       C.INSCRICAO_ESTADUAL,\n"
                                                    "       C.E_MAIL,\n"
                                                    "       C.CONTATO,\n"
                                                    "       C.ID_INTEGRACAO_RAVEX,\n"
                                                    "       PED.CODIGO_REPRESENTANTE,\n"
                                                    "       COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) CONSULTA_SEFAZ,\n"
                                                    "       TC.DESCRICAO DESCRICAO_TIPO_CLIENTE");
    return colunasComuns(dialeto, QStringLiteral("PED.SITUACAO_SINTEGRA"), {}) + colunasPendentes + kJuncoesComuns +
           kJuncoesPendentes + condicoesComuns(dialeto) + kCondicoesProntos + QStringLiteral("\n   AND NOT ") +
           kSefazBloqueado + kOrdem;
}

QString sqlPedidosInconsistente(const Dialeto& dialeto) {
    const QString motivo = QStringLiteral("CASE WHEN %1 THEN 'Bloqueado na SEFAZ' END").arg(kSefazBloqueado);
    return colunasComuns(dialeto, motivo, {}) + QStringLiteral(",\n       PED.SEQUENCIAL_ROMANEIO") + kJuncoesComuns +
           condicoesComuns(dialeto) + kCondicoesProntos + QStringLiteral("\n   AND ") + kSefazBloqueado + kOrdem;
}

QString sqlPedidosEnviados(const Dialeto& dialeto) {
    const QString arquivo = QStringLiteral("       PI.NOME_ARQUIVO,\n");
    const QString enviado = QStringLiteral(
        "\n  JOIN ZERIX_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND PI.SITUACAO_INTEGRACAO = 'E'");
    return colunasComuns(dialeto, QStringLiteral("PED.SITUACAO_SINTEGRA"), arquivo) + kJuncoesComuns + enviado +
           condicoesComuns(dialeto) + kOrdem;
}

QString sqlLista(ListaPedidos lista, const Dialeto& dialeto) {
    switch (lista) {
    case ListaPedidos::Pendentes:
        return sqlPedidos(dialeto);
    case ListaPedidos::Enviados:
        return sqlPedidosEnviados(dialeto);
    case ListaPedidos::Inconsistentes:
        return sqlPedidosInconsistente(dialeto);
    }
    return {};
}

QString textoEmpresa(int codigo, const QString& nome) {
    // Two digits with the blank a positive number's sign leaves in front.
    const QString numero = codigo < 0 ? QStringLiteral("-%1").arg(-codigo, 2, 10, QLatin1Char('0'))
                                      : QStringLiteral(" %1").arg(codigo, 2, 10, QLatin1Char('0'));
    return numero + QStringLiteral(" - ") + nome;
}

QList<EmpresaLista> Q_Empresa(const BancoDados& banco) {
    Consulta consulta(banco, kSqlEmpresa.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PERMISSAO_EMPRESA"))));
    consulta.executa();
    QList<EmpresaLista> empresas;
    while (consulta.proxima()) {
        const int codigo = qRound(consulta.numero(QStringLiteral("CODIGO_EMPRESA")));
        empresas.append({codigo, textoEmpresa(codigo, consulta.texto(QStringLiteral("NOME")))});
    }
    std::stable_sort(empresas.begin(), empresas.end(),
                     [](const EmpresaLista& a, const EmpresaLista& b) { return a.razaoSocial < b.razaoSocial; });
    return empresas;
}

ParametrosVenda ParametrosVenda::le(const BancoDados& banco, int empresa) {
    Consulta consulta(banco, kSqlParametros);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa).executa();
    ParametrosVenda parametros;
    if (consulta.proxima()) {
        const QSqlRecord registro = consulta.registro();
        for (int i = 0; i < registro.count(); ++i)
            parametros.colunas_.insert(registro.fieldName(i).toUpper(), consulta.valor(i));
    }
    return parametros;
}

int ParametrosVenda::layout() const {
    bool ok = false;
    const double valor = this->valor(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")).toDouble(&ok);
    return ok ? qRound(valor) : 0;
}

Consulta abreLista(const BancoDados& banco, ListaPedidos lista, const FiltroPedidos& filtro) {
    Consulta consulta(banco, sqlLista(lista, banco.dialeto()));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), filtro.empresa)
        .vincula(QStringLiteral(":DATA_INICIAL"), filtro.inicial)
        .vincula(QStringLiteral(":DATA_FINAL"), filtro.final)
        .executa();
    return consulta;
}
