/*
 * Sits between the FiltroGrade proxy and the view, turning filtered rows into a flat list of
 * entries that are either group headings or filter rows. montaGrupos puts filter rows into buckets
 * by the display text of the grouping column and orders the buckets by a value. reconstroi then
 * lays out entradas_ and the reverse map posicaoDoFiltro_ inside a model reset. Most source
 * signals trigger a full rebuild. Rows appended while ungrouped, and data changes outside the
 * grouping column, are passed on without one. Collapsed groups are remembered by heading text in
 * recolhidos_, so they stay collapsed across rebuilds as long as that text still exists.
 */
#include "platform/grade/AgrupamentoGrade.h"

#include "platform/grade/FiltroGrade.h"
#include "platform/grade/ModeloGrade.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {
const QColor kFundoGrupo(0x80, 0x80, 0x80);
const QColor kTextoGrupo(0xD4, 0xD0, 0xC8);

// Orders group values the same way FiltroGrade::lessThan orders rows: nulls first, two strings by
// locale, then QVariant::compare, and locale text comparison when the types cannot be ordered.
bool valorMenor(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    const QPartialOrdering ordem = QVariant::compare(a, b);
    if (ordem == QPartialOrdering::Unordered)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    return ordem == QPartialOrdering::Less;
}
} // namespace

// Every structural change of the source rebuilds. Only row inserts and data changes get finer
// handling, and header changes are forwarded as they are.
AgrupamentoGrade::AgrupamentoGrade(FiltroGrade& fonte, QObject* pai) : QAbstractTableModel(pai), fonte_(fonte) {
    const auto reconstrucao = [this] { reconstroi(); };
    connect(&fonte_, &QAbstractItemModel::modelReset, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::layoutChanged, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int primeira, int ultima) { linhasInseridas(primeira, ultima); });
    connect(&fonte_, &QAbstractItemModel::rowsRemoved, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::rowsMoved, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::columnsInserted, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::columnsRemoved, this, reconstrucao);
    connect(&fonte_, &QAbstractItemModel::dataChanged, this, &AgrupamentoGrade::fonteAlterada);
    connect(&fonte_, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    // Builds the first entries so the view sees a consistent model before any source signal
    // arrives.
    reconstroi();
}

void AgrupamentoGrade::agrupaPor(int coluna) {
    if (coluna == coluna_)
        return;
    coluna_ = coluna;
    // Collapsed texts belong to the old column's values, so they are dropped when the column
    // changes.
    recolhidos_.clear();
    reconstroi();
}

void AgrupamentoGrade::expandeTodos() {
    if (recolhidos_.isEmpty())
        return;
    recolhidos_.clear();
    reconstroi();
}

void AgrupamentoGrade::recolheTodos() {
    // Stores the heading text of each current group; the rebuild then leaves out the rows of all
    // of them.
    for (const Grupo& g : grupos_)
        recolhidos_.insert(g.texto);
    reconstroi();
}

void AgrupamentoGrade::alternaGrupo(int linha) {
    if (linha < 0 || linha >= entradas_.size() || !ehGrupo(linha))
        return;
    const QString& texto = grupos_.at(entradas_.at(linha).grupo).texto;
    // QSet::remove reports whether the text was present, so one call both tests and expands; when
    // it was absent the group is collapsed instead.
    if (!recolhidos_.remove(texto))
        recolhidos_.insert(texto);
    reconstroi();
}

int AgrupamentoGrade::linhaDoFiltro(int linhaFiltro) const {
    return linhaFiltro >= 0 && linhaFiltro < posicaoDoFiltro_.size() ? posicaoDoFiltro_.at(linhaFiltro) : -1;
}

