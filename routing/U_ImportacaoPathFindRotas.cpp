/*
 * Imports a PathFind route file into manifests (romaneios). importaPathFind gives
 * executaImportacaoRotas the stages: read the bytes, parse the lines for the layout, read the
 * import parameters, and run ImportadorPathFind over the lines in file order. A header line opens
 * a manifest and may post a toll expense. Polyline and order lines act on the manifest that
 * RotaRomaneio reports as current, so the order of lines matters. Each problem becomes an
 * inconsistency row plus an error count. In the monitored layout, the last order read decides
 * whether the run ends as IdRouteDivergente.
 */
#include "routing/U_ImportacaoPathFindRotas.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace zerix::rotas {

namespace {

// Each polyline line overwrites the column, so when a manifest has several polyline lines, the
// last one stays.
const QString kSqlGravaPolyline = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = :POLYLINE WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// atualizaCoordenadas reads this with a loop that keeps the last row it sees.
const QString kSqlLocalEntregaDoPedido =
    QStringLiteral("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString kSqlCoordenadasLocalEntrega = QStringLiteral(
    "UPDATE ZERIX_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE "
    "WHERE SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA");
const QString kSqlCoordenadasCliente = QStringLiteral(
    "UPDATE ZERIX_FIN.CLIENTE SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString kSqlTipoDespesa = QStringLiteral(
    "SELECT ID_GRUPO_DESPESA, NECESSITA_APROVACAO FROM ZERIX_FRO.TIPO_DESPESA "
    "WHERE SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA");
// When a manifest has several expenses, ORDER BY with LIMIT 1 picks the lowest
// SEQUENCIAL_CONTROLE. Both the check for an existing expense and the reread after writing use
// this query.
const QString kSqlDespesaDoRomaneio = QStringLiteral(
    "SELECT SEQUENCIAL_CONTROLE FROM ZERIX_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "ORDER BY SEQUENCIAL_CONTROLE LIMIT 1");
const QString kSqlAtualizaDespesa = QStringLiteral(
    "UPDATE ZERIX_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO, KM_INICIAL = :KM_INICIAL, "
    "KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA "
    "WHERE SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE");
const QString kSqlInsereDespesa = QStringLiteral(
    "INSERT INTO ZERIX_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, "
    "DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, "
    "ID_CATEGORIA_VIAGEM) VALUES (:SEQUENCIAL_CONTROLE, :CODIGO_EQUIPAMENTO, :CODIGO_PROPRIETARIO, :DATA_VIAGEM, "
    ":DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, :KM_FINAL, :SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM)");
// The company's own supplier: the one whose entity has the company's CNPJ.
const QString kSqlFornecedorDaEmpresa = QStringLiteral(
    "SELECT F.CODIGO_FORNECEDOR FROM ZERIX_MAT.FORNECEDOR F "
    "JOIN ZERIX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
    "JOIN ZERIX_FIS.EMPRESA EM ON EM.CGC = EN.CPF_CNPJ "
    "WHERE EM.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY F.CODIGO_FORNECEDOR LIMIT 1");
// %1: server clock, %2: database user.
const QString kSqlAtualizaItemDespesa = QStringLiteral(
    "UPDATE ZERIX_FRO.ITEM_LANCAMENTO_DESPESA SET DATA_OCORRENCIA = :DATA_OCORRENCIA, VALOR_DESPESA = :VALOR_DESPESA, "
    "ID_GRUPO_DESPESA = :ID_GRUPO_DESPESA, ORIGEM = 'A', CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, "
    "SITUACAO_APROVACAO = :SITUACAO_APROVACAO, DATA_CRIACAO = %1, USUARIO_CRIACAO = %2 "
    "WHERE SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA");
// %1 and %2 take the same server-clock and user expressions as the update, so an inserted item and
// an updated item record their creation in the same way.
const QString kSqlInsereItemDespesa = QStringLiteral(
    "INSERT INTO ZERIX_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
    "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, "
    "SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:SEQUENCIAL_ITEM_LANCAMENTO, :SEQUENCIAL_CONTROLE, "
    ":SEQUENCIAL_TIPO_DESPESA, :DATA_OCORRENCIA, :VALOR_DESPESA, :ID_GRUPO_DESPESA, 'A', :CODIGO_FORNECEDOR, "
    ":SITUACAO_APROVACAO, %1, %2)");

// These messages become inconsistency rows. %1 of the toll type message is the configured type id,
// %1 of the ambiguous line message is the line number, and the idRoute message shows the line's
// idRoute before the route's.
const QString kSemCategoriaViagem =
    QStringLiteral("Não foi configurado a Categoria de Viagem no Parametros de Vendas.");
const QString kSemFornecedor = QStringLiteral("Não Existe nenhuma Fornecedor vinculados a Empresa.");
const QString kSemTipoDespesa = QStringLiteral("O tipo de despesa do pedágio %1 não está cadastrado.");
const QString kLinhaAmbigua =
    QStringLiteral("Linha %1: não é possível distinguir se é uma linha de polyline ou de pedido.");
const QString kIdRouteDiferente = QStringLiteral("O idRoute %1 do pedido difere do idRoute %2 da rota.");

// A null of any type becomes a null typed as Double; a non-null value passes through unchanged.
QVariant ouNulo(const QVariant& valor) { return valor.isNull() ? QVariant(QMetaType(QMetaType::Double)) : valor; }

// ---------------------------------------------------------------------------------------------
// Toll expense

struct TipoDespesa {
    QVariant idGrupoDespesa;
    // This is true only when NECESSITA_APROVACAO rounds to exactly 1, so 0.6 counts and 2 does
    // not. It picks 'P' over 'A' as the item's approval status.
    bool necessitaAprovacao = false;
};

// Gives nullopt when no row exists for the type id. LancaDespesaPedagio reports that case and then
// writes no expense item.
std::optional<TipoDespesa> leTipoDespesa(const BancoDados& banco, double idTipo) {
    Consulta consulta(banco, kSqlTipoDespesa);
    consulta.vincula(QStringLiteral(":SEQUENCIAL_TIPO_DESPESA"), idTipo).executa();
    if (!consulta.proxima())
        return std::nullopt;
    return TipoDespesa{consulta.valor(QStringLiteral("ID_GRUPO_DESPESA")),
                       qRound(consulta.numero(QStringLiteral("NECESSITA_APROVACAO"))) == 1};
}

std::optional<qint64> despesaDoRomaneio(const BancoDados& banco, qint64 romaneio) {
    Consulta consulta(banco, kSqlDespesaDoRomaneio);
    consulta.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio).executa();
    if (!consulta.proxima())
        return std::nullopt;
    // The control number comes back as a double and is rounded to a 64-bit integer.
    return qRound64(consulta.numero(QStringLiteral("SEQUENCIAL_CONTROLE")));
}

// Runs `passo` under a savepoint; a database error becomes an inconsistency with its own text.
template <typename Passo>
bool passoComInconsistencia(RotaRomaneio& rota, const DespesaPedagio& despesa, const QString& nome, Passo passo) {
    // Only ErroBanco is caught and turned into an inconsistency plus an error count. Any other
    // exception leaves the step without release or rollback here. On success, the savepoint is
    // released and the step returns true.
    PontoSalvamento ponto(rota.banco(), nome);
    try {
        passo();
        ponto.libera();
        return true;
    } catch (const ErroBanco& erro) {
        ponto.desfaz();
        rota.registraInconsistencia(despesa.sequencialRomaneio, 0, erro.mensagem(), despesa.placa);
        rota.contaErro();
        return false;
    }
}

// An existing expense is updated outside any savepoint, so a database error there propagates to
// the caller. A new expense is inserted under a savepoint: its failure is rolled back and
// recorded, and the run goes on.
void gravaDespesa(RotaRomaneio& rota, const DespesaPedagio& despesa, std::optional<qint64> existente,
                  double categoria) {
    const BancoDados& banco = rota.banco();
    if (existente) {
        // The update rewrites only the vehicle, kilometres, end date and delivery count. The trip
        // date, owner and category stay as they were.
        Consulta::executa(banco, kSqlAtualizaDespesa,
                          {{QStringLiteral(":CODIGO_EQUIPAMENTO"), despesa.codigoVeiculo},
                           {QStringLiteral(":KM_INICIAL"), despesa.kmInicial},
                           {QStringLiteral(":KM_FINAL"), despesa.kmFinal},
                           {QStringLiteral(":DATA_FINAL_VIAGEM"), despesa.dataFinalViagem},
                           {QStringLiteral(":QUANTIDADE_ENTREGA"), despesa.quantidadeEntregas},
                           {QStringLiteral(":SEQUENCIAL_CONTROLE"), *existente}});
        return;
    }
    passoComInconsistencia(rota, despesa, QStringLiteral("zerix_despesa_pedagio"), [&] {
        // When the owner lookup gives no value, it is bound as a typed null through ouNulo.
        const QVariant proprietario =
            BuscaValorCampo(banco, QStringLiteral("ZERIX_FRO.EQUIPAMENTO"), QStringLiteral("CODIGO_PROPRIETARIO"),
                            QStringLiteral("CODIGO_EQUIPAMENTO"), despesa.codigoVeiculo);
        Consulta::executa(
            banco, kSqlInsereDespesa,
            {{QStringLiteral(":SEQUENCIAL_CONTROLE"),
              qRound64(ProximoSequencial(banco, QStringLiteral("ZERIX_FRO.SQ_LANCAMENTO_DESPESA")))},
             {QStringLiteral(":CODIGO_EQUIPAMENTO"), despesa.codigoVeiculo},
             {QStringLiteral(":CODIGO_PROPRIETARIO"), ouNulo(proprietario)},
             {QStringLiteral(":DATA_VIAGEM"), despesa.dataViagem},
             {QStringLiteral(":DATA_FINAL_VIAGEM"), despesa.dataFinalViagem},
             {QStringLiteral(":QUANTIDADE_ENTREGA"), despesa.quantidadeEntregas},
             {QStringLiteral(":KM_INICIAL"), despesa.kmInicial},
             {QStringLiteral(":KM_FINAL"), despesa.kmFinal},
             {QStringLiteral(":SEQUENCIAL_ROMANEIO"), despesa.sequencialRomaneio},
             {QStringLiteral(":ID_CATEGORIA_VIAGEM"), categoria}});
    });
}

// Finds the lowest supplier code whose entity's CPF_CNPJ equals the company's CGC, or nullopt when
// there is none.
std::optional<qint64> fornecedorDaEmpresa(const BancoDados& banco, int codigoEmpresa) {
    Consulta consulta(banco, kSqlFornecedorDaEmpresa);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa).executa();
    if (!consulta.proxima())
        return std::nullopt;
    return qRound64(consulta.numero(QStringLiteral("CODIGO_FORNECEDOR")));
}

