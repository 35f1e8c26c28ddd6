// The order lists' base of the benchmarks: a company with many pending orders (the demo's
// registry and the demo's PathFind company), and the pending list's statement with the filter's
// values written in, as a person pastes it into the database's own shell.
#pragma once

#include "console/ConsultasPedidos.h"
#include "host/DadosDemo.h"
#include "platform/banco/Dialeto.h"

#include "MedidaBench.h"

#include <QDate>
#include <QStringList>

#include <cstdio>

namespace bench {

// The options of the order-list benches: --fator multiplies the orders, --pedidos sets them.
struct OpcoesPedidos {
    int fator = 1;
    int pedidos = 20000;
    int itens = 5;
    int vezes = 3;
    QString base;
    QString conexaoPostgres;
};

inline OpcoesPedidos leOpcoesPedidos(const QStringList& argumentos, const char* programa) {
    const auto uso = [programa](const char* motivo) {
        std::fprintf(stderr,
                     "%s\nUso: %s [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--itens I] "
                     "[--base PASTA]\n",
                     motivo, programa);
    };
    OpcoesPedidos opcoes;
    const OpcoesComuns comuns = leOpcoesDoBench(
        argumentos.mid(1), uso,
        {{"--pedidos", &opcoes.pedidos, true}, {"--itens", &opcoes.itens}, {"--base", &opcoes.base}});
    opcoes.fator = comuns.fator;
    opcoes.vezes = comuns.vezes;
    opcoes.conexaoPostgres = comuns.conexaoPostgres;
    return opcoes;
}

// The demo's PathFind company: issue-date filter, ready state 'L'.
inline constexpr int kEmpresaPedidos = 3;

// The demo's registry and `pedidos` orders of `itens` items each, ready for routing, in the last
// days before the server date.
inline void preenchePedidosProntos(const BancoDados& banco, int pedidos, int itens) {
    std::fprintf(stderr, "Criando a base: %d pedidos de %d itens...\n", pedidos, itens);
    criaCadastrosDemo(banco);
    criaPedidosProntos(banco, kEmpresaPedidos, pedidos, itens);
}

// The pending list of the benches' company in the 30 days up to `hoje`.
inline FiltroPedidos filtroPedidos(const QDate& hoje) {
    return FiltroPedidos{kEmpresaPedidos, hoje.addDays(-30), hoje};
}

// The pending list's statement with the filter's values as literals (no final semicolon).
inline QString consultaPedidosComValores(TipoBanco tipo, const FiltroPedidos& filtro) {
    return sqlPedidos(Dialeto(tipo))
        .replace(QStringLiteral(":CODIGO_EMPRESA"), QString::number(filtro.empresa))
        .replace(QStringLiteral(":DATA_INICIAL"), literalSql(filtro.inicial.toString(Qt::ISODate)))
        .replace(QStringLiteral(":DATA_FINAL"), literalSql(filtro.final.toString(Qt::ISODate)));
}

} // namespace bench
