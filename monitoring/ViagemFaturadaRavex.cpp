/*
 * Sends a billed manifest to Ravex as a trip, and can withdraw it. Queries read the manifest as a
 * trip, its orders as deliveries, its active invoices with their CT-e, and each invoice's items.
 * OperacaoEnvia posts them in that order and writes each returned Ravex id onto the row it came
 * from. Those ids decide what a later run skips and fill the URL markers of later calls:
 * deliveries need the trip id, invoices the trip and delivery ids, items also the invoice id.
 * OperacaoCancela clears every stored id in one transaction once Ravex accepts.
 */
#include "monitoring/ViagemFaturadaRavex.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace zerix::monitoramento {

namespace {

// Every list is of one manifest that is not cancelled; a company of 0 means any company.
const QString kSqlViagemFaturada = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO, R.KM_FINAL, "
    "       (SELECT SUM(N.PESO_BRUTO) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS PESOBRUTOTOTAL, "
    "       (SELECT SUM(N.PESO_LIQUIDO) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS PESOLIQUIDOTOTAL, "
    "       (SELECT SUM(N.VALOR_TOTAL) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS VALOR, "
    "       (SELECT SUM(N.QUANTIDADE_VOLUMES) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS QUANTIDADECAIXAS, "
    "       PA.ID_EMBARCADOR_RAVEX, PA.ID_EMPRESA_RAVEX AS UNIDADEID, "
    "       PR.ID_INTEGRACAO_RAVEX AS TRANSPORTADORAID, EQ.ID_INTEGRACAO_RAVEX AS VEICULOID, "
    "       COALESCE(R.ID_VIAGEM_MONITORAMENTO, 0) AS ID_MONITORAMENTO "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  JOIN ZERIX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
    "  LEFT JOIN ZERIX_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
    "  LEFT JOIN ZERIX_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
    "  LEFT JOIN ZERIX_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = EQ.CODIGO_PROPRIETARIO "
    " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :QUALQUER_EMPRESA = 1) "
    "   AND COALESCE(R.SITUACAO, ' ') <> 'C' "
    "   AND COALESCE(R.TRANSBORDO_CARGA, 0) = 0 "
    "   AND NOT EXISTS (SELECT 1 FROM ZERIX_MAT.NOTA_DEVOLUCAO D "
    "                     JOIN ZERIX_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA "
    "                     JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO "
    "                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");

// The customer is the order's shipping customer when it has one, as the order chain registers it.
const QString kSqlEntregas = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO, P.ID_ENTREGA_MONITORAMENTO, "
    "       L.SEQUENCIAL_LOCAL_ENTREGA, L.LATITUDE AS L_LATITUDE, L.LONGITUDE AS L_LONGITUDE, "
    "       L.CIDADE AS L_CIDADE, L.UF AS L_UF, L.BAIRRO AS L_BAIRRO, "
    "       C.LATITUDE AS C_LATITUDE, C.LONGITUDE AS C_LONGITUDE, C.CIDADE AS C_CIDADE, C.UF AS C_UF, "
    "       C.BAIRRO AS C_BAIRRO, C.ID_INTEGRACAO_RAVEX AS PONTOREFERENCIAID, T.DESCRICAO AS TIPOCLIENTE, "
    "       (SELECT SUM(N.PESO_BRUTO) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AS PESO_BRUTO, "
    "       (SELECT SUM(N.PESO_LIQUIDO) FROM ZERIX_MAT.NOTA_SAIDA N "
    "         WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AS PESO_LIQUIDO "
    "  FROM ZERIX_VEN.PEDIDO P "
    "  JOIN ZERIX_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
    "  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
    "  LEFT JOIN ZERIX_FIN.TIPO_CLIENTE T ON T.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE "
    "  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
    " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :QUALQUER_EMPRESA = 1) "
    "   AND COALESCE(R.SITUACAO, ' ') <> 'C' "
    "   AND COALESCE(P.SITUACAO, ' ') <> 'C' "
    " ORDER BY COALESCE(P.ORDEM_CARREGAMENTO, 0) DESC, P.SEQUENCIAL_PEDIDO");

// The active CT-e that covers an invoice: the first one, when several do.
const QString kSqlNotas = QStringLiteral(
    "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO, NF.SERIE, NF.ID_INTEGRACAO_MONITORAMENTO AS ID_MONITORAMENTO_NOTA, "
    "       NS.SEQUENCIAL_NOTA_SAIDA, NS.PESO_BRUTO, NS.PESO_LIQUIDO, NS.VALOR_TOTAL, NS.QUANTIDADE_VOLUMES, "
    "       P.ID_ENTREGA_MONITORAMENTO AS NUMEROPEDIDO, R.ID_VIAGEM_MONITORAMENTO, "
    "       CT.ID_CTE, CT.NUMERO_DOCUMENTO AS NUMEROCTE, CT.DATA_EMISSAO AS DATAEMISSAOCTE, "
    "       COALESCE(CT.VALOR_TOTAL_CARGA, 0) AS VALORCTE "
    "  FROM ZERIX_NFE.NOTA_FISCAL NF "
    "  JOIN ZERIX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA "
    "  JOIN ZERIX_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO "
    "  LEFT JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
    "  LEFT JOIN ZERIX_FIS.CTE CT ON CT.ID_CTE = "
    "       (SELECT MIN(C2.ID_CTE) FROM ZERIX_FIS.CTE_VIAGEM_PEDIDO CVP "
    "          JOIN ZERIX_FIS.CTE_VIAGEM CV ON CV.ID_CTE_VIAGEM = CVP.ID_CTE_VIAGEM "
    "          JOIN ZERIX_FIS.CTE C2 ON C2.ID_CTE = CV.ID_CTE "
    "         WHERE CVP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND C2.SITUACAO = 'A') "
    " WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :QUALQUER_EMPRESA = 1) "
    "   AND COALESCE(R.SITUACAO, ' ') <> 'C' "
    "   AND NF.SITUACAO = 'A' "
    " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, NF.ID_NOTA_FISCAL");

