#pragma once

#include "console/ConsultasPedidos.h"
#include "platform/grade/ModeloGrade.h"

// The columns of the console's grids: caption, width, mask, tick column, footer, and the hidden
// columns whose values the actions read through the grid.

inline const QString kMascaraPeso = QStringLiteral("##,##0.00");
inline const QString kMascaraVolumes = QStringLiteral("##,##0");

QList<ColunaGrade> colunasPedidos(ListaPedidos lista);
QList<ColunaGrade> colunasRetornos();      // "Roteirizados" (qryRetorno)
QList<ColunaGrade> colunasProdutosCarga(); // qryProdutos
QList<ColunaGrade> colunasVeiculosCarga(); // qryVeiculos ("ID Ravex" hidden until layout 4 shows it)
QList<ColunaGrade> colunasClientesCarga(); // Q_CargaIinicialCliente

// Font colour of an order row by its state: red for the given states, black otherwise; the red
// rows' tooltip says what the colour means.
CorLinha corPorSituacao(const QStringList &situacoesEmVermelho, const QString &dicaVermelho);

// What a red row means on each list (tooltip of the row and legend beside the list's buttons).
inline const QString kLegendaPendentes = QStringLiteral("Em vermelho: pedido cancelado.");
inline const QString kLegendaEnviados = QStringLiteral("Em vermelho: pedido cancelado ou reprovado.");

class GradeDados;

// The ticked orders of a list (every ticked row, also those a filter hides, as the generation
// takes them): how many, and their weight, volumes and value.
struct ResumoMarcados {
    int pedidos = 0;
    double peso = 0.0;
    double volumes = 0.0;
    double valor = 0.0;
};
ResumoMarcados resumoMarcados(const GradeDados &grade);
// "Marcados: 12 pedidos, peso 4.321,00, 88 volumes, valor R$ 12.345,67"
QString textoResumoMarcados(const ResumoMarcados &resumo);
