/*
 * Implements the "gerar" command. It parses the options into OpcoesGerar, throwing UsoIncorreto on
 * bad usage, then drives the hidden console to the state a person leaves before "&Gerar": company,
 * period, tab, "&Localizar" and ticks. GeraRemessaNoConsole then generates, printing the SEFAZ
 * check through imprimeConsultaSefaz. When the generation sends to the monitoring service, the
 * ticked orders are counted again in the database for a "RESUMO: " line. Otherwise each written
 * file is printed as an "ARQUIVO: " line, followed by an "ARQUIVOS: " count.
 */
#include "console/LoteRemessa.h"

#include "console/GeracaoRemessaConsole.h"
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
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTabWidget>

#include <cstdio>

namespace {

// Exit codes of the batch convention: 0 done, 1 failed, 2 wrong usage.
constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

const QString kUso = QStringLiteral("Uso: zerix gerar [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | "
                                    "--dias N) [--lista pendentes|enviados] "
                                    "(--pedidos N,N,... | --todos) [--sim]");

// Having its own type lets LoteGerar catch usage errors first and answer them with the usage line
// and code 2.
class UsoIncorreto : public Erro {
public:
    using Erro::Erro;
};

struct OpcoesGerar {
    int empresa = 0; // 0: the session's company, as the console starts with
    QDate inicial;
    QDate final;
    ListaPedidos lista = ListaPedidos::Pendentes;
    bool todos = false;
    QList<int> pedidos;
};

// The text is trimmed, so " 7" gives 7. Inputs such as "0", "-3", "abc" or an empty piece throw;
// for example "--pedidos 12,,5" fails on its middle piece.
int positivo(const QString &texto, const QString &opcao) {
    bool ok = false;
    const int numero = texto.trimmed().toInt(&ok);
    if (!ok || numero <= 0)
        throw UsoIncorreto(QStringLiteral("%1 espera números maiores que zero: %2").arg(opcao, texto));
    return numero;
}

// Only a real calendar date in the dd/MM/yyyy pattern passes; "31/02/2024", for instance, throws.
QDate data(const QString &texto, const QString &opcao) {
    const QDate lida = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        throw UsoIncorreto(QStringLiteral("%1 espera uma data DD/MM/AAAA: %2").arg(opcao, texto));
    return lida;
}

OpcoesGerar leOpcoes(const QStringList& argumentos, const QDate& hoje) {
    static const QStringList comValor{QStringLiteral("--empresa"), QStringLiteral("--de"),
                                      QStringLiteral("--ate"),     QStringLiteral("--dias"),
                                      QStringLiteral("--lista"),   QStringLiteral("--pedidos")};
    QMap<QString, QString> valores;
    QSet<QString> sinais;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        if (comValor.contains(argumento)) {
            if (i + 1 >= argumentos.size())
                throw UsoIncorreto(QStringLiteral("Falta o valor de %1.").arg(argumento));
            if (valores.contains(argumento))
                throw UsoIncorreto(
                    QStringLiteral("A opção %1 foi informada mais de uma vez.").arg(argumento));
            valores.insert(argumento, argumentos[++i]);
        } else if (argumento == QLatin1String("--todos") || argumento == QLatin1String("--sim")) {
            sinais.insert(argumento);
        } else {
            throw UsoIncorreto(QStringLiteral("Opção desconhecida de gerar: %1").arg(argumento));
        }
    }
    OpcoesGerar opcoes;
    if (valores.contains(QStringLiteral("--empresa")))
        opcoes.empresa = positivo(valores.value(QStringLiteral("--empresa")), QStringLiteral("--empresa"));
    // `datas` is true when either --de or --ate was given. Together with --dias and the server's
    // date it goes to PeriodoDosDias, and any text it leaves in `erro` is a usage error.
    const bool datas = valores.contains(QStringLiteral("--de")) || valores.contains(QStringLiteral("--ate"));
    const std::optional<QString> dias = valores.contains(QStringLiteral("--dias"))
                                            ? std::optional<QString>(valores.value(QStringLiteral("--dias")))
                                            : std::nullopt;
    QString erro;
    const std::optional<PeriodoDias> periodo = PeriodoDosDias(dias, datas, hoje, erro);
    if (!erro.isEmpty())
        throw UsoIncorreto(erro);
    // When a period comes back, --de and --ate are not read at all.
    if (periodo) {
        opcoes.inicial = periodo->inicial;
        opcoes.final = periodo->final;
    } else {
        // Without a period, both dates are required; --de alone gives kInformePeriodo.
        if (!valores.contains(QStringLiteral("--de")) || !valores.contains(QStringLiteral("--ate")))
            throw UsoIncorreto(kInformePeriodo);
        opcoes.inicial = data(valores.value(QStringLiteral("--de")), QStringLiteral("--de"));
        opcoes.final = data(valores.value(QStringLiteral("--ate")), QStringLiteral("--ate"));
    }
    // Equal dates are allowed, which gives a one-day period.
    if (opcoes.inicial > opcoes.final)
        throw UsoIncorreto(QStringLiteral("O início do período (--de) é posterior ao fim (--ate)."));
    // The default is the pending list. Any value other than "pendentes" or "enviados", such as
    // "inconsistentes", is rejected.
    const QString lista = valores.value(QStringLiteral("--lista"), QStringLiteral("pendentes"));
    if (lista == QLatin1String("enviados"))
        opcoes.lista = ListaPedidos::Enviados;
    else if (lista != QLatin1String("pendentes"))
        throw UsoIncorreto(QStringLiteral("--lista espera pendentes ou enviados: %1").arg(lista));
    opcoes.todos = sinais.contains(QStringLiteral("--todos"));
    if (opcoes.todos == valores.contains(QStringLiteral("--pedidos")))
        throw UsoIncorreto(QStringLiteral("Informe --pedidos N,N,... ou --todos."));
    // Order and duplicates are kept; "3,3" ticks order 3 twice.
    if (!opcoes.todos)
        for (const QString &numero : valores.value(QStringLiteral("--pedidos")).split(QLatin1Char(',')))
            opcoes.pedidos.append(positivo(numero, QStringLiteral("--pedidos")));
    return opcoes;
}

