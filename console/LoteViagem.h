#pragma once

// The trip actions of one load manifest, as the operations panel of the trip-monitoring screen
// runs them (see LoteConsole.h for the calling convention and the exit codes):
//   viagem envia|resolve|cancela [--empresa N] --romaneio N [--sim]
// Every memo line is printed as "LOG: " and its text; the cancellation's question as a
// "PERGUNTA: " line, answered Yes only with --sim. Exit 0 when the action ran to its end without
// a failed call, 1 otherwise, 2 on wrong usage. The last line is "RESUMO: " and what happened
// (TextoResumoViagem).
//
// And the host's "Monitoramento de Viagem" entry, for a person:
//   monitoramento [--empresa N] [--romaneio N]
// opens the screen for the manifest (asked for when not given) with its operations panel.

#include <QString>
#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

int LoteViagem(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos,
               Interacao& interacao);
int TelaMonitoramentoViagem(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos,
                            Interacao& interacao);

// "viagem envia do romaneio 27: operação concluída" ("... operação não concluída"); an operation
// that wrote no line had nothing to do in the manifest's state: "nenhuma operação executada na
// situação atual do romaneio".
QString TextoResumoViagem(const QString& acao, qint64 romaneio, bool executou, bool concluida);
