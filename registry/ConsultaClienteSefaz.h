#pragma once

// SEFAZ batch check of the customers of the ticked pending orders, run by "&Gerar" before the
// remessa is written. Every ticked order whose category asks for it (CONSULTA_SEFAZ > 0) has its
// customer looked up; a customer SEFAZ reports as not enabled is blocked: the order is unticked
// in the console's list, marked 'B' (SITUACAO_SINTEGRA) so that the console lists it as
// inconsistent, and the customer gets a block-history row. Every lookup leaves a customer
// occurrence with the reply attached.
//
// Logic without widgets: the dialog TF_ConsultaClienteSefazMultiSelecao shows memPedidos.

#include "platform/banco/BancoDados.h"
#include "registry/U_SEFAZ.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class Interacao;
class Progresso;
class TransporteHttp;

// The console's pending list as the check reads and changes it: rows in list order (a grid
// filter does not hide rows from it), columns by name, and the tick of a row.
class ListaPedidosSefaz {
public:
    virtual ~ListaPedidosSefaz() = default;
    virtual int quantidade() const = 0;
    virtual QVariant valor(int linha, const QString &coluna) const = 0;
    // SELECIONADO := 0 in the list's own cache; nothing goes to the database.
    virtual void desmarca(int linha) = 0;
    // Repainting of the list is suspended while the check walks it.
    virtual void suspendeAtualizacao() {}
    virtual void retomaAtualizacao() {}
};

// One row of the result grid.
struct ResultadoSefaz {
    double PEDIDO = 0;
    QString CLIENTE;   // "%8d" of the customer code, "-", the representative
    QString SITUACAO;  // "HABILITADO", "BLOQUEADO", "ISENTO" or the error text
    QString BLOQUEADO; // "SIM" or "NÃO"
    QString COR;       // "Green", "Red" or "clBlack"

    bool operator==(const ResultadoSefaz &) const = default;
};

inline const QString kSituacaoHabilitado = QStringLiteral("HABILITADO");
inline const QString kSituacaoBloqueado = QStringLiteral("BLOQUEADO");
inline const QString kSituacaoIsento = QStringLiteral("ISENTO");
inline const QString kSituacaoErroConsulta = QStringLiteral("***ERRO NA CONSULTA A SEFAZ***");
inline const QString kBloqueadoSim = QStringLiteral("SIM");
inline const QString kBloqueadoNao = QStringLiteral("NÃO");
inline const QString kCorVerde = QStringLiteral("Green");
inline const QString kCorVermelha = QStringLiteral("Red");
inline const QString kCorPreta = QStringLiteral("clBlack");

inline const QString kHistoricoConsultaSefaz = QStringLiteral("Consulta Automática Sefaz");
inline const QString kTipoConsultaSefaz = QStringLiteral("Z");
inline const QString kMotivoBloqueioSefaz = QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ");
inline const QString kTextoConsultandoPedido = QStringLiteral("Consultando o Pedido... ");

// SITUACAO_SINTEGRA of an order.
inline const QString kSintegraHabilitado = QStringLiteral("H");
inline const QString kSintegraBloqueado = QStringLiteral("B");

// "%8d" of the customer code, "-", the representative's name.
QString TextoClienteSefaz(qint64 codigoCliente, const QString &representante);

// Customers the gateway could not answer about, by reason, in the order first met.
struct MotivoSemConsulta {
    QString motivo;
    int clientes = 0;
    bool operator==(const MotivoSemConsulta&) const = default;
};

// What one run did, counted in orders (the customers left unchecked by reason).
struct ResumoConsultaSefaz {
    int verificados = 0; // rows of the result table
    int bloqueados = 0;  // not enabled: unticked, out of the remessa
    int semConsulta = 0; // no usable answer ("ISENTO"): they go out unchecked
    int comErro = 0;     // "***ERRO NA CONSULTA A SEFAZ***"
    QList<MotivoSemConsulta> motivos;
    int clientesSemConsulta() const;
    bool operator==(const ResumoConsultaSefaz&) const = default;
};

// "Não foi possível consultar 300 clientes no gateway NF-e (não foi possível conectar ao
// servidor …: conexão recusada)."; with several reasons each names its customers.
QString TextoClientesSemConsulta(const QList<MotivoSemConsulta>& motivos);
// "12 pedidos verificados, 2 bloqueados (fora da remessa), 3 não consultados, 0 com erro".
QString TextoResumoSefaz(const ResumoConsultaSefaz& resumo);

class ConsultaClienteSefaz {
public:
    // progresso is the dialog's own bar and label; aoProgredir gets the lookup's texts.
    ConsultaClienteSefaz(const BancoDados &Data_Base, TransporteHttp &transporte, ListaPedidosSefaz &pedidos,
                         Progresso &progresso, Interacao &interacao);

    // True at the first ticked row whose category asks for the check.
    bool existePedidoParaConsulta();
    // Empties the result table, the bar and the label.
    void limparResultado();
    // One run over the whole list.
    void consultarDadosSefaz();
    void adicionarResultado(const QString &cliente, const QString &situacao, const QString &cor,
                            const QString &bloqueado, double pedido);

    void gravarOcorrenciaCliente(const QString &cgc, const QString &historico, const QString &tipoConsulta,
                                 const QString &arquivo, qint64 codigoCliente);
    void gravarHistoricoBloqueio(qint64 codigoCliente);
    void atualizarSituacaoSintegra(const QString &situacao, qint64 pedido);

    const QList<ResultadoSefaz> &memPedidos() const { return memPedidos_; }
    const ResumoConsultaSefaz& resumo() const { return resumo_; }
    TF_SEFAZ &sefaz() { return sefaz_; }
    // Called after each appended row, so that a window can show it at once.
    std::function<void()> aoAdicionarResultado;

private:
    bool pedeConsulta(int linha) const;
    void consultaPedido(int linha);
    void consultaPessoaJuridica(int linha, const QString &cliente);
    void contaSemConsulta(qint64 cliente, const QString& motivo);

    BancoDados banco_;
    ListaPedidosSefaz &pedidos_;
    Progresso &progresso_;
    Interacao &interacao_;
    TF_SEFAZ sefaz_;
    QList<ResultadoSefaz> memPedidos_;
    ResumoConsultaSefaz resumo_;
    QSet<qint64> clientesSemConsulta_; // each counted once, under its first reason
    bool bloqueado_ = false;
};
