/*
 * Builds the column sets of the console's grids as ColunaGrade lists. These hold visible columns
 * with caption, width and mask, a tick column where rows can be ticked, footer summaries, and
 * hidden columns appended last so actions can read their values. The order lists share the
 * customer block and the weight and volume columns, and differ by list in their leading and
 * trailing columns. Two helpers serve the order lists' display: a row-colour rule keyed on
 * SITUACAO and a summary of the ticked rows rendered as text.
 */
#include "console/ColunasConsole.h"

#include "platform/grade/GradeDados.h"
#include "platform/grade/MascaraExibicao.h"

namespace {

// Takes the column by value and returns the copy with its footer summary and that summary's mask
// set.
ColunaGrade comResumo(ColunaGrade coluna, ResumoRodape resumo, const QString &formato) {
    coluna.resumo = resumo;
    coluna.formatoResumo = formato;
    return coluna;
}

ColunaGrade pedido() {
    // The order number column counts rows in its footer rather than summing numbers, and labels
    // the count "Pedidos".
    ColunaGrade coluna =
        comResumo(ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, 60),
                  ResumoRodape::Contagem, QStringLiteral("##,##0"));
    coluna.rotuloResumo = QStringLiteral("Pedidos");
    return coluna;
}

// Masks of weight and volumes are applied when the list opens (the lists' after-open step).
ColunaGrade peso() {
    return comResumo(ColunaGrade::numero(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), {}, 88),
                     ResumoRodape::Soma, kMascaraPeso);
}

ColunaGrade volumes() {
    return comResumo(ColunaGrade::numero(QStringLiteral("TOTAL_QTDE"), QStringLiteral("Volumes"), {}, 60),
                     ResumoRodape::Soma, kMascaraVolumes);
}

// Customer, place and salesman: the same in the three lists. The widths leave every column of
// the lists, weight, volumes and region included, on a 1366 px wide screen; a person who wants
// more of a name widens it, and the grid remembers.
QList<ColunaGrade> colunasCliente(const QString &tituloRazao) {
    // The first caption varies by list: "Razão Social" on pending and inconsistent orders,
    // "Cliente" on sent ones.
    return {
        ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), tituloRazao, 165),
        ColunaGrade::texto(QStringLiteral("NOME_FANTAZIA"), QStringLiteral("Nome Fantasia"), 110),
        ColunaGrade::texto(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 95),
        ColunaGrade::texto(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 100),
        ColunaGrade::texto(QStringLiteral("REPRESENTANTE"), QStringLiteral("Vendedor"), 90),
        ColunaGrade::texto(QStringLiteral("DESCRICAO_SETOR_ENTREGA"), QStringLiteral("Setor Entrega"), 100),
        ColunaGrade::data(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"),
                          QStringLiteral("dd/mm/yyyy"), 76),
        ColunaGrade::data(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Entrega"),
                          QStringLiteral("dd/mm/yyyy"), 76),
        peso(),
        volumes()};
}

// Values the actions read through the grid without showing them.
QList<ColunaGrade> colunasOcultas(ListaPedidos lista) {
    QList<ColunaGrade> ocultas;
    // Every list hides these fields; each string becomes a hidden column under its Latin-1 name.
    for (const char *campo : {"PEDIDO_INATIVO", "CODIGO_CLIENTE", "ENDERECO", "UF", "CEP", "TELEFONE", "FAX",
                              "ESTADO", "SITUACAO", "NUMERO", "VALOR_TOTAL", "TEMPO_SERVICO",
                              "OBSERVACAO_PEDIDO", "SEQUENCIAL_REGIAO_VENDA"})
        ocultas.append(ColunaGrade::oculta(QString::fromLatin1(campo)));
    // Pendentes and Inconsistentes also hide ID_ENTRADA, and only Pendentes hides
    // CODIGO_REPRESENTANTE. For Enviados the result is the fourteen shared fields alone.
    if (lista != ListaPedidos::Enviados)
        ocultas.append(ColunaGrade::oculta(QStringLiteral("ID_ENTRADA")));
    if (lista == ListaPedidos::Pendentes)
        ocultas.append(ColunaGrade::oculta(QStringLiteral("CODIGO_REPRESENTANTE")));
    return ocultas;
}

