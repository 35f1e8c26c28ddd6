#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>

// Text rules of the routing input files: fixed-width fields, the cleaning of customer texts and
// the number texts the routing systems expect. None depends on the machine's locale.

// A fixed-width field: the value without leading and trailing blanks and control characters,
// then kind 'A' filled with blanks on the right, kind 'N' with zeros on the left, up to the
// width; a longer value loses its right-hand end (numbers included).
QString FormataCampo(const QString& valor, QChar tipo, int largura);

// A line of a routing file built straight into the bytes the file holds: Windows-1252, "?" for a
// character outside it (one per character, a surrogate pair included), every control character
// (CR, LF, TAB, ESC, C1, line and paragraph separators) a blank. campo() appends what FormataCampo
// gives, so a file of thousands of lines costs no text per field.
class LinhaArquivo {
public:
    // The fixed-width field of FormataCampo.
    LinhaArquivo& campo(QStringView valor, QChar tipo, int largura);
    // A field of `largura` blanks (kind 'A') or zeros (kind 'N').
    LinhaArquivo& enchimento(QChar tipo, int largura);
    // The text as it is.
    LinhaArquivo& texto(QStringView valor);
    // A part formatted before, already in the file's bytes.
    LinhaArquivo& parte(QByteArrayView bytes) {
        bytes_.append(bytes);
        return *this;
    }

    const QByteArray& bytes() const { return bytes_; }
    // Empties the line, keeping its memory for the next one.
    void limpa() { bytes_.resize(0); }

private:
    void acrescenta(QStringView valor);

    QByteArray bytes_;
};

// Replaces the accented letters of the routing systems' table (á → a, Ç → C …; ê, î, û and the
// like stay) and, when removeSimbolos is set, deletes the symbols they refuse (< > ! @ # $ % & …
// and the comma). Hyphen, full stop, slash, apostrophe and digits stay.
QString LimpaTexto(const QString& valor, bool removeSimbolos);

// n blanks.
QString Espacos(int n);

// Every occurrence of `de` replaced by `para`.
QString TrocaCaractere(const QString& valor, QChar de, QChar para);

// A number as the database's fixed mask "FM9999999999999D00" (casas = 2) or "…D000" (casas = 3)
// renders it with `separador` as decimal character: rounded half away from zero, no leading
// blanks, no digit before the separator for values below 1 (0.5 → ",50") except zero itself
// ("0,00"), "#" when the integer part does not fit its 13 digits. Null gives an empty text.
QString NumeroMascara(const QVariant& valor, int casas, QChar separador);

// The number rounded half away from zero to a whole number, then as NumeroMascara.
QString NumeroInteiroMascara(const QVariant& valor, int casas, QChar separador);

// Pattern ",0.000" with Brazilian settings: thousands point, decimal comma, at least one integer
// digit, three decimals (1234.5 → "1.234,500"). Null counts as 0.
QString NumeroMilharTresCasas(const QVariant& valor);

// A database value as the file takes it as text: null empty, numbers without a needless
// fraction (123, not 123.0; 1.5 as "1,5"), texts as they are.
QString TextoValor(const QVariant& valor);
