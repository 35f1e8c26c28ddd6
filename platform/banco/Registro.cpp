/*
 * Keeps each row's values in a list indexed by column place, with the name-to-place lookup held in
 * a ColunasRegistro that rows may share; names it does not know read as null.
 */
#include "platform/banco/Registro.h"

int ColunasRegistro::garante(const QString& nome) {
    const auto existente = indices_.constFind(nome);
    if (existente != indices_.constEnd())
        return *existente;
    // Places run 0..n-1 in the order names were first added.
    const int indice = static_cast<int>(indices_.size());
    indices_.insert(nome, indice);
    return indice;
}

QVariant Registro::value(const QString& coluna) const {
    const int indice = colunas_ ? colunas_->indice(coluna) : -1;
    return indice >= 0 && indice < valores_.size() ? valores_.at(indice) : QVariant();
}

void Registro::insert(const QString& coluna, const QVariant& valor) {
    if (!colunas_)
        colunas_ = std::make_shared<ColunasRegistro>();
    const int indice = colunas_->garante(coluna);
    if (indice >= valores_.size())
        valores_.resize(indice + 1);
    valores_[indice] = valor;
}
