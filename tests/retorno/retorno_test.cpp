// Return processing of the console and its "Roteirizados" list: the list query, undoing a route
// return, the temporary copy of the stored file and "&Processar Retorno" per layout.
#include "console/ProcessamentoRetorno.h"
#include "tests/comum/BaseTeste.h"
#include "tests/retorno/DadosRetorno.h"

#include "platform/Erro.h"
#include "platform/interacao/InteracaoRoteirizada.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace zerix::retorno;
using namespace dados_retorno;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

namespace {

// The screen's side, recorded.
class TelaGravada : public TelaRetorno {
public:
    // Counts the screen calls and keeps every window title, but only the last list of
    // inconsistencies shown.
    void focaEmpresa() override { ++focos; }
    void mostraInconsistencias(const QString& titulo, const QList<InconsistenciaRota>& lista) override {
        janelas << titulo;
        inconsistencias = lista;
    }
    void reabreRetornos() override { ++reaberturas; }
    void atualizaPedidos() override { ++atualizacoes; }

    int focos = 0;
    int reaberturas = 0;
    int atualizacoes = 0;
    QStringList janelas;
    QList<InconsistenciaRota> inconsistencias;
};

// Ids as strings in the order the query returned them, so a comparison also checks that order.
QStringList chavesDe(const QList<RetornoRoteirizador>& retornos) {
    QStringList chaves;
    for (const RetornoRoteirizador& r : retornos)
        chaves << QString::number(r.idRetornoRoteirizador);
    return chaves;
}

// Every file below a folder, relative to it.
QStringList arquivosEm(const QString& pasta) {
    QStringList arquivos;
    // Hidden and system files are included and subfolders are walked, so a file written anywhere
    // under the folder is caught. Sorting makes the result independent of the order of traversal.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << QDir(pasta).relativeFilePath(it.next());
    arquivos.sort();
    return arquivos;
}

QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    // A file that cannot be opened gives a readable marker, so a missing copy shows up as a
    // content mismatch.
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<não existe>");
}

} // namespace

// --- qryRetorno

class ListaRetornos : public TesteComBase {};

// The period covers whole days, from the first second of the start day to the last second of the
// end day. Rows one second outside it and rows of another company are left out.
TEST_P(ListaRetornos, PeriodoEmDiasInteirosSoDaEmpresaEmOrdemDeChave) {
    preparaBase(banco(), kLayoutPathFind);
    const QDate inicio(2024, 5, 10);
    const QDate fim(2024, 5, 12);
    insereRetorno(banco(), 9005, kEmpresa, QDateTime(fim, QTime(23, 59, 59)));   // last second of the period
    insereRetorno(banco(), 9002, kEmpresa, QDateTime(inicio, QTime(0, 0, 0)));   // first second
    insereRetorno(banco(), 9003, kEmpresa, QDateTime(inicio.addDays(-1), QTime(23, 59, 59)));
    insereRetorno(banco(), 9004, kEmpresa, QDateTime(fim.addDays(1), QTime(0, 0, 0)));
    insereRetorno(banco(), 9001, kOutraEmpresa, QDateTime(inicio, QTime(12, 0)));
    insereRetorno(banco(), 9006, kEmpresa, QDateTime(QDate(2024, 5, 11), QTime(10, 30, 15)));

    const auto retornos = qryRetorno(banco(), {kEmpresa, inicio, fim});
    // Ordered by id, not by time. 9006 was imported before 9005, yet it comes after it.
    EXPECT_EQ(chavesDe(retornos), (QStringList{"9002", "9005", "9006"}));
    ASSERT_EQ(retornos.size(), 3);
    // retornos[2] is 9006, and its import time keeps its seconds.
    EXPECT_EQ(retornos[2].dataImportacao, QDateTime(QDate(2024, 5, 11), QTime(10, 30, 15)));
    EXPECT_EQ(retornos[2].codigoEmpresa, kEmpresa);

    // A period of a single day takes that whole day.
    EXPECT_EQ(chavesDe(qryRetorno(banco(), {kEmpresa, fim, fim})), QStringList{"9005"});
    EXPECT_TRUE(qryRetorno(banco(), {kOutraEmpresa, fim, fim}).isEmpty());
}

