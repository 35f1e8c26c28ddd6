/*
 * Turns database values and customer texts into the fixed-width bytes of the routing files.
 * Numbers go from QVariant through decimalDe into Decimal, a sign plus digit strings. arredonda
 * rounds them on those digits and emTexto prints them, so no binary arithmetic or locale touches
 * the result. Text fields are trimmed and cut by cortaCampo, then padded either into a QString
 * (FormataCampo) or straight into LinhaArquivo's byte buffer. LimpaTexto folds accented letters
 * and drops refused symbols through a lookup table built on first use.
 */
#include "routing/TextoRemessa.h"

#include "platform/texto/windows1252.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Letters replaced before anything is deleted, in this order.
const QList<std::pair<QString, QChar>>& letrasAcentuadas() {
    static const QList<std::pair<QString, QChar>> tabela{
        {QStringLiteral("áàãâä"), QLatin1Char('a')}, {QStringLiteral("ÁÀÃÂÄ"), QLatin1Char('A')},
        {QStringLiteral("éè"), QLatin1Char('e')},    {QStringLiteral("ÉÈ"), QLatin1Char('E')},
        {QStringLiteral("íì"), QLatin1Char('i')},    {QStringLiteral("ÍÌ"), QLatin1Char('I')},
        {QStringLiteral("óòöõô"), QLatin1Char('o')}, {QStringLiteral("ÓÒÖÕÔ"), QLatin1Char('O')},
        {QStringLiteral("úùü"), QLatin1Char('u')},   {QStringLiteral("ÚÙÜ"), QLatin1Char('U')},
        {QStringLiteral("ç"), QLatin1Char('c')},     {QStringLiteral("Ç"), QLatin1Char('C')},
        {QStringLiteral("ñ"), QLatin1Char('n')},     {QStringLiteral("Ñ"), QLatin1Char('N')},
    };
    return tabela;
}

// Symbols the routing systems refuse in names and addresses.
const QString& simbolosRemovidos() {
    static const QString simbolos = QStringLiteral("<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒªº¿®½¼ßµþýÝ");
    return simbolos;
}

// A number as exact decimal digits: sign, integer digits without leading zeros, fraction digits.
// Kept as plain bytes: the files format one or two numbers per line, thousands of lines a run.
struct Decimal {
    // Can be true for a zero value such as "-0", so every printer tests zero() before writing a
    // sign.
    bool negativo = false;
    // An empty text stands for 0: "0.5" and ".5" both give inteiros "" and fracao "5".
    std::string inteiros;
    std::string fracao;

    // Empty strings count as all zeros, so a default Decimal{} is zero.
    bool zero() const {
        const auto soZeros = [](const std::string& t) {
            return t.find_first_not_of('0') == std::string::npos;
        };
        return soZeros(inteiros) && soZeros(fracao);
    }
};

// An empty view passes, which lets "12." and ".5" through; decimalDeTexto rejects the case where
// both parts are empty.
bool soDigitos(std::string_view texto) {
    return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `texto` has no surrounding blanks.
std::optional<Decimal> decimalDeTexto(std::string_view texto) {
    Decimal d;
    // Only one leading sign is taken; in "--1" the second "-" then fails soDigitos.
    if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
        d.negativo = texto.front() == '-';
        texto.remove_prefix(1);
    }
    // With no point, substr(0, npos) takes the whole text as integer digits; a second point lands
    // in the fraction and fails soDigitos, so "1.2.3" gives nullopt.
    const std::size_t ponto = texto.find('.');
    const std::string_view inteiros = texto.substr(0, ponto);
    const std::string_view fracao =
        ponto == std::string_view::npos ? std::string_view() : texto.substr(ponto + 1);
    // "", "+", "." and "-." all reach here with both parts empty and give nullopt.
    if ((inteiros.empty() && fracao.empty()) || !soDigitos(inteiros) || !soDigitos(fracao))
        return std::nullopt;
    // Leading zeros go, so "007.50" keeps inteiros "7" and fracao "50", and "000" leaves inteiros
    // empty; trailing fraction zeros stay.
    const std::size_t primeiro = inteiros.find_first_not_of('0');
    d.inteiros = primeiro == std::string_view::npos ? std::string() : std::string(inteiros.substr(primeiro));
    d.fracao = fracao;
    return d;
}

