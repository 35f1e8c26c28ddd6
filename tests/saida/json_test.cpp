// The JSON of the batch lists written row by row must be the very text of the whole-table form.
#include "platform/saida/Saida.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

std::string escritoPorLinhas(const TabelaSaida& tabela) {
    QTemporaryFile arquivo;
    EXPECT_TRUE(arquivo.open());
    std::FILE* saida = std::fopen(arquivo.fileName().toLocal8Bit().constData(), "wb");
    escreveTabelaJson(
        tabela.colunas, static_cast<int>(tabela.linhas.size()), [&](int i) { return tabela.linhas[i]; },
        saida);
    std::fclose(saida);
    return arquivo.readAll().toStdString();
}

TEST(TabelaJsonPorLinhas, MesmoTextoQueATabelaInteira) {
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
    const struct Caso {
        const char* nome;
        TabelaSaida tabela;
    } casos[] = {
        {"sem linhas", TabelaSaida{colunas, {}, {}}},
        {"uma linha", TabelaSaida{colunas, {variada}, {}}},
        {"várias linhas", TabelaSaida{colunas, {variada, variada, QVariantList(variada.size())}, {}}},
        {"sem colunas", TabelaSaida{{}, {QVariantList{}, QVariantList{}}, {}}},
        {"nome de coluna com aspas", TabelaSaida{{QStringLiteral("A\"B")}, {{1}}, {}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(escritoPorLinhas(caso.tabela), tabelaJson(caso.tabela));
    }
}

} // namespace
