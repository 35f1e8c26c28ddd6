// A full-height .xls grid: more than 109 FAT sectors, so the compound file needs DIFAT sectors,
// and the last row Excel 97-2003 allows (index 65,535).

#include "platform/planilha/planilha.h"
#include "tests/planilha/grades.h"
#include "tests/planilha/leitores.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace zerix::planilha;
using grades::Leitor;

namespace {

// Every row that .xls allows, so the last row is 65,535.
constexpr int kLinhas = 65536;
constexpr int kColunas = 20;
// The readers list only the first and last 3 rows, and confereGrade checks cells in exactly those
// rows.
constexpr int kAmostra = 3;

struct CabecalhoComposto {
    quint32 setoresFat;
    quint32 setoresDifat;
};

// An unopenable file yields zeros, so the FAT and DIFAT checks fail instead of the test crashing.
CabecalhoComposto leCabecalho(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    const QByteArray h = f.read(512);
    // Little-endian 32-bit header fields that hold the FAT and DIFAT sector counts.
    return {qFromLittleEndian<quint32>(h.constData() + 0x2C),
            qFromLittleEndian<quint32>(h.constData() + 0x48)};
}

class PlanilhaGrande : public ::testing::Test {
protected:
    // The 65,536-row workbook is written once and shared by every test; dir_ lives on the heap so
    // the file outlasts each test and goes away in TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        arquivo_ = dir_->filePath("grade.xls");
        auto escritor = criaEscritorPlanilha(arquivo_);
        grades::gravaGrade(*escritor, "Grade completa", kLinhas, kColunas);
        escritor->conclui();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static void confereGrade(const leitores::Livro &livro, Leitor leitor) {
        ASSERT_EQ(livro.nomes(), QStringList{"Grade completa"});
        const leitores::Aba &aba = livro.abas.at(0);
        EXPECT_EQ(aba.linhas(), kLinhas);
        EXPECT_EQ(aba.colunas(), kColunas);
        const grades::ResumoGrade esperado = grades::resumoDaGrade(kLinhas, kColunas);
        EXPECT_EQ(aba.contagem("numero"), esperado.numeros);
        EXPECT_EQ(aba.contagem("texto"), esperado.textos);
        EXPECT_EQ(aba.contagem("data"), esperado.datas);
        // Relative tolerance: 1e-12 of the expected sum.
        EXPECT_NEAR(aba.soma(), esperado.soma, esperado.soma * 1e-12);
        for (int l = 0; l < kAmostra; ++l)
            grades::confereLinhaDaGrade(aba, l, kColunas, leitor);
        // Rows 65,533 to 65,535, the end of the sheet.
        for (int l = kLinhas - kAmostra; l < kLinhas; ++l)
            grades::confereLinhaDaGrade(aba, l, kColunas, leitor);
    }

    static QTemporaryDir *dir_;
    static QString arquivo_;
};

QTemporaryDir *PlanilhaGrande::dir_ = nullptr;
QString PlanilhaGrande::arquivo_;

} // namespace

TEST_F(PlanilhaGrande, arquivoPrecisaDeSetoresDifat) {
    const CabecalhoComposto cabecalho = leCabecalho(arquivo_);
    // Example: 200 FAT sectors map at most 200 × 128 sectors of 512 bytes, so the file must be at
    // most 13,107,712 bytes and more than 13,041,664.
    EXPECT_GT(cabecalho.setoresFat, 109u);
    EXPECT_GE(cabecalho.setoresDifat, 2u); // a chain of DIFAT sectors, not just one
    // Every sector the FAT describes is in the file: header + 128 sectors per FAT sector at most.
    EXPECT_LE(QFileInfo(arquivo_).size(), 512 + qint64(cabecalho.setoresFat) * 128 * 512);
    EXPECT_GT(QFileInfo(arquivo_).size(), 512 + qint64(cabecalho.setoresFat - 1) * 128 * 512);
}

TEST_F(PlanilhaGrande, indiceDaTabelaDeStringsApontaParaAsStrings) {
    // 66,555 strings: more than 128 buckets of 8, so each bucket holds several marks' worth.
    const QJsonObject extsst = leitores::verificaExtsst(arquivo_);
    EXPECT_EQ(extsst.value("strings").toInt(), 1000 + (kLinhas - 1) + kColunas);
    // With at most 128 buckets, 66,555 strings need a stride of at least 520.
    EXPECT_GT(extsst.value("dsst").toInt(), 8);
    EXPECT_LE(extsst.value("baldes").toInt(), 128);
    EXPECT_TRUE(extsst.value("erros").toArray().isEmpty()) << QJsonDocument(extsst).toJson().toStdString();
}

TEST_F(PlanilhaGrande, lidaPeloXlrdAteAUltimaLinha) {
    confereGrade(leitores::leComXlrd(arquivo_, kAmostra), Leitor::Xlrd);
}

TEST_F(PlanilhaGrande, lidaPeloFreexlAteAUltimaLinha) {
    confereGrade(leitores::leComFreexl(arquivo_, kAmostra), Leitor::Freexl);
}

TEST_F(PlanilhaGrande, abertaPeloLibreOfficeAteAUltimaLinha) {
    if (!leitores::libreOfficeDisponivel())
        GTEST_SKIP() << "soffice não está instalado (pacote libreoffice-calc-nogui)";
    const QJsonObject csv = leitores::leCsvComLibreOffice(arquivo_, kAmostra);
    ASSERT_EQ(csv.value("linhas").toInt(), kLinhas);
    const QJsonObject amostra = csv.value("amostra").toObject();
    // The same rows kAmostra = 3 selects; a row missing from the sample gives an empty array and
    // fails the size assertion.
    for (int l : {0, 1, 2, kLinhas - 3, kLinhas - 2, kLinhas - 1}) {
        SCOPED_TRACE(l);
        const QJsonArray linha = amostra.value(QString::number(l)).toArray();
        ASSERT_EQ(linha.size(), kColunas);
        for (int c = 0; c < kColunas; ++c) {
            SCOPED_TRACE(c);
            const Celula celula = grades::celulaDaGrade(l, c);
            const QString exibido = linha.at(c).toString();
            switch (celula.tipo()) {
            case Celula::Tipo::Numero: // Calc shows at most 15 significant digits
                // Relative tolerance 1e-13 of the value.
                EXPECT_NEAR(exibido.toDouble(), celula.valorNumero(),
                            std::fabs(celula.valorNumero()) * 1e-13);
                break;
            case Celula::Tipo::Data:
                EXPECT_EQ(exibido, celula.valorData().toString("dd/MM/yyyy"));
                break;
            default:
                EXPECT_EQ(exibido, celula.valorTexto());
                break;
            }
        }
    }
}
