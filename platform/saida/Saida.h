#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <functional>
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

// The aligned table shows the control characters of a text escaped ("\n", "\t", "\x1B"): a value
// from the base can neither break a row nor drive the terminal. The JSON keeps texts as they are.
QString tabelaAlinhada(const TabelaSaida &tabela);
// A text with its control characters escaped as the aligned table shows them.
QString textoVisivel(const QString &texto);
std::string tabelaJson(const TabelaSaida &tabela);

// tabelaJson's text written to `saida` one row at a time, as `linha(i)` hands the rows over: a
// list of thousands of orders is neither copied into a table nor held as one JSON document.
void escreveTabelaJson(const QStringList& colunas, int quantidade,
                       const std::function<QVariantList(int)>& linha, std::FILE* saida);
