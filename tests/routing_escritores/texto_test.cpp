#include "routing/TextoRemessa.h"

#include "platform/texto/windows1252.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

struct CasoCampo {
    QString valor;
    char tipo;
    int largura;
    QString esperado;
};

class FormataCampoTeste : public ::testing::TestWithParam<CasoCampo> {};

TEST_P(FormataCampoTeste, PreencheECorta) {
    const CasoCampo& caso = GetParam();
    EXPECT_EQ(FormataCampo(caso.valor, QLatin1Char(caso.tipo), caso.largura), caso.esperado);
}

// The file's lines are built straight into bytes: each field must be what FormataCampo gives,
// as Windows-1252 writes it.
TEST_P(FormataCampoTeste, LinhaDoArquivoGravaOMesmoCampo) {
    const CasoCampo& caso = GetParam();
    LinhaArquivo linha;
    linha.texto(u"|").campo(caso.valor, QLatin1Char(caso.tipo), caso.largura).texto(u"|");
    EXPECT_EQ(linha.bytes(), "|" + zerix::texto::paraWindows1252(caso.esperado) + "|");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FormataCampoTeste,
    ::testing::Values(CasoCampo{"abc", 'A', 5, "abc  "},         // text filled with blanks on the right
                      CasoCampo{"  abc\t\r\n", 'A', 5, "abc  "}, // blanks and control characters trimmed
                      CasoCampo{QString(QChar(1)) + "ab" + QChar(0x1f), 'A', 4, "ab  "},
                      CasoCampo{"12", 'N', 5, "00012"}, // numbers filled with zeros on the left
                      CasoCampo{" 1.50 ", 'N', 7, "0001.50"},
                      CasoCampo{"1234567.89", 'N', 9,
                                "1234567.8"}, // too long: right-hand end lost, numbers too
                      CasoCampo{"abcdef", 'A', 3, "abc"},
                      CasoCampo{"123", 'N', 3, "123"},    // already as wide: unchanged
                      CasoCampo{"", 'N', 4, "0000"},      // empty numeric: zeros
                      CasoCampo{"", 'A', 3, "   "},       // empty text: blanks
                      CasoCampo{"   ", 'N', 3, "000"},    // a blank filler of kind N: zeros
                      CasoCampo{"a  b", 'A', 5, "a  b "}, // inner blanks stay
                      CasoCampo{"xyz", 'X', 2, "xy"},     // other kinds are only cut
                      // a character outside the BMP is one character wide, as the file writes it
                      CasoCampo{QString::fromUtf8("a\xF0\x9F\x98\x80"), 'A', 4,
                                QString::fromUtf8("a\xF0\x9F\x98\x80  ")},
                      CasoCampo{QString::fromUtf8("ab\xF0\x9F\x98\x80"), 'A', 2, "ab"},
                      CasoCampo{QString::fromUtf8("\xF0\x9F\x98\x80"), 'N', 3,
                                QString::fromUtf8("00\xF0\x9F\x98\x80")}));

TEST(LinhaArquivoTeste, GravaEmWindows1252ComControlesComoBrancos) {
    LinhaArquivo linha;
    linha.campo(QStringLiteral("São José €"), QLatin1Char('A'), 12)
        .texto(QStringLiteral("a\tb") + QChar(0x85) + QChar(0x2028) + QChar(0x4E2D))
        .enchimento(QLatin1Char('N'), 3)
        .enchimento(QLatin1Char('A'), 2);
    EXPECT_EQ(linha.bytes(), QByteArray("S\xE3o Jos\xE9 \x80  a b  ?000  "));
    linha.limpa();
    EXPECT_TRUE(linha.bytes().isEmpty());
    linha.campo(u"7", QLatin1Char('N'), 2);
    EXPECT_EQ(linha.bytes(), QByteArray("07"));
}

