/*
 * Builds the grid widget by stacking ModeloGrade, FiltroGrade and AgrupamentoGrade behind a
 * QTableView that has a filter-box header, a summary footer and a summary label. The public API
 * takes field names, turns them into column indexes and forwards the work to those models. Record
 * numbers are rows of ModeloGrade; view rows reach them through the grouping and filter maps.
 * Around each rebuild of the grouping model the current record is saved and restored, and heading
 * spans are reapplied. Footer totals are recomputed lazily, and widths the person chose and the
 * column order can be saved to QSettings.
 */
#include "platform/grade/GradeDados.h"

#include "platform/Erro.h"
#include "platform/grade/AgrupamentoGrade.h"
#include "platform/grade/FiltroGrade.h"
#include "platform/grade/MascaraExibicao.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <string_view>

// --- built-in texts

QString textos_grade::padrao(const QString &chave) {
    // Unknown keys give an empty default, which textoInterno still passes to a provider.
    if (chave == kSemRegistros)
        return QStringLiteral("<Sem registros para exibir>");
    if (chave == kFiltro)
        return QStringLiteral("Filtrar");
    if (chave == kPagina)
        return QStringLiteral("Página %1 de %2");
    if (chave == kVisualizacao)
        return QStringLiteral("Visualizar Impressão");
    return {};
}

namespace {

// Adds numbers as the decimals they stand for (their shortest round-trip forms), counted in whole
// units and billionths, so that a footer rounds as the exact decimal sum does: 3133.695 summed
// from binary fractions would come out 3133.6949… and round a cent low.
class SomaDecimal {
public:
    // Prints |valor| in fixed notation, splits it into whole units and nine fraction digits, and
    // adds both with the value's sign. For example, 3133.695 prints as "3133.695", which gives
    // 3133 and 695000000.
    void soma(double valor) {
        // Non-finite values and magnitudes of 1e15 or more skip the digit split. They are summed
        // as plain doubles in fora_ and added back in total().
        if (!std::isfinite(valor) || std::fabs(valor) >= 1e15) {
            fora_ += valor; // beyond whole-number precision anyway
            return;
        }
        char texto[64];
        // Without a precision, std::to_chars in fixed format writes the shortest text that reads
        // back as the same double.
        const auto fim = std::to_chars(texto, texto + sizeof texto, std::fabs(valor), std::chars_format::fixed);
        const std::string_view digitos(texto, static_cast<std::size_t>(fim.ptr - texto));
        const std::size_t ponto = digitos.find('.');
        qint64 inteiros = 0;
        for (const char c : digitos.substr(0, ponto))
            inteiros = inteiros * 10 + (c - '0');
        qint64 bilionesimos = 0;
        const std::string_view fracao = ponto == std::string_view::npos ? std::string_view() : digitos.substr(ponto + 1);
        for (std::size_t i = 0; i < kCasas; ++i)
            bilionesimos = bilionesimos * 10 + (i < fracao.size() ? fracao[i] - '0' : 0);
        // A tenth fraction digit of 5 or more rounds the ninth up. For example, 0.0000000015
        // becomes 2 billionths.
        if (fracao.size() > kCasas && fracao[kCasas] >= '5')
            ++bilionesimos;
        const int sinal = valor < 0 ? -1 : 1;
        inteiros_ += sinal * inteiros;
        bilionesimos_ += sinal * bilionesimos;
        // Whole billions carry into inteiros_ after each add, so bilionesimos_ stays within
        // ±(kBilhao-1). Its sign can differ from that of inteiros_, because C++ % keeps the sign
        // of the dividend.
        inteiros_ += bilionesimos_ / kBilhao;
        bilionesimos_ %= kBilhao;
    }

