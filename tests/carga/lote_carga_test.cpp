// The batch command "carga" end to end: the real zerix host and plug-in as a child process on
// the test's base.
#include "tests/comum/BaseTeste.h"
#include "tests/routing_escritores/CenarioRemessa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Outcome of one run of the zerix process: exit code, standard output split into lines, and
// standard error kept whole.
struct Resultado {
    // Stays -1 when the process did not exit normally.
    int codigo = -1;
    QStringList linhas;
    QString erros;
};

class LoteCarga : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // The export folder and every blocked path below are built inside this temporary folder.
        ASSERT_TRUE(temporaria_.isValid());
        pasta_ = temporaria_.path() + QStringLiteral("/exportacao");
        // The scenario writes its export files into pasta_, so every file the commands create is
        // found there.
        criaCenarioRemessa(banco(), 3, pasta_);
    }

    Resultado zerix(const QStringList& comando) {
        const EnderecoBase& endereco = base().endereco();
        // A PostgreSQL base is passed as "--pg" with its connection text and a SQLite base as
        // "--base" with its folder; the command's own words follow.
        QStringList argumentos = endereco.postgres() ? QStringList{"--pg", endereco.conexaoPostgres}
                                                     : QStringList{"--base", endereco.pastaSqlite};
        argumentos << comando;
        QProcess processo;
        // The binary is looked up under the folder named by ZERIX_BINARIOS.
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + QStringLiteral("/bin/zerix"), argumentos);
        processo.waitForFinished(120000);
        const QString saida = QString::fromUtf8(processo.readAllStandardOutput());
        // Empty output lines are dropped, so tests compare only the printed messages; standard
        // error keeps its trailing newline for exact comparison.
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(processo.readAllStandardError())};
    }

    // Sets company 1's export layout; the tests switch it to choose which export is produced or
    // refused, e.g. 5 gives the Roadnet product file and 1 refuses products.
    void layout(int valor) {
        TesteComBase::executa(
            QStringLiteral(
                "UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L WHERE CODIGO_EMPRESA = 1"),
            {{QStringLiteral(":L"), valor}});
    }
    // Expected path of an export file: folder, prefix, '-', the base's file date and ".txt", e.g.
    // "REMESSA_PRODUTO-<data>.txt".
    QString nome(const QString& prefixo) const {
        return pasta_ + QLatin1Char('/') + prefixo + QLatin1Char('-') + dataArquivo(banco()) +
               QStringLiteral(".txt");
    }
    // Hidden files are listed too, so a half-written or temporary file would also make "no file"
    // checks fail; a folder that does not exist gives an empty list.
    QStringList arquivos() const { return QDir(pasta_).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir temporaria_;
    QString pasta_;
};

// Joined output and errors, printed when an assertion fails.
std::string texto(const Resultado& r) {
    return (r.linhas.join('\n') + "\n" + r.erros).toStdString();
}

TEST_P(LoteCarga, ProdutosDosGruposInformados) {
    // "--grupos" takes comma-separated pairs with ':' between the two numbers; "--sim" answers the
    // confirmation question with yes.
    const Resultado r = zerix({"carga", "produtos", "--empresa", "1", "--grupos", "1:1,2:2", "--sim"});
    ASSERT_EQ(r.codigo, 0) << texto(r);
    EXPECT_EQ(r.linhas,
              (QStringList{"PERGUNTA: Deseja gerar a carga inicial dos produtos selecionados? -> Sim",
                           "INFO: Arquivo gerado com sucesso!",
                           "ARQUIVO: " + nome(QStringLiteral("REMESSA_PRODUTO"))}));
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_PRODUTO"))),
              esperado(QStringLiteral("CARGA_PRODUTO.txt")));
}

TEST_P(LoteCarga, ProdutosRoadnetDeTodosOsGrupos) {
    layout(5);
    const Resultado r = zerix({"carga", "produtos", "--empresa", "1", "--todos", "--sim"});
    ASSERT_EQ(r.codigo, 0) << texto(r);
    // Every active group: every active product.
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_PRODUTO"))),
              esperado(QStringLiteral("CARGA_PRODUTO_ROADNET.txt")));
}

TEST_P(LoteCarga, SemSimAPerguntaERespondidaComNao) {
    // Without "--sim" the question is answered no: exit code 1, only the question line, and no
    // file.
    const Resultado r = zerix({"carga", "produtos", "--empresa", "1", "--todos"});
    EXPECT_EQ(r.codigo, 1) << texto(r);
    EXPECT_EQ(r.linhas,
              QStringList{"PERGUNTA: Deseja gerar a carga inicial dos produtos selecionados? -> Não"});
    EXPECT_EQ(arquivos(), QStringList());
}

TEST_P(LoteCarga, VeiculosInformadosETodos) {
    const Resultado informados =
        zerix({"carga", "veiculos", "--empresa", "1", "--veiculos", "11,10", "--sim"});
    ASSERT_EQ(informados.codigo, 0) << texto(informados);
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_VEICULO"))),
              esperado(QStringLiteral("REMESSA_VEICULO.txt")));

    const Resultado todos = zerix({"carga", "veiculos", "--empresa", "1", "--todos", "--sim"});
    ASSERT_EQ(todos.codigo, 0) << texto(todos);
    // A second export of the same kind on the same date gets "_1" before ".txt" instead of
    // overwriting the first file.
    const QString segundo = pasta_ + "/REMESSA_VEICULO-" + dataArquivo(banco()) + "_1.txt";
    EXPECT_EQ(todos.linhas.last(), "ARQUIVO: " + segundo);
    // Counted by CRLF line ends, one per exported vehicle.
    EXPECT_EQ(conteudo(segundo).count("\r\n"), 3); // 10, 11 and 13; 12 is inactive
}

