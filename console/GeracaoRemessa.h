#pragma once

// Remessa generation: the console's Generate action ("&Gerar", "Enviar" for Ravex 2.0). It hands
// the ticked orders to the company's routing system in the form of its export layout and records
// every order that went out in ZERIX_VEN.PEDIDO_INTEGRACAO (state 'E', with the file's name),
// which moves it from the pending list to the sent list.
//
//   layout 1         router text files (orders, customers)          ExportaListaRemessa
//   layout 2         Visilog workbooks (orders, customers) and the  ExportaListaRemessa
//                    customers' CLIENTE_INTEGRACAO rows
//   layout 3, other  PathFind fixed-width files: customers,         GravaRemessaCliente, …Produto,
//                    products, orders                               …Pedido
//   layout 4         no file: the orders go to the trip-monitoring  EnviaPedidosMonitoramento
//                    service
//   layout 5         Roadnet: customers fixed width, orders and     GravaRemessaClienteRoadnet,
//                    items delimited (pending list only)            GravaRemessaPedidoRoadnet
//
// No widgets here: the console hands over what the action reads from it (company, parameters,
// active tab, ticked rows) as plain data, plus its dialogs, its progress panel and its refresh.

#include "console/ExportacaoListas.h"
#include "console/RegistrosRemessa.h"
#include "monitoring/SessaoMonitoramento.h"
#include "platform/banco/BancoDados.h"
#include "platform/banco/Registro.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Interacao;
class Progresso;

// One row of an order list: its columns by name in upper case (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE,
// TOTAL_PESO …), values as the list holds them; the rows of one selection share the names.
using LinhaPedido = Registro;

// The ticked orders of one of the console's lists.
struct SelecaoLista {
    bool aberta = false;
    // Ticked rows as the grid shows them, in display order with every group expanded. The records
    // of the files are built from these.
    QList<LinhaPedido> linhasMostradas;
    // Every ticked order of the list in the list's own order, including rows that a grid filter
    // hides. These go under the key list that the file writers read.
    QList<int> pedidosMarcados;
    // What the person ticked, in words ("Marcados: 12 pedidos, peso ..."); the confirmation
    // repeats it under its question. Empty: the question alone.
    QString resumo;
};

// Tabs of the console's order lists; "Carga Inicial" in front counts as the order tab last chosen.
enum class AbaPedidos { Pendentes, Inconsistentes, Enviados, Roteirizados };

// What the Generate action reads from the console when the button is pressed.
struct ConsoleRemessa {
    BancoDados banco;
    int empresa = 0;
    int layout = 0;           // LAYOUT_EXPORTACAO_DADOS of the selected company (0: no parameters)
    QString pastaExportacao;  // CAMINHO_GRAVACAO_ARQUIVO_EXP as stored
    bool botaoEnviar = false; // the button reads "Enviar": the console was shown for a Ravex 2.0 company
    // Ravex 2.0: opens the trip-monitoring screen for the order send; without it the send is
    // not available. pedidoAtual is the pending list's current order.
    zerix::monitoramento::AbreSessaoMonitoramento abreMonitoramento;
    double pedidoAtual = 0;
    AbaPedidos aba = AbaPedidos::Pendentes;
    SelecaoLista pendentes;
    SelecaoLista enviados;
    // SEFAZ check of the customers of the ticked pending orders, run before anything is written
    // on the "Pendentes" tab. It unticks the orders of customers that SEFAZ reports as not
    // enabled (and marks them blocked), so it hands back the pending selection as it leaves it.
    // Empty: every ticked order passes unchanged.
    std::function<void(SelecaoLista& pendentes)> verificaClientesSefaz;
};

// How a Generate action ended.
enum class ResultadoGeracao {
    Gerada,        // every file was written and every order recorded
    Incompleta,    // a file was not written; what it should have held was not recorded
    NaoConfirmada, // the user answered No to the question
    Recusada,      // stopped after telling the user why (folder not configured, nothing ticked)
    NadaMarcado,   // no ticked row on the grid: nothing to write, no message
    SemLista,      // the tab in front has no list to generate
    Indisponivel,  // the Ravex 2.0 send is not available in this version
};

// Keys of ZERIX.CLAUSULA_IN that the action fills.
inline constexpr int kChavePedidosRemessa = 1;       // read by the file writers
inline constexpr int kChavePedidosMonitoramento = 5; // read by the trip-monitoring send

inline const QString kPerguntaGeracaoPendentes = QStringLiteral(
    "Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?");
inline const QString kPerguntaGeracaoEnviados =
    QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?");
inline const QString kMensagemSemPedido = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.");
inline const QString kAvisoSemPedidoEnvio =
    QStringLiteral("É necessário selecionar ao menos um pedido. Por favor verifique.");
inline const QString kMensagemArquivoGerado = QStringLiteral("Arquivo gerado com sucesso!");
inline const QString kAvisoPedidosNaoGravados =
    QStringLiteral("O arquivo de pedidos não foi gravado: os pedidos não foram registrados como enviados.");
inline const QString kAvisoClientesNaoGravados =
    QStringLiteral("O arquivo de clientes não foi gravado: os clientes não foram registrados como enviados.");
inline const QString kMensagemPedidosEmEnvio = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! Os pedidos %1 já foram enviados ou estão sendo enviados por outra "
    "estação de trabalho. Atualize a lista e tente novamente.");