// Reads the items of one invoice, still limited to the manifest and company, in item id order.
// That order gives each item its sequence.
const QString kSqlItensNota = QStringLiteral(
    "SELECT I.ID_ITEM_NOTA, I.ID_NOTA_FISCAL, I.CODIGO_PRODUTO, I.DESCRICAO, I.UNIDADE_MEDIDA, "
    "       I.VALOR_UNITARIO, I.QUANTIDADE, I.QUANTIDADE_VOLUMES, I.ID_INTEGRACAO_MONITORAMENTO, "
    "       PR.PESO_BRUTO AS PESO_BRUTO_PRODUTO, PR.ID_INTEGRACAO_RAVEX AS PRODUTOID "
    "  FROM ZERIX_NFE.ITEM_NOTA I "
    "  JOIN ZERIX_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL "
    "  JOIN ZERIX_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA "
    "  JOIN ZERIX_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO "
    "  LEFT JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL "
    "   AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :QUALQUER_EMPRESA = 1) "
    "   AND COALESCE(R.SITUACAO, ' ') <> 'C' "
    " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA");

// Each write stores a Ravex id on the row whose key goes in :CHAVE. The queries read these columns
// back to skip work and to fill URL markers.
const QString kSqlGravaViagem = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID WHERE SEQUENCIAL_ROMANEIO = :CHAVE");
const QString kSqlGravaEntrega = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE");
const QString kSqlGravaNota = QStringLiteral(
    "UPDATE ZERIX_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_NOTA_FISCAL = :CHAVE");
const QString kSqlGravaItem = QStringLiteral(
    "UPDATE ZERIX_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :CHAVE");

// What a cancellation clears: every Ravex id stored for the manifest's trip.
const QString kSqlLimpaViagem = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = NULL WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
const QString kSqlLimpaEntregas = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = NULL WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
// Invoices are reached through the manifest's outgoing notes, and items through those invoices.
// The clears therefore cover invoices of any status.
const QString kSqlLimpaNotas = QStringLiteral(
    "UPDATE ZERIX_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = NULL "
    " WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT N.SEQUENCIAL_NOTA_SAIDA FROM ZERIX_MAT.NOTA_SAIDA N "
    "                                  WHERE N.SEQUENCIAL_ROMANEIO = :ROMANEIO)");
const QString kSqlLimpaItens =
    QStringLiteral("UPDATE ZERIX_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = NULL "
                   " WHERE ID_NOTA_FISCAL IN (SELECT NF.ID_NOTA_FISCAL FROM ZERIX_NFE.NOTA_FISCAL NF "
                   "                            JOIN ZERIX_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = "
                   "NF.SEQUENCIAL_NOTA_SAIDA "
                   "                           WHERE N.SEQUENCIAL_ROMANEIO = :ROMANEIO)");

// Ravex's code of the reason "cancelled by the shipper".
constexpr int kMotivoCancelamento = 20020;

// Passed as the fourth member of FalhaOperacao by the send and cancel steps; the look-ups leave it
// out.
const QString kSufixoVerique = QStringLiteral(", verique no console de integração");
// Placeholders in registered resource URLs, which substituiMarcadores replaces with stored Ravex
// ids.
const QString kMarcadorViagem = QStringLiteral(":id_viagem_monitoramento");
const QString kMarcadorEntrega = QStringLiteral(":id_entrega_monitoramento");

// Company 0 binds :QUALQUER_EMPRESA to 1, so the OR accepts any company. Company 5 binds 5 and 0,
// so only company 5's manifest matches.
Consulta& vinculaRomaneio(Consulta& consulta, int empresa, qint64 romaneio) {
    return consulta.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa)
        .vincula(QStringLiteral(":QUALQUER_EMPRESA"), empresa == 0 ? 1 : 0);
}

void gravaId(const BancoDados& banco, const QString& sql, qint64 id, qint64 chave) {
    Consulta::executa(banco, sql, {{QStringLiteral(":ID"), id}, {QStringLiteral(":CHAVE"), chave}});
}

std::string s(const QString& texto) {
    return texto.toStdString();
}

// Measures as the bodies carry them: a decimal point; a sum over nothing is 0.
std::string decimal(double valor) {
    return s(textoDecimal(valor));
}

QString texto(const Json& corpo) {
    return QString::fromStdString(corpo.dump());
}

// The first non-empty of the delivery place's and the customer's value.
QString doLocalOuCliente(const Consulta& linha, const QString& coluna) {
    // Example: an empty place latitude with a customer latitude of "-23.5" gives "-23.5". A place
    // value that is non-empty after trimming always wins.
    const QString local = linha.texto(QStringLiteral("L_") + coluna).trimmed();
    return local.isEmpty() ? linha.texto(QStringLiteral("C_") + coluna).trimmed() : local;
}

// A look-up found its object when Ravex accepted the call and handed something back.
bool encontrado(const RespostaMonitoramento& resposta) {
    // A reply Ravex did not accept counts as not found, whatever it holds.
    if (!resposta.sucessoRavex())
        return false;
    const auto dados = resposta.json->find("data");
    // A missing data member, null or an empty array means not found. An object, a non-empty array
    // or any other value counts as found.
    return dados != resposta.json->end() && !dados->is_null() && !(dados->is_array() && dados->empty());
}

