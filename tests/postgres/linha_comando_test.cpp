// zerix --pg as a child process: bad servers and bases give a Portuguese message naming the server
// and exit 1; the password of the connection text never shows in the output nor in the process's
// command line.
#include "platform/banco/Consulta.h"
#include "tests/comum/BaseTeste.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kSenha = QStringLiteral("Senha-Secreta-7319");

struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
    QString tudo() const { return saida + erros; }
};

QString programaZerix() { return qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"); }

Resultado zerix(const QStringList& argumentos) {
    QProcess processo;
    processo.start(programaZerix(), argumentos);
    processo.waitForFinished(120000);
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
}

QString comSenha(const EnderecoBase& endereco) { return endereco.conexaoPostgres + QStringLiteral(" password=") + kSenha; }

// ---------------------------------------------------------------- without a server

struct CasoSemServidor {
    const char* nome;
    QString conexao;
    QStringList comando;
    QString inicioDoErro;
};

TEST(ZerixPostgresSemServidor, ServidorInacessivelOuTextoInvalidoSaiComUmENomeiaOServidor) {
    QTemporaryDir semServidor; // a socket folder where no server listens
    const QString pasta = semServidor.path();
    const std::vector<CasoSemServidor> casos{
        {"porta fechada", "host=127.0.0.1 port=1 dbname=vendas user=ana password=" + kSenha, {"sql", "SELECT 1"},
         QStringLiteral("ERRO: Não foi possível conectar ao servidor PostgreSQL 127.0.0.1:1 (banco \"vendas\").")},
        {"init na porta fechada", "postgresql://ana:" + kSenha + "@127.0.0.1:1/vendas", {"init", "--demo"},
         QStringLiteral("ERRO: Não foi possível conectar ao servidor PostgreSQL 127.0.0.1:1 (banco \"vendas\").")},
        {"pasta de socket sem servidor", "host=" + pasta + " dbname=zerix user=ana password=" + kSenha, {"console"},
         QStringLiteral("ERRO: Não foi possível conectar ao servidor PostgreSQL %1:5432 (banco \"zerix\").").arg(pasta)},
        {"texto ilegível", "host=127.0.0.1 password " + kSenha, {"sql", "SELECT 1"},
         QStringLiteral("ERRO: O texto de conexão PostgreSQL não é válido.")},
        {"ponto e vírgula numa opção", "host=127.0.0.1 options='-c a=1;b' password=" + kSenha, {"sql", "SELECT 1"},
         QStringLiteral("ERRO: O texto de conexão PostgreSQL não pode ter ';' no valor de options.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Resultado r = zerix(QStringList{QStringLiteral("--pg"), caso.conexao} + caso.comando);
        EXPECT_EQ(r.codigo, 1) << r.tudo().toStdString();
        EXPECT_TRUE(r.erros.startsWith(caso.inicioDoErro)) << r.erros.toStdString();
        EXPECT_FALSE(r.tudo().contains(kSenha)) << r.tudo().toStdString();
    }
}

TEST(ZerixPostgresSemServidor, UsoIncorretoDaOpcaoSaiComDois) {
    const std::vector<std::pair<QStringList, QString>> casos{
        {{"--pg", "", "sql", "SELECT 1"}, QStringLiteral("--pg espera um texto de conexão PostgreSQL.")},
        {{"--pg", "   ", "sql", "SELECT 1"}, QStringLiteral("--pg espera um texto de conexão PostgreSQL.")},
        {{"--base", "demo", "--pg", "host=x password=" + kSenha, "sql", "SELECT 1"},
         QStringLiteral("Use --base ou --pg, não os dois.")},
        {{"--pg"}, QStringLiteral("Falta o valor de --pg.")},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Resultado r = zerix(argumentos);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.erros.startsWith(mensagem)) << r.erros.toStdString();
        EXPECT_FALSE(r.tudo().contains(kSenha));
    }
}

// ---------------------------------------------------------------- on the test server

class ZerixPostgres : public TesteComBase {};

TEST_P(ZerixPostgres, BancoInexistenteUsuarioInexistenteOuBancoQueNaoEBaseSaemComUm) {
    const EnderecoBase admin{{}, BaseTeste::conexaoAdministrativa()};
    const QString servidor = base().endereco().servidorPostgres();
    const struct {
        const char* nome;
        QString conexao;
        QString erro;
    } casos[] = {
        {"banco inexistente", comSenha(base().endereco().comBancoPostgres(QStringLiteral("zerix_nao_existe"))),
         QStringLiteral("ERRO: O banco \"zerix_nao_existe\" não existe no servidor PostgreSQL %1.").arg(servidor)},
        {"usuário inexistente", comSenha(base().endereco()) + QStringLiteral(" user=zerix_papel_que_nao_existe"),
         QStringLiteral("ERRO: O servidor PostgreSQL %1 recusou o usuário \"zerix_papel_que_nao_existe\" ou a senha.")
             .arg(servidor)},
        {"banco que não é base do Zerix", comSenha(admin),
         QStringLiteral("ERRO: O banco \"%1\" do servidor PostgreSQL %2 não é uma base do Zerix.")
             .arg(admin.bancoPostgres(), servidor)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const QStringList& comando : {QStringList{"sql", "SELECT 1"}, QStringList{"console"}}) {
            const Resultado r = zerix(QStringList{QStringLiteral("--pg"), caso.conexao} + comando);
            EXPECT_EQ(r.codigo, 1) << r.tudo().toStdString();
            EXPECT_TRUE(r.erros.startsWith(caso.erro)) << r.erros.toStdString();
            EXPECT_FALSE(r.tudo().contains(kSenha)) << r.tudo().toStdString();
        }
    }
}

TEST_P(ZerixPostgres, InitNumBancoQueJaTemOEsquemaRecusaSemMexerNele) {
    executa("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Fica')");
    const Resultado r = zerix({"--pg", comSenha(base().endereco()), "init"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("já tem esquemas do Zerix"))) << r.erros.toStdString();
    EXPECT_FALSE(r.tudo().contains(kSenha));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_FIS.EMPRESA").toInt(), 1);
}

TEST_P(ZerixPostgres, ComandosQueFuncionamNaoMostramASenha) {
    BancoVazioPostgres vazio;
    const QString conexao = comSenha(vazio.endereco());
    const Resultado init = zerix({"--pg", conexao, "init", "--demo"});
    ASSERT_EQ(init.codigo, 0) << init.tudo().toStdString();
    EXPECT_EQ(init.saida.trimmed(), QStringLiteral("Base criada em %1 com dados de demonstração.")
                                        .arg(vazio.endereco().descricao()));

    const std::vector<std::pair<QStringList, int>> comandos{
        {{"sql", "--json", "SELECT COUNT(*) N FROM ZERIX_FIS.EMPRESA"}, 0},
        {{"sql", "SELECT * FROM ZERIX_VEN.TABELA_QUE_NAO_EXISTE"}, 1}, // the database's own message
        {{"comando-que-nao-existe", "--empresa", "1"}, 2},           // goes through DBSync first
    };
    for (const auto& [comando, codigo] : comandos) {
        SCOPED_TRACE(comando.join(' ').toStdString());
        const Resultado r = zerix(QStringList{"--pg", conexao} + comando);
        EXPECT_EQ(r.codigo, codigo) << r.tudo().toStdString();
        EXPECT_FALSE(r.tudo().contains(kSenha)) << r.tudo().toStdString();
    }
}

TEST_P(ZerixPostgres, ASenhaSaiDaLinhaDeComandoDoProcesso) {
    const QString conexao = comSenha(base().endereco()) + QStringLiteral(" application_name=zerix_linha_comando");
    QProcess processo;
    processo.start(programaZerix(), {"--pg", conexao, "sql", "SELECT pg_sleep(30) FROM DUAL"});
    ASSERT_TRUE(processo.waitForStarted());
    // Wait until the child is connected and sleeping in its statement: it has read its options by then.
    bool conectado = false;
    for (int tentativa = 0; tentativa < 600 && !conectado; ++tentativa) {
        conectado = valor("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = 'zerix_linha_comando' "
                          "AND wait_event = 'PgSleep'")
                        .toInt() > 0;
        if (!conectado)
            QThread::msleep(100);
    }
    QFile linha(QStringLiteral("/proc/%1/cmdline").arg(processo.processId()));
    const bool aberta = linha.open(QIODevice::ReadOnly);
    const QByteArray texto = aberta ? linha.readAll() : QByteArray();
    executa("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'zerix_linha_comando'");
    processo.waitForFinished(60000);
    ASSERT_TRUE(conectado);
    ASSERT_TRUE(aberta);
    EXPECT_FALSE(texto.contains(kSenha.toLocal8Bit())) << texto.toStdString();
    EXPECT_TRUE(texto.contains("password=******************")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(base().endereco().bancoPostgres().toLocal8Bit())) << texto.toStdString();
}

ZERIX_SO_NO_POSTGRES(ZerixPostgres);

} // namespace
