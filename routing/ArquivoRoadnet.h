#pragma once

// Roadnet's route return file: one routed order per line, fields separated by ";", no header;
// a change of route number starts a new route. Turns the file's bytes into records; knows
// nothing of the database.

#include "routing/LeituraArquivoRota.h"

namespace zerix::rotas {

struct LinhaRoadnet {
    int numero = 0;
    QString placa;
    double km = 0;                // decimal comma or point
    double posicao = 0;           // loading and delivery position ("." only)
    QDate data;                   // validated, not stored
    qint64 sequencialPedido = 0;
    double rota = 0;
};

// Raises ErroLeituraRota for a missing or malformed number, an impossible date, a non-text line,
// or a file without any line.
QList<LinhaRoadnet> leArquivoRoadnet(const QByteArray& bytes);

} // namespace zerix::rotas
