/*
 * Wraps the system's default SQLite VFS so that file operations go through to it unchanged, except
 * that syncs return at once and deletes never ask for the folder to be synced.
 * registraVfsSemSincronia builds the VFS once and stores the system's VFS in gSistema. Its abre
 * places the system's file object right after our Arquivo header, in the block SQLite allocates,
 * and picks a method table whose version matches the one the system's open installed. Every
 * forwarding method reaches the real file through that stored pointer. gravacaoSqliteDuravel reads
 * the environment switch that tells callers whether to use this VFS.
 */
#include "host/VfsSemSincronia.h"

#include <QString>
#include <QtGlobal>
#include <sqlite3.h>

#include <cstring>

namespace {

// The name that is registered and also the answer to SQLITE_FCNTL_VFSNAME; callers put this
// pointer's text in "vfs=".
constexpr const char* kNome = "zerix-sem-sincronia";

// Set once inside registraVfsSemSincronia before registration, so none of the functions below can
// run while it is still null.
sqlite3_vfs* gSistema = nullptr; // the system's VFS, which does the actual work

// Our file: the system's file object follows it in the same allocation.
struct Arquivo {
    // base must be the first member: SQLite passes back the sqlite3_file* it allocated, and every
    // method casts it straight to Arquivo*.
    sqlite3_file base;
    // Points just past this struct, into the same block, which szOsFile sizes to make room for the
    // system's file object.
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* arquivo) {
    return reinterpret_cast<Arquivo*>(arquivo)->real;
}

int fecha(sqlite3_file* a) {
    return real(a)->pMethods->xClose(real(a));
}
int le(sqlite3_file* a, void* dados, int n, sqlite3_int64 posicao) {
    return real(a)->pMethods->xRead(real(a), dados, n, posicao);
}
int escreve(sqlite3_file* a, const void* dados, int n, sqlite3_int64 posicao) {
    return real(a)->pMethods->xWrite(real(a), dados, n, posicao);
}
int trunca(sqlite3_file* a, sqlite3_int64 tamanho) {
    return real(a)->pMethods->xTruncate(real(a), tamanho);
}
// Both the file and the sync flags are ignored; every sync SQLite asks for, journal or database,
// ends here.
int sincroniza(sqlite3_file*, int) {
    return SQLITE_OK; // the point of this VFS
}
int tamanho(sqlite3_file* a, sqlite3_int64* t) {
    return real(a)->pMethods->xFileSize(real(a), t);
}
int trava(sqlite3_file* a, int nivel) {
    return real(a)->pMethods->xLock(real(a), nivel);
}
int destrava(sqlite3_file* a, int nivel) {
    return real(a)->pMethods->xUnlock(real(a), nivel);
}
int reservado(sqlite3_file* a, int* r) {
    return real(a)->pMethods->xCheckReservedLock(real(a), r);
}
int controla(sqlite3_file* a, int operacao, void* argumento) {
    // The name is built with sqlite3_mprintf because SQLite releases it with sqlite3_free. The
    // request is answered here rather than forwarded, so the system's own VFS name is not
    // reported.
    if (operacao == SQLITE_FCNTL_VFSNAME) {
        *static_cast<char**>(argumento) = sqlite3_mprintf("%s", kNome);
        return SQLITE_OK;
    }
    return real(a)->pMethods->xFileControl(real(a), operacao, argumento);
}
int setor(sqlite3_file* a) {
    return real(a)->pMethods->xSectorSize(real(a));
}
int caracteristicas(sqlite3_file* a) {
    return real(a)->pMethods->xDeviceCharacteristics(real(a));
}
int mapaShm(sqlite3_file* a, int regiao, int tamanhoRegiao, int estender, void volatile** p) {
    return real(a)->pMethods->xShmMap(real(a), regiao, tamanhoRegiao, estender, p);
}
int travaShm(sqlite3_file* a, int deslocamento, int n, int flags) {
    return real(a)->pMethods->xShmLock(real(a), deslocamento, n, flags);
}
void barreiraShm(sqlite3_file* a) {
    real(a)->pMethods->xShmBarrier(real(a));
}
int desmapaShm(sqlite3_file* a, int apagar) {
    return real(a)->pMethods->xShmUnmap(real(a), apagar);
}
int busca(sqlite3_file* a, sqlite3_int64 posicao, int n, void** p) {
    return real(a)->pMethods->xFetch(real(a), posicao, n, p);
}
int solta(sqlite3_file* a, sqlite3_int64 posicao, void* p) {
    return real(a)->pMethods->xUnfetch(real(a), posicao, p);
}

// One method table per version of the system's, so that SQLite sees the same abilities.
sqlite3_io_methods metodos(int versao) {
    // Zero-initialised so that the members a lower version lacks stay null.
    sqlite3_io_methods m{};
    m.iVersion = versao;
    m.xClose = fecha;
    m.xRead = le;
    m.xWrite = escreve;
    m.xTruncate = trunca;
    m.xSync = sincroniza;
    m.xFileSize = tamanho;
    m.xLock = trava;
    m.xUnlock = destrava;
    m.xCheckReservedLock = reservado;
    m.xFileControl = controla;
    m.xSectorSize = setor;
    m.xDeviceCharacteristics = caracteristicas;
    // Version 2 adds the shared-memory calls used by WAL, and version 3 adds memory-mapped fetch;
    // a table never claims more than its version.
    if (versao >= 2) {
        m.xShmMap = mapaShm;
        m.xShmLock = travaShm;
        m.xShmBarrier = barreiraShm;
        m.xShmUnmap = desmapaShm;
    }
    if (versao >= 3) {
        m.xFetch = busca;
        m.xUnfetch = solta;
    }
    return m;
}

const sqlite3_io_methods* metodosDaVersao(int versao) {
    // Built once on the first call, so the returned pointer stays valid for the process, as each
    // open file keeps it.
    static const sqlite3_io_methods tabelas[] = {metodos(1), metodos(2), metodos(3)};
    // Clamps the system's version onto the three tables: below 1 gives index 0, 2 gives 1, and 3
    // or above gives 2. Example: iVersion 3 gives tabelas[2].
    return &tabelas[versao < 1 ? 0 : versao > 3 ? 2 : versao - 1];
}

int abre(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* arquivo, int flags, int* flagsSaida) {
    auto* nosso = reinterpret_cast<Arquivo*>(arquivo);
    // nosso + 1 is the first byte after the Arquivo, the part of the szOsFile block kept for the
    // system's object.
    nosso->real = reinterpret_cast<sqlite3_file*>(nosso + 1);
    // Cleared first so that a failed system open that installed no methods is detected below.
    nosso->real->pMethods = nullptr;
    const int resultado = gSistema->xOpen(gSistema, nome, nosso->real, flags, flagsSaida);
    // With no system methods our pMethods stays null, so SQLite will not call fecha on a file that
    // never opened. Otherwise the wrapper exposes the same version as the system's file.
    nosso->base.pMethods = nosso->real->pMethods ? metodosDaVersao(nosso->real->pMethods->iVersion) : nullptr;
    return resultado;
}
int apaga(sqlite3_vfs*, const char* nome, int) {
    // The third argument, the request to sync the directory, is dropped, and 0 is passed on.
    return gSistema->xDelete(gSistema, nome, 0); // no sync of the folder either
}
int acessa(sqlite3_vfs*, const char* nome, int flags, int* saida) {
    return gSistema->xAccess(gSistema, nome, flags, saida);
}
int caminhoCompleto(sqlite3_vfs*, const char* nome, int n, char* saida) {
    return gSistema->xFullPathname(gSistema, nome, n, saida);
}
void* abreBiblioteca(sqlite3_vfs*, const char* nome) {
    return gSistema->xDlOpen(gSistema, nome);
}
void erroBiblioteca(sqlite3_vfs*, int n, char* saida) {
    gSistema->xDlError(gSistema, n, saida);
}
void (*simbolo(sqlite3_vfs*, void* biblioteca, const char* nome))(void) {
    return gSistema->xDlSym(gSistema, biblioteca, nome);
}
void fechaBiblioteca(sqlite3_vfs*, void* biblioteca) {
    gSistema->xDlClose(gSistema, biblioteca);
}
int aleatorio(sqlite3_vfs*, int n, char* saida) {
    return gSistema->xRandomness(gSistema, n, saida);
}
int dorme(sqlite3_vfs*, int microssegundos) {
    return gSistema->xSleep(gSistema, microssegundos);
}
int agora(sqlite3_vfs*, double* saida) {
    return gSistema->xCurrentTime(gSistema, saida);
}
int ultimoErro(sqlite3_vfs*, int n, char* saida) {
    // Gives 0 when the system's VFS has no xGetLastError.
    return gSistema->xGetLastError ? gSistema->xGetLastError(gSistema, n, saida) : 0;
}
int agora64(sqlite3_vfs*, sqlite3_int64* saida) {
    return gSistema->xCurrentTimeInt64(gSistema, saida);
}

} // namespace

