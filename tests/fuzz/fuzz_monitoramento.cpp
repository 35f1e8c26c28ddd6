// Replies of the monitoring services: any bytes give a field text or nothing
// (getCamposJsonString), and route replies give records or the reader's own error.
#include "monitoring/RegistroMonitoramento.h"
#include "monitoring/RotasRavex.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zerix::monitoramento;

namespace {

// Aborting turns a broken property into a crash that libFuzzer reports together with its input.
void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

// Both readers run on the same JSON. Erro is an accepted outcome, and any other exception escapes
// as a crash.
void confereRotas(const Json &json) {
    try {
        for (const RotaRavex &rota : LeRotas(json)) {
            exige(!rota.id.isEmpty());
            exige(std::isfinite(rota.distanciaMetros));
        }
    } catch (const Erro &) {
    }
    try {
        for (const ItemRotaRavex &item : LeItensRota(json))
            exige(std::isfinite(item.ordemCarregamento));
    } catch (const Erro &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    // Whatever the bytes, a field text read by getCamposJsonString must hold only ASCII characters
    // (below 0x80).
    for (const char *nome : {"id", "data", "success", "access_token", "token"}) {
        const QString valor = getCamposJsonString(bytes, QString::fromLatin1(nome));
        for (const QChar c : valor)
            exige(c.unicode() < 0x80);
    }
    // Input nested too deeply is dropped before parsing.
    if (!profundidadeAceitavel(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        return 0;
    // With exceptions off, invalid JSON yields a discarded value instead of throwing.
    const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!json.is_discarded())
        confereRotas(json);
    return 0;
}
