/*
 * Sends a manifest's trip to Trafegus and moves its monitoring status. Envia reads the application
 * code and the manifest, refuses a manifest without a vehicle, a driver or a trip, then looks up
 * or registers the vehicle, the driver, the first assistant and the carrier, posts the trip and
 * puts it into effect with a status PUT. Resolve repeats only the effect while the status is
 * kStatus1, and Cancela sends the cancel status. Every step shares the conversation object `c_`
 * (pending row, `vErro`, logs) and the manifest data that carrega reloads. Hard stops record a
 * pending row and throw OperacaoAbortada.
 */
#include "monitoring/ViagemTrafegus.h"

#include "platform/banco/Consulta.h"
#include "platform/http/Http.h"

namespace zerix::monitoramento {

namespace {

// Appended to the failure texts of the three trip calls (insert, effect, cancellation).
const QString kSufixoTrafegus = QStringLiteral(", verique no console de integração");
// Resource label written into the pending row when recusa turns a manifest down.
const QString kRotuloValidacao = QStringLiteral("Validação Romaneio Trafegus");
// The one non-success status that busca reads as "record absent" rather than as a failure.
constexpr int kNaoEncontrado = 404;

// Bound to the integration API id; leCodigoAplicacao reads only the first row it returns.
const QString kSqlCodigoAplicacao = QStringLiteral("SELECT CODIGO_APLICACAO FROM ZERIX_MAT.INTEGRACAO_API "
                                                   "WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");

// Shorthand for filling Json members, which take std::string.
std::string s(const QString& texto) {
    return texto.toStdString();
}

// The reply's `error` member as the memo shows it: the texts of its array, or the whole reply.
QString textoErro(const RespostaMonitoramento& resposta) {
    if (resposta.json) {
        const auto erro = resposta.json->find("error");
        if (erro != resposta.json->end() && erro->is_array()) {
            QStringList textos;
            // Items that are not strings are dumped as JSON text, so {"error":["placa",3]} yields
            // "placa; 3".
            for (const Json& item : *erro)
                textos.append(item.is_string() ? QString::fromStdString(item.get<std::string>())
                                               : QString::fromStdString(item.dump()));
            return textos.join(QStringLiteral("; "));
        }
        if (erro != resposta.json->end() && erro->is_string())
            return QString::fromStdString(erro->get<std::string>());
    }
    // Reached with no parsed JSON, with no `error` member, or with one that is neither an array
    // nor a string (an object, say).
    return trechoResposta(resposta.texto);
}

// Members that describe a refusal: a number inside them is the error's code, never a record's id.
bool membroDeErro(const std::string& nome) {
    // Trimmed and lowercased first, so " Errors " also counts as an error member.
    const QString texto = QString::fromStdString(nome).trimmed().toLower();
    return texto == QLatin1String("error") || texto == QLatin1String("errors") ||
           texto == QLatin1String("erro") || texto == QLatin1String("erros");
}

// The first scalar member `nome` (case ignored) at any depth, walking objects and the first
// element of arrays as the replies nest their records, and never into an error member.
const Json* procuraMembro(const Json& valor, const QString& nome) {
    // Only the first element of an array is searched, and only when it is an object; an empty
    // array or an array of scalars yields nothing.
    if (valor.is_array())
        return !valor.empty() && valor.front().is_object() ? procuraMembro(valor.front(), nome) : nullptr;
    if (!valor.is_object())
        return nullptr;
    for (auto membro = valor.begin(); membro != valor.end(); ++membro) {
        // The whole error subtree is skipped, so {"erro":{"codigo":500}} never yields 500 as an
        // id.
        if (membroDeErro(membro.key()))
            continue;
        // Nested values are searched before the object's later members, in the object's iteration
        // order, so the first match found wins.
        if (membro->is_structured()) {
            if (const Json* achado = procuraMembro(*membro, nome))
                return achado;
        } else if (QString::fromStdString(membro.key()).trimmed().compare(nome, Qt::CaseInsensitive) == 0 &&
                   !membro->is_null()) {
            return &*membro;
        }
    }
    return nullptr;
}

} // namespace

std::optional<qint64> IdTrafegusValido(const Json& valor) {
    // Ids are whole numbers above zero that a database number and a double both hold exactly.
    constexpr qint64 kMaiorId = (qint64(1) << 53) - 1;
    // Integers: an unsigned value above 2^53−1 becomes 0 before the signed read, so it cannot wrap
    // into a valid-looking id; zero and negatives fail the range test. 9007199254740992 (2^53) is
    // refused, 42 is accepted.
    if (valor.is_number_unsigned() || valor.is_number_integer()) {
        const qint64 id =
            valor.is_number_unsigned() && valor.get<quint64>() > quint64(kMaiorId) ? 0 : valor.get<qint64>();
        return id > 0 && id <= kMaiorId ? std::optional<qint64>(id) : std::nullopt;
    }
    if (valor.is_string()) {
        // Text is trimmed, then must be all ASCII digits: " 17 " gives 17, while "+5", "-1", "5.0"
        // and "1e3" are refused before any conversion.
        const QString texto = QString::fromStdString(valor.get<std::string>()).trimmed();
        for (const QChar c : texto)
            if (!c.isDigit() || c.unicode() > 127)
                return std::nullopt;
        bool ok = false;
        const qint64 id = texto.toLongLong(&ok);
        return ok && id > 0 && id <= kMaiorId ? std::optional<qint64>(id) : std::nullopt;
    }
    // Floats such as 12.0, booleans, null, objects and arrays never make an id.
    return std::nullopt;
}

// `presente` says the member was found; `id` says it holds a usable id. A reply with
// "codigo":"abc" is present without an id, which busca treats as a failed look-up.
IdResposta IdTrafegus(const RespostaMonitoramento& resposta, const char* membro) {
    IdResposta resultado;
    if (!resposta.json)
        return resultado;
    const Json* valor = procuraMembro(*resposta.json, QString::fromLatin1(membro));
    if (!valor)
        return resultado;
    resultado.presente = true;
    resultado.id = IdTrafegusValido(*valor);
    return resultado;
}

namespace {

// Any 2xx status counts, not only 200 or 201.
bool statusDeSucesso(const RespostaMonitoramento& resposta) {
    return resposta.status >= 200 && resposta.status <= 299;
}

// The id of a registration: only from a reply with a success status, never from an error.
std::optional<qint64> idRegistrado(const RespostaMonitoramento& resposta, const char* membro) {
    return statusDeSucesso(resposta) ? IdTrafegus(resposta, membro).id : std::nullopt;
}

QString texto(const Json& corpo) {
    return QString::fromStdString(corpo.dump());
}

// Every value goes as text; `complemento` and `pais` always go empty, and `comRua` false also
// blanks the street.
Json local(const LocalViagem& l, bool comRua = true) {
    Json j;
    j["vloc_descricao"] = s(l.nomeFantasia);
    j["logradouro"] = comRua ? s(l.endereco) : "";
    j["complemento"] = "";
    j["cep"] = s(l.cep);
    j["numero"] = s(l.numero);
    j["bairro"] = s(l.bairro);
    j["cida_descricao_ibge"] = s(l.codigoMunicipioIbge);
    j["sigla_estado"] = s(l.estado);
    j["pais"] = "";
    j["refe_latitude"] = s(l.latitude);
    j["refe_longitude"] = s(l.longitude);
    return j;
}

// Values are formatted by textoDecimal and sent as text; `notas_fiscais` is always present, an
// empty array when the document has no invoices.
Json conhecimento(const ConhecimentoViagem& cte) {
    Json j;
    j["vlco_numero"] = s(cte.numero);
    j["vlco_valor"] = s(textoDecimal(cte.valor));
    j["notas_fiscais"] = Json::array();
    for (const NotaConhecimento& nota : cte.notas)
        j["notas_fiscais"].push_back({{"vnfi_numero", s(nota.numero)},
                                      {"vnfi_pedido", s(nota.pedido)},
                                      {"vnfi_valor", s(textoDecimal(nota.valor))}});
    return j;
}

} // namespace

// The offset is written as ±HH:MM from the local offset in seconds: −10800 gives 180 minutes and
// "-03:00", 19800 gives 330 minutes and "+05:30", zero gives "+00:00".
QString dataIsoComFuso(const QDateTime& data) {
    const int deslocamento = data.offsetFromUtc();
    const int minutos = std::abs(deslocamento) / 60;
    return data.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
           (deslocamento < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Built by hand as bytes: 1 gives ` {"status_viagem": {"id_novo_status": 1}}`. AtualizarViagem
// sends 1 and CancelarViagem sends 2.
QByteArray corpoNovoStatusViagem(int novoStatus) {
    return QByteArrayLiteral(" {\"status_viagem\": {\"id_novo_status\": ") + QByteArray::number(novoStatus) +
           QByteArrayLiteral("}}");
}

// When the trip does not exist the body is still {"viagem":[{}]}: one empty item, with no member
// filled.
Json CorpoViagemTrafegus(const ViagemRomaneio& viagem, const DadosCorpoViagem& dados,
                         const QString& coordenadas, const QDateTime& agora) {
    Json item = Json::object();
    if (viagem.existe) {
        item["viag_codigo_externo"] = s(viagem.viagCodigoExterno);
        item["viag_ttra_codigo"] = s(viagem.viagTtraCodigo);
        item["viag_pgpg_codigo"] = s(viagem.viagPgpgCodigo);
        item["documento_transportador"] = s(viagem.documentoTransportador);
        item["viag_valor_carga"] = s(textoDecimal(viagem.viagValorCarga));
        item["veiculos"] = Json::array();
        for (const QString& placa : dados.placas)
            item["veiculos"].push_back({{"placa", s(placa)}});
        item["motoristas"] = Json::array();
        for (const QString& cpf : dados.cpfsMotoristas)
            item["motoristas"].push_back({{"cpf_moto", s(cpf)}});
        // Start forecast ten minutes (600 s) after `agora`, end forecast 24 hours after it.
        item["viag_previsao_inicio"] = s(dataIsoComFuso(agora.addSecs(600)));
        item["viag_previsao_fim"] = s(dataIsoComFuso(agora.addSecs(24 * 60 * 60)));
        item["coordenadas"] = s(coordenadas);
        const OrigemViagem& o = dados.origem;
        // Built inline because the origin carries `cidade` and `uf` where a stop carries the IBGE
        // code and `estado`.
        item["origem"] = {{"vloc_descricao", s(o.nomeFantasia)},
                          {"logradouro", s(o.endereco)},
                          {"complemento", ""},
                          {"cep", s(o.cep)},
                          {"numero", s(o.numero)},
                          {"bairro", s(o.bairro)},
                          {"cida_descricao_ibge", s(o.cidade)},
                          {"sigla_estado", s(o.uf)},
                          {"pais", ""},
                          {"refe_latitude", s(o.latitude)},
                          {"refe_longitude", s(o.longitude)}};
        item["locais"] = Json::array();
        for (qsizetype i = 0; i < dados.locais.size(); ++i) {
            Json parada = local(dados.locais[i]);
            // value(i) returns an empty list when `conhecimentosLocais` is shorter than `locais`,
            // so such a stop goes without a `conhecimentos` member; the indexing below runs only
            // when entry i exists and is non-empty.
            if (!dados.conhecimentosLocais.value(i).isEmpty()) {
                parada["conhecimentos"] = Json::array();
                for (const ConhecimentoViagem& cte : dados.conhecimentosLocais[i])
                    parada["conhecimentos"].push_back(conhecimento(cte));
            }
            item["locais"].push_back(parada);
        }
        // Without a destination the member is an empty object, which can still receive the
        // destination's document.
        Json destino = dados.destino ? local(*dados.destino) : Json::object();
        if (dados.conhecimentoDestino)
            destino["conhecimentos"] = Json::array({conhecimento(*dados.conhecimentoDestino)});
        item["destino"] = destino;
    }
    // The reply body always wraps exactly one trip item in an array.
    return {{"viagem", Json::array({item})}};
}

QString ViagemTrafegus::numeroRomaneio() const {
    // Whole number with no decimals and no exponent, used in log texts and as a log key.
    return QString::number(c_.vSequencialRomaneio, 'f', 0);
}

// Reloads all three records from the database; InserirViagem and mudaStatus call it again so they
// read what earlier steps wrote.
void ViagemTrafegus::carrega() {
    const auto romaneio = static_cast<qint64>(c_.vSequencialRomaneio);
    romaneio_ = LeRomaneioMonitoramento(c_.banco(), c_.vCodigoEmpresa, romaneio);
    ajudantes_ = LeAjudantesRomaneio(c_.banco(), c_.vCodigoEmpresa, romaneio);
    viagem_ = LeViagemRomaneio(c_.banco(), c_.vCodigoEmpresa, romaneio);
}

// Fills the pending row with the failure status, the validation label, no sent JSON and the given
// identifier, then throws, so the caller never continues past a refusal.
void ViagemTrafegus::recusa(const QString& identificador, const QString& mensagem) {
    c_.pendente.vStatusCode = kStatusFalha;
    c_.pendente.vRecurso = kRotuloValidacao;
    c_.pendente.vJsonEnvio.clear();
    c_.pendente.vIdentificador = identificador;
    c_.exibirLog(mensagem, CorLog::Vermelho);
    throw OperacaoAbortada();
}

// A look-up names the record only in a success reply; 404 is Trafegus' "not found" (whatever
// number its body carries); any other status, or a success reply whose id cannot be one, is a
// failed look-up: nothing is registered or stored on it.
ViagemTrafegus::Busca ViagemTrafegus::busca(qint64 idApi, const QString& recurso, const QString& progresso,
                                            const FalhaOperacao& falha, const QString& chaveUrl,
                                            const QString& identificador, const QString& chaveLog) {
    // Flow: progress message, verified resource, GET with the URL-encoded key appended, id parse,
    // log row.
    c_.exibirLog(progresso);
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, falha.rotulo);
    const QString url = registro.recurso + CodificaUrl(chaveUrl);
    Busca b{c_.executa(MetodoHttp::Get, url, {}, falha), std::nullopt};
    // A 404 skips parsing, so `codigo` stays empty and the caller registers the record.
    if (b.resposta.status != kNaoEncontrado) {
        const IdResposta id = IdTrafegus(b.resposta, "codigo");
        // A non-success status, or a success reply whose "codigo" is present but unusable, goes to
        // falhaGrave with the reply.
        if (!statusDeSucesso(b.resposta) || (id.presente && !id.id))
            c_.falhaGrave(falha, b.resposta, QString());
        // On 200 with {"codigo":"77"} this holds 77; on 200 with no "codigo" member it stays empty
        // and registration follows.
        b.codigo = id.id;
    }
    // Logged as a look-up for every reply that reaches here, 404 included.
    c_.gravarLog(recurso, kConsulta, identificador, b.resposta, url, chaveLog);
    return b;
}

// The application code Trafegus assigned to this client goes in a header of every call; without
// it Trafegus refuses them all, so the action stops before the first one.
void ViagemTrafegus::leCodigoAplicacao(qint64 idApi) {
    // Only the first row counts; the code is trimmed, and a missing row or a blank value aborts.
    Consulta consulta(c_.banco(), kSqlCodigoAplicacao);
    consulta.vincula(QStringLiteral(":ID_INTEGRACAO_API"), idApi).executa();
    c_.codigoAplicacaoTrafegus =
        consulta.proxima() ? consulta.texto(QStringLiteral("CODIGO_APLICACAO")).trimmed() : QString();
    if (!c_.codigoAplicacaoTrafegus.isEmpty())
        return;
    // The pending row keeps the return JSON already recorded and carries no sent JSON.
    c_.pendente = {kStatusFalha, QStringLiteral("Parametrização"), QString(), c_.pendente.vJsonRetorno,
                   QStringLiteral("Código de aplicação Trafegus não encontrado")};
    c_.exibirLog(QStringLiteral("Atenção, código de aplicação Trafegus (X-App-Trafegus) não parametrizado na "
                                "API %1, verifique no console de Integração.")
                     .arg(idApi),
                 CorLog::Vermelho);
    throw OperacaoAbortada();
}

// Trafegus has no look-up of a trip by manifest: after a failure that came once the request had
// left, the trip may be there already, and sending it again could register it twice.
void ViagemTrafegus::avisaViagemTalvezCadastrada() {
    c_.exibirLog(QStringLiteral("A viagem do romaneio %1 pode já estar cadastrada no Trafegus; confira no "
                                "Trafegus antes de enviá-la de novo.")
                     .arg(numeroRomaneio()),
                 CorLog::Vermelho);
}

// Posts the compact body to the verified resource and returns the reply whatever its status;
// callers judge it through idRegistrado.
RespostaMonitoramento ViagemTrafegus::registra(qint64 idApi, const QString& recurso, const QString& progresso,
                                               const FalhaOperacao& falha, const Json& corpo) {
    c_.exibirLog(progresso);
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, falha.rotulo);
    return c_.executa(MetodoHttp::Post, registro.recurso, QByteArray::fromStdString(corpo.dump()), falha);
}

// Sets `vErro` so the chain in Envia stops, writes a failure row with the raw reply text, and
// always returns false.
bool ViagemTrafegus::falhaRelatada(const QString& recurso, const QString& identificador,
                                   const RespostaMonitoramento& r, const Json& corpo, const QString& chave) {
    c_.exibirLog(QStringLiteral("Falha! ") + textoErro(r), CorLog::Vermelho);
    c_.vErro = true;
    c_.gravarLog(recurso, kInclusao, identificador, r.texto, texto(corpo), chave, kStatusFalha, c_.vIdApi);
    return false;
}

bool ViagemTrafegus::Envia(qint64 idApi) {
    // Read first, so an unparameterized API stops the action before the manifest is even loaded.
    leCodigoAplicacao(idApi);
    carrega();
    // Each check runs only when the one above it passed, since recusa throws.
    if (romaneio_.codigoVeiculo == 0 || romaneio_.placaVeiculo.isEmpty())
        recusa(QStringLiteral("Romaneio sem veículo"),
               QStringLiteral("Atenção, romaneio %1 sem veículo informado").arg(numeroRomaneio()));
    if (romaneio_.idEntidadeMotorista == 0)
        recusa(QStringLiteral("Romaneio sem motorista"),
               QStringLiteral("Atenção, romaneio %1 sem motorista informado").arg(numeroRomaneio()));
    // A trip without invoices or carrier has nothing Trafegus could monitor.
    if (!viagem_.existe)
        recusa(QStringLiteral("Romaneio sem notas fiscais ou transportador"),
               QStringLiteral("Atenção, romaneio %1 sem notas fiscais ou transportador, viagem não enviada")
                   .arg(numeroRomaneio()));
    // A step counts only when it returns true and `vErro` is still false, so a step that reports
    // true after an error was flagged also stops the chain.
    const auto segue = [this](bool resultado) { return resultado && !c_.vErro; };
    if (!segue(BuscarVeiculoTrafegus(idApi, QStringLiteral("BuscarVeiculo"))))
        return false;
    if (!segue(BuscarMotorista(idApi, QStringLiteral("BuscarMotorista"))))
        return false;
    // Only the first assistant is sent; a manifest whose only assistant is the second one has
    // nobody to look up.
    if (ajudantes_.possuiEntregador && ajudantes_.idEntidadeEntregador != 0 &&
        !segue(BuscarAjudante(idApi, QStringLiteral("BuscarAjudante"))))
        return false;
    if (!segue(BuscarTransportador(idApi, QStringLiteral("BuscarTransportador"))))
        return false;
    if (!segue(InserirViagem(idApi, QStringLiteral("InserirViagem"))))
        return false;
    // The effect's result is returned as is; it returns true even when Trafegus keeps the trip
    // scheduled.
    return AtualizarViagem(idApi, QStringLiteral("AtualizarViagem"));
}

// Only a manifest at kStatus1 is retried; any other status returns true with nothing sent, and the
// application code is read only when a call will follow.
bool ViagemTrafegus::Resolve(qint64 idApi) {
    carrega();
    if (romaneio_.statusMonitoramento != kStatus1)
        return true;
    leCodigoAplicacao(idApi);
    return AtualizarViagem(idApi, QStringLiteral("AtualizarViagem"));
}

// Cancellation applies to kStatus1 and kStatus2; other statuses return true with nothing sent.
bool ViagemTrafegus::Cancela(qint64 idApi) {
    carrega();
    if (romaneio_.statusMonitoramento != kStatus1 && romaneio_.statusMonitoramento != kStatus2)
        return true;
    leCodigoAplicacao(idApi);
    return CancelarViagem(idApi, QStringLiteral("cancelarViagem"));
}

// Looked up by plate; when found, the Trafegus code is stored against the vehicle's code, and when
// absent, the vehicle is registered.
bool ViagemTrafegus::BuscarVeiculoTrafegus(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("BuscarVeiculo"), QStringLiteral("BuscarVeiculo Pendente"),
                          QStringLiteral("Atenção! Falha na Busca de Veículo - "), QString()};
    const Busca b = busca(idApi, recurso, QStringLiteral("Buscando veículo"), f, romaneio_.placaVeiculo,
                          QStringLiteral("BuscarVeiculo Placa: ") + romaneio_.placaVeiculo, numeroRomaneio());
    if (!b.codigo) {
        c_.exibirLog(QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo"));
        return EnviarVeiculoTrafegus(idApi, QStringLiteral("EnviarVeiculo"));
    }
    c_.exibirLog(QStringLiteral("Veículo encontrado, iniciando atualização do veículo"), CorLog::Verde);
    GravaVeiculoTrafegus(c_.banco(), romaneio_.codigoVeiculo, *b.codigo);
    return true;
}

bool ViagemTrafegus::EnviarVeiculoTrafegus(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("EnviarVeiculo"), QStringLiteral("EnviarVeiculo Pendente"),
                          QStringLiteral("Atenção! Falha no Envio de Veículo - "), QString()};
    // Trafegus takes records as one-element arrays under the record's name.
    const Json corpo = {{"veiculo", Json::array({{{"placa", s(romaneio_.placaVeiculo)},
                                                  {"tipo_veiculo", s(romaneio_.tipoRodado)}}})}};
    const RespostaMonitoramento r = registra(idApi, recurso, QStringLiteral("Enviando veículo"), f, corpo);
    const QString identificador = QStringLiteral("EnviarVeiculo Placa: ") + romaneio_.placaVeiculo;
    // "codigo_veiculo" is searched at any depth of a success reply; a refusal never yields one.
    const auto id = idRegistrado(r, "codigo_veiculo");
    if (!id)
        return falhaRelatada(recurso, identificador, r, corpo, numeroRomaneio());
    GravaVeiculoTrafegus(c_.banco(), romaneio_.codigoVeiculo, *id);
    c_.gravarLog(recurso, kInclusao, identificador, r, texto(corpo), numeroRomaneio());
    c_.exibirLog(QStringLiteral("Veículo enviado com sucesso!"), CorLog::Verde);
    return true;
}