// Situation F reads "Finalizado", P reads "Pendente", and any other code reads as empty. An empty
// byte array counts as no file, the same as NULL.
TEST_P(ListaRetornos, SituacaoDescritaEArquivoSoQuandoHaBytes) {
    preparaBase(banco(), kLayoutPathFind);
    const QDateTime quando(QDate(2024, 5, 10), QTime(9, 0));
    insereRetorno(banco(), 9001, kEmpresa, quando, "a.txt", QByteArray("HEADER"), "F");
    insereRetorno(banco(), 9002, kEmpresa, quando, "b.txt", QVariant(), "P");
    insereRetorno(banco(), 9003, kEmpresa, quando, "c.txt", QByteArray(""), "X");
    // The reason text is set directly on 9002 and has to come back unchanged; the other rows
    // compare equal to empty.
    executa("UPDATE ZERIX_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = :T WHERE ID_RETORNO_ROTEIRIZADOR = 9002",
            {{":T", "O romaneio 7001 já foi expedido."}});

    const auto retornos = qryRetorno(banco(), {kEmpresa, quando.date(), quando.date()});
    ASSERT_EQ(retornos.size(), 3);
    struct Esperado {
        QString situacaoDesc;
        bool possuiArquivo;
        QString nome;
        QString inconsistencias;
    };
    // Listed in id order, which is also the order the query returns.
    const Esperado esperados[] = {{"Finalizado", true, "a.txt", ""},
                                  {"Pendente", false, "b.txt", "O romaneio 7001 já foi expedido."},
                                  {"", false, "c.txt", ""}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(retornos[i].situacaoDesc, esperados[i].situacaoDesc);
        EXPECT_EQ(retornos[i].possuiArquivo, esperados[i].possuiArquivo);
        EXPECT_EQ(retornos[i].nomeArquivo, esperados[i].nome);
        EXPECT_EQ(retornos[i].inconsistencias, esperados[i].inconsistencias);
    }
    // The columns come in this fixed order. POSSUI_ARQUIVO, at index 5, is the integer 1 or 0
    // rather than a bool, as in the host's JSON.
    const TabelaSaida tabela = tabelaRetornos(retornos);
    EXPECT_EQ(tabela.colunas, (QStringList{"CODIGO_EMPRESA", "ID_RETORNO_ROTEIRIZADOR", "DATA_IMPORTACAO", "SITUACAODESC",
                                           "SITUACAO", "POSSUI_ARQUIVO", "NOME_ARQUIVO", "INCONSISTENCIAS"}));
    EXPECT_EQ(tabela.linhas[0][5], QVariant(1));
    EXPECT_EQ(tabela.linhas[1][5], QVariant(0));
}

ZERIX_EM_TODOS_OS_BANCOS(ListaRetornos);

// --- Undo