// First updates the item with the same control number and toll type. It inserts a new item with
// the next sequence value only when that update touched no row. Both statements bind the same
// values, and the supplier becomes a typed null when none was found.
void gravaItemDespesa(RotaRomaneio& rota, const ParametrosImportacao& parametros, const DespesaPedagio& despesa,
                      qint64 controle, const TipoDespesa& tipo, std::optional<qint64> fornecedor) {
    const BancoDados& banco = rota.banco();
    const Dialeto& dialeto = banco.dialeto();
    const QString situacao = tipo.necessitaAprovacao ? QStringLiteral("P") : QStringLiteral("A");
    const QVariant codigoFornecedor = fornecedor ? QVariant(*fornecedor) : QVariant(QMetaType(QMetaType::Double));
    // The occurrence date is the trip date, which novaRota takes from the server clock's date.
    const QDate hoje = despesa.dataViagem;
    passoComInconsistencia(rota, despesa, QStringLiteral("zerix_item_pedagio"), [&] {
        const int atualizados =
            Consulta::executa(banco, kSqlAtualizaItemDespesa.arg(dialeto.dataHoraServidor(), dialeto.usuario()),
                              {{QStringLiteral(":DATA_OCORRENCIA"), hoje},
                               {QStringLiteral(":VALOR_DESPESA"), despesa.valorPedagio},
                               {QStringLiteral(":ID_GRUPO_DESPESA"), ouNulo(tipo.idGrupoDespesa)},
                               {QStringLiteral(":CODIGO_FORNECEDOR"), codigoFornecedor},
                               {QStringLiteral(":SITUACAO_APROVACAO"), situacao},
                               {QStringLiteral(":SEQUENCIAL_CONTROLE"), controle},
                               {QStringLiteral(":SEQUENCIAL_TIPO_DESPESA"), parametros.idTipoDespesaPedagio}});
        if (atualizados > 0)
            return;
        Consulta::executa(
            banco, kSqlInsereItemDespesa.arg(dialeto.dataHoraServidor(), dialeto.usuario()),
            {{QStringLiteral(":SEQUENCIAL_ITEM_LANCAMENTO"),
              qRound64(ProximoSequencial(banco, QStringLiteral("ZERIX_FRO.SQ_ITEM_LANCAMENTO_DESPESA")))},
             {QStringLiteral(":SEQUENCIAL_CONTROLE"), controle},
             {QStringLiteral(":SEQUENCIAL_TIPO_DESPESA"), parametros.idTipoDespesaPedagio},
             {QStringLiteral(":DATA_OCORRENCIA"), hoje},
             {QStringLiteral(":VALOR_DESPESA"), despesa.valorPedagio},
             {QStringLiteral(":ID_GRUPO_DESPESA"), ouNulo(tipo.idGrupoDespesa)},
             {QStringLiteral(":CODIGO_FORNECEDOR"), codigoFornecedor},
             {QStringLiteral(":SITUACAO_APROVACAO"), situacao}});
    });
}

