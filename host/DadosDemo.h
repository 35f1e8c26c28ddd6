#pragma once

#include "platform/banco/BancoDados.h"

#include <QDate>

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

// The route loop's part of the demo (DadosDemoRotas.cpp): each company's own supplier and trip
// category, and imported routes with their manifests, stored files, cross docking and loading
// started, so that every tab, the details dialog and every colour rule show something.
void criaRotasDemo(const BancoDados& banco, const QDate& hoje);

// The Ravex invoiced trip's part of the demo (DadosDemoViagensRavex.cpp): the trip resources in the Ravex
// company's registry and manifests of that company ready to send (vehicle, driver, orders with NF-e
// and items, one manifest covered by a CT-e).
void criaViagensRavexDemo(const BancoDados& banco, const QDate& hoje);

// SEFAZ registration of the demo's customers, as the NF-e gateway of `zerix servicos` reports it:
// most are enabled in their state; some are not enabled (their orders are held back by the SEFAZ
// check before generation); some have several registrations of which only their own is enabled.
enum class SituacaoSefazDemo { Habilitado, NaoHabilitado, VariasInscricoes };
SituacaoSefazDemo SituacaoSefazClienteDemo(int codigoCliente);

// What the outside services read, filled in (DadosDemoServicos.cpp): every order's VALOR as the sum
// of its items, the demo's cities with their IBGE codes, customers and delivery places with the
// coordinates of their city, and a carrier for every vehicle owner's document. Rows already
// filled are left as they are.
void completaDadosDemoServicos(const BancoDados& banco);
// Only the orders' VALOR (for the mass of orders the benchmarks create).
void valorizaPedidosDemo(const BancoDados& banco);

// The trip actions' part of the demo (DadosDemoViagens.cpp): a Trafegus company and a PathFind
// company with their monitoring registry and manifests ready to send.
inline constexpr int kEmpresaDemoTrafegus = 1;
inline constexpr int kEmpresaDemoPathFind = 3;
void criaViagensDemo(const BancoDados& banco, const QDate& hoje);
