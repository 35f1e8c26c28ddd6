/*
 * Exercises CargaInicial, the initial-load logic behind the console, against a remittance scenario
 * seeded in the test database, with the tests instantiated by ZERIX_EM_TODOS_OS_BANCOS. The
 * fixture points the export folder at a not-yet-existing subfolder of a temporary directory and
 * builds CargaInicial over a scripted interaction and a recording progress object. Each test then
 * checks the messages shown, the progress steps, the key lists left in ZERIX.CLAUSULA_IN and the
 * files written. The product and vehicle lists must be opened before their rows can be ticked, and
 * vehicle sends for layout 4 go through the recording EnvioGravado instead of a screen.
 */
#include "console/CargaInicial.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"
#include "tests/routing_escritores/CenarioRemessa.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

// Information text expected after every successful generation, in the interaction's message list.
const QString kGerado = QStringLiteral("Arquivo gerado com sucesso!");

// Values under a key of ZERIX.CLAUSULA_IN, in ascending order.
QList<int> chave(const BancoDados& banco, int numero) {
    // The ORDER BY makes list comparisons independent of the order in which CargaInicial inserted
    // the values, so {13, 10} ticked reads back as {10, 13}.
    Consulta consulta(
        banco, QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO"));
    consulta.vincula(QStringLiteral(":CHAVE"), numero).executa();
    // qRound turns the column's numeric value into an int so the result compares directly with
    // QList<int> literals.
    QList<int> numeros;
    while (consulta.proxima())
        numeros << qRound(consulta.numero(QStringLiteral("NUMERO")));
    return numeros;
}

// Row indexes whose tick flag is exactly 1, in row order, so a test sees which rows a call reached
// whatever order they were handed in.
QList<int> selecionados(const DadosListaCarga& lista) {
    QList<int> linhas;
    for (int linha = 0; linha < lista.linhas(); ++linha)
        if (lista.selecionado(linha) == 1)
            linhas << linha;
    return linhas;
}

// The trip-monitoring screen's vehicle send as the console hands it over: records what it was
// asked to do and which vehicle was the list's current row at each send.
class EnvioGravado : public EnvioVeiculosMonitoramento {
public:
    // Keeps a reference to the list, which must outlive this recorder; the list's current row is
    // read at each send.
    explicit EnvioGravado(const DadosListaCarga& veiculos) : veiculos_(veiculos) {}
    void abre(int empresa) override { passos << QStringLiteral("abre %1").arg(empresa); }
    // The step is recorded before the optional throw, so a failing send still shows up in passos.
    void enviaVeiculoAtual() override {
        passos << QStringLiteral("envia %1")
                      .arg(veiculos_.valor(veiculos_.linhaAtual(), QStringLiteral("CODIGO")).toInt());
        if (falhaNoEnvio)
            throw Erro(QStringLiteral("serviço fora do ar"));
    }
    void mostraLog() override { passos << QStringLiteral("log"); }
    void libera() override { passos << QStringLiteral("libera"); }

    QStringList passos;
    // When set, the first send throws, letting a test check that the screen is still released.
    bool falhaNoEnvio = false;

private:
    const DadosListaCarga& veiculos_;
};

class CargaInicialTeste : public TesteComBase {
protected:
    // A failed ASSERT here stops the test before anything uses the folder.
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(temporaria_.isValid());
        // The folder is not created here, so QFileInfo::exists(pasta_) staying false shows that
        // nothing was written.
        pasta_ = temporaria_.path() + QStringLiteral("/carga");
        criaCenarioRemessa(banco(), 3, pasta_);
        // Built last because it takes interacao_ and progresso_ by reference; they are declared
        // before carga_ and so are destroyed after it.
        carga_ = std::make_unique<CargaInicial>(banco(), interacao_, progresso_);
    }

    // Company 1, the given layout, the export folder and the period March 1 to 31, 2024.
    ConsoleCarga console(int layout) const {
        return {1, layout, pasta_, QDate(2024, 3, 1), QDate(2024, 3, 31), {}};
    }
    // Ticks product rows by (family, group), as clicks on their tick boxes.
    void marcaGrupos(const QList<std::pair<int, int>>& grupos) {
        carga_->abreProdutosSeFechada();
        for (const auto& [familia, grupo] : grupos) {
            // A negative result means the pair is not in the list; the ASSERT then returns from
            // this helper only, and the test goes on.
            const int linha = carga_->produtos().localiza(
                {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("CODIGO_GRUPO")}, {familia, grupo});
            ASSERT_GE(linha, 0);
            carga_->produtos().defineSelecionado(linha, 1);
        }
    }
    void marcaVeiculosDaLista(const QList<int>& codigos) {
        carga_->abreVeiculosSeFechada();
        for (const int codigo : codigos) {
            const int linha = carga_->veiculos().localiza({QStringLiteral("CODIGO")}, {codigo});
            ASSERT_GE(linha, 0);
            carga_->veiculos().defineSelecionado(linha, 1);
        }
    }
    // Hidden files are listed too and the names are sorted, so counts include every file the
    // generation left.
    QStringList arquivos() const { return QDir(pasta_).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir temporaria_;
    QString pasta_;
    InteracaoRoteirizada interacao_;
    ProgressoGravado progresso_;
    std::unique_ptr<CargaInicial> carga_;
};

TEST_P(CargaInicialTeste, ListasDeGruposEVeiculosAtivosSemMarcacao) {
    carga_->abreProdutosSeFechada();
    carga_->abreVeiculosSeFechada();

    const DadosListaCarga& produtos = carga_->produtos();
    QStringList grupos;
    // Each row becomes "family:group FAMILY/GROUP", so one comparison checks order, codes and
    // names together.
    for (int linha = 0; linha < produtos.linhas(); ++linha)
        grupos << QStringLiteral("%1:%2 %3/%4")
                      .arg(produtos.valor(linha, QStringLiteral("CODIGO_FAMILIA")).toInt())
                      .arg(produtos.valor(linha, QStringLiteral("CODIGO_GRUPO")).toInt())
                      .arg(produtos.valor(linha, QStringLiteral("FAMILIA")).toString(),
                           produtos.valor(linha, QStringLiteral("GRUPO")).toString());
    // Inactive group 2:3 stays out; family code, then group code.
    EXPECT_EQ(grupos, (QStringList{"1:1 FRIOS/EMBUTIDOS", "1:2 FRIOS/DEFUMADOS", "2:1 LATICÍNIOS/LEITES",
                                   "2:2 LATICÍNIOS/QUEIJOS"}));
    QList<int> codigos;
    for (int linha = 0; linha < carga_->veiculos().linhas(); ++linha)
        codigos << carga_->veiculos().valor(linha, QStringLiteral("CODIGO")).toInt();
    EXPECT_EQ(codigos, (QList<int>{10, 11, 13})); // vehicle 12 is inactive
    // A zero sum means neither list came back with any row ticked.
    EXPECT_EQ(carga_->produtos().totalSelecionados() + carga_->veiculos().totalSelecionados(), 0);
}

TEST_P(CargaInicialTeste, MarcacaoSoAtingeAsLinhasQueAGradeMostra) {
    carga_->abreVeiculosSeFechada(); // rows: 10, 11, 13
    // The grid filtered to two rows, shown in the order 13, 10.
    ASSERT_TRUE(carga_->MarcaRegistrosCarga({2, 0}, ModoMarcacaoCarga::Selecionar, TipoListaCarga::Veiculos));
    EXPECT_EQ(selecionados(carga_->veiculos()), (QList<int>{0, 2}));
    // Two rows give one advance per row numbered from 0, then a closing advance with empty text
    // and the finish.
    EXPECT_EQ(progresso_.passos,
              (QStringList{"inicia 1 Selecionando registros...", "avanca 0 Selecionando registros...",
                           "avanca 1 Selecionando registros...", "avanca 1 ", "termina"}));

    progresso_.passos.clear();
    // Rows 0 and 2 were ticked, so inverting all three rows leaves only row 1.
    ASSERT_TRUE(
        carga_->MarcaRegistrosCarga({0, 1, 2}, ModoMarcacaoCarga::Inverter, TipoListaCarga::Veiculos));
    EXPECT_EQ(selecionados(carga_->veiculos()), (QList<int>{1}));
    EXPECT_EQ(progresso_.passos.first(), QStringLiteral("inicia 2 Invertendo seleção de registros..."));

    // Clearing row 1 removes the last tick, and no call in this test showed any message.
    ASSERT_TRUE(carga_->MarcaRegistrosCarga({1}, ModoMarcacaoCarga::Desmarcar, TipoListaCarga::Veiculos));
    EXPECT_EQ(selecionados(carga_->veiculos()), QList<int>());
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
}

TEST_P(CargaInicialTeste, MarcacaoDeProdutosLocalizaPeloParDeCodigos) {
    carga_->abreProdutosSeFechada();
    ASSERT_TRUE(carga_->MarcaRegistrosCarga({3, 1}, ModoMarcacaoCarga::Selecionar, TipoListaCarga::Produtos));
    // Rows 3 and 1 are ticked; the read-back is in row order.
    EXPECT_EQ(selecionados(carga_->produtos()), (QList<int>{1, 3}));
    EXPECT_EQ(progresso_.passos.first(), QStringLiteral("inicia 1 Selecionando registros..."));
}

TEST_P(CargaInicialTeste, ErroNaMarcacaoParaOndeEstavaEMostraOErro) {
    carga_->abreVeiculosSeFechada();
    // The second row handed over does not exist: its key cannot be read.
    EXPECT_FALSE(
        carga_->MarcaRegistrosCarga({0, 99, 1}, ModoMarcacaoCarga::Selecionar, TipoListaCarga::Veiculos));
    // Row 0, handled before the bad index, stays ticked, while row 1, after it, is never reached.
    EXPECT_EQ(selecionados(carga_->veiculos()), (QList<int>{0}));
    EXPECT_EQ(
        interacao_.mensagens(),
        (QList<Mensagem>{
            {Tipo::Erro, QStringLiteral("Ocorreu o seguinte erro: '' não é um valor inteiro válido.")}}));
    // Progress is still finished after the error.
    EXPECT_EQ(progresso_.passos.last(), QStringLiteral("termina"));
}

TEST_P(CargaInicialTeste, ListasDeChavesDosMarcados) {
    // Leftovers of an earlier load are emptied first.
    for (const int numero : {2, 3, 4})
        GravaClausulaIn(banco(), numero, 77);
    // Pairs (1,2) and (2,1) give families {1,2} and groups {1,2}, each stored once.
    marcaGrupos({{1, 2}, {2, 1}});
    marcaVeiculosDaLista({13, 10});

    // The return value counts ticked rows, and the earlier 77 values under the keys are gone.
    EXPECT_EQ(carga_->MarcaProdutosSelecionados(), 2);
    EXPECT_EQ(chave(banco(), kChaveFamilias), (QList<int>{1, 2}));
    EXPECT_EQ(chave(banco(), kChaveGrupos), (QList<int>{1, 2}));
    EXPECT_EQ(carga_->MarcaVeiculosSelecionados(), 2);
    EXPECT_EQ(chave(banco(), kChaveVeiculos), (QList<int>{10, 13}));

    // A list never opened counts nothing and leaves its keys empty.
    CargaInicial outra(banco(), interacao_, progresso_);
    EXPECT_EQ(outra.MarcaVeiculosSelecionados(), 0);
    // The call still clears the key, removing the 10 and 13 stored just above.
    EXPECT_EQ(chave(banco(), kChaveVeiculos), QList<int>());
}

TEST_P(CargaInicialTeste, CargaDeProdutosPorLayout) {
    struct Caso {
        int layout;
        QString esperado;
    };
    for (const Caso& caso :
         {Caso{3, QStringLiteral("CARGA_PRODUTO.txt")}, Caso{5, QStringLiteral("CARGA_PRODUTO_ROADNET.txt")},
          Caso{0, QStringLiteral("CARGA_PRODUTO.txt")}}) {
        // Messages are cleared and one Yes queued for each layout's question; ticks from the
        // previous round stay set.
        interacao_.limpa();
        interacao_.respondeSim(true);
        // Families 1 and 2 with group 1 of family 1 and group 2 of family 2: products of the
        // crossed pairs come too.
        marcaGrupos({{1, 1}, {2, 2}});
        // Layout 5 writes the ROADNET variant, while layouts 3 and 0 produce the same expected
        // content.
        EXPECT_EQ(carga_->btnCargaProdutosClick(console(caso.layout)), ResultadoCarga::Gerada) << caso.layout;
        EXPECT_EQ(conteudo(carga_->ultimoArquivo()), esperado(caso.esperado)) << caso.layout;
        EXPECT_EQ(interacao_.mensagens(),
                  (QList<Mensagem>{{Tipo::Pergunta, kPerguntaCargaProdutos}, {Tipo::Informacao, kGerado}}));
    }
    // Three generations leave three separate files, so none overwrote another.
    EXPECT_EQ(arquivos().size(), 3);
}

TEST_P(CargaInicialTeste, CargaDeProdutosRespondidaComNaoNaoFazNada) {
    GravaClausulaIn(banco(), kChaveFamilias, 9);
    marcaGrupos({{1, 1}});
    interacao_.respondeSim(false);
    // With No, the key keeps 9, no progress runs and the folder is never created.
    EXPECT_EQ(carga_->btnCargaProdutosClick(console(3)), ResultadoCarga::NaoConfirmada);
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaCargaProdutos}}));
    EXPECT_EQ(chave(banco(), kChaveFamilias), QList<int>{9});
    EXPECT_TRUE(progresso_.passos.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pasta_));
}