// The id of an accepted reply (member data); none when the reply was not accepted or has none.
std::optional<qint64> idAceito(const RespostaMonitoramento& resposta) {
    // Reads the id from the data member, not from a top-level id field.
    return resposta.sucessoRavex() ? idDaResposta(resposta.membro("data")) : std::nullopt;
}

Json corpoItem(const ItemNotaRavex& item) {
    Json corpo;
    // The item's position within its invoice serves as both sequencia and prioridade.
    corpo["sequencia"] = s(QString::number(item.sequencia));
    corpo["referenciaItem"] = s(item.referenciaItem);
    corpo["descricaoItem"] = s(item.descricaoItem);
    corpo["unidade"] = s(item.unidade);
    corpo["valorUnitario"] = decimal(item.valorUnitario);
    corpo["quantidade"] = decimal(item.quantidade);
    corpo["pesoBruto"] = decimal(item.pesoBruto);
    corpo["pesoLiquido"] = decimal(item.pesoLiquido);
    corpo["prioridade"] = s(QString::number(item.sequencia));
    corpo["validoAte"] = nullptr;
    corpo["dataFabricacao"] = nullptr;
    corpo["produtoId"] = s(item.produtoId);
    return corpo;
}

Json corpoNota(const NotaFiscalRavex& nota, const QString& remetenteId) {
    Json corpo;
    // Each invoice goes as the first and only one of its delivery. The box count also stands for
    // the estimated item count.
    corpo["sequencia"] = "1";
    corpo["numero"] = s(nota.numero);
    corpo["serie"] = s(nota.serie);
    corpo["tipoOperacao"] = "E";
    corpo["estimativaInicio"] = nullptr;
    corpo["estimativaFim"] = nullptr;
    corpo["pesoBruto"] = decimal(nota.pesoBruto);
    corpo["pesoLiquido"] = decimal(nota.pesoLiquido);
    corpo["cubagem"] = 0;
    corpo["valor"] = decimal(nota.valor);
    corpo["quantidadeCaixas"] = decimal(nota.quantidadeCaixas);
    corpo["observacoes"] = nullptr;
    corpo["numeroOrdem"] = nullptr;
    corpo["ordemEspecial"] = false;
    // When no active CT-e covers the invoice, the CT-e fields are left out entirely rather than
    // sent empty.
    if (nota.temCte) {
        corpo["numeroCte"] = s(nota.numeroCte);
        corpo["dataEmissaoCte"] = s(dataIso(nota.dataEmissaoCte));
        corpo["valorCte"] = decimal(nota.valorCte);
    }
    // The sender id comes from the company parameter idEmbarcadorRavex, not from the trip row.
    corpo["remetenteId"] = s(remetenteId);
    corpo["quantidadeEstimadaItens"] = decimal(nota.quantidadeCaixas);
    corpo["gerenteId"] = 0;
    corpo["supervisorId"] = 0;
    corpo["vendedorId"] = 0;
    corpo["numeroPedido"] = s(nota.numeroPedido);
    return corpo;
}

Json corpoEntrega(const EntregaRavex& entrega) {
    Json corpo;
    corpo["sequencia"] = s(QString::number(entrega.sequencia));
    // Each delivery is one order and is declared as carrying one invoice.
    corpo["quantidadeEstimadaNotasFiscais"] = "1";
    corpo["latitude"] = s(entrega.latitude);
    corpo["longitude"] = s(entrega.longitude);
    corpo["dataEstimadaInicioEntrega"] = nullptr;
    corpo["dataEstimadaFimEntrega"] = nullptr;
    corpo["pesoBruto"] = decimal(entrega.pesoBruto);
    corpo["pesoLiquido"] = decimal(entrega.pesoLiquido);
    corpo["cubagem"] = 0;
    corpo["tipoCliente"] = s(entrega.tipoCliente);
    corpo["cidade"] = s(entrega.cidade);
    corpo["bairro"] = s(entrega.bairro);
    // The customer's Ravex reference-point id, empty when the customer has none.
    corpo["pontoReferenciaId"] = s(entrega.pontoReferenciaId);
    corpo["agendamentoDataHora"] = nullptr;
    return corpo;
}

// The trip leaves now (server time) and is expected back a day later.
Json corpoViagem(const ViagemFaturada& viagem, const QDateTime& agora) {
    Json corpo;
    corpo["identificador"] = s(viagem.identificador);
    corpo["estimativaInicio"] = s(dataIso(agora));
    corpo["estimativaFim"] = s(dataIso(agora.addDays(1)));
    corpo["temperaturaMinima"] = "0";
    corpo["temperaturaMaxima"] = "0";
    corpo["produto"] = "";
    corpo["observacoes"] = "";
    corpo["tipo"] = "DIS";
    corpo["pesoBrutoTotal"] = decimal(viagem.pesoBrutoTotal);
    corpo["pesoLiquidoTotal"] = decimal(viagem.pesoLiquidoTotal);
    corpo["valor"] = decimal(viagem.valor);
    corpo["numeroOrdemCarregamento"] = "";
    corpo["kmEstimado"] = decimal(viagem.kmEstimado);
    corpo["quantidadeCaixas"] = decimal(viagem.quantidadeCaixas);
    corpo["possuiOrdemEspecial"] = false;
    corpo["divisaoEmpresarial"] = "0";
    corpo["computarIndicador"] = true;
    corpo["origemId"] = "0";
    corpo["destinoId"] = "0";
    corpo["tabelaFreteId"] = "0";
    corpo["motoristaId"] = "0";
    corpo["embarcadorId"] = s(viagem.embarcadorId);
    corpo["unidadeId"] = s(viagem.unidadeId);
    // The owner's Ravex id fills both cooperativaId and transportadoraId; the other reference ids
    // are sent as "0".
    corpo["cooperativaId"] = s(viagem.transportadoraId);
    corpo["transportadoraId"] = s(viagem.transportadoraId);
    corpo["veiculoId"] = s(viagem.veiculoId);
    corpo["viagemPlanejadaId"] = "0";
    corpo["projetoId"] = "0";
    return corpo;
}

} // namespace

