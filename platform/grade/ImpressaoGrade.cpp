/*
 * Prints a grid to a QPrinter as an A4 report that QPainter lays out by hand. imprimeGrade sets
 * the page layout from the options and passes the work to Relatorio. Relatorio measures fonts once
 * against the printer, scales the screen column widths to printer units and splits the grid's
 * display rows, plus an optional summary footer, into pages of a fixed row count. Every page
 * repeats the title, the label/value heading lines and the column headings, and ends with a
 * page-number line.
 */
#include "platform/grade/ImpressaoGrade.h"

#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

const QString kFalhaImpressao = QStringLiteral("Não foi possível imprimir %1");

// The colours are used only while drawing: the first shades column headings and the footer, the
// second shades group rows, and the third draws heading borders.
const QColor kSombra(0xD4, 0xD0, 0xC8);
const QColor kSombraGrupo(0xE8, 0xE8, 0xE8);
const QColor kLinha(0x80, 0x80, 0x80);

// One printed column: its index in the grid's column list, its width already in printer device
// units, its alignment (horizontal bits only) and whether it prints as a check mark.
struct ColunaImpressa {
    int coluna;
    double largura; // device units
    Qt::Alignment alinhamento;
    bool marcacao;
};

// Everything the pages need, measured once for the printer's resolution.
class Relatorio {
public:
    // The metrics are bound to the printer, so every height and width comes out in its device
    // units rather than screen pixels. A row is 1.5 font heights tall. folga_, half an average
    // character width, is the padding kept on each side of every cell. linhas_ is a snapshot of
    // the display rows taken here, so grid changes made after this point do not reach the pages.
    Relatorio(const GradeDados& grade, QPrinter& impressora, const OpcoesImpressao& opcoes)
        : grade_(grade), opcoes_(opcoes), fonte_(QStringLiteral("Verdana"), 8), fonteNegrito_(fonte_),
          fonteTitulo_(fonte_), metricas_(fonte_, &impressora) {
        fonteNegrito_.setBold(true);
        fonteTitulo_.setBold(true);
        fonteTitulo_.setPointSize(12);
        linhas_ = grade_.linhasComGrupos();
        alturaLinha_ = metricas_.height() * 1.5;
        folga_ = metricas_.averageCharWidth() / 2.0;
    }

    void imprime(QPrinter& impressora) {
        QPainter pintor;
        if (!pintor.begin(&impressora))
            throw Erro(kFalhaImpressao.arg(impressora.outputFileName()).trimmed());
        // The page rectangle is in device units, with its origin at the top-left of the paintable
        // area inside the layout margins that imprimeGrade set.
        const QRectF pagina = QRectF(QPointF(0, 0), impressora.pageLayout().paintRectPixels(impressora.resolution()).size());
        const double pixelsPorMm = impressora.resolution() / 25.4;
        // faixa moves the page header down from cabecalhoRodapeMm, the layout's top margin, to
        // margemMm. With the defaults, 12.7 - 6.35 = 6.35 mm, which is about 150 units at 600 dpi.
        // It is zero when the header margin is the larger one.
        const double faixa = std::max(0.0, (opcoes_.margemMm - opcoes_.cabecalhoRodapeMm) * pixelsPorMm);
        // Columns must be measured before any drawing, because every drawing method walks
        // colunas_.
        medeColunas(pagina.width(), impressora.resolution());

        const double alturaTopo = alturaCabecalhoPagina(impressora);
        // The space left for data rows is the page minus the page header, one faixa above and one
        // below, one row for the column headings and one font height kept clear for the page
        // number.
        const double corpo = pagina.height() - alturaTopo - 2 * faixa - alturaLinha_ - metricas_.height();
        // There is at least one row per page even when the header fills the page, so every entry
        // is printed.
        const int porPagina = std::max(1, static_cast<int>(corpo / alturaLinha_));
        const int totalLinhas = static_cast<int>(linhas_.size()) + (grade_.temRodape() ? 1 : 0);
        // Example: 95 rows plus a footer at 40 rows per page make 96 entries and 3 pages; the last
        // page holds entries 80 to 95, with the footer last.
        const int paginas = std::max(1, (totalLinhas + porPagina - 1) / porPagina);

        for (int numero = 0; numero < paginas; ++numero) {
            if (numero > 0)
                impressora.newPage();
            double y = faixa + desenhaCabecalhoPagina(pintor, pagina.width(), faixa);
            y = desenhaTitulosColunas(pintor, y);
            const int inicio = numero * porPagina;
            const int fim = std::min(totalLinhas, inicio + porPagina);
            // Indices past the display rows stand for the footer, so it always prints after the
            // last row, on the last page.
            for (int i = inicio; i < fim; ++i) {
                if (i < linhas_.size())
                    desenhaLinha(pintor, linhas_.at(i), y);
                else
                    desenhaRodapeGrade(pintor, y);
                y += alturaLinha_;
            }
            desenhaNumeroPagina(pintor, pagina, numero + 1, paginas);
        }
        // A failure to finish the job raises the same message as a failure to start it.
        if (!pintor.end())
            throw Erro(kFalhaImpressao.arg(impressora.outputFileName()).trimmed());
    }

private:
    // Columns follow the grid's visible order and its displayed widths. A column without an
    // explicit alignment is right-aligned when its effective type is Numero and left-aligned
    // otherwise. Only the horizontal bits are kept, because vertical centring is added at each
    // draw.
    void medeColunas(double larguraPagina, int resolucao) {
        double total = 0;
        for (const int c : grade_.colunasVisiveis()) {
            const ColunaGrade& def = grade_.colunas().at(c);
            const double largura = grade_.larguraExibida(c);
            Qt::Alignment alinhamento = def.alinhamento;
            if (!alinhamento)
                alinhamento = def.tipoEfetivo() == TipoColuna::Numero ? Qt::AlignRight : Qt::AlignLeft;
            colunas_.append({c, largura, alinhamento & Qt::AlignHorizontal_Mask, def.marcacao});
            total += largura;
        }
        // Screen pixels to the printer's; fitted to the page width when asked (or when too wide).
        double escala = resolucao / 96.0;
        // Example: at 600 dpi the screen scale is 6.25. Columns totalling 2000 pixels would need
        // 12500 units; on a 6500-unit page, or whenever fitting is on, escala becomes 6500 / 2000
        // = 3.25, so the columns sum exactly to the page width. With no visible columns the screen
        // scale stays.
        if (total > 0 && (opcoes_.ajustaLarguraPagina || total * escala > larguraPagina))
            escala = larguraPagina / total;
        for (ColunaImpressa& c : colunas_)
            c.largura *= escala;
    }

