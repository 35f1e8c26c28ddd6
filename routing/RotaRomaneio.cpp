/*
 * Turns one imported route file into manifests and order links, all inside one database
 * transaction. executaImportacaoRotas reads and interprets the file, then opens the transaction
 * and creates a RotaRomaneio. On that object, iniciaRetorno must come first because every later
 * statement binds its return id. For each route, abreRomaneio opens a manifest, pedidoRecusado
 * screens each order and vinculaPedido links it. When no error was counted, the file bytes, the
 * order adjustment and key list 3 are written before confirming. Statements that repeat per order
 * are prepared once and kept in member slots. PontoSalvamento wraps a savepoint, and leArquivoRota
 * reads the file under a size cap.
 */
#include "routing/RotaRomaneio.h"

#include "routing/LeituraArquivoRota.h"

#include "platform/ErroSistema.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace zerix::rotas {

namespace {

// Key lists of ZERIX.CLAUSULA_IN during a run.
constexpr int kChaveInconsistencias = 1;
// Manifests opened in the run. AjustaOrdemPedidos reads them back to run the ordering procedure on
// each one.
constexpr int kChaveRomaneios = 2;
// Orders of the route being built. They are kept in memory and written by gravaPedidosDaRota.
constexpr int kChavePedidosDaRota = 3;

// A route file larger than this is not a route file (and would not fit a BLOB comfortably).
constexpr qint64 kTamanhoMaximoArquivo = 256LL * 1024 * 1024;

// Only the first row for the company is read. Without a row, ParametrosImportacao keeps its
// defaults.
const QString kSqlParametros = QStringLiteral(
    "SELECT FRETE_PADRAO, ID_TIPO_DESPESA_PEDAGIO, ATUALIZAR_COORDENADAS_CLIENTE, ID_CATEGORIA_VIAGEM "
    "FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// The return row starts without the file. kSqlGravaArquivo fills ARQUIVO only when the run has no
// errors.
const QString kSqlInsereRetorno = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR "
    "(ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) "
    "VALUES (:ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :NOME_ARQUIVO, 'F')");

// DATA and DATA_SAIDA are the database's own clock (%1). The manifest also records the route
// return that created it, so that undoing the return finds it even when no order was linked.
const QString kSqlInsereRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO "
    "(SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, "
    " LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, "
    " KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
    " NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, "
    " CODIGO_VEICULO, VALOR_PEDAGIO, ID_RETORNO_ROTEIRIZADOR) "
    "VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, 0, 'PR', 0, 1, 0, "
    " 'L', 0, :CODIGO_MODALIDADE_FRETE, 'E', %1, %1, "
    " :KM_FINAL, 0, 0, 0, 0, 0, 0, 0, "
    " 0, 0, 0, 0, 0, :USUARIO_VISTO, "
    " :CODIGO_VEICULO, :VALOR_PEDAGIO, :ID_RETORNO_ROTEIRIZADOR)");

// The vehicle's plate goes through the same normalisation as the file's (normalizaPlaca).
const QString kSqlVeiculoPorPlaca = QStringLiteral(
    "SELECT E.CODIGO_EQUIPAMENTO FROM ZERIX_FRO.EQUIPAMENTO E "
    "LEFT JOIN ZERIX_FIS.BEM B ON B.ID_BEM = E.ID_BEM "
    "LEFT JOIN ZERIX_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
    "WHERE E.ATIVO_INATIVO = 'A' AND %1 = :PLACA "
    "ORDER BY E.CODIGO_EQUIPAMENTO LIMIT 1");
// Used with NormalizacaoPlaca::SemBrancos, where normalizaPlaca keeps hyphens.
const QString kPlacaSemBrancos = QStringLiteral("REPLACE(E.NUMERO_PLACA, ' ', '')");
// Used with every other mode, which also drops hyphens from the file's plate.
const QString kPlacaSemBrancosNemHifens = QStringLiteral("REPLACE(REPLACE(E.NUMERO_PLACA, '-', ''), ' ', '')");

