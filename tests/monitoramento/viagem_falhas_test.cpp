// Faulty replies of every Trafegus and PathFind call, as real services give them: error statuses
// with ids in their bodies, ids that cannot be ids, bodies that are not JSON and replies that come
// too late. A faulty reply gives no green line, no concluded log row, no stored id or state and
// fails the action; a sound one does the opposite. On every database.
#include "monitoring/ViagemTrafegus.h"
#include "platform/banco/Consulta.h"
#include "tests/monitoramento/TesteViagem.h"

namespace {

// Feeds faulty and sound replies to each Trafegus and PathFind call and checks that only sound
// ones leave a mark. A CasoTrafegus lists replies that replace the all-found defaults from
// respondeTudoCadastrado, then the expected action result, status, stored vehicle, driver and trip
// ids, green and red memo lines, concluded log identifiers and, optionally, the exact calls. One
// loop resets tables, memo, stub and screen before each case. CasoPathFind works the same way with
// one reply and a starting status. Standalone tests pin IdTrafegusValido and IdTrafegus on parsed
// JSON. A Roteiro is one scripted reply: method, path, status, body and delay.
struct Roteiro {
    QByteArray metodo;
    QByteArray caminho;
    int status = 200;
    QByteArray corpo;
    int atrasoMs = 0;
};

const QByteArray kBuscaVeiculo = "/trafegus/veiculo/QBX1A23";
const QByteArray kBuscaMotorista = "/trafegus/motorista/12345678909";
const QByteArray kBuscaAjudante = "/trafegus/ajudante/98765432100";
const QByteArray kBuscaTransportador = "/trafegus/transportador/44555666000177";
const QByteArray kViagem = "/trafegus/viagem";
// The default trip reply gives id 4321, so the effect PUT goes to this path.
const QByteArray kEfetivacao = "/trafegus/viagem/4321/status";

// Replies that take longer than the conversation waits.
constexpr int kLimiteTesteMs = 300;
// The 3000 ms delay is ten times the 300 ms limit set on the conversation, so a delayed reply
// always counts as no answer.
constexpr int kAtrasoAlemDoLimite = 3000;

const QString kVeiculoEncontrado = QStringLiteral("Veículo encontrado, iniciando atualização do veículo");
const QString kMotoristaEncontrado =
    QStringLiteral("Motorista encontrado, iniciando atualização do motorista");
const QString kTransportadorEncontrado = QStringLiteral("Transportador encontrado");
const QString kViagemEnviada = QStringLiteral("Viagem enviado com sucesso!");
const QString kViagemEfetivada = QStringLiteral("Viagem Efetivada com sucesso!");
// Added after trip failures where the POST may still have reached Trafegus, so the user checks
// before sending again.
const QString kTalvezCadastrada = QStringLiteral("A viagem do romaneio 900 pode já estar cadastrada no "
                                                 "Trafegus; confira no Trafegus antes de enviá-la de novo.");
// 0,3 is kLimiteTesteMs in seconds, written with a decimal comma.
const QString kSemResposta = QStringLiteral("O servidor 127.0.0.1 não respondeu em 0,3 segundos.");

const QString kLogVeiculo = QStringLiteral("BuscarVeiculo Placa: QBX1A23 CONSULTA");
const QString kLogMotorista = QStringLiteral("BuscarMotorista Romaneio: 900 CONSULTA");
const QString kLogAjudante = QStringLiteral("BuscarAjudante Romaneio:900 CONSULTA");
const QString kLogTransportador = QStringLiteral("BuscarTransportador Romaneio: 900 CONSULTA");
const QString kLogViagem = QStringLiteral("InserirViagem Romaneio: 900 INCLUSÃO");
const QString kLogEfetivacao = QStringLiteral("Efetivando viagem ALTERAÇÃO");

const QStringList kBuscasConcluidas{kLogVeiculo, kLogMotorista, kLogAjudante, kLogTransportador};
// All four searches log a concluded row, but only three green lines appear; the assistant search
// adds none.
const QStringList kBuscasVerdes{kVeiculoEncontrado, kMotoristaEncontrado, kTransportadorEncontrado};

QString falhaBuscaVeiculo(const QByteArray& resposta) {
    return QStringLiteral("Atenção! Falha na Busca de Veículo - ") + QString::fromUtf8(resposta);
}
// Wraps the reply text with the prefix and the fixed suffix the trip failure line carries.
QString falhaEnvioViagem(const QString& resposta) {
    return QStringLiteral("Atenção! Falha no Envio de Viagem - ") + resposta +
           QStringLiteral(", verique no console de integração");
}

struct CasoTrafegus {
    const char* nome;
    QList<Roteiro> roteiros; // over the replies of a manifest whose records Trafegus knows
    bool sucesso;
    int status;     // status_monitoramento afterwards
    qint64 veiculo; // ids stored afterwards; 0: none
    qint64 motorista;
    qint64 viagem;
    QStringList verdes;        // every green line, in order
    QStringList vermelhas;     // every red line, in order
    QStringList concluidos;    // identifiers of the "Integração Concluida" log rows, in order
    // Left empty, the calls are not compared; only the 400 vehicle case sets them, to show that
    // nothing follows the failed search.
    QStringList chamadas = {}; // when not empty: every call made, in order
};

const QByteArray kErroPlaca = R"({"error":[{"codigo":1001,"mensagem":"Placa inválida"}]})";
const QByteArray kErroCpf = R"({"error":[{"codigo":1001,"mensagem":"CPF inválido"}]})";
// Both error bodies hold "codigo" only inside the error array, and the 404 body holds it at the
// top level next to a message.
const QByteArray kNaoEncontrado404 = R"({"codigo":404,"mensagem":"Veículo não encontrado"})";

// Worked example, second case: the vehicle GET returns 404 with a top-level codigo, so the vehicle
// is registered instead; the POST answers 201 with "556" as text, which is accepted, so 556 is
// stored and the green lines start with "Veículo enviado com sucesso!". Trip failures after the
// searches keep 555 and 777 but store no trip; a 200 on the effect PUT still succeeds with status
// 1.
const QList<CasoTrafegus> kCasosTrafegus{
    {"tudo cadastrado: viagem registrada e efetivada",
     {},
     true,
     2,
     555,
     777,
     4321,
     kBuscasVerdes + QStringList{kViagemEnviada, kViagemEfetivada},
     {},
     kBuscasConcluidas + QStringList{kLogViagem, kLogEfetivacao}},
    {"veículo 404 com número no corpo: cadastrado, id do cadastro 201 em texto",
     {{"GET", kBuscaVeiculo, 404, kNaoEncontrado404},
      {"POST", "/trafegus/veiculo", 201, R"({"codigo_veiculo":"556"})"}},
     true,
     2,
     556,
     777,
     4321,
     QStringList{QStringLiteral("Veículo enviado com sucesso!"), kMotoristaEncontrado,
                 kTransportadorEncontrado, kViagemEnviada, kViagemEfetivada},
     {},
     QStringList{QStringLiteral("EnviarVeiculo Placa: QBX1A23 INCLUSÃO"), kLogMotorista, kLogAjudante,
                 kLogTransportador, kLogViagem, kLogEfetivacao}},
    {"busca de veículo 400 com código no erro",
     {{"GET", kBuscaVeiculo, 400, kErroPlaca}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(kErroPlaca)},
     {},
     {QStringLiteral("GET ") + QString::fromUtf8(kBuscaVeiculo)}},
    {"busca de motorista 400 com código no erro",
     {{"GET", kBuscaMotorista, 400, kErroCpf}},
     false,
     0,
     555,
     0,
     0,
     {kVeiculoEncontrado},
     {QStringLiteral("Atenção! Falha na Busca de Motorista - ") + QString::fromUtf8(kErroCpf)},
     {kLogVeiculo}},
    {"busca de veículo com código negativo",
     {{"GET", kBuscaVeiculo, 200, R"({"codigo":-7})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(R"({"codigo":-7})")},
     {}},
    {"busca de veículo com código fora do alcance",
     {{"GET", kBuscaVeiculo, 200, R"({"codigo":1e300})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(R"({"codigo":1e300})")},
     {}},
    {"busca de veículo 301 sem destino",
     {{"GET", kBuscaVeiculo, 301, R"({"codigo":12})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(R"({"codigo":12})")},
     {}},
    {"busca de veículo 503",
     {{"GET", kBuscaVeiculo, 503, R"({"codigo":12})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(R"({"codigo":12})")},
     {}},
    {"busca de veículo que não é JSON",
     {{"GET", kBuscaVeiculo, 200, "<html>codigo: 12</html>"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo("<html>codigo: 12</html>")},
     {}},
    {"busca de veículo sem resposta a tempo",
     {{"GET", kBuscaVeiculo, 200, R"({"codigo":12})", kAtrasoAlemDoLimite}},
     false,
     0,
     0,
     0,
     0,
     {},
     {falhaBuscaVeiculo(kSemResposta.toUtf8())},
     {}},
    {"cadastro de veículo 422 com id",
     {{"GET", kBuscaVeiculo, 404, kNaoEncontrado404},
      {"POST", "/trafegus/veiculo", 422, R"({"codigo_veiculo":31,"error":["Placa já cadastrada"]})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {QStringLiteral("Falha! Placa já cadastrada")},
     {}},
    {"cadastro de veículo com o id só dentro do erro",
     {{"GET", kBuscaVeiculo, 404, kNaoEncontrado404},
      {"POST", "/trafegus/veiculo", 200, R"({"error":[{"codigo_veiculo":12,"mensagem":"Tipo inválido"}]})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {QStringLiteral(R"(Falha! {"codigo_veiculo":12,"mensagem":"Tipo inválido"})")},
     {}},
    {"cadastro de veículo com id zero",
     {{"GET", kBuscaVeiculo, 404, kNaoEncontrado404},
      {"POST", "/trafegus/veiculo", 200, R"({"codigo_veiculo":0})"}},
     false,
     0,
     0,
     0,
     0,
     {},
     {QStringLiteral(R"(Falha! {"codigo_veiculo":0})")},
     {}},
    {"viagem duplicada 409 com id",
     {{"POST", kViagem, 409, R"({"cod_viagem":4321,"error":["Viagem duplicada"]})"}},
     false,
     0,
     555,
     777,
     0,
     kBuscasVerdes,
     {QStringLiteral("Viagem duplicada")},
     kBuscasConcluidas},
    {"viagem com id negativo",
     {{"POST", kViagem, 200, R"({"cod_viagem":-7})"}},
     false,
     0,
     555,
     777,
     0,
     kBuscasVerdes,
     {QStringLiteral(R"({"cod_viagem":-7})"), kTalvezCadastrada},
     kBuscasConcluidas},
    {"viagem com id decimal",
     {{"POST", kViagem, 201, R"({"cod_viagem":43.5})"}},
     false,
     0,
     555,
     777,
     0,
     kBuscasVerdes,
     {QStringLiteral(R"({"cod_viagem":43.5})"), kTalvezCadastrada},
     kBuscasConcluidas},
    {"viagem 500",
     {{"POST", kViagem, 500, R"({"cod_viagem":4321})"}},
     false,
     0,
     555,
     777,
     0,
     kBuscasVerdes,
     {falhaEnvioViagem(QStringLiteral(R"({"cod_viagem":4321})")), kTalvezCadastrada},
     kBuscasConcluidas},
    {"viagem sem resposta a tempo",
     {{"POST", kViagem, 200, R"({"cod_viagem":4321})", kAtrasoAlemDoLimite}},
     false,
     0,
     555,
     777,
     0,
     kBuscasVerdes,
     {falhaEnvioViagem(kSemResposta), kTalvezCadastrada},
     kBuscasConcluidas},
    {"efetivação respondida com 200: a viagem fica agendada",
     {{"PUT", kEfetivacao, 200, R"({"cod_viagem":4321})"}},
     true,
     1,
     555,
     777,
     4321,
     kBuscasVerdes + QStringList{kViagemEnviada},
     {QStringLiteral(R"({"cod_viagem":4321})")},
     kBuscasConcluidas + QStringList{kLogViagem}},
};

} // namespace

class ViagemTrafegusFalhasTeste : public TesteViagem {
protected:
    void SetUp() override {
        TesteViagem::SetUp();
        // prepara receives "T", and the 300 ms limit applies to the conversation of the screen
        // just opened.
        prepara(QStringLiteral("T"));
        tela->conversa().tempoLimiteMs = kLimiteTesteMs;
    }
    // Every search finds its record and the effect PUT answers 201; each case then replaces only
    // the replies it needs.
    void respondeTudoCadastrado() {
        stub.responde("GET", kBuscaVeiculo, json(R"({"codigo":555})"));
        stub.responde("GET", kBuscaMotorista, json(R"({"motorista":[{"codigo":"777"}]})"));
        stub.responde("GET", kBuscaAjudante, json(R"({"codigo":888})"));
        stub.responde("GET", kBuscaTransportador, json(R"({"codigo":9})"));
        stub.responde("POST", kViagem, json(R"({"cod_viagem":4321})"));
        stub.responde("PUT", kEfetivacao, json("{}", 201));
    }
    void limpaTudo() {
        // Log rows, status, trip id and the vehicle and employee Trafegus ids are wiped, so each
        // case starts with nothing stored.
        for (const char* sql :
             {"DELETE FROM ZERIX_MAT.INTEGRACAO_LOG",
              "UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0, ID_VIAGEM_TRAFEGUS = NULL",
              "UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = NULL",
              "UPDATE ZERIX_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL"})
            executa(QString::fromLatin1(sql));
        memo = MemoGravado();
        stub.limpa();
        // A new screen is opened after the reset, so the limit must be set again on its
        // conversation.
        abreTela();
        tela->conversa().tempoLimiteMs = kLimiteTesteMs;
    }
    // Keeps memo lines of one colour, in the order they were written.
    QStringList linhas(CorLog cor) const {
        QStringList lista;
        for (const LinhaMemo& linha : memo.linhas())
            if (linha.cor == cor)
                lista.append(linha.texto);
        return lista;
    }
    QStringList concluidos() {
        QStringList lista;
        Consulta consulta(banco(),
                          QStringLiteral("SELECT IDENTIFICADOR FROM ZERIX_MAT.INTEGRACAO_LOG WHERE "
                                         "SITUACAO = 'Integração Concluida' ORDER BY ID_INTEGRACAO_LOG"));
        consulta.executa();
        while (consulta.proxima())
            lista.append(consulta.texto(QStringLiteral("IDENTIFICADOR")));
        return lista;
    }
    qint64 numero(const char* sql) {
        const QVariant v = valor(QString::fromLatin1(sql));
        // Null or empty reads as 0, matching the cases' 0 for "none stored".
        return v.isNull() || v.toString().isEmpty() ? 0 : v.toLongLong();
    }
};
ZERIX_EM_TODOS_OS_BANCOS(ViagemTrafegusFalhasTeste);

TEST_P(ViagemTrafegusFalhasTeste, SoUmaRespostaDeSucessoComIdUtilizavelRegistraAlgo) {
    for (const CasoTrafegus& caso : kCasosTrafegus) {
        SCOPED_TRACE(caso.nome);
        limpaTudo();
        // Defaults go in after the reset and before the case's own replies, which replace them per
        // method and path.
        respondeTudoCadastrado();
        for (const Roteiro& r : caso.roteiros) {
            RespostaRoteirizada resposta = json(r.corpo, r.status);
            resposta.atrasoMs = r.atrasoMs;
            if (r.corpo.startsWith('<'))
                resposta.tipoConteudo = "text/html";
            stub.responde(r.metodo, r.caminho, resposta);
        }

        EXPECT_EQ(acao(kAcaoEnvia), caso.sucesso) << memoTexto().toStdString();
        EXPECT_EQ(status(), caso.status);
        EXPECT_EQ(
            numero("SELECT ID_INTEGRACAO_TRAFEGUS FROM ZERIX_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 70"),
            caso.veiculo);
        EXPECT_EQ(numero("SELECT ID_MOTORISTA_TRAFEGUS FROM ZERIX_RH.FUNCIONARIO WHERE ID_ENTIDADE = 501"),
                  caso.motorista);
        EXPECT_EQ(numero("SELECT ID_VIAGEM_TRAFEGUS FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 900"),
                  caso.viagem);
        EXPECT_EQ(linhas(CorLog::Verde), caso.verdes);
        EXPECT_EQ(linhas(CorLog::Vermelho), caso.vermelhas);
        EXPECT_EQ(concluidos(), caso.concluidos);
        if (!caso.chamadas.isEmpty()) {
            EXPECT_EQ(caminhos(stub.requisicoes()), caso.chamadas);
        }
        // A trip that was not registered is never put into effect.
        if (caso.viagem == 0) {
            EXPECT_TRUE(stub.requisicoes("PUT", kEfetivacao).isEmpty());
        }
    }
}

TEST_P(ViagemTrafegusFalhasTeste, EfetivacaoRespondidaComDuzentosFicaPendenteDeResolver) {
    respondeTudoCadastrado();
    // A 200 instead of 201 leaves the trip scheduled at status 1, with the effect log row pending
    // and marked for resolving.
    stub.responde("PUT", kEfetivacao, json("{}", 200));
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(colunaLog("SITUACAO", kLogEfetivacao), QStringLiteral("Integração Pendente (Falha)"));
    EXPECT_EQ(colunaLog("RESOLVE_INTEGRACAO", kLogEfetivacao).toInt(), 1);

    // Resolve puts it into effect once Trafegus answers as it should.
    stub.responde("PUT", kEfetivacao, json("{}", 201));
    // Resolve retries only the effect; with 201 the status moves to 2 and the last green line is
    // the effect line.
    ASSERT_TRUE(acao(kAcaoResolve)) << memoTexto().toStdString();
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(linhas(CorLog::Verde).last(), kViagemEfetivada);
}

TEST_P(ViagemTrafegusFalhasTeste, IdDeViagemGuardadoQueNaoServeNaoVaiAoTrafegus) {
    // A stored id of zero, negative, or negative and large is refused before any login or call,
    // and status 1 stays.
    for (const char* guardado : {"-7", "0", "-99999999999"}) {
        SCOPED_TRACE(guardado);
        limpaTudo();
        defineStatus(banco(), 1, QString::fromLatin1(guardado));
        EXPECT_FALSE(acao(kAcaoResolve));
        EXPECT_EQ(
            linhas(CorLog::Vermelho),
            QStringList{QStringLiteral("Atenção, romaneio 900 não possui id de viagem Trafegus informado")});
        EXPECT_TRUE(semLogin().isEmpty());
        EXPECT_EQ(status(), 1);
    }
}

TEST_P(ViagemTrafegusFalhasTeste, SemCodigoDeAplicacaoNadaEEnviado) {
    for (const char* codigo : {"NULL", "'   '"}) {
        SCOPED_TRACE(codigo);
        limpaTudo();
        respondeTudoCadastrado();
        // The value goes into the SQL as written, so "NULL" stores null and "'   '" stores three
        // spaces; both count as not set.
        executa(QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_API SET CODIGO_APLICACAO = %1")
                    .arg(QLatin1String(codigo)));
        EXPECT_FALSE(acao(kAcaoEnvia));
        EXPECT_EQ(linhas(CorLog::Vermelho),
                  QStringList{QStringLiteral(
                      "Atenção, código de aplicação Trafegus (X-App-Trafegus) não parametrizado "
                      "na API 20, verifique no console de Integração.")});
        // Nothing reaches the stub, not even the first search.
        EXPECT_TRUE(stub.requisicoes().isEmpty());
        EXPECT_EQ(status(), 0);
    }
}

TEST(IdTrafegusValido, SoNumerosInteirosPositivosNoAlcance) {
    struct Caso {
        const char* json;
        std::optional<qint64> esperado;
    };
    // Accepted: whole positive numbers up to 9007199254740991 (2^53 − 1), given as numbers or as
    // digit strings with spaces trimmed. 9007199254740992 and anything larger, zero, negatives,
    // fractions, exponents, other digit characters, booleans, null and arrays are refused.
    const QList<Caso> casos{
        {"1", 1},
        {"4321", 4321},
        {"\"777\"", 777},
        {"\" 42 \"", 42},
        {"9007199254740991", 9007199254740991LL},
        {"9007199254740992", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"0", std::nullopt},
        {"-7", std::nullopt},
        {"-99999999999", std::nullopt},
        {"1e300", std::nullopt},
        {"12.5", std::nullopt},
        {"\"-7\"", std::nullopt},
        {"\"12a\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"١٢\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[5]", std::nullopt},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(IdTrafegusValido(Json::parse(caso.json)), caso.esperado) << caso.json;
}

TEST(IdTrafegus, ProcuraForaDosMembrosDeErro) {
    struct Caso {
        const char* resposta;
        bool presente;
        std::optional<qint64> id;
    };
    // Members named error, erros and Errors are skipped; the key is still found in nested objects
    // and arrays such as motorista and dados. A negative codigo is present but gives no id, while
    // a null one counts as absent.
    const QList<Caso> casos{
        {R"({"codigo":5})", true, 5},
        {R"({"motorista":[{"codigo":"777"}]})", true, 777},
        {R"({"error":[{"codigo":1001}]})", false, std::nullopt},
        {R"({"erros":{"codigo":3}, "Errors":[{"codigo":4}]})", false, std::nullopt},
        {R"({"error":[{"codigo":1001}],"dados":{"codigo":8}})", true, 8},
        {R"({"codigo":-7})", true, std::nullopt},
        {R"({"codigo":null})", false, std::nullopt},
        {R"({"outro":1})", false, std::nullopt},
    };
    for (const Caso& caso : casos) {
        RespostaMonitoramento resposta;
        resposta.json = Json::parse(caso.resposta);
        const IdResposta id = IdTrafegus(resposta, "codigo");
        EXPECT_EQ(id.presente, caso.presente) << caso.resposta;
        EXPECT_EQ(id.id, caso.id) << caso.resposta;
    }
}

// ---------------------------------------------------------------------------------------------
// PathFind

namespace {

const QByteArray kConfirmacao = "/pathfind/carregamento";
const QByteArray kLiberacao = "/pathfind/rota/R-77/liberacao";
// The three PathFind paths for route R-77.
const QByteArray kSituacao = "/pathfind/rota/R-77/situacao";

struct CasoPathFind {
    const char* nome;
    QString acao;
    // Status set before the action; statusDepois is the status expected afterwards.
    int statusAntes;
    Roteiro roteiro;
    bool sucesso;
    int statusDepois;
    QStringList verdes;
    QStringList vermelhas;
    QStringList concluidos;
};

const QString kFalhaLiberacao = QStringLiteral("Atenção! Falha na Liberação da Viagem - ");
const QString kFalhaConfirmacao =
    QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ");
const QString kSufixo = QStringLiteral(", verique no console de integração");
const QString kLiberada = QStringLiteral("Processo de Liberação de Viagem Concluído");

// Only DONE on a route at status 2 advances it to 3, with a green line and a concluded row;
// PROCESSING succeeds but changes nothing. Error statuses, non-JSON bodies and late replies fail
// and keep status 2. A 200 to the liberation POST fails, since 202 is the reply the defaults give.
// The confirmation 404 fails and adds the console suffix.
const QList<CasoPathFind> kCasosPathFind{
    {"consulta DONE",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 200, R"({"status":"DONE"})"},
     true,
     3,
     {kLiberada},
     {},
     {kLiberada + QStringLiteral(" CONSULTA")}},
    {"consulta ainda em processo",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 200, R"({"status":"PROCESSING"})"},
     true,
     2,
     {},
     {},
     {}},
    {"consulta 404",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 404, R"({"status":"DONE","error":"Rota não encontrada"})"},
     false,
     2,
     {},
     {kFalhaLiberacao + QStringLiteral(R"({"status":"DONE","error":"Rota não encontrada"})")},
     {}},
    {"consulta 400",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 400, R"({"message":"idRoute inválido"})"},
     false,
     2,
     {},
     {kFalhaLiberacao + QStringLiteral(R"({"message":"idRoute inválido"})")},
     {}},
    {"consulta 503",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 503, R"({"status":"DONE"})"},
     false,
     2,
     {},
     {kFalhaLiberacao + QStringLiteral(R"({"status":"DONE"})")},
     {}},
    {"consulta que não é JSON",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 200, "DONE"},
     false,
     2,
     {},
     {kFalhaLiberacao + QStringLiteral("DONE")},
     {}},
    {"consulta sem resposta a tempo",
     kAcaoResolve,
     2,
     {"GET", kSituacao, 200, R"({"status":"DONE"})", kAtrasoAlemDoLimite},
     false,
     2,
     {},
     {kFalhaLiberacao + kSemResposta},
     {}},
    {"liberação respondida com 200",
     kAcaoResolve,
     1,
     {"POST", kLiberacao, 200, "{}"},
     false,
     1,
     {},
     {kFalhaLiberacao + QStringLiteral("{}")},
     {}},
    {"confirmação 404",
     kAcaoEnvia,
     0,
     {"POST", kConfirmacao, 404, R"({"message":"rota"})"},
     false,
     0,
     {},
     {kFalhaConfirmacao + QStringLiteral(R"({"message":"rota"})") + kSufixo},
     {}},
};

} // namespace

class ViagemPathFindFalhasTeste : public TesteViagem {
protected:
    void SetUp() override {
        TesteViagem::SetUp();
        prepara(QStringLiteral("P"));
    }
    QStringList linhas(CorLog cor) const {
        QStringList lista;
        for (const LinhaMemo& linha : memo.linhas())
            if (linha.cor == cor)
                lista.append(linha.texto);
        return lista;
    }
    // Token rows are left out because every case logs in first.
    QStringList concluidos() {
        QStringList lista;
        Consulta consulta(banco(),
                          QStringLiteral("SELECT IDENTIFICADOR FROM ZERIX_MAT.INTEGRACAO_LOG WHERE "
                                         "SITUACAO = 'Integração Concluida' AND IDENTIFICADOR NOT LIKE "
                                         "'Atualização Token%' ORDER BY ID_INTEGRACAO_LOG"));
        consulta.executa();
        while (consulta.proxima())
            lista.append(consulta.texto(QStringLiteral("IDENTIFICADOR")));
        return lista;
    }
};
ZERIX_EM_TODOS_OS_BANCOS(ViagemPathFindFalhasTeste);

TEST_P(ViagemPathFindFalhasTeste, RespostaForaDoSucessoNaoMoveAViagem) {
    for (const CasoPathFind& caso : kCasosPathFind) {
        SCOPED_TRACE(caso.nome);
        // Log rows, status, memo and stub are reset per case, before the screen is opened.
        executa(QStringLiteral("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG"));
        defineStatus(banco(), caso.statusAntes);
        memo = MemoGravado();
        stub.limpa();
        stub.responde("POST", "/pathfind/login", json(R"({"token":"tk-1"})"));
        stub.responde("POST", kConfirmacao, json("{}"));
        // Defaults: the login returns a token, the confirmation answers 200 and the liberation
        // answers 202.
        stub.responde("POST", kLiberacao, json("{}", 202));
        RespostaRoteirizada resposta = json(caso.roteiro.corpo, caso.roteiro.status);
        resposta.atrasoMs = caso.roteiro.atrasoMs;
        // Registered after the defaults, the case's reply replaces the default for its method and
        // path.
        stub.responde(caso.roteiro.metodo, caso.roteiro.caminho, resposta);
        // The screen is opened after status and stub are set up, and then gets the 300 ms limit.
        abreTela();
        tela->conversa().tempoLimiteMs = kLimiteTesteMs;

        EXPECT_EQ(acao(caso.acao), caso.sucesso) << memoTexto().toStdString();
        EXPECT_EQ(status(), caso.statusDepois);
        EXPECT_EQ(linhas(CorLog::Verde), caso.verdes);
        EXPECT_EQ(linhas(CorLog::Vermelho), caso.vermelhas);
        EXPECT_EQ(concluidos(), caso.concluidos);
    }
}
