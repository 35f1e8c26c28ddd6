/*
 * Turns query results into output text. leTabela reads every row of a Consulta into a TabelaSaida
 * with uppercased column names. tabelaAlinhada renders that table as padded columns, with control
 * characters made visible. tabelaJson builds a whole JSON array with nlohmann. EscritorTabelaJson
 * produces the same two-space JSON layout one row at a time: it gathers the text in a buffer and
 * writes it to a FILE in blocks. The streamed writer formats integers, doubles, dates and strings
 * by hand, mirroring valorJson's choices, and hands every other type to valorJson.
 */
#include "platform/saida/Saida.h"

#include "platform/banco/Consulta.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

QString textoCelula(const QVariant& valor) {
    // Nulls print as nothing, dates in Brazilian order, and doubles with up to 15 significant
    // digits. Everything else goes through textoVisivel, so an embedded newline cannot break the
    // row.
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(valor.toDouble(), 'g', 15);
    default:
        return textoVisivel(valor.toString());
    }
}

// Used only when the table gives no aDireita list, to right-align numbers.
bool numerico(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

nlohmann::ordered_json valorJson(const QVariant& valor) {
    if (valor.isNull())
        return nullptr;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return valor.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return valor.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        // Whole doubles below 9e15, under 2^53 where doubles still hold every integer, become
        // integers, so 3.0 is written as 3.
        if (numero == static_cast<double>(static_cast<long long>(numero)) && std::abs(numero) < 9e15)
            return static_cast<long long>(numero);
        return numero;
    }
    case QMetaType::QDate:
        return valor.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    case QMetaType::QByteArray:
        // Binary values have no JSON form, so they are written as Base64 text.
        return valor.toByteArray().toBase64().toStdString();
    default:
        return valor.toString().toStdString();
    }
}

} // namespace

// Every row is held in memory. Values are fetched by index, one for each column of the record.
TabelaSaida leTabela(Consulta& consulta) {
    TabelaSaida tabela;
    const QSqlRecord registro = consulta.registro();
    for (int i = 0; i < registro.count(); ++i)
        tabela.colunas.append(registro.fieldName(i).toUpper());
    while (consulta.proxima()) {
        QVariantList linha;
        for (int i = 0; i < tabela.colunas.size(); ++i)
            linha.append(consulta.valor(i));
        tabela.linhas.append(linha);
    }
    return tabela;
}

// TAB, CR and LF become backslash escapes. Other C0 and C1 controls (0x7F to 0x9F) become \x with
// two uppercase hex digits; for example, ESC becomes "\x1B".
QString textoVisivel(const QString& texto) {
    QString visivel;
    visivel.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            visivel += QStringLiteral("\\n");
        else if (u == u'\r')
            visivel += QStringLiteral("\\r");
        else if (u == u'\t')
            visivel += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            visivel += QStringLiteral("\\x") +
                       QStringLiteral("%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            visivel += c;
    }
    return visivel;
}

QString tabelaAlinhada(const TabelaSaida& tabela) {
    QList<qsizetype> larguras;
    // Each column starts as wide as its header and widens to its longest cell.
    for (const QString& coluna : tabela.colunas)
        larguras.append(coluna.size());
    QList<QStringList> textos;
    for (const QVariantList& linha : tabela.linhas) {
        QStringList celulas;
        for (int i = 0; i < linha.size(); ++i) {
            celulas.append(textoCelula(linha[i]));
            larguras[i] = std::max(larguras[i], celulas.last().size());
        }
        textos.append(celulas);
    }
    auto formata = [&](const QStringList& celulas, const QVariantList* valores) {
        QStringList partes;
        for (int i = 0; i < celulas.size(); ++i) {
            // The header row (no values) is always left-aligned. An explicit aDireita list
            // overrides type detection, and value(i) gives false past its end.
            const bool aDireita =
                valores && (tabela.aDireita.isEmpty() ? numerico(valores->at(i)) : tabela.aDireita.value(i));
            partes.append(aDireita ? celulas[i].rightJustified(larguras[i])
                                   : celulas[i].leftJustified(larguras[i]));
        }
        // Only the right end: a number in the first column keeps its alignment.
        QString linha = partes.join(QStringLiteral("  "));
        // Padding of the last column would leave trailing spaces; only those are removed.
        while (linha.endsWith(QLatin1Char(' ')))
            linha.chop(1);
        return linha + QLatin1Char('\n');
    };
    QString saida = formata(tabela.colunas, nullptr);
    for (int i = 0; i < textos.size(); ++i)
        saida += formata(textos[i], &tabela.linhas[i]);
    return saida;
}

