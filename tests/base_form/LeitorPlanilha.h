#pragma once

// Independent readers for what the grid writes: workbooks through python3-xlrd (.xls) and
// openpyxl (.xlsx), PDF files through pdftotext (poppler-utils).

#include <QList>
#include <QString>
#include <QVariant>

struct CelulaLida {
    QString tipo; // "numero", "texto", "data" (valor in ISO text), "vazia"
    QVariant valor;
    QString formato;
    bool negrito = false;
};

struct PlanilhaLida {
    QString aba;
    QList<QList<CelulaLida>> linhas;
    QList<double> larguras; // in characters; 0 when the column keeps the default width
};

// Throws std::runtime_error with the reader's own message when the file cannot be read.
PlanilhaLida lePlanilha(const QString& caminho);

// The PDF's text, as pdftotext lays it out.
QString textoDoPdf(const QString& caminho);
