// How the SQLite base writes: without waiting for the disk at each commit (unless
// ZERIX_SQLITE_DURAVEL=1), and still whole on a process kill. A helper process commits rows over
// three schema files in a loop and is killed at random moments, in the middle of commits; every
// round's rows must then be all there or all absent, in every file, and every round it reported
// as committed must be there.
#include "tests/comum/BaseTeste.h"

#include "platform/banco/Consulta.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QThread>

#include <csignal>
#include <sqlite3.h>

namespace {

// The value of "PRAGMA schema.NAME" on the base's session.
QString pragma(const BancoDados& banco, const QString& esquema, const QString& nome) {
    Consulta consulta(banco, QStringLiteral("PRAGMA %1.%2").arg(esquema, nome));
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toString() : QStringLiteral("<nenhum>");
}

class VariavelDeAmbiente {
public:
    VariavelDeAmbiente(const char* nome, const QByteArray& valor) : nome_(nome) { qputenv(nome, valor); }
    ~VariavelDeAmbiente() { qunsetenv(nome_); }

private:
    const char* nome_;
};

// The VFS each attached file goes through, as SQLite reports it.
QString vfsDoArquivo(const BancoDados& banco, const QString& esquema) {
    const QVariant alca = banco.conexao().driver()->handle();
    sqlite3* handle = *static_cast<sqlite3* const*>(alca.data());
    char* nome = nullptr;
    if (sqlite3_file_control(handle, esquema.toUtf8().constData(), SQLITE_FCNTL_VFSNAME, &nome) !=
            SQLITE_OK ||
        !nome)
        return QStringLiteral("<nenhum>");
    const QString texto = QString::fromUtf8(nome);
    sqlite3_free(nome);
    return texto;
}

TEST(GravacaoSqlite, SemEsperarODiscoPorPadraoEEsperandoQuandoPedido) {
    struct Caso {
        const char* duravel; // ZERIX_SQLITE_DURAVEL
        const char* vfs;
    };
    const Caso casos[] = {{"", "zerix-sem-sincronia"}, {"0", "zerix-sem-sincronia"}, {"1", "unix"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string("ZERIX_SQLITE_DURAVEL=") + caso.duravel);
        const VariavelDeAmbiente duravel("ZERIX_SQLITE_DURAVEL", caso.duravel);
        BaseTeste base(BancoTeste::SQLite);
        QStringList arquivos{QStringLiteral("main")};
        arquivos << BaseHost::esquemas();
        for (const QString& arquivo : arquivos) {
            EXPECT_EQ(vfsDoArquivo(base.banco(), arquivo), QLatin1String(caso.vfs)) << arquivo.toStdString();
            // Every file keeps the syncs' setting that makes a commit over several of them atomic.
            EXPECT_NE(pragma(base.banco(), arquivo, QStringLiteral("synchronous")), QStringLiteral("0"))
                << arquivo.toStdString();
        }
    }
}

struct Contagens {
    qint64 pedidos = 0;
    qint64 chaves = 0;
    qint64 historicos = 0;
    qint64 ultimo = 0;
};

qint64 numero(const BancoDados& banco, const QString& sql) {
    Consulta consulta(banco, sql);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0).toLongLong() : -1;
}

Contagens contagens(const BancoDados& banco) {
    return {
        numero(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO")),
        numero(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 77")),
        numero(banco, QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE")),
        numero(banco, QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL_PEDIDO), 0) FROM ZERIX_VEN.PEDIDO"))};
}

TEST(GravacaoSqlite, ProcessoMortoNoMeioDosCommitsDeixaCadaCommitInteiroEmTodosOsArquivos) {
    BaseTeste base(BancoTeste::SQLite);
    const QString pasta = base.endereco().pastaSqlite;
    const QString auxiliar =
        QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/commits_auxiliar"));
    qint64 relatados = 0;
    for (int rodada = 0; rodada < 12; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        QProcess processo;
        processo.start(auxiliar, {pasta});
        ASSERT_TRUE(processo.waitForStarted());
        // Let it commit for a while, then kill it wherever it is.
        ASSERT_TRUE(processo.waitForReadyRead(30000)) << processo.readAllStandardError().toStdString();
        QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
        ::kill(static_cast<pid_t>(processo.processId()), SIGKILL);
        ASSERT_TRUE(processo.waitForFinished(30000));
        EXPECT_EQ(processo.exitStatus(), QProcess::CrashExit)
            << processo.readAllStandardError().toStdString();
        const QList<QByteArray> linhas = processo.readAllStandardOutput().split('\n');
        for (const QByteArray& linha : linhas)
            if (!linha.isEmpty())
                relatados = std::max(relatados, linha.toLongLong());

        const std::unique_ptr<BaseHost> depois = BaseHost::abre(base.endereco());
        const Contagens c = contagens(depois->banco());
        EXPECT_EQ(c.pedidos, c.ultimo);
        EXPECT_EQ(c.chaves, c.pedidos);
        EXPECT_EQ(c.historicos, c.pedidos);
        EXPECT_GE(c.ultimo, relatados); // a commit that returned survives the kill
        for (const QString& esquema : BaseHost::esquemas())
            EXPECT_EQ(pragma(depois->banco(), esquema, QStringLiteral("integrity_check")),
                      QStringLiteral("ok"))
                << esquema.toStdString();
    }
    EXPECT_GT(relatados, 12);
}

} // namespace
