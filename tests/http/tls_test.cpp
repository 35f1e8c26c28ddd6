// Certificates are always verified; a deployment's own CA bundle is the only way to trust more.
#include "platform/http/TransporteCurl.h"
#include "tests/http/Impressao.h"

#include <httplib.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A self-signed certificate for 127.0.0.1 made with the openssl command.
bool geraCertificado(const QString& certificado, const QString& chave) {
    // Waits up to 60 seconds. Failing to start, a crash or a non-zero exit all return false, which
    // the tests turn into an ASSERT failure.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

// A fresh self-signed certificate and its key in a temporary folder.
struct CertificadoTeste {
    // Members are initialised in declaration order. The folder must exist before the two paths are
    // built from it, and both paths must be set before valido runs openssl; reordering the fields
    // breaks this. valido is false if either the folder or openssl fails.
    QTemporaryDir pasta;
    QString certificado = pasta.filePath(QStringLiteral("servidor.pem"));
    QString chave = pasta.filePath(QStringLiteral("chave.pem"));
    bool valido = pasta.isValid() && geraCertificado(certificado, chave);
};

// An HTTPS server on 127.0.0.1 with the given certificate, answering GET /saude; POST /entrar
// redirects (307) to the same host and port over plain http.
class ServidorTls {
public:
    ServidorTls(const QString& certificado, const QString& chave)
        : servidor_(certificado.toLocal8Bit().constData(), chave.toLocal8Bit().constData()) {
        servidor_.Get("/saude", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"situacao":"ok"})", "application/json");
        });
        // Runs on the server thread while the test reads the count, which is why entradas_ is
        // atomic. The redirect keeps host, port and path and changes only the scheme.
        servidor_.Post("/entrar", [this](const httplib::Request&, httplib::Response& res) {
            ++entradas_;
            res.status = 307;
            res.set_header("Location", "http://127.0.0.1:" + std::to_string(porta_) + "/entrar");
        });
        // Binding before the thread starts fixes porta_ before any handler can use it in the
        // Location header. A port that is not positive makes valido() false.
        porta_ = servidor_.bind_to_any_port("127.0.0.1");
        linha_ = std::thread([this] { servidor_.listen_after_bind(); });
        // Waits until the listen loop is running, so the first request cannot reach the port
        // before the server serves it.
        while (!servidor_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() must come before join(), because listen_after_bind only returns once the server is
    // stopped.
    ~ServidorTls() {
        servidor_.stop();
        linha_.join();
    }
    bool valido() const { return servidor_.is_valid() && porta_ > 0; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/saude").arg(porta_); }
    QString urlEntrada() const { return QStringLiteral("https://127.0.0.1:%1/entrar").arg(porta_); }
    int entradas() const { return entradas_; }

private:
    httplib::SSLServer servidor_;
    int porta_ = 0;
    std::atomic<int> entradas_{0};
    std::thread linha_;
};

} // namespace