// Looked up by the driver's CPF/CNPJ; the found code is stored against the driver's entity id.
bool ViagemTrafegus::BuscarMotorista(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("BuscarMotorista"), QStringLiteral("BuscarMotorista Pendente"),
                          QStringLiteral("Atenção! Falha na Busca de Motorista - "), QString()};
    const Busca b = busca(idApi, recurso, QStringLiteral("Buscando motorista"), f, romaneio_.cpfCnpjMotorista,
                          QStringLiteral("BuscarMotorista Romaneio: ") + numeroRomaneio(),
                          QString::number(romaneio_.idEntidadeMotorista));
    if (!b.codigo) {
        c_.exibirLog(QStringLiteral("Motorista não encontrado, iniciando inclusão do motorista"));
        return EnviarMotorista(idApi, QStringLiteral("EnviarMotorista"));
    }
    c_.exibirLog(QStringLiteral("Motorista encontrado, iniciando atualização do motorista"), CorLog::Verde);
    GravaPessoaTrafegus(c_.banco(), romaneio_.idEntidadeMotorista, *b.codigo);
    return true;
}

bool ViagemTrafegus::EnviarMotorista(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("EnviarMotorista"), QStringLiteral("EnviarMotorista Pendente"),
                          QStringLiteral("Atenção! Falha no Envio do Motorista - "), QString()};
    const Json corpo = {{"motorista", Json::array({{{"cpf_motorista", s(romaneio_.cpfCnpjMotorista)},
                                                    {"nome", s(romaneio_.nome)}}})}};
    const RespostaMonitoramento r = registra(idApi, recurso, QStringLiteral("Enviando Motorista"), f, corpo);
    const QString identificador = QStringLiteral("EnviarMotorista Romaneio: ") + numeroRomaneio();
    const QString chave = QString::number(romaneio_.idEntidadeMotorista);
    const auto id = idRegistrado(r, "codigo_motorista");
    if (!id)
        return falhaRelatada(recurso, identificador, r, corpo, chave);
    GravaPessoaTrafegus(c_.banco(), romaneio_.idEntidadeMotorista, *id);
    c_.exibirLog(QStringLiteral("Motorista enviado com sucesso!"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, identificador, r, texto(corpo), chave);
    return true;
}

