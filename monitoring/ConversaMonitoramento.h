#pragma once

// What every conversation with a monitoring service (Ravex, Trafegus, PathFind) shares: the call
// state of the screen, authentication, the request cycle with its guards and failure patterns,
// and the memo and log writers. Widget-free: the screen and the batch commands drive it.

#include "monitoring/MemoMonitoramento.h"
#include "monitoring/RegistroMonitoramento.h"

#include "platform/Erro.h"
#include "platform/banco/BancoDados.h"
#include "platform/http/Http.h"

#include <nlohmann/json.hpp>

namespace zerix::monitoramento {

using Json = nlohmann::ordered_json;

// The silent abort that ends a failed call; the action handler catches it and writes the
// failure log row from the pending-call record.
inline const QString kOperacaoAbortada = QStringLiteral("Operação interrompida");
class OperacaoAbortada : public Erro {
public:
    OperacaoAbortada() : Erro(kOperacaoAbortada) {}
};

// What a failing step leaves behind for the failure log row.
struct ChamadaPendente {
    int vStatusCode = 0;
    QString vRecurso;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vIdentificador;
};

// A reply as the request cycle read it.
struct RespostaMonitoramento {
    int status = 0;
    QString texto;            // reply body, or the transport's error text when no reply came
    bool respondeu = false;   // a reply came (any status)
    std::optional<Json> json; // the reply when it is a JSON object
    QString url;

    // Ravex's success test: status 200 and the member success equal to "true".
    bool sucessoRavex() const;
    // A Ravex look-up's "does not exist": a 404 (whatever its body), or a success whose data is
    // null or an empty list. A success without data is a reply of the wrong shape.
    bool naoEncontradoRavex() const;
    // A member of the top-level object as text (strings unquoted, numbers as written); empty
    // when absent, null, an object or an array.
    QString membro(const char *nome) const;
};

// How a request cycle fails when its outcome is not success.
struct FalhaOperacao {
    QString rotulo;                // vRecurso of the pending-call record
    QString identificadorPendente; // vIdentificador
    QString mensagem;              // red line: mensagem + reply + sufixo
    QString sufixo = QStringLiteral(", verifique no console de integração");
};

// Layout letters of layout_integracao.
inline const QString kLayoutPathFind = QStringLiteral("P");
inline const QString kLayoutTrafegus = QStringLiteral("T");
inline const QString kLayoutRavex = QStringLiteral("X");

// Texts of the guards.
inline const QString kRecursoLoginNaoParametrizado =
    QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração");
QString mensagemRecursoNaoParametrizado(const QString &recurso, qint64 idApi);

// The company's monitoring parameters (ZERIX_VEN.PARAMETROS).
struct ParametrosMonitoramento {
    bool existe = false;
    QString layoutIntegracao;
    qint64 idApiCargaPathfind = 0;
    qint64 idApiCargaTrafegus = 0;
    QString codigoPgrPadrao;
    qint64 idApiRavex = 0;
    QString idEmpresaRavex;
    QString idEmbarcadorRavex;
    QString fretePadrao;
    // Registry API id of the layout's service; 0 for any other layout.
    qint64 idApi() const;
};
ParametrosMonitoramento LeParametrosMonitoramento(const BancoDados &banco, int empresa);

class ConversaMonitoramento {
public:
    ConversaMonitoramento(BancoDados banco, TransporteHttp &http, MemoMonitoramento &memo);

    const BancoDados &banco() const { return banco_; }

    // Call state (the screen's fields).
    int vCodigoEmpresa = 0;
    qint64 vIdApi = 0;
    double vSequencialRomaneio = 0;
    QString layoutIntegracao;
    QString accessToken;
    QString actionButton;
    bool vErro = false;
    ChamadaPendente pendente;
    // Deployment settings: the application code Trafegus assigned to this client, and the
    // time-out of every request.
    QString codigoAplicacaoTrafegus;
    int tempoLimiteMs = 30000;
    // The last request left for the service: even without a reply, the service may have acted.
    bool requisicaoEnviada = false;

    // The registry row last read (the failure row of actions other than Envia is written for it).
    const RecursoRegistro &ultimoRecurso() const { return ultimoRecurso_; }

    bool Autenticacao(qint64 idApi, const QString &recurso);

