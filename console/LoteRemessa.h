#pragma once

#include <QString>
#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

// "Nenhum pedido na lista de pendentes do período: nada a gerar." (AVISO, exit code 0).
inline const QString kAvisoNadaAGerar =
    QStringLiteral("Nenhum pedido na lista de %1 do período: nada a gerar.");

// zerix gerar [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--lista pendentes|enviados]
//             (--pedidos N,N,… | --todos) [--sim]
// Locates the list on the hidden console, ticks the given orders (or all it shows) and presses
// "&Gerar"; on the pending list the SEFAZ check runs first and prints one line per checked order,
// "SEFAZ: pedido;cliente;situação;bloqueado", then "SEFAZ-RESUMO: " with its counts. Files: one
// "ARQUIVO: " line each and "ARQUIVOS: N"; the Ravex 2.0 send instead ends with
// "RESUMO: N pedidos enviados ao monitoramento[, M pedidos não]". --todos on an empty list is an
// AVISO and exit code 0. Otherwise exit code 0 only when everything asked was generated and
// recorded; 1 otherwise; 2 for a wrong command line.
int LoteGerar(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos, Interacao &interacao);

// "3 pedidos enviados ao monitoramento, 2 pedidos não" (the second part only when some were not).
QString TextoResumoEnvioPedidos(int enviados, int marcados);
