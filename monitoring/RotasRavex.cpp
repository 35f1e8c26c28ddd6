/*
 * Imports Ravex routes into load manifests. obterRotas fetches the routes of a one-day window and
 * hands each to importaRota. importaRota skips routes already stored for the company and resolves
 * the vehicle by plate. Then, inside one transaction, it inserts the route-return row and the
 * manifest and calls obterItensRota. That call fetches the route's items and, for each order,
 * either logs the reason motivoRecusa gives or links the order through vinculaPedido. The route id
 * and manifest number pass between these steps through vIdRota and the conversation's
 * vSequencialRomaneio, so obterItensRota depends on importaRota having set both.
 */
#include "monitoring/RotasRavex.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

#include <cmath>

namespace zerix::monitoramento {

namespace {

// Compares the stored plate after the same trimming and hyphen-to-blank change that
// placaComparavel applies to the received one, so "ABC-1234" and "ABC 1234" meet. Only active
// equipment counts, and the ordering puts the lowest code first, which is the only row
// codigoVeiculo reads.
const QString kSqlVeiculoPorPlaca =
    QStringLiteral("SELECT E.CODIGO_EQUIPAMENTO FROM ZERIX_FRO.EQUIPAMENTO E "
                   "LEFT JOIN ZERIX_FIS.BEM B ON B.ID_BEM = E.ID_BEM "
                   "LEFT JOIN ZERIX_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
                   "WHERE E.ATIVO_INATIVO = 'A' AND REPLACE(TRIM(E.NUMERO_PLACA), '-', ' ') = :PLACA "
                   "ORDER BY E.CODIGO_EQUIPAMENTO");

// Counts manifests that already carry the route's Ravex id for this company; rotaJaImportada
// treats any count above zero as imported.
const QString kSqlRotaImportada = QStringLiteral(
    "SELECT COUNT(*) AS TOTAL FROM ZERIX_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = :ID_INTEGRACAO_RAVEX "
    "AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// %1 takes the dialect's server-clock expression, so the import date comes from the database
// rather than from this machine.
const QString kSqlInsereRetorno =
    QStringLiteral("INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR "
                   "(ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) "
                   "VALUES (:ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, %1, :NOME_ARQUIVO, 'F')");

// %1: the server's clock.
const QString kSqlInsereRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO "
    "(SEQUENCIAL_ROMANEIO, ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, EXPORTACAO, "
    " TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, FRETE, "
    " CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, "
    " IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, "
    "PAGAR_ENTREGA, "
    " DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, VALOR_PEDAGIO, USUARIO_VISTO, CODIGO_VEICULO) "
    "VALUES (:SEQUENCIAL_ROMANEIO, :ID_INTEGRACAO_RAVEX, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, 0, "
    " 'PR', 0, 1, 0, 'L', 0, 'E', "
    " :CODIGO_MODALIDADE_FRETE, %1, %1, :KM_FINAL, 0, 0, 0, 0, "
    " 0, 0, 0, 0, 0, 0, "
    " 0, 0, 0, :USUARIO_VISTO, :CODIGO_VEICULO)");

// The order column is always 0 here; the row identifies the problem by manifest number and plate
// instead.
const QString kSqlInsereInconsistencia = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
    "(ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
    " DATA_IMPORTACAO, PLACA) "
    "VALUES (:ID_INCONSISTENCIA, :SEQUENCIAL_ROMANEIO, 0, :DESCRICAO, :CODIGO_EMPRESA, %1, :PLACA)");

// Gives no row when the order does not exist for the company, which motivoRecusa reports as not
// belonging to the current company.
const QString kSqlSituacaoPedido =
    QStringLiteral("SELECT P.SITUACAO, P.SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO P "
                   "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

// One row per accepted order, keeping the plate and the loading position the route assigned to it.
const QString kSqlInsereRoteirizado = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
    "(ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
    " SEQUENCIAL_PEDIDO) "
    "VALUES (:ID, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, "
    ":SEQUENCIAL_PEDIDO)");

// Links the order to the manifest and records who linked it, when (server clock through %1) and
// its loading position.
const QString kSqlVinculaPedido =
    QStringLiteral("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                   "USUARIO_INCLUSAO_ROMANEIO = :USUARIO, "
                   " DATA_INCLUSAO_ROMANEIO = %1, ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO "
                   "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Database sequences passed to Sequence for the ids of the route-return row, the manifest, the
// per-order row and the inconsistency row.
const QString kSeqRetorno = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR");
const QString kSeqRomaneio = QStringLiteral("ZERIX_VEN.SQ_ROMANEIO");
const QString kSeqRoteirizado = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO");
const QString kSeqInconsistencia = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON");

// Mirrors the SQL's REPLACE(TRIM(...), '-', ' ') so both sides are compared alike: " ABC-1234 "
// becomes "ABC 1234".
QString placaComparavel(const QString &placa) {
    return placa.trimmed().replace(QLatin1Char('-'), QLatin1Char(' '));
}

} // namespace

bool RotasRavex::obterRotas(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Localizando Rotas"));
    const FalhaOperacao f{QStringLiteral("obterRotas"), QStringLiteral("Atualização de Rotas Pendente"),
                          QStringLiteral("Atenção! Falha na Atualização de Rotas - ")};
    // recursoVerificado supplies the resource URL and, when one is stored, the start of the
    // polling window.
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // With no stored start, the window begins at midnight of the server's date. Either way it
    // spans one day, from inicio to inicio plus one day, both sent as ISO dates and URL-encoded.
    const QDateTime inicio = registro.dataInicial.value_or(DataHoraServidor(c_.banco()).date().startOfDay());
    const QString url = registro.recurso + QStringLiteral("pDataInicial=") + CodificaUrl(dataIso(inicio)) +
                        QStringLiteral("&pDataFinal=") + CodificaUrl(dataIso(inicio.addDays(1)));
    const RespostaMonitoramento resposta = c_.executa(MetodoHttp::Get, url, {}, f);
    // A non-success reply and a body LeRotas cannot read both go to falhaGrave with this
    // operation's labels.
    if (!resposta.sucessoRavex())
        c_.falhaGrave(f, resposta, QString());
    QList<RotaRavex> rotas;
    try {
        rotas = LeRotas(*resposta.json);
    } catch (const Erro &) {
        c_.falhaGrave(f, resposta, QString());
    }
    // Every route of the reply is processed, each in its own transaction: an order rejected in
    // one route takes nothing from the others. Only when all were processed does the log row
    // below move the polling window past them.
    bool todosAceitos = true;
    if (rotas.isEmpty()) {
        c_.exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), CorLog::Destaque);
    } else {
        c_.exibirLog(QStringLiteral("Rotas Localizadas"));
        for (const RotaRavex &rota : rotas)
            if (!importaRota(idApi, rota, f, resposta))
                todosAceitos = false;
    }
    // Written whether or not any route came back, keyed by the reply's id field.
    c_.gravarLog(recurso, kConsulta, QStringLiteral("Rotas finalizada e Concluído"), resposta,
                 QStringLiteral("{}"), getCamposJsonString(resposta.texto, QStringLiteral("id")));
    // false when any route had a rejected order; routes skipped as already imported count as
    // accepted.
    return todosAceitos;
}