bool ViagemTrafegus::BuscarAjudante(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("BuscarAjudante"), QStringLiteral("BuscarAjudante Pendente"),
                          QStringLiteral("Atenção! Falha na Busca do Ajudante - "), QString()};
    // Same pattern as the driver, keyed by the assistant's document and entity id.
    const Busca b =
        busca(idApi, recurso, QStringLiteral("Buscando Ajudante"), f, ajudantes_.cpfCnpjEntregador,
              QStringLiteral("BuscarAjudante Romaneio:") + numeroRomaneio(),
              QString::number(ajudantes_.idEntidadeEntregador));
    if (!b.codigo) {
        c_.exibirLog(QStringLiteral("Ajudante não encontrado, iniciando inclusão do ajudante"),
                     CorLog::Verde);
        return EnviarAjudante(idApi, QStringLiteral("EnviarAjudante"));
    }
    c_.exibirLog(QStringLiteral("Ajudante encontrado, iniciando atualização do ajudante"));
    GravaPessoaTrafegus(c_.banco(), ajudantes_.idEntidadeEntregador, *b.codigo);
    return true;
}

bool ViagemTrafegus::EnviarAjudante(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("EnviarAjudante"), QStringLiteral("EnviarAjudante Pendente"),
                          QStringLiteral("Atenção! Falha no Envio do Ajudante - "), QString()};
    const Json corpo = {{"ajudante", Json::array({{{"cpf_ajudante", s(ajudantes_.cpfCnpjEntregador)},
                                                   {"nome", s(ajudantes_.entregadorNome)}}})}};
    const RespostaMonitoramento r = registra(idApi, recurso, QStringLiteral("Enviando ajudante"), f, corpo);
    const QString identificador = QStringLiteral("EnviarAjudante Romaneio: ") + numeroRomaneio();
    const QString chave = QString::number(ajudantes_.idEntidadeEntregador);
    // The reply is logged as an inclusion before its id is checked; a failure then adds a failure
    // row as well.
    c_.gravarLog(recurso, kInclusao, identificador, r, texto(corpo), chave);
    const auto id = idRegistrado(r, "codigo_embarcador");
    if (!id) {
        // The trip goes without the assistant.
        c_.exibirLog(QStringLiteral("Falha! ") + textoErro(r), CorLog::Vermelho);
        c_.gravarLog(recurso, kInclusao, identificador, r.texto, texto(corpo), chave, kStatusFalha,
                     c_.vIdApi);
        // Returns true without setting `vErro`, so the trip is still inserted.
        return true;
    }
    GravaPessoaTrafegus(c_.banco(), ajudantes_.idEntidadeEntregador, *id);
    c_.exibirLog(QStringLiteral("Ajudante enviado com sucesso!"), CorLog::Verde);
    return true;
}

