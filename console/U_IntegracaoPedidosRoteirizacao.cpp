/*
 * Builds the main console window: a toolbar, the company and period filter, the order-list tabs
 * (Pendentes, Inconsistentes, Enviados, Roteirizados), the initial-load tabs and a progress panel,
 * with every button and tab signal run through protegido. Which buttons and tabs show follows the
 * export layout in the selected company's parameters, re-read whenever the company changes. The
 * caption and the Ravex changes are applied only once, at FormShow. The returns tab and the
 * initial-load tabs are handled by RoteirizadosConsole and CargaInicialConsole, to which the
 * matching handlers forward. The progress panel limits its repaints, and the last company and
 * period are kept per database user in a settings file.
 */
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"

#include "console/CargaInicialConsole.h"
#include "console/ColunasConsole.h"
#include "console/GeracaoRemessaConsole.h"
#include "console/RoteirizadosConsole.h"
#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_ExportaGrid.h"
#include "plugin/U_Rotinas.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caption before FormShow, and for any layout outside 1 to 5.
const QString kTituloPadrao = QStringLiteral("Integração Roteirização");
// Shown when the print button finds no displayed inconsistent rows.
const QString kSemInconsistentes =
    QStringLiteral("ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão");
// Shared by the date boxes and by the period in the printed header.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The long actions repaint at most this often, however many steps they report.
constexpr qint64 kIntervaloPinturaMs = EventosEspacados::kIntervaloMs;
// Percent format of the progress bar, restored whenever a step count ends.
const QString kFormatoPercentual = QStringLiteral("%p%");

// Window caption of each export layout; any other layout keeps the console's own.
QString tituloDoLayout(int layout) {
    switch (layout) {
    case 1:
        return QStringLiteral("Integração Pedidos Roteirizador");
    case 2:
        return QStringLiteral("Integração Pedidos - Visilog");
    case 3:
        return QStringLiteral("Integração Pedidos Pathfind");
    case 4:
        return QStringLiteral("Integração Pedidos Ravex 2.0");
    case 5:
        return QStringLiteral("Integração Pedidos Roadnet");
    default:
        return kTituloPadrao;
    }
}

// Layouts 2 to 5 bring routes back: "&Processar Retorno" and the "Roteirizados" tab depend on
// this.
bool retornaRotas(int layout) {
    return layout >= 2 && layout <= 5;
}
// Only layouts 3 to 5 show "Carga Inicial". Example: layout 2 (Visilog) has returns but no initial
// load, and layout 1 has neither.
bool temCargaInicial(int layout) {
    return layout >= 3 && layout <= 5;
}

// Roadnet (layout 5) loads products and customers, not vehicles.
void aplicaAbasCargaRoadnet(TF_IntegracaoPedidosRoteirizacao& console) {
    // Applied at show time and on every entry into "Carga Inicial". Other layouts keep whatever
    // sub-tabs aplicaLayoutNaAbertura left.
    if (console.layout() != 5)
        return;
    QTabWidget* abas = console.pgCargaInicial;
    abas->setTabVisible(abas->indexOf(console.tbCargaClientes), true);
    abas->setTabVisible(abas->indexOf(console.tbProdutos), true);
    abas->setTabVisible(abas->indexOf(console.tbVeiculos), false);
}

// A date box that takes a typed date however it was reached: a click anywhere in it, or the whole
// text selected, starts the typing at the day, so "01122026" or "01/12/2026" gives 01/12/2026.
class CampoData : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // The base handler runs first. When the click opened the calendar popup, the selection is left
    // alone; otherwise typing restarts at the day.
    void mousePressEvent(QMouseEvent *evento) override {
        QDateEdit::mousePressEvent(evento);
        if (!calendarWidget()->isVisible())
            setSelectedSection(QDateTimeEdit::DaySection);
    }
    // Tab or a click into the box selects the day, so a date typed in full overwrites from its
    // start.
    void focusInEvent(QFocusEvent *evento) override {
        QDateEdit::focusInEvent(evento);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    // Runs before the base handler so the day is selected before the digit is applied. When the
    // whole text is selected, the first digit replaces the day rather than the part that held the
    // cursor.
    void keyPressEvent(QKeyEvent *evento) override {
        const QString texto = evento->text();
        const bool digito = texto.size() == 1 && texto.at(0).isDigit();
        if (digito && lineEdit()->selectedText() == lineEdit()->text())
            setSelectedSection(QDateTimeEdit::DaySection);
        // A full day or month already moved on to the next part: the slash typed after it must
        // not skip that part too.
        if (texto == QLatin1String("/") && avancou_) {
            // The slash is swallowed only once, right after an automatic move. A slash typed in
            // any other position goes to the base class as usual.
            avancou_ = false;
            evento->accept();
            return;
        }
        const QDateTimeEdit::Section antes = currentSection();
        QDateEdit::keyPressEvent(evento);
        // Example "01/12/2026": typing "01" fills the day and moves to the month, setting the
        // flag, so the next "/" is eaten; "12" then moves on to the year, and the second "/" is
        // eaten the same way.
        avancou_ = digito && currentSection() != antes;
    }

private:
    bool avancou_ = false;
};

// Every date box of the console goes through here, so all of them share the typing rules, the
// popup calendar and the dd/MM/yyyy format.
QDateEdit* criaData(const QString& nome, QWidget* pai) {
    auto* data = new CampoData(pai);
    data->setObjectName(nome);
    data->setDisplayFormat(kFormatoData);
    data->setCalendarPopup(true);
    data->setMinimumWidth(110);
    return data;
}

// A flat button of a tab's own bar (tick buttons, export, print).
QToolButton *criaBotao(const QString &nome, const QString &titulo, const QString &dica,
                       QStyle::StandardPixmap icone, QWidget *pai) {
    // An empty tooltip falls back to the caption. The icon is taken from the parent's style, so it
    // follows the platform theme.
    auto *botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(titulo);
    botao->setToolTip(dica.isEmpty() ? titulo : dica);
    botao->setIcon(pai->style()->standardIcon(icone));
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setAutoRaise(true);
    return botao;
}

