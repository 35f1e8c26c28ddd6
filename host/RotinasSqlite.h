#pragma once

#include <QString>
#include <QTimeZone>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// Statements the routines run on every call, prepared on the first and kept for the connection:
// a routine called once per row of a long statement must not prepare its SQL again each time.
// SQLite refuses to close a connection that has live statements: finalizaComandosSqlite() runs
// before the connection closes.
struct ComandosSqlite {
    sqlite3_stmt* proximoValor = nullptr;     // zerix_nextval
    sqlite3_stmt* telefoneEntidade = nullptr; // zerix_ven_pkg_entidade_telefone_entidade
};

// What the SQLite stand-ins of the host's session routines keep for one connection.
struct EstadoSessaoSqlite {
    double empresa = 1;         // ZERIX.PKG_ZERIX.SET_EMPRESA / Get_Empresa
    QString usuario = QStringLiteral("ZERIX");
    int codigoUsuario = 1;
    std::int64_t desvioRelogioSegundos = 0; // moves the server clock (host setting)
    // The server's time zone, read once per connection: asking the system for the local time
    // on every call of zerix_sysdate makes it read the zone's settings again each time.
    QTimeZone fusoHorario = QTimeZone::systemTimeZone();
    ComandosSqlite comandos;
};

// Finalizes the statements the routines kept for the connection.
void finalizaComandosSqlite(EstadoSessaoSqlite& estado);

// Session routines: zerix_sysdate, zerix_usuario, zerix_uid, zerix_nextval, zerix_divide,
// zerix_pkg_zerix_set_empresa, zerix_pkg_zerix_get_empresa, zerix_set_nls_parameters.
void registraRotinasSqlite(sqlite3* db, EstadoSessaoSqlite* estado);

// The host's packages and functions (zerix_so_numero, zerix_pkg_erro_mensagem_erro, ...).
void registraPacotesSqlite(sqlite3* db, EstadoSessaoSqlite* estado);

// The connection's kept statement for `sql` (prepared on first use, reset before each use);
// nullptr when it cannot be prepared (the connection's error says why).
sqlite3_stmt* comandoGuardado(sqlite3* db, sqlite3_stmt*& guardado, const char* sql);
