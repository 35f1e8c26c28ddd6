// Workbooks written by zerix_planilha and read back by independent readers: xlrd and libfreexl for
// .xls, openpyxl for .xlsx.

#include "platform/planilha/planilha.h"
#include "tests/planilha/grades.h"
#include "tests/planilha/leitores.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerix::planilha;
using grades::Leitor;

namespace {

// Each test gets a fresh temporary folder, removed with the fixture; conteudo() lets tests prove
// that the writer left no stray temporary files.
class Pasta : public ::testing::Test {
protected:
    QString caminho(const QString &nome) const { return dir_.filePath(nome); }
    // Everything in the folder, hidden temporary files included.
    QStringList conteudo() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // ASSERT_TRUE in a void helper returns only from the helper, not from the test.
    void criaArquivo(const QString &nome, const QByteArray &dados) const {
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    // A missing or unreadable file reads as an empty array.
    QByteArray le(const QString &nome) const {
        QFile f(caminho(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// Returns the ErroPlanilha message; when nothing throws, the placeholder makes EXPECT_EQ show the
// difference. Other exception types propagate.
QString mensagemDoErro(const std::function<void()> &acao) {
    try {
        acao();
    } catch (const ErroPlanilha &erro) {
        return erro.mensagem();
    }
    return QStringLiteral("<nenhum erro>");
}

// vezes of 0 or less gives an empty string.
QString repete(const QString &pedaco, int vezes) {
    QString s;
    for (int i = 0; i < vezes; ++i)
        s += pedaco;
    return s;
}

} // namespace

// ---- values, types, styles ------------------------------------------------------------------

using PlanilhaXls = Pasta;
using PlanilhaXlsx = Pasta;

TEST_F(PlanilhaXls, gradeDeCasosLidaPeloXlrd) {
    grades::gravaGradeDeCasos(caminho("casos.xls"));
    const leitores::Livro livro = leitores::leComXlrd(caminho("casos.xls"));
    // Workbook-level fields that xlrd reports, checked before the cells.
    EXPECT_EQ(livro.info.value("codepage").toInt(), 1200);
    EXPECT_EQ(livro.info.value("datemode").toInt(), 0);
    grades::confereGradeDeCasos(livro, Leitor::Xlrd);
}

TEST_F(PlanilhaXls, gradeDeCasosLidaPeloFreexl) {
    grades::gravaGradeDeCasos(caminho("casos.xls"));
    const leitores::Livro livro = leitores::leComFreexl(caminho("casos.xls"));
    EXPECT_EQ(livro.info.value("versao_biff").toInt(), 8);
    EXPECT_EQ(livro.info.value("codepage").toInt(), 1200);
    grades::confereGradeDeCasos(livro, Leitor::Freexl);
}

TEST_F(PlanilhaXlsx, gradeDeCasosLidaPeloOpenpyxl) {
    grades::gravaGradeDeCasos(caminho("casos.xlsx"));
    grades::confereGradeDeCasos(leitores::leComOpenpyxl(caminho("casos.xlsx")), Leitor::Openpyxl);
}

// Example: an .xlsx width of 10.0 must match 2,560 stored .xls units.
TEST_F(PlanilhaXls, largurasDeColunaIguaisAsDoXlsx) {
    // libxlsxwriter converts widths on its own; both formats must store the same width.
    grades::gravaGradeDeCasos(caminho("casos.xls"));
    grades::gravaGradeDeCasos(caminho("casos.xlsx"));
    const QJsonObject xls =
        leitores::leComXlrd(caminho("casos.xls")).abas.at(0).json.value("larguras").toObject();
    const QJsonObject xlsx =
        leitores::leComOpenpyxl(caminho("casos.xlsx")).abas.at(0).json.value("larguras").toObject();
    // Both readers must report exactly one width per expected column, keyed "0", "1" and so on.
    ASSERT_EQ(xls.size(), grades::kLargurasCasosEmUnidades.size());
    ASSERT_EQ(xlsx.size(), grades::kLargurasCasosEmUnidades.size());
    for (int c = 0; c < grades::kLargurasCasosEmUnidades.size(); ++c) {
        SCOPED_TRACE(c);
        const QString chave = QString::number(c);
        EXPECT_EQ(xls.value(chave).toInt(), grades::kLargurasCasosEmUnidades.at(c));
        EXPECT_EQ(xlsx.value(chave).toDouble() * 256.0, grades::kLargurasCasosEmUnidades.at(c));
    }
}

// ---- several sheets -------------------------------------------------------------------------

namespace {

// The names mix an underscore, a space, an en dash and accented letters.
const QStringList kAbasVarias = {QStringLiteral("Pedidos_xls"), QStringLiteral("Sem dados"),
                                 QStringLiteral("Clientes – ção")};

void gravaVariasAbas(const QString &caminho) {
    auto escritor = criaEscritorPlanilha(caminho);
    grades::gravaGrade(*escritor, kAbasVarias.at(0), 4, 7);
    // Column widths only; this sheet gets no rows, so readers must report 0 × 0.
    escritor->novaAba(kAbasVarias.at(1), {10, 20});
    escritor->novaAba(kAbasVarias.at(2), {25});
    escritor->escreveLinha({Celula::texto("Nome").emNegrito(), Celula::texto("Cidade").emNegrito()});
    escritor->escreveLinha({Celula::texto("Padaria Pão de Açúcar"), Celula::texto("São Paulo")});
    escritor->escreveLinha({}); // an empty row in the middle keeps its place
    // A default Celula leaves A4 empty while B4 holds text.
    escritor->escreveLinha({Celula(), Celula::texto("Niterói")});
    escritor->conclui();
}

// The third sheet spans 4 rows (header, data, empty, last) and 2 columns.
void confereVariasAbas(const leitores::Livro &livro, Leitor leitor) {
    ASSERT_EQ(livro.nomes(), kAbasVarias);
    for (int l = 0; l < 4; ++l)
        grades::confereLinhaDaGrade(livro.abas.at(0), l, 7, leitor);
    // For LibreOffice only the names and cells are compared, not the dimensions.
    if (leitor != Leitor::LibreOffice) {
        EXPECT_EQ(livro.abas.at(0).linhas(), 4);
        EXPECT_EQ(livro.abas.at(1).linhas(), 0);
        EXPECT_EQ(livro.abas.at(1).colunas(), 0);
        EXPECT_EQ(livro.abas.at(2).linhas(), 4);
        EXPECT_EQ(livro.abas.at(2).colunas(), 2);
    }
    EXPECT_TRUE(livro.abas.at(1).celulas().isEmpty());
    const leitores::Aba &clientes = livro.abas.at(2);
    EXPECT_EQ(clientes.celula(1, 0).value("valor").toString(), QStringLiteral("Padaria Pão de Açúcar"));
    EXPECT_EQ(clientes.celula(1, 1).value("valor").toString(), QStringLiteral("São Paulo"));
    EXPECT_TRUE(clientes.celula(2, 0).isEmpty());
    EXPECT_TRUE(clientes.celula(3, 0).isEmpty());
    EXPECT_EQ(clientes.celula(3, 1).value("valor").toString(), QStringLiteral("Niterói"));
}

} // namespace

TEST_F(PlanilhaXls, variasAbasNaOrdemComSeusDados) {
    gravaVariasAbas(caminho("abas.xls"));
    {
        SCOPED_TRACE("xlrd");
        // Both .xls readers check the same file, and SCOPED_TRACE labels which one failed.
        confereVariasAbas(leitores::leComXlrd(caminho("abas.xls")), Leitor::Xlrd);
    }
    {
        SCOPED_TRACE("freexl");
        confereVariasAbas(leitores::leComFreexl(caminho("abas.xls")), Leitor::Freexl);
    }
}

TEST_F(PlanilhaXlsx, variasAbasNaOrdemComSeusDados) {
    gravaVariasAbas(caminho("abas.xlsx"));
    confereVariasAbas(leitores::leComOpenpyxl(caminho("abas.xlsx")), Leitor::Openpyxl);
}

TEST_F(PlanilhaXls, nomeDeAbaCom31CaracteresAcentuados) {
    // 31 characters, the Excel limit stated by nomesDeAbaQueOExcelRecusa, with accents that need
    // more than ASCII.
    const QString nome = QStringLiteral("Relação de pedidos ção àéíóú ÇÃ");
    ASSERT_EQ(nome.size(), 31);
    for (const char *arquivo : {"nome.xls", "nome.xlsx"}) {
        SCOPED_TRACE(arquivo);
        auto escritor = criaEscritorPlanilha(caminho(arquivo));
        escritor->novaAba(nome);
        escritor->escreveLinha({Celula::numero(1)});
        escritor->conclui();
    }
    EXPECT_EQ(leitores::leComXlrd(caminho("nome.xls")).nomes(), QStringList{nome});
    EXPECT_EQ(leitores::leComFreexl(caminho("nome.xls")).nomes(), QStringList{nome});
    EXPECT_EQ(leitores::leComOpenpyxl(caminho("nome.xlsx")).nomes(), QStringList{nome});
}

// ---- shared strings split over CONTINUE records ---------------------------------------------

namespace {

// The first string is 4,105 + 2 + 50 = 4,157 UTF-16 units, with the pair's first half at unit
// 4,106.
QStringList textosQueCruzamRegistros() {
    QStringList textos;
    // First string of the table: its 4,106th UTF-16 unit is the last one that fits the SST record,
    // and there sits the first half of a surrogate pair.
    textos << repete("a", 4105) + QStringLiteral("😀") + repete("b", 50);
    // All Latin-1, so stored one byte per character.
    textos << repete(QStringLiteral("ç"), 9000);  // compressed, split once
    textos << repete(QStringLiteral("€"), 5000);  // UTF-16, split once
    // The euro sign forces the whole string to UTF-16.
    textos << repete(QStringLiteral("ã€"), 4000); // 8,000 UTF-16 units
    // Short strings of varied length, for example i = 5: 5 % 3 = 2 gives "x", repeated (185 % 120)
    // + 1 = 66 times after "5:".
    for (int i = 0; i < 800; ++i) {
        const QString pedaco = i % 3 == 0   ? QStringLiteral("ação ")
                               : i % 3 == 1 ? QStringLiteral("€uro ")
                                            : "x";
        textos << QStringLiteral("%1:").arg(i) + repete(pedaco, (i * 37) % 120 + 1);
    }
    return textos;
}

void gravaTextos(const QString &caminho, const QStringList &textos) {
    auto escritor = criaEscritorPlanilha(caminho);
    escritor->novaAba(QStringLiteral("Textos"));
    for (const QString &t : textos)
        escritor->escreveLinha({Celula::texto(t), Celula::numero(t.size())});
    escritor->conclui();
}

void confereTextos(const leitores::Livro &livro, const QStringList &textos) {
    ASSERT_EQ(livro.abas.size(), 1);
    ASSERT_EQ(livro.abas.at(0).linhas(), textos.size());
    for (int i = 0; i < textos.size(); ++i) {
        SCOPED_TRACE(i);
        // Row i holds textos[i] in column 0, as gravaTextos wrote it.
        const QString lido = livro.abas.at(0).celula(i, 0).value("valor").toString();
        EXPECT_EQ(lido.size(), textos.at(i).size());
        // The sizes are compared first so a mismatch prints numbers; the equality check then
        // prints only the SCOPED_TRACE index, not the text.
        EXPECT_TRUE(lido == textos.at(i));
    }
}

} // namespace

TEST_F(PlanilhaXls, textosQueCruzamRegistrosDaTabelaDeStrings) {
    const QStringList textos = textosQueCruzamRegistros();
    gravaTextos(caminho("textos.xls"), textos);
    {
        SCOPED_TRACE("xlrd");
        confereTextos(leitores::leComXlrd(caminho("textos.xls")), textos);
    }
    {
        // freexl reads a string split across one record boundary only: the writer must never
        // spread a string of up to 8,000 UTF-16 units over three records.
        SCOPED_TRACE("freexl");
        const leitores::Livro livro = leitores::leComFreexl(caminho("textos.xls"));
        // 4 long strings + 800 short ones = 804.
        EXPECT_EQ(livro.info.value("strings").toInt(), textos.size());
        confereTextos(livro, textos);
    }
    const QJsonObject extsst = leitores::verificaExtsst(caminho("textos.xls"));
    EXPECT_EQ(extsst.value("strings").toInt(), textos.size());
    EXPECT_EQ(extsst.value("dsst").toInt(), 8);
    // Example: 804 strings with stride 8 gives (804 + 7) / 8 = 101 buckets.
    EXPECT_EQ(extsst.value("baldes").toInt(), (textos.size() + 7) / 8);
    EXPECT_TRUE(extsst.value("erros").toArray().isEmpty()) << QJsonDocument(extsst).toJson().toStdString();
}

TEST_F(PlanilhaXls, textosNoLimiteDe32767Caracteres) {
    // Each text is exactly 32,767 UTF-16 units: 16,383 surrogate pairs make 32,766, and "z" adds
    // one.
    const QStringList textos = {repete(QStringLiteral("ã"), 32767), repete(QStringLiteral("€"), 32767),
                                repete(QStringLiteral("😀"), 16383) + "z"};
    gravaTextos(caminho("longos.xls"), textos);
    confereTextos(leitores::leComXlrd(caminho("longos.xls")), textos);
    gravaTextos(caminho("longos.xlsx"), textos);
    confereTextos(leitores::leComOpenpyxl(caminho("longos.xlsx")), textos);
}

// ---- limits and failures --------------------------------------------------------------------

using PlanilhaLimites = Pasta;

TEST_F(PlanilhaLimites, excederLinhasOuColunasFalhaSemTocarNoArquivo) {
    struct Caso {
        const char *nome;
        const char *arquivo;
        std::function<void(EscritorPlanilha &)> excede;
        QString mensagem;
    };
    // After the first row, n empty rows go one past the limit: 1 + 65,536 = 65,537 rows.
    const auto linhasVazias = [](qint64 quantas) {
        return [quantas](EscritorPlanilha &e) {
            for (qint64 i = 0; i < quantas; ++i)
                e.escreveLinha({});
        };
    };
    const QList<Caso> casos = {
        {"xls linha 65.537", "a.xls", linhasVazias(65536),
         "A planilha excede o limite de 65.536 linhas do formato Excel 97-2003."},
        {"xls 257 células", "a.xls",
         [](EscritorPlanilha &e) { e.escreveLinha(QList<Celula>(257, Celula::numero(1))); },
         "A planilha excede o limite de 256 colunas do formato Excel 97-2003."},
        {"xls 257 larguras", "a.xls",
         [](EscritorPlanilha &e) { e.novaAba("Outra", QList<double>(257, 8.0)); },
         "A planilha excede o limite de 256 colunas do formato Excel 97-2003."},
        {"xlsx linha 1.048.577", "a.xlsx", linhasVazias(1048576),
         "A planilha excede o limite de 1.048.576 linhas do formato Excel (.xlsx)."},
        {"xlsx 16.385 células", "a.xlsx",
         [](EscritorPlanilha &e) { e.escreveLinha(QList<Celula>(16385, Celula::numero(1))); },
         "A planilha excede o limite de 16.384 colunas do formato Excel (.xlsx)."},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The target exists with old bytes before the writer is created, so it can be shown
        // untouched afterwards.
        criaArquivo(caso.arquivo, "conteúdo anterior");
        auto escritor = criaEscritorPlanilha(caminho(caso.arquivo));
        escritor->novaAba("Dados");
        escritor->escreveLinha({Celula::texto("primeira linha"), Celula::numero(1)});
        EXPECT_EQ(mensagemDoErro([&] { caso.excede(*escritor); }), caso.mensagem);
        // The writer gives up for good and the target keeps what it had.
        EXPECT_EQ(mensagemDoErro([&] { escritor->conclui(); }),
                  "A gravação da planilha foi interrompida por um erro anterior.");
        // Destroying the failed writer must remove its temporary file, leaving only the old
        // target.
        escritor.reset();
        EXPECT_EQ(conteudo(), QStringList{caso.arquivo});
        EXPECT_EQ(le(caso.arquivo), QByteArray("conteúdo anterior"));
        // Deleted so the next case's conteudo() check sees only its own file.
        QFile::remove(caminho(caso.arquivo));
    }
}

TEST_F(PlanilhaLimites, verificaDimensoesAntesDeCriarOArquivo) {
    // Each limit is checked at its exact maximum (accepted) and one past it (rejected).
    EXPECT_NO_THROW(verificaDimensoes(Formato::Xls, 65536, 256));
    EXPECT_EQ(mensagemDoErro([] { verificaDimensoes(Formato::Xls, 65537, 1); }),
              "A planilha excede o limite de 65.536 linhas do formato Excel 97-2003.");
    EXPECT_EQ(mensagemDoErro([] { verificaDimensoes(Formato::Xls, 1, 257); }),
              "A planilha excede o limite de 256 colunas do formato Excel 97-2003.");
    EXPECT_NO_THROW(verificaDimensoes(Formato::Xlsx, 1048576, 16384));
    EXPECT_EQ(mensagemDoErro([] { verificaDimensoes(Formato::Xlsx, 1048577, 1); }),
              "A planilha excede o limite de 1.048.576 linhas do formato Excel (.xlsx).");
}

TEST_F(PlanilhaLimites, nomesDeAbaQueOExcelRecusa) {
    // "DADOS" clashes with the existing "Dados" regardless of case, and the message names the
    // existing sheet.
    const std::pair<QString, QString> casos[] = {
        {"", "O nome da aba da planilha não pode ficar vazio."},
        {repete("x", 32),
         "O nome da aba \"" + repete("x", 32) + "\" excede o limite de 31 caracteres do Excel."},
        {"A/B", "O nome da aba \"A/B\" contém caracteres que o Excel não aceita (: \\ / ? * [ ])."},
        {"Pedidos: março",
         "O nome da aba \"Pedidos: março\" contém caracteres que o Excel não aceita (: \\ / ? * [ ])."},
        {"[1]", "O nome da aba \"[1]\" contém caracteres que o Excel não aceita (: \\ / ? * [ ])."},
        {"'Dados", "O nome da aba \"'Dados\" não pode começar nem terminar com apóstrofo."},
        {"DADOS", "Já existe uma aba chamada \"Dados\" na planilha."},
    };
    for (const char *arquivo : {"n.xls", "n.xlsx"}) {
        for (const auto &[nome, mensagem] : casos) {
            SCOPED_TRACE(std::string(arquivo) + " " + nome.toStdString());
            // A new writer for each case; after reset the folder must be empty, so nothing was
            // written to disk.
            auto escritor = criaEscritorPlanilha(caminho(arquivo));
            escritor->novaAba("Dados");
            EXPECT_EQ(mensagemDoErro([&] { escritor->novaAba(nome); }), mensagem);
            escritor.reset();
            EXPECT_TRUE(conteudo().isEmpty()) << conteudo().join(' ').toStdString();
        }
    }
}

TEST_F(PlanilhaLimites, textoAcimaDe32767CaracteresNomeiaACelula) {
    for (const char *arquivo : {"t.xls", "t.xlsx"}) {
        SCOPED_TRACE(arquivo);
        auto escritor = criaEscritorPlanilha(caminho(arquivo));
        escritor->novaAba("Dados");
        escritor->escreveLinha({Celula::texto("cabeçalho")});
        EXPECT_EQ(mensagemDoErro([&] {
                      // The empty first cell puts the long text in column B of the second row, so
                      // the 1-based address is B2.
                      escritor->escreveLinha({Celula(), Celula::texto(repete("a", 32768))});
                  }),
                  "O texto da célula B2 excede o limite de 32.767 caracteres do Excel.");
        escritor.reset();
        EXPECT_TRUE(conteudo().isEmpty());
    }
}

using PlanilhaArquivo = Pasta;

TEST_F(PlanilhaArquivo, formatoPelaExtensao) {
    EXPECT_EQ(formatoPelaExtensao("/x/Pedidos.xls"), Formato::Xls);
    EXPECT_EQ(formatoPelaExtensao("/x/Pedidos.XLS"), Formato::Xls);
    EXPECT_EQ(formatoPelaExtensao("/x/Pedidos.XlSx"), Formato::Xlsx);
    // Only the last suffix counts, so ".xls.csv" is rejected; "/x/xls" has no suffix at all.
    for (const char *nome : {"/x/Pedidos.Null", "/x/Pedidos", "/x/Pedidos.xls.csv", "/x/xls"}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(mensagemDoErro([&] { formatoPelaExtensao(nome); }), "Extensão de arquivo não suportada!");
        // Creating a writer rejects the path before any file exists.
        EXPECT_EQ(mensagemDoErro([&] { criaEscritorPlanilha(nome); }), "Extensão de arquivo não suportada!");
    }
}

TEST_F(PlanilhaArquivo, pastaInexistenteNomeiaOArquivo) {
    const QString destino = caminho("nao-existe/Pedidos.xls");
    // The failure comes at creation, and the message starts with the path in native separators.
    const QString mensagem = mensagemDoErro([&] { criaEscritorPlanilha(destino); });
    EXPECT_TRUE(mensagem.startsWith("Não foi possível gravar o arquivo \"" +
                                    QDir::toNativeSeparators(destino) + "\"."))
        << mensagem.toStdString();
}

TEST_F(PlanilhaArquivo, falhaAoRenomearNoFimNaoDeixaTemporario) {
    // A folder where the file should go: everything is written, only the final rename fails.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Pedidos.xls"));
    auto escritor = criaEscritorPlanilha(caminho("Pedidos.xls"));
    escritor->novaAba("Dados");
    escritor->escreveLinha({Celula::numero(1)});
    const QString mensagem = mensagemDoErro([&] { escritor->conclui(); });
    EXPECT_TRUE(mensagem.startsWith("Não foi possível gravar o arquivo \"" +
                                    QDir::toNativeSeparators(caminho("Pedidos.xls")) + "\"."))
        << mensagem.toStdString();
    // Only the blocking folder remains, so the temporary file was removed after the rename failed.
    EXPECT_EQ(conteudo(), QStringList{"Pedidos.xls"});
    EXPECT_TRUE(QFileInfo(caminho("Pedidos.xls")).isDir());
}

TEST_F(PlanilhaArquivo, abandonarSemConcluirNaoDeixaArquivo) {
    for (const char *arquivo : {"a.xls", "a.xlsx"}) {
        SCOPED_TRACE(arquivo);
        auto escritor = criaEscritorPlanilha(caminho(arquivo));
        escritor->novaAba("Dados");
        escritor->escreveLinha({Celula::texto("meio caminho")});
        // Destroying the writer without conclui must delete the temporary file.
        EXPECT_FALSE(conteudo().isEmpty()); // the temporary file exists while writing
        escritor.reset();
        EXPECT_TRUE(conteudo().isEmpty()) << conteudo().join(' ').toStdString();
    }
}

TEST_F(PlanilhaArquivo, concluirSubstituiArquivoExistente) {
    for (const char *arquivo : {"a.xls", "a.xlsx"}) {
        SCOPED_TRACE(arquivo);
        criaArquivo(arquivo, "versão antiga");
        auto escritor = criaEscritorPlanilha(caminho(arquivo));
        escritor->novaAba("Nova");
        escritor->escreveLinha({Celula::texto("versão nova")});
        escritor->conclui();
        // ".xlsx" ends in 'x', so openpyxl reads it; ".xls" goes to xlrd.
        const leitores::Livro livro = QString(arquivo).endsWith("x")
                                          ? leitores::leComOpenpyxl(caminho(arquivo))
                                          : leitores::leComXlrd(caminho(arquivo));
        EXPECT_EQ(livro.nomes(), QStringList{"Nova"});
        EXPECT_EQ(livro.abas.at(0).celula(0, 0).value("valor").toString(), QStringLiteral("versão nova"));
    }
    // Both targets were replaced in place, with no leftover temporary files.
    EXPECT_EQ(conteudo(), (QStringList{"a.xls", "a.xlsx"}));
}

TEST_F(PlanilhaArquivo, arquivoGravadoTemAsPermissoesDeUmArquivoComum) {
    // Regression: the temporary file used to be created owner-only, and the workbook kept that.
    criaArquivo("comum.txt", "x");
    // The baseline comes from a file this process creates, so it reflects the same umask the
    // workbook should get.
    const QFileDevice::Permissions comum = QFileInfo(caminho("comum.txt")).permissions();
    for (const char *arquivo : {"a.xls", "a.xlsx"}) {
        SCOPED_TRACE(arquivo);
        auto escritor = criaEscritorPlanilha(caminho(arquivo));
        escritor->novaAba("Dados");
        escritor->conclui();
        EXPECT_EQ(QFileInfo(caminho(arquivo)).permissions(), comum);
    }
}

TEST_F(PlanilhaArquivo, usoForaDeOrdemERecusado) {
    auto escritor = criaEscritorPlanilha(caminho("a.xls"));
    // Three misuses: writing before any sheet, concluding with no sheet, and writing after
    // conclui.
    EXPECT_EQ(mensagemDoErro([&] { escritor->escreveLinha({Celula::numero(1)}); }),
              "Nenhuma aba foi criada antes de gravar as linhas da planilha.");
    auto vazio = criaEscritorPlanilha(caminho("b.xlsx"));
    EXPECT_EQ(mensagemDoErro([&] { vazio->conclui(); }), "A planilha não tem nenhuma aba.");
    auto concluido = criaEscritorPlanilha(caminho("c.xls"));
    concluido->novaAba("Dados");
    concluido->conclui();
    EXPECT_EQ(mensagemDoErro([&] { concluido->escreveLinha({}); }), "A planilha já foi concluída.");
    // The refused write leaves the concluded file intact and readable.
    EXPECT_EQ(leitores::leComXlrd(caminho("c.xls")).nomes(), QStringList{"Dados"});
}
