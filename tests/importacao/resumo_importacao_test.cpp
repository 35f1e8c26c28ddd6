// What a route import says it made: the summary text, and the summary each importer returns
// against what it left in the base.
#include "tests/importacao/BaseImportacao.h"

#include "routing/RotaRomaneio.h"

using namespace dados_importacao;
using zerix::rotas::kMensagemImportado;

namespace {

// Builds a summary from its manifest numbers and order count; the route count follows the
// manifests, as the cases below show.
ResumoImportacao resumo(QList<qint64> romaneios, int pedidos) {
    ResumoImportacao r;
    r.romaneios = std::move(romaneios);
    r.pedidos = pedidos;
    return r;
}

TEST(TextoResumoImportacao, RotasPedidosERomaneiosEmFaixas) {
    // Consecutive manifest numbers merge into one piece with an en dash: 27, 28, 29, 31, 40, 41
    // become "27–29, 31, 40–41", three pieces for six routes; a count of one takes the singular
    // and zero reads "nenhum" or "nenhuma".
    const QList<std::pair<ResumoImportacao, QString>> casos{
        {resumo({27, 28}, 4), QStringLiteral("2 rotas, 4 pedidos, romaneios 27–28")},
        {resumo({27}, 1), QStringLiteral("1 rota, 1 pedido, romaneio 27")},
        {resumo({27}, 0), QStringLiteral("1 rota, nenhum pedido, romaneio 27")},
        {resumo({}, 0), QStringLiteral("nenhuma rota, nenhum pedido")},
        {resumo({27, 28, 29, 31, 40, 41}, 9),
         QStringLiteral("6 rotas, 9 pedidos, romaneios 27–29, 31, 40–41")},
        {resumo({5, 7}, 2), QStringLiteral("2 rotas, 2 pedidos, romaneios 5, 7")},
        // Eleven pieces: the ten first are listed, the manifests of the rest counted.
        {resumo({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 22}, 12),
         QStringLiteral("12 rotas, 12 pedidos, romaneios 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 e mais 2")},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(TextoResumoImportacao(entrada), esperado);
}

class ResumoDaImportacao : public TesteImportacao {
protected:
    // The base's view of the run: its manifests ascending and its routed orders.
    ResumoImportacao naBase(qint64 idRetorno) {
        ResumoImportacao r;
        // Manifests are read ascending, so the comparison holds only if the importer's summary
        // lists them ascending as well.
        for (const QString& linha : linhas("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO "
                                           "WHERE ID_RETORNO_ROTEIRIZADOR = :ID ORDER BY SEQUENCIAL_ROMANEIO",
                                           {{QStringLiteral(":ID"), idRetorno}}))
            r.romaneios.append(linha.toLongLong());
        // numero returns a double, which is rounded to the integer count.
        r.pedidos = qRound(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                                  {{QStringLiteral(":ID"), idRetorno}}));
        return r;
    }
};

TEST_P(ResumoDaImportacao, PathFindDizOsRomaneiosEPedidosQueGravou) {
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_padrao.txt"));
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(resultado.resumo.rotas(), 2);
    EXPECT_EQ(resultado.resumo.pedidos, 4);
    // The value returned as resultado is the run's ID_RETORNO_ROTEIRIZADOR, and the summary must
    // equal what the base holds under that id.
    EXPECT_EQ(resultado.resumo, naBase(resultado.resultado));
}

TEST_P(ResumoDaImportacao, RoadnetContaCadaTrocaDeRota) {
    // Route 7, route 8, route 7 again: three manifests for four orders.
    const ResultadoImportacaoRotas resultado = roadnet(arquivo("roadnet.txt"));
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(resultado.resumo.rotas(), 3);
    EXPECT_EQ(resultado.resumo.pedidos, 4);
    EXPECT_EQ(resultado.resumo, naBase(resultado.resultado));
}

TEST_P(ResumoDaImportacao, ImportacaoDesfeitaNaoTemResumo) {
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_inconsistencias.txt"));
    // Zero means the import was undone: the summary is empty and no manifest carries any return
    // id.
    ASSERT_EQ(resultado.resultado, 0);
    EXPECT_TRUE(resultado.resumo.vazio()) << TextoResumoImportacao(resultado.resumo).toStdString();
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR IS NOT NULL"), 0);
}

TEST_P(ResumoDaImportacao, QuemChamaPodeDizerOSucessoEleMesmo) {
    OpcoesImportacaoRotas opcoes;
    // With avisaImportado off the run shows no message of its own, yet still returns the summary
    // for the caller to report.
    opcoes.avisaImportado = false;
    const ResultadoImportacaoRotas resultado = roadnet(arquivo("roadnet.txt"), opcoes);
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_TRUE(interacao.mensagens().isEmpty()) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(resultado.resumo.pedidos, 4);
}

} // namespace

ZERIX_EM_TODOS_OS_BANCOS(ResumoDaImportacao);