// A text that only digits, sign and point can make a decimal of; anything else (letters,
// characters outside ASCII) is not one.
std::optional<Decimal> decimalDeTexto(const QString& texto) {
    const QString limpo = texto.trimmed();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(limpo.size()));
    for (const QChar c : limpo) {
        // A code unit above 0x7F, such as a full-width digit, makes the whole text no number
        // rather than being skipped.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    return decimalDeTexto(std::string_view(ascii));
}

// Binary doubles are taken by their shortest round-trip form, so that a value stored as 1234.565
// rounds as the decimal number it stands for, as the database's decimal arithmetic does.
std::optional<Decimal> decimalDe(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        if (!std::isfinite(numero))
            return std::nullopt;
        // Fixed notation without a precision gives the shortest digits that read back as the same
        // double: 1234.565 → "1234.565", 1e20 → twenty-one digits with no point. The longest such
        // text of a finite double stays under 400 characters.
        char texto[400];
        const auto fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed);
        return decimalDeTexto(std::string_view(texto, static_cast<std::size_t>(fim.ptr - texto)));
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // 24 bytes hold the 20 characters of the lowest long long, "-9223372036854775808".
        char texto[24];
        const auto fim = std::to_chars(texto, texto + sizeof texto, valor.toLongLong());
        return decimalDeTexto(std::string_view(texto, static_cast<std::size_t>(fim.ptr - texto)));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (auto d = decimalDeTexto(valor.toString()))
            return d;
        if (bool ok = false; valor.toString().trimmed().toDouble(&ok), ok)
            return decimalDe(QVariant(valor.toString().trimmed().toDouble()));
        return std::nullopt;
    default:
        // Any other type is read from its toString() text, which must then be plain decimal
        // digits.
        return decimalDeTexto(valor.toString());
    }
}

// Rounds half away from zero to `casas` fraction digits (the fraction then has exactly that many).
Decimal arredonda(Decimal d, int casas) {
    const auto largura = static_cast<std::size_t>(casas);
    // Only the first dropped digit decides and the sign is ignored: 0.125 at 2 casas goes to 0.13,
    // 0.1249 stays 0.12, -2.5 at 0 casas becomes -3.
    const bool sobe = d.fracao.size() > largura && d.fracao[largura] >= '5';
    std::string digitos = d.inteiros;
    digitos.append(d.fracao, 0, largura);
    // A short fraction is padded with zeros: 1.5 at 3 casas gives digits "1500".
    digitos.append(largura - std::min(largura, d.fracao.size()), '0');
    if (sobe) {
        std::size_t i = digitos.size();
        // Carry: trailing 9s become 0 and the first other digit goes up; 9.995 at 2 casas turns
        // "999" into "1000", so inteiros "10" and fracao "00".
        for (; i > 0 && digitos[i - 1] == '9'; --i)
            digitos[i - 1] = '0';
        if (i == 0)
            digitos.insert(digitos.begin(), '1');
        else
            ++digitos[i - 1];
    }
    // The last `largura` digits are the fraction; what lies before, without leading zeros, is the
    // integer part, empty when all zeros (0.004 → inteiros "", fracao "00").
    const std::size_t corte = digitos.size() - largura;
    d.fracao = digitos.substr(corte);
    const std::size_t primeiro = digitos.find_first_not_of('0');
    d.inteiros = primeiro >= corte ? std::string() : digitos.substr(primeiro, corte - primeiro);
    return d;
}

QString emTexto(bool negativo, std::string_view inteiros, QChar separador, std::string_view fracao) {
    QString texto;
    // Two extra places for the sign and the separator.
    texto.reserve(static_cast<qsizetype>(inteiros.size() + fracao.size()) + 2);
    if (negativo)
        texto.append(QLatin1Char('-'));
    texto.append(QLatin1StringView(inteiros.data(), static_cast<qsizetype>(inteiros.size())));
    texto.append(separador);
    texto.append(QLatin1StringView(fracao.data(), static_cast<qsizetype>(fracao.size())));
    return texto;
}

std::string comMilhares(const std::string& inteiros) {
    std::string resultado;
    for (std::size_t i = 0; i < inteiros.size(); ++i) {
        // A point goes before each digit that starts a group of three counted from the right:
        // "1234567" → "1.234.567", "123" stays.
        if (i > 0 && (inteiros.size() - i) % 3 == 0)
            resultado += '.';
        resultado += inteiros[i];
    }
    return resultado;
}

} // namespace

