/*
 * Holds the conversion rules both writers apply before writing a cell. serialExcel maps a
 * wall-clock date and time to Excel's day count, textoGravavel cleans a text, larguraEmUnidades
 * turns a width in characters into the stored unit, and referenciaCelula builds an A1-style
 * reference for error messages. The functions hold no state and can be called in any order.
 */
#include "platform/planilha/regras.h"

#include <algorithm>
#include <cmath>

namespace zerix::planilha {

namespace {

// Counting from 30/12/1899 matches Excel from 01/03/1900 on, where Excel's fictitious 29/02/1900
// has already been counted; for example, 01/03/1900 gives daysTo = 61, Excel's serial for that
// day.
const QDate kEpoca(1899, 12, 30);
const QDate kPrimeiraDataSegura(1900, 3, 1);
const QDate kUltimaData(9999, 12, 31);

constexpr double kMilissegundosPorDia = 86400000.0;
constexpr int kLarguraDigitoPixels = 7;
constexpr int kMargemPixels = 5;

bool controleProibido(char16_t u) {
    // Besides the C0 controls, the noncharacters U+FFFE and U+FFFF are dropped.
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

} // namespace

std::optional<double> serialExcel(const QDate &data, const QTime &hora) {
    if (!data.isValid() || data < kPrimeiraDataSegura || data > kUltimaData)
        return std::nullopt;
    const auto dias = static_cast<double>(kEpoca.daysTo(data));
    if (!hora.isValid())
        return dias;
    // The time is a fraction of a day; for example, 12:00 adds 43200000 / 86400000 = 0.5.
    return dias + hora.msecsSinceStartOfDay() / kMilissegundosPorDia;
}

QString textoGravavel(const QString &texto) {
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A high surrogate followed by a low one is a valid pair and is copied as two units,
        // skipping the second in the loop.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            saida.append(c);
            saida.append(texto.at(++i));
        } else if (c.isSurrogate()) {
            saida.append(QChar(QChar::ReplacementCharacter));
        } else if (!controleProibido(c.unicode())) {
            saida.append(c);
        }
    }
    return saida;
}

quint16 larguraEmUnidades(double caracteres) {
    // Written as a negation so that NaN also gives 0, the default width.
    if (!(caracteres > 0.0))
        return 0;
    caracteres = std::min(caracteres, kMaxLarguraColuna);
    // Below one character Excel scales the padding with the width.
    const int pixels = caracteres < 1.0
                           ? static_cast<int>(caracteres * (kLarguraDigitoPixels + kMargemPixels) + 0.5)
                           : static_cast<int>(caracteres * kLarguraDigitoPixels + 0.5) + kMargemPixels;
    return static_cast<quint16>(pixels * 256.0 / kLarguraDigitoPixels);
}

QString referenciaCelula(qint64 linha, int coluna) {
    QString letras;
    // Bijective base 26 without a zero digit: column 27 starts with c = 28, giving 'B', then c =
    // 1, giving 'A', so the result is "AB".
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar(u'A' + (c - 1) % 26));
    return letras + QString::number(linha + 1);
}

} // namespace zerix::planilha
