/*
 * Finds the value of a named member anywhere in a JSON text, with every failure yielding an empty
 * text. The text is first reduced to ASCII and checked for nesting depth. It is then parsed and
 * searched depth-first, matching keys case-insensitively after trimming. Members with empty or
 * null values are skipped, so the search goes on to later members.
 */
#include "monitoring/RegistroMonitoramento.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zerix::monitoramento {

namespace {

using Json = nlohmann::ordered_json;

// Texts of scalar values as the reply writes them; null has none.
QString textoDoValor(const Json &valor) {
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_null())
        return {};
    // Numbers and booleans come back as their JSON text, so 12 gives "12" and true gives "true".
    return QString::fromStdString(valor.dump());
}

// Depth-first walk in member order. Throws on an array that has no object first.
std::optional<QString> procura(const Json &objeto, const QString &nome) {
    for (auto membro = objeto.begin(); membro != objeto.end(); ++membro) {
        const Json &valor = membro.value();
        if (valor.is_object()) {
            // A nested object is searched fully before the next sibling member, so a deeper match
            // can win over a later one at the top level.
            if (auto achado = procura(valor, nome))
                return achado;
        } else if (valor.is_array()) {
            if (valor.empty() || !valor.front().is_object())
                throw std::invalid_argument("array sem objeto");
            // Only the first element of an array is searched. An empty array, or one whose first
            // element is not an object, throws, and getCamposJsonString then returns empty for the
            // whole lookup.
            if (auto achado = procura(valor.front(), nome))
                return achado;
        } else if (QString::fromStdString(membro.key()).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            const QString texto = textoDoValor(valor);
            if (!texto.isEmpty())
                return texto;
        }
    }
    return std::nullopt;
}

std::string paraAscii(const QString &texto) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(texto.size()));
    for (const char32_t codigo : texto.toUcs4())
        ascii.push_back(codigo < 0x80 ? static_cast<char>(codigo) : '?');
    return ascii;
}

} // namespace

// Counts bracket nesting outside strings and stops at the first level beyond
// kProfundidadeMaximaJson; brackets inside strings, including escaped quotes, do not count.
bool profundidadeAceitavel(std::string_view json) {
    int profundidade = 0;
    bool emTexto = false;
    bool escape = false;
    for (const char c : json) {
        if (emTexto) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' || c == '[') {
            if (++profundidade > kProfundidadeMaximaJson)
                return false;
        } else if (c == '}' || c == ']') {
            --profundidade;
        }
    }
    return true;
}

QString getCamposJsonString(const QString &json, const QString &value) {
    try {
        const std::string ascii = paraAscii(json);
        if (!profundidadeAceitavel(ascii))
            return {};
        // Parse errors throw and are caught below; a root that is an array or a scalar also yields
        // empty.
        const Json objeto = Json::parse(ascii);
        if (!objeto.is_object())
            return {};
        return procura(objeto, value).value_or(QString());
    } catch (const std::exception &) {
        return {};
    }
}

// The bytes are decoded as UTF-8 before the same lookup.
QString getCamposJsonString(const QByteArray &json, const QString &value) {
    return getCamposJsonString(QString::fromUtf8(json), value);
}

} // namespace zerix::monitoramento
