#pragma once

// Trafegus: the trip of a load manifest. Envia looks the vehicle, driver, first assistant and
// carrier up at Trafegus (registering whatever is missing), registers the trip with its origin,
// stops, CT-e and invoices, and puts it into effect; Resolve retries the effect; Cancela cancels
// the trip. The manifest's status_monitoramento follows: 0 → 1 (registered) → 2 (in effect) →
// 3 (cancelled).

#include "monitoring/ConversaMonitoramento.h"
#include "monitoring/RomaneioMonitoramento.h"

namespace zerix::monitoramento {

// The trip body (InserirViagem), indented by two blanks; `agora` is the workstation's time.
Json CorpoViagemTrafegus(const ViagemRomaneio& viagem, const DadosCorpoViagem& dados,
                         const QString& coordenadas, const QDateTime& agora);
// ISO 8601 with milliseconds and the UTC offset: 2026-03-02T09:15:30.000-03:00.
QString dataIsoComFuso(const QDateTime& data);
// The fixed bodies of the effect and cancellation calls.
QByteArray corpoNovoStatusViagem(int novoStatus);

// An id member of a Trafegus reply: whether the reply names it (at any depth, outside the error
// members) and its value when that is a usable id.
struct IdResposta {
    bool presente = false;
    std::optional<qint64> id;
};
IdResposta IdTrafegus(const RespostaMonitoramento& resposta, const char* membro);
// A usable id: a whole number above zero (a number, or a text of digits) no larger than 2^53 - 1.
std::optional<qint64> IdTrafegusValido(const Json& valor);

class ViagemTrafegus {
public:
    ViagemTrafegus(ConversaMonitoramento& conversa, bool& viagemFaturada)
        : c_(conversa), vViagemFaturada_(viagemFaturada) {}

    // The actions; the state check of ValidaParametrizacao ran before. False: the action failed.
    bool Envia(qint64 idApi);
    bool Resolve(qint64 idApi);
    bool Cancela(qint64 idApi);

    bool BuscarVeiculoTrafegus(qint64 idApi, const QString& recurso);
    bool EnviarVeiculoTrafegus(qint64 idApi, const QString& recurso);
    bool BuscarMotorista(qint64 idApi, const QString& recurso);
    bool EnviarMotorista(qint64 idApi, const QString& recurso);
    bool BuscarAjudante(qint64 idApi, const QString& recurso);
    bool EnviarAjudante(qint64 idApi, const QString& recurso);
    bool BuscarTransportador(qint64 idApi, const QString& recurso);
    bool EnviarTransportador(qint64 idApi, const QString& recurso);
    bool InserirViagem(qint64 idApi, const QString& recurso);
    bool AtualizarViagem(qint64 idApi, const QString& recurso);
    bool CancelarViagem(qint64 idApi, const QString& recurso);

private:
    struct Busca {
        RespostaMonitoramento resposta;
        std::optional<qint64> codigo;
    };
    Busca busca(qint64 idApi, const QString& recurso, const QString& progresso, const FalhaOperacao& falha,
                const QString& chaveUrl, const QString& identificador, const QString& chaveLog);
    void leCodigoAplicacao(qint64 idApi);
    void avisaViagemTalvezCadastrada();
    RespostaMonitoramento registra(qint64 idApi, const QString& recurso, const QString& progresso,
                                   const FalhaOperacao& falha, const Json& corpo);
    bool falhaRelatada(const QString& recurso, const QString& identificador, const RespostaMonitoramento& r,
                       const Json& corpo, const QString& chave);
    void mudaStatus(qint64 idApi, const QString& recurso, int novoStatus, const FalhaOperacao& falha,
                    RespostaMonitoramento& resposta, QString& corpo);
    void carrega();
    [[noreturn]] void recusa(const QString& identificador, const QString& mensagem);
    QString numeroRomaneio() const;

    ConversaMonitoramento& c_;
    bool& vViagemFaturada_;
    RomaneioMonitoramento romaneio_;
    AjudantesRomaneio ajudantes_;
    ViagemRomaneio viagem_;
};

} // namespace zerix::monitoramento