ViagemFaturada LeViagemFaturada(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlViagemFaturada);
    vinculaRomaneio(q, empresa, romaneio).executa();
    ViagemFaturada v;
    // There is no row when the manifest is missing, belongs to another company, is cancelled, is a
    // transshipment, or has an order with a returned invoice. existe then stays false and
    // haViagemFaturada reports it.
    if (!q.proxima())
        return v;
    v.existe = true;
    v.sequencialRomaneio = q.valor(QStringLiteral("SEQUENCIAL_ROMANEIO")).toLongLong();
    // The manifest number as text is the identifier sent to Ravex and the key the trip look-up
    // searches by.
    v.identificador = QString::number(v.sequencialRomaneio);
    v.pesoBrutoTotal = q.numero(QStringLiteral("PESOBRUTOTOTAL"));
    v.pesoLiquidoTotal = q.numero(QStringLiteral("PESOLIQUIDOTOTAL"));
    v.valor = q.numero(QStringLiteral("VALOR"));
    v.quantidadeCaixas = q.numero(QStringLiteral("QUANTIDADECAIXAS"));
    // The manifest's final odometer reading goes as the estimated distance.
    v.kmEstimado = q.numero(QStringLiteral("KM_FINAL"));
    v.embarcadorId = textoId(q.valor(QStringLiteral("ID_EMBARCADOR_RAVEX")));
    v.unidadeId = textoId(q.valor(QStringLiteral("UNIDADEID")));
    v.transportadoraId = textoId(q.valor(QStringLiteral("TRANSPORTADORAID")));
    v.veiculoId = textoId(q.valor(QStringLiteral("VEICULOID")));
    // ID_MONITORAMENTO is coalesced to 0 in the query, so 0 means the trip has not been sent yet.
    v.idMonitoramento = static_cast<qint64>(q.numero(QStringLiteral("ID_MONITORAMENTO")));
    return v;
}

QList<EntregaRavex> LeEntregasViagem(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlEntregas);
    vinculaRomaneio(q, empresa, romaneio).executa();
    QList<EntregaRavex> entregas;
    while (q.proxima()) {
        EntregaRavex e;
        // The sequence is the row's position after the query's ordering: loading order descending,
        // then order number, with a missing loading order counted as 0. Example: loading orders 3,
        // 1 and none give sequences 1, 2 and 3.
        e.sequencia = static_cast<int>(entregas.size()) + 1;
        e.sequencialPedido = q.valor(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
        e.idEntregaMonitoramento = textoId(q.valor(QStringLiteral("ID_ENTREGA_MONITORAMENTO")));
        // Without a delivery place every field comes from the customer. With one, each field falls
        // back to the customer on its own.
        const bool temLocal = !q.nulo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        const auto campo = [&](const QString& coluna) {
            return temLocal ? doLocalOuCliente(q, coluna) : q.texto(QStringLiteral("C_") + coluna).trimmed();
        };
        e.latitude = campo(QStringLiteral("LATITUDE"));
        e.longitude = campo(QStringLiteral("LONGITUDE"));
        // City, state and district go together: all from the place when it has a city.
        const QString lado = temLocal && !q.texto(QStringLiteral("L_CIDADE")).trimmed().isEmpty()
                                 ? QStringLiteral("L_")
                                 : QStringLiteral("C_");
        // Example: city "Campinas" and state "SP" give "Campinas/SP"; with both empty the value is
        // "/".
        e.cidade = q.texto(lado + QStringLiteral("CIDADE")).trimmed() + QLatin1Char('/') +
                   q.texto(lado + QStringLiteral("UF")).trimmed();
        e.bairro = q.texto(lado + QStringLiteral("BAIRRO")).trimmed();
        e.pesoBruto = q.numero(QStringLiteral("PESO_BRUTO"));
        e.pesoLiquido = q.numero(QStringLiteral("PESO_LIQUIDO"));
        e.tipoCliente = q.texto(QStringLiteral("TIPOCLIENTE"));
        e.pontoReferenciaId = textoId(q.valor(QStringLiteral("PONTOREFERENCIAID")));
        entregas.append(e);
    }
    return entregas;
}

// Reads one row per active invoice of the manifest, ordered by outgoing note and then invoice id.
QList<NotaFiscalRavex> LeNotasViagem(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlNotas);
    vinculaRomaneio(q, empresa, romaneio).executa();
    QList<NotaFiscalRavex> notas;
    while (q.proxima()) {
        NotaFiscalRavex n;
        n.idNotaFiscal = q.valor(QStringLiteral("ID_NOTA_FISCAL")).toLongLong();
        n.sequencialNotaSaida = q.valor(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toLongLong();
        n.numero = textoId(q.valor(QStringLiteral("NUMERO")));
        n.serie = q.texto(QStringLiteral("SERIE")).trimmed();
        n.pesoBruto = q.numero(QStringLiteral("PESO_BRUTO"));
        n.pesoLiquido = q.numero(QStringLiteral("PESO_LIQUIDO"));
        n.valor = q.numero(QStringLiteral("VALOR_TOTAL"));
        n.quantidadeCaixas = q.numero(QStringLiteral("QUANTIDADE_VOLUMES"));
        // temCte follows the CT-e join, so NUMEROCTE and the other CT-e columns are null when it
        // is false.
        n.temCte = !q.nulo(QStringLiteral("ID_CTE"));
        n.numeroCte = textoId(q.valor(QStringLiteral("NUMEROCTE")));
        n.dataEmissaoCte = q.dataHora(QStringLiteral("DATAEMISSAOCTE"));
        n.valorCte = q.numero(QStringLiteral("VALORCTE"));
        // The manifest's trip id is read for each invoice, so the invoice URL needs no trip
        // re-read.
        n.idViagemMonitoramento = textoId(q.valor(QStringLiteral("ID_VIAGEM_MONITORAMENTO")));
        // NUMEROPEDIDO is the order's Ravex delivery id, not the order number. It fills the
        // delivery marker of the invoice and item URLs.
        n.numeroPedido = textoId(q.valor(QStringLiteral("NUMEROPEDIDO")));
        n.idMonitoramentoNota = textoId(q.valor(QStringLiteral("ID_MONITORAMENTO_NOTA")));
        notas.append(n);
    }
    return notas;
}

