/*
 * Opens or creates the host's base, either a folder of SQLite files attached as schemas to one
 * main file or a PostgreSQL database, and keeps its Qt connection under its own name. Both abre
 * and cria build a BaseHost, connect, then check the schema version, upgrading an older one; on
 * PostgreSQL a session is started last. Connection texts are parsed and rebuilt through libpq, so
 * that messages can name the server while the password is kept out of options and errors. Scripts
 * skip the Qt driver and run through the native handle, on SQLite inside an explicit transaction.
 */
#include "host/BaseHost.h"

#include "host/AtualizacaoEsquema.h"
#include "host/VfsSemSincronia.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
const QString kArquivoPrincipal = QStringLiteral("ZERIX_BASE.db");
const QString kSqlVersao = QStringLiteral("SELECT VERSAO FROM ZERIX.ZERIX_VERSAO_ESQUEMA");
const QString kSqlEsquemasExistentesPostgres =
    QStringLiteral("SELECT schema_name AS NOME FROM information_schema.schemata "
                   "WHERE schema_name = ANY (string_to_array(:ESQUEMAS, ',')) ORDER BY schema_name");
const QString kSqlIniciaSessaoPostgres = QStringLiteral("SELECT zerix.inicia_sessao()");

QString novoNomeConexao() {
    // An atomic counter shared by the process gives each BaseHost a distinct Qt connection name,
    // so two bases open at once never share a QSqlDatabase entry.
    static QAtomicInt contador;
    return QStringLiteral("zerix_host_%1").arg(contador.fetchAndAddRelaxed(1));
}

// The options a libpq connection text sets, parsed by libpq itself (key=value pairs, quoted
// values, postgresql:// URIs). Options the text leaves out are absent.
QMap<QString, QString> opcoesPostgres(const QString& texto) {
    char* erro = nullptr;
    // PQconninfoParse returns null on text it cannot parse and may then fill erro, which has to be
    // freed with PQfreemem.
    PQconninfoOption* opcoes = PQconninfoParse(texto.toUtf8().constData(), &erro);
    if (!opcoes) {
        // libpq's own text may quote a piece of the connection text, the password included.
        if (erro)
            PQfreemem(erro);
        throw Erro(QStringLiteral("O texto de conexão PostgreSQL não é válido. Use \"host=... port=... dbname=... "
                                  "user=...\" ou uma URI postgresql://."));
    }
    QMap<QString, QString> pares;
    // Only options with a non-empty value are kept, so an empty value in the text counts as left
    // out and later falls back to libpq's default through opcaoOuPadrao.
    for (const PQconninfoOption* opcao = opcoes; opcao->keyword; ++opcao)
        if (opcao->val && *opcao->val)
            pares.insert(QString::fromUtf8(opcao->keyword), QString::fromUtf8(opcao->val));
    PQconninfoFree(opcoes);
    return pares;
}

// What libpq uses for an option the text leaves out (PGHOST, PGPORT, PGDATABASE, PGUSER...).
QString padraoPostgres(const QString& chave) {
    PQconninfoOption* padroes = PQconndefaults();
    QString valor;
    // The null check on padroes lets a failed PQconndefaults yield an empty value instead of a
    // crash.
    for (const PQconninfoOption* opcao = padroes; opcao && opcao->keyword; ++opcao)
        if (chave == QLatin1String(opcao->keyword) && opcao->val)
            valor = QString::fromUtf8(opcao->val);
    PQconninfoFree(padroes);
    return valor;
}

QString opcaoOuPadrao(const QMap<QString, QString>& pares, const QString& chave) {
    const QString valor = pares.value(chave);
    // Example: a text without port, with PGPORT=5433 in the environment, yields "5433".
    return valor.isEmpty() ? padraoPostgres(chave) : valor;
}

// A value as libpq reads it inside single quotes.
QString entreAspas(QString valor) {
    // Backslashes are escaped before quotes, or the backslash added for a quote would be doubled;
    // a'b\c becomes 'a\'b\\c'.
    valor.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    valor.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + valor + QLatin1Char('\'');
}

QString textoConexao(const QMap<QString, QString>& pares) {
    QStringList partes;
    // The options come out in QMap key order, so the rebuilt text is sorted by key, with every
    // value quoted.
    for (auto it = pares.cbegin(); it != pares.cend(); ++it)
        partes << it.key() + QLatin1Char('=') + entreAspas(it.value());
    return partes.join(QLatin1Char(' '));
}

