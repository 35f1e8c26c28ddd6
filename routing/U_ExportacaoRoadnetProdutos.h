#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"

// Roadnet product file: "code;description;" per product (GravaRemessaProdutoRoadnet, declared in
// EscritoresRemessa.h), from the same queries as the fixed-width product file.

QString LinhaProdutoRoadnet(const Registro& produto);
