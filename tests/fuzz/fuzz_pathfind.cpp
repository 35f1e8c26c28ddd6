// PathFind route files: any bytes end in records that make sense or in the reader's own errors.
#include "routing/ArquivoPathFind.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zerix::rotas;

namespace {

void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

void confere(const QList<LinhaPathFind>& linhas) {
    // A successful read starts with a header record numbered 1.
    exige(!linhas.isEmpty() && linhas.first().cabecalho.has_value() && linhas.first().numero == 1);
    int anterior = 0;
    for (const LinhaPathFind& linha : linhas) {
        // Numbers must strictly increase but may skip, because blank lines are skipped.
        exige(linha.numero > anterior); // blank lines are skipped
        anterior = linha.numero;
        // Each record is at least one kind. A pedido excludes header and polyline, and an
        // ambiguous record excludes all the others.
        exige(linha.cabecalho || linha.polyline || linha.pedido || linha.ambigua);
        exige(!(linha.pedido && (linha.cabecalho || linha.polyline)));
        exige(!(linha.ambigua && (linha.cabecalho || linha.polyline || linha.pedido)));
        if (linha.cabecalho) {
            exige(std::isfinite(linha.cabecalho->km) && std::isfinite(linha.cabecalho->valorPedagio) &&
                  std::isfinite(linha.cabecalho->quantidadeEntregas));
            // The plate is at most 8 characters and never holds NUL.
            exige(linha.cabecalho->placa.size() <= 8 && !linha.cabecalho->placa.contains(QChar(0)));
        }
        if (linha.polyline)
            exige(!linha.polyline->contains(QChar(0)));
        if (linha.pedido) {
            exige(std::isfinite(linha.pedido->ordemCarregamento));
            // Integer codes stay below 2^53 in magnitude, the range a double holds exactly.
            exige(std::llabs(linha.pedido->sequencialPedido) < (1LL << 53));
            exige(std::llabs(linha.pedido->codigoCliente) < (1LL << 53));
            exige(linha.pedido->latitude.size() <= 10 && linha.pedido->longitude.size() <= 10);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    // The same bytes are read under both layouts. Only ErroLeituraRota and ArquivoRecusado are
    // accepted failures.
    for (LayoutPathFind layout : {LayoutPathFind::Padrao, LayoutPathFind::Monitorado}) {
        try {
            confere(leArquivoPathFind(bytes, layout));
        } catch (const ErroLeituraRota&) {
        } catch (const ArquivoRecusado&) {
        }
    }
    return 0;
}