    void exibirLog(const QString &texto, CorLog cor = CorLog::Preto);
    void gravarLog(const QString &recurso, int tipoOperacao, const QString &identificador,
                   const QString &jsonRetorno, const QString &jsonEnvio, const QString &chave, int statusCode,
                   qint64 idApi);
    void gravarLog(const QString &recurso, int tipoOperacao, const QString &identificador,
                   const RespostaMonitoramento &resposta, const QString &jsonEnvio, const QString &chave) {
        gravarLog(recurso, tipoOperacao, identificador, resposta.texto, jsonEnvio, chave, resposta.status,
                  vIdApi);
    }

    // Request cycle, steps 2 to 4: registry lookup and guards (the label names the pending
    // call). A guard that fails shows its line and raises the silent abort.
    RecursoRegistro recursoVerificado(qint64 idApi, const QString &recurso, const QString &rotulo);

    // Steps 5 to 8: the request to `url` with the body (empty: "{}"), then the reply. A transport
    // error, a status of 500 or above or a reply that is not a JSON object is a hard failure.
    // A bearer token the service refuses (401) is discarded, the login made once more and the
    // request repeated once.
    RespostaMonitoramento executa(MetodoHttp metodo, const QString &url, const QByteArray &corpo,
                                  const FalhaOperacao &falha);
    // A look-up: as executa, but a 404 is the answer "not found" whatever its body says.
    RespostaMonitoramento consulta(const QString& url, const FalhaOperacao& falha);

    // Hard failure: pending-call record, red line, silent abort.
    [[noreturn]] void falhaGrave(const FalhaOperacao &falha, const RespostaMonitoramento &resposta,
                                 const QString &envio);

    // A Ravex call: the request cycle, then the success test (status 200 and success "true");
    // anything else is a hard failure.
    RespostaMonitoramento chamaRavex(MetodoHttp metodo, const QString &url, const Json &corpo,
                                     const FalhaOperacao &falha);
    // The id a Ravex reply hands out (member `membro`, a number or a text holding one); a reply
    // without it is a hard failure, so no id is ever written half-read.
    qint64 idRavex(const RespostaMonitoramento &resposta, const char *membro, const FalhaOperacao &falha,
                   const Json &corpo);

    ParametrosMonitoramento parametros;
    // Set while a caller's transaction is open (the route import): log rows join it.
    bool transacaoAberta = false;

    // Every occurrence of each placeholder replaced by its value, percent-encoded.
    static QString substituiMarcadores(QString url, const QList<QPair<QString, QString>> &marcadores);

private:
    RespostaMonitoramento requisita(MetodoHttp metodo, const QString& url, const QByteArray& corpo);
    RespostaMonitoramento requisitaUmaVez(MetodoHttp metodo, const QString& url, const QByteArray& corpo);
    void descartaToken();
    bool falhaAutenticacao(const QString &identificador, const QString &mensagem);
    bool renovaToken(const RecursoRegistro &login, qint64 idApi, const QString &recurso);
    RequisicaoHttp requisicaoBase(MetodoHttp metodo, const QString &url) const;

    BancoDados banco_;
    TransporteHttp &http_;
    MemoMonitoramento &memo_;
    RecursoRegistro ultimoRecurso_;
    // Credentials the requests carry after authentication.
    QString usuarioBasic_;
    QString senhaBasic_;
};

// Texts of the memo: a reply quoted in a line is cut to this many characters.
QString trechoResposta(const QString &texto);

// Values as the bodies carry them.
QString textoDecimal(double valor);     // decimal point, no exponent, no trailing zeros
QString dataIso(const QDateTime &data); // 2024-05-01T08:30:00.000Z, local time as stored
QString textoId(const QVariant &id);    // integer ids without decimals; empty for null

// An id or a position read from a reply: a positive whole number up to kMaiorIdResposta, written
// as a number or as a text holding one. None for anything else (-5, 0, 4.5, 1e300, "abc").
inline constexpr qint64 kMaiorIdResposta = 9007199254740991; // 2^53 - 1: exact as a double too
std::optional<qint64> idDaResposta(const QString &texto);

// A text id from a reply (a route's): not empty, no control character.
bool textoIdUtilizavel(const QString& texto);

// A bearer token fit for the Authorization header: not empty, at most kTamanhoMaximoToken bytes,
// no control character (a CR or LF would add header lines).
inline constexpr int kTamanhoMaximoToken = 8 * 1024;
bool tokenUtilizavel(const QString& token);

} // namespace zerix::monitoramento
