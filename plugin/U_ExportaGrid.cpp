/*
 * Exports a GradeDados grid to a spreadsheet file. ExportaGridExcel gets a file name from
 * EscolheArquivoExportacao, writes the file with GravaGridPlanilha and reports completion.
 * GravaGridPlanilha first checks the format's size limits and sets the column widths from the
 * grid's displayed pixel widths. It then writes a bold title row, one row per shown line, with a
 * group header as a single bold text cell, and, when the grid has one, a bold footer of summaries.
 * The cell formats of each visible column are worked out once in ColunaExportada and reused for
 * every row.
 */
#include "plugin/U_ExportaGrid.h"

#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "platform/grade/MascaraExibicao.h"
#include "platform/interacao/ArquivosGravados.h"
#include "platform/interacao/Interacao.h"
#include "platform/planilha/planilha.h"

#include <QFileInfo>

using zerix::planilha::Celula;
using zerix::planilha::Formato;

namespace {
// Alternating description and pattern fields separated by '|'. Only the two extensions that
// formatoDoArquivo accepts are offered.
const QString kFiltroExportacao = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
const QString kTituloExportacao = QStringLiteral("Exportar dados do grid");
// A name typed without extension gets ".Null" and is then refused, so nothing is written
// under a name the person did not mean.
const QString kExtensaoPadrao = QStringLiteral("Null");
const QString kPerguntaSubstitui = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
const QString kExtensaoNaoSuportada = QStringLiteral("Extensão de arquivo não suportada!");
const QString kExportacaoConcluida = QStringLiteral("Exportação do grid concluída.");
const QString kNomeAba = QStringLiteral("Plan1");

// Excel's default font draws a digit in 7 pixels and pads every cell with 5.
double larguraEmCaracteres(int pixels) { return std::max(1.0, (pixels - 5) / 7.0); }

Formato formatoDoArquivo(const QString& caminho) {
    // The suffix is upper-cased before comparing, so "a.xlsx" and "a.XLSX" both match. A name
    // ending in ".Null", or with no suffix, throws.
    const QString extensao = QLatin1Char('.') + QFileInfo(caminho).suffix().toUpper();
    if (extensao == QLatin1String(".XLS"))
        return Formato::Xls;
    if (extensao == QLatin1String(".XLSX"))
        return Formato::Xlsx;
    throw Erro(kExtensaoNaoSuportada);
}

// Only numeric meta types count, so a string holding digits is written as text.
bool ehNumero(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// How a column's values become cells, worked out once per column.
struct ColunaExportada {
    int indice;
    TipoColuna tipo;
    QString formatoNumero; // empty: General
    QString formatoData;
    QString formatoDataHora;
};

ColunaExportada colunaExportada(const GradeDados& grade, int indice) {
    using zerix::grade::TipoMascara;
    const ColunaGrade& coluna = grade.colunas().at(indice);
    const TipoMascara mascara = zerix::grade::tipoDaMascara(coluna.mascara);
    const QString formato = zerix::grade::formatoExcel(coluna.mascara);
    const bool deData = mascara == TipoMascara::Data || mascara == TipoMascara::DataHora;
    // Example: a column with a numeric mask gets that mask as its number format plus the default
    // date formats. A date or date-time mask fills both date formats and leaves the number format
    // empty (General), as any other mask does.
    return {indice, coluna.tipoEfetivo(), mascara == TipoMascara::Numero ? formato : QString(),
            deData ? formato : zerix::planilha::kFormatoData, deData ? formato : zerix::planilha::kFormatoDataHora};
}

// A value in its own cell type, with the column's mask as the number format.
Celula celulaDe(const ColunaExportada& coluna, const QVariant& valor) {
    // Invalid and null values give an empty cell, so gaps stay blank instead of becoming 0 or
    // empty text.
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return Celula::data(valor.toDate(), coluna.formatoData);
    case QMetaType::QDateTime:
        // A date-time value in a column typed as a date loses its time part.
        if (coluna.tipo == TipoColuna::Data)
            return Celula::data(valor.toDateTime().date(), coluna.formatoData);
        return Celula::dataHora(valor.toDateTime(), coluna.formatoDataHora);
    case QMetaType::Bool:
        // Booleans become the numbers 1 or 0, without the column's number format.
        return Celula::numero(valor.toBool() ? 1 : 0);
    default:
        break;
    }
    if (ehNumero(valor))
        return Celula::numero(valor.toDouble(), coluna.formatoNumero);
    // Anything else, numeric strings included, is written in its string form.
    return Celula::texto(valor.toString());
}

QList<Celula> linhaDeTitulos(const GradeDados& grade, const QList<int>& colunas) {
    QList<Celula> linha;
    for (const int c : colunas)
        linha.append(Celula::texto(grade.colunas().at(c).titulo).emNegrito());
    return linha;
}

QList<Celula> linhaDeRodape(const GradeDados& grade, const QList<int>& colunas) {
    QList<Celula> linha;
    for (const int c : colunas) {
        const ColunaGrade& coluna = grade.colunas().at(c);
        const QVariant resumo = grade.valorResumo(c);
        // A null summary leaves an empty cell, so the footer stays aligned with the title row.
        if (resumo.isNull()) {
            linha.append(Celula());
            continue;
        }
        // A sum with no format of its own reuses the column's display mask; other summaries use
        // formatoResumo, which may be empty.
        QString formato = coluna.formatoResumo.isEmpty() && coluna.resumo == ResumoRodape::Soma ? coluna.mascara : coluna.formatoResumo;
        linha.append(Celula::numero(resumo.toDouble(), zerix::grade::formatoExcel(formato)).emNegrito());
    }
    return linha;
}
} // namespace

