// The Visilog SOAP client against the recording stub server: what each operation puts on the
// wire (path, SOAPAction, content type, the exact envelope) and how every failure of the
// conversation comes back as a clear message. Then the console's "&Processar Retorno" for a
// layout-2 company, on SQLite and PostgreSQL.
#include "console/ProcessamentoRetorno.h"
#include "platform/http/TransporteCurl.h"
#include "routing/RotaRomaneio.h"
#include "routing/U_ImportacaoVisilogRotas.h"
#include "routing/U_RoterizacaoVisilogWS.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/ServidorBruto.h"
#include "tests/importacao/BaseImportacao.h"

#include <gtest/gtest.h>

using namespace zerix::visilog;
using namespace zerix::retorno;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;
using Mensagens = QList<Mensagem>;

// Lets gtest show a mismatched QByteArray as quoted text instead of a raw byte dump.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

// The single path every operation posts to; the stubs answer only on it, and confereRequisicao
// checks it.
const QByteArray kCaminho = "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";
// The exact start of each request body. With kFimEnvelope, including its final newline, it lets
// confereRequisicao compare whole bodies byte for byte.
const QByteArray kInicioEnvelope = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                   R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
                                   R"(<soap:Body>)";
const QByteArray kFimEnvelope = "</soap:Body></soap:Envelope>\n";

// Builds a server reply that wraps resultado in <operacao>Response/<operacao>Result in the
// tempuri.org namespace. The status defaults to 200 but can be set, so a well-formed body can be
// paired with a failing status.
RespostaRoteirizada respostaSoap(const QByteArray& operacao, const QByteArray& resultado, int status = 200) {
    RespostaRoteirizada r;
    r.status = status;
    r.tipoConteudo = "text/xml; charset=utf-8";
    r.corpo =
        R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
        R"(<soap:Body><)" +
        operacao + R"(Response xmlns="http://tempuri.org/"><)" + operacao + "Result>" + resultado + "</" +
        operacao + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
    return r;
}

// A status-500 SOAP Fault. The client reports the faultstring, and the test at 554 shows its
// character references decoded, e.g. "&#225;" reaches the message as "á".
RespostaRoteirizada falhaSoap(const QByteArray& texto) {
    RespostaRoteirizada r;
    r.status = 500;
    r.tipoConteudo = "text/xml; charset=utf-8";
    r.corpo =
        R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>)" +
        texto + "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    return r;
}

// The requests carry everything the test checks; the stub lists headers by name.
void confereRequisicao(const RequisicaoGravada& r, const QByteArray& operacao, const QByteArray& parametros) {
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.caminho, kCaminho);
    // The SOAPAction header value carries its own double quotes around the namespace plus
    // operation.
    EXPECT_EQ(r.cabecalho("SOAPAction"), "\"http://tempuri.org/" + operacao + "\"");
    EXPECT_EQ(r.cabecalho("Content-Type"), "text/xml; charset=utf-8");
    // Because the whole envelope must match, this checks parameter order, element names and XML
    // escaping at once.
    EXPECT_EQ(r.corpo, kInicioEnvelope + "<" + operacao + R"( xmlns="http://tempuri.org/">)" + parametros +
                           "</" + operacao + ">" + kFimEnvelope);
}

TEST(ClienteVisilog, EachOperationSendsItsParametersInOrderWithItsSoapAction) {
    ServidorStub stub;
    stub.respondeCom("POST", kCaminho, [](const RequisicaoGravada& r) {
        const QByteArray acao = r.cabecalho("SOAPAction");
        const QByteArray operacao = acao.mid(20, acao.size() - 21); // "http://tempuri.org/X"
        return respostaSoap(operacao, "ok-" + operacao);
    });
    TransporteCurl transporte;
    const auto servico = ServicoRotasVisilog(transporte, stub.url());
    // Without a description document the address is the base URL plus kCaminho, and no description
    // address is kept.
    EXPECT_EQ(servico->endereco(), stub.url() + QString::fromLatin1(kCaminho));
    EXPECT_TRUE(servico->enderecoDescricao().isEmpty());

    // "&", "<", ">" and quotes in the arguments must be escaped in the body. getRotasPer sends
    // dateI/dateF where getRotas sends date.
    EXPECT_EQ(servico->getRotas("a&b", "L<1>", "A", "R1", "15/05/2024"), "ok-getRotas");
    EXPECT_EQ(servico->deletePedidosLote("aut", "L1", "Pedido \"errado\""), "ok-deletePedidosLote");
    EXPECT_EQ(servico->getRotasPer("aut", "", "", "", "01/05/2024", "31/05/2024"), "ok-getRotasPer");

    // Requests come back in arrival order, matching the three calls above.
    const QList<RequisicaoGravada> requisicoes = stub.requisicoes();
    ASSERT_EQ(requisicoes.size(), 3);
    confereRequisicao(
        requisicoes[0], "getRotas",
        "<SeacAut>a&amp;b</SeacAut><Lote>L&lt;1&gt;</Lote><status>A</status><codRota>R1</codRota>"
        "<date>15/05/2024</date>");
    confereRequisicao(
        requisicoes[1], "deletePedidosLote",
        "<SeacAut>aut</SeacAut><Lote>L1</Lote><Justificativa>Pedido &quot;errado&quot;</Justificativa>");
    confereRequisicao(requisicoes[2], "getRotasPer",
                      "<SeacAut>aut</SeacAut><Lote></Lote><status></status><codRota></codRota>"
                      "<dateI>01/05/2024</dateI><dateF>31/05/2024</dateF>");
}