QLabel *rotulo(const QString &texto, QWidget *pai) {
    auto *label = new QLabel(texto, pai);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return label;
}

// The column definition is set right away, so the grid knows its columns before any query loads
// it.
GradeDados *criaGrade(const QString &nome, const QList<ColunaGrade> &colunas, QWidget *pai) {
    auto *grade = new GradeDados(pai);
    grade->setObjectName(nome);
    grade->defineColunas(colunas);
    return grade;
}

} // namespace

// The monitoring opener builds a fresh opener from the module's database, HTTP transport and
// interaction on each call, with this window as parent. RoteirizadosConsole must be created after
// criaAbaPedidos, because its constructor connects to cxGridRota and reads its current row.
TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(QWidget *dono, TDataModule_Library &modulo)
    : TF_Single_Form5(dono), modulo_(modulo) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    abreMonitoramento = [this](int empresa) {
        return TF_IntegracaoMonitoramentoViagens::abridor(modulo_.Database1, modulo_.transporteHttp(), interacao(),
                                                          this)(empresa);
    };
    setWindowTitle(kTituloPadrao);
    setWindowState(Qt::WindowMaximized);
    resize(1280, 800); // when the window manager does not maximise

    // Built first, so B_ProcessarRetorno exists before the parameter rules show or hide it.
    criaBarraFerramentas();
    pgPrincipal = new QTabWidget(Panel_Cliente);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    tabPedidos = criaAbaPedidos();
    tbCargaInicial = criaAbaCargaInicial();
    pgPrincipal->addTab(tabPedidos, QStringLiteral("Pedidos"));
    pgPrincipal->addTab(tbCargaInicial, QStringLiteral("Carga Inicial"));
    layoutCliente()->addWidget(pgPrincipal, 1);
    layoutCliente()->addWidget(criaPainelProgresso());

    // activated fires only on a choice made by the person, not on setCurrentIndex. For that reason
    // FormShow and selecionaEmpresa reload the parameters themselves.
    connect(cmbEmpresa, &QComboBox::activated, this, [this] { protegido([this] { cmbEmpresaCloseUp(); }); });
    connect(pgPrincipal, &QTabWidget::currentChanged, this,
            [this] { protegido([this] { pgPrincipalChange(); }); });
    connect(pgCargaInicial, &QTabWidget::currentChanged, this,
            [this] { protegido([this] { pgCargaInicialChange(); }); });
    // A second handler on the same signal: each return to "Pedidos" brings its "Pendentes" sub-tab
    // to the front.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        if (pgPrincipal->currentWidget() == tabPedidos)
            protegido([this] { tabPedidosShow(); });
    });

    // FormCreate: the details dialog of the imported routes, then "Pendentes".
    roteirizados_ = new RoteirizadosConsole(*this);
    cargaInicial_ = new CargaInicialConsole(*this);
    // Starts on "Pendentes", as FormShow also does later.
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() = default;

// The module owns the interaction object; every dialog, warning and event pump of the console goes
// through it.
Interacao &TF_IntegracaoPedidosRoteirizacao::interacao() const {
    return *modulo_.interacao;
}

// ------------------------------------------------------------------------------------------------
// Building the form

void TF_IntegracaoPedidosRoteirizacao::conecta(QToolButton *botao,
                                               void (TF_IntegracaoPedidosRoteirizacao::*slot)()) {
    // The member pointer is captured by value, so one helper serves every parameterless handler of
    // the form, each wrapped in protegido.
    connect(botao, &QToolButton::clicked, this,
            [this, slot] { protegido([this, slot] { (this->*slot)(); }); });
}

