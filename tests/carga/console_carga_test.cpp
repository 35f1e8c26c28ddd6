// The "Carga Inicial" tab on the real console form: lists opened by entering their sub-tabs, the
// tick buttons over the rows the grid shows, and the three "Gerar Carga" buttons.
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Datamodule_Library.h"
#include "tests/comum/BaseTeste.h"
#include "tests/routing_escritores/CenarioRemessa.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The scripted interaction, on a screen or not.
class InteracaoTeste : public InteracaoRoteirizada {
public:
    // With a screen, a successful generation also asks whether to open the export folder.
    bool tela = false;
    bool temTela() const override { return tela; }
};

class ConsoleCarga : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(temporaria_.isValid());
        pasta_ = temporaria_.path() + QStringLiteral("/carga");
        criaCenarioRemessa(banco(), 3, pasta_);
        // The module gets the test database and scripted interaction before the form is built over
        // it by reference.
        modulo_ = std::make_unique<TDataModule_Library>(nullptr);
        modulo_->Database1 = banco();
        modulo_->interacao = &interacao_;
        console_ = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(nullptr, *modulo_);
        console_->FormShow();
        // Choosing the Carga Inicial tab after the company opens only the list of the sub-tab in
        // front.
        ASSERT_TRUE(console_->selecionaEmpresa(1));
        console_->pgPrincipal->setCurrentWidget(console_->tbCargaInicial);
    }
    void TearDown() override {
        // The form goes first because it holds the module by reference; both go before the base
        // teardown.
        console_.reset();
        modulo_.reset();
        TesteComBase::TearDown();
    }

    QStringList arquivos() const { return QDir(pasta_).entryList(QDir::Files, QDir::Name); }
    // Expected path of a generated file: the prefix, a dash, the date text from dataArquivo and
    // ".txt".
    QString arquivo(const QString& prefixo) const {
        return pasta_ + QLatin1Char('/') + prefixo + QLatin1Char('-') + dataArquivo(banco()) +
               QStringLiteral(".txt");
    }

    QTemporaryDir temporaria_;
    QString pasta_;
    InteracaoTeste interacao_;
    std::unique_ptr<TDataModule_Library> modulo_;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> console_;
};

// Regression: showing the console opened the products list for every layout (even those
// without the tab), so a failure there showed errors at opening. Lists open when their tab is
// chosen, not before.
TEST_P(ConsoleCarga, NenhumaListaAbreAoMostrarOConsole) {
    for (const int layout : {1, 3}) {
        SCOPED_TRACE(layout);
        // Each round writes the company's layout, then builds a fresh console that reads it.
        executa(QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral(":L"), layout}});
        interacao_.limpa();
        TF_IntegracaoPedidosRoteirizacao console(nullptr, *modulo_);
        console.FormShow();
        ASSERT_TRUE(console.selecionaEmpresa(1));
        EXPECT_EQ(console.cxGridProdutos->quantidadeRegistros(), 0);
        EXPECT_EQ(console.cxGridVeiculos->quantidadeRegistros(), 0);
        EXPECT_TRUE(interacao_.mensagens().isEmpty()) << interacao_.textos().join('\n').toStdString();
        // Only layout 3 goes on to check when the lists open.
        if (layout != 3)
            continue;
        console.pgPrincipal->setCurrentWidget(console.tbCargaInicial);
        EXPECT_EQ(console.cxGridProdutos->quantidadeRegistros(), 4); // the sub-tab in front
        EXPECT_EQ(console.cxGridVeiculos->quantidadeRegistros(), 0);
        console.pgCargaInicial->setCurrentWidget(console.tbVeiculos);
        EXPECT_EQ(console.cxGridVeiculos->quantidadeRegistros(), 3);
    }
}

TEST_P(ConsoleCarga, ProdutosMarcadosNaGrade) {
    // Leaving for vehicles and coming back opens the products list by entering its sub-tab.
    console_->pgCargaInicial->setCurrentWidget(console_->tbVeiculos);
    console_->pgCargaInicial->setCurrentWidget(console_->tbProdutos);
    GradeDados& grade = *console_->cxGridProdutos;
    ASSERT_EQ(grade.quantidadeRegistros(), 4); // opened by entering the sub-tab
    for (int registro = 0; registro < grade.quantidadeRegistros(); ++registro) {
        const int familia = grade.valor(registro, QStringLiteral("CODIGO_FAMILIA")).toInt();
        const int grupo = grade.valor(registro, QStringLiteral("CODIGO_GRUPO")).toInt();
        // Ticks are written into the grid's SELECIONADO column for pairs (1,1) and (2,2) only.
        if ((familia == 1 && grupo == 1) || (familia == 2 && grupo == 2))
            grade.defineValor(registro, QStringLiteral("SELECIONADO"), 1);
    }
    interacao_.respondeSim(true);

    console_->btnCargaProdutosClick();

    EXPECT_EQ(interacao_.textos(),
              (QStringList{QStringLiteral("Deseja gerar a carga inicial dos produtos selecionados?"),
                           QStringLiteral("Arquivo gerado com sucesso!")}));
    // The question box carries the console's caption as its title.
    EXPECT_EQ(interacao_.aparencias(), QList<AparenciaPergunta>{{console_->windowTitle()}});
    EXPECT_FALSE(console_->windowTitle().isEmpty());
    EXPECT_EQ(conteudo(arquivo(QStringLiteral("REMESSA_PRODUTO"))),
              esperado(QStringLiteral("CARGA_PRODUTO.txt")));
}

