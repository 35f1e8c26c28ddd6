// `zerix servicos` from outside (a process on a port the system picks) and the demo base's
// outside-service settings that point at it.
#include "host/DadosDemo.h"
#include "host/servicos/Simulador.h"
#include "platform/http/TransporteCurl.h"
#include "tests/comum/BaseTeste.h"
#include "tests/http/Impressao.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Builds the path to the binary under the folder named by ZERIX_BINARIOS, so every test here runs
// the built program as a separate process.
QString zerix() {
    return QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix"));
}

// Passes the same base the fixture prepared: --pg with the connection string for PostgreSQL,
// otherwise --base with the SQLite folder.
QStringList argumentosBase(const EnderecoBase& endereco) {
    if (endereco.postgres())
        return {QStringLiteral("--pg"), endereco.conexaoPostgres};
    return {QStringLiteral("--base"), endereco.pastaSqlite};
}

// Empty subclass of TesteComBase that only gives these parameterized tests their own suite name.
class Simulador : public TesteComBase {};

// Starts the simulator on port 0, reads the address it announces, calls it twice over HTTP, then
// stops it with SIGTERM and checks the whole log.
TEST_P(Simulador, AnswersSaudeLogsEachCallWithoutItsQueryAndStopsCleanlyOnSigterm) {
    QTemporaryDir estado;
    QProcess processo;
    processo.start(zerix(), argumentosBase(base().endereco())
                                << QStringLiteral("servicos") << QStringLiteral("--porta")
                                << QStringLiteral("0") << QStringLiteral("--estado")
                                << estado.filePath(QStringLiteral("servicos.db")));
    ASSERT_TRUE(processo.waitForStarted(30000));
    QByteArray saida;
    // Output may arrive in pieces, so reading goes on until the first newline; the loop also ends
    // if no data comes within 60 seconds or the process exits, and then the match below fails with
    // both streams printed.
    while (!saida.contains('\n') && processo.waitForReadyRead(60000))
        saida += processo.readAllStandardOutput();
    // The pattern is anchored at the start of output and captures both the full URL and the bare
    // port. With --porta 0 the announced port must be the real one the system chose, hence the
    // check that it is above 0.
    const QRegularExpressionMatch inicio =
        QRegularExpression(QStringLiteral("^Simulador de serviços em (http://127\\.0\\.0\\.1:(\\d+)) "))
            .match(QString::fromUtf8(saida));
    ASSERT_TRUE(inicio.hasMatch()) << saida.toStdString() << processo.readAllStandardError().toStdString();
    const QString url = inicio.captured(1);
    EXPECT_GT(inicio.captured(2).toInt(), 0);

    TransporteCurl transporte;
    RequisicaoHttp req;
    req.url = url + QStringLiteral("/saude?token=SEGREDO-DA-CONSULTA");
    req.usuarioBasic = QStringLiteral("usuario");
    req.senhaBasic = QStringLiteral("SENHA-DO-CABECALHO");
    const RespostaHttp saude = transporte.executa(req);
    EXPECT_EQ(saude.status, 200) << saude.erroTransporte.toStdString();
    // The reply names the base: its description for PostgreSQL, or the folder made absolute for
    // SQLite, even though the command line may have given a relative path.
    const QString baseServida = base().endereco().postgres()
                                    ? base().endereco().descricao()
                                    : QDir(base().endereco().pastaSqlite).absolutePath();
    // This is a plain string comparison, so key order and spacing in the JSON must match exactly.
    EXPECT_EQ(QString::fromUtf8(saude.corpo),
              QStringLiteral(R"({"base":"%1","estado":"%2","servicos":{},"situacao":"ok"})")
                  .arg(baseServida, estado.filePath(QStringLiteral("servicos.db"))));
    EXPECT_EQ(saude.cabecalho("Content-Type"), QByteArray("application/json"));
    // The same request, with its credentials, is sent to a path the simulator does not serve.
    req.url = url + QStringLiteral("/nao-simulado");
    EXPECT_EQ(transporte.executa(req).status, 404);

    // On Unix QProcess::terminate sends SIGTERM, and the process must then end normally with code
    // 0.
    processo.terminate(); // SIGTERM
    ASSERT_TRUE(processo.waitForFinished(30000));
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(processo.exitCode(), 0);
    // The log joins the banner already read with everything else written to stdout before exit.
    const QString log = QString::fromUtf8(saida + processo.readAllStandardOutput());
    // Each call is logged as time with milliseconds, method, path, status and duration; the path
    // appears without its query string.
    EXPECT_TRUE(log.contains(
        QRegularExpression(QStringLiteral("\\n\\d\\d:\\d\\d:\\d\\d\\.\\d{3} GET /saude 200 [\\d.]+ ms\\n"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" GET /nao-simulado 404 "))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Simulador encerrado.\n"))) << log.toStdString();
    // Neither the query token, the Basic password nor the user name may appear anywhere in the
    // log.
    for (const QString& segredo : {QStringLiteral("SEGREDO-DA-CONSULTA"),
                                   QStringLiteral("SENHA-DO-CABECALHO"), QStringLiteral("usuario")})
        EXPECT_FALSE(log.contains(segredo)) << segredo.toStdString();
}

// Each case starts a new process that must exit by itself: code 2 for a usage error, 0 for --help.
// stdout and stderr are joined, so the check does not depend on which stream carries the text.
TEST_P(Simulador, WrongOptionsAreAUsageErrorAndHelpListsTheOptions) {
    struct Caso {
        QStringList opcoes;
        int codigo;
        QString texto;
    };
    const QList<Caso> casos{
        {{QStringLiteral("--porta"), QStringLiteral("x")},
         2,
         QStringLiteral("--porta espera um número de 0 a 65535.")},
        {{QStringLiteral("--porta"), QStringLiteral("70000")},
         2,
         QStringLiteral("--porta espera um número de 0 a 65535.")},
        {{QStringLiteral("--latencia")}, 2, QStringLiteral("--latencia espera um número de milissegundos.")},
        {{QStringLiteral("--cor")}, 2, QStringLiteral("Opção desconhecida de servicos: --cor")},
        {{QStringLiteral("--falha"), QStringLiteral("ravex=418")},
         2,
         QStringLiteral("Falha desconhecida na regra \"ravex=418\": veja servicos --help.")},
        {{QStringLiteral("--falha")}, 2, QStringLiteral("--falha espera uma regra ALVO=TIPO[:ARG][@PCT].")},
        {{QStringLiteral("--semente"), QStringLiteral("-1")},
         2,
         QStringLiteral("--semente espera um número inteiro não negativo.")},
        {{QStringLiteral("--estado")}, 2, QStringLiteral("--estado espera o caminho de um arquivo.")},
        {{QStringLiteral("--help")},
         0,
         QStringLiteral("  corta:N          a resposta é cortada após N bytes")},
        {{QStringLiteral("--help")},
         0,
         QStringLiteral(
             "  GET    /ravex/api/rotas?pDataInicial=...&pDataFinal=..., /ravex/api/rotas/{id}/itens")},
        {{QStringLiteral("--help")},
         0,
         QStringLiteral("  --latencia MS    atrasa cada resposta em MS milissegundos")},
    };
    for (const Caso& caso : casos) {
        QProcess processo;
        processo.start(zerix(), argumentosBase(base().endereco())
                                    << QStringLiteral("servicos") << caso.opcoes);
        // A case that started serving instead of exiting would block here until the 60-second
        // limit and fail.
        ASSERT_TRUE(processo.waitForFinished(60000));
        EXPECT_EQ(processo.exitCode(), caso.codigo) << caso.opcoes.join(' ').toStdString();
        const QString textos =
            QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError());
        EXPECT_TRUE(textos.contains(caso.texto)) << textos.toStdString();
    }
}

// A port already taken is a clear failure, not a hang.
TEST_P(Simulador, PortInUseIsAClearError) {
    QProcess primeiro;
    primeiro.start(zerix(), argumentosBase(base().endereco())
                                << QStringLiteral("servicos") << QStringLiteral("--porta")
                                << QStringLiteral("0"));
    QByteArray saida;
    while (!saida.contains('\n') && primeiro.waitForReadyRead(60000))
        saida += primeiro.readAllStandardOutput();
    const QString porta = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"))
                              .match(QString::fromUtf8(saida))
                              .captured(1);
    ASSERT_FALSE(porta.isEmpty()) << saida.toStdString();

    QProcess segundo;
    // The second instance asks for the port already taken, so it must exit with code 1 and the
    // exact message on stderr.
    segundo.start(zerix(), argumentosBase(base().endereco())
                               << QStringLiteral("servicos") << QStringLiteral("--porta") << porta);
    ASSERT_TRUE(segundo.waitForFinished(20000));
    EXPECT_EQ(segundo.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(segundo.readAllStandardError()),
              QStringLiteral("ERRO: Não foi possível escutar em 127.0.0.1:%1 (a porta está em uso?).\n")
                  .arg(porta));
    // The first instance must still stop cleanly after the failed attempt.
    primeiro.terminate();
    ASSERT_TRUE(primeiro.waitForFinished(30000));
    EXPECT_EQ(primeiro.exitCode(), 0);
}

class ServicosDaDemo : public TesteComBase {};

// Company 1 has e-document parameters and company 2 has none; of the three integration URLs, one
// is NULL.
TEST_P(ServicosDaDemo, EveryOutsideServiceSettingPointsAtTheSimulator) {
    executa(QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')"));
    executa(
        QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Dois')"));
    executa(
        QStringLiteral("INSERT INTO ZERIX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                       "EDOC_USUARIO) VALUES (1, 'https://edoc.exemplo.com.br', 443, 'G1', 'fiscal')"));
    executa(
        QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES "
                       "(1, 'Ravex', 'https://api.ravex.com.br/ravex/api'), "
                       "(2, 'Trafegus', 'http://trafegus.local:8080/ws/?cliente=7'), (3, 'PathFind', NULL)"));

    // The checks below expect port 8765 literally, so they pass only while kPortaPadraoSimulador
    // has that value.
    apontaServicosParaSimulador(banco(), QStringLiteral("http://127.0.0.1:%1").arg(kPortaPadraoSimulador));

    struct Esperado {
        int empresa;
        const char* grupo;
        const char* usuario;
    };
    // Company 1 keeps its group and user and has only host and port replaced. Company 2 is
    // expected to have a row after the call, with group DEMO and an empty user. The host is stored
    // without a port, and the port goes in its own column.
    for (const Esperado& e : {Esperado{1, "G1", "fiscal"}, Esperado{2, "DEMO", ""}}) {
        const auto parametro = [&](const char* coluna) {
            return valor(QStringLiteral("SELECT %1 FROM ZERIX_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E")
                             .arg(QLatin1String(coluna)),
                         {{QStringLiteral(":E"), e.empresa}});
        };
        EXPECT_EQ(parametro("EDOC_HOST").toString(), QStringLiteral("http://127.0.0.1")) << e.empresa;
        EXPECT_EQ(parametro("EDOC_PORTA").toInt(), 8765) << e.empresa;
        EXPECT_EQ(parametro("EDOC_GRUPO").toString(), QLatin1String(e.grupo)) << e.empresa;
        EXPECT_EQ(parametro("EDOC_USUARIO").toString(), QLatin1String(e.usuario)) << e.empresa;
    }
    // Scheme, host and port are replaced while path and query are kept, so row 2 keeps
    // /ws/?cliente=7. The NULL URL becomes the bare simulator address.
    const QList<QPair<int, QString>> urls{{1, QStringLiteral("http://127.0.0.1:8765/ravex/api")},
                                          {2, QStringLiteral("http://127.0.0.1:8765/ws/?cliente=7")},
                                          {3, QStringLiteral("http://127.0.0.1:8765")}};
    for (const auto& [id, url] : urls)
        EXPECT_EQ(
            valor(QStringLiteral("SELECT URL FROM ZERIX_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID"),
                  {{QStringLiteral(":ID"), id}})
                .toString(),
            url)
            << id;
}

} // namespace

// gtest runs TEST_P tests only once their suite is instantiated, which these two lines do for both
// fixtures.
ZERIX_EM_TODOS_OS_BANCOS(Simulador);
ZERIX_EM_TODOS_OS_BANCOS(ServicosDaDemo);
