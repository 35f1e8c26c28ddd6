#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"

// Vehicle file of the fixed-width family (PathFind; Roadnet takes the same file).

// qryRemessaVeiculo: the active vehicles under key 2, by plate.
extern const QString kSqlRemessaVeiculo;

// One 71-character line of the vehicle file.
void LinhaVeiculo(const Registro& veiculo, LinhaArquivo& linha);
