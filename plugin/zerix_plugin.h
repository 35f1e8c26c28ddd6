/* Interface between the host application (zerix) and the routing-integration library
 * (libintegracao_roteirizacao.so). The host includes this header; the library exports exactly
 * the three functions below with C linkage. */
#ifndef ZERIX_PLUGIN_H
#define ZERIX_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define ZERIX_SESSAO_VERSAO 1

/* The host's database session handle, DBSync's second argument. The host fills it, owns it and
 * keeps it (and everything it points to) alive until LibExit returns. */
typedef struct ZerixSessao {
    int versao;                  /* ZERIX_SESSAO_VERSAO */
    const char* conexao;         /* name of the host's open Qt SQL connection (QSqlDatabase), UTF-8;
                                    every query of the library runs on it */
    int tipoBanco;               /* 1 SQLite, 2 PostgreSQL */
    void* interacao;             /* Interacao* (platform/interacao/Interacao.h): how the library shows
                                    messages, asks questions, opens file dialogs, uses the clipboard */
    const char* pastaExecutavel; /* folder of the host's executable (translation file lives there) */
    int argc;                    /* batch command: 0 opens the console for a person */
    const char* const* argv;     /* batch command name and its options, UTF-8 */
    int resultadoLote;           /* exit code the library leaves after a batch command: 0 ran to its
                                    end, 1 failed, 2 wrong usage */
} ZerixSessao;

/* Attaches the library to the host's session and takes over its connection parameters (the rows
 * of zerix.zerix_session named "*BDE*..."). The first and third arguments are ignored. */
void DBSync(void* reservado1, ZerixSessao* sessao, void* reservado2);

/* Opens the routing integration console, modally (with the server clock check) or not; with a
 * batch command in the session, runs it instead of showing the console. */
void Ex_F_IntegracaoPedidosRoteirizacao(void* reservado, bool modal);

/* Frees the library's shared objects before the host unloads it. */
void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