QList<ItemNotaRavex> LeItensNotaViagem(const BancoDados& banco, int empresa, qint64 romaneio,
                                       qint64 idNotaFiscal) {
    Consulta q(banco, kSqlItensNota);
    // Also bound to the manifest and company, so an invoice id from another manifest returns no
    // items.
    vinculaRomaneio(q, empresa, romaneio).vincula(QStringLiteral(":ID_NOTA_FISCAL"), idNotaFiscal).executa();
    QList<ItemNotaRavex> itens;
    while (q.proxima()) {
        ItemNotaRavex i;
        // The sequence restarts at 1 for each invoice, in item id order.
        i.sequencia = static_cast<int>(itens.size()) + 1;
        i.idItemNota = q.valor(QStringLiteral("ID_ITEM_NOTA")).toLongLong();
        i.idNotaFiscal = q.valor(QStringLiteral("ID_NOTA_FISCAL")).toLongLong();
        i.referenciaItem = q.texto(QStringLiteral("CODIGO_PRODUTO")).trimmed();
        i.descricaoItem = q.texto(QStringLiteral("DESCRICAO")).trimmed();
        i.unidade = q.texto(QStringLiteral("UNIDADE_MEDIDA")).trimmed();
        i.valorUnitario = q.numero(QStringLiteral("VALOR_UNITARIO"));
        // The quantidade sent to Ravex is the volume count, while the weight below uses the unit
        // quantity.
        i.quantidade = q.numero(QStringLiteral("QUANTIDADE_VOLUMES"));
        // Goods sold by the kilogram weigh their quantity; the others, their quantity times the
        // product's gross weight.
        const double quantidade = q.numero(QStringLiteral("QUANTIDADE"));
        const bool porQuilo = i.unidade.compare(QStringLiteral("KG"), Qt::CaseInsensitive) == 0;
        // Example: unit "UN", quantity 10 and product gross weight 2.5 give 25; unit "kg" with
        // quantity 12.3 gives 12.3.
        i.pesoBruto = porQuilo ? quantidade : quantidade * q.numero(QStringLiteral("PESO_BRUTO_PRODUTO"));
        // The net weight is sent equal to the gross weight.
        i.pesoLiquido = i.pesoBruto;
        i.produtoId = textoId(q.valor(QStringLiteral("PRODUTOID")));
        i.idIntegracaoMonitoramento = textoId(q.valor(QStringLiteral("ID_INTEGRACAO_MONITORAMENTO")));
        itens.append(i);
    }
    return itens;
}

qint64 ViagemFaturadaRavex::romaneio() const {
    // Converts the conversation's manifest number to the integer key the queries bind.
    return static_cast<qint64>(c_.vSequencialRomaneio);
}

QString ViagemFaturadaRavex::chaveRomaneio() const {
    return QString::number(romaneio());
}

void ViagemFaturadaRavex::reabreViagem() {
    // Called after every id write so that viagem_, and above all idMonitoramento, matches the
    // database.
    viagem_ = LeViagemFaturada(c_.banco(), c_.vCodigoEmpresa, romaneio());
}

std::optional<RecursoRegistro> ViagemFaturadaRavex::recursoSemAbortar(qint64 idApi, const QString& recurso,
                                                                      const QString& rotulo) {
    try {
        // An aborted registration look-up becomes a flagged failure and an empty result. The
        // calling step then returns false instead of the exception leaving the operation.
        return c_.recursoVerificado(idApi, recurso, rotulo);
    } catch (const OperacaoAbortada&) {
        c_.vErro = true;
        return std::nullopt;
    }
}

RespostaMonitoramento ViagemFaturadaRavex::localiza(const QString& url, const FalhaOperacao& falha) {
    try {
        // Every look-up is a GET with an empty body.
        return c_.executa(MetodoHttp::Get, url, {}, falha);
    } catch (const OperacaoAbortada&) {
        // Unlike recursoSemAbortar, a failed look-up still aborts the whole operation, after
        // flagging vErro.
        c_.vErro = true;
        throw;
    }
}

bool ViagemFaturadaRavex::falhaInformada(const QString& recurso, const QString& identificador,
                                         const RespostaMonitoramento& resposta, const Json& corpo,
                                         const QString& chave) {
    // Shows an excerpt of the reply, then records the failure with kStatusFalha under the API id
    // in vIdApi.
    c_.exibirLog(trechoResposta(resposta.texto), CorLog::Vermelho);
    c_.vErro = true;
    c_.gravarLog(recurso, kInclusao, identificador, resposta.texto, texto(corpo), chave, kStatusFalha,
                 c_.vIdApi);
    // Always false, so a step can return this call directly.
    return false;
}

