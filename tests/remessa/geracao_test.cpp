// Remessa generation for the router (text files) and Visilog (workbooks) layouts, the questions,
// messages and stops of the Generate action, and the integration rows it leaves behind.
#include "tests/remessa/ApoioRemessa.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

// Exercises GeracaoRemessa's Generate action for layout 1 (fixed-width text files), layout 2
// (workbooks read back through lePlanilha as JSON) and the early stops shared by all layouts,
// together with the text helpers those files are built from. The Geracao fixture exports into a
// temporary folder; console builds a ConsoleRemessa and gera runs one B_GerarClick with
// InteracaoRoteirizada answering and recording messages, ProgressoGravado recording progress, and
// atualizacoes_ counting list refreshes. Results are read back as files by name pattern and
// content, PEDIDO_INTEGRACAO and CLIENTE_INTEGRACAO rows as pipe-joined text through linhas,
// CLAUSULA_IN keys through chave, and sequence positions through proximoValor. Paradas reuses the
// fixture for one table of every branch that asks, warns or stops, resetting base, messages,
// progress and counter per case.
const QString kSqlIntegracaoPedidos = QStringLiteral(
    "SELECT SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO, ID_PEDIDO_INTEGRACAO "
    "FROM ZERIX_VEN.PEDIDO_INTEGRACAO ORDER BY SEQUENCIAL_PEDIDO");
const QString kSqlIntegracaoClientes =
    QStringLiteral("SELECT CODIGO_CLIENTE, SITUACAO_INTEGRACAO, NOME_ARQUIVO, ID_CLIENTE_INTEGRACAO "
                   "FROM ZERIX_VEN.CLIENTE_INTEGRACAO ORDER BY CODIGO_CLIENTE");
// :CHAVE is bound in chave(), so one query serves every key; sorting by NUMERO makes the list
// compare with a literal.
const QString kSqlChave =
    QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO");
// Seeds a customer row in a given integration state before a run, so a test can set up new,
// pending or already-sent customers.
const QString kSqlInsereClienteIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, SITUACAO_INTEGRACAO, "
    "NOME_ARQUIVO) VALUES (:ID, :CLIENTE, :SITUACAO, :ARQUIVO)");
// Seeds an order row; its integration state is always 'E', and only the order state comes from
// :SITUACAO.
const QString kSqlInserePedidoIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :PEDIDO, :SITUACAO, 'E', :ARQUIVO)");

// Date as eight digits with an optional _hhmmss, because NomeArquivoListaRemessa drops the time
// part at exactly midnight.
const QRegularExpression kNomePedidosTexto(QStringLiteral("^PED\\d{8}(_\\d{6})?\\.txt$"));
const QRegularExpression kNomeClientesTexto(QStringLiteral("^CLI\\d{8}(_\\d{6})?\\.txt$"));
const QRegularExpression kNomePedidosPlanilha(QStringLiteral("^PED\\d{8}(_\\d{6})?\\.xls$"));
const QRegularExpression kNomeClientesPlanilha(QStringLiteral("^CLI\\d{8}(_\\d{6})?\\.xls$"));

// One integration row as text: "pedido|situação do pedido|situação|arquivo".
QStringList linhas(const BancoDados &banco, const QString &sql, int colunas) {
    // Each row's first colunas columns go through TextoCampo and are joined with '|'; later
    // columns, the integration ids here, are selected but never shown.
    Consulta consulta(banco, sql);
    consulta.executa();
    QStringList resultado;
    while (consulta.proxima()) {
        QStringList campos;
        for (int i = 0; i < colunas; ++i)
            campos.append(TextoCampo(consulta.valor(i)));
        resultado.append(campos.join(QLatin1Char('|')));
    }
    return resultado;
}

// Exports straight into the temporary folder, so Paradas can require that folder to stay empty.
class Geracao : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta_.isValid());
    }

    // Company 1, the given layout and tab and the temporary folder; both lists are left empty for
    // the caller to fill.
    ConsoleRemessa console(int layout, AbaPedidos aba = AbaPedidos::Pendentes) const {
        ConsoleRemessa c;
        c.banco = banco();
        c.empresa = 1;
        c.layout = layout;
        c.pastaExportacao = pasta_.path();
        c.aba = aba;
        return c;
    }

    // The console is moved into a GeracaoRemessa that lives for this call only; refreshes are
    // counted into atualizacoes_.
    ResultadoGeracao gera(ConsoleRemessa c) {
        GeracaoRemessa geracao(std::move(c), interacao_, progresso_, [this] { ++atualizacoes_; });
        return geracao.B_GerarClick();
    }

    // Shows order, order state, integration state and file, leaving out the id.
    QStringList pedidosIntegrados() const { return linhas(banco(), kSqlIntegracaoPedidos, 4); }
    // Shows customer, integration state and file, leaving out the id.
    QStringList clientesIntegrados() const { return linhas(banco(), kSqlIntegracaoClientes, 3); }
    QStringList chave(int numero) const {
        Consulta consulta(banco(), kSqlChave);
        consulta.vincula(QStringLiteral(":CHAVE"), numero).executa();
        QStringList numeros;
        while (consulta.proxima())
            numeros.append(TextoCampo(consulta.valor(0)));
        return numeros;
    }
    // Each read takes the sequence's next value, so the later read in a test adds one to the count
    // and the expected step includes it.
    qint64 proximoValor(const QString &sequencia) const {
        return static_cast<qint64>(ProximoSequencial(banco(), sequencia));
    }
    // Binds the four placeholders of kSqlInsereClienteIntegracao by name.
    void clienteIntegrado(int id, int cliente, const QString &situacao, const QString &arquivo) {
        executa(kSqlInsereClienteIntegracao, {{QStringLiteral(":ID"), id},
                                              {QStringLiteral(":CLIENTE"), cliente},
                                              {QStringLiteral(":SITUACAO"), situacao},
                                              {QStringLiteral(":ARQUIVO"), arquivo}});
    }

    QTemporaryDir pasta_;
    InteracaoRoteirizada interacao_;
    ProgressoGravado progresso_;
    int atualizacoes_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Text helpers

