// Redirects stay within the configured address, replies that are not HTTP are told apart from a
// wrong address, and the reply's time limit counts from the connection.
#include "platform/http/TransporteCurl.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/Impressao.h"
#include "tests/http/ServidorBruto.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString kSenha = QStringLiteral("s3nh@-Secreta");
const QByteArray kCorpo = R"({"uuid":"uuid-secreto"})";

RespostaRoteirizada redireciona(int status, const QByteArray& destino) {
    RespostaRoteirizada r;
    r.status = status;
    r.cabecalhos = {{"Location", destino}};
    return r;
}

RespostaRoteirizada ok(const QByteArray& corpo) {
    RespostaRoteirizada r;
    r.corpo = corpo;
    return r;
}

RequisicaoHttp postComCredenciais(const QString& url) {
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = url;
    req.corpo = kCorpo;
    req.tipoConteudo = "application/json";
    req.usuarioBasic = QStringLiteral("integrador");
    req.senhaBasic = kSenha;
    return req;
}

} // namespace

// A redirect to another server (another port, another host name, another scheme) is not
// followed, whatever its status: the body and the credentials stay where they were sent.
TEST(TransporteCurlRedirecionamento, NuncaSaiDoEnderecoConfigurado) {
    ServidorStub origem;
    ServidorStub outro;
    outro.responde("POST", "/coleta", ok("{}"));
    outro.responde("GET", "/coleta", ok("{}"));
    const QByteArray emOutraPorta = QStringLiteral("http://127.0.0.1:%1/coleta").arg(outro.porta()).toUtf8();
    const QByteArray emOutroNome = QStringLiteral("http://localhost:%1/coleta").arg(origem.porta()).toUtf8();
    const QByteArray emHttps = QStringLiteral("https://127.0.0.1:%1/coleta").arg(origem.porta()).toUtf8();
    struct Caso {
        int status;
        QByteArray destino;
        QString esperado;
    };
    const QString configurado = QStringLiteral("(http://127.0.0.1:%1)").arg(origem.porta());
    const auto texto = [&](const QString& para) {
        return QStringLiteral(
                   "O servidor 127.0.0.1 redirecionou a requisição para %1, fora do endereço configurado "
                   "%2; a requisição não foi seguida.")
            .arg(para, configurado);
    };
    const QString outraPorta = QStringLiteral("http://127.0.0.1:%1").arg(outro.porta());
    const QList<Caso> casos{
        {301, emOutraPorta, texto(outraPorta)},
        {302, emOutraPorta, texto(outraPorta)},
        {303, emOutraPorta, texto(outraPorta)},
        {307, emOutraPorta, texto(outraPorta)},
        {308, emOutraPorta, texto(outraPorta)},
        {307, emOutroNome, texto(QStringLiteral("http://localhost:%1").arg(origem.porta()))},
        {308, emHttps, texto(QStringLiteral("https://127.0.0.1:%1").arg(origem.porta()))},
        {307, "ftp://127.0.0.1/coleta", texto(QStringLiteral("um endereço inválido"))},
        {307, "//127.0.0.2/coleta", texto(QStringLiteral("http://127.0.0.2:80"))},
    };
    TransporteCurl transporte;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        SCOPED_TRACE(caso.destino.constData());
        origem.responde("POST", "/entrar", redireciona(caso.status, caso.destino));
        const RespostaHttp resp =
            transporte.executa(postComCredenciais(origem.url() + QStringLiteral("/entrar")));
        EXPECT_EQ(resp.erroTransporte, caso.esperado);
        EXPECT_EQ(resp.status, 0);
        EXPECT_TRUE(resp.requisicaoEnviada);
        EXPECT_FALSE(resp.erroTransporte.contains(QStringLiteral("coleta")));
        EXPECT_EQ(origem.requisicoes("POST", "/entrar").size(), 1);
        origem.limpa();
    }
    EXPECT_TRUE(outro.requisicoes().isEmpty());
}

// Within the same address a redirect is followed: 307 and 308 repeat the request as it was,
// 303 (and 301/302 after a POST) asks for the new address with a GET without body.
TEST(TransporteCurlRedirecionamento, DentroDoEnderecoSegueComoOProtocoloManda) {
    struct Caso {
        int status;
        QByteArray metodoSeguido;
        QByteArray corpoSeguido;
    };
    const QList<Caso> casos{
        {307, "POST", kCorpo}, {308, "POST", kCorpo}, {303, "GET", {}}, {302, "GET", {}}, {301, "GET", {}}};
    ServidorStub stub;
    stub.responde("POST", "/novo", ok("post"));
    stub.responde("GET", "/novo", ok("get"));
    TransporteCurl transporte;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        stub.responde("POST", "/antigo", redireciona(caso.status, "/novo?x=1"));
        const RespostaHttp resp =
            transporte.executa(postComCredenciais(stub.url() + QStringLiteral("/antigo")));
        ASSERT_TRUE(resp.respondeu()) << resp.erroTransporte.toStdString();
        EXPECT_EQ(resp.status, 200);
        const QList<RequisicaoGravada> gravadas = stub.requisicoes();
        ASSERT_EQ(gravadas.size(), 2);
        EXPECT_EQ(gravadas[1].metodo, caso.metodoSeguido);
        EXPECT_EQ(gravadas[1].caminho, QByteArray("/novo"));
        EXPECT_EQ(gravadas[1].consulta, QByteArray("x=1"));
        EXPECT_EQ(gravadas[1].corpo, caso.corpoSeguido);
        EXPECT_EQ(gravadas[1].cabecalho("Authorization"), gravadas[0].cabecalho("Authorization"));
        stub.limpa();
    }

    // A PUT keeps its method and body on a 301 or 302.
    stub.responde("PUT", "/antigo", redireciona(302, "/novo"));
    stub.responde("PUT", "/novo", ok("put"));
    RequisicaoHttp put = postComCredenciais(stub.url() + QStringLiteral("/antigo"));
    put.metodo = MetodoHttp::Put;
    EXPECT_EQ(transporte.executa(put).corpo, QByteArray("put"));
    ASSERT_EQ(stub.requisicoes("PUT", "/novo").size(), 1);
    EXPECT_EQ(stub.requisicoes("PUT", "/novo")[0].corpo, kCorpo);
}

