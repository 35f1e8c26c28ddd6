/*
 * Imports Visilog routes from a JSON file inside one database transaction. For each route the
 * importer takes a manifest number from a sequence and inserts the ROMANEIO row with the vehicle's
 * carrier. It then links each order whose delivery sequence fits the route. A manifest left with
 * no linked order is deleted again. When the run ends with errors, the inconsistencies are read
 * back through the ZERIX.CLAUSULA_IN list under kChaveInconsistencias, the same key the run clears
 * before reading the file.
 */
#include "routing/U_ImportacaoVisilogRotas.h"

#include "routing/RotaRomaneio.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace zerix::rotas {

namespace {

using visilog::PedidoRotaVisilog;
using visilog::RotaVisilog;

// The CLAUSULA_IN key cleared at the start of importaRotasVisilog and used by
// kSqlInconsistenciasDaLista to select this run's inconsistencies.
constexpr int kChaveInconsistencias = 1;

// The Visilog manifest: transport 'TE', the freight mode as the parameters hold it, no FRETE and
// no toll, the route's plate and the carrier of the vehicle's owner. DATA and DATA_SAIDA are the
// database's clock (%1). The route return is recorded so that undoing it finds the manifest.
const QString kSqlInsereRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO "
    "(SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, "
    " LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, "
    " KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, "
    "NAO_POSSUI_BO, "
    " NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, "
    "USUARIO_VISTO, "
    " CODIGO_VEICULO, PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, ID_RETORNO_ROTEIRIZADOR) "
    "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, 0, 'TE', 0, 1, 0, "
    " 'L', 0, :CODIGO_MODALIDADE_FRETE, %1, %1, "
    " 0, 0, 0, 0, 0, 0, 0, 0, "
    " 0, 0, 0, 0, 0, :USUARIO_VISTO, "
    " :CODIGO_VEICULO, :PLACA_VEICULO, :SEQUENCIAL_TRANSPORTADORA, :ID_RETORNO_ROTEIRIZADOR)");

