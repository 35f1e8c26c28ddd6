// The console as a person meets it, driven headless: the caption, buttons and tabs by export
// layout and their rules when the company changes, "&Localizar" on the tab in front, the tick
// buttons on the rows the grid shows, the masks and colours of the lists, export and print, the
// progress panel, and a database error that leaves the list closed and reaches the error dialog.
#include "console/ColunasConsole.h"
#include "console/ConsultasPedidos.h"
#include "console/GeracaoRemessa.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "host/SessaoHost.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/Biblioteca.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"
#include "tests/console/DadosTestePedidos.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QSettings>
#include <QTabWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace periodo_teste;

// The scripted interaction, on a screen or not: only a console on a screen keeps preferences.
class InteracaoTeste : public InteracaoRoteirizada {
public:
    // Off a screen by default; the preference and export-folder tests switch it on before opening
    // a console.
    bool tela = false;
    bool temTela() const override { return tela; }
};

// Each test runs against one database, with the plugin library started, a session bound to that
// database and the fixture's master rows already written.
class ConsoleTeste : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        IniciaBiblioteca(QString());
        // Kept as a member because the session stores its constData pointer, which has to stay
        // valid while the library holds the session.
        conexao_ = banco().nomeConexao().toUtf8();
        // The session hands the library the connection name, the dialect and the scripted
        // interaction, so every question and message the console raises lands in interacao_.
        sessao_ = ZerixSessao{ZERIX_SESSAO_VERSAO,
                              conexao_.constData(),
                              static_cast<int>(banco().dialeto().tipo()),
                              &interacao_,
                              "",
                              0,
                              nullptr,
                              0};
        BibliotecaDBSync(&sessao_);
        dados_ = std::make_unique<DadosTestePedidos>(banco());
        dados_->cadastros();
    }
    // The console goes first, while the library and the data module it was built on are still
    // alive; then the library and the plugin application are torn down.
    void TearDown() override {
        console_.reset();
        BibliotecaLibExit();
        DestroiAplicacaoPlugin();
        TesteComBase::TearDown();
    }

    // A hidden console opened for the session's company, as showing it would.
    TF_IntegracaoPedidosRoteirizacao &abreConsole(int empresa = 1) {
        // The session company is set before the console is built, and FormShow opens with it; the
        // dates are then overwritten because FormShow picks the last 30 days of the server, while
        // the fixture orders sit in March 2025.
        SetEmpresa(banco(), empresa);
        console_ = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *DataModule_Library);
        console_->FormShow();
        console_->edtDataInicial->setDate(kInicio);
        console_->edtDataFinal->setDate(kFim);
        return *console_;
    }

    // Localizar acts on the tab in front, so the tab is brought forward first.
    void localiza(QWidget *aba) {
        console_->pgPedidos->setCurrentWidget(aba);
        console_->B_Localizar->click();
    }

    // Orders 1..n ready for routing, one per city when the cities are given.
    void pedidosProntos(int quantidade) {
        // Odd orders go to customer 1 (São Paulo) and even ones to customer 2 (Belo Horizonte),
        // each with the default item: weight 1, one volume, value 10.
        for (int i = 1; i <= quantidade; ++i) {
            PedidoTeste p;
            p.sequencial = i;
            p.cliente = i % 2 == 0 ? 2 : 1;
            dados_->pedido(p);
        }
    }

    // Reads every record, not only the rows a filter shows, so ticks hidden by a filter still
    // count; order numbers come in record order.
    static QList<int> marcados(const GradeDados &grade) {
        QList<int> pedidos;
        for (int r = 0; r < grade.quantidadeRegistros(); ++r)
            if (grade.valor(r, "SELECIONADO").toInt() == 1)
                pedidos.append(grade.valor(r, "SEQUENCIAL_PEDIDO").toInt());
        return pedidos;
    }

    // A widget on a toolbar is shown or hidden through its action, so the action's visibility is
    // what counts; a widget not on the toolbar reads as hidden.
    bool naBarra(QWidget *controle) const {
        for (QAction *acao : console_->ToolBar1->actions())
            if (console_->ToolBar1->widgetForAction(acao) == controle)
                return acao->isVisible();
        return false;
    }

    // Tab visibility is asked by index, since QTabWidget keeps it per index rather than per page.
    static bool abaVisivel(QTabWidget *abas, QWidget *aba) { return abas->isTabVisible(abas->indexOf(aba)); }

    DadosTestePedidos &dados() { return *dados_; }
    InteracaoTeste interacao_;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> console_;

private:
    QByteArray conexao_;
    ZerixSessao sessao_{};
    std::unique_ptr<DadosTestePedidos> dados_;
};

struct CasoLayout {
    int layout; // 0: the company has no sales parameters
    QString titulo;
    bool retorno;                      // "Processar Retorno" and "Roteirizados"
    bool cargaInicial;                 // "Carga Inicial"
    bool produtos, veiculos, clientes; // sub-tabs after the console opened
    QString gerar;
};