QString EscolheArquivoExportacao(Interacao& interacao, const QString& pasta) {
    DialogoArquivo dialogo;
    dialogo.pasta = pasta;
    dialogo.titulo = kTituloExportacao;
    dialogo.filtro = kFiltroExportacao;
    dialogo.extensaoPadrao = kExtensaoPadrao;
    const QString nome = interacao.arquivoParaSalvar(dialogo);
    // An empty name means the person cancelled the dialog.
    if (nome.isEmpty())
        return {};
    // The question is asked only when the file exists; answering no returns empty, like a cancel.
    if (QFileInfo::exists(nome) && !interacao.pergunta(kPerguntaSubstitui))
        return {};
    return nome;
}

void GravaGridPlanilha(const GradeDados& grade, const QString& caminho) {
    const Formato formato = formatoDoArquivo(caminho);
    const QList<int> colunas = grade.colunasVisiveis();
    const QList<GradeDados::LinhaExibida> linhas = grade.linhasComGrupos();
    // Rows checked are 1 title, plus the shown lines including groups, plus 1 footer if present.
    // Example: 100 records in 3 groups with a footer gives 1 + 103 + 1 = 105 rows.
    const bool rodape = grade.temRodape();
    // Refused before anything is created when the format cannot hold the grid.
    zerix::planilha::verificaDimensoes(formato, 1 + linhas.size() + (rodape ? 1 : 0), colunas.size());

    QList<double> larguras;
    for (const int c : colunas)
        larguras.append(larguraEmCaracteres(grade.larguraExibida(c)));

    // The writer is created only after the dimension check, so a grid that is too large creates no
    // file.
    const auto escritor = zerix::planilha::criaEscritorPlanilha(caminho, formato);
    escritor->novaAba(kNomeAba, larguras);
    escritor->escreveLinha(linhaDeTitulos(grade, colunas));
    QList<ColunaExportada> exportadas;
    for (const int c : colunas)
        exportadas.append(colunaExportada(grade, c));
    const ModeloGrade& modelo = grade.modelo();
    for (const GradeDados::LinhaExibida& linha : linhas) {
        QList<Celula> celulas;
        // A negative registro marks a group header line: a single bold cell with the group text,
        // placed in the first column.
        if (linha.registro < 0) {
            celulas.append(Celula::texto(linha.grupo).emNegrito());
        } else {
            celulas.reserve(exportadas.size());
            for (const ColunaExportada& c : exportadas)
                celulas.append(celulaDe(c, modelo.valor(linha.registro, c.indice)));
        }
        escritor->escreveLinha(celulas);
    }
    if (rodape)
        escritor->escreveLinha(linhaDeRodape(grade, colunas));
    // Any exception before conclui propagates to the caller, and the completion message below is
    // then skipped.
    escritor->conclui();
}

void ExportaGridExcel(const GradeDados& grade, Interacao& interacao, const QString& pasta) {
    const QString nome = EscolheArquivoExportacao(interacao, pasta);
    if (nome.isEmpty())
        return;
    GravaGridPlanilha(grade, nome);
    // With a screen, the completion message also names the written file; without one, only the
    // message is given.
    if (interacao.temTela())
        MostraArquivosGravados(interacao, {nome}, kExportacaoConcluida);
    else
        interacao.informacao(kExportacaoConcluida);
}