bool RotasRavex::importaRota(qint64 idApi, const RotaRavex &rota, const FalhaOperacao &falha,
                             const RespostaMonitoramento &resposta) {
    c_.exibirLog(QStringLiteral("Iniciando Roteirização"));
    // Returning true lets a repeated poll of the same window pass over routes stored earlier
    // without counting them as failures.
    if (rotaJaImportada(rota.id)) {
        c_.exibirLog(QStringLiteral("Roteirização id: ") + rota.id + QStringLiteral(" já importada..."),
                     CorLog::Destaque);
        return true;
    }
    const BancoDados &banco = c_.banco();
    // A blank default freight modality is stored as "0".
    const QString frete =
        c_.parametros.fretePadrao.trimmed().isEmpty() ? QStringLiteral("0") : c_.parametros.fretePadrao;
    // The manifest number is drawn before the vehicle check so the inconsistency row can name it.
    // It is also kept in the conversation because vinculaPedido reads it back from there.
    const qint64 romaneio = static_cast<qint64>(Sequence(banco, kSeqRomaneio));
    c_.vSequencialRomaneio = static_cast<double>(romaneio);
    const qint64 veiculo = codigoVeiculo(rota.placa);
    // Zero means no active vehicle matches the plate. The inconsistency row is inserted before any
    // transaction is opened, and falhaGrave is called after it.
    if (veiculo == 0) {
        Consulta insere(banco, kSqlInsereInconsistencia.arg(banco.dialeto().dataHoraServidor()));
        insere
            .vincula(QStringLiteral(":ID_INCONSISTENCIA"),
                     static_cast<qint64>(Sequence(banco, kSeqInconsistencia)))
            .vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
            .vincula(QStringLiteral(":DESCRICAO"), QStringLiteral("Veículo não cadastrado."))
            .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
            .vincula(QStringLiteral(":PLACA"), rota.placa)
            .executa();
        c_.exibirLog(kVeiculoNaoCadastradoRavex, CorLog::Vermelho);
        c_.falhaGrave(falha, resposta, QString());
    }
    // obterItensRota builds its URL from vIdRota, so this must be set before that call.
    vIdRota = rota.id;
    // From here until confirma, the route-return row, the manifest and every order link belong to
    // this one transaction.
    Transacao transacao(banco);
    const qint64 idRetorno = static_cast<qint64>(Sequence(banco, kSeqRetorno));
    const QString agora = banco.dialeto().dataHoraServidor();
    Consulta(banco, kSqlInsereRetorno.arg(agora))
        .vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .vincula(QStringLiteral(":NOME_ARQUIVO"), kNomeArquivoRavex)
        .executa();
    // The distance arrives in metres and is stored as KM_FINAL in kilometres: 12500 becomes 12.5.
    Consulta(banco, kSqlInsereRomaneio.arg(agora))
        .vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
        .vincula(QStringLiteral(":ID_INTEGRACAO_RAVEX"), rota.id)
        .vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .vincula(QStringLiteral(":CODIGO_MODALIDADE_FRETE"), frete)
        .vincula(QStringLiteral(":KM_FINAL"), rota.distanciaMetros / 1000.0)
        .vincula(QStringLiteral(":USUARIO_VISTO"), UsuarioBanco(banco))
        .vincula(QStringLiteral(":CODIGO_VEICULO"), veiculo)
        .executa();
    // The flag is true only while the items are fetched. The catch clears it before rethrowing, so
    // an exception never leaves it set, and in that case confirma is never reached.
    c_.transacaoAberta = true;
    bool aceitos = false;
    try {
        aceitos = obterItensRota(idApi, QStringLiteral("obterItensRota"), rota.placa, idRetorno);
    } catch (...) {
        c_.transacaoAberta = false;
        throw;
    }
    c_.transacaoAberta = false;
    // Confirmed even when some orders were rejected: the manifest keeps the accepted ones, and
    // only the return value reports the rest.
    transacao.confirma();
    if (!aceitos) {
        c_.exibirLog(QStringLiteral("Roteirização id: ") + rota.id +
                         QStringLiteral(" importada com pedidos recusados..."),
                     CorLog::Destaque);
        return false;
    }
    c_.exibirLog(QStringLiteral("Roteirização id: ") + rota.id + QStringLiteral(" concluída..."),
                 CorLog::Verde);
    return true;
}