const char* registraVfsSemSincronia() {
    // A function-local static, initialised once even with concurrent callers; later calls only
    // read the stored result.
    static const bool registrado = [] {
        gSistema = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs{};
        // Version 2 covers the members set here, up to xCurrentTimeInt64; the newer system-call
        // hooks are not offered.
        vfs.iVersion = 2;
        // Room for our header followed by the system's file object, which abre places at nosso +
        // 1.
        vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + gSistema->szOsFile;
        vfs.mxPathname = gSistema->mxPathname;
        vfs.zName = kNome;
        vfs.xOpen = abre;
        vfs.xDelete = apaga;
        vfs.xAccess = acessa;
        vfs.xFullPathname = caminhoCompleto;
        vfs.xDlOpen = abreBiblioteca;
        vfs.xDlError = erroBiblioteca;
        vfs.xDlSym = simbolo;
        vfs.xDlClose = fechaBiblioteca;
        vfs.xRandomness = aleatorio;
        vfs.xSleep = dorme;
        vfs.xCurrentTime = agora;
        vfs.xGetLastError = ultimoErro;
        vfs.xCurrentTimeInt64 = agora64;
        // The 0 keeps the system's VFS as the default, so only connections that name this VFS use
        // it.
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    // A failed registration gives null on this call and every later one, because the lambda never
    // runs again.
    return registrado ? kNome : nullptr;
}

bool gravacaoSqliteDuravel() {
    // Only the exact text "1" turns it on; unset, empty or any other value leaves it off.
    return qEnvironmentVariable("ZERIX_SQLITE_DURAVEL") == QLatin1String("1");
}