// Drops a manifest that ended with no linked order.
const QString kSqlExcluiRomaneio =
    QStringLiteral("DELETE FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// The carrier whose entity has the document of the vehicle's owner.
const QString kSqlTransportadoraDoVeiculo =
    QStringLiteral("SELECT T.SEQUENCIAL_TRANSPORTADORA FROM ZERIX_FRO.EQUIPAMENTO V "
                   "JOIN ZERIX_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = V.CODIGO_PROPRIETARIO "
                   "JOIN ZERIX_VEN.ENTIDADE E ON E.CPF_CNPJ = P.CNPJ_CPF "
                   "JOIN ZERIX_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE "
                   "WHERE V.CODIGO_EQUIPAMENTO = :CODIGO_VEICULO "
                   "ORDER BY T.SEQUENCIAL_TRANSPORTADORA LIMIT 1");

// Returns the inconsistencies whose ids are listed under :CHAVE, ordered by order and then by id.
const QString kSqlInconsistenciasDaLista = QStringLiteral(
    "SELECT I.ID_INCONSISTENCIA, I.SEQUENCIAL_ROMANEIO, I.SEQUENCIAL_PEDIDO, I.DESCRICAO_INCONSISTENCIA, "
    "       I.CODIGO_EMPRESA, I.DATA_IMPORTACAO, I.PLACA "
    "  FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I "
    " WHERE I.ID_INCONSISTENCIA IN (SELECT C.NUMERO FROM ZERIX.CLAUSULA_IN C WHERE C.CHAVE = :CHAVE) "
    " ORDER BY I.SEQUENCIAL_PEDIDO, I.ID_INCONSISTENCIA");

const QString kSequenciaRomaneio = QStringLiteral("ZERIX_VEN.SQ_ROMANEIO");

// Returns a null QVariant typed as Double, so a missing carrier is bound as a numeric NULL rather
// than an untyped invalid value.
QVariant nuloNumerico() {
    return QVariant(QMetaType(QMetaType::Double));
}

class ImportadorVisilog {
public:
    ImportadorVisilog(RotaRomaneio& rota, const ParametrosImportacao& parametros, Interacao& interacao,
                      Progresso& progresso)
        : rota_(rota), banco_(rota.banco()), parametros_(parametros), interacao_(interacao),
          progresso_(progresso) {}

    // Progress counts routes, not orders. Events are processed after each route so the window
    // stays responsive during long files.
    void importa(const QList<RotaVisilog>& rotas) {
        progresso_.inicia(static_cast<int>(rotas.size()), QStringLiteral("Importando rotas Visilog..."));
        int numero = 0;
        for (const RotaVisilog& rota : rotas) {
            importaRota(rota);
            ++numero;
            progresso_.avanca(
                numero,
                QStringLiteral("Importando rotas Visilog... rota %1 de %2").arg(numero).arg(rotas.size()));
            interacao_.processaEventos();
        }
    }

private:
    void importaRota(const RotaVisilog& rota) {
        // The number is taken even when the route is refused.
        const qint64 romaneio = qRound64(ProximoSequencial(banco_, kSequenciaRomaneio));
        // A route without a plate gets no ROMANEIO row: its inconsistency uses order 0, an empty
        // plate and the route code appended to the message.
        if (rota.placa.isEmpty()) {
            rota_.registraInconsistencia(romaneio, 0, kPlacaNaoCadastradaRota + rota.codigoRota, QString());
            rota_.contaErro();
            return;
        }
        // A missing vehicle is recorded but does not stop the route.
        const int veiculo = rota_.codigoVeiculo(rota.placa, romaneio);
        // The row is inserted even when veiculo is not positive; in that case the carrier is bound
        // as NULL.
        insereRomaneio(romaneio, rota.placa, veiculo);
        int vinculados = 0;
        for (const PedidoRotaVisilog& pedido : rota.pedidos)
            if (vincula(rota, pedido, romaneio))
                ++vinculados;
        // This covers routes with no orders, as well as routes whose orders were all out of
        // sequence or refused. The sequence number stays consumed, and inconsistencies already
        // registered still carry it.
        if (vinculados == 0)
            Consulta::executa(banco_, kSqlExcluiRomaneio,
                              {{QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio}});
    }

    // Returns true only when the order was linked. The sequence check runs before pedidoRecusado,
    // so an out-of-range order counts its error without reaching the refusal check.
    bool vincula(const RotaVisilog& rota, const PedidoRotaVisilog& pedido, qint64 romaneio) {
        // A delivery sequence outside the route gives no loading position to store.
        if (!visilog::sequenciaNaRotaVisilog(rota, pedido)) {
            rota_.registraInconsistencia(
                romaneio, pedido.sequencialPedido,
                kSequenciaForaDaRota.arg(pedido.sequenciaRota).arg(rota.pedidos.size()), rota.placa);
            rota_.contaErro();
            return false;
        }
        if (rota_.pedidoRecusado(rota.placa, pedido.sequencialPedido, romaneio))
            return false;
        PedidoRoteirizado roteirizado;
        roteirizado.sequencialPedido = pedido.sequencialPedido;
        roteirizado.placa = rota.placa;
        roteirizado.ordemCarregamento = static_cast<double>(visilog::ordemCarregamentoVisilog(rota, pedido));
        // The Visilog route code comes from the order, not from the route.
        roteirizado.codigoRotaVisilog = pedido.rotaVisilog;
        rota_.vinculaPedido(roteirizado, romaneio);
        return true;
    }

    // When several carriers share the owner's document, ORDER BY with LIMIT 1 picks the lowest
    // carrier number. No vehicle or no match gives a numeric NULL.
    QVariant transportadora(int veiculo) {
        if (veiculo <= 0)
            return nuloNumerico();
        Consulta busca(banco_, kSqlTransportadoraDoVeiculo);
        busca.vincula(QStringLiteral(":CODIGO_VEICULO"), veiculo).executa();
        if (!busca.proxima())
            return nuloNumerico();
        return busca.valor(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    }

    void insereRomaneio(qint64 romaneio, const QString& placa, int veiculo) {
        Consulta insere(banco_, kSqlInsereRomaneio.arg(banco_.dialeto().dataHoraServidor()));
        insere.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
            .vincula(QStringLiteral(":CODIGO_EMPRESA"), rota_.codigoEmpresa())
            .vincula(QStringLiteral(":CODIGO_MODALIDADE_FRETE"), parametros_.fretePadrao)
            .vincula(QStringLiteral(":USUARIO_VISTO"), rota_.usuario())
            .vincula(QStringLiteral(":CODIGO_VEICULO"), veiculo)
            .vincula(QStringLiteral(":PLACA_VEICULO"), placa)
            .vincula(QStringLiteral(":SEQUENCIAL_TRANSPORTADORA"), transportadora(veiculo))
            .vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), rota_.idRetorno())
            .executa();
    }

    RotaRomaneio& rota_;
    // Held by value, copied from the route's database handle; every query in the importer goes
    // through it.
    BancoDados banco_;
    const ParametrosImportacao& parametros_;
    Interacao& interacao_;
    Progresso& progresso_;
};

// Ends the progress and shows the failure message followed by the reason. The -1 id is the only
// outcome with a negative id.
ResultadoImportacaoRotas falhou(Interacao& interacao, Progresso& progresso, const QString& motivo) {
    progresso.termina();
    interacao.erro(kMensagemFalhaImportacao + motivo);
    return ResultadoImportacaoRotas{-1, {}, {}};
}

} // namespace

} // namespace zerix::rotas

