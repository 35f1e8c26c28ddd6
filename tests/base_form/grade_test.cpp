// The data grid: masks, filter row, tick buttons over the shown rows, footer, grouping, sorting,
// loading from the database, texts, colours, ticking by mouse and keyboard, printing.
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/AgrupamentoGrade.h"
#include "platform/grade/GradeDados.h"
#include "platform/grade/MascaraExibicao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"
#include "tests/base_form/LeitorPlanilha.h"
#include "tests/comum/BaseTeste.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Field name of the tick column, used to read, write and filter the tick values in these tests.
const QString kSelecionado = QStringLiteral("SELECIONADO");

// --- masks

struct CasoNumero {
    double valor;
    const char *mascara;
    const char *esperado;
};

// The cases show how masks are read. A leading comma groups thousands with '.' and the decimal
// separator is ','. '#' is an optional digit, so 0.5 with "#.##" gives ",5". A ';' splits the
// positive, negative and zero sections. -0.001 rounds to "0,00" with no minus sign. An empty mask
// prints the plain value with a comma.
TEST(MascaraExibicao, NumerosComSeparadoresBrasileiros) {
    const CasoNumero casos[] = {
        {1234.5, ",0.00", "1.234,50"},
        {1234567.891, "##,##0.00", "1.234.567,89"},
        {1234.4, "##,##0", "1.234"},
        {-1234.5, ",0.00", "-1.234,50"},
        {0.5, "0.00", "0,50"},
        {0.5, "#.##", ",5"},
        {12, "000", "012"},
        {5, "R$ ,0.00", "R$ 5,00"},
        {2.0833333, ",0.####", "2,0833"},
        {2.5, ",0.####", "2,5"},
        {-3, "0;(0)", "(3)"},
        {0, "0.00;-0.00;zero", "zero"},
        {-0.001, "0.00", "0,00"},
        {1234.5, "", "1234,5"},
        // on the half, as the decimal the value stands for (894.2405 is a hair below in binary)
        {894.2405, "0.000", "894,241"},
        {-894.2405, "0.000", "-894,241"},
        {0.125, "0.00", "0,13"},
        {9.995, ",0.00", "10,00"},
    };
    // The rounding cases expect half away from zero on the decimal written in the source: 0.125
    // gives "0,13", 9.995 carries to "10,00", and ±894.2405 gives ±894,241 even though the double
    // is slightly below.
    for (const CasoNumero &caso : casos)
        EXPECT_EQ(zerix::grade::formataNumero(caso.valor, QString::fromUtf8(caso.mascara)),
                  QString::fromUtf8(caso.esperado))
            << caso.valor << " com " << caso.mascara;
}

