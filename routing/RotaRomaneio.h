#pragma once

// Route to load manifest: what every route importer does with a route once it has read it.
// A route return row per run, a manifest (ZERIX_VEN.ROMANEIO) per route with the vehicle found by
// plate, the order checks with their inconsistencies, and for every good order a routed-order row
// and the order's link to the manifest. The run itself (one transaction, outcome messages and
// result) is executaImportacaoRotas.

#include "routing/ImportacaoRotas.h"

#include "platform/Erro.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

class Consulta;

namespace zerix::rotas {

// How a plate from the file and a vehicle's NUMERO_PLACA are compared: both sides go through the
// same normalisation.
enum class NormalizacaoPlaca {
    SemBrancos,          // blanks alone
    SemBrancosNemHifens, // PathFind and Roadnet: ABC-1234, ABC 1234 and ABC1234 are the same plate
    HifensEBrancos,      // Visilog: every "-" and every blank removed, nothing else trimmed
};

QString normalizaPlaca(const QString& placa, NormalizacaoPlaca normalizacao);

// Monitoring route identifiers an order gets from the monitored PathFind layout.
struct RotaMonitoramento {
    QString id;
    QString codigo;
    QString poi;
};

// An order that passed its checks, as it goes to the manifest.
struct PedidoRoteirizado {
    qint64 sequencialPedido = 0;
    QString placa;                  // routed-order PLACA: the plate as the line gives it
    double ordemCarregamento = 0;   // routed-order and order loading position
    bool gravaOrdemEntrega = false; // the order's ORDEM_ENTREGA too (Roadnet)
    std::optional<RotaMonitoramento> monitoramento;
    std::optional<qint64> codigoRotaVisilog; // routed-order CODIGO_ROTA_VISILOG (Visilog)
};

// The parameters of the company a run uses, read once.
struct ParametrosImportacao {
    QString fretePadrao;
    double idTipoDespesaPedagio = 0;
    bool atualizaCoordenadas = false;
    std::optional<double> idCategoriaViagem; // ID_CATEGORIA_VIAGEM, nullopt when null
};

ParametrosImportacao leParametrosImportacao(const BancoDados& banco, int codigoEmpresa,
                                            const OpcoesImportacaoRotas& opcoes);

class RotaRomaneio {
public:
    RotaRomaneio(const BancoDados& banco, int codigoEmpresa, NormalizacaoPlaca normalizacao, QString fretePadrao);
    ~RotaRomaneio();
    RotaRomaneio(const RotaRomaneio&) = delete;
    RotaRomaneio& operator=(const RotaRomaneio&) = delete;

    const BancoDados& banco() const { return banco_; }
    int codigoEmpresa() const { return codigoEmpresa_; }

    // The web-service importer's way (Visilog): every inconsistency is inserted into
    // ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS at once (in the run's transaction), and only key
    // list 1 is kept (no manifests under key 2, no route orders under key 3).
    void gravaInconsistenciasNaBase() { naBase_ = true; }

    // The run's route return row (SITUACAO 'F'); empties key lists 1 and 2 (Visilog: 1) first.
    qint64 iniciaRetorno(const QString& nomeArquivo);
    qint64 idRetorno() const { return idRetorno_; }

    // Opens a route: the previous route's orders leave key list 3, next manifest number, vehicle looked up by
    // plate (a missing one records "Veículo não cadastrado."), manifest inserted and added to key list 2.
    // Returns the manifest number; the vehicle code is romaneioAtual's.
    struct Romaneio {
        qint64 sequencial = 0;
        QString placa;
        int codigoVeiculo = 0;
    };
    const Romaneio& abreRomaneio(const QString& placa, double km, double valorPedagio);
    const Romaneio& romaneioAtual() const { return romaneio_; }

    // Vehicle code of the active vehicle with this plate; 0 (and "Veículo não cadastrado." with
    // order 0) when there is none.
    int codigoVeiculo(const QString& placa, qint64 romaneio);

    // The three order checks; each records its inconsistency when it fails.
    bool pedidoNaoEhEmpresaCorrente(const QString& placa, qint64 pedido, qint64 romaneio);
    bool pedidoTemRomaneio(const QString& placa, qint64 pedido, qint64 romaneio);
    bool pedidoCancelado(const QString& placa, qint64 pedido, qint64 romaneio);
    // The three in order, stopping at the first that fails; a failure counts one error.
    bool pedidoRecusado(const QString& placa, qint64 pedido, qint64 romaneio);

    void limpaInconsistenciaPedido(qint64 pedido, qint64 romaneio);
    void registraInconsistencia(qint64 romaneio, qint64 pedido, const QString& descricao, const QString& placa);

    // Routed-order row, the order's link to the manifest, the order in key list 3.
    void vinculaPedido(const PedidoRoteirizado& pedido, qint64 romaneio);

    // What the run has stored so far: manifests opened or given orders, orders linked.
    const ResumoImportacao& resumo() const { return resumo_; }

