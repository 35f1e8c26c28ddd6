// Connection parameters handed over by the host, the stand-alone connection's company, the
// grid translation file.
#include "host/SessaoHost.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Empty fixture over TesteComBase. ZERIX_EM_TODOS_OS_BANCOS instantiates it below.
class ParametrosSessao : public TesteComBase {};

TEST_P(ParametrosSessao, AreReadInNValueOrderWithThePrefixRemovedAndConsumed) {
    // Output follows N_VALUE (1, 2, 3), not insertion order. Every '*BDE*' in a name is removed,
    // so '*BDE*X*BDE*Y' becomes 'XY'. 'OUTRO' lacks the prefix and is neither read nor deleted.
    executa("INSERT INTO ZERIX.ZERIX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*SERVER NAME', 'srv', 2)");
    executa("INSERT INTO ZERIX.ZERIX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
    executa("INSERT INTO ZERIX.ZERIX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*X*BDE*Y', 'z', 3)");
    executa("INSERT INTO ZERIX.ZERIX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRO', 'fica', 0)");

    // Each parameter becomes NAME=C_VALUE followed by CRLF.
    EXPECT_EQ(LeParametrosSessao(banco()), QStringLiteral("LANGUAGE=3\r\nSERVER NAME=srv\r\nXY=z\r\n"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.ZERIX_SESSION WHERE NAME LIKE '*BDE*%'").toInt(), 0);
    // Reading deletes only the prefixed rows, leaving the 'OUTRO' row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.ZERIX_SESSION").toInt(), 1);
    // Consumed exactly once.
    EXPECT_EQ(LeParametrosSessao(banco()), QString());
}

TEST_P(ParametrosSessao, HostWritesThemAsDBSyncReadsThem) {
    gravaParametrosSessao(banco(), {{"LANGUAGE", "2"}, {"DEFAULT COMPANY", "4"}});
    // Parameters come back in the order they were written (LANGUAGE before DEFAULT COMPANY), not
    // sorted, so gravaParametrosSessao must record that order.
    EXPECT_EQ(LeParametrosSessao(banco()), QStringLiteral("LANGUAGE=2\r\nDEFAULT COMPANY=4\r\n"));
}

TEST_P(ParametrosSessao, AfterConnectSetsTheDefaultCompanyOrOne) {
    struct Caso {
        QStringList parametros;
        int empresa;
    };
    // A numeric DEFAULT COMPANY is used even among other parameters. A missing or non-numeric one
    // falls back to company 1.
    const Caso casos[] = {
        {{"DEFAULT COMPANY=7"}, 7},
        {{}, 1},
        {{"DEFAULT COMPANY=abc"}, 1},
        {{"LANGUAGE=2", "DEFAULT COMPANY=12"}, 12},
    };
    for (const Caso& caso : casos) {
        // Setting 99 before each case stops a company left by the previous case from satisfying
        // the expectation.
        SetEmpresa(banco(), 99);
        Database1AfterConnect(banco(), caso.parametros, QString());
        EXPECT_EQ(EmpresaSessao(banco()), caso.empresa) << caso.parametros.join(';').toStdString();
    }
}

ZERIX_EM_TODOS_OS_BANCOS(ParametrosSessao);

TEST(Parametros, IntegerFallsBackWhenMissingOrNotANumber) {
    // The default 1 is returned when the key is missing, the value is empty, or the value is not
    // an integer.
    EXPECT_EQ(parametroInteiro({"LANGUAGE=3"}, "LANGUAGE", 1), 3);
    EXPECT_EQ(parametroInteiro({"LANGUAGE=inglês"}, "LANGUAGE", 1), 1);
    EXPECT_EQ(parametroInteiro({"SERVER NAME=x"}, "LANGUAGE", 1), 1);
    EXPECT_EQ(parametroInteiro({"LANGUAGE="}, "LANGUAGE", 1), 1);
}

TEST(Localizador, LoadsTheSecondLanguageOrTheLastOne) {
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[English]\nFiltro=Filter\n[Portugu\xEAs (Brasil)]\nFiltro=Filtrar\nVazio=Sem dados\n[Espa\xF1ol]\n"
                  "Filtro=Filtrar es\n");
    arquivo.close();

    Localizador segundo;
    // The index is zero-based, so 1 selects the second section. The section name is decoded from
    // Latin-1 bytes.
    ASSERT_TRUE(segundo.carrega(arquivo.fileName(), 1));
    EXPECT_EQ(segundo.idioma(), QStringLiteral("Português (Brasil)"));
    EXPECT_EQ(segundo.texto("Vazio", "<vazio>"), "Sem dados");
    EXPECT_EQ(segundo.texto("Outro", "padrão"), "padrão");

    Localizador alem;
    // Index 5 is past the three sections, so the last one is used.
    ASSERT_TRUE(alem.carrega(arquivo.fileName(), 5));
    EXPECT_EQ(alem.texto("Filtro", "x"), "Filtrar es");

    Localizador semArquivo;
    // A missing file leaves the localizer inactive, and texto then returns the default given.
    EXPECT_FALSE(semArquivo.carrega(pasta.filePath("nao-existe.ini"), 1));
    EXPECT_FALSE(semArquivo.ativo());
    EXPECT_EQ(semArquivo.texto("Filtro", "Filtro padrão"), "Filtro padrão");
}

TEST(Localizador, DataModuleLoadsTheFileNextToTheHostExecutable) {
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[A]\nx=a\n[B]\nx=b\n");
    arquivo.close();
    // The data module looks for traducaodevexpress.ini in the folder given. Here it picks section
    // B, the second and also the last.
    TDataModule_Library comArquivo(nullptr, pasta.path());
    EXPECT_EQ(comArquivo.cxLocalizer.texto("x", "?"), "b");
    // A folder without the file leaves the localizer inactive.
    TDataModule_Library semArquivo(nullptr, pasta.filePath("outra"));
    EXPECT_FALSE(semArquivo.cxLocalizer.ativo());
}

} // namespace