// What the three order checks look at, in one read: whether the order is the company's, the
// manifest it is on (when that manifest exists) and its state.
const QString kSqlSituacaoPedido = QStringLiteral(
    "SELECT P.SITUACAO, R.SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO P "
    "LEFT JOIN ZERIX_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
    "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Locks the order's row (%1: the dialect's lock suffix) until the run's transaction ends. A second
// import that routes the same order meanwhile waits here, and its check then sees the manifest
// the first one linked the order to.
const QString kSqlBloqueiaPedido =
    QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO "
                   "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA%1");

// Key lists take plain numbers here (GravaClausulaIn's NUMERO column), prepared once per run.
const QString kSqlGravaNaLista =
    QStringLiteral("INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)");

// Filtered by order only, so it removes that order's inconsistencies from any earlier return.
const QString kSqlLimpaInconsistenciaPedido =
    QStringLiteral("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// %1 is the dialect's next-value expression, so the database assigns the id inside the insert
// instead of through proximo.
const QString kSqlInsereRoteirizado = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
    "(ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
    " SEQUENCIAL_PEDIDO, CODIGO_ROTA_VISILOG) "
    "VALUES (%1, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, :ORDEM_CARREGAMENTO, :SEQUENCIAL_PEDIDO, "
    " :CODIGO_ROTA_VISILOG)");

// Executed only when naBase_ is set. Otherwise inconsistencies live in memory and in key list 1.
const QString kSqlInsereInconsistencia = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
    "(ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
    " DATA_IMPORTACAO, PLACA) "
    "VALUES (:ID_INCONSISTENCIA, :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO, :DESCRICAO_INCONSISTENCIA, "
    " :CODIGO_EMPRESA, :DATA_IMPORTACAO, :PLACA)");

// The order's link to the manifest (%1: server clock). ORDEM_ENTREGA and the monitoring
// identifiers keep their value unless the importer brings new ones (:GRAVA_* = 1).
const QString kSqlVinculaPedido = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET "
    " SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
    " USUARIO_INCLUSAO_ROMANEIO = :USUARIO, "
    " DATA_INCLUSAO_ROMANEIO = %1, "
    " ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO, "
    " ORDEM_ENTREGA = CASE WHEN :GRAVA_ORDEM_ENTREGA = 1 THEN :ORDEM_ENTREGA ELSE ORDEM_ENTREGA END, "
    " ROTA_MONITORAMENTO_ID = CASE WHEN :GRAVA_ROTA = 1 THEN :ROTA_ID ELSE ROTA_MONITORAMENTO_ID END, "
    " ROTA_MONITORAMENTO_CODIGO = CASE WHEN :GRAVA_ROTA = 1 THEN :ROTA_CODIGO ELSE ROTA_MONITORAMENTO_CODIGO END, "
    " ROTA_MONITORAMENTO_POI = CASE WHEN :GRAVA_ROTA = 1 THEN :ROTA_POI ELSE ROTA_MONITORAMENTO_POI END "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

const QString kSqlGravaArquivo = QStringLiteral(
    "UPDATE ZERIX_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");

// Ascending, so the ordering procedure runs over manifests in number order.
const QString kSqlListaChave =
    QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO");
const QString kRotinaAjustaSequencia = QStringLiteral("ZERIX_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS");

// Each id below comes from its own database sequence.
const QString kSequenciaRetorno = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR");
const QString kSequenciaRomaneio = QStringLiteral("ZERIX_VEN.SQ_ROMANEIO");
const QString kSequenciaRoteirizado = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO");
const QString kSequenciaInconsistencia = QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON");

// The sequence value is rounded to the nearest integer.
qint64 proximo(const BancoDados& banco, const QString& sequencia) {
    return qRound64(ProximoSequencial(banco, sequencia));
}

// Null of a numeric column.
QVariant nuloNumerico() { return QVariant(QMetaType(QMetaType::Double)); }

// Returns whether at least one row came back. It then reads every remaining row, so a kept
// statement has finished its result before it runs again.
bool temLinha(Consulta& consulta) {
    const bool tem = consulta.proxima();
    while (consulta.proxima()) {
    }
    return tem;
}

} // namespace