std::string tabelaJson(const TabelaSaida& tabela) {
    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    for (const QVariantList& linha : tabela.linhas) {
        nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
        for (int i = 0; i < tabela.colunas.size(); ++i)
            objeto[tabela.colunas[i].toStdString()] = valorJson(linha.value(i));
        linhas.push_back(std::move(objeto));
    }
    return linhas.dump(2);
}

// --- JSON written as the rows come ------------------------------------------------------------

namespace {

// Buffered text is written out once it reaches 64 KiB.
constexpr std::size_t kTamanhoDescarga = 1 << 16;

// A value nlohmann prints as an integer: whole numbers that a double holds exactly (valorJson).
bool doubleInteiro(double numero) {
    // The magnitude is tested before the cast, so the cast only sees values a long long holds.
    return std::abs(numero) < 9e15 && numero == static_cast<double>(static_cast<long long>(numero));
}

template <typename Inteiro> void acrescentaInteiro(std::string& destino, Inteiro numero) {
    char digitos[24];
    // 24 characters hold any 64-bit integer: at most 20 digits plus a sign.
    const auto fim = std::to_chars(digitos, digitos + sizeof digitos, numero).ptr;
    destino.append(digitos, static_cast<std::size_t>(fim - digitos));
}

// nlohmann's own shortest round-trip digits (its dump_float), "null" for NaN and infinities.
void acrescentaDouble(std::string& destino, double numero) {
    if (!std::isfinite(numero)) {
        destino += "null";
        return;
    }
    char digitos[64];
    const char* fim = nlohmann::detail::to_chars(digitos, digitos + sizeof digitos, numero);
    destino.append(digitos, static_cast<std::size_t>(fim - digitos));
}

// nlohmann's escapes (ensure_ascii off): the seven short ones, "\u00xx" for the other control
// characters, every other byte as it is.
void acrescentaByteEscapado(std::string& destino, unsigned char c) {
    switch (c) {
    case '\b':
        destino += "\\b";
        return;
    case '\t':
        destino += "\\t";
        return;
    case '\n':
        destino += "\\n";
        return;
    case '\f':
        destino += "\\f";
        return;
    case '\r':
        destino += "\\r";
        return;
    case '"':
        destino += "\\\"";
        return;
    case '\\':
        destino += "\\\\";
        return;
    default:
        break;
    }
    if (c <= 0x1F) {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        destino.append(escape, sizeof escape);
    } else {
        destino += static_cast<char>(c);
    }
}

// The UTF-8 of a text, escaped, appended without a QByteArray in between; false (and nothing
// appended) on a lone surrogate, which only QString::toUtf8 knows how to replace.
bool acrescentaUtf16Escapado(std::string& destino, QStringView texto) {
    // Remembered so that a text with a lone surrogate can be rolled back completely.
    const std::size_t inicio = destino.size();
    const char16_t* u = texto.utf16();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = u[i];
        if (c < 0x80) {
            acrescentaByteEscapado(destino, static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            destino += static_cast<char>(0xC0 | (c >> 6));
            destino += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            destino += static_cast<char>(0xE0 | (c >> 12));
            destino += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            destino += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            const char32_t ponto = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
            destino += static_cast<char>(0xF0 | (ponto >> 18));
            destino += static_cast<char>(0x80 | ((ponto >> 12) & 0x3F));
            destino += static_cast<char>(0x80 | ((ponto >> 6) & 0x3F));
            destino += static_cast<char>(0x80 | (ponto & 0x3F));
        } else {
            // Drops the bytes already appended for this text, so the caller can redo it another
            // way.
            destino.resize(inicio);
            return false;
        }
    }
    return true;
}

// "yyyy-MM-dd" as QDate::toString(Qt::ISODate) writes the years 1 to 9999.
bool acrescentaDataIso(std::string& destino, const QDate& data) {
    // Years outside 1 to 9999 fall back to Qt's own ISO text in escreveValor.
    if (!data.isValid() || data.year() < 1 || data.year() > 9999)
        return false;
    // The template already holds the quotes; the digits go at offsets 1, 6 and 9.
    char texto[] = "\"0000-00-00\"";
    const auto digitos = [&](int posicao, int valor, int largura) {
        for (int i = largura - 1; i >= 0; --i, valor /= 10)
            texto[posicao + i] = static_cast<char>('0' + valor % 10);
    };
    // Digits are filled from the right, so year 12 becomes "0012".
    digitos(1, data.year(), 4);
    digitos(6, data.month(), 2);
    digitos(9, data.day(), 2);
    destino.append(texto, sizeof texto - 1);
    return true;
}

} // namespace