// ---------------------------------------------------------------------------------------------
// The routes of the file

class ImportadorPathFind {
public:
    // Holds references to the route, parameters, interaction and progress, so all four must
    // outlive the importer.
    ImportadorPathFind(RotaRomaneio& rota, const ParametrosImportacao& parametros, LayoutPathFind layout,
                       Interacao& interacao, Progresso& progresso)
        : rota_(rota), parametros_(parametros), layout_(layout), interacao_(interacao), progresso_(progresso) {}

    // Progress runs over the number of lines and advances by each line's number. One parsed line
    // may carry several parts, which are handled in this order: header, ambiguity, polyline,
    // order.
    FimImportacao importa(const QList<LinhaPathFind>& linhas) {
        progresso_.inicia(static_cast<int>(linhas.size()), QStringLiteral("Importando rotas PathFind..."));
        progresso_.contaPassos(kAcaoLinhaImportada, 0);
        EventosEspacados eventos(interacao_);
        for (const LinhaPathFind& linha : linhas) {
            if (linha.cabecalho)
                novaRota(*linha.cabecalho);
            if (linha.ambigua)
                linhaAmbigua(linha.numero);
            if (linha.polyline)
                gravaPolyline(*linha.polyline);
            if (linha.pedido)
                pedido(*linha.pedido);
            progresso_.avanca(linha.numero, QStringLiteral("Importando rotas PathFind... linha %1").arg(linha.numero));
            eventos.processa();
        }
        // Only the last order read is checked here. Earlier mismatches were already recorded per
        // order in pedido. With idRoutes A, A and B, the third order gets an inconsistency and the
        // run ends as IdRouteDivergente; with B, A and A it ends Normal.
        const bool idRouteDivergente = layout_ == LayoutPathFind::Monitorado && ultimoPedidoLido_ &&
                                       ultimoPedidoLido_->idRouteDaLinha != ultimoPedidoLido_->idRouteDaRota;
        return idRouteDivergente ? FimImportacao::IdRouteDivergente : FimImportacao::Normal;
    }

private:
    // The route's idRoute is cleared, so the first order line after this header sets it again.
    void novaRota(const CabecalhoPathFind& cabecalho) {
        idRouteDaRota_.clear();
        const RotaRomaneio::Romaneio& romaneio =
            rota_.abreRomaneio(cabecalho.placa, cabecalho.km, cabecalho.valorPedagio);
        // A manifest without vehicle is an error even when no order line follows; the lookup's
        // "Veículo não cadastrado." row explains it.
        if (romaneio.codigoVeiculo < 1)
            rota_.contaErro();
        // A toll expense is posted only when a toll expense type is configured and the header
        // carries a toll above zero. The expense has kilometres 0 to the header's km, and both
        // dates are the server's current date.
        if (parametros_.idTipoDespesaPedagio > 0 && cabecalho.valorPedagio > 0) {
            DespesaPedagio despesa;
            despesa.placa = cabecalho.placa;
            despesa.codigoVeiculo = rota_.codigoVeiculo(cabecalho.placa, romaneio.sequencial);
            despesa.dataViagem = DataHoraServidor(rota_.banco()).date();
            despesa.dataFinalViagem = despesa.dataViagem;
            despesa.valorPedagio = cabecalho.valorPedagio;
            despesa.quantidadeEntregas = cabecalho.quantidadeEntregas;
            despesa.kmFinal = cabecalho.km;
            despesa.kmInicial = 0;
            despesa.sequencialRomaneio = romaneio.sequencial;
            LancaDespesaPedagio(rota_, parametros_, despesa);
        }
    }

