#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

class FiltroGrade;

// What the grid's view shows: the filtered rows, either as they come or grouped by one column
// (a heading row per value, groups in the value's order, rows of a group in the filtered order).
// Collapsed groups hide their rows from the view only; exports and row walks see every row.
class AgrupamentoGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PapelGrupo = Qt::UserRole + 2; // true on a group heading row

    explicit AgrupamentoGrade(FiltroGrade& fonte, QObject* pai = nullptr);

    // -1 removes the grouping.
    void agrupaPor(int coluna);
    int colunaAgrupamento() const { return coluna_; }
    void expandeTodos();
    void recolheTodos();
    void alternaGrupo(int linha);

    bool ehGrupo(int linha) const { return entradas_.at(linha).grupo >= 0; }
    // Row of the filter model behind a view row; -1 for a group heading.
    int linhaFiltro(int linha) const { return entradas_.at(linha).linhaFiltro; }
    // View row of a filter-model row; -1 when its group is collapsed.
    int linhaDoFiltro(int linhaFiltro) const;

    struct Grupo {
        QString texto;          // heading text
        QList<int> linhasFiltro; // rows of the filter model, in order
    };
    // Every shown row in display order with the groups expanded: the heading of each group
    // (as its index into grupos(), negative = -1 - index) followed by its rows.
    QList<int> ordemCompleta() const;
    const QList<Grupo>& grupos() const { return grupos_; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // A header click sorts the filtered rows (inside each group when grouped).
    void sort(int coluna, Qt::SortOrder ordem = Qt::AscendingOrder) override;

signals:
    // The rows were rebuilt (grouping, filter, sort or load changed).
    void reconstruido();

private:
    struct Entrada {
        int grupo = -1;       // index into grupos_ for a heading
        int linhaFiltro = -1; // row of the filter model otherwise
    };

    void reconstroi();
    void linhasInseridas(int primeira, int ultima);
    void montaGrupos();
    void fonteAlterada(const QModelIndex& topo, const QModelIndex& fim, const QList<int>& papeis);
    QModelIndex indiceFonte(const QModelIndex& indice) const;

    FiltroGrade& fonte_;
    int coluna_ = -1;
    QList<Grupo> grupos_;
    QSet<QString> recolhidos_;
    QList<Entrada> entradas_;
    QList<int> posicaoDoFiltro_; // filter row -> view row (-1 when hidden)
};
