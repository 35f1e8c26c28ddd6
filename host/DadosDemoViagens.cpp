// Demo data of the trip actions: a Trafegus company and a PathFind company, each with its
// monitoring registry pointed at `zerix servicos`, and manifests ready to send (vehicle, driver,
// assistant, carrier, orders with invoices and a CT-e for Trafegus; orders with a route id and
// route points for PathFind). Kept apart from the rest of the demo; criaDadosDemo calls it after
// the routes.
#include "host/DadosDemo.h"

#include "host/servicos/Simulador.h"
#include "platform/banco/Consulta.h"

#include <QDate>
#include <QRandomGenerator>
#include <vector>

namespace {

// The API id is given by ApiDemo.id (2 or 3), not drawn from MAX like the other ids here.
const QString kSqlApi = QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, "
                                       "DOMINIO, USUARIO, SENHA, URL, CODIGO_APLICACAO) "
                                       "VALUES (:ID, :NOME, :DOMINIO, :USUARIO, :SENHA, :URL, :APLICACAO)");
// The resource's path is stored in the STORED_PROCEDURE column, and FREQUENCIA is fixed at 0.
const QString kSqlRecurso = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
    "STORED_PROCEDURE, FREQUENCIA) VALUES (:ID, :API, :NOME, :CAMINHO, 0)");
// This and the other "next id" queries in this file have no column alias, so primeiroValor reads
// them by position 0.
const QString kSqlProximoRecurso =
    QStringLiteral("SELECT COALESCE(MAX(ID_INTEGRACAO_RECURSO), 0) + 1 FROM ZERIX_MAT.INTEGRACAO_RECURSO");
// The trip-monitoring flag (UTILIZA_MONITORAMENTO_VIAGEM) stays as it was: on the PathFind company
// it would switch the route import to the monitored file layout.
const QString kSqlParametrosTrafegus =
    QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T', "
                   "ID_API_CARGA_TRAFEGUS = :API, CODIGO_PGR_PADRAO = :PGR WHERE CODIGO_EMPRESA = :EMPRESA");
// Points the company at the PathFind API row and sets layout 'P'; no PGR code is set here.
const QString kSqlParametrosPathFind =
    QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', "
                   "ID_API_CARGA_PATHFIND = :API WHERE CODIGO_EMPRESA = :EMPRESA");

const QString kSqlProximaEntidade =
    QStringLiteral("SELECT COALESCE(MAX(ID_ENTIDADE), 0) + 1 FROM ZERIX_VEN.ENTIDADE");
const QString kSqlEntidade = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (:ID, :NOME, :DOCUMENTO)");
const QString kSqlProximoFuncionario =
    QStringLiteral("SELECT COALESCE(MAX(CODIGO_FUNCIONARIO), 0) + 1 FROM ZERIX_RH.FUNCIONARIO");
const QString kSqlFuncionario = QStringLiteral("INSERT INTO ZERIX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, "
                                               "ID_ENTIDADE, NOME) VALUES (:CODIGO, :ENTIDADE, :NOME)");
const QString kSqlProximaTransportadora =
    QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL_TRANSPORTADORA), 0) + 1 FROM ZERIX_VEN.TRANSPORTADORA");
const QString kSqlTransportadora = QStringLiteral(
    "INSERT INTO ZERIX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
    "VALUES (:ID, :ENTIDADE, :RAZAO, :CGC)");
// Only active vehicles, ordered by code, so the index arithmetic in novoRomaneio picks the same
// vehicle for the same data.
const QString kSqlVeiculos = QStringLiteral(
    "SELECT CODIGO_EQUIPAMENTO, NUMERO_PLACA FROM ZERIX_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' "
    "ORDER BY CODIGO_EQUIPAMENTO");
// %1: next value of the manifests' sequence.
const QString kSqlRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, DATA, CODIGO_VEICULO, "
    "PLACA_VEICULO, CODIGO_MOTORISTA, CODIGO_ENTREGADOR, SEQUENCIAL_TRANSPORTADORA, POLYLINE_ROTEIRIZADOR, "
    "STATUS_MONITORAMENTO) VALUES (:ROMANEIO, :EMPRESA, 'A', :DATA, :VEICULO, :PLACA, :MOTORISTA, :AJUDANTE, "
    ":TRANSPORTADORA, :POLYLINE, 0)");