// For 14:07:09: "nn" is the minute, "mm" right after "hh" is also the minute, and "mm" with no
// hour before it ("mm/yyyy") is the month, giving "01/2025".
TEST(MascaraExibicao, DatasEHorasComMinutoEmNouMDepoisDaHora) {
    const QDateTime momento(QDate(2025, 1, 5), QTime(14, 7, 9));
    EXPECT_EQ(zerix::grade::formataData(momento.date(), QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("05/01/2025"));
    EXPECT_EQ(zerix::grade::formataDataHora(momento, QStringLiteral("dd/mm/yyyy hh:nn")),
              QStringLiteral("05/01/2025 14:07"));
    EXPECT_EQ(zerix::grade::formataDataHora(momento, QStringLiteral("dd/mm/yyyy hh:mm:ss")),
              QStringLiteral("05/01/2025 14:07:09"));
    EXPECT_EQ(zerix::grade::formataDataHora(momento, QStringLiteral("mm/yyyy")), QStringLiteral("01/2025"));
}

// The spreadsheet format expands a leading comma to "#,##0" and keeps the decimals. Literal text
// is quoted, as in "R$ ", and the minute "nn" becomes "mm". An empty mask stays empty.
TEST(MascaraExibicao, FormatoDaPlanilhaEquivalente) {
    const std::pair<const char *, const char *> casos[] = {
        {",0.00", "#,##0.00"},
        {"##,##0.00", "#,##0.00"},
        {"##,##0", "#,##0"},
        {"0.00", "0.00"},
        {",0.####", "#,##0.####"},
        {"R$ ,0.00", "\"R$ \"#,##0.00"},
        {"dd/mm/yyyy", "dd/mm/yyyy"},
        {"dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm"},
        {"", ""},
    };
    for (const auto &[mascara, esperado] : casos)
        EXPECT_EQ(zerix::grade::formatoExcel(QString::fromUtf8(mascara)), QString::fromUtf8(esperado))
            << mascara;
}

// --- a grid of orders like the console's lists

QList<ColunaGrade> colunasPedidos() {
    // The order number column counts rows in the footer, and the weight column sums them with the
    // ",0.00" mask.
    ColunaGrade pedido = ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"));
    pedido.resumo = ResumoRodape::Contagem;
    ColunaGrade peso =
        ColunaGrade::numero(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), QStringLiteral(",0.00"));
    peso.resumo = ResumoRodape::Soma;
    // The column order matches kCampos. The tick column comes first, and SITUACAO is kept in the
    // data but hidden.
    return {ColunaGrade::marcacaoSelecionado(),
            pedido,
            ColunaGrade::texto(QStringLiteral("CIDADE"), QStringLiteral("Cidade")),
            peso,
            ColunaGrade::data(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")),
            ColunaGrade::oculta(QStringLiteral("SITUACAO"))};
}

const QStringList kCampos{kSelecionado,
                          QStringLiteral("SEQUENCIAL_PEDIDO"),
                          QStringLiteral("CIDADE"),
                          QStringLiteral("TOTAL_PESO"),
                          QStringLiteral("DATA_EMISSAO"),
                          QStringLiteral("SITUACAO")};

// Ten orders; ticks on records 0, 3 and 4; Santos at records 1, 4 and 7.
QList<QVariantList> linhasPedidos() {
    // Record 4 is "santos" in lower case, so filters are checked to match regardless of case. Some
    // tests rename it "Santos" so it joins the other Santos orders.
    const QStringList cidades{QStringLiteral("Campinas"), QStringLiteral("Santos"),
                              QStringLiteral("Jundiaí"),  QStringLiteral("Campinas"),
                              QStringLiteral("santos"),   QStringLiteral("Jundiaí"),
                              QStringLiteral("Campinas"), QStringLiteral("Santos"),
                              QStringLiteral("Sorocaba"), QStringLiteral("Campinas")};
    QList<QVariantList> linhas;
    for (int i = 0; i < 10; ++i) {
        // Ticks on records 0, 3 and 4, as the mass-tick cases expect.
        const int marcado = (i == 0 || i == 3 || i == 4) ? 1 : 0;
        // Weights are 100.25 times one to nine for records 0 to 8, so their sum is 100.25 × 45 =
        // 4511.25. Record 9 gets a null weight.
        const QVariant peso = i == 9 ? QVariant() : QVariant(100.25 * (i + 1));
        // The date is loaded as text ("2025-01-01" for record 0) so the date column's conversion
        // is exercised. Only record 2 has SITUACAO "C".
        linhas.append({marcado, 1000 + i, cidades.at(i), peso,
                       QStringLiteral("2025-01-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                       i == 2 ? QStringLiteral("C") : QStringLiteral("A")});
    }
    return linhas;
}

class GradePedidos : public ::testing::Test {
protected:
    void SetUp() override {
        grade.defineColunas(colunasPedidos());
        grade.carregaLinhas(kCampos, linhasPedidos());
        grade.resize(800, 400);
    }

    // Scans every record, not just the shown ones, so ticks hidden by a filter still count.
    QList<int> marcados() const {
        QList<int> registros;
        for (int r = 0; r < grade.quantidadeRegistros(); ++r)
            if (grade.valor(r, kSelecionado).toInt() == 1)
                registros.append(r);
        return registros;
    }

    // The filter boxes are children of the horizontal header, named "filtro_" followed by the
    // column index.
    QLineEdit *caixaFiltro(const QString &campo) const {
        return grade.visao()->horizontalHeader()->findChild<QLineEdit *>(
            QStringLiteral("filtro_%1").arg(grade.indiceCampo(campo)));
    }

    GradeDados grade;
};

// The date text becomes a QDate shown as "01/01/2025". The weights 501.25 and 401 print with two
// decimals, and the null weight stays null rather than turning into 0.
TEST_F(GradePedidos, ValoresConvertidosAoTipoDaColuna) {
    EXPECT_EQ(grade.valor(0, QStringLiteral("DATA_EMISSAO")), QVariant(QDate(2025, 1, 1)));
    EXPECT_EQ(grade.texto(0, QStringLiteral("DATA_EMISSAO")), QStringLiteral("01/01/2025"));
    EXPECT_EQ(grade.texto(4, QStringLiteral("TOTAL_PESO")), QStringLiteral("501,25"));
    EXPECT_EQ(grade.texto(3, QStringLiteral("TOTAL_PESO")), QStringLiteral("401,00"));
    EXPECT_TRUE(grade.valor(9, QStringLiteral("TOTAL_PESO")).isNull());
}

// "SANTOS" matches "Santos" and "santos", giving records 1, 4 and 7, and the view's row count
// follows.
TEST_F(GradePedidos, FiltroMudaAsLinhasExibidas) {
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("SANTOS"));
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{1, 4, 7}));
    EXPECT_EQ(grade.visao()->model()->rowCount(), 3);
    // The displayed text is filtered: "601,50" holds "1,5", the stored 601.5 does not.
    grade.defineFiltro(QStringLiteral("CIDADE"), {});
    // Among the shown weights 100,25 to 902,25, only record 5's "601,50" contains "1,5".
    grade.defineFiltro(QStringLiteral("TOTAL_PESO"), QStringLiteral("1,5"));
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{5}));
    grade.limpaFiltros();
    EXPECT_EQ(grade.linhasExibidas().size(), 10);
}

