/*
 * The Roadnet customer file is the shared customer writer called with its boolean argument set to
 * true. Every other argument passes through unchanged.
 */
#include "routing/U_ExportacaoRoadnetClientes.h"

#include "routing/U_ExportacaoPathFindClientes.h"

ArquivoRemessa GravaRemessaClienteRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                          const OrigemClientes& origem, Progresso& progresso,
                                          Interacao& interacao) {
    return GravaArquivoClientes(banco, empresa, pasta, origem, true, progresso, interacao);
}
