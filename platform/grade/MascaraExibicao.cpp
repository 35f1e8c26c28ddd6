/*
 * Formats numbers and dates through display masks, and translates masks into Qt date formats and
 * Excel format codes. A mask is split into ';' sections with quoted literals kept whole. A number
 * uses the first section, the second when negative and the third when it rounds to zero. Each
 * section is parsed into a MascaraNumero that says how many integer and decimal digits to force
 * and whether to group thousands. Digits come from half-up rounding of the value's shortest
 * decimal form, so the result depends neither on binary noise nor on the machine's locale.
 */
#include "platform/grade/MascaraExibicao.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace zerix::grade {
namespace {

const QChar kSeparadorDecimal = QLatin1Char(',');
const QChar kSeparadorMilhar = QLatin1Char('.');

bool ehAspa(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// Splits a mask into its ';' sections, keeping quoted texts intact.
QStringList secoes(const QString& mascara) {
    // The result always has at least one section, even for an empty mask, so callers can take
    // constFirst() without checking. Quotes stay in the text, and an unclosed quote runs to the
    // end and hides every later ';'. Example: "'a;b';0" gives two sections.
    QStringList partes{QString()};
    QChar aspa;
    for (const QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (ehAspa(c)) {
            aspa = c;
        } else if (c == QLatin1Char(';')) {
            partes.append(QString());
            continue;
        }
        partes.last().append(c);
    }
    return partes;
}

// The mask without its quoted texts, for classification.
QString semLiterais(const QString& mascara) {
    // The same quote rules as secoes apply, but both the quotes and their content are dropped.
    QString resto;
    QChar aspa;
    for (const QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (ehAspa(c)) {
            aspa = c;
        } else {
            resto.append(c);
        }
    }
    return resto;
}

// Removes the quotes of the literal parts of a prefix or suffix.
QString textoLiteral(const QString& parte) {
    // Unquoted characters pass through unchanged, so "R$ " and "'R$ '" both give "R$ ".
    QString texto;
    QChar aspa;
    for (const QChar c : parte) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                texto.append(c);
        } else if (ehAspa(c)) {
            aspa = c;
        } else {
            texto.append(c);
        }
    }
    return texto;
}

// A section reduced to what formatting needs: the literal text before and after the digit area,
// grouping, the zeros forced on the integer side, and the decimal range in which '0' places always
// show and '#' places show only when nonzero.
struct MascaraNumero {
    QString prefixo;
    QString sufixo;
    bool milhar = false;
    int minimoInteiros = 0;
    int minimoDecimais = 0;
    int maximoDecimais = 0;
};

bool ehMarcadorDigito(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

MascaraNumero interpretaSecao(const QString& secao) {
    MascaraNumero m;
    // The digit area runs from the first to the last digit placeholder outside quotes.
    int inicio = -1;
    int fim = -1;
    QChar aspa;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (ehAspa(c)) {
            aspa = c;
            continue;
        }
        if (ehMarcadorDigito(c)) {
            if (inicio < 0)
                inicio = i;
            fim = i;
        }
    }
    // A section without placeholders becomes all prefix, with every count zero.
    if (inicio < 0) {
        m.prefixo = textoLiteral(secao);
        return m;
    }
    // A leading comma or dot right before the first digit belongs to the area (",0.00").
    while (inicio > 0 && (secao.at(inicio - 1) == QLatin1Char(',') || secao.at(inicio - 1) == QLatin1Char('.')))
        --inicio;
    // Example ",0.00": the placeholders span positions 1 to 4 and the comma at 0 joins the area.
    // The area splits at the dot into ",0" and "00", which gives grouping, one forced integer
    // digit and two fixed decimals. In "R$ ,0.00" the space stops the backward walk, leaving "R$ "
    // as the prefix.
    m.prefixo = textoLiteral(secao.left(inicio));
    m.sufixo = textoLiteral(secao.mid(fim + 1));
    const QString area = secao.mid(inicio, fim - inicio + 1);
    const int ponto = area.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? area : area.left(ponto);
    const QString decimal = ponto < 0 ? QString() : area.mid(ponto + 1);
    m.milhar = inteira.contains(QLatin1Char(','));
    m.minimoInteiros = static_cast<int>(inteira.count(QLatin1Char('0')));
    m.minimoDecimais = static_cast<int>(decimal.count(QLatin1Char('0')));
    m.maximoDecimais = m.minimoDecimais + static_cast<int>(decimal.count(QLatin1Char('#')));
    return m;
}