    // A line that reads both as a polyline and as an order is neither: the run cannot go on
    // without losing one of them.
    void linhaAmbigua(int numero) {
        const RotaRomaneio::Romaneio& romaneio = rota_.romaneioAtual();
        rota_.registraInconsistencia(romaneio.sequencial, 0, kLinhaAmbigua.arg(numero), romaneio.placa);
        rota_.contaErro();
    }

    void gravaPolyline(const QString& polyline) {
        Consulta::executa(rota_.banco(), kSqlGravaPolyline,
                          {{QStringLiteral(":POLYLINE"), polyline},
                           {QStringLiteral(":SEQUENCIAL_ROMANEIO"), rota_.romaneioAtual().sequencial}});
    }

    // Checks run in this order: idRoute tracking first, so refused orders still update the last
    // order read; then refusal, which counts no error here; then the missing vehicle; then the
    // idRoute mismatch. Only then is the order bound to the manifest, and its coordinates are
    // updated if the parameters ask for it.
    void pedido(const PedidoPathFind& linha) {
        const RotaRomaneio::Romaneio& romaneio = rota_.romaneioAtual();
        if (layout_ == LayoutPathFind::Monitorado) {
            // The first order of a route sets the route's idRoute. Every later order of the same
            // route is compared with it.
            if (idRouteDaRota_.isEmpty())
                idRouteDaRota_ = linha.rotaId;
            ultimoPedidoLido_ = UltimoPedido{linha.rotaId, idRouteDaRota_};
        }
        if (rota_.pedidoRecusado(romaneio.placa, linha.sequencialPedido, romaneio.sequencial))
            return;
        // The route's "Veículo não cadastrado." row already explains these.
        if (romaneio.codigoVeiculo < 1) {
            rota_.contaErro();
            return;
        }
        if (layout_ == LayoutPathFind::Monitorado && linha.rotaId != idRouteDaRota_) {
            rota_.registraInconsistencia(romaneio.sequencial, linha.sequencialPedido,
                                         kIdRouteDiferente.arg(linha.rotaId, idRouteDaRota_), romaneio.placa);
            rota_.contaErro();
            return;
        }
        PedidoRoteirizado roteirizado;
        roteirizado.sequencialPedido = linha.sequencialPedido;
        roteirizado.placa = linha.placa;
        roteirizado.ordemCarregamento = linha.ordemCarregamento;
        if (layout_ == LayoutPathFind::Monitorado)
            roteirizado.monitoramento = RotaMonitoramento{idRouteDaRota_, linha.rotaCodigo, linha.rotaPoi};
        rota_.vinculaPedido(roteirizado, romaneio.sequencial);
        if (parametros_.atualizaCoordenadas)
            atualizaCoordenadas(linha);
    }

