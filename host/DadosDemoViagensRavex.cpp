// Demo data of the Ravex invoiced trip: the resources of the trip calls in the Ravex company's
// registry, and manifests of that company ready to send ("Envia" on the monitoring screen or
// `zerix viagem envia`) against `zerix servicos`: a vehicle, a driver, orders with their NF-e and
// items, the first manifest's invoices covered by a CT-e. Kept apart from the rest of the demo;
// criaDadosDemo calls it after the routes, so that it takes sent orders no route holds.
#include "host/DadosDemo.h"

#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QList>
#include <array>
#include <cmath>

namespace {

// Used as :EMPRESA in every query and insert below, so the resources, drivers' manifests, invoices
// and CT-e all land on this one company.
constexpr int kEmpresaViagensDemo = 4; // the demo's Ravex company (layout_integracao "X")
// At most this many manifests are built. cria stops sooner when fewer than kPedidosPorRomaneio
// free orders remain. criaMotorista's name table is sized by this constant, so raising it needs
// more names there.
constexpr int kRomaneiosViagemDemo = 2;
// Each manifest takes exactly this many orders, at positions 1..3. For example, with 7 free orders
// two manifests use 6 and one order stays free; with 5, only one manifest is built.
constexpr int kPedidosPorRomaneio = 3;

// Paths of the simulator's invoiced-trip service, with the placeholders the calls replace.
constexpr std::array<std::pair<const char*, const char*>, 7> kRecursosViagemDemo{{
    {"localizarViagemFaturadaIdentificador", "/ravex/api/viagem-faturada/identificador/"},
    {"enviarViagemFaturada", "/ravex/api/viagem-faturada"},
    {"localizarEntrega",
     "/ravex/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_integracao_ravex_pedido"},
    {"enviarEntregas", "/ravex/api/viagem-faturada/:id_viagem_monitoramento/entrega"},
    {"enviarNotasFiscais",
     "/ravex/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal"},
    {"enviarItensNotasFiscais",
     "/ravex/api/viagem-faturada/:id_viagem_monitoramento/entrega/"
     ":id_entrega_monitoramento/nota-fiscal/:id_integracao_monitoramento_nota/item"},
    {"cancelarViagemFaturada", "/ravex/api/viagem-faturada/:id_viagem_monitoramento/cancelar"},
}};

// primeiroValor turns "no parameters row" into 0, and recursosViagem reads 0 as "no API, register
// nothing".
const QString kSqlApiRavex =
    QStringLiteral("SELECT ID_API_RAVEX FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
// Next resource id as MAX+1, or 1 on an empty table. It is read once, and the seven inserts count
// up from it locally.
const QString kSqlProximoRecurso =
    QStringLiteral("SELECT COALESCE(MAX(ID_INTEGRACAO_RECURSO), 0) + 1 FROM ZERIX_MAT.INTEGRACAO_RECURSO");
// FREQUENCIA is always 0, and each resource's service path is written into STORED_PROCEDURE.
const QString kSqlRecurso = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
    "STORED_PROCEDURE, FREQUENCIA) VALUES (:ID, :API, :NOME, :CAMINHO, 0)");

// Each Proximo* query yields MAX(id)+1, or 1 on an empty table. Callers read it right before the
// insert that uses it, so every id is taken from the rows already written in this session.
const QString kSqlProximaEntidade =
    QStringLiteral("SELECT COALESCE(MAX(ID_ENTIDADE), 0) + 1 FROM ZERIX_VEN.ENTIDADE");
const QString kSqlProximoFuncionario =
    QStringLiteral("SELECT COALESCE(MAX(CODIGO_FUNCIONARIO), 0) + 1 FROM ZERIX_RH.FUNCIONARIO");
const QString kSqlProximaNotaSaida =
    QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL_NOTA_SAIDA), 0) + 1 FROM ZERIX_MAT.NOTA_SAIDA");
const QString kSqlProximaNotaFiscal =
    QStringLiteral("SELECT COALESCE(MAX(ID_NOTA_FISCAL), 0) + 1 FROM ZERIX_NFE.NOTA_FISCAL");
// Read once per invoice; the item ids of one order are then counted up locally from this value.
const QString kSqlProximoItemNota =
    QStringLiteral("SELECT COALESCE(MAX(ID_ITEM_NOTA), 0) + 1 FROM ZERIX_NFE.ITEM_NOTA");
