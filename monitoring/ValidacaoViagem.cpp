/*
 * Checks a monitoring action against the company's parameters and the manifest's monitoring state
 * before it runs, and returns false when any rule fails. A Regras object wraps the conversation.
 * Each failing rule overwrites the pending-call record, logs its message in red, sets vErro and
 * clears the shared result. Later rules still run, so every message shows, but the pending record
 * keeps only the last failure. PathFind and Trafegus go through the state rules, and PathFind also
 * through the order checks. Ravex stops after its API id check, and any other layout passes.
 */
#include "monitoring/ValidacaoViagem.h"

#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/RomaneioMonitoramento.h"

namespace zerix::monitoramento {

namespace {

const QString kRotuloParametrizacao = QStringLiteral("Parametrização");
const QString kIdentificadorApi = QStringLiteral("API não encontrada");

// Collects the outcome of several rules. resultado starts true and only falha turns it false, so
// one object must be shared by every rule of a single validation.
class Regras {
public:
    explicit Regras(ConversaMonitoramento& c) : c_(c) {}

    void falha(const QString& rotulo, const QString& identificador, const QString& mensagem) {
        // Rebuilds the pending record with kStatusFalha, the rule's label and identifier, and an
        // empty third value. It keeps the vJsonRetorno that was already pending.
        c_.pendente = {kStatusFalha, rotulo, QString(), c_.pendente.vJsonRetorno, identificador};
        c_.exibirLog(mensagem, CorLog::Vermelho);
        c_.vErro = true;
        resultado = false;
    }

    bool resultado = true;

private:
    ConversaMonitoramento& c_;
};

// These are the three actions that work on a trip; any other action gets only the parameter
// checks.
bool acaoDeViagem(const QString& acao) {
    return acao == kAcaoEnvia || acao == kAcaoResolve || acao == kAcaoCancela;
}

// The rules on the manifest's state that PathFind and Trafegus share.
void regrasDeEstado(Regras& regras, const QString& layout, const QString& acao, int status,
                    const QString& numero) {
    const bool pathfind = layout == kLayoutPathFind;
    const QString rotulo = pathfind ? QStringLiteral("Validação Romaneio Pathfind")
                                    : QStringLiteral("Validação Romaneio Trafegus");
    if (status == kNaoEnviado && acao == kAcaoResolve)
        regras.falha(rotulo, numero, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
    if (status == kStatus3 && (acao == kAcaoEnvia || acao == kAcaoResolve))
        regras.falha(rotulo, numero,
                     pathfind ? QStringLiteral("Viagem Liberada")
                              : QStringLiteral("Atenção Viagem Cancelada"));
    if (status == kStatus2 && acao == kAcaoEnvia)
        regras.falha(rotulo, numero,
                     pathfind ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                              : QStringLiteral("Atenção Viagem Enviada!"));
}

// Every order of a PathFind manifest needs its route id, and the manifest at least one route point.
void regrasPedidosPathFind(Regras& regras, const ConversaMonitoramento& c) {
    const auto romaneio = static_cast<qint64>(c.vSequencialRomaneio);
    const RomaneioMonitoramento dados = LeRomaneioMonitoramento(c.banco(), c.vCodigoEmpresa, romaneio);
    const QString semRota = dados.primeiroPedidoSemRota();
    if (!semRota.isEmpty())
        regras.falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
                     QStringLiteral("Atenção, pedido ") + semRota +
                         QStringLiteral(" não possui id de monitoramento informado "));
    // resultado is shared with every earlier rule. A failure anywhere before, not only a missing
    // route id, therefore also skips the route-point check below.
    if (!regras.resultado)
        return;
    if (LePontosRota(c.banco(), c.vCodigoEmpresa, romaneio).isEmpty())
        regras.falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
                     QStringLiteral("Atenção, pedido ") + dados.primeiroPedido() +
                         QStringLiteral(" não possui poi de monitoramento informado "));
}

} // namespace

bool ValidaParametrizacaoViagem(ConversaMonitoramento& c, const QString& layout) {
    Regras regras(c);
    const QString& acao = c.actionButton;
    const ParametrosMonitoramento& p = c.parametros;
    // Formats the manifest number without decimals, so 1234.0 becomes "1234". It is used in
    // messages and as the identifier of state failures.
    const QString numero = QString::number(c.vSequencialRomaneio, 'f', 0);
    const bool pathfind = layout == kLayoutPathFind;
    const bool trafegus = layout == kLayoutTrafegus;

    // Ravex needs only its API id. It then leaves at the next check, since it is neither PathFind
    // nor Trafegus.
    if (layout == kLayoutRavex && p.idApiRavex == 0)
        regras.falha(kRotuloParametrizacao, kIdentificadorApi, kMensagemApiNaoParametrizada);
    if (!pathfind && !trafegus)
        return regras.resultado;

    const auto status =
        LeStatusMonitoramento(c.banco(), c.vCodigoEmpresa, static_cast<qint64>(c.vSequencialRomaneio));
    // A manifest with no monitoring state counts as not sent for the parameter checks. The
    // trip-action branch then rejects it as not found.
    const int estado = status.value_or(kNaoEnviado);
    // This is an else-if chain, so at most one of these three failures is recorded. A missing API
    // id hides the cancel and PGR checks.
    if ((pathfind ? p.idApiCargaPathfind : p.idApiCargaTrafegus) == 0)
        regras.falha(kRotuloParametrizacao, kIdentificadorApi, kMensagemApiNaoParametrizada);
    else if (pathfind && acao == kAcaoCancela && estado != kStatus3)
        regras.falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
                     QStringLiteral("Atenção viagem não liberada!"));
    else if (trafegus && p.codigoPgrPadrao.trimmed().isEmpty())
        regras.falha(kRotuloParametrizacao, QStringLiteral("Código PGR Padrão não encontrada"),
                     kMensagemPgrNaoParametrizado);

    // The rules below are about the manifest the trip actions work on.
    if (!acaoDeViagem(acao))
        return regras.resultado;
    // Stops at once, because without a manifest the state and order rules have nothing to check.
    // It returns false even if no other rule failed.
    if (!status) {
        regras.falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Romaneio não encontrado"),
                     QStringLiteral("Atenção, romaneio %1 não encontrado").arg(numero));
        return false;
    }
    if (trafegus && estado == kStatus1 && acao == kAcaoEnvia)
        regras.falha(QStringLiteral("Validação Romaneio Trafegus"), numero,
                     QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    if (trafegus && estado == kStatus3 && acao == kAcaoCancela)
        regras.falha(QStringLiteral("Validação Romaneio Trafegus"), numero,
                     QStringLiteral("Atenção, Viagem Cancelada"));
    // The shared state rules run for both layouts after the Trafegus-only ones. PathFind's order
    // checks follow them.
    regrasDeEstado(regras, layout, acao, estado, numero);
    if (pathfind)
        regrasPedidosPathFind(regras, c);
    return regras.resultado;
}

} // namespace zerix::monitoramento