// Typing each letter filters as it goes. "jund" matches Jundiaí at records 2 and 5, and filtro()
// returns exactly what was typed.
TEST_F(GradePedidos, CaixaDaLinhaDeFiltroFiltraAoDigitar) {
    QLineEdit *caixa = caixaFiltro(QStringLiteral("CIDADE"));
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->placeholderText(), QStringLiteral("Filtrar"));
    QTest::keyClicks(caixa, QStringLiteral("jund"));
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{2, 5}));
    EXPECT_EQ(grade.filtro(QStringLiteral("CIDADE")), QStringLiteral("jund"));
    EXPECT_EQ(caixaFiltro(kSelecionado)->isVisibleTo(&grade), false) << "a coluna de marcação não se filtra";
}

struct CasoMarcacao {
    ModoMarcacao modo;
    QList<int> marcadosDepois;
    int alterados;
};

// The return value counts the records actually changed. Marcar changes 1 and 7 (2). Desmarcar
// changes only 4 (1). Inverter changes all three. Records 0 and 3 stay ticked in every case.
TEST_F(GradePedidos, MarcacaoEmMassaSoAlteraAsLinhasExibidas) {
    // Shown: records 1, 4 and 7 (4 ticked); records 0 and 3 are ticked and hidden by the filter.
    const CasoMarcacao casos[] = {
        {ModoMarcacao::Marcar, {0, 1, 3, 4, 7}, 2},
        {ModoMarcacao::Desmarcar, {0, 3}, 1},
        {ModoMarcacao::Inverter, {0, 1, 3, 7}, 3},
    };
    // The rows are reloaded on each pass, so each case starts from the original ticks and not from
    // the previous mode's result.
    for (const CasoMarcacao &caso : casos) {
        grade.carregaLinhas(kCampos, linhasPedidos());
        grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("santos"));
        EXPECT_EQ(grade.marcaLinhasExibidas(caso.modo), caso.alterados) << static_cast<int>(caso.modo);
        EXPECT_EQ(marcados(), caso.marcadosDepois) << static_cast<int>(caso.modo);
        grade.limpaFiltros();
    }
}

// The count is 10 because the order column is full on every record. The sum skips the null weight
// of record 9: 100.25 × 45 = 4511.25, printed "4.511,25".
TEST_F(GradePedidos, RodapeContaESomaSoAsLinhasExibidas) {
    EXPECT_TRUE(grade.temRodape());
    // Record 9 has no weight: counted by the order column, not summed.
    EXPECT_EQ(grade.valorResumo(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(), 10);
    EXPECT_DOUBLE_EQ(grade.valorResumo(QStringLiteral("TOTAL_PESO")).toDouble(), 100.25 * 45);
    EXPECT_EQ(grade.textoResumo(QStringLiteral("TOTAL_PESO")), QStringLiteral("4.511,25"));
    EXPECT_EQ(grade.textoResumo(QStringLiteral("SEQUENCIAL_PEDIDO")), QStringLiteral("10"));
    // With the Santos filter, the footer covers records 1, 4 and 7: 200.5 + 501.25 + 802 =
    // 1503.75. Setting record 1 to 0.5 gives 1303.75.
    grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("santos"));
    EXPECT_EQ(grade.valorResumo(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(), 3);
    EXPECT_EQ(grade.textoResumo(QStringLiteral("TOTAL_PESO")), QStringLiteral("1.503,75"));
    grade.defineValor(1, QStringLiteral("TOTAL_PESO"), 0.5);
    EXPECT_EQ(grade.textoResumo(QStringLiteral("TOTAL_PESO")), QStringLiteral("1.303,75"));
    // CIDADE declares no footer summary, so its value is null.
    EXPECT_TRUE(grade.valorResumo(QStringLiteral("CIDADE")).isNull());
}

// Regression: 127.834 + 541.62 + 145.5075 added as binary fractions is 814.96149999…, so the
// footer showed 814,961 instead of the exact sum's 814,962.
TEST(GradeRodape, SomaDecimalExataArredondadaParaCima) {
    // Three decimals, so the exact sum 814.9615 sits right on a half.
    ColunaGrade peso = ColunaGrade::numero(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), QStringLiteral(",0.000"));
    peso.resumo = ResumoRodape::Soma;
    GradeDados grade;
    grade.defineColunas({peso});
    // The -0.0 row adds nothing and must not change the sign or the rounding.
    grade.carregaLinhas({QStringLiteral("TOTAL_PESO")}, {{127.834}, {541.62}, {145.5075}, {-0.0}});
    EXPECT_EQ(grade.textoResumo(QStringLiteral("TOTAL_PESO")), QStringLiteral("814,962"));
    // The stored sum equals the double nearest 814.9615, not the 814.96149999… that plain double
    // addition gives.
    EXPECT_EQ(grade.valorResumo(QStringLiteral("TOTAL_PESO")).toDouble(), 814.9615);
    grade.defineValor(0, QStringLiteral("TOTAL_PESO"), -1000.5);
    // -1000.5 + 541.62 + 145.5075 = -313.3725, which rounds away from zero to -313,373.
    EXPECT_EQ(grade.textoResumo(QStringLiteral("TOTAL_PESO")), QStringLiteral("-313,373")); // -313.3725
}

