#pragma once

#include <QByteArray>
#include <QString>

namespace zerix::texto {

// Windows-1252 is the ANSI code page of the Brazilian workstations: the routing text files are
// written and read in it. A character it cannot represent is written as a single "?" (one per
// character, so a character outside the BMP also gives one "?").
QByteArray paraWindows1252(const QString &texto);

// The byte of one UTF-16 unit that is not half of a surrogate pair ("?" when Windows-1252 has no
// such character).
char byteWindows1252(char16_t unidade);

// Number of characters (bytes) the text takes once written in Windows-1252: a character outside
// the BMP is a surrogate pair in the QString but one "?" in the file.
qsizetype larguraWindows1252(const QString &texto);

// The text's first `largura` characters as written in Windows-1252; a surrogate pair is never split.
QString inicioWindows1252(const QString &texto, qsizetype largura);

// Every byte has a meaning: the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) come back as the C1 control of the same value, as Windows itself decodes them.
QString deWindows1252(const QByteArray &bytes);

} // namespace zerix::texto