TEST_P(CargaInicialTeste, CargaSemMarcadosERecusada) {
    // Every question gets Yes, so the refusal comes from the empty ticks, not from the answer.
    interacao_.defineRespostaPadrao(true);
    carga_->abreProdutosSeFechada();
    carga_->abreVeiculosSeFechada();
    EXPECT_EQ(carga_->btnCargaProdutosClick(console(3)), ResultadoCarga::Recusada);
    EXPECT_EQ(carga_->btnCargaVeiculosClick(console(3)), ResultadoCarga::Recusada);
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaCargaProdutos},
                                                       {Tipo::Erro, kSemRegistroMarcado},
                                                       {Tipo::Pergunta, kPerguntaCargaVeiculos},
                                                       {Tipo::Erro, kSemVeiculoMarcado}}));
    // Each refused generation still runs a progress over zero rows.
    EXPECT_EQ(progresso_.passos, (QStringList{"inicia 0 ", "termina", "inicia 0 ", "termina"}));
    EXPECT_FALSE(QFileInfo::exists(pasta_));
}

TEST_P(CargaInicialTeste, CargaSemPastaConfiguradaERecusada) {
    interacao_.defineRespostaPadrao(true);
    marcaVeiculosDaLista({10});
    ConsoleCarga semPasta = console(3);
    // A folder made only of a space counts as not configured.
    semPasta.pastaExportacao = QStringLiteral(" ");
    EXPECT_EQ(carga_->btnCargaVeiculosClick(semPasta), ResultadoCarga::Recusada);
    EXPECT_EQ(carga_->SpeedButton2Click(semPasta), ResultadoCarga::Recusada);
    // The customers button refuses without asking first: only the vehicle question precedes the
    // two folder messages.
    EXPECT_EQ(interacao_.textos(),
              (QStringList{kPerguntaCargaVeiculos, kPastaNaoConfigurada, kPastaNaoConfigurada}));
}

