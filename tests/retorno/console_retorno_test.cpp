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

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

using namespace dados_retorno;
using namespace zerix::retorno;

class ConsoleRoteirizados : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        antigoTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        preparaBase(banco(), kLayoutRoadnet);
        modulo = std::make_unique<TDataModule_Library>(nullptr);
        modulo->Database1 = banco();
        modulo->interacao = &interacao;
    }
    void TearDown() override {
        console.reset();
        modulo.reset();
        if (antigoTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antigoTmp_);
        TesteComBase::TearDown();
    }
    TF_IntegracaoPedidosRoteirizacao& abreConsole() {
        console = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *modulo);
        console->FormShow();
        EXPECT_TRUE(console->selecionaEmpresa(kEmpresa));
        console->edtDataInicial->setDate(QDate(2024, 5, 1));
        console->edtDataFinal->setDate(QDate(2024, 5, 31));
        return *console;
    }
    QStringList idsNaGrade() {
        QStringList ids;
        for (int i = 0; i < console->cxGridRota->quantidadeRegistros(); ++i)
            ids << console->cxGridRota->texto(i, "ID_RETORNO_ROTEIRIZADOR");
        return ids;
    }

    QTemporaryDir temp;
    InteracaoRoteirizada interacao;
    std::unique_ptr<TDataModule_Library> modulo;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> console;

private:
    QByteArray antigoTmp_;
};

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
    EXPECT_TRUE(interacao.abertos()[0].startsWith(temp.path() + "/zerix-retornos-")) << interacao.abertos()[0].toStdString();
    EXPECT_TRUE(interacao.abertos()[0].endsWith("/rotas.txt"));

    c.cxGridRota->defineRegistroAtual(1);
    EXPECT_FALSE(c.btnVisualizarArq->isEnabled());
    c.btnVisualizarArqClick();
    EXPECT_EQ(interacao.abertos().size(), 1);
}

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

ZERIX_EM_TODOS_OS_BANCOS(ConsoleRoteirizados);