TEST(TextoRemessa, CompletaEsquerdaEDireitaPreenchemECortam) {
    // One padding case: input text, width, and the expected left- and right-padded results.
    struct Caso {
        QString texto;
        int largura;
        QString esquerda;
        QString direita;
    };
    // Pads with spaces on the chosen side, cuts longer text to its first characters whichever side
    // pads (both give "abcd"), turns a null string into spaces, and counts each accented letter as
    // one character.
    const QList<Caso> casos{
        {QStringLiteral("123"), 6, QStringLiteral("   123"), QStringLiteral("123   ")},
        {QString(), 3, QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("S"), 1, QStringLiteral("S"), QStringLiteral("S")},
        {QStringLiteral("abcdef"), 4, QStringLiteral("abcd"), QStringLiteral("abcd")},
        {QStringLiteral("ação"), 6, QStringLiteral("  ação"), QStringLiteral("ação  ")},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(CompletaEsquerda(c.texto, c.largura), c.esquerda) << c.texto.toStdString();
        EXPECT_EQ(CompletaDireita(c.texto, c.largura), c.direita) << c.texto.toStdString();
    }
    // The optional third argument sets the fill character, giving "007" from "7" at width 3.
    EXPECT_EQ(CompletaEsquerda(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
}

TEST(TextoRemessa, PesoDoRoteirizadorTemNoveInteirosSeisDecimaisEVirgula) {
    // Nine zero-padded integer digits, a comma and six decimals; a tenth integer digit widens the
    // field instead of being cut, a negative value puts the sign before the padding, and a
    // negative that rounds to zero prints without a sign.
    const QList<QPair<double, QString>> casos{
        {1234.5, QStringLiteral("000001234,500000")},
        {0.5, QStringLiteral("000000000,500000")},
        {0, QStringLiteral("000000000,000000")},
        {2.0833333333, QStringLiteral("000000002,083333")},
        {1234567890.25, QStringLiteral("1234567890,250000")},
        {-2.5, QStringLiteral("-000000002,500000")},
        {-0.0000001, QStringLiteral("000000000,000000")},
        // on the half: up, as the decimal number (0.0000005 is a hair below it in binary)
        {0.0000005, QStringLiteral("000000000,000001")},
    };
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(FormataPesoRoteirizador(valor), esperado) << valor;
}

TEST(TextoRemessa, CampoComoTextoSegueOsCostumesBrasileiros) {
    // Whole numbers print without decimals, fractions use a comma, dates print day/month/year,
    // date-times add hh:mm:ss, a null string-typed value gives an empty string, and a digit string
    // keeps its leading zero.
    const QList<QPair<QVariant, QString>> casos{
        {QVariant(qint64(123)), QStringLiteral("123")},
        {QVariant(123.0), QStringLiteral("123")},
        {QVariant(1.5), QStringLiteral("1,5")},
        {QVariant(QStringLiteral("01310100")), QStringLiteral("01310100")},
        {QVariant(QDate(2025, 1, 15)), QStringLiteral("15/01/2025")},
        {QVariant(QDateTime(QDate(2025, 1, 15), QTime(8, 5, 3))), QStringLiteral("15/01/2025 08:05:03")},
        {QVariant(QMetaType(QMetaType::QString)), QString()},
    };
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(TextoCampo(valor), esperado) << esperado.toStdString();
}

TEST(TextoRemessa, NomeDoArquivoVemDoRelogioDoServidor) {
    // Prefix PED or CLI, then ddMMyyyy, then _hhmmss unless the time is exactly 00:00:00; one
    // second past midnight already gets _000001. The text types end in .txt and the workbook types
    // in .xls.
    const QDateTime tarde(QDate(2025, 1, 15), QTime(14, 30, 5));
    const QDateTime meiaNoite(QDate(2025, 1, 15), QTime(0, 0, 0));
    const QDateTime umSegundo(QDate(2025, 1, 15), QTime(0, 0, 1));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRoteirizador, tarde),
              QStringLiteral("PED15012025_143005.txt"));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::ClientesRoteirizador, tarde),
              QStringLiteral("CLI15012025_143005.txt"));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRastreador, tarde),
              QStringLiteral("PED15012025_143005.xls"));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::ClientesRastreador, tarde),
              QStringLiteral("CLI15012025_143005.xls"));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::ClientesRastreador, meiaNoite),
              QStringLiteral("CLI15012025.xls"));
    EXPECT_EQ(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRoteirizador, umSegundo),
              QStringLiteral("PED15012025_000001.txt"));
}

// Regression: an emoji counted two characters in the widths but is written as one "?", so the
// customer line came out a byte short and every later column shifted.
TEST(TextoRemessa, CaractereForaDoBmpContaUmNaLargura) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // "ab" plus the emoji is three characters, so width 5 adds two spaces.
    EXPECT_EQ(CompletaDireita(QStringLiteral("ab") + emoji, 5), QStringLiteral("ab") + emoji + QStringLiteral("  "));
    EXPECT_EQ(CompletaEsquerda(emoji, 3), QStringLiteral("  ") + emoji);
    // Cut to two characters keeps "a" and the whole emoji, both of its UTF-16 units.
    EXPECT_EQ(CompletaDireita(QStringLiteral("a") + emoji + QStringLiteral("bc"), 2), QStringLiteral("a") + emoji);
    EXPECT_EQ(CompletaDireita(QStringLiteral("a") + emoji, 1), QStringLiteral("a")); // the pair is never split
}

// Two orders share a customer name with an emoji, and every line of the customer file must still
// be as long as the matching line of the expected file.
TEST_P(Geracao, RoteirizadorMantemALarguraDasLinhasComEmojiNoNome) {
    interacao_.defineRespostaPadrao(true);
    QList<PedidoTeste> pedidos = pedidosPadrao();
    pedidos[0].razaoSocial = QString::fromUtf8("Padaria \xF0\x9F\x98\x80 S\xC3\xA3o Jo\xC3\xA3o & Filhos Ltda");
    pedidos[1].razaoSocial = pedidos[0].razaoSocial;
    ConsoleRemessa c = console(1);
    c.pendentes = selecao(pedidos);

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList clientes = arquivos(pasta_.path(), QStringLiteral("CLI*"));
    ASSERT_EQ(clientes.size(), 1);
    // Only lengths are compared, since the name differs from pedidosPadrao's and so does the
    // content.
    const QList<QByteArray> esperadas = arquivoEsperado(QStringLiteral("roteirizador_clientes.txt")).split('\n');
    const QList<QByteArray> linhas = conteudoArquivo(pasta_.filePath(clientes[0])).split('\n');
    ASSERT_EQ(linhas.size(), esperadas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i].size(), esperadas[i].size()) << linhas[i].toStdString();
    // The written line holds the name in single-byte text with the emoji as one '?', the single
    // position the padding counted for it.
    EXPECT_TRUE(linhas[0].contains("Padaria ? S\xE3o Jo\xE3o & Filhos Ltda")) << linhas[0].toStdString();
}

