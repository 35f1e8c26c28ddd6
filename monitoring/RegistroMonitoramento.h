#pragma once

// The monitoring API registry (ZERIX_MAT.INTEGRACAO_API, ZERIX_MAT.INTEGRACAO_RECURSO), the
// integration log (ZERIX_MAT.INTEGRACAO_LOG) and the small helpers every conversation with a
// monitoring service shares.

#include "platform/banco/BancoDados.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

namespace zerix::monitoramento {

// Format of ponteiro_integracao and timestamp_log.
inline const QString kFormatoPonteiro = QStringLiteral("dd/MM/yyyy HH:mm:ss");
// A stored token is reused for this long after the login resource's last log row.
inline constexpr int kValidadeTokenMinutos = 120;

// One resource of an API, as the registry lookup returns it.
struct RecursoRegistro {
    bool existe = false;
    qint64 idIntegracaoApi = 0;
    QString integracao; // api.nome
    QString operador;   // trimmed api.dominio (PathFind's operation code)
    QString usuario;
    QString senha;
    QString token;
    QString nomeRecurso; // upper case
    QString recurso;     // the API's url followed by the resource's path
    qint64 idIntegracaoRecurso = 0;
    std::optional<QDateTime> dataInicial; // ponteiro_integracao, when it holds a date and time
};

RecursoRegistro LeRecurso(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso);

// The token query: the stored token and until when it may be used.
struct TokenRegistro {
    QString token;
    QString ponteiro;
    std::optional<QDateTime> validade; // ponteiro + 120 minutes; none when the pointer is empty
};
TokenRegistro LeToken(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso);

void GravaToken(const BancoDados &banco, qint64 idApi, const QString &token);
// The stored token forgotten (the service refused it).
void DescartaToken(const BancoDados& banco, qint64 idApi);

// Operation words of a log row's identifier (0..4).
enum TipoOperacao { kInclusao = 0, kAlteracao = 1, kConsulta = 2, kExclusao = 3, kPatch = 4 };
QString palavraOperacao(int tipoOperacao);
QString identificadorLog(const QString &identificador, int tipoOperacao);

// situacao and resolve_integracao of a log row by the reply status.
QString situacaoPorStatus(int status);
int resolvePorStatus(int status);

// Status of a call that failed before or without a server answer.
inline constexpr int kStatusFalha = 999;

// One row of the integration log for resource `recurso` of API `idApi`; a row of a call that
// succeeded (resolve 0) also moves the resource's pointer to now. A failed call never moves it:
// the pointer is the route list's polling window and the login's token window. Nothing is
// written when the resource is not in the registry.
void gravarLog(const BancoDados &banco, const QString &recurso, int tipoOperacao,
               const QString &identificador, const QString &jsonRetorno, const QString &jsonEnvio,
               const QString &chave, int statusCode, qint64 idApi);

// Next value of a sequence named by the program.
double Sequence(const BancoDados &banco, const QString &nomeSequence);

// Text of the first member named `value` (trimmed name, any case) in a depth-first walk of the
// reply in member order: objects are searched, arrays through their first element (which must be
// an object). Non-ASCII characters read as "?". Empty when absent, empty-valued, or the reply is
// not a JSON object.
QString getCamposJsonString(const QString &json, const QString &value);
QString getCamposJsonString(const QByteArray &json, const QString &value);

// Replies nested deeper than this are not read as JSON (the reader and the walk recurse).
inline constexpr int kProfundidadeMaximaJson = 256;
// Whether the text nests objects and arrays no deeper than kProfundidadeMaximaJson.
bool profundidadeAceitavel(std::string_view json);

} // namespace zerix::monitoramento
