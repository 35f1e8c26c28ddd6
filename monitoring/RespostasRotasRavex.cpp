#include "monitoring/RotasRavex.h"

#include <cmath>

namespace zerix::monitoramento {

namespace {

QString textoJson(const Json &valor) {
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_number())
        return QString::fromStdString(valor.dump());
    return {};
}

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

// The member data: absent or null is an empty list; anything but an array is a wrong reply.
const Json *dados(const Json &resposta) {
    if (!resposta.is_object())
        throw Erro(QStringLiteral("resposta não é um objeto JSON"));
    const auto membro = resposta.find("data");
    if (membro == resposta.end() || membro->is_null())
        return nullptr;
    if (!membro->is_array())
        throw Erro(QStringLiteral("o membro data não é uma lista"));
    return &*membro;
}

} // namespace

QList<RotaRavex> LeRotas(const Json &resposta) {
    QList<RotaRavex> rotas;
    const Json *lista = dados(resposta);
    if (!lista)
        return rotas;
    for (const Json &elemento : *lista) {
        if (!elemento.is_object())
            throw Erro(QStringLiteral("rota que não é um objeto JSON"));
        RotaRavex rota;
        if (const auto id = elemento.find("id"); id != elemento.end())
            rota.id = textoJson(*id).trimmed();
        if (rota.id.isEmpty())
            throw Erro(QStringLiteral("rota sem id"));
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
    const Json *lista = dados(resposta);
    if (!lista)
        return itens;
    double ordemAnterior = 0;
    for (const Json &elemento : *lista) {
        ItemRotaRavex item;
        item.ordemCarregamento = ordemAnterior;
        if (elemento.is_object()) {
            if (const auto pedido = elemento.find("pedido");
                pedido != elemento.end() && pedido->is_object()) {
                if (const auto numero = pedido->find("numero"); numero != pedido->end()) {
                    const double valor = numeroJson(*numero);
                    if (valor == std::floor(valor) && std::fabs(valor) < 9.0e15)
                        item.numeroPedido = static_cast<qint64>(valor);
                }
                if (const auto ordem = pedido->find("ordemCarregamento");
                    ordem != pedido->end() && !ordem->is_null())
                    item.ordemCarregamento = numeroJson(*ordem);
            }
        }
        ordemAnterior = item.ordemCarregamento;
        itens.append(item);
    }
    return itens;
}

} // namespace zerix::monitoramento
