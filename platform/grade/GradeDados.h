#pragma once

// The data grid of the plug-in's screens: a table over rows held on the client, with column
// definitions (caption, width, mask, tick column), a filter row, footer summaries, row colours,
// optional sorting and grouping, printing, and the walk over "the rows the grid shows" that the
// screens' tick buttons and exports rely on.
//
// Records are numbered by their position in the loaded list (0-based) and keep that number
// whatever the filter, sort or grouping; "shown rows" are the records that pass the filter, in
// display order, with every group expanded.

#include "platform/grade/ImpressaoGrade.h"
#include "platform/grade/ModeloGrade.h"

#include <QWidget>

#include <functional>

class AgrupamentoGrade;
class Consulta;
class FiltroGrade;
class QPrinter;
class QSettings;
class QPrintPreviewDialog;
class QTableView;

// Texts the grid shows by itself, looked up by the grid library's resource names so that the
// translation file can replace them.
using ProvedorTextos = std::function<QString(const QString &chave, const QString &padrao)>;

namespace textos_grade {
inline const QString kSemRegistros = QStringLiteral("scxGridNoDataInfoText");
inline const QString kFiltro = QStringLiteral("scxGridFilterRowInfoText");
inline const QString kPagina = QStringLiteral("sdxPageNumber");
inline const QString kVisualizacao = QStringLiteral("sdxPrintPreview");
// Built-in Portuguese text of a key.
QString padrao(const QString &chave);
} // namespace textos_grade

enum class ModoMarcacao { Marcar, Desmarcar, Inverter };

class GradeDados : public QWidget {
    Q_OBJECT
public:
    explicit GradeDados(QWidget *pai = nullptr);
    ~GradeDados() override;

    // --- columns
    void defineColunas(const QList<ColunaGrade> &colunas);
    int adicionaColuna(const ColunaGrade &coluna);
    const QList<ColunaGrade> &colunas() const;
    int indiceCampo(const QString &campo) const; // -1 when missing
    const ColunaGrade &coluna(const QString &campo) const;
    void defineVisivel(const QString &campo, bool visivel);
    void defineTitulo(const QString &campo, const QString &titulo);
    void defineMascara(const QString &campo, const QString &mascara);
    void defineLargura(const QString &campo, int largura);
    // Columns on screen, left to right (indices into colunas()); a grouped column is not among them.
    QList<int> colunasVisiveis() const;
    // Width of a column as the grid shows it now, in pixels.
    int larguraExibida(int coluna) const;

    // Widths and order the person gives the columns (dragging the header's edges and sections)
    // are kept under the key in the settings and given back when the grid is built again; the
    // header's context menu and restauraColunasPadrao() go back to the definitions' widths and
    // order. The settings must outlive the grid.
    void lembraColunas(QSettings &configuracao, const QString &chave);
    void restauraColunasPadrao();
    // Visible columns' fields in the order the header shows them.
    QStringList ordemCampos() const;
    void moveCampo(const QString &campo, int posicaoVisual);

    // --- rows
    // Replaces the rows by those of a query the caller already ran.
    void carrega(Consulta &consulta);
    void carregaLinhas(const QStringList &campos, const QList<QVariantList> &linhas);
    // Appends rows after the loaded ones without reloading them (see ModeloGrade::adicionaLinhas).
    void adicionaLinhas(const QStringList& campos, const QList<QVariantList>& linhas);
    void limpa();
    int quantidadeRegistros() const;
    QVariant valor(int registro, const QString &campo) const;
    QString texto(int registro, const QString &campo) const;
    void defineValor(int registro, const QString &campo, const QVariant &valor);
    // Changes one field of many records with a single repaint.
    int alteraValores(const QList<int> &registros, const QString &campo,
                      const std::function<QVariant(const QVariant &)> &novoValor);
    // First record whose field equals the value; -1 when none.
    int localiza(const QString &campo, const QVariant &valor) const;

