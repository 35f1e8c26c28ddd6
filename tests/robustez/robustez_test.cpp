// Nothing lost: routing and router files on a full disk, orders another workstation sent or is
// sending, texts from the base that would break the files or the terminal, paths that are not
// files, and database and system failures said in Portuguese.
#include "tests/remessa/ApoioRemessa.h"
#include "tests/robustez/DiscoPequeno.h"

#include "platform/Erro.h"
#include "platform/ErroSistema.h"
#include "platform/banco/Consulta.h"
#include "platform/saida/Saida.h"
#include "routing/RotaRomaneio.h"
#include "routing/SaidaRemessa.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

// Rows in situation 'E'; `integrados()` reads this count, so 0 means no order was recorded as
// sent.
const QString kSqlIntegrados =
    QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'");
// Pretends another workstation already sent an order; each call binds its own :ID, so the layouts
// in the loop never reuse a key.
const QString kSqlOutraEstacaoEnviou = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :PEDIDO, 'L', 'E', 'PED_DA_OUTRA_ESTACAO.txt')");
// The busy-base text, checked both in the dialect table and after the SQLite wait.
const QString kEmUso = QStringLiteral("A base está em uso por outra operação; tente novamente.");

// `quantos` orders of the two customers of the fixture, numbered from 2001.
QList<PedidoTeste> muitosPedidos(int quantos) {
    const QList<PedidoTeste> padrao = pedidosPadrao();
    QList<PedidoTeste> pedidos;
    for (int i = 0; i < quantos; ++i) {
        // Even positions copy entry 0 and odd ones entry 2, e.g. i=0 gives order 2001 from entry 0
        // and i=1 gives 2002 from entry 2.
        PedidoTeste p = padrao[i % 2 == 0 ? 0 : 2];
        p.pedido = 2001 + i;
        pedidos.append(p);
    }
    return pedidos;
}

// The files of a folder but the disk's filler.
QStringList arquivosGerados(const QString &pasta) {
    // Hidden files count too, so a half-written temporary file left by a failed write still fails
    // the check; sorting by name keeps the comparison stable.
    QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The filler is made by `DiscoPequeno::enche`, not by the generation under test.
    nomes.removeAll(QStringLiteral("enchimento"));
    return nomes;
}

class Robustez : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // Stops the test before it runs when the shared export folder could not be created.
        ASSERT_TRUE(pasta_.isValid());
    }

    // Every test generates for company 1 from the pending tab; only layout and export folder
    // change.
    ConsoleRemessa console(int layout, const QString &pasta) const {
        ConsoleRemessa c;
        c.banco = banco();
        c.empresa = 1;
        c.layout = layout;
        c.pastaExportacao = pasta;
        c.aba = AbaPedidos::Pendentes;
        return c;
    }

    ResultadoGeracao gera(ConsoleRemessa c) {
        // Runs the generation with the fixture's interaction and progress, so the test can read
        // the messages and steps afterwards; the last argument is a callback that does nothing.
        GeracaoRemessa geracao(std::move(c), interacao_, progresso_, [] {});
        return geracao.B_GerarClick();
    }

    qint64 integrados() { return valor(kSqlIntegrados).toLongLong(); }

    QTemporaryDir pasta_;
    InteracaoRoteirizada interacao_;
    ProgressoGravado progresso_;
};

// ---------------------------------------------------------------------------------------------
// Full disk

// The router's order file used to stop at a page boundary and still record every order as sent.
TEST_P(Robustez, RoteirizadorEmDiscoCheioNaoRegistraPedidosNemDeixaArquivos) {
    DiscoPequeno disco(64);
    if (!disco.montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs";
    disco.enche(4096); // room for the small customer file, not for 250 orders
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1, disco.pasta());
    // 250 orders, numbered 2001 to 2250, alternating between the two fixture entries.
    c.pendentes = selecao(muitosPedidos(250));

    try {
        // The generation must throw; returning at all is a failure.
        gera(c);
        ADD_FAILURE() << "a geração num disco cheio terminou sem erro";
    } catch (const Erro &erro) {
        EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")))
            << erro.mensagem().toStdString();
        // The system's ENOSPC text must come out translated at the end of the message.
        EXPECT_TRUE(erro.mensagem().endsWith(QStringLiteral(": disco cheio")))
            << erro.mensagem().toStdString();
    }
    // After the failure no order is recorded, no file stays behind and the progress panel is
    // closed.
    EXPECT_EQ(integrados(), 0);
    EXPECT_EQ(arquivosGerados(disco.pasta()), QStringList());
    EXPECT_FALSE(progresso_.visivel());
}