TEST(ClienteVisilog, DescriptionDocumentNamesServiceAndPortButCallsStillGoToTheService) {
    ServidorStub stub;
    stub.responde("POST", kCaminho, respostaSoap("getRotas", "x"));
    TransporteCurl transporte;
    // With the flag set and a full address given, the description address is that address plus
    // "?wsdl", and the service and port names are read from it.
    const auto servico =
        ServicoRotasVisilog(transporte, QString(), true, stub.url() + QString::fromLatin1(kCaminho));
    EXPECT_EQ(servico->enderecoDescricao(), stub.url() + QString::fromLatin1(kCaminho) + "?wsdl");
    EXPECT_EQ(servico->servico(), "VisiLog_Rotas_PRO_WS");
    EXPECT_EQ(servico->porta(), "VisiLog_Rotas_PRO_WSSoap");
    EXPECT_EQ(servico->getRotas("", "", "", "", ""), "x");
    // Exactly one request reaches the stub, the POST of getRotas, even though a description
    // address was given.
    EXPECT_EQ(stub.requisicoes().size(), 1);
}

TEST(ClienteVisilog, ConsultaSendsTheAuthenticationAndThePeriodAndDropsTheTPrefix) {
    ServidorStub stub;
    // The reply carries a "T:" prefix before the JSON list, and ConsultaRotasVisilog returns the
    // list without it.
    stub.responde("POST", kCaminho, respostaSoap("getRotasPer", R"(T:[{"ROT_PLACA":"ABC1234"}])"));
    TransporteCurl transporte;
    const ParametrosVisilog parametros{QStringLiteral("valeverde"), QStringLiteral("se<nh>a"), stub.url()};
    EXPECT_EQ(ConsultaRotasVisilog(parametros, "01/05/2024", "31/05/2024", transporte),
              QStringLiteral(R"([{"ROT_PLACA":"ABC1234"}])"));
    ASSERT_EQ(stub.requisicoes().size(), 1);
    // The authentication is a JSON list with keys in alphabetical order and fixed AUT_CONTA and
    // AUT_LOCAL values. That JSON is then XML-escaped, so its quotes become &quot; and the "<" and
    // ">" of the password become &lt; and &gt;.
    confereRequisicao(
        stub.requisicoes()[0], "getRotasPer",
        R"(<SeacAut>[{&quot;AUT_CONTA&quot;:212,&quot;AUT_LOCAL&quot;:&quot;001&quot;,)"
        R"(&quot;AUT_SENHA&quot;:&quot;se&lt;nh&gt;a&quot;,&quot;AUT_USUARIO&quot;:&quot;valeverde&quot;}])"
        R"(</SeacAut><Lote></Lote><status></status><codRota></codRota>)"
        R"(<dateI>01/05/2024</dateI><dateF>31/05/2024</dateF>)");
}

// A transport whose requests give up after a short while, to see a time-out without waiting a minute.
class TransporteApressado final : public TransporteHttp {
public:
    // Copies the request, lowers its time limit to 300 ms and hands it to the real curl transport,
    // so everything else in the request stays as the client built it.
    RespostaHttp executa(const RequisicaoHttp& requisicao) override {
        RequisicaoHttp curta = requisicao;
        curta.tempoLimiteMs = 300;
        return curl_.executa(curta);
    }

private:
    TransporteCurl curl_;
};