// A dot goes before each digit whose distance from the end is a multiple of three: "1234567" gives
// "1.234.567". Three digits or fewer come back unchanged.
QString agrupaMilhares(const QString& digitos) {
    QString saida;
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            saida.append(kSeparadorMilhar);
        saida.append(digitos.at(i));
    }
    return saida;
}

// A non-negative value with `casas` decimals, rounded half up as the decimal number it stands for
// (its shortest round-trip form): 1920.255 gives 1920.26, although its binary value is a hair below.
QString fixoMeioParaCima(double valorAbsoluto, int casas) {
    // to_chars in fixed format without a precision writes the shortest text that reads back as the
    // same double, with every integer digit written out. The buffer holds the widest finite
    // double.
    char texto[400];
    const auto fim = std::to_chars(texto, texto + sizeof texto, valorAbsoluto, std::chars_format::fixed);
    const QString curto = QString::fromLatin1(texto, fim.ptr - texto);
    const qsizetype ponto = curto.indexOf(QLatin1Char('.'));
    const QString fracao = ponto < 0 ? QString() : curto.mid(ponto + 1);
    // The point is removed and the fraction is cut or padded to casas digits, so rounding becomes
    // a carry on a digit string.
    QString digitos = (ponto < 0 ? curto : curto.left(ponto)) + fracao.leftJustified(casas, QLatin1Char('0'), true);
    // Only the first dropped digit decides. Example: 9.995 to 2 places gives digits "999" followed
    // by a 5, so the nines turn to zeros and a 1 is prefixed: "1000", which reads as 10.00.
    if (fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5')) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0 && digitos.at(i) == QLatin1Char('9'); --i)
            digitos[i] = QLatin1Char('0');
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
        else
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
    }
    if (casas == 0)
        return digitos;
    return digitos.left(digitos.size() - casas) + QLatin1Char('.') + digitos.right(casas);
}

// The absolute value in the section's shape; empty text means the digits were all zero.
QString digitosFormatados(double valorAbsoluto, const MascaraNumero& m, bool& tudoZero) {
    // The value is rounded to the maximum decimals, then trailing zeros are dropped down to the
    // fixed ones: 2.5 with ",0.0#" becomes "2.50", then "2.5", then "2,5". tudoZero is judged
    // before padding and grouping change the integer text.
    const QString fixo = fixoMeioParaCima(valorAbsoluto, m.maximoDecimais);
    const qsizetype ponto = fixo.indexOf(QLatin1Char('.'));
    QString inteiros = ponto < 0 ? fixo : fixo.left(ponto);
    QString decimais = ponto < 0 ? QString() : fixo.mid(ponto + 1);
    while (decimais.size() > m.minimoDecimais && decimais.endsWith(QLatin1Char('0')))
        decimais.chop(1);
    tudoZero = inteiros.count(QLatin1Char('0')) == inteiros.size() && decimais.count(QLatin1Char('0')) == decimais.size();
    // A lone zero integer disappears when no integer digit is forced, so 0.5 with "#.00" prints
    // ",50".
    if (inteiros == QLatin1String("0") && m.minimoInteiros == 0)
        inteiros.clear();
    while (inteiros.size() < m.minimoInteiros)
        inteiros.prepend(QLatin1Char('0'));
    if (m.milhar)
        inteiros = agrupaMilhares(inteiros);
    return decimais.isEmpty() ? inteiros : inteiros + kSeparadorDecimal + decimais;
}

