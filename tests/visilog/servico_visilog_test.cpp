// The simulated Visilog service of `zerix servicos`: it checks the envelope, the SOAPAction and
// the authentication, and answers the period's routes from the orders the base shows as sent;
// the importer takes its answer as it takes the real service's.
#include "host/servicos/Visilog.h"
#include "routing/U_ImportacaoVisilogRotas.h"
#include "routing/U_RoterizacaoVisilogWS.h"
#include "tests/importacao/BaseImportacao.h"

using namespace zerix::visilog;
using namespace dados_importacao;

namespace {

class ServicoVisilog : public TesteImportacao {
protected:
    void SetUp() override {
        TesteImportacao::SetUp();
        // Company 1 gets layout 2, the credentials consulta sends, and the 'E' filter the
        // simulator answers from.
        executa("UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2, USUARIO_WS_VISILOG = 'zerix', "
                "SENHA_WS_VISILOG = 's&nha', ROTEIRIZAR_PEDIDOS_FILTRO = 'E' WHERE CODIGO_EMPRESA = 1");
        // Issued in May, 1002 on its last day (its time of day does not matter); 1004 in June.
        executa("UPDATE ZERIX_VEN.PEDIDO SET DATA_EMISSAO = '2024-05-10 09:30:00'");
        // 1002 is issued late on the period's last day, so the end date must cover the whole day.
        executa("UPDATE ZERIX_VEN.PEDIDO SET DATA_EMISSAO = '2024-05-31 18:00:00' WHERE SEQUENCIAL_PEDIDO = "
                "1002");
        // 1004 falls just after the period ends, so it must be left out.
        executa("UPDATE ZERIX_VEN.PEDIDO SET DATA_EMISSAO = '2024-06-01 00:00:00' WHERE SEQUENCIAL_PEDIDO = "
                "1004");
        // 1005 is a fifth May order for company 1, so the sent orders fill one route of four and
        // spill into a second route.
        executa("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE, "
                "DATA_EMISSAO) VALUES (1005, 1, 'A', 502, '2024-05-12 00:00:00')");
        // The integration rows mix in cases that must be skipped: 2001, 1021 with status 'P', and
        // 1030.
        executa("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                "SITUACAO_PEDIDO, "
                "SITUACAO_INTEGRACAO) VALUES (1, 1001, 'A', 'E'), (2, 1002, 'A', 'E'), (3, 1003, 'A', 'E'), "
                "(4, 1004, 'A', 'E'), (5, 1020, 'C', 'E'), (6, 2001, 'A', 'E'), (7, 1021, 'R', 'P'), "
                "(8, 1030, 'A', 'E'), (9, 1005, 'A', 'E')");
        // So the company's sent orders of May not yet on a manifest are 1001, 1002, 1003, 1005 and
        // 1020 (2001 is another company's, 1021 not sent, 1030 on a manifest, 1004 in June).
    }