EscritorTabelaJson::EscritorTabelaJson(const QStringList& colunas, std::FILE* saida) : saida_(saida) {
    chaves_.reserve(static_cast<size_t>(colunas.size()));
    for (const QString& coluna : colunas)
        chaves_.push_back("    " + nlohmann::ordered_json(coluna.toStdString()).dump() + ": ");
    // The extra 4 KiB gives room for the row that crosses the threshold before it is flushed.
    buffer_.reserve(kTamanhoDescarga + (1 << 12));
}

void EscritorTabelaJson::escreveLinha(const QVariantList& valores) {
    // The first row opens the array; each later one closes the previous object's line with a
    // comma.
    buffer_ += primeira_ ? "[\n" : ",\n";
    primeira_ = false;
    if (chaves_.empty()) {
        // With no columns each row is an empty object, as dump(2) prints one.
        buffer_ += "  {}";
        return;
    }
    buffer_ += "  {\n";
    for (std::size_t c = 0; c < chaves_.size(); ++c) {
        buffer_ += chaves_[c];
        const qsizetype indice = static_cast<qsizetype>(c);
        // Missing trailing values are written as null.
        escreveValor(indice < valores.size() ? valores.at(indice) : QVariant());
        buffer_ += c + 1 < chaves_.size() ? ",\n" : "\n";
    }
    buffer_ += "  }";
    // Flushing happens only between rows, so the buffer can exceed the threshold by one row.
    descarregaSeCheio();
}

void EscritorTabelaJson::termina() {
    // Without any row the output is "[]", as dump(2) prints an empty array. termina must run last
    // to close the array and write what is left.
    buffer_ += primeira_ ? "[]" : "\n]";
    std::fwrite(buffer_.data(), 1, buffer_.size(), saida_);
    buffer_.clear();
}

void EscritorTabelaJson::descarregaSeCheio() {
    if (buffer_.size() < kTamanhoDescarga)
        return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), saida_);
    buffer_.clear();
}

// valorJson's choices, formatted in place.
void EscritorTabelaJson::escreveValor(const QVariant& valor) {
    if (valor.isNull()) {
        buffer_ += "null";
        return;
    }
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        acrescentaInteiro(buffer_, valor.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        acrescentaInteiro(buffer_, valor.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        if (doubleInteiro(numero))
            acrescentaInteiro(buffer_, static_cast<long long>(numero));
        else
            acrescentaDouble(buffer_, numero);
        return;
    }
    case QMetaType::QDate:
        if (!acrescentaDataIso(buffer_, valor.toDate()))
            escreveTexto(valor.toDate().toString(Qt::ISODate));
        return;
    case QMetaType::QString:
        // The QString is read straight from the variant's storage instead of through toString().
        escreveTexto(*static_cast<const QString*>(valor.constData()));
        return;
    default:
        // Every other type, such as QDateTime or QByteArray, is formatted by valorJson and dumped.
        buffer_ += valorJson(valor).dump();
        return;
    }
}

void EscritorTabelaJson::escreveTexto(QStringView texto) {
    buffer_ += '"';
    if (acrescentaUtf16Escapado(buffer_, texto)) {
        buffer_ += '"';
        return;
    }
    // Removes the opening quote; nlohmann's dump adds its own quotes around the text that toUtf8
    // produced with its replacement for the lone surrogate.
    buffer_.pop_back();
    buffer_ += nlohmann::ordered_json(texto.toUtf8().toStdString()).dump();
}

void escreveTabelaJson(const QStringList& colunas, int quantidade,
                       const std::function<QVariantList(int)>& linha, std::FILE* saida) {
    EscritorTabelaJson escritor(colunas, saida);
    for (int i = 0; i < quantidade; ++i)
        escritor.escreveLinha(colunas.isEmpty() ? QVariantList() : linha(i));
    escritor.termina();
}