TEST(TransporteCurlTls, SelfSignedCertificateIsRefusedUnlessTheDeploymentTrustsIt) {
    const CertificadoTeste gerado;
    ASSERT_TRUE(gerado.valido);
    const QString& certificado = gerado.certificado;
    const QString& chave = gerado.chave;
    ServidorTls servidor(certificado, chave);
    ASSERT_TRUE(servidor.valido());

    RequisicaoHttp req;
    req.url = servidor.url();
    req.tokenBearer = QStringLiteral("token-que-nao-aparece");

    // An explicitly empty configuration has no CA file, so the self-signed certificate is refused.
    // Status stays 0, and the message names the host but not the bearer token.
    TransporteCurl padrao{ConfiguracaoTransporte{}};
    const RespostaHttp recusada = padrao.executa(req);
    EXPECT_EQ(
        recusada.erroTransporte,
        QStringLiteral("O certificado do servidor 127.0.0.1 não é confiável: certificado autoassinado."));
    EXPECT_EQ(recusada.status, 0);

    // The default-constructed transport reads ZERIX_HTTP_CA when it is built. Unsetting the
    // variable right afterwards leaves confiando trusting the certificate while keeping it out of
    // the environment for later tests.
    qputenv("ZERIX_HTTP_CA", certificado.toLocal8Bit());
    TransporteCurl confiando;
    qunsetenv("ZERIX_HTTP_CA");
    const RespostaHttp aceita = confiando.executa(req);
    EXPECT_TRUE(aceita.sucesso()) << aceita.erroTransporte.toStdString();
    EXPECT_EQ(aceita.corpo, QByteArray(R"({"situacao":"ok"})"));

    // The name in the certificate is checked too: "localhost" is not the 127.0.0.1 it names.
    req.url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    // The CA is still trusted, but "localhost" matches no name in the certificate, so no reply is
    // received at all.
    const RespostaHttp outroNome = confiando.executa(req);
    EXPECT_FALSE(outroNome.respondeu());
    EXPECT_EQ(outroNome.erroTransporte,
              QStringLiteral("O certificado do servidor localhost não é confiável: o "
                             "nome do servidor não confere com o certificado."));
}

TEST(TransporteCurlTls, UnreadableCaBundleIsAClearError) {
    const CertificadoTeste gerado;
    ASSERT_TRUE(gerado.valido);
    const QString& certificado = gerado.certificado;
    const QString& chave = gerado.chave;
    ServidorTls servidor(certificado, chave);

    ConfiguracaoTransporte configuracao;
    // The file is never created in the temporary folder, so the CA bundle cannot be read. The
    // error names the setting and the host instead of a generic TLS failure.
    configuracao.arquivoCa = gerado.pasta.filePath(QStringLiteral("nao-existe.pem"));
    TransporteCurl transporte(configuracao);
    RequisicaoHttp req;
    req.url = servidor.url();
    EXPECT_EQ(
        transporte.executa(req).erroTransporte,
        QStringLiteral("O arquivo de autoridades certificadoras da configuração (ZERIX_HTTP_CA) não pôde "
                       "ser lido; a conexão segura com o servidor 127.0.0.1 não foi feita."));
}

// A password posted over https never follows a redirect to plain http, not even on the same host
// and port.
TEST(TransporteCurlTls, RedirecionamentoParaHttpNaoEhSeguido) {
    const CertificadoTeste gerado;
    ASSERT_TRUE(gerado.valido);
    const QString& certificado = gerado.certificado;
    const QString& chave = gerado.chave;
    ServidorTls servidor(certificado, chave);
    ASSERT_TRUE(servidor.valido());

    ConfiguracaoTransporte configuracao;
    // The CA is trusted here, so the TLS handshake succeeds and the only thing left to refuse is
    // the https-to-http redirect.
    configuracao.arquivoCa = certificado;
    TransporteCurl transporte(configuracao);
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = servidor.urlEntrada();
    req.formulario = {{QStringLiteral("username"), QStringLiteral("integrador")},
                      {QStringLiteral("password"), QStringLiteral("s3nh@-Secreta")}};
    const RespostaHttp resp = transporte.executa(req);
    // The port comes from the server's own URL, so the expected message matches whichever port the
    // server bound.
    const QString porta = QString::number(QUrl(servidor.urlEntrada()).port());
    EXPECT_EQ(
        resp.erroTransporte,
        QStringLiteral("O servidor 127.0.0.1 redirecionou a requisição para http://127.0.0.1:%1, fora do "
                       "endereço configurado (https://127.0.0.1:%1); a requisição não foi seguida.")
            .arg(porta));
    EXPECT_EQ(resp.status, 0);
    // The form reached the handler exactly once. The 307 to plain http was not followed, and the
    // error repeats no form field.
    EXPECT_EQ(servidor.entradas(), 1);
}
