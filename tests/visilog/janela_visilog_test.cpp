// The Visilog importer form as the console uses it: the run through processaRetorno with the
// service's answer, and its window listing the stored inconsistencies.
#include "tests/importacao/BaseImportacao.h"

#include "platform/grade/GradeDados.h"
#include "plugin/U_Datamodule_Library.h"
#include "routing/U_InconsistenciasRotas.h"

using namespace dados_importacao;

namespace {

class JanelaVisilog : public TesteImportacao {
protected:
    void SetUp() override {
        TesteImportacao::SetUp();
        modulo.Database1 = banco();
        modulo.interacao = &interacao;
    }
    TDataModule_Library modulo{nullptr};
};

TEST_P(JanelaVisilog, FormImportsTheAnswerAndListsTheStoredInconsistencies) {
    TF_ImportacaoVisilogRotas janela(nullptr, modulo);
    janela.codigo_empresa = kEmpresa;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Importação de Rotas Visilog"));
    // The answer holds one route with three orders. 1021 and 2001 come back as inconsistencies and
    // 1001 passes, yet the call still returns 0.0 here.
    EXPECT_EQ(
        janela.processaRetorno(QStringLiteral(
            R"([{"ROT_PLACA":"ABC1234","ROT_CODROTA":"9","ROT_LISTPED":[)"
            R"({"PED_DOC":1021,"PED_ROTA_SEQ":1,"PED_ROTA":1},{"PED_DOC":1001,"PED_ROTA_SEQ":2,"PED_ROTA":1},)"
            R"({"PED_DOC":2001,"PED_ROTA_SEQ":3,"PED_ROTA":1}]}])")),
        0.0);
    QStringList linhas;
    const GradeDados& grade = *janela.cxGridPendentes;
    // Each displayed row becomes order, plate and description joined by '|', so the whole grid
    // compares as one list in display order.
    for (int registro : grade.linhasExibidas())
        linhas << QStringLiteral("%1|%2|%3")
                      .arg(grade.texto(registro, QStringLiteral("SEQUENCIAL_PEDIDO")),
                           grade.texto(registro, QStringLiteral("PLACA")),
                           grade.texto(registro, QStringLiteral("DESCRICAO_INCONSISTENCIA")));
    // Only the refused orders are listed, and both carry the route's plate.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1021|ABC1234|O pedido está cancelado ou reprovado."),
                                   QStringLiteral("2001|ABC1234|O pedido não é da empresa selecionada.")}));
    // What passed was kept.
    EXPECT_FALSE(
        valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").isNull());
    // An empty answer stores no route return and clears the list.
    const double resultado = janela.processaRetorno(QStringLiteral("[]"));
    // processaRetorno returns the resultado of ultimoResultado() as a double.
    EXPECT_EQ(resultado, static_cast<double>(janela.ultimoResultado().resultado));
    EXPECT_EQ(janela.ultimoResultado().resultado, 0);
    // The same grid reference is read again, so an empty list shows that the second call cleared
    // the rows the first call filled.
    EXPECT_TRUE(grade.linhasExibidas().isEmpty());
}

ZERIX_EM_TODOS_OS_BANCOS(JanelaVisilog);

} // namespace
