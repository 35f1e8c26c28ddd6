/*
 * Implements the batch commands viagem (envia, resolve, cancela) and monitoramento on top of the
 * trip-monitoring logic. LoteViagem picks the action from the first argument and parses the rest
 * with its own leOpcoes. It then checks the company permission and that the manifest belongs to
 * that company, and drives a SessaoMonitoramentoLote whose log lines go straight to standard
 * output and are counted. The action runs only after FormShow has run with the manifest already
 * set. The line count and the action's result decide the RESUMO text and the exit code.
 */
#include "console/LoteViagem.h"

#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "monitoring/SessaoMonitoramento.h"
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

#include <QMap>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Exit codes: 0 for success, 1 for a failure while running, 2 for a malformed command line.
constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

const QString kUsoViagem = QStringLiteral("viagem envia|resolve|cancela [--empresa N] --romaneio N [--sim]");
const QString kUsoMonitoramento = QStringLiteral("monitoramento [--empresa N] [--romaneio N]");

const QString kSqlPermissaoEmpresa = QStringLiteral("SELECT %1(:CODIGO_EMPRESA) AS PERMITIDA FROM DUAL");
// Used by exigeRomaneioDaEmpresa, which reads the first column of the first row returned.
const QString kSqlEmpresaRomaneio = QStringLiteral(
    "SELECT CODIGO_EMPRESA FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// A wrong command line: the reason on the error output, exit code 2.
class UsoIncorreto : public Erro {
public:
    using Erro::Erro;
};

// Parsed options of both commands: the texts of --empresa and --romaneio, and whether --sim was
// given. No other argument is accepted.
struct OpcoesViagem {
    QMap<QString, QString> valores;
    bool sim = false;
};

// The next argument is always taken as the value, whatever it is. A missing or repeated value is a
// usage error, while --sim may repeat.
OpcoesViagem leOpcoes(const QString& comando, const QStringList& argumentos) {
    OpcoesViagem opcoes;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("--empresa") || argumento == QLatin1String("--romaneio")) {
            if (i + 1 >= argumentos.size())
                throw UsoIncorreto(QStringLiteral("Falta o valor de %1.").arg(argumento));
            if (opcoes.valores.contains(argumento))
                throw UsoIncorreto(
                    QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(argumento));
            opcoes.valores.insert(argumento, argumentos[++i]);
        } else if (argumento == QLatin1String("--sim")) {
            opcoes.sim = true;
        } else {
            throw UsoIncorreto(QStringLiteral("Opção desconhecida de %1: %2").arg(comando, argumento));
        }
    }
    return opcoes;
}

// Trims surrounding spaces before converting, so " 12 " gives 12; empty, non-numeric, zero or
// negative text gives nullopt.
std::optional<qint64> numeroPositivo(const QString& texto) {
    bool ok = false;
    const qint64 numero = texto.trimmed().toLongLong(&ok);
    if (!ok || numero <= 0)
        return std::nullopt;
    return numero;
}

qint64 opcaoPositiva(const OpcoesViagem& opcoes, const QString& opcao) {
    const auto numero = numeroPositivo(opcoes.valores.value(opcao));
    if (!numero)
        throw UsoIncorreto(QStringLiteral("%1 espera um número maior que zero.").arg(opcao));
    return *numero;
}