using namespace zerix::rotas;

// Reads the inconsistencies listed under kChaveInconsistencias. Numeric columns are rounded to
// integers, so a NULL order or manifest number comes out as whatever consulta.numero yields for
// it, rounded.
QList<InconsistenciaRota> inconsistenciasVisilog(const BancoDados& banco) {
    Consulta consulta(banco, kSqlInconsistenciasDaLista);
    consulta.vincula(QStringLiteral(":CHAVE"), kChaveInconsistencias).executa();
    QList<InconsistenciaRota> lista;
    while (consulta.proxima()) {
        InconsistenciaRota inconsistencia;
        inconsistencia.idInconsistencia = qRound64(consulta.numero(QStringLiteral("ID_INCONSISTENCIA")));
        inconsistencia.sequencialRomaneio = qRound64(consulta.numero(QStringLiteral("SEQUENCIAL_ROMANEIO")));
        inconsistencia.sequencialPedido = qRound64(consulta.numero(QStringLiteral("SEQUENCIAL_PEDIDO")));
        inconsistencia.descricao = consulta.texto(QStringLiteral("DESCRICAO_INCONSISTENCIA"));
        inconsistencia.codigoEmpresa = qRound(consulta.numero(QStringLiteral("CODIGO_EMPRESA")));
        inconsistencia.dataImportacao = consulta.dataHora(QStringLiteral("DATA_IMPORTACAO"));
        inconsistencia.placa = consulta.texto(QStringLiteral("PLACA"));
        lista.append(inconsistencia);
    }
    return lista;
}

ResultadoImportacaoRotas importaRotasVisilog(const BancoDados& banco, int codigoEmpresa,
                                             const QString& arquivoJSon, Interacao& interacao,
                                             Progresso& progresso, const OpcoesImportacaoRotas& opcoes) {
    QList<zerix::visilog::RotaVisilog> rotas;
    try {
        // Runs inside the same try as the file read, so a failure here is reported through falhou
        // like any read error.
        LimpaClausulaIn(banco, kChaveInconsistencias);
        rotas = zerix::visilog::leRotasVisilog(arquivoJSon);
    } catch (const zerix::visilog::RespostaNaoEhListaVisilog& naoEhLista) {
        // Nothing to import: the (empty) window follows, with the reason shown first.
        interacao.erro(kMensagemFalhaImportacao + naoEhLista.mensagem());
        // Returns 0 rather than going through falhou, so the caller sees no -1 failure.
        return ResultadoImportacaoRotas{0, {}, {}};
    } catch (const std::exception& erro) {
        return falhou(interacao, progresso, mensagemDe(erro));
    }
    // No route: nothing is recorded and nothing was imported.
    if (rotas.isEmpty()) {
        interacao.aviso(kSemRotasVisilog);
        return ResultadoImportacaoRotas{0, {}, {}};
    }

    qint64 idRetorno = 0;
    int erros = 0;
    ResumoImportacao resumo;
    try {
        // The parameters are read before the transaction opens; a failure here also ends in
        // falhou.
        const ParametrosImportacao parametros = leParametrosImportacao(banco, codigoEmpresa, opcoes);
        Transacao transacao(banco);
        {
            RotaRomaneio rota(banco, codigoEmpresa, NormalizacaoPlaca::HifensEBrancos,
                              parametros.fretePadrao);
            rota.gravaInconsistenciasNaBase();
            // This id is stored on each inserted manifest as ID_RETORNO_ROTEIRIZADOR, and it is
            // returned only when the run had no errors.
            idRetorno = rota.iniciaRetorno(kNomeArquivoVisilog);
            ImportadorVisilog(rota, parametros, interacao, progresso).importa(rotas);
            erros = rota.erros();
            resumo = rota.resumo();
        }
        // What passed is kept even when other orders were refused.
        transacao.confirma();
    } catch (const std::exception& erro) {
        return falhou(interacao, progresso, mensagemDe(erro));
    }
    progresso.termina();
    // Success needs zero errors across all routes. One refused order or one route without a plate
    // sends the result down the error path.
    if (erros == 0) {
        if (opcoes.avisaImportado)
            interacao.informacao(kMensagemImportado);
        return ResultadoImportacaoRotas{idRetorno, {}, resumo};
    }
    // With errors the result id is 0 even though manifests were committed, and the inconsistency
    // list is read only after the commit.
    interacao.erro(kMensagemInconsistencias);
    // What passed was committed: the summary says what stays.
    return ResultadoImportacaoRotas{0, inconsistenciasVisilog(banco), resumo};
}
