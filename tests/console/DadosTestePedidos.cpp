/*
 * Writes the console tests' fixture rows into the test database, each insert a fixed SQL text run
 * through Consulta::executa with named placeholders bound from a map. cadastros lays down the
 * master rows; pedido then adds an order and, by default, one item, while item and integracao add
 * further item and integration rows. The PedidoTeste defaults name company 1, customer 1, category
 * 1 and representative 1, all created by cadastros, so cadastros has to run before the first
 * order. Item and integration ids come from counters in the object, so they are unique only within
 * one DadosTestePedidos.
 */
#include "tests/console/DadosTestePedidos.h"

#include "platform/banco/Consulta.h"

namespace {
const QString kSqlEstado = QStringLiteral("INSERT INTO ZERIX_MAT.ESTADO (UF, NOME) VALUES (:UF, :NOME)");
const QString kSqlEmpresa = QStringLiteral(
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:CODIGO, :NOME)");
// The export folder column is always written as '/tmp'; a test that needs another folder updates
// this row after cadastros has run.
const QString kSqlParametros = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS_FILTRO, "
    "ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP) VALUES (:CODIGO, :LAYOUT, :FILTRO, :PRONTO, '/tmp')");
const QString kSqlEntidade =
    QStringLiteral("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, TELEFONE) VALUES (:ID, :NOME, :TELEFONE)");
// ID_ENTIDADE takes the customer's own code, so each customer points at the entity inserted just
// before it; person type 'J' and region, delivery sector and customer type 1 are fixed for every
// customer and match the single rows cadastros adds later.
const QString kSqlCliente = QStringLiteral(
    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, ID_ENTIDADE, "
    "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, SEQUENCIAL_REGIAO_VENDA, ID_SETOR_ENTREGA, SEQUENCIAL_TIPO_CLIENTE) "
    "VALUES (:CODIGO, :RAZAO, :FANTASIA, :CGC, 'J', :CODIGO, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP, 1, 1, 1)");
// One fixed delivery place, number 10, belonging to customer 1 but located in MG, with no street
// number.
const QString kSqlLocal = QStringLiteral(
    "INSERT INTO ZERIX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
    "CIDADE, UF, CEP) VALUES (10, 1, 'Rodovia BR-050, km 12', NULL, 'Distrito Industrial', 'Uberlândia', 'MG', "
    "'38.402-100')");
const QString kSqlProduto = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, "
    "CODIGO_UNIDADE_MEDIDA) VALUES (:ID, :DESCRICAO, :PESO, :UNIDADE_PESO, :UNIDADE)");
const QString kSqlPedido = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, SITUACAO_SINTEGRA, "
    "DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, CODIGO_CLIENTE, CODIGO_CLIENTE_REMESSA, SEQUENCIAL_LOCAL_ENTREGA, "
    "ID_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, OBSERVACAO, HORA_INICIAL, HORA_FINAL, SEQUENCIAL_ROMANEIO) VALUES "
    "(:PEDIDO, :EMPRESA, :SITUACAO, :FECHADO, :SINTEGRA, :EMISSAO, :ENTREGA, :FATURAMENTO, :CLIENTE, :REMESSA, "
    ":LOCAL, :CATEGORIA, :REPRESENTANTE, :OBSERVACAO, :HORA_INICIAL, :HORA_FINAL, :ROMANEIO)");
const QString kSqlItem = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, ROTULO, "
    "QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA, "
    "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) VALUES (:ITEM, :PEDIDO, :PRODUTO, :ROTULO, :QUANTIDADE, :PESO, :EXPEDIDA, "
    ":EXPEDIDO, :MODO, :TIPO, :PESO_MEDIO, :UNITARIO)");
// SITUACAO_PEDIDO is always written as 'L' here, whatever state the order itself was given.
const QString kSqlIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :PEDIDO, 'L', :SITUACAO, :ARQUIVO)");
} // namespace