// Example: " ABC-1234 " gives "ABC-1234" with SemBrancos and "ABC1234" with any other mode.
// HifensEBrancos skips trimmed() and relies on the removal of spaces alone, so tabs or line breaks
// at the ends stay.
QString normalizaPlaca(const QString& placa, NormalizacaoPlaca normalizacao) {
    QString normal = normalizacao == NormalizacaoPlaca::HifensEBrancos ? placa : placa.trimmed();
    normal.remove(QLatin1Char(' '));
    if (normalizacao != NormalizacaoPlaca::SemBrancos)
        normal.remove(QLatin1Char('-'));
    return normal;
}

// Reads the company's row first, then the options override freight and toll type when they are
// set. ATUALIZAR_COORDENADAS_CLIENTE counts as true only when it rounds to 1. A null
// ID_CATEGORIA_VIAGEM leaves that field at its default.
ParametrosImportacao leParametrosImportacao(const BancoDados& banco, int codigoEmpresa,
                                            const OpcoesImportacaoRotas& opcoes) {
    ParametrosImportacao parametros;
    Consulta consulta(banco, kSqlParametros);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa).executa();
    if (consulta.proxima()) {
        parametros.fretePadrao = consulta.texto(QStringLiteral("FRETE_PADRAO"));
        parametros.idTipoDespesaPedagio = consulta.numero(QStringLiteral("ID_TIPO_DESPESA_PEDAGIO"));
        parametros.atualizaCoordenadas = qRound(consulta.numero(QStringLiteral("ATUALIZAR_COORDENADAS_CLIENTE"))) == 1;
        if (!consulta.nulo(QStringLiteral("ID_CATEGORIA_VIAGEM")))
            parametros.idCategoriaViagem = consulta.numero(QStringLiteral("ID_CATEGORIA_VIAGEM"));
    }
    if (opcoes.fretePadrao)
        parametros.fretePadrao = *opcoes.fretePadrao;
    if (opcoes.idTipoDespesaPedagio)
        parametros.idTipoDespesaPedagio = *opcoes.idTipoDespesaPedagio;
    return parametros;
}

RotaRomaneio::RotaRomaneio(const BancoDados& banco, int codigoEmpresa, NormalizacaoPlaca normalizacao,
                           QString fretePadrao)
    : banco_(banco), codigoEmpresa_(codigoEmpresa), normalizacao_(normalizacao),
      fretePadrao_(std::move(fretePadrao)) {}

RotaRomaneio::~RotaRomaneio() = default;

// Prepares the statement on first use and keeps it in the given slot. Once the slot is filled, the
// sql of later calls is ignored, so each slot must always be used with the same text.
Consulta& RotaRomaneio::consulta(std::unique_ptr<Consulta>& guardada, const QString& sql) {
    if (!guardada)
        guardada = std::make_unique<Consulta>(banco_, sql);
    return *guardada;
}

// Queried from the database once per object, then cached.
const QString& RotaRomaneio::usuario() {
    if (!usuario_)
        usuario_ = UsuarioBanco(banco_);
    return *usuario_;
}

void RotaRomaneio::registraNaLista(int chave, qint64 valor) {
    consulta(qGravaNaLista_, kSqlGravaNaLista)
        .vincula(QStringLiteral(":CHAVE"), chave)
        .vincula(QStringLiteral(":NUMERO"), valor)
        .executa();
}

// Key list 1 is always emptied. Key list 2 is emptied only when naBase_ is not set. The new id is
// stored for later inserts (manifests, routed orders, file) and also returned.
qint64 RotaRomaneio::iniciaRetorno(const QString& nomeArquivo) {
    LimpaClausulaIn(banco_, kChaveInconsistencias);
    if (!naBase_)
        LimpaClausulaIn(banco_, kChaveRomaneios);
    idRetorno_ = proximo(banco_, kSequenciaRetorno);
    Consulta insere(banco_, kSqlInsereRetorno);
    insere.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno_)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .vincula(QStringLiteral(":DATA_IMPORTACAO"), DataHoraServidor(banco_))
        .vincula(QStringLiteral(":NOME_ARQUIVO"), nomeArquivo)
        .executa();
    return idRetorno_;
}

