#include "Captura.h"

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

bool gCapturando = false;
int gProfundidade = 0;
QFile* gRoteiro = nullptr;

using FuncaoStep = int (*)(sqlite3_stmt*);

FuncaoStep stepOriginal() {
    static const auto original = reinterpret_cast<FuncaoStep>(dlsym(RTLD_NEXT, "sqlite3_step"));
    return original;
}

void registraComando(sqlite3_stmt* comando) {
    char* texto = sqlite3_expanded_sql(comando);
    if (!texto)
        return;
    gRoteiro->write(texto);
    gRoteiro->write(";\n");
    sqlite3_free(texto);
}

} // namespace

// Every sqlite3_step of the process comes through here (the executable exports it, so Qt's SQLite
// driver and the host's routines call this one). A statement that starts while no other step is
// running was run by the bench's own code; those the host's routines run inside it are left to
// the shell, which runs them by itself through the extension.
extern "C" __attribute__((visibility("default"))) int sqlite3_step(sqlite3_stmt* comando) {
    if (gCapturando && gProfundidade == 0 && !sqlite3_stmt_busy(comando))
        registraComando(comando);
    ++gProfundidade;
    const int resultado = stepOriginal()(comando);
    --gProfundidade;
    return resultado;
}

namespace bench {

void iniciaCaptura(QFile* roteiro) {
    gRoteiro = roteiro;
    gCapturando = roteiro != nullptr;
}

void terminaCaptura() {
    gCapturando = false;
    gRoteiro = nullptr;
}

} // namespace bench