// The driver's reason for a failed connection, on one line and without the password.
QString motivoSemSenha(QString motivo, const QString& senha) {
    if (!senha.isEmpty())
        motivo.replace(senha, QStringLiteral("********"));
    // simplified() folds the driver's multi-line text into one line for the message.
    return motivo.simplified();
}

QString mensagemFalhaConexao(const EnderecoBase& endereco, const QString& usuario, const QString& motivo) {
    const QString servidor = endereco.servidorPostgres();
    QString mensagem;
    // The reason is matched against the server's English texts; any other wording falls to the
    // generic message, and the detail is appended whenever there is one.
    if (motivo.contains(QLatin1String("database \"")) && motivo.contains(QLatin1String("does not exist")))
        mensagem = QStringLiteral("O banco \"%1\" não existe no servidor PostgreSQL %2.").arg(endereco.bancoPostgres(), servidor);
    else if (motivo.contains(QLatin1String("authentication failed")) || motivo.contains(QLatin1String("no password supplied")) ||
             (motivo.contains(QLatin1String("role \"")) && motivo.contains(QLatin1String("does not exist"))))
        mensagem = QStringLiteral("O servidor PostgreSQL %1 recusou o usuário \"%2\" ou a senha.").arg(servidor, usuario);
    else
        mensagem = QStringLiteral("Não foi possível conectar ao servidor PostgreSQL %1 (banco \"%2\").")
                       .arg(servidor, endereco.bancoPostgres());
    if (!motivo.isEmpty())
        mensagem += QStringLiteral(" Detalhe: %1").arg(motivo);
    return mensagem;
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
    return QStringLiteral("%1/%2").arg(servidorPostgres(), bancoPostgres());
}

QString EnderecoBase::servidorPostgres() const {
    // Each accessor parses the text again, so an invalid connection text throws from any of them,
    // descricao included.
    const auto pares = opcoesPostgres(conexaoPostgres);
    QString servidor = opcaoOuPadrao(pares, QStringLiteral("host"));
    if (servidor.isEmpty())
        servidor = pares.value(QStringLiteral("hostaddr"), QStringLiteral("localhost"));
    const QString porta = opcaoOuPadrao(pares, QStringLiteral("port"));
    // The port is appended only when the text or the defaults give one: host db1 with port 5433
    // gives "db1:5433".
    return porta.isEmpty() ? servidor : servidor + QLatin1Char(':') + porta;
}

QString EnderecoBase::bancoPostgres() const {
    const auto pares = opcoesPostgres(conexaoPostgres);
    const QString banco = opcaoOuPadrao(pares, QStringLiteral("dbname"));
    return banco.isEmpty() ? opcaoOuPadrao(pares, QStringLiteral("user")) : banco; // libpq's own fallback
}

QString EnderecoBase::senhaPostgres() const { return opcoesPostgres(conexaoPostgres).value(QStringLiteral("password")); }

EnderecoBase EnderecoBase::comBancoPostgres(const QString& banco) const {
    // Every other option the text set, password included, is kept; pastaSqlite is left empty, so
    // the copy is a PostgreSQL address.
    auto pares = opcoesPostgres(conexaoPostgres);
    pares.insert(QStringLiteral("dbname"), banco);
    return EnderecoBase{{}, textoConexao(pares)};
}

void abreConexaoPostgres(const QString& conexao, const QString& nomeConexao) {
    auto pares = opcoesPostgres(conexao);
    // The password is taken out of the options so that it reaches the driver only through
    // setPassword and never appears in the options text.
    const QString senha = pares.take(QStringLiteral("password"));
    // A 10-second connect timeout and the application name are filled in only when the text does
    // not set them.
    pares.insert(QStringLiteral("connect_timeout"), pares.value(QStringLiteral("connect_timeout"), QStringLiteral("10")));
    pares.insert(QStringLiteral("application_name"), pares.value(QStringLiteral("application_name"), QStringLiteral("zerix")));
    for (auto it = pares.cbegin(); it != pares.cend(); ++it)
        if (it.value().contains(QLatin1Char(';'))) // the driver turns ';' of its options into blanks
            throw Erro(QStringLiteral("O texto de conexão PostgreSQL não pode ter ';' no valor de %1.").arg(it.key()));
    QString motivo;
    bool aberta = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
        if (!db.isValid()) {
            motivo = QStringLiteral("o driver QPSQL do Qt não está instalado (pacote libqt6sql6-psql)");
        } else {
            db.setPassword(senha); // the driver quotes it; the other options go through unchanged
            db.setConnectOptions(textoConexao(pares));
            aberta = db.open();
            if (!aberta)
                motivo = db.lastError().databaseText().isEmpty() ? db.lastError().text() : db.lastError().databaseText();
        }
    }
    if (aberta)
        return;
    // The name is removed on failure so that a later attempt can add a connection with the same
    // name.
    QSqlDatabase::removeDatabase(nomeConexao);
    const EnderecoBase endereco{{}, conexao};
    // The user shown is the text's own or libpq's default, and the reason has the password masked.
    throw Erro(mensagemFalhaConexao(endereco, opcaoOuPadrao(pares, QStringLiteral("user")), motivoSemSenha(motivo, senha)));
}

