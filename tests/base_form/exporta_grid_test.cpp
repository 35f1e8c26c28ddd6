// Grid export to .xls and .xlsx, read back by xlrd and openpyxl: what the grid shows, in native
// cell types; the file dialog, the overwrite question and the refusals.
#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_ExportaGrid.h"
#include "tests/base_form/LeitorPlanilha.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tipo = InteracaoRoteirizada::Tipo;
using Mensagens = QList<InteracaoRoteirizada::Mensagem>;

// The one message of a successful export, recorded as Informacao.
const QString kConcluida = QStringLiteral("Exportação do grid concluída.");
const QString kNaoSuportada = QStringLiteral("Extensão de arquivo não suportada!");
// Asked as Pergunta only when the chosen file already exists.
const QString kSubstitui = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");

QList<ColunaGrade> colunasPedidos() {
    // The grid format ",0.00" is expected in the file as "#,##0.00", and the width of 120 as about
    // 17 characters.
    ColunaGrade peso = ColunaGrade::numero(QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso"), QStringLiteral(",0.00"), 120);
    // The footer sums this column; empty cells add nothing.
    peso.resumo = ResumoRodape::Soma;
    // Eight columns: the selection mark first and SITUACAO hidden, so seven reach the file.
    return {ColunaGrade::marcacaoSelecionado(),
            ColunaGrade::numero(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, 70),
            ColunaGrade::texto(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 200),
            ColunaGrade::oculta(QStringLiteral("SITUACAO")),
            peso,
            ColunaGrade::data(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")),
            ColunaGrade::data(QStringLiteral("DATA_SAIDA"), QStringLiteral("Saída"), QStringLiteral("dd/mm/yyyy hh:nn"), 110),
            ColunaGrade::texto(QStringLiteral("CIDADE"), QStringLiteral("Cidade"))};
}

// The parameter is the file extension, so each test runs once for .xls and once for .xlsx.
class ExportacaoGrade : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        grade.defineColunas(colunasPedidos());
        // Row 502 has a null TOTAL_PESO and a null DATA_SAIDA, to check that empty cells stay
        // empty and not zero. SITUACAO is loaded but hidden.
        grade.carregaLinhas({QStringLiteral("SELECIONADO"), QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("SITUACAO"), QStringLiteral("TOTAL_PESO"), QStringLiteral("DATA_EMISSAO"),
                             QStringLiteral("DATA_SAIDA"), QStringLiteral("CIDADE")},
                            {
                                {1, 501, QStringLiteral("Açougue São João"), QStringLiteral("A"), 1234.5, QStringLiteral("2025-01-05"),
                                 QStringLiteral("2025-01-06 14:30:00"), QStringLiteral("Santos")},
                                {0, 502, QStringLiteral("Padaria Pão Quente"), QStringLiteral("C"), QVariant(), QStringLiteral("2025-02-10"),
                                 QVariant(), QStringLiteral("Campinas")},
                                {1, 503, QStringLiteral("Mercearia Ñandú & Cia"), QStringLiteral("A"), 0.25, QStringLiteral("2025-03-15"),
                                 QStringLiteral("2025-03-16 08:05:00"), QStringLiteral("Santos")},
                                {0, 504, QStringLiteral("Empório Ômega"), QStringLiteral("A"), 10, QStringLiteral("2025-04-20"),
                                 QStringLiteral("2025-04-21 23:59:00"), QStringLiteral("Sorocaba")},
                            });
    }

    // Builds name.extension inside the temporary folder; the extension decides which writer and
    // which reader are used.
    QString arquivo(const QString& nome) const { return pasta.filePath(nome + QLatin1Char('.') + QString::fromLatin1(GetParam())); }

    // Scripts the file choice, runs the export, checks that the only message is kConcluida and
    // reads the file back.
    PlanilhaLida exporta(const QString& caminho) {
        interacao.escolheArquivo(caminho);
        ExportaGridExcel(grade, interacao, {});
        // An EXPECT failure here is recorded but does not stop the read, so the caller still gets
        // the sheet to inspect.
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kConcluida}}));
        return lePlanilha(caminho);
    }

    // Hidden files are listed too, so a leftover temporary file would show up in the comparison.
    QStringList arquivosNaPasta() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir pasta;
    GradeDados grade;
    InteracaoRoteirizada interacao;
};

void esperaTexto(const CelulaLida& c, const QString& texto, bool negrito = false) {
    EXPECT_EQ(c.tipo, QStringLiteral("texto"));
    EXPECT_EQ(c.valor.toString(), texto);
    EXPECT_EQ(c.negrito, negrito) << texto.toStdString();
}

