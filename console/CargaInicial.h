#pragma once

// Initial loads of the console's "Carga Inicial" tab: the company's products (by family and
// group), vehicles and customers go to the routing system as files of the routing writers, or,
// for Ravex 2.0, the ticked vehicles go to the trip-monitoring service.
//
//   sub-tab    list                     button         layouts   writes
//   Produtos   qryProdutos (groups)     "Gerar Carga"  3, 5      GravaRemessaProduto / …Roadnet
//   Veículos   qryVeiculos              "Gerar Carga"  3, 4      GravaRemessaVeiculo (layout 4: "Enviar")
//   Clientes   Q_CargaIinicialCliente   "Gerar Carga"  3, 5      GravaRemessaCliente / …Roadnet
//
// No widgets here: the lists are table models the grids show, and the console hands over what a
// button reads from it (company, layout, folder, the period on the screen, the rows its grid
// shows) when it is pressed.

#include "platform/banco/BancoDados.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

class Interacao;
class Progresso;

// A list of the tab held on the client. SELECIONADO (0/1) is computed by the query and then lives
// only here: ticks are never written back and are lost when the list is reopened.
class ListaCarga : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListaCarga(QObject* dono = nullptr);

    // Runs the list's query; the list stays closed when it fails (the error propagates).
    void abre(const BancoDados& banco, const QString& sql,
              std::initializer_list<std::pair<QString, QVariant>> parametros = {});
    void fecha();
    bool aberta() const { return aberta_; }

    int linhas() const { return static_cast<int>(registros_.size()); }
    const QStringList& colunas() const { return colunas_; }
    QVariant valor(int linha, const QString& coluna) const;

    int selecionado(int linha) const;
    void defineSelecionado(int linha, int valor);
    int totalSelecionados() const;

    // First row whose columns hold the given values (the dataset's Locate); -1 when none.
    int localiza(const QStringList& colunas, const QVariantList& valores) const;

    // The row the grid has focused; -1 when none.
    int linhaAtual() const { return linhaAtual_; }
    void defineLinhaAtual(int linha);

    // Captions of the grid's columns (by field); columns without one show their field name.
    void defineTitulos(const QList<std::pair<QString, QString>>& titulos);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

signals:
    void linhaAtualMudou(int linha);

private:
    int coluna(const QString& nome) const;

    bool aberta_ = false;
    QStringList colunas_;
    QList<QVariantList> registros_;
    QList<std::pair<QString, QString>> titulos_;
    int linhaAtual_ = -1;
};

// Statements of the lists.
extern const QString kSqlProdutosCarga; // qryProdutos: active groups with their family, SELECIONADO 0
extern const QString kSqlVeiculosCarga; // qryVeiculos: active vehicles, SELECIONADO 0
// Q_CargaIinicialCliente (the customer file's own query): :CODIGO_EMPRESA,
// :DATA_FATURAMENTO_INICIAL, :DATA_FATURAMENTO_FINAL.
QString SqlClientesCarga(const Dialeto& dialeto);

// Visible columns of each grid, left to right (field, caption). The tick column comes first in
// the products' and vehicles' grids; "ID Ravex" is shown only for layout 4.
struct ColunaGrade {
    QString campo;
    QString titulo;
};
const QList<ColunaGrade>& colunasGradeProdutos();
const QList<ColunaGrade>& colunasGradeVeiculos();
const QList<ColunaGrade>& colunasGradeClientes();

// What the buttons of the tab read from the console when pressed.
struct ConsoleCarga {
    int empresa = 0;
    int layout = 0;          // LAYOUT_EXPORTACAO_DADOS of the selected company
    QString pastaExportacao; // CAMINHO_GRAVACAO_ARQUIVO_EXP as stored
    QDate inicialTela;       // the customers' period on the screen (cxDtInicialCargaDados)
    QDate finalTela;         // (cxDtFinalCargaDados)
};

// The company's parameters the tab needs, read as Q_Parametros holds them.
struct ParametrosCarga {
    bool existe = false;
    int layout = 0;
    QString pastaExportacao;
    static ParametrosCarga le(const BancoDados& banco, int empresa);
};

// Which sub-tabs a layout shows.
bool cargaProdutosVisivel(int layout);
bool cargaVeiculosVisivel(int layout);
bool cargaClientesVisivel(int layout);

