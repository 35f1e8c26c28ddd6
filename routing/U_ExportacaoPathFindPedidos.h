#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"

// Order file of the fixed-width family (PathFind) and the order queries that the Roadnet order
// writer shares.

// An order of the remessa with its item lines, kept whole for the Roadnet order writer, values as the routing
// files take them: VALOR_TOTAL and TOTAL_QTDE with two decimals, TOTAL_PESO with three, "." as decimal
// character, ANO/MES/DIA of the delivery date (else the issue date); PESO_CCO stays a number.
struct PedidoRemessa {
    Registro pedido;
    QList<Registro>
        itens; // QUANTIDADE_CAIXA (two decimals, whole number), PESO_BRUTO (three), VOLUME, PESO_CCO
};

// qryRemessaPedido: one row per order under key 1 of the company, ordered by customer and order
// number. Parameter :CODIGO_EMPRESA.
QString SqlRemessaPedido(const Dialeto& dialeto);
// qryRemessaItensPedido: one row per item line of the orders under key 1 of the company, by order
// and product code. Parameter :CODIGO_EMPRESA. (Read once for the whole run instead of once per
// order: the lines are the same.)
QString SqlRemessaItensPedido(const Dialeto& dialeto);

// The orders of the remessa, without their items.
QList<PedidoRemessa> LePedidosRemessa(const BancoDados& banco, int empresa);
// Fills the items of every order.
void LeItensPedidosRemessa(const BancoDados& banco, int empresa, QList<PedidoRemessa>& pedidos);

// The 118-character order part of a line of the order file, from a row of SqlRemessaPedido; the
// line goes on with a 68-character part per item.
void LinhaPedido(const Registro& pedido, LinhaArquivo& linha);