void DadosTestePedidos::cadastros() {
    // The states come first; customer 3 is given 'XX', which is left out of this table.
    Consulta::executa(banco_, kSqlEstado, {{":UF", "SP"}, {":NOME", QStringLiteral("São Paulo")}});
    Consulta::executa(banco_, kSqlEstado, {{":UF", "MG"}, {":NOME", QStringLiteral("Minas Gerais")}});
    // Company 1 uses layout 3, filter 'E' and ready state 'L'; company 2 uses layout 1 with 'F'
    // for both.
    empresa(1, QStringLiteral("Empresa Um"), 3, QStringLiteral("E"), QStringLiteral("L"));
    empresa(2, QStringLiteral("Empresa Dois"), 1, QStringLiteral("F"), QStringLiteral("F"));

    // Street number and district are QVariant so that a customer can leave them unset: customer 2
    // gives neither.
    struct Cliente {
        int codigo;
        const char* razao;
        const char* fantasia;
        const char* endereco;
        QVariant numero;
        QVariant bairro;
        const char* cidade;
        const char* uf;
        const char* cep;
        const char* telefone;
    };
    const QList<Cliente> clientes{
        {1, "MERCADO CENTRAL LTDA", "Mercado Central", "Rua Augusta", "1500", "Consolação", "São Paulo", "SP", "01304-001",
         "(11) 3256-7788"},
        {2, "PADARIA MINEIRA ME", "Padaria Mineira", "Avenida Afonso Pena", QVariant(), QVariant(), "Belo Horizonte", "MG",
         "30130-009", "(31) 3222-1100"},
        {3, "ARMAZEM SEM ESTADO", "Armazém", "Rua X", "1", "Centro", "Lugar Nenhum", "XX", "00000-000", ""},
    };
    // Entity first, under the customer's code, then the customer row that refers to it through the
    // same code.
    for (const Cliente& c : clientes) {
        Consulta::executa(banco_, kSqlEntidade,
                          {{":ID", c.codigo}, {":NOME", QString::fromUtf8(c.razao)}, {":TELEFONE", QString::fromUtf8(c.telefone)}});
        // Every customer gets the same CGC; only code, names, address and state differ.
        Consulta::executa(banco_, kSqlCliente,
                          {{":CODIGO", c.codigo},
                           {":RAZAO", QString::fromUtf8(c.razao)},
                           {":FANTASIA", QString::fromUtf8(c.fantasia)},
                           {":CGC", QStringLiteral("11222333000181")},
                           {":ENDERECO", QString::fromUtf8(c.endereco)},
                           {":NUMERO", c.numero},
                           {":BAIRRO", c.bairro},
                           {":CIDADE", QString::fromUtf8(c.cidade)},
                           {":UF", QString::fromUtf8(c.uf)},
                           {":CEP", QString::fromUtf8(c.cep)}});
    }
    Consulta::executa(banco_, kSqlLocal);
    // The single region, delivery sector and customer type rows, each with the id 1 the customer
    // insert hard-codes, followed by representative 1 and order category 1 that the PedidoTeste
    // defaults name.
    Consulta::executa(banco_, QStringLiteral("INSERT INTO ZERIX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'Capital')"));
    Consulta::executa(banco_, QStringLiteral("INSERT INTO ZERIX_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES (1, 'Setor Norte')"));
    Consulta::executa(banco_, QStringLiteral("INSERT INTO ZERIX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'Varejo')"));
    Consulta::executa(banco_, QStringLiteral("INSERT INTO ZERIX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, "
                                             "NOME_FANTASIA) VALUES (1, 'REPRESENTACOES SILVA LTDA', 'Silva')"));
    Consulta::executa(banco_, QStringLiteral("INSERT INTO ZERIX_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, "
                                             "CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'Venda', 1)"));

    // Weight and weight unit are QVariant so that a product can have no net weight (product 5) or
    // no weight unit (all but product 2).
    struct Produto {
        int id;
        QVariant peso;
        QVariant unidadePeso;
        const char* unidade;
    };
    // Product 1: net weight 2, unit UN; 2: 1.5 with weight unit KG; 3: 1.25 with unit KG and no
    // weight unit; 4: net weight 0; 5: no net weight. Each is described as "Produto" followed by
    // its id.
    const QList<Produto> produtos{{1, 2, QVariant(), "UN"},
                                  {2, 1.5, QStringLiteral("KG"), "UN"},
                                  {3, 1.25, QVariant(), "KG"},
                                  {4, 0, QVariant(), "UN"},
                                  {5, QVariant(), QVariant(), "UN"}};
    for (const Produto& p : produtos)
        Consulta::executa(banco_, kSqlProduto,
                          {{":ID", p.id},
                           {":DESCRICAO", QStringLiteral("Produto %1").arg(p.id)},
                           {":PESO", p.peso},
                           {":UNIDADE_PESO", p.unidadePeso},
                           {":UNIDADE", QString::fromUtf8(p.unidade)}});
}

