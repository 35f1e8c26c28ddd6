#pragma once

#include "routing/EscritoresRemessa.h"

// Roadnet customer file: the fixed-width customer file with "," as the coordinates' decimal
// character (GravaRemessaClienteRoadnet, declared in EscritoresRemessa.h).