bool ViagemTrafegus::BuscarTransportador(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("BuscarTransportador"),
                          QStringLiteral("BuscarTransportador Pendente"),
                          QStringLiteral("Atenção! Falha na Busca do Transportador - "), QString()};
    const Busca b = busca(
        idApi, recurso, QStringLiteral("Buscando Transportador"), f, viagem_.documentoTransportador,
        QStringLiteral("BuscarTransportador Romaneio: ") + numeroRomaneio(), viagem_.documentoTransportador);
    // A found carrier stores nothing, unlike the vehicle and the people.
    if (b.codigo) {
        c_.exibirLog(QStringLiteral("Transportador encontrado"), CorLog::Verde);
        return true;
    }
    c_.exibirLog(QStringLiteral("Transportador não encontrado, iniciando inclusão do transportador"),
                 CorLog::Verde);
    return EnviarTransportador(idApi, QStringLiteral("EnviarTransportador"));
}

bool ViagemTrafegus::EnviarTransportador(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("EnviarTransportador"),
                          QStringLiteral("EnviarTransportador Pendente"),
                          QStringLiteral("Atenção! Falha no Envio do Transportador - "), QString()};
    const Json corpo = {
        {"transportador", Json::array({{{"documento_transportador", s(viagem_.documentoTransportador)},
                                        {"tipo_pessoa", "pjur"},
                                        {"nome", s(viagem_.razaoSocial)},
                                        {"razao_social", s(viagem_.razaoSocial)}}})}};
    const RespostaMonitoramento r =
        registra(idApi, recurso, QStringLiteral("Enviando Transportador"), f, corpo);
    const QString identificador = QStringLiteral("EnviarTransportador Romaneio: ") + numeroRomaneio();
    // The carrier's id is only checked for presence and validity, never stored.
    if (!idRegistrado(r, "codigo_transportador"))
        return falhaRelatada(recurso, identificador, r, corpo, viagem_.documentoTransportador);
    c_.exibirLog(QStringLiteral("Transportador enviado com sucesso!"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, identificador, r, texto(corpo), viagem_.documentoTransportador);
    return true;
}