void TF_IntegracaoPedidosRoteirizacao::criaBarraFerramentas() {
    // The three buttons go onto the base form's tool bar; defineVisivelNaBarra later finds them
    // again through their actions.
    B_Localizar = adicionaBotao(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar Pedidos"),
                                style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Gerar = adicionaBotao(QStringLiteral("B_Gerar"), QStringLiteral("&Gerar"),
                            QStringLiteral("Gerar Arquivo Exportação"),
                            style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_ProcessarRetorno = adicionaBotao(
        QStringLiteral("B_ProcessarRetorno"), QStringLiteral("&Processar Retorno"),
        QStringLiteral("Processar Arquivo de Retorno"), style()->standardIcon(QStyle::SP_BrowserReload));
    conecta(B_Localizar, &TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick);
    conecta(B_Gerar, &TF_IntegracaoPedidosRoteirizacao::B_GerarClick);
    conecta(B_ProcessarRetorno, &TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick);
}

QWidget *TF_IntegracaoPedidosRoteirizacao::criaPainelFiltro() {
    // The filter panel sits inside the "Pedidos" tab, above the order sub-tabs, so "Carga Inicial"
    // does not show it.
    pnlTop = new QWidget;
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    cmbEmpresa = new QComboBox(pnlTop);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(380);
    // The list is filled again from Q_Empresa at each FormShow, and the combo widens to fit the
    // longest name.
    cmbEmpresa->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    edtDataInicial = criaData(QStringLiteral("edtDataInicial"), pnlTop);
    edtDataFinal = criaData(QStringLiteral("edtDataFinal"), pnlTop);

    auto *linha = new QHBoxLayout(pnlTop);
    linha->setContentsMargins(4, 4, 4, 4);
    linha->addWidget(rotulo(QStringLiteral("Empresa"), pnlTop));
    linha->addWidget(cmbEmpresa);
    linha->addSpacing(16);
    linha->addWidget(rotulo(QStringLiteral("Período"), pnlTop));
    linha->addWidget(edtDataInicial);
    linha->addWidget(rotulo(QStringLiteral("a"), pnlTop));
    linha->addWidget(edtDataFinal);
    linha->addStretch(1);
    return pnlTop;
}

QWidget *TF_IntegracaoPedidosRoteirizacao::criaAbaPedidos() {
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("tabPedidos"));
    pgPedidos = new QTabWidget(aba);
    pgPedidos->setObjectName(QStringLiteral("pgPedidos"));
    // The order of these calls sets the sub-tab order: Pendentes, Inconsistentes, Enviados,
    // Roteirizados.
    tabPedidoPendente = criaAbaLista(ListaPedidos::Pendentes);
    tabPedidosInconsistente = criaAbaLista(ListaPedidos::Inconsistentes);
    tabPedidoEnviado = criaAbaLista(ListaPedidos::Enviados);
    tabPedidoRoteirizado = criaAbaRoteirizados();
    pgPedidos->addTab(tabPedidoPendente, QStringLiteral("Pendentes"));
    pgPedidos->addTab(tabPedidosInconsistente, QStringLiteral("Inconsistentes"));
    pgPedidos->addTab(tabPedidoEnviado, QStringLiteral("Enviados"));
    pgPedidos->addTab(tabPedidoRoteirizado, QStringLiteral("Roteirizados"));

    auto *layout = new QVBoxLayout(aba);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(criaPainelFiltro());
    layout->addWidget(pgPedidos, 1);
    return aba;
}

// The lambdas append to the same bar in call order: tick buttons, then the export button, then a
// stretch and a red legend on the right. The Inconsistentes list gets only a print button.
QWidget *TF_IntegracaoPedidosRoteirizacao::criaAbaLista(ListaPedidos lista) {
    auto *aba = new QWidget;
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    GradeDados *grade = nullptr;
    // Returns the three buttons as a tuple so that std::tie can store them in the form's members.
    // The suffix keeps the object names of the two lists distinct.
    const auto marcacoes = [&](const QString &sufixo, auto todos, auto nenhum, auto inverte) {
        QToolButton *selecionar =
            criaBotao(QStringLiteral("b_SelecionarTodos") + sufixo, QStringLiteral("Selecionar Todos"), {},
                      QStyle::SP_DialogApplyButton, aba);
        QToolButton *desmarcar =
            criaBotao(QStringLiteral("b_DesmarcarTodos") + sufixo, QStringLiteral("Desmarcar Todos"), {},
                      QStyle::SP_DialogCancelButton, aba);
        QToolButton *inverter =
            criaBotao(QStringLiteral("b_InverterSelecao") + sufixo, QStringLiteral("Inverter Seleção"), {},
                      QStyle::SP_BrowserReload, aba);
        conecta(selecionar, todos);
        conecta(desmarcar, nenhum);
        conecta(inverter, inverte);
        barra->addWidget(selecionar);
        barra->addWidget(desmarcar);
        barra->addWidget(inverter);
        return std::tuple{selecionar, desmarcar, inverter};
    };
    const auto legenda = [&](const QString &nome, const QString &texto) {
        barra->addStretch(1);
        auto *rotuloLegenda = new QLabel(texto, aba);
        rotuloLegenda->setObjectName(nome);
        rotuloLegenda->setStyleSheet(QStringLiteral("color: red;"));
        barra->addWidget(rotuloLegenda);
    };
    const auto excel = [&](const QString &nome, auto slot) {
        QToolButton *botao = criaBotao(nome, QStringLiteral("Gerar arquivo de Conferência no Excel"), {},
                                       QStyle::SP_FileDialogDetailedView, aba);
        conecta(botao, slot);
        barra->addWidget(botao);
        return botao;
    };

    switch (lista) {
    case ListaPedidos::Pendentes:
        aba->setObjectName(QStringLiteral("tabPedidoPendente"));
        grade = cxGridPendentes = criaGrade(QStringLiteral("cxGridPendentes"), colunasPedidos(lista), aba);
        std::tie(b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao) =
            marcacoes({}, &TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick,
                      &TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick,
                      &TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick);
        btnExportaExcel =
            excel(QStringLiteral("btnExportaExcel"), &TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick);
        // Rows are coloured by their situation code; Pendentes colours code C, and Enviados
        // colours C and R.
        grade->defineCorLinha(corPorSituacao({QStringLiteral("C")}, kLegendaPendentes));
        legenda(QStringLiteral("lblLegendaPendentes"), kLegendaPendentes);
        pendentes_.grade = grade;
        break;
    case ListaPedidos::Inconsistentes:
        aba->setObjectName(QStringLiteral("tabPedidosInconsistente"));
        grade = cxGridInconsistentes =
            criaGrade(QStringLiteral("cxGridInconsistentes"), colunasPedidos(lista), aba);
        SpeedButton3 = criaBotao(QStringLiteral("SpeedButton3"), QStringLiteral("Imprimir"),
                                 QStringLiteral("Imprimir"), QStyle::SP_FileDialogListView, aba);
        conecta(SpeedButton3, &TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click);
        barra->addWidget(SpeedButton3);
        inconsistentes_.grade = grade;
        break;
    case ListaPedidos::Enviados:
        aba->setObjectName(QStringLiteral("tabPedidoEnviado"));
        grade = cxGridEnviados = criaGrade(QStringLiteral("cxGridEnviados"), colunasPedidos(lista), aba);
        std::tie(b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados, b_InverterSelecaoEnviados) = marcacoes(
            QStringLiteral("Enviados"), &TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick,
            &TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick,
            &TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick);
        SpeedButton1 =
            excel(QStringLiteral("SpeedButton1"), &TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click);
        grade->defineCorLinha(corPorSituacao({QStringLiteral("C"), QStringLiteral("R")}, kLegendaEnviados));
        legenda(QStringLiteral("lblLegendaEnviados"), kLegendaEnviados);
        enviados_.grade = grade;
        break;
    }
    // Both tickable lists also show, under their totals, what the ticked rows add up to.
    if (lista != ListaPedidos::Inconsistentes) {
        // The analyst plans trucks by what is ticked: it stays in sight under the totals.
        GradeDados *marcada = grade;
        // The grid pointer is copied into the closure, because the local variable is gone when the
        // grid later calls it.
        grade->defineResumoAdicional([marcada] { return textoResumoMarcados(resumoMarcados(*marcada)); });
    } else {
        // Without a legend the print button still needs a stretch to keep it at the left.
        barra->addStretch(1);
    }

    auto *layout = new QVBoxLayout(aba);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(barra);
    layout->addWidget(grade, 1);
    return aba;
}

// The buttons of this tab show only icons, so their tooltips carry the text. A double-click on a
// row opens the same details as the first button.
QWidget *TF_IntegracaoPedidosRoteirizacao::criaAbaRoteirizados() {
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("tabPedidoRoteirizado"));
    cxGridRota = criaGrade(QStringLiteral("cxGridRota"), colunasRetornos(), aba);
    btnVisualizarDetalhes =
        criaBotao(QStringLiteral("btnVisualizarDetalhes"), QString(), QStringLiteral("Visualizar Detalhes"),
                  QStyle::SP_FileDialogInfoView, aba);
    btnExcluirRota = criaBotao(QStringLiteral("btnExcluirRota"), QString(), QStringLiteral("Excluir Rota"),
                               QStyle::SP_TrashIcon, aba);
    btnVisualizarArq = criaBotao(QStringLiteral("btnVisualizarArq"), QString(),
                                 QStringLiteral("Visualizar Arquivo de Retorno"), QStyle::SP_FileIcon, aba);
    conecta(btnVisualizarDetalhes, &TF_IntegracaoPedidosRoteirizacao::btnVisualizarDetalhesClick);
    conecta(btnExcluirRota, &TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick);
    conecta(btnVisualizarArq, &TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick);
    connect(cxGridRota, &GradeDados::duploClique, this,
            [this] { protegido([this] { btnVisualizarDetalhesClick(); }); });

    auto *botoes = new QVBoxLayout;
    for (QToolButton *botao : {btnVisualizarDetalhes, btnExcluirRota, btnVisualizarArq}) {
        botao->setIconSize(QSize(24, 24));
        botoes->addWidget(botao);
    }
    botoes->addStretch(1);
    auto *layout = new QHBoxLayout(aba);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(cxGridRota, 1);
    layout->addLayout(botoes);
    return aba;
}

