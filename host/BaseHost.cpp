#include "host/BaseHost.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
const QString kArquivoPrincipal = QStringLiteral("ZERIX_BASE.db");
const QString kSqlVersao = QStringLiteral("SELECT VERSAO FROM ZERIX.ZERIX_VERSAO_ESQUEMA");

QString novoNomeConexao() {
    static QAtomicInt contador;
    return QStringLiteral("zerix_host_%1").arg(contador.fetchAndAddRelaxed(1));
}

// libpq "key=value" pairs; values may be quoted with single quotes.
QMap<QString, QString> lePares(const QString& texto) {
    QMap<QString, QString> pares;
    static const QRegularExpression par(QStringLiteral("(\\w+)\\s*=\\s*('((?:[^'\\\\]|\\\\.)*)'|\\S*)"));
    for (auto it = par.globalMatch(texto); it.hasNext();) {
        const auto achado = it.next();
        pares.insert(achado.captured(1).toLower(),
                     achado.captured(3).isNull() ? achado.captured(2) : achado.captured(3));
    }
    return pares;
}

QString lerArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1.").arg(caminho));
    return QString::fromUtf8(arquivo.readAll());
}
} // namespace

QString EnderecoBase::descricao() const {
    if (!postgres())
        return pastaSqlite;
    const auto pares = lePares(conexaoPostgres);
    QString servidor = pares.value(QStringLiteral("host"), QStringLiteral("localhost"));
    if (pares.contains(QStringLiteral("port")))
        servidor += QLatin1Char(':') + pares.value(QStringLiteral("port"));
    return QStringLiteral("%1/%2").arg(servidor, pares.value(QStringLiteral("dbname")));
}

const QStringList& BaseHost::esquemas() {
    static const QStringList lista{QStringLiteral("ZERIX"),     QStringLiteral("ZERIX_VEN"), QStringLiteral("ZERIX_FIS"),
                                   QStringLiteral("ZERIX_MAT"), QStringLiteral("ZERIX_FIN"), QStringLiteral("ZERIX_FRO"),
                                   QStringLiteral("ZERIX_NFE"), QStringLiteral("ZERIX_RH")};
    return lista;
}

QString BaseHost::scriptEsquema(TipoBanco tipo) {
    const QString arquivo = tipo == TipoBanco::PostgreSQL ? QStringLiteral(":/zerix/schema/postgres.sql")
                                                          : QStringLiteral(":/zerix/schema/sqlite.sql");
    return lerArquivo(arquivo);
}

BaseHost::BaseHost(EnderecoBase endereco, QString nomeConexao, TipoBanco tipo)
    : endereco_(std::move(endereco)), banco_(std::move(nomeConexao), Dialeto(tipo)) {}

BaseHost::~BaseHost() {
    const QString nome = banco_.nomeConexao();
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

std::unique_ptr<BaseHost> BaseHost::abre(const EnderecoBase& endereco) {
    const TipoBanco tipo = endereco.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    if (!endereco.postgres() && !QFileInfo::exists(QDir(endereco.pastaSqlite).filePath(kArquivoPrincipal)))
        throw Erro(QStringLiteral("A pasta %1 não contém uma base do Zerix. Crie-a com \"zerix --base %1 init\".")
                       .arg(endereco.pastaSqlite));
    std::unique_ptr<BaseHost> base(new BaseHost(endereco, novoNomeConexao(), tipo));
    base->conecta();
    base->verificaVersao();
    return base;
}

std::unique_ptr<BaseHost> BaseHost::cria(const EnderecoBase& endereco) {
    const TipoBanco tipo = endereco.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    const QDir pasta(endereco.pastaSqlite);
    bool pastaCriada = false;
    if (!endereco.postgres()) {
        if (pasta.exists(kArquivoPrincipal))
            throw Erro(QStringLiteral("A pasta %1 já contém uma base do Zerix.").arg(endereco.pastaSqlite));
        pastaCriada = !pasta.exists();
        if (!QDir().mkpath(pasta.absolutePath()))
            throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(endereco.pastaSqlite));
    }
    std::unique_ptr<BaseHost> base(new BaseHost(endereco, novoNomeConexao(), tipo));
    try {
        base->conecta();
        if (tipo == TipoBanco::PostgreSQL) {
            Consulta existe(base->banco(), QStringLiteral("SELECT COUNT(*) N FROM information_schema.schemata "
                                                          "WHERE schema_name = 'zerix_ven'"));
            existe.executa().proxima();
            if (existe.numero(QStringLiteral("N")) > 0)
                throw Erro(QStringLiteral("O banco %1 já contém uma base do Zerix.").arg(endereco.descricao()));
        }
        base->executaScript(scriptEsquema(tipo));
        base->verificaVersao();
    } catch (...) {
        base.reset();
        if (!endereco.postgres()) {
            for (const QString& esquema : esquemas())
                QFile::remove(pasta.filePath(esquema + QStringLiteral(".db")));
            QFile::remove(pasta.filePath(kArquivoPrincipal));
            if (pastaCriada)
                QDir().rmdir(pasta.absolutePath());
        }
        throw;
    }
    return base;
}