TEST_P(CargaInicialTeste, CargaDeVeiculosGravaOsMarcadosEVoltaALinhaAtual) {
    for (const int layout : {3, 5}) {
        interacao_.limpa();
        interacao_.respondeSim(true);
        marcaVeiculosDaLista({10, 11});
        // Row 2 (vehicle 13, not ticked) is made current before generating, and must be current
        // again afterwards.
        carga_->veiculos().defineLinhaAtual(2);
        EXPECT_EQ(carga_->btnCargaVeiculosClick(console(layout)), ResultadoCarga::Gerada);
        // Layouts 3 and 5 produce the same vehicle file.
        EXPECT_EQ(conteudo(carga_->ultimoArquivo()), esperado(QStringLiteral("REMESSA_VEICULO.txt")));
        EXPECT_EQ(interacao_.mensagens(),
                  (QList<Mensagem>{{Tipo::Pergunta, kPerguntaCargaVeiculos}, {Tipo::Informacao, kGerado}}));
        EXPECT_EQ(carga_->veiculos().linhaAtual(), 2);
        EXPECT_EQ(chave(banco(), kChaveVeiculos), (QList<int>{10, 11}));
    }
}

TEST_P(CargaInicialTeste, EnvioRavexUmaVezPorVeiculoMarcado) {
    interacao_.respondeSim(true);
    marcaVeiculosDaLista({10, 11, 13});
    EnvioGravado envio(carga_->veiculos());

    // Layout 4 sends through the given screen instead of writing a file.
    EXPECT_EQ(carga_->btnCargaVeiculosClick(console(4), &envio), ResultadoCarga::Gerada);

    // The screen is opened once for company 1 and each ticked vehicle is made current and sent
    // once, in row order, before the log and the release.
    EXPECT_EQ(envio.passos, (QStringList{"abre 1", "envia 10", "envia 11", "envia 13", "log", "libera"}));
    // The list is reloaded after sending, so ticks are gone and all three rows are back.
    EXPECT_EQ(carga_->veiculos().totalSelecionados(), 0); // reopened
    EXPECT_EQ(carga_->veiculos().linhas(), 3);
    EXPECT_FALSE(QFileInfo::exists(pasta_));
}

