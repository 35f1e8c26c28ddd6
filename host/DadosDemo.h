#pragma once

#include "platform/banco/BancoDados.h"

#include <QDate>

// Realistic demo data: companies (one per export layout), customers, products, vehicles and
// orders of the last 30 days in every state the console distinguishes.
void criaDadosDemo(const BancoDados& banco);

// The demo's master data only (no orders), and a mass of orders ready for routing for one of its
// companies (1 to 6) over the last 30 days: what the benchmarks measure the console with.
void criaCadastrosDemo(const BancoDados& banco);
void criaPedidosProntos(const BancoDados& banco, int empresa, int pedidos, int itensPorPedido);

// The route loop's part of the demo (DadosDemoRotas.cpp): each company's own supplier and trip
// category, and imported routes with their manifests, stored files, cross docking and loading
// started, so that every tab, the details dialog and every colour rule show something.
void criaRotasDemo(const BancoDados& banco, const QDate& hoje);
