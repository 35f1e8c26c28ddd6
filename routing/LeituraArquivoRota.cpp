/*
 * Turns a route file's bytes into text, lines and fields, and reads numbers and dates written with
 * "." whatever the machine's locale. decodificaArquivo and divideLinhas run first, then colunas or
 * colunasAteFim cut a field out of a line. lerNumero, lerInteiro and lerDataAnoMesDia check the
 * field and raise ErroLeituraRota through campoInvalido, whose message names the line and the
 * field and quotes at most 40 characters. lerInteiro builds on lerNumero, which uses numeroPonto:
 * sintaxeNumero checks the shape first, and std::from_chars converts only text that passed.
 */
#include "routing/LeituraArquivoRota.h"

#include "platform/texto/windows1252.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zerix::rotas {

namespace {

// Longest excerpt of a bad field quoted in a message: enough to recognise it, never a page.
constexpr qsizetype kTrechoMaximo = 40;
// 2^53: from here on doubles skip integers, so two different keys could read as one.
constexpr double kLimiteInteiroExato = 9007199254740992.0;

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A bad field quoted for the person: controls shown as "?", long texts cut.
QString trecho(QStringView campo) {
    // A 50-character field is quoted as its first 40 characters plus "...". C0 controls and the
    // 0x7F–0x9F range become "?".
    QString texto = campo.left(kTrechoMaximo).toString();
    for (QChar& c : texto)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = QLatin1Char('?');
    if (campo.size() > kTrechoMaximo)
        texto += QStringLiteral("...");
    return texto;
}

[[noreturn]] void campoInvalido(QStringView campo, int numeroLinha, const QString& nomeCampo) {
    // A field of blanks only is reported as missing rather than invalid, so "   " gives "campo X
    // não informado".
    const QString aparado = apara(campo);
    if (aparado.isEmpty())
        throw ErroLeituraRota(QStringLiteral("Linha %1: campo %2 não informado.").arg(numeroLinha).arg(nomeCampo));
    throw ErroLeituraRota(
        QStringLiteral("Linha %1: campo %2 inválido: \"%3\".").arg(numeroLinha).arg(nomeCampo, trecho(aparado)));
}

// [+-] digits [. digits] [e [+-] digits], at least one digit in the mantissa.
bool sintaxeNumero(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    // digitos counts mantissa digits on both sides of the point, so ".5" and "5." pass while "."
    // or a lone sign fail.
    qsizetype digitos = 0;
    while (i < n && ehDigito(t[i]))
        ++i, ++digitos;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && ehDigito(t[i]))
            ++i, ++digitos;
    }
    if (digitos == 0)
        return false;
    // An exponent marker must be followed by at least one digit, so "1e" and "1e+" are refused.
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        qsizetype expoente = 0;
        while (i < n && ehDigito(t[i]))
            ++i, ++expoente;
        if (expoente == 0)
            return false;
    }
    // Anything left over makes the whole text invalid: in "1,5" the comma stops the scan at
    // position 1.
    return i == n;
}

std::optional<int> inteiroCurto(QStringView t) {
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negativo = t[i++] == QLatin1Char('-');
    // At most nine digits after the sign keep valor * 10 inside int range (999999999 fits). An
    // empty part or a sign alone is refused.
    if (i == t.size() || t.size() - i > 9)
        return std::nullopt;
    int valor = 0;
    for (; i < t.size(); ++i) {
        if (!ehDigito(t[i]))
            return std::nullopt;
        valor = valor * 10 + (t[i].unicode() - '0');
    }
    return negativo ? -valor : valor;
}

} // namespace

QString decodificaArquivo(const QByteArray& bytes) {
    static const QByteArray kMarcaUtf8("\xEF\xBB\xBF");
    // Only a leading mark switches to UTF-8. Any other text, including UTF-8 without the mark, is
    // decoded as Windows-1252.
    if (bytes.startsWith(kMarcaUtf8))
        return QString::fromUtf8(bytes.mid(kMarcaUtf8.size()));
    return zerix::texto::deWindows1252(bytes);
}