ColunaGrade romaneio() {
    return ColunaGrade::numero(QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio"), {}, 62);
}
ColunaGrade regiao() {
    return ColunaGrade::texto(QStringLiteral("NOME"), QStringLiteral("Região Venda"), 100);
}

} // namespace

QList<ColunaGrade> colunasPedidos(ListaPedidos lista) {
    QList<ColunaGrade> colunas;
    // Each list builds its visible columns, then the hidden ones go at the end. Example: Pendentes
    // gives tick, Pedido, Romaneio, the ten customer columns and Região Venda, which is 14 visible
    // columns, plus 16 hidden ones.
    switch (lista) {
    case ListaPedidos::Pendentes:
        colunas = {ColunaGrade::marcacaoSelecionado(), pedido(), romaneio()};
        colunas += colunasCliente(QStringLiteral("Razão Social"));
        colunas.append(regiao());
        break;
    case ListaPedidos::Inconsistentes:
        // Inconsistent orders have no tick column; instead, Motivo shows SITUACAO_SINTEGRA after
        // the order and romaneio.
        colunas = {pedido(), romaneio(),
                   ColunaGrade::texto(QStringLiteral("SITUACAO_SINTEGRA"), QStringLiteral("Motivo"), 110)};
        colunas += colunasCliente(QStringLiteral("Razão Social"));
        colunas.append(regiao());
        break;
    case ListaPedidos::Enviados:
        // Sent orders drop romaneio and region, and end with the file name column.
        colunas = {ColunaGrade::marcacaoSelecionado(), pedido()};
        colunas += colunasCliente(QStringLiteral("Cliente"));
        colunas.append(ColunaGrade::texto(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 200));
        break;
    }
    return colunas + colunasOcultas(lista);
}

QList<ColunaGrade> colunasRetornos() {
    ColunaGrade inconsistencias =
        ColunaGrade::texto(QStringLiteral("INCONSISTENCIAS"), QStringLiteral("Inconsistências"), 600);
    // The long inconsistency text is excluded from filtering; the five hidden fields after it are
    // read by the list's actions.
    inconsistencias.filtravel = false;
    return {ColunaGrade::numero(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), QStringLiteral("Código"), {}, 70),
            ColunaGrade::data(QStringLiteral("DATA_IMPORTACAO"), QStringLiteral("Data Importação"),
                              QStringLiteral("dd/mm/yyyy hh:nn"), 120),
            inconsistencias,
            ColunaGrade::oculta(QStringLiteral("SITUACAODESC")),
            ColunaGrade::oculta(QStringLiteral("CODIGO_EMPRESA")),
            ColunaGrade::oculta(QStringLiteral("SITUACAO")),
            ColunaGrade::oculta(QStringLiteral("ARQUIVO")),
            ColunaGrade::oculta(QStringLiteral("NOME_ARQUIVO"))};
}

QList<ColunaGrade> colunasProdutosCarga() {
    // The hidden family and group codes are given TipoColuna::Numero explicitly, whereas the
    // hidden order fields pass no type.
    return {ColunaGrade::marcacaoSelecionado(),
            ColunaGrade::texto(QStringLiteral("FAMILIA"), QStringLiteral("Família"), 250),
            ColunaGrade::texto(QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 250),
            ColunaGrade::oculta(QStringLiteral("CODIGO_FAMILIA"), TipoColuna::Numero),
            ColunaGrade::oculta(QStringLiteral("CODIGO_GRUPO"), TipoColuna::Numero)};
}

