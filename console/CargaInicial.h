#pragma once

#include "monitoring/SessaoMonitoramento.h"

// Initial loads of the console's "Carga Inicial" tab: the company's products (by family and
// group), vehicles and customers go to the routing system as files of the routing writers, or,
// for Ravex 2.0, the ticked vehicles go to the trip-monitoring service.
//
//   sub-tab    list                     button         layouts   writes
//   Produtos   qryProdutos (groups)     "Gerar Carga"  3, 5      GravaRemessaProduto / …Roadnet
//   Veículos   qryVeiculos              "Gerar Carga"  3, 4      GravaRemessaVeiculo (layout 4: "Enviar")
//   Clientes   Q_CargaIinicialCliente   "Gerar Carga"  3, 5      GravaRemessaCliente / …Roadnet
//
// No widgets here: the console hands over its grids as lists (ListaDeGrade) and, when a button is
// pressed, what it reads from the screen (company, layout, folder, the customers' period, the rows
// a grid shows).

#include "platform/banco/BancoDados.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class Consulta;
class Interacao;
class Progresso;

// The rows of one of the tab's lists as the buttons need them. The console's grids hold the rows
// it shows (see ListaDeGrade); batch commands and tests hold them in a ListaCarga. SELECIONADO
// (0/1) is computed by the query and then lives only in the list: ticks are never written back
// and are lost when the list is reopened.
class DadosListaCarga {
public:
    virtual ~DadosListaCarga() = default;

    virtual bool aberta() const = 0;
    // Replaces the rows by those of a query the caller ran; the list is open afterwards.
    virtual void carrega(Consulta& consulta) = 0;
    virtual int linhas() const = 0;
    virtual QVariant valor(int linha, const QString& campo) const = 0;
    virtual void defineValor(int linha, const QString& campo, const QVariant& valor) = 0;
    // The focused row; -1 when none.
    virtual int linhaAtual() const = 0;
    virtual void defineLinhaAtual(int linha) = 0;

    int selecionado(int linha) const { return valor(linha, QStringLiteral("SELECIONADO")).toInt(); }
    void defineSelecionado(int linha, int marcado) {
        defineValor(linha, QStringLiteral("SELECIONADO"), marcado);
    }
    int totalSelecionados() const;
    // First row whose fields hold the given numbers (the dataset's Locate); -1 when none.
    int localiza(const QStringList& campos, const QVariantList& valores) const;
};

// A list held by the logic itself.
class ListaCarga final : public DadosListaCarga {
public:
    bool aberta() const override { return aberta_; }
    void carrega(Consulta& consulta) override;
    int linhas() const override { return static_cast<int>(registros_.size()); }
    QVariant valor(int linha, const QString& campo) const override;
    void defineValor(int linha, const QString& campo, const QVariant& valor) override;
    int linhaAtual() const override { return linhaAtual_; }
    void defineLinhaAtual(int linha) override { linhaAtual_ = linha >= 0 && linha < linhas() ? linha : -1; }

    const QStringList& campos() const { return campos_; }

private:
    bool aberta_ = false;
    QStringList campos_;
    QList<QVariantList> registros_;
    int linhaAtual_ = -1;
};

// A list shown by one of the console's grids: any grid class with carrega(Consulta&),
// quantidadeRegistros(), valor/defineValor(registro, campo…) and registroAtual/defineRegistroAtual.
template <typename Grade> class ListaDeGrade final : public DadosListaCarga {
public:
    explicit ListaDeGrade(Grade& grade) : grade_(grade) {}
    bool aberta() const override { return aberta_; }
    void carrega(Consulta& consulta) override {
        aberta_ = false;
        grade_.carrega(consulta);
        aberta_ = true;
    }
    int linhas() const override { return grade_.quantidadeRegistros(); }
    QVariant valor(int linha, const QString& campo) const override {
        return linha >= 0 && linha < linhas() ? grade_.valor(linha, campo) : QVariant();
    }
    void defineValor(int linha, const QString& campo, const QVariant& valor) override {
        grade_.defineValor(linha, campo, valor);
    }
    int linhaAtual() const override { return grade_.registroAtual(); }
    void defineLinhaAtual(int linha) override { grade_.defineRegistroAtual(linha); }

private:
    Grade& grade_;
    bool aberta_ = false;
};

// Statements of the lists.
extern const QString kSqlProdutosCarga; // qryProdutos: active groups with their family, SELECIONADO 0
extern const QString kSqlVeiculosCarga; // qryVeiculos: active vehicles, SELECIONADO 0
// Q_CargaIinicialCliente (the customer file's own query): :CODIGO_EMPRESA,
// :DATA_FATURAMENTO_INICIAL, :DATA_FATURAMENTO_FINAL.
QString SqlClientesCarga(const Dialeto& dialeto);

// What the buttons of the tab read from the console when pressed.
struct ConsoleCarga {
    int empresa = 0;
    int layout = 0;          // LAYOUT_EXPORTACAO_DADOS of the selected company
    QString pastaExportacao; // CAMINHO_GRAVACAO_ARQUIVO_EXP as stored
    QDate inicialTela;       // the customers' period on the screen (cxDtInicialCargaDados)
    QDate finalTela;         // (cxDtFinalCargaDados)
    QString titulo;          // the console's caption, the title of the questions
};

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