    // The result must equal what desenhaCabecalhoPagina returns, because rows per page are
    // computed from it before anything is drawn. It adds a band of 1.6 title heights when there is
    // a title, one row per heading field, and half a row of gap.
    double alturaCabecalhoPagina(QPrinter& impressora) const {
        const QFontMetricsF titulo(fonteTitulo_, &impressora);
        double altura = 0;
        if (!opcoes_.titulo.isEmpty())
            altura += titulo.height() * 1.6;
        altura += opcoes_.cabecalho.size() * alturaLinha_;
        return altura + alturaLinha_ * 0.5;
    }

    // The title is centred across the page. Each heading field prints as a bold label followed by
    // its value in the normal font, starting after the label's width plus a space. The return
    // value includes the half-row gap, so the column headings land right below.
    double desenhaCabecalhoPagina(QPainter& pintor, double largura, double y0) const {
        double y = y0;
        if (!opcoes_.titulo.isEmpty()) {
            pintor.setFont(fonteTitulo_);
            const double altura = QFontMetricsF(fonteTitulo_, pintor.device()).height() * 1.6;
            pintor.drawText(QRectF(0, y, largura, altura), Qt::AlignHCenter | Qt::AlignVCenter, opcoes_.titulo);
            y += altura;
        }
        for (const auto& [rotulo, valor] : opcoes_.cabecalho) {
            pintor.setFont(fonteNegrito_);
            const double larguraRotulo = QFontMetricsF(fonteNegrito_, pintor.device()).horizontalAdvance(rotulo + QLatin1Char(' '));
            pintor.drawText(QRectF(0, y, larguraRotulo, alturaLinha_), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
            pintor.setFont(fonte_);
            pintor.drawText(QRectF(larguraRotulo, y, largura - larguraRotulo, alturaLinha_), Qt::AlignLeft | Qt::AlignVCenter, valor);
            y += alturaLinha_;
        }
        return y - y0 + alturaLinha_ * 0.5;
    }

    // Titles are elided to fit, so a long title never runs into the next column. The return value
    // is the y where the first data row starts.
    double desenhaTitulosColunas(QPainter& pintor, double y) const {
        pintor.setFont(fonteNegrito_);
        double x = 0;
        for (const ColunaImpressa& c : colunas_) {
            const QRectF celula(x, y, c.largura, alturaLinha_);
            if (opcoes_.sombreamento)
                pintor.fillRect(celula, kSombra);
            pintor.setPen(kLinha);
            pintor.drawRect(celula);
            pintor.setPen(Qt::black);
            pintor.drawText(celula.adjusted(folga_, 0, -folga_, 0), Qt::AlignVCenter | c.alinhamento,
                            elide(grade_.colunas().at(c.coluna).titulo, c.largura, fonteNegrito_, pintor));
            x += c.largura;
        }
        return y + alturaLinha_;
    }

    // A negative record index marks a group row, printed as one band across all columns with the
    // group text. Other rows print each cell with a light rule beneath it. Check-mark columns
    // print a centred "X" when the cell holds its checked value and nothing otherwise.
    void desenhaLinha(QPainter& pintor, const GradeDados::LinhaExibida& linha, double y) const {
        const double largura = larguraTotal();
        if (linha.registro < 0) {
            const QRectF faixa(0, y, largura, alturaLinha_);
            if (opcoes_.sombreamento)
                pintor.fillRect(faixa, kSombraGrupo);
            pintor.setFont(fonteNegrito_);
            pintor.setPen(Qt::black);
            pintor.drawText(faixa.adjusted(folga_, 0, -folga_, 0), Qt::AlignVCenter | Qt::AlignLeft, linha.grupo);
            return;
        }
        pintor.setFont(fonte_);
        double x = 0;
        for (const ColunaImpressa& c : colunas_) {
            const QRectF celula(x, y, c.largura, alturaLinha_);
            pintor.setPen(kSombra);
            pintor.drawLine(celula.bottomLeft(), celula.bottomRight());
            pintor.setPen(Qt::black);
            QString texto;
            if (c.marcacao)
                texto = grade_.modelo().marcado(linha.registro, c.coluna) ? QStringLiteral("X") : QString();
            else
                texto = grade_.modelo().texto(linha.registro, c.coluna);
            pintor.drawText(celula.adjusted(folga_, 0, -folga_, 0), Qt::AlignVCenter | (c.marcacao ? Qt::AlignHCenter : c.alinhamento),
                            elide(texto, c.largura, fonte_, pintor));
            x += c.largura;
        }
    }

    // The footer prints each column's summary text right-aligned in bold, with the same optional
    // shading as the headings, and without eliding.
    void desenhaRodapeGrade(QPainter& pintor, double y) const {
        pintor.setFont(fonteNegrito_);
        double x = 0;
        for (const ColunaImpressa& c : colunas_) {
            const QRectF celula(x, y, c.largura, alturaLinha_);
            if (opcoes_.sombreamento)
                pintor.fillRect(celula, kSombra);
            pintor.setPen(Qt::black);
            pintor.drawText(celula.adjusted(folga_, 0, -folga_, 0), Qt::AlignVCenter | Qt::AlignRight, grade_.textoResumo(c.coluna));
            x += c.largura;
        }
    }

    // The internal text's placeholders receive the page number and then the total. The line sits
    // in the last row height of the paintable area, right-aligned, inside the space imprime keeps
    // clear.
    void desenhaNumeroPagina(QPainter& pintor, const QRectF& pagina, int numero, int total) const {
        pintor.setFont(fonte_);
        pintor.setPen(Qt::black);
        const QString texto = grade_.textoInterno(textos_grade::kPagina).arg(numero).arg(total);
        pintor.drawText(QRectF(0, pagina.height() - alturaLinha_, pagina.width(), alturaLinha_), Qt::AlignRight | Qt::AlignVCenter, texto);
    }

    double larguraTotal() const {
        double total = 0;
        for (const ColunaImpressa& c : colunas_)
            total += c.largura;
        return total;
    }

    // Text is cut at the right to the cell width minus both paddings, never below zero, using
    // metrics of the painter's device so the cut matches printer units.
    QString elide(const QString& texto, double largura, const QFont& fonte, QPainter& pintor) const {
        return QFontMetricsF(fonte, pintor.device()).elidedText(texto, Qt::ElideRight, std::max(0.0, largura - 2 * folga_));
    }

    // The grid and the options are held by reference, so both must outlive the Relatorio.
    const GradeDados& grade_;
    const OpcoesImpressao& opcoes_;
    QFont fonte_;
    QFont fonteNegrito_;
    QFont fonteTitulo_;
    QFontMetricsF metricas_;
    QList<GradeDados::LinhaExibida> linhas_;
    QList<ColunaImpressa> colunas_;
    double alturaLinha_ = 0;
    double folga_ = 0;
};

} // namespace

void imprimeGrade(const GradeDados& grade, QPrinter& impressora, const OpcoesImpressao& opcoes) {
    const QMarginsF margens(opcoes.margemMm, opcoes.cabecalhoRodapeMm, opcoes.margemMm, opcoes.cabecalhoRodapeMm);
    // The layout must be set before imprime reads the paint rectangle from it. The left and right
    // margins are margemMm and the top and bottom are cabecalhoRodapeMm, so the page number prints
    // in that narrower band.
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), opcoes.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         margens, QPageLayout::Millimeter));
    Relatorio(grade, impressora, opcoes).imprime(impressora);
}