const RotaRomaneio::Romaneio& RotaRomaneio::abreRomaneio(const QString& placa, double km, double valorPedagio) {
    // Key list 3 holds the orders of the route being built. The previous route's orders are
    // forgotten here and the list is written once, when the run ends (gravaPedidosDaRota): emptying
    // it in the base for every route of a long file inside one transaction leaves the next route's
    // statements walking past every row deleted before (PostgreSQL), so each route cost more.
    if (!listaDaRotaIniciada_) {
        // Emptied only on the first route of the run.
        LimpaClausulaIn(banco_, kChavePedidosDaRota);
        listaDaRotaIniciada_ = true;
    }
    // Leaves only the orders of this route in memory, so gravaPedidosDaRota writes the ones
    // collected since the last call here.
    pedidosDaRota_.clear();
    romaneio_ = Romaneio{};
    // The number is taken before the vehicle lookup, so an unknown plate's inconsistency already
    // names this manifest.
    romaneio_.sequencial = proximo(banco_, kSequenciaRomaneio);
    romaneio_.placa = placa;
    // Returns 0 when the plate is blank or matches no active vehicle. 0 is then bound as a null
    // CODIGO_VEICULO.
    romaneio_.codigoVeiculo = codigoVeiculo(placa, romaneio_.sequencial);

    // A blank default freight is stored as "0".
    const QString frete = fretePadrao_.trimmed().isEmpty() ? QStringLiteral("0") : fretePadrao_;
    // The dialect's server-clock expression fills both DATA and DATA_SAIDA.
    Consulta insere(banco_, kSqlInsereRomaneio.arg(banco_.dialeto().dataHoraServidor()));
    insere.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio_.sequencial)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .vincula(QStringLiteral(":CODIGO_MODALIDADE_FRETE"), frete)
        .vincula(QStringLiteral(":KM_FINAL"), km)
        .vincula(QStringLiteral(":USUARIO_VISTO"), usuario())
        .vincula(QStringLiteral(":CODIGO_VEICULO"),
                 romaneio_.codigoVeiculo > 0 ? QVariant(romaneio_.codigoVeiculo) : nuloNumerico())
        .vincula(QStringLiteral(":VALOR_PEDAGIO"), valorPedagio)
        .vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno_)
        .executa();
    // Recorded in key list 2 for AjustaOrdemPedidos and in the summary, even before any order is
    // linked.
    registraNaLista(kChaveRomaneios, romaneio_.sequencial);
    registraRomaneio(romaneio_.sequencial);
    // The reference is to the member, which the next abreRomaneio overwrites.
    return romaneio_;
}

// Kept ascending and without repeats; an order usually goes to the manifest opened last.
void RotaRomaneio::registraRomaneio(qint64 romaneio) {
    QList<qint64>& romaneios = resumo_.romaneios;
    if (!romaneios.isEmpty() && romaneios.constLast() == romaneio)
        return;
    // Example: with [27, 29], 28 lands before 29 and gives [27, 28, 29]. Adding 29 again finds it
    // and changes nothing.
    const auto posicao = std::lower_bound(romaneios.begin(), romaneios.end(), romaneio);
    if (posicao == romaneios.end() || *posicao != romaneio)
        romaneios.insert(posicao, romaneio);
}

// Queries with the SQL expression that matches normalizaPlaca's mode. Only the lowest active
// equipment code is taken. With no match, an inconsistency with order 0 and the plate as written
// in the file is recorded.
int RotaRomaneio::codigoVeiculo(const QString& placa, qint64 romaneio) {
    const QString normal = normalizaPlaca(placa, normalizacao_);
    if (!normal.isEmpty()) {
        const QString expressao =
            normalizacao_ == NormalizacaoPlaca::SemBrancos ? kPlacaSemBrancos : kPlacaSemBrancosNemHifens;
        Consulta busca(banco_, kSqlVeiculoPorPlaca.arg(expressao));
        busca.vincula(QStringLiteral(":PLACA"), normal).executa();
        if (busca.proxima())
            return qRound(busca.numero(QStringLiteral("CODIGO_EQUIPAMENTO")));
    }
    registraInconsistencia(romaneio, 0, kVeiculoNaoCadastrado, placa);
    return 0;
}

void RotaRomaneio::bloqueiaPedido(qint64 pedido) {
    const QString bloqueio = banco_.dialeto().bloqueiaLinhas();
    // An empty suffix means the dialect has no row lock, so nothing is executed.
    if (bloqueio.isEmpty())
        return; // one writing transaction at a time over the whole base
    Consulta &trava = consulta(qBloqueiaPedido_, kSqlBloqueiaPedido.arg(bloqueio));
    trava.vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .executa();
    // The lock is held by the transaction. The rows are only read to completion.
    temLinha(trava);
}

