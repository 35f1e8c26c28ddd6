#pragma once

// Roadnet route import: every change of route number in the file opens a load manifest
// (RotaRomaneio); the orders get their loading and delivery positions.

#include "routing/ArquivoRoadnet.h"
#include "routing/ImportacaoRotas.h"
#include "routing/RotaRomaneio.h"

namespace zerix::rotas {

// The import of a file already read into memory.
ResultadoImportacaoRotas importaRoadnet(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                        const QByteArray& bytes, Interacao& interacao, Progresso& progresso,
                                        const OpcoesImportacaoRotas& opcoes);

} // namespace zerix::rotas