TEST_P(ConsoleTeste, CaptionButtonsAndTabsFollowTheLayoutOfTheCompanyOpenedWith) {
    // Layouts 7 and 0 fall back to the generic caption; only layout 4 renames Generate to "Enviar"
    // and hides the products and customers sub-tabs, and only layout 5 hides vehicles.
    const QList<CasoLayout> casos{
        {1, "Integração Pedidos Roteirizador", false, false, true, true, true, "&Gerar"},
        {2, "Integração Pedidos - Visilog", true, false, true, true, true, "&Gerar"},
        {3, "Integração Pedidos Pathfind", true, true, true, true, true, "&Gerar"},
        {4, "Integração Pedidos Ravex 2.0", true, true, false, true, false, "Enviar"},
        {5, "Integração Pedidos Roadnet", true, true, true, false, true, "&Gerar"},
        {7, "Integração Roteirização", false, false, true, true, true, "&Gerar"},
        {0, "Integração Roteirização", false, false, true, true, true, "&Gerar"},
    };
    for (const CasoLayout &caso : casos) {
        SCOPED_TRACE(caso.layout);
        // Each case opens its own company, 10 plus the layout, so the cases do not share
        // parameters; for layout 0 only the company row is written, leaving it without sales
        // parameters.
        const int empresa = 10 + caso.layout;
        if (caso.layout == 0)
            executa(
                "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (10, 'Sem Parametros')");
        else
            dados().empresa(empresa, QStringLiteral("Layout %1").arg(caso.layout), caso.layout, "E", "L");
        // Every iteration builds a fresh console, replacing the previous one.
        TF_IntegracaoPedidosRoteirizacao &c = abreConsole(empresa);
        EXPECT_EQ(c.empresaSelecionada(), empresa);
        EXPECT_EQ(c.windowTitle(), caso.titulo);
        EXPECT_EQ(naBarra(c.B_ProcessarRetorno), caso.retorno);
        EXPECT_EQ(abaVisivel(c.pgPedidos, c.tabPedidoRoteirizado), caso.retorno);
        EXPECT_EQ(abaVisivel(c.pgPrincipal, c.tbCargaInicial), caso.cargaInicial);
        EXPECT_EQ(abaVisivel(c.pgCargaInicial, c.tbProdutos), caso.produtos);
        EXPECT_EQ(abaVisivel(c.pgCargaInicial, c.tbVeiculos), caso.veiculos);
        EXPECT_EQ(abaVisivel(c.pgCargaInicial, c.tbCargaClientes), caso.clientes);
        EXPECT_EQ(c.B_Gerar->text(), caso.gerar);
        EXPECT_EQ(c.btnCargaVeiculos->text(), caso.layout == 4 ? "Enviar" : "Gerar Carga");
        EXPECT_EQ(c.cxGridVeiculos->coluna("ID_INTEGRACAO_RAVEX").visivel, caso.layout == 4);
        // Always back on "Pedidos" / "Pendentes", the progress panel hidden.
        EXPECT_EQ(c.pgPrincipal->currentWidget(), c.tabPedidos);
        EXPECT_EQ(c.pgPedidos->currentWidget(), c.tabPedidoPendente);
        EXPECT_TRUE(c.pnlProgressBar->isHidden());
    }
}

// The caption and the "Enviar" text are set by the company the console opened with; selecting
// another company later moves only the visibility of buttons and tabs and the layout value.
TEST_P(ConsoleTeste, ChangingTheCompanyMovesTheVisibilityButKeepsCaptionAndRavexChanges) {
    dados().empresa(4, "Ravex", 4, "E", "L");
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole(2); // layout 1
    ASSERT_EQ(c.windowTitle(), "Integração Pedidos Roteirizador");
    EXPECT_FALSE(naBarra(c.B_ProcessarRetorno));

    ASSERT_TRUE(c.selecionaEmpresa(1)); // layout 3
    EXPECT_TRUE(naBarra(c.B_ProcessarRetorno));
    EXPECT_TRUE(abaVisivel(c.pgPedidos, c.tabPedidoRoteirizado));
    EXPECT_TRUE(abaVisivel(c.pgPrincipal, c.tbCargaInicial));
    EXPECT_EQ(c.windowTitle(), "Integração Pedidos Roteirizador");
    EXPECT_EQ(c.layout(), 3);

    ASSERT_TRUE(c.selecionaEmpresa(4)); // layout 4 chosen later: no "Enviar"
    EXPECT_EQ(c.B_Gerar->text(), "&Gerar");
    EXPECT_EQ(c.windowTitle(), "Integração Pedidos Roteirizador");

    ASSERT_TRUE(c.selecionaEmpresa(2));
    EXPECT_FALSE(naBarra(c.B_ProcessarRetorno));
    EXPECT_FALSE(abaVisivel(c.pgPedidos, c.tabPedidoRoteirizado));
    EXPECT_FALSE(abaVisivel(c.pgPrincipal, c.tbCargaInicial));
}

TEST_P(ConsoleTeste, RoadnetShowsProductsAndCustomersButHidesVehiclesWhenCargaInicialIsEntered) {
    dados().empresa(5, "Roadnet", 5, "E", "L");
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole(1); // layout 3: every sub-tab
    ASSERT_TRUE(c.selecionaEmpresa(5));
    // Layout 5 hides vehicles only once Carga Inicial comes to the front, so before that the
    // sub-tab left visible by layout 3 is still there.
    EXPECT_TRUE(abaVisivel(c.pgCargaInicial, c.tbVeiculos)); // not entered yet
    c.pgPrincipal->setCurrentWidget(c.tbCargaInicial);
    EXPECT_TRUE(abaVisivel(c.pgCargaInicial, c.tbProdutos));
    EXPECT_TRUE(abaVisivel(c.pgCargaInicial, c.tbCargaClientes));
    EXPECT_FALSE(abaVisivel(c.pgCargaInicial, c.tbVeiculos));
    // Back on "Pedidos", "Pendentes" comes to the front.
    c.pgPedidos->setCurrentWidget(c.tabPedidoEnviado);
    c.pgPrincipal->setCurrentWidget(c.tabPedidos);
    EXPECT_EQ(c.pgPedidos->currentWidget(), c.tabPedidoPendente);
}

