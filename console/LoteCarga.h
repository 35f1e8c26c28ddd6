#pragma once

// Batch command of the initial loads (see LoteConsole.h for the calling convention and the exit
// codes). Each ticks what it is given and presses the sub-tab's "Gerar Carga" as the console does:
//   carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,… | --todos) [--sim]
//   carga veiculos [--empresa N] (--veiculos N,… | --todos) [--sim]
//   carga clientes [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N)
// They drive the hidden console as a person does: company, tab, ticks, button. Exit 0 only when
// the file was written ("ARQUIVO: " line with its full name). Layout 4 sends the vehicles to the
// trip-monitoring service instead and ends with "RESUMO: " (TextoResumoEnvioVeiculos).

#include <QString>
#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

int LoteCarga(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);

// "2 veículos enviados ao monitoramento, 1 veículo já estava, 1 veículo não".
QString TextoResumoEnvioVeiculos(int enviados, int jaEnviados, int marcados);