// The console as the person leaves it before pressing "&Gerar": company, period, the list's tab,
// "&Localizar", the ticks.
void preparaConsole(TF_IntegracaoPedidosRoteirizacao &console, const OpcoesGerar &opcoes) {
    console.FormShow();
    // An unavailable company stops here, before any date, tab or list is touched.
    if (opcoes.empresa != 0 && !console.selecionaEmpresa(opcoes.empresa))
        throw Erro(QStringLiteral("A empresa %1 não está disponível para o usuário.").arg(opcoes.empresa));
    console.edtDataInicial->setDate(opcoes.inicial);
    console.edtDataFinal->setDate(opcoes.final);
    console.pgPrincipal->setCurrentWidget(console.tabPedidos);
    const bool enviados = opcoes.lista == ListaPedidos::Enviados;
    console.pgPedidos->setCurrentWidget(enviados ? console.tabPedidoEnviado : console.tabPedidoPendente);
    // Runs after the dates and tab are set, so it loads the chosen list for the chosen period, and
    // before the ticks, which act on the rows it loaded.
    console.B_LocalizarClick();
    // Uses the select-all button of the chosen tab. An empty list is handled afterwards in
    // LoteGerar.
    if (opcoes.todos) {
        if (enviados)
            console.b_SelecionarTodosEnviadosClick();
        else
            console.b_SelecionarTodosClick();
        return;
    }
    GradeDados &grade = *console.grade(opcoes.lista);
    // Each order is found by SEQUENCIAL_PEDIDO and ticked by setting SELECIONADO to 1. The first
    // missing order throws, even if earlier orders were already ticked.
    for (const int pedido : opcoes.pedidos) {
        const int registro = grade.localiza(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
        if (registro < 0)
            throw Erro(QStringLiteral("O pedido %1 não está na lista de %2 do período.")
                           .arg(pedido)
                           .arg(enviados ? QStringLiteral("enviados") : QStringLiteral("pendentes")));
        grade.defineValor(registro, QStringLiteral("SELECIONADO"), 1);
    }
}

// One line per order the SEFAZ check looked at, as its dialog lists them, then its counts.
void imprimeConsultaSefaz(const QList<ResultadoSefaz>& resultado, const ResumoConsultaSefaz& resumo) {
    // Prints one semicolon-separated line per result: order, client, situation and block. The
    // order is cast to qint64 so it prints as a whole number.
    for (const ResultadoSefaz &linha : resultado)
        std::fputs(QStringLiteral("SEFAZ: %1;%2;%3;%4\n")
                       .arg(QString::number(static_cast<qint64>(linha.PEDIDO)), linha.CLIENTE, linha.SITUACAO,
                            linha.BLOQUEADO)
                       .toUtf8()
                       .constData(),
                   stdout);
    std::fputs((QStringLiteral("SEFAZ-RESUMO: ") + TextoResumoSefaz(resumo) + QLatin1Char('\n'))
                   .toUtf8()
                   .constData(),
               stdout);
    // Flushing puts the SEFAZ lines before anything printed later.
    std::fflush(stdout);
}

// How many of the orders the base now records as sent (the monitoring send writes their
// integration rows as the service accepts them).
const QString kSqlPedidosEnviados =
    QStringLiteral("SELECT COUNT(*) QUANTIDADE FROM ZERIX_VEN.PEDIDO_INTEGRACAO I "
                   "WHERE I.SITUACAO_INTEGRACAO = 'E' AND I.SEQUENCIAL_PEDIDO IN (SELECT L.VALOR FROM %1 L)");

int pedidosEnviados(const BancoDados& banco, const QList<qint64>& pedidos) {
    // With no orders, no query is run.
    if (pedidos.isEmpty())
        return 0;
    // The whole list is bound as a single text parameter, and the dialect turns ":PEDIDOS" into a
    // set of numbers for the IN clause. A query that returns no row counts as 0.
    Consulta consulta(banco,
                      kSqlPedidosEnviados.arg(banco.dialeto().listaNumeros(QStringLiteral(":PEDIDOS"))));
    consulta.vincula(QStringLiteral(":PEDIDOS"), TextoListaNumeros(pedidos)).executa();
    return consulta.proxima() ? qRound(consulta.numero(QStringLiteral("QUANTIDADE"))) : 0;
}

QString textoPedidos(int quantidade) {
    return quantidade == 1 ? QStringLiteral("1 pedido") : QStringLiteral("%1 pedidos").arg(quantidade);
}

} // namespace