bool ViagemTrafegus::InserirViagem(qint64 idApi, const QString& recurso) {
    const QString identificador = QStringLiteral("InserirViagem Romaneio: ") + numeroRomaneio();
    const FalhaOperacao f{QStringLiteral("enviarViagem"), identificador,
                          QStringLiteral("Atenção! Falha no Envio de Viagem - "), kSufixoTrafegus};
    // Reloaded so the trip body reads the ids that the earlier steps stored.
    carrega();
    const auto romaneio = static_cast<qint64>(c_.vSequencialRomaneio);
    const Json corpo =
        CorpoViagemTrafegus(viagem_, LeDadosCorpoViagem(c_.banco(), c_.vCodigoEmpresa, romaneio),
                            romaneio_.polylineRoteirizador, QDateTime::currentDateTime());
    // Indented by two spaces; this text is both the body sent and the body logged.
    const QString envio = QString::fromStdString(corpo.dump(2));
    c_.exibirLog(QStringLiteral("Enviando Viagem"));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    RespostaMonitoramento r;
    try {
        r = c_.executa(MetodoHttp::Post, registro.recurso, envio.toUtf8(), f);
    } catch (const OperacaoAbortada&) {
        // Only a failure after the request left can have registered the trip, so only then is the
        // operator warned before the abort goes on.
        if (c_.requisicaoEnviada)
            avisaViagemTalvezCadastrada();
        throw;
    }
    // The trip counts as registered only on a success reply that hands out a usable id; a refusal
    // that carries one ("Viagem duplicada") moves nothing.
    const auto id = idRegistrado(r, "cod_viagem");
    if (!id) {
        c_.exibirLog(textoErro(r), CorLog::Vermelho);
        // A success status without a usable id may still have registered the trip, so the same
        // warning is shown.
        if (statusDeSucesso(r))
            avisaViagemTalvezCadastrada();
        c_.vErro = true;
        c_.gravarLog(recurso, kInclusao, identificador, r.texto, envio, numeroRomaneio(), kStatusFalha,
                     c_.vIdApi);
        return false;
    }
    GravaViagemTrafegus(c_.banco(), romaneio, *id);
    c_.exibirLog(QStringLiteral("Viagem enviado com sucesso!"), CorLog::Verde);
    // Set only once the trip id is stored.
    vViagemFaturada_ = true;
    c_.gravarLog(recurso, kInclusao, identificador, r, envio, numeroRomaneio());
    return true;
}

