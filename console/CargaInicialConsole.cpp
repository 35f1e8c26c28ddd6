/*
 * Connects the console's "Carga Inicial" handlers to the CargaInicial logic. Each handler reads
 * the screen through dados(), calls the matching logic method and, after a "Gerar Carga", names
 * the written file. One logic object, built on first use over the console's three grids, serves
 * every handler, so the lists, ticks and remembered customer period persist between clicks. When
 * the console offers abreMonitoramento, the vehicle send builds a fresh EnvioVeiculosSessao for
 * each click.
 */
#include "console/CargaInicialConsole.h"

#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/ArquivosGravados.h"
#include "plugin/U_Datamodule_Library.h"

#include <QDateEdit>
#include <QTabWidget>

CargaInicialConsole::CargaInicialConsole(TF_IntegracaoPedidosRoteirizacao& console)
    : QObject(&console), console_(console) {}

CargaInicialConsole::~CargaInicialConsole() = default;

CargaInicial& CargaInicialConsole::carga() {
    // The logic is built on the first call rather than in the constructor, so the console's
    // database is taken only then. The console itself is passed as the progress panel.
    if (!carga_)
        carga_ = std::make_unique<CargaInicial>(
            console_.modulo().Database1, console_.interacao(), console_,
            std::make_unique<ListaDeGrade<GradeDados>>(*console_.cxGridProdutos),
            std::make_unique<ListaDeGrade<GradeDados>>(*console_.cxGridVeiculos),
            std::make_unique<ListaDeGrade<GradeDados>>(*console_.cxGridCargaClientes));
    return *carga_;
}

ConsoleCarga CargaInicialConsole::dados() const {
    ConsoleCarga dados;
    dados.empresa = console_.empresaSelecionada();
    dados.layout = console_.layout();
    // The folder is read on every click as the stored text and left untouched here; the logic
    // decides whether it counts as configured.
    dados.pastaExportacao = console_.Q_Parametros.texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP"));
    dados.inicialTela = console_.cxDtInicialCargaDados->date();
    dados.finalTela = console_.cxDtFinalCargaDados->date();
    dados.titulo = console_.windowTitle();
    return dados;
}

void CargaInicialConsole::pgCargaInicialChange() {
    // Only the products and vehicles sub-tabs open a list on entry; the customers list loads
    // through "Localizar" with a period.
    QWidget* aba = console_.pgCargaInicial->currentWidget();
    if (aba == console_.tbProdutos)
        carga().abreProdutosSeFechada();
    else if (aba == console_.tbVeiculos)
        carga().abreVeiculosSeFechada();
}

void CargaInicialConsole::CarregaClientesCarga() {
    carga().CarregaClientesCarga(console_.empresaSelecionada(), console_.cxDtInicialCargaDados->date(),
                                 console_.cxDtFinalCargaDados->date());
}

void CargaInicialConsole::marca(ModoMarcacaoCarga modo, TipoListaCarga tipo) {
    GradeDados* grade = tipo == TipoListaCarga::Produtos ? console_.cxGridProdutos : console_.cxGridVeiculos;
    // The rows the grid shows, groups expanded, in display order.
    grade->expandeGrupos();
    // The result is not used here, because on an error the logic has already shown the message.
    carga().MarcaRegistrosCarga(grade->linhasExibidas(), modo, tipo);
}

void CargaInicialConsole::btnSelecionarTodosProdutosClick() {
    marca(ModoMarcacaoCarga::Selecionar, TipoListaCarga::Produtos);
}
void CargaInicialConsole::btnDesmarcarTodosProdutosClick() {
    marca(ModoMarcacaoCarga::Desmarcar, TipoListaCarga::Produtos);
}
void CargaInicialConsole::btnInverterSelecaoProdutosClick() {
    marca(ModoMarcacaoCarga::Inverter, TipoListaCarga::Produtos);
}
void CargaInicialConsole::btnSelecionarTodosVeiculosClick() {
    marca(ModoMarcacaoCarga::Selecionar, TipoListaCarga::Veiculos);
}
void CargaInicialConsole::btnDesmarcarTodosVeiculosClick() {
    marca(ModoMarcacaoCarga::Desmarcar, TipoListaCarga::Veiculos);
}
void CargaInicialConsole::btnInverterSelecaoVeiculosClick() {
    marca(ModoMarcacaoCarga::Inverter, TipoListaCarga::Veiculos);
}

// On a screen, a file written is named with its folder, which the person may open.
void CargaInicialConsole::mostraArquivoGravado() {
    const std::optional<ResultadoCarga> resultado = carga().ultimoResultado();
    // Nothing is shown in runs without a screen, when the last button did not end in Gerada (no
    // result counts as not Gerada), or when no file name was kept.
    if (!console_.interacao().temTela() || resultado != ResultadoCarga::Gerada ||
        carga().ultimoArquivo().isEmpty())
        return;
    MostraArquivosGravados(console_.interacao(), {carga().ultimoArquivo()});
}

void CargaInicialConsole::btnCargaProdutosClick() {
    carga().btnCargaProdutosClick(dados());
    mostraArquivoGravado();
}

void CargaInicialConsole::btnCargaVeiculosClick() {
    // Layout 4 ("Enviar") sends through the trip-monitoring screen's "Envia Carga", one screen for
    // every ticked vehicle, each sent as the list's current row.
    if (!console_.abreMonitoramento) {
        carga().btnCargaVeiculosClick(dados(), nullptr);
        mostraArquivoGravado();
        return;
    }
    // The session's current-vehicle callback reads the list at send time. With no current row
    // (-1), valor yields an empty QVariant, so the vehicle code is 0. The session lives only for
    // this click.
    EnvioVeiculosSessao envio(console_.abreMonitoramento, [this] {
        DadosListaCarga& veiculos = carga().veiculos();
        return veiculos.valor(veiculos.linhaAtual(), QStringLiteral("CODIGO")).toLongLong();
    });
    carga().btnCargaVeiculosClick(dados(), &envio);
    mostraArquivoGravado();
}

void CargaInicialConsole::SpeedButton2Click() {
    carga().SpeedButton2Click(dados());
    mostraArquivoGravado();
}
