// The stand-in host's command line, run as a child process.
#include "tests/comum/BaseTeste.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// codigo stays -1 when the process did not exit normally, so a crash never passes as exit code 1
// or 2.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
};

// Runs the zerix binary found under ZERIX_BINARIOS with the given environment, waiting up to 60 s.
// stdout and stderr are decoded as UTF-8.
Resultado zerix(const QStringList& argumentos, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + "/bin/zerix", argumentos);
    processo.waitForFinished(60000);
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
}

class Zerix : public ::testing::Test {
protected:
    // Each test starts from a fresh base created by init inside pasta_. The QTemporaryDir removes
    // it when the fixture is destroyed.
    void SetUp() override {
        base_ = pasta_.filePath("base");
        ASSERT_EQ(zerix({"--base", base_, "init"}).codigo, 0);
    }
    QTemporaryDir pasta_;
    QString base_;
};

TEST_F(Zerix, InitRefusesABaseThatAlreadyExists) {
    // SetUp already ran init on base_, so this second init must fail with exit 1.
    const Resultado r = zerix({"--base", base_, "init"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains("já contém uma base do Zerix")) << r.erros.toStdString();
}

TEST_F(Zerix, AFolderThatIsNotABaseIsRefusedAndNothingIsCreated) {
    const QString vazia = pasta_.filePath("vazia");
    const Resultado r = zerix({"--base", vazia, "sql", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("não contém uma base do Zerix"))) << r.erros.toStdString();
    // Refusing a path must not create the folder as a side effect.
    EXPECT_FALSE(QDir(vazia).exists());

    // Files that are not a host base: refused, and not turned into one.
    QDir().mkpath(vazia);
    // A file with the base's name but arbitrary content must still be refused, with an "ERRO: "
    // prefix on stderr.
    QFile lixo(vazia + "/ZERIX_BASE.db");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é um banco");
    lixo.close();
    const Resultado r2 = zerix({"--base", vazia, "sql", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r2.codigo, 1);
    EXPECT_TRUE(r2.erros.startsWith("ERRO: ")) << r2.erros.toStdString();
}

TEST_F(Zerix, SqlPrintsRowsAsJsonWithNumbersAsNumbers) {
    ASSERT_EQ(zerix({"--base", base_, "sql",
                     "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Açúcar & Cia')"})
                  .codigo,
              0);
    const Resultado r = zerix({"--base", base_, "sql", "--json",
                               "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, 2.5 VALOR FROM ZERIX_FIS.EMPRESA"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QJsonArray linhas = QJsonDocument::fromJson(r.saida.toUtf8()).array();
    ASSERT_EQ(linhas.size(), 1);
    const QJsonObject linha = linhas[0].toObject();
    EXPECT_EQ(linha.keys(), (QStringList{"CODIGO_EMPRESA", "RAZAO_SOCIAL", "VALOR"}));
    // Numbers come out as JSON numbers (isDouble), not as strings, and accented text survives
    // UTF-8 both ways.
    EXPECT_TRUE(linha["CODIGO_EMPRESA"].isDouble());
    EXPECT_EQ(linha["CODIGO_EMPRESA"].toInt(), 3);
    EXPECT_EQ(linha["RAZAO_SOCIAL"].toString(), QStringLiteral("Açúcar & Cia"));
    EXPECT_EQ(linha["VALOR"].toDouble(), 2.5);
}

TEST_F(Zerix, AFailingStatementPrintsTheDatabaseMessage) {
    const Resultado r = zerix({"--base", base_, "sql", "SELECT * FROM ZERIX_VEN.NAO_EXISTE"});
    EXPECT_EQ(r.codigo, 1);
    // Case-insensitive, so the test passes whether the database reports the name in upper or lower
    // case.
    EXPECT_TRUE(r.erros.contains("NAO_EXISTE", Qt::CaseInsensitive)) << r.erros.toStdString();
}

TEST_F(Zerix, AFailingScriptIsRolledBackWhole) {
    QFile script(pasta_.filePath("script.sql"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A');\n"
                 "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'B');\n"
                 "INSERT INTO ZERIX_FIS.NAO_EXISTE VALUES (1);\n");
    script.close();
    // The third statement fails. A count of 0 afterwards shows that the first two inserts were
    // undone too.
    EXPECT_EQ(zerix({"--base", base_, "sql", "-f", script.fileName()}).codigo, 1);
    const Resultado r = zerix({"--base", base_, "sql", "--json", "SELECT COUNT(*) N FROM ZERIX_FIS.EMPRESA"});
    EXPECT_EQ(QJsonDocument::fromJson(r.saida.toUtf8()).array()[0].toObject()["N"].toInt(), 0);
}

TEST_F(Zerix, WrongUsageExitsWithTwo) {
    const QList<QStringList> usos{
        {"--base", base_, "console", "--opcao-errada"},
        {"--base", base_, "comando-que-nao-existe"},
        {"--base", base_, "sql"},
        {"--base"},
        {"--base", base_, "console", "--empresa", "abc"},
    };
    // Every usage error exits 2, apart from the 1 used for failures at run time. A non-numeric
    // --empresa counts as a usage error.
    for (const QStringList& uso : usos)
        EXPECT_EQ(zerix(uso).codigo, 2) << uso.join(' ').toStdString();
    const Resultado ajuda = zerix({"--help"});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(ajuda.saida.startsWith("Uso: zerix")) << ajuda.saida.toStdString();
}

// Regression: with no display, "zerix --no-such-option" aborted in Qt's platform set-up (exit 134)
// instead of printing the usage. Nothing that needs no window may need a display.
TEST_F(Zerix, WithoutADisplayUsageHelpAndBatchCommandsStillWork) {
    // Removing every display variable reproduces a machine with no screen.
    QProcessEnvironment semTela = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        semTela.remove(QString::fromLatin1(variavel));
    struct Caso {
        QStringList argumentos;
        int codigo;
        bool uso; // the usage text on the error output
    };
    // An unknown command exits 2 without printing the usage text. The console alone needs a
    // window, and it must fail with 1 rather than abort.
    const QList<Caso> casos{
        {{"--no-such-option"}, 2, true},
        {{"--base", base_, "console", "--opcao-errada"}, 2, true},
        {{"--base", base_, "--empresa", "abc"}, 2, true},
        {{"--base", base_, "comando-que-nao-existe"}, 2, false},
        {{"--base", base_, "sql", "SELECT 1 AS UM"}, 0, false},
        {{"--base", base_, "--desvio-relogio", "10801", "qualquer-acao"}, 1, false}, // the library's own refusal
        {{"--base", base_}, 1, false}, // the console itself needs a window: a plain error, no abort
    };
    for (const Caso& caso : casos) {
        const Resultado r = zerix(caso.argumentos, semTela);
        EXPECT_EQ(r.codigo, caso.codigo) << caso.argumentos.join(' ').toStdString() << "\n" << r.erros.toStdString();
        if (caso.uso) {
            EXPECT_TRUE(r.erros.contains("Uso: zerix")) << r.erros.toStdString();
        }
    }
    const Resultado ajuda = zerix({"--help"}, semTela);
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(ajuda.saida.startsWith("Uso: zerix"));
}

TEST_F(Zerix, BatchActionsRefuseToRunWhenTheClocksDisagree) {
    // qualquer-acao is no known command, yet it exits 1 and not 2 as comando-que-nao-existe does.
    // So the clock check runs before the action is looked up.
    const Resultado r = zerix({"--base", base_, "--desvio-relogio", "10801", "qualquer-acao"});
    EXPECT_EQ(r.codigo, 1);
    // The warning goes to stdout and is the only output.
    EXPECT_EQ(r.saida, QStringLiteral("AVISO: Data/hora do servidor é muito diferente do computador local.\n"));
}

} // namespace
