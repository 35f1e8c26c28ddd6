#pragma once

// Rows of the host's tables for the return-processing tests: a company with its sales
// parameters, a vehicle, customers, orders, manifests and route returns, written with SQL.

#include "platform/banco/BancoDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
inline void PrintTo(const InteracaoRoteirizada::Mensagem& m, std::ostream* os) {
    *os << (InteracaoRoteirizada::prefixo(m.tipo) + m.texto).toStdString();
}

namespace dados_retorno {

constexpr int kEmpresa = 1;
constexpr int kOutraEmpresa = 2;
constexpr int kVeiculo = 10; // plate "ABC1234"
constexpr int kModelo = 20;
constexpr int kProprietario = 30;
constexpr int kCliente = 501;

// Fixture keys stay far above what the sequences hand out to imports in the same test.
constexpr qint64 kRetorno = 9001;
constexpr qint64 kRomaneio = 7001;
constexpr qint64 kOutroRomaneio = 7002;

// Companies 1 and 2, the vehicle with its model and owner, the customer; company 1's sales
// parameters with the layout and the cross-docking switch.
void preparaBase(const BancoDados& banco, int layout, bool crossDocking = true);
void defineLayout(const BancoDados& banco, int empresa, int layout);

void insereRetorno(const BancoDados& banco, qint64 id, int empresa, const QDateTime& dataImportacao,
                   const QString& nomeArquivo = QStringLiteral("rotas.txt"), const QVariant& arquivo = QVariant(),
                   const QString& situacao = QStringLiteral("F"));
void insereRomaneio(const BancoDados& banco, qint64 romaneio, int empresa, qint64 idRetorno = kRetorno,
                    int crossDocking = 0);
// An order of the company on the manifest (0: none) with its loading and delivery positions
// (null when QVariant()).
void inserePedido(const BancoDados& banco, qint64 pedido, int empresa, qint64 romaneio,
                  const QVariant& ordemCarregamento, const QVariant& ordemEntrega = QVariant(),
                  double valor = 100);
// The order as routed by the return.
void insereRoteirizado(const BancoDados& banco, qint64 idRetorno, qint64 pedido, int ordem);
// An item of the order already in a loading lot: the manifest's loading has started.
void iniciaCarregamento(const BancoDados& banco, qint64 pedido);

// A route return with one manifest (kRomaneio) and its orders 1001, 1002, 1003 at loading
// positions 1, 2, 3 (delivery positions as given).
void retornoComRomaneio(const BancoDados& banco, const QList<QVariant>& ordensEntrega = {1, 2, 3});

// "pedido=ordem" for the manifest's orders, by order number.
QStringList ordensCarregamento(const BancoDados& banco, qint64 romaneio);
QVariant valorDe(const BancoDados& banco, const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {});

} // namespace dados_retorno
