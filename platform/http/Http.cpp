/*
 * Shared helpers of the HTTP requests: a case-insensitive lookup of a reply header,
 * percent-encoding of one URL value, and escaping of the five XML special characters.
 */
#include "platform/http/Http.h"

// Gives the first header whose name matches ignoring case, so "content-type" finds "Content-Type".
// With none it gives an empty array, the same result as a header sent with an empty value.
QByteArray RespostaHttp::cabecalho(const QByteArray& nome) const {
    for (const auto& [chave, valor] : cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

QString CodificaUrl(const QString& valor) {
    // Only RFC 3986's unreserved characters stay as they are; everything else, '/' and '+'
    // included, is percent-encoded from its UTF-8 bytes.
    return QString::fromLatin1(valor.toUtf8().toPercentEncoding());
}

QString EscapaXml(const QString& texto) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&':
            saida += QLatin1String("&amp;");
            break;
        case '<':
            saida += QLatin1String("&lt;");
            break;
        case '>':
            saida += QLatin1String("&gt;");
            break;
        case '"':
            saida += QLatin1String("&quot;");
            break;
        case '\'':
            saida += QLatin1String("&apos;");
            break;
        default:
            saida += c;
        }
    }
    return saida;
}