TEST_P(Robustez, PathFindEmDiscoCheioDizPorQueENaoRegistraPedidos) {
    DiscoPequeno disco(64);
    if (!disco.montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs";
    // The orders go into the base before the disk is filled, and `enche()` with no argument leaves
    // no room at all.
    criaPedidosNaBase(banco(), 3, disco.pasta(), QDate::currentDate());
    disco.enche();
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(3, disco.pasta());
    c.pendentes = selecao(pedidosPadrao());

    // This layout reports an incomplete generation instead of throwing.
    EXPECT_EQ(gera(c), ResultadoGeracao::Incompleta);

    EXPECT_EQ(integrados(), 0);
    EXPECT_EQ(arquivosGerados(disco.pasta()), QStringList());
    int erros = 0;
    // Only error messages are counted; each must carry the Portuguese text and none the English
    // "No space".
    for (const Mensagem &m : interacao_.mensagens()) {
        if (m.tipo != Tipo::Erro)
            continue;
        ++erros;
        EXPECT_TRUE(m.texto.contains(QStringLiteral(": disco cheio"))) << m.texto.toStdString();
        EXPECT_FALSE(m.texto.contains(QStringLiteral("No space"))) << m.texto.toStdString();
    }
    EXPECT_EQ(erros, 3); // customers, products, orders
}

// ---------------------------------------------------------------------------------------------
// Orders another workstation sent or is sending

TEST_P(Robustez, PedidosEnviadosPorOutraEstacaoParamAntesDeQualquerArquivo) {
    // Created once for all four layouts; each pass inserts its own sent row and deletes every
    // integration row at the end so the next layout starts clean.
    criaPedidosNaBase(banco(), 3, pasta_.path(), QDate::currentDate());
    for (const int layout : {1, 2, 3, 5}) {
        SCOPED_TRACE(layout);
        QTemporaryDir pasta;
        executa(kSqlOutraEstacaoEnviou,
                {{QStringLiteral(":ID"), 90000 + layout}, {QStringLiteral(":PEDIDO"), 1003}});
        InteracaoRoteirizada interacao;
        interacao.defineRespostaPadrao(true);
        ConsoleRemessa c = console(layout, pasta.path());
        c.pendentes = selecao(pedidosPadrao());
        GeracaoRemessa geracao(std::move(c), interacao, progresso_, [] {});

        // Refused before any file is written.
        EXPECT_EQ(geracao.B_GerarClick(), ResultadoGeracao::Recusada);

        // Exactly the confirmation question and then the error naming order 1003; nothing else is
        // shown.
        EXPECT_EQ(interacao.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes},
                                                          {Tipo::Erro, kMensagemPedidosEmEnvio.arg(1003)}}));
        EXPECT_EQ(arquivosGerados(pasta.path()), QStringList());
        // Only the row inserted for the other workstation is in situation 'E'.
        EXPECT_EQ(integrados(), 1);
        executa(QStringLiteral("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
    }
}

// PostgreSQL: the other workstation is still writing its files and holds the orders.
TEST_P(Robustez, PedidosReservadosPorOutraSessaoParamAntesDeQualquerArquivo) {
    if (GetParam() != BancoTeste::PostgreSQL)
        GTEST_SKIP() << "o SQLite grava uma transação de cada vez: não há reserva entre sessões";
    criaPedidosNaBase(banco(), 3, pasta_.path(), QDate::currentDate());
    auto outra = base().outraSessao();
    // A second session reserves order 1002 and must get an empty list back before this session
    // tries.
    ReservaPedidosRemessa reservaDaOutra(outra->banco());
    ASSERT_EQ(reservaDaOutra.reserva({1002}), QList<qint64>());
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(3, pasta_.path());
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Recusada);

    // `value(1)` yields a default message when fewer than two were shown, so a missing error fails
    // the comparison instead of reading out of range.
    EXPECT_EQ(interacao_.mensagens().value(1), (Mensagem{Tipo::Erro, kMensagemPedidosEmEnvio.arg(1002)}));
    EXPECT_EQ(arquivosGerados(pasta_.path()), QStringList());
    EXPECT_EQ(integrados(), 0);
}

// ---------------------------------------------------------------------------------------------
// Texts from the base

