/*
 * Builds the inconsistency window that the route importers share, and the three importer forms
 * that run an import and then show what it refused. The base form stacks a grid of order, plate
 * and message above an export button. Each importer's processaRetorno follows the same steps: it
 * calls its import function with the module's database, the module's interaction and a progress
 * panel, keeps the result, loads its inconsistencies into the grid, and returns the result code as
 * a double. The PathFind and Roadnet forms build their options from the toll expense type and the
 * default freight. The Visilog form passes only the freight and takes the company from its own
 * codigo_empresa field.
 */
#include "routing/U_InconsistenciasRotas.h"

#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_ExportaGrid.h"
#include "routing/U_ImportacaoVisilogRotas.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// The window shows the start of each message; the full text stays in the run's result.
constexpr int kTamanhoMensagem = 250;

// The field names here must match the ones mostraInconsistencias loads, or the columns stay empty;
// the order column is narrow and has no filter, and the message column gets most of the width.
QList<ColunaGrade> colunasInconsistencias() {
    ColunaGrade pedido = ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, 90);
    pedido.filtravel = false;
    return {pedido, ColunaGrade::texto(QStringLiteral("PLACA"), QStringLiteral("Placa"), 100),
            ColunaGrade::texto(QStringLiteral("DESCRICAO_INCONSISTENCIA"), QStringLiteral("Mensagem"), 520)};
}

OpcoesImportacaoRotas opcoesDe(const QVariant& idTipoDespesaPedagio, const std::optional<QString>& fretePadrao) {
    OpcoesImportacaoRotas opcoes;
    opcoes.idTipoDespesaPedagio = idTipoDespesaPedagio.isNull() ? 0.0 : idTipoDespesaPedagio.toDouble();
    opcoes.fretePadrao = fretePadrao;
    return opcoes;
}

} // namespace

TF_InconsistenciasRotas::TF_InconsistenciasRotas(QWidget* dono, TDataModule_Library& modulo, const QString& titulo)
    : TF_Single_Form5(dono), modulo_(modulo) {
    setWindowTitle(titulo);
    resize(760, 420);

    cxGridPendentes = new GradeDados(Panel_Cliente);
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    cxGridPendentes->defineColunas(colunasInconsistencias());
    // The grid asks the module's localizer for each of its texts, giving a key and a default.
    cxGridPendentes->defineProvedorTextos(
        [this](const QString& chave, const QString& padrao) { return modulo_.cxLocalizer.texto(chave, padrao); });
    layoutCliente()->addWidget(cxGridPendentes, 1);

    auto* painel = new QWidget(Panel_Cliente);
    painel->setObjectName(QStringLiteral("pnlBotoes"));
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(4, 2, 4, 2);
    btnExportarExcel = new QToolButton(painel);
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    btnExportarExcel->setAutoRaise(true);
    btnExportarExcel->setToolTip(QStringLiteral("Exportar"));
    btnExportarExcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    linha->addWidget(btnExportarExcel);
    linha->addStretch(1);
    layoutCliente()->addWidget(painel);
    // The click runs inside protegido, the wrapper every handler of these forms goes through.
    connect(btnExportarExcel, &QToolButton::clicked, this, [this] { protegido([this] { btnExportarExcelClick(); }); });
}

// Rows keep the order of the given list, and each call replaces every row. A message of 300
// characters shows only its first 250 here.
void TF_InconsistenciasRotas::mostraInconsistencias(const QList<InconsistenciaRota>& inconsistencias) {
    QList<QVariantList> linhas;
    linhas.reserve(inconsistencias.size());
    for (const InconsistenciaRota& i : inconsistencias)
        linhas.append({i.sequencialPedido, i.placa, i.descricao.left(kTamanhoMensagem)});
    cxGridPendentes->carregaLinhas(
        {QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("PLACA"), QStringLiteral("DESCRICAO_INCONSISTENCIA")},
        linhas);
}

