/*
 * Shows one route return as two stacked grids: its load manifests on top, and below them the
 * orders of the manifest in focus. AbreListas reads the orders, manifests and detail parameters of
 * idRetorno_ into the form's lists, and both grids are filled from those lists. The parameters
 * decide whether the cross-docking column and buttons and the integration id columns appear. Every
 * cross-docking change, whether made by checkbox or by a button, is written through the
 * crossdocking functions and then followed by a full reload. carregando_ marks the form's own
 * loads so that grid signals raised during them are ignored.
 */
#include "routing/U_RoteirizadosDetalhes.h"

#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

using namespace zerix::crossdocking;

namespace {

// These field names serve both as column keys and as lookup keys in the grid signals, the
// visibility rules and the focus search.
const QString kCampoRomaneio = QStringLiteral("SEQUENCIAL_ROMANEIO");
const QString kCampoCrossDocking = QStringLiteral("CROSS_DOCKING");
const QString kCampoIdRavex = QStringLiteral("ID_INTEGRACAO_RAVEX");

} // namespace

// CROSS_DOCKING is a selection column whose value reads 1 when marked. CARREGAMENTO_INICIADO is
// loaded with each manifest but never shown.
QList<ColunaGrade> colunasRomaneiosDetalhes() {
    ColunaGrade crossDocking = ColunaGrade::marcacaoSelecionado(kCampoCrossDocking, 90);
    crossDocking.titulo = QStringLiteral("Cross Docking");
    return {ColunaGrade::numero(kCampoRomaneio, QStringLiteral("Romaneio")),
            crossDocking,
            ColunaGrade::texto(kCampoIdRavex, QStringLiteral("ID Ravex"), 90),
            ColunaGrade::data(QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saída")),
            ColunaGrade::texto(QStringLiteral("HORA_SAIDA"), QStringLiteral("Hora Saída"), 70),
            ColunaGrade::texto(QStringLiteral("NUMERO_PLACA"), QStringLiteral("Placa"), 80),
            ColunaGrade::texto(QStringLiteral("MODELO"), QStringLiteral("Modelo"), 160),
            ColunaGrade::texto(QStringLiteral("PROPRIETARIO"), QStringLiteral("Proprietário"), 200),
            ColunaGrade::oculta(QStringLiteral("CARREGAMENTO_INICIADO"), TipoColuna::Numero)};
}

QList<ColunaGrade> colunasPedidosDetalhes() {
    return {
        ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido")),
        ColunaGrade::numero(kCampoIdRavex, QStringLiteral("ID Ravex")),
        ColunaGrade::data(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")),
        ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Cliente"), 260),
        ColunaGrade::numero(QStringLiteral("VALOR"), QStringLiteral("Valor"), QStringLiteral(",0.00"), 90),
        ColunaGrade::numero(QStringLiteral("ORDEM_CARREGAMENTO"), QStringLiteral("Ordem"), {}, 60),
        ColunaGrade::oculta(kCampoRomaneio, TipoColuna::Numero)};
}

namespace {

// Makes a flat button whose hint is also its text, shown beside a standard icon of the parent's
// style.
QToolButton *botaoPlano(QWidget *pai, const QString &nome, const QString &dica,
                        QStyle::StandardPixmap icone) {
    auto *botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setAutoRaise(true);
    botao->setToolTip(dica);
    botao->setText(dica);
    botao->setIcon(pai->style()->standardIcon(icone));
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return botao;
}

} // namespace

// The label is added first, then the splitter with both grids, then the button row; this fixes
// their order from top to bottom in the client layout.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(QWidget *dono, TDataModule_Library &modulo)
    : TF_Single_Form5(dono), modulo_(modulo) {
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(QStringLiteral("Pedidos Detalhes"));
    lblRetorno = new QLabel(Panel_Cliente);
    lblRetorno->setObjectName(QStringLiteral("lblRetorno"));
    lblRetorno->setText(QStringLiteral("Retorno: "));
    layoutCliente()->addWidget(lblRetorno);
    criaGrades();
    criaBotoes();
}

void TF_RoteirizadosDetalhes::criaGrades() {
    auto *divisor = new QSplitter(Qt::Vertical, Panel_Cliente);
    cxGridPedidos = new GradeDados(divisor);
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidos->defineColunas(colunasRomaneiosDetalhes());
    cxGridPedidos->defineLinhaFiltroVisivel(false);
    cxGridPedidosDetalhe = new GradeDados(divisor);
    cxGridPedidosDetalhe->setObjectName(QStringLiteral("cxGridPedidosDetalhe"));
    cxGridPedidosDetalhe->defineColunas(colunasPedidosDetalhes());
    cxGridPedidosDetalhe->defineLinhaFiltroVisivel(false);
    // Sorting is turned off in the orders grid so its rows stay as tabelaPedidos lays them out.
    cxGridPedidosDetalhe->defineOrdenacaoPermitida(false);
    layoutCliente()->addWidget(divisor, 1);

    // Queued: the switch reloads the lists, which must not happen inside the grid's own click.
    connect(
        cxGridPedidos, &GradeDados::valorAlterado, this,
        [this](int registro, const QString &campo) {
            // Only a change to the cross-docking field, with the name compared without case, leads
            // to a write; changes outside a load by the form are taken as the person's.
            if (!carregando_ && campo.compare(kCampoCrossDocking, Qt::CaseInsensitive) == 0)
                protegido([&] { cxGridPedidosCrossDockingChange(registro); });
        },
        Qt::QueuedConnection);
    // Moving focus in the manifest grid refills the orders grid from the lists already in memory,
    // with no query.
    connect(cxGridPedidos, &GradeDados::registroAtualAlterado, this, [this](int) {
        if (!carregando_)
            protegido([&] { mostraPedidosDoRomaneio(); });
    });
}

void TF_RoteirizadosDetalhes::criaBotoes() {
    pnlCrossDocking = new QWidget(Panel_Cliente);
    pnlCrossDocking->setObjectName(QStringLiteral("pnlCrossDocking"));
    auto *linha = new QHBoxLayout(pnlCrossDocking);
    linha->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = botaoPlano(pnlCrossDocking, QStringLiteral("btnSelecionarTodos"),
                                    QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    btnDesmarcarTodos = botaoPlano(pnlCrossDocking, QStringLiteral("btnDesmarcarTodos"),
                                   QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogCancelButton);
    btnInverterSelecao = botaoPlano(pnlCrossDocking, QStringLiteral("btnInverterSelecao"),
                                    QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    linha->addWidget(btnSelecionarTodos);
    linha->addWidget(btnDesmarcarTodos);
    linha->addWidget(btnInverterSelecao);
    linha->addStretch(1);
    layoutCliente()->addWidget(pnlCrossDocking);
    connect(btnSelecionarTodos, &QToolButton::clicked, this,
            [this] { protegido([this] { btnSelecionarTodosClick(); }); });
    connect(btnDesmarcarTodos, &QToolButton::clicked, this,
            [this] { protegido([this] { btnDesmarcarTodosClick(); }); });
    connect(btnInverterSelecao, &QToolButton::clicked, this,
            [this] { protegido([this] { btnInverterSelecaoClick(); }); });
}

// Only stores the id; nothing is read until AbreListas runs at the next FormShow or reload.
void TF_RoteirizadosDetalhes::defineRetorno(qint64 idRetornoRoteirizador) {
    idRetorno_ = idRetornoRoteirizador;
}

// Returns exec()'s dialog code.
int TF_RoteirizadosDetalhes::abre(qint64 idRetornoRoteirizador) {
    defineRetorno(idRetornoRoteirizador);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TF_RoteirizadosDetalhes::FormShow() {
    TF_Single_Form5::FormShow();
    AbreListas();
}

// Clearing first means a form with no return shows empty grids and default parameters, with the
// label reading just "Retorno: ".
void TF_RoteirizadosDetalhes::AbreListas() {
    romaneios_.clear();
    pedidos_.clear();
    parametros_ = {};
    if (idRetorno_) {
        const BancoDados &banco = modulo_.Database1;
        pedidos_ = qryPedidos(banco, *idRetorno_);
        romaneios_ = qryRomaneios(banco, *idRetorno_);
        parametros_ = parametrosDetalhes(banco, *idRetorno_);
    }
    lblRetorno->setText(QStringLiteral("Retorno: ") +
                        (idRetorno_ ? QString::number(*idRetorno_) : QString()));
    carregaRomaneios();
    aplicaVisibilidade();
}

// The cross-docking column and button panel show only when the parameters enable cross docking;
// both integration id columns show only when layout is 4.
void TF_RoteirizadosDetalhes::aplicaVisibilidade() {
    cxGridPedidos->defineVisivel(kCampoCrossDocking, parametros_.crossDocking);
    cxGridPedidos->defineVisivel(kCampoIdRavex, parametros_.layout == 4);
    cxGridPedidosDetalhe->defineVisivel(kCampoIdRavex, parametros_.layout == 4);
    pnlCrossDocking->setVisible(parametros_.crossDocking);
}

// Linear search of the loaded manifests; returns -1 when none has that number.
int TF_RoteirizadosDetalhes::registroDoRomaneio(qint64 romaneio) const {
    for (int i = 0; i < romaneios_.size(); ++i)
        if (romaneios_[i].sequencialRomaneio == romaneio)
            return i;
    return -1;
}

// The manifest list keeps the focused manifest across reloads.
void TF_RoteirizadosDetalhes::carregaRomaneios() {
    // The focused manifest is remembered by its number, not its row, so focus follows it wherever
    // it lands after the reload. If it is gone, or nothing was focused, focus goes to row 0.
    const int atual = cxGridPedidos->registroAtual();
    const QVariant focado = atual >= 0 ? cxGridPedidos->valor(atual, kCampoRomaneio) : QVariant();
    const TabelaSaida tabela = tabelaRomaneios(romaneios_);
    // carregando_ covers both the load and the focus change, so the focus signal does not refill
    // the orders grid on its own; the refill happens once, in the call that follows.
    carregando_ = true;
    cxGridPedidos->carregaLinhas(tabela.colunas, tabela.linhas);
    const int registro = focado.isValid() ? registroDoRomaneio(focado.toLongLong()) : -1;
    cxGridPedidos->defineRegistroAtual(registro >= 0 ? registro : 0);
    carregando_ = false;
    mostraPedidosDoRomaneio();
}

// With no valid focused row, the orders grid is emptied. Orders whose sequencialRomaneio is
// invalid match no manifest and are never listed.
void TF_RoteirizadosDetalhes::mostraPedidosDoRomaneio() {
    const int atual = cxGridPedidos->registroAtual();
    QList<PedidoRetorno> doRomaneio;
    if (atual >= 0 && atual < romaneios_.size())
        for (const PedidoRetorno &pedido : std::as_const(pedidos_))
            if (pedido.sequencialRomaneio.isValid() &&
                pedido.sequencialRomaneio.toLongLong() == romaneios_[atual].sequencialRomaneio)
                doRomaneio.append(pedido);
    const TabelaSaida tabela = tabelaPedidos(doRomaneio);
    cxGridPedidosDetalhe->carregaLinhas(tabela.colunas, tabela.linhas);
}

// The reload runs on both paths. A failure is rethrown after the reload, so protegido in the
// caller still gets it.
void TF_RoteirizadosDetalhes::alteraERecarrega(const std::function<void()> &alteracao) {
    // Every switch commits by itself: the lists show what is stored, also after a failure midway.
    try {
        alteracao();
    } catch (...) {
        AbreListas();
        throw;
    }
    AbreListas();
}

// The new value is read from the grid, not from romaneios_, which still holds the stored state. A
// value of 1 asks to mark; any other value asks to clear.
void TF_RoteirizadosDetalhes::cxGridPedidosCrossDockingChange(int registro) {
    if (registro < 0 || registro >= romaneios_.size())
        return;
    const bool marcar = cxGridPedidos->valor(registro, kCampoCrossDocking).toInt() == 1;
    // Refused or not, the reload puts the box back to the stored state.
    alteraERecarrega(
        [&] { alteraCrossDocking(modulo_.Database1, romaneios_[registro], marcar, *modulo_.interacao); });
}

// The bulk buttons act on every manifest in romaneios_ as last loaded.
void TF_RoteirizadosDetalhes::btnSelecionarTodosClick() {
    alteraERecarrega([this] { MarcaTodosCrossDocking(modulo_.Database1, romaneios_, true); });
}

void TF_RoteirizadosDetalhes::btnDesmarcarTodosClick() {
    alteraERecarrega([this] { MarcaTodosCrossDocking(modulo_.Database1, romaneios_, false); });
}

void TF_RoteirizadosDetalhes::btnInverterSelecaoClick() {
    alteraERecarrega([this] { InverteCrossDocking(modulo_.Database1, romaneios_); });
}
