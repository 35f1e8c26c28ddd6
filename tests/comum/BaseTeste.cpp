#include "tests/comum/BaseTeste.h"

#include "platform/banco/Consulta.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString conexaoAdministrativa() { return qEnvironmentVariable("ZERIX_TESTE_PG"); }

// Runs one statement on the administrative database (CREATE/DROP DATABASE cannot run in a
// transaction, so each gets a connection of its own).
void executaAdministrativo(const QString& sql) {
    const QString nome = QStringLiteral("zerix_teste_admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        EnderecoBase endereco{{}, conexaoAdministrativa()};
        static const QRegularExpression par(QStringLiteral("(\\w+)=(\\S*)"));
        for (auto it = par.globalMatch(endereco.conexaoPostgres); it.hasNext();) {
            const auto achado = it.next();
            const QString chave = achado.captured(1);
            const QString valor = achado.captured(2);
            if (chave == QLatin1String("host"))
                db.setHostName(valor);
            else if (chave == QLatin1String("port"))
                db.setPort(valor.toInt());
            else if (chave == QLatin1String("user"))
                db.setUserName(valor);
            else if (chave == QLatin1String("password"))
                db.setPassword(valor);
            else if (chave == QLatin1String("dbname"))
                db.setDatabaseName(valor);
        }
        if (!db.open())
            throw std::runtime_error("servidor PostgreSQL de teste inacessível: " + db.lastError().text().toStdString());
        QSqlQuery consulta(db);
        if (!consulta.exec(sql))
            throw std::runtime_error(consulta.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(nome);
}

QString comBanco(const QString& conexao, const QString& banco) {
    QString texto = conexao;
    static const QRegularExpression dbname(QStringLiteral("dbname=\\S*"));
    texto.remove(dbname);
    return texto.trimmed() + QStringLiteral(" dbname=") + banco;
}

} // namespace

BaseTeste::BaseTeste(BancoTeste tipo) {
    if (tipo == BancoTeste::SQLite) {
        endereco_.pastaSqlite = pasta_.filePath(QStringLiteral("base"));
    } else {
        static QAtomicInt contador;
        bancoPostgres_ = QStringLiteral("zerix_teste_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(contador.fetchAndAddRelaxed(1));
        executaAdministrativo(QStringLiteral("CREATE DATABASE %1").arg(bancoPostgres_));
        endereco_.conexaoPostgres = comBanco(conexaoAdministrativa(), bancoPostgres_);
    }
    host_ = BaseHost::cria(endereco_);
}

BaseTeste::~BaseTeste() {
    host_.reset();
    if (!bancoPostgres_.isEmpty()) {
        try {
            executaAdministrativo(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bancoPostgres_));
        } catch (const std::exception&) {
            // A database left behind only costs disk on the test server.
        }
    }
}

std::vector<BancoTeste> BaseTeste::disponiveis() {
    std::vector<BancoTeste> bancos{BancoTeste::SQLite};
    if (!conexaoAdministrativa().isEmpty())
        bancos.push_back(BancoTeste::PostgreSQL);
    return bancos;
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
