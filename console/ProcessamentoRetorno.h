#pragma once

#include "monitoring/SessaoMonitoramento.h"

// Return processing of the console ("&Processar Retorno") and its "Roteirizados" tab: the list of
// route returns, undoing one and viewing its stored file. Logic only: the console's widgets call
// these routines and supply what needs a window through TelaRetorno.

#include "platform/banco/BancoDados.h"
#include "platform/http/Http.h"
#include "platform/interacao/Interacao.h"
#include "platform/saida/Saida.h"
#include "routing/ImportacaoRotas.h"
#include "routing/U_ImportacaoVisilogRotas.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zerix::retorno {

// LAYOUT_EXPORTACAO_DADOS values that have a return from the routing system.
enum LayoutExportacao : int {
    kLayoutRoteirizador = 1,
    kLayoutVisilog = 2,
    kLayoutPathFind = 3,
    kLayoutRavex = 4,
    kLayoutRoadnet = 5,
};

// "&Processar Retorno" and "Roteirizados" exist for layouts 2 to 5.
bool layoutTemRetorno(int layout);

// The columns of the company's sales parameters (Q_Parametros) the return processing uses.
struct ParametrosRetorno {
    bool existe = false;
    int layout = 0;                    // LAYOUT_EXPORTACAO_DADOS, 0 without parameters
    double idTipoDespesaPedagio = 0;   // ID_TIPO_DESPESA_PEDAGIO, 0 when null
    std::optional<QString> fretePadrao; // FRETE_PADRAO
    bool crossDocking = false;          // ROTEIRIZACAO_CROSSDOCKING = 1
    QString pastaExportacao;            // CAMINHO_GRAVACAO_ARQUIVO_EXP: where the file dialog starts
};

ParametrosRetorno leParametrosRetorno(const BancoDados& banco, int codigoEmpresa);

// The console's selection: company (cmbEmpresa) and period (edtDataInicial, edtDataFinal).
struct SelecaoRetorno {
    int codigoEmpresa = 0;
    QDate dataInicial;
    QDate dataFinal;
};

// What the return processing needs from the screen.
class TelaRetorno {
public:
    virtual ~TelaRetorno() = default;
    // "Atenção! Selecione a empresa ..." was shown: the company selector takes the focus.
    virtual void focaEmpresa() {}
    // The importer's inconsistency window, shown modally after a result of 0.
    virtual void mostraInconsistencias(const QString& titulo, const QList<InconsistenciaRota>& inconsistencias) = 0;
    // Reopens qryRetorno (after an import or an undo).
    virtual void reabreRetornos() {}
    // Refreshes the order lists as "&Localizar" does (after the trip-monitoring return).
    virtual void atualizaPedidos() {}
    // Layout 4: the trip-monitoring screen for the company; none when the route retrieval is not
    // available here.
    virtual std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> abreMonitoramento(int /*empresa*/) {
        return nullptr;
    }
};

// How "&Processar Retorno" ended.
enum class DesfechoRetorno {
    Cancelado,       // answered No, layout without return, or the file dialog was cancelled
    SemEmpresa,      // no company selected
    Importado,       // resultado > 0: the new route return
    Inconsistencias, // resultado == 0: the inconsistency window was shown
    Falhou,          // resultado < 0: the importer (or the Visilog service's failure) reported why
    SemRotas,        // Visilog answered "[]": no active route in the period
    Indisponivel,    // the layout's import is not part of this build yet
};

struct ResultadoRetorno {
    DesfechoRetorno desfecho = DesfechoRetorno::Cancelado;
    qint64 resultado = 0;
    QList<InconsistenciaRota> inconsistencias;
    // What the import stored (Visilog keeps what passed even with inconsistencies).
    ResumoImportacao resumo;
};

// B_ProcessarRetornoClick: question, company check, the importer of the layout, the
// inconsistency window on a result of 0, the list of returns reopened. parametros is the
// console's parameter row (Q_Parametros) of the selected company. transporte reaches Visilog's
// route web service (layout 2); without one, layout 2 reports that the service cannot be reached.
ResultadoRetorno ProcessaRetorno(const BancoDados& banco, const SelecaoRetorno& selecao,
                                 const ParametrosRetorno& parametros, Interacao& interacao, Progresso& progresso,
                                 TelaRetorno& tela, TransporteHttp* transporte = nullptr);

// The file dialog of the PathFind and Roadnet returns, starting in the export folder (the dialog
// falls back to the folder used last when it does not exist).
DialogoArquivo dialogoArquivoRetorno(const QString& pastaExportacao);

// On a screen the person reads what the import made together with its outcome:
// "Arquivo importado com sucesso!" and "2 rotas, 4 pedidos, romaneios 27–28." below it.
QString mensagemImportado(const ResumoImportacao& resumo);

