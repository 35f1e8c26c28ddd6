#pragma once

#include "platform/banco/BancoDados.h"

#include <QDate>
#include <QString>

class Interacao;
class Progresso;

// The writers of the routing systems' input files (PathFind fixed width, Roadnet delimited).
// Library target zerix_routing.
//
// The caller fills the key lists of ZERIX.CLAUSULA_IN before a writer runs: key 1 the ticked
// order numbers (remessa), key 2 the ticked vehicle codes, keys 3 and 4 the ticked product
// families and groups (initial load). Each writer runs its own source query, names its file in
// the export folder (never overwriting: "_1", "_2" … are added), writes it in Windows-1252 with
// CR LF line ends, moves the progress panel and shows its end-of-run message.
//
// A writer never raises for an ordinary error (database, folder, disk): it shows
// "Não foi possível gerar o arquivo de remessa para … ! " + line break + "Ocorreu o seguinte
// erro: " + the error's text, leaves no file behind (the file is written aside and only renamed
// into place when complete) and hands back gerado = false, so that the caller does not record
// orders as sent in a file that does not exist.
//
// `pasta` is CAMINHO_GRAVACAO_ARQUIVO_EXP as stored in the sales parameters; missing folders
// are created.

// What a writer hands back.
struct ArquivoRemessa {
    bool gerado = false;  // the file(s) were written completely
    QString arquivo;      // full name of the file written (the order file for the order writers);
                          // empty when gerado is false
    QString arquivoItens; // GravaRemessaPedidoRoadnet only: the item file ("Produto")

    explicit operator bool() const { return gerado; }
};

// Which customers go into a customer file.
struct OrigemClientes {
    bool cargaInicial = false;
    QDate inicial; // initial load: order date window (billing or issue date, by
    QDate final;   // ROTEIRIZAR_PEDIDOS_FILTRO), both inclusive

    // Remessa: the customers of the orders under key 1 (qryRemessaCliente).
    static OrigemClientes remessa() { return {}; }
    // Initial load: the customers of the company's non-cancelled orders of the period
    // (Q_CargaIinicialCliente).
    static OrigemClientes periodo(const QDate& inicial, const QDate& final) { return {true, inicial, final}; }
};

// Which products go into a product file.
enum class OrigemProdutos {
    Remessa,      // items of the orders under key 1 of the company (qryRemessaProduto)
    CargaInicial, // active products of the families under key 3 and groups under key 4
                  // (qryCargaInicialProduto)
};

// "REMESSA_CLIENTE-dd-mm-yyyy.txt", 237 fixed-width columns per customer. No end message; the
// progress panel stays visible.
ArquivoRemessa GravaRemessaCliente(const BancoDados& banco, int empresa, const QString& pasta,
                                   const OrigemClientes& origem, Progresso& progresso, Interacao& interacao);

// Roadnet variant of the customer file (coordinates with "," as decimal character). An initial
// load ends with "Arquivo gerado com sucesso!", a remessa with no message; the progress panel stays
// visible.
ArquivoRemessa GravaRemessaClienteRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                          const OrigemClientes& origem, Progresso& progresso,
                                          Interacao& interacao);

// "REMESSA_PRODUTO-…", 153 fixed-width columns per product. Hides the panel; the initial load ends
// with "Arquivo gerado com sucesso!", the remessa with no message.
ArquivoRemessa GravaRemessaProduto(const BancoDados& banco, int empresa, const QString& pasta,
                                   OrigemProdutos origem, Progresso& progresso, Interacao& interacao);

// "REMESSA_PRODUTO-…" delimited: code;description; per product. Hides the panel and ends with
// "Arquivo gerado com sucesso!".
ArquivoRemessa GravaRemessaProdutoRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                          OrigemProdutos origem, Progresso& progresso, Interacao& interacao);

// "REMESSA_PEDIDO-…": one line per order under key 1 (118 columns + 68 per item). Hides the panel;
// no message: the remessa says "Arquivos gerados com sucesso!" once it has recorded the orders
// (said here, it came before a recording that could still fail). `arquivo` is what
// PEDIDO_INTEGRACAO.NOME_ARQUIVO records.
ArquivoRemessa GravaRemessaPedido(const BancoDados& banco, int empresa, const QString& pasta,
                                  Progresso& progresso, Interacao& interacao);

// Roadnet: "Pedido-…" (one delimited line per order, `arquivo`) and "Produto-…" (one per item
// line, `arquivoItens`). Hides the panel; no message, as GravaRemessaPedido.
ArquivoRemessa GravaRemessaPedidoRoadnet(const BancoDados& banco, int empresa, const QString& pasta,
                                         Progresso& progresso, Interacao& interacao);

// "REMESSA_VEICULO-…": 71 fixed-width columns per active vehicle under key 2. Hides the panel and
// ends with "Arquivo gerado com sucesso!".
ArquivoRemessa GravaRemessaVeiculo(const BancoDados& banco, const QString& pasta, Progresso& progresso,
                                   Interacao& interacao);
