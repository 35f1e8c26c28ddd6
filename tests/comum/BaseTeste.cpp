#include "tests/comum/BaseTeste.h"

#include "platform/banco/Consulta.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <map>

namespace {

// A connection to the test server's administrative database. CREATE/DROP DATABASE cannot run in
// a transaction: every statement here commits on its own.
class ConexaoAdministrativa {
public:
    ConexaoAdministrativa() : nome_(proximoNome()) { abreConexaoPostgres(BaseTeste::conexaoAdministrativa(), nome_); }
    ~ConexaoAdministrativa() {
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    ConexaoAdministrativa(const ConexaoAdministrativa&) = delete;
    ConexaoAdministrativa& operator=(const ConexaoAdministrativa&) = delete;

    // First column of the first row (null without rows).
    QVariant executa(const QString& sql) {
        QSqlQuery consulta(QSqlDatabase::database(nome_, false));
        if (!consulta.exec(sql))
            throw std::runtime_error(consulta.lastError().text().toStdString());
        return consulta.next() ? consulta.value(0) : QVariant();
    }

private:
    static QString proximoNome() {
        static QAtomicInt contador;
        return QStringLiteral("zerix_teste_admin_%1").arg(contador.fetchAndAddRelaxed(1));
    }
    QString nome_;
};

// One administrative connection for the whole test program, opened on first use and closed when
// the tests end: opening a connection costs about as much as copying the template. Qt connections
// belong to their thread; another thread gets one of its own for the call.
class AdministracaoDoPrograma : public ::testing::Environment {
public:
    void TearDown() override { compartilhada_.reset(); }

    template <typename Acao> static void executa(Acao acao) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ConexaoAdministrativa propria;
            acao(propria);
            return;
        }
        if (!compartilhada_)
            compartilhada_ = std::make_unique<ConexaoAdministrativa>();
        try {
            acao(*compartilhada_);
        } catch (...) {
            compartilhada_.reset(); // the next call starts on a fresh connection
            throw;
        }
    }

private:
    static inline std::unique_ptr<ConexaoAdministrativa> compartilhada_;
};

[[maybe_unused]] ::testing::Environment* const kAdministracao =
    ::testing::AddGlobalTestEnvironment(new AdministracaoDoPrograma);

QString novoNomeBanco() {
    static QAtomicInt contador;
    return QStringLiteral("zerix_teste_%1_%2").arg(QCoreApplication::applicationPid()).arg(contador.fetchAndAddRelaxed(1));
}

void removeBanco(const QString& nome) {
    try {
        AdministracaoDoPrograma::executa([&](ConexaoAdministrativa& admin) {
            admin.executa(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
        });
    } catch (const std::exception&) {
        // A database left behind only costs disk on the test server.
    }
}

// Test databases are copies of a template that already holds the schema: copying is several times
// faster than running the schema script for every test. The template's name carries a digest of
// the script, so a changed schema gets a template of its own. The test programs of a run start
// at once; the first to get the lock makes the template, the others wait for it. A template
// counts only once it is marked as one, which happens after its schema is complete.
constexpr qint64 kTravaModelo = 730020171;

QString criaModeloPostgres() {
    const QByteArray script = BaseHost::scriptEsquema(TipoBanco::PostgreSQL).toUtf8();
    const QString modelo = QStringLiteral("zerix_modelo_%1")
                               .arg(QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha1).toHex().left(16)));
    ConexaoAdministrativa admin;
    admin.executa(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kTravaModelo));
    try {
        const QVariant pronto =
            admin.executa(QStringLiteral("SELECT datistemplate FROM pg_database WHERE datname = '%1'").arg(modelo));
        if (!pronto.toBool()) {
            if (!pronto.isNull()) // left half-made by a run that died
                admin.executa(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(modelo));
            admin.executa(QStringLiteral("CREATE DATABASE %1").arg(modelo));
            BaseHost::cria(EnderecoBase{{}, BaseTeste::conexaoAdministrativa()}.comBancoPostgres(modelo));
            admin.executa(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(modelo));
        }
    } catch (...) {
        admin.executa(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTravaModelo));
        throw;
    }
    admin.executa(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kTravaModelo));
    return modelo;
}

const QString& modeloPostgres() {
    static const QString modelo = criaModeloPostgres();
    return modelo;
}