// ---------------------------------------------------------------------------------------------
// Layout 1: router text files

TEST_P(Geracao, RoteirizadorGravaArquivosIguaisAoEsperadoERegistraOsPedidos) {
    interacao_.defineRespostaPadrao(true);
    // Layout 1 with every standard order shown on the pending tab.
    ConsoleRemessa c = console(1);
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList pedidos = arquivos(pasta_.path(), QStringLiteral("PED*"));
    const QStringList clientes = arquivos(pasta_.path(), QStringLiteral("CLI*"));
    ASSERT_EQ(pedidos.size(), 1);
    ASSERT_EQ(clientes.size(), 1);
    // Names must match the date pattern with an optional time part.
    EXPECT_TRUE(kNomePedidosTexto.match(pedidos[0]).hasMatch()) << pedidos[0].toStdString();
    EXPECT_TRUE(kNomeClientesTexto.match(clientes[0]).hasMatch()) << clientes[0].toStdString();
    // Byte-exact comparison with stored expected files, line endings included.
    EXPECT_EQ(conteudoArquivo(pasta_.filePath(pedidos[0])),
              arquivoEsperado(QStringLiteral("roteirizador_pedidos.txt")));
    EXPECT_EQ(conteudoArquivo(pasta_.filePath(clientes[0])),
              arquivoEsperado(QStringLiteral("roteirizador_clientes.txt")));

    // The bare file name, as the export hands it back, is what the rows record.
    EXPECT_EQ(pedidosIntegrados(),
              (QStringList{QStringLiteral("1001|L|E|") + pedidos[0], QStringLiteral("1002|L|E|") + pedidos[0],
                           QStringLiteral("1003|C|E|") + pedidos[0]}));
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes},
                                                       {Tipo::Informacao, kMensagemArquivoGerado}}));
    EXPECT_FALSE(progresso_.visivel());
    // The progress label names the bare order file.
    EXPECT_TRUE(progresso_.rotulos().contains(QStringLiteral("Gerando Arquivo %1...").arg(pedidos[0])));
    EXPECT_EQ(atualizacoes_, 2); // after recording the orders, and after the pending generation
    // Layout 1 records no customer rows.
    EXPECT_TRUE(clientesIntegrados().isEmpty());
}

// Two exports in the same second (another workstation's, say): the second file used to replace
// the first, leaving the first run's orders pointing at a file that no longer held them.
TEST_P(Geracao, RoteirizadorNaoSubstituiArquivoDoMesmoSegundo) {
    // Names for every second the run may take: whichever it gets is already there.
    const QDateTime agora = DataHoraServidor(banco());
    // Names for every second from two before the server time to twenty after are pre-created, so
    // whatever second the run reads, its plain name is already taken.
    QStringList antigos;
    for (int s = -2; s <= 20; ++s) {
        antigos.append(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRoteirizador, agora.addSecs(s)));
        QFile antigo(pasta_.filePath(antigos.last()));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo\r\n");
    }
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1);
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList integrados = pedidosIntegrados();
    ASSERT_EQ(integrados.size(), 3);
    // section with index 3 takes the file column of "order|state|situation|file".
    const QString nome = integrados[0].section(QLatin1Char('|'), 3);
    // The run adds _1 before .txt instead of overwriting the existing file.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PED\\d{8}(_\\d{6})?_1\\.txt$")).match(nome).hasMatch())
        << nome.toStdString();
    EXPECT_EQ(conteudoArquivo(pasta_.filePath(nome)),
              arquivoEsperado(QStringLiteral("roteirizador_pedidos.txt")));
    // Every pre-existing file keeps its content byte for byte.
    for (const QString &antigo : antigos)
        EXPECT_EQ(conteudoArquivo(pasta_.filePath(antigo)), QByteArray("antigo\r\n")) << antigo.toStdString();
    EXPECT_EQ(interacao_.mensagens().size(), 2); // the generation question and the success message
}

// A plain file stands where the export folder should be.
TEST_P(Geracao, RoteirizadorQueNaoConsegueGravarFalhaSemRegistrarNada) {
    // The export folder is a file: nothing can be created in it.
    const QString arquivo = pasta_.filePath(QStringLiteral("nao_e_pasta"));
    QFile bloqueio(arquivo);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1);
    c.pastaExportacao = arquivo;
    c.pendentes = selecao(pedidosPadrao());

    // Layout 1 throws Erro here, whereas layout 2 in PlanilhaQueNaoPodeSerSalvaNaoRegistraNada
    // returns Incompleta.
    EXPECT_THROW(gera(c), Erro);

    EXPECT_TRUE(pedidosIntegrados().isEmpty());
    // The progress display is hidden even though an exception left the run.
    EXPECT_FALSE(progresso_.visivel());
}

// An order that cannot be recorded (no number) after the file was written: none of the file's
// orders is recorded, the files are removed, the lists are refreshed all the same, the error
// reaches the caller.
TEST_P(Geracao, FalhaAoRegistrarNaoDeixaRegistroParcialEAtualizaAsListas) {
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1);
    c.pendentes = selecao(pedidosPadrao());
    // The third shown order loses SEQUENCIAL_PEDIDO, so its recording fails after both files are
    // written.
    c.pendentes.linhasMostradas[2].insert(QStringLiteral("SEQUENCIAL_PEDIDO"), QVariant());

    EXPECT_THROW(gera(c), Erro);

    EXPECT_TRUE(pedidosIntegrados().isEmpty());
    // One refresh, against two on success: the one after recording still runs, the one after the
    // pending generation does not.
    EXPECT_EQ(atualizacoes_, 1);
    EXPECT_FALSE(progresso_.visivel());
    // The run takes its files back: the router must not get orders the base does not record.
    EXPECT_EQ(arquivos(pasta_.path(), QStringLiteral("PED*")), QStringList());
    EXPECT_EQ(arquivos(pasta_.path(), QStringLiteral("CLI*")), QStringList());
}

