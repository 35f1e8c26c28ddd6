// Where the console says files went (the question after Generate, grid export and initial loads)
// and how a file that cannot be read or written is explained: in Portuguese, a missing folder
// named as such.
#include "platform/ErroSistema.h"
#include "platform/interacao/ArquivosGravados.h"
#include "platform/interacao/InteracaoQt.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "platform/planilha/planilha.h"
#include "routing/SaidaRemessa.h"

#include "platform/Erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// Failures print the texts themselves.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// Runs the action and returns the text mensagemDe gives for any std::exception it throws; when
// nothing throws it returns "<nenhum erro>", so an equality check against an expected message
// fails showing that no error came. Exceptions not derived from std::exception pass through.
QString mensagemDoErro(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& erro) {
        return mensagemDe(erro);
    }
    return QStringLiteral("<nenhum erro>");
}

TEST(ArquivosGravados, UmaPerguntaComAPastaEOsNomes) {
    const QString pasta = QStringLiteral("/tmp/exportacao");
    // One file gives the singular caption, several the plural; the caption names /tmp/exportacao,
    // files inside it appear by name and the one outside it (c.txt) keeps its full path; an
    // opening text goes first, followed by a blank line.
    const QList<std::tuple<QStringList, QString, QString>> casos{
        {{pasta + "/REMESSA_PEDIDO-01-12-2026.txt"},
         {},
         "Arquivo gravado em /tmp/exportacao:\nREMESSA_PEDIDO-01-12-2026.txt\n\nAbrir a pasta?"},
        {{pasta + "/a.txt", pasta + "/b.txt", "/tmp/outra/c.txt"},
         {},
         "Arquivos gravados em /tmp/exportacao:\na.txt\nb.txt\n/tmp/outra/c.txt\n\nAbrir a pasta?"},
        {{pasta + "/lista.xlsx"},
         "Exportação do grid concluída.",
         "Exportação do grid concluída.\n\nArquivo gravado em /tmp/exportacao:\nlista.xlsx\n\nAbrir a "
         "pasta?"},
    };
    for (const auto& [arquivos, abertura, esperado] : casos)
        EXPECT_EQ(TextoArquivosGravados(arquivos, abertura), esperado);
}

TEST(ArquivosGravados, SimAbreAPastaNaoAbreNadaSemArquivoNemPergunta) {
    // Answers are consumed in order: the first file's question gets Yes and opens its folder, the
    // second gets No and opens nothing, and the empty list asks nothing at all, so two messages in
    // total.
    InteracaoRoteirizada interacao;
    interacao.respondeSim(true);
    interacao.respondeSim(false);
    MostraArquivosGravados(interacao, {QStringLiteral("/tmp/exportacao/a.txt")});
    MostraArquivosGravados(interacao, {QStringLiteral("/tmp/exportacao/b.txt")});
    MostraArquivosGravados(interacao, {});
    EXPECT_EQ(interacao.abertos(), QStringList{QStringLiteral("/tmp/exportacao")});
    EXPECT_EQ(interacao.mensagens().size(), 2);
}

// Where a file dialog opens: the export folder the caller passes, or the folder used last when
// the export folder is not set or is gone.
TEST(PastaDoDialogo, PastaDeExportacaoQuandoExisteSenaoAUltimaUsada) {
    QTemporaryDir exportacao;
    ASSERT_TRUE(exportacao.isValid());
    const QString ultima = QStringLiteral("/tmp/ultima-usada");
    // An existing folder is kept; a folder that is gone, an empty path and a path of only blanks
    // all fall back to the last folder used.
    const QList<std::pair<QString, QString>> casos{
        {exportacao.path(), exportacao.path()},
        {exportacao.filePath(QStringLiteral("sumiu")), ultima},
        {QString(), ultima},
        {QStringLiteral("   "), ultima},
    };
    for (const auto& [pedida, esperada] : casos)
        EXPECT_EQ(InteracaoQt::pastaInicial(pedida, ultima), esperada) << pedida.toStdString();
}

TEST(ErroDeArquivo, PastaInexistenteEOutrosMotivosEmPortugues) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString semPasta = pasta.filePath(QStringLiteral("nao-existe/arquivo.txt"));
    const QString naPasta = pasta.filePath(QStringLiteral("arquivo.txt"));
    // The system texts come from strerror, so the expectations hold in whatever language the C
    // library reports.
    const QString naoEncontrado = QString::fromLocal8Bit(std::strerror(ENOENT));
    // ENOENT is told apart by the path: parent folder missing, file missing in an existing folder,
    // or no path at all; other known codes map to fixed words, and an unknown text is quoted
    // inside "erro do sistema".
    const QList<std::tuple<QString, QString, QString>> casos{
        {semPasta, naoEncontrado, QStringLiteral("pasta inexistente")},
        {naPasta, naoEncontrado, QStringLiteral("arquivo inexistente")},
        {QString(), naoEncontrado, QStringLiteral("arquivo ou pasta não encontrado")},
        {semPasta, QString::fromLocal8Bit(std::strerror(ENOSPC)), QStringLiteral("disco cheio")},
        {naPasta, QString::fromLocal8Bit(std::strerror(EACCES)), QStringLiteral("permissão negada")},
        {naPasta, QStringLiteral("Odd failure"), QStringLiteral("erro do sistema (Odd failure)")},
    };
    for (const auto& [caminho, sistema, esperado] : casos)
        EXPECT_EQ(DescricaoErroArquivo(caminho, sistema), esperado) << sistema.toStdString();
    EXPECT_EQ(DescricaoErroSistema(ENOSPC), QStringLiteral("disco cheio"));
    EXPECT_EQ(DescricaoErroSistema(EACCES), QStringLiteral("permissão negada"));
}

// Regression: a routing file or a workbook aimed at a folder that is gone was explained by the
// system's English text ("No such file or directory").
TEST(ErroDeArquivo, GravarNumaPastaQueNaoExisteDizPastaInexistente) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString texto = pasta.filePath(QStringLiteral("sumiu/REMESSA_PEDIDO-01-12-2026.txt"));
    // Constructing ArquivoTextoRemessa is enough to raise the error, since it creates the file at
    // once.
    EXPECT_EQ(mensagemDoErro([&] { ArquivoTextoRemessa arquivo(texto); }),
              QStringLiteral("Não foi possível criar o arquivo %1: pasta inexistente").arg(texto));

    const QString planilha = pasta.filePath(QStringLiteral("sumiu/Pedidos.xlsx"));
    const QString mensagem = mensagemDoErro([&] { zerix::planilha::criaEscritorPlanilha(planilha); });
    // Only the start and end of the workbook message are fixed; what lies between is not checked,
    // apart from the absence of the system's English text.
    EXPECT_TRUE(
        mensagem.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(planilha)))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("(pasta inexistente)"))) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("No such file"))) << mensagem.toStdString();
}

} // namespace
