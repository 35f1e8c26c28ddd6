#pragma once

#include "platform/banco/BancoDados.h"

// Realistic demo data: companies (one per export layout), customers, products, vehicles and
// orders of the last 30 days in every state the console distinguishes.
void criaDadosDemo(const BancoDados& banco);
