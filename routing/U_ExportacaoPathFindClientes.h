#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"

// Customer file of the fixed-width family (PathFind; Roadnet takes it with "," in the coordinates).

// qryRemessaCliente: the customers and addresses of the company's orders under key 1.
// Parameter :CODIGO_EMPRESA.
QString SqlRemessaCliente(const Dialeto& dialeto);
// Q_CargaIinicialCliente: the customers of the company's non-cancelled orders whose billing date
// (ROTEIRIZAR_PEDIDOS_FILTRO 'F') or issue date lies in the period, one row per delivery place.
// Parameters :CODIGO_EMPRESA, :DATA_FATURAMENTO_INICIAL, :DATA_FATURAMENTO_FINAL.
QString SqlCargaInicialCliente(const Dialeto& dialeto);

// The lines of the customer file for an origin, one per row of its query, formatted by `formata`.
LinhasArquivo FormataClientes(const BancoDados& banco, int empresa, const OrigemClientes& origem,
                              const std::function<void(const Registro&, LinhaArquivo&)>& formata);

// One 237-character line of the customer file.
void LinhaCliente(const Registro& cliente, bool roadnet, LinhaArquivo& linha);

// Both customer writers: the Roadnet variant differs in its coordinates and its end message.
ArquivoRemessa GravaArquivoClientes(const BancoDados& banco, int empresa, const QString& pasta,
                                    const OrigemClientes& origem, bool roadnet, Progresso& progresso,
                                    Interacao& interacao);