// The company of --empresa (the host already set it as the session's), else the session's; the
// user must be allowed to work with it.
int empresa(const BancoDados& banco, const OpcoesViagem& opcoes) {
    // An --empresa that is not a positive number is a usage error (2), while a company the routine
    // does not answer 1 for is an Erro (1).
    const int codigo = opcoes.valores.contains(QStringLiteral("--empresa"))
                           ? static_cast<int>(opcaoPositiva(opcoes, QStringLiteral("--empresa")))
                           : EmpresaSessao(banco);
    Consulta consulta(
        banco, kSqlPermissaoEmpresa.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PERMISSAO_EMPRESA"))));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigo).executa();
    if (!consulta.proxima() || qRound(consulta.numero(QStringLiteral("PERMITIDA"))) != 1)
        throw Erro(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário não tem permissão na empresa %1.").arg(codigo));
    return codigo;
}

void exigeRomaneioDaEmpresa(const BancoDados& banco, qint64 romaneio, int codigoEmpresa) {
    Consulta consulta(banco, kSqlEmpresaRomaneio);
    consulta.vincula(QStringLiteral(":SEQUENCIAL_ROMANEIO"), romaneio).executa();
    // No row and a row of another company get the same message.
    if (!consulta.proxima() || consulta.valor(0).toInt() != codigoEmpresa)
        throw Erro(
            QStringLiteral("O romaneio %1 não existe na empresa %2.").arg(romaneio).arg(codigoEmpresa));
}

// Wrong usage -> the reason and the usage line on the error output, 2; any other error -> an
// "ERRO: " message and 1.
int executa(const QString& uso, Interacao& interacao, const std::function<int()>& comando) {
    // Usage errors are caught first, so they get the usage line and 2 rather than falling into the
    // general handler.
    try {
        return comando();
    } catch (const UsoIncorreto& e) {
        std::fputs(QStringLiteral("%1\nUso: zerix %2\n").arg(e.mensagem(), uso).toUtf8().constData(), stderr);
        return kUsoIncorreto;
    } catch (const std::exception& e) {
        interacao.erro(mensagemDe(e));
        return kFalha;
    }
}

using AcaoViagem = bool (zerix::monitoramento::MonitoramentoViagens::*)();

const std::map<QString, AcaoViagem>& acoes() {
    // Built once on first use. An unknown or empty action name is not found, and find returns
    // end().
    static const std::map<QString, AcaoViagem> tabela{
        {QStringLiteral("envia"), &zerix::monitoramento::MonitoramentoViagens::btn_EnviaClick},
        {QStringLiteral("resolve"), &zerix::monitoramento::MonitoramentoViagens::btnCorrigeClick},
        {QStringLiteral("cancela"), &zerix::monitoramento::MonitoramentoViagens::btnCancelaClick},
    };
    return tabela;
}

// The manifest of the host's entry: --romaneio, else typed by the person.
std::optional<qint64> romaneioPedido(const OpcoesViagem& opcoes, Interacao& interacao) {
    // A given --romaneio must be a positive number. Otherwise the person is asked, and a nullopt
    // from pedeRomaneio is passed up unchanged.
    if (opcoes.valores.contains(QStringLiteral("--romaneio")))
        return opcaoPositiva(opcoes, QStringLiteral("--romaneio"));
    return TF_IntegracaoMonitoramentoViagens::pedeRomaneio(interacao);
}

} // namespace

// With no log lines the action is reported as not run in the manifest's state, whatever concluida
// is. Example: "viagem envia do romaneio 27: operação concluída".
QString TextoResumoViagem(const QString& acao, qint64 romaneio, bool executou, bool concluida) {
    QString resultado = QStringLiteral("nenhuma operação executada na situação atual do romaneio");
    if (executou)
        resultado =
            concluida ? QStringLiteral("operação concluída") : QStringLiteral("operação não concluída");
    return QStringLiteral("viagem %1 do romaneio %2: %3").arg(acao).arg(romaneio).arg(resultado);
}

int LoteViagem(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos,
               Interacao& interacao) {
    return executa(kUsoViagem, interacao, [&] {
        // The action word must come first; argumentos.value(0) on an empty list gives an empty
        // name, which gets its own message.
        const auto acao = acoes().find(argumentos.value(0));
        if (acao == acoes().end())
            throw UsoIncorreto(
                argumentos.isEmpty()
                    ? QStringLiteral("Informe a ação: envia, resolve ou cancela.")
                    : QStringLiteral("Ação de viagem desconhecida: %1").arg(argumentos.value(0)));
        // Only the arguments after the action are parsed as options.
        const OpcoesViagem opcoes = leOpcoes(QStringLiteral("viagem"), argumentos.mid(1));
        if (!opcoes.valores.contains(QStringLiteral("--romaneio")))
            throw UsoIncorreto(QStringLiteral("Informe o romaneio com --romaneio N."));
        const qint64 romaneio = opcaoPositiva(opcoes, QStringLiteral("--romaneio"));
        const BancoDados& banco = console.modulo().Database1;
        const int codigoEmpresa = empresa(banco, opcoes);
        exigeRomaneioDaEmpresa(banco, romaneio, codigoEmpresa);

        // The screen's memo as LOG: lines, counted: an operation that has nothing to do in the
        // manifest's state writes none, and the summary says so.
        int linhas = 0;
        // The session is given falhou's address. When the flag is set, an action that returned
        // true still counts as a failure.
        bool falhou = false;
        zerix::monitoramento::SessaoMonitoramentoLote sessao(
            banco, console.modulo().transporteHttp(), interacao,
            [&linhas](const QString& linha) {
                ++linhas;
                std::fputs((linha + QLatin1Char('\n')).toUtf8().constData(), stdout);
                std::fflush(stdout);
            },
            codigoEmpresa, &falhou);
        zerix::monitoramento::MonitoramentoViagens& logica = sessao.logica();
        // vSequencialRomaneio holds a double, so the key is converted and assigned before FormShow
        // runs.
        logica.vSequencialRomaneio() = static_cast<double>(romaneio);
        // Start again with the manifest set: what the start loads may depend on it.
        logica.FormShow();
        const bool concluida = (logica.*(acao->second))() && !falhou;
        // RESUMO is printed whatever the outcome, after all of the session's log lines.
        std::fputs(QStringLiteral("RESUMO: %1\n")
                       .arg(TextoResumoViagem(acao->first, romaneio, linhas > 0, concluida))
                       .toUtf8()
                       .constData(),
                   stdout);
        std::fflush(stdout);
        return concluida ? kSucesso : kFalha;
    });
}

int TelaMonitoramentoViagem(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos,
                            Interacao& interacao) {
    return executa(kUsoMonitoramento, interacao, [&] {
        const OpcoesViagem opcoes = leOpcoes(QStringLiteral("monitoramento"), argumentos);
        // monitoramento shares the parser but takes no --sim, so a given --sim is rejected here as
        // an unknown option.
        if (opcoes.sim)
            throw UsoIncorreto(QStringLiteral("Opção desconhecida de monitoramento: --sim"));
        TDataModule_Library& modulo = console.modulo();
        const int codigoEmpresa = empresa(modulo.Database1, opcoes);
        // The person is asked only after the permission check, so a refused company fails before
        // any prompt.
        const std::optional<qint64> romaneio = romaneioPedido(opcoes, interacao);
        if (!romaneio)
            return kSucesso; // the person gave up
        exigeRomaneioDaEmpresa(modulo.Database1, *romaneio, codigoEmpresa);
        const auto tela = TF_IntegracaoMonitoramentoViagens::paraRomaneio(
            modulo.Database1, modulo.transporteHttp(), interacao, codigoEmpresa,
            static_cast<double>(*romaneio));
        // Without a screen the dialog is built but not shown, and the command still returns 0.
        if (interacao.temTela())
            tela->exec();
        return kSucesso;
    });
}
