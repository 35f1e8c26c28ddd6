// What the libcurl transport puts on the wire, what it hands back, and how it fails.
#include "platform/http/TransporteCurl.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/ServidorBruto.h"

#include <gtest/gtest.h>

namespace {

// kSenha and kChaveConsulta are placed in requests and then checked never to appear in any error
// text. kToken only travels as a bearer token.
const QString kSenha = QStringLiteral("s3nh@-Secreta");
const QString kToken = QStringLiteral("tok-Secreto-123");
const QString kChaveConsulta = QStringLiteral("CHAVESECRETA");

// Leaves the content type at RespostaRoteirizada's default. The GET test shows that default
// arrives as application/json.
RespostaRoteirizada resposta(int status, const QByteArray& corpo) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

// Joins user and password with ':' and encodes those bytes in Base64. For example, "a" and "b"
// give "Basic YTpi".
QByteArray basic(const QByteArray& usuario, const QByteArray& senha) {
    return "Basic " + (usuario + ':' + senha).toBase64();
}

} // namespace

TEST(CodificaUrl, KeepsOnlyUnreservedCharacters) {
    // Only letters, digits and "-._~" pass through unchanged. Every other character, space
    // included, becomes %XX of its UTF-8 bytes: "ã" becomes two escapes, %C3%A3. A null string
    // comes back empty.
    const QList<QPair<QString, QString>> casos{
        {QStringLiteral("abcXYZ019-._~"), QStringLiteral("abcXYZ019-._~")},
        {QStringLiteral("a b+c&d=e/f?g#h"), QStringLiteral("a%20b%2Bc%26d%3De%2Ff%3Fg%23h")},
        {QStringLiteral("São Paulo"), QStringLiteral("S%C3%A3o%20Paulo")},
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("12.345.678%2F0001-90")},
        {QString(), QString()},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(CodificaUrl(valor), esperado) << valor.toStdString();
}

TEST(EscapaXml, EscapesTheFiveMarkupCharacters) {
    EXPECT_EQ(EscapaXml(QStringLiteral("<a href=\"x\">Tom & Jerry's</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;"));
    // Accents and '%' are not markup, so they are left alone.
    EXPECT_EQ(EscapaXml(QStringLiteral("Açaí 100%")), QStringLiteral("Açaí 100%"));
}

TEST(TransporteCurl, GetCarriesQueryHeadersAndBasicCredentials) {
    ServidorStub stub;
    RespostaRoteirizada r = resposta(200, R"({"situacao":"1"})");
    r.cabecalhos = {{"X-Lote", "77"}};
    stub.responde("GET", "/cadastro/consulta", r);
    TransporteCurl transporte;

    RequisicaoHttp req;
    // The value is encoded before it is added to the URL, so its '/' travels as %2F. The stub
    // records the query still encoded.
    req.url =
        stub.url() + QStringLiteral("/cadastro/consulta?cnpj=") + CodificaUrl(QStringLiteral("12.345/0001"));
    req.cabecalhos = {{"X-Chave-Acesso", "abc"}, {"X-Ambiente", "2"}};
    req.usuarioBasic = QStringLiteral("usuário");
    req.senhaBasic = kSenha;
    const RespostaHttp resp = transporte.executa(req);

    ASSERT_TRUE(resp.respondeu()) << resp.erroTransporte.toStdString();
    EXPECT_TRUE(resp.sucesso());
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.corpo, QByteArray(R"({"situacao":"1"})"));
    // Header lookup ignores case: "X-Lote" is scripted and "x-lote" finds it.
    EXPECT_EQ(resp.cabecalho("x-lote"), QByteArray("77"));
    EXPECT_EQ(resp.cabecalho("Content-Type"), QByteArray("application/json"));

    const auto gravadas = stub.requisicoes();
    ASSERT_EQ(gravadas.size(), 1);
    const RequisicaoGravada& g = gravadas.first();
    EXPECT_EQ(g.metodo, QByteArray("GET"));
    EXPECT_EQ(g.caminho, QByteArray("/cadastro/consulta"));
    EXPECT_EQ(g.consulta, QByteArray("cnpj=12.345%2F0001"));
    EXPECT_EQ(g.cabecalho("X-Chave-Acesso"), QByteArray("abc"));
    EXPECT_EQ(g.cabecalho("X-Ambiente"), QByteArray("2"));
    // The non-ASCII user name is encoded as UTF-8 before Base64, matching basic() on the same
    // text.
    EXPECT_EQ(g.cabecalho("Authorization"), basic("usuário", kSenha.toUtf8()));
    EXPECT_EQ(g.corpo, QByteArray());
}

