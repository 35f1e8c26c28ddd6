#pragma once

// The "Carga Inicial" tab on the console's widgets: the console's handlers call these, which read
// the console's selection and grids and run the logic of CargaInicial.

#include "console/CargaInicial.h"

#include <QObject>
#include <memory>

class TF_IntegracaoPedidosRoteirizacao;

class CargaInicialConsole : public QObject {
    Q_OBJECT
public:
    // Created with the console, which owns it.
    explicit CargaInicialConsole(TF_IntegracaoPedidosRoteirizacao& console);
    ~CargaInicialConsole() override;

    // The tab's logic over the console's grids, created on first use (after DBSync attached the
    // session).
    CargaInicial& carga();
    // What the buttons read from the screen now.
    ConsoleCarga dados() const;

    void pgCargaInicialChange();
    void CarregaClientesCarga();
    void btnSelecionarTodosProdutosClick();
    void btnDesmarcarTodosProdutosClick();
    void btnInverterSelecaoProdutosClick();
    void btnCargaProdutosClick();
    void btnSelecionarTodosVeiculosClick();
    void btnDesmarcarTodosVeiculosClick();
    void btnInverterSelecaoVeiculosClick();
    void btnCargaVeiculosClick();
    void SpeedButton2Click();

private:
    void marca(ModoMarcacaoCarga modo, TipoListaCarga tipo);
    void mostraArquivoGravado();

    TF_IntegracaoPedidosRoteirizacao& console_;
    std::unique_ptr<CargaInicial> carga_;
};
