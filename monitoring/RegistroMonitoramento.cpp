/*
 * Reads an API's configured resource, stores or clears that API's token, and writes one
 * integration log row per call. Each function queries the database afresh and keeps no state in
 * memory. The resource's PONTEIRO_INTEGRACAO text is the shared piece: LeRecurso parses it as the
 * start date, LeToken adds the token lifetime to it, and gravarLog moves it to the server's
 * current time after each 2xx call. Log ids come from Sequence.
 */
#include "monitoring/RegistroMonitoramento.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace zerix::monitoramento {

namespace {

// The resource name is matched case-insensitively. RECURSO joins the API URL and the stored
// procedure, with COALESCE turning either null half into an empty string so the other half still
// comes through. Callers read only the first row, so the ORDER BY makes the lowest resource id win
// when several rows match.
const QString kSqlRecurso =
    QStringLiteral("SELECT API.ID_INTEGRACAO_API, API.NOME AS INTEGRACAO, TRIM(API.DOMINIO) AS OPERADOR, "
                   "       TRIM(API.USUARIO) AS USUARIO, TRIM(API.SENHA) AS SENHA, TRIM(API.TOKEN) AS TOKEN, "
                   "       UPPER(RECURSO_API.NOME_RECURSO) AS NOME_RECURSO, "
                   "       COALESCE(API.URL, '') || COALESCE(RECURSO_API.STORED_PROCEDURE, '') AS RECURSO, "
                   "       RECURSO_API.ID_INTEGRACAO_RECURSO, RECURSO_API.PONTEIRO_INTEGRACAO "
                   "  FROM ZERIX_MAT.INTEGRACAO_API API "
                   "  JOIN ZERIX_MAT.INTEGRACAO_RECURSO RECURSO_API ON RECURSO_API.ID_INTEGRACAO_API = "
                   "API.ID_INTEGRACAO_API "
                   " WHERE UPPER(RECURSO_API.NOME_RECURSO) = UPPER(:NOME_RECURSO) "
                   "   AND API.ID_INTEGRACAO_API = :ID_INTEGRACAO_API "
                   " ORDER BY RECURSO_API.ID_INTEGRACAO_RECURSO");

const QString kSqlGravaToken = QStringLiteral(
    "UPDATE ZERIX_MAT.INTEGRACAO_API SET TOKEN = :TOKEN WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");

const QString kSqlDescartaToken = QStringLiteral(
    "UPDATE ZERIX_MAT.INTEGRACAO_API SET TOKEN = NULL WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");

const QString kSqlInsereLog = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_LOG "
    "(ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, "
    " JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
    "VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, "
    " :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO)");

const QString kSqlMovePonteiro =
    QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO "
                   "WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");

const QString kSequenciaLog = QStringLiteral("ZERIX_MAT.SQ_INTEGRACAO_LOG");

// Empty or malformed text gives nullopt rather than an invalid QDateTime, so callers can test the
// result directly.
std::optional<QDateTime> lePonteiro(const QString &texto) {
    const QDateTime data = QDateTime::fromString(texto.trimmed(), kFormatoPonteiro);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

} // namespace

// When no row matches, existe stays false and every other field keeps its default. A pointer that
// cannot be parsed leaves dataInicial empty.
RecursoRegistro LeRecurso(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso) {
    Consulta consulta(banco, kSqlRecurso);
    consulta.vincula(QStringLiteral(":NOME_RECURSO"), nomeRecurso)
        .vincula(QStringLiteral(":ID_INTEGRACAO_API"), idApi)
        .executa();
    RecursoRegistro recurso;
    if (!consulta.proxima())
        return recurso;
    recurso.existe = true;
    recurso.idIntegracaoApi = consulta.valor(QStringLiteral("ID_INTEGRACAO_API")).toLongLong();
    recurso.integracao = consulta.texto(QStringLiteral("INTEGRACAO"));
    recurso.operador = consulta.texto(QStringLiteral("OPERADOR"));
    recurso.usuario = consulta.texto(QStringLiteral("USUARIO"));
    recurso.senha = consulta.texto(QStringLiteral("SENHA"));
    recurso.token = consulta.texto(QStringLiteral("TOKEN"));
    recurso.nomeRecurso = consulta.texto(QStringLiteral("NOME_RECURSO"));
    recurso.recurso = consulta.texto(QStringLiteral("RECURSO"));
    recurso.idIntegracaoRecurso = consulta.valor(QStringLiteral("ID_INTEGRACAO_RECURSO")).toLongLong();
    recurso.dataInicial = lePonteiro(consulta.texto(QStringLiteral("PONTEIRO_INTEGRACAO")));
    return recurso;
}

// The token's expiry is the pointer plus kValidadeTokenMinutos minutes, converted to seconds for
// addSecs. If the pointer is empty or cannot be parsed, validade keeps its default value while the
// raw pointer text is still returned.
TokenRegistro LeToken(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso) {
    Consulta consulta(banco, kSqlRecurso);
    consulta.vincula(QStringLiteral(":NOME_RECURSO"), nomeRecurso)
        .vincula(QStringLiteral(":ID_INTEGRACAO_API"), idApi)
        .executa();
    TokenRegistro token;
    if (!consulta.proxima())
        return token;
    token.token = consulta.texto(QStringLiteral("TOKEN"));
    token.ponteiro = consulta.texto(QStringLiteral("PONTEIRO_INTEGRACAO"));
    if (const auto ponteiro = lePonteiro(token.ponteiro))
        token.validade = ponteiro->addSecs(kValidadeTokenMinutos * 60);
    return token;
}