// abaMarcavel takes the member pointers by reference and fills them, so one body builds both
// products and vehicles. The customers page is built separately because it has its own period and
// no ticks.
QWidget *TF_IntegracaoPedidosRoteirizacao::criaAbaCargaInicial() {
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("tbCargaInicial"));
    pgCargaInicial = new QTabWidget(aba);
    pgCargaInicial->setObjectName(QStringLiteral("pgCargaInicial"));

    // Products and vehicles: a tickable list with its tick buttons and "Gerar Carga".
    const auto abaMarcavel = [&](const QString &nome, const QString &sufixo, GradeDados *&grade,
                                 const QList<ColunaGrade> &colunas, QToolButton *&todos, QToolButton *&nenhum,
                                 QToolButton *&inverte, QToolButton *&carga) {
        auto *pagina = new QWidget;
        pagina->setObjectName(nome);
        grade = criaGrade(QStringLiteral("cxGrid") + sufixo, colunas, pagina);
        todos = criaBotao(QStringLiteral("btnSelecionarTodos") + sufixo, QStringLiteral("Selecionar Todos"),
                          {}, QStyle::SP_DialogApplyButton, pagina);
        nenhum = criaBotao(QStringLiteral("btnDesmarcarTodos") + sufixo, QStringLiteral("Desmarcar Todos"),
                           {}, QStyle::SP_DialogCancelButton, pagina);
        inverte = criaBotao(QStringLiteral("btnInverterSelecao") + sufixo, QStringLiteral("Inverter Seleção"),
                            {}, QStyle::SP_BrowserReload, pagina);
        carga = criaBotao(QStringLiteral("btnCarga") + sufixo, QStringLiteral("Gerar Carga"), {},
                          QStyle::SP_DialogSaveButton, pagina);
        auto *barra = new QHBoxLayout;
        for (QToolButton *botao : {todos, nenhum, inverte, carga})
            barra->addWidget(botao);
        barra->addStretch(1);
        auto *layout = new QVBoxLayout(pagina);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addLayout(barra);
        layout->addWidget(grade, 1);
        return pagina;
    };
    tbProdutos = abaMarcavel(QStringLiteral("tbProdutos"), QStringLiteral("Produtos"), cxGridProdutos,
                             colunasProdutosCarga(), btnSelecionarTodosProdutos, btnDesmarcarTodosProdutos,
                             btnInverterSelecaoProdutos, btnCargaProdutos);
    tbVeiculos = abaMarcavel(QStringLiteral("tbVeiculos"), QStringLiteral("Veiculos"), cxGridVeiculos,
                             colunasVeiculosCarga(), btnSelecionarTodosVeiculos, btnDesmarcarTodosVeiculos,
                             btnInverterSelecaoVeiculos, btnCargaVeiculos);
    conecta(btnSelecionarTodosProdutos, &TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick);
    conecta(btnDesmarcarTodosProdutos, &TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick);
    conecta(btnInverterSelecaoProdutos, &TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick);
    conecta(btnCargaProdutos, &TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick);
    conecta(btnSelecionarTodosVeiculos, &TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick);
    conecta(btnDesmarcarTodosVeiculos, &TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick);
    conecta(btnInverterSelecaoVeiculos, &TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick);
    conecta(btnCargaVeiculos, &TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick);

    // Customers: their own period and "Gerar Carga", no ticks.
    tbCargaClientes = new QWidget;
    tbCargaClientes->setObjectName(QStringLiteral("tbCargaClientes"));
    cxGridCargaClientes =
        criaGrade(QStringLiteral("cxGridCargaClientes"), colunasClientesCarga(), tbCargaClientes);
    // Defaults for these dates are set in FormShow (the last 360 days).
    cxDtInicialCargaDados = criaData(QStringLiteral("cxDtInicialCargaDados"), tbCargaClientes);
    cxDtFinalCargaDados = criaData(QStringLiteral("cxDtFinalCargaDados"), tbCargaClientes);
    SpeedButton2 = criaBotao(QStringLiteral("SpeedButton2"), QStringLiteral("Gerar Carga"), {},
                             QStyle::SP_DialogSaveButton, tbCargaClientes);
    conecta(SpeedButton2, &TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(rotulo(QStringLiteral("Clientes com Faturamento entre"), tbCargaClientes));
    periodo->addWidget(cxDtInicialCargaDados);
    periodo->addWidget(rotulo(QStringLiteral("e"), tbCargaClientes));
    periodo->addWidget(cxDtFinalCargaDados);
    periodo->addSpacing(16);
    periodo->addWidget(SpeedButton2);
    periodo->addStretch(1);
    auto *layoutClientes = new QVBoxLayout(tbCargaClientes);
    layoutClientes->setContentsMargins(2, 2, 2, 2);
    layoutClientes->addLayout(periodo);
    layoutClientes->addWidget(cxGridCargaClientes, 1);

    pgCargaInicial->addTab(tbProdutos, QStringLiteral("Produtos"));
    pgCargaInicial->addTab(tbVeiculos, QStringLiteral("Veículos"));
    pgCargaInicial->addTab(tbCargaClientes, QStringLiteral("Clientes"));
    auto *layout = new QVBoxLayout(aba);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pgCargaInicial);
    return aba;
}

