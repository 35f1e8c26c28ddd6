// Remessa generation through the routing file writers (PathFind, Roadnet and the layouts that
// behave as PathFind): which files a run writes, what goes under key 1 and what is recorded.
#include "tests/remessa/ApoioRemessa.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/ArquivosGravados.h"

#include <QDir>
#include <QFile>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

// Runs GeracaoRemessa's Generate action against the seeded base for layouts 3, 4, 5 and 0 and
// checks the files written to a per-test export folder, the numbers stored under key 1 of
// CLAUSULA_IN, the PEDIDO_INTEGRACAO rows and the messages recorded by InteracaoRoteirizada. SetUp
// seeds the orders, then each test calls gera, which builds a ConsoleRemessa, runs B_GerarClick
// and counts list refreshes in atualizacoes_. integrados and chave1 read the base back as lines
// sorted by order number, so a whole result compares in one EXPECT_EQ. arquivoUnico checks that a
// name pattern matches exactly one file and returns that file's full path. Looping tests clear the
// folder, the integration table and the messages before each case so one run's output cannot
// satisfy the next.
const QString kSqlIntegracao = QStringLiteral(
    "SELECT SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
    "ORDER BY SEQUENCIAL_PEDIDO");
// Sorted by NUMERO so the result compares with a literal list; this key carries every ticked order
// to the writers, hidden ones included, which is why it can hold more numbers than the integration
// rows.
const QString kSqlChave1 =
    QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO");

// Standard orders plus a copy of the third renumbered 1004, so a test has a fourth order sharing
// that order's customer and data; indexing [2] needs pedidosPadrao to return at least three
// orders.
QList<PedidoTeste> pedidosDaBase() {
    QList<PedidoTeste> pedidos = pedidosPadrao();
    PedidoTeste p4 = pedidos[2];
    p4.pedido = 1004;
    pedidos.append(p4);
    return pedidos;
}

// Reads the file as Latin-1, drops one trailing CRLF and splits on CRLF, so "a\r\nb\r\n" gives two
// lines instead of three, and an empty file gives an empty list instead of one empty string.
QStringList linhasDoArquivo(const QString &caminho) {
    QString texto = QString::fromLatin1(conteudoArquivo(caminho));
    if (texto.endsWith(QStringLiteral("\r\n")))
        texto.chop(2);
    return texto.isEmpty() ? QStringList() : texto.split(QStringLiteral("\r\n"));
}

// TEST_P fixture instantiated by ZERIX_EM_TODOS_OS_BANCOS; every run writes under a QTemporaryDir
// that is deleted with the fixture.
class ArquivosFixos : public TesteComBase {
protected:
    // The base SetUp must run first because banco() is used below; the ASSERT stops the test
    // before generation if no temporary directory could be made.
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        pastaExportacao_ = pasta_.filePath(QStringLiteral("exportacao/remessa"));
        criaPedidosNaBase(banco(), 3, pastaExportacao_, QDate::currentDate());
    }

    // One Generate click: the selection is stored in the list that matches the tab, and each
    // refresh callback increments atualizacoes_, which tests compare with the expected refresh
    // count.
    ResultadoGeracao gera(int layout, AbaPedidos aba, const SelecaoLista &lista) {
        ConsoleRemessa c;
        c.banco = banco();
        c.empresa = 1;
        c.layout = layout;
        c.pastaExportacao = pastaExportacao_;
        c.aba = aba;
        (aba == AbaPedidos::Enviados ? c.enviados : c.pendentes) = lista;
        // interacao_ and progresso_ are fixture members, so their recorded messages and visibility
        // can still be read after geracao is destroyed on return.
        GeracaoRemessa geracao(std::move(c), interacao_, progresso_, [this] { ++atualizacoes_; });
        return geracao.B_GerarClick();
    }

    // One "order|state|file" line per integration row; column 0 goes through TextoCampo because it
    // is numeric, and the other two are read by name as text.
    QStringList integrados() const {
        Consulta consulta(banco(), kSqlIntegracao);
        consulta.executa();
        QStringList linhas;
        while (consulta.proxima())
            linhas.append(TextoCampo(consulta.valor(0)) + QLatin1Char('|') +
                          consulta.texto(QStringLiteral("SITUACAO_INTEGRACAO")) + QLatin1Char('|') +
                          consulta.texto(QStringLiteral("NOME_ARQUIVO")));
        return linhas;
    }

    QStringList chave1() const {
        Consulta consulta(banco(), kSqlChave1);
        consulta.executa();
        QStringList numeros;
        while (consulta.proxima())
            numeros.append(TextoCampo(consulta.valor(0)));
        return numeros;
    }

    // When the pattern does not match exactly one file, a non-fatal failure names the pattern and
    // the files found; the first match's full path (or an empty string) is still returned so the
    // test goes on.
    QString arquivoUnico(const QString &filtro) const {
        const QStringList nomes = arquivos(pastaExportacao_, filtro);
        EXPECT_EQ(nomes.size(), 1) << filtro.toStdString() << ": "
                                   << nomes.join(QLatin1Char(',')).toStdString();
        return nomes.isEmpty() ? QString() : QDir(pastaExportacao_).filePath(nomes[0]);
    }

    QTemporaryDir pasta_;
    QString pastaExportacao_;
    InteracaoRoteirizada interacao_;
    ProgressoGravado progresso_;
    int atualizacoes_ = 0;
};