// Locks the order before reading, so the manifest seen is the one current for the lock holder.
// With no row for this order and company, daEmpresa stays false and the other fields keep their
// defaults.
RotaRomaneio::SituacaoPedido RotaRomaneio::situacaoPedido(qint64 pedido) {
    bloqueiaPedido(pedido);
    Consulta &busca = consulta(qSituacaoPedido_, kSqlSituacaoPedido);
    busca.vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .executa();
    SituacaoPedido situacao;
    if (busca.proxima()) {
        situacao.daEmpresa = true;
        const QString estado = busca.texto(QStringLiteral("SITUACAO")).trimmed();
        // The state is trimmed, so a padded "C " still counts as cancelled.
        situacao.canceladoOuReprovado = estado == QLatin1String("C") || estado == QLatin1String("R");
        if (!busca.nulo(QStringLiteral("SEQUENCIAL_ROMANEIO")))
            situacao.romaneio = qRound64(busca.numero(QStringLiteral("SEQUENCIAL_ROMANEIO")));
    }
    temLinha(busca);
    return situacao;
}

// Always true, so each check can be written as condition && recusa and chained with ||.
bool RotaRomaneio::recusa(const QString& placa, qint64 pedido, qint64 romaneio, const QString& descricao) {
    limpaInconsistenciaPedido(pedido, romaneio);
    registraInconsistencia(romaneio, pedido, descricao, placa);
    return true;
}

// When the condition does not hold, these checks return false without writing anything.
bool RotaRomaneio::naoEhDaEmpresa(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio) {
    return !s.daEmpresa && recusa(placa, pedido, romaneio, QStringLiteral("O pedido não é da empresa selecionada."));
}

bool RotaRomaneio::temRomaneio(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio) {
    return s.romaneio &&
           recusa(placa, pedido, romaneio, QStringLiteral("O pedido já está vinculado ao romaneio %1.").arg(*s.romaneio));
}

bool RotaRomaneio::cancelado(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio) {
    return s.canceladoOuReprovado &&
           recusa(placa, pedido, romaneio, QStringLiteral("O pedido está cancelado ou reprovado."));
}

// Each of these three does its own lock and read. pedidoRecusado shares one read instead.
bool RotaRomaneio::pedidoNaoEhEmpresaCorrente(const QString& placa, qint64 pedido, qint64 romaneio) {
    return naoEhDaEmpresa(situacaoPedido(pedido), placa, pedido, romaneio);
}

bool RotaRomaneio::pedidoTemRomaneio(const QString& placa, qint64 pedido, qint64 romaneio) {
    return temRomaneio(situacaoPedido(pedido), placa, pedido, romaneio);
}

bool RotaRomaneio::pedidoCancelado(const QString& placa, qint64 pedido, qint64 romaneio) {
    return cancelado(situacaoPedido(pedido), placa, pedido, romaneio);
}

bool RotaRomaneio::pedidoRecusado(const QString& placa, qint64 pedido, qint64 romaneio) {
    // One read serves the three checks; they are still applied in their order.
    const SituacaoPedido situacao = situacaoPedido(pedido);
    // Short-circuit order: company, then existing manifest, then cancellation. At most one
    // inconsistency is written per order, and the error is counted once.
    const bool recusado = naoEhDaEmpresa(situacao, placa, pedido, romaneio) ||
                          temRomaneio(situacao, placa, pedido, romaneio) ||
                          cancelado(situacao, placa, pedido, romaneio);
    if (recusado)
        contaErro();
    return recusado;
}

void RotaRomaneio::limpaInconsistenciaPedido(qint64 pedido, qint64 /*romaneio*/) {
    Consulta::executa(banco_, kSqlLimpaInconsistenciaPedido, {{QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido}});
}