const QString kSqlProximoCte = QStringLiteral("SELECT COALESCE(MAX(ID_CTE), 0) + 1 FROM ZERIX_FIS.CTE");
const QString kSqlProximoCteViagem =
    QStringLiteral("SELECT COALESCE(MAX(ID_CTE_VIAGEM), 0) + 1 FROM ZERIX_FIS.CTE_VIAGEM");
const QString kSqlProximoCteViagemPedido =
    QStringLiteral("SELECT COALESCE(MAX(ID_CTE_VIAGEM_PEDIDO), 0) + 1 FROM ZERIX_FIS.CTE_VIAGEM_PEDIDO");
// %1: next value of the manifests' sequence.
const QString kSqlProximoRomaneio = QStringLiteral("SELECT %1 AS VALOR FROM DUAL");

// The driver is first an entity with name, CPF and mobile, then an employee row that points at
// that entity id. criaMotorista keeps that order.
const QString kSqlEntidadeMotorista =
    QStringLiteral("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CELULAR) VALUES (:ID, "
                   ":NOME, :CPF, :CELULAR)");
const QString kSqlMotorista = QStringLiteral("INSERT INTO ZERIX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, "
                                             "ID_ENTIDADE, NOME) VALUES (:CODIGO, :ENTIDADE, :NOME)");
// Only active vehicles, in code order, so the r-th manifest always gets veiculos[r % n] for the
// same set of vehicles.
const QString kSqlVeiculos = QStringLiteral(
    "SELECT CODIGO_EQUIPAMENTO, NUMERO_PLACA FROM ZERIX_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' "
    "ORDER BY CODIGO_EQUIPAMENTO");
// Sent orders of the company that no manifest holds, with their customer's state.
const QString kSqlPedidosLivres =
    QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, C.UF FROM ZERIX_VEN.PEDIDO P "
                   "JOIN ZERIX_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                   "JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                   "WHERE P.CODIGO_EMPRESA = :EMPRESA AND I.SITUACAO_INTEGRACAO = 'E' AND P.SITUACAO <> 'C' "
                   "AND P.SEQUENCIAL_ROMANEIO IS NULL ORDER BY P.SEQUENCIAL_PEDIDO");
// Manifests go in with situation 'A', transport 'PR', released, starting km 0, and the same date
// in DATA and DATA_SAIDA; only number, final km, vehicle, plate and driver vary.
const QString kSqlRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, DATA, DATA_SAIDA, "
    "TIPO_TRANSPORTE, LIBERADO, KM_INICIAL, KM_FINAL, CODIGO_VEICULO, PLACA_VEICULO, CODIGO_MOTORISTA, "
    "TRANSBORDO_CARGA) VALUES (:ROMANEIO, :EMPRESA, 'A', :DATA, :DATA, 'PR', 1, 0, :KM, :VEICULO, :PLACA, "
    ":MOTORISTA, 0)");
// The one position number is used for both loading and delivery order, and the billing date is set
// to the start of today.
const QString kSqlPoePedido = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, ORDEM_CARREGAMENTO = :ORDEM, "
    "ORDEM_ENTREGA = :ORDEM, DATA_FATURAMENTO = :DATA WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