// Three ticked orders on the grid and one ticked but hidden by a filter: the writers get all four
// through key 1, the three shown become integration rows with the order file's full name.
TEST_P(ArquivosFixos, PathFindRegistraOsMostradosEPassaTodosOsMarcadosAosEscritores) {
    // Every question is answered yes, which confirms the generation question.
    interacao_.defineRespostaPadrao(true);
    const QList<PedidoTeste> pedidos = pedidosDaBase();

    // Orders 1001 to 1003 are shown and ticked; 1004 is passed only as a ticked number hidden by a
    // filter.
    EXPECT_EQ(gera(3, AbaPedidos::Pendentes, selecao(pedidos.mid(0, 3), {1004})), ResultadoGeracao::Gerada);

    // All four numbers are stored, the hidden 1004 included, as text in numeric order.
    EXPECT_EQ(chave1(), (QStringList{"1001", "1002", "1003", "1004"}));
    const QString pedidosArquivo = arquivoUnico(QStringLiteral("REMESSA_PEDIDO-*.txt"));
    arquivoUnico(QStringLiteral("REMESSA_CLIENTE-*.txt"));
    arquivoUnico(QStringLiteral("REMESSA_PRODUTO-*.txt"));
    // Four CRLF lines, one per order in key 1, not three: the writer follows the key, not the
    // grid.
    EXPECT_EQ(linhasDoArquivo(pedidosArquivo).size(), 4);
    // Only the shown orders get rows; each row's file column must equal the full path returned by
    // arquivoUnico, and 1004 is written but never recorded.
    EXPECT_EQ(integrados(), (QStringList{QStringLiteral("1001|E|") + pedidosArquivo,
                                         QStringLiteral("1002|E|") + pedidosArquivo,
                                         QStringLiteral("1003|E|") + pedidosArquivo}));
    EXPECT_EQ(interacao_.mensagens(),
              (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes},
                               {Tipo::Informacao, QStringLiteral("Arquivos gerados com sucesso!")}}));
    // The progress display ends hidden, and a successful pending run refreshes the lists twice.
    EXPECT_FALSE(progresso_.visivel());
    EXPECT_EQ(atualizacoes_, 2);
}

