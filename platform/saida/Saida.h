#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
QString tabelaAlinhada(const TabelaSaida& tabela);
// A text with its control characters escaped as the aligned table shows them.
QString textoVisivel(const QString& texto);
std::string tabelaJson(const TabelaSaida& tabela);

// tabelaJson's text written as the rows come: each value formatted straight into a buffer that
// goes to `saida` every 64 KiB, so that a list of many thousands of rows is never held, neither
// as a table nor as one JSON document. Numbers get nlohmann's own digits and texts its escapes:
// the text is byte for byte the one of tabelaJson. Nothing is written before the first row (or
// termina), so a query that fails at once leaves the output empty.
class EscritorTabelaJson {
public:
    EscritorTabelaJson(const QStringList& colunas, std::FILE* saida);
    EscritorTabelaJson(const EscritorTabelaJson&) = delete;
    EscritorTabelaJson& operator=(const EscritorTabelaJson&) = delete;

    // One object; a missing value is null, one beyond the columns is left out.
    void escreveLinha(const QVariantList& valores);
    // Closes the array ("[]" without rows) and writes out what is left in the buffer.
    void termina();

private:
    void escreveValor(const QVariant& valor);
    void escreveTexto(QStringView texto);
    void descarregaSeCheio();

    std::vector<std::string> chaves_; // `    "COLUNA": ` of each column, escaped once
    std::FILE* saida_;
    std::string buffer_;
    bool primeira_ = true;
};

// The same, for rows handed over by `linha(i)`, 0 <= i < quantidade.
void escreveTabelaJson(const QStringList& colunas, int quantidade,
                       const std::function<QVariantList(int)>& linha, std::FILE* saida);