    // The binary value nearest the exact sum.
    double total() const {
        qint64 inteiros = inteiros_;
        qint64 bilionesimos = bilionesimos_;
        // Gives both parts the same sign before printing. For example, 2 and -300000000 become 1
        // and 700000000, which is 1.7.
        if (inteiros > 0 && bilionesimos < 0) {
            --inteiros;
            bilionesimos += kBilhao;
        } else if (inteiros < 0 && bilionesimos > 0) {
            ++inteiros;
            bilionesimos -= kBilhao;
        }
        const bool negativo = inteiros < 0 || bilionesimos < 0;
        const QString texto = QStringLiteral("%1%2.%3")
                                  .arg(negativo ? QStringLiteral("-") : QString())
                                  .arg(std::llabs(inteiros))
                                  .arg(std::llabs(bilionesimos), static_cast<int>(kCasas), 10, QLatin1Char('0'));
        return texto.toDouble() + fora_;
    }

private:
    static constexpr std::size_t kCasas = 9;
    static constexpr qint64 kBilhao = 1000000000;
    qint64 inteiros_ = 0;
    qint64 bilionesimos_ = 0;
    double fora_ = 0.0;
};

// A function-local static, created on first use and shared by every grid without a provider of its
// own (see textoInterno).
ProvedorTextos &provedorPadrao() {
    static ProvedorTextos provedor;
    return provedor;
}

// Colours of the "Windows Standard" style sheet the screens were designed with.
const QColor kFundoPar(0xF1, 0xF0, 0xED);
const QColor kFundoCabecalho(0xDE, 0xDE, 0xBC);
const QColor kFundoRodape(0xD4, 0xD0, 0xC8);
const QColor kSelecao(0x0A, 0x24, 0x6A);

const QString kRestaurarColunas = QStringLiteral("Restaurar larguras e ordem padrão das colunas");
const QString kChaveOrdem = QStringLiteral("/ordem");
const QString kChaveLarguras = QStringLiteral("/larguras");

// Falls back to the column title when no summary caption is set.
QString rotuloDoResumo(const ColunaGrade &coluna) {
    return coluna.rotuloResumo.isEmpty() ? coluna.titulo : coluna.rotuloResumo;
}

QFont fonteGrade() {
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPointSize(8);
    return fonte;
}

// Header with one filter box under every column (the grid's filter row).
class CabecalhoFiltro : public QHeaderView {
public:
    // The filter boxes are child widgets placed by hand, so every resize, move or geometry change
    // of the sections repositions them.
    explicit CabecalhoFiltro(QWidget *pai) : QHeaderView(Qt::Horizontal, pai) {
        setSectionsClickable(true);
        setHighlightSections(false);
        connect(this, &QHeaderView::sectionResized, this, [this] { posicionaEditores(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { posicionaEditores(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { posicionaEditores(); });
    }

    // Called with the column index and the box's raw text on every text change; while unset,
    // typing filters nothing.
    std::function<void(int coluna, const QString &texto)> aoFiltrar;
    // When set and false for a column, that column's box stays hidden.
    std::function<bool(int coluna)> filtravel;

    void defineVisivel(bool visivel) {
        visivel_ = visivel;
        for (QLineEdit *editor : std::as_const(editores_))
            editor->setVisible(visivel);
        updateGeometries();
        posicionaEditores();
    }
    bool visivelFiltro() const { return visivel_; }

    void defineMarcador(const QString &texto) {
        marcador_ = texto;
        for (QLineEdit *editor : std::as_const(editores_))
            editor->setPlaceholderText(texto);
    }

    // Deletes the old boxes and makes one box per column. Each box's connection captures its
    // column index by value.
    void recriaEditores(int colunas) {
        qDeleteAll(editores_);
        editores_.clear();
        for (int c = 0; c < colunas; ++c) {
            auto *editor = new QLineEdit(this);
            editor->setObjectName(QStringLiteral("filtro_%1").arg(c));
            editor->setPlaceholderText(marcador_);
            editor->setFrame(false);
            editor->setClearButtonEnabled(true);
            connect(editor, &QLineEdit::textChanged, this, [this, c](const QString &texto) {
                if (aoFiltrar)
                    aoFiltrar(c, texto);
            });
            editores_.append(editor);
        }
        // Reapplies the current visibility so the new boxes match it.
        defineVisivel(visivel_);
    }

    qsizetype quantidadeEditores() const { return editores_.size(); }
    QLineEdit *editor(int coluna) const {
        return coluna >= 0 && coluna < editores_.size() ? editores_.at(coluna) : nullptr;
    }
    bool ehEditor(const QWidget *widget) const { return editores_.contains(const_cast<QWidget *>(widget)); }

    // Adds the box height so the layout reserves room for the filter row under the titles.
    QSize sizeHint() const override {
        QSize tamanho = QHeaderView::sizeHint();
        if (visivel_)
            tamanho.setHeight(tamanho.height() + alturaEditor());
        return tamanho;
    }

    void posicionaEditores() {
        const int altura = alturaEditor();
        for (int c = 0; c < editores_.size(); ++c) {
            QLineEdit *editor = editores_.at(c);
            // A box shows only when the filter row is on, its column is not hidden and the column
            // is filterable.
            const bool mostra = visivel_ && !isSectionHidden(c) && (!filtravel || filtravel(c));
            editor->setVisible(mostra);
            // Boxes fill the bottom alturaEditor pixels of the header, inset one pixel on each
            // side of their section.
            if (mostra)
                editor->setGeometry(sectionViewportPosition(c) + 1, height() - altura, sectionSize(c) - 2,
                                    altura - 1);
        }
    }

protected:
    void updateGeometries() override {
        // The bottom viewport margin keeps the section titles above the boxes; without it the
        // sections would be painted under them.
        setViewportMargins(0, 0, 0, visivel_ ? alturaEditor() : 0);
        QHeaderView::updateGeometries();
        posicionaEditores();
    }
    void scrollContentsBy(int dx, int dy) override {
        QHeaderView::scrollContentsBy(dx, dy);
        posicionaEditores();
    }

private:
    // Font height plus 8 pixels; for example, a 13-pixel font gives 21.
    int alturaEditor() const { return fontMetrics().height() + 8; }

    QList<QLineEdit *> editores_;
    QString marcador_;
    bool visivel_ = true;
};

// Cells of tick columns toggle on a click anywhere in the cell, not only on the box.
class DelegadoGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcao,
                     const QModelIndex &indice) override {
        // Only checkable cells get the click-anywhere toggle; all other cells keep the default
        // handling.
        if (!(indice.flags() & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(evento, modelo, opcao, indice);
        if (evento->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(evento);
            // Releases outside the cell, or with a button other than the left, are ignored.
            if (mouse->button() != Qt::LeftButton || !opcao.rect.contains(mouse->position().toPoint()))
                return false;
            // Any state other than exactly Checked, partial included, toggles to Checked.
            const bool marcado = indice.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return modelo->setData(indice, marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // Consumed, so a double click does not go on to the cell's default handling.
        if (evento->type() == QEvent::MouseButtonDblClick)
            return true;
        return QStyledItemDelegate::editorEvent(evento, modelo, opcao, indice);
    }
};

// The table: paints the empty-grid text, ticks with the space bar, opens groups by double click.
class VisaoGrade : public QTableView {
public:
    explicit VisaoGrade(QWidget *pai) : QTableView(pai) {}

    std::function<QString()> textoVazio;
    std::function<bool()> alternaMarcacaoAtual;
    std::function<void(int linha)> alternaGrupo;

protected:
    void paintEvent(QPaintEvent *evento) override {
        QTableView::paintEvent(evento);
        // The placeholder text is drawn only over an empty model, and after the table paints, so
        // it lies on top of the grid.
        if (model() && model()->rowCount() == 0 && textoVazio) {
            QPainter pintor(viewport());
            pintor.setPen(palette().color(QPalette::PlaceholderText));
            pintor.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                            textoVazio());
        }
    }
    void keyPressEvent(QKeyEvent *evento) override {
        // Space is consumed only when the callback toggled something; otherwise the table handles
        // the key as usual.
        if (evento->key() == Qt::Key_Space && evento->modifiers() == Qt::NoModifier && alternaMarcacaoAtual &&
            alternaMarcacaoAtual()) {
            evento->accept();
            return;
        }
        QTableView::keyPressEvent(evento);
    }
    void mouseDoubleClickEvent(QMouseEvent *evento) override {
        const QModelIndex indice = indexAt(evento->position().toPoint());
        // A double click on a heading toggles the group and skips the base handler, so no
        // doubleClicked is emitted for it.
        if (indice.isValid() && indice.data(AgrupamentoGrade::PapelGrupo).toBool() && alternaGrupo) {
            alternaGrupo(indice.row());
            return;
        }
        QTableView::mouseDoubleClickEvent(evento);
    }
};

// Footer with the column summaries, aligned with the columns above it.
class RodapeGrade : public QWidget {
public:
    RodapeGrade(QWidget *pai, QTableView &visao, const GradeDados &grade)
        : QWidget(pai), visao_(visao), grade_(grade) {
        // One text line plus 8 pixels.
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kFundoRodape);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter pintor(this);
        const QHeaderView *cabecalho = visao_.horizontalHeader();
        // Maps the header's viewport x into footer coordinates, so each footer cell lines up under
        // its section wherever the table's viewport sits.
        const int origem =
            visao_.viewport()->geometry().left() + visao_.geometry().left() - geometry().left();
        // Columns are walked in visual order, without hidden ones; textoResumo recomputes stale
        // totals first.
        for (const int coluna : grade_.colunasVisiveis()) {
            const QString texto = grade_.textoResumo(coluna);
            if (texto.isEmpty())
                continue;
            const QRect celula(origem + cabecalho->sectionViewportPosition(coluna) + 2, 1,
                               cabecalho->sectionSize(coluna) - 6, height() - 2);
            pintor.setPen(QColor(0x80, 0x80, 0x80));
            pintor.drawRect(celula.adjusted(-1, 0, 3, -1));
            // The caption goes in front of the value when the column is wide enough for both.
            const QString rotulo = rotuloDoResumo(grade_.modelo().coluna(coluna)) + QLatin1Char(':');
            const QFontMetrics medidas = fontMetrics();
            // Two spaces keep a gap between caption and value. When both do not fit, only the
            // right-aligned value is drawn.
            if (medidas.horizontalAdvance(rotulo + QStringLiteral("  ") + texto) <= celula.width()) {
                pintor.setPen(QColor(0x50, 0x50, 0x50));
                pintor.drawText(celula.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, rotulo);
            }
            pintor.setPen(Qt::black);
            pintor.drawText(celula, Qt::AlignRight | Qt::AlignVCenter, texto);
        }
    }

private:
    QTableView &visao_;
    const GradeDados &grade_;
};

// Only these exact types add to a sum. Numbers held as strings are counted but not summed.
bool ehNumerico(const QVariant &valor) {
    const int tipo = valor.typeId();
    return tipo == QMetaType::Int || tipo == QMetaType::UInt || tipo == QMetaType::LongLong ||
           tipo == QMetaType::ULongLong || tipo == QMetaType::Double || tipo == QMetaType::Float;
}

} // namespace

struct GradeDados::Privado {
    ModeloGrade *modelo = nullptr;
    FiltroGrade *filtro = nullptr;
    AgrupamentoGrade *agrupamento = nullptr;
    VisaoGrade *visao = nullptr;
    CabecalhoFiltro *cabecalho = nullptr;
    RodapeGrade *rodape = nullptr;
    ProvedorTextos provedor;
    QTimer *temporizadorRodape = nullptr;
    QLabel *linhaResumo = nullptr;
    std::function<QString()> resumoAdicional;
    QSettings *configuracao = nullptr;
    QString chaveConfiguracao;
    QHash<QString, int> largurasPessoa; // field -> width the person gave it
    // Set while the grid itself resizes or moves sections, so those signals are not taken as the
    // person's choices and are not saved.
    bool aplicandoColunas = false;
    QList<QVariant> resumos; // by column, recomputed after changes
    bool resumosValidos = false;
    // Record and column saved by guardaAtual before a rebuild and used up by restauraAtual after
    // it; -1 means nothing to restore.
    int registroGuardado = -1;
    int colunaGuardada = -1;
    // Nesting depth of iniciaAtualizacao and terminaAtualizacao.
    int atualizacoes = 0;
};

// Each proxy is created after the model it wraps. The view shows the grouping model, the last in
// the chain.
GradeDados::GradeDados(QWidget *pai) : QWidget(pai), d_(new Privado) {
    setFont(fonteGrade());
    d_->modelo = new ModeloGrade(this);
    d_->filtro = new FiltroGrade(this);
    d_->filtro->setSourceModel(d_->modelo);
    d_->agrupamento = new AgrupamentoGrade(*d_->filtro, this);

    d_->visao = new VisaoGrade(this);
    d_->visao->setObjectName(QStringLiteral("visao"));
    d_->cabecalho = new CabecalhoFiltro(d_->visao);
    d_->visao->setHorizontalHeader(d_->cabecalho);
    d_->visao->setModel(d_->agrupamento);
    d_->visao->setItemDelegate(new DelegadoGrade(d_->visao));
    d_->visao->setSelectionBehavior(QAbstractItemView::SelectRows);
    d_->visao->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor. Tick cells still change, because DelegadoGrade handles their click
    // itself.
    d_->visao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d_->visao->setAlternatingRowColors(true);
    d_->visao->setWordWrap(false);
    d_->visao->verticalHeader()->setDefaultSectionSize(d_->visao->fontMetrics().height() + 6);
    d_->visao->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A narrow row indicator without numbers (see AgrupamentoGrade::headerData).
    d_->visao->verticalHeader()->setFixedWidth(12);
    d_->visao->horizontalHeader()->setSectionsMovable(true);
    d_->visao->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    d_->visao->horizontalHeader()->setSortIndicatorShown(false);
    // Sorting starts off; defineOrdenacaoPermitida turns it on.
    d_->visao->setSortingEnabled(false);
    d_->visao->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background-color: %1; border: 1px solid #A0A0A0; padding: 2px; }")
            .arg(kFundoCabecalho.name()));
    QPalette paleta = d_->visao->palette();
    paleta.setColor(QPalette::Base, Qt::white);
    paleta.setColor(QPalette::AlternateBase, kFundoPar);
    paleta.setColor(QPalette::Highlight, kSelecao);
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    paleta.setColor(QPalette::Inactive, QPalette::Highlight, kSelecao);
    paleta.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    d_->visao->setPalette(paleta);

    // The footer and the summary label start hidden; aplicaColunas shows them when a column has a
    // summary.
    d_->rodape = new RodapeGrade(this, *d_->visao, *this);
    d_->rodape->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d_->visao);
    layout->addWidget(d_->rodape);
    d_->linhaResumo = new QLabel(this);
    d_->linhaResumo->setObjectName(QStringLiteral("linhaResumo"));
    d_->linhaResumo->setContentsMargins(4, 1, 4, 1);
    d_->linhaResumo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d_->linhaResumo->setVisible(false);
    layout->addWidget(d_->linhaResumo);
    setFocusProxy(d_->visao);

    d_->cabecalho->defineMarcador(textoInterno(textos_grade::kFiltro));
    // The record is saved before the filter changes. By the time the grouping model resets, the
    // filter already maps rows differently. When the filter does change, the rebuild restores the
    // saved record through reconstruido.
    d_->cabecalho->aoFiltrar = [this](int coluna, const QString &texto) {
        guardaAtual();
        d_->filtro->defineFiltro(coluna, texto);
    };
    d_->cabecalho->filtravel = [this](int coluna) { return d_->modelo->coluna(coluna).filtravel; };
    d_->visao->textoVazio = [this] { return textoInterno(textos_grade::kSemRegistros); };
    d_->visao->alternaGrupo = [this](int linha) { d_->agrupamento->alternaGrupo(linha); };
    // Toggles the current cell when its column is a tick column, otherwise the first visible tick
    // column of the current record. Returning false, when there is no record or no such column,
    // lets the table handle the key.
    d_->visao->alternaMarcacaoAtual = [this] {
        const int registro = registroAtual();
        if (registro < 0)
            return false;
        int coluna = colunaAtual();
        if (coluna < 0 || !d_->modelo->coluna(coluna).marcacao) {
            coluna = -1;
            for (const int c : colunasVisiveis())
                if (d_->modelo->coluna(c).marcacao) {
                    coluna = c;
                    break;
                }
        }
        if (coluna < 0)
            return false;
        const ColunaGrade &c = d_->modelo->coluna(coluna);
        // Flips between the column's ticked and unticked values through the model.
        d_->modelo->defineValor(registro, coluna,
                                d_->modelo->marcado(registro, coluna) ? c.valorDesmarcado : c.valorMarcado);
        return true;
    };

    // A zero-interval single-shot timer merges many change signals from one event loop turn into
    // one footer recompute.
    d_->temporizadorRodape = new QTimer(this);
    d_->temporizadorRodape->setSingleShot(true);
    d_->temporizadorRodape->setInterval(0);
    connect(d_->temporizadorRodape, &QTimer::timeout, this, [this] { atualizaRodape(); });
    const auto invalidaResumos = [this] {
        d_->resumosValidos = false;
        // While neither the footer nor the label is shown, totals are only marked stale, and they
        // are recomputed on the next read of valorResumo.
        if (!d_->rodape->isHidden() || !d_->linhaResumo->isHidden())
            d_->temporizadorRodape->start();
    };
    connect(d_->agrupamento, &AgrupamentoGrade::reconstruido, this, invalidaResumos);
    connect(d_->agrupamento, &QAbstractItemModel::rowsInserted, this, invalidaResumos);
    connect(d_->agrupamento, &QAbstractItemModel::dataChanged, this, invalidaResumos);
    connect(d_->modelo, &QAbstractItemModel::dataChanged, this, invalidaResumos);
    // Every reset of the grouping model saves the current record. reconstruido then reapplies the
    // heading spans and puts the cursor back on that record if it is still shown.
    connect(d_->agrupamento, &QAbstractItemModel::modelAboutToBeReset, this, [this] { guardaAtual(); });
    connect(d_->agrupamento, &AgrupamentoGrade::reconstruido, this, [this] {
        reaplicaSpans();
        restauraAtual();
    });
    // A change to the column definitions re-syncs sections, filter boxes, spans and footer.
    connect(d_->modelo, &ModeloGrade::colunasAlteradas, this, [this] { aplicaColunas(); });
    connect(d_->modelo, &ModeloGrade::valorAlterado, this, [this](int registro, int coluna) {
        // Turns the column index into its field name for the public signal.
        emit valorAlterado(registro, d_->modelo->coluna(coluna).campo);
    });
    connect(d_->visao->horizontalHeader(), &QHeaderView::sectionResized, d_->rodape,
            qOverload<>(&QWidget::update));
    connect(d_->visao->horizontalScrollBar(), &QScrollBar::valueChanged, d_->rodape,
            qOverload<>(&QWidget::update));
    // The header scrolls by moving its offset, which repositions none of its child widgets: the
    // filter boxes follow here, after the table has moved the header.
    connect(d_->visao->horizontalScrollBar(), &QScrollBar::valueChanged, d_->cabecalho,
            [this] { d_->cabecalho->posicionaEditores(); });
    connect(d_->cabecalho, &QHeaderView::sectionResized, this, [this](int coluna, int, int nova) {
        // Ignores resizes made by the grid itself, hidden sections (size 0) and sections past the
        // model, so only widths the person chose are remembered, by field name.
        if (d_->aplicandoColunas || nova <= 0 || coluna >= d_->modelo->columnCount())
            return;
        d_->largurasPessoa.insert(d_->modelo->coluna(coluna).campo, nova);
        salvaColunas();
    });
    // Footer cells follow the section order, so the footer repaints on a move.
    connect(d_->cabecalho, &QHeaderView::sectionMoved, this, [this] {
        d_->rodape->update();
        if (!d_->aplicandoColunas)
            salvaColunas();
    });
    connect(d_->cabecalho, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &posicao) { mostraMenuCabecalho(posicao); });
    // The signal carries a record number, or -1 for a heading.
    connect(
        d_->visao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &atual) { emit registroAtualAlterado(registroDaLinhaVisao(atual.row())); });
    connect(d_->visao, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &indice) {
        const int registro = registroDaLinhaVisao(indice.row());
        if (registro >= 0)
            emit duploClique(registro);
    });
}

