#pragma once

// PathFind: the release of a trip whose orders PathFind routed. Envia confirms the loading of the
// manifest's route points and asks for the release; Resolve asks again or polls until PathFind
// reports the release DONE; Cancela reverts a release. status_monitoramento: 0 → 1 (loading
// confirmed) → 2 (release requested) → 3 (released) → 0 (reverted).

#include "monitoring/ConversaMonitoramento.h"
#include "monitoring/RomaneioMonitoramento.h"

namespace zerix::monitoramento {

// The confirmation body: one object with the route id and every route point, as texts.
Json CorpoConfirmacaoCarregamento(const QList<PontoRota>& pontos);

class ViagemPathFind {
public:
    explicit ViagemPathFind(ConversaMonitoramento& conversa) : c_(conversa) {}

    // The actions; the state check of ValidaParametrizacao ran before.
    void Envia(qint64 idApi);
    void Resolve(qint64 idApi);
    bool Cancela(qint64 idApi);

    bool ConfirmarCarregamento(qint64 idApi, const QString& recurso);
    bool LiberarViagem(qint64 idApi, const QString& recurso);
    bool ConsultarLiberacaoViagem(qint64 idApi, const QString& recurso);
    bool ReverterLiberacaoViagem(qint64 idApi, const QString& recurso);

private:
    // The request to the release address of the manifest's route; a hard failure records the
    // URL as the request ("Apenas url: ").
    RespostaMonitoramento chamaLiberacao(qint64 idApi, const QString& recurso, MetodoHttp metodo,
                                         const FalhaOperacao& falha, QString& url);
    QString numeroRomaneio() const;
    qint64 romaneio() const { return static_cast<qint64>(c_.vSequencialRomaneio); }

    ConversaMonitoramento& c_;
};

} // namespace zerix::monitoramento
