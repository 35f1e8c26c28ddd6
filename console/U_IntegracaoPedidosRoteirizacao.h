#pragma once

#include "console/ConsultasPedidos.h"
#include "monitoring/SessaoMonitoramento.h"
#include "platform/interacao/Interacao.h"
#include "plugin/C_Form5.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

class GradeDados;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QSettings;
class QTabWidget;
class QToolButton;
class CargaInicialConsole;
class RoteirizadosConsole;
class TDataModule_Library;

// The routing integration console: the company and the period, the order lists by integration
// state with their ticks, and the buttons of the actions that work on them. The form only wires
// widgets to the logic: the queries live in ConsultasPedidos, the actions in their own units.
//
// It is also the progress panel (pnlProgressBar) that every long action moves.
class TF_IntegracaoPedidosRoteirizacao : public TF_Single_Form5, public Progresso {
    Q_OBJECT
public:
    TF_IntegracaoPedidosRoteirizacao(QWidget *dono, TDataModule_Library &modulo);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    TDataModule_Library &modulo() const { return modulo_; }
    Interacao &interacao() const;

    // The trip-monitoring screen of the Ravex 2.0 commands (order send, vehicle load, route
    // retrieval): the screen itself, or in a batch run a session that prints its memo.
    zerix::monitoramento::AbreSessaoMonitoramento abreMonitoramento;

    // --- what the console offers to its actions
    int empresaSelecionada() const; // cmbEmpresa's key value; 0 when none is selected
    QDate dataInicial() const;
    QDate dataFinal() const;
    ParametrosVenda Q_Parametros; // the selected company's sales parameters
    int layout() const { return Q_Parametros.layout(); }
    GradeDados *grade(ListaPedidos lista) const;
    bool listaAberta(ListaPedidos lista) const;
    // The order list of the tab in front under "Pedidos"; none on "Roteirizados".
    std::optional<ListaPedidos> listaAtiva() const;
    // Query column names of an open list, in the query's order.
    QStringList camposLista(ListaPedidos lista) const;
    // Selects a company as the person does in the selector (close-up included); false when the
    // selector does not offer it.
    bool selecionaEmpresa(int codigo);

    // --- Progresso: the panel at the bottom
    void inicia(int maximo, const QString &texto) override;
    void avanca(int posicao, const QString &texto) override;
    void termina() override;
    void contaPassos(const QString& acao, int deslocamento) override;

    // --- toolbar
    QToolButton *B_Localizar = nullptr;
    QToolButton *B_Gerar = nullptr;
    QToolButton *B_ProcessarRetorno = nullptr;

    // --- "Pedidos"
    QTabWidget *pgPrincipal = nullptr;
    QWidget *tabPedidos = nullptr;
    QWidget *pnlTop = nullptr;
    QComboBox *cmbEmpresa = nullptr;
    QDateEdit *edtDataInicial = nullptr;
    QDateEdit *edtDataFinal = nullptr;
    QTabWidget *pgPedidos = nullptr;
    QWidget *tabPedidoPendente = nullptr;
    QWidget *tabPedidosInconsistente = nullptr;
    QWidget *tabPedidoEnviado = nullptr;
    QWidget *tabPedidoRoteirizado = nullptr;
    GradeDados *cxGridPendentes = nullptr;
    GradeDados *cxGridInconsistentes = nullptr;
    GradeDados *cxGridEnviados = nullptr;
    GradeDados *cxGridRota = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QToolButton *btnExportaExcel = nullptr;
    QToolButton *b_SelecionarTodosEnviados = nullptr;
    QToolButton *b_DesmarcarTodosEnviados = nullptr;
    QToolButton *b_InverterSelecaoEnviados = nullptr;
    QToolButton *SpeedButton1 = nullptr; // sent list to Excel
    QToolButton *SpeedButton3 = nullptr; // print the inconsistent list
    QToolButton *btnVisualizarDetalhes = nullptr;
    QToolButton *btnExcluirRota = nullptr;
    QToolButton *btnVisualizarArq = nullptr;

