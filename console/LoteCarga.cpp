/*
 * Runs the "zerix carga" batch commands (produtos, veiculos, clientes) by driving the hidden
 * console as a person would. LoteCarga picks the subcommand from the first argument, and each
 * subcommand parses its options with leOpcoes. preparaConsole then shows the console, selects the
 * company and brings the "Carga Inicial" sub-tab forward. The rows are ticked by key through
 * marca, or by the select-all button, and the sub-tab's generate button is pressed. The outcome is
 * read back from the CargaInicialConsole's carga: an "ARQUIVO:" line on stdout when a file was
 * written, or, for vehicles on layout 4, a "RESUMO:" line worked out from the Ravex ids before and
 * after. A wrong command line prints its reason and the usage to stderr.
 */
#include "console/LoteCarga.h"

#include "console/CargaInicialConsole.h"
#include "console/PeriodoLote.h"
#include "console/SaidaLote.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

#include <QDateEdit>
#include <QMap>
#include <QSet>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Exit codes: 0 success, 1 a load that did not end Gerada or any other error, 2 a wrong command
// line.
constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

// Printed after "Uso: zerix ", so the first line leaves out the program name and the following
// lines repeat it.
const QString kUso =
    QStringLiteral("carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,... | --todos) [--sim]\n"
                   "       zerix carga veiculos [--empresa N] (--veiculos N,... | --todos) [--sim]\n"
                   "       zerix carga clientes [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N)");

// A wrong command line: the reason on the error output, exit code 2.
class UsoIncorreto : public Erro {
public:
    using Erro::Erro;
};

// Options that take a value keep it by name, flags keep only their presence; tem checks both.
struct Opcoes {
    QMap<QString, QString> valores;
    QSet<QString> sinalizadores;

    bool tem(const QString &opcao) const { return valores.contains(opcao) || sinalizadores.contains(opcao); }
    QString valor(const QString &opcao) const { return valores.value(opcao); }
};

Opcoes leOpcoes(const QStringList &argumentos, const QStringList &comValor,
                const QStringList &sinalizadores) {
    Opcoes opcoes;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        if (comValor.contains(argumento)) {
            if (i + 1 >= argumentos.size())
                throw UsoIncorreto(QStringLiteral("Falta o valor de %1.").arg(argumento));
            if (opcoes.valores.contains(argumento))
                throw UsoIncorreto(
                    QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(argumento));
            opcoes.valores.insert(argumento, argumentos[++i]);
        } else if (sinalizadores.contains(argumento)) {
            opcoes.sinalizadores.insert(argumento);
        } else {
            throw UsoIncorreto(QStringLiteral("Opção desconhecida de carga: %1").arg(argumento));
        }
    }
    return opcoes;
}

// Only whole numbers above zero are accepted, after trimming spaces; "0", "-3", "" and "1.5" each
// raise a usage error that names the option.
int positivo(const QString &texto, const QString &opcao) {
    bool ok = false;
    const int numero = texto.trimmed().toInt(&ok);
    if (!ok || numero <= 0)
        throw UsoIncorreto(QStringLiteral("%1 espera números maiores que zero: %2").arg(opcao, texto));
    return numero;
}

