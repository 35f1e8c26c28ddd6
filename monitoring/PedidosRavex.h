#pragma once

// Ravex 2.0: the order chain ("Envia Pedido"). Every order under key 5 of ZERIX.CLAUSULA_IN goes
// to Ravex with what it refers to, each registered only when it has no Ravex id yet: customer
// group (customer type), state and city ids of the delivery address, reference point
// (customer), products, the order, its items; then the order's integration row is set to sent.
// Each Ravex id is written right after its call succeeded, so an interrupted run resumes where
// it stopped.

#include "monitoring/ConversaMonitoramento.h"

#include <QDateTime>
#include <QSet>

namespace zerix::monitoramento {

inline constexpr int kChavePedidosMonitoramento = 5;

// The order lists of one order (order, its customer and type, its delivery place).
struct PedidoRavex {
    bool existe = false;
    qint64 sequencialPedido = 0;
    QDateTime dataEntrega;
    QDateTime dataEmissao;
    double valor = 0;
    QString observacao;
    QString pedIntegracaoRavex;
    qint64 codigoCliente = 0;
    QString cgc, inscricaoEstadual, razaoSocial, eMail, contato, telefone;
    QString endereco, bairro, cep, latitude, longitude, uf, cidade;
    QString idCidadeRavex, idUfRavex;
    bool ufDoLocalEntrega = false; // identificaUF = "localEntrega"
    std::optional<qint64> sequencialLocalEntrega;
    std::optional<qint64> sequencialTipoCliente;
    QString descricaoTipoCliente;
    QString grupoReferenciaId; // the type's Ravex id
    QString pontoReferenciaId; // the customer's Ravex id
};

// One item of the order with its product.
struct ItemPedidoRavex {
    qint64 sequencialItemPedido = 0;
    double quantidade = 0;
    double valorUnitario = 0;
    QString itemIntegracaoRavex;
    QString prodIntegracaoRavex;
    qint64 sequencialProduto = 0;
    QString codigoProduto, descricao, unidadeMedidaIndea;
    double pesoBruto = 0, pesoLiquido = 0;
    double peso = 0; // the item's weight as the load counts it
};

PedidoRavex LePedidoRavex(const BancoDados &banco, int empresa, qint64 pedido);
QList<ItemPedidoRavex> LeItensPedidoRavex(const BancoDados &banco, int empresa, qint64 pedido);
// The order's weight: the sum over its items, two decimals, decimal point.
QString pesoPedido(const QList<ItemPedidoRavex> &itens);

class PedidosRavex {
public:
    explicit PedidosRavex(ConversaMonitoramento &conversa) : c_(conversa) {}

    // The whole chain over key 5; a failed operation ends it (remaining orders not sent).
    void OperacaoEnviaPedido(qint64 idApi);
    // One order; false when an operation failed.
    bool enviaPedido(qint64 idApi, qint64 pedido);

    bool enviarGrupoReferencia(qint64 idApi, const QString &recurso);
    bool ObterEstado(qint64 idApi, const QString &recurso);
    bool ObterCidade(qint64 idApi, const QString &recurso);
    bool enviarPontoReferencia(qint64 idApi, const QString &recurso);
    bool enviarProdutos(qint64 idApi, const QString &recurso, const ItemPedidoRavex &item);
    bool enviarPedido(qint64 idApi, const QString &recurso);
    bool enviarItensPedido(qint64 idApi, const QString &recurso, const ItemPedidoRavex &item);

    qint64 vSequencialPedido = 0;
    qint64 vCodigoCliente = 0;
    qint64 vSequencialTipoCliente = 0;
    qint64 vSequencialProduto = 0;
    qint64 vSequencialItemPedido = 0;

private:
    struct Localizacao {
        QString nome;     // "Estado", "Cidade": the words of the memo lines
        QString operacao; // "ObterEstado": the log's operation and the failure texts
        const QString &sqlGravaLocal;
        const QString &sqlGravaCliente;
    };
    bool localiza(const Localizacao &l, qint64 idApi, const QString &recurso,
                  const QList<QPair<QString, QString>> &marcadores);
    void reabrePedido();
    void marcaIntegrado(qint64 pedido);
    std::optional<qint64> idDe(const RespostaMonitoramento &resposta, const char *membro) const;

    ConversaMonitoramento &c_;
    PedidoRavex pedido_;
    QSet<qint64> produtosEnviados_;
};

} // namespace zerix::monitoramento