TEST_P(ConsoleTeste, OpeningPeriodIsTheLast30DaysOfTheServerAndTheSelectorHoldsPermittedCompanies) {
    dados().empresa(7, QStringLiteral("Sétima"), 3, "E", "L");
    // The dialect gives the expression for the current database user, so the permission rows below
    // are written for whoever the test connects as.
    const QString usuario =
        valor(QStringLiteral("SELECT %1 FROM DUAL").arg(banco().dialeto().usuario())).toString();
    // Only companies 1 and 7 are permitted, so company 2 stays out of the selector.
    executa("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)", {{":U", usuario}});
    executa("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 7)", {{":U", usuario}});
    SetEmpresa(banco(), 7);
    // Built by hand rather than through abreConsole, which would overwrite the opening period.
    console_ = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *DataModule_Library);
    console_->FormShow();
    const QDate hoje = DataHoraServidor(banco()).date();
    // With a server date of 15 March 2025 the order period would open on 13 February; the
    // initial-load period goes 360 days back.
    EXPECT_EQ(console_->edtDataInicial->date(), hoje.addDays(-30));
    EXPECT_EQ(console_->edtDataFinal->date(), hoje);
    EXPECT_EQ(console_->cxDtInicialCargaDados->date(), hoje.addDays(-360));
    EXPECT_EQ(console_->cxDtFinalCargaDados->date(), hoje);
    EXPECT_EQ(console_->edtDataInicial->displayFormat(), "dd/MM/yyyy");
    ASSERT_EQ(console_->cmbEmpresa->count(), 2);
    // Items read as the two-digit code and the company name after a leading blank; the session's
    // company 7 is the current one.
    EXPECT_EQ(console_->cmbEmpresa->itemText(0), " 01 - Empresa Um");
    EXPECT_EQ(console_->cmbEmpresa->itemText(1), QStringLiteral(" 07 - Sétima"));
    EXPECT_EQ(console_->cmbEmpresa->currentText(), QStringLiteral(" 07 - Sétima"));
    EXPECT_EQ(console_->empresaSelecionada(), 7);
}

TEST_P(ConsoleTeste, LocalizarOpensOnlyTheListOfTheTabInFrontWithMasksAndFooter) {
    PedidoTeste pesado;
    pesado.sequencial = 1;
    pesado.comItem = false;
    dados().pedido(pesado);
    ItemTeste item;
    item.pedido = 1;
    item.quantidade = 1234;
    item.pesoMedio = 1.0005; // 1234.617 kg
    dados().item(item);
    PedidoTeste enviado;
    enviado.sequencial = 2;
    // Order 2 has an integration row in state 'E', so it leaves the pending list for the sent one;
    // only order 1 remains pending.
    dados().pedido(enviado);
    dados().integracao(2, "E", "PED01.txt");

    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoPendente);
    // Only the list of the tab in front was opened; the other two stay closed.
    EXPECT_TRUE(c.listaAberta(ListaPedidos::Pendentes));
    EXPECT_FALSE(c.listaAberta(ListaPedidos::Enviados));
    EXPECT_FALSE(c.listaAberta(ListaPedidos::Inconsistentes));
    ASSERT_EQ(c.cxGridPendentes->quantidadeRegistros(), 1);
    // Weights show two decimals with Brazilian separators, 1234.617 rounding to 1.234,62;
    // quantities show none, so 1234 reads 1.234.
    EXPECT_EQ(c.cxGridPendentes->texto(0, "TOTAL_PESO"), "1.234,62");
    EXPECT_EQ(c.cxGridPendentes->texto(0, "TOTAL_QTDE"), "1.234");
    EXPECT_EQ(c.cxGridPendentes->texto(0, "DATA_EMISSAO"), "15/03/2025");
    EXPECT_EQ(c.cxGridPendentes->coluna("TOTAL_PESO").mascara, "##,##0.00");
    EXPECT_EQ(c.cxGridPendentes->coluna("TOTAL_QTDE").mascara, "##,##0");
    // The footer counts orders under SEQUENCIAL_PEDIDO and sums the weight.
    EXPECT_EQ(c.cxGridPendentes->textoResumo("SEQUENCIAL_PEDIDO"), "1");
    EXPECT_EQ(c.cxGridPendentes->textoResumo("TOTAL_PESO"), "1.234,62");
    EXPECT_FALSE(c.pnlProgressBar->isVisibleTo(&c));

    localiza(c.tabPedidoEnviado);
    EXPECT_TRUE(c.listaAberta(ListaPedidos::Enviados));
    ASSERT_EQ(c.cxGridEnviados->quantidadeRegistros(), 1);
    EXPECT_EQ(c.cxGridEnviados->valor(0, "NOME_ARQUIVO").toString(), "PED01.txt");
    EXPECT_EQ(c.cxGridEnviados->coluna("TOTAL_PESO").mascara, "##,##0.00");

    // "Roteirizados" refreshes no order list; ticks of the open lists survive.
    c.cxGridPendentes->defineValor(0, "SELECIONADO", 1);
    localiza(c.tabPedidoRoteirizado);
    EXPECT_EQ(marcados(*c.cxGridPendentes), QList<int>{1});
    // A refresh loses the ticks.
    localiza(c.tabPedidoPendente);
    EXPECT_TRUE(marcados(*c.cxGridPendentes).isEmpty());
}