TEST_P(Robustez, CaracteresDeControleDoCadastroNaoQuebramAsLinhasDoRoteirizador) {
    QList<PedidoTeste> pedidos = pedidosPadrao();
    // CR LF, a tab, an escape sequence, a bell and a separator, all in one company name.
    pedidos[0].razaoSocial = QStringLiteral("Padaria\r\nSão\tJoão\x1b[31m\a;Filhos");
    pedidos[0].endereco = QStringLiteral("Rua\nNova, 1");
    pedidos[2].cidade = QStringLiteral("Campinas\r");
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1, pasta_.path());
    c.pendentes = selecao(pedidos);

    ASSERT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList clientes = arquivos(pasta_.path(), QStringLiteral("CLI*"));
    ASSERT_EQ(clientes.size(), 1);
    const QByteArray conteudo = conteudoArquivo(pasta_.filePath(clientes[0]));
    // The file ends with a newline, so splitting two lines gives three parts, the last empty.
    const QList<QByteArray> linhas = conteudo.split('\n');
    ASSERT_EQ(linhas.size(), 3) << conteudo.toStdString(); // two customers, then the end
    EXPECT_TRUE(linhas[2].isEmpty());
    for (const QByteArray &linha : linhas.mid(0, 2)) {
        // Each line must end in CR LF; `chopped(1)` removes the CR so only the content is checked
        // for control bytes.
        ASSERT_TRUE(linha.endsWith('\r'));
        for (const char byte : linha.chopped(1))
            EXPECT_GE(static_cast<unsigned char>(byte), 0x20) << linha.toStdString();
    }
    EXPECT_EQ(linhas[0].size(), linhas[1].size()); // fixed width whatever the texts held
}

TEST(TextosDaBase, ArquivoDeRemessaGravaControlesComoBrancos) {
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("REMESSA_CLIENTE-01-01-2025.txt"));
    {
        ArquivoTextoRemessa arquivo(nome);
        // The literal is split because "\x1b" would otherwise take the following hex digit E into
        // the escape, and "\x7f" likewise the F.
        arquivo.escreveLinha(QStringLiteral("A\rB\nC\tD\x1b"
                                            "E\x7f"
                                            "F") +
                             QChar(0x85) + QStringLiteral("G"));
        arquivo.conclui();
    }
    // Every control turns into one blank and the line is closed with CR LF.
    EXPECT_EQ(conteudoArquivo(nome), QByteArray("A B C D E F G\r\n"));
}

TEST(TextosDaBase, TabelaDaSaidaMostraControlesEscapadosEJsonOsMantem) {
    TabelaSaida tabela;
    tabela.colunas = {QStringLiteral("PLACA"), QStringLiteral("ARQUIVO")};
    // The plate carries a clear-screen sequence and a bell, the file name a newline.
    tabela.linhas = {{QStringLiteral("ABC\x1b[2J\a1234"), QStringLiteral("rotas\nmaio.txt")}};

    const QString texto = tabelaAlinhada(tabela);
    EXPECT_EQ(texto.count(QLatin1Char('\n')), 2) << texto.toStdString(); // header and one row
    for (const QChar c : texto) {
        if (c != QLatin1Char('\n')) {
            EXPECT_GE(c.unicode(), 0x20) << texto.toStdString();
        }
    }
    // In the aligned text the escape shows as \x1B, the bell as \x07 and the newline as \n, all
    // printable.
    EXPECT_TRUE(texto.contains(QStringLiteral("ABC\\x1B[2J\\x071234"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("rotas\\nmaio.txt"))) << texto.toStdString();
    EXPECT_NE(QString::fromStdString(tabelaJson(tabela)).indexOf(QStringLiteral("\\u001b[2J")), -1);
}

// ---------------------------------------------------------------------------------------------
// Paths that are not files

TEST(ArquivoDeRotas, SoArquivosComunsSaoLidos) {
    QTemporaryDir pasta;
    const QString fila = pasta.filePath(QStringLiteral("fila"));
    // A FIFO with no writer, which would block an open for reading, so this case passes only if it
    // is refused without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    for (const QString &caminho :
         {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), fila, pasta.path()}) {
        try {
            zerix::rotas::leArquivoRota(caminho);
            ADD_FAILURE() << "lido: " << caminho.toStdString();
        } catch (const Erro &erro) {
            EXPECT_EQ(erro.mensagem(), zerix::rotas::kMensagemNaoEhArquivo) << caminho.toStdString();
        }
    }
}