void BaseHost::conecta() {
    if (banco_.dialeto().tipo() == TipoBanco::PostgreSQL)
        conectaPostgres();
    else
        conectaSqlite();
}

void BaseHost::conectaSqlite() {
    const QDir pasta(endereco_.pastaSqlite);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), banco_.nomeConexao());
    db.setDatabaseName(pasta.filePath(kArquivoPrincipal));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw Erro(QStringLiteral("Não foi possível abrir a base %1: %2").arg(endereco_.pastaSqlite, db.lastError().text()));
    const QVariant alca = db.driver()->handle();
    sqlite3* handle = alca.isValid() && qstrcmp(alca.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(alca.data())
                                                                                   : nullptr;
    if (!handle)
        throw Erro(QStringLiteral("O driver SQLite do Qt não expõe a conexão."));
    // Rollback journal (not WAL): a transaction over several attached files commits atomically.
    for (const QString& esquema : esquemas())
        Consulta::executa(banco_, QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(esquema),
                          {{QStringLiteral(":arquivo"), pasta.filePath(esquema + QStringLiteral(".db"))}});
    registraRotinasSqlite(handle, &estado_);
    registraPacotesSqlite(handle);
}

void BaseHost::conectaPostgres() {
    const auto pares = lePares(endereco_.conexaoPostgres);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), banco_.nomeConexao());
    db.setHostName(pares.value(QStringLiteral("host")));
    db.setDatabaseName(pares.value(QStringLiteral("dbname")));
    db.setUserName(pares.value(QStringLiteral("user")));
    db.setPassword(pares.value(QStringLiteral("password")));
    if (pares.contains(QStringLiteral("port")))
        db.setPort(pares.value(QStringLiteral("port")).toInt());
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        // The driver's text may echo the connection string; name only the server.
        throw Erro(QStringLiteral("Não foi possível conectar ao servidor PostgreSQL %1.").arg(endereco_.descricao()));
    }
    Consulta::executa(banco_, QStringLiteral("SET client_min_messages = warning"));
}

void BaseHost::verificaVersao() {
    int versao = -1;
    try {
        Consulta consulta(banco_, kSqlVersao);
        consulta.executa();
        if (consulta.proxima())
            versao = consulta.valor(QStringLiteral("VERSAO")).toInt();
    } catch (const ErroBanco&) {
        throw Erro(QStringLiteral("%1 não é uma base do Zerix.").arg(endereco_.descricao()));
    }
    if (versao != kVersaoEsquema)
        throw Erro(QStringLiteral("A base %1 tem a versão de esquema %2; este Zerix usa a versão %3.")
                       .arg(endereco_.descricao())
                       .arg(versao)
                       .arg(kVersaoEsquema));
}

void BaseHost::defineDesvioRelogio(qint64 segundos) {
    estado_.desvioRelogioSegundos = segundos;
    if (banco_.dialeto().tipo() == TipoBanco::PostgreSQL)
        Consulta::executa(banco_, QStringLiteral("SELECT set_config('zerix.desvio_relogio', :segundos, false)"),
                          {{QStringLiteral(":segundos"), QString::number(segundos)}});
}

void BaseHost::executaScript(const QString& script) { executaNativo(script.toUtf8()); }

void BaseHost::executaNativo(const QByteArray& script) {
    QSqlDatabase db = banco_.conexao();
    const QVariant alca = db.driver()->handle();
    if (banco_.dialeto().tipo() == TipoBanco::PostgreSQL) {
        PGconn* conexao = *static_cast<PGconn* const*>(alca.data());
        // A multi-statement text runs as one implicit transaction.
        PGresult* resultado = PQexec(conexao, script.constData());
        const ExecStatusType estado = PQresultStatus(resultado);
        const QString mensagem = QString::fromUtf8(PQresultErrorMessage(resultado)).trimmed();
        PQclear(resultado);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_EMPTY_QUERY)
            throw ErroBanco(mensagem);
        return;
    }
    sqlite3* handle = *static_cast<sqlite3* const*>(alca.data());
    char* erro = nullptr;
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        throw ErroBanco(mensagem);
    }
    if (sqlite3_exec(handle, script.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ErroBanco(mensagem);
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ErroBanco(mensagem);
    }
}