// Always takes a sequence id, keeps the record in memory and adds its id to key list 1. The table
// row is written only when naBase_ is set.
void RotaRomaneio::registraInconsistencia(qint64 romaneio, qint64 pedido, const QString& descricao,
                                          const QString& placa) {
    InconsistenciaRota inconsistencia;
    inconsistencia.idInconsistencia = proximo(banco_, kSequenciaInconsistencia);
    inconsistencia.sequencialRomaneio = romaneio;
    inconsistencia.sequencialPedido = pedido;
    inconsistencia.descricao = descricao;
    inconsistencia.codigoEmpresa = codigoEmpresa_;
    inconsistencia.dataImportacao = DataHoraServidor(banco_);
    inconsistencia.placa = placa;
    inconsistencias_.append(inconsistencia);
    if (naBase_)
        consulta(qInsereInconsistencia_, kSqlInsereInconsistencia)
            .vincula(QStringLiteral(":ID_INCONSISTENCIA"), inconsistencia.idInconsistencia)
            .vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
            .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
            .vincula(QStringLiteral(":DESCRICAO_INCONSISTENCIA"), descricao)
            .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
            .vincula(QStringLiteral(":DATA_IMPORTACAO"), inconsistencia.dataImportacao)
            .vincula(QStringLiteral(":PLACA"), placa)
            .executa();
    registraNaLista(kChaveInconsistencias, inconsistencia.idInconsistencia);
}

// Inserts the routed-order row, then updates the order itself. A missing route code is stored as
// null. ORDEM_ENTREGA receives the loading order only when gravaOrdemEntrega is set.
void RotaRomaneio::vinculaPedido(const PedidoRoteirizado& pedido, qint64 romaneio) {
    const Dialeto& dialeto = banco_.dialeto();
    Consulta& insere = consulta(qInsereRoteirizado_, kSqlInsereRoteirizado.arg(dialeto.proximoValor(kSequenciaRoteirizado)));
    insere.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno_)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .vincula(QStringLiteral(":PLACA"), pedido.placa)
        .vincula(QStringLiteral(":ORDEM_CARREGAMENTO"), pedido.ordemCarregamento)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido.sequencialPedido)
        .vincula(QStringLiteral(":CODIGO_ROTA_VISILOG"),
                 pedido.codigoRotaVisilog ? QVariant(*pedido.codigoRotaVisilog) : nuloNumerico())
        .executa();

    const bool gravaRota = pedido.monitoramento.has_value();
    // Without monitoring data, default values are bound but the CASE keeps the columns' current
    // values because GRAVA_ROTA is 0.
    const RotaMonitoramento rota = pedido.monitoramento.value_or(RotaMonitoramento{});
    Consulta& vincula = consulta(qVinculaPedido_, kSqlVinculaPedido.arg(dialeto.dataHoraServidor()));
    vincula.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio)
        .vincula(QStringLiteral(":USUARIO"), usuario())
        .vincula(QStringLiteral(":ORDEM_CARREGAMENTO"), pedido.ordemCarregamento)
        .vincula(QStringLiteral(":GRAVA_ORDEM_ENTREGA"), pedido.gravaOrdemEntrega ? 1 : 0)
        .vincula(QStringLiteral(":ORDEM_ENTREGA"), pedido.ordemCarregamento)
        .vincula(QStringLiteral(":GRAVA_ROTA"), gravaRota ? 1 : 0)
        .vincula(QStringLiteral(":ROTA_ID"), rota.id)
        .vincula(QStringLiteral(":ROTA_CODIGO"), rota.codigo)
        .vincula(QStringLiteral(":ROTA_POI"), rota.poi)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido.sequencialPedido)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa_)
        .executa();
    // Zero rows means no order with this number for the company. The run then stops with an error,
    // and the routed row inserted above belongs to the transaction that is not confirmed.
    if (vincula.linhasAfetadas() != 1)
        throw Erro(QStringLiteral("O pedido %1 não pôde ser vinculado ao romaneio %2.")
                       .arg(pedido.sequencialPedido)
                       .arg(romaneio));
    if (!naBase_)
        pedidosDaRota_.append(pedido.sequencialPedido);
    // Counts linked orders and adds the manifest to the summary, kept sorted and without repeats.
    ++resumo_.pedidos;
    registraRomaneio(romaneio);
}

void RotaRomaneio::gravaPedidosDaRota() {
    // Writes key list 3 in one call, only when naBase_ is not set.
    if (!naBase_)
        GravaClausulaInNumeros(banco_, kChavePedidosDaRota, pedidosDaRota_);
}