// ---------------------------------------------------------------------------------------------
// Layout 2: Visilog workbooks

TEST_P(Geracao, RastreadorGravaPlanilhasComAbasCabecalhosLargurasETipos) {
    interacao_.defineRespostaPadrao(true);
    // Customer 502 already has a pending ('P') row, which makes it a change ('A') rather than a
    // new customer in the workbook.
    clienteIntegrado(30, 502, QStringLiteral("P"), QStringLiteral("CLI01012025_080000.xls"));
    ConsoleRemessa c = console(2);
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList pedidos = arquivos(pasta_.path(), QStringLiteral("PED*"));
    const QStringList clientes = arquivos(pasta_.path(), QStringLiteral("CLI*"));
    ASSERT_EQ(pedidos.size(), 1);
    ASSERT_EQ(clientes.size(), 1);
    EXPECT_TRUE(kNomePedidosPlanilha.match(pedidos[0]).hasMatch()) << pedidos[0].toStdString();
    EXPECT_TRUE(kNomeClientesPlanilha.match(clientes[0]).hasMatch()) << clientes[0].toStdString();

    // lePlanilha gives one object per sheet with its name, rows and column widths.
    const QJsonArray livroPedidos = lePlanilha(pasta_.filePath(pedidos[0]));
    ASSERT_EQ(livroPedidos.size(), 1);
    const QJsonObject abaPedidos = livroPedidos[0].toObject();
    EXPECT_EQ(abaPedidos[QStringLiteral("nome")].toString(), QStringLiteral("Pedidos_xls"));
    const QJsonArray linhasPedidos = abaPedidos[QStringLiteral("linhas")].toArray();
    ASSERT_EQ(linhasPedidos.size(), 4); // header and three orders
    // The column table drives both the header and the widths: 24 order columns.
    const auto &colunasPedidos = ColunasPlanilhaRastreador(TipoListaRemessa::PedidosRastreador);
    ASSERT_EQ(colunasPedidos.size(), 24);
    const QJsonArray cabecalho = linhasPedidos[0].toArray();
    ASSERT_EQ(cabecalho.size(), 24);
    const QStringList titulos{"Documento",
                              "CNPJ Cliente",
                              "Nome",
                              "Dt. Registro",
                              "Dt Prevista de Operacao",
                              "Peso",
                              "Volume",
                              "Valor",
                              "Tempo Servico",
                              "Inicio Janela",
                              "Fim Janela",
                              "Endereco",
                              "Numero",
                              "Bairro",
                              "Cidade",
                              "Estado (UF)",
                              "CEP",
                              "Complemento",
                              "Referencia",
                              "Longitude",
                              "Latitude",
                              "Obs.",
                              "Tipo Trans (D,I)",
                              "Tipo Operacao"};
    // Widths in characters, converted by larguraExcel before comparing with the stored widths
    // keyed by column index as text.
    const QList<int> larguras{12, 15, 7, 15, 26, 7,  9,  8,  16, 16, 13, 11,
                              9,  9,  9, 14, 6,  14, 13, 12, 11, 7,  19, 16};
    const QJsonObject largurasLidas = abaPedidos[QStringLiteral("larguras")].toObject();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(cabecalho[i].toObject()[QStringLiteral("valor")].toString(), titulos[i]) << i;
        EXPECT_EQ(largurasLidas[QString::number(i)].toInt(), larguraExcel(larguras[i]))
            << titulos[i].toStdString();
    }

    // Order 1001: texts as texts, numbers as numbers, the delivery date as a date.
    const QJsonArray p1 = linhasPedidos[1].toArray();
    auto celula = [](const QJsonArray &linha, int coluna) { return linha[coluna].toObject(); };
    // Renders a cell as "type=value", so a whole row compares as a list of strings.
    auto tipoValor = [&](const QJsonArray &linha, int coluna) {
        const QJsonObject c = celula(linha, coluna);
        return c[QStringLiteral("tipo")].toString() + QLatin1Char('=') +
               c[QStringLiteral("valor")].toVariant().toString();
    };
    // Document, customer, number and ZIP stay text so leading zeros survive, weight, volume and
    // value are numbers, the window and coordinate columns are the number 0, and registration
    // date, complement, reference and the last three columns are empty cells.
    const QStringList esperado1001{"texto=1001", "texto=501",       "texto=Padaria São João",
                                   "vazia=",     "data=2025-01-20", "numero=1234.5",
                                   "numero=0.5", "numero=1999.9",   "numero=20",
                                   "numero=0",   "numero=0",        "texto=Rua das Acácias, 120",
                                   "texto=120",  "texto=Centro",    "texto=São Paulo",
                                   "texto=SP",   "texto=01310100",  "vazia=",
                                   "vazia=",     "numero=0",        "numero=0",
                                   "vazia=",     "vazia=",          "vazia="};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(tipoValor(p1, i), esperado1001[i]) << titulos[i].toStdString();
    // Only a filled date cell gets the day/month/year format.
    EXPECT_EQ(celula(p1, 4)[QStringLiteral("formato")].toString(), QStringLiteral("dd/mm/yyyy"));

    // Order 1002 has no delivery date: an empty, unformatted cell.
    const QJsonArray p2 = linhasPedidos[2].toArray();
    EXPECT_EQ(tipoValor(p2, 4), QStringLiteral("vazia="));
    // A missing date is an empty cell in General format.
    EXPECT_EQ(celula(p2, 4)[QStringLiteral("formato")].toString(), QStringLiteral("General"));
    // A large weight stays a full-precision number, not the fixed-width string of the text layout.
    EXPECT_EQ(tipoValor(p2, 5), QStringLiteral("numero=1234567890.25"));
    // Letters outside Windows-1252 stay in a workbook; the street is cut to 50 characters.
    const QJsonArray p3 = linhasPedidos[3].toArray();
    EXPECT_EQ(tipoValor(p3, 2), QStringLiteral("texto=Łódź Frutas"));
    // "Avenida Presidente Juscelino Kubitschek de Oliveir" is exactly 50 characters.
    EXPECT_EQ(tipoValor(p3, 11), QStringLiteral("texto=Avenida Presidente Juscelino Kubitschek de Oliveir"));
    EXPECT_EQ(tipoValor(p3, 4), QStringLiteral("data=2025-02-03"));

    const QJsonArray livroClientes = lePlanilha(pasta_.filePath(clientes[0]));
    ASSERT_EQ(livroClientes.size(), 1);
    const QJsonObject abaClientes = livroClientes[0].toObject();
    EXPECT_EQ(abaClientes[QStringLiteral("nome")].toString(), QStringLiteral("Clientes_xls"));
    const QJsonArray linhasClientes = abaClientes[QStringLiteral("linhas")].toArray();
    ASSERT_EQ(linhasClientes.size(), 3); // header and two customers, each once
    const auto &colunasClientes = ColunasPlanilhaRastreador(TipoListaRemessa::ClientesRastreador);
    ASSERT_EQ(colunasClientes.size(), 36);
    const QJsonArray cabecalhoClientes = linhasClientes[0].toArray();
    ASSERT_EQ(cabecalhoClientes.size(), 36);
    const QStringList titulosClientes{"ID_Entrada",
                                      "CNPJ",
                                      "Nome",
                                      "Endereco",
                                      "Numero",
                                      "Referencia",
                                      "Bairro",
                                      "Cidade",
                                      "Estado (UF)",
                                      "CEP",
                                      "Interface",
                                      "Complemento",
                                      "Latitude",
                                      "Longitude",
                                      "Tipo Transp (D,I)",
                                      "Dt. Registro",
                                      "Inicio Janela",
                                      "Fim Janela",
                                      "Tempo Servico",
                                      "Cod. Setor",
                                      "Descr. Setor",
                                      "Cod. SubSetor",
                                      "Descr. SubSetor",
                                      "Cod Regiao",
                                      "Descr. Regiao",
                                      "Obs.",
                                      "Endere. Transp",
                                      "Num. Transp",
                                      "CEP Transp",
                                      "Bairro Transp",
                                      "Cidade Transp",
                                      "Estado (UF) Transp",
                                      "Complemento Transp",
                                      "Nome Transp",
                                      "Latitude Transp",
                                      "Longitude Transp"};
    // Customer widths in characters, in the same order as the titles.
    const QList<int> largurasClientes{13, 7,  7,  11, 9,  13, 9,  9, 14, 6,  12, 14, 11, 12, 20, 15, 16, 13,
                                      16, 13, 15, 16, 18, 13, 16, 7, 17, 14, 13, 16, 16, 21, 21, 14, 18, 19};
    const QJsonObject largurasClientesLidas = abaClientes[QStringLiteral("larguras")].toObject();
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(cabecalhoClientes[i].toObject()[QStringLiteral("valor")].toString(), titulosClientes[i])
            << i;
        EXPECT_EQ(largurasClientesLidas[QString::number(i)].toInt(), larguraExcel(largurasClientes[i]))
            << titulosClientes[i].toStdString();
    }
    const QJsonArray c501 = linhasClientes[1].toArray();
    const QJsonArray c502 = linhasClientes[2].toArray();
    EXPECT_EQ(tipoValor(c501, 0), QStringLiteral("texto=I")); // no integration row: new
    EXPECT_EQ(tipoValor(c502, 0), QStringLiteral("texto=A")); // row in state 'P': changed
    EXPECT_EQ(tipoValor(c501, 1), QStringLiteral("texto=501"));
    EXPECT_EQ(tipoValor(c501, 2), QStringLiteral("texto=Padaria São João & Filhos Ltda"));
    EXPECT_EQ(tipoValor(c502, 2), QStringLiteral("texto=Łódź Comércio de Frutas"));
    EXPECT_EQ(tipoValor(c501, 9), QStringLiteral("texto=01310100"));
    EXPECT_EQ(tipoValor(c501, 12), QStringLiteral("numero=0"));
    EXPECT_EQ(tipoValor(c501, 18), QStringLiteral("numero=0"));
    // Region code written as text.
    EXPECT_EQ(tipoValor(c501, 23), QStringLiteral("texto=7"));
    // "Região Metropolitana de Curiti" is the description cut to 30 characters.
    EXPECT_EQ(tipoValor(c502, 24), QStringLiteral("texto=Região Metropolitana de Curiti"));
    EXPECT_EQ(tipoValor(c502, 35), QStringLiteral("numero=0"));
    // Transport name is an empty cell.
    EXPECT_EQ(tipoValor(c502, 33), QStringLiteral("vazia="));

    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes},
                                                       {Tipo::Informacao, kMensagemArquivoGerado}}));
    EXPECT_FALSE(progresso_.visivel());
}

