/*
 * Seeds a test database with the rows the monitoring code reads. preparaRegistro writes one API
 * row, its named resource paths and the company's parameters pointing at that API; preparaPedido
 * adds a customer with its entity and delivery place, two products and two orders with items;
 * preparaVeiculo adds an owner, a fleet type and two vehicles. tokenValido stores a token and
 * stamps the Authenticate resource with the server's current time. Every statement goes through
 * sql, one parameterized statement per call, and tokenValido only changes rows that
 * preparaRegistro inserted, so it finds nothing to update before that call.
 */
#include "tests/monitoramento/DadosMonitoramento.h"

#include "monitoring/RegistroMonitoramento.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace dados_monitoramento {

namespace {

// The id and URL are bound per call; every other column is fixed text, stored with the spaces it
// is written with.
const QString kSqlApi = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, URL) "
    "VALUES (:ID, 'RAVEX', ' OPER ', ' integrador ', ' s3nh@ ', :URL)");
const QString kSqlRecurso = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
    " STORED_PROCEDURE) VALUES (:ID, :API, :NOME, :CAMINHO)");
// The one API id fills all three API columns, so each integration read through PARAMETROS for
// kEmpresa resolves to the row kSqlApi wrote.
const QString kSqlParametros = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, "
    "ID_API_RAVEX, "
    " ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX, FRETE_PADRAO, ID_API_CARGA_TRAFEGUS, ID_API_CARGA_PATHFIND) "
    "VALUES (:EMPRESA, 4, :LAYOUT, :API, 77, 88, '3', :API, :API)");

// Resource names with their paths; preparaRegistro inserts them in this order with ids from 1 up,
// so Authenticate gets id 1 and obterItensRota id 13.
const std::pair<const char *, const char *> kRecursos[] = {
    {"Authenticate", "/oauth/token"},
    {"enviarGrupoReferencia", "/api/grupo-referencia"},
    {"obterEstado", "/api/estado/:sigla/:pais"},
    {"obterCidade", "/api/cidade/:estadoId/:nome"},
    {"enviarPontoReferencia", "/api/ponto-referencia"},
    {"enviarProdutos", "/api/produto"},
    {"enviarPedido", "/api/pedido"},
    {"enviarItensPedido", "/api/pedido/:id_pedido/item"},
    {"enviarTipoVeiculo", "/api/tipo-veiculo"},
    {"localizarTransportadora", "/api/transportadora/"},
    {"enviarVeiculo", "/api/veiculo"},
    {"obterRotas", "/api/rotas?"},
    {"obterItensRota", "/api/rotas/:id_rota/itens"},
};

// Runs one statement with its named bindings through Consulta::executa; the bindings default to
// none.
void sql(const BancoDados &banco, const QString &texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

} // namespace

void preparaRegistro(const BancoDados &banco, const QString &url, const QString &layoutIntegracao) {
    // The resource and parameter rows below refer to kIdApi, the id written here.
    sql(banco, kSqlApi, {{":ID", kIdApi}, {":URL", url}});
    int id = 1;
    for (const auto &[nome, caminho] : kRecursos)
        sql(banco, kSqlRecurso,
            {{":ID", id++},
             {":API", kIdApi},
             {":NOME", QString::fromLatin1(nome)},
             {":CAMINHO", QString::fromLatin1(caminho)}});
    sql(banco, kSqlParametros, {{":EMPRESA", kEmpresa}, {":LAYOUT", layoutIntegracao}, {":API", kIdApi}});
}

