#pragma once

// Display masks of the grid's columns, in the notation the screens were designed with:
// numbers as ",0.00", "##,##0", "R$ ,0.00;-,0.00" (0 required digit, # optional digit, a comma
// anywhere in the integer part turns on thousands grouping); dates as "dd/mm/yyyy",
// "dd/mm/yyyy hh:nn" (m after h and n are minutes). Output always uses the Brazilian separators
// (decimal comma, thousands dot), whatever the machine's locale.

#include <QDateTime>
#include <QString>

namespace zerix::grade {

enum class TipoMascara { Nenhuma, Numero, Data, DataHora };

TipoMascara tipoDaMascara(const QString& mascara);

QString formataNumero(double valor, const QString& mascara);
QString formataDataHora(const QDateTime& valor, const QString& mascara);
QString formataData(const QDate& valor, const QString& mascara);

// Equivalent Qt date format ("dd/MM/yyyy HH:mm").
QString formatoQtDeData(const QString& mascara);

// Excel number-format code of a mask ("#,##0.00", "dd/mm/yyyy hh:mm"); empty for no mask.
QString formatoExcel(const QString& mascara);

} // namespace zerix::grade