TEST_P(ConsoleCarga, SelecionarTodosSoMarcaOsVeiculosQueAGradeMostra) {
    console_->pgCargaInicial->setCurrentWidget(console_->tbVeiculos);
    GradeDados& grade = *console_->cxGridVeiculos;
    ASSERT_EQ(grade.quantidadeRegistros(), 3);
    // With the plate filter on, select-all reaches only the shown rows; clearing the filter
    // afterwards must not extend the ticks.
    grade.defineFiltro(QStringLiteral("NUMERO_PLACA"), QStringLiteral("XYZ"));
    console_->btnSelecionarTodosVeiculosClick();
    grade.limpaFiltros();
    interacao_.respondeSim(true);

    console_->btnCargaVeiculosClick();

    const QByteArray veiculos = conteudo(arquivo(QStringLiteral("REMESSA_VEICULO")));
    // The expected vehicle file is compared from byte 73 on.
    EXPECT_EQ(veiculos, esperado(QStringLiteral("REMESSA_VEICULO.txt")).mid(73))
        << veiculos.constData(); // only XYZ-9999
}

TEST_P(ConsoleCarga, ClientesAntesEDepoisDeLocalizar) {
    console_->pgCargaInicial->setCurrentWidget(console_->tbCargaClientes);
    console_->cxDtInicialCargaDados->setDate(QDate(2024, 3, 1));
    console_->cxDtFinalCargaDados->setDate(QDate(2024, 3, 31));

    // Generating before the list was loaded uses the dates on the screen and then loads the list.
    console_->SpeedButton2Click(); // before the list was ever loaded: the period on the screen

    EXPECT_EQ(conteudo(arquivo(QStringLiteral("REMESSA_CLIENTE"))),
              esperado(QStringLiteral("CARGA_CLIENTE.txt")));
    EXPECT_EQ(console_->cxGridCargaClientes->quantidadeRegistros(), 3);

    console_->cxDtInicialCargaDados->setDate(QDate(2024, 3, 9));
    console_->cxDtFinalCargaDados->setDate(QDate(2024, 3, 9));
    // Localizar reloads the customers with the new single-day period, giving two rows.
    console_->B_LocalizarClick(); // with "Carga Inicial" in front: the customers
    EXPECT_EQ(console_->cxGridCargaClientes->quantidadeRegistros(), 2);
    EXPECT_TRUE(interacao_.mensagens().isEmpty()) << interacao_.textos().join('\n').toStdString();
}

TEST_P(ConsoleCarga, NaTelaCadaCargaDizOArquivoEAPastaQueSePodeAbrir) {
    // The interaction now reports a screen, which brings in the open-folder prompt.
    interacao_.tela = true;
    console_->pgCargaInicial->setCurrentWidget(console_->tbProdutos);
    console_->cxGridProdutos->defineValor(0, QStringLiteral("SELECIONADO"), 1);
    // Two queued answers: the first confirms generation, the second opens the folder.
    interacao_.respondeSim(true); // generate
    interacao_.respondeSim(true); // open the folder
    console_->btnCargaProdutosClick();

    const QString produtos = arquivo(QStringLiteral("REMESSA_PRODUTO"));
    ASSERT_TRUE(QFileInfo::exists(produtos));
    EXPECT_EQ(interacao_.textos().last(), QStringLiteral("Arquivo gravado em %1:\n%2\n\nAbrir a pasta?")
                                              .arg(pasta_, QFileInfo(produtos).fileName()));
    // The folder, not the file, is what gets opened.
    EXPECT_EQ(interacao_.abertos(), QStringList{pasta_});

    interacao_.limpa();
    console_->pgCargaInicial->setCurrentWidget(console_->tbCargaClientes);
    console_->cxDtInicialCargaDados->setDate(QDate(2024, 3, 1));
    console_->cxDtFinalCargaDados->setDate(QDate(2024, 3, 31));
    // No answer is queued, so the open-folder prompt is answered No.
    console_->SpeedButton2Click(); // No to opening the folder
    const QString clientes = arquivo(QStringLiteral("REMESSA_CLIENTE"));
    EXPECT_EQ(interacao_.textos(), QStringList{QStringLiteral("Arquivo gravado em %1:\n%2\n\nAbrir a pasta?")
                                                   .arg(pasta_, QFileInfo(clientes).fileName())});
    EXPECT_EQ(interacao_.abertos(), QStringList{pasta_});

    // Nothing written, nothing said about files.
    interacao_.limpa();
    console_->pgCargaInicial->setCurrentWidget(console_->tbVeiculos);
    interacao_.respondeSim(true);
    // With no vehicle ticked the generation is refused, so no open-folder prompt may appear.
    console_->btnCargaVeiculosClick(); // no vehicle ticked
    for (const QString& texto : interacao_.textos())
        EXPECT_FALSE(texto.contains(QStringLiteral("Abrir a pasta?"))) << texto.toStdString();
}

// Instantiates the console tests once per database the macro covers.
ZERIX_EM_TODOS_OS_BANCOS(ConsoleCarga);

} // namespace