// Sent orders still without a manifest.
const QString kSqlPedidosLivres =
    QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO P "
                   "JOIN ZERIX_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                   "WHERE P.CODIGO_EMPRESA = :EMPRESA AND I.SITUACAO_INTEGRACAO = 'E' AND P.SITUACAO <> 'C' "
                   "AND P.SEQUENCIAL_ROMANEIO IS NULL ORDER BY P.SEQUENCIAL_PEDIDO");
// Orders of Trafegus manifests get NULL route id and route point, because pedidoNoRomaneio binds
// those only for PathFind.
const QString kSqlPedidoNoRomaneio = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, ORDEM_CARREGAMENTO = :ORDEM, "
    "ROTA_MONITORAMENTO_ID = :ROTA, ROTA_MONITORAMENTO_POI = :POI WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
const QString kSqlProximaNota =
    QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL_NOTA_SAIDA), 0) + 1 FROM ZERIX_MAT.NOTA_SAIDA");
// The order's invoice: its items' total, from the company's state to the customer's.
const QString kSqlNota = QStringLiteral(
    "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, SERIE, DATA_EMISSAO, "
    "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, UF, UF_DEST, VALOR_TOTAL, SITUACAO) "
    "SELECT :ID, P.CODIGO_EMPRESA, :NUMERO, '1', :DATA, P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_ROMANEIO, "
    "C.CODIGO_CLIENTE, "
    "       E.UF, C.UF, (SELECT COALESCE(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 0) FROM ZERIX_VEN.ITEM_PEDIDO "
    "I "
    "                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 'A' "
    "  FROM ZERIX_VEN.PEDIDO P "
    "  JOIN ZERIX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
    " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO");
// Like the other next-id queries: COALESCE turns an empty CTE table into id 1.
const QString kSqlProximoCte = QStringLiteral("SELECT COALESCE(MAX(ID_CTE), 0) + 1 FROM ZERIX_FIS.CTE");
const QString kSqlCte = QStringLiteral(
    "INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, DATA_EMISSAO, SITUACAO, "
    "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA) VALUES (:ID, :EMPRESA, :NUMERO, :DATA, 'A', :VALOR, "
    ":CARGA)");
// Links the CT-e to the manifest it covers; its own id is bound to the CT-e's id.
const QString kSqlCteViagem = QStringLiteral("INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, "
                                             "SEQUENCIAL_ROMANEIO) VALUES (:ID, :CTE, :ROMANEIO)");
const QString kSqlCteViagemPedido = QStringLiteral(
    "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO, "
    "SEQUENCIAL_NOTA_SAIDA) VALUES (:ID, :VIAGEM, :PEDIDO, :NOTA)");

// With 3 orders per manifest, each company takes at most 2 × 3 = 6 free orders.
constexpr int kRomaneiosPorEmpresa = 2;
constexpr int kPedidosPorRomaneio = 3;

// A null dominio or codigoAplicacao is stored as SQL NULL by registraApi.
struct ApiDemo {
    qint64 id;
    const char* nome;
    const char* dominio;
    const char* usuario;
    const char* codigoAplicacao; // what the service assigned to this client, when it asks for one
    // Pairs of resource name and path. Placeholders such as ":id_viagem" and ":idRoute" are stored
    // as written.
    std::vector<std::pair<const char*, const char*>> recursos;
};

// Trafegus row: id 2, no domain, with an application code and 12 resources.
const ApiDemo kApiTrafegus{2,
                           "TRAFEGUS",
                           nullptr,
                           "integracao.serraazul",
                           "4127",
                           {{"Authenticate", "/trafegus/login"},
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
                            {"cancelarViagem", "/trafegus/viagem/:id_viagem/status"}}};

// PathFind row: id 3, with a domain, no application code and 6 resources.
const ApiDemo kApiPathFind{3,
                           "PATHFIND",
                           "HORIZONTE",
                           "integracao.horizonte",
                           nullptr,
                           {{"Authenticate", "/pathfind/login"},
                            {"confirmarCarregamento", "/pathfind/carregamento"},
                            {"consultarliberacaoViagem", "/pathfind/rota/:idRoute/liberacao"},
                            {"liberarViagem", "/pathfind/rota/:idRoute/liberacao"},
                            {"consultaliberacaoViagem", "/pathfind/rota/:idRoute/situacao"},
                            {"reverterliberacaoViagem", "/pathfind/rota/:idRoute/reversao"}}};

