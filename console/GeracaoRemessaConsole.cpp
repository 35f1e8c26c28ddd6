/*
 * Connects the console form to the Generate action, which uses no widgets. GeraRemessaNoConsole
 * reads the company, layout, export folder, button caption and active tab from the form. It builds
 * only the grid selections the action needs, through SelecaoDaGrade, and passes them on together
 * with the console's dialogs, its progress panel and its "&Localizar" refresh. The SEFAZ check
 * runs through a callback that wraps the pending grid in PendentesNaGrade, so unticking a row in
 * the dialog writes SELECIONADO back into the grid. After the action, the files it wrote go to the
 * caller and, on a screen, are shown unless the action already named them.
 */
#include "console/GeracaoRemessaConsole.h"

#include "console/ColunasConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/grade/GradeDados.h"
#include "plugin/U_Datamodule_Library.h"
#include "registry/U_ConsultaClienteSefazMultiSelecao.h"

#include <QToolButton>

namespace {

const QString kCampoSelecionado = QStringLiteral("SELECIONADO");
const QString kCampoPedido = QStringLiteral("SEQUENCIAL_PEDIDO");
const QString kColunaPasta = QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP");
const QString kLegendaEnviar = QStringLiteral("Enviar");

// The grid's columns as the rows of a selection share them, upper-case as the records read them.
std::shared_ptr<ColunasRegistro> colunasDaGrade(const ModeloGrade& modelo) {
    // Builds one column-name table per selection, shared through the pointer by every row; each
    // grid field goes in under its upper-case name, so the records find SEQUENCIAL_PEDIDO whatever
    // case the grid's field uses.
    auto nomes = std::make_shared<ColunasRegistro>();
    for (const ColunaGrade& coluna : modelo.colunas())
        nomes->garante(coluna.campo.toUpper());
    return nomes;
}

// The row shares the grid's values: a remessa of thousands of ticked orders copies none.
LinhaPedido linhaDoRegistro(const ModeloGrade& modelo, int registro,
                            const std::shared_ptr<ColunasRegistro>& nomes) {
    return LinhaPedido(nomes, modelo.linha(registro));
}

// An absent list maps to Roteirizados, the tab with no list to generate.
AbaPedidos abaDe(const std::optional<ListaPedidos>& lista) {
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
    // Reached only by a ListaPedidos value outside the three cases, which is then treated like no
    // list.
    return AbaPedidos::Roteirizados;
}

// The SEFAZ check over the console's pending grid: the dialog lives for this one check and is
// disposed of on every path; the selection is then read again from the grid when it unticked rows.
void verificaClientesSefaz(TF_IntegracaoPedidosRoteirizacao& console,
                           const AoConsultarSefaz& aoConsultarSefaz, SelecaoLista& pendentes) {
    // A closed pending list has nothing to check, so the selection stays as handed over.
    if (!pendentes.aberta)
        return;
    GradeDados& grade = *console.grade(ListaPedidos::Pendentes);
    PendentesNaGrade lista(grade);
    {
        TF_ConsultaClienteSefazMultiSelecao dialogo(&console, console.modulo().Database1,
                                                    console.modulo().transporteHttp(), lista,
                                                    console.interacao());
        dialogo.gerenciaConsultaClienteSefaz();
        // The report goes out only when the caller asked for one and the check produced order
        // rows.
        if (aoConsultarSefaz && !dialogo.consulta().memPedidos().isEmpty())
            aoConsultarSefaz(dialogo.consulta().memPedidos(), dialogo.consulta().resumo());
    }
    if (lista.desmarcou()) // a selection of thousands is not read twice for nothing
        pendentes = SelecaoDaGrade(grade, true);
}

} // namespace

int PendentesNaGrade::quantidade() const {
    return grade_.quantidadeRegistros();
}

QVariant PendentesNaGrade::valor(int linha, const QString& coluna) const {
    return grade_.valor(linha, coluna);
}

void PendentesNaGrade::desmarca(int linha) {
    // Writing 0 to SELECIONADO is how SelecaoDaGrade later sees the row as unticked; the flag lets
    // the re-read be skipped when nothing changed.
    grade_.defineValor(linha, kCampoSelecionado, 0);
    desmarcou_ = true;
}