// The effect and cancellation calls: PUT of the new status to the trip's address. A trip without
// its id at Trafegus ends the action with nothing sent.
void ViagemTrafegus::mudaStatus(qint64 idApi, const QString& recurso, int novoStatus,
                                const FalhaOperacao& falha, RespostaMonitoramento& resposta, QString& corpo) {
    carrega();
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, falha.rotulo);
    // The stored id is wrapped as a JSON string so the text rules apply: " 15 " passes, while
    // "15a" or "0" aborts with a pending row before any call.
    if (!IdTrafegusValido(Json(romaneio_.idViagemTrafegus.toStdString()))) {
        c_.pendente = {kStatusFalha, falha.rotulo, QString(), c_.pendente.vJsonRetorno,
                       falha.identificadorPendente};
        c_.exibirLog(QStringLiteral("Atenção, romaneio %1 não possui id de viagem Trafegus informado")
                         .arg(numeroRomaneio()),
                     CorLog::Vermelho);
        throw OperacaoAbortada();
    }
    // The `:id_viagem` marker takes the stored text as it is, without trimming.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso, {{QStringLiteral(":id_viagem"), romaneio_.idViagemTrafegus}});
    const QByteArray envio = corpoNovoStatusViagem(novoStatus);
    // Handed back to the caller so the sent body can go in its log row.
    corpo = QString::fromUtf8(envio);
    resposta = c_.executa(MetodoHttp::Put, url, envio, falha);
}