TEST_P(ConsoleTeste, GridsShowTheirColumnsWithHiddenValuesForTheActions) {
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    // Tick columns are marked "[tick]" in place of their title; the inconsistent grid has no tick
    // column but a reason column instead.
    const auto titulos = [](const GradeDados &grade) {
        QStringList lista;
        for (const int coluna : grade.colunasVisiveis())
            lista.append(grade.colunas().at(coluna).marcacao ? QStringLiteral("[tick]")
                                                             : grade.colunas().at(coluna).titulo);
        return lista;
    };
    const QStringList comuns{"Bairro",  "Cidade",  "Vendedor", "Setor Entrega",
                             "Emissão", "Entrega", "Peso",     "Volumes"};
    EXPECT_EQ(titulos(*c.cxGridPendentes),
              QStringList({"[tick]", "Pedido", "Romaneio", "Razão Social", "Nome Fantasia"}) + comuns +
                  QStringList{"Região Venda"});
    EXPECT_EQ(titulos(*c.cxGridInconsistentes),
              QStringList({"Pedido", "Romaneio", "Motivo", "Razão Social", "Nome Fantasia"}) + comuns +
                  QStringList{"Região Venda"});
    EXPECT_EQ(titulos(*c.cxGridEnviados), QStringList({"[tick]", "Pedido", "Cliente", "Nome Fantasia"}) +
                                              comuns + QStringList{"Arquivo"});

    PedidoTeste p;
    p.sequencial = 1;
    dados().pedido(p);
    localiza(c.tabPedidoPendente);
    // These fields come with each row but must stay out of sight: each has to exist in the grid
    // and be hidden.
    for (const char *campo :
         {"PEDIDO_INATIVO", "CODIGO_CLIENTE", "ENDERECO", "UF", "CEP", "TELEFONE", "FAX", "ESTADO",
          "SITUACAO", "ID_ENTRADA", "NUMERO", "VALOR_TOTAL", "TEMPO_SERVICO", "OBSERVACAO_PEDIDO",
          "SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE", "CGC", "CONSULTA_SEFAZ"}) {
        SCOPED_TRACE(campo);
        ASSERT_GE(c.cxGridPendentes->indiceCampo(campo), 0);
        EXPECT_FALSE(c.cxGridPendentes->coluna(campo).visivel);
    }
    // The CEP written as 01304-001 comes back with digits only.
    EXPECT_EQ(c.cxGridPendentes->valor(0, "CEP").toString(), "01304001");
}

// The three buttons act on the rows the grid shows: a filter keeps the others as they were.
TEST_P(ConsoleTeste, TickButtonsActOnlyOnTheRowsTheFilterShows) {
    pedidosProntos(10); // odd orders in São Paulo, even ones in Belo Horizonte
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoPendente);
    GradeDados &grade = *c.cxGridPendentes;
    ASSERT_EQ(grade.quantidadeRegistros(), 10);

    grade.defineValor(0, "SELECIONADO", 1); // order 1 (São Paulo)
    grade.defineValor(1, "SELECIONADO", 1); // order 2 (Belo Horizonte)
    // The city filter matches "belo" in "Belo Horizonte" regardless of case, leaving the five even
    // orders shown.
    grade.defineFiltro("CIDADE", "belo");
    ASSERT_EQ(grade.linhasExibidas().size(), 5);

    // Invert works on the shown rows only: order 2 loses its tick, 4, 6, 8 and 10 gain one, and
    // order 1, hidden, keeps its tick.
    c.b_InverterSelecao->click();
    EXPECT_EQ(marcados(grade), (QList<int>{1, 4, 6, 8, 10}));
    c.b_SelecionarTodos->click();
    EXPECT_EQ(marcados(grade), (QList<int>{1, 2, 4, 6, 8, 10}));
    // Clearing the shown rows leaves only the hidden order 1 ticked.
    c.b_DesmarcarTodos->click();
    EXPECT_EQ(marcados(grade), QList<int>{1});

    grade.limpaFiltros();
    // With no filter, invert flips every row: order 1 goes off and the other nine come on.
    c.b_InverterSelecao->click();
    EXPECT_EQ(marcados(grade), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_P(ConsoleTeste, SentGridTickButtonsToo) {
    pedidosProntos(4);
    // Every order gets an integration row in state 'E', moving all four to the sent list.
    for (int i = 1; i <= 4; ++i)
        dados().integracao(i, "E");
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoEnviado);
    GradeDados &grade = *c.cxGridEnviados;
    ASSERT_EQ(grade.quantidadeRegistros(), 4);
    // Only order 3 is shown, so select-all ticks only it.
    grade.defineFiltro("SEQUENCIAL_PEDIDO", "3");
    c.b_SelecionarTodosEnviados->click();
    EXPECT_EQ(marcados(grade), QList<int>{3});
    grade.limpaFiltros();
    c.b_InverterSelecaoEnviados->click();
    EXPECT_EQ(marcados(grade), (QList<int>{1, 2, 4}));
    c.b_DesmarcarTodosEnviados->click();
    EXPECT_TRUE(marcados(grade).isEmpty());
}

TEST_P(ConsoleTeste, RowsOfCancelledOrRoutedOrdersAreRed) {
    // Orders 1 to 3 are sent with order states L, C and R; order 4 stays pending with the default
    // 'L'.
    for (const auto &[numero, situacao] : {std::pair{1, "L"}, std::pair{2, "C"}, std::pair{3, "R"}}) {
        PedidoTeste p;
        p.sequencial = numero;
        p.situacao = QString::fromLatin1(situacao);
        dados().pedido(p);
        dados().integracao(numero, "E");
    }
    PedidoTeste pendente;
    pendente.sequencial = 4;
    dados().pedido(pendente);
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoEnviado);
    // Both lists are opened before the colours are read.
    localiza(c.tabPedidoPendente);
    const auto cor = [](const GradeDados &grade, int registro) {
        const ModeloGrade &modelo = grade.modelo();
        return modelo.data(modelo.index(registro, modelo.indiceCampo("RAZAO_SOCIAL")), Qt::ForegroundRole)
            .value<QColor>();
    };
    // In the sent list orders in state 'C' and 'R' are red and the 'L' one black.
    EXPECT_EQ(cor(*c.cxGridEnviados, 0), QColor(Qt::black));
    EXPECT_EQ(cor(*c.cxGridEnviados, 1), QColor(Qt::red));
    EXPECT_EQ(cor(*c.cxGridEnviados, 2), QColor(Qt::red));
    // The pending list's only row is order 4, state 'L', so it starts black.
    EXPECT_EQ(cor(*c.cxGridPendentes, 0), QColor(Qt::black));
    // The pending grid paints only 'C' red; change the cached state to see it.
    c.cxGridPendentes->defineValor(0, "SITUACAO", "R");
    // The colour is worked out from the row's current value on each read, so changing the cell is
    // enough to flip it.
    EXPECT_EQ(cor(*c.cxGridPendentes, 0), QColor(Qt::black));
    c.cxGridPendentes->defineValor(0, "SITUACAO", "C");
    EXPECT_EQ(cor(*c.cxGridPendentes, 0), QColor(Qt::red));
}

