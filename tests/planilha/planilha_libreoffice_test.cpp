// The same workbooks opened by LibreOffice Calc (headless): what a user sees, in both formats.
// Skipped where soffice is not installed; CI installs it.

#include "platform/planilha/planilha.h"
#include "tests/planilha/grades.h"
#include "tests/planilha/leitores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerix::planilha;
using grades::Leitor;

namespace {

class PlanilhaLibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!leitores::libreOfficeDisponivel())
            GTEST_SKIP() << "soffice não está instalado (pacote libreoffice-calc-nogui)";
    }
    QString caminho(const QString &nome) const { return dir_.filePath(nome); }

    QTemporaryDir dir_;
};

// Calc's column width follows the stored width in proportion (its inch per character depends on
// the installed fonts, and .xls and .xlsx use different default fonts).
void confereLargurasProporcionais(const leitores::Aba &aba) {
    const QJsonArray larguras = aba.json.value("larguras").toArray();
    ASSERT_GE(larguras.size(), grades::kLargurasCasosEmUnidades.size());
    const double polegadasPorUnidade = larguras.at(0).toDouble() / grades::kLargurasCasosEmUnidades.at(0);
    for (int c = 1; c < grades::kLargurasCasosEmUnidades.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(larguras.at(c).toDouble(), polegadasPorUnidade * grades::kLargurasCasosEmUnidades.at(c),
                    0.01);
    }
    // A column without a width keeps Calc's default, narrower than the 20- and 30-character ones.
    if (larguras.size() > grades::kLargurasCasosEmUnidades.size()) {
        EXPECT_LT(larguras.at(3).toDouble(), larguras.at(1).toDouble());
    }
}

} // namespace

TEST_F(PlanilhaLibreOffice, gradeDeCasosComoOCalcMostra) {
    const QStringList arquivos = {caminho("casos.xls"), caminho("casos.xlsx")};
    for (const QString &arquivo : arquivos)
        grades::gravaGradeDeCasos(arquivo);
    const auto livros = leitores::leComLibreOffice(arquivos);
    for (const QString &arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        const leitores::Livro &livro = livros.at(arquivo);
        grades::confereGradeDeCasos(livro, Leitor::LibreOffice);
        confereLargurasProporcionais(livro.abas.at(0));
    }
}

TEST_F(PlanilhaLibreOffice, variasAbasETextosLongos) {
    QStringList arquivos;
    const QString longo = QString(32767, QChar(u'é'));
    const QString longoUtf16 = QString(32767, QChar(0x20AC));
    for (const char *nome : {"abas.xls", "abas.xlsx"}) {
        arquivos << caminho(nome);
        auto escritor = criaEscritorPlanilha(arquivos.last());
        grades::gravaGrade(*escritor, "Pedidos_xls", 5, 10);
        escritor->novaAba("Sem dados");
        escritor->novaAba("Clientes – ção");
        escritor->escreveLinha({Celula::texto(longo)});
        escritor->escreveLinha({Celula::texto(longoUtf16)});
        escritor->conclui();
    }
    const auto livros = leitores::leComLibreOffice(arquivos);
    for (const QString &arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        const leitores::Livro &livro = livros.at(arquivo);
        ASSERT_EQ(livro.nomes(), (QStringList{"Pedidos_xls", "Sem dados", "Clientes – ção"}));
        for (int l = 0; l < 5; ++l)
            grades::confereLinhaDaGrade(livro.abas.at(0), l, 10, Leitor::LibreOffice);
        EXPECT_TRUE(livro.abas.at(0).celula(5, 0).isEmpty());
        EXPECT_TRUE(livro.abas.at(1).celulas().isEmpty());
        EXPECT_TRUE(livro.abas.at(2).celula(0, 0).value("valor").toString() == longo);
        EXPECT_TRUE(livro.abas.at(2).celula(1, 0).value("valor").toString() == longoUtf16);
    }
}