bool ViagemTrafegus::AtualizarViagem(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("efetivarviagem"), QStringLiteral("Efetivando viagem Pendente"),
                          QStringLiteral("Atenção! Falha na efetivação da viagem - "), kSufixoTrafegus};
    c_.exibirLog(QStringLiteral("Efetivando Viagem"));
    RespostaMonitoramento r;
    QString corpo;
    mudaStatus(idApi, recurso, 1, f, r, corpo);
    if (r.status != 201) {
        // Trafegus kept the trip scheduled: Resolve tries again. A reply that reads as success
        // without being the effect's 201 leaves the row pending all the same.
        c_.exibirLog(trechoResposta(r.texto), CorLog::Vermelho);
        c_.gravarLog(recurso, kAlteracao, QStringLiteral("Efetivando viagem"), r.texto, corpo,
                     numeroRomaneio(), statusDeSucesso(r) ? kStatusFalha : r.status, c_.vIdApi);
        return true;
    }
    // Only a 201 moves the manifest to kStatus2.
    GravaStatusMonitoramento(c_.banco(), romaneio_.sequencialRomaneio, kStatus2);
    c_.exibirLog(QStringLiteral("Viagem Efetivada com sucesso!"), CorLog::Verde);
    c_.gravarLog(recurso, kAlteracao, QStringLiteral("Efetivando viagem"), r, corpo, numeroRomaneio());
    return true;
}

bool ViagemTrafegus::CancelarViagem(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("CancelarViagem"), QStringLiteral("Cancelamento viagem Pendente"),
                          QStringLiteral("Atenção! Falha no cancelamento da viagem - "), kSufixoTrafegus};
    c_.exibirLog(QStringLiteral("CancelarViagem"));
    RespostaMonitoramento r;
    QString corpo;
    // A failed call ends the action through the silent abort, so that its failure row is written
    // as every other one is.
    mudaStatus(idApi, recurso, 2, f, r, corpo);
    // A non-201 reply is only shown; the manifest keeps its status and no log row is written here.
    if (r.status != 201) {
        c_.exibirLog(trechoResposta(r.texto), CorLog::Vermelho);
        return true;
    }
    // Only a 201 moves the manifest to kStatus3.
    GravaStatusMonitoramento(c_.banco(), romaneio_.sequencialRomaneio, kStatus3);
    c_.exibirLog(QStringLiteral("Viagem Cancelada com sucesso!"), CorLog::Verde);
    c_.gravarLog(recurso, kAlteracao, QStringLiteral("Cancelamento viagem"), r, corpo, numeroRomaneio());
    return true;
}

} // namespace zerix::monitoramento
