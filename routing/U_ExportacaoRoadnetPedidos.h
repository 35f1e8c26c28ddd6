#pragma once

#include "routing/EscritoresRemessa.h"
#include "routing/U_ExportacaoPathFindPedidos.h"

// Roadnet order and item files, delimited by ";" (GravaRemessaPedidoRoadnet, declared in
// EscritoresRemessa.h), from the same order and item queries as the fixed-width order file.

// "order;customer;representative;name;weight;CCO weight;quantity" with "," as decimal character.
QString LinhaPedidoRoadnet(const Registro& pedido);
// "order;product;weight;CCO weight;boxes;n", n counting the item lines of the whole run from 1.
QString LinhaItemRoadnet(const Registro& item, int contador);