// Rows appended after the loaded ones: the view and the walks take them as loaded rows, through a
// filter and a grouping, and the footer counts them.
TEST_F(GradePedidos, LinhasAcrescentadasEntramComoAsCarregadas) {
    struct Caso {
        const char* filtro;      // CIDADE filter, empty for none
        const char* agrupamento; // grouping column, empty for none
        QList<int> exibidas;     // records shown after the append
        int linhasNaVisao;       // rows of the view (group headings included)
    };
    // Grouped by city after record 4 becomes "Santos": Campinas 0,3,6,9, Jundiaí 2,5,11, Santos
    // 1,4,7,10, Sorocaba 8. That is 12 records plus 4 headings, 16 rows.
    const Caso casos[] = {
        {"", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
        {"santos", "", {1, 4, 7, 10}, 4},
        {"", "CIDADE", {0, 3, 6, 9, 2, 5, 11, 1, 4, 7, 10, 8}, 16},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string("filtro '") + caso.filtro + "', grupo '" + caso.agrupamento + "'");
        // Reloading, clearing filters and passing an empty grouping field undo the previous case,
        // so appended rows and groupings do not carry over.
        grade.carregaLinhas(kCampos, linhasPedidos());
        grade.defineValor(4, QStringLiteral("CIDADE"), QStringLiteral("Santos"));
        grade.limpaFiltros();
        grade.agrupaPor(QString::fromLatin1(caso.agrupamento));
        if (*caso.filtro)
            grade.defineFiltro(QStringLiteral("CIDADE"), QString::fromLatin1(caso.filtro));
        // Only three fields are given. The others, such as the tick at record 11, are left null.
        grade.adicionaLinhas(
            {QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("CIDADE"), QStringLiteral("TOTAL_PESO")},
            {{1010, QStringLiteral("Santos"), 1.5}, {1011, QStringLiteral("Jundiaí"), 2}});
        ASSERT_EQ(grade.quantidadeRegistros(), 12);
        EXPECT_EQ(grade.valor(10, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(), 1010);
        EXPECT_TRUE(grade.valor(11, kSelecionado).isNull());
        EXPECT_EQ(grade.linhasExibidas(), caso.exibidas);
        EXPECT_EQ(grade.visao()->model()->rowCount(), caso.linhasNaVisao);
        // The footer count equals the number of shown records, appended ones included.
        EXPECT_EQ(grade.valorResumo(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(), caso.exibidas.size());
    }
    // A field the grid does not have makes adicionaLinhas throw Erro.
    EXPECT_THROW(grade.adicionaLinhas({QStringLiteral("SEM_COLUNA")}, {{1}}), Erro);
}

// Record 4 is renamed "Santos" so all Santos orders share one group.
TEST_F(GradePedidos, AgrupamentoOrdenaOsGruposEExpandeParaOsPercursos) {
    grade.defineValor(4, QStringLiteral("CIDADE"), QStringLiteral("Santos"));
    // Grouping hides the CIDADE column. A heading entry has registro below zero and carries
    // "Caption : value". Groups are sorted by value, and records keep their loaded order within a
    // group.
    grade.agrupaPor(QStringLiteral("CIDADE"));
    EXPECT_FALSE(grade.colunasVisiveis().contains(grade.indiceCampo(QStringLiteral("CIDADE"))));
    QStringList vistos;
    for (const GradeDados::LinhaExibida &linha : grade.linhasComGrupos())
        vistos.append(linha.registro < 0 ? linha.grupo : QString::number(linha.registro));
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("Cidade : Campinas"), QStringLiteral("0"), QStringLiteral("3"),
                           QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("Cidade : Jundiaí"),
                           QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("Cidade : Santos"),
                           QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("7"),
                           QStringLiteral("Cidade : Sorocaba"), QStringLiteral("8")}));

    // Collapsed groups leave only the 4 headings in the view, while linhasExibidas still lists all
    // 10 records in group order.
    grade.recolheGrupos();
    EXPECT_EQ(grade.visao()->model()->rowCount(), 4) << "só os cabeçalhos dos grupos";
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{0, 3, 6, 9, 2, 5, 1, 4, 7, 8}))
        << "grupos recolhidos ainda contam";
    // Ticking expands the groups again (4 headings + 10 records = 14 rows) and ticks all 10
    // records.
    grade.marcaLinhasExibidas(ModoMarcacao::Marcar);
    EXPECT_EQ(grade.visao()->model()->rowCount(), 14) << "marcar expande os grupos";
    EXPECT_EQ(marcados().size(), 10);

    // An empty field removes the grouping, shows CIDADE again and returns to 10 plain rows.
    grade.agrupaPor({});
    EXPECT_TRUE(grade.colunasVisiveis().contains(grade.indiceCampo(QStringLiteral("CIDADE"))));
    EXPECT_EQ(grade.visao()->model()->rowCount(), 10);
}

