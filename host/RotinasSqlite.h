#pragma once

#include <QString>
#include <cstdint>

struct sqlite3;

// What the SQLite stand-ins of the host's session routines keep for one connection.
struct EstadoSessaoSqlite {
    double empresa = 1;         // ZERIX.PKG_ZERIX.SET_EMPRESA / Get_Empresa
    QString usuario = QStringLiteral("ZERIX");
    int codigoUsuario = 1;
    std::int64_t desvioRelogioSegundos = 0; // moves the server clock (host setting)
};

// Session routines: zerix_sysdate, zerix_usuario, zerix_uid, zerix_nextval, zerix_divide,
// zerix_pkg_zerix_set_empresa, zerix_pkg_zerix_get_empresa, zerix_set_nls_parameters.
void registraRotinasSqlite(sqlite3* db, EstadoSessaoSqlite* estado);

// The host's packages and functions (zerix_so_numero, zerix_pkg_erro_mensagem_erro, ...).
void registraPacotesSqlite(sqlite3* db);
