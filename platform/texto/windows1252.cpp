/*
 * Converts text between QString (UTF-16) and Windows-1252 bytes in both directions, and measures
 * or cuts text by the bytes it will take once written. Encoding maps each UTF-16 unit through
 * byteWindows1252, except that a well-formed surrogate pair becomes one substitute byte. Decoding
 * maps each byte back through the same 32-entry table for 0x80..0x9F and keeps every other byte's
 * value. larguraWindows1252 and inicioWindows1252 both step with tamanhoCaractere, so their counts
 * and cuts agree with what paraWindows1252 writes.
 */
#include "platform/texto/windows1252.h"

#include <array>

namespace zerix::texto {

namespace {

// Unicode of bytes 0x80..0x9F; the undefined bytes keep their own value (C1 control).
constexpr std::array<char16_t, 32> kFaixa80a9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr char kSubstituto = '?';

} // namespace

// Below 0x80 and in 0xA0..0xFF the byte equals the Unicode value, so those units pass unchanged;
// any other unit is searched in the table, and a lone surrogate or unlisted unit gives '?'.
char byteWindows1252(char16_t unidade) {
    if (unidade < 0x80 || (unidade >= 0xA0 && unidade <= 0xFF))
        return static_cast<char>(unidade);
    // The table index is the byte's offset from 0x80, so index i gives byte 0x80 + i.
    for (std::size_t i = 0; i < kFaixa80a9F.size(); ++i) {
        if (kFaixa80a9F[i] == unidade)
            return static_cast<char>(0x80 + i);
    }
    return kSubstituto;
}

QByteArray paraWindows1252(const QString &texto) {
    QByteArray saida;
    // One byte per UTF-16 unit at most, because a surrogate pair shrinks to one byte.
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Only a high surrogate followed by a low one counts as a pair; an unpaired surrogate
        // reaches byteWindows1252 and becomes its own '?'.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i; // a character outside the BMP is one character: one "?"
            saida.append(kSubstituto);
            continue;
        }
        saida.append(byteWindows1252(c.unicode()));
    }
    return saida;
}

namespace {

// Length of the character that starts at `i`: 2 for a well-formed surrogate pair, else 1.
qsizetype tamanhoCaractere(const QString &texto, qsizetype i) {
    return texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate() ? 2
                                                                                                     : 1;
}

} // namespace

qsizetype larguraWindows1252(const QString &texto) {
    qsizetype largura = 0;
    // Example: "a", one surrogate pair and "b" is 4 units; the steps are 1, 2 and 1, so the width
    // is 3.
    for (qsizetype i = 0; i < texto.size(); i += tamanhoCaractere(texto, i))
        ++largura;
    return largura;
}

QString inicioWindows1252(const QString &texto, qsizetype largura) {
    qsizetype i = 0;
    // When the loop stops, i is a UTF-16 offset at a character boundary, so left(i) never splits a
    // pair; a largura of 0 or less gives an empty string.
    for (qsizetype caracteres = 0; i < texto.size() && caracteres < largura; ++caracteres)
        i += tamanhoCaractere(texto, i);
    return texto.left(i);
}

QString deWindows1252(const QByteArray &bytes) {
    QString saida;
    saida.reserve(bytes.size());
    for (const char b : bytes) {
        const auto valor = static_cast<unsigned char>(b);
        // Every byte yields exactly one QChar, so decoding cannot fail and the result has as many
        // units as the input has bytes.
        if (valor >= 0x80 && valor <= 0x9F)
            saida.append(QChar(kFaixa80a9F[valor - 0x80]));
        else
            saida.append(QChar(valor));
    }
    return saida;
}

} // namespace zerix::texto
