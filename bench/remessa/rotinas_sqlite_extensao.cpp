// The host's SQLite routines (zerix_nextval, zerix_so_numero …) as a loadable extension, so that
// the sqlite3 shell runs the remessa's statements exactly as the host's session does.
#include "host/RotinasSqlite.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3 *db, char **, const sqlite3_api_routines *api) {
    SQLITE_EXTENSION_INIT2(api);
    static EstadoSessaoSqlite estado;
    registraRotinasSqlite(db, &estado);
    registraPacotesSqlite(db, &estado);
    return SQLITE_OK;
}