// For example, enviados 2 and marcados 3 give "2 pedidos enviados ao monitoramento, 1 pedido não".
// When enviados is at least marcados, there is no tail.
QString TextoResumoEnvioPedidos(int enviados, int marcados) {
    QString texto = textoPedidos(enviados) +
                    (enviados == 1 ? QStringLiteral(" enviado") : QStringLiteral(" enviados")) +
                    QStringLiteral(" ao monitoramento");
    if (marcados > enviados)
        texto += QStringLiteral(", %1 não").arg(textoPedidos(marcados - enviados));
    return texto;
}

int LoteGerar(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
              Interacao &interacao) {
    try {
        const OpcoesGerar opcoes = leOpcoes(argumentos, HojeNoServidor(console.modulo().Database1));
        preparaConsole(console, opcoes);
        GradeDados& grade = *console.grade(opcoes.lista);
        // A quiet day is no failure for a daily job: nothing to generate is said and ends well.
        if (opcoes.todos && grade.quantidadeRegistros() == 0) {
            interacao.aviso(kAvisoNadaAGerar.arg(opcoes.lista == ListaPedidos::Enviados
                                                     ? QStringLiteral("enviados")
                                                     : QStringLiteral("pendentes")));
            return kSucesso;
        }
        const bool envio = GeracaoEnviaAoMonitoramento(console);
        // Read before GeraRemessaNoConsole runs, so the count covers the orders ticked when
        // "&Gerar" is pressed.
        const QList<qint64> marcados =
            envio ? ChavesMarcadas(grade, QStringLiteral("SEQUENCIAL_PEDIDO")) : QList<qint64>();
        QStringList arquivos;
        const ResultadoGeracao resultado = GeraRemessaNoConsole(console, imprimeConsultaSefaz, &arquivos);
        QString saida;
        // In monitoring mode no files are listed, only the summary of accepted orders.
        if (envio) {
            saida = QStringLiteral("RESUMO: %1\n")
                        .arg(TextoResumoEnvioPedidos(pedidosEnviados(console.modulo().Database1, marcados),
                                                     static_cast<int>(marcados.size())));
        } else {
            // What was written, whatever the outcome: a script collects the files from these lines.
            for (const QString& arquivo : arquivos)
                saida += QStringLiteral("ARQUIVO: %1\n").arg(QFileInfo(arquivo).absoluteFilePath());
            // The count line is printed even when it is zero.
            saida += QStringLiteral("ARQUIVOS: %1\n").arg(arquivos.size());
        }
        // Printed before the result is checked, so the files of a failed generation are still
        // listed.
        std::fputs(saida.toUtf8().constData(), stdout);
        std::fflush(stdout);
        // Only Gerada exits 0. NadaMarcado adds an explanation, and any other result exits 1 with
        // nothing added here.
        switch (resultado) {
        case ResultadoGeracao::Gerada:
            return kSucesso;
        case ResultadoGeracao::NadaMarcado:
            interacao.erro(QStringLiteral("Nenhum pedido marcado na lista: nada foi gerado."));
            return kFalha;
        default:
            return kFalha;
        }
    } catch (const UsoIncorreto &e) {
        // The usage problem and the usage line go to the error output.
        std::fputs(QStringLiteral("%1\n%2\n").arg(e.mensagem(), kUso).toUtf8().constData(), stderr);
        return kUsoIncorreto;
    } catch (const ErroBanco &e) {
        // The database's own text (often English) comes after what failed.
        interacao.erro(QStringLiteral("Não foi possível gerar a remessa. Erro do banco de dados: %1").arg(e.mensagem()));
        return kFalha;
    } catch (const std::exception &e) {
        interacao.erro(mensagemDe(e));
        return kFalha;
    }
}