// The vehicle send through the trip-monitoring screen: one screen for every ticked vehicle, each
// sent with the list's current row at the time.
class EnvioVeiculosSessao final : public EnvioVeiculosMonitoramento {
public:
    EnvioVeiculosSessao(zerix::monitoramento::AbreSessaoMonitoramento abreSessao, std::function<qint64()> veiculoAtual)
        : abreSessao_(std::move(abreSessao)), veiculoAtual_(std::move(veiculoAtual)) {}
    void abre(int empresa) override {
        sessao_ = abreSessao_(empresa);
        sessao_->logica().veiculoAtual = veiculoAtual_;
    }
    void enviaVeiculoAtual() override { sessao_->logica().btnEnviaCargaClick(); }
    void mostraLog() override { sessao_->mostraLog(); }
    void libera() override { sessao_.reset(); }

private:
    zerix::monitoramento::AbreSessaoMonitoramento abreSessao_;
    std::function<qint64()> veiculoAtual_;
    std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> sessao_;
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
enum class ModoMarcacaoCarga { Desmarcar = 0, Selecionar = 1, Inverter = 2 };
enum class TipoListaCarga { Produtos, Veiculos };

// Keys of ZERIX.CLAUSULA_IN that the tab fills.
inline constexpr int kChaveVeiculos = 2;
inline constexpr int kChaveFamilias = 3;
inline constexpr int kChaveGrupos = 4;

inline const QString kPerguntaCargaProdutos =
    QStringLiteral("Deseja gerar a carga inicial dos produtos selecionados?");
inline const QString kPerguntaCargaVeiculos =
    QStringLiteral("Deseja gerar a carga inicial dos veículos selecionados?");
inline const QString kSemRegistroMarcado = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.");
inline const QString kSemVeiculoMarcado = QStringLiteral(
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.");
inline const QString kPastaNaoConfigurada =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
                   "Parâmetros Venda aba "
                   "\"Roteirização\". Por favor verifique.");
inline const QString kEnvioVeiculosIndisponivel = QStringLiteral(
    "O envio de veículos ao monitoramento de viagens (Ravex 2.0) ainda não está disponível nesta versão.");

// The tab's lists and buttons. One instance lives with the console.
class CargaInicial {
public:
    // Lists held here (batch commands, tests).
    CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso);
    // Lists the console's grids show.
    CargaInicial(BancoDados banco, Interacao& interacao, Progresso& progresso,
                 std::unique_ptr<DadosListaCarga> produtos, std::unique_ptr<DadosListaCarga> veiculos,
                 std::unique_ptr<DadosListaCarga> clientes);

    DadosListaCarga& produtos() { return *produtos_; }
    DadosListaCarga& veiculos() { return *veiculos_; }
    DadosListaCarga& clientes() { return *clientes_; }

    // pgCargaInicialChange: a list opens when its sub-tab is entered and it is not open yet.
    void abreProdutosSeFechada();
    void abreVeiculosSeFechada();
    void reabreVeiculos();

    // CarregaClientesCarga ("Localizar" with the tab in front): the customers of the company's
    // orders of the period.
    void CarregaClientesCarga(int empresa, const QDate& inicial, const QDate& final);
    // The period the customer list was last loaded with; none before the first load.
    std::optional<std::pair<QDate, QDate>> periodoClientesCarregado() const { return periodoClientes_; }

    // The tick buttons over the rows the grid shows (rows in display order, groups expanded):
    // every row shown is located in the list by its key and ticked, unticked or inverted, with
    // the progress panel moving. An error stops the ticking where it was and is shown as
    // "Ocorreu o seguinte erro: " + its text; returns false then.
    bool MarcaRegistrosCarga(const QList<int>& linhasMostradas, ModoMarcacaoCarga modo, TipoListaCarga tipo);

    // Ticked rows to the key lists: vehicles' CODIGO under key 2; families under key 3 and groups
    // under key 4. Return the number of ticked rows (0 for a closed list).
    int MarcaVeiculosSelecionados();
    int MarcaProdutosSelecionados();

    // Products' "Gerar Carga".
    ResultadoCarga btnCargaProdutosClick(const ConsoleCarga& console);
    // Vehicles' "Gerar Carga" ("Enviar" for layout 4, which needs `envio`).
    ResultadoCarga btnCargaVeiculosClick(const ConsoleCarga& console,
                                         EnvioVeiculosMonitoramento* envio = nullptr);
    // Customers' "Gerar Carga": every customer of the list, for the period the list was loaded
    // with (the screen's period when it was never loaded); then the list is reloaded with the
    // screen's period.
    ResultadoCarga SpeedButton2Click(const ConsoleCarga& console);

    // How the last "Gerar Carga" ended (none while it runs or when it raised), and the full name
    // of the file it wrote (empty when none).
    std::optional<ResultadoCarga> ultimoResultado() const { return ultimoResultado_; }
    const QString& ultimoArquivo() const { return ultimoArquivo_; }

private:
    DadosListaCarga& lista(TipoListaCarga tipo) {
        return tipo == TipoListaCarga::Produtos ? *produtos_ : *veiculos_;
    }
    void abre(DadosListaCarga& lista, const QString& sql,
              std::initializer_list<std::pair<QString, QVariant>> parametros = {});
    ResultadoCarga geraCargaProdutos(const ConsoleCarga& console);
    ResultadoCarga geraCargaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio);
    ResultadoCarga geraCargaClientes(const ConsoleCarga& console);
    ResultadoCarga registra(ResultadoCarga resultado);
    bool pastaConfigurada(const ConsoleCarga& console);
    ResultadoCarga enviaVeiculos(const ConsoleCarga& console, EnvioVeiculosMonitoramento* envio);

    BancoDados banco_;
    Interacao& interacao_;
    Progresso& progresso_;
    std::unique_ptr<DadosListaCarga> produtos_;
    std::unique_ptr<DadosListaCarga> veiculos_;
    std::unique_ptr<DadosListaCarga> clientes_;
    std::optional<std::pair<QDate, QDate>> periodoClientes_;
    std::optional<ResultadoCarga> ultimoResultado_;
    QString ultimoArquivo_;
};
