#pragma once

#include <QList>
#include <QPair>
#include <QString>

class GradeDados;
class QPrinter;

// How a grid goes to paper: a title and heading fields on every page, then the column
// headings, the rows as the grid shows them (groups expanded) and the footer summaries.
struct OpcoesImpressao {
    QString titulo;
    QList<QPair<QString, QString>> cabecalho; // label ("Empresa:") and value
    bool paisagem = true;                      // A4 landscape; false: A4 portrait
    double margemMm = 12.7;
    double cabecalhoRodapeMm = 6.35; // distance of the page header and page number from the edge
    bool ajustaLarguraPagina = true; // columns scaled to the page width
    bool sombreamento = true;        // grey column headings and footer
};

void imprimeGrade(const GradeDados& grade, QPrinter& impressora, const OpcoesImpressao& opcoes);