void GravaToken(const BancoDados &banco, qint64 idApi, const QString &token) {
    Consulta::executa(banco, kSqlGravaToken,
                      {{QStringLiteral(":TOKEN"), token}, {QStringLiteral(":ID_INTEGRACAO_API"), idApi}});
}

void DescartaToken(const BancoDados& banco, qint64 idApi) {
    Consulta::executa(banco, kSqlDescartaToken, {{QStringLiteral(":ID_INTEGRACAO_API"), idApi}});
}

// An unknown operation code yields an empty word.
QString palavraOperacao(int tipoOperacao) {
    switch (tipoOperacao) {
    case kInclusao:
        return QStringLiteral("INCLUSÃO");
    case kAlteracao:
        return QStringLiteral("ALTERAÇÃO");
    case kConsulta:
        return QStringLiteral("CONSULTA");
    case kExclusao:
        return QStringLiteral("EXCLUSÃO");
    case kPatch:
        return QStringLiteral("PATCH");
    default:
        return {};
    }
}

// For example, "Pedido 12" with kInclusao gives "Pedido 12 INCLUSÃO", and an empty identifier
// gives just "INCLUSÃO". With an unknown code and a non-empty identifier, the result ends in a
// trailing space.
QString identificadorLog(const QString &identificador, int tipoOperacao) {
    const QString palavra = palavraOperacao(tipoOperacao);
    return identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
}

// The ranges leave gaps: 404 maps to the client text, but 450 or 299.5-style codes such as 415–499
// fall through to "ERRO DESCONHECIDO". kStatusFalha is tested after the ranges, so if it fell
// inside one, that range's text would win.
QString situacaoPorStatus(int status) {
    if (status >= 200 && status <= 299)
        return QStringLiteral("Integração Concluida");
    if (status >= 300 && status <= 414)
        return QStringLiteral("Integração Pendente (Cliente)");
    if (status >= 500 && status <= 511)
        return QStringLiteral("Integração Pendente (Servidor)");
    if (status == kStatusFalha)
        return QStringLiteral("Integração Pendente (Falha)");
    return QStringLiteral("ERRO DESCONHECIDO");
}

// 0 only for 2xx and 1 for everything else. This value is stored in RESOLVE_INTEGRACAO and also
// decides whether the pointer moves.
int resolvePorStatus(int status) {
    return status >= 200 && status <= 299 ? 0 : 1;
}

void gravarLog(const BancoDados &banco, const QString &recurso, int tipoOperacao,
               const QString &identificador, const QString &jsonRetorno, const QString &jsonEnvio,
               const QString &chave, int statusCode, qint64 idApi) {
    // If the resource is not configured for this API, nothing is logged and the pointer stays
    // where it is, with no error raised.
    const RecursoRegistro registro = LeRecurso(banco, idApi, recurso);
    if (!registro.existe)
        return;
    // A single server timestamp is used for both the log row and the pointer, so the two always
    // match.
    const QString agora = DataHoraServidor(banco).toString(kFormatoPonteiro);
    Consulta insere(banco, kSqlInsereLog);
    // The response text goes into both JSON_RETORNO and MENSAGEM_RETORNO.
    insere.vincula(QStringLiteral(":ID_INTEGRACAO_LOG"), static_cast<qint64>(Sequence(banco, kSequenciaLog)))
        .vincula(QStringLiteral(":ID_INTEGRACAO_RECURSO"), registro.idIntegracaoRecurso)
        .vincula(QStringLiteral(":TIMESTAMP_LOG"), agora)
        .vincula(QStringLiteral(":IDENTIFICADOR"), identificadorLog(identificador, tipoOperacao))
        .vincula(QStringLiteral(":CHAVE"), chave)
        .vincula(QStringLiteral(":SITUACAO"), situacaoPorStatus(statusCode))
        .vincula(QStringLiteral(":JSON_ENVIO"), jsonEnvio)
        .vincula(QStringLiteral(":JSON_RETORNO"), jsonRetorno)
        .vincula(QStringLiteral(":MENSAGEM_RETORNO"), jsonRetorno)
        .vincula(QStringLiteral(":RESOLVE_INTEGRACAO"), resolvePorStatus(statusCode))
        .executa();
    // A non-2xx call leaves the pointer unchanged, which means that resource's start date and the
    // expiry LeToken derives from it stay as they were.
    if (resolvePorStatus(statusCode) != 0)
        return;
    Consulta::executa(banco, kSqlMovePonteiro,
                      {{QStringLiteral(":PONTEIRO_INTEGRACAO"), agora},
                       {QStringLiteral(":ID_INTEGRACAO_RECURSO"), registro.idIntegracaoRecurso}});
}

// The sequence name is trimmed before use. The result is a double, which gravarLog casts to qint64
// for the log id.
double Sequence(const BancoDados &banco, const QString &nomeSequence) {
    return ProximoSequencial(banco, nomeSequence.trimmed());
}

} // namespace zerix::monitoramento