// Ravex 2.0 (layout 4): the trip-monitoring screen's vehicle send, which the console supplies.
class EnvioVeiculosMonitoramento {
public:
    virtual ~EnvioVeiculosMonitoramento() = default;
    // Creates the screen for the company, hides its manifest and operations panels, shows it.
    virtual void abre(int empresa) = 0;
    // "Envia Carga": registers the vehicle of the vehicle list's current row with the service.
    virtual void enviaVeiculoAtual() = 0;
    // Shows the screen modally so that the user reads its log.
    virtual void mostraLog() = 0;
    // Releases the screen (also after an error).
    virtual void libera() = 0;
};

// How a button of the tab ended.
enum class ResultadoCarga {
    Gerada,        // the file was written (or every ticked vehicle sent)
    NaoConfirmada, // the user answered No
    Recusada,      // stopped after telling why (nothing ticked, no export folder)
    Falhou,        // the writer reported its error
    Indisponivel,  // the Ravex 2.0 send is not available
};

// Modes of the tick buttons: "Desmarcar Todos", "Selecionar Todos", "Inverter Seleção".
enum class ModoMarcacao { Desmarcar = 0, Selecionar = 1, Inverter = 2 };
enum class TipoListaCarga { Produtos, Veiculos };

// Keys of ZERIX.CLAUSULA_IN that the tab fills.
inline constexpr int kChaveVeiculos = 2;
inline constexpr int kChaveFamilias = 3;
inline constexpr int kChaveGrupos = 4;

inline const QString kPerguntaCargaProdutos = QStringLiteral("Deseja gerar a carga inicial dos produtos selecionados?");
inline const QString kPerguntaCargaVeiculos = QStringLiteral("Deseja gerar a carga inicial dos veículos selecionados?");
inline const QString kSemRegistroMarcado =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.");
inline const QString kSemVeiculoMarcado =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.");
inline const QString kPastaNaoConfigurada = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
    "\"Roteirização\". Por favor verifique.");
inline const QString kEnvioVeiculosIndisponivel = QStringLiteral(
    "O envio de veículos ao monitoramento de viagens (Ravex 2.0) ainda não está disponível nesta versão.");

// The tab's lists and buttons. One instance lives with the console.
class CargaInicial {
public:
    CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso);

    ListaCarga& produtos() { return produtos_; }
    ListaCarga& veiculos() { return veiculos_; }
    ListaCarga& clientes() { return clientes_; }

    // pgCargaInicialChange: a list opens when its sub-tab is entered and it is not open yet.
    void abreProdutosSeFechada();
    void abreVeiculosSeFechada();
    void reabreVeiculos();

    // CarregaClientesCarga ("Localizar" with the tab in front): the customers of the company's
    // orders of the period.
    void CarregaClientesCarga(int empresa, const QDate& inicial, const QDate& final);
    // The period the customer list was last loaded with; none before the first load.
    std::optional<std::pair<QDate, QDate>> periodoClientesCarregado() const { return periodoClientes_; }

    // The tick buttons over the rows the grid shows (model rows in display order): every row
    // shown is located in the list by its key and ticked, unticked or inverted, with the progress
    // panel moving. An error stops the ticking where it was and is shown as
    // "Ocorreu o seguinte erro: " + its text; returns false then.
    bool MarcaRegistrosCarga(const QList<int>& linhasMostradas, ModoMarcacao modo, TipoListaCarga tipo);

    // Ticked rows to the key lists: vehicles' CODIGO under key 2; families under key 3 and groups
    // under key 4. Return the number of ticked rows (0 for a closed list).
    int MarcaVeiculosSelecionados();
    int MarcaProdutosSelecionados();

    // Products' "Gerar Carga".
    ResultadoCarga btnCargaProdutosClick(const ConsoleCarga& console);
    // Vehicles' "Gerar Carga" ("Enviar" for layout 4, which needs `envio`).
    ResultadoCarga btnCargaVeiculosClick(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio = nullptr);
    // Customers' "Gerar Carga": every customer of the list, for the period the list was loaded
    // with (the screen's period when it was never loaded); then the list is reloaded with the
    // screen's period.
    ResultadoCarga SpeedButton2Click(const ConsoleCarga& console);

    // Full name of the file the last button wrote; empty when none.
    const QString& ultimoArquivo() const { return ultimoArquivo_; }

private:
    ListaCarga& lista(TipoListaCarga tipo) { return tipo == TipoListaCarga::Produtos ? produtos_ : veiculos_; }
    bool pastaConfigurada(const ConsoleCarga& console);
    ResultadoCarga enviaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio);

    BancoDados banco_;
    Interacao& interacao_;
    Progresso& progresso_;
    ListaCarga produtos_;
    ListaCarga veiculos_;
    ListaCarga clientes_;
    std::optional<std::pair<QDate, QDate>> periodoClientes_;
    QString ultimoArquivo_;
};