// Items come in item order with their product's code, description, unit and weights, so the NF-e
// items follow the order's own sequence.
const QString kSqlItensPedido = QStringLiteral(
    "SELECT I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO, PR.CODIGO_PRODUTO, PR.DESCRICAO, "
    "PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_BRUTO, PR.PESO_LIQUIDO FROM ZERIX_VEN.ITEM_PEDIDO I "
    "JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    "WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
// Series '1', origin state fixed at 'RS', destination state from the customer; value, weights and
// volumes are the totals criaNota computes.
const QString kSqlNotaSaida = QStringLiteral(
    "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, SERIE, DATA_EMISSAO, "
    "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, UF, UF_DEST, VALOR_TOTAL, PESO_BRUTO, "
    "PESO_LIQUIDO, "
    "QUANTIDADE_VOLUMES, SITUACAO) VALUES (:ID, :EMPRESA, :NUMERO, '1', :DATA, :PEDIDO, :ROMANEIO, :CLIENTE, "
    "'RS', :UF_DEST, :VALOR, :PESO_BRUTO, :PESO_LIQUIDO, :VOLUMES, 'A')");
// The NF-e row points at its outgoing invoice through SEQUENCIAL_NOTA_SAIDA and repeats its
// number, date and total value.
const QString kSqlNotaFiscal = QStringLiteral(
    "INSERT INTO ZERIX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, "
    "SERIE, "
    "DATA_EMISSAO, SITUACAO, VALOR_TOTAL) VALUES (:ID, :SAIDA, :EMPRESA, :NUMERO, '1', :DATA, 'A', :VALOR)");
const QString kSqlItemNota = QStringLiteral(
    "INSERT INTO ZERIX_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
    "DESCRICAO, "
    "UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_VOLUMES, VALOR_UNITARIO) VALUES (:ID, :NOTA, :PRODUTO, :CODIGO, "
    ":DESCRICAO, :UNIDADE, :QUANTIDADE, :VOLUMES, :VALOR)");
// The CT-e's freight and cargo values come from criaCte as fixed amounts, not from the invoices.
const QString kSqlCte = QStringLiteral(
    "INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, DATA_EMISSAO, SITUACAO, "
    "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA) VALUES (:ID, :EMPRESA, :NUMERO, :DATA, 'A', :FRETE, "
    ":CARGA)");
// Ties the CT-e to a manifest; CTE_VIAGEM_PEDIDO rows then hang each order and its outgoing
// invoice on this link.
const QString kSqlCteViagem = QStringLiteral("INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, "
                                             "SEQUENCIAL_ROMANEIO) VALUES (:ID, :CTE, :ROMANEIO)");
const QString kSqlCteViagemPedido = QStringLiteral(
    "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO, "
    "SEQUENCIAL_NOTA_SAIDA) VALUES (:ID, :VIAGEM, :PEDIDO, :SAIDA)");

// Binds each named parameter, runs the query and returns the first column of the first row as an
// integer. With no row it returns 0, which callers read both as "not found" and as a starting
// value.
qint64 primeiroValor(const BancoDados& banco, const QString& sql,
                     std::initializer_list<std::pair<QString, QVariant>> parametros = {}) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toLongLong() : 0;
}

// Registers the seven trip resources under the company's Ravex API, with consecutive ids. For
// example, with a current MAX of 40 they get 41 to 47, in kRecursosViagemDemo's order.
void recursosViagem(const BancoDados& banco) {
    const qint64 api =
        primeiroValor(banco, kSqlApiRavex, {{QStringLiteral(":EMPRESA"), kEmpresaViagensDemo}});
    // A company without an API id gets no resources. criaViagensRavexDemo still goes on to build
    // the trips.
    if (api == 0)
        return;
    qint64 id = primeiroValor(banco, kSqlProximoRecurso);
    for (const auto& [nome, caminho] : kRecursosViagemDemo)
        Consulta::executa(banco, kSqlRecurso,
                          {{QStringLiteral(":ID"), id++},
                           {QStringLiteral(":API"), api},
                           {QStringLiteral(":NOME"), QString::fromLatin1(nome)},
                           {QStringLiteral(":CAMINHO"), QString::fromLatin1(caminho)}});
}

// One row of the free-orders query. uf is the customer's state and becomes the invoice's
// destination state.
struct PedidoLivre {
    qint64 sequencial;
    qint64 cliente;
    QString uf;
};

// Sums over one order's items. All start at zero, so an order with no items still gets an invoice,
// with zero totals.
struct Totais {
    double valor = 0, pesoBruto = 0, pesoLiquido = 0, volumes = 0;
};

// Every method writes through the same banco_ and stamps hoje_. cria is the only entry point and
// calls the others in a fixed order: driver, manifest, orders with invoices, then CT-e.
class GeradorViagens {
public:
    // Because of startOfDay(), every date written here carries midnight of the given day.
    GeradorViagens(const BancoDados& banco, const QDate& hoje) : banco_(banco), hoje_(hoje.startOfDay()) {}

