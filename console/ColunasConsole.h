#pragma once

#include "console/ConsultasPedidos.h"
#include "platform/grade/ModeloGrade.h"

// The columns of the console's grids: caption, width, mask, tick column, footer, and the hidden
// columns whose values the actions read through the grid.

inline const QString kMascaraPeso = QStringLiteral("##,##0.00");
inline const QString kMascaraVolumes = QStringLiteral("##,##0");

QList<ColunaGrade> colunasPedidos(ListaPedidos lista);
QList<ColunaGrade> colunasRetornos();       // "Roteirizados" (qryRetorno)
QList<ColunaGrade> colunasProdutosCarga();  // qryProdutos
QList<ColunaGrade> colunasVeiculosCarga();  // qryVeiculos ("ID Ravex" hidden until layout 4 shows it)
QList<ColunaGrade> colunasClientesCarga();  // Q_CargaIinicialCliente

// Font colour of an order row by its state: red for the given states, black otherwise.
CorLinha corPorSituacao(const QStringList& situacoesEmVermelho);
