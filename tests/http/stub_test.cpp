// The recording stub the suites of the outside services rely on: scripted answers, recording.
#include "tests/http/Impressao.h"

#include "platform/http/TransporteCurl.h"
#include "tests/comum/ServidorStub.h"

#include <gtest/gtest.h>

namespace {

// Leaves the method at RequisicaoHttp's default, which reaches the stub as GET: the "/a" GET
// script in RecordsEveryRequestUntilCleared answers these calls.
RespostaHttp get(TransporteHttp& transporte, const QString& url) {
    RequisicaoHttp req;
    req.url = url;
    return transporte.executa(req);
}

// Sets an explicit text/plain type so the tests can check that the stub sends that Content-Type
// back.
RespostaRoteirizada texto(int status, const QByteArray& corpo) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    r.tipoConteudo = "text/plain";
    return r;
}

} // namespace

TEST(ServidorStub, AnswersInOrderAndRepeatsTheLastAnswer) {
    ServidorStub stub;
    // Answers are used one per request, and the last one is repeated after the list runs out. That
    // is why the third expected pair repeats the second answer.
    stub.responde("GET", "/token", {texto(500, "primeira"), texto(200, "segunda")});
    TransporteCurl transporte;
    const QList<QPair<int, QByteArray>> esperadas{{500, "primeira"}, {200, "segunda"}, {200, "segunda"}};
    for (const auto& [status, corpo] : esperadas) {
        const RespostaHttp resposta = get(transporte, stub.url() + QStringLiteral("/token"));
        EXPECT_EQ(resposta.status, status);
        EXPECT_EQ(resposta.corpo, corpo);
        EXPECT_EQ(resposta.cabecalho("Content-Type"), QByteArray("text/plain"));
    }
}

TEST(ServidorStub, ComputedAnswersSeeTheRequestAndUnscriptedPathsGet404) {
    ServidorStub stub;
    // The computed answer echoes method, path, query and body. The expected "POST
    // /eco?a=1&b=%C3%A7 corpo" shows that the recorded query stays percent-encoded.
    stub.respondeCom("POST", "/eco", [](const RequisicaoGravada& r) {
        return texto(201, r.metodo + ' ' + r.caminho + '?' + r.consulta + ' ' + r.corpo);
    });
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = stub.url() + QStringLiteral("/eco?a=1&b=%C3%A7");
    req.corpo = "corpo";
    req.tipoConteudo = "text/plain";
    const RespostaHttp eco = transporte.executa(req);
    EXPECT_EQ(eco.status, 201);
    EXPECT_EQ(eco.corpo, QByteArray("POST /eco?a=1&b=%C3%A7 corpo"));

    // Same path, another method: not scripted.
    EXPECT_EQ(get(transporte, stub.url() + QStringLiteral("/eco")).status, 404);
}

TEST(ServidorStub, RecordsEveryRequestUntilCleared) {
    ServidorStub stub;
    stub.responde("GET", "/a", texto(200, "a"));
    TransporteCurl transporte;
    get(transporte, stub.url() + QStringLiteral("/a?x=1"));
    get(transporte, stub.url() + QStringLiteral("/b"));
    get(transporte, stub.url() + QStringLiteral("/a"));

    // With no filter, every request is returned in arrival order, including the unscripted "/b"
    // that got a 404.
    const auto todas = stub.requisicoes();
    ASSERT_EQ(todas.size(), 3);
    EXPECT_EQ(todas[0].consulta, QByteArray("x=1"));
    EXPECT_EQ(todas[1].caminho, QByteArray("/b"));
    EXPECT_EQ(todas[2].consulta, QByteArray());
    // The filter matches method and path only, ignoring the query, so both "/a?x=1" and "/a"
    // count: 2.
    EXPECT_EQ(stub.requisicoes("GET", "/a").size(), 2);
    EXPECT_EQ(todas[0].cabecalho("host"), ("127.0.0.1:" + QByteArray::number(stub.porta())));
    // Recorded headers hold only what the client sent. No connection metadata named REMOTE_* or
    // LOCAL_* appears among them.
    for (const auto& cabecalho : todas[0].cabecalhos)
        EXPECT_FALSE(cabecalho.first.startsWith("REMOTE_") || cabecalho.first.startsWith("LOCAL_"))
            << cabecalho.first.constData();

    // limpa() empties the recording but keeps the scripts, as the next call shows.
    stub.limpa();
    EXPECT_EQ(stub.requisicoes().size(), 0);
    EXPECT_EQ(get(transporte, stub.url() + QStringLiteral("/a")).corpo, QByteArray("a")); // the script stays
}