    // --- "Carga Inicial"
    QWidget *tbCargaInicial = nullptr;
    QTabWidget *pgCargaInicial = nullptr;
    QWidget *tbProdutos = nullptr;
    QWidget *tbVeiculos = nullptr;
    QWidget *tbCargaClientes = nullptr;
    GradeDados *cxGridProdutos = nullptr;
    GradeDados *cxGridVeiculos = nullptr;
    GradeDados *cxGridCargaClientes = nullptr;
    QToolButton *btnSelecionarTodosProdutos = nullptr;
    QToolButton *btnDesmarcarTodosProdutos = nullptr;
    QToolButton *btnInverterSelecaoProdutos = nullptr;
    QToolButton *btnCargaProdutos = nullptr;
    QToolButton *btnSelecionarTodosVeiculos = nullptr;
    QToolButton *btnDesmarcarTodosVeiculos = nullptr;
    QToolButton *btnInverterSelecaoVeiculos = nullptr;
    QToolButton *btnCargaVeiculos = nullptr;
    QDateEdit *cxDtInicialCargaDados = nullptr;
    QDateEdit *cxDtFinalCargaDados = nullptr;
    QToolButton *SpeedButton2 = nullptr; // customers' load

    // --- progress panel
    QWidget *pnlProgressBar = nullptr;
    QProgressBar *cxProgressBar = nullptr;
    QLabel *cxLblProgressBar = nullptr;

    // Initial state; public so that the batch commands prepare the hidden console as showing it
    // would.
    void FormShow() override;

    // What the console keeps for the person between sessions (the grids' widths and order, the
    // last company and period), per database user. Only a console on a screen keeps anything:
    // the batch commands start from the session's company and the dates they are given.
    QSettings *configuracao() const { return configuracao_.get(); }
    QString chaveUsuario() const;

public slots:
    void cmbEmpresaCloseUp();
    void Q_ParametrosAfterOpen();
    void Q_PedidosAfterOpen();
    void Q_PedidosEnviadosAfterOpen();
    void Q_PedidosInconsistenteAfterOpen();
    void B_LocalizarClick();
    void pgPrincipalChange();
    void tabPedidosShow();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void b_SelecionarTodosEnviadosClick();
    void b_DesmarcarTodosEnviadosClick();
    void b_InverterSelecaoEnviadosClick();
    void btnExportaExcelClick();
    void SpeedButton1Click();
    void SpeedButton3Click();

    // Actions built with the remessa generation, the return processing, the imported routes and
    // the initial loads. Their slots are wired to the buttons already; they do nothing yet.
    void B_GerarClick();
    void B_ProcessarRetornoClick();
    void pgCargaInicialChange();
    void CarregaClientesCarga();
    void ReabreRetornos(); // qryRetorno
    void btnVisualizarDetalhesClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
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
    struct EstadoLista {
        GradeDados *grade = nullptr;
        bool aberta = false;
        QStringList campos;
    };

    void criaBarraFerramentas();
    QWidget *criaAbaPedidos();
    QWidget *criaPainelFiltro();
    QWidget *criaAbaLista(ListaPedidos lista);
    QWidget *criaAbaRoteirizados();
    QWidget *criaAbaCargaInicial();
    QWidget *criaPainelProgresso();
    void conecta(QToolButton *botao, void (TF_IntegracaoPedidosRoteirizacao::*slot)());

    void reabreQ_Empresa();
    void reabreQ_Parametros();
    void aplicaLayoutNaAbertura();
    void abreLista(ListaPedidos lista);
    void aplicaMascaras(GradeDados &grade);
    void exportaGrade(GradeDados &grade);
    void defineVisivelNaBarra(QWidget *controle, bool visivel);
    void lembraPreferencias();
    void guardaSelecao();
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    static void defineAbaVisivel(QTabWidget *abas, QWidget *aba, bool visivel);
    EstadoLista &estado(ListaPedidos lista);
    const EstadoLista &estado(ListaPedidos lista) const;

    TDataModule_Library &modulo_;
    EstadoLista pendentes_;
    EstadoLista enviados_;
    EstadoLista inconsistentes_;
    QElapsedTimer ultimaPintura_;
    struct Contagem {
        QString acao;
        int deslocamento = 0;
    };
    std::optional<Contagem> contagem_; // what the panel counts ("Gravando pedido"), if it counts
    QString textoContagem(int posicao) const;
    void pintaPainel();
    RoteirizadosConsole *roteirizados_ = nullptr; // "&Processar Retorno" and "Roteirizados"
    CargaInicialConsole *cargaInicial_ = nullptr; // "Carga Inicial"
    std::unique_ptr<QSettings> configuracao_;
};
