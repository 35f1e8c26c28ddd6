#pragma once

// Details of one route return: its load manifests and, for the focused manifest, its orders in
// loading order; with cross docking, the switch of each manifest and the three buttons that
// switch them all. The logic is routing/CrossDocking.h; this form only shows it.

#include "platform/grade/ModeloGrade.h"
#include "plugin/C_Form5.h"
#include "routing/CrossDocking.h"

#include <functional>
#include <optional>

class GradeDados;

// The columns of the dialog's two grids (manifests, and the orders of the manifest in focus); the
// batch command romaneios prints its tables with the same captions and masks.
QList<ColunaGrade> colunasRomaneiosDetalhes();
QList<ColunaGrade> colunasPedidosDetalhes();
class QLabel;
class QToolButton;
class TDataModule_Library;

class TF_RoteirizadosDetalhes : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_RoteirizadosDetalhes(QWidget *dono, TDataModule_Library &modulo);

    // The route return shown at the next display (the focused row of the console's qryRetorno).
    void defineRetorno(qint64 idRetornoRoteirizador);
    std::optional<qint64> retorno() const { return idRetorno_; }
    // Points the dialog at the return and shows it modally, maximised.
    int abre(qint64 idRetornoRoteirizador);

    QLabel *lblRetorno = nullptr;
    GradeDados *cxGridPedidos = nullptr;        // manifests
    GradeDados *cxGridPedidosDetalhe = nullptr; // orders of the focused manifest
    QWidget *pnlCrossDocking = nullptr;
    QToolButton *btnSelecionarTodos = nullptr;
    QToolButton *btnDesmarcarTodos = nullptr;
    QToolButton *btnInverterSelecao = nullptr;

    // Reloads both lists for the current return and applies the visibility by parameters.
    void AbreListas();

public slots:
    void cxGridPedidosCrossDockingChange(int registro);
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();

protected:
    void FormShow() override;

private:
    void criaGrades();
    void criaBotoes();
    void aplicaVisibilidade();
    void carregaRomaneios();
    void mostraPedidosDoRomaneio();
    int registroDoRomaneio(qint64 romaneio) const;
    void alteraERecarrega(const std::function<void()> &alteracao);

    TDataModule_Library &modulo_;
    std::optional<qint64> idRetorno_;
    QList<zerix::crossdocking::RomaneioRetorno> romaneios_;
    QList<zerix::crossdocking::PedidoRetorno> pedidos_;
    zerix::crossdocking::ParametrosDetalhes parametros_;
    bool carregando_ = false; // values set by the form itself are not the person's changes
};
