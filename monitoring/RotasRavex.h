#pragma once

// Ravex 2.0: route retrieval ("Processa Retorno"). Asks Ravex for the routes planned in the day
// after the resource's pointer and turns every route into a route-return row and a load manifest
// for the route's vehicle, with every accepted order linked to it in its loading position.
// Each route is written in a transaction of its own: a route whose items cannot be read leaves
// nothing, a rejected order writes nothing and undoes nothing already accepted.

#include "monitoring/ConversaMonitoramento.h"

namespace zerix::monitoramento {

// One route of the route list reply.
struct RotaRavex {
    QString id;
    double distanciaMetros = 0;
    QString placa;
};

// One element of the route items reply.
struct ItemRotaRavex {
    qint64 numeroPedido = 0;
    double ordemCarregamento = 0;
};

// The replies read into records; a reply of the wrong shape raises Erro with the reason.
QList<RotaRavex> LeRotas(const Json &resposta);
QList<ItemRotaRavex> LeItensRota(const Json &resposta);

inline const QString kNomeArquivoRavex = QStringLiteral("Retorno Integração RAVEX");
inline const QString kVeiculoNaoCadastradoRavex =
    QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração");

class RotasRavex {
public:
    explicit RotasRavex(ConversaMonitoramento &conversa) : c_(conversa) {}

    bool obterRotas(qint64 idApi, const QString &recurso);
    bool obterItensRota(qint64 idApi, const QString &recurso, const QString &placa,
                        qint64 idRetornoRoteirizador);

    QString vIdRota;

private:
    bool importaRota(qint64 idApi, const RotaRavex &rota, const FalhaOperacao &falha,
                     const RespostaMonitoramento &resposta);
    qint64 codigoVeiculo(const QString &placa);
    bool rotaJaImportada(const QString &idRota);
    QString motivoRecusa(qint64 pedido);
    void vinculaPedido(qint64 pedido, double ordem, const QString &placa, qint64 idRetorno);

    ConversaMonitoramento &c_;
    QString primeiroIdItens_;
};

} // namespace zerix::monitoramento