// The Part's own example: both weights 0 make the volumes division fail. The list stays closed
// (also when it was open before) and the user's text comes from the error dialog.
// Regression: one weighed item without a weight to divide by made the list fail with the
// division by zero; it counts one box and the list opens.
TEST_P(ConsoleTeste, ItemWithoutWeightToDivideByKeepsTheListOpen) {
    // Order 1 gets, beside its default item, an item of product 4 (net weight 0) with unit type
    // 'P' and average weight 0, so neither weight offers a divisor.
    pedidosProntos(2);
    ItemTeste semPeso;
    semPeso.pedido = 1;
    semPeso.produto = 4;
    semPeso.tipoUnidade = "P";
    semPeso.pesoMedio = 0;
    dados().item(semPeso);
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    // Clears what opening the console said, so only messages from Localizar are checked.
    interacao_.limpa();
    localiza(c.tabPedidoPendente);

    EXPECT_TRUE(c.listaAberta(ListaPedidos::Pendentes));
    EXPECT_EQ(c.cxGridPendentes->quantidadeRegistros(), 2);
    EXPECT_TRUE(interacao_.mensagens().isEmpty()) << interacao_.textos().join('\n').toStdString();
}

// Regression: the customers' period caption read "Fatramento".
TEST_P(ConsoleTeste, CustomersPeriodCaptionIsSpelledFaturamento) {
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    QStringList rotulos;
    // Every label anywhere on the customers sub-tab is collected, so the caption is found whatever
    // widget holds it.
    for (const QLabel* rotulo : c.tbCargaClientes->findChildren<QLabel*>())
        rotulos << rotulo->text();
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Clientes com Faturamento entre"))) << rotulos.join('|').toStdString();
}

TEST_P(ConsoleTeste, DatabaseErrorLeavesTheListClosedAndGoesToTheErrorDialog) {
    pedidosProntos(2);
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoPendente);
    ASSERT_EQ(c.cxGridPendentes->quantidadeRegistros(), 2);

    // The list joins the states table; without it the database refuses the query.
    // DDL is not prepared (PostgreSQL refuses to): run as it is.
    QSqlQuery renomeia(banco().conexao());
    // The table stays renamed for the rest of the test; the next Localizar is what fails.
    ASSERT_TRUE(renomeia.exec(QStringLiteral("ALTER TABLE ZERIX_MAT.ESTADO RENAME TO ESTADO_AUSENTE")))
        << renomeia.lastError().text().toStdString();
    // Messages from the successful first run are cleared so that exactly one error is expected.
    interacao_.limpa();
    localiza(c.tabPedidoPendente);

    // The list that was open before closes and its rows are gone; the single message is an error
    // naming the state table.
    EXPECT_FALSE(c.listaAberta(ListaPedidos::Pendentes));
    EXPECT_EQ(c.cxGridPendentes->quantidadeRegistros(), 0);
    ASSERT_EQ(interacao_.mensagens().size(), 1);
    EXPECT_EQ(interacao_.mensagens().first().tipo, InteracaoRoteirizada::Tipo::Erro);
    EXPECT_TRUE(interacao_.mensagens().first().texto.contains(QStringLiteral("estado"), Qt::CaseInsensitive))
        << interacao_.mensagens().first().texto.toStdString();
}

TEST_P(ConsoleTeste, ExcelButtonsExportTheGridOnlyWhenTheListHasRows) {
    QTemporaryDir pasta;
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidoPendente);
    // The list is open but empty, so the button neither asks for a file nor says anything.
    c.btnExportaExcel->click();
    EXPECT_TRUE(interacao_.dialogos().isEmpty()); // empty list: nothing happens
    EXPECT_TRUE(interacao_.mensagens().isEmpty());

    pedidosProntos(3);
    localiza(c.tabPedidoPendente);
    const QString arquivo = pasta.filePath("conferencia.xlsx");
    // The next file dialog is answered with this path.
    interacao_.escolheArquivo(arquivo);
    c.btnExportaExcel->click();
    EXPECT_TRUE(QFileInfo(arquivo).size() > 0);
    // Off a screen the export reports only that it finished; no question about opening the folder
    // follows.
    EXPECT_EQ(interacao_.textos(), QStringList{"Exportação do grid concluída."});

    for (int i = 1; i <= 3; ++i)
        dados().integracao(i, "E");
    localiza(c.tabPedidoEnviado);
    const QString enviados = pasta.filePath("enviados.xls");
    interacao_.escolheArquivo(enviados);
    // SpeedButton1 exports the sent list, here to an .xls name.
    c.SpeedButton1->click();
    EXPECT_TRUE(QFileInfo(enviados).size() > 0);
}

