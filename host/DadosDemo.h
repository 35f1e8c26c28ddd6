#pragma once

#include "platform/banco/BancoDados.h"

// Realistic demo data: companies (one per export layout), customers, products, vehicles and
// orders of the last 30 days in every state the console distinguishes.
void criaDadosDemo(const BancoDados& banco);

// Points every outside-service setting of the base (NF-e gateway parameters, one row per company,
// created when missing; the monitoring registry's addresses, path kept) at the services
// simulator's address "http://127.0.0.1:PORTA". criaDadosDemo ends with it.
void apontaServicosParaSimulador(const BancoDados& banco, const QString& url);

// The demo's master data only (no orders), and a mass of orders ready for routing for one of its
// companies (1 to 6) over the last 30 days: what the benchmarks measure the console with.
void criaCadastrosDemo(const BancoDados& banco);
void criaPedidosProntos(const BancoDados& banco, int empresa, int pedidos, int itensPorPedido);