namespace {

bool caractereDeControle(char16_t u) {
    // C0 controls, DEL, C1 controls and the Unicode line and paragraph separators.
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029;
}

bool parSubstituto(QStringView texto, qsizetype i) {
    // A high surrogate not followed by a low one is not a pair and counts as one character alone.
    return texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate();
}

// The text of a fixed-width field and the characters it lacks to fill the width.
struct CampoCortado {
    QStringView texto;
    int falta = 0;
};

// The value without leading and trailing blanks and control characters, cut to `largura`
// characters as the file writes them (one byte each in Windows-1252: a surrogate pair is one).
CampoCortado cortaCampo(QStringView valor, int largura) {
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    // Trimming drops every code unit at or below the space, C0 controls included; C1 controls stay
    // and are blanked only when the line is written.
    while (inicio < fim && valor[inicio].unicode() <= ' ')
        ++inicio;
    while (fim > inicio && valor[fim - 1].unicode() <= ' ')
        --fim;
    const QStringView aparado = valor.sliced(inicio, fim - inicio);
    qsizetype corte = 0;
    int caracteres = 0;
    // Counts characters, not code units: a pair moves corte by 2 but takes one place of the width.
    for (; corte < aparado.size() && caracteres < largura; ++caracteres)
        corte += parSubstituto(aparado, corte) ? 2 : 1;
    // falta is the padding to add: "  AB  " at width 5 gives "AB" and falta 3; a width of zero or
    // less gives an empty text and no padding.
    return {aparado.first(corte), largura - caracteres};
}

} // namespace

QString FormataCampo(const QString& valor, QChar tipo, int largura) {
    const CampoCortado cortado = cortaCampo(valor, largura);
    QString campo = cortado.texto.toString();
    // Any kind other than 'A' or 'N' leaves a short value unpadded.
    if (cortado.falta > 0 && tipo == QLatin1Char('A'))
        campo.append(QString(cortado.falta, QLatin1Char(' ')));
    else if (cortado.falta > 0 && tipo == QLatin1Char('N'))
        campo.prepend(QString(cortado.falta, QLatin1Char('0')));
    return campo;
}

void LinhaArquivo::acrescenta(QStringView valor) {
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const char16_t u = valor[i].unicode();
        // Each pair becomes one "?" and each other code unit one byte, so the byte count matches
        // the character count cortaCampo used.
        if (parSubstituto(valor, i)) {
            bytes_.append('?');
            ++i;
        } else {
            bytes_.append(caractereDeControle(u) ? ' ' : zerix::texto::byteWindows1252(u));
        }
    }
}

LinhaArquivo& LinhaArquivo::campo(QStringView valor, QChar tipo, int largura) {
    const CampoCortado cortado = cortaCampo(valor, largura);
    // Same layout as FormataCampo without building a QString: "42" as 'N' width 5 gives "00042".
    if (cortado.falta > 0 && tipo == QLatin1Char('N'))
        bytes_.append(cortado.falta, '0');
    acrescenta(cortado.texto);
    if (cortado.falta > 0 && tipo == QLatin1Char('A'))
        bytes_.append(cortado.falta, ' ');
    return *this;
}

LinhaArquivo& LinhaArquivo::enchimento(QChar tipo, int largura) {
    // Any other kind appends nothing, leaving the line shorter.
    if (tipo == QLatin1Char('N'))
        bytes_.append(largura, '0');
    else if (tipo == QLatin1Char('A'))
        bytes_.append(largura, ' ');
    return *this;
}

LinhaArquivo& LinhaArquivo::texto(QStringView valor) {
    acrescenta(valor);
    return *this;
}

namespace {

// The letter table and the symbol list as one lookup per character.
struct TabelaLimpeza {
    QHash<char16_t, char16_t> letras;
    QSet<char16_t> simbolos;

    TabelaLimpeza() {
        // Every letter of a group maps to that group's replacement, e.g. each of the five forms of
        // a to 'a'.
        for (const auto& [acentuadas, substituta] : letrasAcentuadas())
            for (const QChar letra : acentuadas)
                letras.insert(letra.unicode(), substituta.unicode());
        for (const QChar simbolo : simbolosRemovidos())
            simbolos.insert(simbolo.unicode());
    }
};

} // namespace

