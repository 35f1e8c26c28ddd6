/*
 * Builds fixed-width lines for the PathFind test files. linhaFixa places each text at its 1-based
 * column and fills the gaps with blanks. cabecalhoPathFind and pedidoPathFind first pad each value
 * to its field's width (plates to the left, numbers to the right), then hand the fields to
 * linhaFixa, so that every value lands in the columns the importer reads.
 */
#pragma once

// Builds fixed-width lines for test files: texts placed at 1-based columns, blanks between.

#include <QString>
#include <initializer_list>
#include <utility>

// Fields are applied in the order given, and a later field overwrites whatever an earlier one put
// in the same columns. For example, {{1,"A"},{4,"BC"}} first gives "A", then pads it to "A    "
// and places BC at index 3, giving "A  BC".
inline QString linhaFixa(std::initializer_list<std::pair<int, QString>> campos) {
    QString linha;
    for (const auto& [coluna, texto] : campos) {
        const int inicio = coluna - 1;
        if (linha.size() < inicio + texto.size())
            linha = linha.leftJustified(inicio + texto.size(), QLatin1Char(' '));
        linha.replace(inicio, texto.size(), texto);
    }
    return linha;
}

// PathFind header: plate 8-15, deliveries 25-26, km 76-83, toll 84-90 (90 characters).
inline QString cabecalhoPathFind(const QString& placa, const QString& entregas, const QString& km,
                                 const QString& pedagio) {
    // The toll field starts at column 84 and is padded to 7 characters, so it ends at column 90
    // and the header comes out exactly 90 long. That only holds while no value is longer than its
    // width, because rightJustified does not cut.
    return linhaFixa({{1, QStringLiteral("HEADER")},
                      {8, placa.leftJustified(8)},
                      {25, entregas.rightJustified(2)},
                      {76, km.rightJustified(8)},
                      {84, pedagio.rightJustified(7)}});
}

// PathFind order line, standard layout: plate 8-15, position 17-19, customer 20-34, order 44-58,
// latitude 62-71, longitude 73-82.
inline QString pedidoPathFind(const QString& placa, const QString& posicao, const QString& cliente,
                              const QString& pedido, const QString& latitude = QStringLiteral("-23.5"),
                              const QString& longitude = QStringLiteral("-46.6")) {
    // The last field ends at column 82, so an order line is shorter than a header. When a test
    // gives no coordinates, every order gets the same default latitude and longitude.
    return linhaFixa({{1, QStringLiteral("1")},
                      {8, placa.leftJustified(8)},
                      {17, posicao.rightJustified(3)},
                      {20, cliente.rightJustified(15)},
                      {44, pedido.rightJustified(15)},
                      {62, latitude.rightJustified(10)},
                      {73, longitude.rightJustified(10)}});
}