QList<ColunaGrade> colunasVeiculosCarga() {
    // Built apart so that visivel can be cleared before the list is formed; the column still
    // exists, so its value stays readable.
    ColunaGrade idRavex =
        ColunaGrade::numero(QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex"), {}, 80);
    idRavex.visivel = false;
    return {ColunaGrade::marcacaoSelecionado(),
            ColunaGrade::numero(QStringLiteral("CODIGO"), QStringLiteral("Código"), {}, 70),
            idRavex,
            ColunaGrade::texto(QStringLiteral("DENOMINACAO"), QStringLiteral("Descrição"), 180),
            ColunaGrade::texto(QStringLiteral("NUMERO_PLACA"), QStringLiteral("Placa"), 90),
            ColunaGrade::texto(QStringLiteral("UF_PLACA"), QStringLiteral("UF"), 45),
            ColunaGrade::texto(QStringLiteral("MODELO"), QStringLiteral("Modelo"), 200),
            ColunaGrade::texto(QStringLiteral("PROPRIETARIO"), QStringLiteral("Proprietário"), 220)};
}

QList<ColunaGrade> colunasClientesCarga() {
    return {ColunaGrade::numero(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), {}, 70),
            ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 260),
            ColunaGrade::texto(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 260),
            ColunaGrade::texto(QStringLiteral("CEP"), QString(), 80),
            ColunaGrade::texto(QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade"), 150),
            ColunaGrade::texto(QStringLiteral("ESTADO"), QStringLiteral("UF"), 45)};
}

CorLinha corPorSituacao(const QStringList &situacoesEmVermelho, const QString &dicaVermelho) {
    // The lambda copies the states and the tooltip, so the caller's list may go away. The SITUACAO
    // column is looked up on each call; without it the state is empty, which is red only if the
    // list holds an empty string.
    return [situacoesEmVermelho, dicaVermelho](const ModeloGrade &modelo, int registro) {
        const int coluna = modelo.indiceCampo(QStringLiteral("SITUACAO"));
        const QString situacao = coluna >= 0 ? modelo.valor(registro, coluna).toString() : QString();
        const bool vermelho = situacoesEmVermelho.contains(situacao);
        CoresLinha cores;
        // Black is set explicitly for the other rows, and only red rows get a tooltip.
        cores.texto = vermelho ? QColor(Qt::red) : QColor(Qt::black);
        if (vermelho)
            cores.dica = dicaVermelho;
        return cores;
    };
}

ResumoMarcados resumoMarcados(const GradeDados &grade) {
    ResumoMarcados resumo;
    const ModeloGrade &modelo = grade.modelo();
    // A grid without a SELECIONADO column yields an all-zero summary.
    const int selecionado = modelo.indiceCampo(QStringLiteral("SELECIONADO"));
    if (selecionado < 0)
        return resumo;
    const int peso = modelo.indiceCampo(QStringLiteral("TOTAL_PESO"));
    const int volumes = modelo.indiceCampo(QStringLiteral("TOTAL_QTDE"));
    const int valor = modelo.indiceCampo(QStringLiteral("VALOR_TOTAL"));
    // A missing weight, volume or value column adds 0 instead of failing.
    const auto numero = [&modelo](int registro, int coluna) {
        return coluna >= 0 ? modelo.valor(registro, coluna).toDouble() : 0.0;
    };
    // Every record of the model is counted, not only the rows shown. Example: ticked rows weighing
    // 10.5 and 2, with a third row unticked, give pedidos 2 and peso 12.5.
    for (int registro = 0; registro < modelo.quantidadeRegistros(); ++registro) {
        if (!modelo.marcado(registro, selecionado))
            continue;
        ++resumo.pedidos;
        resumo.peso += numero(registro, peso);
        resumo.volumes += numero(registro, volumes);
        resumo.valor += numero(registro, valor);
    }
    return resumo;
}

QString textoResumoMarcados(const ResumoMarcados &resumo) {
    using zerix::grade::formataNumero;
    // The singular is used only for exactly one: 1 gives "1 pedido", 0 gives "0 pedidos". The
    // value uses the two-decimal money mask, while peso and volumes reuse the grid masks.
    return QStringLiteral("Marcados: %1 %2, peso %3, %4 volumes, valor R$ %5")
        .arg(formataNumero(resumo.pedidos, QStringLiteral("##,##0")),
             resumo.pedidos == 1 ? QStringLiteral("pedido") : QStringLiteral("pedidos"),
             formataNumero(resumo.peso, kMascaraPeso), formataNumero(resumo.volumes, kMascaraVolumes),
             formataNumero(resumo.valor, QStringLiteral("##,##0.00")));
}