// Regression: the line was encoded whole, so a stray half of a surrogate pair ending one field and
// another starting the next became a single "?" and the line lost a byte of its fixed width.
TEST(LinhaArquivoTeste, MetadesDeParesEmCamposVizinhosNaoEncurtamALinha) {
    LinhaArquivo linha;
    linha.campo(QStringLiteral("a") + QChar(0xD83D), QLatin1Char('A'), 2)
        .campo(QString(QChar(0xDE00)) + QStringLiteral("b"), QLatin1Char('A'), 2);
    EXPECT_EQ(linha.bytes(), QByteArray("a??b"));
}

struct CasoLimpeza {
    QString valor;
    bool removeSimbolos;
    QString esperado;
};

class LimpaTextoTeste : public ::testing::TestWithParam<CasoLimpeza> {};

TEST_P(LimpaTextoTeste, TrocaLetrasERemoveSimbolos) {
    const CasoLimpeza& caso = GetParam();
    EXPECT_EQ(LimpaTexto(caso.valor, caso.removeSimbolos), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, LimpaTextoTeste,
                         ::testing::Values(
                             // the whole letter table, in its order
                             CasoLimpeza{"áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ", true,
                                         "aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN"},
                             // letters outside the table stay
                             CasoLimpeza{"êÊîÎûÛëý", false, "êÊîÎûÛëý"},
                             // the whole deletion list
                             CasoLimpeza{"<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒªº¿®½¼ßµþýÝ", true, ""},
                             // an ampersand between blanks leaves both blanks
                             CasoLimpeza{"AÇOUGUE SÃO JOÃO & FILHOS", true, "ACOUGUE SAO JOAO  FILHOS"},
                             // the comma between street and number goes
                             CasoLimpeza{"Rua Ângelo Útil,45", true, "Rua Angelo Util45"},
                             // hyphen, full stop, slash, apostrophe and digits stay
                             CasoLimpeza{"D'Ávila-Sá 12/3.", true, "D'Avila-Sa 12/3."},
                             // without the flag only the letters change
                             CasoLimpeza{"a&b,ção", false, "a&b,cao"},
                             // a symbol outside Latin-1 goes too; other characters stay
                             CasoLimpeza{"ƒ1 ŝ€", true, "1 ŝ€"}));

TEST(EspacosTeste, DaNBrancos) {
    EXPECT_EQ(Espacos(0), QString());
    EXPECT_EQ(Espacos(3), QStringLiteral("   "));
}

TEST(TrocaCaractereTeste, TrocaTodasAsOcorrencias) {
    EXPECT_EQ(TrocaCaractere(QStringLiteral("1.234.5"), QLatin1Char('.'), QLatin1Char(',')),
              QStringLiteral("1,234,5"));
    EXPECT_EQ(TrocaCaractere(QStringLiteral("abc"), QLatin1Char('.'), QLatin1Char(',')),
              QStringLiteral("abc"));
}

struct CasoNumero {
    QVariant valor;
    int casas;
    QString esperado;
};

class NumeroMascaraTeste : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(NumeroMascaraTeste, ComoAMascaraDoBanco) {
    const CasoNumero& caso = GetParam();
    EXPECT_EQ(NumeroMascara(caso.valor, caso.casas, QLatin1Char(',')), caso.esperado)
        << caso.valor.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroMascaraTeste,
    ::testing::Values(
        CasoNumero{0.5, 2, ",50"}, // no digit before the separator below 1
        CasoNumero{1234.5, 2, "1234,50"}, CasoNumero{1234567.89, 2, "1234567,89"},
        CasoNumero{0.0, 2, "0,00"}, // zero keeps its zero
        CasoNumero{QVariant(qlonglong(0)), 3, "0,000"}, CasoNumero{QVariant(qlonglong(12000)), 2, "12000,00"},
        CasoNumero{2.675, 2, "2,68"}, // half away from zero on the decimal value
        CasoNumero{9.995, 2, "10,00"}, CasoNumero{0.005, 2, ",01"},
        CasoNumero{0.004, 2, ",00"}, // non-zero value rounded to zero: no leading zero
        CasoNumero{0.1 + 0.2, 2, ",30"}, CasoNumero{-3.5, 2, "-3,50"}, CasoNumero{-0.5, 2, "-,50"},
        CasoNumero{0.5, 3, ",500"}, CasoNumero{2.75, 3, "2,750"}, CasoNumero{1234.5678, 3, "1234,568"},
        CasoNumero{QVariant(QStringLiteral("1234.5000")), 2, "1234,50"}, // decimal text from the database
        CasoNumero{9999999999999.0, 2, "9999999999999,00"},              // 13 integer digits fit
        CasoNumero{1e14, 2, "#################"},                        // does not fit 13 integer digits
        CasoNumero{QVariant(), 2, ""}));                                 // null: empty

TEST(NumeroMascaraTeste, UsaOSeparadorPedido) {
    EXPECT_EQ(NumeroMascara(0.5, 2, QLatin1Char('.')), QStringLiteral(".50"));
    EXPECT_EQ(NumeroMascara(1234.5, 2, QLatin1Char('.')), QStringLiteral("1234.50"));
}

TEST(NumeroInteiroMascaraTeste, ArredondaParaInteiroAntes) {
    EXPECT_EQ(NumeroInteiroMascara(0.5, 2, QLatin1Char('.')), QStringLiteral("1.00"));
    EXPECT_EQ(NumeroInteiroMascara(2.4, 2, QLatin1Char('.')), QStringLiteral("2.00"));
    EXPECT_EQ(NumeroInteiroMascara(0.4, 2, QLatin1Char('.')), QStringLiteral("0.00"));
    EXPECT_EQ(NumeroInteiroMascara(7.5, 2, QLatin1Char('.')), QStringLiteral("8.00"));
    EXPECT_EQ(NumeroInteiroMascara(QVariant(), 2, QLatin1Char('.')), QString());
}

TEST(NumeroMilharTresCasasTeste, PadraoBrasileiro) {
    EXPECT_EQ(NumeroMilharTresCasas(0.0), QStringLiteral("0,000"));
    EXPECT_EQ(NumeroMilharTresCasas(QVariant()), QStringLiteral("0,000"));
    EXPECT_EQ(NumeroMilharTresCasas(0.5), QStringLiteral("0,500"));
    EXPECT_EQ(NumeroMilharTresCasas(1234.5), QStringLiteral("1.234,500"));
    EXPECT_EQ(NumeroMilharTresCasas(1234567.8915), QStringLiteral("1.234.567,892"));
    EXPECT_EQ(NumeroMilharTresCasas(999.9995), QStringLiteral("1.000,000"));
    EXPECT_EQ(NumeroMilharTresCasas(-1234.5), QStringLiteral("-1.234,500"));
}

TEST(TextoValorTeste, ComoOCampoTexto) {
    EXPECT_EQ(TextoValor(QVariant()), QString());
    EXPECT_EQ(TextoValor(QStringLiteral(" abc ")), QStringLiteral(" abc "));
    EXPECT_EQ(TextoValor(QVariant(qlonglong(123))), QStringLiteral("123"));
    EXPECT_EQ(TextoValor(123.0), QStringLiteral("123"));
    EXPECT_EQ(TextoValor(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(TextoValor(0.25), QStringLiteral("0,25"));
}

// Regression: number texts must not follow the machine's locale (an English or German
// workstation would otherwise write other separators into the routing files).
TEST(NumerosTeste, IndependemDoLocalDaMaquina) {
    const QLocale anterior;
    for (const QLocale& local :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(local);
        std::setlocale(LC_ALL, local.name().toLatin1() + ".UTF-8");
        EXPECT_EQ(NumeroMascara(1234.5, 2, QLatin1Char('.')), QStringLiteral("1234.50"));
        EXPECT_EQ(NumeroMilharTresCasas(1234.5), QStringLiteral("1.234,500"));
        EXPECT_EQ(TextoValor(1.5), QStringLiteral("1,5"));
    }
    QLocale::setDefault(anterior);
    std::setlocale(LC_ALL, "C");
}

} // namespace
