// The JSON of the batch lists written row by row must be the very text of the whole-table form.
#include "platform/saida/Saida.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Writes the table through escreveTabelaJson, which fetches each row by index through the lambda
// and writes to a FILE*, then reads the file back so the caller compares the exact bytes against
// the whole-table text.
std::string escritoPorLinhas(const TabelaSaida& tabela) {
    QTemporaryFile arquivo;
    EXPECT_TRUE(arquivo.open());
    // escreveTabelaJson needs a FILE*, so the temporary file is opened a second time by name; "wb"
    // keeps the bytes free of newline translation.
    std::FILE* saida = std::fopen(arquivo.fileName().toLocal8Bit().constData(), "wb");
    escreveTabelaJson(
        tabela.colunas, static_cast<int>(tabela.linhas.size()), [&](int i) { return tabela.linhas[i]; },
        saida);
    // fclose flushes the stdio buffer; reading before it could give a short or empty text and a
    // false mismatch.
    std::fclose(saida);
    return arquivo.readAll().toStdString();
}

// Doubles take nlohmann's shortest digits unless they are whole; the edges of each branch.
QVariantList numerosDificeis() {
    // 9e15 - 1, 9e15 and 1e16 sit next to each other so each side of the whole-number form is
    // covered. NaN, infinity and denorm_min have no plain JSON literal, so both writers must agree
    // on whatever they print. The float and the 64-bit extremes check that no type passes through
    // a lossy conversion in only one writer.
    return {0.1,
            -2.5,
            123456.789,
            1e-7,
            -0.0,
            9e15 - 1,
            9e15,
            1e16,
            -1e300,
            std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::denorm_min(),
            QVariant::fromValue(0.1f),
            std::numeric_limits<qint64>::min(),
            std::numeric_limits<quint64>::max(),
            std::numeric_limits<uint>::max(),
            -7,
            0};
}

// Every control character, the characters nlohmann escapes briefly, accents, a character beyond
// the 16-bit plane, a lone surrogate, and values that are texts only in the JSON.
QVariantList textosDificeis() {
    // The control characters are appended one unit at a time because a literal would stop at the
    // NUL; 0x7F is added after the loop.
    QString controles;
    for (char16_t c = 0; c < 0x20; ++c)
        controles += QChar(c);
    // The null QString and the empty literal are kept apart, as are the invalid QDate and the
    // years 1 and 10000. The byte array is given its length of 8 so its NUL does not end it.
    return {controles + QChar(0x7F),
            QStringLiteral("\"\\/\b\f"),
            QStringLiteral("Ação é três ü"),
            QStringLiteral("caminhão 🚚 entregue"),
            QString(QChar(0xD800)) + QStringLiteral("x"),
            QString(),
            QStringLiteral(""),
            QDate(),
            QDate(10000, 1, 1),
            QDate(1, 1, 1),
            QByteArray("\x00\xff bytes", 8),
            false};
}

// Puts each value alone in its own row of a single "VALOR" column, so a mismatch points at one
// value.
TabelaSaida colunaUnica(const QVariantList& valores) {
    TabelaSaida tabela;
    tabela.colunas << QStringLiteral("VALOR");
    for (const QVariant& valor : valores)
        tabela.linhas.append(QVariantList{valor});
    return tabela;
}

TEST(TabelaJsonPorLinhas, MesmoTextoQueATabelaInteira) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a writer that went through
    // double would change its last digit.
    const QVariantList variada{QVariant(),
                               42,
                               qint64(9007199254740993LL),
                               2.5,
                               3.0,
                               QStringLiteral("Açougue \"São João\"\n\tFilhos\\"),
                               QString(QChar(0x1B)) + QStringLiteral("[31m"),
                               QDate(2026, 3, 2),
                               QDateTime(QDate(2026, 3, 2), QTime(8, 5, 9)),
                               true};
    QStringList colunas;
    for (int i = 0; i < variada.size(); ++i)
        colunas << QStringLiteral("COLUNA_%1").arg(i);
    // The cases cover no rows, a row of nulls after two full rows, rows with no columns, a quote
    // in a column name, and a row shorter than its column list.
    const struct Caso {
        const char* nome;
        TabelaSaida tabela;
    } casos[] = {
        {"sem linhas", TabelaSaida{colunas, {}, {}}},
        {"uma linha", TabelaSaida{colunas, {variada}, {}}},
        {"várias linhas", TabelaSaida{colunas, {variada, variada, QVariantList(variada.size())}, {}}},
        {"sem colunas", TabelaSaida{{}, {QVariantList{}, QVariantList{}}, {}}},
        {"nome de coluna com aspas", TabelaSaida{{QStringLiteral("A\"B")}, {{1}}, {}}},
        {"números de todo tipo", colunaUnica(numerosDificeis())},
        {"textos de todo tipo", colunaUnica(textosDificeis())},
        {"linha mais curta que as colunas",
         TabelaSaida{{QStringLiteral("A"), QStringLiteral("B")}, {{1}}, {}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The whole texts are compared, so any difference in spacing, escaping or separators fails
        // the case named by SCOPED_TRACE.
        EXPECT_EQ(escritoPorLinhas(caso.tabela), tabelaJson(caso.tabela));
    }
}

} // namespace