    void contaErro() { ++erros_; }
    int erros() const { return erros_; }
    const QList<InconsistenciaRota>& inconsistencias() const { return inconsistencias_; }

    // End of a clean run: the file's bytes on the route return, the manifests' orders renumbered.
    void gravaArquivo(const QByteArray& bytes);
    void AjustaOrdemPedidos();
    // Key list 3 as the run leaves it: the orders of the last route (kept in memory while the
    // routes are built).
    void gravaPedidosDaRota();

    // The user name stamped on rows, read once per run.
    const QString& usuario();

private:
    struct SituacaoPedido {
        bool daEmpresa = false;
        std::optional<qint64> romaneio; // manifest the order is on
        bool canceladoOuReprovado = false;
    };
    // The order's row locked, then read: the checks see what a concurrent import committed.
    SituacaoPedido situacaoPedido(qint64 pedido);
    void bloqueiaPedido(qint64 pedido);
    bool recusa(const QString& placa, qint64 pedido, qint64 romaneio, const QString& descricao);
    bool naoEhDaEmpresa(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio);
    bool temRomaneio(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio);
    bool cancelado(const SituacaoPedido& s, const QString& placa, qint64 pedido, qint64 romaneio);

    void registraNaLista(int chave, qint64 valor);
    void registraRomaneio(qint64 romaneio);
    Consulta& consulta(std::unique_ptr<Consulta>& guardada, const QString& sql);

    BancoDados banco_;
    int codigoEmpresa_;
    NormalizacaoPlaca normalizacao_;
    QString fretePadrao_;
    qint64 idRetorno_ = 0;
    Romaneio romaneio_;
    int erros_ = 0;
    QList<InconsistenciaRota> inconsistencias_;
    ResumoImportacao resumo_;
    std::optional<QString> usuario_;
    bool naBase_ = false;
    bool listaDaRotaIniciada_ = false;
    QList<qint64> pedidosDaRota_;

    // Statements run once per order are prepared once per run.
    std::unique_ptr<Consulta> qBloqueiaPedido_, qSituacaoPedido_, qGravaNaLista_, qInsereRoteirizado_,
        qVinculaPedido_, qListaChave_, qInsereInconsistencia_;
};

// A savepoint inside the run's transaction: statements whose failure the importer records as an
// inconsistency (instead of ending the run) are undone alone, and the transaction stays usable
// (PostgreSQL refuses every statement after an error until the savepoint is rolled back).
class PontoSalvamento {
public:
    PontoSalvamento(const BancoDados& banco, QString nome);
    ~PontoSalvamento();
    PontoSalvamento(const PontoSalvamento&) = delete;
    PontoSalvamento& operator=(const PontoSalvamento&) = delete;
    void libera();
    void desfaz();

private:
    void executa(const QString& sql) const;

    BancoDados banco_;
    QString nome_;
    bool aberto_ = true;
};

// How an importer's work ended inside the transaction.
enum class FimImportacao {
    Normal,
    // Monitored PathFind layout: the last order line read has another idRoute than its route.
    IdRouteDivergente,
};

struct EtapasImportacao {
    // The file's bytes and the parse into records, before the transaction starts.
    std::function<QByteArray()> leBytes;
    std::function<void(const QByteArray&)> interpreta;
    // Reads the company's parameters (inside the run's error handling).
    std::function<ParametrosImportacao()> parametros;
    // The routes of the file, inside the transaction.
    std::function<FimImportacao(RotaRomaneio&, const ParametrosImportacao&)> importa;
    // OpcoesImportacaoRotas::avisaImportado.
    bool avisaImportado = true;
};

// The run: one transaction for everything; errors counted -> rollback, message, 0; no error ->
// file bytes stored, orders renumbered, commit, "Arquivo importado com sucesso!", the route
// return key; an exception -> rollback, "Não foi possível importar o arquivo. Ocorreu o seguinte
// erro: ...", -1.
ResultadoImportacaoRotas executaImportacaoRotas(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                                NormalizacaoPlaca normalizacao, Interacao& interacao,
                                                Progresso& progresso, const EtapasImportacao& etapas);

// Outcome texts.
inline const QString kMensagemImportado = QStringLiteral("Arquivo importado com sucesso!");
inline const QString kMensagemInconsistencias = QStringLiteral(
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.");
inline const QString kMensagemFalhaImportacao =
    QStringLiteral("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ");
inline const QString kMensagemIdRoute = QStringLiteral("Atenção, todos os pedidos devem ter o mesmo idRoute.");
inline const QString kMensagemNaoEhArquivo = QStringLiteral("O caminho informado não é um arquivo.");
inline const QString kVeiculoNaoCadastrado = QStringLiteral("Veículo não cadastrado.");

// Reads a whole route file; a file that cannot be read raises Erro with the reason. Only a regular
// file is read (a device or a pipe is refused before it is opened), and never more than the size
// limit, whatever the file system says the size is.
QByteArray leArquivoRota(const QString& caminho);

} // namespace zerix::rotas