    void cria() {
        QList<PedidoLivre> pedidos = pedidosLivres();
        QList<std::pair<qint64, QString>> veiculos = veiculosAtivos();
        // Without an active vehicle no manifest is built, and the free orders stay untouched.
        if (veiculos.isEmpty())
            return;
        // Stops after kRomaneiosViagemDemo manifests, or as soon as fewer than three free orders
        // remain. For example, 5 free orders give one manifest and leave two free.
        for (int r = 0; r < kRomaneiosViagemDemo && pedidos.size() >= kPedidosPorRomaneio; ++r) {
            const qint64 motorista = criaMotorista(r);
            // Vehicles rotate by index; with a single active vehicle both manifests share it.
            const auto& [veiculo, placa] = veiculos[r % veiculos.size()];
            const qint64 romaneio = criaRomaneio(veiculo, placa, motorista, r);
            // Collected for criaCte; only the first manifest's list is used.
            QList<std::pair<qint64, qint64>> notas; // order, outgoing invoice
            for (int ordem = 1; ordem <= kPedidosPorRomaneio; ++ordem) {
                // The list is in order-number order, so each manifest takes the lowest free orders
                // and no order is placed twice.
                const PedidoLivre pedido = pedidos.takeFirst();
                Consulta::executa(banco_, kSqlPoePedido,
                                  {{QStringLiteral(":ROMANEIO"), romaneio},
                                   {QStringLiteral(":ORDEM"), ordem},
                                   {QStringLiteral(":DATA"), hoje_},
                                   {QStringLiteral(":PEDIDO"), pedido.sequencial}});
                // The order is put on the manifest before its invoice is written, and the invoice
                // records the same manifest number.
                notas.append({pedido.sequencial, criaNota(pedido, romaneio)});
            }
            // Only the first manifest gets a CT-e; the second is left without one.
            if (r == 0)
                criaCte(romaneio, notas);
        }
    }

private:
    // Reads the company's sent, uncancelled orders that are on no manifest, in order-number order,
    // with the customer code and state.
    QList<PedidoLivre> pedidosLivres() {
        Consulta consulta(banco_, kSqlPedidosLivres);
        consulta.vincula(QStringLiteral(":EMPRESA"), kEmpresaViagensDemo).executa();
        QList<PedidoLivre> pedidos;
        while (consulta.proxima())
            pedidos.append({consulta.valor(0).toLongLong(), consulta.valor(1).toLongLong(),
                            consulta.texto(QStringLiteral("UF"))});
        return pedidos;
    }

    // Each entry pairs the vehicle code with its plate, both copied into the manifest row.
    QList<std::pair<qint64, QString>> veiculosAtivos() {
        Consulta consulta(banco_, kSqlVeiculos);
        consulta.executa();
        QList<std::pair<qint64, QString>> veiculos;
        while (consulta.proxima())
            veiculos.append({consulta.valor(0).toLongLong(), consulta.texto(QStringLiteral("NUMERO_PLACA"))});
        return veiculos;
    }

    // Builds one driver per manifest index; indice must stay below kRomaneiosViagemDemo to index
    // the name table. The CPF is a fixed prefix plus a seven-digit, zero-padded number that steps
    // by 7 per index. The mobile ends in the index as two digits, so index 1 ends in "4001".
    qint64 criaMotorista(int indice) {
        static const std::array<const char*, kRomaneiosViagemDemo> nomes{"Valdir Antunes", "Sérgio Pacheco"};
        const QString nome = QString::fromUtf8(nomes[static_cast<size_t>(indice)]);
        const qint64 entidade = primeiroValor(banco_, kSqlProximaEntidade);
        Consulta::executa(banco_, kSqlEntidadeMotorista,
                          {{QStringLiteral(":ID"), entidade},
                           {QStringLiteral(":NOME"), nome},
                           {QStringLiteral(":CPF"),
                            QStringLiteral("5287%1").arg(1903461 + indice * 7, 7, 10, QLatin1Char('0'))},
                           {QStringLiteral(":CELULAR"),
                            QStringLiteral("(51) 99812-40%1").arg(indice, 2, 10, QLatin1Char('0'))}});
        // The employee code is read after the entity insert, and it is this code, not the entity
        // id, that the manifest stores as its driver.
        const qint64 codigo = primeiroValor(banco_, kSqlProximoFuncionario);
        Consulta::executa(banco_, kSqlMotorista,
                          {{QStringLiteral(":CODIGO"), codigo},
                           {QStringLiteral(":ENTIDADE"), entidade},
                           {QStringLiteral(":NOME"), nome}});
        return codigo;
    }

