/*
 * Connects the console's "Roteirizados" tab and its "&Processar Retorno" button to the
 * return-processing routines. Each handler reads the console's company and period and the focused
 * row of cxGridRota, then calls ProcessaRetorno, DesfazRetorno or VisualizaArquivoRetorno, passing
 * this object as the TelaRetorno those routines call back. The callbacks reopen the returns grid
 * (keeping the focused return when it still exists), show the inconsistency window, refresh the
 * order lists and open trip monitoring. The view-file button is re-evaluated after every focus
 * change and every reload of cxGridRota.
 */
#include "console/RoteirizadosConsole.h"

#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/grade/GradeDados.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"
#include "routing/U_InconsistenciasRotas.h"
#include "routing/U_RoteirizadosDetalhes.h"

#include <QComboBox>
#include <QToolButton>

using namespace zerix::retorno;

namespace {
const QString kCampoRetorno = QStringLiteral("ID_RETORNO_ROTEIRIZADOR");
const QString kCampoPossuiArquivo = QStringLiteral("POSSUI_ARQUIVO");
} // namespace

// Built fresh from Q_Parametros on every call, so it always reflects the company selected at that
// moment. A null ID_TIPO_DESPESA_PEDAGIO becomes 0, and a null FRETE_PADRAO leaves fretePadrao
// without a value, which keeps "no freight" apart from an empty text.
ParametrosRetorno parametrosRetorno(const ParametrosVenda& parametros) {
    ParametrosRetorno retorno;
    retorno.existe = !parametros.vazio();
    retorno.layout = parametros.layout();
    const QVariant pedagio = parametros.valor(QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"));
    retorno.idTipoDespesaPedagio = pedagio.isNull() ? 0 : pedagio.toDouble();
    const QVariant frete = parametros.valor(QStringLiteral("FRETE_PADRAO"));
    if (!frete.isNull())
        retorno.fretePadrao = frete.toString();
    // The column is rounded before the comparison: a stored 0.6 rounds to 1 and turns
    // cross-docking on, while 1.5 rounds to 2 and leaves it off.
    retorno.crossDocking =
        qRound(parametros.valor(QStringLiteral("ROTEIRIZACAO_CROSSDOCKING")).toDouble()) == 1;
    retorno.pastaExportacao = parametros.texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).trimmed();
    return retorno;
}

// The connection must be made after cxGridRota exists, so the console creates this object only
// after its tabs are built. The direct call at the end disables the view button until a row with a
// stored file is focused.
RoteirizadosConsole::RoteirizadosConsole(TF_IntegracaoPedidosRoteirizacao& console)
    : QObject(&console), console_(console) {
    F_RoteirizadosDetalhes = new TF_RoteirizadosDetalhes(&console, console.modulo());
    connect(console_.cxGridRota, &GradeDados::registroAtualAlterado, this,
            [this] { protegido([this] { habilitaVisualizarArquivo(); }); });
    habilitaVisualizarArquivo();
}

SelecaoRetorno RoteirizadosConsole::selecao() const {
    return {console_.empresaSelecionada(), console_.dataInicial(), console_.dataFinal()};
}

// A negative current record means the grid has no rows. The key is read from the
// ID_RETORNO_ROTEIRIZADOR column of that row.
std::optional<qint64> RoteirizadosConsole::retornoFocado() const {
    const int registro = console_.cxGridRota->registroAtual();
    if (registro < 0)
        return std::nullopt;
    return console_.cxGridRota->valor(registro, kCampoRetorno).toLongLong();
}

// The column check keeps the button off while the grid has no POSSUI_ARQUIVO column, for example
// before ReabreRetornos has loaded it for the first time.
void RoteirizadosConsole::habilitaVisualizarArquivo() {
    const int registro = console_.cxGridRota->registroAtual();
    const bool possui = registro >= 0 && console_.cxGridRota->indiceCampo(kCampoPossuiArquivo) >= 0 &&
                        console_.cxGridRota->valor(registro, kCampoPossuiArquivo).toInt() == 1;
    console_.btnVisualizarArq->setEnabled(possui);
}

// The console itself is passed twice: as the Progresso that drives its progress panel, and through
// *this as the TelaRetorno. Parameters are re-read at each click, so a company change made since
// the last click is honoured.
void RoteirizadosConsole::B_ProcessarRetornoClick() {
    ProcessaRetorno(console_.modulo().Database1, selecao(), parametrosRetorno(console_.Q_Parametros),
                    console_.interacao(), console_, *this, &console_.modulo().transporteHttp());
}

// The focused key is read before the reload and looked up again afterwards. Suppose return 27 was
// focused and then undone: localiza gives -1, so focus falls back to row 0. The view button is
// refreshed because the focused row may have changed.
void RoteirizadosConsole::ReabreRetornos() {
    const std::optional<qint64> focado = retornoFocado();
    const TabelaSaida tabela = tabelaRetornos(qryRetorno(console_.modulo().Database1, selecao()));
    GradeDados& grade = *console_.cxGridRota;
    grade.carregaLinhas(tabela.colunas, tabela.linhas);
    const int registro = focado ? grade.localiza(kCampoRetorno, *focado) : -1;
    grade.defineRegistroAtual(registro >= 0 ? registro : 0);
    habilitaVisualizarArquivo();
}

// On an empty grid nothing opens. The details dialog is the same one for every return.
void RoteirizadosConsole::btnVisualizarDetalhesClick() {
    if (const std::optional<qint64> retorno = retornoFocado())
        F_RoteirizadosDetalhes->abre(*retorno);
}

// The console's layout lets DesfazRetorno refuse Ravex returns (layout 4). The window caption
// becomes the title of its question.
void RoteirizadosConsole::btnExcluirRotaClick() {
    DesfazRetorno(console_.modulo().Database1, console_.layout(), retornoFocado(), console_.interacao(), *this,
                  console_.windowTitle());
}

// Nothing happens on an empty grid. A focused return without a stored file makes
// VisualizaArquivoRetorno return an empty path and do nothing.
void RoteirizadosConsole::btnVisualizarArqClick() {
    if (const std::optional<qint64> retorno = retornoFocado())
        VisualizaArquivoRetorno(console_.modulo().Database1, *retorno, console_.interacao());
}

// Focus is given only to a selector that can take it. When the selector is disabled or hidden, the
// warning stays the only response.
void RoteirizadosConsole::focaEmpresa() {
    if (console_.cmbEmpresa->isEnabled() && console_.cmbEmpresa->isVisible())
        console_.cmbEmpresa->setFocus();
}

// The window is modal (exec) and starts its own file dialogs in the company's export folder.
void RoteirizadosConsole::mostraInconsistencias(const QString& titulo, const QList<InconsistenciaRota>& inconsistencias) {
    // Without a screen (batch runs) there is no window to show.
    if (!console_.interacao().temTela())
        return;
    TF_InconsistenciasRotas janela(&console_, console_.modulo(), titulo);
    janela.pastaExportacao = parametrosRetorno(console_.Q_Parametros).pastaExportacao;
    janela.mostraInconsistencias(inconsistencias);
    janela.exec();
}

void RoteirizadosConsole::atualizaPedidos() { console_.B_LocalizarClick(); }

// The console's opener is empty when trip monitoring is not wired. Returning null then tells the
// return processing that route retrieval is unavailable here.
std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> RoteirizadosConsole::abreMonitoramento(int empresa) {
    if (!console_.abreMonitoramento)
        return nullptr;
    return console_.abreMonitoramento(empresa);
}