void RotaRomaneio::gravaArquivo(const QByteArray& bytes) {
    Consulta::executa(banco_, kSqlGravaArquivo,
                      {{QStringLiteral(":ARQUIVO"), bytes}, {QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno_}});
}

// Reads the whole of key list 2 before any procedure call, so the list's query has finished when
// the procedure statements start. The procedure then runs once per manifest, using the dialect's
// call syntax.
void RotaRomaneio::AjustaOrdemPedidos() {
    QList<qint64> romaneios;
    {
        Consulta& lista = consulta(qListaChave_, kSqlListaChave);
        lista.vincula(QStringLiteral(":CHAVE"), kChaveRomaneios).executa();
        while (lista.proxima())
            romaneios.append(qRound64(lista.numero(QStringLiteral("NUMERO"))));
    }
    const QString sql = banco_.dialeto().chamaProcedimento(kRotinaAjustaSequencia, QStringLiteral(":ROMANEIO"));
    for (const qint64 romaneio : romaneios)
        Consulta::executa(banco_, sql, {{QStringLiteral(":ROMANEIO"), romaneio}});
}

// The name is concatenated into SQL text, so only a letter or underscore followed by letters,
// digits and underscores is accepted. "rota_1" passes and "rota-1" throws before any statement
// runs.
PontoSalvamento::PontoSalvamento(const BancoDados& banco, QString nome) : banco_(banco), nome_(std::move(nome)) {
    // The name is the program's constant; it goes into the statement text.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!simples.match(nome_).hasMatch())
        throw Erro(QStringLiteral("Nome de savepoint inválido: %1").arg(nome_));
    executa(QStringLiteral("SAVEPOINT ") + nome_);
}

// Rolls back only when neither libera nor desfaz has run.
PontoSalvamento::~PontoSalvamento() {
    if (!aberto_)
        return;
    try {
        desfaz();
    } catch (const std::exception&) {
        // The transaction itself will be rolled back by whoever sees the error that brought us here.
    }
}

// If the release throws, aberto_ stays set and the destructor still rolls back.
void PontoSalvamento::libera() {
    executa(QStringLiteral("RELEASE SAVEPOINT ") + nome_);
    aberto_ = false;
}

void PontoSalvamento::desfaz() {
    // Marked closed first, so a failing rollback is not tried again by the destructor.
    aberto_ = false;
    executa(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome_);
    // The release follows because rolling back to a savepoint keeps it defined.
    executa(QStringLiteral("RELEASE SAVEPOINT ") + nome_);
}

void PontoSalvamento::executa(const QString& sql) const {
    // Savepoint statements cannot be prepared on PostgreSQL; they carry no values.
    QSqlQuery query(banco_.conexao());
    if (!query.exec(sql)) {
        const QSqlError erro = query.lastError();
        // Uses the database's own message when it is not blank, and otherwise the driver's text.
        throw ErroBanco(erro.databaseText().trimmed().isEmpty() ? erro.text() : erro.databaseText().trimmed());
    }
}

