#pragma once

#include "host/RotinasSqlite.h"
#include "platform/banco/BancoDados.h"

#include <QString>
#include <memory>

// Where the host's base lives: a folder of SQLite files (one per schema) or a PostgreSQL database.
struct EnderecoBase {
    QString pastaSqlite;
    // libpq connection text: "host=... port=... dbname=... user=... password=..." or a
    // postgresql:// URI. Keys left out take libpq's defaults (PGHOST, PGPASSWORD, ~/.pgpass...).
    QString conexaoPostgres;
    bool postgres() const { return !conexaoPostgres.isEmpty(); }
    // Text naming the base for messages: the folder, or the server and database (never the password).
    QString descricao() const;
    // PostgreSQL: "host:port" of the server and the database's name, as libpq will use them.
    QString servidorPostgres() const;
    QString bancoPostgres() const;
    // The password the text itself carries (empty when libpq takes it from PGPASSWORD or ~/.pgpass).
    QString senhaPostgres() const;
    // The same server and credentials, another database.
    EnderecoBase comBancoPostgres(const QString& banco) const;
};

// Opens a Qt connection (driver QPSQL) named nomeConexao on a PostgreSQL server. Any failure
// raises Erro with a Portuguese text that names the server and never carries the password; the
// connection name is then already removed.
void abreConexaoPostgres(const QString& conexao, const QString& nomeConexao);

// How long a statement on a SQLite base waits while another workstation's transaction writes,
// before it gives up with "A base está em uso por outra operação; tente novamente.": the
// environment variable ZERIX_ESPERA_BASE in seconds (0 to 3600), 30 by default.
inline constexpr int kEsperaBasePadraoSegundos = 30;
int esperaBaseMilissegundos();

// The host's open session on its base.
class BaseHost {
public:
    static constexpr int kVersaoEsquema = 3;
    static const QStringList& esquemas();

    // Opens an existing host base, upgrading an older schema in place; refuses a missing folder or
    // something that is not a host base.
    static std::unique_ptr<BaseHost> abre(const EnderecoBase& endereco);
    // Creates the schema in an empty base (the folder is created; a base that already holds the
    // schema is refused). Nothing is left half-created on failure.
    static std::unique_ptr<BaseHost> cria(const EnderecoBase& endereco);

    ~BaseHost();
    BaseHost(const BaseHost&) = delete;
    BaseHost& operator=(const BaseHost&) = delete;

    const BancoDados& banco() const { return banco_; }
    const EnderecoBase& endereco() const { return endereco_; }
    EstadoSessaoSqlite& estadoSqlite() { return estado_; }

    // Moves the server clock by some seconds (host setting used to test the clock check).
    void defineDesvioRelogio(qint64 segundos);
    // Runs a script of several statements in one transaction; any failure rolls it back whole.
    void executaScript(const QString& script);

    // Text of the schema definition for this database.
    static QString scriptEsquema(TipoBanco tipo);

private:
    BaseHost(EnderecoBase endereco, QString nomeConexao, TipoBanco tipo);
    void conecta();
    void conectaSqlite();
    void conectaPostgres();
    void confereBancoVazioPostgres();
    void iniciaSessaoPostgres();
    void verificaVersao();
    void atualizaEsquema(int versao);
    int versaoGravada();
    void executaNativo(const QByteArray& script);

    EnderecoBase endereco_;
    BancoDados banco_;
    EstadoSessaoSqlite estado_;
};