GradeDados::~GradeDados() {
    // The view and the footer call back into the models while they go; they go first.
    delete d_->visao;
    delete d_->rodape;
    delete d_->agrupamento;
    delete d_->filtro;
    delete d_->modelo;
    delete d_;
}

// --- columns

void GradeDados::defineColunas(const QList<ColunaGrade> &colunas) {
    d_->modelo->defineColunas(colunas);
}

int GradeDados::adicionaColuna(const ColunaGrade &coluna) {
    return d_->modelo->adicionaColuna(coluna);
}

const QList<ColunaGrade> &GradeDados::colunas() const {
    return d_->modelo->colunas();
}

int GradeDados::indiceCampo(const QString &campo) const {
    return d_->modelo->indiceCampo(campo);
}

const ColunaGrade &GradeDados::coluna(const QString &campo) const {
    return d_->modelo->coluna(d_->modelo->indiceObrigatorio(campo));
}

void GradeDados::defineVisivel(const QString &campo, bool visivel) {
    d_->modelo->alteraColuna(d_->modelo->indiceObrigatorio(campo),
                             [visivel](ColunaGrade &c) { c.visivel = visivel; });
}

void GradeDados::defineTitulo(const QString &campo, const QString &titulo) {
    d_->modelo->alteraColuna(d_->modelo->indiceObrigatorio(campo),
                             [&titulo](ColunaGrade &c) { c.titulo = titulo; });
}

