#pragma once

// The parameter and state check every monitoring action runs before authentication
// (ValidaParametrizacao): the company's API ids and PGR code, the manifest's monitoring state
// against the action, and, for PathFind trips, the orders' route ids and route points. Every rule
// runs (several messages may appear); each failing one leaves its pending-call record and sets
// vErro.

#include "monitoring/ConversaMonitoramento.h"

namespace zerix::monitoramento {

inline const QString kMensagemApiNaoParametrizada = QStringLiteral(
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento");
inline const QString kMensagemPgrNaoParametrizado = QStringLiteral(
    "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
    "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento");

bool ValidaParametrizacaoViagem(ConversaMonitoramento& conversa, const QString& layout);

} // namespace zerix::monitoramento
