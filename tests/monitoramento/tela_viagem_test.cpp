// The host's "Monitoramento de Viagem" screen for one manifest, offscreen: the manifest and
// operations panels show, and the trip buttons run their actions against the stub.
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/Impressao.h"
#include "tests/monitoramento/DadosMonitoramento.h"
#include "tests/monitoramento/DadosViagemRavex.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <cstdio>

using namespace zerix::monitoramento;
using namespace dados_monitoramento;
using namespace dados_viagem_ravex;

namespace {

// Checks the trip monitoring screen offscreen. The first two tests run the manifest prompt and a
// scripted text box against answers queued in InteracaoRoteirizada and compare what it records or
// prints. The TelaViagem fixture seeds the registry, the trip and a token in each database, then
// opens the screen for kRomaneio. Its tests read widget state, or script ServidorStub replies per
// method and path, click buttons and check the stored trip id, the memo and the requests the stub
// saw. ok puts a raw JSON value in a success body: ok("3001") gives {"success":true,"data":3001}.
RespostaRoteirizada ok(const QByteArray& id) {
    RespostaRoteirizada r;
    r.corpo = "{\"success\":true,\"data\":" + id + "}";
    return r;
}

// The host's entry asks the manifest number through the interaction seam until it is a number.
TEST(PedeRomaneio, PerguntaAteSerNumeroOuDesistir) {
    InteracaoRoteirizada interacao;
    for (const char* texto : {"abc", "0", " 41 "})
        interacao.digita(QString::fromLatin1(texto));
    // "abc" is not a number and "0" is refused, so each draws a warning and the question again; "
    // 41 " is trimmed and accepted as 41.
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::pedeRomaneio(interacao), std::optional<qint64>(41));
    using M = InteracaoRoteirizada::Mensagem;
    using T = InteracaoRoteirizada::Tipo;
    // Each refused answer records a question followed by the warning; the accepted one records
    // only its question, giving five messages for three answers.
    EXPECT_EQ(interacao.mensagens(), (QList<M>{{T::Pergunta, "Número do romaneio:"},
                                               {T::Aviso, kAvisoNumeroRomaneio},
                                               {T::Pergunta, "Número do romaneio:"},
                                               {T::Aviso, kAvisoNumeroRomaneio},
                                               {T::Pergunta, "Número do romaneio:"}}));
    // Nothing more typed: the person gave up.
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::pedeRomaneio(interacao), std::nullopt);
}

// A scripted text box prints its label and what was typed, as a question line.
TEST(PedeRomaneio, CaixaDeTextoRoteirizadaImprimeOQueFoiDigitado) {
    // A temporary file stands in for the console so the printed lines can be read back after
    // rewinding.
    FILE* saida = std::tmpfile();
    ASSERT_NE(saida, nullptr);
    InteracaoRoteirizada interacao(saida);
    interacao.digita(QStringLiteral("500"));
    EXPECT_EQ(interacao.textoDigitado(kTituloMonitoramentoViagem, QStringLiteral("Número do romaneio:")),
              QStringLiteral("500"));
    // With nothing left queued the box returns an empty string, yet still prints a question line
    // with an empty answer.
    EXPECT_EQ(interacao.textoDigitado(kTituloMonitoramentoViagem, QStringLiteral("Número do romaneio:")),
              QString());
    std::rewind(saida);
    QByteArray impresso(256, '\0');
    // At most 255 bytes are read into the zeroed 256-byte buffer, and truncating to the count
    // fread returns drops the unused zeros.
    impresso.truncate(static_cast<qsizetype>(std::fread(impresso.data(), 1, 255, saida)));
    std::fclose(saida);
    EXPECT_EQ(QString::fromUtf8(impresso),
              QStringLiteral("PERGUNTA: Número do romaneio: -> 500\nPERGUNTA: Número do romaneio: -> \n"));
}

