#pragma once

#include "host/servicos/Simulador.h"

// The NF-e manager gateway (eDoc) of `zerix servicos`: answers the SEFAZ registration query
// GET /ManagerAPIWeb/nfe/conscad from the base's own customers, after checking the caller's
// headers and Basic credentials against the company's NF-e parameters.
void InstalaGatewayNfe(httplib::Server &servidor, ContextoSimulador &contexto);

// The gateway's way of failing: a text with its exception markers instead of a reply.
QString excecaoGatewayNfe(const QString& texto);
