/*
 * Seeds a monitoring-trip base for TesteViagem. preparaEmpresa writes the company, the API row of
 * the chosen service, its resource paths and the sales parameters that point at that API.
 * preparaRomaneio then adds manifest 900 with its crew, carrier, two customers, orders, invoices
 * and CT-e links. defineStatus rewrites the manifest's monitoring status between steps. Every
 * statement goes through the local sql helper, which binds named parameters and runs one
 * statement.
 */
#include "tests/monitoramento/DadosViagem.h"

#include "platform/banco/Consulta.h"

namespace dados_viagem {

namespace {

// Binds each pair as a named parameter of `texto` and executes it; the default empty list serves
// statements with only literals.
void sql(const BancoDados& banco, const QString& texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

// Each pair is a resource name and its path under the stub's address. The name goes to
// NOME_RECURSO and the path to STORED_PROCEDURE, with the names' casing kept as written. Paths
// with ':id_viagem' carry a placeholder segment.
const std::pair<const char*, const char*> kRecursosTrafegus[] = {
    {"Authenticate", "/trafegus/login"},
    {"BuscarVeiculo", "/trafegus/veiculo/"},
    {"EnviarVeiculo", "/trafegus/veiculo"},
    {"BuscarMotorista", "/trafegus/motorista/"},
    {"EnviarMotorista", "/trafegus/motorista"},
    {"BuscarAjudante", "/trafegus/ajudante/"},
    {"EnviarAjudante", "/trafegus/ajudante"},
    {"BuscarTransportador", "/trafegus/transportador/"},
    {"EnviarTransportador", "/trafegus/transportador"},
    {"InserirViagem", "/trafegus/viagem"},
    {"AtualizarViagem", "/trafegus/viagem/:id_viagem/status"},
    {"cancelarViagem", "/trafegus/viagem/:id_viagem/cancelamento"},
};

// Two names, consultarliberacaoViagem and liberarViagem, share the '/liberacao' path, while
// consultaliberacaoViagem maps to '/situacao'.
const std::pair<const char*, const char*> kRecursosPathFind[] = {
    {"Authenticate", "/pathfind/login"},
    {"confirmarCarregamento", "/pathfind/carregamento"},
    {"consultarliberacaoViagem", "/pathfind/rota/:idRoute/liberacao"},
    {"liberarViagem", "/pathfind/rota/:idRoute/liberacao"},
    {"consultaliberacaoViagem", "/pathfind/rota/:idRoute/situacao"},
    {"reverterliberacaoViagem", "/pathfind/rota/:idRoute/reversao"},
};

} // namespace

// Only "T" selects Trafegus; "P" and any other string set the company up for PathFind, including
// the API name, resources and parameter columns.
void preparaEmpresa(const BancoDados& banco, const QString& url, const QString& layout) {
    sql(banco,
        "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, "
        "BAIRRO, "
        "CIDADE, UF, CEP) VALUES (:E, 'ALIMENTOS SERRA AZUL LTDA', 'SERRA AZUL', '11222333000181', 'AV. DAS "
        "NAÇÕES', '500', 'DISTRITO INDUSTRIAL', 'Cuiabá', 'MT', '78.098-000')",
        {{":E", kEmpresa}});
    // The customer that is the company itself gives the origin's coordinates.
    sql(banco, "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, LATITUDE, LONGITUDE) "
               "VALUES (99, 'ALIMENTOS SERRA AZUL LTDA', '11222333000181', '-15.6467', '-56.0712')");
    // DOMINIO, USUARIO and SENHA are stored with surrounding spaces. CODIGO_APLICACAO is " 321 "
    // for Trafegus and NULL for PathFind.
    sql(banco,
        "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, URL, "
        "CODIGO_APLICACAO) VALUES (:ID, :NOME, ' OP-7 ', ' integrador ', ' s3nh@ ', :URL, :APLICACAO)",
        {{":ID", kIdApi},
         {":NOME", layout == "T" ? "TRAFEGUS" : "PATHFIND"},
         {":URL", url},
         {":APLICACAO", layout == "T" ? QVariant(QStringLiteral(" 321 ")) : QVariant()}});
    // Shared by reference with the lambda, so resource ids run 1 to 12 for Trafegus or 1 to 6 for
    // PathFind, one per table entry.
    int id = 1;
    const bool trafegus = layout == QStringLiteral("T");
    // A generic lambda, so the same body walks either array; the paths are bound as const char* as
    // they stand.
    const auto registra = [&](const auto& recursos) {
        for (const auto& [nome, caminho] : recursos)
            sql(banco,
                "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                "NOME_RECURSO, "
                "STORED_PROCEDURE) VALUES (:ID, :API, :NOME, :CAMINHO)",
                {{":ID", id++},
                 {":API", kIdApi},
                 {":NOME", QString::fromLatin1(nome)},
                 {":CAMINHO", caminho}});
    };
    if (trafegus)
        registra(kRecursosTrafegus);
    else
        registra(kRecursosPathFind);
    // Exactly one of ID_API_CARGA_TRAFEGUS and ID_API_CARGA_PATHFIND receives kIdApi and the other
    // stays NULL. LAYOUT_INTEGRACAO stores `layout` verbatim.
    sql(banco,
        "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, LAYOUT_INTEGRACAO, "
        "ID_API_CARGA_TRAFEGUS, ID_API_CARGA_PATHFIND, CODIGO_PGR_PADRAO) VALUES (:E, 3, :L, :T, :P, "
        "'PGR-9')",
        {{":E", kEmpresa},
         {":L", layout},
         {":T", trafegus ? QVariant(kIdApi) : QVariant()},
         {":P", trafegus ? QVariant() : QVariant(kIdApi)}});
}

// Uses kEmpresa and so relies on the company row; TesteViagem::prepara runs it right after
// preparaEmpresa.
void preparaRomaneio(const BancoDados& banco) {
    sql(banco, "INSERT INTO ZERIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
               "(1, 'Cuiabá', 'MT', 5103403), (2, 'Várzea Grande', 'MT', 5108402)");
    sql(banco, "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
               "(501, 'JOSÉ DA SILVA', '123.456.789-09'), (502, 'PEDRO AJUDANTE', '987.654.321-00'), "
               "(503, 'TRANSPORTES ÁGUIA LTDA', '44.555.666/0001-77')");
    sql(banco, "INSERT INTO ZERIX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES "
               "(1, 501, 'JOSÉ DA SILVA'), (2, 502, 'PEDRO AJUDANTE')");
    sql(banco,
        "INSERT INTO ZERIX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
        "VALUES (7, 503, 'TRANSPORTES ÁGUIA LTDA', '44.555.666/0001-77')");
    // Equipment 70 is kVeiculo, the vehicle the manifest below names.
    sql(banco, "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, TIPO_RODADO) "
               "VALUES (70, 'QBX 1A23', 'MT', '01')");
    // Manifest 900 in situation 'A' references vehicle 70, employee 1 as driver, employee 2 as
    // deliverer and carrier 7, all inserted above.
    sql(banco,
        "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, CODIGO_VEICULO, "
        "CODIGO_MOTORISTA, CODIGO_ENTREGADOR, SEQUENCIAL_TRANSPORTADORA, POLYLINE_ROTEIRIZADOR) "
        "VALUES (900, :E, 'A', 70, 1, 2, 7, 'n~{aB|xjxI@@')",
        {{":E", kEmpresa}});
    // Customer 100 has coordinates with nine decimals and a formatted CGC and CEP. Customer 101
    // has an unformatted CGC, an undotted CEP and a very long street name.
    sql(banco,
        "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ENDERECO, NUMERO, "
        "BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES "
        "(100, 'MERCADO SÃO JOSÉ LTDA', 'MERCADO CONCEIÇÃO E PÕES DE AÇÚCAR', '12.345.678/0001-90', "
        "'RUA A', '10', 'CENTRO', 'Cuiabá', 'MT', '78.000-100', '-15.601234567', '-56.097891234'), "
        "(101, 'PADARIA BOA VISTA LTDA', 'PADARIA BOA VISTA', '98765432000155', "
        "'AVENIDA DOUTOR JOÃO PONCE DE ARRUDA QUE TEM UM NOME BEM COMPRIDO', '1234', 'PORTO', "
        "'Cuiabá', 'MT', '78020-300', '-15.61', '-56.11')");
    // Only customer 100 gets a delivery place (300); order 1002 below leaves
    // SEQUENCIAL_LOCAL_ENTREGA NULL.
    sql(banco,
        "INSERT INTO ZERIX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
        "BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES "
        "(300, 100, 'AV. ÇARAPÃO', '77', 'JARDIM', 'Várzea Grande', 'MT', '78110-000', '-15.65', '-56.13')");
    // ORDEM_CARREGAMENTO is 1 for order 1001 and 2 for order 1002. Both orders share route 'R-77'
    // and differ in route point, 'POI-1' and 'POI-2'.
    sql(banco,
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE, "
        "SEQUENCIAL_LOCAL_ENTREGA, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, "
        "ROTA_MONITORAMENTO_POI) VALUES (1001, :E, 'F', 100, 300, 900, 1, 'R-77', 'POI-1'), "
        "(1002, :E2, 'F', 101, NULL, 900, 2, 'R-77', 'POI-2')",
        {{":E", kEmpresa}, {":E2", kEmpresa}});
    // Exit note 1 (number 5001) belongs to order 1001 and customer 100; note 2 (5002) belongs to
    // order 1002 and customer 101. Both are on manifest 900.
    sql(banco,
        "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, UF, UF_DEST, VALOR_TOTAL) VALUES "
        "(1, 1, 5001, 1001, 900, 100, 'MT', 'MT', 1000.25), (2, 1, 5002, 1002, 900, 101, 'MT', 'MT', 234.1)");
    // CT-e 40 is in situation 'A' and CT-e 41 in 'C'. Through the two link tables below, 40 covers
    // order 1001's note 1 and 41 covers order 1002's note 2.
    sql(banco, "INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, "
               "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (40, 1, 3001, 'A', 150.5), (41, 1, 3002, 'C', 99)");
    sql(banco, "INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES "
               "(1, 40, 900), (2, 41, 900)");
    sql(banco,
        "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 1001, 1), (2, 2, 1002, 2)");
}

// The UPDATE has no WHERE, so it sets every manifest; the base holds only manifest 900. A default
// idViagem binds a null QVariant and stores NULL in ID_VIAGEM_TRAFEGUS.
void defineStatus(const BancoDados& banco, int status, const QVariant& idViagem) {
    sql(banco, "UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :S, ID_VIAGEM_TRAFEGUS = :V",
        {{":S", status}, {":V", idViagem}});
}

} // namespace dados_viagem