void AgrupamentoGrade::montaGrupos() {
    grupos_.clear();
    const int linhas = fonte_.rowCount();
    // With no grouping, or a column outside the source, grupos_ stays empty.
    if (coluna_ < 0 || coluna_ >= fonte_.columnCount())
        return;
    QHash<QString, int> porTexto;
    QList<QVariant> valores;
    for (int linha = 0; linha < linhas; ++linha) {
        const QModelIndex i = fonte_.index(linha, coluna_);
        const QString texto = i.data(Qt::DisplayRole).toString();
        // A row joins the group of the first row with the same display text, so groups are created
        // in first-seen order and keep filter order inside.
        auto it = porTexto.find(texto);
        if (it == porTexto.end()) {
            it = porTexto.insert(texto, static_cast<int>(grupos_.size()));
            grupos_.append({texto, {}});
            // Only the first row's PapelValor becomes the group's sort key; later rows with the
            // same text do not change it.
            valores.append(i.data(ModeloGrade::PapelValor));
        }
        grupos_[it.value()].linhasFiltro.append(linha);
    }
    QList<int> ordem(grupos_.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    // Indexes are sorted instead of groups so valores stays aligned with them. For example, keys
    // 3, 1, 2 in first-seen order give ordem 1, 2, 0. stable_sort keeps first-seen order for equal
    // keys.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return valorMenor(valores.at(a), valores.at(b)); });
    QList<Grupo> ordenados;
    ordenados.reserve(grupos_.size());
    for (const int g : ordem)
        ordenados.append(std::move(grupos_[g]));
    grupos_ = std::move(ordenados);
}

// Rows added at the end of an ungrouped list go to the end of the view as they are: a list
// filled row by row is not rebuilt for every row. Anything else rebuilds.
void AgrupamentoGrade::linhasInseridas(int primeira, int ultima) {
    // The fast path needs the insert to start exactly at the current end of both entradas_ and
    // posicaoDoFiltro_. With grouping on, or an insert anywhere else, the whole layout is rebuilt.
    if (coluna_ >= 0 || primeira != entradas_.size() || primeira != posicaoDoFiltro_.size()) {
        reconstroi();
        return;
    }
    // New view rows mirror the filter rows one for one. For example, filter rows 5..7 appended
    // after 5 entries become view rows 5..7.
    beginInsertRows({}, primeira, ultima);
    for (int linha = primeira; linha <= ultima; ++linha) {
        posicaoDoFiltro_.append(linha);
        entradas_.append({-1, linha});
    }
    endInsertRows();
}

void AgrupamentoGrade::reconstroi() {
    // The reset must begin before grupos_ and entradas_ change, so views drop their indexes into
    // the old layout first.
    beginResetModel();
    montaGrupos();
    entradas_.clear();
    // Every filter row starts hidden; only rows placed under an expanded heading get a view row.
    posicaoDoFiltro_.fill(-1, fonte_.rowCount());
    if (coluna_ < 0) {
        entradas_.reserve(fonte_.rowCount());
        for (int linha = 0; linha < fonte_.rowCount(); ++linha) {
            posicaoDoFiltro_[linha] = linha;
            entradas_.append({-1, linha});
        }
    } else {
        for (int g = 0; g < grupos_.size(); ++g) {
            // A heading is added even for a collapsed group, so the group can be expanded again
            // from the view.
            entradas_.append({g, -1});
            if (recolhidos_.contains(grupos_.at(g).texto))
                continue;
            for (const int linha : grupos_.at(g).linhasFiltro) {
                // The entry count before the append is the view row this filter row is about to
                // take.
                posicaoDoFiltro_[linha] = static_cast<int>(entradas_.size());
                entradas_.append({-1, linha});
            }
        }
    }
    endResetModel();
    // Emitted after endResetModel, so listeners already see the new rows.
    emit reconstruido();
}

// Ignores recolhidos_, so rows of collapsed groups are listed too.
QList<int> AgrupamentoGrade::ordemCompleta() const {
    QList<int> ordem;
    if (coluna_ < 0) {
        ordem.reserve(fonte_.rowCount());
        for (int linha = 0; linha < fonte_.rowCount(); ++linha)
            ordem.append(linha);
        return ordem;
    }
    for (int g = 0; g < grupos_.size(); ++g) {
        // Heading g is stored as -1 - g so it cannot collide with filter row 0. For example, group
        // 0 is -1 and group 2 is -3.
        ordem.append(-1 - g);
        ordem.append(grupos_.at(g).linhasFiltro);
    }
    return ordem;
}

void AgrupamentoGrade::fonteAlterada(const QModelIndex& topo, const QModelIndex& fim, const QList<int>& papeis) {
    // A change that touches the grouping column may move rows to other groups, so the layout is
    // rebuilt.
    if (coluna_ >= 0 && topo.column() <= coluna_ && coluna_ <= fim.column()) {
        reconstroi(); // the rows may belong to other groups now
        return;
    }
    int menor = -1;
    int maior = -1;
    // Changed filter rows may map to scattered view rows. The emitted range spans the smallest to
    // the largest visible one, so it may include rows that did not change, and rows of collapsed
    // groups are skipped.
    for (int linha = topo.row(); linha <= fim.row(); ++linha) {
        const int visao = linhaDoFiltro(linha);
        if (visao < 0)
            continue;
        menor = menor < 0 ? visao : std::min(menor, visao);
        maior = std::max(maior, visao);
    }
    // Nothing is emitted when every changed row is hidden.
    if (menor >= 0)
        emit dataChanged(index(menor, topo.column()), index(maior, fim.column()), papeis);
}

QModelIndex AgrupamentoGrade::indiceFonte(const QModelIndex& indice) const {
    // Headings have no source cell; callers get an invalid index for them.
    if (!indice.isValid() || ehGrupo(indice.row()))
        return {};
    // Columns are not remapped: view column c is filter column c.
    return fonte_.index(entradas_.at(indice.row()).linhaFiltro, indice.column());
}

int AgrupamentoGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : static_cast<int>(entradas_.size()); }

int AgrupamentoGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : fonte_.columnCount(); }

QVariant AgrupamentoGrade::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    const Entrada& entrada = entradas_.at(indice.row());
    if (entrada.grupo < 0) {
        if (papel == PapelGrupo)
            return false;
        return indiceFonte(indice).data(papel);
    }
    const Grupo& grupo = grupos_.at(entrada.grupo);
    switch (papel) {
    case PapelGrupo:
        return true;
    case Qt::DisplayRole: {
        // Headings read like "- Title : text", with "+" instead when the group is collapsed.
        const QString titulo = fonte_.headerData(coluna_, Qt::Horizontal).toString();
        const QString sinal = recolhidos_.contains(grupo.texto) ? QStringLiteral("+ ") : QStringLiteral("- ");
        return sinal + titulo + QStringLiteral(" : ") + grupo.texto;
    }
    case Qt::FontRole: {
        QFont fonte;
        fonte.setBold(true);
        return fonte;
    }
    case Qt::BackgroundRole:
        return QBrush(kFundoGrupo);
    case Qt::ForegroundRole:
        return QBrush(kTextoGrupo);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool AgrupamentoGrade::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    const QModelIndex fonte = indiceFonte(indice);
    // Writes to headings or to invalid indexes fail without touching the source.
    return fonte.isValid() && fonte_.setData(fonte, valor, papel);
}

QVariant AgrupamentoGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal)
        return fonte_.headerData(secao, orientacao, papel);
    // The row indicator carries no numbers: record numbers mean nothing to the person.
    if (papel == Qt::DisplayRole)
        return {};
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

Qt::ItemFlags AgrupamentoGrade::flags(const QModelIndex& indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    if (ehGrupo(indice.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return indiceFonte(indice).flags();
}

// The filter's sort emits layoutChanged, which runs reconstroi, so groups are rebuilt with their
// rows in the new order.
void AgrupamentoGrade::sort(int coluna, Qt::SortOrder ordem) { fonte_.sort(coluna, ordem); }
