#include "console/LoteCarga.h"

#include "console/CargaInicial.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"

#include <QMap>
#include <QSet>
#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUsoIncorreto = 2;

const QString kUso =
    QStringLiteral("carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,... | --todos) [--sim]\n"
                   "       zerix carga veiculos [--empresa N] (--veiculos N,... | --todos) [--sim]\n"
                   "       zerix carga clientes [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA");

const QString kSqlPermissaoEmpresa = QStringLiteral("SELECT %1(:CODIGO_EMPRESA) AS PERMITIDA FROM DUAL");

// A wrong command line: the reason on the error output, exit code 2.
class UsoIncorreto : public Erro {
public:
    using Erro::Erro;
};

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

int positivo(const QString &texto, const QString &opcao) {
    bool ok = false;
    const int numero = texto.trimmed().toInt(&ok);
    if (!ok || numero <= 0)
        throw UsoIncorreto(QStringLiteral("%1 espera números maiores que zero: %2").arg(opcao, texto));
    return numero;
}

QDate data(const Opcoes &opcoes, const QString &opcao) {
    const QDate lida = QDate::fromString(opcoes.valor(opcao), QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        throw UsoIncorreto(
            QStringLiteral("%1 espera uma data DD/MM/AAAA: %2").arg(opcao, opcoes.valor(opcao)));
    return lida;
}

// Exactly one of a list option and --todos.
void exigeListaOuTodos(const Opcoes &opcoes, const QString &lista) {
    if (opcoes.tem(lista) == opcoes.tem(QStringLiteral("--todos")))
        throw UsoIncorreto(QStringLiteral("Informe %1 ou --todos.").arg(lista));
}

// --grupos FAMILIA:GRUPO,…
QList<std::pair<int, int>> grupos(const QString &texto) {
    QList<std::pair<int, int>> lidos;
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
    for (const QString &numero : texto.split(QLatin1Char(',')))
        lidos.append(positivo(numero, opcao));
    return lidos;
}

// The company of --empresa (the host already made it the session's), else the session's; the
// user must be allowed to see it, as the console's company list requires.
int empresa(const BancoDados &banco, const Opcoes &opcoes) {
    const int codigo = opcoes.tem(QStringLiteral("--empresa"))
                           ? positivo(opcoes.valor(QStringLiteral("--empresa")), QStringLiteral("--empresa"))
                           : EmpresaSessao(banco);
    Consulta consulta(
        banco, kSqlPermissaoEmpresa.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PERMISSAO_EMPRESA"))));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigo).executa();
    if (!consulta.proxima() || qRound(consulta.numero(QStringLiteral("PERMITIDA"))) != 1)
        throw Erro(
            QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O usuário não tem permissão na empresa %1.").arg(codigo));
    return codigo;
}

// What the console would show for the company: the sub-tab must be there for its layout.
ConsoleCarga consoleDaEmpresa(const BancoDados &banco, int codigoEmpresa, const QString &aba,
                              bool (*visivel)(int)) {
    const ParametrosCarga parametros = ParametrosCarga::le(banco, codigoEmpresa);
    if (!visivel(parametros.layout))
        throw Erro(
            QStringLiteral(
                "A carga inicial de %1 não está disponível para o layout de exportação %2 da empresa %3.")
                .arg(aba)
                .arg(parametros.layout)
                .arg(codigoEmpresa));
    ConsoleCarga dados;
    dados.empresa = codigoEmpresa;
    dados.layout = parametros.layout;
    dados.pastaExportacao = parametros.pastaExportacao;
    return dados;
}

QList<int> todasAsLinhas(const DadosListaCarga &lista) {
    QList<int> linhas;
    for (int linha = 0; linha < lista.linhas(); ++linha)
        linhas.append(linha);
    return linhas;
}

// Ticks the rows of the given keys, as a person clicks their tick boxes.
void marca(DadosListaCarga &lista, const QStringList &chave, const QList<QVariantList> &valores,
           const QString &descricao) {
    for (const QVariantList &valor : valores) {
        const int linha = lista.localiza(chave, valor);
        if (linha < 0) {
            QStringList texto;
            for (const QVariant &parte : valor)
                texto << parte.toString();
            throw Erro(
                QStringLiteral("%1 %2 não está na lista.").arg(descricao, texto.join(QLatin1Char(':'))));
        }
        lista.defineSelecionado(linha, 1);
    }
}

int resultado(ResultadoCarga carga, const CargaInicial &cargaInicial) {
    if (carga != ResultadoCarga::Gerada)
        return kFalha;
    if (!cargaInicial.ultimoArquivo().isEmpty()) {
        std::fputs(QStringLiteral("ARQUIVO: %1\n").arg(cargaInicial.ultimoArquivo()).toUtf8().constData(),
                   stdout);
        std::fflush(stdout);
    }
    return kSucesso;
}

int produtos(const BancoDados &banco, const QStringList &argumentos, Interacao &interacao) {
    const Opcoes opcoes = leOpcoes(argumentos, {QStringLiteral("--empresa"), QStringLiteral("--grupos")},
                                   {QStringLiteral("--todos"), QStringLiteral("--sim")});
    exigeListaOuTodos(opcoes, QStringLiteral("--grupos"));
    const QList<std::pair<int, int>> marcados = opcoes.tem(QStringLiteral("--grupos"))
                                                    ? grupos(opcoes.valor(QStringLiteral("--grupos")))
                                                    : QList<std::pair<int, int>>{};
    const ConsoleCarga dados =
        consoleDaEmpresa(banco, empresa(banco, opcoes), QStringLiteral("produtos"), cargaProdutosVisivel);

    ProgressoMudo progresso;
    CargaInicial carga(banco, interacao, progresso);
    carga.abreProdutosSeFechada();
    if (opcoes.tem(QStringLiteral("--todos"))) {
        if (!carga.MarcaRegistrosCarga(todasAsLinhas(carga.produtos()), ModoMarcacaoCarga::Selecionar,
                                       TipoListaCarga::Produtos))
            return kFalha;
    } else {
        QList<QVariantList> valores;
        for (const auto &[familia, grupo] : marcados)
            valores.append(QVariantList{familia, grupo});
        marca(carga.produtos(), {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, valores,
              QStringLiteral("O grupo de produtos"));
    }
    return resultado(carga.btnCargaProdutosClick(dados), carga);
}

int veiculos(const BancoDados &banco, const QStringList &argumentos, Interacao &interacao) {
    const Opcoes opcoes = leOpcoes(argumentos, {QStringLiteral("--empresa"), QStringLiteral("--veiculos")},
                                   {QStringLiteral("--todos"), QStringLiteral("--sim")});
    exigeListaOuTodos(opcoes, QStringLiteral("--veiculos"));
    const QList<int> marcados =
        opcoes.tem(QStringLiteral("--veiculos"))
            ? numeros(opcoes.valor(QStringLiteral("--veiculos")), QStringLiteral("--veiculos"))
            : QList<int>{};
    const ConsoleCarga dados =
        consoleDaEmpresa(banco, empresa(banco, opcoes), QStringLiteral("veículos"), cargaVeiculosVisivel);

    ProgressoMudo progresso;
    CargaInicial carga(banco, interacao, progresso);
    carga.abreVeiculosSeFechada();
    if (opcoes.tem(QStringLiteral("--todos"))) {
        if (!carga.MarcaRegistrosCarga(todasAsLinhas(carga.veiculos()), ModoMarcacaoCarga::Selecionar,
                                       TipoListaCarga::Veiculos))
            return kFalha;
    } else {
        QList<QVariantList> valores;
        for (const int codigo : marcados)
            valores.append(QVariantList{codigo});
        marca(carga.veiculos(), {QStringLiteral("CODIGO")}, valores, QStringLiteral("O veículo"));
    }
    // Batch runs have no monitoring screen to send Ravex 2.0 vehicles through.
    return resultado(carga.btnCargaVeiculosClick(dados, nullptr), carga);
}

int clientes(const BancoDados &banco, const QStringList &argumentos, Interacao &interacao) {
    const Opcoes opcoes = leOpcoes(
        argumentos, {QStringLiteral("--empresa"), QStringLiteral("--de"), QStringLiteral("--ate")}, {});
    if (!opcoes.tem(QStringLiteral("--de")) || !opcoes.tem(QStringLiteral("--ate")))
        throw UsoIncorreto(QStringLiteral("Informe o período com --de DD/MM/AAAA e --ate DD/MM/AAAA."));
    ConsoleCarga dados =
        consoleDaEmpresa(banco, empresa(banco, opcoes), QStringLiteral("clientes"), cargaClientesVisivel);
    dados.inicialTela = data(opcoes, QStringLiteral("--de"));
    dados.finalTela = data(opcoes, QStringLiteral("--ate"));

    ProgressoMudo progresso;
    CargaInicial carga(banco, interacao, progresso);
    return resultado(carga.SpeedButton2Click(dados), carga);
}

} // namespace

int LoteCarga(TF_IntegracaoPedidosRoteirizacao &console, const QStringList &argumentos,
              Interacao &interacao) {
    const std::map<QString, std::function<int(const BancoDados &, const QStringList &, Interacao &)>>
        subcomandos{
            {QStringLiteral("produtos"), produtos},
            {QStringLiteral("veiculos"), veiculos},
            {QStringLiteral("clientes"), clientes},
        };
    try {
        const auto subcomando = subcomandos.find(argumentos.value(0));
        if (subcomando == subcomandos.end())
            throw UsoIncorreto(QStringLiteral("Carga desconhecida: %1").arg(argumentos.value(0)));
        return subcomando->second(console.modulo().Database1, argumentos.mid(1), interacao);
    } catch (const UsoIncorreto &e) {
        std::fputs(QStringLiteral("%1\nUso: zerix %2\n").arg(e.mensagem(), kUso).toUtf8().constData(),
                   stderr);
        return kUsoIncorreto;
    } catch (const std::exception &e) {
        interacao.erro(mensagemDe(e));
        return kFalha;
    }
}