QDate data(const Opcoes &opcoes, const QString &opcao) {
    // An absent option reads as empty text, which is not a valid date, so the same error covers
    // it.
    const QDate lida = QDate::fromString(opcoes.valor(opcao), QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        throw UsoIncorreto(
            QStringLiteral("%1 espera uma data DD/MM/AAAA: %2").arg(opcao, opcoes.valor(opcao)));
    return lida;
}

// Exactly one of a list option and --todos.
void exigeListaOuTodos(const Opcoes &opcoes, const QString &lista) {
    // Equal answers on both sides mean both options were given or neither was; each case is a
    // usage error.
    if (opcoes.tem(lista) == opcoes.tem(QStringLiteral("--todos")))
        throw UsoIncorreto(QStringLiteral("Informe %1 ou --todos.").arg(lista));
}

// --grupos FAMILIA:GRUPO,…
QList<std::pair<int, int>> grupos(const QString &texto) {
    QList<std::pair<int, int>> lidos;
    // Each comma-separated piece must be exactly one pair of positive numbers: "3:7,4:1" gives
    // (3,7) and (4,1), while "3:7:1" or a trailing comma fails.
    for (const QString &par : texto.split(QLatin1Char(','))) {
        const QStringList partes = par.split(QLatin1Char(':'));
        if (partes.size() != 2)
            throw UsoIncorreto(
                QStringLiteral("--grupos espera pares FAMILIA:GRUPO separados por vírgula: %1").arg(texto));
        lidos.append({positivo(partes[0], QStringLiteral("--grupos")),
                      positivo(partes[1], QStringLiteral("--grupos"))});
    }
    return lidos;
}

QList<int> numeros(const QString &texto, const QString &opcao) {
    QList<int> lidos;
    // An empty piece, as in "1,,2", fails positivo.
    for (const QString &numero : texto.split(QLatin1Char(',')))
        lidos.append(positivo(numero, opcao));
    return lidos;
}

// The hidden console as the person leaves it before pressing the sub-tab's "Gerar Carga": the
// company chosen, "Carga Inicial" in front with the sub-tab (entering it opens its list). A tab
// the console does not show for the company's layout cannot be used.
CargaInicialConsole &preparaConsole(TF_IntegracaoPedidosRoteirizacao &console, const Opcoes &opcoes,
                                    QWidget *aba, const QString &descricao) {
    // FormShow runs first so the company and tabs are set up before --empresa changes the company;
    // without --empresa, the company selected on show stays.
    console.FormShow();
    if (opcoes.tem(QStringLiteral("--empresa"))) {
        const int empresa = positivo(opcoes.valor(QStringLiteral("--empresa")), QStringLiteral("--empresa"));
        if (!console.selecionaEmpresa(empresa))
            throw Erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário não tem permissão na empresa %1.")
                           .arg(empresa));
    }
    // The message names the layout and company as they stand after --empresa, because those decide
    // which tabs the console shows.
    const auto indisponivel = [&] {
        return Erro(
            QStringLiteral(
                "A carga inicial de %1 não está disponível para o layout de exportação %2 da empresa %3.")
                .arg(descricao)
                .arg(console.layout())
                .arg(console.empresaSelecionada()));
    };
    if (!console.pgPrincipal->isTabVisible(console.pgPrincipal->indexOf(console.tbCargaInicial)))
        throw indisponivel();
    console.pgPrincipal->setCurrentWidget(console.tbCargaInicial);
    if (!console.pgCargaInicial->isTabVisible(console.pgCargaInicial->indexOf(aba)))
        throw indisponivel();
    // Choosing the tab already in front does not switch it, so pgCargaInicialChange is called
    // directly to open its list.
    if (console.pgCargaInicial->currentWidget() == aba)
        console.pgCargaInicialChange();
    else
        console.pgCargaInicial->setCurrentWidget(aba);
    // The sub-tab's screen is found among the console's children; its carga holds the result read
    // after the button press.
    auto *tela = console.findChild<CargaInicialConsole *>();
    if (tela == nullptr)
        throw Erro(QStringLiteral("O console não tem a aba \"Carga Inicial\"."));
    return *tela;
}

// Ticks the rows of the given keys in the grid, as a person clicks their tick boxes.
void marca(GradeDados &grade, const QStringList &campos, const QList<QVariantList> &chaves,
           const QString &descricao) {
    // Each key is searched for in turn by a scan over every record, compared field by field as
    // numbers, so 7 matches a grid value of 7.0 and a null field never matches. The first matching
    // row is ticked; a missing key stops the command with an error and leaves earlier ticks set.
    for (const QVariantList &chave : chaves) {
        int encontrado = -1;
        for (int registro = 0; registro < grade.quantidadeRegistros() && encontrado < 0; ++registro) {
            bool igual = true;
            for (int i = 0; i < campos.size() && igual; ++i)
                igual = !grade.valor(registro, campos[i]).isNull() &&
                        grade.valor(registro, campos[i]).toDouble() == chave[i].toDouble();
            if (igual)
                encontrado = registro;
        }
        if (encontrado < 0) {
            QStringList texto;
            for (const QVariant &parte : chave)
                texto << parte.toString();
            throw Erro(
                QStringLiteral("%1 %2 não está na lista.").arg(descricao, texto.join(QLatin1Char(':'))));
        }
        grade.defineValor(encontrado, QStringLiteral("SELECIONADO"), 1);
    }
}

constexpr int kLayoutEnvioMonitoramento = 4;

const QString kSqlVeiculosNoMonitoramento = QStringLiteral(
    "SELECT COUNT(*) QUANTIDADE FROM ZERIX_FRO.EQUIPAMENTO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL "
    "AND CODIGO_EQUIPAMENTO IN (SELECT L.VALOR FROM %1 L)");