// A company row followed by its sales-parameter row; tests also call it directly to add companies
// with other layouts.
void DadosTestePedidos::empresa(int codigo, const QString& nome, int layout, const QString& filtro, const QString& pronto) {
    Consulta::executa(banco_, kSqlEmpresa, {{":CODIGO", codigo}, {":NOME", nome}});
    Consulta::executa(banco_, kSqlParametros,
                      {{":CODIGO", codigo}, {":LAYOUT", layout}, {":FILTRO", filtro}, {":PRONTO", pronto}});
}

// Binds every PedidoTeste field as given, invalid QVariants included, so a test bends one field of
// the ready-for-routing default and keeps the rest.
void DadosTestePedidos::pedido(const PedidoTeste& p) {
    Consulta::executa(banco_, kSqlPedido,
                      {{":PEDIDO", p.sequencial},
                       {":EMPRESA", p.empresa},
                       {":SITUACAO", p.situacao},
                       {":FECHADO", p.fechado},
                       {":SINTEGRA", p.sintegra},
                       {":EMISSAO", p.emissao},
                       {":ENTREGA", p.entrega},
                       {":FATURAMENTO", p.faturamento},
                       {":CLIENTE", p.cliente},
                       {":REMESSA", p.clienteRemessa},
                       {":LOCAL", p.localEntrega},
                       {":CATEGORIA", p.categoria},
                       {":REPRESENTANTE", p.representante},
                       {":OBSERVACAO", p.observacao},
                       {":HORA_INICIAL", p.horaInicial},
                       {":HORA_FINAL", p.horaFinal},
                       {":ROMANEIO", p.romaneio}});
    // The default item is a plain ItemTeste for this order: product 1, quantity 1, unit type 'U',
    // average weight 1, unit value 10. Tests that want only their own items set comItem to false
    // and call item().
    if (p.comItem) {
        ItemTeste simples;
        simples.pedido = p.sequencial;
        item(simples);
    }
}

void DadosTestePedidos::item(const ItemTeste& i) {
    // Item ids come from proximoItem_, shared by pedido's default items and direct calls:
    // pedido(1) with its default item takes id 1, a following item() for the same order takes id
    // 2.
    Consulta::executa(banco_, kSqlItem,
                      {{":ITEM", proximoItem_++},
                       {":PEDIDO", i.pedido},
                       {":PRODUTO", i.produto},
                       {":ROTULO", i.rotulo},
                       {":QUANTIDADE", i.quantidade},
                       {":PESO", i.quantidadePeso},
                       {":EXPEDIDA", i.quantidadeExpedido},
                       {":EXPEDIDO", i.expedido},
                       {":MODO", i.modoEmbarque},
                       {":TIPO", i.tipoUnidade},
                       {":PESO_MEDIO", i.pesoMedio},
                       {":UNITARIO", i.valorUnitario}});
}

void DadosTestePedidos::integracao(int pedido, const QString& situacaoIntegracao, const QString& arquivo) {
    // Integration ids count up from 1 per fixture the same way; the file name defaults to PED.txt.
    Consulta::executa(banco_, kSqlIntegracao,
                      {{":ID", proximaIntegracao_++}, {":PEDIDO", pedido}, {":SITUACAO", situacaoIntegracao}, {":ARQUIVO", arquivo}});
}