    // A delivery place of the order takes the coordinates; without one, the line's customer does.
    void atualizaCoordenadas(const PedidoPathFind& linha) {
        Consulta& local = consulta(qLocalEntrega_, kSqlLocalEntregaDoPedido);
        local.vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), linha.sequencialPedido).executa();
        // Zero means no delivery place. When the query returns several rows, the loop keeps the
        // last one.
        double localEntrega = 0;
        while (local.proxima())
            localEntrega = local.numero(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        if (localEntrega > 0) {
            consulta(qCoordenadasLocal_, kSqlCoordenadasLocalEntrega)
                .vincula(QStringLiteral(":LATITUDE"), linha.latitude)
                .vincula(QStringLiteral(":LONGITUDE"), linha.longitude)
                .vincula(QStringLiteral(":SEQUENCIAL_LOCAL_ENTREGA"), localEntrega)
                .executa();
            return;
        }
        consulta(qCoordenadasCliente_, kSqlCoordenadasCliente)
            .vincula(QStringLiteral(":LATITUDE"), linha.latitude)
            .vincula(QStringLiteral(":LONGITUDE"), linha.longitude)
            .vincula(QStringLiteral(":CODIGO_CLIENTE"), linha.codigoCliente)
            .executa();
    }

    // Statements run once per order are prepared once per run.
    Consulta& consulta(std::unique_ptr<Consulta>& guardada, const QString& sql) {
        // The statement is created on first use and then reused with new bindings for every later
        // order of the run.
        if (!guardada)
            guardada = std::make_unique<Consulta>(rota_.banco(), sql);
        return *guardada;
    }

    // The idRoute of the last order line read and the route idRoute it was compared with, kept so
    // importa can decide the run's end.
    struct UltimoPedido {
        QString idRouteDaLinha;
        QString idRouteDaRota;
    };

    RotaRomaneio& rota_;
    const ParametrosImportacao& parametros_;
    LayoutPathFind layout_;
    Interacao& interacao_;
    Progresso& progresso_;
    QString idRouteDaRota_;
    std::optional<UltimoPedido> ultimoPedidoLido_;
    std::unique_ptr<Consulta> qLocalEntrega_, qCoordenadasLocal_, qCoordenadasCliente_;
};

} // namespace

