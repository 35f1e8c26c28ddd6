// Visilog's SOAP messages without a network: the exact request envelope, the replies (results,
// faults, broken XML), the authentication text, the 'T' prefix rule and the service address.
#include "routing/MensagensVisilog.h"
#include "routing/U_RoterizacaoVisilogWS.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace zerix::visilog;

// These overloads let gtest print QString and QByteArray values as quoted UTF-8 text in failure
// messages, instead of raw bytes.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

// The XML declaration starts both the built replies and the expected request, so comparisons are
// byte for byte.
const QByteArray kCabecalhoXml = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Wraps a SOAP body in a full reply envelope that also declares the xsi namespace, so the reader
// is exercised with extra namespace declarations present.
QByteArray resposta(const QByteArray& corpoSoap) {
    return kCabecalhoXml +
           R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><soap:Body>)" +
           corpoSoap + "</soap:Body></soap:Envelope>";
}

TEST(EnvelopeVisilog, GetRotasPerCarriesItsSixParametersInOrderInTheDefaultNamespace) {
    // All six parameters are given in order; empty ones must still be emitted as empty elements,
    // not dropped.
    const QByteArray envelope = envelopeSoap({QStringLiteral("getRotasPer"),
                                              {{"SeacAut", "[{\"AUT_CONTA\":212}]"},
                                               {"Lote", ""},
                                               {"status", ""},
                                               {"codRota", ""},
                                               {"dateI", "01/05/2024"},
                                               {"dateF", "31/05/2024"}}});
    // The operation element sets the default namespace, so its parameters need no prefix. Quotes
    // in the JSON text become &quot;, and the envelope ends with a newline.
    EXPECT_EQ(envelope,
              kCabecalhoXml +
                  R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
                  R"(<soap:Body><getRotasPer xmlns="http://tempuri.org/">)"
                  R"(<SeacAut>[{&quot;AUT_CONTA&quot;:212}]</SeacAut><Lote></Lote><status></status>)"
                  R"(<codRota></codRota><dateI>01/05/2024</dateI><dateF>31/05/2024</dateF>)"
                  R"(</getRotasPer></soap:Body></soap:Envelope>)"
                              "\n");
    // acaoSoap gives the namespace followed by the operation name, wrapped in double quotes, the
    // form a SOAPAction header carries.
    EXPECT_EQ(acaoSoap(QStringLiteral("getRotasPer")), R"("http://tempuri.org/getRotasPer")");
}

// Whatever a value holds, an independent XML reader gets it back exactly.
TEST(EnvelopeVisilog, EveryValueIsEscapedAndReadBackExactly) {
    // The values cover markup characters, the CDATA terminator, accents with a tab, CRLF, an
    // already escaped entity and a character outside the BMP.
    const QStringList valores{QStringLiteral("a<b>&c\"d'e"),  QStringLiteral("]]>"),
                              QStringLiteral("São João\tçã"), QStringLiteral("linha1\r\nlinha2"),
                              QStringLiteral("&amp;"),        QStringLiteral("😀 ok")};
    for (const QString& valor : valores) {
        SCOPED_TRACE(valor.toStdString());
        const QByteArray envelope =
            envelopeSoap({QStringLiteral("deletePedidosLote"),
                          {{"SeacAut", valor}, {"Lote", "L1"}, {"Justificativa", valor}}});
        // A value containing '<' must never appear raw in the envelope.
        EXPECT_FALSE(envelope.contains(valor.toUtf8()) && valor.contains(QLatin1Char('<')));
        QXmlStreamReader leitor(envelope);
        QStringList lidos;
        // Collects the text of every element in the operation's namespace other than the operation
        // itself, in document order. For deletePedidosLote that gives the value, L1 and the value
        // again.
        while (!leitor.atEnd()) {
            if (leitor.readNext() == QXmlStreamReader::StartElement &&
                leitor.namespaceUri() == kNamespaceVisilog &&
                leitor.name() != QLatin1String("deletePedidosLote"))
                lidos << leitor.readElementText();
        }
        ASSERT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
        EXPECT_EQ(lidos, (QStringList{valor, QStringLiteral("L1"), valor}));
        // The simulated service reads requests with the project's own reader.
        const ChamadaSoap chamada = leChamadaSoap(envelope);
        EXPECT_EQ(chamada.operacao, QStringLiteral("deletePedidosLote"));
        ASSERT_EQ(chamada.parametros.size(), 3);
        EXPECT_EQ(chamada.parametros[0].second, valor);
        EXPECT_EQ(chamada.parametros[2].first, QStringLiteral("Justificativa"));
    }
}

TEST(EnvelopeVisilog, CharactersXmlCannotCarryAreRefusedNotSentAltered) {
    // A control character, a lone high surrogate and U+FFFF are not XML 1.0 characters.
    // envelopeSoap must throw rather than strip or replace them.
    for (const QString& valor : {QStringLiteral("a\x01b"), QString(QChar(0xD800)) + QStringLiteral("x"),
                                 QStringLiteral("x") + QChar(0xFFFF)}) {
        EXPECT_THROW(envelopeSoap({QStringLiteral("getRotas"), {{"SeacAut", valor}}}), ErroServicoVisilog);
    }
}

TEST(RespostaVisilog, ResultIsReadFromTheOperationsResponse) {
    // The result text is returned decoded, so &amp; comes back as &.
    const QByteArray corpo = resposta(R"(<getRotasPerResponse xmlns="http://tempuri.org/">)"
                                      R"(<getRotasPerResult>[{"ROT_PLACA":"A&amp;B"}]</getRotasPerResult>)"
                                      R"(</getRotasPerResponse>)");
    EXPECT_EQ(leRespostaSoap(corpo, QStringLiteral("getRotasPer")),
              QStringLiteral(R"([{"ROT_PLACA":"A&B"}])"));
    // A nil result (absent element) is an empty text.
    EXPECT_EQ(
        leRespostaSoap(resposta(R"(<getRotasPerResponse xmlns="http://tempuri.org/"/>)"), "getRotasPer"),
        QString());
}

TEST(RespostaVisilog, FaultsAndOtherBodiesRaiseClearErrors) {
    // Each body is paired with its exact message. A fault reports its faultstring, or its
    // faultcode when there is none. A response element for another operation, HTML, an empty body
    // and a DOCTYPE are each refused with their own reason.
    const struct {
        QByteArray corpo;
        QString mensagem;
    } casos[] = {
        {resposta("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Usuário inválido</faultstring>"
                  "</soap:Fault>"),
         "O serviço Visilog recusou a operação getRotasPer: Usuário inválido"},
        {resposta("<soap:Fault><faultcode>soap:Client</faultcode></soap:Fault>"),
         "O serviço Visilog recusou a operação getRotasPer: soap:Client"},
        {resposta(
             R"(<getRotasResponse xmlns="http://tempuri.org/"><getRotasResult>x</getRotasResult></getRotasResponse>)"),
         "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: o elemento "
         "getRotasPerResponse não "
         "veio na resposta"},
        {"<html><body>Erro interno</body></html>",
         "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: não é um envelope SOAP"},
        {"", "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: resposta vazia"},
        {R"(<!DOCTYPE x [<!ENTITY a "aaaa">]><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"/>)",
         "A resposta do serviço Visilog à operação getRotasPer não pôde ser lida: declaração de tipo de "
         "documento não "
         "aceita"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.corpo.toStdString());
        // A missing exception is recorded without stopping the loop. An exception of another type
        // escapes and fails the test.
        try {
            leRespostaSoap(caso.corpo, QStringLiteral("getRotasPer"));
            ADD_FAILURE() << "sem erro";
        } catch (const ErroServicoVisilog& erro) {
            EXPECT_EQ(erro.mensagem(), caso.mensagem);
        }
    }
    // A broken document names the line and column.
    try {
        // The document breaks off inside the result. Only the prefix up to the column is pinned,
        // since the exact column depends on the reader.
        leRespostaSoap(resposta("<getRotasPerResponse xmlns=\"http://tempuri.org/\"><getRotasPerResult>x"),
                       QStringLiteral("getRotasPer"));
        ADD_FAILURE() << "sem erro";
    } catch (const ErroServicoVisilog& erro) {
        EXPECT_TRUE(erro.mensagem().startsWith("A resposta do serviço Visilog à operação getRotasPer não "
                                               "pôde ser lida: XML inválido (linha 1, coluna"))
            << erro.mensagem().toStdString();
    }
}

TEST(AutenticacaoVisilog, KeysInOrderAndBothSettingsAsJsonStrings) {
    // Keys are expected in alphabetical order, with the quote and backslash in the second field
    // escaped as JSON. AUT_CONTA 212 and AUT_LOCAL "001" do not depend on the input.
    EXPECT_EQ(
        textoAutenticacaoVisilog({QStringLiteral("valeverde"), QStringLiteral("s3\"nh\\a"), QString()}),
        QStringLiteral(
            R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"s3\"nh\\a","AUT_USUARIO":"valeverde"}])"));
    // Numbers-looking settings still travel as strings; empty settings as empty strings.
    EXPECT_EQ(textoAutenticacaoVisilog({QStringLiteral("123"), QString(), QString()}),
              QStringLiteral(R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"","AUT_USUARIO":"123"}])"));
}

// Only an uppercase 'T' in first position removes two characters: "T;[]" gives "[]", and "T" alone
// gives an empty text. A lowercase t or a leading space leaves the answer untouched.
TEST(AutenticacaoVisilog, PrefixTRuleDropsTwoCharactersOnlyWhenTheAnswerBeginsWithT) {
    const struct {
        QString resposta;
        QString esperado;
    } casos[] = {
        {"T:[{\"ROT_PLACA\":\"A\"}]", "[{\"ROT_PLACA\":\"A\"}]"},
        {"T;[]", "[]"},
        {"T", ""},
        {"[]", "[]"},
        {"t:[]", "t:[]"},
        {" T:[]", " T:[]"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(removePrefixoRespostaVisilog(caso.resposta), caso.esperado) << caso.resposta.toStdString();
}

// The server text is trimmed and a trailing slash dropped before the fixed service path is added;
// an existing base path such as /base is kept.
TEST(EnderecoVisilog, TheServicePathIsAppendedToTheConfiguredServer) {
    const struct {
        QString servidor;
        QString endereco;
    } casos[] = {
        {"http://127.0.0.1:8765",
         "http://127.0.0.1:8765/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx"},
        {" https://visilog.example.com/ ",
         "https://visilog.example.com/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx"},
        {"http://h/base", "http://h/base/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(enderecoServicoVisilog(caso.servidor), caso.endereco);
    // The refused forms are: empty, blank, a non-HTTP scheme, no scheme, embedded credentials, a
    // query and a file URL. The message must name URL_WS_VISILOG and must not echo the credentials
    // from the URL.
    for (const QString& ruim : {QString(), QStringLiteral("   "), QStringLiteral("ftp://h"),
                                QStringLiteral("h:80"), QStringLiteral("http://u:senha@h"),
                                QStringLiteral("http://h/?x=1"), QStringLiteral("file:///etc/passwd")}) {
        SCOPED_TRACE(ruim.toStdString());
        try {
            enderecoServicoVisilog(ruim);
            ADD_FAILURE() << "aceito";
        } catch (const ErroServicoVisilog& erro) {
            EXPECT_TRUE(erro.mensagem().contains("URL_WS_VISILOG"));
            EXPECT_FALSE(erro.mensagem().contains("senha")) << erro.mensagem().toStdString();
        }
    }
}

TEST(RotasVisilog, LoadingPositionIsCountMinusSequencePlusOne) {
    // A numeric ROT_CODROTA (7) is read as the text "7", and a sequence written as 3.0 is accepted
    // as 3.
    const QList<RotaVisilog> rotas = leRotasVisilog(QStringLiteral(
        R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":7,"ROT_LISTPED":[)"
        R"({"PED_DOC":1,"PED_ROTA_SEQ":1,"PED_ROTA":9},{"PED_DOC":2,"PED_ROTA_SEQ":2,"PED_ROTA":9},)"
        R"({"PED_DOC":3,"PED_ROTA_SEQ":3.0,"PED_ROTA":9}]}])"));
    ASSERT_EQ(rotas.size(), 1);
    EXPECT_EQ(rotas[0].codigoRota, QStringLiteral("7"));
    QList<qint64> posicoes;
    for (const PedidoRotaVisilog& p : rotas[0].pedidos)
        posicoes << ordemCarregamentoVisilog(rotas[0], p);
    // With three orders the position is 3 - sequence + 1, so sequence 1 becomes 3 and sequence 3
    // becomes 1.
    EXPECT_EQ(posicoes, (QList<qint64>{3, 2, 1}));
}

TEST(RotasVisilog, OnlyAnEmptyListIsNoRoute) {
    const struct {
        const char* resposta;
        bool semRotas;
    } casos[] = {
        {"[]", true},    {"[ ]", true},   {" [\r\n\t ] ", true}, {"[[]]", false}, {"[ 1 ]", false},
        {"[{}]", false}, {"", false},     {" ", false},          {"[", false},    {"]", false},
        {"{}", false},   {"null", false}, {"T:[]", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(SemRotasVisilog(QString::fromLatin1(caso.resposta)), caso.semRotas) << caso.resposta;
}

TEST(RotasVisilog, SequenceMustBeAPositionOfTheRoute) {
    RotaVisilog rota;
    // The route has three orders, so only sequences 1 through 3 are accepted. Zero, four,
    // negatives and very large values are refused.
    rota.pedidos = {PedidoRotaVisilog{1, 1, 9}, PedidoRotaVisilog{2, 2, 9}, PedidoRotaVisilog{3, 3, 9}};
    const struct {
        qint64 sequencia;
        bool naRota;
    } casos[] = {{1, true},   {3, true},  {0, false},           {4, false},
                 {-6, false}, {6, false}, {-99999999999, false}};
    for (const auto& caso : casos) {
        const PedidoRotaVisilog pedido{10, caso.sequencia, 9};
        EXPECT_EQ(sequenciaNaRotaVisilog(rota, pedido), caso.naRota) << caso.sequencia;
    }
}

TEST(RotasVisilog, NestingTooDeepIsRefusedBeforeParsing) {
    // 100000 nested brackets must be refused with RespostaNaoEhListaVisilog before any parsing is
    // attempted.
    const QString fundo = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    EXPECT_THROW(leRotasVisilog(fundo), RespostaNaoEhListaVisilog);
    // Brackets inside texts do not count.
    EXPECT_EQ(
        leRotasVisilog(
            QStringLiteral(R"([{"ROT_PLACA":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[","ROT_CODROTA":"x"}])"))
            .size(),
        1);
}

} // namespace
