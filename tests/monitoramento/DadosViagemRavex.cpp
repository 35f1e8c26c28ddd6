/*
 * Builds a Ravex invoiced trip on top of the dados_monitoramento base. preparaViagem first runs
 * preparaPedido and preparaVeiculo, then adds the Ravex trip resources under that base's API id.
 * It stamps Ravex ids on existing owner, vehicle, customer and product rows, and inserts the
 * company, manifest, exit notes, NF-e, items and one CT-e chain. viagemIntegrada is called after
 * preparaViagem to fill in the monitoring ids a finished send would have stored, so tests can
 * start from an already integrated trip.
 */
#include "tests/monitoramento/DadosViagemRavex.h"

#include "platform/banco/Consulta.h"
#include "tests/monitoramento/DadosMonitoramento.h"

namespace dados_viagem_ravex {

namespace {

// Seven name-to-path pairs stored as NOME_RECURSO and STORED_PROCEDURE. The ':id_…' segments are
// placeholders in the stored path.
const std::pair<const char*, const char*> kRecursos[] = {
    {"localizarViagemFaturadaIdentificador", "/api/viagem/identificador/"},
    {"enviarViagemFaturada", "/api/viagem"},
    {"localizarEntrega", "/api/viagem/:id_viagem_monitoramento/entrega/:id_integracao_ravex_pedido"},
    {"enviarEntregas", "/api/viagem/:id_viagem_monitoramento/entrega"},
    {"enviarNotasFiscais", "/api/viagem/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota"},
    {"enviarItensNotasFiscais", "/api/viagem/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota/"
                                ":id_integracao_monitoramento_nota/item"},
    {"cancelarViagemFaturada", "/api/viagem/:id_viagem_monitoramento/cancelar"},
};

// Binds each pair as a named parameter and executes the statement once.
void sql(const BancoDados& banco, const QString& texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

} // namespace

// Inside the function, kRomaneio, kSaida*, kNota* and kItemNota* come from this namespace.
// kEmpresa, kIdApi, kVeiculo, kCliente, kProduto*, kPedido* and kProprietario come from
// dados_monitoramento.
void preparaViagem(const BancoDados& banco) {
    using namespace dados_monitoramento;
    // Must come before the UPDATEs below, which only touch rows these calls and the base already
    // created; an UPDATE matching no row changes nothing and raises no error.
    preparaPedido(banco);
    preparaVeiculo(banco);
    // Ids run 100 to 106, one per kRecursos entry, all bound to kIdApi.
    int id = 100;
    for (const auto& [nome, caminho] : kRecursos)
        sql(banco,
            "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, "
            " STORED_PROCEDURE) VALUES (:ID, :API, :NOME, :CAMINHO)",
            {{":ID", id++},
             {":API", kIdApi},
             {":NOME", QString::fromLatin1(nome)},
             {":CAMINHO", QString::fromLatin1(caminho)}});
    // Ravex ids: owner 8009, vehicle 5070, customer 901, products 61 and 62.
    sql(banco, "UPDATE ZERIX_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = 8009 WHERE CODIGO_PROPRIETARIO = :P",
        {{":P", kProprietario}});
    sql(banco, "UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = 5070 WHERE CODIGO_EQUIPAMENTO = :V",
        {{":V", kVeiculo}});
    sql(banco, "UPDATE ZERIX_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 901 WHERE CODIGO_CLIENTE = :C",
        {{":C", kCliente}});
    sql(banco, "UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 61 WHERE SEQUENCIAL_PRODUTO = :P",
        {{":P", kProduto1}});
    sql(banco, "UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 62 WHERE SEQUENCIAL_PRODUTO = :P",
        {{":P", kProduto2}});
    // Only the company code and name are set, unlike the fuller row in dados_viagem.
    sql(banco, "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:E, 'LATICINIOS')",
        {{":E", kEmpresa}});
    // Manifest 500 in situation 'A' with fixed date and departure, final km 321.5, plate 'QBX1A23'
    // and TRANSBORDO_CARGA 0.
    sql(banco,
        "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, DATA, DATA_SAIDA, "
        "KM_FINAL, "
        " CODIGO_VEICULO, PLACA_VEICULO, TRANSBORDO_CARGA) VALUES (:R, :E, 'A', '2026-03-04 00:00:00', "
        " '2026-03-04 00:00:00', 321.5, :V, 'QBX1A23', 0)",
        {{":R", kRomaneio}, {":E", kEmpresa}, {":V", kVeiculo}});
    // Order 1002 is loaded last, so it is delivered first.
    sql(banco,
        "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :R, ORDEM_CARREGAMENTO = 1 WHERE "
        "SEQUENCIAL_PEDIDO = :P",
        {{":R", kRomaneio}, {":P", kPedido}});
    sql(banco,
        "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :R, ORDEM_CARREGAMENTO = 2 WHERE "
        "SEQUENCIAL_PEDIDO = :P",
        {{":R", kRomaneio}, {":P", kPedido2}});
    // One statement text reused for both exit notes, each in situation 'A'.
    const QString saida =
        QStringLiteral("INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, "
                       "SERIE, SEQUENCIAL_PEDIDO, "
                       " SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, "
                       "QUANTIDADE_VOLUMES, SITUACAO) "
                       "VALUES (:S, :E, :N, :SERIE, :P, :R, :C, :VALOR, :BRUTO, :LIQUIDO, :VOLUMES, 'A')");
    // Exit note 7001 is number 4501, series "1", for order 1001: value 1030.4, gross 312.5, net
    // 300, 14 volumes.
    sql(banco, saida,
        {{":S", kSaida1},
         {":E", kEmpresa},
         {":N", 4501},
         {":SERIE", "1"},
         {":P", kPedido},
         {":R", kRomaneio},
         {":C", kCliente},
         {":VALOR", 1030.4},
         {":BRUTO", 312.5},
         {":LIQUIDO", 300},
         {":VOLUMES", 14}});
    // Exit note 7002 is number 4502, series "2", for order 1002. It is billed to the same customer
    // kCliente as the first note, with value 199.8, gross 61, net 60 and 2 volumes.
    sql(banco, saida,
        {{":S", kSaida2},
         {":E", kEmpresa},
         {":N", 4502},
         {":SERIE", "2"},
         {":P", kPedido2},
         {":R", kRomaneio},
         {":C", kCliente},
         {":VALOR", 199.8},
         {":BRUTO", 61},
         {":LIQUIDO", 60},
         {":VOLUMES", 2}});
    // NF-e rows mirror their exit note's number, series and value.
    const QString nota =
        QStringLiteral("INSERT INTO ZERIX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA_SAIDA, "
                       "CODIGO_EMPRESA, NUMERO, SERIE, "
                       " SITUACAO, VALOR_TOTAL) VALUES (:ID, :S, :E, :N, :SERIE, :SIT, :VALOR)");
    sql(banco, nota,
        {{":ID", kNota1},
         {":S", kSaida1},
         {":E", kEmpresa},
         {":N", 4501},
         {":SERIE", "1"},
         {":SIT", "A"},
         {":VALOR", 1030.4}});
    sql(banco, nota,
        {{":ID", kNota2},
         {":S", kSaida2},
         {":E", kEmpresa},
         {":N", 4502},
         {":SERIE", "2"},
         {":SIT", "A"},
         {":VALOR", 199.8}});
    // A second NF-e on exit note 7002, number 4499 in situation 'C', so that note has one active
    // and one cancelled invoice. viagemIntegrada gives this one no monitoring id.
    sql(banco, nota,
        {{":ID", kNotaCancelada},
         {":S", kSaida2},
         {":E", kEmpresa},
         {":N", 4499},
         {":SERIE", "2"},
         {":SIT", "C"},
         {":VALOR", 199.8}});
    // One statement text for the three items; QUANTIDADE and QUANTIDADE_VOLUMES are bound
    // separately.
    const QString item = QStringLiteral("INSERT INTO ZERIX_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, "
                                        "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                                        " UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_VOLUMES, VALOR_UNITARIO) "
                                        "VALUES (:ID, :NF, :P, :COD, :DESC, :UN, :Q, :V, :VU)");
    // Item 9001: 10 bales ('FD') of product 21 at 99.9, 10 volumes.
    sql(banco, item,
        {{":ID", kItemNota1},
         {":NF", kNota1},
         {":P", kProduto1},
         {":COD", "P-21"},
         {":DESC", "ARROZ 5KG"},
         {":UN", "FD"},
         {":Q", 10},
         {":V", 10},
         {":VU", 99.9}});
    // Item 9002: a fractional quantity, 4.2 'KG' of product 22 at 8, counted as 4 volumes.
    sql(banco, item,
        {{":ID", kItemNota2},
         {":NF", kNota1},
         {":P", kProduto2},
         {":COD", "P-22"},
         {":DESC", "FEIJÃO 1KG"},
         {":UN", "KG"},
         {":Q", 4.2},
         {":V", 4},
         {":VU", 8}});
    // Item 9003: the only item of NF-e 8002, 2 bales of product 21.
    sql(banco, item,
        {{":ID", kItemNota3},
         {":NF", kNota2},
         {":P", kProduto1},
         {":COD", "P-21"},
         {":DESC", "ARROZ 5KG"},
         {":UN", "FD"},
         {":Q", 2},
         {":V", 2},
         {":VU", 99.9}});
    // CT-e 600 in situation 'A' with service value 95.5 and cargo value 1030.4, which equals NF-e
    // 8001's total.
    sql(banco,
        "INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, DATA_EMISSAO, SITUACAO, "
        " VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA) VALUES (600, :E, 321, '2026-03-04 10:20:30', "
        "'A', 95.5, 1030.4)",
        {{":E", kEmpresa}});
    // Link 610 ties CT-e 600 to manifest 500, and link 620 narrows it to order 1001 and exit note
    // 7001; order 1002 has no CT-e.
    sql(banco,
        "INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (610, 600, :R)",
        {{":R", kRomaneio}});
    sql(banco,
        "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO, "
        " SEQUENCIAL_NOTA_SAIDA) VALUES (620, 610, :P, :S)",
        {{":P", kPedido}, {":S", kSaida1}});
}

// Delivery ids go in delivery order: 4001 to order 1002, loaded last, and 4002 to order 1001. The
// cancelled NF-e 8003 gets no id.
void viagemIntegrada(const BancoDados& banco) {
    using namespace dados_monitoramento;
    sql(banco, "UPDATE ZERIX_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = 3001 WHERE SEQUENCIAL_ROMANEIO = :R",
        {{":R", kRomaneio}});
    sql(banco, "UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = 4002 WHERE SEQUENCIAL_PEDIDO = :P",
        {{":P", kPedido}});
    sql(banco, "UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = 4001 WHERE SEQUENCIAL_PEDIDO = :P",
        {{":P", kPedido2}});
    sql(banco,
        "UPDATE ZERIX_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = 5001 WHERE ID_NOTA_FISCAL = :N",
        {{":N", kNota1}});
    sql(banco,
        "UPDATE ZERIX_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = 5002 WHERE ID_NOTA_FISCAL = :N",
        {{":N", kNota2}});
    // Pairs of item and Ravex id: 9001→6001, 9002→6002, 9003→6003.
    const std::pair<qint64, int> itens[] = {{kItemNota1, 6001}, {kItemNota2, 6002}, {kItemNota3, 6003}};
    for (const auto& [item, id] : itens)
        sql(banco, "UPDATE ZERIX_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :I",
            {{":ID", id}, {":I", item}});
}

} // namespace dados_viagem_ravex