// Sorting uses the numeric weight, so 802,00 comes before 100,25. The null weight of record 9 goes
// last when descending and first when ascending.
TEST_F(GradePedidos, OrdenacaoPeloValorENaoPeloTexto) {
    grade.ordenaPor(QStringLiteral("TOTAL_PESO"), Qt::DescendingOrder);
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{8, 7, 6, 5, 4, 3, 2, 1, 0, 9}));
    grade.ordenaPor(QStringLiteral("TOTAL_PESO"), Qt::AscendingOrder);
    EXPECT_EQ(grade.linhasExibidas(), (QList<int>{9, 0, 1, 2, 3, 4, 5, 6, 7, 8})) << "vazios primeiro";
    grade.defineOrdenacaoPermitida(true);
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    QHeaderView *cabecalho = grade.visao()->horizontalHeader();
    const int pedido = grade.indiceCampo(QStringLiteral("SEQUENCIAL_PEDIDO"));
    // The click lands in the middle of the order number section, 6 pixels down inside the header.
    QTest::mouseClick(
        cabecalho->viewport(), Qt::LeftButton, {},
        QPoint(cabecalho->sectionViewportPosition(pedido) + cabecalho->sectionSize(pedido) / 2, 6));
    const QList<int> porPedido = grade.linhasExibidas();
    // The test only checks that the rows are sorted by order number, so it accepts either
    // direction for the first click.
    EXPECT_TRUE(porPedido == (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) ||
                porPedido == (QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}))
        << ::testing::PrintToString(std::vector<int>(porPedido.begin(), porPedido.end()));
}

TEST_F(GradePedidos, CorDaLinhaPelaSituacao) {
    // The callback gets the model and a record index and returns CoresLinha. Only the foreground
    // is set here, red when SITUACAO is "C".
    grade.defineCorLinha([](const ModeloGrade &modelo, int registro) {
        const bool cancelado =
            modelo.valor(registro, modelo.indiceCampo(QStringLiteral("SITUACAO"))).toString() ==
            QLatin1String("C");
        return CoresLinha{{}, cancelado ? QColor(Qt::red) : QColor(Qt::black), {}};
    });
    const QAbstractItemModel *modelo = grade.visao()->model();
    const int cidade = grade.indiceCampo(QStringLiteral("CIDADE"));
    // Record 2 is the only "C". With no filter or sort, view rows match records, so row 2 is red
    // and row 3 is black. The unset background leaves BackgroundRole invalid.
    EXPECT_EQ(modelo->index(2, cidade).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(modelo->index(3, cidade).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(modelo->index(3, cidade).data(Qt::BackgroundRole).isValid());
}

TEST_F(GradePedidos, CliqueEEspacoMarcamELancamOValorNaLista) {
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    // The spy shows that one click emits exactly one valorAlterado carrying the record and the
    // field name.
    QSignalSpy alterados(&grade, &GradeDados::valorAlterado);
    QTableView *visao = grade.visao();
    const QModelIndex celula = visao->model()->index(1, grade.indiceCampo(kSelecionado));
    // Clicking the tick cell of row 1 ticks record 1, which was unticked.
    QTest::mouseClick(visao->viewport(), Qt::LeftButton, {}, visao->visualRect(celula).center());
    EXPECT_EQ(grade.valor(1, kSelecionado).toInt(), 1);
    ASSERT_EQ(alterados.count(), 1);
    EXPECT_EQ(alterados.at(0).at(0).toInt(), 1);
    EXPECT_EQ(alterados.at(0).at(1).toString(), kSelecionado);

    // Space ticks the focused row even when another column has the focus.
    grade.defineRegistroAtual(2);
    grade.defineColunaAtual(grade.indiceCampo(QStringLiteral("CIDADE")));
    // Space toggles the tick of the current row even with CIDADE current: 0 to 1, then back to 0.
    QTest::keyClick(visao, Qt::Key_Space);
    EXPECT_EQ(grade.valor(2, kSelecionado).toInt(), 1);
    QTest::keyClick(visao, Qt::Key_Space);
    EXPECT_EQ(grade.valor(2, kSelecionado).toInt(), 0);
}

TEST_F(GradePedidos, TextosDaGradePeloLocalizador) {
    // With no text provider the grid uses its built-in texts.
    EXPECT_EQ(grade.textoInterno(textos_grade::kSemRegistros), QStringLiteral("<Sem registros para exibir>"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QString::fromLatin1(Localizador::nomeArquivo));
    QFile ini(arquivo);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The INI has two language sections with different texts for the no-data key. Only the
    // Portuguese section defines the filter-row key.
    ini.write("[English]\nscxGridNoDataInfoText=<No data to display>\n[Portuguese]\n"
              "scxGridNoDataInfoText=<Nenhum registro>\nscxGridFilterRowInfoText=Filtro aqui\n");
    ini.close();
    Localizador localizador;
    ASSERT_TRUE(localizador.carrega(arquivo, 1));
    // From here on each internal text is asked of the localizer by key, with the built-in text as
    // fallback.
    grade.defineProvedorTextos(
        [&](const QString &chave, const QString &padrao) { return localizador.texto(chave, padrao); });
    EXPECT_EQ(grade.textoInterno(textos_grade::kSemRegistros), QStringLiteral("<Nenhum registro>"));
    // The filter box placeholder follows the provider too, not only textoInterno.
    EXPECT_EQ(caixaFiltro(QStringLiteral("CIDADE"))->placeholderText(), QStringLiteral("Filtro aqui"));
    EXPECT_EQ(grade.textoInterno(textos_grade::kPagina), QStringLiteral("Página %1 de %2"))
        << "chave ausente: o padrão";
}

// The "jund" filter leaves records 2 and 5 (orders 1002 and 1005, weights 300,75 and 601,50).
// Record 1's order 1001 must not appear.
TEST_F(GradePedidos, ImpressaoEmPdfComCabecalhoELinhasExibidas) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("grade.pdf"));
    grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("jund"));
    OpcoesImpressao opcoes;
    opcoes.titulo = QStringLiteral("Relação de Pedidos");
    opcoes.cabecalho = {{QStringLiteral("Período:"), QStringLiteral("01/01/2025 a 31/01/2025")}};
    grade.imprimePdf(pdf, opcoes);
    // simplified() collapses whitespace and line breaks from the extracted text, so "Período: …"
    // matches as one line.
    const QString texto = textoDoPdf(pdf).simplified();
    for (const QString &esperado :
         {QStringLiteral("Relação de Pedidos"), QStringLiteral("Período: 01/01/2025 a 31/01/2025"),
          QStringLiteral("Pedido"), QStringLiteral("Emissão"), QStringLiteral("1002"),
          QStringLiteral("Jundiaí"), QStringLiteral("1005"), QStringLiteral("300,75"),
          QStringLiteral("601,50"), QStringLiteral("03/01/2025"), QStringLiteral("Página 1 de 1")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " em: " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("1001"))) << "linha fora do filtro";
    // The hidden SITUACAO column's name must not reach the page.
    EXPECT_FALSE(texto.contains(QStringLiteral("SITUACAO"))) << "coluna oculta";
}