class DesfazerRetorno : public TesteComBase {
protected:
    // Every test starts from one stored return, kRetorno, whose manifest holds orders 1001 to 1003
    // with loading order 1, 2, 3.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaBase(banco(), kLayoutPathFind);
        retornoComRomaneio(banco());
    }
    qint64 retornos() { return valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR").toLongLong(); }
    // The reason the database routine writes on the return when it refuses. It stays NULL while
    // the routine has not run.
    QVariant inconsistencias() {
        return valor("SELECT INCONSISTENCIAS FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                     {{":ID", kRetorno}});
    }
    // interacao gives scripted answers and records questions, messages and opened files; tela
    // records the calls made on the screen.
    InteracaoRoteirizada interacao;
    TelaGravada tela;
};

TEST_P(DesfazerRetorno, SemImpedimentoORetornoSomeEOsPedidosSaemDoRomaneio) {
    // The console caption is passed as the last argument, and the question box shows it as its
    // title.
    interacao.respondeSim(true);
    const ResultadoDesfazer resultado =
        DesfazRetorno(banco(), kLayoutPathFind, kRetorno, interacao, tela, QStringLiteral("Integração Pedidos PathFind"));
    EXPECT_EQ(resultado.desfecho, DesfechoDesfazer::Desfeito);
    // Exactly two messages are shown: the question, then the confirmation.
    EXPECT_EQ(interacao.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaDesfazer}, {Tipo::Informacao, kRotaDesfeita}}));
    // The question box carries the console's caption as its title.
    EXPECT_EQ(interacao.aparencias(), QList<AparenciaPergunta>{{QStringLiteral("Integração Pedidos PathFind")}});
    // The return is gone, no order keeps a manifest, and the list is reopened once.
    EXPECT_EQ(retornos(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL").toInt(), 0);
    EXPECT_EQ(tela.reaberturas, 1);
}

TEST_P(DesfazerRetorno, RecusadoPeloBancoORetornoFicaComOMotivo) {
    // Loading started on 1002 makes the database routine refuse. The return stays with a reason
    // that names the manifest, the orders keep their loading order, and the list is still
    // reopened.
    iniciaCarregamento(banco(), 1002);
    interacao.respondeSim(true);
    const ResultadoDesfazer resultado = DesfazRetorno(banco(), kLayoutPathFind, kRetorno, interacao, tela);
    EXPECT_EQ(resultado.desfecho, DesfechoDesfazer::NaoDesfeito);
    EXPECT_EQ(interacao.mensagens().value(1), (Mensagem{Tipo::Informacao, kRotaNaoDesfeita}));
    EXPECT_EQ(retornos(), 1);
    EXPECT_TRUE(inconsistencias().toString().contains(QString::number(kRomaneio)));
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
    EXPECT_EQ(tela.reaberturas, 1);
}

// Layout 4 refuses before the host's routine runs: it would have written its reason otherwise.
TEST_P(DesfazerRetorno, LayoutRavexRecusaSemChamarORotinaDoBanco) {
    // The same started loading is in place here, yet INCONSISTENCIAS stays NULL and the list is
    // not reopened.
    iniciaCarregamento(banco(), 1002);
    interacao.respondeSim(true);
    const ResultadoDesfazer resultado = DesfazRetorno(banco(), kLayoutRavex, kRetorno, interacao, tela);
    EXPECT_EQ(resultado.desfecho, DesfechoDesfazer::RecusadoRavex);
    EXPECT_EQ(interacao.mensagens(), (QList<Mensagem>{{Tipo::Pergunta, kPerguntaDesfazer},
                                                      {Tipo::Informacao, kDesfazerRavexNaoPermitido}}));
    EXPECT_EQ(retornos(), 1);
    EXPECT_TRUE(inconsistencias().isNull());
    EXPECT_EQ(tela.reaberturas, 0);
}

TEST_P(DesfazerRetorno, RespostaNaoOuGradeVaziaNaoFazNada) {
    // A No answer gives Cancelado. A missing id gives SemRetorno without asking at all, so only
    // the first call's question is recorded.
    interacao.respondeSim(false);
    EXPECT_EQ(DesfazRetorno(banco(), kLayoutPathFind, kRetorno, interacao, tela).desfecho, DesfechoDesfazer::Cancelado);
    EXPECT_EQ(DesfazRetorno(banco(), kLayoutPathFind, std::nullopt, interacao, tela).desfecho,
              DesfechoDesfazer::SemRetorno);
    EXPECT_EQ(interacao.textos(), QStringList{kPerguntaDesfazer});
    EXPECT_EQ(retornos(), 1);
}

// An error of the host's routine is not shown as such: the route return is still there, so the
// person reads "cannot be undone", and the error text is kept for whoever called.
TEST_P(DesfazerRetorno, ErroDaRotinaDoBancoNaoPassaPorSucesso) {
    // The routine reads this table; without it, it fails. (DDL cannot be a prepared statement.)
    QSqlQuery ddl(banco().conexao());
    ASSERT_TRUE(ddl.exec("DROP TABLE ZERIX_FIS.CTE_VIAGEM"));
    interacao.respondeSim(true);
    // The routine's error text ends up in erroBanco, while the message shown is the usual "not
    // undone". The return and the loading order stay as they were.
    const ResultadoDesfazer resultado = DesfazRetorno(banco(), kLayoutPathFind, kRetorno, interacao, tela);
    EXPECT_EQ(resultado.desfecho, DesfechoDesfazer::NaoDesfeito);
    EXPECT_FALSE(resultado.erroBanco.isEmpty());
    EXPECT_EQ(interacao.mensagens().value(1), (Mensagem{Tipo::Informacao, kRotaNaoDesfeita}));
    EXPECT_EQ(retornos(), 1);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
}

ZERIX_EM_TODOS_OS_BANCOS(DesfazerRetorno);

// --- Stored file

TEST(NomeArquivoTemporario, SoOUltimoComponenteDoNomeGuardado) {
    const struct {
        QString guardado;
        QString esperado;
    } casos[] = {
        {"rotas.txt", "rotas.txt"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\windows\\win.ini", "win.ini"},
        {"C:\\Temp\\rota 10.txt", "rota 10.txt"},
        {"sub/../../../y.txt", "y.txt"},
        {"..", "retorno_42.txt"},
        {".", "retorno_42.txt"},
        {"", "retorno_42.txt"},
        {"   ", "retorno_42.txt"},
        {"pasta/", "retorno_42.txt"},
        {"a\nb\tc.txt", "a_b_c.txt"},
        {QString(300, QLatin1Char('r')) + ".txt", QString(196, QLatin1Char('r')) + ".txt"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.guardado.toStdString());
        // Id 42 gives the fallback name retorno_42.txt.
        EXPECT_EQ(nomeArquivoTemporario(caso.guardado, 42), caso.esperado);
    }
}

class ArquivoRetorno : public TesteComBase {
protected:
    // The copies folder "temp" sits inside a fresh root, so arquivosEm(raiz) also sees anything
    // written beside it.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaBase(banco(), kLayoutPathFind);
        pastaCopias = QDir(raiz.path()).filePath("temp");
        QDir().mkpath(pastaCopias);
    }
    QTemporaryDir raiz; // the temporary folder inside it; nothing may appear beside it
    QString pastaCopias;
    InteracaoRoteirizada interacao;
};

// A stored name crafted to climb out of the folder still lands inside it, under its last
// component, and that copy is what the desktop opens.
TEST_P(ArquivoRetorno, NomeHostilNaoGravaForaDaPastaTemporaria) {
    // Each name is stored under its own id, 9101 to 9105, because id is incremented before use.
    // ".." is the fourth name and "" the fifth, hence retorno_9104.txt and retorno_9105.txt.
    const QStringList hostis = {"../../fora.txt", "/etc/zerix_teste_invasao", "..\\..\\fora_win.txt", "..", ""};
    qint64 id = 9100;
    for (const QString& nome : hostis) {
        SCOPED_TRACE(nome.toStdString());
        ++id;
        const QByteArray bytes = QByteArray("HEADER ") + nome.toUtf8();
        insereRetorno(banco(), id, kEmpresa, QDateTime(QDate(2024, 5, 10), QTime(8, 0)), nome, bytes);
        // The returned path, the bytes written and the last file opened must all be the copy
        // inside the folder, under its sanitized name.
        const QString esperado = QDir(pastaCopias).filePath(nomeArquivoTemporario(nome, id));
        EXPECT_EQ(VisualizaArquivoRetorno(banco(), id, interacao, pastaCopias), esperado);
        EXPECT_EQ(conteudo(esperado), bytes);
        EXPECT_EQ(interacao.abertos().last(), esperado);
    }
    // The five copies inside temp are the only files anywhere under the root.
    EXPECT_EQ(arquivosEm(raiz.path()),
              (QStringList{"temp/fora.txt", "temp/fora_win.txt", "temp/retorno_9104.txt", "temp/retorno_9105.txt",
                           "temp/zerix_teste_invasao"}));
    EXPECT_FALSE(QFile::exists("/etc/zerix_teste_invasao"));
    // None of these names produced a message for the person.
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

// Both stored names reduce to rotas.txt, so the second copy is written to the same path. Its
// content must be exactly the second file's bytes, and both copies were opened in turn.
TEST_P(ArquivoRetorno, MesmoNomeSubstituiACopiaAnterior) {
    const QDateTime quando(QDate(2024, 5, 10), QTime(8, 0));
    insereRetorno(banco(), 9001, kEmpresa, quando, "rotas.txt", QByteArray("primeiro"));
    insereRetorno(banco(), 9002, kEmpresa, quando, "c:\\outra\\rotas.txt", QByteArray("segundo, mais longo"));
    const QString primeiro = VisualizaArquivoRetorno(banco(), 9001, interacao, pastaCopias);
    const QString segundo = VisualizaArquivoRetorno(banco(), 9002, interacao, pastaCopias);
    EXPECT_EQ(primeiro, segundo);
    EXPECT_EQ(conteudo(segundo), QByteArray("segundo, mais longo"));
    EXPECT_EQ(interacao.abertos(), (QStringList{primeiro, segundo}));
}

// A NULL file and an unknown id both return an empty path, open nothing and write nothing.
TEST_P(ArquivoRetorno, SemArquivoGuardadoNadaAcontece) {
    insereRetorno(banco(), 9001, kEmpresa, QDateTime(QDate(2024, 5, 10), QTime(8, 0)), "rotas.txt", QVariant());
    EXPECT_TRUE(VisualizaArquivoRetorno(banco(), 9001, interacao, pastaCopias).isEmpty());
    EXPECT_TRUE(VisualizaArquivoRetorno(banco(), 424242, interacao, pastaCopias).isEmpty());
    EXPECT_TRUE(interacao.abertos().isEmpty());
    EXPECT_TRUE(arquivosEm(raiz.path()).isEmpty());
}

ZERIX_EM_TODOS_OS_BANCOS(ArquivoRetorno);

// The copies go to a folder of the user's own inside the shared temporary folder: another user's
// link planted under its name is refused instead of followed.
class PastaTemporaria : public ::testing::Test {
protected:
    // TMPDIR is pointed at the fixture's own folder, so the copies folder is expected under it.
    // temp was created before SetUp runs, so it lies in the previous temporary folder. TearDown
    // restores the saved value, and an empty saved value is treated as unset.
    void SetUp() override {
        antigo_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    void TearDown() override {
        if (antigo_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", antigo_);
    }
    // The folder name carries the numeric user id; uid 1000 would give zerix-retornos-1000.
    QString esperada() const { return QDir(temp.path()).filePath(QStringLiteral("zerix-retornos-%1").arg(getuid())); }
    QTemporaryDir temp;
    QTemporaryDir alvo;

private:
    QByteArray antigo_;
};

TEST_F(PastaTemporaria, CriadaSoParaOUsuario) {
    EXPECT_EQ(pastaTemporariaRetornos(), esperada());
    struct stat dados {};
    // lstat does not follow links, so only a real directory passes S_ISDIR. It must have mode
    // 0700. After a chmod to 0777, a second call returns the same path and sets the mode back to
    // 0700.
    ASSERT_EQ(::lstat(QFile::encodeName(esperada()).constData(), &dados), 0);
    EXPECT_TRUE(S_ISDIR(dados.st_mode));
    EXPECT_EQ(dados.st_mode & 0777, 0700u);
    // Already there with looser rights: tightened.
    ::chmod(QFile::encodeName(esperada()).constData(), 0777);
    EXPECT_EQ(pastaTemporariaRetornos(), esperada());
    ::lstat(QFile::encodeName(esperada()).constData(), &dados);
    EXPECT_EQ(dados.st_mode & 0777, 0700u);
}

TEST_F(PastaTemporaria, LinkNoLugarDaPastaERecusado) {
    ASSERT_TRUE(QFile::link(alvo.path(), esperada()));
    // A link put where the folder belongs, pointing at another directory, makes the call throw
    // Erro instead of using the link's target.
    EXPECT_THROW(pastaTemporariaRetornos(), Erro);
}

// --- "&Processar Retorno"

class ProcessarRetorno : public TesteComBase {
protected:
    // Roadnet layout, orders 1001 and 1002 of the selected company, and 1003 of the other company.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaBase(banco(), kLayoutRoadnet);
        inserePedido(banco(), 1001, kEmpresa, 0, QVariant());
        inserePedido(banco(), 1002, kEmpresa, 0, QVariant());
        inserePedido(banco(), 1003, kOutraEmpresa, 0, QVariant());
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // The selection covers one month. The parameters are always read for kEmpresa, even when the
    // selection names another company, such as 0.
    ResultadoRetorno processa(int empresa = kEmpresa) {
        const SelecaoRetorno selecao{empresa, QDate(2024, 5, 1), QDate(2024, 5, 31)};
        return ProcessaRetorno(banco(), selecao, leParametrosRetorno(banco(), kEmpresa), interacao, progresso, tela);
    }
    // The table name is put straight into the SQL text.
    qint64 contagem(const QString& tabela) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toLongLong();
    }
    QTemporaryDir pasta;
    InteracaoRoteirizada interacao;
    ProgressoMudo progresso;
    TelaGravada tela;
};

TEST_P(ProcessarRetorno, RoadnetImportadoReabreALista) {
    interacao.respondeSim(true);
    // The scripted dialog hands back this file, written into the fixture's folder.
    interacao.escolheArquivo(arquivo("rotas.txt", "ABC1234;12,5;1;2024-05-10;1001;1\r\nABC1234;12,5;2;2024-05-10;1002;1\r\n"));
    const ResultadoRetorno resultado = processa();
    // Import gives a positive id and one file dialog with the return filter. The question comes
    // first and the success text last. No inconsistencies window opens and the list is reopened
    // once.
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Importado);
    EXPECT_GT(resultado.resultado, 0);
    ASSERT_EQ(interacao.dialogos().size(), 1);
    EXPECT_EQ(interacao.dialogos()[0].filtro, kFiltroArquivoRetorno);
    EXPECT_EQ(interacao.mensagens().first(), (Mensagem{Tipo::Pergunta, kPerguntaProcessarRetorno}));
    EXPECT_EQ(interacao.textos().last(), "Arquivo importado com sucesso!");
    EXPECT_TRUE(tela.janelas.isEmpty());
    EXPECT_EQ(tela.reaberturas, 1);
    const auto lista = qryRetorno(banco(), {kEmpresa, QDate(2000, 1, 1), QDate(2100, 1, 1)});
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].idRetornoRoteirizador, resultado.resultado);
    // The stored row keeps only the file name, not its folder, along with the file's bytes.
    EXPECT_EQ(lista[0].nomeArquivo, "rotas.txt");
    EXPECT_TRUE(lista[0].possuiArquivo);
}