// The panel stays hidden until inicia shows it, and termina hides it again.
QWidget *TF_IntegracaoPedidosRoteirizacao::criaPainelProgresso() {
    pnlProgressBar = new QWidget(Panel_Cliente);
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    cxLblProgressBar = new QLabel(pnlProgressBar);
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    cxLblProgressBar->setMinimumWidth(320);
    cxProgressBar = new QProgressBar(pnlProgressBar);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    auto *linha = new QHBoxLayout(pnlProgressBar);
    linha->setContentsMargins(4, 2, 4, 2);
    linha->addWidget(cxLblProgressBar);
    linha->addWidget(cxProgressBar, 1);
    pnlProgressBar->setVisible(false);
    return pnlProgressBar;
}

// ------------------------------------------------------------------------------------------------
// What the console offers to its actions

int TF_IntegracaoPedidosRoteirizacao::empresaSelecionada() const {
    // No selection (index -1) gives company 0, which every consumer treats as "no company
    // selected".
    return cmbEmpresa->currentIndex() < 0 ? 0 : cmbEmpresa->currentData().toInt();
}

QDate TF_IntegracaoPedidosRoteirizacao::dataInicial() const {
    return edtDataInicial->date();
}

QDate TF_IntegracaoPedidosRoteirizacao::dataFinal() const {
    return edtDataFinal->date();
}

// Inconsistentes leaves the switch by break, so that every value of the enum has a case and the
// function still ends in a return.
TF_IntegracaoPedidosRoteirizacao::EstadoLista &TF_IntegracaoPedidosRoteirizacao::estado(ListaPedidos lista) {
    switch (lista) {
    case ListaPedidos::Pendentes:
        return pendentes_;
    case ListaPedidos::Enviados:
        return enviados_;
    case ListaPedidos::Inconsistentes:
        break;
    }
    return inconsistentes_;
}

const TF_IntegracaoPedidosRoteirizacao::EstadoLista &
TF_IntegracaoPedidosRoteirizacao::estado(ListaPedidos lista) const {
    // The non-const version only picks a member and changes nothing, so the cast away from const
    // is harmless.
    return const_cast<TF_IntegracaoPedidosRoteirizacao *>(this)->estado(lista);
}

GradeDados *TF_IntegracaoPedidosRoteirizacao::grade(ListaPedidos lista) const {
    return estado(lista).grade;
}

bool TF_IntegracaoPedidosRoteirizacao::listaAberta(ListaPedidos lista) const {
    return estado(lista).aberta;
}

QStringList TF_IntegracaoPedidosRoteirizacao::camposLista(ListaPedidos lista) const {
    return estado(lista).campos;
}

// The "Roteirizados" tab, or no tab at all, gives no list; "&Localizar" then opens no order list
// and only reloads the returns.
std::optional<ListaPedidos> TF_IntegracaoPedidosRoteirizacao::listaAtiva() const {
    QWidget *aba = pgPedidos->currentWidget();
    if (aba == tabPedidoPendente)
        return ListaPedidos::Pendentes;
    if (aba == tabPedidoEnviado)
        return ListaPedidos::Enviados;
    if (aba == tabPedidosInconsistente)
        return ListaPedidos::Inconsistentes;
    return std::nullopt;
}

