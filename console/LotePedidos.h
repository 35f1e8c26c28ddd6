#pragma once

#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

// zerix pedidos [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--lista pendentes|enviados|inconsistentes] [--json]
//
// Prints an order list as the console shows it after "&Localizar": the hidden console is
// prepared as showing it would, gets the period and the tab, and its "&Localizar" runs. With
// --json one JSON array of objects keyed by the query's column names (numbers as numbers, dates
// as yyyy-mm-dd), the values those the grid would hold, written row by row as the list's query
// reads them instead of through the grid; otherwise an aligned table of the grid's visible
// columns, with the footer.
// Returns 0 when the list opened, 1 when it failed (the error goes to the error dialog, which
// prints "ERRO: ..."), 2 on wrong usage.
int LotePedidos(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