TEST_P(ConsoleTeste, OnAScreenTheExportStartsInTheExportFolderAndOffersToOpenIt) {
    QTemporaryDir pasta;
    QTemporaryDir configuracao;
    ASSERT_TRUE(pasta.isValid() && configuracao.isValid());
    // User settings go to a temporary folder, so nothing the console remembers on a screen touches
    // the real preferences.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracao.path());
    // Company 1's export folder becomes the temporary folder, which the file dialog is expected to
    // start in.
    executa(QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :PASTA "
                           "WHERE CODIGO_EMPRESA = 1"),
            {{QStringLiteral(":PASTA"), pasta.path()}});
    pedidosProntos(2);
    interacao_.tela = true;
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    localiza(c.tabPedidoPendente);
    const QString arquivo = pasta.filePath(QStringLiteral("conferencia.xlsx"));
    interacao_.escolheArquivo(arquivo);
    // Yes to the open-folder question, so the folder shows up among the opened ones.
    interacao_.respondeSim(true);

    c.btnExportaExcel->click();

    ASSERT_EQ(interacao_.dialogos().size(), 1);
    EXPECT_EQ(interacao_.dialogos()[0].pasta, pasta.path());
    EXPECT_TRUE(QFileInfo(arquivo).size() > 0);
    EXPECT_EQ(interacao_.textos(),
              QStringList{QStringLiteral("Exportação do grid concluída.\n\nArquivo gravado em "
                                         "%1:\nconferencia.xlsx\n\nAbrir a pasta?")
                              .arg(pasta.path())});
    EXPECT_EQ(interacao_.abertos(), QStringList{pasta.path()});
}

TEST_P(ConsoleTeste, PrintPreviewOfTheInconsistentListOrAWarningWhenNothingShows) {
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    localiza(c.tabPedidosInconsistente);
    // SpeedButton3 prints the inconsistent list; with nothing visible it warns and opens no
    // preview.
    c.SpeedButton3->click();
    EXPECT_EQ(interacao_.textos(),
              QStringList{"ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"});
    EXPECT_EQ(c.findChild<QPrintPreviewDialog *>(), nullptr);

    PedidoTeste bloqueado;
    bloqueado.sequencial = 1;
    // SINTEGRA state 'B' puts the order in the inconsistent list.
    bloqueado.sintegra = "B";
    dados().pedido(bloqueado);
    localiza(c.tabPedidosInconsistente);
    interacao_.limpa();
    c.SpeedButton3->click();
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
    QPrintPreviewDialog *previa = c.findChild<QPrintPreviewDialog *>();
    ASSERT_NE(previa, nullptr);
    EXPECT_FALSE(previa->isModal());
    EXPECT_TRUE(previa->windowState() & Qt::WindowMaximized);
    // Closed so the non-modal preview does not outlive the test.
    previa->close();
}

TEST_P(ConsoleTeste, ProgressPanelShowsMovesAndHides) {
    TF_IntegracaoPedidosRoteirizacao &c = abreConsole();
    // The console serves as the Progresso that long actions report to.
    Progresso &progresso = c;
    // Starting sets the maximum, resets the value to 0, shows the panel and puts the text on the
    // label.
    progresso.inicia(200, "Gerando Arquivo PED.txt...");
    EXPECT_TRUE(c.pnlProgressBar->isVisibleTo(&c));
    EXPECT_EQ(c.cxProgressBar->maximum(), 200);
    EXPECT_EQ(c.cxProgressBar->value(), 0);
    EXPECT_EQ(c.cxLblProgressBar->text(), "Gerando Arquivo PED.txt...");
    // An empty text keeps the label as it was; a non-empty one replaces it.
    progresso.avanca(150, {});
    EXPECT_EQ(c.cxProgressBar->value(), 150);
    EXPECT_EQ(c.cxLblProgressBar->text(), "Gerando Arquivo PED.txt...");
    progresso.avanca(151, "Passo 151");
    EXPECT_EQ(c.cxLblProgressBar->text(), "Passo 151");
    // Finishing hides the panel and clears the label.
    progresso.termina();
    EXPECT_FALSE(c.pnlProgressBar->isVisibleTo(&c));
    EXPECT_TRUE(c.cxLblProgressBar->text().isEmpty());
}

TEST_P(ConsoleTeste, ProgressPanelCountsTheStepsBesideItsLabel) {
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    Progresso& progresso = c;
    progresso.inicia(637, "...");
    // The step shown is the value plus the given offset: with 1, value 0 reads step 1 and value
    // 119 step 120.
    progresso.contaPassos("Gravando pedido", 1);
    progresso.avanca(0, "Gerando arquivo PED.txt...");
    EXPECT_EQ(c.cxProgressBar->text(), "Gravando pedido 1 de 637");
    progresso.avanca(119, {});
    EXPECT_EQ(c.cxProgressBar->text(), "Gravando pedido 120 de 637");
    EXPECT_EQ(c.cxLblProgressBar->text(), "Gerando arquivo PED.txt...");
    // Value 637 plus 1 would be 638, capped at the total 637.
    progresso.avanca(637, {}); // never past the total
    EXPECT_EQ(c.cxProgressBar->text(), "Gravando pedido 637 de 637");
    progresso.termina();

    // An importer counts the line it has just read; the next action counts nothing.
    progresso.inicia(3200, "Importando rotas PathFind...");
    // With offset 0 the value is the step itself: 120 reads 120.
    progresso.contaPassos("Importando linha", 0);
    progresso.avanca(120, {});
    EXPECT_EQ(c.cxProgressBar->text(), "Importando linha 120 de 3200");
    // A new inicia drops the counting, so the bar falls back to a percentage: 1 of 4 reads 25%.
    progresso.inicia(4, "Outra ação");
    progresso.avanca(1, {});
    EXPECT_EQ(c.cxProgressBar->text(), "25%");
    progresso.termina();
}

