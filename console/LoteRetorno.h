#pragma once

// Batch commands of the return processing and the imported routes (see LoteConsole.h for the
// calling convention and the exit codes):
//   retorno      [--empresa N] [--arquivo PATH] [--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N] [--sim]
//   roteirizados [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--json]
//   desfazer     [--empresa N] --retorno ID [--sim]
//   romaneios    [--empresa N] --retorno ID [--json]
//   crossdocking marcar|desmarcar [--empresa N] --romaneio N   (ends with "RESUMO: " and what it did)

#include "routing/CrossDocking.h"
#include "routing/ImportacaoRotas.h"

#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

int LoteRetorno(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteRoteirizados(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteDesfazer(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteRomaneios(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
int LoteCrossDocking(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);

// "cross docking do romaneio 27 marcado" / "... já estava desmarcado: nada foi alterado".
QString TextoResumoCrossDocking(qint64 romaneio, bool marcar,
                                zerix::crossdocking::AlteracaoCrossDocking alteracao);

// What a Ravex route retrieval made: the routes turned into manifests with their orders, and the
// orders it refused (inconsistency rows).
struct ResumoRetornoRavex {
    ResumoImportacao importacao;
    int recusados = 0;
};
// "2 rotas, 4 pedidos, romaneios 27–28, 1 pedido recusado"; "nenhuma rota nova" when nothing.
QString TextoResumoRetornoRavex(const ResumoRetornoRavex& resumo);
