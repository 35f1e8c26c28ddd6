#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <string>

// Rows printed by the batch commands: as an aligned text table or as a JSON array of objects
// keyed by column name (numbers as numbers, dates as yyyy-MM-dd).
struct TabelaSaida {
    QStringList colunas;
    QList<QVariantList> linhas;
    // Which columns the aligned table puts to the right (cells already formatted as numbers);
    // empty: numbers to the right, everything else to the left.
    QList<bool> aDireita;
};

class Consulta;

// Reads every remaining row of a query; column names in upper case.
TabelaSaida leTabela(Consulta& consulta);

QString tabelaAlinhada(const TabelaSaida& tabela);
std::string tabelaJson(const TabelaSaida& tabela);
