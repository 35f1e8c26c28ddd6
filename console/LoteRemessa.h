#pragma once

#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

// zerix gerar [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--lista pendentes|enviados]
//             (--pedidos N,N,… | --todos) [--sim]
// Locates the list on the hidden console, ticks the given orders (or all it shows) and presses
// "&Gerar"; on the pending list the SEFAZ check runs first and prints one line per checked order:
// "SEFAZ: pedido;cliente;situação;bloqueado". Exit code 0 only when everything asked was generated and
// recorded; 1 otherwise; 2 for a wrong command line.
int LoteGerar(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos, Interacao &interacao);
