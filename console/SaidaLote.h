#pragma once

#include "platform/grade/ModeloGrade.h"

class GradeDados;
#include "platform/saida/Saida.h"

// Tables of the batch commands as the screens show them: the visible columns of a grid's
// definition, in its order, under their captions, every value under its column's mask, numbers
// to the right. The values come by field name from the rows of a query (upper-case names).
TabelaSaida tabelaComTitulos(const QList<ColunaGrade> &colunas, const TabelaSaida &dados);

// Every order row with the columns of its manifest in front (matched by SEQUENCIAL_ROMANEIO), as
// one list for the JSON of romaneios: an array of objects like every other list command's.
TabelaSaida pedidosComRomaneio(const TabelaSaida &romaneios, const TabelaSaida &pedidos);

// The numeric key column of the ticked rows (SELECIONADO = 1) of a grid, in the grid's order.
QList<qint64> ChavesMarcadas(const GradeDados& grade, const QString& coluna);

// Writes UTF-8 text to the standard output at once.
void escreveSaida(const QString &texto);