// An empty formato skips the format check, for cells whose format is the writer's default.
void esperaNumero(const CelulaLida& c, double valor, const QString& formato) {
    EXPECT_EQ(c.tipo, QStringLiteral("numero"));
    EXPECT_DOUBLE_EQ(c.valor.toDouble(), valor);
    if (!formato.isEmpty()) {
        EXPECT_EQ(c.formato, formato);
    }
}

// Dates come back as ISO text from the reader; a date without a time reads as midnight.
void esperaData(const CelulaLida& c, const QString& iso, const QString& formato) {
    EXPECT_EQ(c.tipo, QStringLiteral("data"));
    EXPECT_EQ(c.valor.toString(), iso);
    EXPECT_EQ(c.formato, formato);
}

TEST_P(ExportacaoGrade, TodasAsLinhasColunasVisiveisEmOrdemETiposNativos) {
    const PlanilhaLida planilha = exporta(arquivo(QStringLiteral("pedidos")));
    // 6 rows: the title row, the 4 orders and the footer.
    ASSERT_EQ(planilha.linhas.size(), 6) << "títulos, 4 pedidos e o rodapé";
    const QStringList titulos{{}, QStringLiteral("Pedido"), QStringLiteral("Razão Social"), QStringLiteral("Peso"),
                              QStringLiteral("Emissão"), QStringLiteral("Saída"), QStringLiteral("Cidade")};
    // 7 cells per row: 8 columns minus the hidden SITUACAO.
    ASSERT_EQ(planilha.linhas.at(0).size(), titulos.size()) << "a coluna oculta fica de fora";
    // Column 0 is the selection mark, which has no title, so the check starts at 1.
    for (int c = 1; c < titulos.size(); ++c)
        esperaTexto(planilha.linhas.at(0).at(c), titulos.at(c), true);

    const QList<CelulaLida>& primeira = planilha.linhas.at(1);
    // The selection mark is exported as the number 1 or 0, not as a check box or text.
    esperaNumero(primeira.at(0), 1, {});
    esperaNumero(primeira.at(1), 501, {});
    esperaTexto(primeira.at(2), QStringLiteral("Açougue São João"));
    esperaNumero(primeira.at(3), 1234.5, QStringLiteral("#,##0.00"));
    esperaData(primeira.at(4), QStringLiteral("2025-01-05T00:00:00"), QStringLiteral("dd/mm/yyyy"));
    // The grid's "hh:nn" minutes become Excel's "hh:mm".
    esperaData(primeira.at(5), QStringLiteral("2025-01-06T14:30:00"), QStringLiteral("dd/mm/yyyy hh:mm"));
    esperaTexto(primeira.at(6), QStringLiteral("Santos"));

    const QList<CelulaLida>& segunda = planilha.linhas.at(2);
    esperaNumero(segunda.at(0), 0, {});
    EXPECT_EQ(segunda.at(3).tipo, QStringLiteral("vazia")) << "peso vazio fica vazio";
    EXPECT_EQ(segunda.at(5).tipo, QStringLiteral("vazia"));
    esperaTexto(planilha.linhas.at(3).at(2), QStringLiteral("Mercearia Ñandú & Cia"));
    esperaTexto(planilha.linhas.at(4).at(2), QStringLiteral("Empório Ômega"));
    esperaData(planilha.linhas.at(4).at(5), QStringLiteral("2025-04-21T23:59:00"), QStringLiteral("dd/mm/yyyy hh:mm"));

    const QList<CelulaLida>& rodape = planilha.linhas.at(5);
    // Footer sum: 1234.5 + 0.25 + 10 = 1244.75, with order 502's empty weight skipped. It keeps
    // the column's number format and is bold.
    esperaNumero(rodape.at(3), 1244.75, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(rodape.at(3).negrito);
    EXPECT_EQ(rodape.at(1).tipo, QStringLiteral("vazia"));

    // Widths follow the grid's columns (pixels of a 7-pixel digit).
    ASSERT_GE(planilha.larguras.size(), 4);
    // Width 200 px / 7 px per character ≈ 28.6 characters; the tolerance of 1 allows for rounding
    // in each format.
    EXPECT_NEAR(planilha.larguras.at(2), 200 / 7.0, 1.0);
    EXPECT_NEAR(planilha.larguras.at(3), 120 / 7.0, 1.0);
    // Pedido has width 70 (70 / 7 = 10 characters), narrower than Peso at about 17.1.
    EXPECT_LT(planilha.larguras.at(1), planilha.larguras.at(3));

    ASSERT_EQ(interacao.dialogos().size(), 1);
    const DialogoArquivo& dialogo = interacao.dialogos().constFirst();
    EXPECT_EQ(dialogo.titulo, QStringLiteral("Exportar dados do grid"));
    // The filter lists xlsx first, and each pair holds a label and then a pattern.
    EXPECT_EQ(dialogo.filtro, QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"));
    EXPECT_EQ(dialogo.extensaoPadrao, QStringLiteral("Null"));
}

TEST_P(ExportacaoGrade, ComoAGradeMostraFiltradaEAgrupadaComGruposExpandidos) {
    // Case-insensitive only as far as "Açougue São João" is dropped while the other three names,
    // each containing r or R, stay.
    grade.defineFiltro(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("R")); // leaves out "Açougue São João"
    grade.agrupaPor(QStringLiteral("CIDADE"));
    // Groups are collapsed in the grid, yet the rows are expected in the file under their group
    // headers.
    grade.recolheGrupos();
    grade.defineVisivel(QStringLiteral("DATA_SAIDA"), false);
    grade.defineVisivel(QStringLiteral("SELECIONADO"), false);
    const PlanilhaLida planilha = exporta(arquivo(QStringLiteral("agrupado")));

    QStringList vistas;
    for (const QList<CelulaLida>& linha : planilha.linhas)
        vistas.append(linha.isEmpty() ? QString() : linha.at(0).valor.toString());
    // Each group header ("Cidade : …") is followed by its one order. The last entry is the footer,
    // whose first cell is empty.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("Pedido"), QStringLiteral("Cidade : Campinas"), QStringLiteral("502"),
                                   QStringLiteral("Cidade : Santos"), QStringLiteral("503"), QStringLiteral("Cidade : Sorocaba"),
                                   QStringLiteral("504"), QString()}));
    // Footer: 0.25 + 10 = 10.25; order 502 has no weight. With two columns hidden and CIDADE used
    // as the grouping, Peso is the third cell.
    esperaNumero(planilha.linhas.constLast().at(2), 10.25, QStringLiteral("#,##0.00"));
    // CIDADE drops out as a column once it is the grouping, along with the two hidden ones.
    EXPECT_EQ(planilha.linhas.at(0).size(), 4) << "Pedido, Razão Social, Peso, Emissão";
    esperaTexto(planilha.linhas.at(0).at(3), QStringLiteral("Emissão"), true);
    EXPECT_TRUE(planilha.linhas.at(1).at(0).negrito) << "cabeçalho de grupo";
    esperaNumero(planilha.linhas.at(2).at(0), 502, {});
}