TEST(ClienteVisilog, EveryFailureOfTheConversationIsAClearMessage) {
    // A 200 reply that is HTML and not SOAP, so the client must reject the body even though the
    // status is good.
    RespostaRoteirizada html;
    html.status = 200;
    html.tipoConteudo = "text/html";
    html.corpo = "<html><body>Manutenção</body></html>";
    RespostaRoteirizada naoEncontrado;
    naoEncontrado.status = 404;
    naoEncontrado.corpo = "Not Found";
    // A valid reply held back for 3000 ms, ten times the 300 ms limit of TransporteApressado, so
    // the request times out.
    RespostaRoteirizada lento = respostaSoap("getRotasPer", "[]");
    lento.atrasoMs = 3000;
    const struct {
        const char* caso;
        RespostaRoteirizada resposta;
        QString mensagem;
    } casos[] = {
        {"falha SOAP", falhaSoap("Usu&#225;rio ou senha inv&#225;lidos"),
         "O serviço Visilog recusou a operação getRotasPer: Usuário ou senha inválidos"},
        {"HTTP 404", naoEncontrado,
         "O serviço Visilog respondeu com o status HTTP 404 à operação getRotasPer."},
        {"HTML", html,
         "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: não é um envelope SOAP"},
        {"outra operação", respostaSoap("getRotas", "[]"),
         "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: o elemento "
         "getRotasPerResponse não "
         "veio na resposta"},
    };
    // One transport serves every case, while each case starts its own stub, so replies never leak
    // between cases.
    TransporteApressado transporte;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ServidorStub stub;
        stub.responde("POST", kCaminho, caso.resposta);
        try {
            ServicoRotasVisilog(transporte, stub.url())->getRotasPer("", "", "", "", "", "");
            // Reached only if the call returned, which means the failure was not reported as
            // ErroServicoVisilog.
            ADD_FAILURE() << "sem erro";
        } catch (const ErroServicoVisilog& erro) {
            EXPECT_EQ(erro.mensagem(), caso.mensagem);
        }
    }
    // No answer in time, or nobody listening: the transport's own reason after a fixed start.
    ServidorStub lentoStub;
    lentoStub.responde("POST", kCaminho, lento);
    QString porta;
    {
        ServidorStub fechado;
        porta = fechado.url();
    }
    for (const QString& url : {lentoStub.url(), porta}) {
        SCOPED_TRACE(url.toStdString());
        try {
            ServicoRotasVisilog(transporte, url)->getRotasPer("", "", "", "", "", "");
            ADD_FAILURE() << "sem erro";
        } catch (const ErroServicoVisilog& erro) {
            // Only the fixed start is checked, because the rest is the transport's own reason and
            // differs between a timeout and a refused connection.
            EXPECT_TRUE(erro.mensagem().startsWith("O serviço Visilog não respondeu: "))
                << erro.mensagem().toStdString();
        }
    }
}

// --- "&Processar Retorno" of a layout-2 company

class TelaGravada final : public TelaRetorno {
public:
    // Records the title of each inconsistency window and the last list shown; reabreRetornos only
    // counts how often the list of returns was reopened.
    void mostraInconsistencias(const QString& titulo, const QList<InconsistenciaRota>& lista) override {
        janelas << titulo;
        inconsistencias = lista;
    }
    void reabreRetornos() override { ++reaberturas; }
    QStringList janelas;
    QList<InconsistenciaRota> inconsistencias;
    int reaberturas = 0;
};

class RetornoVisilog : public TesteImportacao {
protected:
    // Sets company 1 to layout 2 with web-service user, password and the stub's URL. It also arms
    // the interaction to answer yes to the "process the return" question.
    void SetUp() override {
        TesteImportacao::SetUp();
        executa("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2, USUARIO_WS_VISILOG = 'zerix', "
                "SENHA_WS_VISILOG = 'segredo', URL_WS_VISILOG = :URL WHERE CODIGO_EMPRESA = 1",
                {{":URL", stub.url()}});
        interacao.respondeSim(true);
    }
    // Parameters are read again on every call, so an UPDATE of PARAMETROS between calls, such as a
    // new URL, takes effect on the next run.
    ResultadoRetorno processa() {
        const SelecaoRetorno selecao{dados_importacao::kEmpresa, QDate(2024, 5, 1), QDate(2024, 5, 31)};
        ProgressoMudo progresso;
        return ProcessaRetorno(banco(), selecao, leParametrosRetorno(banco(), dados_importacao::kEmpresa),
                               interacao, progresso, tela, &transporte);
    }
    ServidorStub stub;
    TransporteCurl transporte;
    TelaGravada tela;
};

