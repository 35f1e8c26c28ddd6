/*
 * Handles the route returns of a company. It reads the company's parameters, whose layout decides
 * how a return is processed: through the Visilog web service, through the trip-monitoring screen,
 * or by importing a file the person picks. It also lists the returns of a period, undoes one
 * through a database procedure, and writes a stored return file into a per-user temporary folder
 * and opens it. leParametrosRetorno supplies the ParametrosRetorno that ProcessaRetorno needs.
 * Every processing path and the undo call tela.reabreRetornos, even when the processing path
 * throws, so the list of returns on screen stays current.
 */
#include "console/ProcessamentoRetorno.h"

#include "platform/Erro.h"
#include "platform/ErroSistema.h"
#include "platform/banco/Consulta.h"
#include "routing/RotaRomaneio.h"
#include "routing/U_ImportacaoVisilogRotas.h"
#include "routing/U_RoterizacaoVisilogWS.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zerix::retorno {

namespace {

// At most one row is read per company. When the company has no row, leParametrosRetorno keeps the
// defaults and leaves existe false.
const QString kSqlParametros = QStringLiteral(
    "SELECT LAYOUT_EXPORTACAO_DADOS, ID_TIPO_DESPESA_PEDAGIO, FRETE_PADRAO, ROTEIRIZACAO_CROSSDOCKING, "
    "       CAMINHO_GRAVACAO_ARQUIVO_EXP "
    "FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// The period compares whole days: from the first day's start to the start of the day after the
// last one, so the stored time of day never matters and the column keeps its index.
const QString kSqlRetornos = QStringLiteral(
    "SELECT CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO, "
    "       CASE SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END AS SITUACAODESC, "
    "       SITUACAO, "
    "       CASE WHEN ARQUIVO IS NULL THEN 0 WHEN LENGTH(ARQUIVO) = 0 THEN 0 ELSE 1 END AS POSSUI_ARQUIVO, "
    "       NOME_ARQUIVO, INCONSISTENCIAS "
    "  FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR "
    " WHERE DATA_IMPORTACAO >= :DATA_INICIAL AND DATA_IMPORTACAO < :DATA_LIMITE "
    "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA "
    " ORDER BY ID_RETORNO_ROTEIRIZADOR");

// Checks only the id, whatever the company. DesfazRetorno uses it to see whether the return
// survived the procedure.
const QString kSqlRetornoExiste = QStringLiteral(
    "SELECT COUNT(*) AS QUANTIDADE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR "
    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");

// Same count as above, but limited to one company, so an id that belongs to another company counts
// as zero.
const QString kSqlRetornoDaEmpresa = QStringLiteral(
    "SELECT COUNT(*) AS QUANTIDADE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR "
    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// ARQUIVO holds the stored bytes, and NOME_ARQUIVO is only the source of the temporary copy's
// name.
const QString kSqlArquivoRetorno = QStringLiteral(
    "SELECT NOME_ARQUIVO, ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR "
    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");

// The period fields as the console shows them (the short date format fixed at start).
const QString kFormatoDataConsole = QStringLiteral("dd/MM/yyyy");

// Called through the database dialect with a single parameter, the return's id.
const QString kProcedimentoDesfazer = QStringLiteral("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS");

// A file name longer than this (in bytes) is cut, keeping its extension: file systems refuse
// names above 255 bytes.
constexpr int kTamanhoMaximoNome = 200;

// Separates a null column from a stored zero, which consulta.numero alone would not.
std::optional<double> numeroOuNulo(const Consulta& consulta, const QString& coluna) {
    if (consulta.nulo(coluna))
        return std::nullopt;
    return consulta.numero(coluna);
}

// --- importers per layout

ResultadoImportacaoRotas importaArquivo(const BancoDados& banco, int layout, int codigoEmpresa, const QString& caminho,
                                        const ParametrosRetorno& parametros, Interacao& interacao,
                                        Progresso& progresso) {
    // Roadnet is chosen by the layout number alone. Any other layout that reaches here is
    // PathFind, in its monitored form when the company is set to use it. Only the file importers
    // get the toll expense type; the Visilog importer gets just the default freight.
    OpcoesImportacaoRotas opcoes;
    opcoes.idTipoDespesaPedagio = parametros.idTipoDespesaPedagio;
    opcoes.fretePadrao = parametros.fretePadrao;
    opcoes.avisaImportado = false; // said here with the summary
    if (layout == kLayoutRoadnet)
        return importaRotasRoadnet(banco, codigoEmpresa, caminho, interacao, progresso, opcoes);
    if (usaLayoutPathFindMonitorado(banco, codigoEmpresa))
        return importaRotasPathFindMonitorado(banco, codigoEmpresa, caminho, interacao, progresso, opcoes);
    return importaRotasPathFind(banco, codigoEmpresa, caminho, interacao, progresso, opcoes);
}

// Maps the importer's result by its sign. For example, 3 becomes Importado, 0 becomes
// Inconsistencias and -1 becomes Falhou. The counts, the inconsistencies and the summary are
// carried over unchanged.
ResultadoRetorno resultadoDe(const ResultadoImportacaoRotas& importacao) {
    ResultadoRetorno resultado;
    resultado.resultado = importacao.resultado;
    resultado.inconsistencias = importacao.inconsistencias;
    resultado.resumo = importacao.resumo;
    if (importacao.resultado > 0)
        resultado.desfecho = DesfechoRetorno::Importado;
    else if (importacao.resultado == 0)
        resultado.desfecho = DesfechoRetorno::Inconsistencias;
    else
        resultado.desfecho = DesfechoRetorno::Falhou;
    return resultado;
}

// The importers leave the success message to the console: on a screen it carries the summary;
// batch commands print the summary as a line of its own.
void avisaImportado(const ResultadoRetorno& resultado, Interacao& interacao) {
    // No success message is shown for inconsistencies, failures or an empty selection.
    if (resultado.desfecho != DesfechoRetorno::Importado)
        return;
    interacao.informacao(interacao.temTela() ? mensagemImportado(resultado.resumo)
                                             : zerix::rotas::kMensagemImportado);
}

// Layouts 3 (PathFind) and 5 (Roadnet): the file the person picks.
ResultadoRetorno processaRetornoArquivo(const BancoDados& banco, int layout, const SelecaoRetorno& selecao,
                                        const ParametrosRetorno& parametros, Interacao& interacao,
                                        Progresso& progresso, TelaRetorno& tela) {
    // An empty path means the dialog was cancelled. The function then returns a default result
    // without touching the screen.
    const QString caminho = interacao.arquivoParaAbrir(dialogoArquivoRetorno(parametros.pastaExportacao));
    if (caminho.isEmpty())
        return {};
    ResultadoRetorno resultado;
    // The list of returns is reopened both on success and before any exception is rethrown, so a
    // failed import still shows the current returns.
    try {
        resultado = resultadoDe(
            importaArquivo(banco, layout, selecao.codigoEmpresa, caminho, parametros, interacao, progresso));
        avisaImportado(resultado, interacao);
        if (resultado.desfecho == DesfechoRetorno::Inconsistencias)
            tela.mostraInconsistencias(layout == kLayoutRoadnet ? kCaptionInconsistenciasRoadnet
                                                                : kCaptionInconsistenciasPathFind,
                                       resultado.inconsistencias);
    } catch (...) {
        tela.reabreRetornos();
        throw;
    }
    tela.reabreRetornos();
    return resultado;
}

// Layout 2 (Visilog): the routes of the period come from the Visilog web service
// (ConsultaRotasVisilog, with the company's web-service settings and the period as the console
// shows it) and go through the Visilog importer; an empty list means no active route.
ResultadoRetorno processaRetornoVisilog(const BancoDados& banco, const SelecaoRetorno& selecao,
                                        const ParametrosRetorno& parametros, Interacao& interacao,
                                        Progresso& progresso, TelaRetorno& tela, TransporteHttp* transporte) {
    // The inner try catches only the Visilog service error and turns it into Falhou with result
    // -1. Any other exception reaches the outer handler, which reopens the list and rethrows.
    ResultadoRetorno resultado;
    try {
        QString resposta;
        try {
            // A session without an HTTP transport is reported through the same error message as a
            // failed web-service call.
            if (!transporte)
                throw visilog::ErroServicoVisilog(QStringLiteral("não há meio de acesso HTTP nesta sessão."));
            resposta = visilog::ConsultaRotasVisilog(visilog::leParametrosVisilog(banco, selecao.codigoEmpresa),
                                                     selecao.dataInicial.toString(kFormatoDataConsole),
                                                     selecao.dataFinal.toString(kFormatoDataConsole), *transporte);
        } catch (const visilog::ErroServicoVisilog& erro) {
            interacao.erro(kFalhaConsultaVisilog + erro.mensagem());
            resultado.desfecho = DesfechoRetorno::Falhou;
            resultado.resultado = -1;
        }
        if (resultado.desfecho != DesfechoRetorno::Falhou) {
            // When the service answers with no routes, the outcome is SemRotas, and nothing is
            // imported or announced.
            if (visilog::SemRotasVisilog(resposta)) {
                interacao.aviso(kAvisoSemRotasVisilog);
                resultado.desfecho = DesfechoRetorno::SemRotas;
            } else {
                OpcoesImportacaoRotas opcoes;
                opcoes.fretePadrao = parametros.fretePadrao;
                opcoes.avisaImportado = false;
                resultado = resultadoDe(importaRotasVisilog(banco, selecao.codigoEmpresa, resposta, interacao,
                                                            progresso, opcoes));
                avisaImportado(resultado, interacao);
                if (resultado.desfecho == DesfechoRetorno::Inconsistencias) {
                    tela.mostraInconsistencias(kCaptionInconsistenciasVisilog, resultado.inconsistencias);
                    // The partial-import note appears only on a screen and only when the summary
                    // records something, since batch commands print the summary themselves.
                    if (interacao.temTela() && !resultado.resumo.vazio())
                        interacao.informacao(
                            kImportadoParcialVisilog.arg(TextoResumoImportacao(resultado.resumo)));
                }
            }
        }
    } catch (...) {
        tela.reabreRetornos();
        throw;
    }
    tela.reabreRetornos();
    return resultado;
}

// Layout 4 (trip monitoring): the trip-monitoring screen runs its "Processa Retorno" for the
// company, the person reads its memo, and the order lists and returns are refreshed.
ResultadoRetorno processaRetornoMonitoramento(const BancoDados&, const SelecaoRetorno& selecao,
                                              const ParametrosRetorno&, Interacao& interacao, Progresso&,
                                              TelaRetorno& tela) {
    // The result carries only an outcome. Its counts, inconsistencies and summary stay at their
    // defaults.
    ResultadoRetorno resultado;
    std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> sessao = tela.abreMonitoramento(selecao.codigoEmpresa);
    // A null session means the monitoring screen could not be opened for the company, which yields
    // the outcome Indisponivel.
    if (!sessao) {
        interacao.aviso(kMonitoramentoIndisponivel);
        resultado.desfecho = DesfechoRetorno::Indisponivel;
        return resultado;
    }
    // The screen's own button handler does the work, and its boolean result alone decides between
    // Importado and Falhou.
    const bool importado = sessao->logica().btnProcessaRetornoClick();
    sessao->mostraLog();
    // The session is shown and released before the order list and the returns are refreshed.
    sessao.reset();
    tela.atualizaPedidos();
    tela.reabreRetornos();
    resultado.desfecho = importado ? DesfechoRetorno::Importado : DesfechoRetorno::Falhou;
    return resultado;
}

// --- temporary copy of a stored file

bool caractereDeControle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Names within 200 UTF-8 bytes pass unchanged. A longer name keeps its extension only when the
// last dot is not the first character and the extension is at most 16 characters including the
// dot. For example, a 300-byte name ending in ".csv" loses one character at a time from its base
// until base plus ".csv" is at most 200 bytes. A name such as ".config" has no extension kept.
QString limitaTamanho(const QString& nome) {
    if (nome.toUtf8().size() <= kTamanhoMaximoNome)
        return nome;
    const int ponto = static_cast<int>(nome.lastIndexOf(QLatin1Char('.')));
    const QString extensao = ponto > 0 && nome.size() - ponto <= 16 ? nome.mid(ponto) : QString();
    QString base = nome.left(nome.size() - extensao.size());
    while (!base.isEmpty() && (base + extensao).toUtf8().size() > kTamanhoMaximoNome)
        base.chop(1);
    return base + extensao;
}

// Always throws, so each caller's check stops the folder from being returned.
[[noreturn]] void pastaInsegura(const QString& pasta, const QString& motivo) {
    throw Erro(QStringLiteral("A pasta temporária %1 não pode ser usada: %2").arg(pasta, motivo));
}

} // namespace

// Inclusive range. Every layout between Visilog and Roadnet has a return process, and any layout
// outside it has none.
bool layoutTemRetorno(int layout) { return layout >= kLayoutVisilog && layout <= kLayoutRoadnet; }

// Returns default parameters, with existe false, when the company has no row. The layout and the
// cross-docking flag are rounded from numbers, and only 1 counts as cross-docking. A null toll
// expense type becomes 0. The default freight is set only when not null. The export folder is
// trimmed.
ParametrosRetorno leParametrosRetorno(const BancoDados& banco, int codigoEmpresa) {
    Consulta consulta(banco, kSqlParametros);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa).executa();
    ParametrosRetorno parametros;
    if (!consulta.proxima())
        return parametros;
    parametros.existe = true;
    parametros.layout = qRound(consulta.numero(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")));
    parametros.idTipoDespesaPedagio = numeroOuNulo(consulta, QStringLiteral("ID_TIPO_DESPESA_PEDAGIO")).value_or(0);
    if (!consulta.nulo(QStringLiteral("FRETE_PADRAO")))
        parametros.fretePadrao = consulta.texto(QStringLiteral("FRETE_PADRAO"));
    parametros.crossDocking = qRound(consulta.numero(QStringLiteral("ROTEIRIZACAO_CROSSDOCKING"))) == 1;
    parametros.pastaExportacao = consulta.texto(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).trimmed();
    return parametros;
}

DialogoArquivo dialogoArquivoRetorno(const QString& pastaExportacao) {
    DialogoArquivo dialogo;
    dialogo.filtro = kFiltroArquivoRetorno;
    dialogo.pasta = pastaExportacao;
    return dialogo;
}

QString mensagemImportado(const ResumoImportacao& resumo) {
    return zerix::rotas::kMensagemImportado + QLatin1Char('\n') + TextoResumoImportacao(resumo) +
           QLatin1Char('.');
}

// Steps run in this order: the confirmation question, the layout check, the company check, then
// the layout's path. A refused question or a layout without returns yields a default result with
// no message. Company 0 is reported, focuses the company field and yields SemEmpresa. Every layout
// in range other than Visilog and Ravex goes to the file import.
ResultadoRetorno ProcessaRetorno(const BancoDados& banco, const SelecaoRetorno& selecao,
                                 const ParametrosRetorno& parametros, Interacao& interacao, Progresso& progresso,
                                 TelaRetorno& tela, TransporteHttp* transporte) {
    if (!interacao.pergunta(kPerguntaProcessarRetorno))
        return {};
    if (!layoutTemRetorno(parametros.layout))
        return {};
    if (selecao.codigoEmpresa == 0) {
        interacao.aviso(kAvisoSelecioneEmpresa);
        tela.focaEmpresa();
        ResultadoRetorno resultado;
        resultado.desfecho = DesfechoRetorno::SemEmpresa;
        return resultado;
    }
    switch (parametros.layout) {
    case kLayoutVisilog:
        return processaRetornoVisilog(banco, selecao, parametros, interacao, progresso, tela, transporte);
    case kLayoutRavex:
        return processaRetornoMonitoramento(banco, selecao, parametros, interacao, progresso, tela);
    default:
        return processaRetornoArquivo(banco, parametros.layout, selecao, parametros, interacao, progresso, tela);
    }
}

// --- "Roteirizados"

QList<RetornoRoteirizador> qryRetorno(const BancoDados& banco, const SelecaoRetorno& selecao) {
    Consulta consulta(banco, kSqlRetornos);
    // The upper bound is the day after the final date. For example, a period ending on a given day
    // includes imports made at any hour of that day.
    consulta.vincula(QStringLiteral(":DATA_INICIAL"), selecao.dataInicial)
        .vincula(QStringLiteral(":DATA_LIMITE"), selecao.dataFinal.addDays(1))
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), selecao.codigoEmpresa)
        .executa();
    QList<RetornoRoteirizador> retornos;
    while (consulta.proxima()) {
        RetornoRoteirizador retorno;
        retorno.codigoEmpresa = qRound(consulta.numero(QStringLiteral("CODIGO_EMPRESA")));
        retorno.idRetornoRoteirizador = consulta.valor(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).toLongLong();
        retorno.dataImportacao = consulta.dataHora(QStringLiteral("DATA_IMPORTACAO"));
        retorno.situacaoDesc = consulta.texto(QStringLiteral("SITUACAODESC"));
        retorno.situacao = consulta.texto(QStringLiteral("SITUACAO"));
        retorno.possuiArquivo = qRound(consulta.numero(QStringLiteral("POSSUI_ARQUIVO"))) == 1;
        retorno.nomeArquivo = consulta.texto(QStringLiteral("NOME_ARQUIVO"));
        retorno.inconsistencias = consulta.texto(QStringLiteral("INCONSISTENCIAS"));
        retornos.append(retorno);
    }
    return retornos;
}

// The columns follow the query's order, so a batch command prints the same table the screen shows.
TabelaSaida tabelaRetornos(const QList<RetornoRoteirizador>& retornos) {
    TabelaSaida tabela;
    tabela.colunas = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("ID_RETORNO_ROTEIRIZADOR"),
                      QStringLiteral("DATA_IMPORTACAO"), QStringLiteral("SITUACAODESC"),
                      QStringLiteral("SITUACAO"),        QStringLiteral("POSSUI_ARQUIVO"),
                      QStringLiteral("NOME_ARQUIVO"),    QStringLiteral("INCONSISTENCIAS")};
    // A null text stays a null value instead of an empty string, so a missing name or
    // inconsistency can still be told apart from an empty one in the output.
    auto textoOuNulo = [](const QString& texto) { return texto.isNull() ? QVariant() : QVariant(texto); };
    for (const RetornoRoteirizador& retorno : retornos)
        tabela.linhas.append({retorno.codigoEmpresa, retorno.idRetornoRoteirizador, retorno.dataImportacao,
                              textoOuNulo(retorno.situacaoDesc), textoOuNulo(retorno.situacao),
                              retorno.possuiArquivo ? 1 : 0, textoOuNulo(retorno.nomeArquivo),
                              textoOuNulo(retorno.inconsistencias)});
    return tabela;
}

// --- Undo

bool retornoExiste(const BancoDados& banco, qint64 idRetorno) {
    Consulta consulta(banco, kSqlRetornoExiste);
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno).executa();
    // Counts above zero mean the id exists. A missing row is treated as absent.
    return consulta.proxima() && consulta.numero(QStringLiteral("QUANTIDADE")) > 0;
}

bool retornoDaEmpresa(const BancoDados& banco, qint64 idRetorno, int codigoEmpresa) {
    Consulta consulta(banco, kSqlRetornoDaEmpresa);
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno)
        .vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa)
        .executa();
    return consulta.proxima() && consulta.numero(QStringLiteral("QUANTIDADE")) > 0;
}

