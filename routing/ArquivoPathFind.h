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
// Any other line is a polyline when "POLY" stands before column 17, where its path starts (a
// "POLY" further on is free text of an order line, such as a point of interest "POLYCLINICA").
// A line with "POLY" there whose order fields also read as an order cannot be told apart:
// it is `ambigua` and carries neither kind.
struct LinhaPathFind {
    int numero = 0;
    std::optional<CabecalhoPathFind> cabecalho;
    std::optional<QString> polyline;
    std::optional<PedidoPathFind> pedido;
    bool ambigua = false;
};

// Blank lines are skipped (line numbers still count them); the first line that is not blank
// must be the header. Raises ArquivoRecusado when there is none, it is not 90 characters long or
// does not begin with HEADER; ErroLeituraRota for a malformed number or a non-text line.
QList<LinhaPathFind> leArquivoPathFind(const QByteArray& bytes, LayoutPathFind layout);

} // namespace zerix::rotas
