/*
 * Drives the PathFind trip release of a manifest through a stored monitoring status. Envia
 * confirms the loading with a POST of the route's points and, when that returns true, asks for the
 * release. Resolve reads the stored status and either repeats the release or queries it; Cancela
 * reverts it. Each successful step writes the next status (kStatus1 after the loading, kStatus2
 * after the release request, kStatus3 once PathFind reports DONE, kNaoEnviado after a revert) and
 * a log row keyed by the manifest number. The release, query and revert calls share
 * chamaLiberacao, which fills the route id into the registered URL and sends no body.
 */
#include "monitoring/ViagemPathFind.h"

namespace zerix::monitoramento {

namespace {
// Appended only to the loading-confirmation failure message; the release steps pass an empty
// suffix.
const QString kSufixoPathFind = QStringLiteral(", verique no console de integração");
// Registry label shared by the confirmation, release and query steps; the revert uses its own
// label.
const QString kRotuloLiberacao = QStringLiteral("confirmarCarregamento");
// Values of the reply's "status" member: DONE ends the release query, and REVERTED is the only
// accepted revert.
const QString kStatusConcluido = QStringLiteral("DONE");
const QString kStatusRevertido = QStringLiteral("REVERTED");
} // namespace

// Builds a one-element array holding the first point's route id and every point's poi in list
// order; e.g. points with poi "10" and "11" on route "R7" give
// [{"idRoute":"R7","pois":["10","11"]}]. With no points the route id is left empty and pois is an
// empty array.
Json CorpoConfirmacaoCarregamento(const QList<PontoRota>& pontos) {
    Json pois = Json::array();
    for (const PontoRota& ponto : pontos)
        pois.push_back(ponto.poi.toStdString());
    const std::string rota = pontos.isEmpty() ? std::string() : pontos.first().rotaId.toStdString();
    return Json::array({{{"idRoute", rota}, {"pois", pois}}});
}

// Formats the sequential with no decimals, e.g. 4512 gives "4512"; this is the identifier of every
// log row written here.
QString ViagemPathFind::numeroRomaneio() const {
    return QString::number(c_.vSequencialRomaneio, 'f', 0);
}

void ViagemPathFind::Envia(qint64 idApi) {
    c_.exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."));
    if (ConfirmarCarregamento(idApi, QStringLiteral("confirmarCarregamento")))
        LiberarViagem(idApi, QStringLiteral("consultarliberacaoViagem"));
}

void ViagemPathFind::Resolve(qint64 idApi) {
    // After the loading is confirmed (kStatus1) the release is requested again; after the release
    // (kStatus2) PathFind is asked whether it finished; any other status does nothing.
    const int status = LeStatusMonitoramento(c_.banco(), c_.vCodigoEmpresa, romaneio()).value_or(kNaoEnviado);
    if (status == kStatus1)
        LiberarViagem(idApi, QStringLiteral("liberarViagem"));
    else if (status == kStatus2)
        ConsultarLiberacaoViagem(idApi, QStringLiteral("consultaliberacaoViagem"));
}

bool ViagemPathFind::Cancela(qint64 idApi) {
    return ReverterLiberacaoViagem(idApi, QStringLiteral("reverterliberacaoViagem"));
}

bool ViagemPathFind::ConfirmarCarregamento(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{kRotuloLiberacao, QStringLiteral("Confirmação de Careregamento Pendente"),
                          QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - "),
                          kSufixoPathFind};
    c_.exibirLog(QStringLiteral("Enviando Carregamento dos Pedidos"));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    const QString corpo = QString::fromStdString(
        CorpoConfirmacaoCarregamento(LePontosRota(c_.banco(), c_.vCodigoEmpresa, romaneio())).dump());
    // The body is the compact JSON dump as UTF-8, and only a 200 reply counts as success here.
    const RespostaMonitoramento r = c_.executa(MetodoHttp::Post, registro.recurso, corpo.toUtf8(), f);
    if (r.status != 200)
        c_.falhaGrave(f, r, corpo);
    // Marks the loading as confirmed, which is the status Resolve answers by requesting the
    // release.
    GravaStatusMonitoramento(c_.banco(), romaneio(), kStatus1);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Careregamento Concluído"), r, corpo,
                 numeroRomaneio());
    c_.exibirLog(QStringLiteral("Carregamento de Pedidos confirmado"), CorLog::Verde);
    return true;
}

