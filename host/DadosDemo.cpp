/*
 * Fills a database with a demo dataset: states, companies with their sales parameters, customers
 * with delivery places, products, a vehicle fleet, and orders with their items, manifests and
 * integration rows, plus the NF-e gateway and trip-monitoring API settings. The fixed tables below
 * supply names and codes. Sorteio draws every varying value from one seeded engine. GeradorDemo
 * writes master data through one prepared Consulta per statement and writes orders through
 * LoteInsercao multi-row inserts. criaDadosDemo, criaCadastrosDemo and criaPedidosProntos each
 * wrap their work in a Transacao that reaches confirma only after every step returns, and
 * apontaServicosParaSimulador repoints the service hosts and ports at one simulator. Because all
 * draws come from one engine in a fixed order, adding, removing or reordering a draw shifts every
 * value drawn after it.
 */
#include "host/DadosDemo.h"

#include "host/servicos/Simulador.h"
#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QUrl>
#include <array>
#include <memory>
#include <cmath>
#include <random>

// The demo is reproducible: the same seed gives the same companies, customers and orders; only
// the dates follow the server's clock (the last 30 days).

namespace {

// ------------------------------------------------------------------------------------------------
// Statements (values always bound)

const QString kSqlEstado = QStringLiteral("INSERT INTO ZERIX_MAT.ESTADO (UF, NOME) VALUES (:UF, :NOME)");
// CGC receives the 14-digit CNPJ built by cnpj(), and CEP receives the 'ddddd-ddd' text from
// cep().
const QString kSqlEmpresa = QStringLiteral(
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, "
    "CIDADE, UF, CEP) VALUES (:CODIGO, :RAZAO, :FANTASIA, :CGC, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP)");
// One row per company whose layout is not 0. empresas() binds the export folder, the routing codes
// and the flags that depend on the layout.
const QString kSqlParametros = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, CAMINHO_GRAVACAO_ARQUIVO_EXP, "
    "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, ID_TIPO_DESPESA_PEDAGIO, UTILIZA_MONITORAMENTO_VIAGEM, "
    "LAYOUT_INTEGRACAO, USUARIO_WS_VISILOG, SENHA_WS_VISILOG, FRETE_PADRAO) VALUES (:EMPRESA, :LAYOUT, :CAMINHO, "
    ":FILTRO, :PRONTO, :PEDAGIO, :MONITORAMENTO, :LAYOUT_INTEGRACAO, :USUARIO_WS, :SENHA_WS, :FRETE)");
// Touches only rows with layout 2, which in the demo is company 2. If no such row exists, the
// update changes nothing.
const QString kSqlUrlVisilog = QStringLiteral(
    "UPDATE ZERIX_VEN.PARAMETROS SET URL_WS_VISILOG = :URL WHERE LAYOUT_EXPORTACAO_DADOS = 2");
// empresas() inserts expense type 1 before any parameters row, because layouts 3 and 5 bind that
// id to ID_TIPO_DESPESA_PEDAGIO.
const QString kSqlTipoDespesa = QStringLiteral(
    "INSERT INTO ZERIX_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO) VALUES (:ID, :DESCRICAO)");
const QString kSqlRegiao =
    QStringLiteral("INSERT INTO ZERIX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (:ID, :NOME)");
const QString kSqlTipoCliente =
    QStringLiteral("INSERT INTO ZERIX_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (:ID, :DESCRICAO)");
const QString kSqlSetor =
    QStringLiteral("INSERT INTO ZERIX_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES (:ID, :DESCRICAO)");
const QString kSqlCategoria = QStringLiteral(
    "INSERT INTO ZERIX_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) "
    "VALUES (:ID, :DESCRICAO, :SEFAZ)");
const QString kSqlRepresentante = QStringLiteral(
    "INSERT INTO ZERIX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
    "VALUES (:CODIGO, :RAZAO, :FANTASIA)");
const QString kSqlEntidade = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TELEFONE, CELULAR, FAX) "
    "VALUES (:ID, :NOME, :DOCUMENTO, :TELEFONE, :CELULAR, :FAX)");
// SITUACAO is fixed to 'A' in the SQL text, so every demo customer gets it. ID_ENTIDADE is bound
// to the customer code, because clientes() gives each customer an entity with the same id.
const QString kSqlCliente = QStringLiteral(
    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, "
    "INSCRICAO_ESTADUAL, E_MAIL, CONTATO, ID_ENTIDADE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, SITUACAO, "
    "SEQUENCIAL_TIPO_CLIENTE, SEQUENCIAL_REGIAO_VENDA, ID_SETOR_ENTREGA) VALUES (:CODIGO, :RAZAO, :FANTASIA, :CGC, "
    ":TIPO_PESSOA, :IE, :EMAIL, :CONTATO, :ENTIDADE, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP, 'A', "
    ":TIPO_CLIENTE, :REGIAO, :SETOR)");
const QString kSqlLocalEntrega = QStringLiteral(
    "INSERT INTO ZERIX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
    "CIDADE, UF, CEP) VALUES (:ID, :CLIENTE, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CEP)");
const QString kSqlFamilia =
    QStringLiteral("INSERT INTO ZERIX_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (:FAMILIA, :DESCRICAO)");
const QString kSqlGrupo = QStringLiteral(
    "INSERT INTO ZERIX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, ATIVO) "
    "VALUES (:FAMILIA, :GRUPO, :DESCRICAO, :ATIVO)");
const QString kSqlMaterial = QStringLiteral(
    "INSERT INTO ZERIX_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) "
    "VALUES (:MATERIAL, :DESCRICAO, :FAMILIA, :GRUPO)");
// SITUACAO is the literal 0. SEQUENCIAL_PRODUTO and CODIGO_MATERIAL receive the same value, so
// product n points at material n.
const QString kSqlProduto = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SITUACAO, CODIGO_MATERIAL, "
    "QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, PRECO_VENDA) VALUES "
    "(:ID, :CODIGO, :DESCRICAO, 0, :MATERIAL, :CAIXA, :PESO_BRUTO, :PESO_LIQUIDO, :UNIDADE_PESO, :UNIDADE, :PRECO)");
const QString kSqlModelo =
    QStringLiteral("INSERT INTO ZERIX_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (:ID, :DESCRICAO)");
const QString kSqlProprietario = QStringLiteral(
    "INSERT INTO ZERIX_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (:ID, :DESCRICAO, :CNPJ)");
const QString kSqlDenominacao =
    QStringLiteral("INSERT INTO ZERIX_FRO.DENOMINACAO (CODIGO_DENOMINACAO, DESCRICAO) VALUES (:ID, :DESCRICAO)");
const QString kSqlTipoFrota = QStringLiteral(
    "INSERT INTO ZERIX_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3) "
    "VALUES (:ID, :DESCRICAO, :KG, :M3)");
const QString kSqlEquipamento = QStringLiteral(
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, ATIVO_INATIVO, "
    "NUMERO_PATRIMONIO, CODIGO_MODELO, CODIGO_PROPRIETARIO, CODIGO_DENOMINACAO, CODIGO_TIPO, TIPO_RODADO, TARA_KG, "
    "CAPACIDADE_CARGA, CAPACIDADE_M3) VALUES (:CODIGO, :PLACA, :UF, :ATIVO, :PATRIMONIO, :MODELO, :PROPRIETARIO, "
    ":DENOMINACAO, :TIPO, :RODADO, :TARA, :CARGA, :M3)");
// Manifests start with SITUACAO 'A'. Their key comes from the database sequence read in
// criaRomaneios, not from MAX + 1.
const QString kSqlRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, DATA, CODIGO_VEICULO, "
    "PLACA_VEICULO) VALUES (:ROMANEIO, :EMPRESA, 'A', :DATA, :VEICULO, :PLACA)");
// Position by position, these columns must match the 18 values pedidos() passes to
// LoteInsercao::adiciona. Values are bound by index, so a column added here without a value in
// that list would receive a default QVariant.
const QStringList kColunasPedido{
    "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO",  "CODIGO_EMPRESA",         "SITUACAO",                 "FECHADO",
    "SITUACAO_SINTEGRA", "DATA_EMISSAO",   "DATA_ENTREGA",           "DATA_FATURAMENTO",         "CODIGO_CLIENTE",
    "CODIGO_CLIENTE_REMESSA", "SEQUENCIAL_LOCAL_ENTREGA", "ID_CATEGORIA_PEDIDO", "CODIGO_REPRESENTANTE", "OBSERVACAO",
    "HORA_INICIAL",      "HORA_FINAL",     "SEQUENCIAL_ROMANEIO"};
// The same positional rule applies to the 12 values built by sorteiaItem. QUANTIDADE_PESO receives
// the expected shipped weight.
const QStringList kColunasItem{"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "ROTULO",
                               "QUANTIDADE", "QUANTIDADE_PESO", "QUANTIDADE_EXPEDIDO", "EXPEDIDO", "MODO_EMBARQUE",
                               "TIPO_UNIDADE_MEDIDA", "PESO_MEDIO_ESTOQUE", "VALOR_UNITARIO"};
// %1: next value of the integration rows' sequence.
const QString kSqlIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (%1, :PEDIDO, :SITUACAO, :INTEGRACAO, :ARQUIVO)");

// Many rows per INSERT: one round trip to the server per block instead of per row. The
// statement for a full block is prepared once and bound again for every block.
class LoteInsercao {
public:
    // Keeps a reference to banco, so the BancoDados must outlive the batch. linhasPorBloco is both
    // the flush threshold and the row count of the reused full-block statement.
    LoteInsercao(const BancoDados& banco, QString tabela, QStringList colunas, int linhasPorBloco = 50)
        : banco_(banco), tabela_(std::move(tabela)), colunas_(std::move(colunas)), linhasPorBloco_(linhasPorBloco) {}