bool RotasRavex::obterItensRota(qint64 idApi, const QString &recurso, const QString &placa,
                                qint64 idRetornoRoteirizador) {
    c_.exibirLog(QStringLiteral("Localizando Ítens Rotas..."));
    const FalhaOperacao f{QStringLiteral("obterRotas"), QStringLiteral("Atualização de Ítens Rotas Pendente"),
                          QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ")};
    // The item resource's URL holds a :id_rota marker, which substituiMarcadores replaces with
    // vIdRota.
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, QStringLiteral("obterItensRotas"));
    const QString url =
        ConversaMonitoramento::substituiMarcadores(registro.recurso, {{QStringLiteral(":id_rota"), vIdRota}});
    const RespostaMonitoramento resposta = c_.executa(MetodoHttp::Get, url, {}, f);
    if (!resposta.sucessoRavex())
        c_.falhaGrave(f, resposta, QString());
    QList<ItemRotaRavex> itens;
    try {
        itens = LeItensRota(*resposta.json);
    } catch (const Erro &) {
        c_.falhaGrave(f, resposta, QString());
    }
    // The reply's id field keys every log row written for this route's items.
    const QString chave = getCamposJsonString(resposta.texto, QStringLiteral("id"));
    bool resultado = true;
    for (const ItemRotaRavex &item : itens) {
        // An empty reason means the order is accepted. Any other text is shown in red and logged
        // with kStatusFalha, and that item is skipped while later items are still processed.
        const QString motivo = motivoRecusa(item.numeroPedido);
        if (!motivo.isEmpty()) {
            c_.exibirLog(motivo, CorLog::Vermelho);
            resultado = false;
            c_.gravarLog(recurso, kConsulta, QStringLiteral("Atualização de Ítens Rotas Pendente"),
                         resposta.texto, url, chave, kStatusFalha, idApi);
            continue;
        }
        // Two writes per accepted order, both inside importaRota's transaction.
        vinculaPedido(item.numeroPedido, item.ordemCarregamento, placa, idRetornoRoteirizador);
        c_.gravarLog(recurso, kConsulta, QStringLiteral("Atualização de Ítens Rotas Concluído"), resposta,
                     url, chave);
    }
    return resultado;
}

