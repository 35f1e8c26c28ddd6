#include "monitoring/MonitoramentoViagens.h"

#include "monitoring/PedidosRavex.h"
#include "monitoring/RotasRavex.h"
#include "monitoring/VeiculosRavex.h"
#include "monitoring/ViagemFaturadaRavex.h"

namespace zerix::monitoramento {

namespace {
const QString kRecursoLogin = QStringLiteral("Authenticate");
}

MonitoramentoViagens::MonitoramentoViagens(BancoDados banco, TransporteHttp &http, MemoMonitoramento &memo,
                                           Interacao &interacao)
    : conversa_(std::move(banco), http, memo), interacao_(interacao) {}

void MonitoramentoViagens::FormShow() {
    conversa_.parametros = LeParametrosMonitoramento(conversa_.banco(), conversa_.vCodigoEmpresa);
    conversa_.layoutIntegracao = conversa_.parametros.layoutIntegracao;
    conversa_.vIdApi = conversa_.parametros.idApi();
}

bool MonitoramentoViagens::executaAcao(const QString &acao, const std::function<void()> &dispatcher) {
    if (acao == kAcaoCancela && !interacao_.pergunta(kPerguntaCancelamento))
        return false;
    conversa_.actionButton = acao;
    ChamadaPendente &pendente = conversa_.pendente;
    pendente.vRecurso.clear();
    pendente.vJsonEnvio.clear();
    pendente.vJsonRetorno.clear();
    pendente.vIdentificador.clear();
    try {
        dispatcher();
        // A refused login ends the action without the abort; it still failed.
        return !conversa_.vErro;
    } catch (const std::exception &erro) {
        pendente.vJsonRetorno = mensagemDe(erro);
    }
    conversa_.exibirLog(pendente.vJsonRetorno, CorLog::Preto);
    // The failure row goes to the pending call's resource for Envia, to the resource last read
    // from the registry otherwise; labels that are no registry resource get no row.
    const QString recurso = acao == kAcaoEnvia ? pendente.vRecurso : conversa_.ultimoRecurso().nomeRecurso;
    if (!recurso.isEmpty())
        conversa_.gravarLog(recurso, kInclusao, pendente.vIdentificador, pendente.vJsonRetorno,
                            pendente.vJsonEnvio, QString::number(conversa_.vSequencialRomaneio, 'f', 0),
                            pendente.vStatusCode, conversa_.vIdApi);
    return false;
}

bool MonitoramentoViagens::ValidaParametrizacao(const QString &, qint64) {
    return true;
}

bool MonitoramentoViagens::prepara(const QString &layout, qint64 idApi) {
    conversa_.layoutIntegracao = layout;
    return ValidaParametrizacao(layout, idApi) && conversa_.Autenticacao(idApi, kRecursoLogin);
}

void MonitoramentoViagens::OperacaoEnvia(const QString &layout, qint64 idApi) {
    vViagemFaturada = false;
    conversa_.vErro = false;
    if (!prepara(layout, idApi))
        return;
    if (layout == kLayoutRavex) {
        EnviaRavex(idApi);
        return;
    }
    conversa_.exibirLog(kAcaoViagemIndisponivel, CorLog::Destaque);
}

void MonitoramentoViagens::OperacaoResolve(const QString &layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    if (layout == kLayoutRavex)
        return; // an invoiced trip has nothing to resolve
    conversa_.exibirLog(kAcaoViagemIndisponivel, CorLog::Destaque);
}

void MonitoramentoViagens::OperacaoCancela(const QString &layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    if (layout == kLayoutRavex) {
        CancelaRavex(idApi);
        return;
    }
    conversa_.exibirLog(kAcaoViagemIndisponivel, CorLog::Destaque);
}

// --- Ravex ("X"): the invoiced trip with its deliveries and invoices.

void MonitoramentoViagens::EnviaRavex(qint64 idApi) {
    ViagemFaturadaRavex(conversa_).OperacaoEnvia(idApi);
}

void MonitoramentoViagens::CancelaRavex(qint64 idApi) {
    ViagemFaturadaRavex(conversa_).OperacaoCancela(idApi);
}

void MonitoramentoViagens::OperacaoEnviaCarga(const QString &layout, qint64 idApi) {
    if (!prepara(layout, idApi))
        return;
    if (!veiculoAtual)
        throw Erro(QStringLiteral("Nenhum veículo atual para enviar."));
    VeiculosRavex(conversa_).OperacaoEnviaCarga(idApi, veiculoAtual());
}

void MonitoramentoViagens::OperacaoEnviaPedido(const QString &layout, qint64 idApi) {
    if (prepara(layout, idApi))
        PedidosRavex(conversa_).OperacaoEnviaPedido(idApi);
}

void MonitoramentoViagens::OperacaoRoteirizadorRetorno(const QString &layout, qint64 idApi) {
    if (prepara(layout, idApi))
        RotasRavex(conversa_).obterRotas(idApi, QStringLiteral("obterRotas"));
}

void MonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const QString &layout, qint64 idApi) {
    if (prepara(layout, idApi))
        conversa_.exibirLog(kAcaoViagemIndisponivel, CorLog::Destaque);
}

bool MonitoramentoViagens::btn_EnviaClick() {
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
