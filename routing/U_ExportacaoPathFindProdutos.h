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

// The lines of a product file for an origin, one per row of its query, formatted by `formata`.
LinhasArquivo FormataProdutos(const BancoDados& banco, int empresa, OrigemProdutos origem,
                              const std::function<void(const Registro&, LinhaArquivo&)>& formata);

// One 153-character line of the product file.
void LinhaProduto(const Registro& produto, LinhaArquivo& linha);