    // Builds the same envelope the importer sends and hands it straight to respondeVisilog with
    // the test base, with no network involved. acao can be overridden to exercise the SOAPAction
    // check.
    RespostaSimuladaVisilog consulta(const QString& usuario, const QString& senha, const QString& de,
                                     const QString& ate, const QByteArray& acao = acaoSoap("getRotasPer")) {
        const QString aut = textoAutenticacaoVisilog({usuario, senha, QString()});
        return respondeVisilog(banco(), acao,
                               envelopeSoap({QStringLiteral("getRotasPer"),
                                             {{"SeacAut", aut},
                                              {"Lote", ""},
                                              {"status", ""},
                                              {"codRota", ""},
                                              {"dateI", de},
                                              {"dateF", ate}}}));
    }
};

TEST_P(ServicoVisilog, AnswersThePeriodsSentOrdersAsRoutesTheImporterTakes) {
    const RespostaSimuladaVisilog resposta = consulta("zerix", "s&nha", "01/05/2024", "31/05/2024");
    ASSERT_EQ(resposta.status, 200) << resposta.corpo.toStdString();
    const QString json = leRespostaSoap(resposta.corpo, QStringLiteral("getRotasPer"));
    const QList<RotaVisilog> rotas = leRotasVisilog(json);
    // Four orders a route on the active vehicles in turn; the last route on a plate with no vehicle.
    ASSERT_EQ(rotas.size(), 2) << json.toStdString();
    EXPECT_EQ(rotas[0].placa, "ABC1234");
    EXPECT_EQ(rotas[0].codigoRota, "R5001");
    // Sequences run 1 to 4 in order-number order, so 1005 comes last.
    EXPECT_EQ(rotas[0].pedidos,
              (QList<PedidoRotaVisilog>{{1001, 1, 5001}, {1002, 2, 5001}, {1003, 3, 5001}, {1005, 4, 5001}}));
    EXPECT_EQ(rotas[1].placa, "VSL-0000");
    EXPECT_EQ(rotas[1].codigoRota, "R5002");
    EXPECT_EQ(rotas[1].pedidos, (QList<PedidoRotaVisilog>{{1020, 1, 5002}}));

    ProgressoMudo progresso;
    const ResultadoImportacaoRotas resultado =
        importaRotasVisilog(banco(), kEmpresa, json, interacao, progresso);
    // Result 0 because 1020 is refused, even though the first route is stored.
    EXPECT_EQ(resultado.resultado, 0); // the cancelled order is refused
    // Stored loading order reverses the sequence: 1001 at sequence 1 of 4 gets 4.
    EXPECT_EQ(
        linhas("SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
               "ORDER BY 1"),
        (QStringList{"1001|4", "1002|3", "1003|2", "1005|1"}));
    QStringList mensagens;
    for (const InconsistenciaRota& i : resultado.inconsistencias)
        mensagens << QStringLiteral("%1|%2|%3").arg(i.sequencialPedido).arg(i.placa, i.descricao);
    EXPECT_EQ(mensagens, (QStringList{"0|VSL-0000|Veículo não cadastrado.",
                                      "1020|VSL-0000|O pedido está cancelado ou reprovado."}));
}

TEST_P(ServicoVisilog, EmptyPeriodAnswersAnEmptyList) {
    const RespostaSimuladaVisilog resposta = consulta("zerix", "s&nha", "01/01/2023", "31/01/2023");
    ASSERT_EQ(resposta.status, 200);
    EXPECT_EQ(leRespostaSoap(resposta.corpo, QStringLiteral("getRotasPer")), "[]");
}

TEST_P(ServicoVisilog, RefusesWrongCredentialsActionAndEnvelopeWithFaults) {
    // Each case varies one thing: the password, the SOAPAction, the date format, or a body that is
    // not SOAP at all.
    const struct {
        const char* caso;
        RespostaSimuladaVisilog resposta;
        QString falha;
    } casos[] = {
        {"senha", consulta("zerix", "errada", "01/05/2024", "31/05/2024"), "Usuário ou senha inválidos."},
        {"SOAPAction", consulta("zerix", "s&nha", "01/05/2024", "31/05/2024", acaoSoap("getRotas")),
         "O servidor não reconheceu o cabeçalho SOAPAction: \"http://tempuri.org/getRotas\"."},
        {"data", consulta("zerix", "s&nha", "2024-05-01", "31/05/2024"),
         "dateI deve ser uma data dd/mm/aaaa: \"2024-05-01\"."},
        {"envelope", respondeVisilog(banco(), acaoSoap("getRotasPer"), "<nao-soap/>"),
         "A requisição não é um envelope SOAP."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Every refusal must come back as HTTP 500 carrying a fault.
        EXPECT_EQ(caso.resposta.status, 500);
        // interpretaRespostaSoap returns the fault as data, whereas leRespostaSoap throws, so the
        // faultstring text can be compared directly.
        const RespostaSoap lida = interpretaRespostaSoap(caso.resposta.corpo, QStringLiteral("getRotasPer"));
        EXPECT_TRUE(lida.temFalha);
        EXPECT_EQ(lida.falha, caso.falha);
    }
}

ZERIX_EM_TODOS_OS_BANCOS(ServicoVisilog);

} // namespace