void TF_InconsistenciasRotas::btnExportarExcelClick() {
    ExportaGridExcel(*cxGridPendentes, interacao(), pastaExportacao);
}

// Throws Erro rather than dereferencing a missing interaction, so an import never starts without a
// way to ask or warn the person.
Interacao& TF_InconsistenciasRotas::interacao() const {
    if (!modulo_.interacao)
        throw Erro(QStringLiteral("O módulo de dados não tem com quem falar (interação ausente)."));
    return *modulo_.interacao;
}

// With no console panel, the run reports to semPainel_, a ProgressoMudo the form owns, so
// importers always receive a valid reference.
Progresso& TF_InconsistenciasRotas::painelProgresso() { return progresso ? *progresso : semPainel_; }

// ---------------------------------------------------------------------------------------------

TF_ImportacaoPathFindRotas::TF_ImportacaoPathFindRotas(QWidget* dono, TDataModule_Library& modulo)
    : TF_InconsistenciasRotas(dono, modulo, kCaptionInconsistenciasPathFind) {
    setObjectName(QStringLiteral("F_ImportacaoPathFindRotas"));
}

OpcoesImportacaoRotas TF_ImportacaoPathFindRotas::opcoes() const { return opcoesDe(idTipoDespesaPedagio, fretePadrao); }

// The result is moved into resultado_, so ultimoResultado still holds the whole run after the grid
// has taken its rows.
double TF_ImportacaoPathFindRotas::conclui(ResultadoImportacaoRotas resultado) {
    resultado_ = std::move(resultado);
    mostraInconsistencias(resultado_.inconsistencias);
    return static_cast<double>(resultado_.resultado);
}

double TF_ImportacaoPathFindRotas::processaRetorno(const QString& caminho, int codigo_empresa) {
    return conclui(importaRotasPathFind(modulo_.Database1, codigo_empresa, caminho, interacao(), painelProgresso(),
                                        opcoes()));
}

// Same steps as processaRetorno, but through importaRotasPathFindMonitorado.
double TF_ImportacaoPathFindRotas::processaRetorno14_6(const QString& caminho, int codigo_empresa) {
    return conclui(importaRotasPathFindMonitorado(modulo_.Database1, codigo_empresa, caminho, interacao(),
                                                  painelProgresso(), opcoes()));
}

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(QWidget* dono, TDataModule_Library& modulo)
    : TF_InconsistenciasRotas(dono, modulo, kCaptionInconsistenciasRoadnet) {
    setObjectName(QStringLiteral("F_ImportacaoRoadnetRotas"));
}

// Does what conclui does for PathFind, but inline, with options built the same way.
double TF_ImportacaoRoadnetRotas::processaRetorno(const QString& caminho, int codigo_empresa) {
    resultado_ = importaRotasRoadnet(modulo_.Database1, codigo_empresa, caminho, interacao(), painelProgresso(),
                                     opcoesDe(idTipoDespesaPedagio, fretePadrao));
    mostraInconsistencias(resultado_.inconsistencias);
    return static_cast<double>(resultado_.resultado);
}

TF_ImportacaoVisilogRotas::TF_ImportacaoVisilogRotas(QWidget* dono, TDataModule_Library& modulo)
    : TF_InconsistenciasRotas(dono, modulo, kCaptionInconsistenciasVisilog) {
    setObjectName(QStringLiteral("F_ImportacaoVisilogRotas"));
}

// Only the default freight is set, so idTipoDespesaPedagio keeps the options' default. The company
// comes from the codigo_empresa field, which the console has to set before calling.
double TF_ImportacaoVisilogRotas::processaRetorno(const QString& arquivoJSon) {
    OpcoesImportacaoRotas opcoes;
    opcoes.fretePadrao = fretePadrao;
    resultado_ = importaRotasVisilog(modulo_.Database1, codigo_empresa, arquivoJSon, interacao(), painelProgresso(),
                                     opcoes);
    mostraInconsistencias(resultado_.inconsistencias);
    return static_cast<double>(resultado_.resultado);
}
