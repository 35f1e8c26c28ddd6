#pragma once

// The trip-monitoring screen's logic without widgets: start (FormShow), the action handler shared
// by every button and the dispatchers per action. The screen (U_IntegracaoMonitoramentoViagens)
// and the batch commands drive it; the memo lines go to the MemoMonitoramento given.

#include "monitoring/ConversaMonitoramento.h"
#include "monitoring/RomaneioMonitoramento.h"

#include "platform/interacao/Interacao.h"

#include <functional>

namespace zerix::monitoramento {

// Captions of the actions (actionButton).
inline const QString kAcaoEnvia = QStringLiteral("Envia");
inline const QString kAcaoResolve = QStringLiteral("Resolve");
inline const QString kAcaoCancela = QStringLiteral("Cancela");
inline const QString kAcaoEnviaCarga = QStringLiteral("Envia Carga");
inline const QString kAcaoEnviaPedido = QStringLiteral("Envia Pedido");
inline const QString kAcaoProcessaRetorno = QStringLiteral("Processa Retorno");
inline const QString kAcaoCancelaRota = QStringLiteral("Cancela Rota");

inline const QString kPerguntaCancelamento = QStringLiteral("Atenção! Confirma o cancelamento?!");

class MonitoramentoViagens {
public:
    MonitoramentoViagens(BancoDados banco, TransporteHttp &http, MemoMonitoramento &memo,
                         Interacao &interacao);

    // Fields a caller sets before FormShow.
    int &vCodigoEmpresa() { return conversa_.vCodigoEmpresa; }
    double &vSequencialRomaneio() { return conversa_.vSequencialRomaneio; }
    double vSequencialPedido = 0;
    QString vForm;
    bool vViagemFaturada = false;
    // The vehicle of the console's current row, read at each "Envia Carga".
    std::function<qint64()> veiculoAtual;

    ConversaMonitoramento &conversa() { return conversa_; }

    void FormShow();

    // The manifest panel's data (CarregaDadosRomaneio at FormShow): the manifest query, and for
    // Trafegus the assistant and trip queries.
    void CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio);
    RomaneioMonitoramento romaneio;
    AjudantesRomaneio ajudantes;
    ViagemRomaneio viagem;
    // "Transportador:" of the panel: the driver's code and name.
    QString textoTransportador() const;

    // Button handlers. Each returns false when the action ended in a failure (the memo says why).
    bool btn_EnviaClick();
    bool btnCorrigeClick();
    bool btnCancelaClick();
    bool btnEnviaCargaClick();
    bool btnEnviaPedidosClick();
    bool btnProcessaRetornoClick();
    bool btnCancelaRotaClick();

private:
    bool executaAcao(const QString &acao, const std::function<void()> &dispatcher);
    // Parameter and state check of every action (ValidacaoViagem.h).
    bool ValidaParametrizacao(const QString &layout, qint64 idApi);
    bool prepara(const QString &layout, qint64 idApi);

    // The trip actions of Trafegus ("T") and PathFind ("P").
    bool viagemTrafegusOuPathFind(const QString &acao, const QString &layout, qint64 idApi);

    void OperacaoEnvia(const QString &layout, qint64 idApi);
    void OperacaoResolve(const QString &layout, qint64 idApi);
    void OperacaoCancela(const QString &layout, qint64 idApi);
    // The trip chains of each service.
    void EnviaRavex(qint64 idApi);
    void CancelaRavex(qint64 idApi);

    void OperacaoEnviaCarga(const QString &layout, qint64 idApi);
    void OperacaoEnviaPedido(const QString &layout, qint64 idApi);
    void OperacaoRoteirizadorRetorno(const QString &layout, qint64 idApi);
    void OperacaoRoteirizadorCancelaRotas(const QString &layout, qint64 idApi);

    ConversaMonitoramento conversa_;
    Interacao &interacao_;
    // False when an action ended in a failure that needed no abort (a refused reversal).
    bool acaoConcluida_ = true;
};

// Route cancellation: no screen presses it and no caller names the route return it would cancel,
// so it only says so.
inline const QString kCancelaRotaIndisponivel =
    QStringLiteral("O cancelamento de rotas não está disponível nesta versão.");

} // namespace zerix::monitoramento