// Regression: the bar painted itself at once on every step whose text changed, so a file of
// thousands of rows spent its time repainting the panel.
TEST_P(ConsoleTeste, ProgressPanelDoesNotPaintOnEveryStep) {
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    // Shown so that paint events can happen at all.
    c.show();
    struct ContaPinturas : QObject {
        int pinturas = 0;
        // Counts paint events reaching the bar and returns false so each is still delivered.
        bool eventFilter(QObject*, QEvent* evento) override {
            if (evento->type() == QEvent::Paint)
                ++pinturas;
            return false;
        }
    } contador;
    c.cxProgressBar->installEventFilter(&contador);
    Progresso& progresso = c;
    constexpr int kPassos = 2000;
    progresso.inicia(kPassos, "...");
    progresso.contaPassos("Gravando pedido", 1);
    // One paint per percent would already be 100, far past the limit checked below.
    for (int i = 0; i < kPassos; ++i)
        progresso.avanca(i, "Gerando arquivo PED.txt...");
    progresso.termina();
    // The panel paints when the action lets window messages run (a few times a second; never in
    // this scripted run), not by itself on every step: at least once per percent before.
    EXPECT_LT(contador.pinturas, 20);
    c.cxProgressBar->removeEventFilter(&contador);
}

// Regression: every new value made the style lay out the bar's text again, even while the panel
// did not paint (9 µs a step: 40 % of a route import's own time, one step per line).
TEST_P(ConsoleTeste, ProgressBarMovesByWholePercentsBetweenPaints) {
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    Progresso& progresso = c;
    constexpr int kPassos = 5000;
    progresso.inicia(kPassos, "Importando rotas PathFind...");
    progresso.contaPassos("Importando linha", 0);
    int movimentos = 0;
    // Counts how often the bar's value really changes.
    QObject::connect(c.cxProgressBar, &QProgressBar::valueChanged, [&movimentos] { ++movimentos; });
    for (int i = 1; i <= kPassos; ++i) {
        progresso.avanca(i, QStringLiteral("Importando rotas PathFind... linha %1").arg(i));
        // The texts follow every step; the bar, within a percent.
        ASSERT_EQ(c.cxLblProgressBar->text(), QStringLiteral("Importando rotas PathFind... linha %1").arg(i));
        ASSERT_EQ(c.cxProgressBar->text(), QStringLiteral("Importando linha %1 de %2").arg(i).arg(kPassos));
        // The bar may lag the step by at most a percent, here 50 steps.
        ASSERT_LE(i - c.cxProgressBar->value(), kPassos / 100);
    }
    EXPECT_EQ(c.cxProgressBar->value(), kPassos); // the end is always shown
    EXPECT_LT(movimentos, 300) << "a percent is 50 steps; paints add a few more moves";
    progresso.termina();
}

TEST_P(ConsoleTeste, TickedSummaryFollowsTheTicksAndTheGenerateQuestionRepeatsIt) {
    // Three orders with the default item each: weight 1, one volume and value 10, so two ticked
    // orders give peso 2,00, 2 volumes and R$ 20,00.
    pedidosProntos(3);
    TF_IntegracaoPedidosRoteirizacao &console = abreConsole();
    localiza(console.tabPedidoPendente);
    GradeDados &grade = *console.cxGridPendentes;
    const QLabel *resumo = grade.findChild<QLabel *>(QStringLiteral("linhaResumo"));
    ASSERT_NE(resumo, nullptr);
    // Events are processed before the label is read, letting a refresh that is not immediate catch
    // up.
    QCoreApplication::processEvents();
    EXPECT_EQ(resumo->text(), QStringLiteral("Total: Pedidos: 3   Peso: 3,00   Volumes: 3   |   "
                                             "Marcados: 0 pedidos, peso 0,00, 0 volumes, valor R$ 0,00"));
    grade.defineValor(0, QStringLiteral("SELECIONADO"), 1);
    grade.defineValor(2, QStringLiteral("SELECIONADO"), 1);
    QCoreApplication::processEvents();
    const QString marcados = QStringLiteral("Marcados: 2 pedidos, peso 2,00, 2 volumes, valor R$ 20,00");
    EXPECT_TRUE(resumo->text().endsWith(marcados)) << resumo->text().toStdString();
    // Ticks hidden by a filter still go out with the generation, and still count.
    grade.defineFiltro(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("2"));
    // The filter shows only order 2, hiding both ticked orders, yet the summary still counts them.
    EXPECT_EQ(textoResumoMarcados(resumoMarcados(grade)), marcados);

    interacao_.limpa();
    console.B_Gerar->click(); // answered No
    // The fixture's company has no NF-e gateway, so the SEFAZ check's warning comes first; the
    // question answered No is the last thing the generation says.
    ASSERT_FALSE(interacao_.mensagens().isEmpty());
    // The last message is the fixed question followed, on a new line, by the same ticked summary.
    EXPECT_EQ(interacao_.mensagens().last().texto, kPerguntaGeracaoPendentes + QLatin1Char('\n') + marcados);
}

TEST_P(ConsoleTeste, RedRowsAreExplainedByALegendAndATooltip) {
    PedidoTeste enviado;
    enviado.sequencial = 1;
    enviado.situacao = QStringLiteral("R");
    dados().pedido(enviado);
    dados().integracao(1, "E", "REMESSA_PEDIDO_01.txt");
    TF_IntegracaoPedidosRoteirizacao &console = abreConsole();
    // The legends differ by list: the pending one names only cancelled orders, the sent one also
    // rejected ones.
    EXPECT_EQ(console.findChild<QLabel *>(QStringLiteral("lblLegendaPendentes"))->text(),
              QStringLiteral("Em vermelho: pedido cancelado."));
    EXPECT_EQ(console.findChild<QLabel *>(QStringLiteral("lblLegendaEnviados"))->text(),
              QStringLiteral("Em vermelho: pedido cancelado ou reprovado."));
    localiza(console.tabPedidoEnviado);
    const QAbstractItemModel *modelo = console.cxGridEnviados->visao()->model();
    ASSERT_EQ(modelo->rowCount(), 1);
    // The tooltip repeats the sent list's legend on a cell of the red row.
    EXPECT_EQ(modelo->index(0, console.cxGridEnviados->indiceCampo(QStringLiteral("CIDADE")))
                  .data(Qt::ToolTipRole)
                  .toString(),
              QStringLiteral("Em vermelho: pedido cancelado ou reprovado."));
}