// Runs only when a toll expense type is configured. A missing travel category, expense type or
// supplier each records an inconsistency and an error, but none of them stops the run. The expense
// is written first and its control number is read back. The item is written only when both that
// number and the expense type exist.
void LancaDespesaPedagio(RotaRomaneio& rota, const ParametrosImportacao& parametros, const DespesaPedagio& despesa) {
    if (parametros.idTipoDespesaPedagio <= 0)
        return;
    const BancoDados& banco = rota.banco();
    const auto problema = [&](const QString& texto) {
        rota.registraInconsistencia(despesa.sequencialRomaneio, 0, texto, despesa.placa);
        rota.contaErro();
    };

    if (!parametros.idCategoriaViagem)
        problema(kSemCategoriaViagem);
    // A missing category is written as 0.
    const double categoria = parametros.idCategoriaViagem.value_or(0);

    // An expense item of a type that does not exist would be an orphan.
    const std::optional<TipoDespesa> tipo = leTipoDespesa(banco, parametros.idTipoDespesaPedagio);
    if (!tipo)
        problema(kSemTipoDespesa.arg(parametros.idTipoDespesaPedagio));

    // The expense is read back after writing, so a newly inserted expense's control number is
    // found. If its insert was rolled back, controle stays empty.
    gravaDespesa(rota, despesa, despesaDoRomaneio(banco, despesa.sequencialRomaneio), categoria);
    const std::optional<qint64> controle = despesaDoRomaneio(banco, despesa.sequencialRomaneio);

    const std::optional<qint64> fornecedor = fornecedorDaEmpresa(banco, rota.codigoEmpresa());
    if (!fornecedor)
        problema(kSemFornecedor);

    // Without its trip expense (insert refused above) there is nothing to hang the item on.
    if (controle && tipo)
        gravaItemDespesa(rota, parametros, despesa, *controle, *tipo, fornecedor);
}

