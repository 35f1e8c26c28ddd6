// Visilog's replies: any bytes as a SOAP reply body, as a routes answer and as a request envelope
// end in values that make sense or in the readers' own errors; any text placed in an envelope is
// read back exactly.
#include "routing/MensagensVisilog.h"

#include <cstdint>
#include <cstdlib>

using namespace zerix::visilog;

namespace {

constexpr qint64 kMaiorInteiro = (1LL << 53) - 1;

void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

void respostaSoap(const QByteArray& bytes) {
    const RespostaSoap resposta = interpretaRespostaSoap(bytes, QStringLiteral("getRotasPer"));
    exige(resposta.temFalha || resposta.falha.isEmpty());
    try {
        const QString resultado = leRespostaSoap(bytes, QStringLiteral("getRotasPer"));
        exige(resposta.erroLeitura.isEmpty() && !resposta.temFalha && resposta.temResultado);
        exige(resultado == resposta.resultado);
    } catch (const ErroServicoVisilog& erro) {
        exige(!erro.mensagem().isEmpty());
    }
}

void rotas(const QString& texto) {
    try {
        for (const RotaVisilog& rota : leRotasVisilog(texto)) {
            for (const PedidoRotaVisilog& pedido : rota.pedidos) {
                exige(std::llabs(pedido.sequencialPedido) <= kMaiorInteiro);
                exige(std::llabs(pedido.sequenciaRota) <= kMaiorInteiro);
                exige(std::llabs(pedido.rotaVisilog) <= kMaiorInteiro);
                const qint64 ordem = ordemCarregamentoVisilog(rota, pedido);
                exige(ordem == rota.pedidos.size() - pedido.sequenciaRota + 1);
            }
        }
    } catch (const ErroRotasVisilog& erro) {
        exige(!erro.mensagem().isEmpty());
    }
}

void envelope(const QString& valor) {
    try {
        const ChamadaSoap chamada =
            leChamadaSoap(envelopeSoap({QStringLiteral("getRotas"), {{QStringLiteral("SeacAut"), valor}}}));
        exige(chamada.operacao == QLatin1String("getRotas"));
        exige(chamada.parametros.size() == 1 && chamada.parametros[0].second == valor);
    } catch (const ErroServicoVisilog&) {
        // Only a value XML cannot carry is refused.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    const QString texto = QString::fromUtf8(bytes);
    respostaSoap(bytes);
    rotas(texto);
    try {
        leChamadaSoap(bytes);
    } catch (const ErroServicoVisilog&) {
    }
    envelope(texto);
    return 0;
}
