// Captures, as literal SQL, the statements a bench's own code runs on SQLite, to replay them in
// the sqlite3 shell. Only an executable that compiles CapturaSqlite.cpp and exports sqlite3_step
// (-Wl,--export-dynamic-symbol=sqlite3_step) gets them: Qt's SQLite driver then calls its step.
#pragma once

#include <QFile>
#include <QString>

namespace bench {

// From now on every statement started outside another statement goes to ROTEIRO, ended by ";".
void iniciaCaptura(QFile* roteiro);
void terminaCaptura();

} // namespace bench