void GradeDados::defineMascara(const QString &campo, const QString &mascara) {
    d_->modelo->alteraColuna(d_->modelo->indiceObrigatorio(campo),
                             [&mascara](ColunaGrade &c) { c.mascara = mascara; });
}

void GradeDados::defineLargura(const QString &campo, int largura) {
    const int indice = d_->modelo->indiceObrigatorio(campo);
    d_->modelo->alteraColuna(indice, [largura](ColunaGrade &c) { c.largura = largura; });
}

// Brings the view in line with the model's columns. It hides invisible columns and the grouping
// column, whose value the headings already show. Each visible section gets the person's width or
// the column's default.
void GradeDados::aplicaColunas() {
    QHeaderView *cabecalho = d_->visao->horizontalHeader();
    const int agrupada = d_->agrupamento->colunaAgrupamento();
    const auto &colunas = d_->modelo->colunas();
    // Boxes are recreated only when the column count changed.
    if (d_->cabecalho->quantidadeEditores() != colunas.size())
        d_->cabecalho->recriaEditores(static_cast<int>(colunas.size()));
    d_->aplicandoColunas = true;
    for (int c = 0; c < colunas.size(); ++c) {
        d_->visao->setColumnHidden(c, !colunas.at(c).visivel || c == agrupada);
        if (colunas.at(c).visivel)
            cabecalho->resizeSection(c, d_->largurasPessoa.value(colunas.at(c).campo, colunas.at(c).largura));
    }
    d_->aplicandoColunas = false;
    d_->rodape->setVisible(temRodape());
    // A std::function tests true when set, so the label also shows when only an extra summary is
    // set.
    d_->linhaResumo->setVisible(temRodape() || d_->resumoAdicional);
    // Totals are marked stale, since the summary settings may have changed.
    d_->resumosValidos = false;
    d_->cabecalho->posicionaEditores();
    reaplicaSpans();
    d_->rodape->update();
}

