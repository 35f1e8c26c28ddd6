#include "routing/TextoRemessa.h"

#include "platform/texto/windows1252.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <optional>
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
struct Decimal {
    bool negativo = false;
    QString inteiros;
    QString fracao;

    bool zero() const {
        const auto soZeros = [](const QString& t) { return t.count(QLatin1Char('0')) == t.size(); };
        return soZeros(inteiros) && soZeros(fracao);
    }
};

std::optional<Decimal> decimalDeTexto(QString texto) {
    texto = texto.trimmed();
    Decimal d;
    if (texto.startsWith(QLatin1Char('-')) || texto.startsWith(QLatin1Char('+'))) {
        d.negativo = texto.startsWith(QLatin1Char('-'));
        texto.remove(0, 1);
    }
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    d.inteiros = ponto < 0 ? texto : texto.left(ponto);
    d.fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    const auto soDigitos = [](const QString& t) {
        for (const QChar c : t)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        return true;
    };
    if ((d.inteiros.isEmpty() && d.fracao.isEmpty()) || !soDigitos(d.inteiros) || !soDigitos(d.fracao))
        return std::nullopt;
    while (d.inteiros.startsWith(QLatin1Char('0')))
        d.inteiros.remove(0, 1);
    return d;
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
        char texto[400];
        const auto fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed);
        return decimalDeTexto(QString::fromLatin1(texto, fim.ptr - texto));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (auto d = decimalDeTexto(valor.toString()))
            return d;
        if (bool ok = false; valor.toString().trimmed().toDouble(&ok), ok)
            return decimalDe(QVariant(valor.toString().trimmed().toDouble()));
        return std::nullopt;
    default:
        return decimalDeTexto(valor.toString());
    }
}

// Rounds half away from zero to `casas` fraction digits (the fraction then has exactly that many).
Decimal arredonda(Decimal d, int casas) {
    QString digitos = d.inteiros + d.fracao.leftJustified(casas, QLatin1Char('0'), true);
    const bool sobe = d.fracao.size() > casas && d.fracao.at(casas) >= QLatin1Char('5');
    if (sobe) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0 && digitos.at(i) == QLatin1Char('9'); --i)
            digitos[i] = QLatin1Char('0');
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
        else
            digitos[i] = QChar(digitos.at(i).unicode() + 1);
    }
    d.inteiros = digitos.left(digitos.size() - casas);
    d.fracao = digitos.right(casas);
    while (d.inteiros.startsWith(QLatin1Char('0')))
        d.inteiros.remove(0, 1);
    return d;
}

QString comMilhares(const QString& inteiros) {
    QString resultado;
    for (qsizetype i = 0; i < inteiros.size(); ++i) {
        if (i > 0 && (inteiros.size() - i) % 3 == 0)
            resultado += QLatin1Char('.');
        resultado += inteiros.at(i);
    }
    return resultado;
}

} // namespace

QString FormataCampo(const QString& valor, QChar tipo, int largura) {
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    while (inicio < fim && valor.at(inicio).unicode() <= ' ')
        ++inicio;
    while (fim > inicio && valor.at(fim - 1).unicode() <= ' ')
        --fim;
    // Widths count characters as the file writes them (one byte each in Windows-1252).
    QString campo = zerix::texto::inicioWindows1252(valor.mid(inicio, fim - inicio), largura);
    const qsizetype falta = largura - zerix::texto::larguraWindows1252(campo);
    if (falta > 0 && tipo == QLatin1Char('A'))
        campo.append(QString(falta, QLatin1Char(' ')));
    else if (falta > 0 && tipo == QLatin1Char('N'))
        campo.prepend(QString(falta, QLatin1Char('0')));
    return campo;
}

QString LimpaTexto(const QString& valor, bool removeSimbolos) {
    QString texto = valor;
    for (const auto& [letras, substituta] : letrasAcentuadas())
        for (const QChar letra : letras)
            texto.replace(letra, substituta);
    if (removeSimbolos)
        for (const QChar simbolo : simbolosRemovidos())
            texto.remove(simbolo);
    return texto;
}

QString Espacos(int n) {
    return QString(qMax(n, 0), QLatin1Char(' '));
}

QString TrocaCaractere(const QString& valor, QChar de, QChar para) {
    QString texto = valor;
    return texto.replace(de, para);
}

QString NumeroMascara(const QVariant& valor, int casas, QChar separador) {
    const std::optional<Decimal> lido = decimalDe(valor);
    if (!lido)
        return {};
    constexpr int kDigitosInteiros = 13;
    const Decimal d = arredonda(*lido, casas);
    if (d.inteiros.size() > kDigitosInteiros)
        return QString(kDigitosInteiros + casas + 2, QLatin1Char('#'));
    // Leading zeros are blank, but a zero value keeps one zero before the separator.
    const QString inteiros = lido->zero() ? QStringLiteral("0") : d.inteiros;
    const QString sinal = d.negativo && !d.zero() ? QStringLiteral("-") : QString();
    return sinal + inteiros + separador + d.fracao;
}

QString NumeroInteiroMascara(const QVariant& valor, int casas, QChar separador) {
    const std::optional<Decimal> lido = decimalDe(valor);
    if (!lido)
        return {};
    const Decimal inteiro = arredonda(*lido, 0);
    return NumeroMascara(QString(inteiro.negativo ? QStringLiteral("-") : QString()) + inteiro.inteiros +
                             QStringLiteral(".0"),
                         casas, separador);
}

QString NumeroMilharTresCasas(const QVariant& valor) {
    const Decimal d = arredonda(decimalDe(valor).value_or(Decimal{}), 3);
    const QString inteiros = d.inteiros.isEmpty() ? QStringLiteral("0") : d.inteiros;
    const QString sinal = d.negativo && !d.zero() ? QStringLiteral("-") : QString();
    return sinal + comMilhares(inteiros) + QLatin1Char(',') + d.fracao;
}

QString TextoValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    if (valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float)
        return valor.toString();
    const std::optional<Decimal> d = decimalDe(valor);
    if (!d)
        return valor.toString();
    QString fracao = d->fracao;
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    const QString inteiros = d->inteiros.isEmpty() ? QStringLiteral("0") : d->inteiros;
    const QString sinal = d->negativo && !d->zero() ? QStringLiteral("-") : QString();
    return sinal + inteiros + (fracao.isEmpty() ? QString() : QLatin1Char(',') + fracao);
}