RespostaMonitoramento ViagemPathFind::chamaLiberacao(qint64 idApi, const QString& recurso, MetodoHttp metodo,
                                                     const FalhaOperacao& falha, QString& url) {
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, falha.rotulo);
    const RomaneioMonitoramento romaneioAtual =
        LeRomaneioMonitoramento(c_.banco(), c_.vCodigoEmpresa, romaneio());
    // Replaces the ":idRoute" marker of the registered URL with the manifest's route id at the
    // monitoring side; the final URL goes back through url so the caller can log it.
    url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso, {{QStringLiteral(":idRoute"), romaneioAtual.rotaMonitoramentoId()}});
    try {
        return c_.executa(metodo, url, {}, falha);
    } catch (const OperacaoAbortada&) {
        // The pending row records the URL in place of a body, since none was sent.
        c_.pendente.vJsonEnvio = QStringLiteral("Apenas url: ") + url;
        throw;
    }
}

bool ViagemPathFind::LiberarViagem(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{kRotuloLiberacao, QStringLiteral("Liberação de Viagem Pendente"),
                          QStringLiteral("Atenção! Falha na Liberação da Viagem - "), QString()};
    c_.exibirLog(QStringLiteral("Enviando Liberação de Viagem"));
    QString url;
    const RespostaMonitoramento r = chamaLiberacao(idApi, recurso, MetodoHttp::Post, f, url);
    // Only 202 counts as success; the message below tells the user that the outcome comes later
    // through Resolve.
    if (r.status != 202)
        c_.falhaGrave(f, r, QStringLiteral("Apenas url: ") + url);
    GravaStatusMonitoramento(c_.banco(), romaneio(), kStatus2);
    c_.exibirLog(
        QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem "
                       "foi Liberada pelo sistema de monitoramento"),
        CorLog::Destaque);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Liberação de Viagem Concluído"), r, url,
                 numeroRomaneio());
    return true;
}

bool ViagemPathFind::ConsultarLiberacaoViagem(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{kRotuloLiberacao, QStringLiteral("Processo de Liberação de Viagem Pendente"),
                          QStringLiteral("Atenção! Falha na Liberação da Viagem - "), QString()};
    c_.exibirLog(QStringLiteral("Consultando Liberação de Viagem"));
    QString url;
    const RespostaMonitoramento r = chamaLiberacao(idApi, recurso, MetodoHttp::Get, f, url);
    // Only a success reply tells how the release stands; a refusal (404: PathFind does not know the
    // route) would otherwise read as "still pending" for ever.
    if (r.status < 200 || r.status > 299)
        c_.falhaGrave(f, r, QStringLiteral("Apenas url: ") + url);
    // Any status other than DONE keeps kStatus2 stored and writes no log row, so a later Resolve
    // queries again.
    if (r.membro("status") != kStatusConcluido) {
        c_.exibirLog(QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), CorLog::Destaque);
        return true;
    }
    GravaStatusMonitoramento(c_.banco(), romaneio(), kStatus3);
    c_.exibirLog(QStringLiteral("Processo de Liberação de Viagem Concluído"), CorLog::Verde);
    c_.gravarLog(recurso, kConsulta, QStringLiteral("Processo de Liberação de Viagem Concluído"), r, url,
                 numeroRomaneio());
    return true;
}

bool ViagemPathFind::ReverterLiberacaoViagem(qint64 idApi, const QString& recurso) {
    const FalhaOperacao f{QStringLiteral("reverterliberacaoViagem"),
                          QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente"),
                          QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - "),
                          QString()};
    c_.exibirLog(QStringLiteral("Cancelando Liberação de Viagem"));
    QString url;
    const RespostaMonitoramento r = chamaLiberacao(idApi, recurso, MetodoHttp::Post, f, url);
    // Unlike the other steps, a failure here only shows the status code and an excerpt of the
    // reply in red and returns false; no status or log row is written.
    if (r.status < 200 || r.status > 299 || r.membro("status") != kStatusRevertido) {
        c_.exibirLog(QStringLiteral("statuscode: %1 error: ").arg(r.status) + trechoResposta(r.texto),
                     CorLog::Vermelho);
        return false;
    }
    // Puts the manifest back to its not-sent status.
    GravaStatusMonitoramento(c_.banco(), romaneio(), kNaoEnviado);
    c_.exibirLog(QStringLiteral("Liberação de Viagem Cancelada"), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao,
                 QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído"), r, url,
                 numeroRomaneio());
    return true;
}

} // namespace zerix::monitoramento