bool ViagemFaturadaRavex::haViagemFaturada(const QString& acao) {
    // Reads the trip again, so a manifest cancelled or changed since the last read is caught.
    reabreViagem();
    if (viagem_.existe)
        return true;
    // Cancelled, a transshipment or with a returned invoice: there is no trip to act on.
    c_.exibirLog(QStringLiteral("Atenção! Romaneio %1 sem Viagem Faturada para %2 (cancelado, transbordo "
                                "ou com nota devolvida).")
                     .arg(romaneio())
                     .arg(acao),
                 CorLog::Vermelho);
    c_.vErro = true;
    return false;
}

void ViagemFaturadaRavex::OperacaoEnvia(qint64 idApi) {
    // Also loads viagem_, which every following step reads.
    if (!haViagemFaturada(QStringLiteral("enviar")))
        return;
    // The look-up only logs whether Ravex already has the trip. It returns false only when the
    // resource can't be resolved, and then nothing is sent.
    if (!localizarViagemFaturadaIdentificador(idApi, QStringLiteral("localizarViagemFaturadaIdentificador")))
        return;
    // The stored trip id, not the look-up, decides whether the trip is posted: 0 posts it, and any
    // other value skips to the deliveries.
    if (viagem_.idMonitoramento == 0) {
        if (!enviarViagemFaturada(idApi, QStringLiteral("enviarViagemFaturada")))
            return;
    } else {
        c_.exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), CorLog::Destaque);
    }
    // Invoices go only when no error was flagged before or during the deliveries, since the
    // invoices need the delivery ids.
    if (c_.vErro || !enviaEntregas(idApi) || c_.vErro)
        return;
    enviaNotas(idApi);
}

bool ViagemFaturadaRavex::enviaEntregas(qint64 idApi) {
    // Picks up the trip id just stored, which every delivery URL carries.
    reabreViagem();
    for (const EntregaRavex& entrega : LeEntregasViagem(c_.banco(), c_.vCodigoEmpresa, romaneio())) {
        // Kept on the object as the order currently being processed.
        vSequencialPedido = entrega.sequencialPedido;
        const QString pedido = QString::number(vSequencialPedido);
        c_.exibirLog(QStringLiteral("Localizando Entrega: ") + pedido);
        // A look-up that can't resolve its resource stops all remaining deliveries.
        if (!localizarEntrega(idApi, QStringLiteral("localizarEntrega"), entrega))
            return false;
        c_.exibirLog(QStringLiteral("Enviando Entrega"));
        // An order with a stored delivery id is not posted again. Once vErro is set, the remaining
        // orders are skipped in the same way.
        if (!entrega.idEntregaMonitoramento.isEmpty() || c_.vErro) {
            // An order number of 0 gets the message without the number.
            c_.exibirLog(vSequencialPedido == 0 ? QStringLiteral("Entrega já está integrado com Ravex")
                                                : QStringLiteral("Entrega do pedido: ") + pedido +
                                                      QStringLiteral(" já está integrado com Ravex"),
                         CorLog::Destaque);
            continue;
        }
        c_.exibirLog(QStringLiteral("Entrega do pedido: ") + pedido);
        // The first delivery that fails to post stops the loop, so later orders wait for the next
        // run.
        if (!enviarEntrega(idApi, QStringLiteral("enviarEntregas"), entrega))
            return false;
    }
    return true;
}

bool ViagemFaturadaRavex::enviaNotas(qint64 idApi) {
    // Refreshes the trip before the invoice list is read; the invoice rows carry their own trip
    // and delivery ids.
    reabreViagem();
    c_.exibirLog(QStringLiteral("Enviando Notas Fiscais"));
    for (const NotaFiscalRavex& nota : LeNotasViagem(c_.banco(), c_.vCodigoEmpresa, romaneio())) {
        vSequencialNota = nota.idNotaFiscal;
        const QString documento =
            QStringLiteral("Nota Fiscal Documento: ") + nota.numero + QStringLiteral(" Série: ") + nota.serie;
        // An invoice already at Ravex only gets the items that still lack an id. A new invoice is
        // posted along with all its items.
        if (!nota.idMonitoramentoNota.isEmpty()) {
            c_.exibirLog(documento + QStringLiteral(" já está integrado com Ravex"), CorLog::Destaque);
            c_.exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"));
            // A false result from either branch stops the remaining invoices, and the completion
            // message is not shown.
            if (!enviaItensPendentes(idApi, nota))
                return false;
        } else {
            c_.exibirLog(documento);
            if (!enviarNotasFiscais(idApi, QStringLiteral("enviarNotasFiscais"), nota))
                return false;
        }
    }
    c_.exibirLog(QStringLiteral("Notas Fiscal Concluída"), CorLog::Verde);
    return true;
}

bool ViagemFaturadaRavex::enviaItensPendentes(qint64 idApi, const NotaFiscalRavex& nota) {
    for (const ItemNotaRavex& item :
         LeItensNotaViagem(c_.banco(), c_.vCodigoEmpresa, romaneio(), nota.idNotaFiscal)) {
        const QString linha = QStringLiteral("Item Nota Fiscal: ") + QString::number(item.idItemNota);
        // Items with a stored id are skipped, which lets a rerun finish an invoice whose items
        // were only partly sent.
        if (!item.idIntegracaoMonitoramento.isEmpty()) {
            c_.exibirLog(linha + QStringLiteral(" já está integrado com Ravex"), CorLog::Destaque);
            continue;
        }
        // Set only for items that are actually posted.
        vSequencialItemNota = item.idItemNota;
        c_.exibirLog(linha);
        if (!enviarItensNotasFiscais(idApi, QStringLiteral("enviarItensNotasFiscais"), nota, item))
            return false;
    }
    return true;
}

