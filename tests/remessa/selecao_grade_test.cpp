// The ticked rows of a console grid as "&Gerar" takes them: records from the rows the grid shows,
// in display order; the key list from every ticked row, hidden ones included.
#include "console/GeracaoRemessaConsole.h"
#include "platform/grade/GradeDados.h"

#include <gtest/gtest.h>

namespace {

QList<qint64> numeros(const QList<LinhaPedido> &linhas) {
    QList<qint64> resultado;
    for (const LinhaPedido &linha : linhas)
        resultado.append(qRound64(linha.value(QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble()));
    return resultado;
}

class SelecaoGrade : public ::testing::Test {
protected:
    void SetUp() override {
        grade_.defineColunas(
            {ColunaGrade::marcacaoSelecionado(),
             ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido")),
             ColunaGrade::texto(QStringLiteral("CIDADE"), QStringLiteral("Cidade")),
             ColunaGrade::oculta(QStringLiteral("CODIGO_CLIENTE"))});
        grade_.carregaLinhas({QStringLiteral("SELECIONADO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                              QStringLiteral("CIDADE"), QStringLiteral("CODIGO_CLIENTE")},
                             {{0, 1001, QStringLiteral("Santos"), 501},
                              {0, 1002, QStringLiteral("Curitiba"), 502},
                              {0, 1003, QStringLiteral("Santos"), 503},
                              {0, 1004, QStringLiteral("Campinas"), 504}});
    }
    void marca(const QList<int> &registros) {
        for (const int registro : registros)
            grade_.defineValor(registro, QStringLiteral("SELECIONADO"), 1);
    }

    GradeDados grade_;
};

TEST_F(SelecaoGrade, RegistrosVemDasLinhasMostradasEAChaveDeTodasAsMarcadas) {
    marca({0, 1, 2});
    grade_.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("santos")); // hides 1002 (ticked) and 1004
    grade_.ordenaPor(QStringLiteral("SEQUENCIAL_PEDIDO"), Qt::DescendingOrder);

    const SelecaoLista selecao = SelecaoDaGrade(grade_, true);

    EXPECT_TRUE(selecao.aberta);
    EXPECT_EQ(numeros(selecao.linhasMostradas), (QList<qint64>{1003, 1001}));
    EXPECT_EQ(selecao.pedidosMarcados, (QList<int>{1001, 1002, 1003}));
    ASSERT_EQ(selecao.linhasMostradas.size(), 2);
    // Hidden columns travel with the row.
    EXPECT_EQ(selecao.linhasMostradas[0].value(QStringLiteral("CODIGO_CLIENTE")).toInt(), 503);
    EXPECT_EQ(selecao.linhasMostradas[0].value(QStringLiteral("CIDADE")).toString(),
              QStringLiteral("Santos"));
}

TEST_F(SelecaoGrade, GruposSaoExpandidosENadaMarcadoDaListaVazia) {
    marca({1, 3});
    grade_.agrupaPor(QStringLiteral("CIDADE"));
    grade_.recolheGrupos();

    const SelecaoLista selecao = SelecaoDaGrade(grade_, true);

    EXPECT_EQ(selecao.linhasMostradas.size(), 2);
    EXPECT_EQ(selecao.pedidosMarcados, (QList<int>{1002, 1004}));

    const SelecaoLista fechada = SelecaoDaGrade(grade_, false);
    EXPECT_FALSE(fechada.aberta);
    EXPECT_TRUE(fechada.linhasMostradas.isEmpty());
    EXPECT_TRUE(fechada.pedidosMarcados.isEmpty());
}

} // namespace
