#pragma once

#include "platform/banco/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <ostream>

// Readable texts in assertion messages.
inline void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

// Small, readable fixtures for the console's order lists: a few master rows and orders built
// from a ready-for-routing default that each test bends in one place.

// The period every test queries, and dates inside and outside it.
namespace periodo_teste {
inline const QDate kInicio(2025, 3, 1);
inline const QDate kFim(2025, 3, 31);
inline const QDate kDentro(2025, 3, 15);
inline const QDate kAntes(2025, 2, 27);
inline const QDate kDepois(2025, 4, 2);
} // namespace periodo_teste

struct PedidoTeste {
    int sequencial = 0;
    int empresa = 1;
    QString situacao = QStringLiteral("L");
    int fechado = 1;
    QVariant sintegra = QStringLiteral("H");
    QVariant emissao = periodo_teste::kDentro.startOfDay();
    QVariant entrega = periodo_teste::kDentro.startOfDay();
    QVariant faturamento = periodo_teste::kDentro.startOfDay();
    int cliente = 1;
    QVariant clienteRemessa;
    QVariant localEntrega;
    QVariant categoria = 1;
    QVariant representante = 1;
    QVariant observacao;
    QVariant horaInicial;
    QVariant horaFinal;
    QVariant romaneio;
    bool comItem = true; // one plain unlabelled item of product 1
};

struct ItemTeste {
    int pedido = 0;
    int produto = 1;
    QVariant rotulo;
    QVariant quantidade = 1;
    QVariant quantidadePeso;
    QVariant quantidadeExpedido;
    int expedido = 0;
    QVariant modoEmbarque;
    QVariant tipoUnidade = QStringLiteral("U");
    QVariant pesoMedio = 1;
    QVariant valorUnitario = 10;
};

class DadosTestePedidos {
public:
    explicit DadosTestePedidos(const BancoDados& banco) : banco_(banco) {}

    // States SP and MG; companies 1 (filter by issue date, ready state 'L', layout 3) and 2
    // (billing date, 'F', layout 1); customers 1 (SP, with a delivery place 10 in MG), 2 (MG),
    // 3 (a state missing from the state table); representative 1; category 1; products:
    //   1 unit product, net weight 2 (unit UN)       2 kg product by weight unit (1.5 kg net)
    //   3 kg product by unit when no weight unit      4 net weight 0          5 no net weight
    void cadastros();
    void empresa(int codigo, const QString& nome, int layout, const QString& filtro, const QString& pronto);
    void pedido(const PedidoTeste& pedido);
    void item(const ItemTeste& item);
    void integracao(int pedido, const QString& situacaoIntegracao, const QString& arquivo = QStringLiteral("PED.txt"));

private:
    const BancoDados& banco_;
    int proximoItem_ = 1;
    int proximaIntegracao_ = 1;
};
