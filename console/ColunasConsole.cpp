#include "console/ColunasConsole.h"

namespace {

ColunaGrade comResumo(ColunaGrade coluna, ResumoRodape resumo, const QString& formato) {
    coluna.resumo = resumo;
    coluna.formatoResumo = formato;
    return coluna;
}

ColunaGrade pedido() {
    return comResumo(ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, 70),
                     ResumoRodape::Contagem, QStringLiteral("0"));
}

// Masks of weight and volumes are applied when the list opens (the lists' after-open step).
ColunaGrade peso() {
    return comResumo(ColunaGrade::numero(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), {}, 85),
                     ResumoRodape::Soma, kMascaraPeso);
}

ColunaGrade volumes() {
    return comResumo(ColunaGrade::numero(QStringLiteral("TOTAL_QTDE"), QStringLiteral("Volumes"), {}, 70),
                     ResumoRodape::Soma, kMascaraVolumes);
}

// Customer, place and salesman: the same in the three lists.
QList<ColunaGrade> colunasCliente(const QString& tituloRazao) {
    return {ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), tituloRazao, 240),
            ColunaGrade::texto(QStringLiteral("NOME_FANTAZIA"), QStringLiteral("Nome Fantasia"), 170),
            ColunaGrade::texto(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 120),
            ColunaGrade::texto(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 120),
            ColunaGrade::texto(QStringLiteral("REPRESENTANTE"), QStringLiteral("Vendedor"), 110),
            ColunaGrade::texto(QStringLiteral("DESCRICAO_SETOR_ENTREGA"), QStringLiteral("Setor Entrega"), 130),
            ColunaGrade::data(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), QStringLiteral("dd/mm/yyyy"), 78),
            ColunaGrade::data(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Entrega"), QStringLiteral("dd/mm/yyyy"), 78),
            peso(),
            volumes()};
}

// Values the actions read through the grid without showing them.
QList<ColunaGrade> colunasOcultas(ListaPedidos lista) {
    QList<ColunaGrade> ocultas;
    for (const char* campo : {"PEDIDO_INATIVO", "CODIGO_CLIENTE", "ENDERECO", "UF", "CEP", "TELEFONE", "FAX", "ESTADO",
                              "SITUACAO", "NUMERO", "VALOR_TOTAL", "TEMPO_SERVICO", "OBSERVACAO_PEDIDO",
                              "SEQUENCIAL_REGIAO_VENDA"})
        ocultas.append(ColunaGrade::oculta(QString::fromLatin1(campo)));
    if (lista != ListaPedidos::Enviados)
        ocultas.append(ColunaGrade::oculta(QStringLiteral("ID_ENTRADA")));
    if (lista == ListaPedidos::Pendentes)
        ocultas.append(ColunaGrade::oculta(QStringLiteral("CODIGO_REPRESENTANTE")));
    return ocultas;
}

ColunaGrade romaneio() { return ColunaGrade::numero(QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio"), {}, 70); }
ColunaGrade regiao() { return ColunaGrade::texto(QStringLiteral("NOME"), QStringLiteral("Região Venda"), 130); }

} // namespace

QList<ColunaGrade> colunasPedidos(ListaPedidos lista) {
    QList<ColunaGrade> colunas;
    switch (lista) {
    case ListaPedidos::Pendentes:
        colunas = {ColunaGrade::marcacaoSelecionado(), pedido(), romaneio()};
        colunas += colunasCliente(QStringLiteral("Razão Social"));
        colunas.append(regiao());
        break;
    case ListaPedidos::Inconsistentes:
        colunas = {pedido(), romaneio(), ColunaGrade::texto(QStringLiteral("SITUACAO_SINTEGRA"), QStringLiteral("Motivo"), 130)};
        colunas += colunasCliente(QStringLiteral("Razão Social"));
        colunas.append(regiao());
        break;
    case ListaPedidos::Enviados:
        colunas = {ColunaGrade::marcacaoSelecionado(), pedido()};
        colunas += colunasCliente(QStringLiteral("Cliente"));
        colunas.append(ColunaGrade::texto(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 260));
        break;
    }
    return colunas + colunasOcultas(lista);
}

QList<ColunaGrade> colunasRetornos() {
    ColunaGrade inconsistencias = ColunaGrade::texto(QStringLiteral("INCONSISTENCIAS"), QStringLiteral("Inconsistências"), 600);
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
    return {ColunaGrade::marcacaoSelecionado(),
            ColunaGrade::texto(QStringLiteral("FAMILIA"), QStringLiteral("Família"), 250),
            ColunaGrade::texto(QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 250),
            ColunaGrade::oculta(QStringLiteral("CODIGO_FAMILIA"), TipoColuna::Numero),
            ColunaGrade::oculta(QStringLiteral("CODIGO_GRUPO"), TipoColuna::Numero)};
}

QList<ColunaGrade> colunasVeiculosCarga() {
    ColunaGrade idRavex = ColunaGrade::numero(QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex"), {}, 80);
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

CorLinha corPorSituacao(const QStringList& situacoesEmVermelho) {
    return [situacoesEmVermelho](const ModeloGrade& modelo, int registro) {
        const int coluna = modelo.indiceCampo(QStringLiteral("SITUACAO"));
        const QString situacao = coluna >= 0 ? modelo.valor(registro, coluna).toString() : QString();
        CoresLinha cores;
        cores.texto = situacoesEmVermelho.contains(situacao) ? QColor(Qt::red) : QColor(Qt::black);
        return cores;
    };
}