// Excel's code for one number section.
QString codigoExcelNumero(const MascaraNumero& m) {
    // The integer part is rebuilt as four places with the forced zeros at the right and a comma
    // after the first: one forced digit gives "#,##0", none gives "#,###". Decimals become the
    // fixed zeros followed by the optional '#' places. Prefix and suffix are wrapped in double
    // quotes with any inner double quote removed, so ",0.00" gives "#,##0.00".
    QString codigo;
    if (m.milhar) {
        // Any comma between digit placeholders turns grouping on; four places hold one.
        codigo = QString(std::max(0, 4 - m.minimoInteiros), QLatin1Char('#')) + QString(m.minimoInteiros, QLatin1Char('0'));
        codigo.insert(1, QLatin1Char(','));
    } else {
        codigo = m.minimoInteiros > 0 ? QString(m.minimoInteiros, QLatin1Char('0')) : QStringLiteral("#");
    }
    if (m.maximoDecimais > 0)
        codigo += QLatin1Char('.') + QString(m.minimoDecimais, QLatin1Char('0')) +
                  QString(m.maximoDecimais - m.minimoDecimais, QLatin1Char('#'));
    const auto literal = [](const QString& texto) {
        return texto.isEmpty() ? QString() : QLatin1Char('"') + QString(texto).remove(QLatin1Char('"')) + QLatin1Char('"');
    };
    return literal(m.prefixo) + codigo + literal(m.sufixo);
}

// A run of n copies of one mask letter becomes a Qt date-time token. d and M go up to four
// letters, y becomes two or four digits, h becomes the 24-hour H, n means minutes and z means
// milliseconds. m means minutes right after an hour and months otherwise. Any other letter comes
// back quoted, so Qt prints it as written.
QString corridaQt(QChar letra, int n, bool aposHora) {
    switch (letra.toLower().unicode()) {
    case 'd':
        return QString(std::min(n, 4), QLatin1Char('d'));
    case 'm':
        if (aposHora)
            return QString(std::min(n, 2), QLatin1Char('m'));
        return QString(std::min(n, 4), QLatin1Char('M'));
    case 'y':
        return n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'h':
        return QString(std::min(n, 2), QLatin1Char('H'));
    case 'n':
        return QString(std::min(n, 2), QLatin1Char('m'));
    case 's':
        return QString(std::min(n, 2), QLatin1Char('s'));
    case 'z':
        return n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
    default:
        return QLatin1Char('\'') + QString(n, letra) + QLatin1Char('\'');
    }
}

} // namespace

// Only the first section decides, with literals removed and letters lowercased. Any '0' or '#'
// makes a number mask even if date letters are present. Otherwise h, n or s make it DataHora, and
// d, y or m make it Data: "dd/mm/yyyy hh:nn" is DataHora and "mm/yyyy" is Data.
TipoMascara tipoDaMascara(const QString& mascara) {
    const QString resto = semLiterais(secoes(mascara).constFirst()).toLower();
    if (resto.trimmed().isEmpty())
        return TipoMascara::Nenhuma;
    if (resto.contains(QLatin1Char('0')) || resto.contains(QLatin1Char('#')))
        return TipoMascara::Numero;
    const bool data = resto.contains(QLatin1Char('d')) || resto.contains(QLatin1Char('y')) ||
                      (resto.contains(QLatin1Char('m')) && !resto.contains(QLatin1Char('h')));
    const bool hora = resto.contains(QLatin1Char('h')) || resto.contains(QLatin1Char('n')) || resto.contains(QLatin1Char('s'));
    if (hora)
        return TipoMascara::DataHora;
    return data ? TipoMascara::Data : TipoMascara::Nenhuma;
}

QString formataNumero(double valor, const QString& mascara) {
    // NaN and infinities bypass the mask and print as Qt's number text.
    if (!std::isfinite(valor))
        return QString::number(valor);
    const QStringList partes = secoes(mascara);
    // Example: 1234.5 gives "1234,5". A value that needs an exponent keeps Qt's text, point
    // included.
    if (semLiterais(partes.constFirst()).trimmed().isEmpty()) {
        // No mask: up to 15 significant digits, as the database gave them.
        QString texto = QString::number(valor, 'g', 15);
        if (texto.contains(QLatin1Char('e')))
            return texto;
        return texto.replace(QLatin1Char('.'), kSeparadorDecimal);
    }
    const bool negativo = valor < 0;
    QString secao = partes.constFirst();
    bool sinalNaSecao = false;
    // A nonempty second section takes negatives and supplies its own sign text, so no minus is
    // added. An empty one, as in "0.00;;", falls back to the first section plus a minus.
    if (negativo && partes.size() > 1 && !partes.at(1).isEmpty()) {
        secao = partes.at(1);
        sinalNaSecao = true;
    }
    MascaraNumero m = interpretaSecao(secao);
    bool tudoZero = false;
    QString digitos = digitosFormatados(std::fabs(valor), m, tudoZero);
    // The zero section is chosen after rounding: 0.004 with "0.00;;'zero'" rounds to zero digits,
    // and the placeholder-free third section prints just "zero".
    if (tudoZero && partes.size() > 2 && !partes.at(2).isEmpty()) {
        m = interpretaSecao(partes.at(2));
        digitos = digitosFormatados(0.0, m, tudoZero);
        return m.prefixo + digitos + m.sufixo;
    }
    // A value that rounds to zero gets no minus, so -0.001 with "0.00" prints "0,00".
    const QString sinal = negativo && !sinalNaSecao && !tudoZero ? QStringLiteral("-") : QString();
    return sinal + m.prefixo + digitos + m.sufixo;
}

