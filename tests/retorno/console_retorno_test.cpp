// The console's "Roteirizados" tab and "&Processar Retorno" on the real console form: the list
// for the console's company and period, the view button following the focused row, the details
// dialog on the focused return, undo and import through the buttons.
#include "console/RoteirizadosConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "routing/U_RoteirizadosDetalhes.h"
#include "tests/comum/BaseTeste.h"
#include "tests/retorno/DadosRetorno.h"

#include "platform/grade/GradeDados.h"
#include "plugin/U_Datamodule_Library.h"
#include "routing/RotaRomaneio.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

using namespace dados_retorno;
using namespace zerix::retorno;

// The scripted interaction, on a screen or not.
class InteracaoTeste : public InteracaoRoteirizada {
public:
    // Feeds temTela; false unless a test sets it, and only the on-screen success test does.
    bool tela = false;
    bool temTela() const override { return tela; }
};

class ConsoleRoteirizados : public TesteComBase {
protected:
    // TMPDIR is pointed at this test's temporary directory, so files the console writes out land
    // under temp.path(), which the file-button test checks by prefix. The module gets the test
    // database and the scripted interaction before any console is built from it.
    void SetUp() override {
        TesteComBase::SetUp();
        // Saved so TearDown can put the environment back for the tests that follow.
        antigoTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        preparaBase(banco(), kLayoutRoadnet);
        modulo = std::make_unique<TDataModule_Library>(nullptr);
        modulo->Database1 = banco();
        modulo->interacao = &interacao;
    }
    void TearDown() override {
        // The console is released before the module it was built from, the reverse of construction
        // order.
        console.reset();
        modulo.reset();
        // qgetenv gives empty both for an unset and an empty variable, so either case ends with
        // TMPDIR unset.
        if (antigoTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antigoTmp_);
        TesteComBase::TearDown();
    }
    // Each call replaces the previous console; the period 2024-05-01 to 2024-05-31 is what decides
    // which returns ReabreRetornos lists.
    TF_IntegracaoPedidosRoteirizacao& abreConsole() {
        console = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *modulo);
        console->FormShow();
        EXPECT_TRUE(console->selecionaEmpresa(kEmpresa));
        console->edtDataInicial->setDate(QDate(2024, 5, 1));
        console->edtDataFinal->setDate(QDate(2024, 5, 31));
        return *console;
    }
    // Grid order is kept, so the comparisons below also check the list's sort.
    QStringList idsNaGrade() {
        QStringList ids;
        for (int i = 0; i < console->cxGridRota->quantidadeRegistros(); ++i)
            ids << console->cxGridRota->texto(i, "ID_RETORNO_ROTEIRIZADOR");
        return ids;
    }

    // Always the same name, so a second call overwrites the file the first one wrote.
    QString arquivoRotas(const QByteArray& conteudo) {
        const QString caminho = temp.filePath("rotas.txt");
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        return caminho;
    }

    QTemporaryDir temp;
    InteracaoTeste interacao;
    std::unique_ptr<TDataModule_Library> modulo;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> console;

private:
    QByteArray antigoTmp_;
};

// 9003 is dated June and falls outside the period; 9002 has a null file, so with it focused the
// button is disabled and a click opens nothing, keeping the count at 1.
TEST_P(ConsoleRoteirizados, ListaDoPeriodoEBotaoDeArquivoPelaLinhaFocada) {
    insereRetorno(banco(), 9001, kEmpresa, QDateTime(QDate(2024, 5, 10), QTime(9, 0)), "rotas.txt", QByteArray("HEADER"));
    insereRetorno(banco(), 9002, kEmpresa, QDateTime(QDate(2024, 5, 11), QTime(9, 0)), "sem.txt", QVariant());
    insereRetorno(banco(), 9003, kEmpresa, QDateTime(QDate(2024, 6, 11), QTime(9, 0)), "junho.txt", QByteArray("x"));
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    c.ReabreRetornos();
    EXPECT_EQ(idsNaGrade(), (QStringList{"9001", "9002"}));

    c.cxGridRota->defineRegistroAtual(0);
    EXPECT_TRUE(c.btnVisualizarArq->isEnabled());
    c.btnVisualizarArqClick();
    ASSERT_EQ(interacao.abertos().size(), 1);
    // The file is written under a directory named zerix-retornos-... inside TMPDIR and keeps the
    // return's stored file name.
    EXPECT_TRUE(interacao.abertos()[0].startsWith(temp.path() + "/zerix-retornos-")) << interacao.abertos()[0].toStdString();
    EXPECT_TRUE(interacao.abertos()[0].endsWith("/rotas.txt"));

    c.cxGridRota->defineRegistroAtual(1);
    EXPECT_FALSE(c.btnVisualizarArq->isEnabled());
    c.btnVisualizarArqClick();
    EXPECT_EQ(interacao.abertos().size(), 1);
}

