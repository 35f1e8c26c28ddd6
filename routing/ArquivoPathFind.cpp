/*
 * Checks the first non-blank line, picks the order-column table for the layout, then sorts each
 * line in file order into header, order, polyline or ambiguous record. A line is tested as a
 * header before anything else. Only non-header lines look at the POLY marker before column 17. A
 * marked line is tried as an order, and its read error is kept from escaping, so a polyline is
 * recorded only when the order fields fail to read. The two layouts differ only in the column
 * table used for order lines.
 */
#include "routing/ArquivoPathFind.h"

#include <algorithm>

namespace zerix::rotas {

namespace {

const QString kMensagemTamanho = QStringLiteral(
    "Não foi possível importar o arquivo!\nO arquivo selecionado não é válido. Cabeçalho com tamanho diferente de 90");
const QString kMensagemSemHeader =
    QStringLiteral("Não foi possível importar o arquivo!\nO arquivo selecionado não é um arquivo de retorno. "
                   "Cabeçalho não inicia como HEADER");

// The seven columns are trimmed before comparing, so spaces around HEADER within them do not
// matter.
bool ehCabecalho(QStringView linha) { return colunas(linha, 1, 7).trimmed() == QLatin1String("HEADER"); }
bool contemPoly(QStringView linha) { return linha.contains(QLatin1String("POLY")); }

// The path of a polyline line starts at column 17; its marker stands before it.
constexpr int kInicioPolyline = 17;
bool marcadaComoPolyline(QStringView linha) { return contemPoly(colunas(linha, 1, kInicioPolyline - 1)); }

// Column positions of one layout's order line (1-based, inclusive).
struct Faixa {
    int inicio;
    int fim;
};
struct ColunasPedido {
    Faixa placa, ordem, cliente, pedido, latitude, longitude;
    // The three monitoring ranges are set together or not at all, because lePedido tests only
    // rotaCodigo before reading all three.
    std::optional<Faixa> rotaCodigo, rotaId, rotaPoi;
};

constexpr ColunasPedido kColunasPadrao{{8, 15}, {17, 19}, {20, 34}, {44, 58}, {62, 71}, {73, 82}, {}, {}, {}};
constexpr ColunasPedido kColunasMonitorado{{35, 42},   {44, 46},  {47, 61},   {71, 85},  {105, 114},
                                           {116, 125}, {{1, 9}}, {{10, 34}}, {{87, 101}}};

QStringView campo(QStringView linha, Faixa faixa) { return colunas(linha, faixa.inicio, faixa.fim); }

CabecalhoPathFind leCabecalho(QStringView linha, int numero) {
    CabecalhoPathFind cabecalho;
    cabecalho.placa = apara(colunas(linha, 8, 15));
    cabecalho.quantidadeEntregas = lerNumero(colunas(linha, 25, 26), numero, QStringLiteral("quantidade de entregas"));
    cabecalho.km = lerNumero(colunas(linha, 76, 83), numero, QStringLiteral("quilometragem da rota"));
    cabecalho.valorPedagio = lerNumero(colunas(linha, 84, 90), numero, QStringLiteral("valor do pedágio"));
    return cabecalho;
}

PedidoPathFind lePedido(QStringView linha, int numero, const ColunasPedido& c) {
    PedidoPathFind pedido;
    pedido.placa = apara(campo(linha, c.placa));
    pedido.ordemCarregamento = lerNumero(campo(linha, c.ordem), numero, QStringLiteral("ordem de carregamento"));
    pedido.codigoCliente = lerInteiro(campo(linha, c.cliente), numero, QStringLiteral("código do cliente"));
    pedido.sequencialPedido = lerInteiro(campo(linha, c.pedido), numero, QStringLiteral("número do pedido"));
    pedido.latitude = apara(campo(linha, c.latitude));
    pedido.longitude = apara(campo(linha, c.longitude));
    if (c.rotaCodigo) {
        pedido.rotaCodigo = apara(campo(linha, *c.rotaCodigo));
        pedido.rotaId = apara(campo(linha, *c.rotaId));
        pedido.rotaPoi = apara(campo(linha, *c.rotaPoi));
    }
    return pedido;
}

// Whether the order fields of a line read as an order (the polyline of a real polyline line
// does not).
bool lidoComoPedido(QStringView linha, int numero, const ColunasPedido& c) {
    // The order that was read is thrown away; only whether ErroLeituraRota was raised matters, and
    // any other exception still escapes.
    try {
        lePedido(linha, numero, c);
        return true;
    } catch (const ErroLeituraRota&) {
        return false;
    }
}

void conferePrimeiraLinha(const QList<QStringView>& linhas) {
    const auto primeira = std::find_if(linhas.begin(), linhas.end(), [](QStringView l) { return !linhaEmBranco(l); });
    // An empty file has no header either: it is refused like a header of the wrong size.
    if (primeira == linhas.end() || primeira->size() != kTamanhoCabecalhoPathFind)
        throw ArquivoRecusado(kMensagemTamanho);
    if (!ehCabecalho(*primeira))
        throw ArquivoRecusado(kMensagemSemHeader);
}

} // namespace

QList<LinhaPathFind> leArquivoPathFind(const QByteArray& bytes, LayoutPathFind layout) {
    const QString texto = decodificaArquivo(bytes);
    const QList<QStringView> linhas = divideLinhas(texto);
    conferePrimeiraLinha(linhas);
    const ColunasPedido& colunasPedido = layout == LayoutPathFind::Monitorado ? kColunasMonitorado : kColunasPadrao;

    QList<LinhaPathFind> resultado;
    resultado.reserve(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringView linha = linhas[i];
        LinhaPathFind lida;
        // The count includes blank lines, so each number points at the file's own line even after
        // blank lines are skipped.
        lida.numero = i + 1;
        // This runs before the blank test, so a blank line that is not text still fails the whole
        // read.
        exigeTexto(linha, lida.numero);
        if (linhaEmBranco(linha))
            continue;
        // Headers are tested first. A header with POLY in its first 16 columns stays a header, and
        // a POLY anywhere in it also makes it carry the path from column 17.
        if (ehCabecalho(linha)) {
            lida.cabecalho = leCabecalho(linha, lida.numero);
            if (contemPoly(linha))
                lida.polyline = colunasAteFim(linha, kInicioPolyline).toString();
        } else if (!marcadaComoPolyline(linha)) {
            // Unmarked lines are read strictly: a malformed field raises ErroLeituraRota and ends
            // the whole read.
            lida.pedido = lePedido(linha, lida.numero, colunasPedido);
        } else if (lidoComoPedido(linha, lida.numero, colunasPedido)) {
            // Neither pedido nor polyline is set; the record keeps only its number and the flag.
            lida.ambigua = true;
        } else {
            lida.polyline = colunasAteFim(linha, kInicioPolyline).toString();
        }
        resultado.append(std::move(lida));
    }
    return resultado;
}

} // namespace zerix::rotas
