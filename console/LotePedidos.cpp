#include "console/LotePedidos.h"

#include "console/ConsultasPedidos.h"
#include "console/PeriodoLote.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/saida/Saida.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <cstdio>
#include <optional>
#include <variant>

namespace {

const QString kUso = QStringLiteral("Uso: zerix pedidos [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | "
                                    "--dias N) [--lista pendentes|enviados|inconsistentes] [--json]\n");

struct OpcoesPedidos {
    std::optional<int> empresa;
    QDate inicio;
    QDate fim;
    ListaPedidos lista = ListaPedidos::Pendentes;
    bool json = false;
};

// Wrong usage: the reason and the usage line on the error output.
int usoIncorreto(const QString& motivo) {
    QTextStream(stderr) << motivo << QLatin1Char('\n') << kUso;
    return 2;
}

std::optional<QDate> leData(const QString& texto) {
    const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

std::optional<ListaPedidos> leLista(const QString& texto) {
    if (texto == QLatin1String("pendentes"))
        return ListaPedidos::Pendentes;
    if (texto == QLatin1String("enviados"))
        return ListaPedidos::Enviados;
    if (texto == QLatin1String("inconsistentes"))
        return ListaPedidos::Inconsistentes;
    return std::nullopt;
}

// Options of the command; the text of the problem when the usage is wrong.
std::variant<OpcoesPedidos, QString> leOpcoes(const QStringList& argumentos, const QDate& hoje) {
    OpcoesPedidos opcoes;
    std::optional<QString> dias;
    bool datas = false;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& opcao = argumentos[i];
        const auto valor = [&]() -> std::optional<QString> {
            if (i + 1 >= argumentos.size())
                return std::nullopt;
            return argumentos[++i];
        };
        if (opcao == QLatin1String("--json")) {
            opcoes.json = true;
        } else if (opcao == QLatin1String("--sim")) {
            // answers of the host's scripted interaction; the list asks nothing
        } else if (opcao == QLatin1String("--empresa")) {
            bool ok = false;
            const int empresa = valor().value_or(QString()).toInt(&ok);
            if (!ok || empresa <= 0)
                return QStringLiteral("--empresa espera o código de uma empresa.");
            opcoes.empresa = empresa;
        } else if (opcao == QLatin1String("--dias")) {
            dias = valor().value_or(QString());
        } else if (opcao == QLatin1String("--de") || opcao == QLatin1String("--ate")) {
            datas = true;
            const QString texto = valor().value_or(QString());
            const std::optional<QDate> data = leData(texto);
            if (!data)
                return QStringLiteral("Data inválida em %1: \"%2\" (use DD/MM/AAAA).").arg(opcao, texto);
            (opcao == QLatin1String("--de") ? opcoes.inicio : opcoes.fim) = *data;
        } else if (opcao == QLatin1String("--lista")) {
            const std::optional<ListaPedidos> lista = leLista(valor().value_or(QString()));
            if (!lista)
                return QStringLiteral("--lista espera pendentes, enviados ou inconsistentes.");
            opcoes.lista = *lista;
        } else {
            return QStringLiteral("Opção desconhecida de pedidos: %1").arg(opcao);
        }
    }
    QString erro;
    if (const std::optional<PeriodoDias> periodo = PeriodoDosDias(dias, datas, hoje, erro)) {
        opcoes.inicio = periodo->inicial;
        opcoes.fim = periodo->final;
    }
    if (!erro.isEmpty())
        return erro;
    if (!opcoes.inicio.isValid() || !opcoes.fim.isValid())
        return kInformePeriodo;
    if (opcoes.inicio > opcoes.fim)
        return QStringLiteral("O início do período (--de) é posterior ao fim (--ate).");
    return opcoes;
}

QWidget* abaDaLista(const TF_IntegracaoPedidosRoteirizacao& console, ListaPedidos lista) {
    switch (lista) {
    case ListaPedidos::Pendentes:
        return console.tabPedidoPendente;
    case ListaPedidos::Enviados:
        return console.tabPedidoEnviado;
    case ListaPedidos::Inconsistentes:
        break;
    }
    return console.tabPedidosInconsistente;
}

// What the list's grid does to its columns as the list opens (the masks of Q_PedidosAfterOpen and
// its siblings), so that the grid's column types are those of an open list.
void preparaColunasDaLista(TF_IntegracaoPedidosRoteirizacao& console, ListaPedidos lista) {
    switch (lista) {
    case ListaPedidos::Pendentes:
        console.Q_PedidosAfterOpen();
        return;
    case ListaPedidos::Enviados:
        console.Q_PedidosEnviadosAfterOpen();
        return;
    case ListaPedidos::Inconsistentes:
        console.Q_PedidosInconsistenteAfterOpen();
        return;
    }
}

// Each field's type in the list's grid; a field the grid does not declare keeps its value as read.
QList<TipoColuna> tiposDaGrade(const ModeloGrade& modelo, const QStringList& campos) {
    QList<TipoColuna> tipos;
    tipos.reserve(campos.size());
    for (const QString& campo : campos) {
        const int indice = modelo.indiceCampo(campo);
        tipos.append(indice < 0 ? TipoColuna::Automatico : modelo.coluna(indice).tipoEfetivo());
    }
    return tipos;
}

// Every column of the list "&Localizar" opens, each value converted as the list's grid would hold
// it, written as the query reads the rows: the list of many thousands of orders is never loaded
// into the grid nor held in memory, one row at a time. The query runs before anything is written,
// so a list that cannot open leaves the output empty; one that fails while its rows are read
// raises the error with the array left unclosed, never a shorter list that looks whole.
void imprimeJson(TF_IntegracaoPedidosRoteirizacao& console, ListaPedidos lista) {
    preparaColunasDaLista(console, lista);
    const FiltroPedidos filtro{console.empresaSelecionada(), console.dataInicial(), console.dataFinal()};
    Consulta consulta = abreLista(console.modulo().Database1, lista, filtro);
    const QSqlRecord registro = consulta.registro();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i)
        campos.append(registro.fieldName(i).toUpper());
    const QList<TipoColuna> tipos = tiposDaGrade(console.grade(lista)->modelo(), campos);

