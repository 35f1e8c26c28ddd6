#pragma once

// Ravex 2.0: the invoiced trip of a load manifest ("Envia" and "Cancela" of a Ravex company).
// Envia registers the trip, then one delivery per order of the manifest, then every active NF-e
// of the manifest with its items; each object is sent only while it has no Ravex id, so the
// action can be repeated after a failure. Cancela withdraws the trip and, once Ravex accepted,
// clears every Ravex id stored for it. Each id is written right after its call succeeded; a call
// that failed writes nothing.

#include "monitoring/ConversaMonitoramento.h"

#include <QDateTime>

namespace zerix::monitoramento {

// The invoiced-trip query: one row for a manifest that is not cancelled, not a transshipment and
// has no returned invoice.
struct ViagemFaturada {
    bool existe = false;
    qint64 sequencialRomaneio = 0;
    QString identificador; // the manifest number
    double pesoBrutoTotal = 0, pesoLiquidoTotal = 0, valor = 0, quantidadeCaixas = 0;
    double kmEstimado = 0;
    QString embarcadorId, unidadeId; // the company's shipper and unit at Ravex
    QString transportadoraId;        // the vehicle owner's Ravex id (also the cooperative)
    QString veiculoId;
    qint64 idMonitoramento = 0; // the trip's Ravex id; 0 when not sent
};

// One delivery (order) of the manifest, in loading order from the last loaded.
struct EntregaRavex {
    int sequencia = 0;
    qint64 sequencialPedido = 0;
    QString latitude, longitude;
    double pesoBruto = 0, pesoLiquido = 0;
    QString tipoCliente, cidade, bairro;
    QString pontoReferenciaId;      // the customer's Ravex id
    QString idEntregaMonitoramento; // the delivery's Ravex id; empty when not sent
};

// One active NF-e of the manifest, with the active CT-e that covers it when there is one.
struct NotaFiscalRavex {
    qint64 idNotaFiscal = 0;
    qint64 sequencialNotaSaida = 0;
    QString numero, serie;
    double pesoBruto = 0, pesoLiquido = 0, valor = 0, quantidadeCaixas = 0;
    bool temCte = false;
    QString numeroCte;
    QDateTime dataEmissaoCte;
    double valorCte = 0;
    QString idViagemMonitoramento; // the manifest's trip id
    QString numeroPedido;          // the delivery id of the invoice's own order
    QString idMonitoramentoNota;   // the invoice's Ravex id; empty when not sent
};

// One item of an invoice.
struct ItemNotaRavex {
    int sequencia = 0;
    qint64 idItemNota = 0;
    qint64 idNotaFiscal = 0;
    QString referenciaItem, descricaoItem, unidade;
    double valorUnitario = 0, quantidade = 0, pesoBruto = 0, pesoLiquido = 0;
    QString produtoId;
    QString idIntegracaoMonitoramento; // the item's Ravex id; empty when not sent
};

// The trip lists of a manifest (a company of 0 means any company).
ViagemFaturada LeViagemFaturada(const BancoDados& banco, int empresa, qint64 romaneio);
QList<EntregaRavex> LeEntregasViagem(const BancoDados& banco, int empresa, qint64 romaneio);
QList<NotaFiscalRavex> LeNotasViagem(const BancoDados& banco, int empresa, qint64 romaneio);
QList<ItemNotaRavex> LeItensNotaViagem(const BancoDados& banco, int empresa, qint64 romaneio,
                                       qint64 idNotaFiscal);

class ViagemFaturadaRavex {
public:
    explicit ViagemFaturadaRavex(ConversaMonitoramento& conversa) : c_(conversa) {}

    // The chains of "Envia" and "Cancela" (after the parameter check and authentication).
    void OperacaoEnvia(qint64 idApi);
    void OperacaoCancela(qint64 idApi);

    bool localizarViagemFaturadaIdentificador(qint64 idApi, const QString& recurso);
    bool enviarViagemFaturada(qint64 idApi, const QString& recurso);
    bool localizarEntrega(qint64 idApi, const QString& recurso, const EntregaRavex& entrega);
    bool enviarEntrega(qint64 idApi, const QString& recurso, const EntregaRavex& entrega);
    bool enviarNotasFiscais(qint64 idApi, const QString& recurso, const NotaFiscalRavex& nota);
    bool enviarItensNotasFiscais(qint64 idApi, const QString& recurso, const NotaFiscalRavex& nota,
                                 const ItemNotaRavex& item);
    bool cancelarViagemFaturada(qint64 idApi, const QString& recurso);

    qint64 vSequencialPedido = 0;
    qint64 vSequencialNota = 0;
    qint64 vSequencialItemNota = 0;

private:
    qint64 romaneio() const;
    void reabreViagem();
    // Reopens the trip; false, with a red line naming the action, when the manifest has none.
    bool haViagemFaturada(const QString& acao);
    bool enviaEntregas(qint64 idApi);
    bool enviaNotas(qint64 idApi);
    // The items of an invoice not yet at Ravex; the integrated ones get their notice line.
    bool enviaItensPendentes(qint64 idApi, const NotaFiscalRavex& nota);
    // The registry guards of the trip and delivery calls end the chain without the abort.
    std::optional<RecursoRegistro> recursoSemAbortar(qint64 idApi, const QString& recurso,
                                                     const QString& rotulo);
    // The GET of a look-up; a hard failure also marks the action failed.
    RespostaMonitoramento localiza(const QString& url, const FalhaOperacao& falha);
    // A reply readable but not accepted: its text in red, the chain stopped, a pending log row.
    bool falhaInformada(const QString& recurso, const QString& identificador,
                        const RespostaMonitoramento& resposta, const Json& corpo, const QString& chave);
    QString chaveRomaneio() const;

    ConversaMonitoramento& c_;
    ViagemFaturada viagem_;
};

} // namespace zerix::monitoramento