// Returns logical indexes in on-screen order. For example, with column 2 dragged first and column
// 1 hidden among 0..2, the result is 2, 0.
QList<int> GradeDados::colunasVisiveis() const {
    const QHeaderView *cabecalho = d_->visao->horizontalHeader();
    QList<int> visiveis;
    for (int posicao = 0; posicao < cabecalho->count(); ++posicao) {
        const int coluna = cabecalho->logicalIndex(posicao);
        if (coluna >= 0 && !cabecalho->isSectionHidden(coluna))
            visiveis.append(coluna);
    }
    return visiveis;
}

int GradeDados::larguraExibida(int coluna) const {
    const QHeaderView *cabecalho = d_->visao->horizontalHeader();
    const int largura = cabecalho->sectionSize(coluna);
    // Hidden sections report 0, so the column's configured width is used instead.
    return largura > 0 ? largura : d_->modelo->coluna(coluna).largura;
}

QStringList GradeDados::ordemCampos() const {
    QStringList campos;
    for (const int coluna : colunasVisiveis())
        campos.append(d_->modelo->coluna(coluna).campo);
    return campos;
}

void GradeDados::moveCampo(const QString &campo, int posicaoVisual) {
    QHeaderView *cabecalho = d_->visao->horizontalHeader();
    // moveSection takes visual indexes, so the field's logical column is first turned into its
    // current visual position.
    cabecalho->moveSection(cabecalho->visualIndex(d_->modelo->indiceObrigatorio(campo)), posicaoVisual);
}

void GradeDados::lembraColunas(QSettings &configuracao, const QString &chave) {
    d_->configuracao = &configuracao;
    d_->chaveConfiguracao = chave;
    // Saved widths are kept only for fields that still exist, and only when positive.
    const QVariantMap larguras = configuracao.value(chave + kChaveLarguras).toMap();
    for (auto largura = larguras.cbegin(); largura != larguras.cend(); ++largura)
        if (d_->modelo->indiceCampo(largura.key()) >= 0 && largura.value().toInt() > 0)
            d_->largurasPessoa.insert(largura.key(), largura.value().toInt());
    // Moves made here must not trigger salvaColunas, which would overwrite the settings being
    // read.
    d_->aplicandoColunas = true;
    QHeaderView *cabecalho = d_->visao->horizontalHeader();
    int posicao = 0;
    // Saved fields go to positions 0, 1, 2... in saved order, and fields that were not saved end
    // up after them. Unknown fields are skipped without taking a position.
    for (const QString &campo : configuracao.value(chave + kChaveOrdem).toStringList()) {
        const int coluna = d_->modelo->indiceCampo(campo);
        if (coluna >= 0)
            cabecalho->moveSection(cabecalho->visualIndex(coluna), posicao++);
    }
    d_->aplicandoColunas = false;
    // Applies the loaded widths and re-syncs the view.
    aplicaColunas();
}

void GradeDados::restauraColunasPadrao() {
    d_->largurasPessoa.clear();
    d_->aplicandoColunas = true;
    QHeaderView *cabecalho = d_->visao->horizontalHeader();
    // Moving logical column c to visual position c, in ascending order, restores the natural
    // order, because every position below c is already settled.
    for (int coluna = 0; coluna < cabecalho->count(); ++coluna)
        cabecalho->moveSection(cabecalho->visualIndex(coluna), coluna);
    d_->aplicandoColunas = false;
    aplicaColunas();
    if (d_->configuracao) {
        // Removes the whole group under the key, widths and order alike.
        d_->configuracao->remove(d_->chaveConfiguracao);
        d_->configuracao->sync();
    }
}

// Writes every remembered width and the current order of visible fields; hidden columns are absent
// from the order.
void GradeDados::salvaColunas() const {
    if (!d_->configuracao)
        return;
    QVariantMap larguras;
    for (auto largura = d_->largurasPessoa.cbegin(); largura != d_->largurasPessoa.cend(); ++largura)
        larguras.insert(largura.key(), largura.value());
    d_->configuracao->setValue(d_->chaveConfiguracao + kChaveLarguras, larguras);
    d_->configuracao->setValue(d_->chaveConfiguracao + kChaveOrdem, ordemCampos());
}

void GradeDados::mostraMenuCabecalho(const QPoint &posicao) {
    QMenu menu(this);
    menu.addAction(kRestaurarColunas, this, [this] { restauraColunasPadrao(); });
    menu.exec(d_->visao->horizontalHeader()->mapToGlobal(posicao));
}