TEST_P(LoteCarga, ClientesDoPeriodo) {
    // Clients take a date range and ask no question, so the only output is the file line.
    const Resultado r =
        zerix({"carga", "clientes", "--empresa", "1", "--de", "01/03/2024", "--ate", "31/03/2024"});
    ASSERT_EQ(r.codigo, 0) << texto(r);
    EXPECT_EQ(r.linhas, QStringList{"ARQUIVO: " + nome(QStringLiteral("REMESSA_CLIENTE"))});
    EXPECT_EQ(conteudo(nome(QStringLiteral("REMESSA_CLIENTE"))),
              esperado(QStringLiteral("CARGA_CLIENTE.txt")));
}

// Every malformed command must exit 2, print the "Uso: zerix carga" text on standard error and
// write no file: missing kind or selection, conflicting or unknown options, bad group or vehicle
// lists, a missing or impossible date, and "--sim" where clients ask nothing.
TEST_P(LoteCarga, UsoIncorretoSaiComDois) {
    const QList<QStringList> casos{
        {"carga"},
        {"carga", "pedidos"},
        {"carga", "produtos"},
        {"carga", "produtos", "--todos", "--grupos", "1:1"},
        {"carga", "produtos", "--grupos", "1-1"},
        {"carga", "produtos", "--grupos"},
        {"carga", "produtos", "--todos", "--desconhecida"},
        {"carga", "veiculos", "--veiculos", "dez"},
        {"carga", "clientes", "--de", "01/03/2024"},
        {"carga", "clientes", "--de", "32/03/2024", "--ate", "31/03/2024"},
        {"carga", "clientes", "--de", "01/03/2024", "--ate", "31/03/2024", "--sim"},
    };
    for (const QStringList& caso : casos) {
        const Resultado r = zerix(caso);
        EXPECT_EQ(r.codigo, 2) << caso.join(' ').toStdString() << "\n" << texto(r);
        EXPECT_TRUE(r.erros.contains(QStringLiteral("Uso: zerix carga"))) << r.erros.toStdString();
    }
    EXPECT_EQ(arquivos(), QStringList());
}

TEST_P(LoteCarga, FalhasSaemComUm) {
    struct Caso {
        int layout;
        QStringList comando;
        QString linha;
    };
    const QList<Caso> casos{
        {1,
         {"carga", "produtos", "--empresa", "1", "--todos", "--sim"},
         "ERRO: A carga inicial de produtos não está disponível para o layout de exportação 1 da empresa 1."},
        {5,
         {"carga", "veiculos", "--empresa", "1", "--todos", "--sim"},
         "ERRO: A carga inicial de veículos não está disponível para o layout de exportação 5 da empresa 1."},
        {3,
         {"carga", "veiculos", "--empresa", "1", "--veiculos", "12", "--sim"},
         "ERRO: O veículo 12 não está na lista."},
        {3,
         {"carga", "produtos", "--empresa", "1", "--grupos", "2:3", "--sim"},
         "ERRO: O grupo de produtos 2:3 não está na lista."},
        {4,
         {"carga", "veiculos", "--empresa", "1", "--veiculos", "10", "--sim"},
         // No monitoring registry on this base: the call aborts, and the command fails.
         "LOG: Operação interrompida"},
    };
    for (const Caso& caso : casos) {
        // Each case sets its own layout because the base and its parameters carry over from one
        // case to the next.
        layout(caso.layout);
        const Resultado r = zerix(caso.comando);
        EXPECT_EQ(r.codigo, 1) << texto(r);
        // An ERRO: line goes to the error output; a trip-monitoring LOG: line to the standard one,
        // before the summary of what the send did.
        if (caso.linha.startsWith(QStringLiteral("ERRO: "))) {
            EXPECT_EQ(r.erros, caso.linha + QLatin1Char('\n')) << texto(r);
        } else {
            EXPECT_TRUE(r.linhas.contains(caso.linha)) << texto(r);
            // value() gives an empty string when there are no lines, where last() would fail on an
            // empty list.
            EXPECT_EQ(r.linhas.value(r.linhas.size() - 1),
                      QStringLiteral("RESUMO: 0 veículos enviados ao monitoramento, 1 veículo não"))
                << texto(r);
        }
    }
    EXPECT_EQ(arquivos(), QStringList());
}

TEST_P(LoteCarga, PastaQueNaoPodeSerGravadaSaiComUmSemArquivo) {
    // A plain file in place of a folder: the configured folder beneath it can never be created.
    QFile bloqueio(temporaria_.path() + QStringLiteral("/bloqueio"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QString pasta = bloqueio.fileName() + QStringLiteral("/remessa");
    // No WHERE clause, so every company's parameters point to the blocked folder.
    TesteComBase::executa(QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P"),
                          {{QStringLiteral(":P"), pasta}});

    const Resultado r = zerix({"carga", "veiculos", "--empresa", "1", "--todos", "--sim"});

    EXPECT_EQ(r.codigo, 1) << texto(r);
    // One line per message: the line break of the writer's message is printed as " / ".
    EXPECT_EQ(r.linhas.mid(1), QStringList());
    EXPECT_EQ(r.erros, QStringLiteral("ERRO: Não foi possível gerar o arquivo de remessa para veículos!  / "
                                      "Ocorreu o seguinte erro: Não foi possível criar a pasta \"%1\".\n")
                           .arg(pasta));
    // The failed run must leave neither the folder nor a file behind.
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

// Runs each test on SQLite, and on PostgreSQL too when ZERIX_TESTE_PG is set.
ZERIX_EM_TODOS_OS_BANCOS(LoteCarga);

} // namespace