class TelaViagem : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // The registry gets the stub's URL, so every call the screen makes lands on the stub.
        preparaRegistro(banco(), stub.url());
        preparaViagem(banco());
        tokenValido(banco(), QStringLiteral("tok-0"));
        // The screen is built last in SetUp, after the registry, trip and token rows it reads
        // exist.
        tela = TF_IntegracaoMonitoramentoViagens::paraRomaneio(banco(), transporte, interacao, kEmpresa,
                                                               kRomaneio);
    }
    // Reads the trip id stored on the manifest row; it is null once the trip is cancelled.
    QVariant idViagem() {
        return valor("SELECT ID_VIAGEM_MONITORAMENTO FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                     {{":R", kRomaneio}});
    }

    ServidorStub stub;
    TransporteCurl transporte;
    InteracaoRoteirizada interacao;
    // Declared last, tela is destroyed first, before the stub, transport and interaction it was
    // given.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> tela;
};
// Runs each TEST_P of this fixture once per database.
ZERIX_EM_TODOS_OS_BANCOS(TelaViagem);

TEST_P(TelaViagem, PaineisDoRomaneioEDasOperacoesVisiveis) {
    // isVisible is true only for a shown widget, so the panel and button checks below need the
    // window shown.
    tela->show();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Integração Monitoramento de Viagens"));
    EXPECT_TRUE(tela->pnlRomaneio->isVisible());
    EXPECT_TRUE(tela->pnlOperacoes->isVisible());
    EXPECT_EQ(tela->lblRomaneio->text(), QStringLiteral("500"));
    // Seven buttons: only Envia, Resolve and Cancela are shown for this manifest.
    const struct {
        QPushButton* botao;
        const char* texto;
        bool visivel;
    } botoes[] = {
        {tela->btn_Envia, "Envia", true},
        {tela->btnCorrige, "Resolve", true},
        {tela->btnCancela, "Cancela", true},
        {tela->btnEnviaCarga, "Envia Carga", false},
        {tela->btnProcessaRetorno, "Processa Retorno", false},
        {tela->btnCancelaRota, "Cancelar Rotas", false},
        {tela->btnEnviaPedidos, "Envia Pedidos", false},
    };
    for (const auto& b : botoes) {
        EXPECT_EQ(b.botao->text(), QString::fromUtf8(b.texto));
        // Streaming the label names the button whose visibility check failed.
        EXPECT_EQ(b.botao->isVisible(), b.visivel) << b.texto;
    }
    EXPECT_EQ(tela->vCodigoEmpresa(), kEmpresa);
    EXPECT_EQ(tela->logica().conversa().vIdApi, kIdApi);
    tela->hide();
}

TEST_P(TelaViagem, BotoesEnviaECancelaDespacham) {
    stub.responde("GET", "/api/viagem/identificador/500", ok("{\"id\":1}"));
    stub.responde("POST", "/api/viagem", ok("3001"));
    stub.responde("GET", "/api/viagem/3001/entrega/901", ok("{\"id\":1}"));
    // The two replies, 4001 and 4002, cover the two delivery POSTs; each delivery then has its own
    // note and item paths below.
    stub.responde("POST", "/api/viagem/3001/entrega", QList<RespostaRoteirizada>{ok("4001"), ok("4002")});
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota", ok("5001"));
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota/5001/item", ok("6001"));
    stub.responde("POST", "/api/viagem/3001/entrega/4001/nota", ok("5002"));
    stub.responde("POST", "/api/viagem/3001/entrega/4001/nota/5002/item", ok("6003"));
    stub.responde("PUT", "/api/viagem/3001/cancelar", ok("3001"));

    tela->btn_Envia->click();
    // The id from POST /api/viagem is written to the manifest row.
    EXPECT_EQ(idViagem().toLongLong(), 3001);
    EXPECT_EQ(tela->linhasMemo().last(),
              (LinhaMemo{QStringLiteral("Notas Fiscal Concluída"), CorLog::Verde}));
    EXPECT_TRUE(
        tela->memoRetorno->toPlainText().contains(QStringLiteral("Viagem Faturada enviada com sucesso")));

    // The yes must be queued before the click, because cancelling asks for confirmation.
    interacao.respondeSim(true);
    tela->btnCancela->click();
    EXPECT_TRUE(idViagem().isNull());
    // Cancelling clears the stored id and sends exactly one cancel PUT.
    EXPECT_EQ(stub.requisicoes("PUT", "/api/viagem/3001/cancelar").size(), 1);
    EXPECT_EQ(tela->linhasMemo().last(),
              (LinhaMemo{QStringLiteral("Viagem Faturada cancelada com sucesso"), CorLog::Verde}));

    // Resolve asks nothing of Ravex.
    stub.limpa();
    // The stub's record was cleared just before, so an empty list means Resolve made no call at
    // all.
    tela->btnCorrige->click();
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

} // namespace
