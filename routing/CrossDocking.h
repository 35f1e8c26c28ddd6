#pragma once

// The details of one route return (its manifests and their orders) and the cross-docking switch of
// a manifest, without widgets: the details dialog (TF_RoteirizadosDetalhes) and the batch commands
// call these.
//
// Cross docking changes how a manifest is loaded: switched on, the orders are loaded in delivery
// order; switched off, the loading order is reversed (the order loaded last so far is loaded
// first). Each switch is one transaction committed by itself. A manifest whose loading has
// started (an item of one of its orders is in a loading lot) is never switched.

#include "platform/banco/BancoDados.h"
#include "platform/interacao/Interacao.h"
#include "platform/saida/Saida.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace zerix::crossdocking {

// One manifest holding orders of the route return (qryRomaneios).
struct RomaneioRetorno {
    qint64 sequencialRomaneio = 0;
    QDate dataSaida;
    QString horaSaida;
    QString numeroPlaca;
    QString modelo;       // vehicle model description
    QString proprietario; // vehicle owner description
    QString idIntegracaoRavex;
    int crossDocking = 0; // 1 on, 0 off (null counts 0)
    qint64 carregamentoIniciado = 0; // loading-lot rows of the manifest's items; above 0: started
};

// One routed order of the route return (qryPedidos), on its current manifest.
struct PedidoRetorno {
    qint64 sequencialPedido = 0;
    QDate dataEmissao;
    QString razaoSocial;
    QVariant valor;
    QVariant ordemCarregamento;
    QVariant sequencialRomaneio;
    QVariant idIntegracaoRavex;
};

// The manifests that hold an order of the route return, by manifest number. The lists follow the
// orders' current manifests.
QList<RomaneioRetorno> qryRomaneios(const BancoDados& banco, qint64 idRetornoRoteirizador);
// The routed orders of the route return, by manifest, loading position and order number.
QList<PedidoRetorno> qryPedidos(const BancoDados& banco, qint64 idRetornoRoteirizador);

// The sales parameters of the return's company that the details show: the cross-docking column
// and buttons (ROTEIRIZACAO_CROSSDOCKING = 1) and the Ravex ids (LAYOUT_EXPORTACAO_DADOS = 4).
struct ParametrosDetalhes {
    int layout = 0;
    bool crossDocking = false;
};
ParametrosDetalhes parametrosDetalhes(const BancoDados& banco, qint64 idRetornoRoteirizador);

// The lists as rows for the grids and the batch output (column names as in the queries, upper case).
TabelaSaida tabelaRomaneios(const QList<RomaneioRetorno>& romaneios);
TabelaSaida tabelaPedidos(const QList<PedidoRetorno>& pedidos);

// The blocks, each committed by itself.
// On: CROSS_DOCKING = 1 and every order's loading position = its delivery position (an order
// without a delivery position keeps its loading position).
void MarcaCrossDocking(const BancoDados& banco, qint64 sequencialRomaneio);
// Off: the orders, by loading position from the last, get the positions 1, 2, 3, ...;
// CROSS_DOCKING = 0.
void DesmarcaCrossDocking(const BancoDados& banco, qint64 sequencialRomaneio);

enum class AlteracaoCrossDocking {
    Alterada,
    JaEstava,             // the manifest was already in the requested state: nothing written
    CarregamentoIniciado, // refused: nothing written
};

// The cross-docking box of one manifest changed to `marcar`. The manifest's state is read from the
// database: loading started -> the warning, nothing written, the box keeps the stored state;
// already in the requested state -> nothing (switching off twice would reverse the loading order
// twice); otherwise the switch. romaneio.crossDocking ends as the stored state.
AlteracaoCrossDocking alteraCrossDocking(const BancoDados& banco, RomaneioRetorno& romaneio, bool marcar,
                                         Interacao& interacao);

// "Selecionar Todos" (marcar) and "Desmarcar Todos": every manifest whose loading has not started
// is switched to the state; the others are skipped silently. Returns how many were switched.
int MarcaTodosCrossDocking(const BancoDados& banco, QList<RomaneioRetorno>& romaneios, bool marcar);
// "Inverter Seleção": every manifest whose loading has not started is switched to the other state.
int InverteCrossDocking(const BancoDados& banco, QList<RomaneioRetorno>& romaneios);

// The manifest's stored state, read at once.
struct EstadoRomaneio {
    bool existe = false;
    int codigoEmpresa = 0;
    int crossDocking = 0;
    qint64 carregamentoIniciado = 0;
};
EstadoRomaneio estadoRomaneio(const BancoDados& banco, qint64 sequencialRomaneio);

inline const QString kAvisoCarregamentoIniciado =
    QStringLiteral("Não é possível selecionar um Romaneio com o carregamento já iniciado!");

} // namespace zerix::crossdocking
