/*
 * Runs the trip-monitoring screen's actions against the service chosen by the company's layout
 * letter. FormShow reads the parameters into the shared conversation and loads the manifest panel.
 * Each button handler passes a dispatcher to executaAcao, which resets the pending-call record,
 * runs the dispatcher and turns any caught exception into a memo line and a failure log row. The
 * dispatchers call prepara (parameter check, then login) before handing the work to the Trafegus,
 * PathFind or Ravex classes, all of which share conversa_. FormShow must run before any button,
 * because the lambdas read layoutIntegracao and vIdApi when pressed.
 */
#include "monitoring/MonitoramentoViagens.h"

#include "monitoring/PedidosRavex.h"
#include "monitoring/RotasRavex.h"
#include "monitoring/ValidacaoViagem.h"
#include "monitoring/VeiculosRavex.h"
#include "monitoring/ViagemFaturadaRavex.h"
#include "monitoring/ViagemPathFind.h"
#include "monitoring/ViagemTrafegus.h"

namespace zerix::monitoramento {

namespace {
// Registry resource name of the login step, passed to Autenticacao by prepara for every action.
const QString kRecursoLogin = QStringLiteral("Authenticate");
}

MonitoramentoViagens::MonitoramentoViagens(BancoDados banco, TransporteHttp& http, MemoMonitoramento& memo,
                                           Interacao& interacao)
    : conversa_(std::move(banco), http, memo), interacao_(interacao) {}

void MonitoramentoViagens::FormShow() {
    // Reads the company the caller set through vCodigoEmpresa(), so that field must be filled
    // before FormShow; the layout and API id copied below drive every later dispatcher.
    conversa_.parametros = LeParametrosMonitoramento(conversa_.banco(), conversa_.vCodigoEmpresa);
    conversa_.layoutIntegracao = conversa_.parametros.layoutIntegracao;
    conversa_.vIdApi = conversa_.parametros.idApi();
    // A Ravex company loads the manifest only when the screen came from invoicing (vForm
    // "Faturamento"); every other layout always loads it.
    if (conversa_.layoutIntegracao != kLayoutRavex || vForm == QStringLiteral("Faturamento"))
        CarregaDadosRomaneio(conversa_.vCodigoEmpresa, conversa_.vSequencialRomaneio);
}

void MonitoramentoViagens::CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio) {
    // Truncates the screen's double: 1234.0 reads manifest 1234.
    const auto numero = static_cast<qint64>(sequencialRomaneio);
    romaneio = LeRomaneioMonitoramento(conversa_.banco(), codigoEmpresa, numero);
    // Only Trafegus loads the assistants and the trip; for other layouts those members keep
    // whatever they held before.
    if (conversa_.layoutIntegracao == kLayoutTrafegus) {
        ajudantes = LeAjudantesRomaneio(conversa_.banco(), codigoEmpresa, numero);
        viagem = LeViagemRomaneio(conversa_.banco(), codigoEmpresa, numero);
    }
}

QString MonitoramentoViagens::textoTransportador() const {
    if (!romaneio.existe)
        return {};
    // PathFind shows the driver's own code and the other layouts the driver's entity id; code 17
    // with NOME gives "17 - NOME", while a code of 0 leaves just the name.
    const qint64 codigo = conversa_.layoutIntegracao == kLayoutPathFind ? romaneio.codigoMotorista
                                                                        : romaneio.idEntidadeMotorista;
    return codigo == 0 ? romaneio.nome : QString::number(codigo) + QStringLiteral(" - ") + romaneio.nome;
}

bool MonitoramentoViagens::executaAcao(const QString& acao, const std::function<void()>& dispatcher) {
    // A declined confirmation returns before any state changes and counts as a failure.
    if (acao == kAcaoCancela && !interacao_.pergunta(kPerguntaCancelamento))
        return false;
    conversa_.actionButton = acao;
    // Every field of the pending-call record starts empty: a status left by an earlier action
    // must not reach this action's failure row.
    ChamadaPendente& pendente = conversa_.pendente;
    pendente = ChamadaPendente{};
    // Dispatchers lower this flag for a failure that raised nothing, so it is set back here to
    // keep an earlier action's false out of this one.
    acaoConcluida_ = true;
    try {
        dispatcher();
        // A refused login ends the action without the abort; it still failed.
        return !conversa_.vErro && acaoConcluida_;
    } catch (const std::exception& erro) {
        // Every std::exception lands here, the silent abort included; its message becomes the
        // reply text of the failure row and of the memo line below.
        pendente.vJsonRetorno = mensagemDe(erro);
    }
    conversa_.exibirLog(pendente.vJsonRetorno, CorLog::Preto);
    // The failure row goes to the pending call's resource for Envia, to the resource last read
    // from the registry otherwise; labels that are no registry resource get no row.
    const QString recurso = acao == kAcaoEnvia ? pendente.vRecurso : conversa_.ultimoRecurso().nomeRecurso;
    // An aborted action needs resolving whatever status its last reply had.
    const bool statusDeSucesso = pendente.vStatusCode >= 200 && pendente.vStatusCode <= 299;
    // The row's key is the manifest number without decimals. A pending status in 200–299 is
    // written as kStatusFalha: 201 becomes kStatusFalha, while 404 or 0 stay as they are.
    if (!recurso.isEmpty())
        conversa_.gravarLog(recurso, kInclusao, pendente.vIdentificador, pendente.vJsonRetorno,
                            pendente.vJsonEnvio, QString::number(conversa_.vSequencialRomaneio, 'f', 0),
                            statusDeSucesso ? kStatusFalha : pendente.vStatusCode, conversa_.vIdApi);
    return false;
}

