#pragma once

#include <QMap>
#include <QSortFilterProxyModel>

class ModeloGrade;

// The rows the grid shows: those whose displayed text holds every column's filter text
// (ignoring case), in the order of the sort column when the person sorted by one.
class FiltroGrade : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroGrade(QObject* pai = nullptr);

    void defineFiltro(int coluna, const QString& texto);
    QString filtro(int coluna) const { return filtros_.value(coluna); }
    void limpaFiltros();
    bool temFiltro() const { return !filtros_.isEmpty(); }

protected:
    bool filterAcceptsRow(int linhaFonte, const QModelIndex& paiFonte) const override;
    bool lessThan(const QModelIndex& esquerda, const QModelIndex& direita) const override;

private:
    QMap<int, QString> filtros_;
};
