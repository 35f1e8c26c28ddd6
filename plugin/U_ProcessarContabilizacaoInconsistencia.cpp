/*
 * Implements the window that lists the accounting inconsistencies the database recorded; the error
 * dialog opens it. The constructor adds a print button and a grid whose company column has a count
 * footer. abreLista fills the grid from the inconsistencies table, ordered by date and species,
 * and quantidade tells the caller whether there is anything to show. opcoesRelatorio builds the
 * report header from the server's date and the session's company, and the preview, printer and PDF
 * outputs all use it.
 */
#include "plugin/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/Interacao.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Rotinas.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Descriptions are cut to their first 250 characters for both the grid and the report.
const QString kSqlInconsistencias = QStringLiteral(
    "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, SUBSTR(DESCRICAO_ERRO, 1, 250) DESCRICAO "
    "FROM ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY DATA, ESPECIE");

const QString kTituloRelatorio = QStringLiteral("Relação Inconsistências Contabilização");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QList<ColunaGrade> colunasInconsistencia() {
    ColunaGrade empresa = ColunaGrade::numero(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), {}, 60);
    // Counting on the company column puts the number of listed rows in the footer.
    empresa.resumo = ResumoRodape::Contagem;
    return {empresa,
            ColunaGrade::data(QStringLiteral("DATA"), QStringLiteral("Data")),
            ColunaGrade::texto(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 110),
            ColunaGrade::texto(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 70),
            ColunaGrade::texto(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 90),
            ColunaGrade::texto(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420)};
}
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* dono, const BancoDados& banco,
                                                                                   Interacao& interacao)
    : TF_Single_Form5(dono), banco_(banco), interacao_(interacao) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(900, 450);

    B_Imprime = adicionaBotao(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir"),
                              style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The click runs through protegido, so a printing exception goes to the installed handler
    // instead of crossing the event loop.
    connect(B_Imprime, &QToolButton::clicked, this, [this] { protegido([this] { B_ImprimeClick(); }); });

    cxGridInconsistencia = new GradeDados(Panel_Cliente);
    cxGridInconsistencia->setObjectName(QStringLiteral("cxGridInconsistencia"));
    cxGridInconsistencia->defineColunas(colunasInconsistencia());
    cxGridInconsistencia->defineLinhaFiltroVisivel(false);
    layoutCliente()->addWidget(cxGridInconsistencia);
}

void TF_ProcessarContabilizacaoInconsistencia::abreLista() {
    Consulta consulta(banco_, kSqlInconsistencias);
    consulta.executa();
    // The query runs on every call, so each call reflects the table as it is at that moment.
    cxGridInconsistencia->carrega(consulta);
}

int TF_ProcessarContabilizacaoInconsistencia::quantidade() const { return cxGridInconsistencia->quantidadeRegistros(); }

OpcoesImpressao TF_ProcessarContabilizacaoInconsistencia::opcoesRelatorio() const {
    // Both ends of the period are the server's current date, so the report header always shows a
    // single day.
    const QString hoje = DataHoraServidor(banco_).date().toString(kFormatoData);
    OpcoesImpressao opcoes;
    opcoes.titulo = kTituloRelatorio;
    opcoes.cabecalho = {{QStringLiteral("Empresa:"), NomeEmpresa(banco_, EmpresaSessao(banco_))},
                        {QStringLiteral("Período:"), hoje + QStringLiteral(" a ") + hoje}};
    opcoes.paisagem = true;
    return opcoes;
}

void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio(QPrinter& impressora) const {
    cxGridInconsistencia->imprime(impressora, opcoesRelatorio());
}

void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorioPdf(const QString& caminho) const {
    cxGridInconsistencia->imprimePdf(caminho, opcoesRelatorio());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // Without a screen the button does nothing; imprimeRelatorio and imprimeRelatorioPdf print
    // without a preview.
    if (!interacao_.temTela())
        return;
    // Built once here and captured by reference. The preview may ask to paint more than once, and
    // each request reuses these options without querying the database again.
    const OpcoesImpressao opcoes = opcoesRelatorio();
    QPrinter impressora(QPrinter::HighResolution);
    QPrintPreviewDialog previa(&impressora, this);
    previa.setWindowTitle(kTituloRelatorio);
    connect(&previa, &QPrintPreviewDialog::paintRequested, this,
            [this, &opcoes](QPrinter* destino) { protegido([&] { cxGridInconsistencia->imprime(*destino, opcoes); }); });
    previa.exec();
}
