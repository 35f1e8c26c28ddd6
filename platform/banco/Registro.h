#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

// The column names of a query's rows, shared by every row it read: a row holds only its values.
class ColunasRegistro {
public:
    int indice(const QString& nome) const { return indices_.value(nome, -1); }
    // The column's place, added after the others when the rows did not have it yet.
    int garante(const QString& nome);

private:
    QHash<QString, int> indices_;
};

// One row of a source query: its values in column order, found by upper-case column name. A row
// of thousands costs its values, not a table of names per row. A column that no row has reads as
// null, as a missing key of a hash does.
class Registro {
public:
    Registro() = default;
    Registro(std::shared_ptr<ColunasRegistro> colunas, QList<QVariant> valores)
        : colunas_(std::move(colunas)), valores_(std::move(valores)) {}
    // A row of its own columns, as a hash is written: {{"CODIGO", 1}, {"NOME", "…"}}.
    Registro(std::initializer_list<std::pair<QString, QVariant>> colunas) {
        for (const auto& [nome, valor] : colunas)
            insert(nome, valor);
    }

    QVariant value(const QString& coluna) const;
    // Sets a column; a new name becomes a column of every row that shares these names.
    void insert(const QString& coluna, const QVariant& valor);
    // Sets the value at a place of the columns (a reader filling its row in query order). Copies
    // of the row share its values until then, and keep the old ones.
    void define(int indice, QVariant valor) { valores_[indice] = std::move(valor); }

private:
    std::shared_ptr<ColunasRegistro> colunas_;
    QList<QVariant> valores_;
};
