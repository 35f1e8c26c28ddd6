#pragma once

// Rules that both file formats share, so that an .xls and an .xlsx of the same grid hold the same
// values.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace zerix::planilha {

inline constexpr int kMaxCaracteresCelula = 32767;
inline constexpr int kMaxCaracteresNomeAba = 31;
inline constexpr double kMaxLarguraColuna = 255.0;

// Excel serial (1900 date system) of a wall-clock date and time. Empty when Excel's readers do not
// agree on the day: before 1900-03-01 (the fictitious 29/02/1900 shifts every earlier serial) or
// after 31/12/9999.
// A time that is not valid counts as midnight.
std::optional<double> serialExcel(const QDate &data, const QTime &hora = QTime());

// The text a cell may hold: C0 controls other than TAB, LF and CR removed (U+0000 cuts strings in
// some readers and is invalid in XML), unpaired surrogates replaced by U+FFFD.
QString textoGravavel(const QString &texto);

// Column width as Excel stores it: the characters the user asked for plus the 5-pixel cell padding,
// for the default font's 7-pixel digit, in 1/256 of a character. Same rounding as libxlsxwriter,
// so both formats show a column equally wide.
quint16 larguraEmUnidades(double caracteres);

// "B7" for column 1, row 6 (both zero-based).
QString referenciaCelula(qint64 linha, int coluna);

} // namespace zerix::planilha
