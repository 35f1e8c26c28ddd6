/*
 * Keeps the simulator services' state in one SQLite file through the Consulta and BancoDados
 * wrappers, in three tables: a version and base stamp, one counter row per service and kind, and
 * JSON records keyed by service, kind and key. The constructor opens its own Qt connection and
 * creates the tables. If the stamp does not match this version and base identity, it wipes all
 * three tables, so later calls only see data written for this base. Each member then runs one or
 * two parameterised statements on that connection. The free functions pick the default file and
 * keep tokens as records of kind "token".
 */
#include "host/servicos/Armazem.h"

#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>

namespace {

// Written into VERSAO next to the base identity; any other number in an existing file makes the
// constructor wipe that file's data on open.
constexpr int kVersaoArmazem = 1;

const QString kSqlCriaVersao = QStringLiteral("CREATE TABLE IF NOT EXISTS VERSAO (NUMERO INTEGER NOT NULL, "
                                              "IDENTIDADE_BASE TEXT NOT NULL)");
const QString kSqlCriaSequencia =
    QStringLiteral("CREATE TABLE IF NOT EXISTS SEQUENCIA (SERVICO TEXT NOT NULL, TIPO TEXT NOT NULL, "
                   "PROXIMO INTEGER NOT NULL, PRIMARY KEY (SERVICO, TIPO))");
// ORDEM grows with each inserted row, and the upsert in kSqlGrava updates rows in place, so a
// rewritten key keeps its place in lista; a key deleted and written again moves to the end. ID is
// not unique.
const QString kSqlCriaRegistro = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS REGISTRO (ORDEM INTEGER PRIMARY KEY AUTOINCREMENT, SERVICO TEXT NOT NULL, "
    "TIPO TEXT NOT NULL, CHAVE TEXT NOT NULL, ID INTEGER, DADOS TEXT NOT NULL, UNIQUE (SERVICO, TIPO, "
    "CHAVE))");
// Serves the ID lookup in kSqlLePorId, which filters on exactly these three columns.
const QString kSqlCriaIndiceId =
    QStringLiteral("CREATE INDEX IF NOT EXISTS REGISTRO_ID ON REGISTRO (SERVICO, TIPO, ID)");
const QString kSqlVersao = QStringLiteral("SELECT NUMERO, IDENTIDADE_BASE FROM VERSAO");
const QString kSqlApagaVersao = QStringLiteral("DELETE FROM VERSAO");
const QString kSqlApagaSequencias = QStringLiteral("DELETE FROM SEQUENCIA");
const QString kSqlApagaRegistros = QStringLiteral("DELETE FROM REGISTRO");
const QString kSqlGravaVersao =
    QStringLiteral("INSERT INTO VERSAO (NUMERO, IDENTIDADE_BASE) VALUES (:NUMERO, :IDENTIDADE)");
const QString kSqlSequencia =
    QStringLiteral("SELECT PROXIMO FROM SEQUENCIA WHERE SERVICO = :SERVICO AND TIPO = :TIPO");
const QString kSqlGravaSequencia =
    QStringLiteral("INSERT INTO SEQUENCIA (SERVICO, TIPO, PROXIMO) VALUES (:SERVICO, :TIPO, :PROXIMO) "
                   "ON CONFLICT (SERVICO, TIPO) DO UPDATE SET PROXIMO = excluded.PROXIMO");
const QString kSqlGrava = QStringLiteral(
    "INSERT INTO REGISTRO (SERVICO, TIPO, CHAVE, ID, DADOS) VALUES (:SERVICO, :TIPO, :CHAVE, :ID, :DADOS) "
    "ON CONFLICT (SERVICO, TIPO, CHAVE) DO UPDATE SET ID = excluded.ID, DADOS = excluded.DADOS");
const QString kSqlLe = QStringLiteral(
    "SELECT CHAVE, ID, DADOS FROM REGISTRO WHERE SERVICO = :SERVICO AND TIPO = :TIPO AND CHAVE = :CHAVE");
// Several records may share an ID (tokens are all written with 0), so the earliest-written one is
// returned.
const QString kSqlLePorId = QStringLiteral(
    "SELECT CHAVE, ID, DADOS FROM REGISTRO WHERE SERVICO = :SERVICO AND TIPO = :TIPO AND ID = :ID "
    "ORDER BY ORDEM LIMIT 1");
const QString kSqlLista = QStringLiteral(
    "SELECT CHAVE, ID, DADOS FROM REGISTRO WHERE SERVICO = :SERVICO AND TIPO = :TIPO ORDER BY ORDEM");
const QString kSqlApaga =
    QStringLiteral("DELETE FROM REGISTRO WHERE SERVICO = :SERVICO AND TIPO = :TIPO AND CHAVE = :CHAVE");
const QString kSqlContagens = QStringLiteral(
    "SELECT SERVICO, TIPO, COUNT(*) AS TOTAL FROM REGISTRO GROUP BY SERVICO, TIPO ORDER BY SERVICO, TIPO");

// Qt registers connections by name, and adding one under a name already in use replaces it, so
// each store gets a fresh name: the first call gives "armazem-simulador-1", the next
// "armazem-simulador-2".
QString nomeConexao() {
    static int contador = 0;
    return QStringLiteral("armazem-simulador-%1").arg(++contador);
}

// Parsing with exceptions off turns a DADOS text that is not valid JSON into a discarded value
// instead of throwing, so callers must check the value's type, as tokenValido does with is_object.
Armazem::Registro registroDe(const Consulta& consulta) {
    const std::string dados = consulta.texto(QStringLiteral("DADOS")).toStdString();
    return {consulta.texto(QStringLiteral("CHAVE")).toStdString(),
            consulta.valor(QStringLiteral("ID")).toLongLong(), Armazem::Json::parse(dados, nullptr, false)};
}

} // namespace