const QStringList& BaseHost::esquemas() {
    // On SQLite these are the names the files are attached under and the file names (plus ".db");
    // on PostgreSQL they are matched lower-cased, and cria's cleanup removes one file per entry.
    static const QStringList lista{QStringLiteral("ZERIX"),     QStringLiteral("ZERIX_VEN"), QStringLiteral("ZERIX_FIS"),
                                   QStringLiteral("ZERIX_MAT"), QStringLiteral("ZERIX_FIN"), QStringLiteral("ZERIX_FRO"),
                                   QStringLiteral("ZERIX_NFE"), QStringLiteral("ZERIX_RH")};
    return lista;
}

QString BaseHost::scriptEsquema(TipoBanco tipo) {
    // The schema scripts are Qt resources built into the program; a missing one surfaces as
    // lerArquivo's Erro.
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
        // Statements the SQLite routines keep in estado_ are finalized while the handle is still
        // open.
        finalizaComandosSqlite(estado_); // SQLite does not close a connection with live statements
        if (db.isOpen())
            db.close();
    }
    // The connection is removed only after the scope above has released its QSqlDatabase.
    QSqlDatabase::removeDatabase(nome);
}

std::unique_ptr<BaseHost> BaseHost::abre(const EnderecoBase& endereco) {
    const TipoBanco tipo = endereco.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    // Only the main file is checked; a schema file missing beside it is created empty by ATTACH.
    if (!endereco.postgres() && !QFileInfo::exists(QDir(endereco.pastaSqlite).filePath(kArquivoPrincipal)))
        throw Erro(QStringLiteral("A pasta %1 não contém uma base do Zerix. Crie-a com \"zerix --base %1 init\".")
                       .arg(endereco.pastaSqlite));
    std::unique_ptr<BaseHost> base(new BaseHost(endereco, novoNomeConexao(), tipo));
    // The session start comes last because it calls a routine of the ZERIX schema, which is only
    // known to be current after the version check.
    base->conecta();
    base->verificaVersao();
    if (tipo == TipoBanco::PostgreSQL)
        base->iniciaSessaoPostgres();
    return base;
}