bool ViagemFaturadaRavex::localizarViagemFaturadaIdentificador(qint64 idApi, const QString& recurso) {
    c_.exibirLog(QStringLiteral("Localizando Viagem Faturada"));
    const FalhaOperacao f{QStringLiteral("localizarViagemFaturadaIdentificador"),
                          QStringLiteral("Localiza Viagem Faturada Pendente"),
                          QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - ")};
    const auto registro = recursoSemAbortar(idApi, recurso, f.rotulo);
    if (!registro)
        return false;
    // The encoded manifest number is appended to the registered URL.
    const QString url = registro->recurso + CodificaUrl(viagem_.identificador);
    const RespostaMonitoramento resposta = localiza(url, f);
    if (encontrado(resposta))
        c_.exibirLog(QStringLiteral("Viagem Faturada encontrada"), CorLog::Verde);
    else
        c_.exibirLog(QStringLiteral("Viagem Faturada não encontrada"), CorLog::Destaque);
    // The log is written the same way whether or not the trip was found; the result never changes
    // what OperacaoEnvia does.
    c_.gravarLog(recurso, kConsulta, QStringLiteral("Localiza Viagem Faturada"), resposta, url,
                 chaveRomaneio());
    return true;
}

bool ViagemFaturadaRavex::enviarViagemFaturada(qint64 idApi, const QString& recurso) {
    c_.exibirLog(QStringLiteral("Enviando Viagem Faturada"));
    const FalhaOperacao f{QStringLiteral("enviarViagemFaturada"),
                          QStringLiteral("Envio de Viagem Faturada Pendente"),
                          QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - "), kSufixoVerique};
    const auto registro = recursoSemAbortar(idApi, recurso, f.rotulo);
    if (!registro)
        return false;
    // Uses the database server's clock for the estimated start and end times.
    const Json corpo = corpoViagem(viagem_, DataHoraServidor(c_.banco()));
    const RespostaMonitoramento resposta =
        c_.executa(MetodoHttp::Post, registro->recurso, QByteArray::fromStdString(corpo.dump()), f);
    // An accepted reply without an id in data is treated the same as a rejected reply.
    const std::optional<qint64> id = idAceito(resposta);
    // Records the failure with an empty key, since the trip has no id yet.
    if (!id)
        return falhaInformada(recurso, f.identificadorPendente, resposta, corpo, QString());
    gravaId(c_.banco(), kSqlGravaViagem, *id, romaneio());
    c_.exibirLog(QStringLiteral("Viagem Faturada enviada com sucesso"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído"),
                 resposta, texto(corpo), QString());
    // Refreshes viagem_ so idMonitoramento holds the new id for the delivery URLs.
    reabreViagem();
    return true;
}

bool ViagemFaturadaRavex::localizarEntrega(qint64 idApi, const QString& recurso,
                                           const EntregaRavex& entrega) {
    const FalhaOperacao f{QStringLiteral("localizarEntrega"), QStringLiteral("Localiza Entrega Pendente"),
                          QStringLiteral("Atenção! Falha no Localiza Entrega - ")};
    const auto registro = recursoSemAbortar(idApi, recurso, f.rotulo);
    if (!registro)
        return false;
    // The :id_integracao_ravex_pedido marker is filled with the customer's reference-point id, not
    // an order number.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro->recurso, {{kMarcadorViagem, QString::number(viagem_.idMonitoramento)},
                            {QStringLiteral(":id_integracao_ravex_pedido"), entrega.pontoReferenciaId}});
    const RespostaMonitoramento resposta = localiza(url, f);
    if (encontrado(resposta))
        c_.exibirLog(QStringLiteral("Entrega encontrada"), CorLog::Verde);
    else
        c_.exibirLog(QStringLiteral("Entrega não encontrada"), CorLog::Destaque);
    // The step succeeds whether or not the delivery was found; enviaEntregas decides posting by
    // the stored delivery id alone.
    c_.gravarLog(recurso, kConsulta, QStringLiteral("Localiza Entrega"), resposta, url, chaveRomaneio());
    return true;
}

bool ViagemFaturadaRavex::enviarEntrega(qint64 idApi, const QString& recurso, const EntregaRavex& entrega) {
    const FalhaOperacao f{QStringLiteral("enviarEntregas"), QStringLiteral("Envio de Entrega Pendente"),
                          QStringLiteral("Atenção! Falha no Envio de Entrega - "), kSufixoVerique};
    const auto registro = recursoSemAbortar(idApi, recurso, f.rotulo);
    if (!registro)
        return false;
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro->recurso, {{kMarcadorViagem, QString::number(viagem_.idMonitoramento)}});
    const Json corpo = corpoEntrega(entrega);
    // The order number keys both the failure record and the success log.
    const QString pedido = QString::number(entrega.sequencialPedido);
    const RespostaMonitoramento resposta =
        c_.executa(MetodoHttp::Post, url, QByteArray::fromStdString(corpo.dump()), f);
    const std::optional<qint64> id = idAceito(resposta);
    if (!id)
        return falhaInformada(recurso, f.identificadorPendente, resposta, corpo, pedido);
    // Stored on the order, so reruns skip this delivery and the invoice queries read it as
    // NUMEROPEDIDO.
    gravaId(c_.banco(), kSqlGravaEntrega, *id, entrega.sequencialPedido);
    c_.exibirLog(QStringLiteral("Entrega enviada com sucesso"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio de Entrega Concluído"), resposta,
                 texto(corpo), pedido);
    return true;
}

bool ViagemFaturadaRavex::enviarNotasFiscais(qint64 idApi, const QString& recurso,
                                             const NotaFiscalRavex& nota) {
    const FalhaOperacao f{QStringLiteral("enviarNotasFiscais"),
                          QStringLiteral("Envio de Nota Fiscal Pendente"),
                          QStringLiteral("Atenção! Falha no Envio de Nota Fiscal - "), kSufixoVerique};
    // Unlike the trip and delivery steps, invoices and items call recursoVerificado, chamaRavex
    // and idRavex directly, without recursoSemAbortar's flag-and-return-false handling.
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // The delivery of the invoice's own order.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso,
        {{kMarcadorViagem, nota.idViagemMonitoramento}, {kMarcadorEntrega, nota.numeroPedido}});
    const Json corpo = corpoNota(nota, c_.parametros.idEmbarcadorRavex);
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, url, corpo, f);
    // The invoice's Ravex id comes from the data member; the body is passed for the failure
    // record.
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaNota, id, nota.idNotaFiscal);
    c_.exibirLog(QStringLiteral("Nota Fiscal enviada com sucesso"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído"),
                 resposta, texto(corpo), QString::number(nota.idNotaFiscal));

    // Its items, with the invoice's Ravex id just stored.
    reabreViagem();
    // A copy with the new id, so the item URLs get the invoice marker without re-reading the
    // invoice list.
    NotaFiscalRavex enviada = nota;
    enviada.idMonitoramentoNota = QString::number(id);
    c_.exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"));
    // Every item of a new invoice goes, since none has an id yet. The item pass's result becomes
    // this step's result.
    return enviaItensPendentes(idApi, enviada);
}