Armazem::Armazem(const QString& caminho, const QString& identidadeBase) : caminho_(caminho) {
    // SQLite creates the file but not missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    const QString nome = nomeConexao();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    db.setDatabaseName(caminho);
    if (!db.open())
        throw Erro(QStringLiteral("Não foi possível abrir o estado do simulador em %1: %2")
                       .arg(caminho, db.lastError().text()));
    banco_ = BancoDados(nome, Dialeto(TipoBanco::SQLite));
    // IF NOT EXISTS makes these statements no-ops on a file that already has the tables.
    for (const QString& sql : {kSqlCriaVersao, kSqlCriaSequencia, kSqlCriaRegistro, kSqlCriaIndiceId})
        Consulta(banco_, sql).executa();
    Consulta versao(banco_, kSqlVersao);
    versao.executa();
    // A new file has no VERSAO row, so proxima() is false and the reset below also writes the
    // first stamp.
    const bool doMesmo = versao.proxima() && versao.numero(QStringLiteral("NUMERO")) == kVersaoArmazem &&
                         versao.texto(QStringLiteral("IDENTIDADE_BASE")) == identidadeBase;
    if (doMesmo)
        return;
    // Another base (or none yet): what the services were told about the other one does not hold.
    Transacao transacao(banco_);
    // The deletes and the new stamp are confirmed together by the same transaction, at confirma.
    for (const QString& sql : {kSqlApagaVersao, kSqlApagaSequencias, kSqlApagaRegistros})
        Consulta(banco_, sql).executa();
    Consulta(banco_, kSqlGravaVersao)
        .vincula(QStringLiteral(":NUMERO"), kVersaoArmazem)
        .vincula(QStringLiteral(":IDENTIDADE"), identidadeBase)
        .executa();
    transacao.confirma();
}

// banco_ is cleared first so it no longer refers to the connection when that connection is closed
// and removed from Qt's registry by name.
Armazem::~Armazem() {
    const QString nome = banco_.nomeConexao();
    banco_ = BancoDados();
    QSqlDatabase::database(nome, false).close();
    QSqlDatabase::removeDatabase(nome);
}

// Reads the counter and then stores the value after it. primeiro only matters before the first
// call: with primeiro 1000 the calls return 1000 (storing 1001), then 1001, and so on. Wiping
// happens only in the constructor, and apaga leaves the counters alone.
long long Armazem::proximoId(const std::string& servico, const std::string& tipo, long long primeiro) {
    Consulta consulta(banco_, kSqlSequencia);
    consulta.vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .executa();
    const long long id =
        consulta.proxima() ? consulta.valor(QStringLiteral("PROXIMO")).toLongLong() : primeiro;
    Consulta(banco_, kSqlGravaSequencia)
        .vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .vincula(QStringLiteral(":PROXIMO"), id + 1)
        .executa();
    return id;
}