// setCurrentIndex does not emit activated, so cmbEmpresaCloseUp is called directly to reload the
// parameters and the layout rules. An unknown code leaves the selection as it was.
bool TF_IntegracaoPedidosRoteirizacao::selecionaEmpresa(int codigo) {
    const int indice = cmbEmpresa->findData(codigo);
    if (indice < 0)
        return false;
    cmbEmpresa->setCurrentIndex(indice);
    cmbEmpresaCloseUp();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Progress panel

void TF_IntegracaoPedidosRoteirizacao::inicia(int maximo, const QString &texto) {
    // A negative maximum becomes 0. A step count left over from a previous action is dropped, and
    // the panel is painted at once so it appears before the work starts.
    contagem_.reset();
    cxProgressBar->setFormat(kFormatoPercentual);
    cxProgressBar->setRange(0, std::max(maximo, 0));
    cxProgressBar->setValue(0);
    cxLblProgressBar->setText(texto);
    pnlProgressBar->setVisible(true);
    pintaPainel();
}

void TF_IntegracaoPedidosRoteirizacao::avanca(int posicao, const QString &texto) {
    // A position past the maximum is held at the maximum. A null text keeps the current label,
    // while an empty but non-null text clears it.
    const int valor = std::min(posicao, cxProgressBar->maximum());
    if (!texto.isNull())
        cxLblProgressBar->setText(texto);
    if (contagem_)
        cxProgressBar->setFormat(textoContagem(posicao));
    // A step per row would repaint thousands of times; the screen needs a few per second.
    const bool pinta = !ultimaPintura_.isValid() || ultimaPintura_.elapsed() >= kIntervaloPinturaMs;
    // Every move of the bar makes the style lay out its text again, even while the panel does not
    // paint: between paints the bar moves by whole percents only (and to its end).
    const qint64 faixa = qint64(cxProgressBar->maximum()) - cxProgressBar->minimum();
    // Example: with a range of 5000, between paints the bar moves only once the value differs by
    // 50 or more (50 × 100 ≥ 5000), or when it reaches the maximum.
    if (pinta || valor == cxProgressBar->maximum() ||
        qAbs(qint64(valor) - cxProgressBar->value()) * 100 >= faixa)
        cxProgressBar->setValue(valor);
    if (pinta)
        pintaPainel();
}

// From now on the bar reads "action N of total" instead of a percentage. deslocamento shifts the
// step shown against the position passed to avanca.
void TF_IntegracaoPedidosRoteirizacao::contaPassos(const QString& acao, int deslocamento) {
    contagem_ = Contagem{acao, deslocamento};
    cxProgressBar->setFormat(textoContagem(cxProgressBar->value()));
}

// pintaPainel leaves updates off, so they are switched back on before the panel is hidden. The
// event pass lets the hiding reach the screen.
void TF_IntegracaoPedidosRoteirizacao::termina() {
    contagem_.reset();
    cxProgressBar->setFormat(kFormatoPercentual);
    cxLblProgressBar->clear();
    pnlProgressBar->setUpdatesEnabled(true);
    pnlProgressBar->setVisible(false);
    interacao().processaEventos();
}

// Called only while contagem_ holds a value. Example: action "Gerando", offset 1, position 4,
// maximum 10 gives "Gerando 5 de 10"; the step is clamped into 0..10.
QString TF_IntegracaoPedidosRoteirizacao::textoContagem(int posicao) const {
    const int total = cxProgressBar->maximum();
    const int passo = std::clamp(posicao + contagem_->deslocamento, 0, total);
    // The bar's format takes "%" as the start of a placeholder.
    return QStringLiteral("%1 %2 de %3")
        .arg(QString(contagem_->acao).replace(QLatin1Char('%'), QStringLiteral("%%")))
        .arg(passo)
        .arg(total);
}

// Between two of these the panel's widgets change without painting themselves (a progress bar
// repaints at once on every value that changes its text): it is painted here, a few times a second.
void TF_IntegracaoPedidosRoteirizacao::pintaPainel() {
    // Updates are on just long enough for the queued paints to run in processaEventos, then off
    // again until the next interval.
    ultimaPintura_.restart();
    pnlProgressBar->setUpdatesEnabled(true);
    interacao().processaEventos();
    pnlProgressBar->setUpdatesEnabled(false);
}

// ------------------------------------------------------------------------------------------------
// Initial state and layout rules

void TF_IntegracaoPedidosRoteirizacao::FormShow() {
    // The order matters. The companies are listed before the session's company is chosen, and the
    // parameters are read for that company. The default dates come next (30 days back for orders,
    // 360 for customers), and the remembered company and period may then replace them. A session
    // company missing from the list selects nothing, which leads to company 0.
    TF_Single_Form5::FormShow();
    reabreQ_Empresa();
    const int empresa = EmpresaSessao(modulo_.Database1);
    cmbEmpresa->setCurrentIndex(cmbEmpresa->findData(empresa));
    reabreQ_Parametros();

    const QDate hoje = DataHoraServidor(modulo_.Database1).date();
    edtDataInicial->setDate(hoje.addDays(-30));
    edtDataFinal->setDate(hoje);
    cxDtInicialCargaDados->setDate(hoje.addDays(-360));
    cxDtFinalCargaDados->setDate(hoje);
    lembraPreferencias();

    // Run after lembraPreferencias, so the caption and the Ravex changes follow the remembered
    // company when there is one.
    aplicaLayoutNaAbertura();

    // The sub-tabs as entering "Carga Inicial" leaves them, but no list opens at show time: the
    // initial-load lists open when their tab is chosen.
    aplicaAbasCargaRoadnet(*this);
    pgPrincipal->setCurrentWidget(tabPedidos);
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    // Hides the progress panel, which may have been shown while the form was being prepared.
    termina();
}

// Caption and the Ravex 2.0 changes follow the company selected when the console opens only.
void TF_IntegracaoPedidosRoteirizacao::aplicaLayoutNaAbertura() {
    // Layout 4 (Ravex 2.0) hides the products and customers initial loads, shows the vehicles'
    // Ravex id column, and renames the two sending buttons to "Enviar".
    const int atual = layout();
    setWindowTitle(tituloDoLayout(atual));
    if (atual != 4)
        return;
    defineAbaVisivel(pgCargaInicial, tbProdutos, false);
    defineAbaVisivel(pgCargaInicial, tbCargaClientes, false);
    cxGridVeiculos->defineVisivel(QStringLiteral("ID_INTEGRACAO_RAVEX"), true);
    B_Gerar->setText(QStringLiteral("Enviar"));
    btnCargaVeiculos->setText(QStringLiteral("Enviar"));
}

void TF_IntegracaoPedidosRoteirizacao::reabreQ_Empresa() {
    // Clearing the list leaves no selection, so callers choose the company afterwards.
    cmbEmpresa->clear();
    for (const EmpresaLista &empresa : Q_Empresa(modulo_.Database1))
        cmbEmpresa->addItem(empresa.razaoSocial, empresa.codigo);
}

void TF_IntegracaoPedidosRoteirizacao::reabreQ_Parametros() {
    // Company 0 (no selection) is passed on as it is. The visibility rules are applied right after
    // every read.
    Q_Parametros = ParametrosVenda::le(modulo_.Database1, empresaSelecionada());
    Q_ParametrosAfterOpen();
}

void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen() {
    const int atual = layout();
    // Example: layout 3 shows "&Processar Retorno", "Roteirizados" and "Carga Inicial"; layout 1
    // hides all three.
    defineVisivelNaBarra(B_ProcessarRetorno, retornaRotas(atual));
    defineAbaVisivel(pgPedidos, tabPedidoRoteirizado, retornaRotas(atual));
    defineAbaVisivel(pgPrincipal, tbCargaInicial, temCargaInicial(atual));
}

void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp() {
    reabreQ_Parametros();
}

void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange() {
    // Only an entry into "Carga Inicial" applies the Roadnet tabs and opens the list of its
    // current sub-tab.
    if (pgPrincipal->currentWidget() != tbCargaInicial)
        return;
    aplicaAbasCargaRoadnet(*this);
    pgCargaInicialChange();
}

void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() {
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::defineVisivelNaBarra(QWidget *controle, bool visivel) {
    // A control on a tool bar shows and hides through its action.
    for (QAction *acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == controle)
            acao->setVisible(visivel);
}

void TF_IntegracaoPedidosRoteirizacao::defineAbaVisivel(QTabWidget *abas, QWidget *aba, bool visivel) {
    // A tab that is not in this tab widget is ignored.
    const int indice = abas->indexOf(aba);
    if (indice >= 0)
        abas->setTabVisible(indice, visivel);
}

// ------------------------------------------------------------------------------------------------
// Order lists

void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick() {
    // The selection is saved before anything runs, so it is kept even if the search fails. On
    // "Carga Inicial" only the customers load runs; otherwise the active order list opens and the
    // returns list reloads on every search.
    guardaSelecao();
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        CarregaClientesCarga();
        return;
    }
    if (const std::optional<ListaPedidos> lista = listaAtiva())
        abreLista(*lista);
    ReabreRetornos();
    termina();
}

void TF_IntegracaoPedidosRoteirizacao::abreLista(ListaPedidos lista) {
    EstadoLista &atual = estado(lista);
    // The grid is emptied and the list marked closed before the query runs. If opening fails, the
    // list stays closed with no fields rather than showing stale rows.
    atual.grade->limpa();
    atual.aberta = false;
    atual.campos.clear();
    const FiltroPedidos filtro{empresaSelecionada(), dataInicial(), dataFinal()};
    Consulta consulta = ::abreLista(modulo_.Database1, lista, filtro);
    const QSqlRecord registro = consulta.registro();
    // Field names are stored upper-case, so later lookups by name do not depend on how the
    // database spells them.
    for (int i = 0; i < registro.count(); ++i)
        atual.campos.append(registro.fieldName(i).toUpper());
    atual.grade->carrega(consulta);
    atual.aberta = true;
    switch (lista) {
    case ListaPedidos::Pendentes:
        Q_PedidosAfterOpen();
        break;
    case ListaPedidos::Enviados:
        Q_PedidosEnviadosAfterOpen();
        break;
    case ListaPedidos::Inconsistentes:
        Q_PedidosInconsistenteAfterOpen();
        break;
    }
}

void TF_IntegracaoPedidosRoteirizacao::aplicaMascaras(GradeDados &grade) {
    // The masks are applied after every load, to the totals of weight and volume.
    grade.defineMascara(QStringLiteral("TOTAL_PESO"), kMascaraPeso);
    grade.defineMascara(QStringLiteral("TOTAL_QTDE"), kMascaraVolumes);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosAfterOpen() {
    aplicaMascaras(*cxGridPendentes);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosAfterOpen() {
    aplicaMascaras(*cxGridEnviados);
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteAfterOpen() {
    aplicaMascaras(*cxGridInconsistentes);
}

// Ticks act on the rows the grid shows (a filter hides the others) and stay in the grid.
void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick() {
    cxGridPendentes->marcaLinhasExibidas(ModoMarcacao::Marcar);
}

void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick() {
    cxGridPendentes->marcaLinhasExibidas(ModoMarcacao::Desmarcar);
}

void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick() {
    cxGridPendentes->marcaLinhasExibidas(ModoMarcacao::Inverter);
}

void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick() {
    cxGridEnviados->marcaLinhasExibidas(ModoMarcacao::Marcar);
}

void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick() {
    cxGridEnviados->marcaLinhasExibidas(ModoMarcacao::Desmarcar);
}

void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick() {
    cxGridEnviados->marcaLinhasExibidas(ModoMarcacao::Inverter);
}

void TF_IntegracaoPedidosRoteirizacao::exportaGrade(GradeDados &grade) {
    // An empty grid exports nothing. The file dialog starts in the company's export folder.
    if (grade.quantidadeRegistros() == 0)
        return;
    ExportaGridExcel(grade, interacao(),
                     Q_Parametros.texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).trimmed());
}

void TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick() {
    exportaGrade(*cxGridPendentes);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click() {
    exportaGrade(*cxGridEnviados);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click() {
    // Only the displayed rows count, so a filter that hides every row also gives the warning.
    if (cxGridInconsistentes->linhasExibidas().isEmpty()) {
        interacao().aviso(kSemInconsistentes);
        return;
    }
    OpcoesImpressao opcoes;
    opcoes.titulo = QStringLiteral("Pedidos Inconsistentes");
    // The header repeats the selected company and the period in dd/MM/yyyy format.
    opcoes.cabecalho = {
        {QStringLiteral("Empresa:"), cmbEmpresa->currentText().trimmed()},
        {QStringLiteral("Período:"),
         dataInicial().toString(kFormatoData) + QStringLiteral(" a ") + dataFinal().toString(kFormatoData)}};
    cxGridInconsistentes->visualizaImpressao(opcoes, this);
}

// ------------------------------------------------------------------------------------------------
// Built with the actions of their own units; wired and waiting.

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {
    // Hands the whole console to the remessa generation, which reads its lists and parameters.
    protegido([this] { GeraRemessaNoConsole(*this); });
}
// The handlers below only forward to the two helper objects created in the constructor.
void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() { roteirizados_->B_ProcessarRetornoClick(); }
// A sub-tab that comes to the front while "Carga Inicial" is behind (hidden by the layout rules)
// opens nothing.
void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() {
    if (pgPrincipal->currentWidget() == tbCargaInicial)
        cargaInicial_->pgCargaInicialChange();
}
void TF_IntegracaoPedidosRoteirizacao::CarregaClientesCarga() { cargaInicial_->CarregaClientesCarga(); }
void TF_IntegracaoPedidosRoteirizacao::ReabreRetornos() { roteirizados_->ReabreRetornos(); }
void TF_IntegracaoPedidosRoteirizacao::btnVisualizarDetalhesClick() { roteirizados_->btnVisualizarDetalhesClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() { roteirizados_->btnExcluirRotaClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick() { roteirizados_->btnVisualizarArqClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick() { cargaInicial_->btnSelecionarTodosProdutosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick() { cargaInicial_->btnDesmarcarTodosProdutosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick() { cargaInicial_->btnInverterSelecaoProdutosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() { cargaInicial_->btnCargaProdutosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick() { cargaInicial_->btnSelecionarTodosVeiculosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick() { cargaInicial_->btnDesmarcarTodosVeiculosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick() { cargaInicial_->btnInverterSelecaoVeiculosClick(); }
void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() { cargaInicial_->btnCargaVeiculosClick(); }
void TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click() { cargaInicial_->SpeedButton2Click(); }

// ------------------------------------------------------------------------------------------------
// What the console keeps for the person

namespace {

// Appended to the per-user group from chaveUsuario, so each database user keeps separate values.
const QString kChaveEmpresa = QStringLiteral("/empresa");
const QString kChaveDataInicial = QStringLiteral("/dataInicial");
const QString kChaveDataFinal = QStringLiteral("/dataFinal");

} // namespace

QString TF_IntegracaoPedidosRoteirizacao::chaveUsuario() const {
    // Example: a database user "vendas/sp " becomes "usuarios/VENDAS_SP". An empty user name
    // becomes "usuarios/_".
    QString usuario = UsuarioBanco(modulo_.Database1).trimmed().toUpper();
    // A group name of the settings cannot hold "/" or "\".
    usuario.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("usuarios/") + (usuario.isEmpty() ? QStringLiteral("_") : usuario);
}

// Grids' widths and order, and the last company and period the person asked for.
void TF_IntegracaoPedidosRoteirizacao::lembraPreferencias() {
    // Without a screen (batch runs) no settings object is created, so guardaSelecao saves nothing
    // either. The settings file is opened once and kept for the life of the form.
    if (!interacao().temTela())
        return;
    if (!configuracao_)
        configuracao_ =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zerix"),
                                        QStringLiteral("IntegracaoRoteirizacao"));
    const QString chave = chaveUsuario();
    // Only named grids remember their columns, each under its own object name inside the user's
    // group.
    for (GradeDados *grade : findChildren<GradeDados *>())
        if (!grade->objectName().isEmpty())
            grade->lembraColunas(*configuracao_, chave + QStringLiteral("/grades/") + grade->objectName());

    const int empresa = configuracao_->value(chave + kChaveEmpresa).toInt();
    // The remembered company is restored only when it is valid, differs from the current one and
    // is still in the list; selecionaEmpresa then reloads its parameters.
    if (empresa > 0 && empresa != empresaSelecionada() && cmbEmpresa->findData(empresa) >= 0)
        selecionaEmpresa(empresa);
    const QDate inicio = configuracao_->value(chave + kChaveDataInicial).toDate();
    const QDate fim = configuracao_->value(chave + kChaveDataFinal).toDate();
    // A period is restored only when both dates are valid and in order, so a remembered 10/05 to
    // 01/05 keeps the defaults.
    if (inicio.isValid() && fim.isValid() && inicio <= fim) {
        edtDataInicial->setDate(inicio);
        edtDataFinal->setDate(fim);
    }
}

void TF_IntegracaoPedidosRoteirizacao::guardaSelecao() {
    if (!configuracao_)
        return;
    const QString chave = chaveUsuario();
    // Company 0 is not saved, so an empty selection keeps the previously remembered company.
    if (empresaSelecionada() > 0)
        configuracao_->setValue(chave + kChaveEmpresa, empresaSelecionada());
    configuracao_->setValue(chave + kChaveDataInicial, dataInicial());
    configuracao_->setValue(chave + kChaveDataFinal, dataFinal());
    // Written to disk at once rather than whenever the settings object is destroyed.
    configuracao_->sync();
}

// Enter in the period runs "&Localizar", as the person expects after typing the dates; every
// other key goes the base form's way.
bool TF_IntegracaoPedidosRoteirizacao::eventFilter(QObject *objeto, QEvent *evento) {
    // Only the date box that has focus counts, and only while "&Localizar" is enabled. click()
    // goes through the button's clicked signal, so the search runs inside protegido like a mouse
    // click, and returning true keeps the key from the date box.
    if (evento->type() == QEvent::KeyPress && (objeto == edtDataInicial || objeto == edtDataFinal) &&
        static_cast<QWidget *>(objeto) == focusWidget()) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && B_Localizar->isEnabled()) {
            B_Localizar->click();
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(objeto, evento);
}