qint64 RotasRavex::codigoVeiculo(const QString &placa) {
    Consulta busca(c_.banco(), kSqlVeiculoPorPlaca);
    busca.vincula(QStringLiteral(":PLACA"), placaComparavel(placa)).executa();
    // Only the first row is read. When there is none the result is 0, which importaRota treats as
    // an unregistered vehicle.
    return busca.proxima() ? busca.valor(QStringLiteral("CODIGO_EQUIPAMENTO")).toLongLong() : 0;
}

bool RotasRavex::rotaJaImportada(const QString &idRota) {
    Consulta busca(c_.banco(), kSqlRotaImportada);
    busca.vincula(QStringLiteral(":ID_INTEGRACAO_RAVEX"), idRota)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .executa();
    // No row, or a count of 0, means the route was not imported.
    return busca.proxima() && busca.numero(QStringLiteral("TOTAL")) > 0;
}

QString RotasRavex::motivoRecusa(qint64 pedido) {
    Consulta busca(c_.banco(), kSqlSituacaoPedido);
    busca.vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .executa();
    // The first failing check decides the message: the order is missing for the company, then it
    // is already on a manifest, then its situation is C or R, which the message calls cancelled.
    if (!busca.proxima())
        return QStringLiteral("Pedido não é da empresa corrente");
    if (!busca.nulo(QStringLiteral("SEQUENCIAL_ROMANEIO")))
        return QStringLiteral("Pedido já está vinculado a um romaneio");
    const QString situacao = busca.texto(QStringLiteral("SITUACAO")).trimmed();
    if (situacao == QStringLiteral("C") || situacao == QStringLiteral("R"))
        return QStringLiteral("Pedido cancelado");
    // An empty string means the order is accepted.
    return {};
}

// ordem is bound as given, both in the per-order row and on the order itself. The manifest number
// comes from c_.vSequencialRomaneio, which importaRota sets.
void RotasRavex::vinculaPedido(qint64 pedido, double ordem, const QString &placa, qint64 idRetorno) {
    const BancoDados &banco = c_.banco();
    Consulta(banco, kSqlInsereRoteirizado)
        .vincula(QStringLiteral(":ID"), static_cast<qint64>(Sequence(banco, kSeqRoteirizado)))
        .vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .vincula(QStringLiteral(":PLACA"), placa)
        .vincula(QStringLiteral(":ORDEM_CARREGAMENTO"), ordem)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .executa();
    Consulta(banco, kSqlVinculaPedido.arg(banco.dialeto().dataHoraServidor()))
        .vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), static_cast<qint64>(c_.vSequencialRomaneio))
        .vincula(QStringLiteral(":USUARIO"), UsuarioBanco(banco))
        .vincula(QStringLiteral(":ORDEM_CARREGAMENTO"), ordem)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), c_.vCodigoEmpresa)
        .executa();
}

} // namespace zerix::monitoramento