// Upsert on service, kind and key: an existing record keeps its ORDEM and gets the new id and
// data.
void Armazem::grava(const std::string& servico, const std::string& tipo, const std::string& chave,
                    long long id, const Json& dados) {
    Consulta(banco_, kSqlGrava)
        .vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .vincula(QStringLiteral(":CHAVE"), QString::fromStdString(chave))
        .vincula(QStringLiteral(":ID"), id)
        .vincula(QStringLiteral(":DADOS"), QString::fromStdString(dados.dump()))
        .executa();
}

std::optional<Armazem::Registro> Armazem::le(const std::string& servico, const std::string& tipo,
                                             const std::string& chave) const {
    Consulta consulta(banco_, kSqlLe);
    consulta.vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .vincula(QStringLiteral(":CHAVE"), QString::fromStdString(chave))
        .executa();
    // An absent key yields nullopt rather than an empty record.
    if (!consulta.proxima())
        return std::nullopt;
    return registroDe(consulta);
}

std::optional<Armazem::Registro> Armazem::lePorId(const std::string& servico, const std::string& tipo,
                                                  long long id) const {
    Consulta consulta(banco_, kSqlLePorId);
    consulta.vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .vincula(QStringLiteral(":ID"), id)
        .executa();
    if (!consulta.proxima())
        return std::nullopt;
    return registroDe(consulta);
}

// Follows ORDEM, so the order is that of first insertion for each key still present.
std::vector<Armazem::Registro> Armazem::lista(const std::string& servico, const std::string& tipo) const {
    Consulta consulta(banco_, kSqlLista);
    consulta.vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .executa();
    std::vector<Registro> registros;
    while (consulta.proxima())
        registros.push_back(registroDe(consulta));
    return registros;
}

// Deleting a missing key changes nothing; the id counters are untouched either way.
void Armazem::apaga(const std::string& servico, const std::string& tipo, const std::string& chave) {
    Consulta(banco_, kSqlApaga)
        .vincula(QStringLiteral(":SERVICO"), QString::fromStdString(servico))
        .vincula(QStringLiteral(":TIPO"), QString::fromStdString(tipo))
        .vincula(QStringLiteral(":CHAVE"), QString::fromStdString(chave))
        .executa();
}

// Only service and kind pairs with at least one record appear, sorted by service and then kind.
std::vector<std::pair<std::pair<std::string, std::string>, long long>> Armazem::contagens() const {
    Consulta consulta(banco_, kSqlContagens);
    consulta.executa();
    std::vector<std::pair<std::pair<std::string, std::string>, long long>> totais;
    while (consulta.proxima())
        totais.push_back({{consulta.texto(QStringLiteral("SERVICO")).toStdString(),
                           consulta.texto(QStringLiteral("TIPO")).toStdString()},
                          consulta.valor(QStringLiteral("TOTAL")).toLongLong()});
    return totais;
}

QString caminhoPadraoArmazem(const EnderecoBase& endereco) {
    if (!endereco.postgres())
        return QDir(endereco.pastaSqlite).absoluteFilePath(QStringLiteral("ZERIX_SERVICOS.db"));
    // SHA-1 of the description, hex-encoded and cut to its first 16 characters, so the same
    // description always maps to the same file.
    const QByteArray resumo =
        QCryptographicHash::hash(endereco.descricao().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .absoluteFilePath(QStringLiteral("zerix/servicos-%1.db").arg(QString::fromLatin1(resumo)));
}

std::string emiteToken(Armazem& armazem, const std::string& servico, int validadeSegundos) {
    // Two 64-bit random values in hex are concatenated without zero padding, so a token is at most
    // 32 characters and can be shorter.
    const std::string token = QString::number(QRandomGenerator::system()->generate64(), 16).toStdString() +
                              QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
    // Stored with id 0 under kind "token"; validade is an absolute epoch second, now plus
    // validadeSegundos.
    armazem.grava(servico, "token", token, 0,
                  {{"validade", QDateTime::currentSecsSinceEpoch() + validadeSegundos}});
    return token;
}

bool tokenValido(const Armazem& armazem, const std::string& servico, const std::string& token) {
    const auto registro = armazem.le(servico, "token", token);
    // Expired tokens stay in the store and are only refused here. A record without validade reads
    // as 0 and is refused, and the is_object check covers data that failed to parse.
    return registro && registro->dados.is_object() &&
           registro->dados.value("validade", 0LL) > QDateTime::currentSecsSinceEpoch();
}
