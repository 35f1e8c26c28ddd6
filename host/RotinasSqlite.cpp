/*
 * Registers SQL functions on an SQLite connection that stand in for the host's session routines.
 * Each function reads or writes the one EstadoSessaoSqlite passed as user data to
 * registraRotinasSqlite. zerix_pkg_zerix_set_empresa stores the company that
 * zerix_pkg_zerix_get_empresa returns. zerix_nextval runs a statement that comandoGuardado
 * prepares once and keeps in that state, so finalizaComandosSqlite must run before the connection
 * closes.
 */
#include "host/RotinasSqlite.h"

#include <QDateTime>
#include <sqlite3.h>
#include <string>

namespace {

// Every routine here dereferences this pointer without a check, so registration needs a non-null
// state.
EstadoSessaoSqlite* estadoDe(sqlite3_context* contexto) {
    return static_cast<EstadoSessaoSqlite*>(sqlite3_user_data(contexto));
}

void resultadoTexto(sqlite3_context* contexto, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_result_text(contexto, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void sysdate(sqlite3_context* contexto, int, sqlite3_value**) {
    const EstadoSessaoSqlite* estado = estadoDe(contexto);
    // The current UTC time is converted to the connection's zone and then shifted by the skew. For
    // example, a skew of 3600 reports one hour later than the zone's clock.
    const QDateTime agora = QDateTime::currentDateTimeUtc()
                                .toTimeZone(estado->fusoHorario)
                                .addSecs(estado->desvioRelogioSegundos);
    resultadoTexto(contexto, agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void usuario(sqlite3_context* contexto, int, sqlite3_value**) { resultadoTexto(contexto, estadoDe(contexto)->usuario); }

void uid(sqlite3_context* contexto, int, sqlite3_value**) { sqlite3_result_int(contexto, estadoDe(contexto)->codigoUsuario); }

void setEmpresa(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    estadoDe(contexto)->empresa = sqlite3_value_double(argumentos[0]);
    // The setter yields NULL, so a SELECT that calls it still returns one row.
    sqlite3_result_null(contexto);
}

void getEmpresa(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_double(contexto, estadoDe(contexto)->empresa);
}

// zerix_set_nls_parameters accepts the call and changes nothing.
void semEfeito(sqlite3_context* contexto, int, sqlite3_value**) { sqlite3_result_null(contexto); }

// Oracle raises ORA-01476 where SQLite would quietly give NULL.
void divide(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL || sqlite3_value_type(argumentos[1]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const double divisor = sqlite3_value_double(argumentos[1]);
    // Both operands are read as doubles, so 7 divided by 2 gives 3.5, not the integer 3 that
    // SQLite's own division would give. A zero divisor raises a statement error.
    if (divisor == 0.0) {
        sqlite3_result_error(contexto, "divisor is equal to zero", -1);
        return;
    }
    sqlite3_result_double(contexto, sqlite3_value_double(argumentos[0]) / divisor);
}

// Sequences live as rows of ZERIX.ZERIX_SEQUENCIA; the increment runs on the caller's
// connection, inside its transaction when there is one.
void nextval(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    sqlite3* db = sqlite3_context_db_handle(contexto);
    const auto* nome = reinterpret_cast<const char*>(sqlite3_value_text(argumentos[0]));
    // A NULL argument is bound as empty text rather than as a null pointer.
    const std::string sequencia = nome ? nome : "";
    const char* sql = "UPDATE ZERIX.ZERIX_SEQUENCIA SET VALOR = VALOR + 1 WHERE NOME = upper(?1) RETURNING VALOR";
    sqlite3_stmt* comando = comandoGuardado(db, estadoDe(contexto)->comandos.proximoValor, sql);
    if (!comando) {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_bind_text(comando, 1, sequencia.c_str(), -1, SQLITE_TRANSIENT);
    const int passo = sqlite3_step(comando);
    if (passo == SQLITE_ROW) {
        const sqlite3_int64 valor = sqlite3_column_int64(comando, 0);
        // RETURNING applies the update on the first step. The second step runs the statement to
        // its end before the reset.
        sqlite3_step(comando);
        sqlite3_result_int64(contexto, valor);
    } else if (passo == SQLITE_DONE) {
        const std::string mensagem = "sequence " + sequencia + " does not exist";
        sqlite3_result_error(contexto, mensagem.c_str(), -1);
    } else {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
    }
    // Every path after a successful prepare resets the kept statement, so it holds nothing open
    // until its next use.
    sqlite3_reset(comando);
}

void registra(sqlite3* db, const char* nome, int argumentos, void* estado,
              void (*funcao)(sqlite3_context*, int, sqlite3_value**), bool deterministica = false) {
    // Only zerix_divide is marked deterministic, because the others depend on the clock or on the
    // session state.
    const int opcoes = SQLITE_UTF8 | (deterministica ? SQLITE_DETERMINISTIC : 0);
    // No destructor is given, so SQLite never frees the state. The caller must keep it alive as
    // long as the connection.
    sqlite3_create_function_v2(db, nome, argumentos, opcoes, estado, funcao, nullptr, nullptr, nullptr);
}

} // namespace

sqlite3_stmt* comandoGuardado(sqlite3* db, sqlite3_stmt*& guardado, const char* sql) {
    // On reuse, the old bindings are cleared so that a parameter from the previous call cannot
    // carry over.
    if (guardado) {
        sqlite3_reset(guardado);
        sqlite3_clear_bindings(guardado);
        return guardado;
    }
    // If preparing fails, the slot is left null, so the next call tries to prepare again.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &guardado, nullptr) != SQLITE_OK) {
        sqlite3_finalize(guardado);
        guardado = nullptr;
    }
    return guardado;
}

void finalizaComandosSqlite(EstadoSessaoSqlite& estado) {
    // Each slot is nulled after finalizing, so a second call finalizes nothing twice.
    for (sqlite3_stmt** comando : {&estado.comandos.proximoValor, &estado.comandos.telefoneEntidade}) {
        sqlite3_finalize(*comando);
        *comando = nullptr;
    }
}

void registraRotinasSqlite(sqlite3* db, EstadoSessaoSqlite* estado) {
    registra(db, "zerix_sysdate", 0, estado, sysdate);
    registra(db, "zerix_usuario", 0, estado, usuario);
    registra(db, "zerix_uid", 0, estado, uid);
    registra(db, "zerix_pkg_zerix_set_empresa", 1, estado, setEmpresa);
    registra(db, "zerix_pkg_zerix_get_empresa", 0, estado, getEmpresa);
    registra(db, "zerix_set_nls_parameters", 0, estado, semEfeito);
    registra(db, "zerix_divide", 2, estado, divide, true);
    registra(db, "zerix_nextval", 1, estado, nextval);
}