// A copy needs the template free of sessions; the one that made it may still be on its way out.
void criaBancoDoModelo(const QString& nome) {
    const QString sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(nome, modeloPostgres());
    for (int tentativa = 1;; ++tentativa) {
        try {
            AdministracaoDoPrograma::executa([&](ConexaoAdministrativa& admin) { admin.executa(sql); });
            return;
        } catch (const std::runtime_error& erro) {
            if (tentativa >= 100 || !QString::fromUtf8(erro.what()).contains(QLatin1String("being accessed by other users")))
                throw;
            QThread::msleep(50);
        }
    }
}

QStringList linhasDe(const BancoDados& banco, const QString& tabela) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(tabela).hasMatch())
        throw std::invalid_argument("nome de tabela inválido: " + tabela.toStdString());
    Consulta consulta(banco, QStringLiteral("SELECT * FROM %1").arg(tabela));
    consulta.executa();
    QStringList linhas;
    while (consulta.proxima()) {
        QStringList valores;
        const int colunas = consulta.registro().count();
        for (int i = 0; i < colunas; ++i) {
            const QVariant valor = consulta.valor(i);
            valores << (valor.isNull() ? QStringLiteral("<nulo>") : valor.toString());
        }
        linhas << valores.join(QLatin1Char('|'));
    }
    linhas.sort();
    return linhas;
}

} // namespace

QString BaseTeste::conexaoAdministrativa() { return qEnvironmentVariable("ZERIX_TESTE_PG"); }

BaseTeste::BaseTeste(BancoTeste tipo) {
    if (tipo == BancoTeste::SQLite) {
        endereco_.pastaSqlite = pasta_.filePath(QStringLiteral("base"));
        host_ = BaseHost::cria(endereco_);
        return;
    }
    bancoPostgres_ = novoNomeBanco();
    criaBancoDoModelo(bancoPostgres_);
    endereco_ = EnderecoBase{{}, conexaoAdministrativa()}.comBancoPostgres(bancoPostgres_);
    host_ = BaseHost::abre(endereco_);
}

BaseTeste::~BaseTeste() {
    host_.reset();
    if (!bancoPostgres_.isEmpty())
        removeBanco(bancoPostgres_);
}

std::vector<BancoTeste> BaseTeste::disponiveis() {
    std::vector<BancoTeste> bancos{BancoTeste::SQLite};
    if (!conexaoAdministrativa().isEmpty())
        bancos.push_back(BancoTeste::PostgreSQL);
    return bancos;
}

std::vector<BancoTeste> BaseTeste::soPostgres() {
    if (conexaoAdministrativa().isEmpty())
        return {};
    return {BancoTeste::PostgreSQL};
}

std::string BaseTeste::nome(const ::testing::TestParamInfo<BancoTeste>& info) {
    return info.param == BancoTeste::SQLite ? "SQLite" : "PostgreSQL";
}

void TesteComBase::executa(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros) {
    try {
        Consulta::executa(banco(), sql, parametros);
    } catch (const std::exception& e) {
        FAIL() << "SQL falhou: " << sql.toStdString() << "\n" << e.what();
    }
}

QVariant TesteComBase::valor(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco(), sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0) : QVariant();
}

BancoVazioPostgres::BancoVazioPostgres() : nome_(novoNomeBanco()) {
    AdministracaoDoPrograma::executa(
        [&](ConexaoAdministrativa& admin) { admin.executa(QStringLiteral("CREATE DATABASE %1").arg(nome_)); });
    endereco_ = EnderecoBase{{}, BaseTeste::conexaoAdministrativa()}.comBancoPostgres(nome_);
}

BancoVazioPostgres::~BancoVazioPostgres() { removeBanco(nome_); }

::testing::AssertionResult falhaSemDeixarNada(const BancoDados& banco, const QStringList& tabelas,
                                              const std::function<void()>& acao) {
    std::map<QString, QStringList> antes;
    for (const QString& tabela : tabelas)
        antes[tabela] = linhasDe(banco, tabela);
    try {
        acao();
        return ::testing::AssertionFailure() << "a ação terminou sem erro";
    } catch (const std::exception&) {
        // expected: the action fails
    }
    for (const QString& tabela : tabelas) {
        const QStringList depois = linhasDe(banco, tabela);
        if (depois != antes[tabela])
            return ::testing::AssertionFailure()
                   << tabela.toStdString() << " mudou: antes " << antes[tabela].size() << " linha(s) ["
                   << antes[tabela].join(QStringLiteral("; ")).toStdString() << "], depois " << depois.size()
                   << " linha(s) [" << depois.join(QStringLiteral("; ")).toStdString() << "]";
    }
    return ::testing::AssertionSuccess();
}