// --- rows

void GradeDados::carrega(Consulta &consulta) {
    d_->modelo->carrega(consulta);
}

void GradeDados::carregaLinhas(const QStringList &campos, const QList<QVariantList> &linhas) {
    d_->modelo->carregaLinhas(campos, linhas);
}

void GradeDados::adicionaLinhas(const QStringList& campos, const QList<QVariantList>& linhas) {
    d_->modelo->adicionaLinhas(campos, linhas);
}

void GradeDados::limpa() {
    d_->modelo->limpa();
}

int GradeDados::quantidadeRegistros() const {
    return d_->modelo->quantidadeRegistros();
}

QVariant GradeDados::valor(int registro, const QString &campo) const {
    return d_->modelo->valor(registro, d_->modelo->indiceObrigatorio(campo));
}

QString GradeDados::texto(int registro, const QString &campo) const {
    return d_->modelo->texto(registro, d_->modelo->indiceObrigatorio(campo));
}

void GradeDados::defineValor(int registro, const QString &campo, const QVariant &valor) {
    d_->modelo->defineValor(registro, d_->modelo->indiceObrigatorio(campo), valor);
}

int GradeDados::alteraValores(const QList<int> &registros, const QString &campo,
                              const std::function<QVariant(const QVariant &)> &novoValor) {
    return d_->modelo->alteraValores(registros, d_->modelo->indiceObrigatorio(campo), novoValor);
}

// Normalizes the searched value for the column and scans records in model order for the first
// equal value. A null never matches; -1 when none is found.
int GradeDados::localiza(const QString &campo, const QVariant &valor) const {
    const int coluna = d_->modelo->indiceObrigatorio(campo);
    const QVariant procurado = ModeloGrade::normaliza(d_->modelo->coluna(coluna), valor);
    for (int registro = 0; registro < d_->modelo->quantidadeRegistros(); ++registro) {
        const QVariant atual = d_->modelo->valor(registro, coluna);
        if (!atual.isNull() && atual == procurado)
            return registro;
    }
    return -1;
}

// Records in display order with every group expanded; rows the filter hides are absent.
QList<int> GradeDados::linhasExibidas() const {
    QList<int> registros;
    // Negative entries are heading markers and are skipped; filter rows become record numbers
    // through the proxy.
    for (const int linha : d_->agrupamento->ordemCompleta())
        if (linha >= 0)
            registros.append(d_->filtro->mapToSource(d_->filtro->index(linha, 0)).row());
    return registros;
}

// Headings come as entries with record -1 and the text "Title : value", using the column title.
QList<GradeDados::LinhaExibida> GradeDados::linhasComGrupos() const {
    QList<LinhaExibida> linhas;
    const QString titulo = d_->agrupamento->colunaAgrupamento() >= 0
                               ? d_->modelo->coluna(d_->agrupamento->colunaAgrupamento()).titulo
                               : QString();
    for (const int linha : d_->agrupamento->ordemCompleta()) {
        if (linha < 0) {
            linhas.append(LinhaExibida{-1, titulo + QStringLiteral(" : ") +
                                               d_->agrupamento->grupos().at(-1 - linha).texto});
            continue;
        }
        // Record rows carry an empty text.
        linhas.append(LinhaExibida{d_->filtro->mapToSource(d_->filtro->index(linha, 0)).row(), {}});
    }
    return linhas;
}

int GradeDados::marcaLinhasExibidas(ModoMarcacao modo, const QString &campo) {
    const int coluna = d_->modelo->indiceObrigatorio(campo);
    const ColunaGrade c = d_->modelo->coluna(coluna);
    const QVariant marcado = c.valorMarcado;
    const QVariant desmarcado = c.valorDesmarcado;
    // Expands collapsed groups, so every row the call changes is on screen.
    expandeGrupos();
    return d_->modelo->alteraValores(linhasExibidas(), coluna, [&](const QVariant &atual) -> QVariant {
        switch (modo) {
        case ModoMarcacao::Marcar:
            return marcado;
        case ModoMarcacao::Desmarcar:
            return desmarcado;
        case ModoMarcacao::Inverter:
            break;
        }
        // Anything that is not the unticked value counts as ticked.
        const bool estavaDesmarcado = atual.isNull() || atual == desmarcado;
        return estavaDesmarcado ? marcado : desmarcado;
    });
}

// Record to filter row to view row; -1 when out of range, filtered out or in a collapsed group.
int GradeDados::linhaVisaoDoRegistro(int registro) const {
    if (registro < 0 || registro >= d_->modelo->quantidadeRegistros())
        return -1;
    const QModelIndex filtrado = d_->filtro->mapFromSource(d_->modelo->index(registro, 0));
    return filtrado.isValid() ? d_->agrupamento->linhaDoFiltro(filtrado.row()) : -1;
}

// View row to filter row to record; -1 for headings and out-of-range rows.
int GradeDados::registroDaLinhaVisao(int linha) const {
    if (linha < 0 || linha >= d_->agrupamento->rowCount() || d_->agrupamento->ehGrupo(linha))
        return -1;
    return d_->filtro->mapToSource(d_->filtro->index(d_->agrupamento->linhaFiltro(linha), 0)).row();
}

int GradeDados::registroAtual() const {
    return registroDaLinhaVisao(d_->visao->currentIndex().row());
}

// Keeps the current column when it is visible, otherwise takes the first visible column (0 when
// there is none).
void GradeDados::defineRegistroAtual(int registro) {
    const int linha = linhaVisaoDoRegistro(registro);
    if (linha < 0)
        return;
    int coluna = colunaAtual();
    if (coluna < 0 || d_->visao->isColumnHidden(coluna)) {
        const QList<int> visiveis = colunasVisiveis();
        coluna = visiveis.isEmpty() ? 0 : visiveis.constFirst();
    }
    d_->visao->setCurrentIndex(d_->agrupamento->index(linha, coluna));
}

// Only a valid current record overwrites what was saved before.
void GradeDados::guardaAtual() {
    const int registro = registroAtual();
    if (registro >= 0) {
        d_->registroGuardado = registro;
        d_->colunaGuardada = d_->visao->currentIndex().column();
    }
}