void PendentesNaGrade::suspendeAtualizacao() {
    grade_.iniciaAtualizacao();
}

void PendentesNaGrade::retomaAtualizacao() {
    grade_.terminaAtualizacao();
}

bool GeracaoEnviaAoMonitoramento(const TF_IntegracaoPedidosRoteirizacao& console) {
    // The caption is compared exactly, so any other caption, "&Gerar" included, means files are
    // written.
    return console.B_Gerar->text() == kLegendaEnviar;
}

SelecaoLista SelecaoDaGrade(GradeDados& grade, bool aberta) {
    SelecaoLista selecao;
    selecao.aberta = aberta;
    if (!aberta)
        return selecao;
    const ModeloGrade& modelo = grade.modelo();
    const int selecionado = modelo.indiceObrigatorio(kCampoSelecionado);
    const int pedido = modelo.indiceObrigatorio(kCampoPedido);
    // The first pass walks every record of the model, filtered ones included; the key is read as a
    // double and rounded, so 1234.0 becomes 1234.
    for (int registro = 0; registro < modelo.quantidadeRegistros(); ++registro)
        if (modelo.valor(registro, selecionado).toInt() == 1)
            selecao.pedidosMarcados.append(qRound(modelo.valor(registro, pedido).toDouble()));
    selecao.resumo = textoResumoMarcados(resumoMarcados(grade));
    // Groups are expanded before reading linhasExibidas so that rows inside collapsed groups count
    // as shown; this second pass keeps the display order.
    grade.expandeGrupos();
    const auto nomes = colunasDaGrade(modelo);
    for (const int registro : grade.linhasExibidas())
        if (modelo.valor(registro, selecionado).toInt() == 1)
            selecao.linhasMostradas.append(linhaDoRegistro(modelo, registro, nomes));
    return selecao;
}

ResultadoGeracao GeraRemessaNoConsole(TF_IntegracaoPedidosRoteirizacao& console,
                                      const AoConsultarSefaz& aoConsultarSefaz, QStringList* arquivos) {
    ConsoleRemessa dados;
    dados.banco = console.modulo().Database1;
    dados.empresa = console.empresaSelecionada();
    dados.layout = console.layout();
    dados.pastaExportacao = console.Q_Parametros.texto(kColunaPasta);
    dados.botaoEnviar = GeracaoEnviaAoMonitoramento(console);
    dados.abreMonitoramento = console.abreMonitoramento;
    dados.aba = abaDe(console.listaAtiva());
    // With the "Enviar" button the pending selection is read whatever tab is in front, because the
    // monitoring send works from the pending list; the sent list is read only when its tab is
    // active.
    if (dados.botaoEnviar || dados.aba == AbaPedidos::Pendentes)
        dados.pendentes = SelecaoDaGrade(*console.grade(ListaPedidos::Pendentes),
                                         console.listaAberta(ListaPedidos::Pendentes));
    if (dados.aba == AbaPedidos::Enviados)
        dados.enviados = SelecaoDaGrade(*console.grade(ListaPedidos::Enviados),
                                        console.listaAberta(ListaPedidos::Enviados));
    // The lambda holds the console by reference; it is used only by the GeracaoRemessa below,
    // inside this call.
    dados.verificaClientesSefaz = [&console, aoConsultarSefaz](SelecaoLista& pendentes) {
        verificaClientesSefaz(console, aoConsultarSefaz, pendentes);
    };
    // The console itself serves as the Progresso; the refresh presses "&Localizar", which reloads
    // the lists.
    GeracaoRemessa geracao(std::move(dados), console.interacao(), console,
                           [&console] { console.B_LocalizarClick(); });
    const ResultadoGeracao resultado = geracao.B_GerarClick();
    // Copied whatever the result, so a failed run still reports its files.
    if (arquivos)
        *arquivos = geracao.arquivosGravados();
    // A run that stopped half-way still names what it left on disk.
    if (console.interacao().temTela() && !geracao.arquivosMostrados())
        MostraArquivosGravados(console.interacao(), geracao.arquivosGravados());
    return resultado;
}