// Runs the query and returns column 0 of its first row; it serves the next-id queries and the
// sequence read.
QVariant primeiroValor(const BancoDados& banco, const QString& sql) {
    Consulta consulta(banco, sql);
    consulta.executa();
    consulta.proxima();
    return consulta.valor(0);
}

// The password is drawn at every init (the simulator checks logins against this row), so no base
// shares a built-in one.
void registraApi(const BancoDados& banco, const ApiDemo& api) {
    // A 64-bit random value in base 36 gives a password of at most 13 characters. The URL points
    // at the loopback address on kPortaPadraoSimulador.
    Consulta::executa(
        banco, kSqlApi,
        {{QStringLiteral(":ID"), api.id},
         {QStringLiteral(":NOME"), QString::fromLatin1(api.nome)},
         {QStringLiteral(":DOMINIO"), api.dominio ? QVariant(QString::fromLatin1(api.dominio)) : QVariant()},
         {QStringLiteral(":USUARIO"), QString::fromLatin1(api.usuario)},
         {QStringLiteral(":SENHA"), QString::number(QRandomGenerator::system()->generate64(), 36)},
         {QStringLiteral(":URL"), QStringLiteral("http://127.0.0.1:%1").arg(kPortaPadraoSimulador)},
         {QStringLiteral(":APLICACAO"),
          api.codigoAplicacao ? QVariant(QString::fromLatin1(api.codigoAplicacao)) : QVariant()}});
    // The first free resource id is read once and then incremented locally. If the highest is 5,
    // the 12 Trafegus resources get 6 to 17, and the later PathFind call reads 18.
    qint64 id = primeiroValor(banco, kSqlProximoRecurso).toLongLong();
    for (const auto& [nome, caminho] : api.recursos)
        Consulta::executa(banco, kSqlRecurso,
                          {{QStringLiteral(":ID"), id++},
                           {QStringLiteral(":API"), api.id},
                           {QStringLiteral(":NOME"), QString::fromLatin1(nome)},
                           {QStringLiteral(":CAMINHO"), QString::fromLatin1(caminho)}});
}

// A person of the company's staff (driver or assistant); returns the employee's code.
qint64 funcionario(const BancoDados& banco, const QString& nome, const QString& cpf) {
    // The entity is written first because the employee row stores its id in ID_ENTIDADE.
    const qint64 entidade = primeiroValor(banco, kSqlProximaEntidade).toLongLong();
    Consulta::executa(banco, kSqlEntidade,
                      {{QStringLiteral(":ID"), entidade},
                       {QStringLiteral(":NOME"), nome},
                       {QStringLiteral(":DOCUMENTO"), cpf}});
    const qint64 codigo = primeiroValor(banco, kSqlProximoFuncionario).toLongLong();
    Consulta::executa(banco, kSqlFuncionario,
                      {{QStringLiteral(":CODIGO"), codigo},
                       {QStringLiteral(":ENTIDADE"), entidade},
                       {QStringLiteral(":NOME"), nome}});
    return codigo;
}

// Each call inserts a new entity and carrier pair with a fixed name and document. It returns the
// carrier's sequential, not the entity id.
qint64 transportadora(const BancoDados& banco) {
    const QString razao = QStringLiteral("Transportes Rápido Cerrado Ltda");
    const QString cnpj = QStringLiteral("11.444.777/0001-61");
    const qint64 entidade = primeiroValor(banco, kSqlProximaEntidade).toLongLong();
    Consulta::executa(banco, kSqlEntidade,
                      {{QStringLiteral(":ID"), entidade},
                       {QStringLiteral(":NOME"), razao},
                       {QStringLiteral(":DOCUMENTO"), cnpj}});
    const qint64 id = primeiroValor(banco, kSqlProximaTransportadora).toLongLong();
    Consulta::executa(banco, kSqlTransportadora,
                      {{QStringLiteral(":ID"), id},
                       {QStringLiteral(":ENTIDADE"), entidade},
                       {QStringLiteral(":RAZAO"), razao},
                       {QStringLiteral(":CGC"), cnpj}});
    return id;
}

// A zero ajudante or transportadora is bound as NULL on the manifest; motorista is bound as given.
struct Equipe {
    qint64 motorista = 0;
    qint64 ajudante = 0; // 0: none
    qint64 transportadora = 0;
};