TEST_P(ExportacaoGrade, FiltroDeixaDeFora) {
    // Lower-case "santos" still keeps both Santos orders, so this filter ignores case.
    grade.defineFiltro(QStringLiteral("CIDADE"), QStringLiteral("santos"));
    const PlanilhaLida planilha = exporta(arquivo(QStringLiteral("filtrado")));
    ASSERT_EQ(planilha.linhas.size(), 4);
    esperaNumero(planilha.linhas.at(1).at(1), 501, {});
    esperaNumero(planilha.linhas.at(2).at(1), 503, {});
    // Footer over the filtered rows only: 1234.5 + 0.25 = 1234.75.
    esperaNumero(planilha.linhas.at(3).at(3), 1234.75, QStringLiteral("#,##0.00"));
}

TEST_P(ExportacaoGrade, NaoAoSubstituirNadaAcontece) {
    const QString caminho = arquivo(QStringLiteral("existente"));
    QFile existente(caminho);
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.write("conteúdo antigo");
    existente.close();
    // The scripted answer to the overwrite question is "no".
    interacao.respondeSim(false);
    interacao.escolheArquivo(caminho);
    ExportaGridExcel(grade, interacao, {});
    // The question is asked and no completion message follows.
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Pergunta, kSubstitui}}));
    ASSERT_TRUE(existente.open(QIODevice::ReadOnly));
    EXPECT_EQ(existente.readAll(), QByteArray("conteúdo antigo"));
    // Only the original file remains, hidden files included, so nothing was written next to it
    // either.
    EXPECT_EQ(arquivosNaPasta(), QStringList{QFileInfo(caminho).fileName()});
}

TEST_P(ExportacaoGrade, SimAoSubstituirGravaPorCima) {
    const QString caminho = arquivo(QStringLiteral("existente"));
    QFile existente(caminho);
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.write("conteúdo antigo");
    existente.close();
    interacao.respondeSim(true);
    interacao.escolheArquivo(caminho);
    ExportaGridExcel(grade, interacao, {});
    // The question comes first, then the completion message.
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Pergunta, kSubstitui}, {Tipo::Informacao, kConcluida}}));
    // The old bytes were replaced by a full workbook: the title row, 4 orders and the footer.
    EXPECT_EQ(lePlanilha(caminho).linhas.size(), 6);
}