bool ViagemFaturadaRavex::enviarItensNotasFiscais(qint64 idApi, const QString& recurso,
                                                  const NotaFiscalRavex& nota, const ItemNotaRavex& item) {
    const FalhaOperacao f{
        QStringLiteral("enviarItensNotasFiscais"), QStringLiteral("Envio Itens da Nota Fiscal Pendente"),
        QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - "), kSufixoVerique};
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // The item's own invoice, and the delivery of that invoice's order.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso, {{kMarcadorViagem, nota.idViagemMonitoramento},
                           {kMarcadorEntrega, nota.numeroPedido},
                           {QStringLiteral(":id_integracao_monitoramento_nota"), nota.idMonitoramentoNota}});
    // corpoItem's sequence is the item's position within its invoice.
    const Json corpo = corpoItem(item);
    const QString chave = QString::number(item.idItemNota);
    const RespostaMonitoramento resposta =
        c_.executa(MetodoHttp::Post, url, QByteArray::fromStdString(corpo.dump()), f);
    const std::optional<qint64> id = idAceito(resposta);
    if (!id) {
        // Tolerated: the other items still go. A success status without an id is this side's
        // failure, not a concluded integration.
        c_.exibirLog(trechoResposta(resposta.texto), CorLog::Vermelho);
        // Example: a 201 without an id is recorded as kStatusFalha, while a 422 is recorded as
        // 422.
        const bool statusDeSucesso = resposta.status >= 200 && resposta.status <= 299;
        c_.gravarLog(recurso, kInclusao, f.identificadorPendente, resposta.texto, texto(corpo), chave,
                     statusDeSucesso ? kStatusFalha : resposta.status, c_.vIdApi);
        // Always true here, so one bad item never stops the other items or the later invoices.
        return true;
    }
    // Stored on the item so the pending-item pass skips it next time.
    gravaId(c_.banco(), kSqlGravaItem, *id, item.idItemNota);
    c_.exibirLog(QStringLiteral("Itens da Nota Fiscal enviado com sucesso..."), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Envio Itens da Nota Fiscal Concluído"), resposta,
                 texto(corpo), chave);
    return true;
}

void ViagemFaturadaRavex::OperacaoCancela(qint64 idApi) {
    if (!haViagemFaturada(QStringLiteral("cancelar")))
        return;
    if (viagem_.idMonitoramento == 0) {
        // Nothing at Ravex to withdraw.
        c_.exibirLog(QStringLiteral("Viagem não está integrada com Ravex"), CorLog::Destaque);
        return;
    }
    // The cancel step's result is not used; the operation ends either way.
    cancelarViagemFaturada(idApi, QStringLiteral("cancelarViagemFaturada"));
}

bool ViagemFaturadaRavex::cancelarViagemFaturada(qint64 idApi, const QString& recurso) {
    c_.exibirLog(QStringLiteral("Cancelando Viagem Faturada"));
    // Failures are recorded under the same pending identifier and label as the trip send, but with
    // the cancel message.
    const FalhaOperacao f{
        QStringLiteral("enviarViagemFaturada"), QStringLiteral("Envio de Viagem Faturada Pendente"),
        QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - "), kSufixoVerique};
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // The cancel URL carries the trip id as its only marker.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso, {{kMarcadorViagem, QString::number(viagem_.idMonitoramento)}});
    Json corpo;
    // The body holds only the reason code.
    corpo["motivoId"] = kMotivoCancelamento;
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Put, url, corpo, f);
    // Ravex accepted: none of the trip's ids means anything any more; all go together.
    {
        // The four clears share one transaction, which is confirmed only after the last clear.
        Transacao transacao(c_.banco());
        // Clears the trip, then the deliveries, invoices and items, each binding the manifest to
        // :ROMANEIO.
        for (const QString& sql : {kSqlLimpaViagem, kSqlLimpaEntregas, kSqlLimpaNotas, kSqlLimpaItens})
            Consulta::executa(c_.banco(), sql, {{QStringLiteral(":ROMANEIO"), romaneio()}});
        transacao.confirma();
    }
    c_.exibirLog(QStringLiteral("Viagem Faturada cancelada com sucesso"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Cancelamento Viagem Faturada Concluído"), resposta,
                 texto(corpo), QString());
    // After the clear, idMonitoramento reads back as 0, so a later send posts the trip anew.
    reabreViagem();
    return true;
}

} // namespace zerix::monitoramento