TEST_P(Geracao, RastreadorExportaClienteConformeSuaSituacaoDeIntegracao) {
    interacao_.defineRespostaPadrao(true);
    // 502 is pending and 503 already sent before the run.
    clienteIntegrado(30, 502, QStringLiteral("P"), QStringLiteral("CLI_ANTIGO_502.xls"));
    clienteIntegrado(31, 503, QStringLiteral("E"), QStringLiteral("CLI_ANTIGO_503.xls"));
    QList<PedidoTeste> pedidos = pedidosPadrao();
    // Order 1004 copies order 1003 but belongs to customer 503.
    PedidoTeste p4 = pedidos[2];
    p4.pedido = 1004;
    p4.cliente = 503;
    p4.razaoSocial = QStringLiteral("Mercado Já Enviado");
    pedidos.append(p4);
    const qint64 sequenciaAntes = proximoValor(QStringLiteral("ZERIX_VEN.SQ_CLIENTE_INTEGRACAO"));
    ConsoleRemessa c = console(2);
    c.pendentes = selecao(pedidos);

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QString clientes = arquivos(pasta_.path(), QStringLiteral("CLI*")).value(0);
    const QString pedidosArquivo = arquivos(pasta_.path(), QStringLiteral("PED*")).value(0);
    ASSERT_FALSE(clientes.isEmpty());
    const QJsonArray linhasClientes =
        lePlanilha(pasta_.filePath(clientes))[0].toObject()[QStringLiteral("linhas")].toArray();
    QStringList exportados;
    for (int r = 1; r < linhasClientes.size(); ++r) {
        const QJsonArray linha = linhasClientes[r].toArray();
        exportados.append(linha[0].toObject()[QStringLiteral("valor")].toString() + QLatin1Char(':') +
                          linha[1].toObject()[QStringLiteral("valor")].toString());
    }
    // 503 is left out of the customer workbook; only new (I) and changed (A) customers appear.
    EXPECT_EQ(exportados, (QStringList{QStringLiteral("I:501"), QStringLiteral("A:502")}));
    // New customer inserted, pending customer updated in place, sent customer untouched.
    EXPECT_EQ(clientesIntegrados(),
              (QStringList{QStringLiteral("501|E|") + clientes, QStringLiteral("502|E|") + clientes,
                           QStringLiteral("503|E|CLI_ANTIGO_503.xls")}));
    // 502 keeps id 30: its row is updated, not replaced.
    EXPECT_EQ(
        valor(
            QStringLiteral(
                "SELECT ID_CLIENTE_INTEGRACAO FROM ZERIX_VEN.CLIENTE_INTEGRACAO WHERE CODIGO_CLIENTE = 502"))
            .toInt(),
        30);
    // Plus three: one step is the later read itself, so the run took two values, one per customer
    // written, the in-place update of 502 included.
    EXPECT_EQ(proximoValor(QStringLiteral("ZERIX_VEN.SQ_CLIENTE_INTEGRACAO")), sequenciaAntes + 3);
    // Every order goes out, also those of the customer that is not sent again.
    const QJsonArray linhasPedidos =
        lePlanilha(pasta_.filePath(pedidosArquivo))[0].toObject()[QStringLiteral("linhas")].toArray();
    // Header plus four orders: 1004 goes out although its customer does not.
    EXPECT_EQ(linhasPedidos.size(), 5);
    EXPECT_EQ(pedidosIntegrados().size(), 4);
    // Order 1004 is recorded with order state C, copied from 1003.
    EXPECT_EQ(pedidosIntegrados().value(3), QStringLiteral("1004|C|E|") + pedidosArquivo);
}