void preparaPedido(const BancoDados &banco) {
    // Entity 40 is the one the customer row below refers to through ID_ENTIDADE.
    sql(banco, "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, TELEFONE) VALUES (40, 'MERCADO', '(65) "
               "3321-4455')");
    sql(banco,
        "INSERT INTO ZERIX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (:T, 'VAREJO')",
        {{":T", kTipoCliente}});
    sql(banco,
        "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, E_MAIL, "
        "CONTATO, "
        " ID_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, "
        "SEQUENCIAL_TIPO_CLIENTE) "
        "VALUES (:C, 'MERCADO SÃO JOSÉ LTDA', '12345678000190', '131234567', 'compras@mercado.com', 'Ana', "
        "40, "
        " 'RUA A', '10', '', 'CUIABÁ', 'MT', '78.000-100', '-15.6', '-56.1', :T)",
        {{":C", kCliente}, {":T", kTipoCliente}});
    sql(banco,
        "INSERT INTO ZERIX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
        "BAIRRO, "
        " CIDADE, UF, CEP, LATITUDE, LONGITUDE) "
        "VALUES (:L, :C, 'AV. B', '', 'CENTRO', 'VÁRZEA GRANDE', 'MT', '78110-000', '-15.65', '')",
        {{":L", kLocal}, {":C", kCliente}});
    sql(banco,
        "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA_INDEA, "
        " PESO_BRUTO, PESO_LIQUIDO) VALUES (:P, 'P-21', 'ARROZ 5KG', 'FD', 30.5, 30)",
        {{":P", kProduto1}});
    sql(banco,
        "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA_INDEA, "
        " PESO_BRUTO, PESO_LIQUIDO) VALUES (:P, 'P-22', 'FEIJÃO 1KG', 'UN', 1.02, 1)",
        {{":P", kProduto2}});
    // Two orders for the same customer and company; only kPedido has a delivery place, and
    // kPedido2 gets a null one.
    for (const qint64 pedido : {kPedido, kPedido2})
        sql(banco,
            "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, "
            "DATA_EMISSAO, "
            " DATA_ENTREGA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, VALOR, OBSERVACAO) "
            "VALUES (:P, :E, 'L', 1, '2026-03-02 09:15:30', '2026-03-05 00:00:00', :C, :L, 1234.5, 'ENTREGAR "
            "CEDO')",
            {{":P", pedido},
             {":E", kEmpresa},
             {":C", kCliente},
             {":L", pedido == kPedido ? QVariant(kLocal) : QVariant()}});
    // Item 1: 10 bales by unit with an average weight; item 2: shipped with its weighed quantity.
    sql(banco,
        "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        " TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO) VALUES (:I, :P, :PR, 10, 'u', "
        "30.25, 99.9, 0)",
        {{":I", kItem1}, {":P", kPedido}, {":PR", kProduto1}});
    sql(banco,
        "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        " QUANTIDADE_PESO, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE) VALUES (:I, :P, :PR, 4, 4.2, 8, 1, 'a')",
        {{":I", kItem2}, {":P", kPedido}, {":PR", kProduto2}});
    // Item 5003, with a fixed id, is kPedido2's only item: 2 units of kProduto1, not shipped.
    sql(banco,
        "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        " VALOR_UNITARIO, EXPEDIDO) VALUES (5003, :P, :PR, 2, 99.9, 0)",
        {{":P", kPedido2}, {":PR", kProduto1}});
}

void preparaVeiculo(const BancoDados &banco) {
    sql(banco,
        "INSERT INTO ZERIX_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) "
        "VALUES (:P, 'TRANSPORTES SILVA', '98765432000155')",
        {{":P", kProprietario}});
    sql(banco,
        "INSERT INTO ZERIX_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3) "
        "VALUES (:T, 'TRUCK', 14000.5, 48)",
        {{":T", kTipoFrota}});
    // Two vehicles of one owner and fleet type: kVeiculo with plate, patrimony and tyre type, and
    // vehicle 71 with a hyphenated plate and neither of the other two.
    sql(banco,
        "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, "
        "NUMERO_PATRIMONIO, "
        " CODIGO_PROPRIETARIO, CODIGO_TIPO, TIPO_RODADO, TARA_KG) VALUES (:V, 'QBX 1A23', 'A', 'F-07', :P, "
        ":T, '05', 7200.75)",
        {{":V", kVeiculo}, {":P", kProprietario}, {":T", kTipoFrota}});
    sql(banco,
        "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, "
        "CODIGO_PROPRIETARIO, "
        " CODIGO_TIPO, TARA_KG) VALUES (71, 'ABC-1234', 'A', :P, :T, 7300)",
        {{":P", kProprietario}, {":T", kTipoFrota}});
}

void tokenValido(const BancoDados &banco, const QString &token) {
    sql(banco, "UPDATE ZERIX_MAT.INTEGRACAO_API SET TOKEN = :T WHERE ID_INTEGRACAO_API = :A",
        {{":T", token}, {":A", kIdApi}});
    // The Authenticate pointer takes the database server's current time in kFormatoPonteiro, so it
    // follows the server's clock rather than the test machine's.
    sql(banco,
        "UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = "
        "'Authenticate'",
        {{":P", DataHoraServidor(banco).toString(zerix::monitoramento::kFormatoPonteiro)}});
}

} // namespace dados_monitoramento