// How many of the vehicles hold a Ravex id.
int veiculosNoMonitoramento(const BancoDados& banco, const QList<qint64>& codigos) {
    // An empty list gives 0 without querying.
    if (codigos.isEmpty())
        return 0;
    // The list placeholder is expanded by the database dialect and bound as the text of the
    // numbers; if no row is read, the count is 0.
    Consulta consulta(
        banco, kSqlVeiculosNoMonitoramento.arg(banco.dialeto().listaNumeros(QStringLiteral(":CODIGOS"))));
    consulta.vincula(QStringLiteral(":CODIGOS"), TextoListaNumeros(codigos)).executa();
    return consulta.proxima() ? qRound(consulta.numero(QStringLiteral("QUANTIDADE"))) : 0;
}

// Exit code of a pressed "Gerar Carga": 0 only when the file was written ("ARQUIVO: " line).
int resultado(CargaInicialConsole &tela) {
    const CargaInicial &carga = tela.carga();
    // Any result other than Gerada is a failure; a Gerada load with an empty file name still
    // succeeds, just without the ARQUIVO line.
    if (carga.ultimoResultado() != ResultadoCarga::Gerada)
        return kFalha;
    if (!carga.ultimoArquivo().isEmpty()) {
        std::fputs(QStringLiteral("ARQUIVO: %1\n").arg(carga.ultimoArquivo()).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return kSucesso;
}

int produtos(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos) {
    const Opcoes opcoes = leOpcoes(argumentos, {QStringLiteral("--empresa"), QStringLiteral("--grupos")},
                                   {QStringLiteral("--todos"), QStringLiteral("--sim")});
    exigeListaOuTodos(opcoes, QStringLiteral("--grupos"));
    // The keys are parsed before preparaConsole, so a malformed --grupos fails before the console
    // is shown.
    QList<QVariantList> chaves;
    if (opcoes.tem(QStringLiteral("--grupos")))
        for (const auto &[familia, grupo] : grupos(opcoes.valor(QStringLiteral("--grupos"))))
            chaves.append(QVariantList{familia, grupo});
    CargaInicialConsole &tela =
        preparaConsole(console, opcoes, console.tbProdutos, QStringLiteral("produtos"));
    if (opcoes.tem(QStringLiteral("--todos")))
        console.btnSelecionarTodosProdutosClick();
    else
        marca(*console.cxGridProdutos, {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")},
              chaves, QStringLiteral("O grupo de produtos"));
    console.btnCargaProdutosClick();
    return resultado(tela);
}

int veiculos(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos) {
    const Opcoes opcoes = leOpcoes(argumentos, {QStringLiteral("--empresa"), QStringLiteral("--veiculos")},
                                   {QStringLiteral("--todos"), QStringLiteral("--sim")});
    exigeListaOuTodos(opcoes, QStringLiteral("--veiculos"));
    QList<QVariantList> chaves;
    if (opcoes.tem(QStringLiteral("--veiculos")))
        for (const int codigo :
             numeros(opcoes.valor(QStringLiteral("--veiculos")), QStringLiteral("--veiculos")))
            chaves.append(QVariantList{codigo});
    CargaInicialConsole &tela =
        preparaConsole(console, opcoes, console.tbVeiculos, QStringLiteral("veículos"));
    if (opcoes.tem(QStringLiteral("--todos")))
        console.btnSelecionarTodosVeiculosClick();
    else
        marca(*console.cxGridVeiculos, {QStringLiteral("CODIGO")}, chaves, QStringLiteral("O veículo"));
    // Layout 4 ("Enviar") sends the vehicles through the trip-monitoring screen: no file; what it
    // did is read from the Ravex ids the vehicles hold before and after.
    const bool monitoramento = console.layout() == kLayoutEnvioMonitoramento;
    const BancoDados& banco = console.modulo().Database1;
    // The codes are read after ticking and before the press, so the counts before and after cover
    // the same vehicles.
    const QList<qint64> marcados =
        monitoramento ? ChavesMarcadas(*console.cxGridVeiculos, QStringLiteral("CODIGO")) : QList<qint64>();
    const int antes = monitoramento ? veiculosNoMonitoramento(banco, marcados) : 0;
    console.btnCargaVeiculosClick();
    if (!monitoramento)
        return resultado(tela);
    // Trace: 10 ticked, 3 with a Ravex id before and 8 after gives 5 sent, 3 already sent and 2
    // not sent.
    const int depois = veiculosNoMonitoramento(banco, marcados);
    std::fputs(QStringLiteral("RESUMO: %1\n")
                   .arg(TextoResumoEnvioVeiculos(depois - antes, antes, static_cast<int>(marcados.size())))
                   .toUtf8()
                   .constData(),
               stdout);
    std::fflush(stdout);
    // Success follows the load's own result, not the counts, and no ARQUIVO line is printed for
    // this send.
    return tela.carga().ultimoResultado() == ResultadoCarga::Gerada ? kSucesso : kFalha;
}

int clientes(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos) {
    const Opcoes opcoes = leOpcoes(argumentos,
                                   {QStringLiteral("--empresa"), QStringLiteral("--de"),
                                    QStringLiteral("--ate"), QStringLiteral("--dias")},
                                   {});
    // The period can come from --dias through PeriodoDosDias, which also receives whether dates
    // were given and the server's current date; any error text it fills in becomes a usage error.
    const bool datas = opcoes.tem(QStringLiteral("--de")) || opcoes.tem(QStringLiteral("--ate"));
    const std::optional<QString> dias = opcoes.tem(QStringLiteral("--dias"))
                                            ? std::optional<QString>(opcoes.valor(QStringLiteral("--dias")))
                                            : std::nullopt;
    QString erro;
    const std::optional<PeriodoDias> periodo =
        PeriodoDosDias(dias, datas, HojeNoServidor(console.modulo().Database1), erro);
    if (!erro.isEmpty())
        throw UsoIncorreto(erro);
    // Without a period from --dias, both --de and --ate are required.
    if (!periodo && (!opcoes.tem(QStringLiteral("--de")) || !opcoes.tem(QStringLiteral("--ate"))))
        throw UsoIncorreto(kInformePeriodo);
    const QDate inicial = periodo ? periodo->inicial : data(opcoes, QStringLiteral("--de"));
    const QDate final = periodo ? periodo->final : data(opcoes, QStringLiteral("--ate"));
    // Equal dates are allowed and make a one-day period.
    if (inicial > final)
        throw UsoIncorreto(QStringLiteral("O início do período (--de) é posterior ao fim (--ate)."));
    CargaInicialConsole &tela =
        preparaConsole(console, opcoes, console.tbCargaClientes, QStringLiteral("clientes"));
    // The sub-tab's date fields are set before SpeedButton2Click presses its generate button.
    console.cxDtInicialCargaDados->setDate(inicial);
    console.cxDtFinalCargaDados->setDate(final);
    console.SpeedButton2Click();
    return resultado(tela);
}

} // namespace

// Trace 5, 3, 10: "5 veículos enviados ao monitoramento, 3 veículos já estavam, 2 veículos não".
// The sent count is always present, even when it is 0; the other two parts appear only above zero,
// each with its singular or plural word.
QString TextoResumoEnvioVeiculos(int enviados, int jaEnviados, int marcados) {
    const auto veiculos = [](int n) {
        return n == 1 ? QStringLiteral("1 veículo") : QStringLiteral("%1 veículos").arg(n);
    };
    QString texto = veiculos(enviados) +
                    (enviados == 1 ? QStringLiteral(" enviado") : QStringLiteral(" enviados")) +
                    QStringLiteral(" ao monitoramento");
    if (jaEnviados > 0)
        texto += QStringLiteral(", %1 já %2")
                     .arg(veiculos(jaEnviados),
                          jaEnviados == 1 ? QStringLiteral("estava") : QStringLiteral("estavam"));
    // The vehicles neither newly sent nor already sent; nothing is added when this comes to 0 or
    // less.
    const int naoEnviados = marcados - enviados - jaEnviados;
    if (naoEnviados > 0)
        texto += QStringLiteral(", %1 não").arg(veiculos(naoEnviados));
    return texto;
}

int LoteCarga(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
              Interacao &interacao) {
    const std::map<QString, std::function<int(TF_IntegracaoPedidosRoteirizacao &, const QStringList &)>>
        subcomandos{
            {QStringLiteral("produtos"), produtos},
            {QStringLiteral("veiculos"), veiculos},
            {QStringLiteral("clientes"), clientes},
        };
    try {
        // value(0) is empty when there are no arguments, and no subcommand matches it, so an empty
        // command line is a usage error too.
        const auto subcomando = subcomandos.find(argumentos.value(0));
        if (subcomando == subcomandos.end())
            throw UsoIncorreto(QStringLiteral("Carga desconhecida: %1").arg(argumentos.value(0)));
        // The subcommand receives the arguments after its name.
        return subcomando->second(console, argumentos.mid(1));
    } catch (const UsoIncorreto &e) {
        // Usage errors print the reason and the usage text on stderr, not through the interaction.
        std::fputs(QStringLiteral("%1\nUso: zerix %2\n").arg(e.mensagem(), kUso).toUtf8().constData(),
                   stderr);
        return kUsoIncorreto;
    } catch (const std::exception &e) {
        // Any other std::exception goes to the interaction as an error, with exit code 1.
        interacao.erro(mensagemDe(e));
        return kFalha;
    }
}
