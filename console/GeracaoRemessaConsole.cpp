#include "console/GeracaoRemessaConsole.h"

#include "console/ColunasConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/grade/GradeDados.h"
#include "plugin/U_Datamodule_Library.h"

#include <QToolButton>

namespace {

const QString kCampoSelecionado = QStringLiteral("SELECIONADO");
const QString kCampoPedido = QStringLiteral("SEQUENCIAL_PEDIDO");
const QString kColunaPasta = QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP");
const QString kLegendaEnviar = QStringLiteral("Enviar");

LinhaPedido linhaDoRegistro(const ModeloGrade &modelo, int registro) {
    LinhaPedido linha;
    const QList<ColunaGrade> &colunas = modelo.colunas();
    for (int coluna = 0; coluna < colunas.size(); ++coluna)
        linha.insert(colunas[coluna].campo.toUpper(), modelo.valor(registro, coluna));
    return linha;
}

AbaPedidos abaDe(const std::optional<ListaPedidos> &lista) {
    if (!lista)
        return AbaPedidos::Roteirizados;
    switch (*lista) {
    case ListaPedidos::Pendentes:
        return AbaPedidos::Pendentes;
    case ListaPedidos::Enviados:
        return AbaPedidos::Enviados;
    case ListaPedidos::Inconsistentes:
        return AbaPedidos::Inconsistentes;
    }
    return AbaPedidos::Roteirizados;
}

} // namespace

SelecaoLista SelecaoDaGrade(GradeDados &grade, bool aberta) {
    SelecaoLista selecao;
    selecao.aberta = aberta;
    if (!aberta)
        return selecao;
    const ModeloGrade &modelo = grade.modelo();
    const int selecionado = modelo.indiceObrigatorio(kCampoSelecionado);
    const int pedido = modelo.indiceObrigatorio(kCampoPedido);
    for (int registro = 0; registro < modelo.quantidadeRegistros(); ++registro)
        if (modelo.valor(registro, selecionado).toInt() == 1)
            selecao.pedidosMarcados.append(qRound(modelo.valor(registro, pedido).toDouble()));
    selecao.resumo = textoResumoMarcados(resumoMarcados(grade));
    grade.expandeGrupos();
    for (const int registro : grade.linhasExibidas())
        if (modelo.valor(registro, selecionado).toInt() == 1)
            selecao.linhasMostradas.append(linhaDoRegistro(modelo, registro));
    return selecao;
}

ResultadoGeracao GeraRemessaNoConsole(TF_IntegracaoPedidosRoteirizacao &console) {
    ConsoleRemessa dados;
    dados.banco = console.modulo().Database1;
    dados.empresa = console.empresaSelecionada();
    dados.layout = console.layout();
    dados.pastaExportacao = console.Q_Parametros.texto(kColunaPasta);
    dados.botaoEnviar = console.B_Gerar->text() == kLegendaEnviar;
    dados.aba = abaDe(console.listaAtiva());
    if (dados.botaoEnviar || dados.aba == AbaPedidos::Pendentes)
        dados.pendentes = SelecaoDaGrade(*console.grade(ListaPedidos::Pendentes),
                                         console.listaAberta(ListaPedidos::Pendentes));
    if (dados.aba == AbaPedidos::Enviados)
        dados.enviados = SelecaoDaGrade(*console.grade(ListaPedidos::Enviados),
                                        console.listaAberta(ListaPedidos::Enviados));
    GeracaoRemessa geracao(std::move(dados), console.interacao(), console,
                           [&console] { console.B_LocalizarClick(); });
    return geracao.B_GerarClick();
}
