/*
 * Filters and sorts the rows of a ModeloGrade. filtros_ maps a column to its trimmed text, and a
 * row passes only when the text of every filtered column contains its filter, ignoring case.
 * Sorting compares PapelValor and re-applies itself as data changes, because dynamic sorting is
 * on.
 */
#include "platform/grade/FiltroGrade.h"

#include "platform/grade/ModeloGrade.h"

FiltroGrade::FiltroGrade(QObject* pai) : QSortFilterProxyModel(pai) {
    setSortRole(ModeloGrade::PapelValor);
    setDynamicSortFilter(true);
}

void FiltroGrade::defineFiltro(int coluna, const QString& texto) {
    const QString limpo = texto.trimmed();
    // A trimmed text equal to the current filter changes nothing. An empty one removes the
    // column's entry, so whitespace-only text clears the filter.
    if (limpo == filtros_.value(coluna))
        return;
    if (limpo.isEmpty())
        filtros_.remove(coluna);
    else
        filtros_.insert(coluna, limpo);
    invalidate(); // one layout change instead of a signal per removed range
}

void FiltroGrade::limpaFiltros() {
    if (filtros_.isEmpty())
        return;
    filtros_.clear();
    invalidate(); // one layout change instead of a signal per removed range
}

bool FiltroGrade::filterAcceptsRow(int linhaFonte, const QModelIndex& /*paiFonte*/) const {
    if (filtros_.isEmpty())
        return true;
    // The source model must be a ModeloGrade.
    const auto* modelo = static_cast<const ModeloGrade*>(sourceModel());
    for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
        // Filters for columns past the model's column count are skipped instead of rejecting the
        // row.
        if (it.key() >= modelo->columnCount())
            continue;
        if (!modelo->texto(linhaFonte, it.key()).contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool FiltroGrade::lessThan(const QModelIndex& esquerda, const QModelIndex& direita) const {
    const QVariant a = esquerda.data(ModeloGrade::PapelValor);
    const QVariant b = direita.data(ModeloGrade::PapelValor);
    // Empty values first, as the grid always showed them.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    const QPartialOrdering ordem = QVariant::compare(a, b);
    if (ordem == QPartialOrdering::Unordered)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    return ordem == QPartialOrdering::Less;
}
