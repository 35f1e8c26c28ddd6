#pragma once

#include "console/GeracaoRemessa.h"

class GradeDados;
class TF_IntegracaoPedidosRoteirizacao;

// The ticked rows of an order grid as the generation takes them: the rows the grid shows (filter
// applied, display order, every group expanded) with all their fields, and every ticked order of
// the list, hidden ones included.
SelecaoLista SelecaoDaGrade(GradeDados &grade, bool aberta);

// "&Gerar" ("Enviar") on the console: the Generate action over the company, parameters, tab and
// ticks the console shows now, with its dialogs, its progress panel and its refresh.
// On a screen it then says which files were written and where, and offers to open the folder.
// The files written go to arquivos when given.
ResultadoGeracao GeraRemessaNoConsole(TF_IntegracaoPedidosRoteirizacao &console,
                                      QStringList *arquivos = nullptr);

// "Arquivos gravados em PASTA:" with one name a line, and the question whether to open the folder
// (through the desktop's "open"). Nothing when no file was written.
void MostraArquivosGravados(Interacao &interacao, const QStringList &arquivos);