    // Rows accumulate until exactly linhasPorBloco_ are pending, and are then bound and executed
    // at once. With the default 50 and 120 rows, rows 50 and 100 trigger writes on the same
    // prepared statement, and 20 rows wait for termina().
    void adiciona(QVariantList linha) {
        pendentes_.append(std::move(linha));
        if (pendentes_.size() == linhasPorBloco_) {
            // Prepared lazily, on the first full block, so a batch that never reaches the block
            // size prepares no full-size statement.
            if (!blocoCheio_)
                blocoCheio_ = std::make_unique<Consulta>(banco_, sql(linhasPorBloco_));
            grava(*blocoCheio_);
        }
    }

    // Writes the rows of the last, incomplete block.
    void termina() {
        // When nothing is pending, no statement runs. This includes termina() right after an exact
        // multiple of the block size.
        if (pendentes_.isEmpty())
            return;
        // The remainder needs a statement with its own row count, so a new one is built on every
        // call.
        Consulta resto(banco_, sql(static_cast<int>(pendentes_.size())));
        grava(resto);
    }

private:
    // Placeholder names encode row and column: row 2, column 5 gives ':V2_5'. A full order block
    // therefore carries 50 × 18 = 900 distinct parameters.
    static QString parametro(int linha, int coluna) { return QStringLiteral(":V%1_%2").arg(linha).arg(coluna); }