class ViagensDemo {
public:
    // Vehicles are loaded once, and the same list serves both companies' romaneios calls.
    ViagensDemo(const BancoDados& banco, const QDate& hoje) : banco_(banco), hoje_(hoje) {
        Consulta veiculos(banco_, kSqlVeiculos);
        veiculos.executa();
        while (veiculos.proxima())
            veiculos_.append(
                {veiculos.valor(0).toLongLong(), veiculos.texto(QStringLiteral("NUMERO_PLACA"))});
    }

    // The company's manifests ready to send; PathFind ones carry route ids and points, the others
    // invoices and, on their first order, a CT-e.
    void romaneios(int empresa, const Equipe& equipe, bool pathfind) {
        // Free orders are collected up front, capped at the 6 the manifests can hold.
        QList<qint64> livres;
        Consulta pedidos(banco_, kSqlPedidosLivres);
        pedidos.vincula(QStringLiteral(":EMPRESA"), empresa).executa();
        while (pedidos.proxima() && livres.size() < kRomaneiosPorEmpresa * kPedidosPorRomaneio)
            livres.append(pedidos.valor(0).toLongLong());
        // With no active vehicle, no manifest is created and the orders stay free. Short of
        // orders, both manifests are still created: 4 free orders give 3 and 1, and 2 give 2 and
        // 0.
        for (int r = 0; r < kRomaneiosPorEmpresa && !veiculos_.isEmpty(); ++r) {
            const qint64 romaneio = novoRomaneio(empresa, equipe, r, pathfind);
            for (int o = 0; o < kPedidosPorRomaneio && !livres.isEmpty(); ++o)
                pedidoNoRomaneio(romaneio, livres.takeFirst(), o, pathfind);
        }
    }

private:
    qint64 novoRomaneio(int empresa, const Equipe& equipe, int indice, bool pathfind) {
        // The manifest number comes from the ZERIX_VEN.SQ_ROMANEIO sequence, through the
        // expression the database dialect builds for its next value.
        const qint64 numero =
            primeiroValor(banco_,
                          QStringLiteral("SELECT %1 VALOR FROM DUAL")
                              .arg(banco_.dialeto().proximoValor(QStringLiteral("ZERIX_VEN.SQ_ROMANEIO"))))
                .toLongLong();
        // The vehicle index is (company + manifest index) modulo the vehicle count. With 5
        // vehicles and company 7, the two manifests take indices 2 and 3.
        const auto& [veiculo, placa] = veiculos_[(empresa + indice) % veiculos_.size()];
        // Only the first manifest of each company goes with an assistant.
        Consulta::executa(banco_, kSqlRomaneio,
                          {{QStringLiteral(":ROMANEIO"), numero},
                           {QStringLiteral(":EMPRESA"), empresa},
                           {QStringLiteral(":DATA"), hoje_.startOfDay()},
                           {QStringLiteral(":VEICULO"), veiculo},
                           {QStringLiteral(":PLACA"), placa},
                           {QStringLiteral(":MOTORISTA"), equipe.motorista},
                           {QStringLiteral(":AJUDANTE"),
                            indice == 0 && equipe.ajudante ? QVariant(equipe.ajudante) : QVariant()},
                           {QStringLiteral(":TRANSPORTADORA"),
                            equipe.transportadora ? QVariant(equipe.transportadora) : QVariant()},
                           {QStringLiteral(":POLYLINE"),
                            pathfind ? QVariant() : QVariant(QStringLiteral("nvm_BplnrIsAkBuFrE"))}});
        // The sequence value is returned so the caller can attach orders to this manifest.
        return numero;
    }