std::unique_ptr<BaseHost> BaseHost::cria(const EnderecoBase& endereco) {
    const TipoBanco tipo = endereco.postgres() ? TipoBanco::PostgreSQL : TipoBanco::SQLite;
    const QDir pasta(endereco.pastaSqlite);
    bool pastaCriada = false;
    if (!endereco.postgres()) {
        // An existing main file is refused before anything is touched, so the cleanup below never
        // deletes a base that was already there.
        if (pasta.exists(kArquivoPrincipal))
            throw Erro(QStringLiteral("A pasta %1 já contém uma base do Zerix.").arg(endereco.pastaSqlite));
        // Remembered so that the cleanup removes the folder only when this call made it.
        pastaCriada = !pasta.exists();
        if (!QDir().mkpath(pasta.absolutePath()))
            throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(endereco.pastaSqlite));
    }
    std::unique_ptr<BaseHost> base(new BaseHost(endereco, novoNomeConexao(), tipo));
    try {
        base->conecta();
        if (tipo == TipoBanco::PostgreSQL)
            base->confereBancoVazioPostgres();
        // executaNativo runs the whole script as one transaction on either database, so a failing
        // script leaves no tables behind.
        base->executaScript(scriptEsquema(tipo));
        // The script is expected to record kVersaoEsquema; any other version makes cria fail and
        // clean up.
        base->verificaVersao();
        if (tipo == TipoBanco::PostgreSQL)
            base->iniciaSessaoPostgres();
    } catch (...) {
        // The BaseHost is destroyed first so that its connection is closed before its files are
        // deleted; nothing is dropped on PostgreSQL.
        base.reset();
        if (!endereco.postgres()) {
            for (const QString& esquema : esquemas())
                QFile::remove(pasta.filePath(esquema + QStringLiteral(".db")));
            QFile::remove(pasta.filePath(kArquivoPrincipal));
            if (pastaCriada)
                QDir().rmdir(pasta.absolutePath());
        }
        // The original exception goes on to the caller unchanged.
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

int esperaBaseMilissegundos() {
    bool ok = false;
    // Example: ZERIX_ESPERA_BASE=5 gives 5000; 7200 is capped to 3600000; unset, non-numeric or
    // negative gives 30000.
    const int segundos = qEnvironmentVariableIntValue("ZERIX_ESPERA_BASE", &ok);
    if (!ok || segundos < 0)
        return kEsperaBasePadraoSegundos * 1000;
    return qMin(segundos, 3600) * 1000;
}

void BaseHost::conectaSqlite() {
    const QDir pasta(endereco_.pastaSqlite);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), banco_.nomeConexao());
    QString opcoes = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(esperaBaseMilissegundos());
    // Unless durable writes are asked for, the connection is opened by URI naming the VFS
    // registraVfsSemSincronia returns, which needs QSQLITE_OPEN_URI.
    const char* vfs = gravacaoSqliteDuravel() ? nullptr : registraVfsSemSincronia();
    if (vfs) {
        // The attached files go through the main file's VFS.
        const QString caminho = QFileInfo(pasta.filePath(kArquivoPrincipal)).absoluteFilePath();
        db.setDatabaseName(
            QStringLiteral("file:%1?vfs=%2")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(caminho, "/")), QLatin1String(vfs)));
        opcoes += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(pasta.filePath(kArquivoPrincipal));
    }
    db.setConnectOptions(opcoes);
    if (!db.open())
        throw Erro(QStringLiteral("Não foi possível abrir a base %1: %2").arg(endereco_.pastaSqlite, db.lastError().text()));
    const QVariant alca = db.driver()->handle();
    // The driver's handle is a QVariant; its type name is checked before the cast, and anything
    // but sqlite3* is refused.
    sqlite3* handle = alca.isValid() && qstrcmp(alca.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(alca.data())
                                                                                   : nullptr;
    if (!handle)
        throw Erro(QStringLiteral("O driver SQLite do Qt não expõe a conexão."));
    // Rollback journal (not WAL): a transaction over several attached files commits atomically.
    for (const QString& esquema : esquemas())
        Consulta::executa(banco_, QStringLiteral("ATTACH DATABASE :arquivo AS %1").arg(esquema),
                          {{QStringLiteral(":arquivo"), pasta.filePath(esquema + QStringLiteral(".db"))}});
    // The routines and packages are registered on the raw handle with estado_, which the
    // destructor finalizes before closing.
    registraRotinasSqlite(handle, &estado_);
    registraPacotesSqlite(handle, &estado_);
}

void BaseHost::conectaPostgres() {
    abreConexaoPostgres(endereco_.conexaoPostgres, banco_.nomeConexao());
    // SET cannot go through the driver's prepared statements.
    executaNativo("SET client_min_messages = warning");
}

// The schema goes only into a database without any of the host's schemas: a half-made or foreign
// schema of the same name would otherwise surface as a bare SQL error halfway through.
void BaseHost::confereBancoVazioPostgres() {
    Consulta existentes(banco_, kSqlEsquemasExistentesPostgres);
    // All names go as one comma-joined, lower-cased parameter and are split on the server, since
    // PostgreSQL keeps unquoted schema names in lower case.
    existentes.vincula(QStringLiteral(":ESQUEMAS"), esquemas().join(QLatin1Char(',')).toLower()).executa();
    QStringList nomes;
    while (existentes.proxima())
        nomes << existentes.texto(QStringLiteral("NOME"));
    if (!nomes.isEmpty())
        throw Erro(QStringLiteral("O banco \"%1\" do servidor PostgreSQL %2 já tem esquemas do Zerix (%3). "
                                  "Crie a base num banco vazio.")
                       .arg(endereco_.bancoPostgres(), endereco_.servidorPostgres(), nomes.join(QStringLiteral(", "))));
}

// Rows a former backend with this process id left in the session-private tables would show up as
// this session's own; the host's routine drops them before the session writes anything.
void BaseHost::iniciaSessaoPostgres() { Consulta::executa(banco_, kSqlIniciaSessaoPostgres); }

void BaseHost::verificaVersao() {
    int versao = versaoGravada();
    // Only a positive version below the current one is upgraded and then read again: from 1, the
    // upgrade leads to 3 and the check passes; -1 (no row) or a version newer than this program is
    // refused below.
    if (versao < kVersaoEsquema && versao > 0) {
        atualizaEsquema(versao);
        versao = versaoGravada();
    }
    if (versao != kVersaoEsquema)
        throw Erro(QStringLiteral("A base %1 tem a versão de esquema %2; este Zerix usa a versão %3.")
                       .arg(endereco_.descricao())
                       .arg(versao)
                       .arg(kVersaoEsquema));
}

