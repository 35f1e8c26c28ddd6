#pragma once

// A base with one Ravex company, its monitoring registry pointed at a stub server, one customer
// with its type and delivery place, products, orders and vehicles.

#include "platform/banco/BancoDados.h"

#include <QString>

namespace dados_monitoramento {

inline constexpr int kEmpresa = 1;
inline constexpr qint64 kIdApi = 10;
inline constexpr qint64 kTipoCliente = 5;
inline constexpr qint64 kCliente = 100;
inline constexpr qint64 kLocal = 300;
inline constexpr qint64 kProduto1 = 21;
inline constexpr qint64 kProduto2 = 22;
inline constexpr qint64 kPedido = 1001;
inline constexpr qint64 kPedido2 = 1002;
inline constexpr qint64 kItem1 = 5001;
inline constexpr qint64 kItem2 = 5002;
inline constexpr qint64 kVeiculo = 70;
inline constexpr qint64 kTipoFrota = 8;
inline constexpr qint64 kProprietario = 9;

// Resource paths of the registry (appended to the stub's address).
inline const QString kCaminhoLogin = QStringLiteral("/oauth/token");

void preparaRegistro(const BancoDados &banco, const QString &url, const QString &layoutIntegracao = "X");
void preparaPedido(const BancoDados &banco);
void preparaVeiculo(const BancoDados &banco);
// A valid token in the registry, its window opened now.
void tokenValido(const BancoDados &banco, const QString &token);

} // namespace dados_monitoramento