// 9001 (May 10) comes before 9010 (May 20); focusing row 0 must make the dialog show 9001 with its
// single manifest.
TEST_P(ConsoleRoteirizados, DetalhesAbremNoRetornoFocado) {
    retornoComRomaneio(banco());
    insereRetorno(banco(), 9010, kEmpresa, QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    c.ReabreRetornos();
    ASSERT_EQ(idsNaGrade(), (QStringList{"9001", "9010"}));
    c.cxGridRota->defineRegistroAtual(0);

    auto* detalhes = c.findChild<TF_RoteirizadosDetalhes*>();
    ASSERT_NE(detalhes, nullptr);
    QString rotulo;
    int romaneios = -1;
    // The zero-delay callback reads the dialog and accepts it so the click returns; if it never
    // ran, rotulo stays empty and romaneios stays -1 and both expectations fail.
    QTimer::singleShot(0, detalhes, [&] {
        rotulo = detalhes->lblRetorno->text();
        romaneios = detalhes->cxGridPedidos->quantidadeRegistros();
        detalhes->accept();
    });
    c.btnVisualizarDetalhesClick();
    EXPECT_EQ(rotulo, "Retorno: 9001");
    EXPECT_EQ(romaneios, 1);
}

TEST_P(ConsoleRoteirizados, ExcluirRotaDesfazEReabreALista) {
    retornoComRomaneio(banco());
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    c.ReabreRetornos();
    ASSERT_EQ(idsNaGrade(), QStringList{"9001"});
    // Answers yes to the confirmation; after the undo the list is reopened, and with the only
    // return gone the grid is empty.
    interacao.respondeSim(true);
    c.btnExcluirRotaClick();
    EXPECT_EQ(interacao.textos().last(), kRotaDesfeita);
    EXPECT_TRUE(idsNaGrade().isEmpty());
    // Empty grid: nothing is asked.
    interacao.limpa();
    c.btnExcluirRotaClick();
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

TEST_P(ConsoleRoteirizados, ProcessarRetornoImportaEListaONovoRetorno) {
    // Order 1001 starts on no manifest; the route line names plate ABC1234 and this order, so the
    // import can route it.
    inserePedido(banco(), 1001, kEmpresa, 0, QVariant());
    const QString caminho = temp.filePath("rotas.txt");
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("ABC1234;12,5;1;2024-05-10;1001;1\r\n");
    arquivo.close();
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    // The import is stamped with the server's clock: the period must hold today.
    c.edtDataFinal->setDate(QDate::currentDate().addDays(1));
    interacao.respondeSim(true);
    interacao.escolheArquivo(caminho);
    c.B_ProcessarRetornoClick();
    EXPECT_EQ(interacao.textos().last(), "Arquivo importado com sucesso!");
    ASSERT_EQ(c.cxGridRota->quantidadeRegistros(), 1);
    EXPECT_EQ(c.cxGridRota->texto(0, "NOME_ARQUIVO"), "rotas.txt");
    EXPECT_TRUE(c.btnVisualizarArq->isEnabled());
}

TEST_P(ConsoleRoteirizados, NaTelaOSucessoDizRotasPedidosERomaneiosEODialogoComecaNaPastaDeExportacao) {
    QTemporaryDir configuracao;
    // User-scope INI settings go to a throwaway directory, and the export folder set in the
    // parameters row below is the folder the dialog must start in.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracao.path());
    executa("UPDATE ZERIX_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :PASTA WHERE CODIGO_EMPRESA = "
            ":EMPRESA",
            {{":PASTA", temp.path()}, {":EMPRESA", kEmpresa}});
    inserePedido(banco(), 1001, kEmpresa, 0, QVariant());
    inserePedido(banco(), 1002, kEmpresa, 0, QVariant());
    inserePedido(banco(), 1003, kEmpresa, 0, QVariant());
    // Roadnet: route 1 with two orders, route 2 with one.
    const QString caminho =
        arquivoRotas("ABC1234;12,5;1;2024-05-10;1001;1\r\nABC1234;12,5;2;2024-05-10;1002;1\r\n"
                     "ABC1234;7;1;2024-05-10;1003;2\r\n");
    // With a screen reported, the success text grows the route, order and manifest counts checked
    // below.
    interacao.tela = true;
    TF_IntegracaoPedidosRoteirizacao& c = abreConsole();
    c.edtDataFinal->setDate(QDate::currentDate().addDays(1));
    interacao.respondeSim(true);
    interacao.escolheArquivo(caminho);

    c.B_ProcessarRetornoClick();

    ASSERT_EQ(interacao.dialogos().size(), 1);
    EXPECT_EQ(interacao.dialogos()[0].pasta, temp.path());
    QList<qint64> romaneios;
    QSqlQuery consulta(banco().conexao());
    // Only manifests linked to a return are counted: the three lines make two routes, so two
    // manifests, and their numbers must be consecutive for the "first–last" range in the message.
    ASSERT_TRUE(consulta.exec("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO "
                              "WHERE ID_RETORNO_ROTEIRIZADOR IS NOT NULL ORDER BY SEQUENCIAL_ROMANEIO"));
    while (consulta.next())
        romaneios.append(consulta.value(0).toLongLong());
    ASSERT_EQ(romaneios.size(), 2);
    ASSERT_EQ(romaneios[1], romaneios[0] + 1) << "the manifest sequence hands out consecutive numbers";
    // One box: the importer's outcome with what it made.
    const QString esperado =
        QStringLiteral("Arquivo importado com sucesso!\n2 rotas, 3 pedidos, romaneios %1–%2.")
            .arg(romaneios[0])
            .arg(romaneios[1]);
    // Exactly two boxes: the confirmation question and one information box carrying the counts,
    // with an en dash between manifest numbers.
    EXPECT_EQ(interacao.mensagens(), (QList<InteracaoRoteirizada::Mensagem>{
                                         {InteracaoRoteirizada::Tipo::Pergunta, kPerguntaProcessarRetorno},
                                         {InteracaoRoteirizada::Tipo::Informacao, esperado}}));
    EXPECT_EQ(c.cxGridRota->quantidadeRegistros(), 1);
}

ZERIX_EM_TODOS_OS_BANCOS(ConsoleRoteirizados);
