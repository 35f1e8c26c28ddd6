#pragma once

// PathFind's route return file: fixed-width lines of three kinds (header opening a route,
// polyline of the route's path, routed order), in two layouts. Turns the file's bytes into
// records; knows nothing of the database.

#include "routing/LeituraArquivoRota.h"

#include <optional>

namespace zerix::rotas {

enum class LayoutPathFind {
    Padrao,     // processaRetorno
    Monitorado, // processaRetorno14_6: order lines carry the monitoring route identifiers
};

// The first line must be a header of exactly this length.
constexpr int kTamanhoCabecalhoPathFind = 90;

struct CabecalhoPathFind {
    QString placa;
    double quantidadeEntregas = 0;
    double km = 0;
    double valorPedagio = 0;
};

struct PedidoPathFind {
    QString placa;
    double ordemCarregamento = 0;
    qint64 codigoCliente = 0;
    qint64 sequencialPedido = 0;
    QString latitude;
    QString longitude;
    // Monitored layout only.
    QString rotaCodigo;
    QString rotaId;
    QString rotaPoi;
};

// One line of the file, in file order. A header line that contains "POLY" is also a polyline.
struct LinhaPathFind {
    int numero = 0;
    std::optional<CabecalhoPathFind> cabecalho;
    std::optional<QString> polyline;
    std::optional<PedidoPathFind> pedido;
};

// Raises ArquivoRecusado when the first line is missing, is not 90 characters long or
// does not begin with HEADER; ErroLeituraRota for a malformed number or a non-text line.
QList<LinhaPathFind> leArquivoPathFind(const QByteArray& bytes, LayoutPathFind layout);

} // namespace zerix::rotas
