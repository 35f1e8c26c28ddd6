// Time of what a screen does with a large grid: one line per step with its time.
//
//   bench_grade [--linhas N]      (default 20000 rows of 20 columns; headless unless told otherwise)

#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_ExportaGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

void mede(const char* passo, const std::function<void()>& acao) {
    QElapsedTimer relogio;
    relogio.start();
    acao();
    std::printf("%-40s %9.1f ms\n", passo, relogio.nsecsElapsed() / 1e6);
}

QList<ColunaGrade> colunas() {
    QList<ColunaGrade> lista{ColunaGrade::marcacaoSelecionado(), ColunaGrade::numero(QStringLiteral("PEDIDO"), QStringLiteral("Pedido"))};
    ColunaGrade peso = ColunaGrade::numero(QStringLiteral("PESO"), QStringLiteral("Peso"), QStringLiteral("##,##0.00"));
    peso.resumo = ResumoRodape::Soma;
    lista.append(peso);
    lista.append(ColunaGrade::data(QStringLiteral("EMISSAO"), QStringLiteral("Emissão")));
    for (int c = 0; c < 16; ++c)
        lista.append(ColunaGrade::texto(QStringLiteral("TEXTO%1").arg(c), QStringLiteral("Texto %1").arg(c)));
    return lista;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    int quantidade = 20000;
    const QStringList argumentos = QCoreApplication::arguments();
    for (int i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i] == QLatin1String("--linhas") && i + 1 < argumentos.size()) {
            quantidade = argumentos[++i].toInt();
        } else {
            std::fprintf(stderr, "Uso: bench_grade [--linhas N]\n");
            return 2;
        }
    }

    const QList<ColunaGrade> definicoes = colunas();
    QStringList campos;
    for (const ColunaGrade& c : definicoes)
        campos.append(c.campo);
    QList<QVariantList> linhas;
    linhas.reserve(quantidade);
    for (int r = 0; r < quantidade; ++r) {
        QVariantList linha{0, r, r * 1.25, QStringLiteral("2025-01-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))};
        for (int c = 0; c < 16; ++c)
            linha.append(QStringLiteral("Cliente %1 coluna %2").arg(r % 997).arg(c));
        linhas.append(linha);
    }

    std::printf("%d linhas x %lld colunas\n", quantidade, static_cast<long long>(definicoes.size()));
    GradeDados grade;
    grade.resize(1200, 700);
    grade.defineColunas(definicoes);
    grade.show();
    mede("carregar", [&] { grade.carregaLinhas(campos, linhas); });
    mede("filtrar (metade das linhas)", [&] { grade.defineFiltro(QStringLiteral("TEXTO0"), QStringLiteral("5")); });
    std::printf("  linhas exibidas: %lld\n", static_cast<long long>(grade.linhasExibidas().size()));
    mede("selecionar todos (linhas exibidas)", [&] { grade.marcaLinhasExibidas(ModoMarcacao::Marcar); });
    mede("inverter seleção", [&] { grade.marcaLinhasExibidas(ModoMarcacao::Inverter); });
    mede("rodapé (soma)", [&] { grade.valorResumo(QStringLiteral("PESO")); });
    mede("pintar a tela", [&] { grade.visao()->viewport()->grab(); });
    mede("agrupar por texto", [&] { grade.agrupaPor(QStringLiteral("TEXTO1")); });
    mede("desagrupar", [&] { grade.agrupaPor({}); });
    mede("limpar filtro", [&] { grade.limpaFiltros(); });

    QTemporaryDir pasta;
    for (const char* extensao : {"xlsx", "xls"}) {
        const QString caminho = pasta.filePath(QStringLiteral("grade.") + QString::fromLatin1(extensao));
        mede(extensao[3] ? "exportar .xlsx" : "exportar .xls", [&] { GravaGridPlanilha(grade, caminho); });
    }
    return 0;
}