TEST_P(Geracao, RastreadorEnviadosExportaTodosOsClientesComoAlteracaoENumeroCurto) {
    interacao_.defineRespostaPadrao(true);
    // 501 was already sent, yet on the sent tab every customer is exported again as a change.
    clienteIntegrado(31, 501, QStringLiteral("E"), QStringLiteral("CLI_ANTIGO.xls"));
    QList<PedidoTeste> pedidos = pedidosPadrao();
    // A 19-digit number, to check how it is cut in both workbooks.
    pedidos[0].numero = QStringLiteral("1234567890123456789");
    ConsoleRemessa c = console(2, AbaPedidos::Enviados);
    c.enviados = selecao(pedidos);

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QString clientes = arquivos(pasta_.path(), QStringLiteral("CLI*")).value(0);
    const QString pedidosArquivo = arquivos(pasta_.path(), QStringLiteral("PED*")).value(0);
    const QJsonArray linhasClientes =
        lePlanilha(pasta_.filePath(clientes))[0].toObject()[QStringLiteral("linhas")].toArray();
    ASSERT_EQ(linhasClientes.size(), 3);
    EXPECT_EQ(linhasClientes[1].toArray()[0].toObject()[QStringLiteral("valor")].toString(),
              QStringLiteral("A"));
    EXPECT_EQ(linhasClientes[2].toArray()[0].toObject()[QStringLiteral("valor")].toString(),
              QStringLiteral("A"));
    // The number is cut to 15 digits in the customer workbook and in the order workbook.
    EXPECT_EQ(linhasClientes[1].toArray()[4].toObject()[QStringLiteral("valor")].toString(),
              QStringLiteral("123456789012345"));
    const QJsonArray linhasPedidos =
        lePlanilha(pasta_.filePath(pedidosArquivo))[0].toObject()[QStringLiteral("linhas")].toArray();
    EXPECT_EQ(linhasPedidos[1].toArray()[12].toObject()[QStringLiteral("valor")].toString(),
              QStringLiteral("123456789012345"));
    // 501's existing row now points at the new workbook.
    EXPECT_EQ(clientesIntegrados().value(0), QStringLiteral("501|E|") + clientes);
    EXPECT_EQ(interacao_.mensagens().value(0), (Mensagem{Tipo::Pergunta, kPerguntaGeracaoEnviados}));
    EXPECT_EQ(atualizacoes_, 1); // the sent list is refreshed by the recording of the orders only
}

// The user declines to overwrite the order workbook: its orders are not recorded and the user is
// told so; the customer workbook of the same run goes out and is recorded.
TEST_P(Geracao, PlanilhaDePedidosNaoSobrescritaNaoRegistraPedidos) {
    // Every order-workbook name the run could choose is taken before it starts.
    const QDateTime agora = DataHoraServidor(banco());
    QStringList existentes;
    for (int s = -2; s <= 20; ++s) {
        existentes.append(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRastreador, agora.addSecs(s)));
        QFile antigo(pasta_.filePath(existentes.last()));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    // First answer confirms the generation, second refuses the overwrite.
    interacao_.respondeSim(true);  // generate
    interacao_.respondeSim(false); // do not overwrite the order workbook
    ConsoleRemessa c = console(2);
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Incompleta);

    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoPendentes},
                                                       {Tipo::Pergunta, kPerguntaSobrescrever},
                                                       {Tipo::Aviso, kAvisoPedidosNaoGravados}}));
    EXPECT_TRUE(pedidosIntegrados().isEmpty());
    // Refusing only the order workbook still records both customers of the run.
    EXPECT_EQ(clientesIntegrados().size(), 2);
    // Refusing leaves each old file as it was.
    for (const QString &nome : existentes)
        EXPECT_EQ(conteudoArquivo(pasta_.filePath(nome)), QByteArray("antigo")) << nome.toStdString();
    EXPECT_FALSE(progresso_.visivel());
}

