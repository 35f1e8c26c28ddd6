// The importer forms as the console uses them: the run through processaRetorno, the inconsistency
// window's caption, grid and "Exportar" button, the workbook read back by openpyxl.
#include "tests/importacao/BaseImportacao.h"

#include "platform/Erro.h"
#include "platform/grade/GradeDados.h"
#include "plugin/U_Datamodule_Library.h"
#include "routing/U_InconsistenciasRotas.h"

#include <QFile>
#include <QProcess>
#include <QToolButton>

using namespace dados_importacao;

namespace {

// The first sheet of an .xlsx, one "a|b|c" text per row, as openpyxl reads it.
QStringList lePlanilhaXlsx(const QString& caminho) {
    // The script prints each row of the first sheet as its cells joined by '|', with None as empty
    // text and a float with no fraction as an integer, so a key stored as 1001.0 reads "1001" and
    // compares equal to the grid's text.
    static const QString kLeitor = QStringLiteral(
        "import sys, openpyxl\n"
        "aba = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "for linha in aba.iter_rows(values_only=True):\n"
        "    print('|'.join('' if v is None else (str(int(v)) if isinstance(v, float) and v.is_integer() else str(v))"
        " for v in linha))\n");
    QProcess python;
    // Runs the script with python3 -c and passes the workbook path as sys.argv[1]; a run that
    // takes over 60 seconds or exits non-zero becomes a runtime_error carrying the script's
    // standard error.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kLeitor, caminho});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        throw std::runtime_error("openpyxl não leu " + caminho.toStdString() + ": " +
                                 python.readAllStandardError().toStdString());
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class JanelaInconsistencias : public TesteImportacao {
protected:
    // The fixture's module gets the test database and the recording interaction before any form is
    // built from it, so every form below reads the test base and its messages land in interacao.
    void SetUp() override {
        TesteImportacao::SetUp();
        modulo.Database1 = banco();
        modulo.interacao = &interacao;
    }
    // Rows come in the grid's displayed order and in the same 'a|b|c' shape lePlanilhaXlsx gives,
    // so one expected list checks both the grid and the exported sheet.
    QStringList linhasDaGrade(const GradeDados& grade) {
        QStringList linhas;
        for (int registro : grade.linhasExibidas())
            linhas << QStringLiteral("%1|%2|%3")
                          .arg(grade.texto(registro, QStringLiteral("SEQUENCIAL_PEDIDO")),
                               grade.texto(registro, QStringLiteral("PLACA")),
                               grade.texto(registro, QStringLiteral("DESCRICAO_INCONSISTENCIA")));
        return linhas;
    }
    TDataModule_Library modulo{nullptr};
};

TEST_P(JanelaInconsistencias, PathFindFormListsTheRefusedOrdersAndExportsThem) {
    TF_ImportacaoPathFindRotas janela(nullptr, modulo);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Importação Pathfind Inconsistências"));
    // The run returns 0.0 here, and the refused orders are what the grid below must list.
    EXPECT_EQ(janela.processaRetorno(arquivo(QStringLiteral("pathfind_inconsistencias.txt")), kEmpresa), 0.0);

    // The manifest number in the last expected message is created by this run, so it is taken from
    // the run's result rather than written in.
    const qint64 romaneio = janela.ultimoResultado().inconsistencias.first().sequencialRomaneio;
    const QStringList esperadas{
        QStringLiteral("2001|ABC1234|O pedido não é da empresa selecionada."),
        QStringLiteral("1030|ABC1234|O pedido já está vinculado ao romaneio 500."),
        QStringLiteral("1020|ABC1234|O pedido está cancelado ou reprovado."),
        QStringLiteral("1001|ABC1234|O pedido já está vinculado ao romaneio %1.").arg(romaneio),
    };
    EXPECT_EQ(linhasDaGrade(*janela.cxGridPendentes), esperadas);
    QStringList titulos;
    // colunasVisiveis gives indices into colunas(), so the titles come out in the order the
    // columns are shown.
    for (int coluna : janela.cxGridPendentes->colunasVisiveis())
        titulos << janela.cxGridPendentes->colunas().at(coluna).titulo;
    EXPECT_EQ(titulos, (QStringList{"Pedido", "Placa", "Mensagem"}));
    EXPECT_FALSE(janela.cxGridPendentes->coluna(QStringLiteral("SEQUENCIAL_PEDIDO")).filtravel);

    ASSERT_EQ(janela.btnExportarExcel->toolTip(), QStringLiteral("Exportar"));
    const QString planilha = pasta.filePath(QStringLiteral("inconsistencias.xlsx"));
    // Earlier messages are cleared so only the export's message is compared, and the path is set
    // before the click as the file the export is given.
    interacao.limpa();
    interacao.escolheArquivo(planilha);
    janela.btnExportarExcel->click();
    EXPECT_EQ(interacao.textos(), QStringList{QStringLiteral("Exportação do grid concluída.")});
    QStringList lidas = lePlanilhaXlsx(planilha);
    ASSERT_FALSE(lidas.isEmpty());
    // The sheet's first row holds the column titles; the rows after it must match the grid
    // exactly.
    EXPECT_EQ(lidas.takeFirst(), QStringLiteral("Pedido|Placa|Mensagem"));
    EXPECT_EQ(lidas, esperadas);
}

TEST_P(JanelaInconsistencias, RoadnetFormHasItsCaptionAndAnUnreadableFileRaises) {
    TF_ImportacaoRoadnetRotas janela(nullptr, modulo);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Importação Roadnet Inconsistências"));
    // A path that does not exist raises Erro; the same form then still imports a readable file,
    // returning a positive result and leaving no row in the grid.
    EXPECT_THROW(janela.processaRetorno(pasta.filePath(QStringLiteral("nao_existe.txt")), kEmpresa), Erro);
    EXPECT_GT(janela.processaRetorno(arquivo(QStringLiteral("roadnet.txt")), kEmpresa), 0.0);
    EXPECT_EQ(janela.cxGridPendentes->quantidadeRegistros(), 0);
}

TEST_P(JanelaInconsistencias, MessagesAreCutAt250CharactersInTheGridOnly) {
    TF_InconsistenciasRotas janela(nullptr, modulo, QStringLiteral("Importação Pathfind Inconsistências"));
    InconsistenciaRota longa;
    longa.sequencialPedido = 7;
    longa.placa = QStringLiteral("ABC1234");
    // A 300-character description, of which the grid cell holds 250.
    longa.descricao = QString(300, QLatin1Char('m'));
    janela.mostraInconsistencias({longa});
    ASSERT_EQ(janela.cxGridPendentes->quantidadeRegistros(), 1);
    EXPECT_EQ(janela.cxGridPendentes->texto(0, QStringLiteral("DESCRICAO_INCONSISTENCIA")).size(), 250);
}

TEST_P(JanelaInconsistencias, ConsoleFieldsReachTheRun) {
    // Both parameters are cleared or set to another value, so the toll expense and the freight
    // code can only come from the form's fields; one expense row and code "9" on the new manifests
    // show they reached the run.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET ID_TIPO_DESPESA_PEDAGIO = NULL, FRETE_PADRAO = '1'");
    TF_ImportacaoPathFindRotas janela(nullptr, modulo);
    janela.idTipoDespesaPedagio = kTipoDespesaPedagio;
    janela.fretePadrao = QStringLiteral("9");
    ASSERT_GT(janela.processaRetorno(arquivo(QStringLiteral("pathfind_padrao.txt")), kEmpresa), 0.0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_FRO.LANCAMENTO_DESPESA"), 1);
    // Manifest 500 is left out since it is in the base before the run, as the refusal messages
    // that name it show.
    EXPECT_EQ(linhas("SELECT DISTINCT CODIGO_MODALIDADE_FRETE FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500"),
              QStringList{"9"});
}

ZERIX_EM_TODOS_OS_BANCOS(JanelaInconsistencias);

} // namespace
