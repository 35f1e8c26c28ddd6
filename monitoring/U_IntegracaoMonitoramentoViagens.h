#pragma once

// The trip-monitoring screen: the manifest panel, the progress memo and the operations panel.
// A thin shell over MonitoramentoViagens, which does the work and writes the memo through this
// screen.

#include "monitoring/SessaoMonitoramento.h"
#include "plugin/C_Form5.h"

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The host's entry to the trip actions of one manifest, and what it says of a wrong number.
inline const QString kTituloMonitoramentoViagem = QStringLiteral("Monitoramento de Viagem");
inline const QString kAvisoNumeroRomaneio =
    QStringLiteral("Informe o número do romaneio (um número maior que zero).");

class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form5,
                                          public zerix::monitoramento::MemoMonitoramento,
                                          public zerix::monitoramento::SessaoMonitoramento {
    Q_OBJECT
public:
    TF_IntegracaoMonitoramentoViagens(BancoDados banco, TransporteHttp &http, Interacao &interacao,
                                      QWidget *dono = nullptr);

    zerix::monitoramento::MonitoramentoViagens &logica() override { return logica_; }
    // Hides the screen and shows it again modally, so that the person reads the memo.
    void mostraLog() override;

    // The console's hand-over: a new screen for the company with its manifest and operations
    // panels hidden, shown while its handler runs.
    static zerix::monitoramento::AbreSessaoMonitoramento abridor(BancoDados banco, TransporteHttp &http,
                                                                 Interacao &interacao, QWidget *dono);

    // The trip actions of one manifest (the host's "Monitoramento de Viagem"): a new screen for
    // the company and manifest with its manifest and operations panels, started (FormShow).
    static std::unique_ptr<TF_IntegracaoMonitoramentoViagens> paraRomaneio(BancoDados banco, TransporteHttp &http,
                                                                            Interacao &interacao, int empresa,
                                                                            double romaneio, QWidget *dono = nullptr);

    // The manifest number the person types for the host's entry (asked again while it is no
    // number greater than zero); none when the person gave up.
    static std::optional<qint64> pedeRomaneio(Interacao &interacao);

    // Public fields a caller sets before showing the screen.
    int &vCodigoEmpresa() { return logica_.vCodigoEmpresa(); }
    double &vSequencialRomaneio() { return logica_.vSequencialRomaneio(); }

    QWidget *pnlRomaneio = nullptr;
    QWidget *pnlOperacoes = nullptr;
    QGroupBox *grpProgresso = nullptr;
    QTextEdit *memoRetorno = nullptr;
    QLabel *lblRomaneio = nullptr;
    QLabel *lblTransportador = nullptr;
    QLabel *lblPlaca = nullptr;
    QPushButton *btn_Envia = nullptr;
    QPushButton *btnCorrige = nullptr;
    QPushButton *btnCancela = nullptr;
    QPushButton *btnEnviaCarga = nullptr;
    QPushButton *btnProcessaRetorno = nullptr;
    QPushButton *btnCancelaRota = nullptr;
    QPushButton *btnEnviaPedidos = nullptr;

    void FormShow();
    void exibirLog(const QString &texto, zerix::monitoramento::CorLog cor) override;

    // What the memo shows, one entry per line written.
    QList<zerix::monitoramento::LinhaMemo> linhasMemo() const { return linhas_; }

private:
    QWidget *montaPainelRomaneio();
    QWidget *montaPainelOperacoes();

    zerix::monitoramento::MonitoramentoViagens logica_;
    Interacao &interacao_;
    QList<zerix::monitoramento::LinhaMemo> linhas_;
};