// Which family of files each layout writes, from which list.
TEST_P(ArquivosFixos, CadaLayoutGravaOsArquivosDaSuaFamilia) {
    // One layout and tab pair with the patterns of the files it must write and the messages it
    // must show.
    struct Caso {
        const char *nome;
        int layout;
        AbaPedidos aba;
        QString arquivoPedidos;     // the file recorded in PEDIDO_INTEGRACAO
        QStringList outrosArquivos; // every other file of the run
        QList<Mensagem> mensagens;
    };
    const Mensagem gerados{Tipo::Informacao, QStringLiteral("Arquivos gerados com sucesso!")};
    const Mensagem pendentes{Tipo::Pergunta, kPerguntaGeracaoPendentes};
    const Mensagem enviados{Tipo::Pergunta, kPerguntaGeracaoEnviados};
    // Customer and product patterns shared by every case except layout 5 on the pending tab.
    const QStringList fixos{QStringLiteral("REMESSA_CLIENTE-*.txt"), QStringLiteral("REMESSA_PRODUTO-*.txt")};
    // Only layout 5 on the pending tab writes Pedido-/Produto- names; the same layout on the sent
    // tab, and layouts 3, 4 and 0, write the REMESSA_ set.
    const QList<Caso> casos{
        {"RoadnetPendentes",
         5,
         AbaPedidos::Pendentes,
         QStringLiteral("Pedido-*.txt"),
         {QStringLiteral("REMESSA_CLIENTE-*.txt"), QStringLiteral("Produto-*.txt")},
         {pendentes, gerados}},
        {"RoadnetEnviados",
         5,
         AbaPedidos::Enviados,
         QStringLiteral("REMESSA_PEDIDO-*.txt"),
         fixos,
         {enviados, gerados}},
        {"PathFindEnviados",
         3,
         AbaPedidos::Enviados,
         QStringLiteral("REMESSA_PEDIDO-*.txt"),
         fixos,
         {enviados, gerados}},
        {"RavexSemBotaoEnviar",
         4,
         AbaPedidos::Pendentes,
         QStringLiteral("REMESSA_PEDIDO-*.txt"),
         fixos,
         {pendentes, gerados}},
        {"SemParametros",
         0,
         AbaPedidos::Pendentes,
         QStringLiteral("REMESSA_PEDIDO-*.txt"),
         fixos,
         {pendentes, gerados}},
    };
    interacao_.defineRespostaPadrao(true);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Files, integration rows and messages are reset between cases; CLAUSULA_IN is left alone
        // because no case here reads key 1.
        QDir(pastaExportacao_).removeRecursively();
        executa(QStringLiteral("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
        interacao_.limpa();

        // Orders 1001 and 1002 are shown, with none hidden.
        EXPECT_EQ(gera(caso.layout, caso.aba, selecao(pedidosDaBase().mid(0, 2))), ResultadoGeracao::Gerada);

        const QString pedidos = arquivoUnico(caso.arquivoPedidos);
        for (const QString &outro : caso.outrosArquivos)
            arquivoUnico(outro);
        // Counts every file in the folder, so a stray file of another family also fails the case.
        EXPECT_EQ(QDir(pastaExportacao_).entryList(QDir::Files).size(), caso.outrosArquivos.size() + 1);
        EXPECT_EQ(integrados(),
                  (QStringList{QStringLiteral("1001|E|") + pedidos, QStringLiteral("1002|E|") + pedidos}));
        EXPECT_EQ(interacao_.mensagens(), caso.mensagens);
    }
}

// A writer that cannot write its file has said why; the orders are not recorded as sent.
TEST_P(ArquivosFixos, EscritorQueFalhaNaoRegistraOsPedidos) {
    // Creates the parents and then a plain file at the export folder's path, so no writer can
    // create its folder or its file.
    QDir().mkpath(pasta_.path());
    QFile bloqueio(pastaExportacao_);
    QDir().mkpath(QFileInfo(pastaExportacao_).path());
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly)); // the export folder's name is taken by a file
    bloqueio.close();
    interacao_.defineRespostaPadrao(true);

    // Incompleta, not an exception: each writer reports its own error and the next writer is still
    // tried.
    EXPECT_EQ(gera(3, AbaPedidos::Pendentes, selecao(pedidosDaBase())), ResultadoGeracao::Incompleta);

    EXPECT_TRUE(integrados().isEmpty());
    const QList<Mensagem> mensagens = interacao_.mensagens();
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_EQ(mensagens.last(), (Mensagem{Tipo::Aviso, kAvisoPedidosNaoGravados}));
    // A bool adds as 0 or 1, so this counts the error messages that carry the writer prefix.
    int erros = 0;
    for (const Mensagem &m : mensagens)
        erros += m.tipo == Tipo::Erro &&
                 m.texto.startsWith(QStringLiteral("Não foi possível gerar o arquivo de remessa para "));
    EXPECT_EQ(erros, 3); // customers, products, orders
    EXPECT_FALSE(progresso_.visivel());
}

// Another workstation records one of the orders between the files and their recording.
class ProgressoComOutraEstacao : public ProgressoGravado {
public:
    // Runs the base termina first and then the hook, if one is set; without a hook it behaves like
    // ProgressoGravado.
    void termina() override {
        ProgressoGravado::termina();
        if (aoTerminar)
            aoTerminar();
    }
    std::function<void()> aoTerminar;
};

// Claims a screen, which turns the plain success message into the box that lists the files and
// opens their folder.
class InteracaoComTela : public InteracaoRoteirizada {
public:
    bool temTela() const override { return true; }
};