TEST_P(Geracao, PlanilhaDePedidosSobrescritaQuandoConfirmado) {
    const QDateTime agora = DataHoraServidor(banco());
    for (int s = -2; s <= 20; ++s) {
        QFile antigo(
            pasta_.filePath(NomeArquivoListaRemessa(TipoListaRemessa::PedidosRastreador, agora.addSecs(s))));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(2);
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QStringList integrados = pedidosIntegrados();
    ASSERT_EQ(integrados.size(), 3);
    const QString nome = integrados[0].section(QLatin1Char('|'), 3);
    // Header plus three orders in the overwritten file.
    EXPECT_EQ(lePlanilha(pasta_.filePath(nome))[0].toObject()[QStringLiteral("linhas")].toArray().size(), 4);
    EXPECT_EQ(interacao_.mensagens().value(1), (Mensagem{Tipo::Pergunta, kPerguntaSobrescrever}));
    // The overwrite question is a warning.
    ASSERT_EQ(interacao_.aparencias().size(), 2);
    // Index 1 matches the second question, the overwrite one.
    EXPECT_TRUE(interacao_.aparencias()[1].aviso);
}

TEST_P(Geracao, PlanilhaQueNaoPodeSerSalvaNaoRegistraNada) {
    const QString arquivo = pasta_.filePath(QStringLiteral("nao_e_pasta"));
    QFile bloqueio(arquivo);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(2);
    c.pastaExportacao = arquivo;
    c.pendentes = selecao(pedidosPadrao());

    EXPECT_EQ(gera(c), ResultadoGeracao::Incompleta);

    const QList<Mensagem> mensagens = interacao_.mensagens();
    // Five messages in order: the generation question, then the customer save error and warning,
    // then the order save error and warning.
    ASSERT_EQ(mensagens.size(), 5);
    EXPECT_EQ(mensagens[1].tipo, Tipo::Aviso);
    // Each save error starts with kErroSalvarPlanilha and the intended path inside the blocked
    // folder.
    EXPECT_TRUE(mensagens[1].texto.startsWith(kErroSalvarPlanilha + arquivo + QLatin1Char('/') +
                                              QLatin1String("CLI")))
        << mensagens[1].texto.toStdString();
    EXPECT_EQ(mensagens[2], (Mensagem{Tipo::Aviso, kAvisoClientesNaoGravados}));
    EXPECT_TRUE(mensagens[3].texto.startsWith(kErroSalvarPlanilha + arquivo + QLatin1Char('/') +
                                              QLatin1String("PED")));
    EXPECT_EQ(mensagens[4], (Mensagem{Tipo::Aviso, kAvisoPedidosNaoGravados}));
    EXPECT_TRUE(pedidosIntegrados().isEmpty());
    EXPECT_TRUE(clientesIntegrados().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Sent list: regeneration updates the row and consumes a sequence value all the same

TEST_P(Geracao, EnviadosRegeneraAtualizandoALinhaEConsumindoSequencia) {
    // Order 1001 is already sent with id 40 and order state F.
    executa(kSqlInserePedidoIntegracao,
            {{QStringLiteral(":ID"), 40},
             {QStringLiteral(":PEDIDO"), 1001},
             {QStringLiteral(":SITUACAO"), QStringLiteral("F")},
             {QStringLiteral(":ARQUIVO"), QStringLiteral("PED01012025_080000.txt")}});
    const qint64 sequenciaAntes = proximoValor(QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO"));
    interacao_.defineRespostaPadrao(true);
    ConsoleRemessa c = console(1, AbaPedidos::Enviados);
    c.enviados = selecao({pedidosPadrao()[0]});

    EXPECT_EQ(gera(c), ResultadoGeracao::Gerada);

    const QString novo = arquivos(pasta_.path(), QStringLiteral("PED*")).value(0);
    ASSERT_FALSE(novo.isEmpty());
    // Regeneration rewrites the row in place: id 40 kept, order state now L, file now the new one.
    EXPECT_EQ(pedidosIntegrados(), QStringList{QStringLiteral("1001|L|E|") + novo});
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO FROM ZERIX_VEN.PEDIDO_INTEGRACAO")).toInt(),
              40);
    // Plus two: one value for this read, one taken by the run although it inserted no row.
    EXPECT_EQ(proximoValor(QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO")), sequenciaAntes + 2);
    EXPECT_EQ(interacao_.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaGeracaoEnviados},
                                                       {Tipo::Informacao, kMensagemArquivoGerado}}));
    // A single refresh on the sent tab.
    EXPECT_EQ(atualizacoes_, 1);
}

// ---------------------------------------------------------------------------------------------
// Questions, messages and stops

struct CasoParada {
    const char *nome;
    int layout;
    AbaPedidos aba;
    // Sets the console's botaoEnviar for the case.
    bool botaoEnviar;
    // Default answer to every question.
    bool resposta;
    QString pasta;        // "-" keeps the test folder
    QList<int> mostrados; // indexes into pedidosPadrao()
    QList<int> ocultos;   // order numbers ticked but hidden
    ResultadoGeracao resultado;
    QList<Mensagem> mensagens;
    int chave; // key list to check (0: none)
    // Expected key contents as text; "999" means the stale selection survived.
    QStringList naChave;
    // Expected number of list refreshes.
    int atualizacoes;
};

// A separate fixture name, so the table-driven test has its own instantiation.
class Paradas : public Geracao {};

TEST_P(Paradas, CadaRamoPerguntaAvisaOuParaComoDeveESemGravarNada) {
    const QString manter = QStringLiteral("-");
    // Reading the table: on layouts 3 and 5 a confirmed run with a folder rewrites key 1 from the
    // ticked orders before stopping (empty, or 1005 alone when only a hidden order is ticked),
    // while a declined run, a blank folder (two spaces count as none), layout 1 and the tabs
    // without a list leave 999. Layout 4 with botaoEnviar asks nothing, fills key 5 with the
    // ticked orders, hidden ones included, and stops with a warning.
    const QList<CasoParada> casos{
        {"NaoConfirmada",
         3,
         AbaPedidos::Pendentes,
         false,
         false,
         manter,
         {0, 1},
         {},
         ResultadoGeracao::NaoConfirmada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}},
         1,
         {QStringLiteral("999")},
         1},
        {"EnviadosNaoConfirmada",
         1,
         AbaPedidos::Enviados,
         false,
         false,
         manter,
         {0},
         {},
         ResultadoGeracao::NaoConfirmada,
         {{Tipo::Pergunta, kPerguntaGeracaoEnviados}},
         0,
         {},
         0},
        {"PastaVaziaPathFind",
         3,
         AbaPedidos::Pendentes,
         false,
         true,
         QStringLiteral("  "),
         {0},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}, {Tipo::Erro, kMensagemPastaExportacao}},
         1,
         {QStringLiteral("999")},
         1},
        {"PastaVaziaRoadnet",
         5,
         AbaPedidos::Pendentes,
         false,
         true,
         QString(),
         {0},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}, {Tipo::Erro, kMensagemPastaExportacao}},
         0,
         {},
         1},
        {"PastaVaziaRoteirizador",
         1,
         AbaPedidos::Pendentes,
         false,
         true,
         QString(),
         {0},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}, {Tipo::Erro, kMensagemPastaExportacao}},
         0,
         {},
         0},
        {"PastaVaziaVisilog",
         2,
         AbaPedidos::Pendentes,
         false,
         true,
         QString(),
         {0},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}, {Tipo::Erro, kMensagemPastaExportacao}},
         0,
         {},
         0},
        {"NadaMarcadoPathFind",
         3,
         AbaPedidos::Pendentes,
         false,
         true,
         manter,
         {},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}, {Tipo::Erro, kMensagemSemPedido}},
         1,
         {},
         1},
        {"NadaMarcadoEnviadosPathFind",
         5,
         AbaPedidos::Enviados,
         false,
         true,
         manter,
         {},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Pergunta, kPerguntaGeracaoEnviados}, {Tipo::Erro, kMensagemSemPedido}},
         1,
         {},
         0},
        {"NadaMarcadoRoteirizador",
         1,
         AbaPedidos::Pendentes,
         false,
         true,
         manter,
         {},
         {},
         ResultadoGeracao::NadaMarcado,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}},
         1,
         {QStringLiteral("999")},
         1},
        {"NadaMarcadoVisilog",
         2,
         AbaPedidos::Pendentes,
         false,
         true,
         manter,
         {},
         {},
         ResultadoGeracao::NadaMarcado,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}},
         0,
         {},
         1},
        {"SoPedidoOcultoMarcadoPathFind",
         3,
         AbaPedidos::Pendentes,
         false,
         true,
         manter,
         {},
         {1005},
         ResultadoGeracao::NadaMarcado,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}},
         1,
         {QStringLiteral("1005")},
         1},
        {"SoPedidoOcultoMarcadoRoteirizador",
         1,
         AbaPedidos::Pendentes,
         false,
         true,
         manter,
         {},
         {1005},
         ResultadoGeracao::NadaMarcado,
         {{Tipo::Pergunta, kPerguntaGeracaoPendentes}},
         1,
         {QStringLiteral("999")},
         1},
        {"EnviarSemPedido",
         4,
         AbaPedidos::Pendentes,
         true,
         true,
         manter,
         {},
         {},
         ResultadoGeracao::Recusada,
         {{Tipo::Aviso, kAvisoSemPedidoEnvio}},
         5,
         {},
         0},
        {"EnviarComPedidos",
         4,
         AbaPedidos::Pendentes,
         true,
         true,
         manter,
         {0},
         {1005},
         ResultadoGeracao::Indisponivel,
         {{Tipo::Aviso, kAvisoEnvioIndisponivel}},
         5,
         {QStringLiteral("1001"), QStringLiteral("1005")},
         0},
        {"AbaInconsistentes",
         1,
         AbaPedidos::Inconsistentes,
         false,
         true,
         manter,
         {0},
         {},
         ResultadoGeracao::SemLista,
         {},
         0,
         {},
         0},
        {"AbaRoteirizados",
         3,
         AbaPedidos::Roteirizados,
         false,
         true,
         manter,
         {0},
         {},
         ResultadoGeracao::SemLista,
         {},
         1,
         {QStringLiteral("999")},
         0},
    };
    const QList<PedidoTeste> padrao = pedidosPadrao();
    for (const CasoParada &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts with CLAUSULA_IN holding only 999 under both keys, so a case shows
        // whether the run rewrote a key.
        executa(QStringLiteral("DELETE FROM ZERIX.CLAUSULA_IN"));
        // A stale selection of an earlier run, under both keys.
        for (const int chave : {kChavePedidosRemessa, kChavePedidosMonitoramento})
            GravaClausulaIn(banco(), chave, 999);
        interacao_.limpa();
        interacao_.defineRespostaPadrao(caso.resposta);
        // Progress and counter are reset per case; files and integration rows are not reset
        // because no case may create any, as the last two checks require.
        progresso_ = ProgressoGravado();
        atualizacoes_ = 0;
        QList<PedidoTeste> mostrados;
        for (const int i : caso.mostrados)
            mostrados.append(padrao[i]);
        ConsoleRemessa c = console(caso.layout, caso.aba);
        c.botaoEnviar = caso.botaoEnviar;
        // "-" keeps the temporary folder; any other value, empty or blank, replaces it.
        if (caso.pasta != manter)
            c.pastaExportacao = caso.pasta;
        // Shown orders come from pedidosPadrao by index; hidden ones are bare order numbers.
        const SelecaoLista lista = selecao(mostrados, caso.ocultos);
        (caso.aba == AbaPedidos::Enviados ? c.enviados : c.pendentes) = lista;

        EXPECT_EQ(gera(c), caso.resultado);

        EXPECT_EQ(interacao_.mensagens(), caso.mensagens);
        // Key 0 skips the key check.
        if (caso.chave != 0) {
            EXPECT_EQ(chave(caso.chave), caso.naChave);
        }
        EXPECT_EQ(atualizacoes_, caso.atualizacoes);
        EXPECT_FALSE(progresso_.visivel());
        EXPECT_TRUE(pedidosIntegrados().isEmpty());
        // No stop may write a file.
        EXPECT_TRUE(QDir(pasta_.path()).isEmpty());
    }
}

// Instantiates both fixtures' TEST_P cases for each parameter ZERIX_EM_TODOS_OS_BANCOS supplies.
ZERIX_EM_TODOS_OS_BANCOS(Geracao);
ZERIX_EM_TODOS_OS_BANCOS(Paradas);

} // namespace