// Without an id, the function returns a default result and asks nothing. The question comes before
// the Ravex refusal, so a refused Ravex undo has already been confirmed. A database error does not
// abort: its text goes to erroBanco, and the outcome is still judged by whether the return still
// exists.
ResultadoDesfazer DesfazRetorno(const BancoDados& banco, int layout, std::optional<qint64> idRetorno,
                                Interacao& interacao, TelaRetorno& tela, const QString& titulo) {
    ResultadoDesfazer resultado;
    if (!idRetorno)
        return resultado;
    if (!interacao.perguntaCom(kPerguntaDesfazer, {titulo})) {
        resultado.desfecho = DesfechoDesfazer::Cancelado;
        return resultado;
    }
    if (layout == kLayoutRavex) {
        interacao.informacao(kDesfazerRavexNaoPermitido);
        resultado.desfecho = DesfechoDesfazer::RecusadoRavex;
        return resultado;
    }
    // The host's routine decides what can be undone; when it refuses it keeps the route return
    // and writes the reason into INCONSISTENCIAS. Its errors do not stop the console: the outcome
    // is read from the route return's existence below.
    try {
        Consulta::executa(banco,
                          banco.dialeto().chamaProcedimento(kProcedimentoDesfazer,
                                                            QStringLiteral(":P_ID_RETORNO_ROTEIRIZADOR")),
                          {{QStringLiteral(":P_ID_RETORNO_ROTEIRIZADOR"), *idRetorno}});
    } catch (const std::exception& e) {
        resultado.erroBanco = mensagemDe(e);
    }
    // The list is reopened before the existence check, so the screen reflects the procedure's
    // effect whether or not it raised an error.
    tela.reabreRetornos();
    if (retornoExiste(banco, *idRetorno)) {
        interacao.informacao(kRotaNaoDesfeita);
        resultado.desfecho = DesfechoDesfazer::NaoDesfeito;
    } else {
        interacao.informacao(kRotaDesfeita);
        resultado.desfecho = DesfechoDesfazer::Desfeito;
    }
    return resultado;
}

