#pragma once

#include "platform/banco/BancoDados.h"
#include "platform/banco/Consulta.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The console's queries: companies, sales parameters and the three order lists. No widgets here:
// each list comes back as an executed query whose rows the grid loads.

// The three order lists of the console.
enum class ListaPedidos { Pendentes, Enviados, Inconsistentes };

// Statements of the order lists. Parameters :CODIGO_EMPRESA, :DATA_INICIAL, :DATA_FINAL.
QString sqlPedidos(const Dialeto& dialeto);              // Q_Pedidos: ready for routing, not sent
QString sqlPedidosEnviados(const Dialeto& dialeto);      // Q_PedidosEnviados: already sent
QString sqlPedidosInconsistente(const Dialeto& dialeto); // Q_PedidosInconsistente: blocked at SEFAZ
QString sqlLista(ListaPedidos lista, const Dialeto& dialeto);

// One company of the selector (Q_Empresa).
struct EmpresaLista {
    int codigo = 0;
    QString razaoSocial; // display text: " 01 - NAME"
};

// Text the selector shows for a company: the code in two digits after a sign blank, " - ", the
// name (" 01 - ACME").
QString textoEmpresa(int codigo, const QString& nome);

// Q_Empresa: the companies the session's user may see, ordered by their display text.
QList<EmpresaLista> Q_Empresa(const BancoDados& banco);

// Q_Parametros: the company's row of ZERIX_VEN.PARAMETROS (every column, names in upper case).
class ParametrosVenda {
public:
    static ParametrosVenda le(const BancoDados& banco, int empresa);

    bool vazio() const { return colunas_.isEmpty(); }
    QVariant valor(const QString& coluna) const { return colunas_.value(coluna.toUpper()); }
    QString texto(const QString& coluna) const { return valor(coluna).toString(); }
    // LAYOUT_EXPORTACAO_DADOS as a number; 0 for a company without parameters.
    int layout() const;

private:
    QVariantMap colunas_;
};

// Period and company of a list.
struct FiltroPedidos {
    int empresa = 0;
    QDate inicial;
    QDate final;
};

// Runs one order list's statement for the company and the period (dates without time) and
// hands the query back positioned before its first row; the grid loads the rows from it.
// SELECIONADO comes as 0 on every row. Database errors raise ErroBanco.
Consulta abreLista(const BancoDados& banco, ListaPedidos lista, const FiltroPedidos& filtro);
