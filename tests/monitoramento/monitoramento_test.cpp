// Trip monitoring against the recording stub server: registry and log, authentication with
// expiring tokens, the Ravex order, vehicle and route chains, and replies of every wrong shape.
#include "console/ProcessamentoRetorno.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/PedidosRavex.h"
#include "monitoring/RotasRavex.h"
#include "monitoring/SessaoMonitoramento.h"
#include "monitoring/VeiculosRavex.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/monitoramento/DadosMonitoramento.h"

using namespace zerix::monitoramento;
using namespace dados_monitoramento;

namespace {

// The status defaults to 200, so only failing replies need to pass one.
RespostaRoteirizada json(const QByteArray &corpo, int status = 200) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    return r;
}
// The id is inserted as raw JSON, so ok("\"901\"") sends a string and ok("61") sends a number.
RespostaRoteirizada ok(const QByteArray &id) {
    return json("{\"success\":true,\"data\":" + id + "}");
}

// Lists the requests as "METHOD path" in the order they arrived. The query string is left out, so
// the order of calls can be compared as a list.
QStringList caminhos(const QList<RequisicaoGravada> &requisicoes) {
    QStringList lista;
    for (const RequisicaoGravada &r : requisicoes)
        lista.append(QString::fromUtf8(r.metodo + " " + r.caminho));
    return lista;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Helpers without the base

TEST(CamposJson, PrimeiroMembroNaOrdemDosMembros) {
    // The cases trace getCamposJsonString. It returns the first matching member in document order,
    // descending into objects and arrays. An object value ("data" holding an object) is passed
    // over in favour of a deeper scalar. Names match without case ("ID") and with surrounding
    // spaces trimmed, while values keep theirs. Empty strings and null are skipped, so the search
    // goes on ("9", "3.5"). Non-ASCII letters come back as '?'. A top-level array, text that is
    // not JSON, and empty text all give an empty result.
    const struct {
        const char *json;
        const char *nome;
        const char *esperado;
    } casos[] = {
        {R"({"data":{"data":5}})", "data", "5"},
        {R"({"lista":[{"id":7},{"id":8}]})", "ID", "7"},
        {R"({"lista":[]})", "id", ""},
        {R"({"lista":[1,2]})", "id", ""},
        {R"({"a":{"b":{"nome":"JOSÉ"}}})", "nome", "JOS?"},
        {R"({" id ":"  x  "})", "id", "  x  "},
        {R"({"id":"","outro":{"id":"9"}})", "id", "9"},
        {R"({"id":null,"x":{"id":3.5}})", "id", "3.5"},
        {R"({"success":true})", "success", "true"},
        {R"([{"id":1}])", "id", ""},
        {"não json", "id", ""},
        {"", "id", ""},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(getCamposJsonString(QString::fromUtf8(caso.json), QString::fromUtf8(caso.nome)),
                  QString::fromUtf8(caso.esperado))
            << caso.json;
}

// A hundred thousand nested objects must give an empty result rather than bring the process down.
TEST(CamposJson, AninhamentoProfundoNaoDerruba) {
    QByteArray profundo;
    for (int i = 0; i < 100000; ++i)
        profundo += "{\"a\":";
    profundo += "1";
    for (int i = 0; i < 100000; ++i)
        profundo += "}";
    EXPECT_EQ(getCamposJsonString(profundo, QStringLiteral("a")), QString());
}

// 2xx concludes with resolve 0. Every other status has resolve 1. The cases show the band edges:
// 300 to 414 is the client band, 500 to 511 is the server band, and 999 marks a failure with no
// HTTP reply. 415, 512 and 0 fall outside every band and are unknown.
TEST(LogIntegracao, SituacaoPorStatus) {
    const struct {
        int status;
        const char *situacao;
        int resolve;
    } casos[] = {{200, "Integração Concluida", 0},
                 {201, "Integração Concluida", 0},
                 {299, "Integração Concluida", 0},
                 {300, "Integração Pendente (Cliente)", 1},
                 {414, "Integração Pendente (Cliente)", 1},
                 {415, "ERRO DESCONHECIDO", 1},
                 {500, "Integração Pendente (Servidor)", 1},
                 {511, "Integração Pendente (Servidor)", 1},
                 {512, "ERRO DESCONHECIDO", 1},
                 {999, "Integração Pendente (Falha)", 1},
                 {0, "ERRO DESCONHECIDO", 1}};
    for (const auto &caso : casos) {
        EXPECT_EQ(situacaoPorStatus(caso.status), QString::fromUtf8(caso.situacao)) << caso.status;
        EXPECT_EQ(resolvePorStatus(caso.status), caso.resolve) << caso.status;
    }
}

// An empty name gives only the operation word. Otherwise the word follows the name after one
// space.
TEST(LogIntegracao, IdentificadorComPalavraDaOperacao) {
    EXPECT_EQ(identificadorLog(QString(), kConsulta), QStringLiteral("CONSULTA"));
    EXPECT_EQ(identificadorLog(QStringLiteral("Atualização Token"), kInclusao),
              QStringLiteral("Atualização Token INCLUSÃO"));
    EXPECT_EQ(identificadorLog(QStringLiteral("X"), kAlteracao), QStringLiteral("X ALTERAÇÃO"));
    EXPECT_EQ(identificadorLog(QStringLiteral("X"), kExclusao), QStringLiteral("X EXCLUSÃO"));
    EXPECT_EQ(identificadorLog(QStringLiteral("X"), kPatch), QStringLiteral("X PATCH"));
}

// textoDecimal writes the shortest form, with no ".0" for whole numbers, and rounds 0.1 + 0.2 to
// "0.3". dataIso always writes milliseconds and a Z. idDaResposta accepts text whose value is a
// whole number, so "42.0" and "1e3" pass but "4.5" does not.
TEST(ValoresCorpo, DecimaisDatasEIds) {
    EXPECT_EQ(textoDecimal(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(textoDecimal(48), QStringLiteral("48"));
    EXPECT_EQ(textoDecimal(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(dataIso(QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30))),
              QStringLiteral("2026-03-02T09:15:30.000Z"));
    EXPECT_EQ(idDaResposta(QStringLiteral("42")), std::optional<qint64>(42));
    EXPECT_EQ(idDaResposta(QStringLiteral("42.0")), std::optional<qint64>(42));
    EXPECT_EQ(idDaResposta(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("4.5")), std::nullopt);
    // Ids and positions are positive whole numbers in range.
    EXPECT_EQ(idDaResposta(QStringLiteral("-5")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("1e300")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("9007199254740992")), std::nullopt);
    EXPECT_EQ(idDaResposta(QStringLiteral("9007199254740991")), std::optional<qint64>(9007199254740991));
    EXPECT_EQ(idDaResposta(QStringLiteral("1e3")), std::optional<qint64>(1000));
    // An id must not be blank or hold a line break. A token must not be empty, must fit within
    // kTamanhoMaximoToken and must not hold CR or LF, which would split a header.
    EXPECT_TRUE(textoIdUtilizavel(QStringLiteral("RVX-1")));
    EXPECT_FALSE(textoIdUtilizavel(QStringLiteral(" ")));
    EXPECT_FALSE(textoIdUtilizavel(QStringLiteral("R\nX")));
    EXPECT_TRUE(tokenUtilizavel(QString(kTamanhoMaximoToken, QLatin1Char('a'))));
    EXPECT_FALSE(tokenUtilizavel(QString(kTamanhoMaximoToken + 1, QLatin1Char('a'))));
    EXPECT_FALSE(tokenUtilizavel(QStringLiteral("abc\r\nX-Injected: yes")));
    EXPECT_FALSE(tokenUtilizavel(QString()));
}

// LeRotas needs "data" to be a list of objects, each with an id free of CR and LF. An empty list
// means no routes, but a missing or null "data" is an error. LeItensRota refuses missing or null
// data, entries that are not objects, a null or negative order number, and a loading position out
// of range.
TEST(RespostasRota, FormasErradasSaoRecusadas) {
    EXPECT_THROW(LeRotas(Json::parse(R"({"data":"x"})")), Erro);
    EXPECT_THROW(LeRotas(Json::parse(R"({"data":[1]})")), Erro);
    EXPECT_THROW(LeRotas(Json::parse(R"({"data":[{"veiculo":{"Placa":"A"}}]})")), Erro);
    // Without a list in data the reply cannot say "no routes".
    EXPECT_THROW(LeRotas(Json::parse(R"({"data":null})")), Erro);
    EXPECT_THROW(LeRotas(Json::parse(R"({"success":true})")), Erro);
    EXPECT_THROW(LeRotas(Json::parse(R"({"data":[{"id":"R\r\n1"}]})")), Erro);
    EXPECT_TRUE(LeRotas(Json::parse(R"({"success":true,"data":[]})")).isEmpty());
    for (const char* itens :
         {R"({"success":true})", R"({"data":null})", R"({"data":[{"pedido":{"numero":null}}]})",
          R"({"data":[{"pedido":{"numero":-5}}]})", R"({"data":["lixo"]})",
          R"({"data":[{"pedido":{"numero":1,"ordemCarregamento":1e300}}]})"})
        EXPECT_THROW(LeItensRota(Json::parse(itens)), Erro) << itens;
    // The id is read from a number as text ("123"). The distance is read from text with a decimal
    // comma, so "12500,5" gives 12500.5.
    const QList<RotaRavex> rotas = LeRotas(Json::parse(
        R"({"data":[{"id":123,"distanciaAjustadaemMetros":"12500,5","veiculo":{"Placa":"ABC-1234"}}]})"));
    ASSERT_EQ(rotas.size(), 1);
    EXPECT_EQ(rotas[0].id, QStringLiteral("123"));
    EXPECT_DOUBLE_EQ(rotas[0].distanciaMetros, 12500.5);
    EXPECT_EQ(rotas[0].placa, QStringLiteral("ABC-1234"));
}

// A null or missing loading position takes the previous item's value. The first item has none
// before it, so it gets 0. Items 3 and 4 then inherit 3 from item 2. An order number given as text
// ("12") is read as a number.
TEST(RespostasRota, OrdemNulaHerdaAAnterior) {
    const QList<ItemRotaRavex> itens = LeItensRota(Json::parse(
        R"({"data":[{"pedido":{"numero":11,"ordemCarregamento":null}},{"pedido":{"numero":"12","ordemCarregamento":3}},)"
        R"({"pedido":{"numero":13,"ordemCarregamento":null}},{"pedido":{"numero":14}}]})"));
    ASSERT_EQ(itens.size(), 4);
    EXPECT_EQ(itens[0].numeroPedido, 11);
    EXPECT_EQ(itens[0].ordemCarregamento, 0);
    EXPECT_EQ(itens[1].numeroPedido, 12);
    EXPECT_EQ(itens[1].ordemCarregamento, 3);
    EXPECT_EQ(itens[2].numeroPedido, 13);
    EXPECT_EQ(itens[2].ordemCarregamento, 3);
    EXPECT_EQ(itens[3].numeroPedido, 14);
    EXPECT_EQ(itens[3].ordemCarregamento, 3);
}

// ---------------------------------------------------------------------------------------------
// Against the stub, on every database

class Monitoramento : public TesteComBase {
protected:
    // The default login reply answers any test that has no valid token. The company is set before
    // FormShow, which loads the parameters the screen works with.
    // LayoutVazioFalhaNaAutenticacaoSemLinhaDeLog calls it again after changing them.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaRegistro(banco(), stub.url());
        stub.responde("POST", "/oauth/token",
                      json(R"({"access_token":"tok-1","token_type":"bearer","expires_in":7199})"));
        tela = std::make_unique<MonitoramentoViagens>(banco(), transporte, memo, interacao);
        tela->vCodigoEmpresa() = kEmpresa;
        tela->FormShow();
    }

    // Removes the token requests, so a test can check the business calls whether or not a login
    // happened.
    QList<RequisicaoGravada> semLogin() const {
        QList<RequisicaoGravada> lista;
        for (const RequisicaoGravada &r : stub.requisicoes())
            if (r.caminho != "/oauth/token")
                lista.append(r);
        return lista;
    }
    int contaLog(const QString &identificador) {
        return valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :I",
                     {{":I", identificador}})
            .toInt();
    }
    // The table, key and column are put into the SQL text, and only the key value is bound.
    // Callers pass fixed names.
    QVariant ravex(const QString &tabela, const QString &chave, qint64 valorChave,
                   const QString &coluna = "ID_INTEGRACAO_RAVEX") {
        return valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(coluna, tabela, chave),
                     {{":K", valorChave}});
    }
    // Clears, then refills, the list of orders the screen reads under kChavePedidosMonitoramento.
    // Each order is written as a double because that is the type GravaClausulaIn takes.
    void selecionaPedidos(std::initializer_list<qint64> pedidos) {
        LimpaClausulaIn(banco(), kChavePedidosMonitoramento);
        for (const qint64 pedido : pedidos)
            GravaClausulaIn(banco(), kChavePedidosMonitoramento, static_cast<double>(pedido));
    }

    ServidorStub stub;
    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    // Declared last, so it is destroyed before the transport, memo and interaction it was built
    // from.
    std::unique_ptr<MonitoramentoViagens> tela;
};
ZERIX_EM_TODOS_OS_BANCOS(Monitoramento);

// The order, its items, products, customer and customer type all have ids already, so the send
// registers nothing. The only call is the login, which lets the test examine that login alone.
TEST_P(Monitoramento, LoginRavexFormularioTokenGuardadoELogSemSegredos) {
    preparaPedido(banco());
    executa("UPDATE ZERIX_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = 1 WHERE SEQUENCIAL_PEDIDO = :P",
            {{":P", kPedido}});
    executa("UPDATE ZERIX_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = 2");
    executa("UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 3");
    executa("UPDATE ZERIX_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 4");
    executa("UPDATE ZERIX_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 6");
    selecionaPedidos({kPedido});

    ASSERT_TRUE(tela->btnEnviaPedidosClick()) << memo.textos().join('\n').toStdString();

    const QList<RequisicaoGravada> logins = stub.requisicoes("POST", "/oauth/token");
    ASSERT_EQ(logins.size(), 1);
    // The login is sent form-encoded, with '@' in the password written as %40.
    EXPECT_EQ(logins[0].corpo, QByteArray("password=s3nh%40&username=integrador&grant_type=password"));
    EXPECT_TRUE(logins[0].cabecalho("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(valor("SELECT TOKEN FROM ZERIX_MAT.INTEGRACAO_API").toString(), QStringLiteral("tok-1"));
    EXPECT_EQ(contaLog(QStringLiteral("Atualização Token INCLUSÃO")), 1);
    const QString envio =
        valor("SELECT JSON_ENVIO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Atualiza%'")
            .toString();
    const QString retorno =
        valor("SELECT JSON_RETORNO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Atualiza%'")
            .toString();
    // The log keeps the login body with the password blanked out. The reply is logged with the
    // access_token key but without the token itself.
    EXPECT_EQ(envio, QStringLiteral("password=&username=integrador&grant_type=password"));
    EXPECT_FALSE(retorno.contains(QStringLiteral("tok-1"))) << retorno.toStdString();
    EXPECT_TRUE(retorno.contains(QStringLiteral("access_token"))) << retorno.toStdString();
    EXPECT_FALSE(memo.textos().join('\n').contains(QStringLiteral("s3nh@")));
    // Everything was registered: no call but the login, and the order marked as sent.
    EXPECT_TRUE(semLogin().isEmpty()) << caminhos(semLogin()).join(',').toStdString();
    // Three columns of the order's integration row are joined into one string, so all three are
    // checked with a single comparison.
    EXPECT_EQ(
        valor(
            "SELECT SITUACAO_INTEGRACAO || NOME_ARQUIVO || SITUACAO_PEDIDO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
            "WHERE SEQUENCIAL_PEDIDO = :P",
            {{":P", kPedido}})
            .toString(),
        QStringLiteral("EAPIF"));
    EXPECT_EQ(memo.textos().last(), QStringLiteral("Pedido integrado com sucesso..."));
}

// The vehicle, its fleet type and a null owner CNPJ leave nothing to send. The only thing that can
// make a call is the token check.
TEST_P(Monitoramento, TokenValidoEhReusadoEVencidoEhRenovado) {
    preparaVeiculo(banco());
    executa("UPDATE ZERIX_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 1");
    executa("UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = 2");
    executa("UPDATE ZERIX_FRO.PROPRIETARIO SET CNPJ_CPF = NULL");
    tela->veiculoAtual = [] { return kVeiculo; };

    tokenValido(banco(), QStringLiteral("guardado"));
    ASSERT_TRUE(tela->btnEnviaCargaClick());
    EXPECT_TRUE(stub.requisicoes().isEmpty()); // a vehicle already registered, and a valid token
    EXPECT_EQ(tela->conversa().accessToken, QStringLiteral("guardado"));

    // Moving the token's time back 121 minutes makes the stored token count as expired. The next
    // click must log in once and store the new token.
    const QString antigo = DataHoraServidor(banco()).addSecs(-121 * 60).toString(kFormatoPonteiro);
    executa("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = "
            "'Authenticate'",
            {{":P", antigo}});
    ASSERT_TRUE(tela->btnEnviaCargaClick());
    EXPECT_EQ(stub.requisicoes("POST", "/oauth/token").size(), 1);
    EXPECT_EQ(tela->conversa().accessToken, QStringLiteral("tok-1"));
    EXPECT_EQ(valor("SELECT TOKEN FROM ZERIX_MAT.INTEGRACAO_API").toString(), QStringLiteral("tok-1"));
    // The refresh's log row opened a new window.
    EXPECT_NE(valor("SELECT PONTEIRO_INTEGRACAO FROM ZERIX_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = "
                    "'Authenticate'")
                  .toString(),
              antigo);
}

// The 400 reply has no access_token. The login fails, a red memo line shows the reply, vErro is
// set, and a failure row is logged in the "Falha" situation, the one the status table gives to
// 999.
TEST_P(Monitoramento, LoginSemAccessTokenFalhaComLinhaDeLog999) {
    stub.responde("POST", "/oauth/token", json(R"({"error":"invalid_grant"})", 400));
    selecionaPedidos({kPedido});
    EXPECT_FALSE(tela->btnEnviaPedidosClick());
    EXPECT_EQ(memo.linhas(),
              (QList<LinhaMemo>{
                  {QStringLiteral("Erro ao executar {\"error\":\"invalid_grant\"}"), CorLog::Vermelho}}));
    EXPECT_TRUE(tela->conversa().vErro);
    EXPECT_EQ(contaLog(QStringLiteral("Atualização Token Falha INCLUSÃO")), 1);
    EXPECT_EQ(valor("SELECT SITUACAO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Atualização Token "
                    "Falha INCLUSÃO'")
                  .toString(),
              QStringLiteral("Integração Pendente (Falha)"));
    EXPECT_TRUE(valor("SELECT TOKEN FROM ZERIX_MAT.INTEGRACAO_API").isNull());
    EXPECT_TRUE(semLogin().isEmpty());
    // The same screen refuses every later action at authentication.
    EXPECT_FALSE(tela->btnEnviaPedidosClick());
    EXPECT_EQ(memo.textos().last(), kOperacaoAbortada);
    EXPECT_EQ(stub.requisicoes("POST", "/oauth/token").size(), 1);
}

TEST_P(Monitoramento, SemCredenciaisNenhumaChamada) {
    // A password of spaces only counts as missing credentials, so no call is made.
    executa("UPDATE ZERIX_MAT.INTEGRACAO_API SET SENHA = '  '");
    EXPECT_FALSE(tela->btnProcessaRetornoClick());
    EXPECT_EQ(memo.textos(), (QStringList{kRecursoLoginNaoParametrizado, kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
    // The login resource exists, so its failure row is written.
    EXPECT_EQ(contaLog(QStringLiteral("Autenticação Pendente INCLUSÃO")), 1);
}

TEST_P(Monitoramento, LayoutVazioFalhaNaAutenticacaoSemLinhaDeLog) {
    // With no layout, FormShow finds no API (vIdApi is 0), authentication fails, and not even a
    // failure row is logged.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = NULL");
    tela->FormShow();
    EXPECT_EQ(tela->conversa().vIdApi, 0);
    EXPECT_FALSE(tela->btnEnviaPedidosClick());
    EXPECT_EQ(memo.textos(), (QStringList{kRecursoLoginNaoParametrizado, kOperacaoAbortada}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG").toInt(), 0);
}

TEST_P(Monitoramento, CancelaRespondidoNaoNadaAcontece) {
    // Answering no to the question stops the cancel before any memo line, call or log row.
    interacao.respondeSim(false);
    EXPECT_FALSE(tela->btnCancelaClick());
    EXPECT_TRUE(memo.linhas().isEmpty());
    EXPECT_TRUE(stub.requisicoes().isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG").toInt(), 0);
}

// This is a full send with nothing registered. The test checks the order of the calls and the
// headers. It also checks that each id from a reply feeds the next body: "31" from the customer
// type and "5108402" from the city go into the customer, "901" from the customer goes into the
// order, "61" and "62" from the products go into the items, and 7001 from the order goes into the
// item path.
TEST_P(Monitoramento, PedidoCompletoRegistraTudoNaOrdemComOsCorpos) {
    preparaPedido(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    stub.responde("POST", "/api/grupo-referencia", ok("31"));
    stub.responde("GET", "/api/estado/MT/Brasil", json(R"({"success":true,"data":{"id":51,"sigla":"MT"}})"));
    stub.responde("GET", "/api/cidade/51/V%C3%81RZEA%20GRANDE",
                  json(R"({"success":true,"data":[{"id":"5108402"}]})"));
    stub.responde("POST", "/api/ponto-referencia", ok("\"901\""));
    // Each product POST takes the next reply in the list, so product 21 gets 61 and product 22
    // gets 62.
    stub.responde("POST", "/api/produto", QList<RespostaRoteirizada>{ok("61"), ok("62")});
    stub.responde("POST", "/api/pedido", ok("7001"));
    stub.responde("POST", "/api/pedido/7001/item", QList<RespostaRoteirizada>{ok("81"), ok("82")});
    selecionaPedidos({kPedido});

    ASSERT_TRUE(tela->btnEnviaPedidosClick()) << memo.textos().join('\n').toStdString();

    const QList<RequisicaoGravada> feitas = stub.requisicoes();
    EXPECT_EQ(caminhos(feitas),
              (QStringList{"POST /api/grupo-referencia", "GET /api/estado/MT/Brasil",
                           "GET /api/cidade/51/V%C3%81RZEA%20GRANDE", "POST /api/ponto-referencia",
                           "POST /api/produto", "POST /api/produto", "POST /api/pedido",
                           "POST /api/pedido/7001/item", "POST /api/pedido/7001/item"}));
    // Every call carries the stored token and asks for JSON. Only the POSTs have a body with a
    // JSON content type.
    for (const RequisicaoGravada &r : feitas) {
        EXPECT_EQ(r.cabecalho("Authorization"), QByteArray("Bearer tok-0"));
        EXPECT_EQ(r.cabecalho("Accept"), QByteArray("application/json"));
        if (r.metodo == "POST") {
            EXPECT_TRUE(r.cabecalho("Content-Type").startsWith("application/json"));
        }
    }
    EXPECT_EQ(feitas[0].corpo, QByteArray(R"({"nome":"VAREJO"})"));
    EXPECT_EQ(
        QString::fromUtf8(feitas[3].corpo),
        QStringLiteral(
            R"({"codigo":"100","tipoPessoa":"F","cnPjCpf":"12345678000190","numeroIdentificacao":"131234567",)"
            R"("nome":"MERCADO SÃO JOSÉ LTDA","telefone":"6533214455","email":"compras@mercado.com",)"
            R"("contato":"Ana","endereco":"AV. B","complemento":"","bairro":"CENTRO","cep":"78110000",)"
            R"("latitude":"-15.65","longitude":"-56.1","grupoReferenciaId":"31","cidadeId":"5108402"})"));
    EXPECT_EQ(
        feitas[4].corpo,
        QByteArray(
            R"({"codigo":"P-21","descricao":"ARROZ 5KG","unidade":"FD","pesoLiquido":"30","pesoBruto":"30.5"})"));
    EXPECT_EQ(
        feitas[6].corpo,
        QByteArray(
            R"({"numero":"1001","estimativaEntrega":"2026-03-05T00:00:00.000Z","dataPedido":"2026-03-02T09:15:30.000Z",)"
            R"("pesoBruto":"306.70","pesoLiquido":"306.70","valorPedido":"1234.5","observacoes":"ENTREGAR CEDO",)"
            R"("unidadeId":"77","pontoReferenciaId":"901"})"));
    EXPECT_EQ(feitas[7].corpo, QByteArray(R"({"quantidade":"10","valorUnitario":"99.9","produtoId":"61"})"));
    EXPECT_EQ(feitas[8].corpo, QByteArray(R"({"quantidade":"4","valorUnitario":"8","produtoId":"62"})"));

    // The state and city ids are stored on the delivery place. The customer gets only its own id,
    // and the string id "901" is read back as the number 901.
    EXPECT_EQ(ravex("ZERIX_FIN.TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", kTipoCliente).toInt(), 31);
    EXPECT_EQ(ravex("ZERIX_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA", kLocal, "ID_UF_RAVEX").toInt(),
              51);
    EXPECT_EQ(ravex("ZERIX_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA", kLocal, "ID_CIDADE_RAVEX").toInt(),
              5108402);
    EXPECT_TRUE(ravex("ZERIX_FIN.CLIENTE", "CODIGO_CLIENTE", kCliente, "ID_UF_RAVEX").isNull());
    EXPECT_EQ(ravex("ZERIX_FIN.CLIENTE", "CODIGO_CLIENTE", kCliente).toInt(), 901);
    EXPECT_EQ(ravex("ZERIX_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", kProduto1).toInt(), 61);
    EXPECT_EQ(ravex("ZERIX_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", kProduto2).toInt(), 62);
    EXPECT_EQ(ravex("ZERIX_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", kPedido).toInt(), 7001);
    EXPECT_EQ(ravex("ZERIX_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", kItem1).toInt(), 81);
    EXPECT_EQ(ravex("ZERIX_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO", kItem2).toInt(), 82);

    EXPECT_EQ(
        memo.textos(),
        (QStringList{"Enviando Pedido 1001...", "Enviando Tipo de Cliente...",
                     "Tipo de Cliente enviado com sucesso...", "Buscando Estado...",
                     "Estado encontrado com sucesso...", "Buscando Cidade...",
                     "Cidade encontrado com sucesso...", "Enviando Ponto de Referencia...",
                     "Ponto de Referência enviado com sucesso...", "Enviando Produto: 21",
                     "Produto: 21 enviado com sucesso!", "Enviando Produto: 22",
                     "Produto: 22 enviado com sucesso!", "Enviando Pedido", "Enviando Item: 5001",
                     "Itens do Pedido: 1001 enviado com sucesso...", "Enviando Item: 5002",
                     "Itens do Pedido: 1001 enviado com sucesso...", "Pedido integrado com sucesso..."}));
    // Each step writes a log row named after its outcome. The first product's row has the product
    // code 21 as its key.
    EXPECT_EQ(contaLog(QStringLiteral("Confirmação de Envio do Pedido Concluído INCLUSÃO")), 1);
    EXPECT_EQ(contaLog(QStringLiteral("ObterEstado CONSULTA")), 1);
    EXPECT_EQ(valor("SELECT CHAVE FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Envio de Produto "
                    "Concluído INCLUSÃO' "
                    "ORDER BY ID_INTEGRACAO_LOG")
                  .toString(),
              QStringLiteral("21"));
}

// The customer type and the state are already stored, so the chain starts at the city. The city
// reply gives data as an object, not a list, and is still accepted. The customer POST then fails
// with 400, and the send stops before the second order.
TEST_P(Monitoramento, EstadoGuardadoSoBuscaACidade) {
    preparaPedido(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    executa("UPDATE ZERIX_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 6");
    executa("UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = 51");
    stub.responde("GET", "/api/cidade/51/V%C3%81RZEA%20GRANDE", json(R"({"success":true,"data":{"id":77}})"));
    stub.responde("POST", "/api/ponto-referencia",
                  json(R"({"success":false,"errors":["CNPJ inválido"]})", 400));
    selecionaPedidos({kPedido, kPedido2});

    EXPECT_FALSE(tela->btnEnviaPedidosClick());
    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{"GET /api/cidade/51/V%C3%81RZEA%20GRANDE", "POST /api/ponto-referencia"}));
    // The city id is stored as soon as it arrives, so it stays even though a later step failed.
    EXPECT_EQ(ravex("ZERIX_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA", kLocal, "ID_CIDADE_RAVEX").toInt(),
              77);
    EXPECT_TRUE(ravex("ZERIX_FIN.CLIENTE", "CODIGO_CLIENTE", kCliente).isNull());
    EXPECT_EQ(memo.linhas().at(memo.linhas().size() - 2),
              (LinhaMemo{QStringLiteral(
                             "Atenção! Falha no Envio do Ponto de Referência - {\"success\":false,\"errors\":"
                             "[\"CNPJ inválido\"]}, verifique no console de integração"),
                         CorLog::Vermelho}));
    // The failure row of the handler: the reply's status, the body sent, the pending identifier.
    EXPECT_EQ(valor("SELECT SITUACAO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Envio de Ponto de Referência Pendente INCLUSÃO'")
                  .toString(),
              QStringLiteral("Integração Pendente (Cliente)"));
    // The failure row of the customer registration holds kOperacaoAbortada in JSON_RETORNO.
    EXPECT_EQ(valor("SELECT JSON_RETORNO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Envio de Ponto de Referência Pendente INCLUSÃO'")
                  .toString(),
              kOperacaoAbortada);
    EXPECT_FALSE(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO").toInt() > 0);
}

// Every wrong reply of the order send: hard failure, no id written, a failure row, no crash.
TEST_P(Monitoramento, RespostasErradasNaoGravamId) {
    preparaPedido(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    executa("UPDATE ZERIX_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 6");
    executa("UPDATE ZERIX_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 4");
    executa("UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 3");
    selecionaPedidos({kPedido});
    RespostaRoteirizada lenta = ok("5");
    lenta.atrasoMs = 1500;
    const struct {
        const char *nome;
        RespostaRoteirizada resposta;
        int status;
    } casos[] = {
        {"400", json(R"({"success":false})", 400), 400},
        {"500", json(R"({"success":true,"data":1})", 500), 500},
        {"503 texto", json("Service Unavailable", 503), 503},
        {"não JSON", json("<html>ok</html>"), 200},
        {"lista", json("[1,2]"), 200},
        {"sem data", json(R"({"success":true})"), 200},
        {"data nulo", json(R"({"success":true,"data":null})"), 200},
        {"data texto", json(R"({"success":true,"data":"abc"})"), 200},
        {"data objeto", json(R"({"success":true,"data":{"id":5}})"), 200},
        {"success texto falso", json(R"({"success":"false","data":5})"), 200},
        {"enorme", json("{\"success\":false,\"x\":\"" + QByteArray(3 * 1024 * 1024, 'a') + "\"}"), 200},
        {"tempo esgotado", lenta, 0},
    };
    // 300 ms is shorter than the 1500 ms delay of the slow reply, so that case ends as a timeout.
    // The limit is set once on the screen's conversation and applies to every case.
    tela->conversa().tempoLimiteMs = 300;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        stub.responde("POST", "/api/pedido", caso.resposta);
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
        // Assigned in place, so the screen keeps writing to the same object while the earlier
        // cases' lines are dropped.
        memo = MemoGravado();
        EXPECT_FALSE(tela->btnEnviaPedidosClick());
        EXPECT_TRUE(ravex("ZERIX_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", kPedido).isNull());
        ASSERT_GE(memo.linhas().size(), 2);
        const LinhaMemo falha = memo.linhas().at(memo.linhas().size() - 2);
        EXPECT_TRUE(falha.texto.startsWith(QStringLiteral("Atenção! Falha no Envio do Pedido - ")))
            << falha.texto.toStdString();
        EXPECT_TRUE(falha.texto.endsWith(QStringLiteral(", verique no console de integração")));
        // Even the 3 MB reply must give a memo message under 2200 characters.
        EXPECT_LT(falha.texto.size(), 2200);
        EXPECT_EQ(memo.textos().last(), kOperacaoAbortada);
        // Every case writes exactly one pending row, marked to be resolved.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Envio de "
                        "Pedido Pendente INCLUSÃO' "
                        "AND RESOLVE_INTEGRACAO = 1")
                      .toInt(),
                  1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO").toInt(), 0);
    }
}

TEST_P(Monitoramento, ConexaoRecusadaEhFalhaGrave) {
    preparaPedido(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    // Port 1 on the local host refuses the connection. The first call of the chain, the customer
    // type, fails, and no type id is written.
    executa("UPDATE ZERIX_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:1'");
    selecionaPedidos({kPedido});
    EXPECT_FALSE(tela->btnEnviaPedidosClick());
    EXPECT_TRUE(memo.textos()
                    .at(memo.textos().size() - 2)
                    .startsWith(QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - ")));
    EXPECT_TRUE(ravex("ZERIX_FIN.TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", kTipoCliente).isNull());
}

// The vehicle chain has three calls: the vehicle type (11), the carrier looked up by CNPJ (12,
// given inside an object) and the vehicle (13). The vehicle body carries 12 and 11. The ids are
// written back to the fleet type, the owner and the vehicle.
TEST_P(Monitoramento, VeiculoComTipoTransportadoraEncontradaEVeiculo) {
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    stub.responde("POST", "/api/tipo-veiculo", ok("11"));
    stub.responde("GET", "/api/transportadora/98765432000155", json(R"({"success":true,"data":{"id":12}})"));
    stub.responde("POST", "/api/veiculo", ok("13"));
    tela->veiculoAtual = [] { return kVeiculo; };
    ASSERT_TRUE(tela->btnEnviaCargaClick()) << memo.textos().join('\n').toStdString();
    const QList<RequisicaoGravada> feitas = stub.requisicoes();
    ASSERT_EQ(feitas.size(), 3);
    EXPECT_EQ(feitas[0].corpo, QByteArray(R"({"nome":"TRUCK","peso":"14000.5","cubagem":"48","tara":"7300",)"
                                          R"("descricao":"","ehCavalo":false})"));
    EXPECT_EQ(feitas[2].corpo,
              QByteArray(R"({"transportadoraId":"12","tipoVeiculoId":"11","frota":"F-07","placa":"QBX 1A23",)"
                         R"("peso":"14000.5","cubagem":"48","tara":"7200.75","eixos":"2","spot":false,)"
                         R"("estrangeiro":false})"));
    EXPECT_EQ(ravex("ZERIX_FRO.TIPO_FROTA", "CODIGO_TIPO", kTipoFrota).toInt(), 11);
    EXPECT_EQ(ravex("ZERIX_FRO.PROPRIETARIO", "CODIGO_PROPRIETARIO", kProprietario).toInt(), 12);
    EXPECT_EQ(ravex("ZERIX_FRO.EQUIPAMENTO", "CODIGO_EQUIPAMENTO", kVeiculo).toInt(), 13);
    EXPECT_FALSE(memo.textos().contains(kTransportadoraNaoLocalizada));
}

// A 404 on the carrier gives a highlighted warning, and the vehicle is still sent with an empty
// carrier id. The fleet type already has id 1, so no type call is made.
TEST_P(Monitoramento, TransportadoraNaoLocalizadaAvisaEEnviaOVeiculo) {
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    executa("UPDATE ZERIX_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 1");
    stub.responde("GET", "/api/transportadora/98765432000155", json(R"({"success":false,"data":null})", 404));
    stub.responde("POST", "/api/veiculo", ok("13"));
    tela->veiculoAtual = [] { return kVeiculo; };
    ASSERT_TRUE(tela->btnEnviaCargaClick());
    EXPECT_TRUE(memo.linhas().contains(LinhaMemo{kTransportadoraNaoLocalizada, CorLog::Destaque}));
    ASSERT_EQ(stub.requisicoes("POST", "/api/veiculo").size(), 1);
    EXPECT_TRUE(stub.requisicoes("POST", "/api/veiculo")[0].corpo.startsWith(
        R"({"transportadoraId":"","tipoVeiculoId":"1")"));
}

// The first click fails on the 500 reply. Setting vErro by hand puts the screen in the state the
// console's loop finds. Each later click then aborts without a request, which gives three aborts
// in total and only one call.
TEST_P(Monitoramento, VeiculosNaMesmaTelaParamAposAPrimeiraFalha) {
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    stub.responde("POST", "/api/tipo-veiculo", json("erro interno", 500));
    tela->veiculoAtual = [] { return kVeiculo; };
    EXPECT_FALSE(tela->btnEnviaCargaClick());
    tela->conversa().vErro = true; // what the console's loop meets on the same instance
    EXPECT_FALSE(tela->btnEnviaCargaClick());
    EXPECT_FALSE(tela->btnEnviaCargaClick());
    EXPECT_EQ(memo.textos().count(kOperacaoAbortada), 3);
    EXPECT_EQ(stub.requisicoes().size(), 1);
}

// Routes: two routes, a dash in the plate, a null loading position, a rejected order, a route
// already imported.
TEST_P(Monitoramento, RotasViramRomaneios) {
    preparaPedido(banco());
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    executa("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '01/03/2026 08:00:00' "
            "WHERE NOME_RECURSO = 'obterRotas'");
    executa(
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (1003, 1, 'C')");
    stub.responde(
        "GET", "/api/rotas",
        json(
            R"({"success":true,"data":[{"id":"R-1","distanciaAjustadaemMetros":12500,"veiculo":{"Placa":"ABC 1234"}},)"
            R"({"id":"R-2","distanciaAjustadaemMetros":800,"veiculo":{"Placa":"QBX-1A23"}}]})"));
    stub.responde("GET", "/api/rotas/R-1/itens",
                  json(R"({"success":true,"data":[{"pedido":{"numero":1001,"ordemCarregamento":2}},)"
                       R"({"pedido":{"numero":"1002","ordemCarregamento":null}}]})"));
    stub.responde("GET", "/api/rotas/R-2/itens",
                  json(R"({"success":true,"data":[{"pedido":{"numero":1003,"ordemCarregamento":1}}]})"));

    EXPECT_TRUE(tela->btnProcessaRetornoClick()) << memo.textos().join('\n').toStdString();
    const QList<RequisicaoGravada> rotas = stub.requisicoes("GET", "/api/rotas");
    ASSERT_EQ(rotas.size(), 1);
    EXPECT_EQ(
        rotas[0].consulta,
        QByteArray("pDataInicial=2026-03-01T08%3A00%3A00.000Z&pDataFinal=2026-03-02T08%3A00%3A00.000Z"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE NOME_ARQUIVO = 'Retorno "
                    "Integração RAVEX'")
                  .toInt(),
              2); // one route return per route
    // The manifest's final km is the route distance in kilometres: 12500 m becomes 12.5.
    EXPECT_EQ(valor("SELECT KM_FINAL FROM ZERIX_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-1'").toDouble(),
              12.5);
    EXPECT_EQ(
        valor("SELECT CODIGO_VEICULO FROM ZERIX_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-1'").toInt(), 71);
    EXPECT_EQ(valor("SELECT CODIGO_MODALIDADE_FRETE || LOCAL_EXPEDICAO || TIPO_TRANSPORTE || FRETE FROM "
                    "ZERIX_VEN.ROMANEIO "
                    "WHERE ID_INTEGRACAO_RAVEX = 'R-1'")
                  .toString(),
              QStringLiteral("3LPRE"));
    EXPECT_EQ(valor("SELECT ORDEM_CARREGAMENTO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1002").toInt(),
              2);
    // Only orders 1001 and 1002 are linked. The cancelled order 1003 is not.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO").toInt(), 2);
    // Route 2's only order is cancelled: its manifest stays, the order is not linked; the reply was
    // processed whole, so the window moves past it.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-2'").toInt(), 1);
    EXPECT_TRUE(memo.linhas().contains(LinhaMemo{QStringLiteral("Pedido cancelado"), CorLog::Vermelho}));
    EXPECT_EQ(contaLog(QStringLiteral("Atualização de Ítens Rotas Pendente CONSULTA")), 1);
    EXPECT_EQ(contaLog(QStringLiteral("Rotas finalizada e Concluído CONSULTA")), 1);

    // Asked again: the routes already on a manifest are not imported a second time.
    memo = MemoGravado();
    // Asking again, routes already on a manifest are reported and skipped, so the manifest count
    // stays at 2. The window is still closed, so the concluded row is written a second time.
    EXPECT_TRUE(tela->btnProcessaRetornoClick());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 2);
    EXPECT_TRUE(memo.linhas().contains(
        LinhaMemo{QStringLiteral("Roteirização id: R-1 já importada..."), CorLog::Destaque}));
    EXPECT_EQ(contaLog(QStringLiteral("Rotas finalizada e Concluído CONSULTA")), 2);
}

TEST_P(Monitoramento, PlacaSemVeiculoGuardaInconsistenciaEPara) {
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    // A plate with no vehicle stores an inconsistency row with the plate, creates no manifest and
    // fails the whole import.
    stub.responde(
        "GET", "/api/rotas",
        json(
            R"({"success":true,"data":[{"id":"R-9","distanciaAjustadaemMetros":1,"veiculo":{"Placa":"ZZZ9999"}}]})"));
    EXPECT_FALSE(tela->btnProcessaRetornoClick());
    EXPECT_EQ(
        valor("SELECT DESCRICAO_INCONSISTENCIA || '/' || PLACA FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")
            .toString(),
        QStringLiteral("Veículo não cadastrado./ZZZ9999"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 0);
    EXPECT_TRUE(memo.textos().contains(kVeiculoNaoCadastradoRavex));
}

TEST_P(Monitoramento, ItensIlegiveisDesfazemSoARota) {
    preparaVeiculo(banco());
    tokenValido(banco(), QStringLiteral("tok-0"));
    stub.responde(
        "GET", "/api/rotas",
        json(
            R"({"success":true,"data":[{"id":"R-1","distanciaAjustadaemMetros":1,"veiculo":{"Placa":"ABC1234"}}]})"));
    // Data given as an object instead of a list cannot be read as items. The route's manifest and
    // return row are both undone.
    stub.responde("GET", "/api/rotas/R-1/itens", json(R"({"success":true,"data":{"x":1}})"));
    EXPECT_FALSE(tela->btnProcessaRetornoClick());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR").toInt(), 0);
}

TEST_P(Monitoramento, SemRotasAvisaEMoveOPonteiro) {
    tokenValido(banco(), QStringLiteral("tok-0"));
    // An empty route list is a success. The screen warns that there is nothing, logs the concluded
    // row and moves the pointer.
    stub.responde("GET", "/api/rotas", json(R"({"success":true,"data":[]})"));
    EXPECT_TRUE(tela->btnProcessaRetornoClick());
    EXPECT_TRUE(memo.linhas().contains(
        LinhaMemo{QStringLiteral("Nenhuma Roteirização Disponível..."), CorLog::Destaque}));
    EXPECT_EQ(contaLog(QStringLiteral("Rotas finalizada e Concluído CONSULTA")), 1);
    EXPECT_FALSE(
        valor(
            "SELECT PONTEIRO_INTEGRACAO FROM ZERIX_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'obterRotas'")
            .isNull());
}

// The console's "&Processar Retorno" for layout 4 hands over to the monitoring session; a batch
// session prints every memo line as "LOG: " + text.
namespace {
// Stands in for the console's return screen. It counts reopenings and order refreshes, ignores
// inconsistencies, and opens a batch monitoring session whose printer collects each line in
// impressas.
class TelaRetornoMonitoramento final : public zerix::retorno::TelaRetorno {
public:
    TelaRetornoMonitoramento(const BancoDados &banco, TransporteHttp &http, Interacao &interacao)
        : banco_(banco), http_(http), interacao_(interacao) {}
    void mostraInconsistencias(const QString &, const QList<InconsistenciaRota> &) override {}
    void reabreRetornos() override { ++reaberturas; }
    void atualizaPedidos() override { ++atualizacoes; }
    std::unique_ptr<SessaoMonitoramento> abreMonitoramento(int empresa) override {
        return std::make_unique<SessaoMonitoramentoLote>(
            banco_, http_, interacao_, [this](const QString &linha) { impressas.append(linha); }, empresa);
    }
    QStringList impressas;
    int reaberturas = 0;
    int atualizacoes = 0;

private:
    const BancoDados &banco_;
    TransporteHttp &http_;
    Interacao &interacao_;
};
} // namespace

// With the Ravex layout, ProcessaRetorno hands the work to the monitoring session. Each memo line
// comes back as "LOG: " plus its text. The screen's returns are reopened once and its orders
// refreshed once, and the routes are asked for only once.
TEST_P(Monitoramento, ProcessarRetornoRavexPassaPelaSessaoDeMonitoramento) {
    tokenValido(banco(), QStringLiteral("tok-0"));
    stub.responde("GET", "/api/rotas", json(R"({"success":true,"data":[]})"));
    TelaRetornoMonitoramento telaRetorno(banco(), transporte, interacao);
    interacao.respondeSim(true);
    zerix::retorno::ParametrosRetorno parametros;
    parametros.existe = true;
    parametros.layout = zerix::retorno::kLayoutRavex;
    ProgressoMudo progresso;
    const auto resultado =
        zerix::retorno::ProcessaRetorno(banco(), {kEmpresa, QDate(2026, 3, 1), QDate(2026, 3, 2)}, parametros,
                                        interacao, progresso, telaRetorno);
    EXPECT_EQ(resultado.desfecho, zerix::retorno::DesfechoRetorno::Importado);
    EXPECT_EQ(telaRetorno.impressas,
              (QStringList{"LOG: Localizando Rotas", "LOG: Nenhuma Roteirização Disponível..."}));
    EXPECT_EQ(telaRetorno.atualizacoes, 1);
    EXPECT_EQ(telaRetorno.reaberturas, 1);
    EXPECT_EQ(stub.requisicoes("GET", "/api/rotas").size(), 1);
}
