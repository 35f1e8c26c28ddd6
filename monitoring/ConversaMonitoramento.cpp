/*
 * Carries one screen's exchange with a load-monitoring API: it reads the company parameters,
 * authenticates according to the layout, sends requests and writes log rows. Autenticacao must run
 * before requisita, executa or consulta, because it sets the Basic credentials or the accessToken
 * those requests carry. Basic is used for layouts other than PathFind and Ravex, and PathFind and
 * Ravex use a bearer token cached in the database or renewed by logging in. Failures fill the
 * shared pendente record and either set vErro or throw OperacaoAbortada for the caller to handle.
 * Login request and reply texts are logged only with their secret members blanked.
 */
#include "monitoring/ConversaMonitoramento.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

#include <QUrlQuery>
#include <cmath>

namespace zerix::monitoramento {

namespace {

// trechoResposta cuts texts shown in the memo at this many characters.
constexpr int kTamanhoTrecho = 2000;
const QString kRecursoLogin = QStringLiteral("Authenticate");
// requisitaUmaVez sends this body whenever it is given no body.
const QByteArray kJsonVazio = QByteArrayLiteral("{}");
const QByteArray kTipoJson = QByteArrayLiteral("application/json");

// Members of a login exchange whose values never reach a log row, a memo line or a message.
const char *const kMembrosSecretos[] = {"password",      "uuid",  "access_token",
                                        "refresh_token", "token", "id_token"};

// Whole-name, case-insensitive match, so "Access_Token" counts as secret but "tokenType" does not.
bool membroSecreto(const std::string &nome) {
    for (const char *secreto : kMembrosSecretos)
        if (QString::fromStdString(nome).compare(QLatin1String(secreto), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Blanks secret members at any depth, including inside arrays; the whole value becomes "" even
// when it was an object.
void apagaSegredos(Json &valor) {
    if (valor.is_object()) {
        for (auto membro = valor.begin(); membro != valor.end(); ++membro) {
            if (membroSecreto(membro.key()))
                membro.value() = "";
            else
                apagaSegredos(membro.value());
        }
    } else if (valor.is_array()) {
        for (Json &elemento : valor)
            apagaSegredos(elemento);
    }
}

// A login reply as it may be logged: the token values gone; a reply that is not JSON is not
// quoted at all (it could carry anything).
QString respostaLoginSemSegredos(const QByteArray &corpo) {
    try {
        // A reply nested too deeply is treated like non-JSON and reported only by its size.
        if (!profundidadeAceitavel(std::string_view(corpo.constData(), static_cast<size_t>(corpo.size()))))
            throw std::invalid_argument("profundo");
        Json json = Json::parse(corpo.toStdString());
        apagaSegredos(json);
        return QString::fromStdString(json.dump());
    } catch (const std::exception &) {
        // A 37-byte HTML reply is logged as "(resposta não JSON com 37 bytes)"; an empty body
        // gives an empty text.
        return corpo.isEmpty() ? QString()
                               : QStringLiteral("(resposta não JSON com %1 bytes)").arg(corpo.size());
    }
}

// Yields a value only for a JSON object within the depth limit; arrays, scalars and parse errors
// give nullopt.
std::optional<Json> objetoJson(const QByteArray &corpo) {
    if (!profundidadeAceitavel(std::string_view(corpo.constData(), static_cast<size_t>(corpo.size()))))
        return std::nullopt;
    try {
        Json json = Json::parse(corpo.toStdString());
        if (json.is_object())
            return json;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

const QString kSqlParametros =
    QStringLiteral("SELECT LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, "
                   "CODIGO_PGR_PADRAO, ID_API_RAVEX, "
                   "       ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX, FRETE_PADRAO "
                   "  FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

} // namespace

// Picks the API id column that matches the layout; any other layout gives 0.
qint64 ParametrosMonitoramento::idApi() const {
    if (layoutIntegracao == kLayoutPathFind)
        return idApiCargaPathfind;
    if (layoutIntegracao == kLayoutTrafegus)
        return idApiCargaTrafegus;
    if (layoutIntegracao == kLayoutRavex)
        return idApiRavex;
    return 0;
}

ParametrosMonitoramento LeParametrosMonitoramento(const BancoDados &banco, int empresa) {
    Consulta consulta(banco, kSqlParametros);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa).executa();
    ParametrosMonitoramento parametros;
    // With no parameter row, existe stays false and every field keeps its default.
    if (!consulta.proxima())
        return parametros;
    parametros.existe = true;
    // Trimmed and upper-cased, so comparisons with the layout constants are exact.
    parametros.layoutIntegracao = consulta.texto(QStringLiteral("LAYOUT_INTEGRACAO")).trimmed().toUpper();
    parametros.idApiCargaPathfind = consulta.valor(QStringLiteral("ID_API_CARGA_PATHFIND")).toLongLong();
    parametros.idApiCargaTrafegus = consulta.valor(QStringLiteral("ID_API_CARGA_TRAFEGUS")).toLongLong();
    parametros.codigoPgrPadrao = consulta.texto(QStringLiteral("CODIGO_PGR_PADRAO"));
    parametros.idApiRavex = consulta.valor(QStringLiteral("ID_API_RAVEX")).toLongLong();
    // Read through textoId, so a numeric column such as 42.0 becomes "42".
    parametros.idEmpresaRavex = textoId(consulta.valor(QStringLiteral("ID_EMPRESA_RAVEX")));
    parametros.idEmbarcadorRavex = textoId(consulta.valor(QStringLiteral("ID_EMBARCADOR_RAVEX")));
    parametros.fretePadrao = consulta.texto(QStringLiteral("FRETE_PADRAO"));
    return parametros;
}

QString mensagemRecursoNaoParametrizado(const QString &recurso, qint64 idApi) {
    return QStringLiteral("Atenção, recurso ") + recurso + QStringLiteral(" não parametrizado na API ") +
           QString::number(idApi) + QStringLiteral(", verifique no console de Integração.");
}

// A 2500-character text shows its first 2000 characters followed by "... (2500 caracteres)".
QString trechoResposta(const QString &texto) {
    if (texto.size() <= kTamanhoTrecho)
        return texto;
    return texto.left(kTamanhoTrecho) + QStringLiteral("... (%1 caracteres)").arg(texto.size());
}

// Six decimals with trailing zeros dropped: 3.5 gives "3.5", 2.0 goes "2.000000" to "2." to "2",
// and -0.0000001 rounds to "-0" and is returned as "0"; NaN and infinities give "0".
QString textoDecimal(double valor) {
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    QString texto = QString::number(valor, 'f', 6);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto == QStringLiteral("-0") ? QStringLiteral("0") : texto;
}

QString dataIso(const QDateTime &data) {
    if (!data.isValid())
        return {};
    // Milliseconds are always written, followed by a literal Z after the value's own time fields;
    // an invalid value gives an empty text.
    return data.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Null or blank gives empty. A whole number below 9e15 in magnitude prints without decimals, so
// 42.0 gives "42". Anything else, such as 42.5 or "ABC", is returned as its trimmed text.
QString textoId(const QVariant &id) {
    if (id.isNull() || id.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const double valor = id.toDouble(&ok);
    if (ok && std::fabs(valor) < 9.0e15 && valor == std::floor(valor))
        return QString::number(static_cast<qint64>(valor));
    return id.toString().trimmed();
}

// "12" parses directly; "12.0" fails as an integer but passes as a whole decimal and gives 12;
// "12.5", "0", "-5" and values above kMaiorIdResposta give nullopt.
std::optional<qint64> idDaResposta(const QString &texto) {
    const QString limpo = texto.trimmed();
    bool ok = false;
    qint64 id = limpo.toLongLong(&ok);
    if (!ok) {
        const double decimal = limpo.toDouble(&ok);
        if (!ok || !std::isfinite(decimal) || decimal != std::floor(decimal) ||
            std::fabs(decimal) > static_cast<double>(kMaiorIdResposta))
            return std::nullopt;
        id = static_cast<qint64>(decimal);
    }
    if (id <= 0 || id > kMaiorIdResposta)
        return std::nullopt;
    return id;
}

namespace {
// C0 controls below 0x20, DEL and the C1 range 0x80 to 0x9F, so a CR or LF makes a text unusable.
bool temCaractereDeControle(const QString& texto) {
    for (const QChar c : texto)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}
} // namespace

bool textoIdUtilizavel(const QString& texto) {
    return !texto.trimmed().isEmpty() && !temCaractereDeControle(texto);
}

// A token must be non-empty, fit within kTamanhoMaximoToken bytes of UTF-8, and hold no control
// character, so it can go on a header line.
bool tokenUtilizavel(const QString& token) {
    return !token.isEmpty() && token.toUtf8().size() <= kTamanhoMaximoToken && !temCaractereDeControle(token);
}

// Ravex success needs exactly status 200, a JSON object body, and success as boolean true or the
// string "true" in any case.
bool RespostaMonitoramento::sucessoRavex() const {
    if (status != 200 || !json)
        return false;
    const auto sucesso = json->find("success");
    if (sucesso == json->end())
        return false;
    if (sucesso->is_boolean())
        return sucesso->get<bool>();
    return sucesso->is_string() && QString::fromStdString(sucesso->get<std::string>())
                                           .compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

bool RespostaMonitoramento::naoEncontradoRavex() const {
    // A 404 counts regardless of its body; otherwise a successful reply whose data is null or an
    // empty array also counts as not found.
    if (respondeu && status == 404)
        return true;
    if (!sucessoRavex())
        return false;
    const auto dados = json->find("data");
    return dados != json->end() && (dados->is_null() || (dados->is_array() && dados->empty()));
}

// Only scalar members are read: strings as they are, numbers and booleans as JSON text (123 gives
// "123"); objects, arrays, null or a missing body give empty.
QString RespostaMonitoramento::membro(const char *nome) const {
    if (!json)
        return {};
    const auto valor = json->find(nome);
    if (valor == json->end() || valor->is_null() || valor->is_structured())
        return {};
    if (valor->is_string())
        return QString::fromStdString(valor->get<std::string>());
    return QString::fromStdString(valor->dump());
}

ConversaMonitoramento::ConversaMonitoramento(BancoDados banco, TransporteHttp &http, MemoMonitoramento &memo)
    : banco_(std::move(banco)), http_(http), memo_(memo) {}

void ConversaMonitoramento::exibirLog(const QString &texto, CorLog cor) {
    memo_.exibirLog(texto, cor);
}

void ConversaMonitoramento::gravarLog(const QString &recurso, int tipoOperacao, const QString &identificador,
                                      const QString &jsonRetorno, const QString &jsonEnvio,
                                      const QString &chave, int statusCode, qint64 idApi) {
    // The row, its sequence value and the pointer move commit together (one commit instead of
    // three on a database that syncs every commit), unless a transaction of the caller is open.
    if (transacaoAberta) {
        monitoramento::gravarLog(banco_, recurso, tipoOperacao, identificador, jsonRetorno, jsonEnvio, chave,
                                 statusCode, idApi);
        return;
    }
    Transacao transacao(banco_);
    monitoramento::gravarLog(banco_, recurso, tipoOperacao, identificador, jsonRetorno, jsonEnvio, chave,
                             statusCode, idApi);
    transacao.confirma();
}

bool ConversaMonitoramento::falhaAutenticacao(const QString &identificador, const QString &mensagem) {
    pendente.vStatusCode = kStatusFalha;
    pendente.vRecurso = kRecursoLogin;
    pendente.vJsonEnvio.clear();
    pendente.vIdentificador = identificador;
    exibirLog(mensagem, CorLog::Vermelho);
    vErro = true;
    return false;
}

// Reads the login resource, refuses missing credentials or a resource name that differs from the
// upper-cased request, then sets up Basic credentials, a cached token or a fresh login. Any
// refusal here, or an earlier failure left in vErro, throws OperacaoAbortada.
bool ConversaMonitoramento::Autenticacao(qint64 idApi, const QString &recurso) {
    const RecursoRegistro login = LeRecurso(banco_, idApi, recurso);
    ultimoRecurso_ = login;
    bool resultado = true;
    if (login.usuario.isEmpty() || login.senha.isEmpty())
        resultado = falhaAutenticacao(QStringLiteral("Autenticação Pendente"), kRecursoLoginNaoParametrizado);
    else if (login.nomeRecurso != recurso.toUpper())
        resultado = falhaAutenticacao(QStringLiteral("Recurso Pendente"),
                                      mensagemRecursoNaoParametrizado(recurso, idApi));
    if (vErro) {
        // Refused for a failure of an earlier action on this screen: the row of this action
        // still says so. A step of this action that failed has filled the record already.
        if (resultado && pendente.vRecurso.isEmpty() && pendente.vStatusCode == 0) {
            pendente.vStatusCode = kStatusFalha;
            pendente.vRecurso = kRecursoLogin;
        }
        throw OperacaoAbortada();
    }

    // Old credentials are cleared first, so a conversation reused for another layout does not
    // carry stale Basic or bearer values.
    usuarioBasic_.clear();
    senhaBasic_.clear();
    accessToken.clear();
    if (layoutIntegracao != kLayoutPathFind && layoutIntegracao != kLayoutRavex) {
        // Trafegus: HTTP Basic on every call, no login request.
        usuarioBasic_ = login.usuario;
        senhaBasic_ = login.senha;
        return resultado;
    }
    const TokenRegistro guardado = LeToken(banco_, idApi, recurso);
    const QDateTime agora = DataHoraServidor(banco_);
    // The cached token is reused only while it is usable and the server clock has not passed its
    // validity; a token with no validity is always renewed.
    if (tokenUtilizavel(guardado.token) && guardado.validade && agora <= *guardado.validade) {
        accessToken = guardado.token;
        return resultado;
    }
    // A failed renewal returns false with vErro set and pendente filled, without throwing.
    return renovaToken(login, idApi, recurso);
}

// Logs in and stores the new token. Ravex posts an OAuth password form and reads access_token; the
// other token layout posts JSON whose uuid carries the password and reads token. Both outcomes
// write a log row.
bool ConversaMonitoramento::renovaToken(const RecursoRegistro &login, qint64 idApi, const QString &recurso) {
    RequisicaoHttp requisicao = requisicaoBase(MetodoHttp::Post, login.recurso);
    QString envioSemSegredos;
    QString membroToken;
    if (layoutIntegracao == kLayoutRavex) {
        requisicao.formulario = {{QStringLiteral("password"), login.senha},
                                 {QStringLiteral("username"), login.usuario},
                                 {QStringLiteral("grant_type"), QStringLiteral("password")}};
        // The logged form has an empty password and a URL-encoded user, so the password never
        // reaches the log.
        envioSemSegredos =
            QStringLiteral("password=&username=%1&grant_type=password").arg(CodificaUrl(login.usuario));
        membroToken = QStringLiteral("access_token");
    } else {
        Json corpo;
        corpo["operationCode"] = login.operador.toStdString();
        corpo["userCode"] = login.usuario.toStdString();
        corpo["uuid"] = login.senha.toStdString();
        requisicao.corpo = QByteArray::fromStdString(corpo.dump());
        requisicao.tipoConteudo = kTipoJson;
        // uuid is blanked only after the real body has been serialized, so the request keeps the
        // password and the log copy does not.
        corpo["uuid"] = "";
        envioSemSegredos = QString::fromStdString(corpo.dump());
        membroToken = QStringLiteral("token");
    }
    const RespostaHttp resposta = http_.executa(requisicao);
    // Without an HTTP reply, the transport error stands in as the logged reply text.
    const QString retornoSemSegredos =
        resposta.respondeu() ? respostaLoginSemSegredos(resposta.corpo) : resposta.erroTransporte;
    // Only a login that succeeded hands out a token, and only one fit for a header line.
    QString token;
    if (resposta.sucesso()) {
        if (const auto json = objetoJson(resposta.corpo)) {
            const auto membro = json->find(membroToken.toStdString());
            if (membro != json->end() && membro->is_string())
                token = QString::fromStdString(membro->get<std::string>());
        }
    }
    if (!tokenUtilizavel(token))
        token.clear();
    // An unusable token has already been cleared; a usable one is trimmed, and if nothing remains
    // the login counts as failed.
    token = token.trimmed();
    // The log key is the manifest sequence written without decimals.
    const QString chave = QString::number(vSequencialRomaneio, 'f', 0);
    if (token.isEmpty()) {
        // A reply with a success status that gave no usable token is this side's failure.
        pendente.vStatusCode = resposta.sucesso() ? kStatusFalha : resposta.status;
        pendente.vRecurso = kRecursoLogin;
        pendente.vJsonEnvio = envioSemSegredos;
        pendente.vIdentificador = QStringLiteral("Validação Token Pendente");
        exibirLog(QStringLiteral("Erro ao executar ") + trechoResposta(retornoSemSegredos), CorLog::Vermelho);
        vErro = true;
        // The log row always records kStatusFalha, while pendente keeps the HTTP status when it
        // was not a success.
        gravarLog(recurso, kInclusao, QStringLiteral("Atualização Token Falha"), retornoSemSegredos,
                  envioSemSegredos, chave, kStatusFalha, idApi);
        return false;
    }
    accessToken = token;
    // Stored against login.idIntegracaoApi, so a later Autenticacao can reuse the token through
    // LeToken.
    GravaToken(banco_, login.idIntegracaoApi, token);
    gravarLog(recurso, kInclusao, QStringLiteral("Atualização Token"), retornoSemSegredos, envioSemSegredos,
              chave, resposta.status, idApi);
    return true;
}

// Runs the same two checks as Autenticacao, but throws on the first failure and returns the
// resource for a data call.
RecursoRegistro ConversaMonitoramento::recursoVerificado(qint64 idApi, const QString &recurso,
                                                         const QString &rotulo) {
    const RecursoRegistro registro = LeRecurso(banco_, idApi, recurso);
    ultimoRecurso_ = registro;
    if (registro.usuario.isEmpty() || registro.senha.isEmpty()) {
        // pendente is rebuilt whole from the status, the label, an empty text, its previous
        // vJsonRetorno and the identifier.
        pendente = {kStatusFalha, rotulo, QString(), pendente.vJsonRetorno,
                    QStringLiteral("Autenticação Pendente")};
        exibirLog(kRecursoLoginNaoParametrizado, CorLog::Vermelho);
        throw OperacaoAbortada();
    }
    if (registro.nomeRecurso != recurso.toUpper()) {
        pendente = {kStatusFalha, rotulo, QString(), pendente.vJsonRetorno,
                    QStringLiteral("Recurso Pendente")};
        exibirLog(mensagemRecursoNaoParametrizado(recurso, idApi), CorLog::Vermelho);
        throw OperacaoAbortada();
    }
    return registro;
}

// Each request follows redirects, uses the conversation's tempoLimiteMs, and asks for JSON.
RequisicaoHttp ConversaMonitoramento::requisicaoBase(MetodoHttp metodo, const QString &url) const {
    RequisicaoHttp requisicao;
    requisicao.metodo = metodo;
    requisicao.url = url;
    requisicao.tempoLimiteMs = tempoLimiteMs;
    requisicao.seguirRedirecionamentos = true;
    requisicao.cabecalhos.append({QByteArrayLiteral("Accept"), kTipoJson});
    return requisicao;
}

RespostaMonitoramento ConversaMonitoramento::requisitaUmaVez(MetodoHttp metodo, const QString& url,
                                                             const QByteArray& corpo) {
    RequisicaoHttp requisicao = requisicaoBase(metodo, url);
    // Trafegus also needs its application code on every request.
    if (layoutIntegracao == kLayoutTrafegus)
        requisicao.cabecalhos.append({QByteArrayLiteral("X-App-Trafegus"), codigoAplicacaoTrafegus.toUtf8()});
    requisicao.corpo = corpo.isEmpty() ? kJsonVazio : corpo;
    requisicao.tipoConteudo = kTipoJson;
    requisicao.usuarioBasic = usuarioBasic_;
    requisicao.senhaBasic = senhaBasic_;
    // The bearer token goes out only when no Basic user is set, so the two schemes are never sent
    // together.
    if (usuarioBasic_.isEmpty())
        requisicao.tokenBearer = accessToken;

    const RespostaHttp http = http_.executa(requisicao);
    // The request text as the transport sent it is kept for the caller.
    requisicaoEnviada = http.requisicaoEnviada;
    RespostaMonitoramento resposta;
    resposta.url = url;
    resposta.respondeu = http.respondeu();
    resposta.status = http.status;
    // texto holds the reply body, or the transport error when nothing came back; json is set only
    // for an object body.
    resposta.texto = http.respondeu() ? QString::fromUtf8(http.corpo) : http.erroTransporte;
    if (http.respondeu())
        resposta.json = objetoJson(http.corpo);
    return resposta;
}

// Clears the token both in memory and in the stored record for vIdApi, so the next Autenticacao
// cannot pick it up again.
void ConversaMonitoramento::descartaToken() {
    accessToken.clear();
    DescartaToken(banco_, vIdApi);
}

RespostaMonitoramento ConversaMonitoramento::requisita(MetodoHttp metodo, const QString& url,
                                                       const QByteArray& corpo) {
    RespostaMonitoramento resposta = requisitaUmaVez(metodo, url, corpo);
    const bool comToken =
        usuarioBasic_.isEmpty() && (layoutIntegracao == kLayoutPathFind || layoutIntegracao == kLayoutRavex);
    // Only token layouts that got an actual 401 retry; every other reply is returned as is.
    if (!comToken || !resposta.respondeu || resposta.status != 401)
        return resposta;
    // The service no longer knows the token (it restarted, or revoked it): a new login, once.
    descartaToken();
    // The new login uses the login resource of vIdApi, whatever resource the failed call was for;
    // if it fails, the call is aborted, and a second 401 after it is returned without retrying
    // again.
    if (!renovaToken(LeRecurso(banco_, vIdApi, kRecursoLogin), vIdApi, kRecursoLogin))
        throw OperacaoAbortada();
    return requisitaUmaVez(metodo, url, corpo);
}

RespostaMonitoramento ConversaMonitoramento::executa(MetodoHttp metodo, const QString& url,
                                                     const QByteArray& corpo, const FalhaOperacao& falha) {
    const RespostaMonitoramento resposta = requisita(metodo, url, corpo);
    // 4xx replies with a JSON object pass through for the caller to judge; no reply, a 5xx, or a
    // body that is not an object aborts.
    if (!resposta.respondeu || resposta.status >= 500 || !resposta.json)
        falhaGrave(falha, resposta, QString::fromUtf8(corpo));
    return resposta;
}

RespostaMonitoramento ConversaMonitoramento::consulta(const QString& url, const FalhaOperacao& falha) {
    const RespostaMonitoramento resposta = requisita(MetodoHttp::Get, url, {});
    // A 404 is returned even without a JSON body, so a lookup can treat not found as an answer.
    if (resposta.respondeu && resposta.status == 404)
        return resposta;
    if (!resposta.respondeu || resposta.status >= 500 || !resposta.json)
        falhaGrave(falha, resposta, QString());
    return resposta;
}

void ConversaMonitoramento::falhaGrave(const FalhaOperacao &falha, const RespostaMonitoramento &resposta,
                                       const QString &envio) {
    // A reply with a success status that could not be used is this side's failure: the log row
    // must not read "Integração Concluida".
    const bool statusDeSucesso = resposta.status >= 200 && resposta.status <= 299;
    // Shows the failure message with the reply cut to kTamanhoTrecho, and records it so the caller
    // writes one failure row.
    pendente.vStatusCode = statusDeSucesso ? kStatusFalha : resposta.status;
    pendente.vRecurso = falha.rotulo;
    pendente.vJsonEnvio = envio;
    pendente.vIdentificador = falha.identificadorPendente;
    exibirLog(falha.mensagem + trechoResposta(resposta.texto) + falha.sufixo, CorLog::Vermelho);
    throw OperacaoAbortada();
}

RespostaMonitoramento ConversaMonitoramento::chamaRavex(MetodoHttp metodo, const QString &url,
                                                        const Json &corpo, const FalhaOperacao &falha) {
    // A null body is sent as "{}"; beyond executa's checks, the reply must also pass sucessoRavex
    // or the call aborts with the sent body recorded.
    const QByteArray envio = corpo.is_null() ? kJsonVazio : QByteArray::fromStdString(corpo.dump());
    RespostaMonitoramento resposta = executa(metodo, url, envio, falha);
    if (!resposta.sucessoRavex())
        falhaGrave(falha, resposta, QString::fromUtf8(envio));
    return resposta;
}

qint64 ConversaMonitoramento::idRavex(const RespostaMonitoramento &resposta, const char *membro,
                                      const FalhaOperacao &falha, const Json &corpo) {
    // The member must parse as an id between 1 and kMaiorIdResposta; otherwise the failure is
    // recorded with the sent body, or with no body when corpo is null.
    if (const auto id = idDaResposta(resposta.membro(membro)))
        return *id;
    falhaGrave(falha, resposta, corpo.is_null() ? QString() : QString::fromStdString(corpo.dump()));
}

QString ConversaMonitoramento::substituiMarcadores(QString url,
                                                   const QList<QPair<QString, QString>> &marcadores) {
    // Every occurrence of each marker is replaced, in list order, by the URL-encoded value.
    for (const auto &[marcador, valor] : marcadores)
        url.replace(marcador, CodificaUrl(valor));
    return url;
}

} // namespace zerix::monitoramento
