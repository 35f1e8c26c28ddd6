/*
 * Turns query tables into the tables the batch commands print and finds the ticked keys of a grid.
 * tabelaComTitulos keeps only the visible columns of a grid definition, under their captions and
 * formatted as the grid would show them. pedidosComRomaneio widens each order row with the columns
 * of its manifest. ChavesMarcadas collects the keys of ticked rows. escreveSaida sends the result
 * to standard output at once.
 */
#include "console/SaidaLote.h"

#include "platform/grade/GradeDados.h"

#include <cstdio>

namespace {

const QString kCampoRomaneio = QStringLiteral("SEQUENCIAL_ROMANEIO");

// The comparison ignores case, so "sequencial_romaneio" finds SEQUENCIAL_ROMANEIO. The first match
// wins, and -1 means the field is absent.
qsizetype indiceCampo(const TabelaSaida &tabela, const QString &campo) {
    for (qsizetype i = 0; i < tabela.colunas.size(); ++i)
        if (tabela.colunas[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A null value, or one equal to the column's unchecked value, prints "[ ]". Any other value prints
// "[x]".
QString textoMarcacao(const ColunaGrade &coluna, const QVariant &valor) {
    const bool marcado = !valor.isNull() && valor != coluna.valorDesmarcado;
    return marcado ? QStringLiteral("[x]") : QStringLiteral("[ ]");
}

} // namespace

// The source index of each visible column is found once, before the rows are walked. A column
// whose field is missing from the query gets a null value in every row, which is then formatted
// like any other value. Tick columns are never right-aligned, even when numeric.
TabelaSaida tabelaComTitulos(const QList<ColunaGrade> &colunas, const TabelaSaida &dados) {
    TabelaSaida tabela;
    QList<qsizetype> origens;
    QList<ColunaGrade> visiveis;
    for (const ColunaGrade &coluna : colunas) {
        if (!coluna.visivel)
            continue;
        visiveis.append(coluna);
        origens.append(indiceCampo(dados, coluna.campo));
        tabela.colunas.append(coluna.titulo.isEmpty() ? coluna.campo : coluna.titulo);
        tabela.aDireita.append(!coluna.marcacao && coluna.tipoEfetivo() == TipoColuna::Numero);
    }
    for (const QVariantList &linha : dados.linhas) {
        QVariantList celulas;
        for (qsizetype i = 0; i < visiveis.size(); ++i) {
            const ColunaGrade &coluna = visiveis[i];
            const QVariant valor =
                origens[i] >= 0 ? ModeloGrade::normaliza(coluna, linha.value(origens[i])) : QVariant();
            celulas.append(coluna.marcacao ? textoMarcacao(coluna, valor)
                                           : ModeloGrade::textoValor(coluna, valor));
        }
        tabela.linhas.append(celulas);
    }
    return tabela;
}

// Manifest columns are appended after the order's own columns. The key column, and any column
// whose name the orders already have, are left out so that no name appears twice. Example: an
// order with SEQUENCIAL_ROMANEIO 27 takes the extra cells of the manifest whose key is 27.
TabelaSaida pedidosComRomaneio(const TabelaSaida &romaneios, const TabelaSaida &pedidos) {
    TabelaSaida tabela;
    const qsizetype romaneioDoPedido = indiceCampo(pedidos, kCampoRomaneio);
    const qsizetype chaveRomaneio = indiceCampo(romaneios, kCampoRomaneio);
    QList<qsizetype> doRomaneio; // manifest columns other than its key
    for (qsizetype i = 0; i < romaneios.colunas.size(); ++i)
        if (i != chaveRomaneio && indiceCampo(pedidos, romaneios.colunas[i]) < 0)
            doRomaneio.append(i);
    tabela.colunas = pedidos.colunas;
    for (const qsizetype i : doRomaneio)
        tabela.colunas.append(romaneios.colunas[i]);
    for (const QVariantList &pedido : pedidos.linhas) {
        QVariantList linha = pedido;
        const QVariant numero = romaneioDoPedido >= 0 ? pedido.value(romaneioDoPedido) : QVariant();
        const QVariantList *romaneio = nullptr;
        // Each order scans every manifest, and the loop does not stop at a match, so when two
        // manifests share a key the last one wins. An order with a null number, or with no match,
        // gets null cells instead.
        for (const QVariantList &candidato : romaneios.linhas)
            if (chaveRomaneio >= 0 && !numero.isNull() &&
                candidato.value(chaveRomaneio).toLongLong() == numero.toLongLong())
                romaneio = &candidato;
        for (const qsizetype i : doRomaneio)
            linha.append(romaneio ? romaneio->value(i) : QVariant());
        tabela.linhas.append(linha);
    }
    return tabela;
}

QList<qint64> ChavesMarcadas(const GradeDados& grade, const QString& coluna) {
    QList<qint64> chaves;
    for (int registro = 0; registro < grade.quantidadeRegistros(); ++registro)
        if (grade.valor(registro, QStringLiteral("SELECIONADO")).toInt() == 1)
            chaves.append(qRound64(grade.valor(registro, coluna).toDouble()));
    return chaves;
}

// The flush makes each piece of text appear as soon as it is written, even when standard output is
// a pipe that would otherwise hold it back.
void escreveSaida(const QString &texto) {
    const QByteArray utf8 = texto.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}