inline const QString kAvisoEnvioIndisponivel = QStringLiteral(
    "O envio de pedidos ao monitoramento de viagens (Ravex 2.0) ainda não está disponível nesta versão.");

// The orders of a Generate run, reserved for this session from before the first file is written
// until the run ends (or the session with it): another workstation cannot generate them meanwhile.
class ReservaPedidosRemessa {
public:
    explicit ReservaPedidosRemessa(BancoDados banco);
    ~ReservaPedidosRemessa();
    ReservaPedidosRemessa(const ReservaPedidosRemessa &) = delete;
    ReservaPedidosRemessa &operator=(const ReservaPedidosRemessa &) = delete;

    // Reserves the orders; returns those another session holds.
    QList<qint64> reserva(const QList<qint64> &pedidos);

private:
    BancoDados banco_;
    QList<qint64> reservados_;
};

struct ArquivoRemessa;

// The Generate action over one console state. Each instance serves one press of the button.
class GeracaoRemessa {
public:
    // atualizaListas refreshes the console's lists as "&Localizar" does (the ticks are lost).
    GeracaoRemessa(ConsoleRemessa console, Interacao &interacao, Progresso &progresso,
                   std::function<void()> atualizaListas);

    // The whole action. Stops after a message end it quietly; any other error hides the progress
    // panel and propagates to the caller, which shows it.
    ResultadoGeracao B_GerarClick();

    ResultadoGeracao GeraRemessaPendentes();
    ResultadoGeracao GeraRemessaEnviados();

    // Empties the key and writes every ticked order of the list under it (rows hidden by a grid
    // filter included); returns how many. A closed list counts 0.
    int MarcaPedidosSelecionados(const SelecaoLista &lista, int chave);

    // Upserts one PEDIDO_INTEGRACAO row per record (a sequence value is taken for each, also when
    // the row is only updated), then refreshes the console's lists whatever happened.
    template <typename Pedido>
    void GravaPedidosIntegracao(const ListaRemessa<Pedido> &pedidos, const QString &arquivo);
    // Upserts one CLIENTE_INTEGRACAO row per customer record.
    void GravaClientesIntegracao(const ListaRemessa<TClienteRastreador> &clientes, const QString &arquivo);

    // Ravex 2.0: hands the orders under key 5 to the trip-monitoring screen.
    ResultadoGeracao EnviaPedidosMonitoramento();

    // Full names of the files this press wrote, in the order they were written.
    const QStringList &arquivosGravados() const { return arquivos_; }
    // Whether the success box already named them (on a screen, after the orders were recorded).
    bool arquivosMostrados() const { return arquivosMostrados_; }

private:
    enum class Origem { Pendentes, Enviados };

    ResultadoGeracao geraRemessa(Origem origem);
    // Reserves the ticked orders and, for the pending list, checks that none was sent meanwhile;
    // otherwise tells the user which orders and returns false.
    bool reservaPedidos(ReservaPedidosRemessa &reserva, const SelecaoLista &selecao);
    ResultadoGeracao geraArquivosFixos(Origem origem, bool roadnet);
    ResultadoGeracao geraArquivosRoteirizador(const SelecaoLista &lista);
    ResultadoGeracao geraPlanilhasRastreador(Origem origem, const SelecaoLista &lista);
    DestinoExportacao destino();
    const SelecaoLista &lista(Origem origem) const;

    ConsoleRemessa console_;
    Interacao &interacao_;
    Progresso &progresso_;
    std::function<void()> atualizaListas_;
    bool pedidosNovos_ = false; // generating the pending list: the orders must have no integration row
    QStringList arquivos_;

    // Success, said once the orders are recorded: on a screen in one box with the files and the
    // folder, otherwise as an information.
    void anunciaConclusao(const QString& mensagem);
    bool arquivosMostrados_ = false;

    void registra(const ArquivoRemessa &arquivo);
    void registra(const std::optional<QString> &arquivo);
    // Files a failed run removed again are no longer among those written.
    void esquece(const QStringList &removidos);
};

// Text helpers of the record fields: pad a text with the fill text on the left (right) until it
// is as wide as asked, then keep its first `largura` characters.
QString CompletaEsquerda(const QString &texto, int largura,
                         const QString &preenchimento = QStringLiteral(" "));
QString CompletaDireita(const QString &texto, int largura,
                        const QString &preenchimento = QStringLiteral(" "));

// A field's value as text the way the lists show it in Brazil: whole numbers without decimals,
// other numbers with a decimal comma, dates dd/mm/yyyy.
QString TextoCampo(const QVariant &valor);
// A number with nine integer and six decimal digits and a decimal comma ("000001234,500000").
QString FormataPesoRoteirizador(double valor);

// Records of the router and tracker layouts from one ticked row.
TPedidoRoteirizador PedidoRoteirizador(const LinhaPedido &linha);
TClienteRoteirizador ClienteRoteirizador(const LinhaPedido &linha);
// numeroCurto: the sent list cuts NUMERO to 15 characters.
TPedidoRastreador PedidoRastreador(const LinhaPedido &linha, bool numeroCurto);
TClienteRastreador ClienteRastreador(const LinhaPedido &linha, bool novo, bool numeroCurto);
