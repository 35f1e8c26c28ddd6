/*
 * Records the text of each PQexec and PQsendQuery call into the current script file, each followed
 * by ";", while a capture is on, then passes the call to the next definition of the same symbol.
 * The flag set around PQexec keeps a statement sent through both calls from being written twice.
 */
#include "Captura.h"

#include <dlfcn.h>

// libpq's handles stay opaque here: the bench only passes them on.
struct pg_conn;
struct pg_result;

namespace {

QFile* gRoteiroPostgres = nullptr;
bool gDentroDePQexec = false; // PQexec sends through PQsendQuery: one record per statement

void registra(const char* comando) {
    // With no script set, capture is off: nothing is written, but the call still goes through.
    if (!gRoteiroPostgres || !comando)
        return;
    gRoteiroPostgres->write(comando);
    gRoteiroPostgres->write(";\n");
}

template <typename Funcao> Funcao original(const char* nome) {
    return reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" __attribute__((visibility("default"))) pg_result* PQexec(pg_conn* conexao, const char* comando) {
    using Funcao = pg_result* (*)(pg_conn*, const char*);
    // Looked up once, on the first call; RTLD_NEXT skips this executable's own definition.
    static const auto seguinte = original<Funcao>("PQexec");
    registra(comando);
    gDentroDePQexec = true;
    pg_result* resultado = seguinte(conexao, comando);
    gDentroDePQexec = false;
    return resultado;
}

extern "C" __attribute__((visibility("default"))) int PQsendQuery(pg_conn* conexao, const char* comando) {
    using Funcao = int (*)(pg_conn*, const char*);
    static const auto seguinte = original<Funcao>("PQsendQuery");
    // Only a PQsendQuery that does not come from inside PQexec is recorded.
    if (!gDentroDePQexec)
        registra(comando);
    return seguinte(conexao, comando);
}

namespace bench {

void iniciaCapturaPostgres(QFile* roteiro) {
    // Passing nullptr here has the same effect as terminaCapturaPostgres.
    gRoteiroPostgres = roteiro;
}

void terminaCapturaPostgres() {
    gRoteiroPostgres = nullptr;
}

} // namespace bench