TEST_P(ExportacaoGrade, PastaQueNaoPodeSerGravadaDaErroESemArquivo) {
    // A plain file whose name the second path uses as a folder, so that path cannot be created
    // either.
    QFile bloqueio(pasta.filePath(QStringLiteral("um_arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QString extensao = QString::fromLatin1(GetParam());
    // The first path's folder does not exist; the export does not create it and throws instead.
    for (const QString& caminho : {pasta.filePath(QStringLiteral("nao_existe/pedidos.") + extensao),
                                   pasta.filePath(QStringLiteral("um_arquivo/pedidos.") + extensao)}) {
        interacao.limpa();
        interacao.escolheArquivo(caminho);
        try {
            ExportaGridExcel(grade, interacao, {});
            ADD_FAILURE() << "gravou em " << caminho.toStdString();
        } catch (const Erro& e) {
            // The error starts with the fixed text and names the path, so the person can see which
            // file failed.
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << e.mensagem().toStdString();
            EXPECT_TRUE(e.mensagem().contains(caminho)) << e.mensagem().toStdString();
        }
        // The failure leaves through the exception only; no completion message is recorded.
        EXPECT_TRUE(interacao.mensagens().isEmpty());
    }
    // Only the blocking file remains: the export left no partial file and no folder.
    EXPECT_EQ(arquivosNaPasta(), QStringList{QStringLiteral("um_arquivo")});
}

// The name generator uses the extension as the test suffix, giving names like …/xls and …/xlsx.
INSTANTIATE_TEST_SUITE_P(Formatos, ExportacaoGrade, ::testing::Values("xls", "xlsx"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class ExportacaoRecusada : public ::testing::Test {
protected:
    void SetUp() override { grade.defineColunas({ColunaGrade::texto(QStringLiteral("A"), QStringLiteral("A"))}); }

    QTemporaryDir pasta;
    GradeDados grade;
    InteracaoRoteirizada interacao;
};

TEST_F(ExportacaoRecusada, NomeSemExtensaoGanhaNullEERecusado) {
    // The last suffix is what counts: "dados.xlsx.bak" is refused even though it contains ".xlsx".
    for (const QString& nome : {QStringLiteral("sem_extensao"), QStringLiteral("dados.csv"), QStringLiteral("dados.xlsx.bak")}) {
        interacao.limpa();
        interacao.escolheArquivo(pasta.filePath(nome));
        try {
            ExportaGridExcel(grade, interacao, {});
            ADD_FAILURE() << nome.toStdString() << " não foi recusado";
        } catch (const Erro& e) {
            // The refusal is thrown as an Erro; no message is shown before it.
            EXPECT_EQ(e.mensagem(), kNaoSuportada) << nome.toStdString();
        }
        EXPECT_TRUE(interacao.mensagens().isEmpty());
    }
    // Nothing was written for any of the three names.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExportacaoRecusada, CancelarNaoFazNada) {
    // No file was scripted, so the dialog returns as if cancelled: one dialog, no message, no
    // error.
    ExportaGridExcel(grade, interacao, {});
    EXPECT_TRUE(interacao.mensagens().isEmpty());
    EXPECT_EQ(interacao.dialogos().size(), 1);
    // A cancelled choice gives an empty path, which is what makes ExportaGridExcel stop without
    // acting.
    EXPECT_EQ(EscolheArquivoExportacao(interacao, {}), QString());
}

TEST_F(ExportacaoRecusada, ODialogoComecaNaPastaQueOChamadorPassa) {
    ExportaGridExcel(grade, interacao, QStringLiteral("/srv/exportacao"));
    ASSERT_EQ(interacao.dialogos().size(), 1);
    // The folder is passed to the dialog as given, with no check that it exists.
    EXPECT_EQ(interacao.dialogos()[0].pasta, QStringLiteral("/srv/exportacao"));
}

TEST_F(ExportacaoRecusada, GradeMaiorQueOFormatoXlsRecusadaAntesDeGravar) {
    QList<QVariantList> linhas;
    // 65,536 data rows plus the title row make 65,537, one more than .xls holds.
    for (int i = 0; i < 65536; ++i)
        linhas.append({QString::number(i)});
    grade.carregaLinhas({QStringLiteral("A")}, linhas);
    const QString caminho = pasta.filePath(QStringLiteral("grande.xls"));
    interacao.escolheArquivo(caminho);
    try {
        ExportaGridExcel(grade, interacao, {});
        ADD_FAILURE() << "65.537 linhas não cabem num .xls";
    } catch (const Erro& e) {
        // The limit is checked before the file is opened, so no partial workbook is left behind.
        EXPECT_EQ(e.mensagem(), QStringLiteral("A planilha excede o limite de 65.536 linhas do formato Excel 97-2003."));
    }
    EXPECT_TRUE(interacao.mensagens().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
