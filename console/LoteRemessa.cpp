#include "console/LoteRemessa.h"

#include "console/GeracaoRemessaConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/Interacao.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTabWidget>

#include <cstdio>

namespace {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

const QString kUso = QStringLiteral(
    "Uso: zerix gerar [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--lista pendentes|enviados] "
    "(--pedidos N,N,... | --todos) [--sim]");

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

int positivo(const QString &texto, const QString &opcao) {
    bool ok = false;
    const int numero = texto.trimmed().toInt(&ok);
    if (!ok || numero <= 0)
        throw UsoIncorreto(QStringLiteral("%1 espera números maiores que zero: %2").arg(opcao, texto));
    return numero;
}

QDate data(const QString &texto, const QString &opcao) {
    const QDate lida = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        throw UsoIncorreto(QStringLiteral("%1 espera uma data DD/MM/AAAA: %2").arg(opcao, texto));
    return lida;
}

OpcoesGerar leOpcoes(const QStringList &argumentos) {
    static const QStringList comValor{QStringLiteral("--empresa"), QStringLiteral("--de"),
                                      QStringLiteral("--ate"), QStringLiteral("--lista"),
                                      QStringLiteral("--pedidos")};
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
    if (!valores.contains(QStringLiteral("--de")) || !valores.contains(QStringLiteral("--ate")))
        throw UsoIncorreto(QStringLiteral("Informe o período com --de DD/MM/AAAA e --ate DD/MM/AAAA."));
    opcoes.inicial = data(valores.value(QStringLiteral("--de")), QStringLiteral("--de"));
    opcoes.final = data(valores.value(QStringLiteral("--ate")), QStringLiteral("--ate"));
    if (opcoes.inicial > opcoes.final)
        throw UsoIncorreto(QStringLiteral("O início do período (--de) é posterior ao fim (--ate)."));
    const QString lista = valores.value(QStringLiteral("--lista"), QStringLiteral("pendentes"));
    if (lista == QLatin1String("enviados"))
        opcoes.lista = ListaPedidos::Enviados;
    else if (lista != QLatin1String("pendentes"))
        throw UsoIncorreto(QStringLiteral("--lista espera pendentes ou enviados: %1").arg(lista));
    opcoes.todos = sinais.contains(QStringLiteral("--todos"));
    if (opcoes.todos == valores.contains(QStringLiteral("--pedidos")))
        throw UsoIncorreto(QStringLiteral("Informe --pedidos N,N,... ou --todos."));
    if (!opcoes.todos)
        for (const QString &numero : valores.value(QStringLiteral("--pedidos")).split(QLatin1Char(',')))
            opcoes.pedidos.append(positivo(numero, QStringLiteral("--pedidos")));
    return opcoes;
}

// The console as the person leaves it before pressing "&Gerar": company, period, the list's tab,
// "&Localizar", the ticks.
void preparaConsole(TF_IntegracaoPedidosRoteirizacao &console, const OpcoesGerar &opcoes) {
    console.FormShow();
    if (opcoes.empresa != 0 && !console.selecionaEmpresa(opcoes.empresa))
        throw Erro(QStringLiteral("A empresa %1 não está disponível para o usuário.").arg(opcoes.empresa));
    console.edtDataInicial->setDate(opcoes.inicial);
    console.edtDataFinal->setDate(opcoes.final);
    console.pgPrincipal->setCurrentWidget(console.tabPedidos);
    const bool enviados = opcoes.lista == ListaPedidos::Enviados;
    console.pgPedidos->setCurrentWidget(enviados ? console.tabPedidoEnviado : console.tabPedidoPendente);
    console.B_LocalizarClick();
    if (opcoes.todos) {
        if (enviados)
            console.b_SelecionarTodosEnviadosClick();
        else
            console.b_SelecionarTodosClick();
        return;
    }
    GradeDados &grade = *console.grade(opcoes.lista);
    for (const int pedido : opcoes.pedidos) {
        const int registro = grade.localiza(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
        if (registro < 0)
            throw Erro(QStringLiteral("O pedido %1 não está na lista de %2 do período.")
                           .arg(pedido)
                           .arg(enviados ? QStringLiteral("enviados") : QStringLiteral("pendentes")));
        grade.defineValor(registro, QStringLiteral("SELECIONADO"), 1);
    }
}

// One line per order the SEFAZ check looked at, as its dialog lists them.
void imprimeConsultaSefaz(const QList<ResultadoSefaz> &resultado) {
    for (const ResultadoSefaz &linha : resultado)
        std::fputs(QStringLiteral("SEFAZ: %1;%2;%3;%4\n")
                       .arg(QString::number(static_cast<qint64>(linha.PEDIDO)), linha.CLIENTE, linha.SITUACAO,
                            linha.BLOQUEADO)
                       .toUtf8()
                       .constData(),
                   stdout);
    std::fflush(stdout);
}

} // namespace

int LoteGerar(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
              Interacao &interacao) {
    try {
        const OpcoesGerar opcoes = leOpcoes(argumentos);
        preparaConsole(console, opcoes);
        QStringList arquivos;
        const ResultadoGeracao resultado = GeraRemessaNoConsole(console, imprimeConsultaSefaz, &arquivos);
        // What was written, whatever the outcome: a script collects the files from these lines.
        QString saida;
        for (const QString &arquivo : arquivos)
            saida += QStringLiteral("ARQUIVO: %1\n").arg(QFileInfo(arquivo).absoluteFilePath());
        saida += QStringLiteral("ARQUIVOS: %1\n").arg(arquivos.size());
        std::fputs(saida.toUtf8().constData(), stdout);
        std::fflush(stdout);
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
