// A process killed in the middle of an import leaves the base as it was: the import runs in a
// child process that sends itself SIGKILL at a given line, then the base is read again.
#include "tests/importacao/BaseImportacao.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

using namespace dados_importacao;

namespace {

struct CasoMorte {
    const char* layout;
    const char* arquivo;
    int linha; // the child dies when the import reaches this line
};

class ImportacaoInterrompida : public TesteImportacao {
protected:
    // Runs the helper; returns its exit status and output.
    struct Execucao {
        QProcess::ExitStatus status;
        int codigo;
        QString saida;
    };
    Execucao executaAuxiliar(const CasoMorte& caso, int mataApos) {
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ZERIX_IMPORTACAO_MATA_APOS"), QString::number(mataApos));
        processo.setProcessEnvironment(ambiente);
        const EnderecoBase& endereco = base().endereco();
        QStringList argumentos;
        if (endereco.postgres())
            argumentos << QStringLiteral("--pg") << endereco.conexaoPostgres;
        else
            argumentos << QStringLiteral("--base") << endereco.pastaSqlite;
        argumentos << QStringLiteral("--empresa") << QString::number(kEmpresa) << QStringLiteral("--layout")
                   << QString::fromLatin1(caso.layout) << QStringLiteral("--arquivo")
                   << arquivo(QString::fromLatin1(caso.arquivo));
        processo.start(QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/importacao_rotas_auxiliar")),
                       argumentos);
        if (!processo.waitForFinished(120000))
            throw std::runtime_error("o processo auxiliar não terminou");
        return {processo.exitStatus(), processo.exitCode(),
                QString::fromUtf8(processo.readAllStandardOutput() + processo.readAllStandardError())};
    }
};

TEST_P(ImportacaoInterrompida, KilledImportLeavesNothingAndTheBaseStaysUsable) {
    const CasoMorte casos[] = {
        {"pathfind", "pathfind_padrao.txt", 2},  // first order linked
        {"pathfind", "pathfind_padrao.txt", 7},  // every line done, before the commit
        {"pathfind-monitorado", "pathfind_monitorado.txt", 4},
        {"roadnet", "roadnet.txt", 3},
    };
    for (const CasoMorte& caso : casos) {
        SCOPED_TRACE(std::string(caso.arquivo) + " linha " + std::to_string(caso.linha));
        const auto antes = fotografia(banco());
        const Execucao morta = executaAuxiliar(caso, caso.linha);
        EXPECT_EQ(morta.status, QProcess::CrashExit) << morta.saida.toStdString();
        EXPECT_FALSE(morta.saida.contains(QStringLiteral("RESULTADO"))) << morta.saida.toStdString();
        const auto depois = fotografia(banco());
        for (const auto& [tabela, linhasAntes] : antes)
            EXPECT_EQ(depois.at(tabela), linhasAntes) << tabela.toStdString();
    }
    // Nothing was left locked or half-written: the same file imports in full afterwards.
    const Execucao inteira = executaAuxiliar(casos[0], 0);
    EXPECT_EQ(inteira.status, QProcess::NormalExit);
    EXPECT_EQ(inteira.codigo, 0) << inteira.saida.toStdString();
    EXPECT_TRUE(inteira.saida.contains(QStringLiteral("INFO: Arquivo importado com sucesso!"))) << inteira.saida.toStdString();
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 1);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"), 4);
}

ZERIX_EM_TODOS_OS_BANCOS(ImportacaoInterrompida);

} // namespace