// The size the file system reports is not what the guard counts: this file says 0 and holds text.
TEST(ArquivoDeRotas, LeOQueOArquivoTemEMostraAFalhaEmPortugues) {
    QFile status(QStringLiteral("/proc/self/status"));
    // Files under /proc report size 0 yet have content, so the read must not trust the reported
    // size.
    ASSERT_EQ(status.size(), 0);
    EXPECT_TRUE(zerix::rotas::leArquivoRota(status.fileName()).startsWith("Name:"));

    try {
        zerix::rotas::leArquivoRota(QStringLiteral("/nao/existe/rotas.txt"));
        ADD_FAILURE() << "arquivo inexistente lido";
    } catch (const Erro &erro) {
        // A missing parent folder is reported as a missing folder.
        EXPECT_EQ(erro.mensagem(),
                  QStringLiteral("Não foi possível abrir o arquivo \"/nao/existe/rotas.txt\": pasta inexistente"));
    }
    QTemporaryDir pasta;
    const QString semArquivo = pasta.filePath(QStringLiteral("rotas.txt"));
    try {
        zerix::rotas::leArquivoRota(semArquivo);
        ADD_FAILURE() << "arquivo inexistente lido";
    } catch (const Erro &erro) {
        // When the folder exists but the file does not, the message says the file is missing.
        EXPECT_EQ(erro.mensagem(),
                  QStringLiteral("Não foi possível abrir o arquivo \"%1\": arquivo inexistente").arg(semArquivo));
    }
}

// ---------------------------------------------------------------------------------------------
// Failures said in Portuguese

TEST(MensagensDoSistema, TextoDoSistemaViraPortuguesOuVemDepoisDeUmaIntroducao) {
    // The first cases pass through `strerror`, so they follow the system's current language;
    // unknown or empty texts become the generic message, and any other text is kept inside
    // parentheses.
    const QList<std::pair<QString, QString>> casos{
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), QStringLiteral("disco cheio")},
        {QString::fromLocal8Bit(std::strerror(ENOENT)), QStringLiteral("arquivo ou pasta não encontrado")},
        {QString::fromLocal8Bit(std::strerror(EACCES)), QStringLiteral("permissão negada")},
        {QString::fromLocal8Bit(std::strerror(EROFS)), QStringLiteral("o disco está somente para leitura")},
        {QStringLiteral("Unknown error"), QStringLiteral("erro desconhecido do sistema")},
        {QString(), QStringLiteral("erro desconhecido do sistema")},
        {QStringLiteral("Strange failure"), QStringLiteral("erro do sistema (Strange failure)")},
    };
    for (const auto &[sistema, esperado] : casos)
        EXPECT_EQ(DescricaoErroSistema(sistema), esperado) << sistema.toStdString();
}

TEST(MensagensDoSistema, FalhasDaPropriaBaseTemTextoEmPortugues) {
    const Dialeto sqlite(TipoBanco::SQLite);
    const Dialeto postgres(TipoBanco::PostgreSQL);
    const QString somenteLeitura =
        QStringLiteral("A base está somente para leitura; não foi possível gravar nela.");
    const QString cheio = QStringLiteral("O disco da base está cheio; não foi possível gravar nela.");
    // Each dialect maps its own codes to the busy, read-only and full texts; the codes left
    // unmapped and an empty code give an empty string.
    const QList<std::tuple<const Dialeto *, QString, QString>> casos{
        {&sqlite, QStringLiteral("5"), kEmUso},
        {&sqlite, QStringLiteral("517"), kEmUso},
        {&sqlite, QStringLiteral("6"), kEmUso},
        {&sqlite, QStringLiteral("8"), somenteLeitura},
        {&sqlite, QStringLiteral("1032"), somenteLeitura},
        {&sqlite, QStringLiteral("13"), cheio},
        {&sqlite, QStringLiteral("19"), QString()},
        {&sqlite, QString(), QString()},
        {&postgres, QStringLiteral("55P03"), kEmUso},
        {&postgres, QStringLiteral("25006"), somenteLeitura},
        {&postgres, QStringLiteral("53100"), cheio},
        {&postgres, QStringLiteral("23505"), QString()},
    };
    for (const auto &[dialeto, codigo, esperado] : casos)
        EXPECT_EQ(dialeto->mensagemErro(codigo), esperado)
            << dialeto->nome().toStdString() << " " << codigo.toStdString();
}