    // Builds the multi-row INSERT text. For table T, columns A and B and linhas = 2, it yields
    // 'INSERT INTO T (A, B) VALUES (:V0_0, :V0_1)' followed by a comma, a newline and '(:V1_0,
    // :V1_1)'.
    QString sql(int linhas) const {
        QStringList valores;
        for (int l = 0; l < linhas; ++l) {
            QStringList parametros;
            for (int c = 0; c < colunas_.size(); ++c)
                parametros.append(parametro(l, c));
            valores.append(QLatin1Char('(') + parametros.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(tabela_, colunas_.join(QStringLiteral(", ")), valores.join(QStringLiteral(",\n")));
    }

    // Binds each pending value by row and column index. QList::value returns a default QVariant
    // for a position past the end of a short row. The pending list is cleared only after executa
    // returns, leaving the statement ready for the next block.
    void grava(Consulta& consulta) {
        for (int l = 0; l < pendentes_.size(); ++l)
            for (int c = 0; c < colunas_.size(); ++c)
                consulta.vincula(parametro(l, c), pendentes_[l].value(c));
        consulta.executa();
        pendentes_.clear();
    }

    // Referenced, not owned.
    const BancoDados& banco_;
    QString tabela_;
    QStringList colunas_;
    int linhasPorBloco_;
    // After adiciona returns normally, this never holds more than linhasPorBloco_ rows.
    QList<QVariantList> pendentes_;
    // Null until the first full block, then kept and bound again for every later block.
    std::unique_ptr<Consulta> blocoCheio_;
};

// ------------------------------------------------------------------------------------------------
// Fixed tables

struct Estado {
    const char* uf;
    const char* nome;
};
// All 27 units, inserted by estados() with UF as key. The cities and vehicle plates below use
// these UF codes.
constexpr std::array<Estado, 27> kEstados{{
    {"AC", "Acre"},         {"AL", "Alagoas"},          {"AP", "Amapá"},
    {"AM", "Amazonas"},     {"BA", "Bahia"},            {"CE", "Ceará"},
    {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
    {"MA", "Maranhão"},     {"MT", "Mato Grosso"},      {"MS", "Mato Grosso do Sul"},
    {"MG", "Minas Gerais"}, {"PA", "Pará"},             {"PB", "Paraíba"},
    {"PR", "Paraná"},       {"PE", "Pernambuco"},       {"PI", "Piauí"},
    {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"},
    {"RO", "Rondônia"},     {"RR", "Roraima"},          {"SC", "Santa Catarina"},
    {"SP", "São Paulo"},    {"SE", "Sergipe"},          {"TO", "Tocantins"},
}};

struct Cidade {
    const char* nome;
    const char* uf;
    // cep() zero-pads this to five digits, so 1310 becomes '01310'.
    int cep; // first five digits
    // Always four entries, so Sorteio::item never gets an empty list. Company addresses take the
    // first one.
    std::array<const char*, 4> bairros;
};
// Entries are picked by position 0..13, both by EmpresaDemo::cidade and by the customers' draws.
// clientes() also derives the phone area code from cep.
constexpr std::array<Cidade, 14> kCidades{{
    {"São Paulo", "SP", 1310, {"Bela Vista", "Mooca", "Pinheiros", "Santana"}},
    {"Campinas", "SP", 13010, {"Centro", "Cambuí", "Taquaral", "Barão Geraldo"}},
    {"Ribeirão Preto", "SP", 14010, {"Centro", "Jardim Irajá", "Vila Tibério", "Campos Elíseos"}},
    {"Belo Horizonte", "MG", 30110, {"Savassi", "Funcionários", "Pampulha", "Barreiro"}},
    {"Uberlândia", "MG", 38400, {"Centro", "Santa Mônica", "Tibery", "Martins"}},
    {"Rio de Janeiro", "RJ", 20040, {"Centro", "Tijuca", "Botafogo", "Madureira"}},
    {"Curitiba", "PR", 80010, {"Centro", "Batel", "Água Verde", "Boqueirão"}},
    {"Londrina", "PR", 86010, {"Centro", "Gleba Palhano", "Jardim Bandeirantes", "Cinco Conjuntos"}},
    {"Porto Alegre", "RS", 90010, {"Centro Histórico", "Moinhos de Vento", "Menino Deus", "Sarandi"}},
    {"Florianópolis", "SC", 88010, {"Centro", "Trindade", "Estreito", "Ingleses"}},
    {"Goiânia", "GO", 74010, {"Setor Central", "Setor Bueno", "Setor Oeste", "Campinas"}},
    {"Campo Grande", "MS", 79002, {"Centro", "Amambaí", "Tiradentes", "Coronel Antonino"}},
    {"Cuiabá", "MT", 78005, {"Centro Norte", "Jardim das Américas", "Porto", "CPA"}},
    {"Salvador", "BA", 40010, {"Comércio", "Barra", "Pituba", "Liberdade"}},
}};

// Company addresses pick a street by company code modulo 12; customers draw one at random.
constexpr std::array<const char*, 12> kRuas{
    "Rua das Flores",       "Avenida Brasil",        "Rua XV de Novembro", "Rua Sete de Setembro",
    "Avenida Getúlio Vargas", "Rua Tiradentes",      "Rua Dom Pedro II",   "Avenida Presidente Vargas",
    "Rua Marechal Deodoro", "Rua São João",          "Avenida Santos Dumont", "Rua Rui Barbosa"};

// Supplies the first word of a company customer's name.
constexpr std::array<const char*, 10> kRamos{"Supermercado", "Mercearia", "Atacadão",   "Padaria", "Distribuidora",
                                             "Restaurante",  "Empório",   "Armazém",    "Hortifruti", "Lanchonete"};
constexpr std::array<const char*, 16> kSobrenomes{"Silva",     "Souza",  "Oliveira", "Pereira", "Costa",  "Rodrigues",
                                                   "Almeida",   "Nunes",  "Carvalho", "Gomes",   "Martins", "Araújo",
                                                   "Ribeiro",   "Barbosa", "Teixeira", "Moreira"};
// Appended only to the registered name of company customers, not to their trade name.
constexpr std::array<const char*, 4> kSufixos{"Ltda", "ME", "EIRELI", "S.A."};
constexpr std::array<const char*, 10> kPrenomes{"João",  "Maria",  "José",   "Ana",     "Carlos",
                                                 "Paula", "Marcos", "Fernanda", "Ricardo", "Luciana"};

// Companies: one per export layout, and one without sales parameters.
struct EmpresaDemo {
    int codigo;
    const char* razao;
    const char* fantasia;
    int layout;          // 0: no sales parameters row
    // A filter of 'F' makes pedidos() bill every order of the company without drawing.
    const char* filtro;  // ROTEIRIZAR_PEDIDOS_FILTRO
    // Also the starting SITUACAO of the company's orders, and the SITUACAO_PEDIDO of its
    // integration rows.
    const char* pronto;  // ROTEIRIZAR_PEDIDOS
    // Order count used by pedidosDasEmpresas, 3160 across the six companies.
    int pedidos;
    // An index into kCidades, not a city code.
    int cidade;
};
// Company 6 has layout 0, so it gets a company row and NF-e parameters but no sales parameters
// row.
constexpr std::array<EmpresaDemo, 6> kEmpresas{{
    {1, "Alimentos Serra Azul Ltda", "Serra Azul", 1, "E", "L", 450, 0},
    {2, "Comercial Vale Verde S.A.", "Vale Verde", 2, "T", "L", 450, 3},
    {3, "Distribuidora Horizonte Ltda", "Horizonte", 3, "E", "L", 1200, 6},
    {4, "Laticínios Campo Bom Ltda", "Campo Bom", 4, "F", "F", 500, 8},
    {5, "Bebidas Rio Claro Ltda", "Rio Claro", 5, "T", "L", 500, 1},
    {6, "Transportes Estrela do Sul Ltda", "Estrela do Sul", 0, "E", "L", 60, 10},
}};

struct ProdutoDemo {
    const char* descricao;
    int familia;
    int grupo;
    const char* unidade;      // CODIGO_UNIDADE_MEDIDA
    const char* unidadePeso;  // CODIGO_UNIDADE_PESO (may be empty)
    double pesoLiquido;
    double preco;             // per kilogram for products weighed in KG, else per unit
    // Units per box, bound to QUANTIDADE_CAIXA. It is 1 for goods sold by weight.
    int caixa;
};
// Product n (1-based) is material n and SEQUENCIAL_PRODUTO n. Each (familia, grupo) pair matches
// an entry of kGrupos, and group (6, 9) has no product.
constexpr std::array<ProdutoDemo, 24> kProdutos{{
    {"Arroz Tipo 1 5kg", 1, 1, "UN", "KG", 5.0, 4.98, 6},
    {"Feijão Carioca 1kg", 1, 1, "UN", "KG", 1.0, 8.49, 10},
    {"Açúcar Cristal 5kg", 1, 2, "UN", "KG", 5.0, 3.98, 6},
    {"Farinha de Trigo 1kg", 1, 2, "UN", "KG", 1.0, 5.79, 10},
    {"Café Torrado 500g", 1, 3, "UN", "", 0.5, 16.90, 20},
    {"Óleo de Soja 900ml", 1, 3, "CX", "", 0.9, 7.99, 20},
    {"Queijo Mussarela Peça", 2, 1, "KG", "KG", 1.0, 39.90, 1},
    {"Queijo Prato Peça", 2, 1, "KG", "", 1.0, 42.50, 1},
    {"Manteiga 500g", 2, 2, "UN", "KG", 0.5, 45.80, 12},
    {"Iogurte Natural 170g", 2, 2, "UN", "", 0.17, 3.29, 24},
    {"Leite Integral 1L", 2, 3, "CX", "", 1.03, 5.49, 12},
    {"Requeijão Cremoso 200g", 2, 3, "UN", "", 0.2, 8.90, 24},
    {"Refrigerante Cola 2L", 3, 1, "UN", "", 2.1, 9.49, 6},
    {"Água Mineral 500ml", 3, 1, "CX", "", 0.5, 1.99, 12},
    {"Suco de Uva 1L", 3, 2, "UN", "", 1.05, 12.90, 12},
    {"Cerveja Lata 350ml", 3, 2, "CX", "", 0.37, 3.99, 12},
    {"Carne Bovina Alcatra", 4, 1, "KG", "KG", 1.0, 54.90, 1},
    {"Frango Inteiro Congelado", 4, 1, "KG", "KG", 1.0, 12.90, 1},
    {"Linguiça Toscana", 4, 2, "KG", "", 1.0, 21.90, 1},
    {"Sabão em Pó 1kg", 5, 1, "UN", "KG", 1.0, 14.90, 20},
    {"Detergente Líquido 500ml", 5, 1, "CX", "", 0.5, 2.79, 24},
    {"Papel Higiênico 12 rolos", 5, 2, "SC", "", 1.2, 21.90, 4},
    {"Batata Lavada", 6, 1, "KG", "KG", 1.0, 4.99, 1},
    {"Tomate Italiano", 6, 1, "KG", "", 1.0, 7.49, 1},
}};

struct Codigo {
    int codigo;
    const char* descricao;
};
constexpr std::array<Codigo, 6> kFamilias{{{1, "Mercearia"},
                                           {2, "Laticínios"},
                                           {3, "Bebidas"},
                                           {4, "Carnes"},
                                           {5, "Limpeza"},
                                           {6, "Hortifrúti"}}};
struct GrupoDemo {
    int familia;
    int grupo;
    const char* descricao;
};
// Group codes restart within each family. produtos() writes group 9 with ATIVO 0 and every other
// group with 1.
constexpr std::array<GrupoDemo, 14> kGrupos{{{1, 1, "Grãos"},
                                            {1, 2, "Farinhas e Açúcares"},
                                            {1, 3, "Matinais e Óleos"},
                                            {2, 1, "Queijos"},
                                            {2, 2, "Manteigas e Iogurtes"},
                                            {2, 3, "Leites"},
                                            {3, 1, "Refrigerantes e Águas"},
                                            {3, 2, "Sucos e Cervejas"},
                                            {4, 1, "Bovinos e Aves"},
                                            {4, 2, "Embutidos"},
                                            {5, 1, "Lavanderia"},
                                            {5, 2, "Papéis"},
                                            {6, 1, "Legumes"},
                                            {6, 9, "Descontinuados"}}};

// Region ids are array position + 1, which is the range clientes() draws from.
constexpr std::array<const char*, 5> kRegioes{"Capital", "Interior Norte", "Interior Sul", "Litoral",
                                              "Região Metropolitana"};
constexpr std::array<const char*, 4> kTiposCliente{"Varejo", "Atacado", "Food Service", "Consumidor Final"};
// Setor ids are position + 1 (1..6). clientes() leaves every ninth customer without a sector.
constexpr std::array<const char*, 6> kSetores{"Setor 01 - Centro", "Setor 02 - Zona Norte", "Setor 03 - Zona Sul",
                                              "Setor 04 - Zona Leste", "Setor 05 - Zona Oeste", "Setor 06 - Rodovias"};
// Codes 1..8. cadastrosAuxiliares builds each representative's registered name by appending a
// company suffix.
constexpr std::array<const char*, 8> kRepresentantes{"Carlos Menezes", "Patrícia Lopes", "Roberto Dias",
                                                     "Juliana Freitas", "André Castro", "Beatriz Ramos",
                                                     "Fábio Monteiro", "Renata Cardoso"};

struct VeiculoDemo {
    const char* placa;
    const char* uf;
    // Together with proprietario and denominacao, a 1-based code of the models, owners and
    // denominations written by veiculos().
    int modelo;
    int proprietario;
    int denominacao;
    // Must be 1..3, because veiculos() reads the fleet type as tipos[tipo - 1].
    int tipo;
    // 'A' or 'I', written unchanged to ATIVO_INATIVO.
    const char* ativo;
};
constexpr std::array<Codigo, 5> kModelos{{{1, "Mercedes-Benz Accelo 1016"},
                                          {2, "Volkswagen Delivery 11.180"},
                                          {3, "Volvo FH 540"},
                                          {4, "Iveco Daily 35-150"},
                                          {5, "Scania R 450"}}};
constexpr std::array<Codigo, 3> kDenominacoes{{{1, "Caminhão 3/4"}, {2, "Caminhão Toco"}, {3, "Carreta"}}};
// A vehicle's code is its position + 1. criaRomaneios picks vehicles by (company + i) modulo 14.
constexpr std::array<VeiculoDemo, 14> kVeiculos{{
    {"ABC-1234", "SP", 1, 1, 1, 1, "A"}, {"BRA2E19", "SP", 2, 1, 2, 2, "A"}, {"FJK-4521", "MG", 3, 2, 3, 3, "A"},
    {"GHT3C45", "MG", 4, 1, 1, 1, "A"},  {"HMN-7788", "PR", 5, 3, 3, 3, "A"}, {"QRS4D67", "PR", 1, 1, 1, 1, "A"},
    {"IJK-2233", "RS", 2, 2, 2, 2, "A"}, {"RIO2A18", "RJ", 3, 1, 3, 3, "A"}, {"LMN-9090", "SC", 4, 3, 1, 1, "A"},
    {"SCA5B12", "SC", 5, 1, 3, 3, "A"},  {"OPQ-3456", "GO", 1, 2, 1, 1, "A"}, {"GOI1J23", "GO", 2, 1, 2, 2, "A"},
    {"TUV-6543", "BA", 3, 1, 3, 3, "I"}, {"BAH7K89", "BA", 4, 3, 2, 2, "A"},
}};

// The vehicle's kind as the NF-e/CT-e code TIPO_RODADO holds (01 truck, 02 "toco", 03 tractor
// unit; 00 not applicable, 04 van, 05 utility), which the trip services map to their own types.
QString tipoRodado(int tipoFrota) {
    // Fleet type 1 (Leve) maps to '02', type 2 (Médio) to '01', and every other type, including 3
    // (Pesado), to '03'.
    switch (tipoFrota) {
    case 1:
        return QStringLiteral("02");
    case 2:
        return QStringLiteral("01");
    default:
        return QStringLiteral("03");
    }
}

// ------------------------------------------------------------------------------------------------
// Documents with valid check digits

QString digitoModulo11(const QString& numeros, int pesoInicial) {
    // Weights start at pesoInicial and fall by one down to 2, then wrap to 9. For a 12-digit base
    // with pesoInicial 5 they run 5,4,3,2,9,8,7,6,5,4,3,2.
    int soma = 0;
    int peso = pesoInicial;
    for (const QChar c : numeros) {
        soma += c.digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    // Remainders 0 and 1 give check digit 0, and any other remainder gives 11 minus it, so the
    // digit stays within 0..9.
    const int resto = soma % 11;
    return QString::number(resto < 2 ? 0 : 11 - resto);
}

// A CNPJ of the given root (8 digits) and branch (4 digits).
QString cnpj(int raiz, int filial) {
    // Expects raiz below 10^8 and filial below 10^4, so the base has exactly 12 digits. For
    // company 1, root 11223444 and branch 1 give 112234440001.
    QString base = QStringLiteral("%1%2").arg(raiz, 8, 10, QLatin1Char('0')).arg(filial, 4, 10, QLatin1Char('0'));
    // First check digit, over the 12 digits. Company 1's base sums to 132, remainder 0, so the
    // digit is 0.
    base += digitoModulo11(base, 5);
    // The second digit also covers the first: 1122344400010 sums to 130, remainder 9, digit 2,
    // giving 11223444000102.
    base += digitoModulo11(base, 6);
    return base;
}

// Zero-pads to 9 digits and appends two check digits. The weights run from length + 1 down to 2:
// 10..2 for the first digit and 11..2 for the second. For customer 10, 123450370 sums to 143
// (digit 0), then 1234503700 sums to 168 (remainder 3, digit 8), giving 12345037008.
QString cpf(int numero) {
    QString base = QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'));
    for (int digito = 0; digito < 2; ++digito) {
        int soma = 0;
        for (int i = 0; i < base.size(); ++i)
            soma += base[i].digitValue() * (base.size() + 1 - i);
        const int resto = soma % 11;
        base += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return base;
}

// ------------------------------------------------------------------------------------------------

class Sorteio {
public:
    // The same seed replays the same sequence, given the same standard library, because the C++
    // standard leaves the distributions' algorithms to the library.
    explicit Sorteio(unsigned semente) : motor_(semente) {}
    // Both bounds are inclusive. A new distribution per call means no state carries over between
    // calls beyond the engine's.
    int inteiro(int minimo, int maximo) { return std::uniform_int_distribution<int>(minimo, maximo)(motor_); }
    double real(double minimo, double maximo) { return std::uniform_real_distribution<double>(minimo, maximo)(motor_); }
    // real() returns values in [0, 1), so probability 0 never succeeds and 1 always does. Each
    // call consumes a draw even when its result ends up unused.
    bool chance(double probabilidade) { return real(0, 1) < probabilidade; }
    // Precondition: the list must not be empty, since an empty one makes the range 0..-1.
    template <typename Lista> auto item(const Lista& lista) { return lista[inteiro(0, static_cast<int>(lista.size()) - 1)]; }

private:
    std::mt19937 motor_;
};

// The tables hold UTF-8 literals with accents, so they are decoded as UTF-8.
QString texto(const char* utf8) { return QString::fromUtf8(utf8); }

// Pads both parts: cep(1310, 101) gives '01310-101'.
QString cep(int prefixo, int sufixo) {
    return QStringLiteral("%1-%2").arg(prefixo, 5, 10, QLatin1Char('0')).arg(sufixo, 3, 10, QLatin1Char('0'));
}

// Consumes two draws on every call. Landlines get a prefix of 2000..3999, mobiles a 9 followed by
// 8000..9999, each followed by four zero-padded digits.
QString telefone(Sorteio& sorteio, int ddd, bool celular) {
    if (celular)
        return QStringLiteral("(%1) 9%2-%3").arg(ddd).arg(sorteio.inteiro(8000, 9999)).arg(sorteio.inteiro(0, 9999), 4, 10,
                                                                                                QLatin1Char('0'));
    return QStringLiteral("(%1) %2-%3").arg(ddd).arg(sorteio.inteiro(2000, 3999)).arg(sorteio.inteiro(0, 9999), 4, 10,
                                                                                           QLatin1Char('0'));
}

// Export folder of each company: under the SQLite base's folder, or the temporary folder for a
// database server.
QString pastaExportacao(const BancoDados& banco, int empresa) {
    // Used for non-SQLite databases, and for SQLite when the connection reports no file name.
    QString raiz = QDir(QDir::tempPath()).filePath(QStringLiteral("zerix-exportacao"));
    if (banco.dialeto().tipo() == TipoBanco::SQLite) {
        QString arquivo = banco.conexao().databaseName();
        // A base opened through a VFS of its own is named by a URI ("file:/.../ZERIX_BASE.db?vfs=...").
        if (arquivo.startsWith(QLatin1String("file:")))
            arquivo = QUrl(arquivo).path();
        if (!arquivo.isEmpty())
            raiz = QFileInfo(arquivo).absoluteDir().filePath(QStringLiteral("exportacao"));
    }
    const QString pasta = QDir(raiz).filePath(QStringLiteral("empresa_%1").arg(empresa));
    // Creates the folder and its parents while the demo is generated, so the path stored in
    // PARAMETROS points at an existing folder.
    QDir().mkpath(pasta);
    // Stored with the platform's own separators.
    return QDir::toNativeSeparators(pasta);
}

// --- NF-e gateway of the demo companies and the SEFAZ situation of the demo customers -------------

const QString kSqlParametrosNfe = QStringLiteral(
    "INSERT INTO ZERIX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) "
    "VALUES (:EMPRESA, '127.0.0.1', :PORTA, :GRUPO, :USUARIO, :SENHA)");

// Every company asks the simulator's gateway. The password is drawn when the base is created:
// the demo carries no built-in password, and the simulator checks it against this same row.
void parametrosNfeDemo(const BancoDados& banco) {
    // One statement, bound again for each of the six companies, including company 6, which has no
    // sales parameters.
    Consulta parametros(banco, kSqlParametrosNfe);
    // The password comes from the system generator, not from Sorteio, so it differs per base and
    // leaves the reproducible sequence untouched.
    for (const EmpresaDemo& e : kEmpresas)
        parametros.vincula(QStringLiteral(":EMPRESA"), e.codigo)
            .vincula(QStringLiteral(":PORTA"), kPortaPadraoSimulador)
            .vincula(QStringLiteral(":GRUPO"), QStringLiteral("EMPRESA%1").arg(e.codigo))
            .vincula(QStringLiteral(":USUARIO"), QStringLiteral("edoc%1").arg(e.codigo))
            .vincula(QStringLiteral(":SENHA"), QString::number(QRandomGenerator::system()->generate64(), 36))
            .executa();
}

// ---------------------------------------------------------------------------------------------------

struct ClienteDemo {
    // The customer code. leClientes reads it back from CLIENTE.
    int codigo;
    // Index into kCidades. leClientes sets it to 0, because pedidos() never reads it.
    int cidade;
    // Ids of SEQUENCIAL_LOCAL_ENTREGA, in ascending order.
    QList<int> locais; // delivery places
};

// Writes the demo in one transaction, each statement prepared once.
class GeradorDemo {
public:
    // The seed is fixed, so two generators created on the same server date produce identical data.
    // hoje anchors every date drawn later.
    GeradorDemo(const BancoDados& banco, QDate hoje) : banco_(banco), hoje_(hoje), sorteio_(20240531) {}

    // States, companies, customers, products, vehicles and the like.
    void cadastros() {
        // Order matters in two ways. Rows referenced by later inserts (expense type, regions,
        // customer types, sectors) are written first. clientes() is the only step here that draws
        // from sorteio_, so its draws always precede those of orders generated by the same object.
        estados();
        empresas();
        cadastrosAuxiliares();
        clientes();
        produtos();
        veiculos();
        // Runs after every company row exists.
        parametrosNfeDemo(banco_);
    }

    // The demo's orders: each company its own share.
    void pedidosDasEmpresas() {
        // Each company continues from the engine state the previous one left, so changing one
        // company's order count changes the orders of every later company.
        for (const EmpresaDemo& e : kEmpresas)
            pedidos(e, e.pedidos, 0, false);
    }

    // Orders for one company of the demo, after the master data exists.
    void pedidosDaEmpresa(int empresa, int quantidade, int itensPorPedido) {
        // A new generator has no customer list, so it is read from the database first. sorteio_
        // then starts at the seed with no customer draws consumed, so the orders differ from those
        // of the full demo.
        leClientes();
        // An unknown company code generates nothing.
        for (const EmpresaDemo& e : kEmpresas)
            if (e.codigo == empresa)
                pedidos(e, quantidade, itensPorPedido, true);
    }

private:
    void estados() {
        // 27 executions of one prepared statement.
        Consulta insere(banco_, kSqlEstado);
        for (const Estado& estado : kEstados)
            insere.vincula(QStringLiteral(":UF"), texto(estado.uf)).vincula(QStringLiteral(":NOME"), texto(estado.nome)).executa();
    }

    void empresas() {
        // Written before the parameters that reference expense type 1.
        Consulta::executa(banco_, kSqlTipoDespesa, {{QStringLiteral(":ID"), 1}, {QStringLiteral(":DESCRICAO"), QStringLiteral("Pedágio")}});
        Consulta empresa(banco_, kSqlEmpresa);
        Consulta parametros(banco_, kSqlParametros);
        for (const EmpresaDemo& e : kEmpresas) {
            const Cidade& cidade = kCidades[e.cidade];
            // The CNPJ root is 11222333 + code × 1111 with branch 0001. The number is 100 × code +
            // 15, e.g. '315' for company 3. The CEP suffix is 100 + code, e.g. '01310-101' for
            // company 1 in São Paulo.
            empresa.vincula(QStringLiteral(":CODIGO"), e.codigo)
                .vincula(QStringLiteral(":RAZAO"), texto(e.razao))
                .vincula(QStringLiteral(":FANTASIA"), texto(e.fantasia))
                .vincula(QStringLiteral(":CGC"), cnpj(11222333 + e.codigo * 1111, 1))
                .vincula(QStringLiteral(":ENDERECO"), texto(kRuas[e.codigo % kRuas.size()]))
                .vincula(QStringLiteral(":NUMERO"), QString::number(100 * e.codigo + 15))
                .vincula(QStringLiteral(":BAIRRO"), texto(cidade.bairros[0]))
                .vincula(QStringLiteral(":CIDADE"), texto(cidade.nome))
                .vincula(QStringLiteral(":UF"), texto(cidade.uf))
                .vincula(QStringLiteral(":CEP"), cep(cidade.cep, 100 + e.codigo))
                .executa();
            // Layout 0 stops here, after the company row.
            if (e.layout == 0)
                continue;
            // Only layouts 3 and 5 reference expense type 1. The others bind an Int-typed null
            // QVariant so the column is written as NULL.
            const bool retornaArquivo = e.layout == 3 || e.layout == 5;
            // Only layout 4 sets monitoring to 1 and integration layout 'X', and only layout 2
            // gets a web-service user. The others bind empty strings for these.
            parametros.vincula(QStringLiteral(":EMPRESA"), e.codigo)
                .vincula(QStringLiteral(":LAYOUT"), e.layout)
                .vincula(QStringLiteral(":CAMINHO"), pastaExportacao(banco_, e.codigo))
                .vincula(QStringLiteral(":FILTRO"), texto(e.filtro))
                .vincula(QStringLiteral(":PRONTO"), texto(e.pronto))
                .vincula(QStringLiteral(":PEDAGIO"), retornaArquivo ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)))
                .vincula(QStringLiteral(":MONITORAMENTO"), e.layout == 4 ? 1 : 0)
                .vincula(QStringLiteral(":LAYOUT_INTEGRACAO"), e.layout == 4 ? QStringLiteral("X") : QString())
                .vincula(QStringLiteral(":USUARIO_WS"), e.layout == 2 ? QStringLiteral("valeverde") : QString())
                .vincula(QStringLiteral(":SENHA_WS"), QString()) // credentials are set by the customer
                .vincula(QStringLiteral(":FRETE"), QStringLiteral("C"))
                .executa();
        }
    }

    void cadastrosAuxiliares() {
        Consulta regiao(banco_, kSqlRegiao);
        // Ids are position + 1.
        for (int i = 0; i < static_cast<int>(kRegioes.size()); ++i)
            regiao.vincula(QStringLiteral(":ID"), i + 1).vincula(QStringLiteral(":NOME"), texto(kRegioes[i])).executa();
        Consulta tipo(banco_, kSqlTipoCliente);
        for (int i = 0; i < static_cast<int>(kTiposCliente.size()); ++i)
            tipo.vincula(QStringLiteral(":ID"), i + 1).vincula(QStringLiteral(":DESCRICAO"), texto(kTiposCliente[i])).executa();
        Consulta setor(banco_, kSqlSetor);
        for (int i = 0; i < static_cast<int>(kSetores.size()); ++i)
            setor.vincula(QStringLiteral(":ID"), i + 1).vincula(QStringLiteral(":DESCRICAO"), texto(kSetores[i])).executa();
        Consulta categoria(banco_, kSqlCategoria);
        // Only 'Venda' (id 1) asks for the customer's SEFAZ situation. pedidos() picks it for
        // about 85% of orders.
        const std::array<std::pair<const char*, int>, 3> categorias{{{"Venda", 1}, {"Bonificação", 0}, {"Troca", 0}}};
        for (int i = 0; i < static_cast<int>(categorias.size()); ++i)
            categoria.vincula(QStringLiteral(":ID"), i + 1)
                .vincula(QStringLiteral(":DESCRICAO"), texto(categorias[i].first))
                .vincula(QStringLiteral(":SEFAZ"), categorias[i].second)
                .executa();
        Consulta representante(banco_, kSqlRepresentante);
        for (int i = 0; i < static_cast<int>(kRepresentantes.size()); ++i) {
            const QString nome = texto(kRepresentantes[i]);
            representante.vincula(QStringLiteral(":CODIGO"), i + 1)
                .vincula(QStringLiteral(":RAZAO"), nome + QStringLiteral(" Representações Ltda"))
                .vincula(QStringLiteral(":FANTASIA"), nome)
                .executa();
        }
    }

    // Draws the customers in code order and writes, per customer, an entity, the customer row and
    // its delivery places. Both the values and the number of draws per customer depend on the
    // code, so reordering any draw changes every later customer and all orders.
    void clientes() {
        Consulta entidade(banco_, kSqlEntidade);
        Consulta cliente(banco_, kSqlCliente);
        Consulta local(banco_, kSqlLocalEntrega);
        // Delivery-place ids run across all customers: customer 3's two places are 1 and 2, and
        // customer 6's single place is 3.
        int proximoLocal = 1;
        for (int codigo = 1; codigo <= kTotalClientes; ++codigo) {
            // The city is each customer's first draw.
            ClienteDemo demo{codigo, sorteio_.inteiro(0, static_cast<int>(kCidades.size()) - 1), {}};
            const Cidade& cidade = kCidades[demo.cidade];
            // Every tenth customer (24 of 240) is a person with a CPF; the rest are companies with
            // a CNPJ.
            const bool pessoaFisica = codigo % 10 == 0;
            const QString sobrenome = texto(sorteio_.item(kSobrenomes));
            QString razao;
            QString fantasia;
            QString documento;
            if (pessoaFisica) {
                razao = texto(sorteio_.item(kPrenomes)) + QLatin1Char(' ') + sobrenome + QLatin1Char(' ') +
                        texto(sorteio_.item(kSobrenomes));
                fantasia = razao;
                documento = cpf(123450000 + codigo * 37);
            } else {
                const QString ramo = texto(sorteio_.item(kRamos));
                razao = ramo + QLatin1Char(' ') + sobrenome + QLatin1Char(' ') + texto(sorteio_.item(kSufixos));
                fantasia = ramo + QLatin1Char(' ') + sobrenome;
                // CNPJ root 20100000 + code × 7919; the branch is code modulo 3 plus one, so 1..3.
                documento = cnpj(20100000 + codigo * 7919, 1 + codigo % 3);
            }
            // The area code comes from the CEP prefix: 1310 gives 1 % 90 + 11 = 12, 13010 gives 13
            // + 11 = 24, and 80010 gives 80 + 11 = 91.
            const int ddd = cidade.cep / 1000 % 90 + 11;
            // Customers 23, 46, …, 230 (ten in all) get no landline. No draws are made for it
            // then, which shifts every later value.
            const bool semTelefone = codigo % 23 == 0;
            entidade.vincula(QStringLiteral(":ID"), codigo)
                .vincula(QStringLiteral(":NOME"), razao)
                .vincula(QStringLiteral(":DOCUMENTO"), documento)
                .vincula(QStringLiteral(":TELEFONE"), semTelefone ? QString() : telefone(sorteio_, ddd, false))
                .vincula(QStringLiteral(":CELULAR"), telefone(sorteio_, ddd, true))
                .vincula(QStringLiteral(":FAX"), QString())
                .executa();
            // Multiples of 17 get no street number, again without consuming a draw. The sector is
            // likewise skipped without a draw for multiples of 9.
            const bool semNumero = codigo % 17 == 0;
            // The registered name is upper-cased here but kept as drawn in ENTIDADE. The IE is
            // 100000000 + code × 3571 for companies and 'ISENTO' for persons.
            cliente.vincula(QStringLiteral(":CODIGO"), codigo)
                .vincula(QStringLiteral(":RAZAO"), razao.toUpper())
                .vincula(QStringLiteral(":FANTASIA"), fantasia)
                .vincula(QStringLiteral(":CGC"), documento)
                .vincula(QStringLiteral(":TIPO_PESSOA"), pessoaFisica ? QStringLiteral("F") : QStringLiteral("J"))
                .vincula(QStringLiteral(":IE"), pessoaFisica ? QStringLiteral("ISENTO")
                                                             : QString::number(100000000 + codigo * 3571))
                .vincula(QStringLiteral(":EMAIL"), QStringLiteral("contato%1@cliente-demo.com.br").arg(codigo))
                .vincula(QStringLiteral(":CONTATO"), texto(sorteio_.item(kPrenomes)))
                .vincula(QStringLiteral(":ENTIDADE"), codigo)
                .vincula(QStringLiteral(":ENDERECO"), texto(sorteio_.item(kRuas)))
                .vincula(QStringLiteral(":NUMERO"), semNumero ? QString() : QString::number(sorteio_.inteiro(10, 3500)))
                .vincula(QStringLiteral(":BAIRRO"), texto(sorteio_.item(cidade.bairros)))
                .vincula(QStringLiteral(":CIDADE"), texto(cidade.nome))
                .vincula(QStringLiteral(":UF"), texto(cidade.uf))
                .vincula(QStringLiteral(":CEP"), cep(cidade.cep + sorteio_.inteiro(0, 80), sorteio_.inteiro(0, 999)))
                .vincula(QStringLiteral(":TIPO_CLIENTE"), sorteio_.inteiro(1, static_cast<int>(kTiposCliente.size())))
                .vincula(QStringLiteral(":REGIAO"), sorteio_.inteiro(1, static_cast<int>(kRegioes.size())))
                .vincula(QStringLiteral(":SETOR"), codigo % 9 == 0 ? QVariant(QMetaType(QMetaType::Int))
                                                                  : QVariant(sorteio_.inteiro(1, static_cast<int>(kSetores.size()))))
                .executa();
            // About a third of the customers receive at some other address too.
            const int locais = codigo % 3 == 0 ? 1 + codigo % 2 : 0;
            // Odd multiples of 3 get two places and even ones get one (customer 3 → 2, customer 6
            // → 1), 120 places in all. The first place is numbered 'S/N'.
            for (int i = 0; i < locais; ++i) {
                // Each place draws its own city, independent of the customer's city.
                const Cidade& destino = kCidades[sorteio_.inteiro(0, static_cast<int>(kCidades.size()) - 1)];
                local.vincula(QStringLiteral(":ID"), proximoLocal)
                    .vincula(QStringLiteral(":CLIENTE"), codigo)
                    .vincula(QStringLiteral(":ENDERECO"), QStringLiteral("Rodovia BR-%1, km %2").arg(sorteio_.inteiro(101, 499)).arg(sorteio_.inteiro(1, 300)))
                    .vincula(QStringLiteral(":NUMERO"), i == 0 ? QStringLiteral("S/N") : QString::number(sorteio_.inteiro(1, 900)))
                    .vincula(QStringLiteral(":BAIRRO"), QStringLiteral("Distrito Industrial"))
                    .vincula(QStringLiteral(":CIDADE"), texto(destino.nome))
                    .vincula(QStringLiteral(":UF"), texto(destino.uf))
                    .vincula(QStringLiteral(":CEP"), cep(destino.cep + 900, sorteio_.inteiro(0, 999)))
                    .executa();
                // Keeps the ids in memory, so pedidos() can pick a place without reading the
                // table.
                demo.locais.append(proximoLocal++);
            }
            clientes_.append(demo);
        }
    }

    // Draws nothing from sorteio_. Families come first, then groups, then each material before the
    // product that references it.
    void produtos() {
        Consulta familia(banco_, kSqlFamilia);
        for (const Codigo& f : kFamilias)
            familia.vincula(QStringLiteral(":FAMILIA"), f.codigo).vincula(QStringLiteral(":DESCRICAO"), texto(f.descricao)).executa();
        Consulta grupo(banco_, kSqlGrupo);
        for (const GrupoDemo& g : kGrupos)
            grupo.vincula(QStringLiteral(":FAMILIA"), g.familia)
                .vincula(QStringLiteral(":GRUPO"), g.grupo)
                .vincula(QStringLiteral(":DESCRICAO"), texto(g.descricao))
                .vincula(QStringLiteral(":ATIVO"), g.grupo == 9 ? 0 : 1)
                .executa();
        Consulta material(banco_, kSqlMaterial);
        Consulta produto(banco_, kSqlProduto);
        for (int i = 0; i < static_cast<int>(kProdutos.size()); ++i) {
            const ProdutoDemo& p = kProdutos[i];
            const int codigo = i + 1;
            material.vincula(QStringLiteral(":MATERIAL"), codigo)
                .vincula(QStringLiteral(":DESCRICAO"), texto(p.descricao))
                .vincula(QStringLiteral(":FAMILIA"), p.familia)
                .vincula(QStringLiteral(":GRUPO"), p.grupo)
                .executa();
            // CODIGO_PRODUTO is 1000 + n as text, e.g. '1001'. The gross weight is net × 1.05, so
            // a 5 kg pack weighs 5.25.
            produto.vincula(QStringLiteral(":ID"), codigo)
                .vincula(QStringLiteral(":CODIGO"), QStringLiteral("%1").arg(1000 + codigo))
                .vincula(QStringLiteral(":DESCRICAO"), texto(p.descricao))
                .vincula(QStringLiteral(":MATERIAL"), codigo)
                .vincula(QStringLiteral(":CAIXA"), p.caixa)
                .vincula(QStringLiteral(":PESO_BRUTO"), p.pesoLiquido * 1.05)
                .vincula(QStringLiteral(":PESO_LIQUIDO"), p.pesoLiquido)
                .vincula(QStringLiteral(":UNIDADE_PESO"), texto(p.unidadePeso))
                .vincula(QStringLiteral(":UNIDADE"), texto(p.unidade))
                .vincula(QStringLiteral(":PRECO"), p.preco)
                .executa();
        }
    }

    // Draws nothing. Models, denominations, owners and fleet types are written before the vehicles
    // that reference them by code.
    void veiculos() {
        Consulta modelo(banco_, kSqlModelo);
        for (const Codigo& m : kModelos)
            modelo.vincula(QStringLiteral(":ID"), m.codigo).vincula(QStringLiteral(":DESCRICAO"), texto(m.descricao)).executa();
        Consulta denominacao(banco_, kSqlDenominacao);
        for (const Codigo& d : kDenominacoes)
            denominacao.vincula(QStringLiteral(":ID"), d.codigo).vincula(QStringLiteral(":DESCRICAO"), texto(d.descricao)).executa();
        Consulta proprietario(banco_, kSqlProprietario);
        const std::array<const char*, 3> proprietarios{"Frota Própria", "TransLog Agregados Ltda", "Rodoviário Boa Viagem Ltda"};
        for (int i = 0; i < static_cast<int>(proprietarios.size()); ++i)
            proprietario.vincula(QStringLiteral(":ID"), i + 1)
                .vincula(QStringLiteral(":DESCRICAO"), texto(proprietarios[i]))
                .vincula(QStringLiteral(":CNPJ"), cnpj(30500000 + i * 313, 1))
                .executa();
        // Fleet type ids 1..3 hold capacity in kg and m3. veiculos() reads them back by tipo - 1.
        Consulta tipo(banco_, kSqlTipoFrota);
        const std::array<std::tuple<const char*, int, int>, 3> tipos{{{"Leve", 4000, 20}, {"Médio", 8000, 40}, {"Pesado", 27000, 90}}};
        for (int i = 0; i < static_cast<int>(tipos.size()); ++i)
            tipo.vincula(QStringLiteral(":ID"), i + 1)
                .vincula(QStringLiteral(":DESCRICAO"), texto(std::get<0>(tipos[i])))
                .vincula(QStringLiteral(":KG"), std::get<1>(tipos[i]))
                .vincula(QStringLiteral(":M3"), std::get<2>(tipos[i]))
                .executa();
        Consulta veiculo(banco_, kSqlEquipamento);
        for (int i = 0; i < static_cast<int>(kVeiculos.size()); ++i) {
            const VeiculoDemo& v = kVeiculos[i];
            // A Pesado vehicle (type 3) gets load 27000, tare 13500 and 90 m3.
            const int capacidade = std::get<1>(tipos[v.tipo - 1]);
            veiculo.vincula(QStringLiteral(":CODIGO"), i + 1)
                .vincula(QStringLiteral(":PLACA"), texto(v.placa))
                .vincula(QStringLiteral(":UF"), texto(v.uf))
                .vincula(QStringLiteral(":ATIVO"), texto(v.ativo))
                .vincula(QStringLiteral(":PATRIMONIO"), QStringLiteral("PAT-%1").arg(500 + i))
                .vincula(QStringLiteral(":MODELO"), v.modelo)
                .vincula(QStringLiteral(":PROPRIETARIO"), v.proprietario)
                .vincula(QStringLiteral(":DENOMINACAO"), v.denominacao)
                .vincula(QStringLiteral(":TIPO"), v.tipo)
                .vincula(QStringLiteral(":RODADO"), tipoRodado(v.tipo))
                .vincula(QStringLiteral(":TARA"), capacidade / 2)
                .vincula(QStringLiteral(":CARGA"), capacidade)
                .vincula(QStringLiteral(":M3"), std::get<2>(tipos[v.tipo - 1]))
                .executa();
        }
    }

    // What happened to an order; the console's lists tell these apart.
    enum class Destino { Pendente, Enviado, BloqueadoSefaz, Rotulado, Cancelado, Aberto, OutraSituacao, EnviadoCancelado, IntegracaoPendente };

    // Maps a draw of 1..100 onto fixed shares. 52 are pending, 18 sent, 6 SEFAZ-blocked, 5 each
    // labelled, cancelled and open, 4 in another status, 3 sent then cancelled, and 2 with
    // integration pending. For example, 73 gives BloqueadoSefaz.
    Destino sorteiaDestino() {
        const int n = sorteio_.inteiro(1, 100);
        if (n <= 52) return Destino::Pendente;
        if (n <= 70) return Destino::Enviado;
        if (n <= 76) return Destino::BloqueadoSefaz;
        if (n <= 81) return Destino::Rotulado;
        if (n <= 86) return Destino::Cancelado;
        if (n <= 91) return Destino::Aberto;
        if (n <= 95) return Destino::OutraSituacao;
        if (n <= 98) return Destino::EnviadoCancelado;
        return Destino::IntegracaoPendente;
    }

    // Orders of one company over the last 30 days, in every state the console tells apart, or
    // all ready for routing.
    void pedidos(const EmpresaDemo& e, int quantidade, int itensPorPedido, bool todosPendentes) {
        // Orders and items go through multi-row batches, while integration rows and manifests use
        // one prepared statement each.
        LoteInsercao pedido(banco_, QStringLiteral("ZERIX_VEN.PEDIDO"), kColunasPedido);
        LoteInsercao item(banco_, QStringLiteral("ZERIX_VEN.ITEM_PEDIDO"), kColunasItem);
        // The dialect's next-value expression is pasted into the SQL text, so the database assigns
        // a new id on every execution.
        Consulta integracao(banco_, kSqlIntegracao.arg(banco_.dialeto().proximoValor(QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO"))));
        // Manifests are created before the loop, so any sent order can reference one.
        const QList<int> romaneios = criaRomaneios(e);
        // Numbering continues after the highest existing sequentials, so orders added to an
        // existing demo take new keys.
        int sequencial = proximoCodigo(QStringLiteral("SELECT MAX(SEQUENCIAL_PEDIDO) FROM ZERIX_VEN.PEDIDO"));
        int sequencialItem = proximoCodigo(QStringLiteral("SELECT MAX(SEQUENCIAL_ITEM_PEDIDO) FROM ZERIX_VEN.ITEM_PEDIDO"));
        // An Int-typed null QVariant, used for every nullable integer column of the order.
        const QVariant nulo = QVariant(QMetaType(QMetaType::Int));

        // n numbers the orders within the company, and sequencial advances with it.
        for (int n = 1; n <= quantidade; ++n, ++sequencial) {
            // In the all-pending mode no destination is drawn, so the draw sequence differs from
            // the full demo's.
            const Destino destino = todosPendentes ? Destino::Pendente : sorteiaDestino();
            const ClienteDemo& cliente = clientes_[sorteio_.inteiro(0, static_cast<int>(clientes_.size()) - 1)];
            // Issued 0..30 days before the server date, and delivered 1..6 days after issue.
            const QDate emissao = hoje_.addDays(-sorteio_.inteiro(0, 30));
            const QDate entrega = emissao.addDays(sorteio_.inteiro(1, 6));
            // Company 4 (filter 'F') bills every order, and the short-circuit skips this draw.
            const bool faturado = e.filtro == QLatin1String("F") || sorteio_.chance(0.6);
            // The billing date is issue + 0..2 days, capped at today. The time is 07:00..18:59.
            const QDateTime faturamento(std::min(emissao.addDays(sorteio_.inteiro(0, 2)), hoje_),
                                        QTime(sorteio_.inteiro(7, 18), sorteio_.inteiro(0, 59)));
            // Customers without delivery places skip the draw.
            const bool temLocal = !cliente.locais.isEmpty() && sorteio_.chance(0.6);
            const bool remessa = sorteio_.chance(0.04);
            const bool comObservacao = sorteio_.chance(0.3);
            const bool semHorario = sorteio_.chance(0.25);
            // Drawn even when there is no time window, so the sequence does not depend on
            // semHorario.
            const int horaInicial = sorteio_.inteiro(7, 12);
            // Three destinations count as sent: they get an integration row and may get a
            // manifest.
            const bool enviado =
                destino == Destino::Enviado || destino == Destino::EnviadoCancelado || destino == Destino::IntegracaoPendente;

            // Starts from the company's ready code and is overridden: C for cancelled, R or A for
            // another status, and F for 30% of the sent orders.
            QString situacao = texto(e.pronto);
            if (destino == Destino::Cancelado || destino == Destino::EnviadoCancelado)
                situacao = QStringLiteral("C");
            else if (destino == Destino::OutraSituacao)
                situacao = sorteio_.chance(0.5) ? QStringLiteral("R") : QStringLiteral("A");
            else if (destino == Destino::Enviado && sorteio_.chance(0.3))
                situacao = QStringLiteral("F"); // billed after it went out
            // The H/N draw is made even for blocked orders, before B replaces it. Otherwise 20%
            // become a QString-typed null.
            QVariant sintegra = sorteio_.chance(0.5) ? QVariant(QStringLiteral("H")) : QVariant(QStringLiteral("N"));
            if (destino == Destino::BloqueadoSefaz)
                sintegra = QStringLiteral("B");
            else if (sorteio_.chance(0.2))
                sintegra = QVariant(QMetaType(QMetaType::QString));

            // The order gets one of the customer's places, or 0 for 30% of the rest, or NULL for
            // the remainder.
            QVariant local = nulo;
            if (temLocal)
                local = sorteio_.item(cliente.locais);
            else if (sorteio_.chance(0.3))
                local = 0; // the ERP writes 0 for "no delivery place" as well
            // The shipping customer sits at a fixed offset: customer 5 gives index 35, which is
            // customer 36 among 240.
            const QVariant clienteRemessa = remessa ? QVariant(clientes_[(cliente.codigo * 7) % clientes_.size()].codigo) : nulo;
            // 85% get category 1, and the rest are split between 2 and 3.
            const int categoria = sorteio_.chance(0.85) ? 1 : sorteio_.inteiro(2, 3);
            const int representante = sorteio_.inteiro(1, static_cast<int>(kRepresentantes.size()));
            const QString observacao =
                comObservacao ? QStringLiteral("Entregar pela manhã, doca %1").arg(sorteio_.inteiro(1, 6)) : QString();
            // The end hour is start + 1..6, so it is at most 18.
            const QVariant horaFinal = semHorario ? nulo : QVariant(horaInicial + sorteio_.inteiro(1, 6));
            // Only sent orders get a manifest, 35% of them, picked from the company's four.
            const QVariant romaneio = enviado && sorteio_.chance(0.35) ? QVariant(sorteio_.item(romaneios)) : nulo;
            // Values follow kColunasPedido. NUMERO_PEDIDO is company × 100000 + n, e.g. 300007 for
            // company 3's seventh order. FECHADO is 0 only for open orders.
            pedido.adiciona({sequencial, e.codigo * 100000 + n, e.codigo, situacao, destino == Destino::Aberto ? 0 : 1,
                             sintegra, emissao.startOfDay(), entrega.startOfDay(),
                             faturado ? QVariant(faturamento) : QVariant(QMetaType(QMetaType::QDateTime)), cliente.codigo,
                             clienteRemessa, local, categoria, representante, observacao,
                             semHorario ? nulo : QVariant(horaInicial), horaFinal, romaneio});

            // A positive itensPorPedido replaces the 1..6 draw.
            const int itens = itensPorPedido > 0 ? itensPorPedido : sorteio_.inteiro(1, 6);
            // Item sequentials run across all orders. An item is labelled when its order is
            // Rotulado, or, outside the all-pending mode, by a 5% draw.
            for (int i = 0; i < itens; ++i)
                item.adiciona(sorteiaItem(sequencialItem++, sequencial, destino == Destino::Rotulado || (!todosPendentes && sorteio_.chance(0.05))));

            // The integration file name carries the issue date as ddMMyyyy and a drawn number in
            // 80000..175959. Rows with destination IntegracaoPendente are marked P, and the other
            // sent ones E.
            if (enviado)
                integracao.vincula(QStringLiteral(":PEDIDO"), sequencial)
                    .vincula(QStringLiteral(":SITUACAO"), texto(e.pronto))
                    .vincula(QStringLiteral(":INTEGRACAO"), destino == Destino::IntegracaoPendente ? QStringLiteral("P") : QStringLiteral("E"))
                    .vincula(QStringLiteral(":ARQUIVO"), QStringLiteral("PED%1_%2.txt")
                                                             .arg(emissao.toString(QStringLiteral("ddMMyyyy")))
                                                             .arg(sorteio_.inteiro(80000, 175959)))
                    .executa();
        }
        // Writes the partial last blocks. Rows still pending when the batches go out of scope are
        // never written.
        pedido.termina();
        item.termina();
    }

    // A few manifests per company carry some of the sent orders.
    QList<int> criaRomaneios(const EmpresaDemo& e) {
        Consulta romaneio(banco_, kSqlRomaneio);
        // Each execution evaluates the sequence's next value, giving one new manifest number.
        Consulta sequencia(banco_, QStringLiteral("SELECT %1 VALOR FROM DUAL")
                                       .arg(banco_.dialeto().proximoValor(QStringLiteral("ZERIX_VEN.SQ_ROMANEIO"))));
        QList<int> romaneios;
        // Always four, so pedidos() never picks from an empty list.
        for (int i = 0; i < 4; ++i) {
            sequencia.executa();
            sequencia.proxima();
            const int numero = sequencia.valor(0).toInt();
            // Company 1 uses vehicle indices 1..4, i.e. codes 2..5. The index wraps after 13.
            const int veiculo = (e.codigo + i) % static_cast<int>(kVeiculos.size());
            // Dated today, then one day earlier for each further manifest.
            romaneio.vincula(QStringLiteral(":ROMANEIO"), numero)
                .vincula(QStringLiteral(":EMPRESA"), e.codigo)
                .vincula(QStringLiteral(":DATA"), hoje_.addDays(-i).startOfDay())
                .vincula(QStringLiteral(":VEICULO"), veiculo + 1)
                .vincula(QStringLiteral(":PLACA"), texto(kVeiculos[veiculo].placa))
                .executa();
            romaneios.append(numero);
        }
        return romaneios;
    }

    // Draws one item for an order. The draws depend on the product kind, so changing kProdutos
    // changes everything drawn afterwards.
    QVariantList sorteiaItem(int sequencialItem, int pedido, bool rotulado) {
        const int indice = sorteio_.inteiro(0, static_cast<int>(kProdutos.size()) - 1);
        const ProdutoDemo& p = kProdutos[indice];
        // Weighed goods are those whose sale unit is KG.
        const bool pesado = QLatin1String(p.unidade) == QLatin1String("KG");
        const bool expedido = sorteio_.chance(0.25);
        // KG goods get 0.4..60 kg rounded to three decimals; others get 1..48 units.
        const double quantidade = pesado ? std::round(sorteio_.real(0.4, 60.0) * 1000) / 1000 : sorteio_.inteiro(1, 48);
        // Weighed goods keep their stock average weight; for some it is unknown and the product's
        // net weight stands in.
        const QVariant nulo = QVariant(QMetaType(QMetaType::Double));
        // Unit goods keep their net weight without a draw. Weighed goods draw: 30% null, otherwise
        // 0.8..1.4.
        QVariant pesoMedio = p.pesoLiquido;
        if (pesado)
            pesoMedio = sorteio_.chance(0.3) ? nulo : QVariant(std::round(sorteio_.real(0.8, 1.4) * 1000) / 1000);
        // Expected shipped weight is quantity × net weight × 0.98, rounded to three decimals. Ten
        // 5 kg rice packs give 49.
        const QVariant pesoExpedido = expedido ? QVariant(std::round(quantidade * p.pesoLiquido * 0.98 * 1000) / 1000) : nulo;
        QVariant quantidadeExpedida = nulo;
        // 80% of shipped items record a shipped quantity. Unit goods may ship up to two fewer but
        // never below 1, so 1 unit minus 2 stays 1.
        if (expedido && sorteio_.chance(0.8))
            quantidadeExpedida = pesado ? quantidade : std::max(1.0, quantidade - sorteio_.inteiro(0, 2));
        QString modo;
        if (expedido)
            modo = sorteio_.chance(0.2) ? QStringLiteral("B") : QStringLiteral("N");
        // Values follow kColunasItem. The product id is index + 1, and labels look like
        // 'ETQ00000042' for item 42.
        return {sequencialItem,
                pedido,
                indice + 1,
                rotulado ? QStringLiteral("ETQ%1").arg(sequencialItem, 8, 10, QLatin1Char('0')) : QString(),
                quantidade,
                pesoExpedido,
                quantidadeExpedida,
                expedido ? 1 : 0,
                modo,
                pesado ? QStringLiteral("P") : QStringLiteral("U"),
                pesoMedio,
                p.preco};
    }

    // The customers and their delivery places, for orders added to an existing demo.
    void leClientes() {
        // Replaces any list already held.
        clientes_.clear();
        Consulta clientes(banco_, QStringLiteral("SELECT CODIGO_CLIENTE FROM ZERIX_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
        clientes.executa();
        while (clientes.proxima())
            clientes_.append({clientes.valor(0).toInt(), 0, {}});
        // Ordered: PostgreSQL's own order moves once the rows are updated (the coordinates), and the
        // orders drawn from this list must come out the same on both databases.
        Consulta locais(
            banco_,
            QStringLiteral("SELECT CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA FROM ZERIX_FIN.LOCAL_ENTREGA "
                           "ORDER BY SEQUENCIAL_LOCAL_ENTREGA"));
        locais.executa();
        // Each place is attached to its customer by a linear search over the list. A place whose
        // customer code is not in the list is dropped.
        while (locais.proxima())
            for (ClienteDemo& cliente : clientes_)
                if (cliente.codigo == locais.valor(0).toInt())
                    cliente.locais.append(locais.valor(1).toInt());
    }

    // Returns MAX + 1. On an empty table MAX is NULL, which toInt turns into 0, so numbering
    // starts at 1.
    int proximoCodigo(const QString& sqlMaximo) {
        Consulta consulta(banco_, sqlMaximo);
        consulta.executa();
        return consulta.proxima() ? consulta.valor(0).toInt() + 1 : 1;
    }

    // Customer codes run from 1 to this count.
    static constexpr int kTotalClientes = 240;

    const BancoDados& banco_;
    // Server date taken at construction. Every order, billing and manifest date is computed from
    // it.
    QDate hoje_;
    Sorteio sorteio_;
    QList<ClienteDemo> clientes_;
};

// ------------------------------------------------------------------------------------------------
// Trip monitoring (Ravex 2.0) of the layout-4 company: the API registry with every resource the
// console's commands use, pointed at `zerix servicos`. The password is drawn at every init (the
// simulator checks logins against this row), so no base shares a built-in one.

constexpr int kEmpresaRavexDemo = 4;
// Referenced by every resource row and by company 4's parameters.
constexpr int kIdApiRavexDemo = 1;
const QString kSqlApiDemo = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, URL) "
    "VALUES (:ID, 'RAVEX 2.0', NULL, :USUARIO, :SENHA, :URL)");
const QString kSqlRecursoDemo = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
    "STORED_PROCEDURE, FREQUENCIA) VALUES (:ID, :API, :NOME, :CAMINHO, 0)");
const QString kSqlParametrosRavexDemo = QStringLiteral(
    "UPDATE ZERIX_VEN.PARAMETROS SET ID_API_RAVEX = :API, ID_EMPRESA_RAVEX = :UNIDADE, ID_EMBARCADOR_RAVEX = :EMBARCADOR "
    "WHERE CODIGO_EMPRESA = :EMPRESA");
// Written as resources 1..13 in this order. The paths are stored as bound text, so their ':name'
// parts are not SQL placeholders.
constexpr std::array<std::pair<const char*, const char*>, 13> kRecursosRavexDemo{{
    {"Authenticate", "/ravex/oauth/token"},
    {"enviarGrupoReferencia", "/ravex/api/grupo-referencia"},
    {"obterEstado", "/ravex/api/estado/:sigla/:pais"},
    {"obterCidade", "/ravex/api/cidade/:estadoId/:nome"},
    {"enviarPontoReferencia", "/ravex/api/ponto-referencia"},
    {"enviarProdutos", "/ravex/api/produto"},
    {"enviarPedido", "/ravex/api/pedido"},
    {"enviarItensPedido", "/ravex/api/pedido/:id_pedido/item"},
    {"enviarTipoVeiculo", "/ravex/api/tipo-veiculo"},
    {"localizarTransportadora", "/ravex/api/transportadora/"},
    {"enviarVeiculo", "/ravex/api/veiculo"},
    {"obterRotas", "/ravex/api/rotas?"},
    {"obterItensRota", "/ravex/api/rotas/:id_rota/itens"},
}};

void registroMonitoramentoDemo(const BancoDados& banco) {
    // Drawn from the system generator on every call, so it never repeats between bases and
    // consumes no Sorteio draws.
    const QString senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    // The URL written here stays as is in criaCadastrosDemo. criaDadosDemo later rewrites it
    // through apontaServicosParaSimulador.
    Consulta::executa(banco, kSqlApiDemo,
                      {{QStringLiteral(":ID"), kIdApiRavexDemo},
                       {QStringLiteral(":USUARIO"), QStringLiteral("integracao.campobom")},
                       {QStringLiteral(":SENHA"), senha},
                       {QStringLiteral(":URL"), QStringLiteral("http://127.0.0.1:8765")}});
    int id = 1;
    for (const auto& [nome, caminho] : kRecursosRavexDemo)
        Consulta::executa(banco, kSqlRecursoDemo,
                          {{QStringLiteral(":ID"), id++},
                           {QStringLiteral(":API"), kIdApiRavexDemo},
                           {QStringLiteral(":NOME"), QString::fromLatin1(nome)},
                           {QStringLiteral(":CAMINHO"), QString::fromLatin1(caminho)}});
    // Links company 4's parameters to API 1. That row exists because company 4's layout is 4, not
    // 0.
    Consulta::executa(banco, kSqlParametrosRavexDemo,
                      {{QStringLiteral(":API"), kIdApiRavexDemo},
                       {QStringLiteral(":UNIDADE"), 101},
                       {QStringLiteral(":EMBARCADOR"), 201},
                       {QStringLiteral(":EMPRESA"), kEmpresaRavexDemo}});
}

QDate dataServidor(const BancoDados& banco) {
    // The dialect supplies the server's date-time expression, read back through the AGORA alias.
    Consulta consulta(banco, QStringLiteral("SELECT %1 AGORA FROM DUAL").arg(banco.dialeto().dataHoraServidor()));
    consulta.executa();
    consulta.proxima();
    // Only the date is kept, so generated dates are whole days relative to the server's calendar.
    return consulta.dataHora(QStringLiteral("AGORA")).date();
}

// Outside-service settings of the demo (the simulator `zerix servicos` answers them).
const QString kSqlApontaGatewayNfe =
    QStringLiteral("UPDATE ZERIX_NFE.PARAMETROS SET EDOC_HOST = :HOST, EDOC_PORTA = :PORTA");
// Creates NF-e rows only for companies that have none, with group 'DEMO' and no user or password.
const QString kSqlCriaGatewayNfe =
    QStringLiteral("INSERT INTO ZERIX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO) "
                   "SELECT E.CODIGO_EMPRESA, :HOST, :PORTA, :GRUPO FROM ZERIX_FIS.EMPRESA E WHERE NOT EXISTS "
                   "(SELECT 1 FROM ZERIX_NFE.PARAMETROS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)");
// Read in id order.
const QString kSqlUrlsMonitoramento =
    QStringLiteral("SELECT ID_INTEGRACAO_API, URL FROM ZERIX_MAT.INTEGRACAO_API ORDER BY ID_INTEGRACAO_API");
const QString kSqlApontaMonitoramento =
    QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_API SET URL = :URL WHERE ID_INTEGRACAO_API = :ID");

// The same path (and query) on the simulator: services that tell their APIs apart by a path
// prefix keep it.
QString noSimulador(const QString& urlAtual, const QUrl& simulador) {
    // Keeps the current URL's path and query and takes everything else (scheme, host, port) from
    // the simulator. A stored URL with path /a/b and query x=1 becomes the simulator's address
    // followed by /a/b?x=1.
    const QUrl atual(urlAtual.trimmed());
    QUrl nova = simulador;
    nova.setPath(atual.path());
    nova.setQuery(atual.query());
    return nova.toString();
}

} // namespace

// Repoints every service setting at the simulator at url. NF-e rows get its host and port, and
// companies without a row get one. Every API URL keeps its path on the new host, and layout-2
// parameters get host:port.
void apontaServicosParaSimulador(const BancoDados& banco, const QString& url) {
    const QUrl simulador(url);
    // The host keeps the scheme but not the port, which is stored separately.
    const QString host = simulador.scheme() + QStringLiteral("://") + simulador.host();
    // A URL without an explicit port falls back to the simulator's default port.
    const int porta = simulador.port(kPortaPadraoSimulador);
    // There is no WHERE clause, so every existing NF-e row is repointed.
    Consulta::executa(banco, kSqlApontaGatewayNfe,
                      {{QStringLiteral(":HOST"), host}, {QStringLiteral(":PORTA"), porta}});
    Consulta::executa(banco, kSqlCriaGatewayNfe,
                      {{QStringLiteral(":HOST"), host},
                       {QStringLiteral(":PORTA"), porta},
                       {QStringLiteral(":GRUPO"), QStringLiteral("DEMO")}});

    // Collected first, so the updates run only after the reading query has been fully read.
    QList<QPair<QVariant, QString>> apis;
    Consulta urls(banco, kSqlUrlsMonitoramento);
    urls.executa();
    while (urls.proxima())
        apis.append({urls.valor(0), urls.texto(QStringLiteral("URL"))});
    // Each API row is updated by its own id.
    for (const auto& [id, atual] : apis)
        Consulta::executa(
            banco, kSqlApontaMonitoramento,
            {{QStringLiteral(":URL"), noSimulador(atual, simulador)}, {QStringLiteral(":ID"), id}});

    // Visilog's route web service of the layout-2 company (the service path is the client's).
    Consulta::executa(banco, kSqlUrlVisilog, {{QStringLiteral(":URL"), QStringLiteral("%1:%2").arg(host).arg(porta)}});
}

// Builds the whole demo inside one transaction that is confirmed only after every step returns.
void criaDadosDemo(const BancoDados& banco) {
    Transacao transacao(banco);
    // Read once, so every step shares the same today.
    const QDate hoje = dataServidor(banco);
    GeradorDemo gerador(banco, hoje);
    gerador.cadastros();
    gerador.pedidosDasEmpresas();
    // Routes, trips and service data are written after the orders and the API registry. The
    // repointing step comes last, so it rewrites every NF-e row and API URL written before it.
    criaRotasDemo(banco, hoje);
    registroMonitoramentoDemo(banco);
    criaViagensDemo(banco, hoje);
    criaViagensRavexDemo(banco, hoje);
    completaDadosDemoServicos(banco);
    apontaServicosParaSimulador(banco, QStringLiteral("http://127.0.0.1:%1").arg(kPortaPadraoSimulador));
    transacao.confirma();
}

// Master data only, without orders, routes or trips, and without repointing the services.
void criaCadastrosDemo(const BancoDados& banco) {
    Transacao transacao(banco);
    // A generator created here draws only customers, so its customers match those of the full demo
    // built from the same seed.
    GeradorDemo(banco, dataServidor(banco)).cadastros();
    registroMonitoramentoDemo(banco);
    completaDadosDemoServicos(banco);
    transacao.confirma();
}

// Adds orders for one company, all ready for routing, to a base that already holds master data,
// then runs valorizaPedidosDemo in the same transaction.
void criaPedidosProntos(const BancoDados& banco, int empresa, int pedidos, int itensPorPedido) {
    Transacao transacao(banco);
    GeradorDemo(banco, dataServidor(banco)).pedidosDaEmpresa(empresa, pedidos, itensPorPedido);
    valorizaPedidosDemo(banco);
    transacao.confirma();
}

// Multiples of 11 are checked first, so 143, a multiple of both 11 and 13, is NaoHabilitado. 26
// gives VariasInscricoes, and 1 gives Habilitado.
SituacaoSefazDemo SituacaoSefazClienteDemo(int codigoCliente) {
    if (codigoCliente % 11 == 0)
        return SituacaoSefazDemo::NaoHabilitado;
    if (codigoCliente % 13 == 0)
        return SituacaoSefazDemo::VariasInscricoes;
    return SituacaoSefazDemo::Habilitado;
}