    EscritorTabelaJson escritor(campos, stdout);
    QVariantList linha(campos.size()); // one row's values, reused from row to row
    while (consulta.proxima()) {
        for (int i = 0; i < campos.size(); ++i)
            linha[i] = ModeloGrade::normaliza(tipos.at(i), consulta.valor(i));
        escritor.escreveLinha(linha);
    }
    escritor.termina();
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The visible columns as the grid shows them: captions, masks, ticks, and the footer last.
TabelaSaida tabelaVisivel(const GradeDados& grade) {
    const ModeloGrade& modelo = grade.modelo();
    const QList<int> visiveis = grade.colunasVisiveis();
    TabelaSaida tabela;
    for (const int coluna : visiveis) {
        const ColunaGrade& c = modelo.coluna(coluna);
        tabela.colunas.append(c.marcacao ? QStringLiteral("Sel") : c.titulo);
        tabela.aDireita.append(!c.marcacao && c.tipoEfetivo() == TipoColuna::Numero);
    }
    for (const int registro : grade.linhasExibidas()) {
        QVariantList linha;
        for (const int coluna : visiveis) {
            const ColunaGrade& c = modelo.coluna(coluna);
            if (c.marcacao)
                linha.append(modelo.marcado(registro, coluna) ? QStringLiteral("[x]")
                                                              : QStringLiteral("[ ]"));
            else
                linha.append(modelo.texto(registro, coluna));
        }
        tabela.linhas.append(linha);
    }
    if (grade.temRodape()) {
        QVariantList rodape;
        for (const int coluna : visiveis)
            rodape.append(grade.textoResumo(coluna));
        if (!rodape.isEmpty() && rodape.first().toString().isEmpty())
            rodape.first() = QStringLiteral("Total");
        tabela.linhas.append(rodape);
    }
    return tabela;
}

void imprime(const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int LotePedidos(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos,
                Interacao& interacao) {
    const auto lidas = leOpcoes(argumentos, HojeNoServidor(console.modulo().Database1));
    if (const QString* motivo = std::get_if<QString>(&lidas))
        return usoIncorreto(*motivo);
    const OpcoesPedidos& opcoes = std::get<OpcoesPedidos>(lidas);

    try {
        console.FormShow();
    } catch (const std::exception& erro) {
        trataExcecao(erro);
        return 1;
    }
    // The host made the chosen company the session's; the console selects it as it opens.
    if (opcoes.empresa && console.empresaSelecionada() != *opcoes.empresa) {
        interacao.erro(QStringLiteral("A empresa %1 não existe ou o usuário não tem permissão para ela.")
                           .arg(*opcoes.empresa));
        return 1;
    }
    if (console.empresaSelecionada() == 0) {
        interacao.erro(QStringLiteral("Nenhuma empresa disponível para o usuário."));
        return 1;
    }
    // Without the company's sales parameters the console cannot work with its orders.
    if (console.Q_Parametros.vazio()) {
        interacao.erro(QStringLiteral("A empresa %1 não tem parâmetros de vendas (ZERIX_VEN.PARAMETROS).")
                           .arg(console.empresaSelecionada()));
        return 1;
    }

    console.edtDataInicial->setDate(opcoes.inicio);
    console.edtDataFinal->setDate(opcoes.fim);
    console.pgPedidos->setCurrentWidget(abaDaLista(console, opcoes.lista));
    if (opcoes.json) {
        try {
            imprimeJson(console, opcoes.lista);
        } catch (const std::exception& erro) {
            trataExcecao(erro); // what "&Localizar" does with a list that cannot open
            return 1;
        }
        return 0;
    }
    console.B_Localizar->click();
    if (!console.listaAberta(opcoes.lista))
        return 1; // the error dialog said why
    imprime(tabelaAlinhada(tabelaVisivel(*console.grade(opcoes.lista))));
    return 0;
}