TEST_F(GradePedidos, ImpressaoNumCaminhoInvalidoFalhaComErro) {
    // The folder does not exist, so writing the PDF fails and imprimePdf throws Erro.
    EXPECT_THROW(grade.imprimePdf(QStringLiteral("/nao/existe/pasta/grade.pdf"), {}), Erro);
}

// Regression: ticking every shown row of a large list must not repaint row by row.
// Regression: after a sideways scroll every filter box stood under another column than the one
// it filters, because the header scrolls by its offset and left its boxes where they were.
TEST_F(GradePedidos, LinhaDeFiltroAcompanhaAsColunasAoRolarDeladoEAoRedimensionar) {
    // Two 300-pixel columns make the content wider than the 420-pixel grid, which the scroll bar
    // check below requires.
    for (const QString &campo : {QStringLiteral("CIDADE"), QStringLiteral("DATA_EMISSAO")})
        grade.defineLargura(campo, 300);
    grade.resize(420, 300);
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    QHeaderView *cabecalho = grade.visao()->horizontalHeader();
    // Each filter box must start 1 pixel inside its section, in viewport coordinates, and be 2
    // pixels narrower than the section.
    const auto confere = [&](const char *quando) {
        for (const QString &campo :
             {QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("CIDADE"), QStringLiteral("TOTAL_PESO")}) {
            const int coluna = grade.indiceCampo(campo);
            const QLineEdit *caixa = caixaFiltro(campo);
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->geometry().left(), cabecalho->sectionViewportPosition(coluna) + 1)
                << campo.toStdString() << " " << quando;
            EXPECT_EQ(caixa->width(), cabecalho->sectionSize(coluna) - 2)
                << campo.toStdString() << " " << quando;
        }
    };
    QScrollBar *rolagem = grade.visao()->horizontalScrollBar();
    ASSERT_GT(rolagem->maximum(), 0) << "a grade precisa rolar de lado";
    // Saving the left edge first shows that scrolling really moved the box left, not just that the
    // geometry matched.
    const int antes = caixaFiltro(QStringLiteral("TOTAL_PESO"))->geometry().left();
    rolagem->setValue(rolagem->maximum());
    confere("depois de rolar");
    EXPECT_LT(caixaFiltro(QStringLiteral("TOTAL_PESO"))->geometry().left(), antes);
    // Resizing, moving a column and scrolling back each change section positions, so the boxes are
    // checked after each one.
    cabecalho->resizeSection(grade.indiceCampo(QStringLiteral("CIDADE")), 150);
    confere("depois de redimensionar");
    grade.moveCampo(QStringLiteral("TOTAL_PESO"), 1);
    confere("depois de mover");
    rolagem->setValue(0);
    confere("de volta ao início");
}

