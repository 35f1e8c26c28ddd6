#pragma once

#include "platform/interacao/Interacao.h"
#include "plugin/C_Form5.h"
#include "registry/ConsultaClienteSefaz.h"

class GradeDados;
class QLabel;
class QProgressBar;

// "Consulta Cliente Sefaz": the batch check shown as a modal dialog. The dialog opens at once and
// the run starts as soon as it is on the screen, each result showing as it arrives; the dialog
// then stays open with one grid row per checked order until closed. Without a screen (batch
// commands) the run happens without a window.
class TF_ConsultaClienteSefazMultiSelecao : public TF_Single_Form5, public Progresso {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Consulta Cliente Sefaz");

    TF_ConsultaClienteSefazMultiSelecao(QWidget *dono, const BancoDados &Data_Base,
                                        TransporteHttp &transporte, ListaPedidosSefaz &pedidos,
                                        Interacao &interacao);

    // Entry of the console: shows the dialog (and so runs the check) when a ticked order asks for it.
    void gerenciaConsultaClienteSefaz();

    ConsultaClienteSefaz &consulta() { return consulta_; }

    GradeDados *cxGridPedidos = nullptr; // memPedidos
    QProgressBar *cxProgressBar = nullptr;
    QLabel *cxLblProgressBar = nullptr;

    // Progresso: the dialog's own bar and label.
    void inicia(int maximo, const QString &texto) override;
    void avanca(int posicao, const QString &texto) override;
    void termina() override;

signals:
    // The run is over (the grid holds every result).
    void consultaConcluida();

protected:
    void FormShow() override;

private:
    void executaConsulta();
    void mostraResultado();

    Interacao &interacao_;
    ConsultaClienteSefaz consulta_;
    int linhasMostradas_ = 0; // results already in the grid
    bool executada_ = false;
};
