// Roadnet route files: any bytes end in records that make sense or in the reader's own errors.
#include "routing/ArquivoRoadnet.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zerix::rotas;

namespace {

void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    try {
        const QList<LinhaRoadnet> linhas = leArquivoRoadnet(bytes);
        // A read that does not throw must give at least one line.
        exige(!linhas.isEmpty());
        for (const LinhaRoadnet& linha : linhas) {
            // Dates must be valid and fall in years 1 to 9999.
            exige(linha.data.isValid() && linha.data.year() >= 1 && linha.data.year() <= 9999);
            exige(std::isfinite(linha.km) && std::isfinite(linha.posicao) && std::isfinite(linha.rota));
            exige(std::llabs(linha.sequencialPedido) < (1LL << 53));
            // The plate holds no NUL or ';' and has no blanks left at either end.
            exige(!linha.placa.contains(QChar(0)) && !linha.placa.contains(QLatin1Char(';')));
            exige(linha.placa == linha.placa.trimmed());
        }
    } catch (const ErroLeituraRota&) {
    }
    return 0;
}
