/*
 * Reads a load manifest and the data around it for monitoring-service requests, and writes back
 * the status and service ids those requests return. Most queries are keyed by company and manifest
 * through doRomaneio, and each result is read to its end before the next statement opens, because
 * a session serves one open result at a time. Text helpers strip letters, digits and lengths into
 * the shapes the requests use. LeDadosCorpoViagem puts vehicle, driver, origin, stops and CT-e
 * together. The Grava functions are single UPDATEs.
 */
#include "monitoring/RomaneioMonitoramento.h"

#include "monitoring/ConversaMonitoramento.h"
#include "platform/banco/Consulta.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace zerix::monitoramento {

namespace {

// There is one row per order through the LEFT JOIN. A manifest with no orders still gives one row,
// with a null SEQUENCIAL_PEDIDO. Ordering by loading order and then order number decides which
// order counts as pedidos.first().
const QString kSqlRomaneio = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO, R.ID_VIAGEM_TRAFEGUS, R.STATUS_MONITORAMENTO, R.CODIGO_VEICULO, "
    "       R.CODIGO_MOTORISTA, R.POLYLINE_ROTEIRIZADOR, E.NUMERO_PLACA, E.TIPO_RODADO, "
    "       EN.CPF_CNPJ AS CPF_CNPJ_MOTORISTA, F.NOME, F.ID_ENTIDADE AS ID_ENTIDADE_MOTORISTA, "
    "       F.ID_MOTORISTA_TRAFEGUS, P.SEQUENCIAL_PEDIDO, P.ROTA_MONITORAMENTO_ID, P.ROTA_MONITORAMENTO_POI "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  LEFT JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
    "  LEFT JOIN ZERIX_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
    "  LEFT JOIN ZERIX_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
    "  LEFT JOIN ZERIX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    " ORDER BY P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO");

// COALESCE turns a null status into 0, so "manifest found with no status" stays apart from "no
// row", which LeStatusMonitoramento reports as nullopt.
const QString kSqlStatus =
    QStringLiteral("SELECT COALESCE(STATUS_MONITORAMENTO, 0) AS STATUS_MONITORAMENTO FROM ZERIX_VEN.ROMANEIO "
                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// %1: the host's vehicle description function.
const QString kSqlAjudantes = QStringLiteral(
    "SELECT T.RAZAO_SOCIAL, FM.NOME AS MOTORISTA_NOME, "
    "       F1.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR, "
    "       F1.NOME AS ENTREGADOR_NOME, F2.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR2, "
    "       E2.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR2, F2.NOME AS ENTREGADOR_NOME2, "
    "       %1(R.CODIGO_VEICULO) AS VEICULO_DESCRICAO, "
    "       CASE WHEN R.CODIGO_ENTREGADOR IS NULL AND R.CODIGO_ENTREGADOR2 IS NULL THEN 0 ELSE 1 END "
    "         AS POSSUI_ENTREGADOR "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  LEFT JOIN ZERIX_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
    "  LEFT JOIN ZERIX_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
    "  LEFT JOIN ZERIX_RH.FUNCIONARIO F1 ON F1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR "
    "  LEFT JOIN ZERIX_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = F1.ID_ENTIDADE "
    "  LEFT JOIN ZERIX_RH.FUNCIONARIO F2 ON F2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2 "
    "  LEFT JOIN ZERIX_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = F2.ID_ENTIDADE "
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// %1: the exact decimal sum of the invoices' totals.
const QString kSqlViagem = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO AS VIAG_CODIGO_EXTERNO, "
    "       CASE WHEN EXISTS (SELECT 1 FROM ZERIX_MAT.NOTA_SAIDA D "
    "                          WHERE D.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
    "                            AND COALESCE(D.UF_DEST, '') <> COALESCE(D.UF, '')) "
    "            THEN '2' ELSE '1' END AS VIAG_TTRA_CODIGO, "
    "       PA.CODIGO_PGR_PADRAO AS VIAG_PGPG_CODIGO, T.CGC AS DOCUMENTO_TRANSPORTADOR, T.RAZAO_SOCIAL, "
    "       T.ID_ENTIDADE, "
    "       (SELECT %1 FROM ZERIX_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) "
    "         AS VIAG_VALOR_CARGA "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  JOIN ZERIX_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
    "  LEFT JOIN ZERIX_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
    " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = "
    "COALESCE(NULLIF(:CODIGO_EMPRESA, 0), R.CODIGO_EMPRESA) "
    "   AND COALESCE(R.SITUACAO, '') <> 'C' "
    "   AND EXISTS (SELECT 1 FROM ZERIX_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = "
    "R.SEQUENCIAL_ROMANEIO)");

// The inner join returns no row when the manifest has no matching vehicle, which leaves the plate
// list empty.
const QString kSqlVeiculo = QStringLiteral(
    "SELECT E.NUMERO_PLACA AS PLACA, E.UF_PLACA FROM ZERIX_VEN.ROMANEIO R "
    "  JOIN ZERIX_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// The inner join on the driver gives no row without one. The LEFT JOIN on the entity keeps a
// driver who has no document, whose CPF then reads as empty.
const QString kSqlMotorista = QStringLiteral(
    "SELECT F.NOME, EN.CPF_CNPJ AS CPF_MOTO FROM ZERIX_VEN.ROMANEIO R "
    "  JOIN ZERIX_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
    "  LEFT JOIN ZERIX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// The company with the coordinates of the customer that has its CNPJ.
const QString kSqlOrigem = QStringLiteral(
    "SELECT EM.NOME_FANTASIA, EM.ENDERECO, EM.CEP, EM.NUMERO, EM.BAIRRO, EM.CIDADE, EM.UF, "
    "       C.LATITUDE AS REFE_LATITUDE, C.LONGITUDE AS REFE_LONGITUDE "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  JOIN ZERIX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
    "  LEFT JOIN ZERIX_FIN.CLIENTE C ON C.CGC = EM.CGC "
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    " ORDER BY C.CODIGO_CLIENTE");

// One row per order; the delivery place's address when the order has one, else the customer's
// (the shipping customer when set). The caller keeps one row per delivery customer.
const QString kSqlLocais = QStringLiteral(
    "SELECT C.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA, C.NOME_FANTASIA, C.RAZAO_SOCIAL, C.CGC, "
    "       C.ENDERECO, C.NUMERO, C.BAIRRO, C.CIDADE, C.UF, C.CEP, C.LATITUDE, C.LONGITUDE, "
    "       L.ENDERECO AS L_ENDERECO, L.NUMERO AS L_NUMERO, L.BAIRRO AS L_BAIRRO, L.CIDADE AS L_CIDADE, "
    "       L.UF AS L_UF, L.CEP AS L_CEP, L.LATITUDE AS L_LATITUDE, L.LONGITUDE AS L_LONGITUDE, "
    "       (SELECT MIN(CI.CODIGO_MUNICIPIO_IBGE) FROM ZERIX_FIN.CIDADE CI "
    "         WHERE CI.DESCRICAO = C.CIDADE AND CI.UF = C.UF) AS IBGE_CLIENTE, "
    "       (SELECT MIN(CI.CODIGO_MUNICIPIO_IBGE) FROM ZERIX_FIN.CIDADE CI "
    "         WHERE CI.DESCRICAO = L.CIDADE AND CI.UF = L.UF) AS IBGE_LOCAL "
    "  FROM ZERIX_VEN.PEDIDO P "
    "  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
    "  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    " ORDER BY P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO");

// Active CT-e covering the manifest's invoices, per customer of those invoices.
const QString kSqlConhecimentos =
    QStringLiteral("SELECT N.CODIGO_CLIENTE, CT.ID_CTE, MIN(CT.NUMERO_DOCUMENTO) AS NUMERO_DOCUMENTO, "
                   "       MIN(CT.VALOR_PRESTACAO_SERVICO_TOTAL) AS VALOR_PRESTACAO_SERVICO_TOTAL "
                   "  FROM ZERIX_FIS.CTE CT "
                   "  JOIN ZERIX_FIS.CTE_VIAGEM V ON V.ID_CTE = CT.ID_CTE "
                   "  JOIN ZERIX_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM "
                   "  JOIN ZERIX_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA "
                   " WHERE CT.SITUACAO = 'A' AND N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                   "   AND N.CODIGO_CLIENTE IS NOT NULL "
                   " GROUP BY N.CODIGO_CLIENTE, CT.ID_CTE ORDER BY N.CODIGO_CLIENTE, CT.ID_CTE");

// The manifest's invoices, per CT-e that covers them.
const QString kSqlNotasConhecimento =
    QStringLiteral("SELECT V.ID_CTE, N.NUMERO AS VNFI_NUMERO, N.SEQUENCIAL_PEDIDO AS VNFI_PEDIDO, "
                   "N.VALOR_TOTAL AS VNFI_VALOR "
                   "  FROM ZERIX_FIS.CTE_VIAGEM V "
                   "  JOIN ZERIX_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM "
                   "  JOIN ZERIX_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA "
                   " WHERE N.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                   " ORDER BY V.ID_CTE, N.NUMERO, N.SEQUENCIAL_NOTA_SAIDA");

// Each distinct POI and route pair comes back once. Blank or null POIs are dropped. Pairs are
// ordered by their earliest loading order, with null counted as 0, and then by their smallest
// order number.
const QString kSqlPontosRota =
    QStringLiteral("SELECT ROTA_MONITORAMENTO_POI, ROTA_MONITORAMENTO_ID FROM ZERIX_VEN.PEDIDO "
                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                   "   AND ROTA_MONITORAMENTO_POI IS NOT NULL AND TRIM(ROTA_MONITORAMENTO_POI) <> '' "
                   " GROUP BY ROTA_MONITORAMENTO_POI, ROTA_MONITORAMENTO_ID "
                   " ORDER BY MIN(COALESCE(ORDEM_CARREGAMENTO, 0)), MIN(SEQUENCIAL_PEDIDO)");

// The WHERE clause uses the manifest number only, with no company, unlike the reads.
const QString kSqlGravaStatus = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
// The trip id and status 1 are written in one statement.
const QString kSqlGravaViagem =
    QStringLiteral("UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1, ID_VIAGEM_TRAFEGUS = :ID "
                   "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
// Keyed by equipment code.
const QString kSqlGravaVeiculo = QStringLiteral(
    "UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE");
// Keyed by entity id, so every employee row with that entity gets the id.
const QString kSqlGravaPessoa =
    QStringLiteral("UPDATE ZERIX_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE");

// The limit covers the whole address including the ",number" suffix; see enderecoLocal.
constexpr int kLimiteEndereco = 50;
// Caps the customer name, city and district.
constexpr int kLimiteNome = 30;
// Coordinates are cut by characters, not rounded.
constexpr int kLimiteCoordenada = 10;

// Binds company and manifest and runs the statement. Every SQL passed here must name both
// parameters. The same Consulta comes back for reading rows.
Consulta& doRomaneio(Consulta& consulta, int empresa, qint64 romaneio) {
    return consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa)
        .vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
        .executa();
}

QString textoLimpo(const Consulta& q, const QString& coluna) {
    return q.texto(coluna).trimmed();
}

// temLocal switches the address columns to their L_-prefixed delivery-place versions, and the IBGE
// code follows the same choice. Name, CNPJ and customer code always come from the customer. The
// name falls back to the corporate name, is cut to 30 characters and then has its letters
// replaced. The CNPJ keeps at most 14 digits.
LocalViagem leLocal(const Consulta& q) {
    const bool temLocal = !q.nulo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    auto campo = [&](const QString& coluna) {
        return textoLimpo(q, temLocal ? QStringLiteral("L_") + coluna : coluna);
    };
    LocalViagem local;
    local.codigoCliente = q.valor(QStringLiteral("CODIGO_CLIENTE")).toLongLong();
    QString nome = textoLimpo(q, QStringLiteral("NOME_FANTASIA"));
    if (nome.isEmpty())
        nome = textoLimpo(q, QStringLiteral("RAZAO_SOCIAL"));
    local.nomeFantasia = trocaLetras(nome.left(kLimiteNome));
    local.numero = campo(QStringLiteral("NUMERO"));
    local.endereco = enderecoLocal(campo(QStringLiteral("ENDERECO")), local.numero);
    local.municipio = campo(QStringLiteral("CIDADE")).left(kLimiteNome);
    local.bairro = campo(QStringLiteral("BAIRRO")).left(kLimiteNome);
    local.estado = campo(QStringLiteral("UF"));
    local.cep = soDigitos(campo(QStringLiteral("CEP")));
    local.latitude = campo(QStringLiteral("LATITUDE")).left(kLimiteCoordenada);
    local.longitude = campo(QStringLiteral("LONGITUDE")).left(kLimiteCoordenada);
    local.cnpj = soDigitos(textoLimpo(q, QStringLiteral("CGC"))).left(14);
    local.codigoMunicipioIbge =
        textoId(q.valor(temLocal ? QStringLiteral("IBGE_LOCAL") : QStringLiteral("IBGE_CLIENTE")));
    return local;
}

// The manifest's invoices per CT-e; read to the end before the CT-e statement runs.
QHash<qint64, QList<NotaConhecimento>> leNotasConhecimentos(const BancoDados& banco, qint64 romaneio) {
    // Invoices are grouped by ID_CTE and keep the query order, by invoice number and then invoice
    // sequence.
    QHash<qint64, QList<NotaConhecimento>> porConhecimento;
    Consulta notas(banco, kSqlNotasConhecimento);
    notas.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio).executa();
    while (notas.proxima())
        porConhecimento[notas.valor(QStringLiteral("ID_CTE")).toLongLong()].append(
            {textoId(notas.valor(QStringLiteral("VNFI_NUMERO"))),
             textoId(notas.valor(QStringLiteral("VNFI_PEDIDO"))),
             notas.numero(QStringLiteral("VNFI_VALOR"))});
    return porConhecimento;
}

// The CT-e of every customer of the manifest with their invoices, in two statements for the whole
// manifest: a pair per stop would read the manifest's invoices again for every stop.
using ConhecimentosPorCliente = QHash<qint64, QList<ConhecimentoViagem>>;

// The invoice statement runs and is fully read first, and only then does the CT-e statement open.
// Each CT-e picks up its invoices through notas.value(idCte), which is an empty list when none
// matched. A CT-e covering invoices of several customers appears under each of those customers.
ConhecimentosPorCliente leConhecimentos(const BancoDados& banco, qint64 romaneio) {
    const QHash<qint64, QList<NotaConhecimento>> notas = leNotasConhecimentos(banco, romaneio);
    ConhecimentosPorCliente porCliente;
    Consulta q(banco, kSqlConhecimentos);
    q.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio).executa();
    while (q.proxima()) {
        const qint64 idCte = q.valor(QStringLiteral("ID_CTE")).toLongLong();
        porCliente[q.valor(QStringLiteral("CODIGO_CLIENTE")).toLongLong()].append(
            {idCte, textoId(q.valor(QStringLiteral("NUMERO_DOCUMENTO"))),
             q.numero(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL")), notas.value(idCte)});
    }
    return porCliente;
}

// The key is bound as :CHAVE and the service id as :ID.
void gravaId(const BancoDados& banco, const QString& sql, qint64 id, qint64 chave) {
    Consulta::executa(banco, sql, {{QStringLiteral(":ID"), id}, {QStringLiteral(":CHAVE"), chave}});
}

} // namespace

// Only the upper-case letters Ç, Ã and Õ are replaced. Lower-case and other accented letters stay
// as they are.
QString trocaLetras(const QString& texto) {
    QString resultado = texto;
    resultado.replace(QStringLiteral("Ç"), QStringLiteral("C"))
        .replace(QStringLiteral("Ã"), QStringLiteral("A"))
        .replace(QStringLiteral("Õ"), QStringLiteral("O"));
    return resultado;
}

// The street is cut so street plus ",number" fits in 50 characters. For number "123" the suffix
// ",123" is 4 characters, so the street keeps 46. An empty number still adds ",". A suffix over 50
// drops the street, and the result is then longer than 50.
QString enderecoLocal(const QString& rua, const QString& numero) {
    const QString parteNumero = QStringLiteral(",") + numero.trimmed();
    const QString ruaLimpa = trocaLetras(rua.trimmed());
    return ruaLimpa.left(std::max<qsizetype>(0, kLimiteEndereco - parteNumero.size())) + parteNumero;
}

// Only the ASCII digits 0 to 9 are kept, in order, so "12.345-678" gives "12345678".
QString soDigitos(const QString& texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos.append(c);
    return digitos;
}

// Looks up the trimmed code in the table: " 04" gives "5". A code not in the table gives an empty
// text.
QString tipoVeiculoTrafegus(const QString& tipoRodado) {
    static const QList<QPair<QString, QString>> kTipos = {
        {QStringLiteral("00"), QStringLiteral("1")}, {QStringLiteral("03"), QStringLiteral("2")},
        {QStringLiteral("01"), QStringLiteral("3")}, {QStringLiteral("04"), QStringLiteral("5")},
        {QStringLiteral("05"), QStringLiteral("6")}, {QStringLiteral("02"), QStringLiteral("7")}};
    for (const auto& [rodado, tipo] : kTipos)
        if (tipoRodado.trimmed() == rodado)
            return tipo;
    return {};
}

QString RomaneioMonitoramento::rotaMonitoramentoId() const {
    // "0" stands for "no route" when there are no orders or the first order has no route id.
    if (pedidos.isEmpty() || pedidos.first().rotaMonitoramentoId.isEmpty())
        return QStringLiteral("0");
    return pedidos.first().rotaMonitoramentoId;
}

QString RomaneioMonitoramento::primeiroPedido() const {
    // The first order follows the manifest query's order; the result is empty when there are no
    // orders.
    return pedidos.isEmpty() ? QString() : QString::number(pedidos.first().sequencialPedido);
}

QString RomaneioMonitoramento::primeiroPedidoSemRota() const {
    // Returns the first order, in loading order, for which rotaMonitoramentoPendente holds, or
    // empty.
    for (const PedidoRomaneio& pedido : pedidos)
        if (pedido.rotaMonitoramentoPendente())
            return QString::number(pedido.sequencialPedido);
    return {};
}

// The manifest fields come from the first row only, and every row with an order adds one entry to
// pedidos. existe stays false when the manifest is not found for that company.
RomaneioMonitoramento LeRomaneioMonitoramento(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlRomaneio);
    doRomaneio(q, empresa, romaneio);
    RomaneioMonitoramento r;
    while (q.proxima()) {
        if (!r.existe) {
            r.existe = true;
            r.sequencialRomaneio = q.valor(QStringLiteral("SEQUENCIAL_ROMANEIO")).toLongLong();
            const QString viagem = textoId(q.valor(QStringLiteral("ID_VIAGEM_TRAFEGUS")));
            // A trip id that reads as "0" counts as no trip.
            r.idViagemTrafegus = viagem == QStringLiteral("0") ? QString() : viagem;
            r.statusMonitoramento = q.valor(QStringLiteral("STATUS_MONITORAMENTO")).toInt();
            r.codigoVeiculo = q.valor(QStringLiteral("CODIGO_VEICULO")).toLongLong();
            r.codigoMotorista = q.valor(QStringLiteral("CODIGO_MOTORISTA")).toLongLong();
            // Only spaces are removed from the plate; it is not trimmed in any other way.
            r.placaVeiculo = q.texto(QStringLiteral("NUMERO_PLACA")).remove(QLatin1Char(' '));
            r.tipoRodado = tipoVeiculoTrafegus(q.texto(QStringLiteral("TIPO_RODADO")));
            r.cpfCnpjMotorista = soDigitos(q.texto(QStringLiteral("CPF_CNPJ_MOTORISTA")));
            r.nome = textoLimpo(q, QStringLiteral("NOME"));
            r.idEntidadeMotorista = q.valor(QStringLiteral("ID_ENTIDADE_MOTORISTA")).toLongLong();
            r.idMotoristaTrafegus = textoId(q.valor(QStringLiteral("ID_MOTORISTA_TRAFEGUS")));
            r.polylineRoteirizador = q.texto(QStringLiteral("POLYLINE_ROTEIRIZADOR"));
        }
        // A manifest with no orders gives a single row with a null order, which is skipped here.
        if (q.nulo(QStringLiteral("SEQUENCIAL_PEDIDO")))
            continue;
        r.pedidos.append({q.valor(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(),
                          textoLimpo(q, QStringLiteral("ROTA_MONITORAMENTO_ID")),
                          textoLimpo(q, QStringLiteral("ROTA_MONITORAMENTO_POI"))});
    }
    return r;
}

// Gives nullopt when the manifest is not found, and 0 when its status is null.
std::optional<int> LeStatusMonitoramento(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlStatus);
    doRomaneio(q, empresa, romaneio);
    if (!q.proxima())
        return std::nullopt;
    return q.valor(QStringLiteral("STATUS_MONITORAMENTO")).toInt();
}

AjudantesRomaneio LeAjudantesRomaneio(const BancoDados& banco, int empresa, qint64 romaneio) {
    // The dialect turns the host's function name into the call used for %1.
    Consulta q(banco,
               kSqlAjudantes.arg(banco.dialeto().rotina(QStringLiteral("ZERIX_FRO.DESCRICAO_EQUIPAMENTO"))));
    doRomaneio(q, empresa, romaneio);
    AjudantesRomaneio a;
    // With no row, existe stays false and all fields keep their defaults.
    if (!q.proxima())
        return a;
    a.existe = true;
    a.razaoSocial = textoLimpo(q, QStringLiteral("RAZAO_SOCIAL"));
    a.motoristaNome = textoLimpo(q, QStringLiteral("MOTORISTA_NOME"));
    a.idEntidadeEntregador = q.valor(QStringLiteral("ID_ENTIDADE_ENTREGADOR")).toLongLong();
    a.cpfCnpjEntregador = soDigitos(q.texto(QStringLiteral("CPF_CNPJ_ENTREGADOR")));
    a.entregadorNome = textoLimpo(q, QStringLiteral("ENTREGADOR_NOME"));
    a.idEntidadeEntregador2 = q.valor(QStringLiteral("ID_ENTIDADE_ENTREGADOR2")).toLongLong();
    a.cpfCnpjEntregador2 = soDigitos(q.texto(QStringLiteral("CPF_CNPJ_ENTREGADOR2")));
    a.entregadorNome2 = textoLimpo(q, QStringLiteral("ENTREGADOR_NOME2"));
    a.veiculoDescricao = q.texto(QStringLiteral("VEICULO_DESCRICAO")).left(100);
    a.possuiEntregador = q.valor(QStringLiteral("POSSUI_ENTREGADOR")).toInt() == 1;
    return a;
}

ViagemRomaneio LeViagemRomaneio(const BancoDados& banco, int empresa, qint64 romaneio) {
    // The dialect's decimal sum fills %1. The query gives no row for a cancelled manifest
    // (SITUACAO 'C') or one without invoices. An empresa of 0 matches any company through NULLIF
    // and COALESCE.
    Consulta q(banco, kSqlViagem.arg(banco.dialeto().somaDecimal(QStringLiteral("N.VALOR_TOTAL"))));
    doRomaneio(q, empresa, romaneio);
    ViagemRomaneio v;
    if (!q.proxima())
        return v;
    v.existe = true;
    v.viagCodigoExterno = textoId(q.valor(QStringLiteral("VIAG_CODIGO_EXTERNO")));
    v.viagTtraCodigo = textoLimpo(q, QStringLiteral("VIAG_TTRA_CODIGO"));
    v.viagPgpgCodigo = textoLimpo(q, QStringLiteral("VIAG_PGPG_CODIGO"));
    v.documentoTransportador = soDigitos(q.texto(QStringLiteral("DOCUMENTO_TRANSPORTADOR")));
    v.razaoSocial = textoLimpo(q, QStringLiteral("RAZAO_SOCIAL"));
    v.idEntidade = q.valor(QStringLiteral("ID_ENTIDADE")).toLongLong();
    // number(38,2)
    v.viagValorCarga = std::round(q.numero(QStringLiteral("VIAG_VALOR_CARGA")) * 100.0) / 100.0;
    return v;
}

// Vehicle plates and driver CPFs are taken from every row. The origin comes from the first row
// only. Then every stop row is buffered, the CT-e map is read, and stops are split into the
// destination and the distinct delivery places.
DadosCorpoViagem LeDadosCorpoViagem(const BancoDados& banco, int empresa, qint64 romaneio) {
    DadosCorpoViagem d;
    Consulta veiculo(banco, kSqlVeiculo);
    doRomaneio(veiculo, empresa, romaneio);
    while (veiculo.proxima())
        d.placas.append(textoLimpo(veiculo, QStringLiteral("PLACA")));
    Consulta motorista(banco, kSqlMotorista);
    doRomaneio(motorista, empresa, romaneio);
    while (motorista.proxima())
        d.cpfsMotoristas.append(soDigitos(motorista.texto(QStringLiteral("CPF_MOTO"))));
    Consulta origem(banco, kSqlOrigem);
    doRomaneio(origem, empresa, romaneio);
    // Only the first origin row is used; several customers sharing the company's CNPJ are ordered
    // by customer code. Without such a customer the coordinates are empty.
    if (origem.proxima())
        d.origem = {textoLimpo(origem, QStringLiteral("NOME_FANTASIA")),
                    textoLimpo(origem, QStringLiteral("ENDERECO")),
                    soDigitos(origem.texto(QStringLiteral("CEP"))),
                    textoLimpo(origem, QStringLiteral("NUMERO")),
                    textoLimpo(origem, QStringLiteral("BAIRRO")),
                    textoLimpo(origem, QStringLiteral("CIDADE")),
                    textoLimpo(origem, QStringLiteral("UF")),
                    textoLimpo(origem, QStringLiteral("REFE_LATITUDE")),
                    textoLimpo(origem, QStringLiteral("REFE_LONGITUDE"))};

    // Every row is read before the CT-e queries run: a session serves one open result at a time.
    struct Parada {
        LocalViagem local;
        QString ruaDestino;
        // The key is the customer code and delivery place, so the same customer at two delivery
        // places gives two stops.
        QPair<qint64, qint64> chave;
    };
    QList<Parada> paradas;
    Consulta locais(banco, kSqlLocais);
    doRomaneio(locais, empresa, romaneio);
    while (locais.proxima()) {
        const bool temLocal = !locais.nulo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        const QString uf = textoLimpo(locais, temLocal ? QStringLiteral("L_UF") : QStringLiteral("UF"));
        // The state is taken from the delivery place when there is one, else from the customer.
        // Stops in "EX" are left out of both the destination and the locais.
        if (uf == QStringLiteral("EX"))
            continue;
        paradas.append(
            {leLocal(locais),
             textoLimpo(locais, temLocal ? QStringLiteral("L_ENDERECO") : QStringLiteral("ENDERECO")),
             {locais.valor(QStringLiteral("CODIGO_CLIENTE")).toLongLong(),
              locais.valor(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).toLongLong()}});
    }
    // Runs only after every stop row has been read.
    const ConhecimentosPorCliente conhecimentos = leConhecimentos(banco, romaneio);
    QSet<QPair<qint64, qint64>> vistos;
    for (const Parada& parada : paradas) {
        // The destination is the first stop left after the "EX" filter. It keeps the raw street
        // with letters replaced, with no ",number" and no 50-character cut, unlike the locais. Its
        // CT-e is the customer's first one in ID_CTE order.
        if (!d.destino) {
            // The first stop in loading order is the last delivery: its street alone.
            LocalViagem destino = parada.local;
            destino.endereco = trocaLetras(parada.ruaDestino);
            d.destino = destino;
            const QList<ConhecimentoViagem> ctes = conhecimentos.value(parada.local.codigoCliente);
            if (!ctes.isEmpty())
                d.conhecimentoDestino = ctes.first();
        }
        // Repeated customer and place pairs are skipped. conhecimentosLocais and locais grow
        // together, so the same index refers to the same stop.
        if (vistos.contains(parada.chave))
            continue;
        vistos.insert(parada.chave);
        d.conhecimentosLocais.append(conhecimentos.value(parada.local.codigoCliente));
        d.locais.append(parada.local);
    }
    return d;
}

// Returns the manifest's distinct POI and route pairs, in the order kSqlPontosRota gives.
QList<PontoRota> LePontosRota(const BancoDados& banco, int empresa, qint64 romaneio) {
    Consulta q(banco, kSqlPontosRota);
    doRomaneio(q, empresa, romaneio);
    QList<PontoRota> pontos;
    while (q.proxima())
        pontos.append({textoLimpo(q, QStringLiteral("ROTA_MONITORAMENTO_POI")),
                       textoLimpo(q, QStringLiteral("ROTA_MONITORAMENTO_ID"))});
    return pontos;
}

// The manifest's status is overwritten with the given value.
void GravaStatusMonitoramento(const BancoDados& banco, qint64 romaneio, int status) {
    Consulta::executa(banco, kSqlGravaStatus,
                      {{QStringLiteral(":STATUS"), status}, {QStringLiteral(":ROMANEIO"), romaneio}});
}

// Also sets the status to 1.
void GravaViagemTrafegus(const BancoDados& banco, qint64 romaneio, qint64 idViagem) {
    Consulta::executa(banco, kSqlGravaViagem,
                      {{QStringLiteral(":ID"), idViagem}, {QStringLiteral(":ROMANEIO"), romaneio}});
}

// The vehicle row's code is the key.
void GravaVeiculoTrafegus(const BancoDados& banco, qint64 codigoVeiculo, qint64 id) {
    gravaId(banco, kSqlGravaVeiculo, id, codigoVeiculo);
}

// Every employee row with this entity id gets the driver id.
void GravaPessoaTrafegus(const BancoDados& banco, qint64 idEntidade, qint64 id) {
    gravaId(banco, kSqlGravaPessoa, id, idEntidade);
}

} // namespace zerix::monitoramento