// --- "Roteirizados": qryRetorno

// One route return of the list.
struct RetornoRoteirizador {
    int codigoEmpresa = 0;
    qint64 idRetornoRoteirizador = 0;
    QDateTime dataImportacao;
    QString situacaoDesc; // "Pendente" ('P'), "Finalizado" ('F')
    QString situacao;
    bool possuiArquivo = false; // ARQUIVO holds the imported file's bytes
    QString nomeArquivo;
    QString inconsistencias;
};

// The company's returns imported in the period (whole days), by key.
QList<RetornoRoteirizador> qryRetorno(const BancoDados& banco, const SelecaoRetorno& selecao);

// The list as rows for the grid (cxGridRota) and the batch output. Columns: CODIGO_EMPRESA,
// ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO, SITUACAODESC, SITUACAO, POSSUI_ARQUIVO (1/0),
// NOME_ARQUIVO, INCONSISTENCIAS.
TabelaSaida tabelaRetornos(const QList<RetornoRoteirizador>& retornos);

// --- Undo (btnExcluirRotaClick)

enum class DesfechoDesfazer {
    SemRetorno,    // empty grid: nothing asked
    Cancelado,     // answered No
    RecusadoRavex, // layout 4: "Processo desfazer rota Ravex não permitido."
    Desfeito,      // the route return is gone
    NaoDesfeito,   // the route return is still there (reason in INCONSISTENCIAS)
};

struct ResultadoDesfazer {
    DesfechoDesfazer desfecho = DesfechoDesfazer::SemRetorno;
    // The database's message when the host's routine raised an error; the outcome is still
    // judged only by whether the route return exists afterwards.
    QString erroBanco;
};

// `titulo` is the console's caption, the title of the question.
ResultadoDesfazer DesfazRetorno(const BancoDados& banco, int layout, std::optional<qint64> idRetorno,
                                Interacao& interacao, TelaRetorno& tela, const QString& titulo = {});

bool retornoExiste(const BancoDados& banco, qint64 idRetorno);
// Whether the route return belongs to the company (the batch commands act only on those).
bool retornoDaEmpresa(const BancoDados& banco, qint64 idRetorno, int codigoEmpresa);

// --- Stored file (btnVisualizarArqClick)

// The name the temporary copy gets: only the last component of the stored name, so that a
// stored "../../x" or "/etc/passwd" cannot reach outside the folder; names with nothing usable
// left become "retorno_<id>.txt".
QString nomeArquivoTemporario(const QString& nomeArmazenado, qint64 idRetorno);

// The user's own folder for the temporary copies, inside the system's temporary folder. Created
// private to the user; refused when it is a link or belongs to someone else.
QString pastaTemporariaRetornos();

// Writes the stored bytes of the route return into the folder (replacing a previous copy of the
// same name) and opens the copy with the desktop's "open". Returns the copy's path, empty when
// the return has no stored file (nothing happens then).
QString VisualizaArquivoRetorno(const BancoDados& banco, qint64 idRetorno, Interacao& interacao,
                                const QString& pasta = pastaTemporariaRetornos());

// --- Texts of the console
inline const QString kPerguntaProcessarRetorno = QStringLiteral("Deseja Confirmar o Processo de Retorno?");
inline const QString kAvisoSelecioneEmpresa =
    QStringLiteral("Atenção! Selecione a empresa que deseja fazer a importação.");
inline const QString kFiltroArquivoRetorno = QStringLiteral("Arquivos de Texto (*.txt)|*.TXT");
inline const QString kAvisoSemRotasVisilog = zerix::rotas::kSemRotasVisilog;
inline const QString kFalhaConsultaVisilog =
    QStringLiteral("Não foi possível consultar as rotas no serviço Visilog. Ocorreu o seguinte erro: ");
inline const QString kMonitoramentoIndisponivel =
    QStringLiteral("O retorno do monitoramento de viagens ainda não está disponível nesta versão.");
inline const QString kPerguntaDesfazer = QStringLiteral("Deseja desfazer a rota importada pelo sistema?");
inline const QString kDesfazerRavexNaoPermitido = QStringLiteral("Processo desfazer rota Ravex não permitido.");
inline const QString kRotaNaoDesfeita =
    QStringLiteral("A rota não pode ser desfeita, verifique o motivo no campo inconsistências.");
inline const QString kRotaDesfeita = QStringLiteral("Processo desfazer rota concluído.");
// Visilog commits the orders that passed even when others were refused.
inline const QString kImportadoParcialVisilog =
    QStringLiteral("Foram importados os pedidos sem inconsistência: %1.");

} // namespace zerix::retorno
