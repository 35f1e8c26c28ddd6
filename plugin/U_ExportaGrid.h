#pragma once

#include <QString>

class GradeDados;
class Interacao;

// Name of the workbook a grid is exported to: a save dialog for .xlsx or .xls files, starting in
// `pasta` (the company's export folder; the folder used last when it is empty or missing); an
// existing file is replaced only when the person agrees. Empty when cancelled or not agreed.
QString EscolheArquivoExportacao(Interacao& interacao, const QString& pasta);

// Exports a grid as it shows it (every shown row, groups expanded, the visible columns in their
// order, values in their own cell types) to the file the person chooses, in the format of its
// extension, then says so: on a screen together with where the file is, offering to open its
// folder. A name without a known extension is refused with an error; a file that cannot be
// written raises the writer's error and leaves nothing behind.
void ExportaGridExcel(const GradeDados& grade, Interacao& interacao, const QString& pasta);

// The workbook itself, for a name already chosen (.xls or .xlsx).
void GravaGridPlanilha(const GradeDados& grade, const QString& caminho);