    // ordem is 0-based, so ORDEM_CARREGAMENTO starts at 1. For PathFind, all orders of manifest 41
    // share route "PF-41", and order 1007 gets point "POI-1007".
    void pedidoNoRomaneio(qint64 romaneio, qint64 pedido, int ordem, bool pathfind) {
        Consulta::executa(
            banco_, kSqlPedidoNoRomaneio,
            {{QStringLiteral(":ROMANEIO"), romaneio},
             {QStringLiteral(":ORDEM"), ordem + 1},
             {QStringLiteral(":ROTA"),
              pathfind ? QVariant(QStringLiteral("PF-%1").arg(romaneio)) : QVariant()},
             {QStringLiteral(":POI"), pathfind ? QVariant(QStringLiteral("POI-%1").arg(pedido)) : QVariant()},
             {QStringLiteral(":PEDIDO"), pedido}});
        // PathFind orders end here, with no invoice or CT-e.
        if (pathfind)
            return;
        // The invoice number is 10000 plus its id, so id 3 gives 10003. The INSERT…SELECT copies
        // SEQUENCIAL_ROMANEIO from the order, so the update above must run first.
        const qint64 nota = primeiroValor(banco_, kSqlProximaNota).toLongLong();
        Consulta::executa(banco_, kSqlNota,
                          {{QStringLiteral(":ID"), nota},
                           {QStringLiteral(":NUMERO"), 10000 + nota},
                           {QStringLiteral(":DATA"), hoje_.startOfDay()},
                           {QStringLiteral(":PEDIDO"), pedido}});
        // Only the first order of each manifest gets a CT-e, linked to that order's invoice.
        if (ordem == 0)
            conhecimento(romaneio, pedido, nota);
    }

    // The CT-e is always issued for kEmpresaDemoTrafegus, with service value 350.75 and load value
    // 0. Its number is 5000 plus its id. The same id is reused for its trip row and its trip-order
    // row.
    void conhecimento(qint64 romaneio, qint64 pedido, qint64 nota) {
        const qint64 id = primeiroValor(banco_, kSqlProximoCte).toLongLong();
        Consulta::executa(banco_, kSqlCte,
                          {{QStringLiteral(":ID"), id},
                           {QStringLiteral(":EMPRESA"), kEmpresaDemoTrafegus},
                           {QStringLiteral(":NUMERO"), 5000 + id},
                           {QStringLiteral(":DATA"), hoje_.startOfDay()},
                           {QStringLiteral(":VALOR"), 350.75},
                           {QStringLiteral(":CARGA"), 0}});
        Consulta::executa(banco_, kSqlCteViagem,
                          {{QStringLiteral(":ID"), id},
                           {QStringLiteral(":CTE"), id},
                           {QStringLiteral(":ROMANEIO"), romaneio}});
        Consulta::executa(banco_, kSqlCteViagemPedido,
                          {{QStringLiteral(":ID"), id},
                           {QStringLiteral(":VIAGEM"), id},
                           {QStringLiteral(":PEDIDO"), pedido},
                           {QStringLiteral(":NOTA"), nota}});
    }

    // Held by reference, so the BancoDados passed in must outlive this object.
    const BancoDados& banco_;
    QDate hoje_;
    QList<QPair<qint64, QString>> veiculos_;
};

} // namespace

// Both APIs and their company parameters are registered before any manifest is built.
void criaViagensDemo(const BancoDados& banco, const QDate& hoje) {
    registraApi(banco, kApiTrafegus);
    // The PGR code is a fixed text for the Trafegus company.
    Consulta::executa(banco, kSqlParametrosTrafegus,
                      {{QStringLiteral(":API"), kApiTrafegus.id},
                       {QStringLiteral(":PGR"), QStringLiteral("PGR-2024-01")},
                       {QStringLiteral(":EMPRESA"), kEmpresaDemoTrafegus}});
    registraApi(banco, kApiPathFind);
    Consulta::executa(
        banco, kSqlParametrosPathFind,
        {{QStringLiteral(":API"), kApiPathFind.id}, {QStringLiteral(":EMPRESA"), kEmpresaDemoPathFind}});

    // Built once, so both companies choose from the same active-vehicle list.
    ViagensDemo viagens(banco, hoje);
    Equipe trafegus;
    trafegus.motorista =
        funcionario(banco, QStringLiteral("Antônio Pereira Lima"), QStringLiteral("529.982.247-25"));
    trafegus.ajudante =
        funcionario(banco, QStringLiteral("Marcos Vinícius Rocha"), QStringLiteral("111.444.777-35"));
    // Only the Trafegus team gets an assistant and a carrier. The PathFind team leaves both at 0,
    // so its manifests store NULL there.
    trafegus.transportadora = transportadora(banco);
    viagens.romaneios(kEmpresaDemoTrafegus, trafegus, false);
    Equipe pathfind;
    pathfind.motorista =
        funcionario(banco, QStringLiteral("Sebastião Alves Costa"), QStringLiteral("390.533.447-05"));
    // Runs after the Trafegus call, so its free-order query sees only the PathFind company's
    // orders and is not affected by the rows written above.
    viagens.romaneios(kEmpresaDemoPathFind, pathfind, true);
}