// Bytes that are not HTTP are the server's fault, not the setting's; an address that is not HTTP
// is the setting's, and nothing is sent.
TEST(TransporteCurl, RespostaQueNaoEHttpNaoCulpaOEndereco) {
    const QString naoHttp = QStringLiteral("O servidor 127.0.0.1 respondeu fora do protocolo HTTP.");
    ServidorBruto ssh("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", ServidorBruto::Fim::Fecha);
    ServidorBruto smtp("220 correio.exemplo ESMTP pronto\r\n", ServidorBruto::Fim::Fecha);
    ServidorBruto binario(QByteArray("\x16\x03\x01\x00\x05hello", 10), ServidorBruto::Fim::Fecha);
    ServidorBruto semStatus("{\"codigo\":555}\r\n", ServidorBruto::Fim::Fecha);
    struct Caso {
        QString url;
        QString esperado;
        bool enviada;
    };
    const auto em = [](int porta) { return QStringLiteral("http://127.0.0.1:%1/x").arg(porta); };
    const QString invalido = QStringLiteral("O endereço do serviço não é um endereço HTTP ou HTTPS válido.");
    const QList<Caso> casos{
        {em(ssh.porta()), naoHttp, true},
        {em(smtp.porta()), naoHttp, true},
        {em(binario.porta()), naoHttp, true},
        {em(semStatus.porta()), naoHttp, true},
        {QStringLiteral("ftp://127.0.0.1/x"), invalido, false},
        {QStringLiteral("127.0.0.1:8080/x"), invalido, false},
        {QStringLiteral("http:///sem-servidor"), invalido, false},
        {QString(), invalido, false},
    };
    TransporteCurl transporte;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        RequisicaoHttp req = postComCredenciais(caso.url);
        req.tempoLimiteMs = 5000;
        const RespostaHttp resp = transporte.executa(req);
        EXPECT_EQ(resp.erroTransporte, caso.esperado);
        EXPECT_EQ(resp.status, 0);
        EXPECT_EQ(resp.requisicaoEnviada, caso.enviada);
    }
}

// Whether the request left: a refused connection never sent it, a reply or a cut one did.
TEST(TransporteCurl, DizSeARequisicaoSaiu) {
    ServidorStub stub;
    stub.responde("GET", "/ok", ok("{}"));
    ServidorBruto fechaSemResponder({}, ServidorBruto::Fim::Fecha);
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.url = QStringLiteral("http://127.0.0.1:%1/x").arg(PortaLivre());
    EXPECT_FALSE(transporte.executa(req).requisicaoEnviada);
    req.url = QStringLiteral("http://127.0.0.1:%1/x").arg(fechaSemResponder.porta());
    EXPECT_TRUE(transporte.executa(req).requisicaoEnviada);
    req.url = stub.url() + QStringLiteral("/ok");
    EXPECT_TRUE(transporte.executa(req).requisicaoEnviada);
}

// The reply's limit starts once the connection is made; the connection has its own limit.
TEST(TransporteCurl, LimiteDaRespostaContaDaConexao) {
    ServidorBruto mudo({}, ServidorBruto::Fim::Silencia);
    TransporteCurl transporte;

    RequisicaoHttp resposta;
    resposta.url = QStringLiteral("http://127.0.0.1:%1/x").arg(mudo.porta());
    resposta.tempoLimiteConexaoMs = 5000;
    resposta.tempoLimiteMs = 300;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(transporte.executa(resposta).erroTransporte,
              QStringLiteral("O servidor 127.0.0.1 não respondeu em 0,3 segundos."));
    EXPECT_LT(relogio.elapsed(), 5000);

    // The server takes the connection but never finishes the TLS handshake: the connection's
    // limit ends it, however long the reply may take.
    RequisicaoHttp conexao;
    conexao.url = QStringLiteral("https://127.0.0.1:%1/x").arg(mudo.porta());
    conexao.tempoLimiteConexaoMs = 300;
    conexao.tempoLimiteMs = 60000;
    relogio.restart();
    EXPECT_EQ(transporte.executa(conexao).erroTransporte,
              QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1 em 0,3 segundos."));
    EXPECT_LT(relogio.elapsed(), 5000);
}