TEST(TransporteCurl, PostAndPutSendTheBodyWithItsContentType) {
    struct Caso {
        MetodoHttp metodo;
        QByteArray nomeMetodo;
    };
    // A new stub per case keeps each recording to the one request under test.
    for (const Caso& caso : {Caso{MetodoHttp::Post, "POST"}, Caso{MetodoHttp::Put, "PUT"}}) {
        ServidorStub stub;
        stub.responde(caso.nomeMetodo, "/api/viagem", resposta(201, "{}"));
        TransporteCurl transporte;
        RequisicaoHttp req;
        req.metodo = caso.metodo;
        req.url = stub.url() + QStringLiteral("/api/viagem");
        req.corpo = R"({"placa":"ABC1D23","ordem":[3,1,2]})";
        req.tipoConteudo = "application/json; charset=utf-8";
        req.tokenBearer = kToken;
        const RespostaHttp resp = transporte.executa(req);

        ASSERT_TRUE(resp.respondeu()) << resp.erroTransporte.toStdString();
        EXPECT_EQ(resp.status, 201);
        const auto gravadas = stub.requisicoes(caso.nomeMetodo, "/api/viagem");
        ASSERT_EQ(gravadas.size(), 1) << caso.nomeMetodo.constData();
        EXPECT_EQ(gravadas.first().corpo, req.corpo);
        EXPECT_EQ(gravadas.first().cabecalho("Content-Type"), QByteArray("application/json; charset=utf-8"));
        EXPECT_EQ(gravadas.first().cabecalho("Authorization"), "Bearer " + kToken.toUtf8());
        // The transport sends no Expect header with the body.
        EXPECT_EQ(gravadas.first().cabecalho("Expect"), QByteArray());
    }
}

