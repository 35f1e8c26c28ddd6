#pragma once

// The load manifest as the trip actions (Trafegus registration, PathFind release) read it: the
// manifest query with its orders, the assistant and trip queries, the stops with their freight
// documents and invoices, and the writes of the manifest's monitoring state.

#include "platform/banco/BancoDados.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zerix::monitoramento {

// status_monitoramento of ZERIX_VEN.ROMANEIO.
enum StatusMonitoramento { kNaoEnviado = 0, kStatus1 = 1, kStatus2 = 2, kStatus3 = 3 };

struct PedidoRomaneio {
    qint64 sequencialPedido = 0;
    QString rotaMonitoramentoId; // empty when the order has no route id at PathFind
    QString rotaMonitoramentoPoi;
    bool rotaMonitoramentoPendente() const { return rotaMonitoramentoId.isEmpty(); }
};

// The manifest query: manifest, vehicle and driver, and the manifest's orders in loading order.
struct RomaneioMonitoramento {
    bool existe = false;
    qint64 sequencialRomaneio = 0;
    QString idViagemTrafegus; // empty when the trip was never registered
    int statusMonitoramento = kNaoEnviado;
    qint64 codigoVeiculo = 0;
    qint64 codigoMotorista = 0;
    QString placaVeiculo; // blanks removed
    QString tipoRodado;   // Trafegus vehicle type, empty when unknown
    QString cpfCnpjMotorista;
    QString nome; // driver
    qint64 idEntidadeMotorista = 0;
    QString idMotoristaTrafegus;
    QString polylineRoteirizador;
    QList<PedidoRomaneio> pedidos;

    // The first row's route id, "0" as the query gives it when the order has none.
    QString rotaMonitoramentoId() const;
    // Order numbers as the messages show them.
    QString primeiroPedido() const;
    QString primeiroPedidoSemRota() const;
};

// Trafegus vehicle type by tipo_rodado ("00" → "1", ...); empty for any other value.
QString tipoVeiculoTrafegus(const QString& tipoRodado);

RomaneioMonitoramento LeRomaneioMonitoramento(const BancoDados& banco, int empresa, qint64 romaneio);
// status_monitoramento (null read as 0), and whether the manifest exists for the company.
std::optional<int> LeStatusMonitoramento(const BancoDados& banco, int empresa, qint64 romaneio);

// The assistant query (carrier, driver and the two assistants).
struct AjudantesRomaneio {
    bool existe = false;
    QString razaoSocial;
    QString motoristaNome;
    qint64 idEntidadeEntregador = 0;
    QString cpfCnpjEntregador;
    QString entregadorNome;
    qint64 idEntidadeEntregador2 = 0;
    QString cpfCnpjEntregador2;
    QString entregadorNome2;
    QString veiculoDescricao;
    bool possuiEntregador = false;
};
AjudantesRomaneio LeAjudantesRomaneio(const BancoDados& banco, int empresa, qint64 romaneio);

// The trip query: one row per manifest that is not cancelled and has invoices and a carrier.
struct ViagemRomaneio {
    bool existe = false;
    QString viagCodigoExterno;
    QString viagTtraCodigo;
    QString viagPgpgCodigo;
    QString documentoTransportador;
    QString razaoSocial;
    qint64 idEntidade = 0;
    double viagValorCarga = 0;
};
// A company of 0 means any.
ViagemRomaneio LeViagemRomaneio(const BancoDados& banco, int empresa, qint64 romaneio);

struct LocalViagem {
    qint64 codigoCliente = 0;
    QString nomeFantasia;
    QString endereco;
    QString numero;
    QString municipio;
    QString bairro;
    QString estado;
    QString cep;
    QString latitude;
    QString longitude;
    QString cnpj;
    QString codigoMunicipioIbge;
};

struct NotaConhecimento {
    QString numero;
    QString pedido;
    double valor = 0;
};
struct ConhecimentoViagem {
    qint64 idCte = 0;
    QString numero;
    double valor = 0;
    QList<NotaConhecimento> notas;
};

struct OrigemViagem {
    QString nomeFantasia, endereco, cep, numero, bairro, cidade, uf, latitude, longitude;
};

// Everything the trip body carries besides the trip query's row.
struct DadosCorpoViagem {
    QStringList placas;
    QStringList cpfsMotoristas;
    OrigemViagem origem;
    QList<LocalViagem> locais;
    QList<QList<ConhecimentoViagem>> conhecimentosLocais; // one list per stop
    std::optional<LocalViagem> destino;
    std::optional<ConhecimentoViagem> conhecimentoDestino;
};
DadosCorpoViagem LeDadosCorpoViagem(const BancoDados& banco, int empresa, qint64 romaneio);

// The route-point query: the route points of the manifest's orders, one per (point, route id).
struct PontoRota {
    QString poi;
    QString rotaId;
};
QList<PontoRota> LePontosRota(const BancoDados& banco, int empresa, qint64 romaneio);

// Writes of the manifest's monitoring state and of the ids Trafegus handed out.
void GravaStatusMonitoramento(const BancoDados& banco, qint64 romaneio, int status);
void GravaViagemTrafegus(const BancoDados& banco, qint64 romaneio, qint64 idViagem);
void GravaVeiculoTrafegus(const BancoDados& banco, qint64 codigoVeiculo, qint64 id);
void GravaPessoaTrafegus(const BancoDados& banco, qint64 idEntidade, qint64 id);

// Texts of the stop columns.
QString trocaLetras(const QString& texto);                        // "Ç", "Ã", "Õ" → "C", "A", "O"
QString enderecoLocal(const QString& rua, const QString& numero); // street + "," + number, ≤ 50
QString soDigitos(const QString& texto);

} // namespace zerix::monitoramento