// "São José, 12" gives "Sao Jose 12" with removeSimbolos, and keeps its comma without it.
QString LimpaTexto(const QString& valor, bool removeSimbolos) {
    // Built once, on the first call, and shared by all later calls.
    static const TabelaLimpeza tabela;
    QString texto;
    texto.reserve(valor.size());
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        const bool letraOuDigitoAscii =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (letraOuDigitoAscii) { // most of a name or address
            texto.append(c);
            continue;
        }
        // No replacement letter is a symbol: replacing first and then deleting is one step.
        const char16_t trocada = tabela.letras.value(u, u);
        if (!(removeSimbolos && tabela.simbolos.contains(trocada)))
            texto.append(QChar(trocada));
    }
    return texto;
}

QString Espacos(int n) {
    // A negative count gives an empty text instead of a negative size.
    return QString(qMax(n, 0), QLatin1Char(' '));
}

QString TrocaCaractere(const QString& valor, QChar de, QChar para) {
    // Works on a copy, so `valor` is left as it is.
    QString texto = valor;
    return texto.replace(de, para);
}

QString NumeroMascara(const QVariant& valor, int casas, QChar separador) {
    const std::optional<Decimal> lido = decimalDe(valor);
    if (!lido)
        return {};
    constexpr int kDigitosInteiros = 13;
    // Zero is tested on the value before rounding: 0.004 rounds to no integer digits and prints
    // ",00", and -0.004 loses its sign; only a value that is zero itself prints "0,00".
    const Decimal d = arredonda(*lido, casas);
    // Tested after rounding, so a carry can overflow: the text "9999999999999.995" at 2 casas
    // reaches 14 digits and gives 17 "#".
    if (d.inteiros.size() > kDigitosInteiros)
        return QString(kDigitosInteiros + casas + 2, QLatin1Char('#'));
    // Leading zeros are blank, but a zero value keeps one zero before the separator.
    return emTexto(d.negativo && !d.zero(),
                   lido->zero() ? std::string_view("0") : std::string_view(d.inteiros), separador, d.fracao);
}

QString NumeroInteiroMascara(const QVariant& valor, int casas, QChar separador) {
    const std::optional<Decimal> lido = decimalDe(valor);
    if (!lido)
        return {};
    // The whole number goes back to text such as "3.0" and is read again by NumeroMascara, which
    // pads `casas` zeros: 2.5 → "3,00"; 0.4 gives ".0", read as zero, so "0,00".
    const Decimal inteiro = arredonda(*lido, 0);
    return NumeroMascara(QString::fromLatin1(inteiro.negativo ? "-" : "") +
                             QString::fromLatin1(inteiro.inteiros) + QStringLiteral(".0"),
                         casas, separador);
}

QString NumeroMilharTresCasas(const QVariant& valor) {
    // Unlike NumeroMascara, an empty integer part always prints "0", so 0.4 gives "0,400"; -0.0004
    // rounds to zero and loses its sign.
    const Decimal d = arredonda(decimalDe(valor).value_or(Decimal{}), 3);
    return emTexto(d.negativo && !d.zero(), d.inteiros.empty() ? std::string("0") : comMilhares(d.inteiros),
                   QLatin1Char(','), d.fracao);
}

QString TextoValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    // Only floating values are reformatted; an integer, a date or a string holding "1.50" goes
    // through toString unchanged.
    if (valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float)
        return valor.toString();
    const std::optional<Decimal> d = decimalDe(valor);
    if (!d)
        return valor.toString();
    std::string_view fracao = d->fracao;
    while (!fracao.empty() && fracao.back() == '0')
        fracao.remove_suffix(1);
    // -0.0 reads as "-0", negative yet zero, so it prints "0"; 123.0 prints "123" and -1.25 prints
    // "-1,25".
    const bool negativo = d->negativo && !d->zero();
    const std::string_view inteiros =
        d->inteiros.empty() ? std::string_view("0") : std::string_view(d->inteiros);
    if (fracao.empty())
        return QString::fromLatin1(negativo ? "-" : "") +
               QLatin1StringView(inteiros.data(), static_cast<qsizetype>(inteiros.size()));
    return emTexto(negativo, inteiros, QLatin1Char(','), fracao);
}
