#pragma once

// A Ravex invoiced trip on top of the monitoring base (DadosMonitoramento): the trip resources in
// the registry, manifest 500 with the vehicle and both orders, an NF-e per order with its items
// (the first covered by a CT-e), and the Ravex ids of customer, products, vehicle and owner.

#include "platform/banco/BancoDados.h"

#include <QString>

namespace dados_viagem_ravex {

inline constexpr qint64 kRomaneio = 500;
inline constexpr qint64 kSaida1 = 7001; // order 1001
inline constexpr qint64 kSaida2 = 7002; // order 1002
inline constexpr qint64 kNota1 = 8001;  // of kSaida1, with a CT-e
inline constexpr qint64 kNota2 = 8002;  // of kSaida2, without
inline constexpr qint64 kNotaCancelada = 8003;
inline constexpr qint64 kItemNota1 = 9001; // kNota1, by the bale
inline constexpr qint64 kItemNota2 = 9002; // kNota1, by the kilogram
inline constexpr qint64 kItemNota3 = 9003; // kNota2

// Paths of the trip resources (appended to the stub's address).
inline const QString kCaminhoLocalizaViagem = QStringLiteral("/api/viagem/identificador/");
inline const QString kCaminhoViagem = QStringLiteral("/api/viagem");

void preparaViagem(const BancoDados& banco);
// Every Ravex id of the trip stored, as after a complete Envia: trip 3001, deliveries 4001
// (order 1002) and 4002 (order 1001), invoices 5001 and 5002, items 6001 to 6003.
void viagemIntegrada(const BancoDados& banco);

} // namespace dados_viagem_ravex