    // The manifest number comes from the sequence. The dialect supplies the next-value expression,
    // and it is selected from DUAL through primeiroValor. Final km is 180 for index 0 and 275 for
    // index 1.
    qint64 criaRomaneio(qint64 veiculo, const QString& placa, qint64 motorista, int indice) {
        const qint64 numero = primeiroValor(banco_, kSqlProximoRomaneio.arg(banco_.dialeto().proximoValor(
                                                        QStringLiteral("ZERIX_VEN.SQ_ROMANEIO"))));
        Consulta::executa(banco_, kSqlRomaneio,
                          {{QStringLiteral(":ROMANEIO"), numero},
                           {QStringLiteral(":EMPRESA"), kEmpresaViagensDemo},
                           {QStringLiteral(":DATA"), hoje_},
                           {QStringLiteral(":KM"), 180 + indice * 95},
                           {QStringLiteral(":VEICULO"), veiculo},
                           {QStringLiteral(":PLACA"), placa},
                           {QStringLiteral(":MOTORISTA"), motorista}});
        return numero;
    }

    // The order's NF-e with one item per order item; returns the outgoing invoice.
    qint64 criaNota(const PedidoLivre& pedido, qint64 romaneio) {
        // All three ids are read before any insert of this invoice, so none of them sees this
        // invoice's own rows.
        const qint64 saida = primeiroValor(banco_, kSqlProximaNotaSaida);
        const qint64 nota = primeiroValor(banco_, kSqlProximaNotaFiscal);
        // The document number is derived from the NF-e id: id 12 gives number 4112.
        const qint64 numero = 4100 + nota;
        qint64 item = primeiroValor(banco_, kSqlProximoItemNota);
        Totais totais;
        // Read whole before any other statement runs on the session.
        Consulta itens(banco_, kSqlItensPedido);
        itens.vincula(QStringLiteral(":PEDIDO"), pedido.sequencial).executa();
        // One parameter set per item, kept until the item query has been read to the end.
        QList<QList<std::pair<QString, QVariant>>> linhas;
        while (itens.proxima()) {
            const double quantidade = itens.numero(QStringLiteral("QUANTIDADE"));
            // Volumes round the quantity up: 2.5 units count as 3 volumes.
            const double volumes = std::ceil(quantidade);
            const QString unidade = itens.texto(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
            // KG items weigh their quantity. Other units multiply by the product's gross weight
            // per unit: 4 units at 12.5 add 50 to the gross weight.
            const double fator =
                unidade == QLatin1String("KG") ? 1.0 : itens.numero(QStringLiteral("PESO_BRUTO"));
            // Each item's value is rounded to cents before it is summed: 3 × 1.999 = 5.997 adds
            // 6.00.
            totais.valor +=
                std::round(quantidade * itens.numero(QStringLiteral("VALOR_UNITARIO")) * 100) / 100;
            totais.pesoBruto += quantidade * fator;
            // Net weight follows the same rule as gross weight, using the product's PESO_LIQUIDO
            // for non-KG units.
            totais.pesoLiquido +=
                quantidade *
                (unidade == QLatin1String("KG") ? 1.0 : itens.numero(QStringLiteral("PESO_LIQUIDO")));
            totais.volumes += volumes;
            linhas.append({{QStringLiteral(":ID"), item++},
                           {QStringLiteral(":NOTA"), nota},
                           {QStringLiteral(":PRODUTO"), itens.valor(QStringLiteral("SEQUENCIAL_PRODUTO"))},
                           {QStringLiteral(":CODIGO"), itens.valor(QStringLiteral("CODIGO_PRODUTO"))},
                           {QStringLiteral(":DESCRICAO"), itens.valor(QStringLiteral("DESCRICAO"))},
                           {QStringLiteral(":UNIDADE"), unidade},
                           {QStringLiteral(":QUANTIDADE"), quantidade},
                           {QStringLiteral(":VOLUMES"), volumes},
                           {QStringLiteral(":VALOR"), itens.valor(QStringLiteral("VALOR_UNITARIO"))}});
        }
        // Weights are written rounded to three decimals. The value total is already a sum of
        // cent-rounded amounts.
        Consulta::executa(banco_, kSqlNotaSaida,
                          {{QStringLiteral(":ID"), saida},
                           {QStringLiteral(":EMPRESA"), kEmpresaViagensDemo},
                           {QStringLiteral(":NUMERO"), numero},
                           {QStringLiteral(":DATA"), hoje_},
                           {QStringLiteral(":PEDIDO"), pedido.sequencial},
                           {QStringLiteral(":ROMANEIO"), romaneio},
                           {QStringLiteral(":CLIENTE"), pedido.cliente},
                           {QStringLiteral(":UF_DEST"), pedido.uf},
                           {QStringLiteral(":VALOR"), totais.valor},
                           {QStringLiteral(":PESO_BRUTO"), std::round(totais.pesoBruto * 1000) / 1000},
                           {QStringLiteral(":PESO_LIQUIDO"), std::round(totais.pesoLiquido * 1000) / 1000},
                           {QStringLiteral(":VOLUMES"), totais.volumes}});
        Consulta::executa(banco_, kSqlNotaFiscal,
                          {{QStringLiteral(":ID"), nota},
                           {QStringLiteral(":SAIDA"), saida},
                           {QStringLiteral(":EMPRESA"), kEmpresaViagensDemo},
                           {QStringLiteral(":NUMERO"), numero},
                           {QStringLiteral(":DATA"), hoje_},
                           {QStringLiteral(":VALOR"), totais.valor}});
        // A single prepared insert is reused for every item. Each pass rebinds all nine parameters
        // before running, so nothing carries over from the previous item.
        Consulta insereItem(banco_, kSqlItemNota);
        for (const auto& linha : linhas) {
            for (const auto& [nome, valor] : linha)
                insereItem.vincula(nome, valor);
            insereItem.executa();
        }
        // The outgoing invoice id, not the NF-e id, is what cria pairs with the order for the
        // CT-e.
        return saida;
    }

    // One CT-e for the trip, covering every invoice of the manifest.
    void criaCte(qint64 romaneio, const QList<std::pair<qint64, qint64>>& notas) {
        // The CT-e number is 870 plus its id. Freight and cargo are fixed amounts, unrelated to
        // the invoices' totals.
        const qint64 cte = primeiroValor(banco_, kSqlProximoCte);
        Consulta::executa(banco_, kSqlCte,
                          {{QStringLiteral(":ID"), cte},
                           {QStringLiteral(":EMPRESA"), kEmpresaViagensDemo},
                           {QStringLiteral(":NUMERO"), 870 + cte},
                           {QStringLiteral(":DATA"), hoje_},
                           {QStringLiteral(":FRETE"), 415.90},
                           {QStringLiteral(":CARGA"), 18250.75}});
        // One trip link per CT-e, pointing at the manifest.
        const qint64 viagem = primeiroValor(banco_, kSqlProximoCteViagem);
        Consulta::executa(banco_, kSqlCteViagem,
                          {{QStringLiteral(":ID"), viagem},
                           {QStringLiteral(":CTE"), cte},
                           {QStringLiteral(":ROMANEIO"), romaneio}});
        // One CTE_VIAGEM_PEDIDO row per order/invoice pair, with consecutive ids starting at the
        // table's next free one.
        qint64 id = primeiroValor(banco_, kSqlProximoCteViagemPedido);
        for (const auto& [pedido, saida] : notas)
            Consulta::executa(banco_, kSqlCteViagemPedido,
                              {{QStringLiteral(":ID"), id++},
                               {QStringLiteral(":VIAGEM"), viagem},
                               {QStringLiteral(":PEDIDO"), pedido},
                               {QStringLiteral(":SAIDA"), saida}});
    }

    // A reference: the BancoDados must outlive the generator. criaViagensRavexDemo uses the
    // generator only as a temporary within the call.
    const BancoDados& banco_;
    QDateTime hoje_;
};

} // namespace

// Resources first, then trips. Neither step depends on the other's result, so a company without a
// Ravex API still gets manifests, invoices and a CT-e.
void criaViagensRavexDemo(const BancoDados& banco, const QDate& hoje) {
    recursosViagem(banco);
    GeradorViagens(banco, hoje).cria();
}