// At 1366 x 768 the columns an analyst decides by (weight, volumes, region) were off screen.
TEST_P(ConsoleTeste, EveryColumnOfTheOrderListsFitsALaptopScreen) {
    TF_IntegracaoPedidosRoteirizacao &console = abreConsole();
    // Out of the maximised state first, so the window really takes the 1366 by 768 size.
    console.setWindowState(Qt::WindowNoState);
    console.resize(1366, 768);
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
    for (QWidget *aba :
         {console.tabPedidoPendente, console.tabPedidosInconsistente, console.tabPedidoEnviado}) {
        console.pgPedidos->setCurrentWidget(aba);
        QCoreApplication::processEvents();
        GradeDados *grade = aba->findChild<GradeDados *>();
        ASSERT_NE(grade, nullptr);
        const QHeaderView *cabecalho = grade->visao()->horizontalHeader();
        // The right edge of the last visible column has to lie within the viewport, so no column
        // needs horizontal scrolling.
        const int ultima = grade->colunasVisiveis().constLast();
        EXPECT_LE(cabecalho->sectionViewportPosition(ultima) + cabecalho->sectionSize(ultima),
                  grade->visao()->viewport()->width())
            << grade->objectName().toStdString() << " em " << grade->visao()->viewport()->width() << " px";
    }
}

TEST_P(ConsoleTeste, DateTypedAfterAClickOrOverTheWholeTextAndEnterRunsLocalizar) {
    pedidosProntos(1);
    TF_IntegracaoPedidosRoteirizacao &console = abreConsole();
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
    QDateEdit *inicio = console.edtDataInicial;
    // A click on the year, then the digits of a whole date.
    QTest::mouseClick(inicio, Qt::LeftButton, {}, QPoint(inicio->width() / 2, inicio->height() / 2));
    QTest::keyClicks(inicio, QStringLiteral("01022025"));
    EXPECT_EQ(inicio->date(), QDate(2025, 2, 1));
    // The whole text selected, then a date with its slashes.
    QDateEdit *fim = console.edtDataFinal;
    fim->setFocus();
    fim->selectAll();
    QTest::keyClicks(fim, QStringLiteral("31/03/2025"));
    EXPECT_EQ(fim->date(), QDate(2025, 3, 31));

    // Nothing was searched yet: typing dates alone opens no list.
    EXPECT_FALSE(console.listaAberta(ListaPedidos::Pendentes));
    // Enter in the end date opens the pending list with order 1, whose 15 March date falls inside
    // 1 February to 31 March, and leaves the focus where it was.
    QTest::keyClick(fim, Qt::Key_Return);
    EXPECT_TRUE(console.listaAberta(ListaPedidos::Pendentes));
    EXPECT_EQ(console.cxGridPendentes->quantidadeRegistros(), 1);
    EXPECT_TRUE(fim->hasFocus()) << "Enter in the period runs Localizar instead of moving on";
}

TEST_P(ConsoleTeste, OnAScreenTheLastCompanyPeriodAndColumnWidthsComeBack) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    // On a screen the console stores and restores its preferences, here in the temporary settings
    // folder.
    interacao_.tela = true;
    {
        TF_IntegracaoPedidosRoteirizacao &console = abreConsole(1);
        ASSERT_TRUE(console.selecionaEmpresa(2));
        console.edtDataInicial->setDate(QDate(2025, 2, 3));
        console.edtDataFinal->setDate(QDate(2025, 2, 28));
        console.B_Localizar->click();
        const int cidade = console.cxGridPendentes->indiceCampo(QStringLiteral("CIDADE"));
        console.cxGridPendentes->visao()->horizontalHeader()->resizeSection(cidade, 222);
        // The console is destroyed before the next one is built; company, period and city width
        // set here are expected back afterwards.
        console_.reset();
    }
    // The session says company 1, yet the remembered company 2 wins, along with its layout-1
    // caption and the 222-pixel city column.
    SetEmpresa(banco(), 1);
    console_ = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *DataModule_Library);
    console_->FormShow();
    EXPECT_EQ(console_->empresaSelecionada(), 2);
    EXPECT_EQ(console_->dataInicial(), QDate(2025, 2, 3));
    EXPECT_EQ(console_->dataFinal(), QDate(2025, 2, 28));
    EXPECT_EQ(console_->windowTitle(), QStringLiteral("Integração Pedidos Roteirizador"))
        << "the layout of company 2";
    EXPECT_EQ(console_->cxGridPendentes->larguraExibida(
                  console_->cxGridPendentes->indiceCampo(QStringLiteral("CIDADE"))),
              222);

    // Without a screen (the batch commands) nothing is remembered nor given back.
    console_.reset();
    // Off a screen the session's company 1 is used even though the stored settings still name
    // company 2.
    interacao_.tela = false;
    SetEmpresa(banco(), 1);
    console_ = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *DataModule_Library);
    console_->FormShow();
    EXPECT_EQ(console_->empresaSelecionada(), 1);
}

ZERIX_EM_TODOS_OS_BANCOS(ConsoleTeste);

} // namespace