TEST_P(RetornoVisilog, NoActiveRouteIsAWarningAndNothingIsImported) {
    stub.responde("POST", kCaminho, respostaSoap("getRotasPer", "[]"));
    const ResultadoRetorno resultado = processa();
    // An empty list is not an import: it ends as SemRotas with a warning, no rows written and no
    // window shown.
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::SemRotas);
    EXPECT_EQ(interacao.mensagens(),
              (Mensagens{{Tipo::Pergunta, kPerguntaProcessarRetorno},
                         {Tipo::Aviso, "Não foi Encontrada rotas Ativas nesse Período!"}}));
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_TRUE(tela.janelas.isEmpty());
    // The period as the console shows it, the company's user and password.
    ASSERT_EQ(stub.requisicoes().size(), 1);
    const QByteArray corpo = stub.requisicoes()[0].corpo;
    // The period goes out in day/month/year form, as the console shows it.
    EXPECT_TRUE(corpo.contains("<dateI>01/05/2024</dateI><dateF>31/05/2024</dateF>")) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(
        "&quot;AUT_SENHA&quot;:&quot;segredo&quot;,&quot;AUT_USUARIO&quot;:&quot;zerix&quot;"));
}

// An empty list with blanks in it is the same "no active route", not an empty import.
TEST_P(RetornoVisilog, EmptyListWithBlanksIsNoActiveRoute) {
    // Spaces and newlines inside the brackets, and the "T:" prefix, must all count as the same
    // empty list.
    for (const QByteArray& vazia : {QByteArray("[ ]"), QByteArray(" [\n\t] "), QByteArray("T:[ ]")}) {
        SCOPED_TRACE(vazia.constData());
        // Recorded messages are cleared and the yes answer armed again before each run, so each
        // round's message list stands alone.
        interacao.limpa();
        interacao.respondeSim(true);
        stub.responde("POST", kCaminho, respostaSoap("getRotasPer", vazia));
        EXPECT_EQ(processa().desfecho, DesfechoRetorno::SemRotas);
        EXPECT_EQ(interacao.mensagens(),
                  (Mensagens{{Tipo::Pergunta, kPerguntaProcessarRetorno},
                             {Tipo::Aviso, "Não foi Encontrada rotas Ativas nesse Período!"}}));
    }
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500"), 0);
}

// Faulty replies of the conversation (status, body shape, connection): nothing is imported,
// nothing recorded, no success said, and the run ends as failed.
TEST_P(RetornoVisilog, FaultyRepliesImportNothingAndSaySo) {
    ServidorStub outro;
    outro.responde("POST", kCaminho, respostaSoap("getRotasPer", "[]"));
    RespostaRoteirizada redireciona;
    redireciona.status = 307;
    redireciona.cabecalhos = {{"Location", outro.url().toUtf8() + kCaminho}};
    RespostaRoteirizada texto404;
    texto404.status = 404;
    texto404.tipoConteudo = "text/plain";
    texto404.corpo = "Not Found";
    // The opening of a route whose ROT_LISTPED array each case closes its own way.
    const QByteArray rota = R"({"ROT_PLACA":"ABC1234","ROT_CODROTA":1,"ROT_LISTPED":[)";
    // naoHttp answers with a non-HTTP greeting and closes. cortada promises 900 bytes of body,
    // sends far fewer and closes.
    ServidorBruto naoHttp("SSH-2.0-OpenSSH_9.2\r\n", ServidorBruto::Fim::Fecha);
    ServidorBruto cortada("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<soap:Envelope",
                          ServidorBruto::Fim::Fecha);
    const QString local = QStringLiteral("http://127.0.0.1:%1");
    struct Caso {
        const char* nome;
        RespostaRoteirizada resposta;
        QString url; // empty: the stub
    };
    const QList<Caso> casos{
        {"404 em texto", texto404, {}},
        {"500 com falha SOAP", falhaSoap("Erro interno"), {}},
        {"200 com rotas e status 500",
         respostaSoap("getRotasPer", rota + R"({"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":5}]}])", 500),
         {}},
        {"ROT_LISTPED nulo",
         respostaSoap("getRotasPer", R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":1,"ROT_LISTPED":null}])"),
         {}},
        {"PED_ROTA_SEQ fora do alcance",
         respostaSoap("getRotasPer",
                      rota + R"({"PED_DOC":1001,"PED_ROTA_SEQ":-99999999999,"PED_ROTA":5}]}])"),
         {}},
        {"redirecionamento para outro servidor", redireciona, {}},
        {"resposta que não é HTTP", {}, local.arg(naoHttp.porta())},
        {"resposta cortada", {}, local.arg(cortada.porta())},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        interacao.limpa();
        interacao.respondeSim(true);
        stub.responde("POST", kCaminho, caso.resposta);
        executa("UPDATE ZERIX_VEN.PARAMETROS SET URL_WS_VISILOG = :URL WHERE CODIGO_EMPRESA = 1",
                {{":URL", caso.url.isEmpty() ? stub.url() : caso.url}});
        const ResultadoRetorno resultado = processa();
        // Neither success nor the "no routes" path may be taken; the run must end in some other
        // outcome.
        EXPECT_NE(resultado.desfecho, DesfechoRetorno::Importado);
        EXPECT_NE(resultado.desfecho, DesfechoRetorno::SemRotas);
        ASSERT_FALSE(interacao.mensagens().isEmpty());
        EXPECT_EQ(interacao.mensagens().last().tipo, Tipo::Erro)
            << interacao.textos().join('\n').toStdString();
        EXPECT_FALSE(interacao.textos().join('\n').contains("sucesso"));
        // Order 1001 must still have no manifest, shown as "<nulo>", and no order may be recorded
        // as returned.
        EXPECT_EQ(linhas("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001"),
                  QStringList{"<nulo>"});
        EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 0);
    }
    EXPECT_TRUE(outro.requisicoes().isEmpty());
}