// The save is used up even when the record is no longer shown; then the cursor stays where the
// reset left it.
void GradeDados::restauraAtual() {
    const int registro = d_->registroGuardado;
    d_->registroGuardado = -1;
    if (registro < 0)
        return;
    const int linha = linhaVisaoDoRegistro(registro);
    if (linha >= 0 && d_->colunaGuardada >= 0 && d_->colunaGuardada < d_->agrupamento->columnCount())
        d_->visao->setCurrentIndex(d_->agrupamento->index(linha, d_->colunaGuardada));
}

// --- filter

void GradeDados::defineFiltro(const QString &campo, const QString &texto) {
    const int coluna = d_->modelo->indiceObrigatorio(campo);
    QLineEdit *editor = d_->cabecalho->editor(coluna);
    // Setting the box's text emits textChanged, whose handler saves the record and filters;
    // filtering here as well would do it twice.
    if (editor && editor->text() != texto) {
        editor->setText(texto); // filters through the box's change signal
        return;
    }
    // Reached when the box already holds the text or the column has no box.
    guardaAtual();
    d_->filtro->defineFiltro(coluna, texto);
}

QString GradeDados::filtro(const QString &campo) const {
    return d_->filtro->filtro(d_->modelo->indiceObrigatorio(campo));
}

void GradeDados::limpaFiltros() {
    for (int c = 0; c < d_->modelo->columnCount(); ++c)
        if (QLineEdit *editor = d_->cabecalho->editor(c)) {
            // Boxes are cleared with signals blocked, so clearing every column costs a single
            // filter invalidation, done below.
            const QSignalBlocker bloqueio(editor);
            editor->clear();
        }
    guardaAtual();
    d_->filtro->limpaFiltros();
}

void GradeDados::defineLinhaFiltroVisivel(bool visivel) {
    d_->cabecalho->defineVisivel(visivel);
}

bool GradeDados::linhaFiltroVisivel() const {
    return d_->cabecalho->visivelFiltro();
}

// --- sorting

void GradeDados::defineOrdenacaoPermitida(bool permitida) {
    d_->visao->horizontalHeader()->setSortIndicatorShown(permitida);
    // With sorting on, header clicks call AgrupamentoGrade::sort, which sorts the filter.
    d_->visao->setSortingEnabled(permitida);
    // Column -1 returns the proxy to source order.
    if (!permitida)
        d_->filtro->sort(-1);
}

void GradeDados::ordenaPor(const QString &campo, Qt::SortOrder ordem) {
    const int coluna = d_->modelo->indiceObrigatorio(campo);
    guardaAtual();
    // The sort causes a rebuild, which restores the record saved above.
    d_->filtro->sort(coluna, ordem);
    // The indicator is set by hand because the proxy was sorted directly, not by a header click.
    d_->visao->horizontalHeader()->setSortIndicator(coluna, ordem);
}

// --- grouping

void GradeDados::agrupaPor(const QString &campo) {
    const int coluna = campo.isEmpty() ? -1 : d_->modelo->indiceObrigatorio(campo);
    d_->agrupamento->agrupaPor(coluna);
    // Hides the new grouping column, shows the previous one again and redoes the spans.
    aplicaColunas();
}

QString GradeDados::campoAgrupamento() const {
    const int coluna = d_->agrupamento->colunaAgrupamento();
    return coluna < 0 ? QString() : d_->modelo->coluna(coluna).campo;
}

void GradeDados::expandeGrupos() {
    d_->agrupamento->expandeTodos();
}

void GradeDados::recolheGrupos() {
    d_->agrupamento->recolheTodos();
}

// Clears every span, then makes each heading row span from the first visible column to the last
// column, so its text runs across the row.
void GradeDados::reaplicaSpans() {
    d_->visao->clearSpans();
    if (d_->agrupamento->colunaAgrupamento() < 0)
        return;
    const QList<int> visiveis = colunasVisiveis();
    if (visiveis.isEmpty())
        return;
    const int primeira = visiveis.constFirst();
    // Counts logical columns from the first visible one to the end. For example, 6 columns with
    // column 1 visible first give a span of 5. A span of one column is not set.
    const int largura = d_->agrupamento->columnCount() - primeira;
    for (int linha = 0; linha < d_->agrupamento->rowCount(); ++linha)
        if (d_->agrupamento->ehGrupo(linha) && largura > 1)
            d_->visao->setSpan(linha, primeira, 1, largura);
}

// --- footer

bool GradeDados::temRodape() const {
    for (const ColunaGrade &c : d_->modelo->colunas())
        if (c.resumo != ResumoRodape::Nenhum)
            return true;
    return false;
}

// Recomputes each summary over linhasExibidas, so filtered-out records are excluded and rows of
// collapsed groups are included. Null values are skipped. A count takes every other value, and a
// sum adds the numeric ones through SomaDecimal.
void GradeDados::atualizaRodape() {
    const auto &colunas = d_->modelo->colunas();
    // Columns without a summary keep a null entry, which textoResumo shows as empty.
    d_->resumos = QList<QVariant>(colunas.size());
    const QList<int> registros = linhasExibidas();
    for (int c = 0; c < colunas.size(); ++c) {
        const ResumoRodape resumo = colunas.at(c).resumo;
        if (resumo == ResumoRodape::Nenhum)
            continue;
        qlonglong contagem = 0;
        SomaDecimal soma;
        for (const int registro : registros) {
            const QVariant v = d_->modelo->valor(registro, c);
            if (v.isNull())
                continue;
            ++contagem;
            if (ehNumerico(v))
                soma.soma(v.toDouble());
        }
        // For example, 1.5, null, "2" and 3 give a count of 3 and a sum of 4.5.
        d_->resumos[c] = resumo == ResumoRodape::Contagem ? QVariant(contagem) : QVariant(soma.total());
    }
    d_->resumosValidos = true;
    d_->rodape->update();
    d_->linhaResumo->setText(textoLinhaResumo());
}

QString GradeDados::textoResumoRotulado() const {
    QStringList partes;
    for (const int coluna : colunasVisiveis()) {
        const QString texto = textoResumo(coluna);
        if (!texto.isEmpty())
            partes.append(rotuloDoResumo(d_->modelo->coluna(coluna)) + QStringLiteral(": ") + texto);
    }
    return partes.join(QStringLiteral("   "));
}

void GradeDados::defineResumoAdicional(std::function<QString()> resumo) {
    d_->resumoAdicional = std::move(resumo);
    d_->linhaResumo->setVisible(temRodape() || d_->resumoAdicional);
    d_->resumosValidos = false;
    // Starts the timer even while hidden, so the label text is refreshed.
    d_->temporizadorRodape->start();
}

