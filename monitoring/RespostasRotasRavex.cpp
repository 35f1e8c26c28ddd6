/*
 * Turns route-service JSON replies into route lists and route item lists. Both readers insist on a
 * top-level object whose data member is an array, and throw Erro on any malformed element, so a
 * caller can tell a broken reply from a real empty list. The readers keep no shared state; each
 * call walks one reply in array order.
 */
#include "monitoring/RotasRavex.h"

#include <cmath>

namespace zerix::monitoramento {

namespace {

// Strings come back as they are and numbers as their JSON text (42 gives "42", 3.5 gives "3.5").
// Null, booleans, objects and arrays give an empty text.
QString textoJson(const Json &valor) {
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_number())
        return QString::fromStdString(valor.dump());
    return {};
}

// A text number is trimmed and may use a comma as the decimal separator: " 1234,5 " reads as
// 1234.5. Text that does not parse, parses to infinity or NaN, and any other JSON type all read as
// 0.
double numeroJson(const Json &valor) {
    if (valor.is_number())
        return valor.get<double>();
    if (valor.is_string()) {
        bool ok = false;
        const double numero = QString::fromStdString(valor.get<std::string>())
                                  .trimmed()
                                  .replace(QLatin1Char(','), QLatin1Char('.'))
                                  .toDouble(&ok);
        if (ok && std::isfinite(numero))
            return numero;
    }
    return 0;
}

// The member data, which must be a list: a reply without it cannot say "no routes".
const Json& dados(const Json& resposta) {
    if (!resposta.is_object())
        throw Erro(QStringLiteral("resposta não é um objeto JSON"));
    const auto membro = resposta.find("data");
    if (membro == resposta.end() || !membro->is_array())
        throw Erro(QStringLiteral("o membro data não é uma lista"));
    return *membro;
}

// An order number or a loading position: a positive whole number (a number or a text holding
// one); anything else makes the reply unusable.
qint64 numeroPositivo(const Json& valor, const char* oQue) {
    std::optional<qint64> numero;
    // Integers and texts pass through textoJson. A float is printed with 17 significant digits, so
    // 12.0 reaches idDaResposta as "12". Booleans, null, objects and arrays leave numero empty and
    // throw.
    if (valor.is_number_integer() || valor.is_number_unsigned() || valor.is_string())
        numero = idDaResposta(textoJson(valor));
    else if (valor.is_number_float())
        numero = idDaResposta(QString::number(valor.get<double>(), 'g', 17));
    // The message quotes at most the first 40 characters of the dumped value.
    if (!numero)
        throw Erro(QStringLiteral("%1 inválido: %2")
                       .arg(QString::fromLatin1(oQue), QString::fromStdString(valor.dump()).left(40)));
    return *numero;
}

} // namespace

// Each route must be an object whose id, trimmed, passes textoIdUtilizavel. A missing distance
// leaves the RotaRavex default in place. The plate is read only from an object-valued veiculo
// member, and the key is matched exactly as "Placa".
QList<RotaRavex> LeRotas(const Json &resposta) {
    QList<RotaRavex> rotas;
    for (const Json& elemento : dados(resposta)) {
        if (!elemento.is_object())
            throw Erro(QStringLiteral("rota que não é um objeto JSON"));
        RotaRavex rota;
        if (const auto id = elemento.find("id"); id != elemento.end())
            rota.id = textoJson(*id).trimmed();
        if (!textoIdUtilizavel(rota.id))
            throw Erro(QStringLiteral("rota sem id utilizável"));
        if (const auto distancia = elemento.find("distanciaAjustadaemMetros"); distancia != elemento.end())
            rota.distanciaMetros = numeroJson(*distancia);
        if (const auto veiculo = elemento.find("veiculo"); veiculo != elemento.end() && veiculo->is_object())
            if (const auto placa = veiculo->find("Placa"); placa != veiculo->end())
                rota.placa = textoJson(*placa);
        rotas.append(rota);
    }
    return rotas;
}

QList<ItemRotaRavex> LeItensRota(const Json &resposta) {
    QList<ItemRotaRavex> itens;
    // The first item inherits 0 when it has no loading order of its own.
    double ordemAnterior = 0;
    for (const Json& elemento : dados(resposta)) {
        if (!elemento.is_object())
            throw Erro(QStringLiteral("item que não é um objeto JSON"));
        const auto pedido = elemento.find("pedido");
        if (pedido == elemento.end() || !pedido->is_object())
            throw Erro(QStringLiteral("item sem pedido"));
        const auto numero = pedido->find("numero");
        if (numero == pedido->end())
            throw Erro(QStringLiteral("pedido sem número"));
        ItemRotaRavex item;
        item.numeroPedido = numeroPositivo(*numero, "número do pedido");
        // A missing or null ordemCarregamento repeats the previous item's order: orders 3, null, 5
        // read as 3, 3, 5. A present value must still be a positive whole number.
        item.ordemCarregamento = ordemAnterior;
        if (const auto ordem = pedido->find("ordemCarregamento"); ordem != pedido->end() && !ordem->is_null())
            item.ordemCarregamento = static_cast<double>(numeroPositivo(*ordem, "ordem de carregamento"));
        ordemAnterior = item.ordemCarregamento;
        itens.append(item);
    }
    return itens;
}

} // namespace zerix::monitoramento