// Example: "dd/mm/yyyy hh:nn" gives "dd/MM/yyyy HH:mm". Quoted text is re-quoted in Qt's
// single-quote form, with inner single quotes doubled.
QString formatoQtDeData(const QString& mascara) {
    QString formato;
    bool aposHora = false;
    const QString secao = secoes(mascara).constFirst();
    for (int i = 0; i < secao.size();) {
        const QChar c = secao.at(i);
        if (ehAspa(c)) {
            const int fecha = static_cast<int>(secao.indexOf(c, i + 1));
            const QString literal = secao.mid(i + 1, fecha < 0 ? -1 : fecha - i - 1);
            formato += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
            i = fecha < 0 ? static_cast<int>(secao.size()) : fecha + 1;
            continue;
        }
        // Non-letters are copied and leave aposHora as it is, so the m in "hh:mm" still means
        // minutes.
        if (!c.isLetter()) {
            formato += c;
            ++i;
            continue;
        }
        int n = 1;
        while (i + n < secao.size() && secao.at(i + n).toLower() == c.toLower())
            ++n;
        formato += corridaQt(c, n, aposHora);
        const QChar letra = c.toLower();
        if (letra == QLatin1Char('h'))
            aposHora = true;
        else if (letra != QLatin1Char('m') && letra != QLatin1Char('n'))
            aposHora = false;
        i += n;
    }
    return formato;
}

QString formataDataHora(const QDateTime& valor, const QString& mascara) {
    if (!valor.isValid())
        return {};
    // With no mask, the time appears only when it is not exactly midnight.
    if (mascara.trimmed().isEmpty())
        return valor.toString(valor.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return valor.toString(formatoQtDeData(mascara));
}

QString formataData(const QDate& valor, const QString& mascara) {
    if (!valor.isValid())
        return {};
    // The date goes through the start of its day, so any time letters in the mask print midnight.
    return formataDataHora(valor.startOfDay(), mascara.trimmed().isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara);
}

QString formatoExcel(const QString& mascara) {
    switch (tipoDaMascara(mascara)) {
    case TipoMascara::Nenhuma:
        return {};
    case TipoMascara::Numero: {
        const QStringList partes = secoes(mascara);
        QStringList codigos;
        for (const QString& parte : partes)
            codigos.append(parte.isEmpty() ? QString() : codigoExcelNumero(interpretaSecao(parte)));
        // Empty sections keep their place between semicolons, but trailing ones are dropped. "R$
        // ,0.00;-,0.00" gives a quoted "R$ " before #,##0.00, then a quoted "-" before #,##0.00.
        while (!codigos.isEmpty() && codigos.last().isEmpty())
            codigos.removeLast();
        return codigos.join(QLatin1Char(';'));
    }
    case TipoMascara::Data:
    case TipoMascara::DataHora:
        break;
    }
    // Excel reads m after h as minutes as well; only the minute letter n differs.
    QString codigo;
    // Dates use only the first section. Quoted text is copied verbatim between double quotes, and
    // every other letter is lowercased, with n becoming m.
    const QString secao = secoes(mascara).constFirst();
    QChar aspa;
    for (const QChar c : secao) {
        if (!aspa.isNull()) {
            if (c == aspa) {
                codigo += QLatin1Char('"');
                aspa = QChar();
            } else {
                codigo += c;
            }
        } else if (ehAspa(c)) {
            aspa = c;
            codigo += QLatin1Char('"');
        } else if (c.toLower() == QLatin1Char('n')) {
            codigo += QLatin1Char('m');
        } else {
            codigo += c.toLower();
        }
    }
    return codigo;
}

} // namespace zerix::grade
