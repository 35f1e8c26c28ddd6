#pragma once

// "&Processar Retorno" and the "Roteirizados" tab on the console's widgets: the console's handlers
// call these, which read the console's selection and run the logic of ProcessamentoRetorno. Also
// the console's side of the return processing (TelaRetorno): the inconsistency window, the list
// reopened, the company selector focused.

#include "console/ProcessamentoRetorno.h"

#include <QObject>
#include <optional>

class TF_IntegracaoPedidosRoteirizacao;
class TF_RoteirizadosDetalhes;
class ParametrosVenda;

class RoteirizadosConsole : public QObject, public zerix::retorno::TelaRetorno {
    Q_OBJECT
public:
    // Created with the console (its FormCreate), which owns it; creates the details dialog.
    explicit RoteirizadosConsole(TF_IntegracaoPedidosRoteirizacao& console);

    // The details dialog, created once and reused for every return.
    TF_RoteirizadosDetalhes* F_RoteirizadosDetalhes = nullptr;

    void B_ProcessarRetornoClick();
    void ReabreRetornos(); // qryRetorno for the console's company and period
    void btnVisualizarDetalhesClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();

    // The focused route return of cxGridRota; none when the grid is empty.
    std::optional<qint64> retornoFocado() const;

    // TelaRetorno
    void focaEmpresa() override;
    void mostraInconsistencias(const QString& titulo, const QList<InconsistenciaRota>& inconsistencias) override;
    void reabreRetornos() override { ReabreRetornos(); }
    void atualizaPedidos() override;
    std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> abreMonitoramento(int empresa) override;

private:
    zerix::retorno::SelecaoRetorno selecao() const;
    // The view button follows the focused row: enabled only when its file was stored.
    void habilitaVisualizarArquivo();

    TF_IntegracaoPedidosRoteirizacao& console_;
};

// The return-processing columns of the console's parameter row (Q_Parametros).
zerix::retorno::ParametrosRetorno parametrosRetorno(const ParametrosVenda& parametros);