TEST_P(CargaInicialTeste, EnvioRavexQueFalhaAindaLiberaATela) {
    interacao_.respondeSim(true);
    marcaVeiculosDaLista({10, 11});
    EnvioGravado envio(carga_->veiculos());
    envio.falhaNoEnvio = true;

    EXPECT_THROW(carga_->btnCargaVeiculosClick(console(4), &envio), Erro);
    // The failing send propagates out, later vehicles are skipped, but the screen is still
    // released.
    EXPECT_EQ(envio.passos, (QStringList{"abre 1", "envia 10", "libera"}));
}

TEST_P(CargaInicialTeste, EnvioRavexIndisponivelSemATela) {
    interacao_.respondeSim(true);
    marcaVeiculosDaLista({10});
    // Without a send screen, layout 4 reports Indisponivel and ends with a warning.
    EXPECT_EQ(carga_->btnCargaVeiculosClick(console(4)), ResultadoCarga::Indisponivel);
    EXPECT_EQ(interacao_.mensagens().last(), (Mensagem{Tipo::Aviso, kEnvioVeiculosIndisponivel}));
}

// Regression: the customers' "Gerar Carga" before the list was ever loaded wrote the file from a
// period that had not been set; it must take the period shown on the screen.
TEST_P(CargaInicialTeste, CargaDeClientesAntesDeCarregarALista) {
    // No customer list has been loaded yet, so there is no loaded period.
    ASSERT_FALSE(carga_->periodoClientesCarregado());
    EXPECT_EQ(carga_->SpeedButton2Click(console(3)), ResultadoCarga::Gerada);
    EXPECT_EQ(conteudo(carga_->ultimoArquivo()), esperado(QStringLiteral("CARGA_CLIENTE.txt")));
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
    // The list is loaded afterwards with the screen's period, and the panel does not stay up.
    EXPECT_EQ(carga_->clientes().linhas(), 3);
    EXPECT_EQ(progresso_.passos.last(), QStringLiteral("termina"));
}