// The stages capture local variables by reference. importa reads linhas, which only interpreta
// fills, so it relies on interpreta running before it. Plates are compared without blanks or
// hyphens.
ResultadoImportacaoRotas importaPathFind(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                         LayoutPathFind layout, Interacao& interacao, Progresso& progresso,
                                         const OpcoesImportacaoRotas& opcoes) {
    QList<LinhaPathFind> linhas;
    EtapasImportacao etapas;
    etapas.leBytes = [&] { return leArquivoRota(caminho); };
    etapas.interpreta = [&](const QByteArray& bytes) { linhas = leArquivoPathFind(bytes, layout); };
    etapas.parametros = [&] { return leParametrosImportacao(banco, codigoEmpresa, opcoes); };
    etapas.avisaImportado = opcoes.avisaImportado;
    etapas.importa = [&](RotaRomaneio& rota, const ParametrosImportacao& parametros) {
        return ImportadorPathFind(rota, parametros, layout, interacao, progresso).importa(linhas);
    };
    return executaImportacaoRotas(banco, codigoEmpresa, caminho, NormalizacaoPlaca::SemBrancosNemHifens, interacao,
                                  progresso, etapas);
}

} // namespace zerix::rotas

// Standard layout: orders are checked and bound without idRoute tracking.
ResultadoImportacaoRotas importaRotasPathFind(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                              Interacao& interacao, Progresso& progresso,
                                              const OpcoesImportacaoRotas& opcoes) {
    return zerix::rotas::importaPathFind(banco, codigoEmpresa, caminho, zerix::rotas::LayoutPathFind::Padrao,
                                         interacao, progresso, opcoes);
}

// Monitored layout: idRoute checks and route monitoring data are added to every order.
ResultadoImportacaoRotas importaRotasPathFindMonitorado(const BancoDados& banco, int codigoEmpresa,
                                                        const QString& caminho, Interacao& interacao,
                                                        Progresso& progresso, const OpcoesImportacaoRotas& opcoes) {
    return zerix::rotas::importaPathFind(banco, codigoEmpresa, caminho, zerix::rotas::LayoutPathFind::Monitorado,
                                         interacao, progresso, opcoes);
}

namespace {
const QString kSqlLayoutMonitorado = QStringLiteral(
    "SELECT UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO FROM ZERIX_VEN.PARAMETROS "
    "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
} // namespace

// Returns true only when the company has a parameters row, UTILIZA_MONITORAMENTO_VIAGEM rounds to
// 1, and the trimmed LAYOUT_INTEGRACAO equals "P". A missing row gives false.
bool usaLayoutPathFindMonitorado(const BancoDados& banco, int codigoEmpresa) {
    Consulta consulta(banco, kSqlLayoutMonitorado);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa).executa();
    if (!consulta.proxima())
        return false;
    return qRound(consulta.numero(QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM"))) == 1 &&
           consulta.texto(QStringLiteral("LAYOUT_INTEGRACAO")).trimmed() == QLatin1String("P");
}
