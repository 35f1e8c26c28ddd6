/*
 * Registers a vehicle with Ravex before a load is sent. It reads the vehicle from the fleet tables
 * and posts its type when the type has no Ravex id. It then looks up the owner as carrier by
 * CNPJ/CPF, and posts the vehicle when it has no Ravex id. Each id Ravex returns is written back
 * to the type, owner or equipment row, and the vehicle is read again so the next request carries
 * it. veiculo_ holds the current row for all three request methods, so OperacaoEnviaCarga must
 * load it before any of them runs.
 */
#include "monitoring/VeiculosRavex.h"

#include "platform/banco/Consulta.h"

namespace zerix::monitoramento {

namespace {

// The LEFT JOINs keep the row when the vehicle has no owner or type; those columns then come back
// null. Unlike the vehicle query, the plate comes from NUMERO_PLACA and the tare is the highest
// among all equipment of the type.
const QString kSqlTipoVeiculo = QStringLiteral(
    "SELECT PR.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, "
    "       E.NUMERO_PATRIMONIO AS FROTA, E.NUMERO_PLACA AS PLACA, TF.CAPACIDADE_KG AS PESO, "
    "       TF.CAPACIDADE_M3 AS CUBAGEM, "
    "       (SELECT MAX(OUTRO.TARA_KG) FROM ZERIX_FRO.EQUIPAMENTO OUTRO WHERE OUTRO.CODIGO_TIPO = "
    "TF.CODIGO_TIPO) AS TARA, "
    "       PR.CNPJ_CPF, TF.CODIGO_TIPO, TF.DESCRICAO AS NOME, PR.CODIGO_PROPRIETARIO, E.TIPO_RODADO, "
    "       E.CODIGO_EQUIPAMENTO, E.ID_INTEGRACAO_RAVEX AS EQUIPAMENTOID "
    "  FROM ZERIX_FRO.V_EQUIPAMENTO E "
    "  LEFT JOIN ZERIX_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
    "  LEFT JOIN ZERIX_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO "
    " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");

// Same columns as the type query, but with the vehicle's own tare and the PLACA column. It is used
// once the type step is done.
const QString kSqlVeiculo = QStringLiteral(
    "SELECT PR.ID_INTEGRACAO_RAVEX AS TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX AS TIPOVEICULOID, "
    "       E.NUMERO_PATRIMONIO AS FROTA, E.PLACA, TF.CAPACIDADE_KG AS PESO, TF.CAPACIDADE_M3 AS CUBAGEM, "
    "       E.TARA_KG AS TARA, PR.CNPJ_CPF, TF.CODIGO_TIPO, TF.DESCRICAO AS NOME, PR.CODIGO_PROPRIETARIO, "
    "       E.TIPO_RODADO, E.CODIGO_EQUIPAMENTO, E.ID_INTEGRACAO_RAVEX AS EQUIPAMENTOID "
    "  FROM ZERIX_FRO.V_EQUIPAMENTO E "
    "  LEFT JOIN ZERIX_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
    "  LEFT JOIN ZERIX_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO "
    " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");

// Each of the three writes stores a Ravex id on the row whose key is bound to :CHAVE.
const QString kSqlGravaTipo =
    QStringLiteral("UPDATE ZERIX_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_TIPO = :CHAVE");
const QString kSqlGravaProprietario = QStringLiteral(
    "UPDATE ZERIX_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_PROPRIETARIO = :CHAVE");
const QString kSqlGravaEquipamento = QStringLiteral(
    "UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE");

// Reads only the first row. With no row, the returned value keeps existe false and every default,
// which OperacaoEnviaCarga turns into an error.
VeiculoRavex leVeiculo(const BancoDados &banco, const QString &sql, qint64 codigoEquipamento) {
    Consulta q(banco, sql);
    q.vincula(QStringLiteral(":CODIGO_EQUIPAMENTO"), codigoEquipamento).executa();
    VeiculoRavex v;
    if (!q.proxima())
        return v;
    v.existe = true;
    v.transportadorId = textoId(q.valor(QStringLiteral("TRANSPORTADORID")));
    v.tipoVeiculoId = textoId(q.valor(QStringLiteral("TIPOVEICULOID")));
    v.frota = q.texto(QStringLiteral("FROTA"));
    v.placa = q.texto(QStringLiteral("PLACA"));
    v.peso = q.numero(QStringLiteral("PESO"));
    v.cubagem = q.numero(QStringLiteral("CUBAGEM"));
    v.tara = q.numero(QStringLiteral("TARA"));
    v.cnpjCpf = q.texto(QStringLiteral("CNPJ_CPF")).trimmed();
    // A null type code, as when the LEFT JOIN finds no type, converts to 0. OperacaoEnviaCarga
    // reads 0 as "no type to register".
    v.codigoTipo = q.valor(QStringLiteral("CODIGO_TIPO")).toLongLong();
    v.nomeTipo = q.texto(QStringLiteral("NOME"));
    v.codigoProprietario = q.valor(QStringLiteral("CODIGO_PROPRIETARIO")).toLongLong();
    const QString rodado = q.texto(QStringLiteral("TIPO_RODADO")).trimmed();
    // Example: "05" gives "2", while "03", an empty value or a null value gives "3".
    v.tipoRodado = rodado == QStringLiteral("02") || rodado == QStringLiteral("05") ? QStringLiteral("2")
                                                                                    : QStringLiteral("3");
    v.codigoEquipamento = q.valor(QStringLiteral("CODIGO_EQUIPAMENTO")).toLongLong();
    v.equipamentoId = textoId(q.valor(QStringLiteral("EQUIPAMENTOID")));
    return v;
}

void gravaId(const BancoDados &banco, const QString &sql, qint64 id, qint64 chave) {
    Consulta::executa(banco, sql, {{QStringLiteral(":ID"), id}, {QStringLiteral(":CHAVE"), chave}});
}

// Converts to a UTF-8 std::string for the Json bodies.
std::string s(const QString &texto) {
    return texto.toStdString();
}

} // namespace

VeiculoRavex LeTipoVeiculoRavex(const BancoDados &banco, qint64 codigoEquipamento) {
    return leVeiculo(banco, kSqlTipoVeiculo, codigoEquipamento);
}

VeiculoRavex LeVeiculoRavex(const BancoDados &banco, qint64 codigoEquipamento) {
    return leVeiculo(banco, kSqlVeiculo, codigoEquipamento);
}

void VeiculosRavex::OperacaoEnviaCarga(qint64 idApi, qint64 codigoEquipamento) {
    // The type query runs first so the type body gets the highest tare of its type.
    veiculo_ = LeTipoVeiculoRavex(c_.banco(), codigoEquipamento);
    if (!veiculo_.existe)
        throw Erro(QStringLiteral("Veículo %1 não encontrado.").arg(codigoEquipamento));
    // Registers the type only when the vehicle has one and it has no Ravex id yet. A false result
    // from the sender stops the whole chain.
    if (veiculo_.tipoVeiculoId.isEmpty() && veiculo_.codigoTipo != 0 &&
        !enviarTipoVeiculo(idApi, QStringLiteral("enviarTipoVeiculo")))
        return;
    // Reads the vehicle again with the vehicle query, so a type id stored just above reaches
    // tipoVeiculoId in the vehicle body.
    veiculo_ = LeVeiculoRavex(c_.banco(), codigoEquipamento);
    // Reset for each vehicle so a carrier found for an earlier vehicle does not carry over. With
    // no CNPJ/CPF it stays false.
    vExisteTransportadora = false;
    if (!veiculo_.cnpjCpf.isEmpty()) {
        if (!localizarTransportadora(idApi, QStringLiteral("localizarTransportadora")))
            return;
        // Reads again so the carrier id stored by the look-up becomes transportadorId. When the
        // carrier was not found, the value read before stays.
        veiculo_ = LeVeiculoRavex(c_.banco(), codigoEquipamento);
    }
    // A vehicle already registered is not sent again, even if its type or carrier was just
    // registered.
    if (veiculo_.equipamentoId.isEmpty())
        enviarVeiculoRavex(idApi, QStringLiteral("enviarVeiculo"));
}

bool VeiculosRavex::enviarTipoVeiculo(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Enviando Tipo Veículo..."));
    const FalhaOperacao f{QStringLiteral("enviarTipoVeiculo"),
                          QStringLiteral("Envio de Tipo Veículo Pendente"),
                          QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - ")};
    // Resolves the resource URL from the API registration for idApi. f.rotulo labels a failure at
    // this point.
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    Json corpo;
    // Measures go as decimal text; descricao is always empty and ehCavalo always false.
    corpo["nome"] = s(veiculo_.nomeTipo);
    corpo["peso"] = s(textoDecimal(veiculo_.peso));
    corpo["cubagem"] = s(textoDecimal(veiculo_.cubagem));
    corpo["tara"] = s(textoDecimal(veiculo_.tara));
    corpo["descricao"] = "";
    corpo["ehCavalo"] = false;
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    // Takes the new type's id from the reply's data member. The body is passed along for the
    // failure record.
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    // Stores the id on the vehicle's type, so other vehicles of the same type skip this step.
    gravaId(c_.banco(), kSqlGravaTipo, id, veiculo_.codigoTipo);
    c_.exibirLog(QStringLiteral("Tipo Veículo enviado com sucesso..."), CorLog::Verde);
    // The log is keyed by the type code, with the sent body as the request text.
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Envio de Tipo Veículo Concluído"), resposta,
                 QString::fromStdString(corpo.dump()), QString::number(veiculo_.codigoTipo));
    return true;
}

bool VeiculosRavex::localizarTransportadora(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Localizando Transportadora..."));
    const FalhaOperacao f{QStringLiteral("localizarTransportadora"),
                          QStringLiteral("Consulta de Transportadora Pendente"),
                          QStringLiteral("Atenção! Falha na Consulta da Transportadora - ")};
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // The encoded CNPJ/CPF is appended to the registered URL as it stands, so the registered
    // resource must end where the document goes.
    const QString url = registro.recurso + CodificaUrl(veiculo_.cnpjCpf);
    const RespostaMonitoramento resposta = c_.consulta(url, f);
    // Only a reply that says the carrier does not exist lets the vehicle go out without it;
    // any other reply that brings no usable id is a failed look-up.
    if (resposta.naoEncontradoRavex()) {
        vExisteTransportadora = false;
        c_.exibirLog(kTransportadoraNaoLocalizada, CorLog::Destaque);
        c_.gravarLog(recurso, kConsulta, QString(), resposta, url,
                     QString::number(veiculo_.codigoProprietario));
        return true;
    }
    const std::optional<qint64> id =
        resposta.sucessoRavex() ? idDaResposta(getCamposJsonString(resposta.texto, QStringLiteral("id")))
                                : std::nullopt;
    if (!id)
        c_.falhaGrave(f, resposta, QString());
    vExisteTransportadora = true;
    // The carrier's Ravex id goes on the owner row, which the vehicle query reads back as
    // TRANSPORTADORID.
    gravaId(c_.banco(), kSqlGravaProprietario, *id, veiculo_.codigoProprietario);
    c_.exibirLog(QStringLiteral("Atualização Transportadora enviado com sucesso..."), CorLog::Verde);
    c_.gravarLog(recurso, kConsulta, QString::number(*id), resposta, url,
                 QString::number(veiculo_.codigoProprietario));
    return true;
}

bool VeiculosRavex::enviarVeiculoRavex(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Enviando Veículo"));
    const FalhaOperacao f{QStringLiteral("enviarVeiculo"), QStringLiteral("Envio de Veículo Pendente"),
                          QStringLiteral("Atenção! Falha no Envio do Veículo - ")};
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    Json corpo;
    // An empty transportadorId, as when the carrier was not found, still goes as an empty string.
    corpo["transportadoraId"] = s(veiculo_.transportadorId);
    corpo["tipoVeiculoId"] = s(veiculo_.tipoVeiculoId);
    corpo["frota"] = s(veiculo_.frota);
    corpo["placa"] = s(veiculo_.placa);
    corpo["peso"] = s(textoDecimal(veiculo_.peso));
    corpo["cubagem"] = s(textoDecimal(veiculo_.cubagem));
    corpo["tara"] = s(textoDecimal(veiculo_.tara));
    // eixos carries tipoRodado as text, either "2" or "3".
    corpo["eixos"] = s(veiculo_.tipoRodado);
    corpo["spot"] = false;
    corpo["estrangeiro"] = false;
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    // Stores the id on the equipment row, so a later Envia Carga for this vehicle skips the
    // registration.
    gravaId(c_.banco(), kSqlGravaEquipamento, id, veiculo_.codigoEquipamento);
    c_.exibirLog(QStringLiteral("Veículo enviado com sucesso..."), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QString::number(id), resposta, QString::fromStdString(corpo.dump()),
                 QString::number(veiculo_.codigoEquipamento));
    return true;
}

} // namespace zerix::monitoramento