TEST_F(GradePedidos, RodapeDizOQueCadaTotalContaESomaEOResumoDaTela) {
    QList<ColunaGrade> colunas = colunasPedidos();
    // rotuloResumo replaces the caption in the labelled footer, so the count reads "Pedidos" while
    // the weight keeps "Peso". Entries are separated by three spaces.
    colunas[1].rotuloResumo = QStringLiteral("Pedidos");
    grade.defineColunas(colunas);
    grade.carregaLinhas(kCampos, linhasPedidos());
    EXPECT_EQ(grade.textoResumoRotulado(), QStringLiteral("Pedidos: 10   Peso: 4.511,25"));
    int chamadas = 0;
    // The callback counts its calls, so the test can see it being asked again.
    grade.defineResumoAdicional([&] { return QStringLiteral("Marcados: %1").arg(++chamadas); });
    grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("santos"));
    // Only the first 40 characters are compared because the extra text after "|" changes with the
    // counter.
    EXPECT_EQ(grade.textoLinhaResumo().left(40), QStringLiteral("Total: Pedidos: 3   Peso: 1.503,75   |  "));
    const int antes = chamadas;
    grade.defineValor(1, kSelecionado, 1);
    // Events are processed so a queued update of the summary can run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_GT(chamadas, antes) << "marcar uma linha atualiza o resumo";
    const QLabel *linha = grade.findChild<QLabel *>(QStringLiteral("linhaResumo"));
    ASSERT_NE(linha, nullptr);
    // The label named "linhaResumo" shows the same total, followed by the extra text.
    EXPECT_TRUE(
        linha->text().startsWith(QStringLiteral("Total: Pedidos: 3   Peso: 1.503,75   |   Marcados: ")))
        << linha->text().toStdString();
}

TEST_F(GradePedidos, LargurasEOrdemDaPessoaVoltamComAGradeEOPadraoRestaura) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QSettings configuracao(pasta.filePath(QStringLiteral("grades.ini")), QSettings::IniFormat);
    const int cidade = grade.indiceCampo(QStringLiteral("CIDADE"));
    const QStringList padrao = grade.ordemCampos();
    // From here on, width and order changes are saved under this key in the INI file.
    grade.lembraColunas(configuracao, QStringLiteral("usuario/cxGridPendentes"));
    grade.visao()->horizontalHeader()->resizeSection(cidade, 211);
    grade.moveCampo(QStringLiteral("TOTAL_PESO"), 1);
    // Masks set when a list opens must not undo the person's widths.
    grade.defineMascara(QStringLiteral("TOTAL_PESO"), QStringLiteral("##,##0.00"));
    EXPECT_EQ(grade.larguraExibida(cidade), 211);
    // sync() writes the file, so a separate QSettings on the same path can read it.
    configuracao.sync();

    GradeDados outra;
    outra.defineColunas(colunasPedidos());
    QSettings relida(pasta.filePath(QStringLiteral("grades.ini")), QSettings::IniFormat);
    outra.lembraColunas(relida, QStringLiteral("usuario/cxGridPendentes"));
    EXPECT_EQ(outra.larguraExibida(cidade), 211);
    // A new grid remembering the same key gets the width and order back, with TOTAL_PESO in
    // position 1. The expected list leaves out SITUACAO, the hidden column.
    EXPECT_EQ(outra.ordemCampos(),
              (QStringList{kSelecionado, QStringLiteral("TOTAL_PESO"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                           QStringLiteral("CIDADE"), QStringLiteral("DATA_EMISSAO")}));

    // Restoring brings back the declared width and the default order and removes the saved widths
    // from the settings.
    outra.restauraColunasPadrao();
    EXPECT_EQ(outra.larguraExibida(cidade), colunasPedidos().at(cidade).largura);
    EXPECT_EQ(outra.ordemCampos(), padrao);
    EXPECT_FALSE(relida.contains(QStringLiteral("usuario/cxGridPendentes/larguras")));
}

struct CasoDica {
    const char *situacao;
    const char *dica;
};

TEST_F(GradePedidos, DicaDaLinhaDizOQueACorSignifica) {
    // Only the tooltip text of CoresLinha is set. The cell's ToolTipRole shows it, and it stays
    // empty when the order is not cancelled.
    grade.defineCorLinha([](const ModeloGrade &modelo, int registro) {
        CoresLinha cores;
        if (modelo.valor(registro, modelo.indiceCampo(QStringLiteral("SITUACAO"))).toString() ==
            QLatin1String("C"))
            cores.dica = QStringLiteral("Vermelho: pedido cancelado.");
        return cores;
    });
    const CasoDica casos[] = {{"C", "Vermelho: pedido cancelado."}, {"A", ""}};
    // Record 0 is switched between "C" and "A", and the tooltip follows.
    for (const CasoDica &caso : casos) {
        grade.defineValor(0, QStringLiteral("SITUACAO"), QString::fromLatin1(caso.situacao));
        const QModelIndex celula =
            grade.visao()->model()->index(0, grade.indiceCampo(QStringLiteral("CIDADE")));
        EXPECT_EQ(celula.data(Qt::ToolTipRole).toString(), QString::fromUtf8(caso.dica)) << caso.situacao;
    }
}