QList<QStringView> divideLinhas(QStringView texto) {
    QList<QStringView> linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        // CR LF is one line end: the LF is skipped, so it does not produce an empty line. A lone
        // CR or a lone LF each ends a line, and "a\n\nb" gives "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    // Text after the last line end becomes a final line, while a trailing end adds nothing:
    // "a\nb\n" gives two lines.
    if (inicio < n)
        linhas.append(texto.mid(inicio));
    return linhas;
}

bool linhaEmBranco(QStringView linha) { return linha.trimmed().isEmpty(); }

void exigeTexto(QStringView linha, int numeroLinha) {
    if (linha.contains(QChar(0)))
        throw ErroLeituraRota(
            QStringLiteral("Linha %1: caractere nulo encontrado; o arquivo não é um arquivo de texto.").arg(numeroLinha));
}

QStringView colunas(QStringView linha, int inicio, int fim) {
    // colunas("ABCDE", 2, 4) is "BCD" and colunas("ABC", 2, 9) is "BC". A start before 1 or past
    // the end, or an end before the start, gives an empty view.
    if (inicio < 1 || fim < inicio || inicio > linha.size())
        return {};
    return linha.mid(inicio - 1, qMin<qsizetype>(fim, linha.size()) - (inicio - 1));
}

QStringView colunasAteFim(QStringView linha, int inicio) {
    if (inicio < 1 || inicio > linha.size())
        return {};
    return linha.mid(inicio - 1);
}

QString apara(QStringView campo) { return campo.trimmed().toString(); }

std::optional<double> numeroPonto(QStringView texto) {
    if (!sintaxeNumero(texto))
        return std::nullopt;
    // from_chars is locale-independent; it refuses a leading "+", which the syntax allows.
    std::string ascii = texto.toLatin1().toStdString();
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    double valor = 0;
    const auto [fim, erro] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), valor);
    // Overflow such as "1e400" gives an error or a non-finite value, and either makes the field
    // invalid. A partial conversion is refused as well.
    if (erro != std::errc() || fim != ascii.data() + ascii.size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

double lerNumero(QStringView campo, int numeroLinha, const QString& nomeCampo) {
    const std::optional<double> valor = numeroPonto(campo.trimmed());
    if (!valor)
        campoInvalido(campo, numeroLinha, nomeCampo);
    return *valor;
}

qint64 lerInteiro(QStringView campo, int numeroLinha, const QString& nomeCampo) {
    const double valor = lerNumero(campo, numeroLinha, nomeCampo);
    // "12.5" is refused, but "12.0" and "1.2e1" both read as 12. Magnitudes of 2^53 and above are
    // refused, because neighbouring keys would read as one value.
    if (std::trunc(valor) != valor || std::fabs(valor) >= kLimiteInteiroExato)
        campoInvalido(campo, numeroLinha, nomeCampo);
    return static_cast<qint64>(valor);
}

QDate lerDataAnoMesDia(QStringView campo, int numeroLinha, const QString& nomeCampo) {
    const QStringView texto = campo.trimmed();
    // Exactly three "-"-separated parts are needed. Each part may carry blanks or a sign.
    const QList<QStringView> partes = texto.split(QLatin1Char('-'));
    if (partes.size() != 3)
        campoInvalido(campo, numeroLinha, nomeCampo);
    const std::optional<int> ano = inteiroCurto(partes[0].trimmed());
    const std::optional<int> mes = inteiroCurto(partes[1].trimmed());
    const std::optional<int> dia = inteiroCurto(partes[2].trimmed());
    // QDate::isValid refuses an impossible day, such as day 30 in February. Years outside 1–9999
    // are refused before the date is built.
    if (!ano || !mes || !dia || *ano < 1 || *ano > 9999 || !QDate::isValid(*ano, *mes, *dia))
        campoInvalido(campo, numeroLinha, nomeCampo);
    return QDate(*ano, *mes, *dia);
}

} // namespace zerix::rotas