    // Records that pass the filter, in display order, groups expanded.
    QList<int> linhasExibidas() const;
    // Tick all / untick all / invert over the shown rows only; returns how many changed.
    int marcaLinhasExibidas(ModoMarcacao modo, const QString &campo = QStringLiteral("SELECIONADO"));

    // Focused record; -1 when none (or a group heading is focused).
    int registroAtual() const;
    void defineRegistroAtual(int registro);

    // --- filter row
    void defineFiltro(const QString &campo, const QString &texto);
    QString filtro(const QString &campo) const;
    void limpaFiltros();
    void defineLinhaFiltroVisivel(bool visivel);
    bool linhaFiltroVisivel() const;

    // --- sorting by a header click
    void defineOrdenacaoPermitida(bool permitida);
    void ordenaPor(const QString &campo, Qt::SortOrder ordem = Qt::AscendingOrder);

    // --- grouping
    void agrupaPor(const QString &campo); // empty: no grouping
    QString campoAgrupamento() const;
    void expandeGrupos();
    void recolheGrupos();

    // A row of the grid as an export or a print takes it: a record, or a group heading.
    struct LinhaExibida {
        int registro = -1; // -1 for a group heading
        QString grupo;     // heading text ("Cidade : Santos")
    };
    QList<LinhaExibida> linhasComGrupos() const;

    // --- footer
    bool temRodape() const;
    // Count or sum of the column over the shown rows; null when the column has no summary.
    QVariant valorResumo(const QString &campo) const;
    QString textoResumo(const QString &campo) const;
    QVariant valorResumo(int coluna) const;
    QString textoResumo(int coluna) const;
    // Every summary with what it counts or sums, left to right as the columns show:
    // "Pedidos: 637   Peso: 73.088,85".
    QString textoResumoRotulado() const;
    // A summary the screen adds after the totals (the ticked rows, say); asked again whenever
    // the totals are.
    void defineResumoAdicional(std::function<QString()> resumo);
    // The line under the footer as it reads now: the labelled totals, then the screen's own.
    QString textoLinhaResumo() const;

    // --- look
    void defineCorLinha(CorLinha cor);
    void defineProvedorTextos(ProvedorTextos provedor);
    // Provider of every grid that has none of its own (the data module's localizer).
    static void defineProvedorTextosPadrao(ProvedorTextos provedor);
    QString textoInterno(const QString &chave) const;

    // --- keys: Enter in the grid moves the focused column one to the right, wrapping from the
    // last visible column to the first. In a filter box it closes the box instead.
    bool teclaEnter(QWidget *foco);
    void avancaColuna();
    int colunaAtual() const;
    void defineColunaAtual(int coluna);
    // The grid a widget belongs to (itself or a parent); null when none.
    static GradeDados *gradeDe(QWidget *widget);

    // --- printing
    void imprime(QPrinter &impressora, const OpcoesImpressao &opcoes) const;
    void imprimePdf(const QString &caminho, const OpcoesImpressao &opcoes) const;
    // Non-modal, maximised preview that deletes itself when closed.
    QPrintPreviewDialog *visualizaImpressao(const OpcoesImpressao &opcoes, QWidget *dono);

    // Suspends repainting during long walks; calls nest.
    void iniciaAtualizacao();
    void terminaAtualizacao();

    QTableView *visao() const;
    ModeloGrade &modelo() const;

signals:
    void valorAlterado(int registro, const QString &campo);
    void registroAtualAlterado(int registro);
    void duploClique(int registro);

private:
    struct Privado;
    Privado *d_;

    int linhaVisaoDoRegistro(int registro) const;
    int registroDaLinhaVisao(int linha) const;
    void aplicaColunas();
    void reaplicaSpans();
    void atualizaRodape();
    void salvaColunas() const;
    void mostraMenuCabecalho(const QPoint &posicao);
    void guardaAtual();
    void restauraAtual();
};