bool MonitoramentoViagens::ValidaParametrizacao(const QString& layout, qint64) {
    return ValidaParametrizacaoViagem(conversa_, layout);
}

bool MonitoramentoViagens::prepara(const QString& layout, qint64 idApi) {
    conversa_.layoutIntegracao = layout;
    // Authentication runs after a failed check too: it ends the action with the silent abort,
    // whose handler writes the check's failure row.
    const bool valido = ValidaParametrizacao(layout, idApi);
    // Autenticacao is the left operand of &&, so the login always runs; valido decides the result
    // only when the login succeeded.
    return conversa_.Autenticacao(idApi, kRecursoLogin) && valido;
}

bool MonitoramentoViagens::viagemTrafegusOuPathFind(const QString& acao, const QString& layout,
                                                    qint64 idApi) {
    // Trafegus reports every action's outcome through acaoConcluida_. PathFind does so only for
    // Cancela, so its Envia and Resolve count as concluded unless they throw or set vErro.
    if (layout == kLayoutTrafegus) {
        ViagemTrafegus trafegus(conversa_, vViagemFaturada);
        acaoConcluida_ = acao == kAcaoEnvia     ? trafegus.Envia(idApi)
                         : acao == kAcaoResolve ? trafegus.Resolve(idApi)
                                                : trafegus.Cancela(idApi);
        return true;
    }
    if (layout == kLayoutPathFind) {
        ViagemPathFind pathfind(conversa_);
        if (acao == kAcaoEnvia)
            pathfind.Envia(idApi);
        else if (acao == kAcaoResolve)
            pathfind.Resolve(idApi);
        else
            acaoConcluida_ = pathfind.Cancela(idApi);
        return true;
    }
    // False means the layout is neither Trafegus nor PathFind, and the caller handles Ravex or
    // leaves the action empty.
    return false;
}

void MonitoramentoViagens::OperacaoEnvia(const QString& layout, qint64 idApi) {
    // Envia clears vErro and the invoiced-trip flag before the check, so an earlier action's
    // failure does not fail this one.
    vViagemFaturada = false;
    conversa_.vErro = false;
    if (!prepara(layout, idApi))
        return;
    if (viagemTrafegusOuPathFind(kAcaoEnvia, layout, idApi))
        return;
    if (layout == kLayoutRavex)
        EnviaRavex(idApi);
}

void MonitoramentoViagens::OperacaoResolve(const QString& layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    if (viagemTrafegusOuPathFind(kAcaoResolve, layout, idApi))
        return;
    // An invoiced trip (Ravex) has nothing to resolve.
}

void MonitoramentoViagens::OperacaoCancela(const QString& layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    if (viagemTrafegusOuPathFind(kAcaoCancela, layout, idApi))
        return;
    if (layout == kLayoutRavex)
        CancelaRavex(idApi);
}

// --- Ravex ("X"): the invoiced trip with its deliveries and invoices.

void MonitoramentoViagens::EnviaRavex(qint64 idApi) {
    // A fresh ViagemFaturadaRavex is built on the shared conversation for each press.
    ViagemFaturadaRavex(conversa_).OperacaoEnvia(idApi);
}

void MonitoramentoViagens::CancelaRavex(qint64 idApi) {
    ViagemFaturadaRavex(conversa_).OperacaoCancela(idApi);
}

void MonitoramentoViagens::OperacaoEnviaCarga(const QString& layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    // veiculoAtual is the screen's callback; when it was never set, the action fails with this
    // message and nothing is sent.
    if (!veiculoAtual)
        throw Erro(QStringLiteral("Nenhum veículo atual para enviar."));
    VeiculosRavex(conversa_).OperacaoEnviaCarga(idApi, veiculoAtual());
}

void MonitoramentoViagens::OperacaoEnviaPedido(const QString& layout, qint64 idApi) {
    if (prepara(layout, idApi))
        PedidosRavex(conversa_).OperacaoEnviaPedido(idApi);
}

void MonitoramentoViagens::OperacaoRoteirizadorRetorno(const QString& layout, qint64 idApi) {
    if (prepara(layout, idApi))
        RotasRavex(conversa_).obterRotas(idApi, QStringLiteral("obterRotas"));
}

void MonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const QString& layout, qint64 idApi) {
    // After the check and the login, only the notice is shown; no request is made.
    if (prepara(layout, idApi))
        conversa_.exibirLog(kCancelaRotaIndisponivel, CorLog::Destaque);
}

bool MonitoramentoViagens::btn_EnviaClick() {
    // Each lambda reads the layout and API id at press time, as FormShow left them.
    return executaAcao(kAcaoEnvia, [&] { OperacaoEnvia(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnCorrigeClick() {
    return executaAcao(kAcaoResolve, [&] { OperacaoResolve(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnCancelaClick() {
    return executaAcao(kAcaoCancela, [&] { OperacaoCancela(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnEnviaCargaClick() {
    return executaAcao(kAcaoEnviaCarga,
                       [&] { OperacaoEnviaCarga(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnEnviaPedidosClick() {
    return executaAcao(kAcaoEnviaPedido,
                       [&] { OperacaoEnviaPedido(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnProcessaRetornoClick() {
    return executaAcao(kAcaoProcessaRetorno,
                       [&] { OperacaoRoteirizadorRetorno(conversa_.layoutIntegracao, conversa_.vIdApi); });
}
bool MonitoramentoViagens::btnCancelaRotaClick() {
    return executaAcao(kAcaoCancelaRota, [&] {
        OperacaoRoteirizadorCancelaRotas(conversa_.layoutIntegracao, conversa_.vIdApi);
    });
}

} // namespace zerix::monitoramento