QByteArray leArquivoRota(const QString &caminho) {
    // A device (/dev/zero) reports size 0 and never ends, a pipe blocks the open itself.
    const QFileInfo info(caminho);
    // A path that does not exist passes this check and fails at open with its own message.
    if (info.exists() && !info.isFile())
        throw Erro(kMensagemNaoEhArquivo);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                       .arg(caminho, DescricaoErroArquivo(caminho, arquivo.errorString())));
    // The limit counts what is read, in blocks: one buffer of the file's size, no doubling.
    QByteArray bytes;
    // The reported size is clamped to between 0 and the cap, plus one byte. For a 3 MiB file,
    // three 1 MiB reads fill the data, and the remaining byte of room lets the next read return 0
    // without growing the buffer.
    bytes.reserve(static_cast<qsizetype>(qBound<qint64>(0, arquivo.size(), kTamanhoMaximoArquivo) + 1));
    constexpr qint64 kBloco = 1 << 20;
    while (true) {
        const qsizetype lidos = bytes.size();
        // Checked before each read, so a file of exactly the cap is accepted. A larger file is
        // refused after at most one extra block has been read.
        if (lidos > kTamanhoMaximoArquivo)
            throw Erro(QStringLiteral(
                           "O arquivo \"%1\" é grande demais para um arquivo de rotas (mais de %2 bytes).")
                           .arg(caminho)
                           .arg(kTamanhoMaximoArquivo));
        // Within the room reserved for the size the file reported, then block by block.
        const qint64 livre = bytes.capacity() - lidos;
        // Reads within the reserved room, up to 1 MiB at a time, then in 1 MiB blocks once that
        // room is used.
        const qint64 pedido = livre > 0 ? qMin(livre, kBloco) : kBloco;
        bytes.resize(lidos + pedido);
        const qint64 n = arquivo.read(bytes.data() + lidos, pedido);
        if (n < 0)
            throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                           .arg(caminho, DescricaoErroArquivo(caminho, arquivo.errorString())));
        // Shrinks to what was actually read. A read of 0 bytes means end of file.
        bytes.resize(lidos + n);
        if (n == 0)
            break;
    }
    bytes.squeeze();
    return bytes;
}

// File reading, interpretation and parameters run before the transaction, so a file that is
// refused or broken never opens one. ArquivoRecusado is shown as information, and any other
// exception is shown as an error prefixed with the failure text. Both return -1 with empty lists.
// Otherwise the result is the return id when imported, 0 with the inconsistencies, or -1 with the
// inconsistencies when the route id diverges.
ResultadoImportacaoRotas executaImportacaoRotas(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                                NormalizacaoPlaca normalizacao, Interacao& interacao,
                                                Progresso& progresso, const EtapasImportacao& etapas) {
    enum class Desfecho { Importado, Inconsistencias, IdRoute };
    ResultadoImportacaoRotas resultado;
    Desfecho desfecho = Desfecho::Importado;
    try {
        const QByteArray bytes = etapas.leBytes();
        etapas.interpreta(bytes);
        const ParametrosImportacao parametros = etapas.parametros();

        Transacao transacao(banco);
        {
            // Created in an inner block, so it and its kept statements are destroyed before the
            // transaction is confirmed.
            RotaRomaneio rota(banco, codigoEmpresa, normalizacao, parametros.fretePadrao);
            rota.iniciaRetorno(QFileInfo(caminho).fileName());
            const FimImportacao fim = etapas.importa(rota, parametros);
            // Copied whether or not the run succeeds, so a run with errors still returns what was
            // found.
            resultado.inconsistencias = rota.inconsistencias();
            // With any counted error, the file, the ordering and key list 3 are not written, and
            // the transaction is left without confirmation.
            if (rota.erros() > 0) {
                desfecho = fim == FimImportacao::IdRouteDivergente ? Desfecho::IdRoute : Desfecho::Inconsistencias;
            } else {
                // Stored in the same transaction: a run cut short leaves no half-finished return.
                rota.gravaArquivo(bytes);
                rota.AjustaOrdemPedidos();
                // Written after the ordering procedure.
                rota.gravaPedidosDaRota();
                resultado.resultado = rota.idRetorno();
                resultado.resumo = rota.resumo();
            }
        }
        if (desfecho == Desfecho::Importado)
            transacao.confirma();
    } catch (const ArquivoRecusado& recusa) {
        progresso.termina();
        interacao.informacao(recusa.mensagem());
        return ResultadoImportacaoRotas{-1, {}, {}};
    } catch (const std::exception& erro) {
        progresso.termina();
        interacao.erro(kMensagemFalhaImportacao + mensagemDe(erro));
        return ResultadoImportacaoRotas{-1, {}, {}};
    }
    // Messages only after the transaction is closed: a dialog left open must not hold the base.
    progresso.termina();
    switch (desfecho) {
    case Desfecho::Importado:
        if (etapas.avisaImportado)
            interacao.informacao(kMensagemImportado);
        break;
    case Desfecho::Inconsistencias:
        resultado.resultado = 0;
        interacao.erro(kMensagemInconsistencias);
        break;
    case Desfecho::IdRoute:
        resultado.resultado = -1;
        interacao.erro(kMensagemIdRoute);
        break;
    }
    return resultado;
}

} // namespace zerix::rotas