TEST_P(ProcessarRetorno, ResultadoZeroMostraAJanelaDeInconsistencias) {
    interacao.respondeSim(true);
    // Order 1003 belongs to the other company, so the import returns 0.
    interacao.escolheArquivo(arquivo("rotas.txt", "ABC1234;12,5;1;2024-05-10;1001;1\r\nABC1234;12,5;2;2024-05-10;1003;1\r\n"));
    const ResultadoRetorno resultado = processa();
    // A result of 0 opens the Roadnet inconsistencies window with the one problem found. Nothing
    // is stored, and the list is still reopened.
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Inconsistencias);
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(tela.janelas, QStringList{kCaptionInconsistenciasRoadnet});
    ASSERT_EQ(tela.inconsistencias.size(), 1);
    EXPECT_EQ(tela.inconsistencias[0].sequencialPedido, 1003);
    EXPECT_EQ(tela.inconsistencias[0].descricao, "O pedido não é da empresa selecionada.");
    EXPECT_EQ(tela.reaberturas, 1);
    EXPECT_EQ(contagem("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

TEST_P(ProcessarRetorno, FalhaDoImportadorNaoMostraAJanela) {
    defineLayout(banco(), kEmpresa, kLayoutPathFind);
    interacao.respondeSim(true);
    // Under the PathFind layout, content not in its format makes the importer return a negative
    // result. That is reported as a failure message, with no window, and the list is still
    // reopened.
    interacao.escolheArquivo(arquivo("rotas.txt", "NAO E UM ARQUIVO DO PATHFIND\r\n"));
    const ResultadoRetorno resultado = processa();
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Falhou);
    EXPECT_LT(resultado.resultado, 0);
    EXPECT_TRUE(tela.janelas.isEmpty());
    EXPECT_EQ(tela.reaberturas, 1);
    EXPECT_TRUE(interacao.textos().last().startsWith("Não foi possível importar o arquivo!"));
}

TEST_P(ProcessarRetorno, CancelarODialogoNaoTocaALista) {
    interacao.respondeSim(true);
    // No file is scripted, so the dialog comes back empty. Only the question was shown and the
    // list is left alone.
    const ResultadoRetorno resultado = processa();
    EXPECT_EQ(resultado.desfecho, DesfechoRetorno::Cancelado);
    EXPECT_EQ(interacao.dialogos().size(), 1);
    EXPECT_EQ(tela.reaberturas, 0);
    EXPECT_EQ(interacao.textos(), QStringList{kPerguntaProcessarRetorno});
}

TEST_P(ProcessarRetorno, RespostaNaoOuLayoutSemRetornoParamEmSilencio) {
    interacao.respondeSim(false);
    EXPECT_EQ(processa().desfecho, DesfechoRetorno::Cancelado);
    // Layouts 0, kLayoutRoteirizador and 6 each stop after the question with no file dialog.
    // Together with the first No, that makes four questions.
    for (int layout : {0, int(kLayoutRoteirizador), 6}) {
        SCOPED_TRACE(layout);
        defineLayout(banco(), kEmpresa, layout);
        interacao.respondeSim(true);
        EXPECT_EQ(processa().desfecho, DesfechoRetorno::Cancelado);
    }
    EXPECT_EQ(interacao.textos(), QStringList(4, kPerguntaProcessarRetorno));
    EXPECT_TRUE(interacao.dialogos().isEmpty());
    EXPECT_EQ(tela.reaberturas, 0);
}

TEST_P(ProcessarRetorno, SemEmpresaAvisaEFocaOSeletor) {
    interacao.respondeSim(true);
    // Company 0 means none is selected. The person is warned, focus goes to the company selector,
    // and no dialog opens.
    EXPECT_EQ(processa(0).desfecho, DesfechoRetorno::SemEmpresa);
    EXPECT_EQ(interacao.mensagens().last(), (Mensagem{Tipo::Aviso, kAvisoSelecioneEmpresa}));
    EXPECT_EQ(tela.focos, 1);
    EXPECT_TRUE(interacao.dialogos().isEmpty());
}

// The trip-monitoring return belongs to another part of the system: until it is there, the
// person is told so and nothing is imported. (Visilog's return: tests/visilog.)
TEST_P(ProcessarRetorno, MonitoramentoAindaIndisponivel) {
    // The Ravex layout gives Indisponivel with a warning. No dialog opens and no return is stored.
    defineLayout(banco(), kEmpresa, kLayoutRavex);
    interacao.respondeSim(true);
    EXPECT_EQ(processa().desfecho, DesfechoRetorno::Indisponivel);
    EXPECT_EQ(interacao.mensagens().last(), (Mensagem{Tipo::Aviso, kMonitoramentoIndisponivel}));
    EXPECT_TRUE(interacao.dialogos().isEmpty());
    EXPECT_EQ(contagem("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

ZERIX_EM_TODOS_OS_BANCOS(ProcessarRetorno);
