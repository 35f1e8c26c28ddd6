#pragma once

// The messages of Visilog's route web service, without any transport or database: the SOAP
// envelope of a call, the string result read from a reply, and the routes the JSON answer
// carries. What comes from the service is outside input: every reader here either returns what
// makes sense or raises its own error with a text for the user (the fuzz targets check this).

#include "platform/Erro.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zerix::visilog {

// The service's XML namespace (ASMX's default); the SOAPAction of an operation is this followed
// by the operation's name.
inline const QString kNamespaceVisilog = QStringLiteral("http://tempuri.org/");
inline const QString kNamespaceEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kCaminhoServicoVisilog =
    QStringLiteral("Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx");
inline const QString kNomeServicoVisilog = QStringLiteral("VisiLog_Rotas_PRO_WS");
inline const QString kNomePortaVisilog = QStringLiteral("VisiLog_Rotas_PRO_WSSoap");

// Account constants of the authentication text.
constexpr int kContaVisilog = 212;
inline const QString kLocalVisilog = QStringLiteral("001");

// A conversation with the service that did not give an answer: transport failure, HTTP error,
// SOAP fault or a reply that is not the operation's answer. The text says which, for the user.
class ErroServicoVisilog : public Erro {
public:
    using Erro::Erro;
};

// One operation call: its name and its parameters in order (name, value).
struct ChamadaSoap {
    QString operacao;
    QList<QPair<QString, QString>> parametros;
};

// The request envelope of a call (UTF-8, every value escaped). A value holding a character XML
// 1.0 cannot carry raises ErroServicoVisilog.
QByteArray envelopeSoap(const ChamadaSoap& chamada);
// The SOAPAction header's value of an operation, quoted as SOAP 1.1 asks.
QByteArray acaoSoap(const QString& operacao);

// What a reply body holds.
struct RespostaSoap {
    bool temResultado = false;
    QString resultado; // <operacaoResult> of <operacaoResponse>; empty when the element is absent
    bool temFalha = false;
    QString falha;       // faultstring of a SOAP fault
    QString erroLeitura; // why the body could not be read (not XML, not an envelope...)
};
RespostaSoap interpretaRespostaSoap(const QByteArray& corpo, const QString& operacao);

// The string result of the operation; a SOAP fault or any other body raises ErroServicoVisilog.
QString leRespostaSoap(const QByteArray& corpo, const QString& operacao);

// The call an envelope carries (the simulated service reads requests with it); an envelope that
// is not one call of the namespace raises ErroServicoVisilog.
ChamadaSoap leChamadaSoap(const QByteArray& corpo);

// The reply envelopes of the service's side (the simulated service answers with them): the
// operation's string result, or a SOAP 1.1 fault.
QByteArray envelopeRespostaSoap(const QString& operacao, const QString& resultado);
QByteArray envelopeFalhaSoap(const QString& codigo, const QString& texto);

// --- Routes answer (getRotasPer's result)

// One order of a route (an element of ROT_LISTPED).
struct PedidoRotaVisilog {
    qint64 sequencialPedido = 0; // PED_DOC
    qint64 sequenciaRota = 0;    // PED_ROTA_SEQ: 1 = first delivery
    qint64 rotaVisilog = 0;      // PED_ROTA, stored as CODIGO_ROTA_VISILOG

    bool operator==(const PedidoRotaVisilog&) const = default;
};

// One route object.
struct RotaVisilog {
    QString placa;                    // ROT_PLACA (null: no plate)
    QString codigoRota;               // ROT_CODROTA as text
    QList<PedidoRotaVisilog> pedidos; // ROT_LISTPED (absent or null: none)

    bool operator==(const RotaVisilog&) const = default;
};

// The answer has the wrong shape: the text names the route, the order and the key.
class ErroRotasVisilog : public Erro {
public:
    using Erro::Erro;
};
// The answer is not a JSON array at all (not JSON, or another kind of value).
class RespostaNaoEhListaVisilog : public ErroRotasVisilog {
public:
    using ErroRotasVisilog::ErroRotasVisilog;
};

// Reads the routes; raises RespostaNaoEhListaVisilog or ErroRotasVisilog.
QList<RotaVisilog> leRotasVisilog(const QString& json);

// The answer that means "no active route": an empty JSON array, blanks and line breaks allowed
// ("[]", "[ ]").
bool SemRotasVisilog(const QString& json);

// Whether an order's delivery sequence is a position of its route (1 to the number of orders).
bool sequenciaNaRotaVisilog(const RotaVisilog& rota, const PedidoRotaVisilog& pedido);
// Loading position of an order: the last delivery is loaded first. Meaningful only for a
// sequence within the route.
qint64 ordemCarregamentoVisilog(const RotaVisilog& rota, const PedidoRotaVisilog& pedido);

} // namespace zerix::visilog
