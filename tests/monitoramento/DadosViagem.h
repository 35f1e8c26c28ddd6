#pragma once

// A base with one company whose monitoring service is Trafegus or PathFind, its registry pointed
// at a stub server, and one load manifest ready for the trip actions: vehicle, driver, assistant,
// carrier, two orders of two customers (the first with a delivery place), their invoices, one
// active CT-e for the first order's invoice, and PathFind route ids and route points.

#include "platform/banco/BancoDados.h"

#include <QString>
#include <QVariant>

namespace dados_viagem {

inline constexpr int kEmpresa = 1;
inline constexpr qint64 kIdApi = 20;
inline constexpr qint64 kRomaneio = 900;
inline constexpr qint64 kVeiculo = 70;
inline constexpr qint64 kMotorista = 1; // CODIGO_FUNCIONARIO
inline constexpr qint64 kAjudante = 2;
inline constexpr qint64 kEntidadeMotorista = 501;
inline constexpr qint64 kEntidadeAjudante = 502;
inline constexpr qint64 kPedido1 = 1001; // loaded first: the last delivery
inline constexpr qint64 kPedido2 = 1002;
inline constexpr qint64 kCliente1 = 100;
inline constexpr qint64 kCliente2 = 101;

// The company, its sales parameters for `layout` ("T" or "P") and the registry of that service.
void preparaEmpresa(const BancoDados& banco, const QString& url, const QString& layout);
// The manifest and everything it carries.
void preparaRomaneio(const BancoDados& banco);
void defineStatus(const BancoDados& banco, int status, const QVariant& idViagem = {});

} // namespace dados_viagem
