/*
 * Implements the batch commands retorno, roteirizados, desfazer, romaneios and crossdocking on the
 * console's database. Each public entry point builds a DefinicaoOpcoes and hands a lambda to
 * executa. executa parses the arguments with leOpcoes, runs the lambda, and turns a UsoIncorreto
 * into the usage text with exit code 2 and any other std::exception into an error message with 1.
 * The lambdas work out the period and the permitted company before any query or processing, then
 * print prefixed lines or aligned or JSON tables on standard output. For Ravex, marcoRetornos
 * records the highest keys before processing, and resumoDesde counts only the rows added above
 * them.
 */
#include "console/LoteRetorno.h"
#include "console/PeriodoLote.h"

#include "console/ColunasConsole.h"
#include "console/ProcessamentoRetorno.h"
#include "console/SaidaLote.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "platform/saida/Saida.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"
#include "routing/CrossDocking.h"
#include "routing/U_RoteirizadosDetalhes.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <functional>
#include <optional>

using namespace zerix::retorno;
using namespace zerix::crossdocking;

namespace {

// Exit codes shared by every command here: 0 for success, 1 for a failure while running, 2 for a
// malformed command line.
constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

// %1 is replaced by the dialect's name for the permission routine, so the final SQL text depends
// on the connected database; a caller only accepts a result of exactly 1.
const QString kSqlPermissaoEmpresa = QStringLiteral("SELECT %1(:CODIGO_EMPRESA) AS PERMITIDA FROM DUAL");

// Converts to UTF-8 and flushes at once, so each line is already out before the next step runs,
// even if that step throws.
void escreve(const QString &texto) {
    std::fputs(texto.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// A wrong command line: the reason on the error output, exit code 2.
class UsoIncorreto : public Erro {
public:
    using Erro::Erro;
};

// The options of one command: those that take a value, the flags, and the words that may stand
// alone (crossdocking's marcar|desmarcar).
struct DefinicaoOpcoes {
    // comando names the command in the unknown-option message, and uso is printed after "Uso:
    // zerix" by executa.
    QString comando;
    QString uso;
    QStringList comValor;
    QStringList sinalizadores;
    // leOpcoes accepts only one of these words per command line; a second one, even the same word,
    // is reported as an unknown option.
    QStringList palavras;
};

// The parsed command line: each valued option at most once with its text, the flags given, and at
// most one standalone word.
struct OpcoesLidas {
    QMap<QString, QString> valores;
    QSet<QString> sinalizadores;
    QStringList palavras;

    // Tests a valued option and a flag the same way, so callers do not need to know which kind an
    // option is.
    bool tem(const QString &opcao) const { return valores.contains(opcao) || sinalizadores.contains(opcao); }
    // Gives an empty QString for an absent option; chavePositiva and data then reject it, and
    // other callers check tem first.
    QString valor(const QString &opcao) const { return valores.value(opcao); }
};

// Walks the arguments left to right. A valued option always takes the next argument, whatever it
// looks like, so "--empresa --sim" stores "--sim" as the company. Example: ["--dias", "7",
// "--sim"] gives valores {--dias: "7"} and sinalizadores {--sim}. A missing value, a repeated
// valued option, a second word or anything undeclared throws UsoIncorreto.
OpcoesLidas leOpcoes(const DefinicaoOpcoes &definicao, const QStringList &argumentos) {
    OpcoesLidas lidas;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        if (definicao.comValor.contains(argumento)) {
            // The option is the last argument, so there is no value to take.
            if (i + 1 >= argumentos.size())
                throw UsoIncorreto(QStringLiteral("Falta o valor de %1.").arg(argumento));
            if (lidas.valores.contains(argumento))
                throw UsoIncorreto(
                    QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(argumento));
            // The pre-increment skips past the value, so the loop never reads it as an option.
            lidas.valores.insert(argumento, argumentos[++i]);
        } else if (definicao.sinalizadores.contains(argumento)) {
            // A repeated flag is harmless because the set keeps one entry.
            lidas.sinalizadores.insert(argumento);
        } else if (definicao.palavras.contains(argumento) && lidas.palavras.isEmpty()) {
            lidas.palavras.append(argumento);
        } else {
            throw UsoIncorreto(
                QStringLiteral("Opção desconhecida de %1: %2").arg(definicao.comando, argumento));
        }
    }
    return lidas;
}

// Converts the option's text to a 64-bit integer. An absent, non-numeric, zero or negative value
// throws UsoIncorreto naming the option; for example "--retorno 0" is rejected and "--retorno 15"
// gives 15.
qint64 chavePositiva(const OpcoesLidas &opcoes, const QString &opcao) {
    bool ok = false;
    const qint64 chave = opcoes.valor(opcao).toLongLong(&ok);
    if (!ok || chave <= 0)
        throw UsoIncorreto(QStringLiteral("%1 espera um número maior que zero.").arg(opcao));
    return chave;
}

QDate data(const OpcoesLidas &opcoes, const QString &opcao) {
    // Uses the strict format dd/MM/yyyy. Text in another shape, or an impossible day or month,
    // yields an invalid QDate and a usage error that quotes the value.
    const QDate lida = QDate::fromString(opcoes.valor(opcao), QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        throw UsoIncorreto(
            QStringLiteral("%1 espera uma data DD/MM/AAAA: %2").arg(opcao, opcoes.valor(opcao)));
    return lida;
}

// The period of --de and --ate (both or neither), or of --dias; without them, the console's
// default: the 30 days up to the server's date.
SelecaoRetorno periodo(const BancoDados &banco, const OpcoesLidas &opcoes, bool obrigatorio) {
    // Whether --de or --ate was given is passed on to PeriodoDosDias together with the --dias
    // text.
    const bool de = opcoes.tem(QStringLiteral("--de"));
    const bool ate = opcoes.tem(QStringLiteral("--ate"));
    SelecaoRetorno selecao;
    QString erro;
    const std::optional<PeriodoDias> dias = PeriodoDosDias(
        opcoes.tem(QStringLiteral("--dias")) ? std::optional<QString>(opcoes.valor(QStringLiteral("--dias")))
                                             : std::nullopt,
        de || ate, HojeNoServidor(banco), erro);
    // Any text that PeriodoDosDias leaves in erro counts as a usage error.
    if (!erro.isEmpty())
        throw UsoIncorreto(erro);
    // A period from --dias is used as is, and the --de/--ate checks below are skipped.
    if (dias) {
        selecao.dataInicial = dias->inicial;
        selecao.dataFinal = dias->final;
        return selecao;
    }
    // Giving only one of --de and --ate is a usage error. So is giving no period at all when
    // obrigatorio is set, as roteirizados does.
    if (de != ate || (obrigatorio && !de))
        throw UsoIncorreto(kInformePeriodo);
    if (de) {
        selecao.dataInicial = data(opcoes, QStringLiteral("--de"));
        selecao.dataFinal = data(opcoes, QStringLiteral("--ate"));
        // A start equal to the end is accepted; only a start after the end is rejected.
        if (selecao.dataInicial > selecao.dataFinal)
            throw UsoIncorreto(QStringLiteral("O início do período (--de) é posterior ao fim (--ate)."));
    } else {
        // The default end is the date part of DataHoraServidor, and the start is that date minus
        // 30 days.
        selecao.dataFinal = DataHoraServidor(banco).date();
        selecao.dataInicial = selecao.dataFinal.addDays(-30);
    }
    return selecao;
}

// The highest route-return and inconsistency keys before a run: the rows above them are the run's.
struct MarcoRetornos {
    // Both keys stay 0 when the query returns no row. The SQL also gives 0 for an empty table. In
    // either case every row with a key above zero counts as the run's.
    qint64 retorno = 0;
    qint64 inconsistencia = 0;
};

// A single row holding both maxima; COALESCE turns an empty table into 0.
const QString kSqlMarcoRetornos = QStringLiteral(
    "SELECT (SELECT COALESCE(MAX(ID_RETORNO_ROTEIRIZADOR), 0) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR) RETORNO, "
    "(SELECT COALESCE(MAX(ID_INCONSISTENCIA), 0) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS) "
    "INCONSISTENCIA "
    "FROM DUAL");
// The distinct manifests, in ascending order, of the orders on the returns added after the mark
// for one company. Orders that have no manifest are left out.
const QString kSqlRomaneiosDesde = QStringLiteral(
    "SELECT DISTINCT P.SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR R "
    "JOIN ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP ON RP.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
    "JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO "
    "WHERE R.ID_RETORNO_ROTEIRIZADOR > :RETORNO AND R.CODIGO_EMPRESA = :EMPRESA "
    "AND P.SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY 1");
// Counts order links on the new returns rather than distinct orders, so an order linked to two new
// returns counts twice.
const QString kSqlPedidosDesde = QStringLiteral(
    "SELECT COUNT(*) QUANTIDADE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR R "
    "JOIN ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP ON RP.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR "
    "WHERE R.ID_RETORNO_ROTEIRIZADOR > :RETORNO AND R.CODIGO_EMPRESA = :EMPRESA");
// Refused orders are counted distinct, so several inconsistencies of one order count once.
const QString kSqlRecusadosDesde = QStringLiteral(
    "SELECT COUNT(DISTINCT SEQUENCIAL_PEDIDO) QUANTIDADE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
    "WHERE ID_INCONSISTENCIA > :INCONSISTENCIA AND CODIGO_EMPRESA = :EMPRESA");

// Reads both maxima before processing. The values come back as doubles and are rounded to
// integers.
MarcoRetornos marcoRetornos(const BancoDados& banco) {
    Consulta consulta(banco, kSqlMarcoRetornos);
    consulta.executa();
    if (!consulta.proxima())
        return {};
    return {qRound64(consulta.numero(QStringLiteral("RETORNO"))),
            qRound64(consulta.numero(QStringLiteral("INCONSISTENCIA")))};
}

// Binds each map entry under its key name and reads QUANTIDADE from the first row; a query with no
// row gives 0.
int quantidade(const BancoDados& banco, const QString& sql, const QMap<QString, QVariant>& valores) {
    Consulta consulta(banco, sql);
    for (auto valor = valores.cbegin(); valor != valores.cend(); ++valor)
        consulta.vincula(valor.key(), valor.value());
    consulta.executa();
    return consulta.proxima() ? qRound(consulta.numero(QStringLiteral("QUANTIDADE"))) : 0;
}

// Builds the Ravex summary from everything above the mark: the manifest list and order count from
// the new returns, and the refused count from the new inconsistencies.
ResumoRetornoRavex resumoDesde(const BancoDados& banco, const MarcoRetornos& antes, int empresa) {
    ResumoRetornoRavex resumo;
    Consulta romaneios(banco, kSqlRomaneiosDesde);
    romaneios.vincula(QStringLiteral(":RETORNO"), antes.retorno)
        .vincula(QStringLiteral(":EMPRESA"), empresa)
        .executa();
    while (romaneios.proxima())
        resumo.importacao.romaneios.append(qRound64(romaneios.numero(QStringLiteral("SEQUENCIAL_ROMANEIO"))));
    resumo.importacao.pedidos =
        quantidade(banco, kSqlPedidosDesde,
                   {{QStringLiteral(":RETORNO"), antes.retorno}, {QStringLiteral(":EMPRESA"), empresa}});
    resumo.recusados = quantidade(
        banco, kSqlRecusadosDesde,
        {{QStringLiteral(":INCONSISTENCIA"), antes.inconsistencia}, {QStringLiteral(":EMPRESA"), empresa}});
    return resumo;
}

// The company of --empresa (the host already set it as the session's), else the session's; the
// user must be allowed to work with it, as the console's company list requires.
int empresa(const BancoDados &banco, const OpcoesLidas &opcoes) {
    // Starts from the session's company and replaces it with --empresa when that is given. A
    // company the permission routine does not answer 1 for is an Erro, which means exit code 1,
    // not 2.
    int codigo = EmpresaSessao(banco);
    if (opcoes.tem(QStringLiteral("--empresa"))) {
        codigo = static_cast<int>(chavePositiva(opcoes, QStringLiteral("--empresa")));
    }
    Consulta consulta(
        banco, kSqlPermissaoEmpresa.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PERMISSAO_EMPRESA"))));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigo).executa();
    if (!consulta.proxima() || qRound(consulta.numero(QStringLiteral("PERMITIDA"))) != 1)
        throw Erro(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário não tem permissão na empresa %1.").arg(codigo));
    return codigo;
}

// Stops with an Erro (exit code 1) when the return key does not belong to the chosen company,
// before anything reads or undoes it.
void exigeRetornoDaEmpresa(const BancoDados &banco, qint64 idRetorno, int codigoEmpresa) {
    if (!retornoDaEmpresa(banco, idRetorno, codigoEmpresa))
        throw Erro(
            QStringLiteral("O retorno %1 não existe na empresa %2.").arg(idRetorno).arg(codigoEmpresa));
}

// Runs a command: wrong usage -> message on the error output and 2; any other error -> "ERRO: "
// line and 1. An error must never leave the exit code of a command that ran to its end.
int executa(const DefinicaoOpcoes &definicao, const QStringList &argumentos, Interacao &interacao,
            const std::function<int(const OpcoesLidas &)> &comando) {
    try {
        // leOpcoes runs inside the try, so a parse error is reported the same way as a usage check
        // made inside the command.
        return comando(leOpcoes(definicao, argumentos));
    } catch (const UsoIncorreto &e) {
        std::fputs(
            QStringLiteral("%1\nUso: zerix %2\n").arg(e.mensagem(), definicao.uso).toUtf8().constData(),
            stderr);
        return kUsoIncorreto;
    } catch (const std::exception &e) {
        interacao.erro(mensagemDe(e));
        return kFalha;
    }
}

void imprimeTabela(const TabelaSaida &tabela) {
    escreve(tabelaAlinhada(tabela));
}

// The file dialog answered by --arquivo; everything else goes to the host's interaction.
class InteracaoComArquivo final : public Interacao {
public:
    // arquivo_ holds an absolute path, or is empty when --arquivo was not given.
    InteracaoComArquivo(Interacao &base, QString arquivo) : base_(base), arquivo_(std::move(arquivo)) {}
    void informacao(const QString &texto) override { base_.informacao(texto); }
    void aviso(const QString &texto) override { base_.aviso(texto); }
    void erro(const QString &texto) override { base_.erro(texto); }
    bool pergunta(const QString &texto) override { return base_.pergunta(texto); }
    QString arquivoParaSalvar(const DialogoArquivo &dialogo) override {
        return base_.arquivoParaSalvar(dialogo);
    }
    // Answers the first open dialog with the file and clears it, so any later open request gets an
    // empty QString; the dialog's settings are ignored.
    QString arquivoParaAbrir(const DialogoArquivo &) override { return std::exchange(arquivo_, QString()); }
    bool abreNoSistema(const QString &caminho) override { return base_.abreNoSistema(caminho); }
    void copiaParaAreaTransferencia(const QString &texto) override {
        base_.copiaParaAreaTransferencia(texto);
    }
    // Reports no screen whatever the host's interaction could do.
    bool temTela() const override { return false; }

private:
    Interacao &base_;
    QString arquivo_;
};

// No window in a batch run: the inconsistency window becomes lines of the output, and the
// trip-monitoring screen's memo is printed as it is written.
class TelaLote final : public TelaRetorno {
public:
    // abre may be empty; abreMonitoramento then returns null instead of calling it.
    explicit TelaLote(zerix::monitoramento::AbreSessaoMonitoramento abre) : abre_(std::move(abre)) {}
    std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> abreMonitoramento(int empresa) override {
        return abre_ ? abre_(empresa) : nullptr;
    }

    // Each inconsistency becomes one "INCONSISTENCIA: pedido;placa;mensagem" line. Newlines in the
    // description become spaces and carriage returns are dropped, so one entry never spans two
    // lines. The window title argument is ignored.
    void mostraInconsistencias(const QString&, const QList<InconsistenciaRota>& inconsistencias) override {
        for (const InconsistenciaRota& inconsistencia : inconsistencias) {
            QString mensagem = inconsistencia.descricao;
            mensagem.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            escreve(QStringLiteral("INCONSISTENCIA: %1;%2;%3\n")
                        .arg(inconsistencia.sequencialPedido)
                        .arg(inconsistencia.placa, mensagem));
        }
    }

private:
    zerix::monitoramento::AbreSessaoMonitoramento abre_;
};

// Every command here reads from and writes to the module's Database1.
const BancoDados &bancoDe(TF_IntegracaoPedidosRoteirizacao &console) {
    return console.modulo().Database1;
}

// The "Roteirizados" grid's columns, and the return's state and file, which a script needs in words.
QList<ColunaGrade> colunasRetornosLote() {
    // Starts from the grid's own columns and only shows and retitles SITUACAODESC and
    // NOME_ARQUIVO; every other column keeps its settings.
    QList<ColunaGrade> colunas = colunasRetornos();
    for (ColunaGrade &coluna : colunas)
        if (coluna.campo == QLatin1String("SITUACAODESC")) {
            coluna.visivel = true;
            coluna.titulo = QStringLiteral("Situação");
        } else if (coluna.campo == QLatin1String("NOME_ARQUIVO")) {
            coluna.visivel = true;
            coluna.titulo = QStringLiteral("Arquivo");
        }
    return colunas;
}

// The orders' grid of the details dialog, with the manifest each order is on: in one table the
// manifest is no longer the row in focus above.
QList<ColunaGrade> colunasPedidosLote() {
    // Only SEQUENCIAL_ROMANEIO is changed; the other columns of the details grid keep their
    // settings.
    QList<ColunaGrade> colunas = colunasPedidosDetalhes();
    for (ColunaGrade &coluna : colunas)
        if (coluna.campo == QLatin1String("SEQUENCIAL_ROMANEIO")) {
            coluna.visivel = true;
            coluna.titulo = QStringLiteral("Romaneio");
        }
    return colunas;
}

} // namespace

int LoteRetorno(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
                Interacao &interacao) {
    // --sim is declared so that it is accepted, but the command never reads it.
    const DefinicaoOpcoes definicao{QStringLiteral("retorno"),
                                    QStringLiteral("retorno [--empresa N] [--arquivo ARQUIVO] [--de "
                                                   "DD/MM/AAAA --ate DD/MM/AAAA | --dias N] [--sim]"),
                                    {QStringLiteral("--empresa"), QStringLiteral("--arquivo"),
                                     QStringLiteral("--de"), QStringLiteral("--ate"),
                                     QStringLiteral("--dias")},
                                    {QStringLiteral("--sim")},
                                    {}};
    // The order matters. The period comes first, then the company with its permission check, then
    // that company's parameters, which decide the layout and whether --arquivo is required.
    return executa(definicao, argumentos, interacao, [&](const OpcoesLidas &opcoes) {
        const BancoDados &banco = bancoDe(console);
        SelecaoRetorno selecao = periodo(banco, opcoes, false);
        selecao.codigoEmpresa = empresa(banco, opcoes);
        const ParametrosRetorno parametros = leParametrosRetorno(banco, selecao.codigoEmpresa);
        // PathFind and Roadnet read their routes from a file. Without --arquivo they stop with
        // exit code 2, before the layout check and before any processing.
        const bool porArquivo = parametros.layout == kLayoutPathFind || parametros.layout == kLayoutRoadnet;
        if (porArquivo && !opcoes.tem(QStringLiteral("--arquivo")))
            throw UsoIncorreto(QStringLiteral("Informe o arquivo de retorno com --arquivo."));
        // A layout that has no return stops here with exit code 1.
        if (!layoutTemRetorno(parametros.layout))
            throw Erro(
                QStringLiteral("A empresa %1 não tem retorno de roteirização (layout de exportação %2).")
                    .arg(selecao.codigoEmpresa)
                    .arg(parametros.layout));
        // The path is resolved against the current directory into an absolute one; without
        // --arquivo it stays empty.
        const QString arquivo = opcoes.tem(QStringLiteral("--arquivo"))
                                    ? QFileInfo(opcoes.valor(QStringLiteral("--arquivo"))).absoluteFilePath()
                                    : QString();
        InteracaoComArquivo comArquivo(interacao, arquivo);
        ProgressoMudo progresso;
        TelaLote tela(console.abreMonitoramento);
        const bool ravex = parametros.layout == kLayoutRavex;
        // The mark is taken before ProcessaRetorno so that resumoDesde counts only rows added
        // after it; other layouts skip this query.
        const MarcoRetornos antes = ravex ? marcoRetornos(banco) : MarcoRetornos{};
        const ResultadoRetorno resultado = ProcessaRetorno(banco, selecao, parametros, comArquivo, progresso, tela,
                                                           &console.modulo().transporteHttp());
        // The Ravex routes come through the trip-monitoring screen, which hands back no return key:
        // what the run made is read from the rows it added.
        if (ravex) {
            escreve(QStringLiteral("RESUMO: %1\n")
                        .arg(TextoResumoRetornoRavex(resumoDesde(banco, antes, selecao.codigoEmpresa))));
            // The RESUMO line is printed even when the run did not end as Importado; in that case
            // the exit code is 1.
            return resultado.desfecho == DesfechoRetorno::Importado ? kSucesso : kFalha;
        }
        // Visilog with no active route in the period: the run ended, there was nothing to import.
        if (resultado.desfecho == DesfechoRetorno::SemRotas)
            return kSucesso;
        const bool importado = resultado.desfecho == DesfechoRetorno::Importado;
        // Only an imported run prints the RETORNO line with the processing's result.
        if (importado)
            escreve(QStringLiteral("RETORNO: %1\n").arg(resultado.resultado));
        // Also after Visilog's inconsistencies: what passed was stored.
        if (!resultado.resumo.vazio())
            escreve(QStringLiteral("RESUMO: %1\n").arg(TextoResumoImportacao(resultado.resumo)));
        return importado ? kSucesso : kFalha;
    });
}

int LoteRoteirizados(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
                     Interacao &interacao) {
    // --sim is accepted and ignored even though the usage line does not list it; --json switches
    // the output to JSON.
    const DefinicaoOpcoes definicao{
        QStringLiteral("roteirizados"),
        QStringLiteral("roteirizados [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--json]"),
        {QStringLiteral("--empresa"), QStringLiteral("--de"), QStringLiteral("--ate"),
         QStringLiteral("--dias")},
        {QStringLiteral("--json"), QStringLiteral("--sim")},
        {}};
    return executa(definicao, argumentos, interacao, [&](const OpcoesLidas &opcoes) {
        const BancoDados &banco = bancoDe(console);
        // The period is mandatory here, so a command line with neither --de/--ate nor --dias is a
        // usage error.
        SelecaoRetorno selecao = periodo(banco, opcoes, true);
        selecao.codigoEmpresa = empresa(banco, opcoes);
        // --json prints the raw table. Otherwise titles come from colunasRetornosLote, which makes
        // the state and file columns visible.
        const TabelaSaida tabela = tabelaRetornos(qryRetorno(banco, selecao));
        if (opcoes.tem(QStringLiteral("--json")))
            escreve(QString::fromStdString(tabelaJson(tabela)) + QLatin1Char('\n'));
        else
            imprimeTabela(tabelaComTitulos(colunasRetornosLote(), tabela));
        return kSucesso;
    });
}

int LoteDesfazer(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
                 Interacao &interacao) {
    const DefinicaoOpcoes definicao{QStringLiteral("desfazer"),
                                    QStringLiteral("desfazer [--empresa N] --retorno ID [--sim]"),
                                    {QStringLiteral("--empresa"), QStringLiteral("--retorno")},
                                    {QStringLiteral("--sim")},
                                    {}};
    return executa(definicao, argumentos, interacao, [&](const OpcoesLidas &opcoes) {
        // Presence is checked before the number is parsed, so a missing option gets its own
        // message rather than the number error.
        if (!opcoes.tem(QStringLiteral("--retorno")))
            throw UsoIncorreto(QStringLiteral("Informe o retorno com --retorno ID."));
        const qint64 idRetorno = chavePositiva(opcoes, QStringLiteral("--retorno"));
        const BancoDados &banco = bancoDe(console);
        const int codigoEmpresa = empresa(banco, opcoes);
        // The return must belong to the permitted company before DesfazRetorno runs with that
        // company's layout.
        exigeRetornoDaEmpresa(banco, idRetorno, codigoEmpresa);
        TelaLote tela(console.abreMonitoramento);
        const ResultadoDesfazer resultado =
            DesfazRetorno(banco, leParametrosRetorno(banco, codigoEmpresa).layout, idRetorno, interacao, tela);
        // A database error text also goes to the error output, but the exit code depends only on
        // whether the outcome is Desfeito.
        if (!resultado.erroBanco.isEmpty())
            std::fputs(QStringLiteral("Erro do banco ao desfazer: %1\n")
                           .arg(resultado.erroBanco)
                           .toUtf8()
                           .constData(),
                       stderr);
        return resultado.desfecho == DesfechoDesfazer::Desfeito ? kSucesso : kFalha;
    });
}

int LoteRomaneios(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
                  Interacao &interacao) {
    const DefinicaoOpcoes definicao{QStringLiteral("romaneios"),
                                    QStringLiteral("romaneios [--empresa N] --retorno ID [--json]"),
                                    {QStringLiteral("--empresa"), QStringLiteral("--retorno")},
                                    {QStringLiteral("--json"), QStringLiteral("--sim")},
                                    {}};
    return executa(definicao, argumentos, interacao, [&](const OpcoesLidas &opcoes) {
        if (!opcoes.tem(QStringLiteral("--retorno")))
            throw UsoIncorreto(QStringLiteral("Informe o retorno com --retorno ID."));
        const qint64 idRetorno = chavePositiva(opcoes, QStringLiteral("--retorno"));
        const BancoDados &banco = bancoDe(console);
        // The company check runs before either table is queried, so a key from another company
        // prints nothing on standard output.
        exigeRetornoDaEmpresa(banco, idRetorno, empresa(banco, opcoes));
        const TabelaSaida romaneios = tabelaRomaneios(qryRomaneios(banco, idRetorno));
        const TabelaSaida pedidos = tabelaPedidos(qryPedidos(banco, idRetorno));
        // --json merges the two tables into one with pedidosComRomaneio. The text form prints
        // manifests and then orders, with the manifest column visible on each order.
        if (opcoes.tem(QStringLiteral("--json"))) {
            escreve(QString::fromStdString(tabelaJson(pedidosComRomaneio(romaneios, pedidos))) +
                    QLatin1Char('\n'));
        } else {
            escreve(QStringLiteral("Romaneios:\n"));
            imprimeTabela(tabelaComTitulos(colunasRomaneiosDetalhes(), romaneios));
            escreve(QStringLiteral("\nPedidos:\n"));
            imprimeTabela(tabelaComTitulos(colunasPedidosLote(), pedidos));
        }
        return kSucesso;
    });
}

// Joins the import summary and the refusal count with ", ". For example, an empty import with 1
// refusal gives "1 pedido recusado", and when there is neither the text is "nenhuma rota nova".
QString TextoResumoRetornoRavex(const ResumoRetornoRavex& resumo) {
    QStringList partes;
    if (!resumo.importacao.vazio())
        partes.append(TextoResumoImportacao(resumo.importacao));
    if (resumo.recusados > 0)
        partes.append(resumo.recusados == 1 ? QStringLiteral("1 pedido recusado")
                                            : QStringLiteral("%1 pedidos recusados").arg(resumo.recusados));
    return partes.isEmpty() ? QStringLiteral("nenhuma rota nova") : partes.join(QStringLiteral(", "));
}

// Every outcome other than JaEstava reads as done. LoteCrossDocking returns before calling this
// for CarregamentoIniciado.
QString TextoResumoCrossDocking(qint64 romaneio, bool marcar, AlteracaoCrossDocking alteracao) {
    const QString estado = marcar ? QStringLiteral("marcado") : QStringLiteral("desmarcado");
    if (alteracao == AlteracaoCrossDocking::JaEstava)
        return QStringLiteral("cross docking do romaneio %1 já estava %2: nada foi alterado")
            .arg(romaneio)
            .arg(estado);
    return QStringLiteral("cross docking do romaneio %1 %2").arg(romaneio).arg(estado);
}

int LoteCrossDocking(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
                     Interacao &interacao) {
    const DefinicaoOpcoes definicao{
        QStringLiteral("crossdocking"),
        QStringLiteral("crossdocking marcar|desmarcar [--empresa N] --romaneio N"),
        {QStringLiteral("--empresa"), QStringLiteral("--romaneio")},
        {QStringLiteral("--sim")},
        {QStringLiteral("marcar"), QStringLiteral("desmarcar")}};
    return executa(definicao, argumentos, interacao, [&](const OpcoesLidas &opcoes) {
        // leOpcoes keeps at most one word, so a non-empty palavras holds exactly one of marcar and
        // desmarcar.
        if (opcoes.palavras.isEmpty())
            throw UsoIncorreto(QStringLiteral("Informe marcar ou desmarcar."));
        if (!opcoes.tem(QStringLiteral("--romaneio")))
            throw UsoIncorreto(QStringLiteral("Informe o romaneio com --romaneio N."));
        const bool marcar = opcoes.palavras.first() == QLatin1String("marcar");
        const qint64 sequencialRomaneio = chavePositiva(opcoes, QStringLiteral("--romaneio"));
        const BancoDados &banco = bancoDe(console);
        const int codigoEmpresa = empresa(banco, opcoes);
        const EstadoRomaneio estado = estadoRomaneio(banco, sequencialRomaneio);
        // A missing manifest and a manifest of another company get the same message and exit code
        // 1.
        if (!estado.existe || estado.codigoEmpresa != codigoEmpresa)
            throw Erro(QStringLiteral("O romaneio %1 não existe na empresa %2.")
                           .arg(sequencialRomaneio)
                           .arg(codigoEmpresa));
        // The details dialog offers the switch only to companies that route with cross docking.
        if (!leParametrosRetorno(banco, codigoEmpresa).crossDocking)
            throw Erro(QStringLiteral(
                           "OPERAÇÃO NÃO PERMITIDA! A empresa %1 não utiliza cross docking na roteirização.")
                           .arg(codigoEmpresa));
        // Only the sequence number is filled in on the RomaneioRetorno passed to
        // alteraCrossDocking.
        RomaneioRetorno romaneio;
        romaneio.sequencialRomaneio = sequencialRomaneio;
        const AlteracaoCrossDocking alteracao = alteraCrossDocking(banco, romaneio, marcar, interacao);
        // A loading that has already started ends with exit code 1 and no RESUMO line; JaEstava
        // still counts as success.
        if (alteracao == AlteracaoCrossDocking::CarregamentoIniciado)
            return kFalha;
        escreve(QStringLiteral("RESUMO: %1\n")
                    .arg(TextoResumoCrossDocking(sequencialRomaneio, marcar, alteracao)));
        return kSucesso;
    });
}