QString GradeDados::textoLinhaResumo() const {
    QStringList partes;
    const QString totais = textoResumoRotulado();
    if (!totais.isEmpty())
        partes.append(QStringLiteral("Total: ") + totais);
    if (d_->resumoAdicional) {
        const QString adicional = d_->resumoAdicional();
        if (!adicional.isEmpty())
            partes.append(adicional);
    }
    return partes.join(QStringLiteral("   |   "));
}

QVariant GradeDados::valorResumo(int coluna) const {
    // Stale totals are recomputed on read, so a hidden footer costs nothing until asked.
    // const_cast is needed because the recompute writes the cache.
    if (!d_->resumosValidos)
        const_cast<GradeDados *>(this)->atualizaRodape();
    return coluna >= 0 && coluna < d_->resumos.size() ? d_->resumos.at(coluna) : QVariant();
}

QString GradeDados::textoResumo(int coluna) const {
    const QVariant v = valorResumo(coluna);
    if (v.isNull())
        return {};
    const ColunaGrade &c = d_->modelo->coluna(coluna);
    QString formato = c.formatoResumo;
    // Without a format, counts print as whole numbers and sums use the column's display mask.
    if (formato.isEmpty())
        formato = c.resumo == ResumoRodape::Contagem ? QStringLiteral("0") : c.mascara;
    return zerix::grade::formataNumero(v.toDouble(), formato);
}

QVariant GradeDados::valorResumo(const QString &campo) const {
    return valorResumo(d_->modelo->indiceObrigatorio(campo));
}

QString GradeDados::textoResumo(const QString &campo) const {
    return textoResumo(d_->modelo->indiceObrigatorio(campo));
}

// --- look

void GradeDados::defineCorLinha(CorLinha cor) {
    d_->modelo->defineCorLinha(std::move(cor));
    d_->visao->viewport()->update();
}

void GradeDados::defineProvedorTextos(ProvedorTextos provedor) {
    d_->provedor = std::move(provedor);
    // The placeholder is fetched again because it comes from the provider.
    d_->cabecalho->defineMarcador(textoInterno(textos_grade::kFiltro));
    d_->visao->viewport()->update();
}

void GradeDados::defineProvedorTextosPadrao(ProvedorTextos provedor) {
    // Replaces the shared default used by every grid that has no provider of its own.
    provedorPadrao() = std::move(provedor);
}

// Lookup order is this grid's provider, then the shared default, then the built-in text. Each
// provider receives the built-in text to fall back on.
QString GradeDados::textoInterno(const QString &chave) const {
    const QString padrao = textos_grade::padrao(chave);
    if (d_->provedor)
        return d_->provedor(chave, padrao);
    if (provedorPadrao())
        return provedorPadrao()(chave, padrao);
    return padrao;
}

// --- keys

GradeDados *GradeDados::gradeDe(QWidget *widget) {
    // Walks up the parents until a grid is found, stopping after the top-level widget of the
    // window.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *grade = qobject_cast<GradeDados *>(w))
            return grade;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool GradeDados::teclaEnter(QWidget *foco) {
    // Enter in a filter box moves focus to the table instead of moving the column.
    if (foco && d_->cabecalho->ehEditor(foco)) {
        d_->visao->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The key is always reported as handled.
    avancaColuna();
    return true;
}

int GradeDados::colunaAtual() const {
    const QModelIndex atual = d_->visao->currentIndex();
    return atual.isValid() ? atual.column() : -1;
}

void GradeDados::defineColunaAtual(int coluna) {
    // Without a current row the first row is used.
    int linha = d_->visao->currentIndex().row();
    if (linha < 0)
        linha = 0;
    if (linha >= d_->agrupamento->rowCount() || coluna < 0)
        return;
    d_->visao->setCurrentIndex(d_->agrupamento->index(linha, coluna));
}

void GradeDados::avancaColuna() {
    const QList<int> visiveis = colunasVisiveis();
    if (visiveis.isEmpty() || d_->agrupamento->rowCount() == 0)
        return;
    const qsizetype posicao = visiveis.indexOf(colunaAtual());
    // Wraps to the first visible column after the last one, or when the current column is not
    // visible. For example, visible columns 2, 0, 3 with current 3 go to 2.
    const int proxima =
        posicao < 0 || posicao + 1 >= visiveis.size() ? visiveis.constFirst() : visiveis.at(posicao + 1);
    defineColunaAtual(proxima);
}

// --- printing

void GradeDados::imprime(QPrinter &impressora, const OpcoesImpressao &opcoes) const {
    imprimeGrade(*this, impressora, opcoes);
}

void GradeDados::imprimePdf(const QString &caminho, const OpcoesImpressao &opcoes) const {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(caminho);
    imprime(impressora, opcoes);
}

QPrintPreviewDialog *GradeDados::visualizaImpressao(const OpcoesImpressao &opcoes, QWidget *dono) {
    // The printer is on the heap because the preview keeps using it after this returns. It is
    // deleted when the dialog is destroyed, which WA_DeleteOnClose makes happen on close.
    auto *impressora = new QPrinter(QPrinter::HighResolution);
    auto *previa = new QPrintPreviewDialog(impressora, dono);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    previa->setWindowTitle(textoInterno(textos_grade::kVisualizacao));
    previa->setModal(false);
    // opcoes is captured by value, so every repaint of the preview uses the options given here.
    connect(previa, &QPrintPreviewDialog::paintRequested, this,
            [this, opcoes](QPrinter *destino) { imprime(*destino, opcoes); });
    QObject::connect(previa, &QObject::destroyed, [impressora] { delete impressora; });
    previa->showMaximized();
    return previa;
}

void GradeDados::iniciaAtualizacao() {
    // Only the outermost call turns updates off; nested calls just count.
    if (d_->atualizacoes++ == 0)
        d_->visao->setUpdatesEnabled(false);
}

void GradeDados::terminaAtualizacao() {
    // Extra unmatched calls are ignored. The call that brings the count to zero turns updates back
    // on and repaints.
    if (d_->atualizacoes > 0 && --d_->atualizacoes == 0) {
        d_->visao->setUpdatesEnabled(true);
        d_->visao->viewport()->update();
    }
}

QTableView *GradeDados::visao() const {
    return d_->visao;
}

ModeloGrade &GradeDados::modelo() const {
    return *d_->modelo;
}