// A base of an older version is brought to this one in place, in one transaction. When another
// workstation upgraded it at the same moment, the version read afterwards is the current one and
// the failure of this attempt does not matter.
void BaseHost::atualizaEsquema(int versao) {
    const QString script = ScriptAtualizacaoEsquema(banco_.dialeto().tipo(), versao, kVersaoEsquema);
    if (script.isEmpty())
        return; // too old to upgrade: the version check refuses it
    try {
        executaScript(script);
    } catch (const ErroBanco& erro) {
        // The failure is dropped only when the version now reads as current, meaning another
        // workstation finished the same upgrade; errors other than ErroBanco are not caught here.
        if (versaoGravada() != kVersaoEsquema)
            throw Erro(
                QStringLiteral("Não foi possível atualizar a base %1 da versão de esquema %2 para a %3: %4")
                    .arg(endereco_.descricao())
                    .arg(versao)
                    .arg(kVersaoEsquema)
                    .arg(erro.mensagem()));
    }
}

int BaseHost::versaoGravada() {
    // -1 stays when the version table has no row, which verificaVersao then refuses.
    int versao = -1;
    try {
        Consulta consulta(banco_, kSqlVersao);
        consulta.executa();
        if (consulta.proxima())
            versao = consulta.valor(QStringLiteral("VERSAO")).toInt();
    } catch (const ErroBanco &erro) {
        // A base that works but whose check fails for another reason (a time-out, rights) is
        // reported with that reason, not as a foreign base.
        if (!banco_.dialeto().tabelaInexistente(erro.codigo(), erro.mensagem()))
            throw Erro(QStringLiteral("Não foi possível verificar a versão da base %1: %2")
                           .arg(endereco_.descricao(), erro.mensagem()));
        if (endereco_.postgres())
            throw Erro(QStringLiteral("O banco \"%1\" do servidor PostgreSQL %2 não é uma base do Zerix. "
                                      "Crie-a com \"zerix --pg ... init\".")
                           .arg(endereco_.bancoPostgres(), endereco_.servidorPostgres()));
        throw Erro(QStringLiteral("%1 não é uma base do Zerix.").arg(endereco_.descricao()));
    }
    return versao;
}

void BaseHost::defineDesvioRelogio(qint64 segundos) {
    // The offset is kept in estado_ for the SQLite routines; on PostgreSQL it also goes into a
    // setting that lasts the whole session, not only the transaction, because of the false
    // argument.
    estado_.desvioRelogioSegundos = segundos;
    if (banco_.dialeto().tipo() == TipoBanco::PostgreSQL)
        Consulta::executa(banco_, QStringLiteral("SELECT set_config('zerix.desvio_relogio', :segundos, false)"),
                          {{QStringLiteral(":segundos"), QString::number(segundos)}});
}

// The script goes to the native API as UTF-8 bytes.
void BaseHost::executaScript(const QString& script) { executaNativo(script.toUtf8()); }

void BaseHost::executaNativo(const QByteArray& script) {
    QSqlDatabase db = banco_.conexao();
    const QVariant alca = db.driver()->handle();
    if (banco_.dialeto().tipo() == TipoBanco::PostgreSQL) {
        // The native connection is used so that PQexec can run several statements from a single
        // text.
        PGconn* conexao = *static_cast<PGconn* const*>(alca.data());
        // A multi-statement text runs as one implicit transaction.
        PGresult* resultado = PQexec(conexao, script.constData());
        const ExecStatusType estado = PQresultStatus(resultado);
        const QString mensagem = QString::fromUtf8(PQresultErrorMessage(resultado)).trimmed();
        PQclear(resultado);
        // Anything but success or an empty text is a failure; the result is freed before the error
        // is raised with the server's message.
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_EMPTY_QUERY)
            throw ErroBanco(mensagem);
        return;
    }
    sqlite3* handle = *static_cast<sqlite3* const*>(alca.data());
    char* erro = nullptr;
    // The script is wrapped in BEGIN and COMMIT because sqlite3_exec otherwise commits each
    // statement on its own.
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        throw ErroBanco(mensagem);
    }
    if (sqlite3_exec(handle, script.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        // The rollback's own result is ignored; the error reported is the script's.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ErroBanco(mensagem);
    }
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, &erro) != SQLITE_OK) {
        const QString mensagem = QString::fromUtf8(erro);
        sqlite3_free(erro);
        // A COMMIT that fails, for example when the busy wait runs out, can leave the transaction
        // open, so it is rolled back.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ErroBanco(mensagem);
    }
}
