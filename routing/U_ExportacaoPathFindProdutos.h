#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"

// Product file of the fixed-width family (PathFind).

// qryRemessaProduto: the active products of the company's orders under key 1, once per order.
// Parameter :CODIGO_EMPRESA.
extern const QString kSqlRemessaProduto;
// qryCargaInicialProduto: the active products whose material's family is under key 3 and whose
// group is under key 4.
extern const QString kSqlCargaInicialProduto;

// The rows of the product file for an origin.
QList<Registro> LeProdutosRemessa(const BancoDados& banco, int empresa, OrigemProdutos origem);

// One 153-character line of the product file.
void LinhaProduto(const Registro& produto, LinhaArquivo& linha);