// --- Stored file

QString nomeArquivoTemporario(const QString& nomeArmazenado, qint64 idRetorno) {
    // Names stored by Windows workstations may use either separator.
    QString nome = nomeArmazenado;
    // Converting backslashes first lets the last path section be taken for either separator. For
    // example, "C:\dados\rota.txt" becomes "rota.txt".
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1).trimmed();
    for (QChar& c : nome)
        if (caractereDeControle(c))
            c = QLatin1Char('_');
    // A name that would be empty or would refer to a folder is replaced by one built from the id.
    // For example, id 42 gives "retorno_42.txt".
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return QStringLiteral("retorno_%1.txt").arg(idRetorno);
    return limitaTamanho(nome);
}

QString pastaTemporariaRetornos() {
    // The folder name carries the user's numeric id, for example zerix-retornos-1000, so each user
    // has a separate folder under the system's temporary path.
    const QString pasta = QDir(QDir::tempPath()).filePath(QStringLiteral("zerix-retornos-%1").arg(getuid()));
    const QByteArray caminho = QFile::encodeName(pasta);
    // An existing folder is accepted here and checked below. Any other mkdir failure throws with
    // the system's description of errno.
    if (::mkdir(caminho.constData(), 0700) != 0 && errno != EEXIST)
        pastaInsegura(pasta, DescricaoErroSistema(errno));
    // The system's temporary folder is shared: the folder must really be the user's own.
    struct stat dados {};
    // lstat does not follow a symbolic link, so a link placed at this path fails the folder test
    // below instead of leading elsewhere.
    if (::lstat(caminho.constData(), &dados) != 0)
        pastaInsegura(pasta, DescricaoErroSistema(errno));
    if (!S_ISDIR(dados.st_mode))
        pastaInsegura(pasta, QStringLiteral("não é uma pasta."));
    if (dados.st_uid != getuid())
        pastaInsegura(pasta, QStringLiteral("pertence a outro usuário."));
    // Group and other permission bits are cleared to 0700 when any are set. A failed chmod throws.
    if ((dados.st_mode & 077) != 0 && ::chmod(caminho.constData(), 0700) != 0)
        pastaInsegura(pasta, DescricaoErroSistema(errno));
    return pasta;
}

// Returns an empty string when the id has no row or no stored file. Otherwise it returns the
// written path. A write failure throws Erro. A failure to open the file only warns with the native
// path, and the path is still returned. An existing copy with the same name is replaced.
QString VisualizaArquivoRetorno(const BancoDados& banco, qint64 idRetorno, Interacao& interacao, const QString& pasta) {
    Consulta consulta(banco, kSqlArquivoRetorno);
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetorno).executa();
    if (!consulta.proxima() || consulta.nulo(QStringLiteral("ARQUIVO")))
        return {};
    const QByteArray bytes = consulta.valor(QStringLiteral("ARQUIVO")).toByteArray();
    const QString caminho =
        QDir(pasta).filePath(nomeArquivoTemporario(consulta.texto(QStringLiteral("NOME_ARQUIVO")), idRetorno));

    // Written aside and renamed into place: a copy being replaced is never left half-written.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(caminho, DescricaoErroArquivo(caminho, arquivo.errorString())));
    if (!interacao.abreNoSistema(caminho))
        interacao.aviso(QStringLiteral("Não foi possível abrir o arquivo no sistema. O arquivo foi gravado em %1")
                            .arg(QDir::toNativeSeparators(caminho)));
    return caminho;
}

} // namespace zerix::retorno