TEST(GradeGrande, MarcarVinteMilLinhasFiltradasEmitUmaUnicaAlteracao) {
    GradeDados grade;
    grade.defineColunas({ColunaGrade::marcacaoSelecionado(),
                         ColunaGrade::numero(QStringLiteral("N"), QStringLiteral("N")),
                         ColunaGrade::texto(QStringLiteral("PAR"), QStringLiteral("Par"))});
    QList<QVariantList> linhas;
    // Half the rows are "ímpar". The filter uses that word because filtering by "par" would also
    // match "ímpar".
    for (int i = 0; i < 20000; ++i)
        linhas.append({0, i, i % 2 == 0 ? QStringLiteral("par") : QStringLiteral("ímpar")});
    grade.carregaLinhas({kSelecionado, QStringLiteral("N"), QStringLiteral("PAR")}, linhas);
    grade.defineFiltro(QStringLiteral("PAR"), QStringLiteral("ímpar"));
    ASSERT_EQ(grade.linhasExibidas().size(), 10000);

    // The spies watch the view model and the source model separately, so both are shown to change
    // in a single signal and never reset.
    QSignalSpy alteracoesVisao(grade.visao()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reinicios(grade.visao()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy alteracoesFonte(&grade.modelo(), &QAbstractItemModel::dataChanged);
    // Inverting changes all 10000 shown records. Record 1 (odd) becomes ticked and record 2 (even)
    // keeps 0.
    EXPECT_EQ(grade.marcaLinhasExibidas(ModoMarcacao::Inverter), 10000);
    EXPECT_EQ(alteracoesFonte.count(), 1);
    EXPECT_EQ(alteracoesVisao.count(), 1);
    EXPECT_EQ(reinicios.count(), 0);
    EXPECT_EQ(grade.valor(1, kSelecionado).toInt(), 1);
    EXPECT_EQ(grade.valor(2, kSelecionado).toInt(), 0);
}

// --- loading from the database

class GradeDaConsulta : public TesteComBase {};

TEST_P(GradeDaConsulta, CarregaLinhasComColunasNaoDeclaradasOcultasEDatasConvertidas) {
    // The companies are inserted with code 2 first. The ORDER BY makes record 0 code 1 and record
    // 1 code 2, so the checks below do not depend on insert order.
    executa(QStringLiteral(
                "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (:C, :R, :CI)"),
            {{QStringLiteral(":C"), 2},
             {QStringLiteral(":R"), QStringLiteral("Distribuidora Ágil")},
             {QStringLiteral(":CI"), QStringLiteral("Santos")}});
    executa(QStringLiteral(
                "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) VALUES (:C, :R, :CI)"),
            {{QStringLiteral(":C"), 1},
             {QStringLiteral(":R"), QStringLiteral("Comércio Beta")},
             {QStringLiteral(":CI"), QStringLiteral("Campinas")}});
    GradeDados grade;
    grade.defineColunas({ColunaGrade::marcacaoSelecionado(),
                         ColunaGrade::numero(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código")),
                         ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social")),
                         ColunaGrade::data(QStringLiteral("HOJE"), QStringLiteral("Hoje"))});
    // HOJE comes from the dialect's server date-time expression, and the date column turns it into
    // a QDate.
    Consulta consulta(
        banco(),
        QStringLiteral("SELECT 0 SELECIONADO, CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, %1 HOJE "
                       "FROM ZERIX_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 2) ORDER BY CODIGO_EMPRESA")
            .arg(banco().dialeto().dataHoraServidor()));
    consulta.executa();
    grade.carrega(consulta);

    ASSERT_EQ(grade.quantidadeRegistros(), 2);
    EXPECT_EQ(grade.texto(1, QStringLiteral("RAZAO_SOCIAL")), QStringLiteral("Distribuidora Ágil"));
    EXPECT_EQ(grade.valor(1, QStringLiteral("CODIGO_EMPRESA")).toInt(), 2);
    EXPECT_EQ(grade.valor(0, QStringLiteral("HOJE")).typeId(), QMetaType::QDate);
    // The date must match the server's date read on its own, not the local clock.
    EXPECT_EQ(grade.valor(0, QStringLiteral("HOJE")).toDate(), DataHoraServidor(banco()).date());
    // CIDADE is selected but not declared, so it is added as a hidden column that can still be
    // read by name.
    const int cidade = grade.indiceCampo(QStringLiteral("CIDADE"));
    ASSERT_GE(cidade, 0) << "campo não declarado vem como coluna oculta";
    EXPECT_FALSE(grade.colunas().at(cidade).visivel);
    EXPECT_FALSE(grade.colunasVisiveis().contains(cidade));
    EXPECT_EQ(grade.valor(1, QStringLiteral("CIDADE")).toString(), QStringLiteral("Santos"));
    // localiza returns the record index whose CODIGO_EMPRESA is 2, which is record 1.
    EXPECT_EQ(grade.localiza(QStringLiteral("CODIGO_EMPRESA"), 2), 1);

    // Ticking changes only the grid's values. The count afterwards checks that both companies are
    // still there.
    grade.marcaLinhasExibidas(ModoMarcacao::Marcar);
    EXPECT_EQ(grade.valor(0, kSelecionado).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 2)"))
                  .toInt(),
              2)
        << "marcar não toca a base";
}

ZERIX_EM_TODOS_OS_BANCOS(GradeDaConsulta);

} // namespace