TEST_P(RetornoVisilog, RoutesAreImportedAndRefusedOrdersShowTheVisilogWindow) {
    // The stub hands out the listed replies in turn, one per request, so the first processa gets
    // route 1 and the second gets route 2.
    stub.responde(
        "POST", kCaminho,
        QList<RespostaRoteirizada>{
            respostaSoap("getRotasPer", R"(T:[{"ROT_PLACA":"ABC1234","ROT_CODROTA":1,"ROT_LISTPED":[)"
                                        R"({"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":5}]}])"),
            respostaSoap("getRotasPer", R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":2,"ROT_LISTPED":[)"
                                        R"({"PED_DOC":1002,"PED_ROTA_SEQ":1,"PED_ROTA":6},)"
                                        R"({"PED_DOC":2001,"PED_ROTA_SEQ":2,"PED_ROTA":6}]}])")});
    const ResultadoRetorno importado = processa();
    EXPECT_EQ(importado.desfecho, DesfechoRetorno::Importado);
    EXPECT_EQ(interacao.mensagens().last(), (Mensagem{Tipo::Informacao, "Arquivo importado com sucesso!"}));
    EXPECT_TRUE(tela.janelas.isEmpty());
    // A clean import shows no window but still reopens the list of returns once.
    EXPECT_EQ(tela.reaberturas, 1);

    interacao.limpa();
    interacao.respondeSim(true);
    const ResultadoRetorno comRecusa = processa();
    // In the second reply, order 2001 comes back as the single inconsistency. The window opens
    // with the Visilog title while 1002 is still imported.
    EXPECT_EQ(comRecusa.desfecho, DesfechoRetorno::Inconsistencias);
    EXPECT_EQ(tela.janelas, QStringList{"Importação de Rotas Visilog"});
    ASSERT_EQ(tela.inconsistencias.size(), 1);
    EXPECT_EQ(tela.inconsistencias[0].sequencialPedido, 2001);
    EXPECT_EQ(tela.reaberturas, 2);
    // The wide period lists both runs. A web-service return is named WSVisilog.txt and has no
    // stored file.
    const auto lista =
        qryRetorno(banco(), {dados_importacao::kEmpresa, QDate(2000, 1, 1), QDate(2100, 1, 1)});
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].nomeArquivo, "WSVisilog.txt");
    EXPECT_FALSE(lista[0].possuiArquivo);
    // Only 1001 and 1002 are recorded; the refused 2001 is not.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1"),
              (QStringList{"1001", "1002"}));
}

