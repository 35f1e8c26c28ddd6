// Captures, as literal SQL, the statements a bench's own code runs, to replay them in the
// database's own shell. SQLite: the executable compiles CapturaSqlite.cpp and exports sqlite3_step
// (-Wl,--export-dynamic-symbol=sqlite3_step), so Qt's SQLite driver calls its step. PostgreSQL:
// it compiles CapturaPostgres.cpp and exports PQexec and PQsendQuery, the only two calls through
// which Qt's driver sends text (its prepared statements are PREPARE and EXECUTE with literal
// values), so the captured script replays as is in psql.
#pragma once

#include <QFile>
#include <QString>

namespace bench {

// From now on every statement started outside another statement goes to ROTEIRO, ended by ";".
void iniciaCaptura(QFile* roteiro);
void terminaCaptura();

void iniciaCapturaPostgres(QFile* roteiro);
void terminaCapturaPostgres();

} // namespace bench
