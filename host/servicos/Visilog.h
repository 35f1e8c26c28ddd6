#pragma once

// The simulated Visilog route web service of `zerix servicos`: VisiLog_Rotas_PRO_WS at the same
// path as the real one, answering from the base it is pointed at.

#include "host/servicos/Simulador.h"
#include "platform/banco/BancoDados.h"

#include <QByteArray>

// One answer of the simulated service.
struct RespostaSimuladaVisilog {
    int status = 200;
    QByteArray corpo; // a SOAP envelope (text/xml; charset=utf-8)
};

// What the service answers to one POST: the envelope and the SOAPAction are checked, the
// authentication text must name a layout-2 company by its web-service user and password, and
// getRotasPer answers the period's routes built from the orders the base shows as sent for that
// company ("[]" when there are none). Anything else is a SOAP fault.
RespostaSimuladaVisilog respondeVisilog(const BancoDados& banco, const QByteArray& acaoSoap,
                                        const QByteArray& corpo);

void InstalaVisilog(httplib::Server& servidor, ContextoSimulador& contexto);
