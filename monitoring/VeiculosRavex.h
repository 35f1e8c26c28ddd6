#pragma once

// Ravex 2.0: the vehicle chain ("Envia Carga"), once per vehicle the console makes current:
// vehicle type (registered when it has no Ravex id), carrier (looked up by CNPJ/CPF), vehicle
// (registered whenever it has no Ravex id, with the carrier's Ravex id as known after the
// look-up).

#include "monitoring/ConversaMonitoramento.h"

namespace zerix::monitoramento {

struct VeiculoRavex {
    bool existe = false;
    QString transportadorId;
    QString tipoVeiculoId;
    QString frota;
    QString placa;
    double peso = 0;
    double cubagem = 0;
    double tara = 0;
    QString cnpjCpf;
    qint64 codigoTipo = 0;
    QString nomeTipo;
    qint64 codigoProprietario = 0;
    QString tipoRodado; // eixos: 2 for tipo_rodado 02 or 05, else 3
    qint64 codigoEquipamento = 0;
    QString equipamentoId;
};

// The vehicle type query (tara: the highest of the type's vehicles) and the vehicle query.
VeiculoRavex LeTipoVeiculoRavex(const BancoDados &banco, qint64 codigoEquipamento);
VeiculoRavex LeVeiculoRavex(const BancoDados &banco, qint64 codigoEquipamento);

inline const QString kTransportadoraNaoLocalizada = QStringLiteral("Transportadora não localizada");

class VeiculosRavex {
public:
    explicit VeiculosRavex(ConversaMonitoramento &conversa) : c_(conversa) {}

    void OperacaoEnviaCarga(qint64 idApi, qint64 codigoEquipamento);

    bool enviarTipoVeiculo(qint64 idApi, const QString &recurso);
    bool localizarTransportadora(qint64 idApi, const QString &recurso);
    bool enviarVeiculoRavex(qint64 idApi, const QString &recurso);

    bool vExisteTransportadora = false;

private:
    ConversaMonitoramento &c_;
    VeiculoRavex veiculo_;
};

} // namespace zerix::monitoramento