// On a screen the person reads what the import made: with the success, or after the window when
// refused orders did not stop the others.
TEST_P(RetornoVisilog, OnAScreenTheImportSaysItsRoutesOrdersAndManifests) {
    // An interaction that says a screen exists, so the success message adds the count of routes
    // and orders and the manifest number.
    class InteracaoNaTela final : public InteracaoRoteirizada {
    public:
        bool temTela() const override { return true; }
    } naTela;
    stub.responde("POST", kCaminho,
                  QList<RespostaRoteirizada>{
                      respostaSoap("getRotasPer", R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":1,"ROT_LISTPED":[)"
                                                  R"({"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":5}]}])"),
                      respostaSoap("getRotasPer", R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":2,"ROT_LISTPED":[)"
                                                  R"({"PED_DOC":1002,"PED_ROTA_SEQ":1,"PED_ROTA":6},)"
                                                  R"({"PED_DOC":2001,"PED_ROTA_SEQ":2,"PED_ROTA":6}]}])")});
    const SelecaoRetorno selecao{dados_importacao::kEmpresa, QDate(2024, 5, 1), QDate(2024, 5, 31)};
    const ParametrosRetorno parametros = leParametrosRetorno(banco(), dados_importacao::kEmpresa);
    ProgressoMudo progresso;
    // Reads the manifest sequence the import gave an order; value(0) is the first row returned.
    const auto romaneioDe = [&](int pedido) {
        return linhas("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                      {{":P", pedido}})
            .value(0);
    };

    naTela.respondeSim(true);
    const ResultadoRetorno importado =
        ProcessaRetorno(banco(), selecao, parametros, naTela, progresso, tela, &transporte);
    ASSERT_EQ(importado.desfecho, DesfechoRetorno::Importado);
    EXPECT_EQ(naTela.mensagens(),
              (Mensagens{{Tipo::Pergunta, kPerguntaProcessarRetorno},
                         {Tipo::Informacao, "Arquivo importado com sucesso!\n1 rota, 1 pedido, romaneio " +
                                                romaneioDe(1001) + "."}}));

    naTela.limpa();
    naTela.respondeSim(true);
    const ResultadoRetorno parcial =
        ProcessaRetorno(banco(), selecao, parametros, naTela, progresso, tela, &transporte);
    ASSERT_EQ(parcial.desfecho, DesfechoRetorno::Inconsistencias);
    EXPECT_EQ(tela.janelas, QStringList{"Importação de Rotas Visilog"});
    // With a screen, the inconsistency error comes first and is then followed by the summary of
    // the orders that were imported.
    EXPECT_EQ(
        naTela.mensagens(),
        (Mensagens{{Tipo::Pergunta, kPerguntaProcessarRetorno},
                   {Tipo::Erro, zerix::rotas::kMensagemInconsistencias},
                   {Tipo::Informacao, "Foram importados os pedidos sem inconsistência: 1 rota, 1 pedido, "
                                      "romaneio " +
                                          romaneioDe(1002) + "."}}));
}

TEST_P(RetornoVisilog, ServiceFailuresAndMissingSettingsAreErrorsAndTheListIsReopened) {
    // A SOAP Fault ends the run as Falhou. The message is kFalhaConsultaVisilog followed by the
    // client's error text, and the list is still reopened.
    stub.responde("POST", kCaminho, falhaSoap("Conta bloqueada"));
    ResultadoRetorno resultado = processa();
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Falhou);
    EXPECT_EQ(
        interacao.mensagens().last(),
        (Mensagem{Tipo::Erro, kFalhaConsultaVisilog +
                                  "O serviço Visilog recusou a operação getRotasPer: Conta bloqueada"}));
    EXPECT_EQ(tela.reaberturas, 1);

    // Without a URL the run fails with a settings message before any call, which is why the stub
    // still counts only the first request at 837.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET URL_WS_VISILOG = NULL WHERE CODIGO_EMPRESA = 1");
    interacao.limpa();
    interacao.respondeSim(true);
    resultado = processa();
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Falhou);
    EXPECT_EQ(interacao.mensagens().last(),
              (Mensagem{Tipo::Erro, kFalhaConsultaVisilog +
                                        "O endereço do serviço Visilog não está configurado nos "
                                        "parâmetros de venda da empresa (URL_WS_VISILOG)."}));
    EXPECT_EQ(stub.requisicoes().size(), 1);
    // Neither failure leaves a return row behind.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

// Instantiates every TEST_P of RetornoVisilog, which has no INSTANTIATE_TEST_SUITE_P of its own
// here.
ZERIX_EM_TODOS_OS_BANCOS(RetornoVisilog);

} // namespace
