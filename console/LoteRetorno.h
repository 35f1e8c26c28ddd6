#pragma once

// Batch commands of the return processing and the imported routes (see LoteConsole.h for the
// calling convention and the exit codes):
//   retorno      [--empresa N] [--arquivo PATH] [--de DD/MM/AAAA --ate DD/MM/AAAA] [--sim]
//   roteirizados [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--json]
//   desfazer     [--empresa N] --retorno ID [--sim]
//   romaneios    [--empresa N] --retorno ID [--json]
//   crossdocking marcar|desmarcar [--empresa N] --romaneio N

#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

int LoteRetorno(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteRoteirizados(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteDesfazer(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteRomaneios(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteCrossDocking(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