TEST(TransporteCurl, FormFieldsAreSentUrlEncodedInTheirOrder) {
    ServidorStub stub;
    stub.responde("POST", "/oauth/token", resposta(200, R"({"access_token":"x"})"));
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = stub.url() + QStringLiteral("/oauth/token");
    // Setting corpo has no effect once formulario has fields. The body is rebuilt from the fields
    // in insertion order as name=value pairs joined by '&'. Each part is encoded like CodificaUrl,
    // with spaces as %20, so "a&b=c+d" becomes "a%26b%3Dc%2Bd". The Content-Type becomes
    // form-urlencoded.
    req.corpo = "ignorado";
    req.formulario = {{QStringLiteral("grant_type"), QStringLiteral("password")},
                      {QStringLiteral("username"), QStringLiteral("joão da silva")},
                      {QStringLiteral("password"), QStringLiteral("a&b=c+d")}};
    ASSERT_TRUE(transporte.executa(req).sucesso());

    const auto gravadas = stub.requisicoes();
    ASSERT_EQ(gravadas.size(), 1);
    EXPECT_EQ(gravadas.first().corpo,
              QByteArray("grant_type=password&username=jo%C3%A3o%20da%20silva&password=a%26b%3Dc%2Bd"));
    EXPECT_EQ(gravadas.first().cabecalho("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // No credentials were set, so no Authorization header is sent.
    EXPECT_EQ(gravadas.first().cabecalho("Authorization"), QByteArray());
}

TEST(TransporteCurl, ReusesTheConnectionBetweenCallsToTheSameHost) {
    ServidorStub stub;
    stub.responde("POST", "/eventos", resposta(200, "{}"));
    stub.responde("GET", "/eventos", resposta(200, "[]"));
    TransporteCurl transporte;
    for (int i = 0; i < 6; ++i) {
        RequisicaoHttp req;
        // Alternating POST and GET shows that the connection is kept even when the method changes.
        req.metodo = i % 2 ? MetodoHttp::Get : MetodoHttp::Post;
        req.url = stub.url() + QStringLiteral("/eventos");
        req.corpo = "{}";
        req.tipoConteudo = "application/json";
        ASSERT_TRUE(transporte.executa(req).sucesso()) << i;
    }
    const auto gravadas = stub.requisicoes();
    ASSERT_EQ(gravadas.size(), 6);
    // portaCliente is the client's source port as the stub saw it. The same port on all six
    // requests means one TCP connection carried them all.
    for (const RequisicaoGravada& g : gravadas)
        EXPECT_EQ(g.portaCliente, gravadas.first().portaCliente);
}

// Any HTTP status, even 503 or 404, makes respondeu() true and leaves sucesso() to judge the
// status. Status 0 with erroTransporte is kept for conversations that produced no reply.
TEST(TransporteCurl, RepliesWithAnErrorStatusAreRepliesNotTransportFailures) {
    ServidorStub stub;
    RespostaRoteirizada vazia = resposta(503, {});
    // Clearing the type makes the stub send none, so an answer with no body and no type is
    // covered.
    vazia.tipoConteudo.clear();
    stub.responde("GET", "/indisponivel", vazia);
    stub.responde("GET", "/binario", resposta(200, QByteArray("\xff\xfe\xc3(\x00z", 6)));
    TransporteCurl transporte;

    RequisicaoHttp req;
    req.url = stub.url() + QStringLiteral("/indisponivel");
    const RespostaHttp semCorpo = transporte.executa(req);
    EXPECT_TRUE(semCorpo.respondeu()) << semCorpo.erroTransporte.toStdString();
    EXPECT_FALSE(semCorpo.sucesso());
    EXPECT_EQ(semCorpo.status, 503);
    EXPECT_EQ(semCorpo.corpo, QByteArray());

    // Bytes that are not UTF-8 come back as they are: decoding is the caller's business.
    req.url = stub.url() + QStringLiteral("/binario");
    const RespostaHttp binario = transporte.executa(req);
    EXPECT_TRUE(binario.sucesso());
    EXPECT_EQ(binario.corpo, QByteArray("\xff\xfe\xc3(\x00z", 6));

    req.url = stub.url() + QStringLiteral("/sem-roteiro");
    EXPECT_EQ(transporte.executa(req).status, 404);
}

TEST(TransporteCurl, RedirectsAreFollowedOnlyWhenAsked) {
    ServidorStub stub;
    RespostaRoteirizada mudou = resposta(302, {});
    mudou.cabecalhos = {{"Location", "/novo"}};
    stub.responde("GET", "/antigo", mudou);
    stub.responde("GET", "/novo", resposta(200, "aqui"));
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.url = stub.url() + QStringLiteral("/antigo");

    const RespostaHttp seguida = transporte.executa(req);
    EXPECT_EQ(seguida.status, 200);
    EXPECT_EQ(seguida.corpo, QByteArray("aqui"));

    // Redirects are followed by default. Turning that off returns the 302 itself, with its
    // Location header readable.
    req.seguirRedirecionamentos = false;
    const RespostaHttp parada = transporte.executa(req);
    EXPECT_EQ(parada.status, 302);
    EXPECT_EQ(parada.cabecalho("Location"), QByteArray("/novo"));
}

// Every way a conversation can go wrong: one clear text naming the host, and no secret of the
// request in it.
TEST(TransporteCurl, FailuresOfTheConversationAreClearErrors) {
    struct Caso {
        const char* nome;
        std::function<QString()> url; // the server lives as long as the case
        QString esperado;
        // Five seconds for every case except the silent server, which lowers it to 300 ms. The
        // message shows that as "0,3 segundos", with a comma decimal.
        int tempoLimiteMs = 5000;
    };
    ServidorStub stub;
    RespostaRoteirizada laco = resposta(302, {});
    // The Location points back at the same path, so following would never end without the
    // five-redirect cap.
    laco.cabecalhos = {{"Location", "/laco"}};
    stub.responde("GET", "/laco", laco);
    // 4096 bytes against the 1024-byte limit set below, announced with a length.
    stub.responde("GET", "/grande", resposta(200, QByteArray(4096, 'x')));

    // Announces 100 bytes but sends only the opening of the JSON. Both a reset and a clean close
    // then cut the body short.
    const QByteArray cabecaIncompleta =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":";
    ServidorBruto reinicia(cabecaIncompleta, ServidorBruto::Fim::Reinicia);
    ServidorBruto fechaNoMeio(cabecaIncompleta, ServidorBruto::Fim::Fecha);
    // Announces 20 bytes and sends none of them.
    ServidorBruto semCorpo("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n", ServidorBruto::Fim::Fecha);
    // This server accepts and never answers, so only the time limit ends the call.
    ServidorBruto mudo({}, ServidorBruto::Fim::Silencia);
    // This server closes with no bytes sent, which gets its own message, separate from a cut-off
    // body.
    ServidorBruto fechaSemResponder({}, ServidorBruto::Fim::Fecha);
    // One chunk of 0x800 = 2048 bytes passes the 1024 limit while no Content-Length is announced.
    ServidorBruto pedacos("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" +
                              QByteArray(2048, 'y') + "\r\n0\r\n\r\n",
                          ServidorBruto::Fim::Fecha);
    const auto em = [](int porta) { return QStringLiteral("http://127.0.0.1:%1/x").arg(porta); };
    const int livre = PortaLivre();

    const QList<Caso> casos{
        {"recusada", [&] { return em(livre); },
         QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1: conexão recusada.")},
        {"reiniciada no meio", [&] { return em(reinicia.porta()); },
         QStringLiteral("A conexão com o servidor 127.0.0.1 foi interrompida antes do fim da resposta.")},
        {"fechada no meio", [&] { return em(fechaNoMeio.porta()); },
         QStringLiteral("A conexão com o servidor 127.0.0.1 foi interrompida antes do fim da resposta.")},
        {"status sem o corpo anunciado", [&] { return em(semCorpo.porta()); },
         QStringLiteral("A conexão com o servidor 127.0.0.1 foi interrompida antes do fim da resposta.")},
        {"fechada sem resposta", [&] { return em(fechaSemResponder.porta()); },
         QStringLiteral("O servidor 127.0.0.1 fechou a conexão sem responder.")},
        {"tempo esgotado", [&] { return em(mudo.porta()); },
         QStringLiteral("O servidor 127.0.0.1 não respondeu em 0,3 segundos."), 300},
        {"corpo acima do limite", [&] { return stub.url() + QStringLiteral("/grande"); },
         QStringLiteral("A resposta do servidor 127.0.0.1 passa do limite de 1024 bytes.")},
        {"corpo em pedaços acima do limite", [&] { return em(pedacos.porta()); },
         QStringLiteral("A resposta do servidor 127.0.0.1 passa do limite de 1024 bytes.")},
        {"redirecionamento em laço", [&] { return stub.url() + QStringLiteral("/laco"); },
         QStringLiteral("O servidor 127.0.0.1 redirecionou a requisição mais de 5 vezes.")},
        {"protocolo que não é HTTP", [&] { return QStringLiteral("ftp://127.0.0.1/x"); },
         QStringLiteral("O endereço do serviço não é um endereço HTTP ou HTTPS válido.")},
        {"endereço vazio", [&] { return QString(); },
         QStringLiteral("O endereço do serviço não é um endereço HTTP ou HTTPS válido.")},
    };

    ConfiguracaoTransporte configuracao;
    configuracao.limiteResposta = 1024;
    TransporteCurl transporte(configuracao);
    for (const Caso& caso : casos) {
        RequisicaoHttp req;
        // Every request carries a query key and Basic credentials, so each failure text can be
        // checked for them. The message names only the host.
        req.url = caso.url() + QStringLiteral("?chave=") + kChaveConsulta;
        req.usuarioBasic = QStringLiteral("integrador");
        req.senhaBasic = kSenha;
        req.tempoLimiteMs = caso.tempoLimiteMs;
        const RespostaHttp resp = transporte.executa(req);
        EXPECT_FALSE(resp.respondeu()) << caso.nome;
        EXPECT_FALSE(resp.sucesso()) << caso.nome;
        EXPECT_EQ(resp.status, 0) << caso.nome;
        // On failure the body is empty, even when part of one arrived.
        EXPECT_EQ(resp.corpo, QByteArray()) << caso.nome;
        EXPECT_EQ(resp.erroTransporte, caso.esperado) << caso.nome;
        for (const QString& segredo : {kSenha, kChaveConsulta, QStringLiteral("integrador")})
            EXPECT_FALSE(resp.erroTransporte.contains(segredo)) << caso.nome;
    }

    // After all that the same transport still talks to a sound server.
    stub.responde("GET", "/ok", resposta(200, "ok"));
    RequisicaoHttp req;
    req.url = stub.url() + QStringLiteral("/ok");
    EXPECT_TRUE(transporte.executa(req).sucesso());
}

TEST(TransporteCurl, HeaderWithALineBreakIsNotSent) {
    ServidorStub stub;
    TransporteCurl transporte;
    for (const QPair<QByteArray, QByteArray>& cabecalho :
         {QPair<QByteArray, QByteArray>{"X-Lote", "1\r\nX-Injetado: sim"}, {"X-\nLote", "1"}, {"", "1"}}) {
        RequisicaoHttp req;
        req.url = stub.url() + QStringLiteral("/x");
        req.cabecalhos = {cabecalho};
        EXPECT_EQ(transporte.executa(req).erroTransporte,
                  QStringLiteral(
                      "A requisição ao servidor 127.0.0.1 tem um cabeçalho inválido e não foi enviada."));
    }
    EXPECT_EQ(stub.requisicoes().size(), 0);
}

TEST(ConfiguracaoTransporte, ReadsTheDeploymentSettingsFromTheEnvironment) {
    struct Caso {
        QByteArray limite;
        qint64 esperado;
    };
    // Only a positive integer, surrounding spaces allowed, sets the limit. An empty value, zero, a
    // negative number or text all fall back to kLimitePadrao.
    const QList<Caso> casos{{"", ConfiguracaoTransporte::kLimitePadrao},
                            {"65536", 65536},
                            {" 2048 ", 2048},
                            {"0", ConfiguracaoTransporte::kLimitePadrao},
                            {"-5", ConfiguracaoTransporte::kLimitePadrao},
                            {"muito", ConfiguracaoTransporte::kLimitePadrao}};
    for (const Caso& caso : casos) {
        qputenv("ZERIX_HTTP_LIMITE_RESPOSTA", caso.limite);
        qputenv("ZERIX_HTTP_CA", "/etc/zerix/ca.pem");
        const ConfiguracaoTransporte lida = ConfiguracaoTransporte::doAmbiente();
        EXPECT_EQ(lida.limiteResposta, caso.esperado) << caso.limite.constData();
        EXPECT_EQ(lida.arquivoCa, QStringLiteral("/etc/zerix/ca.pem"));
        // A default-constructed TransporteCurl takes the same values from the environment when it
        // is built.
        EXPECT_EQ(TransporteCurl().configuracao().limiteResposta, caso.esperado);
    }
    qunsetenv("ZERIX_HTTP_LIMITE_RESPOSTA");
    qunsetenv("ZERIX_HTTP_CA");
    // With the variable unset, arquivoCa is null, which the first TLS test shows leaves only the
    // default trust.
    EXPECT_EQ(ConfiguracaoTransporte::doAmbiente().arquivoCa, QString());
}