TEST_P(CargaInicialTeste, CargaDeClientesUsaOPeriodoDaListaCarregada) {
    // Loading for March 9 only gives two rows.
    carga_->CarregaClientesCarga(1, QDate(2024, 3, 9), QDate(2024, 3, 9)); // customer 102 at its two places
    ASSERT_EQ(carga_->clientes().linhas(), 2);

    // The screen now shows March; the file holds what the list shows.
    EXPECT_EQ(carga_->SpeedButton2Click(console(5)), ResultadoCarga::Gerada);
    const QByteArray arquivo = conteudo(carga_->ultimoArquivo());
    // Two CRLF-ended lines show the file came from the loaded list, not the screen's March period.
    EXPECT_EQ(arquivo.count("\r\n"), 2);
    EXPECT_TRUE(arquivo.startsWith("10102 ")) << arquivo.constData();
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Informacao, kGerado}}));
    // After generating, the list is reloaded for the screen's period, whose dates are then
    // recorded as loaded.
    EXPECT_EQ(carga_->clientes().linhas(), 3);
    EXPECT_EQ(carga_->periodoClientesCarregado(), (std::pair{QDate(2024, 3, 1), QDate(2024, 3, 31)}));
}

// Instantiates each parameterized test once per database the macro covers.
ZERIX_EM_TODOS_OS_BANCOS(CargaInicialTeste);

} // namespace