// A second workstation writing while another's transaction runs used to fail at once with the
// English "database is locked".
TEST_P(Robustez, BaseSqliteOcupadaDizEmPortuguesDepoisDeEsperar) {
    if (GetParam() != BancoTeste::SQLite)
        GTEST_SKIP() << "a espera pela base é do SQLite";
    // The variable is set only while the two sessions open and is removed right after, so only
    // they take that wait setting.
    qputenv("ZERIX_ESPERA_BASE", "1");
    auto primeira = base().outraSessao();
    auto segunda = base().outraSessao();
    qunsetenv("ZERIX_ESPERA_BASE");
    // The first session keeps a transaction open with a write inside it; the second session must
    // then fail both to begin a transaction and to write alone, each time with the busy text.
    Transacao longa(primeira->banco());
    Consulta::executa(primeira->banco(), QStringLiteral("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));

    try {
        Transacao transacao(segunda->banco());
        ADD_FAILURE() << "a segunda transação começou com a base ocupada";
    } catch (const ErroBanco &erro) {
        EXPECT_EQ(erro.mensagem(), kEmUso);
    }
    try {
        Consulta::executa(segunda->banco(), QStringLiteral("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
        ADD_FAILURE() << "gravou com a base ocupada";
    } catch (const ErroBanco &erro) {
        EXPECT_EQ(erro.mensagem(), kEmUso);
    }
}

TEST(MensagensDoSistema, BaseSqliteEmDiscoCheioOuSomenteLeitura) {
    // 8192 KB, enough room for a new base before it is filled.
    DiscoPequeno disco(8192);
    if (!disco.montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs";
    const EnderecoBase endereco{disco.pasta() + QStringLiteral("/base"), {}};
    // Creates the base and closes it at once, so that later sessions open an existing base.
    BaseHost::cria(endereco).reset();
    {
        // The session opens before the disk is filled, so opening is not what fails.
        auto sessao = BaseHost::abre(endereco);
        disco.enche();
        try {
            Consulta::executa(sessao->banco(),
                              QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
                                             "SEQUENCIAL_PEDIDO, NOME_ARQUIVO) VALUES (1, 1, :TEXTO)"),
                              {{QStringLiteral(":TEXTO"), QString(200000, QLatin1Char('x'))}});
            ADD_FAILURE() << "gravou num disco cheio";
        } catch (const ErroBanco &erro) {
            EXPECT_EQ(erro.mensagem(),
                      QStringLiteral("O disco da base está cheio; não foi possível gravar nela."));
        }
    }
    // Removing the filler frees the disk, so the next failure comes from the read-only mount and
    // not from lack of room.
    QFile::remove(disco.pasta() + QStringLiteral("/enchimento"));
    // The test cannot go on if the remount fails.
    ASSERT_TRUE(disco.somenteLeitura());
    auto sessao = BaseHost::abre(endereco);
    try {
        Consulta::executa(sessao->banco(),
                          QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, "
                                         "SEQUENCIAL_PEDIDO) VALUES (1, 1)"));
        ADD_FAILURE() << "gravou numa base somente para leitura";
    } catch (const ErroBanco &erro) {
        EXPECT_EQ(erro.mensagem(),
                  QStringLiteral("A base está somente para leitura; não foi possível gravar nela."));
    }
}

// A base whose check query fails for a reason other than a missing table says that reason.
TEST_P(Robustez, VerificacaoDaBaseQueFalhaDizPorque) {
    // Definition statements cannot be prepared on PostgreSQL: they go as a script.
    base().host().executaScript(
        QStringLiteral("ALTER TABLE ZERIX.ZERIX_VERSAO_ESQUEMA RENAME COLUMN VERSAO TO VERSAO_ANTIGA"));
    try {
        // With the column renamed the check query fails for a reason other than a missing table,
        // and the message must say that reason.
        base().outraSessao();
        ADD_FAILURE() << "abriu uma base cuja verificação falha";
    } catch (const Erro &erro) {
        EXPECT_TRUE(
            erro.mensagem().startsWith(QStringLiteral("Não foi possível verificar a versão da base ")))
            << erro.mensagem().toStdString();
        EXPECT_FALSE(erro.mensagem().contains(QStringLiteral("não é uma base do Zerix")))
            << erro.mensagem().toStdString();
    }
    // Now the table is gone, which is the case reported as not a Zerix base.
    base().host().executaScript(QStringLiteral("DROP TABLE ZERIX.ZERIX_VERSAO_ESQUEMA"));
    try {
        base().outraSessao();
        ADD_FAILURE() << "abriu uma base sem a tabela de versão";
    } catch (const Erro &erro) {
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("não é uma base do Zerix")))
            << erro.mensagem().toStdString();
    }
}

} // namespace

// Runs every `TEST_P` of the fixture once per test database, which the `GetParam()` checks above
// depend on.
ZERIX_EM_TODOS_OS_BANCOS(Robustez);