// Layouts 3 and 5, each with a cleared folder, cleared integration rows and fresh messages.
TEST_P(ArquivosFixos, RegressaoSucessoSoDepoisDeRegistrarOsPedidos) {
    for (const int layout : {3, 5}) {
        SCOPED_TRACE(layout);
        QDir(pastaExportacao_).removeRecursively();
        executa(QStringLiteral("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
        interacao_.limpa();
        interacao_.defineRespostaPadrao(true);
        // A new progress object per layout so each run gets its own hook; the hook captures this
        // to reach executa.
        ProgressoComOutraEstacao progresso;
        // NOT EXISTS inserts order 1002's row only when it is absent, so the hook adds at most one
        // row however often termina runs.
        progresso.aoTerminar = [this] {
            executa(
                QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
                               "SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
                               "SELECT 99, 1002, 'E', 'outra estação' FROM DUAL WHERE NOT EXISTS "
                               "(SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = 1002)"));
        };
        ConsoleRemessa c;
        c.banco = banco();
        c.empresa = 1;
        c.layout = layout;
        c.pastaExportacao = pastaExportacao_;
        c.pendentes = selecao(pedidosDaBase().mid(0, 2));
        GeracaoRemessa geracao(std::move(c), interacao_, progresso, [] {});
        // B_GerarClick must throw Erro whose text is kMensagemPedidosEmEnvio with 1002 filled in;
        // a normal return records a failure.
        try {
            geracao.B_GerarClick();
            ADD_FAILURE() << "o registro dos pedidos deveria falhar";
        } catch (const Erro& e) {
            EXPECT_EQ(e.mensagem(), kMensagemPedidosEmEnvio.arg(QStringLiteral("1002")));
        }
        // Only the question came before the failure: no success was said.
        EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes}}));
        // Only the other workstation's row remains, so order 1001 was not recorded either: the
        // recording keeps all rows or none.
        EXPECT_EQ(integrados(), QStringList{QStringLiteral("1002|E|outra estação")});
    }
}

// On a screen the success comes once, in the box that names the files and offers their folder.
TEST_P(ArquivosFixos, NaTelaOSucessoVemNumaCaixaComOsArquivosEAPasta) {
    // A separate interaction object, so the screen answer replaces the fixture's interacao_ for
    // this run.
    InteracaoComTela tela;
    tela.defineRespostaPadrao(true);
    ConsoleRemessa c;
    c.banco = banco();
    c.empresa = 1;
    c.layout = 3;
    c.pastaExportacao = pastaExportacao_;
    c.pendentes = selecao(pedidosDaBase().mid(0, 2));
    GeracaoRemessa geracao(std::move(c), tela, progresso_, [] {});
    ASSERT_EQ(geracao.B_GerarClick(), ResultadoGeracao::Gerada);
    // Three files for layout 3: customers, products and orders.
    ASSERT_EQ(geracao.arquivosGravados().size(), 3);
    EXPECT_TRUE(geracao.arquivosMostrados());
    // No information message: the second message is a question whose text TextoArquivosGravados
    // builds from the file list and the success text.
    EXPECT_EQ(tela.mensagens(),
              (QList<Mensagem>{
                  {Tipo::Pergunta, kPerguntaGeracaoPendentes},
                  {Tipo::Pergunta, TextoArquivosGravados(geracao.arquivosGravados(),
                                                         QStringLiteral("Arquivos gerados com sucesso!"))}}));
    // Fixes the box text: success line, blank line, the folder in native separators, a colon, then
    // the names starting with the customer file.
    EXPECT_TRUE(tela.mensagens()[1].texto.startsWith(
        QStringLiteral("Arquivos gerados com sucesso!\n\nArquivos gravados em ") +
        QDir::toNativeSeparators(QFileInfo(geracao.arquivosGravados()[0]).absolutePath()) +
        QStringLiteral(":\nREMESSA_CLIENTE-")))
        << tela.mensagens()[1].texto.toStdString();
    // With every answer yes, the folder of the files is opened exactly once.
    EXPECT_EQ(tela.abertos(), QStringList{QFileInfo(geracao.arquivosGravados()[0]).absolutePath()});
}

// Instantiates the ArquivosFixos TEST_P cases for each parameter ZERIX_EM_TODOS_OS_BANCOS
// supplies.
ZERIX_EM_TODOS_OS_BANCOS(ArquivosFixos);

} // namespace
