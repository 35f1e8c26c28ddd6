#include "routing/ArquivoRoadnet.h"

namespace zerix::rotas {

namespace {

constexpr int kCamposUsados = 6;

LinhaRoadnet leLinha(QStringView linha, int numero) {
    // Fields after the sixth are ignored; missing ones are empty.
    QList<QStringView> campos = linha.split(QLatin1Char(';'));
    while (campos.size() < kCamposUsados)
        campos.append(QStringView());

    LinhaRoadnet lida;
    lida.numero = numero;
    lida.placa = apara(campos[0]);
    // Roadnet may write the distance with a decimal comma; every comma becomes a point. A bad
    // value is reported as the file has it.
    const QString km = campos[1].toString().replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> valorKm = numeroPonto(QStringView(km).trimmed());
    lida.km = valorKm ? *valorKm : lerNumero(campos[1], numero, QStringLiteral("quilometragem da rota"));
    lida.posicao = lerNumero(campos[2], numero, QStringLiteral("posição do pedido na rota"));
    lida.data = lerDataAnoMesDia(campos[3], numero, QStringLiteral("data"));
    lida.sequencialPedido = lerInteiro(campos[4], numero, QStringLiteral("número do pedido"));
    lida.rota = lerNumero(campos[5], numero, QStringLiteral("número da rota"));
    return lida;
}

} // namespace

QList<LinhaRoadnet> leArquivoRoadnet(const QByteArray& bytes) {
    const QString texto = decodificaArquivo(bytes);
    const QList<QStringView> linhas = divideLinhas(texto);
    QList<LinhaRoadnet> resultado;
    resultado.reserve(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        exigeTexto(linhas[i], i + 1);
        if (!linhaEmBranco(linhas[i]))
            resultado.append(leLinha(linhas[i], i + 1));
    }
    if (resultado.isEmpty())
        throw ErroLeituraRota(QStringLiteral("O arquivo está vazio."));
    return resultado;
}

} // namespace zerix::rotas
