#pragma once

// Client of Visilog's route web service VisiLog_Rotas_PRO_WS: a document-style SOAP 1.1 service
// in UTF-8 whose operations take and return strings. The console asks it for the routes of a
// period (ConsultaRotasVisilog) and hands the JSON answer to the Visilog route importer.
//
// The server address is the company's sales parameter URL_WS_VISILOG; the service path is
// appended to it. Every conversation goes through the TransporteHttp the caller passes in.

#include "platform/banco/BancoDados.h"
#include "platform/http/Http.h"
#include "routing/MensagensVisilog.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace zerix::visilog {


// How long a call may take, connection included.
constexpr int kTempoLimiteVisilogMs = 60000;

// The service interface (port VisiLog_Rotas_PRO_WSSoap).
class VisiLog_Rotas_PRO_WSSoap {
public:
    virtual ~VisiLog_Rotas_PRO_WSSoap() = default;
    virtual QString getRotas(const QString& SeacAut, const QString& Lote, const QString& status,
                             const QString& codRota, const QString& date) = 0;
    virtual QString deletePedidosLote(const QString& SeacAut, const QString& Lote,
                                      const QString& Justificativa) = 0;
    virtual QString getRotasPer(const QString& SeacAut, const QString& Lote, const QString& status,
                                const QString& codRota, const QString& dateI, const QString& dateF) = 0;

    // Where the calls go, and the description document's address with the service and port
    // names when the client was made from it.
    virtual QString endereco() const = 0;
    virtual QString enderecoDescricao() const = 0;
    virtual QString servico() const = 0;
    virtual QString porta() const = 0;
};

// The service address: the server's address (URL_WS_VISILOG, http or https) followed by the
// service path. An empty or unusable address raises ErroServicoVisilog.
QString enderecoServicoVisilog(const QString& urlServidor);

// The service interface. usaDescricao: the client is described by the description document (the
// service address followed by "?wsdl") with the service and port names; without it the service
// address is set directly. endereco: the service address to use; empty, the configured server's
// (urlServidor). The calls always go to the service address: a description document never sends
// them elsewhere.
std::unique_ptr<VisiLog_Rotas_PRO_WSSoap> ServicoRotasVisilog(TransporteHttp& transporte,
                                                              const QString& urlServidor,
                                                              bool usaDescricao = false,
                                                              const QString& endereco = QString());

// The company's web-service settings (ZERIX_VEN.PARAMETROS).
struct ParametrosVisilog {
    QString usuario; // USUARIO_WS_VISILOG
    QString senha;   // SENHA_WS_VISILOG
    QString url;     // URL_WS_VISILOG
};
ParametrosVisilog leParametrosVisilog(const BancoDados& banco, int codigoEmpresa);

// SeacAut: [{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":senha,"AUT_USUARIO":usuario}].
QString textoAutenticacaoVisilog(const ParametrosVisilog& parametros);

// The routes of the period: getRotasPer with the authentication text, Lote, status and codRota
// empty and the period as the console shows it (dd/mm/yyyy). An answer whose first character is
// 'T' loses its first two characters; any other is returned whole.
QString ConsultaRotasVisilog(const ParametrosVisilog& parametros, const QString& dataInicial,
                             const QString& dataFinal, TransporteHttp& transporte);

// The 'T' prefix rule of ConsultaRotasVisilog on an answer.
QString removePrefixoRespostaVisilog(const QString& resposta);

} // namespace zerix::visilog
