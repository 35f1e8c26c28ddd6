// Shared routines on a real base.
#include "platform/Erro.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"

#include <QDate>

namespace {

// Empty fixture: the base comes from TesteComBase, and the ZERIX_EM_TODOS_OS_BANCOS line at the
// end of the namespace instantiates every TEST_P here.
class Rotinas : public TesteComBase {};

TEST_P(Rotinas, DataHoraServidorFollowsTheServerClockAndItsOffset) {
    const QDateTime antes = DataHoraServidor(banco());
    EXPECT_LE(std::abs(antes.secsTo(QDateTime::currentDateTime())), 2);
    // Shifting the host clock by 7200 must move DataHoraServidor about that many seconds ahead of
    // the local clock. The ±2 tolerance, like the one above, absorbs the time between the two
    // clock reads.
    base().host().defineDesvioRelogio(7200);
    const qint64 adiantado = QDateTime::currentDateTime().secsTo(DataHoraServidor(banco()));
    EXPECT_NEAR(adiantado, 7200, 2);
}

TEST_P(Rotinas, EmpresaSessaoIsTheCompanySetOnTheSession) {
    SetEmpresa(banco(), 7);
    EXPECT_EQ(EmpresaSessao(banco()), 7);
    // A second SetEmpresa must replace the first company, not keep it.
    SetEmpresa(banco(), 3);
    EXPECT_EQ(EmpresaSessao(banco()), 3);
}

TEST_P(Rotinas, UsuarioBancoNamesTheConnectedUser) {
    EXPECT_FALSE(UsuarioBanco(banco()).isEmpty());
    // Comparing with its own upper-case form passes only when UsuarioBanco already returns upper
    // case.
    EXPECT_EQ(UsuarioBanco(banco()), UsuarioBanco(banco()).toUpper());
    EXPECT_GT(CodigoUsuarioBanco(banco()), 0);
}

TEST_P(Rotinas, NomeEmpresaCoversAllMissingAndExisting) {
    executa("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (5, :nome)",
            {{":nome", QStringLiteral("Distribuidora São João Ltda")}});
    // Zero and negative codes both mean all companies and give "<Todas>". An unknown code such as
    // 99 gives an empty string, not an error.
    EXPECT_EQ(NomeEmpresa(banco(), 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(banco(), -3), "<Todas>");
    EXPECT_EQ(NomeEmpresa(banco(), 99), "");
    // The stored mixed-case name comes back fully upper-cased, accented letters included (ã
    // becomes Ã).
    EXPECT_EQ(NomeEmpresa(banco(), 5), QStringLiteral("DISTRIBUIDORA SÃO JOÃO LTDA"));
}

TEST_P(Rotinas, ProximoSequencialTrimsTheNameAndAdvances) {
    // The name carries blanks on both sides. The next call, without blanks, must return primeiro +
    // 1, so the trimmed name reaches the same sequence and each call advances it by one.
    const double primeiro = ProximoSequencial(banco(), "  ZERIX_VEN.SQ_ROMANEIO ");
    EXPECT_EQ(ProximoSequencial(banco(), "ZERIX_VEN.SQ_ROMANEIO"), primeiro + 1);
}

TEST_P(Rotinas, ProximoSequencialNamesAMisspeltSequence) {
    try {
        ProximoSequencial(banco(), " ZERIX_VEN.SQ_ROMANEI ");
        FAIL() << "a sequence that does not exist must raise";
    } catch (const Erro& erro) {
        // The message carries the trimmed name, without the blanks passed in.
        EXPECT_EQ(erro.mensagem(), QStringLiteral("Sequence ZERIX_VEN.SQ_ROMANEI não existe!"));
    }
}

TEST_P(Rotinas, GravaClausulaInPutsEachTypeInItsColumn) {
    // Clearing key 1 first keeps rows from earlier runs out of the counts below.
    LimpaClausulaIn(banco(), 1);
    // Each value goes to the column for its type: int and double to NUMERO, QDate to DATA, and
    // QString to CARACTER.
    GravaClausulaIn(banco(), 1, 42);
    GravaClausulaIn(banco(), 1, 2.5);
    GravaClausulaIn(banco(), 1, QDate(2026, 12, 15));
    GravaClausulaIn(banco(), 1, QStringLiteral("ABC-1234"));
    // Both 42 and 2.5 land in NUMERO, so the count is 2.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO IN (42, 2.5)").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1 AND DATA IS NOT NULL").toInt(), 1);
    EXPECT_EQ(valor("SELECT CARACTER FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1 AND CARACTER IS NOT NULL").toString(),
              "ABC-1234");
    // The list feeds IN sub-selects: a key emptied by LimpaClausulaIn leaves the other keys alone.
    GravaClausulaIn(banco(), 2, 7);
    LimpaClausulaIn(banco(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 2").toInt(), 1);
}

// Regression: a date went into the key list as 'yyyy-MM-dd' text and a date-time kept its time
// of day, so neither found a stored date through the list.
TEST_P(Rotinas, GravaClausulaInDateFindsTheStoredRowOfThatDay) {
    const QDate dia(2026, 12, 15);
    executa("INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA) VALUES (71, 1, :D)",
            {{":D", QDateTime(dia, QTime(0, 0))}});
    executa("INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA) VALUES (72, 1, :D)",
            {{":D", QDateTime(dia.addDays(1), QTime(0, 0))}});
    const QString porChave = QStringLiteral(
        "SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO "
        "WHERE DATA IN (SELECT DATA FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 4)");
    // The date-time key carries 14:30:05. It matches row 71, stored at midnight, only if
    // GravaClausulaIn keeps the day alone. Row 72, on the next day, must never match.
    const QList<QVariant> chaves{QVariant(dia), QVariant(QDateTime(dia, QTime(14, 30, 5)))};
    for (const QVariant& chave : chaves) {
        SCOPED_TRACE(chave.typeName());
        // Clearing key 4 on each pass stops the previous variant's row from matching as well.
        LimpaClausulaIn(banco(), 4);
        GravaClausulaIn(banco(), 4, chave);
        EXPECT_EQ(valor(porChave).toInt(), 71);
    }
}

TEST_P(Rotinas, GravaClausulaInRefusesOtherTypesBeforeWriting) {
    // The check goes by exact variant type, not by whether the value is numeric: int 42 is
    // accepted above, but qlonglong(5) and quint32(5) are refused, as are bool, a null QVariant
    // and a QStringList.
    const QList<QVariant> recusados{QVariant(true), QVariant(qlonglong(5)), QVariant(quint32(5)), QVariant(),
                                    QVariant(QStringList{"a"})};
    for (const QVariant& valorRecusado : recusados) {
        try {
            GravaClausulaIn(banco(), 3, valorRecusado);
            ADD_FAILURE() << "accepted " << valorRecusado.typeName();
        } catch (const Erro& erro) {
            EXPECT_EQ(erro.mensagem(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // No row under key 3 shows that the type is rejected before any insert takes place.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 3").toInt(), 0);
}

TEST_P(Rotinas, BuscaValorCampoBindsKeyAndExtraCondition) {
    executa("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'ALFA', 'SP')");
    executa("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (2, 'BETA', 'MG')");
    EXPECT_EQ(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2).toString(), "BETA");
    // A key with no row gives a null QVariant, not an empty string.
    EXPECT_TRUE(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 9).isNull());
    EXPECT_EQ(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1,
                              CondicaoExtra{"UF", QStringLiteral("SP")})
                  .toString(),
              "ALFA");
    // The extra condition is ANDed with the key, so key 1 with UF 'MG' finds nothing.
    EXPECT_TRUE(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1,
                                CondicaoExtra{"UF", QStringLiteral("MG")})
                    .isNull());
    // A value that looks like SQL stays a value.
    EXPECT_TRUE(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1,
                                CondicaoExtra{"UF", QStringLiteral("SP' OR '1'='1")})
                    .isNull());
    // Only the value is bound. A column name of CondicaoExtra that is not a bare column name must
    // raise Erro.
    EXPECT_THROW(BuscaValorCampo(banco(), "ZERIX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 1,
                                 CondicaoExtra{"UF = UF OR 1", QStringLiteral("SP")}),
                 Erro);
}

// Instantiates the parameterized Rotinas tests declared above.
ZERIX_EM_TODOS_OS_BANCOS(Rotinas);

TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning) {
    struct Caso {
        const char* texto;
        const char* procurado;
        const char* substituto;
        const char* esperado;
    };
    // Matches are found left to right, and scanning resumes after each replacement. So "aaa" with
    // "aa" becomes "ba", and "b" with "bb" gives "abbc" instead of growing forever. An empty
    // search text leaves the text unchanged, and matching is case-sensitive ("Abc" keeps its "A").
    const Caso casos[] = {
        {"a.b.c", ".", ",", "a,b,c"}, {"aaa", "aa", "b", "ba"},      {"abc", "", "x", "abc"},
        {"abc", "b", "bb", "abbc"},   {"Abc", "a", "x", "Abc"},      {"", "a", "b", ""},
        {"R. A & B", " & ", " E ", "R. A E B"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(SubstituiTexto(caso.texto, caso.procurado, caso.substituto), QString(caso.esperado))
            << caso.texto << " / " << caso.procurado;
}

} // namespace
