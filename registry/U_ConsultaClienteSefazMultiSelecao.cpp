/*
 * Builds the dialog for the batch check and owns the ConsultaClienteSefaz that performs it,
 * passing itself to that object's constructor. The constructor adds a results grid, a label and a
 * progress bar to Panel_Cliente. It also routes the check's aoAdicionarResultado callback to
 * mostraResultado, which appends only the rows not yet shown. gerenciaConsultaClienteSefaz either
 * shows the dialog modally, where FormShow clears the state and queues executaConsulta for the
 * next event-loop pass, or runs the check directly when there is no screen. executada_ keeps a
 * dialog to a single run, and linhasMostradas_ counts the results already in the grid.
 */
#include "registry/U_ConsultaClienteSefazMultiSelecao.h"

#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// The order must match the values that mostraResultado appends per row: PEDIDO, CLIENTE, SITUACAO,
// BLOQUEADO, COR.
const QStringList kCamposResultado{QStringLiteral("PEDIDO"), QStringLiteral("CLIENTE"),
                                   QStringLiteral("SITUACAO"), QStringLiteral("BLOQUEADO"),
                                   QStringLiteral("COR")};

QList<ColunaGrade> colunasResultado() {
    // COR is hidden and cannot be filtered; it only feeds corDaLinha.
    ColunaGrade cor = ColunaGrade::oculta(QStringLiteral("COR"));
    cor.filtravel = false;
    return {ColunaGrade::numero(QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), {}, 80),
            ColunaGrade::texto(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 300),
            ColunaGrade::texto(QStringLiteral("SITUACAO"), QStringLiteral("Situação Sefaz"), 200),
            ColunaGrade::texto(QStringLiteral("BLOQUEADO"), QStringLiteral("Bloqueado"), 70), cor};
}

// Text colour of a row by its COR; the grid keeps its own colours for selected cells.
CoresLinha corDaLinha(const ModeloGrade &modelo, int registro) {
    const QVariant cor = modelo.valor(registro, modelo.indiceCampo(QStringLiteral("COR")));
    // A null COR keeps the grid's default colours, and any value other than green or red is drawn
    // black.
    if (cor.isNull())
        return {};
    const QString nome = cor.toString().trimmed();
    if (nome == kCorVerde)
        return {QColor(), QColor(Qt::darkGreen), {}};
    if (nome == kCorVermelha)
        return {QColor(), QColor(Qt::red), {}};
    return {QColor(), QColor(Qt::black), {}};
}

} // namespace

TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(QWidget *dono,
                                                                         const BancoDados &Data_Base,
                                                                         TransporteHttp &transporte,
                                                                         ListaPedidosSefaz &pedidos,
                                                                         Interacao &interacao)
    : TF_Single_Form5(dono), interacao_(interacao),
      consulta_(Data_Base, transporte, pedidos, *this, interacao) {
    setObjectName(QStringLiteral("F_ConsultaClienteSefazMultiSelecao"));
    setWindowTitle(kTitulo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(720, 420);

    cxGridPedidos = new GradeDados(Panel_Cliente);
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidos->defineColunas(colunasResultado());
    cxGridPedidos->defineCorLinha(corDaLinha);
    layoutCliente()->addWidget(cxGridPedidos, 1);

    cxLblProgressBar = new QLabel(Panel_Cliente);
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    layoutCliente()->addWidget(cxLblProgressBar);
    cxProgressBar = new QProgressBar(Panel_Cliente);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    layoutCliente()->addWidget(cxProgressBar);

    // The hook is set after the grid exists, because each result calls mostraResultado, which
    // writes to cxGridPedidos.
    consulta_.aoAdicionarResultado = [this] { mostraResultado(); };
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz() {
    // With no order to check, neither the dialog nor the run happens.
    if (!consulta_.existePedidoParaConsulta())
        return;
    if (interacao_.temTela()) {
        exec();
        // Closed before its first paint: the console still relies on the run having happened.
        if (!executada_)
            executaConsulta();
        return;
    }
    // On the headless path the results are cleared and the check runs at once. executada_ stays
    // unset and consultaConcluida is not emitted.
    consulta_.limparResultado();
    consulta_.consultarDadosSefaz();
}

void TF_ConsultaClienteSefazMultiSelecao::FormShow() {
    TF_Single_Form5::FormShow();
    // Showing the dialog again after a run keeps the previous grid and does not rerun the check.
    if (executada_)
        return;
    consulta_.limparResultado();
    linhasMostradas_ = 0;
    cxGridPedidos->limpa();
    // Run once the dialog is on the screen: it shows at once, empty, and fills as results arrive.
    QTimer::singleShot(0, this, [this] {
        if (!executada_)
            protegido([this] { executaConsulta(); });
    });
}

void TF_ConsultaClienteSefazMultiSelecao::executaConsulta() {
    // The flag is set before the run, so the check after exec() in gerenciaConsultaClienteSefaz
    // does not start the run again.
    executada_ = true;
    consulta_.consultarDadosSefaz();
    emit consultaConcluida();
}

// Only the results that arrived since the last call go to the grid: each row is shown once.
void TF_ConsultaClienteSefazMultiSelecao::mostraResultado() {
    const QList<ResultadoSefaz>& resultados = consulta_.memPedidos();
    if (resultados.size() < linhasMostradas_) { // emptied for a new run
        cxGridPedidos->limpa();
        linhasMostradas_ = 0;
    }
    QList<QVariantList> novas;
    // For example, with 3 rows shown and 5 results, only results 3 and 4 are appended.
    for (qsizetype i = linhasMostradas_; i < resultados.size(); ++i) {
        const ResultadoSefaz& r = resultados.at(i);
        novas.append({r.PEDIDO, r.CLIENTE, r.SITUACAO, r.BLOQUEADO, r.COR});
    }
    cxGridPedidos->adicionaLinhas(kCamposResultado, novas);
    linhasMostradas_ = static_cast<int>(resultados.size());
}

void TF_ConsultaClienteSefazMultiSelecao::inicia(int maximo, const QString &texto) {
    cxProgressBar->setRange(0, maximo);
    cxProgressBar->setValue(0);
    cxLblProgressBar->setText(texto);
}

void TF_ConsultaClienteSefazMultiSelecao::avanca(int posicao, const QString &texto) {
    cxProgressBar->setValue(posicao);
    cxLblProgressBar->setText(texto);
}

// Nothing happens at the end: the bar and the label keep their last values.
void TF_ConsultaClienteSefazMultiSelecao::termina() {}
