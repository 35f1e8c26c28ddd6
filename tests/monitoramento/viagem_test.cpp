// Trip actions against the recording stub server: Trafegus registration, effect and
// cancellation, PathFind loading confirmation, release, poll and reversal, the parameter and state
// check, and replies of every wrong shape; on every database.
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "monitoring/ValidacaoViagem.h"
#include "monitoring/ViagemTrafegus.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/monitoramento/DadosViagem.h"
#include "tests/monitoramento/TesteViagem.h"

#include <QLabel>
#include <QRegularExpression>

using namespace zerix::monitoramento;
using namespace dados_viagem;

namespace {

// Collects the member names of a JSON object in the order iteration yields them. The tests compare
// this list next to plain equality wherever the order of members in a sent body is part of the
// expectation.
QList<std::string> chaves(const Json& objeto) {
    QList<std::string> lista;
    for (auto membro = objeto.begin(); membro != objeto.end(); ++membro)
        lista.append(membro.key());
    return lista;
}

// Every Trafegus send starts with this vehicle lookup, so both request-order checks below begin
// with it.
const QString kVeiculoGet = QStringLiteral("GET /trafegus/veiculo/QBX1A23");

} // namespace

// ---------------------------------------------------------------------------------------------
// Trafegus

class ViagemTrafegusTeste : public TesteViagem {
protected:
    // The "T" passed to prepara sets up the fixture for the Trafegus tests; the PathFind fixture
    // below passes "P" instead.
    void SetUp() override {
        TesteViagem::SetUp();
        prepara(QStringLiteral("T"));
    }
    // Vehicle and carrier unknown at Trafegus, driver known, assistant unknown.
    void respondeViagemNova() {
        // A 404 on a lookup makes the code register the record with a POST, while a found answer
        // skips the POST. The registration answers supply the ids the tests later read back from
        // the database: 555 for the vehicle, 888 for the assistant and 9 for the carrier.
        stub.responde("GET", "/trafegus/veiculo/QBX1A23",
                      json(R"({"error":["Veículo não encontrado"]})", 404));
        stub.responde("POST", "/trafegus/veiculo", json(R"({"codigo_veiculo":555})"));
        // The driver is found, and its id comes as the string "777" inside a list; the test at 112
        // still expects it stored as the number 777.
        stub.responde("GET", "/trafegus/motorista/12345678909", json(R"({"motorista":[{"codigo":"777"}]})"));
        stub.responde("GET", "/trafegus/ajudante/98765432100",
                      json(R"({"error":["Ajudante não encontrado"]})", 404));
        stub.responde("POST", "/trafegus/ajudante", json(R"({"codigo_embarcador":888})"));
        // The carrier lookup answers 404 with an empty error list, which still counts as not found
        // and leads to the carrier POST.
        stub.responde("GET", "/trafegus/transportador/44555666000177", json(R"({"error":[]})", 404));
        stub.responde("POST", "/trafegus/transportador", json(R"({"codigo_transportador":9})"));
        // The trip id 4321 returned here becomes part of the effect URL on the next line, so the
        // effect can only run after the trip POST.
        stub.responde("POST", "/trafegus/viagem", json(R"({"cod_viagem":4321})"));
        // A 201 on the status PUT is what the effect treats as success. A 200 carrying an error
        // leaves the trip scheduled instead, as the test at 288 shows.
        stub.responde("PUT", "/trafegus/viagem/4321/status", json("{}", 201));
    }
    // Expects exactly one trip POST. It returns an empty Json when none was sent, so the missing
    // request shows up as the failed size check instead of as an index into an empty list.
    Json corpoViagem() const {
        const QList<RequisicaoGravada> envios = stub.requisicoes("POST", "/trafegus/viagem");
        EXPECT_EQ(envios.size(), 1);
        return envios.isEmpty() ? Json() : Json::parse(envios[0].corpo.toStdString());
    }
};
// Instantiates the parameterized suite, so each TEST_P of this fixture runs once per database
// parameter.
ZERIX_EM_TODOS_OS_BANCOS(ViagemTrafegusTeste);

// Checks what the screen loads from the shared data. Two of these values reach the request bodies:
// tipoRodado "3" becomes tipo_veiculo in the vehicle POST, and PGR-9 becomes viag_pgpg_codigo in
// the trip body.
TEST_P(ViagemTrafegusTeste, FormShowCarregaOPainelDoRomaneio) {
    EXPECT_EQ(tela->romaneio.sequencialRomaneio, kRomaneio);
    EXPECT_EQ(tela->romaneio.placaVeiculo, QStringLiteral("QBX1A23"));
    EXPECT_EQ(tela->romaneio.tipoRodado, QStringLiteral("3"));
    EXPECT_EQ(tela->textoTransportador(), QStringLiteral("501 - JOSÉ DA SILVA"));
    EXPECT_EQ(tela->ajudantes.entregadorNome, QStringLiteral("PEDRO AJUDANTE"));
    EXPECT_TRUE(tela->ajudantes.possuiEntregador);
    EXPECT_EQ(tela->viagem.documentoTransportador, QStringLiteral("44555666000177"));
    EXPECT_EQ(tela->viagem.viagPgpgCodigo, QStringLiteral("PGR-9"));
}

// Builds a separate window on the fixture's database, transport and interaction, so the labels are
// read as displayed. Company and manifest are set before FormShow, so the labels show manifest
// 900.
TEST_P(ViagemTrafegusTeste, PainelDoRomaneioNaTela) {
    TF_IntegracaoMonitoramentoViagens janela(banco(), transporte, interacao);
    janela.vCodigoEmpresa() = kEmpresa;
    janela.vSequencialRomaneio() = kRomaneio;
    janela.FormShow();
    EXPECT_EQ(janela.lblRomaneio->text(), QStringLiteral("900"));
    EXPECT_EQ(janela.lblTransportador->text(), QStringLiteral("501 - JOSÉ DA SILVA"));
    EXPECT_EQ(janela.lblPlaca->text(), QStringLiteral("QBX1A23"));
}

// The full send against a trip whose vehicle, assistant and carrier are unknown. The expected
// order shows each lookup coming right before its own registration, the trip POST after all
// registrations, and the effect last.
TEST_P(ViagemTrafegusTeste, EnviaCadastraOQueFaltaRegistraEEfetivaAViagem) {
    respondeViagemNova();
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();

    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{kVeiculoGet, "POST /trafegus/veiculo", "GET /trafegus/motorista/12345678909",
                           "GET /trafegus/ajudante/98765432100", "POST /trafegus/ajudante",
                           "GET /trafegus/transportador/44555666000177", "POST /trafegus/transportador",
                           "POST /trafegus/viagem", "PUT /trafegus/viagem/4321/status"}));
    // The expected header is built from the configured integration user and password. The loop
    // checks that every request carries it, lookups included, along with the application header
    // 321, not only the registrations.
    const QByteArray basic = "Basic " + QByteArray("integrador:s3nh@").toBase64();
    for (const RequisicaoGravada& r : stub.requisicoes()) {
        EXPECT_EQ(r.cabecalho("Authorization"), basic) << r.caminho.toStdString();
        EXPECT_EQ(r.cabecalho("X-App-Trafegus"), QByteArray("321")) << r.caminho.toStdString();
    }
    // Registration bodies are compact JSON and are compared byte for byte, so member order and
    // spacing are part of the contract.
    EXPECT_EQ(stub.requisicoes("POST", "/trafegus/veiculo")[0].corpo,
              QByteArray(R"({"veiculo":[{"placa":"QBX1A23","tipo_veiculo":"3"}]})"));
    EXPECT_EQ(stub.requisicoes("POST", "/trafegus/ajudante")[0].corpo,
              QByteArray(R"({"ajudante":[{"cpf_ajudante":"98765432100","nome":"PEDRO AJUDANTE"}]})"));
    EXPECT_EQ(QString::fromUtf8(stub.requisicoes("POST", "/trafegus/transportador")[0].corpo),
              QStringLiteral(
                  R"({"transportador":[{"documento_transportador":"44555666000177","tipo_pessoa":"pjur",)"
                  R"("nome":"TRANSPORTES ÁGUIA LTDA","razao_social":"TRANSPORTES ÁGUIA LTDA"}]})"));
    // The effect body starts with a space and asks for new status 1; the cancellation at 417 sends
    // the same shape with 2.
    EXPECT_EQ(stub.requisicoes("PUT", "/trafegus/viagem/4321/status")[0].corpo,
              QByteArray(R"( {"status_viagem": {"id_novo_status": 1}})"));

    // Ids from Trafegus are written back: 555 to the equipment, 777 to the driver of entity 501,
    // and the assistant's 888 into the same driver column of entity 502.
    EXPECT_EQ(valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM ZERIX_FRO.EQUIPAMENTO").toInt(), 555);
    EXPECT_EQ(valor("SELECT ID_MOTORISTA_TRAFEGUS FROM ZERIX_RH.FUNCIONARIO WHERE ID_ENTIDADE = 501").toInt(),
              777);
    EXPECT_EQ(valor("SELECT ID_MOTORISTA_TRAFEGUS FROM ZERIX_RH.FUNCIONARIO WHERE ID_ENTIDADE = 502").toInt(),
              888);
    // After a successful effect the manifest keeps trip id 4321, reaches status 2 and the screen
    // marks the trip as invoiced.
    EXPECT_EQ(idViagem().toInt(), 4321);
    EXPECT_EQ(status(), 2);
    EXPECT_TRUE(tela->vViagemFaturada);

    // Log identifiers end with the kind of call (CONSULTA, INCLUSÃO or ALTERAÇÃO). For a lookup,
    // JSON_ENVIO holds the request URL instead of a body. The assistant identifier has no space
    // after "Romaneio:" and is matched exactly as the code writes it.
    EXPECT_EQ(contaLog(QStringLiteral("BuscarVeiculo Placa: QBX1A23 CONSULTA")), 1);
    EXPECT_EQ(colunaLog("JSON_ENVIO", QStringLiteral("BuscarVeiculo Placa: QBX1A23 CONSULTA")),
              stub.url() + QStringLiteral("/trafegus/veiculo/QBX1A23"));
    EXPECT_EQ(colunaLog("CHAVE", QStringLiteral("BuscarMotorista Romaneio: 900 CONSULTA")),
              QStringLiteral("501"));
    EXPECT_EQ(contaLog(QStringLiteral("BuscarAjudante Romaneio:900 CONSULTA")), 1);
    EXPECT_EQ(colunaLog("CHAVE", QStringLiteral("EnviarTransportador Romaneio: 900 INCLUSÃO")),
              QStringLiteral("44555666000177"));
    EXPECT_EQ(colunaLog("SITUACAO", QStringLiteral("InserirViagem Romaneio: 900 INCLUSÃO")),
              QStringLiteral("Integração Concluida"));
    EXPECT_EQ(contaLog(QStringLiteral("Efetivando viagem ALTERAÇÃO")), 1);

    // Memo lines carry a color as well as text. The last line must be the effect's green message,
    // which shows the effect runs after the trip is sent.
    const QList<LinhaMemo> linhas = memo.linhas();
    EXPECT_TRUE(linhas.contains(
        LinhaMemo{QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo"), CorLog::Preto}));
    EXPECT_TRUE(linhas.contains(LinhaMemo{
        QStringLiteral("Motorista encontrado, iniciando atualização do motorista"), CorLog::Verde}));
    EXPECT_TRUE(linhas.contains(LinhaMemo{QStringLiteral("Viagem enviado com sucesso!"), CorLog::Verde}));
    EXPECT_EQ(linhas.last(), (LinhaMemo{QStringLiteral("Viagem Efetivada com sucesso!"), CorLog::Verde}));
}

TEST_P(ViagemTrafegusTeste, CorpoDaViagemIndentadoNaOrdemComParadasConhecimentosEDestino) {
    respondeViagemNova();
    // The time is taken before the action so the forecast start in the body can be bounded from
    // below.
    const QDateTime antes = QDateTime::currentDateTime();
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();

    // Unlike the registration bodies, the trip body is indented by two spaces. The logged
    // JSON_ENVIO must equal the exact bytes sent.
    const QByteArray bruto = stub.requisicoes("POST", "/trafegus/viagem")[0].corpo;
    EXPECT_TRUE(bruto.startsWith("{\n  \"viagem\": [\n    {\n      \"viag_codigo_externo\": \"900\",\n"))
        << bruto.left(120).toStdString();
    EXPECT_EQ(colunaLog("JSON_ENVIO", QStringLiteral("InserirViagem Romaneio: 900 INCLUSÃO")),
              QString::fromUtf8(bruto));

    const Json corpo = corpoViagem();
    ASSERT_EQ(corpo["viagem"].size(), 1U);
    const Json& v = corpo["viagem"][0];
    // The trip object has these thirteen members in this fixed order, with origin, stops and
    // destination last.
    EXPECT_EQ(chaves(v), (QList<std::string>{"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo",
                                             "documento_transportador", "viag_valor_carga", "veiculos",
                                             "motoristas", "viag_previsao_inicio", "viag_previsao_fim",
                                             "coordenadas", "origem", "locais", "destino"}));
    EXPECT_EQ(v["viag_ttra_codigo"], "1");
    EXPECT_EQ(v["viag_pgpg_codigo"], "PGR-9");
    // All values are strings; the cargo value is written with a dot and two decimals.
    EXPECT_EQ(v["viag_valor_carga"], "1234.35");
    // In the trip body the plate carries a space, while the vehicle lookup and registration use
    // the plate without one.
    EXPECT_EQ(v["veiculos"], Json::parse(R"([{"placa":"QBX 1A23"}])"));
    EXPECT_EQ(v["motoristas"], Json::parse(R"([{"cpf_moto":"12345678909"}])"));
    EXPECT_EQ(v["coordenadas"], "n~{aB|xjxI@@");
    // The forecast must have milliseconds and a numeric UTC offset, never a Z.
    const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)"));
    const QString inicio = QString::fromStdString(v["viag_previsao_inicio"].get<std::string>());
    EXPECT_TRUE(iso.match(inicio).hasMatch()) << inicio.toStdString();
    const QDateTime previsto = QDateTime::fromString(inicio, Qt::ISODateWithMs);
    // The start lies 599 to 660 seconds after the action began, that is about ten minutes ahead
    // with a minute of slack for the run. The end is 86400 - 600 = 85800 seconds after the start,
    // i.e. a day counted from the moment the start was computed.
    EXPECT_GE(antes.secsTo(previsto), 599);
    EXPECT_LE(antes.secsTo(previsto), 660);
    const QDateTime fim = QDateTime::fromString(
        QString::fromStdString(v["viag_previsao_fim"].get<std::string>()), Qt::ISODateWithMs);
    EXPECT_EQ(previsto.secsTo(fim), 24 * 60 * 60 - 600);

    // The origin carries the city name in cida_descricao_ibge and an empty pais, while the stops
    // carry a numeric city code there.
    EXPECT_EQ(v["origem"], Json::parse(R"({"vloc_descricao":"SERRA AZUL","logradouro":"AV. DAS NAÇÕES",
        "complemento":"","cep":"78098000","numero":"500","bairro":"DISTRITO INDUSTRIAL","cida_descricao_ibge":"Cuiabá",
        "sigla_estado":"MT","pais":"","refe_latitude":"-15.6467","refe_longitude":"-56.0712"})"));
    // The stop loaded first holds CT-e 3001 with invoice 5001 of order 1001; amounts keep only the
    // decimals they need, as in 150.5.
    ASSERT_EQ(v["locais"].size(), 2U);
    const Json primeiro =
        Json::parse(R"({"vloc_descricao":"MERCADO CONCEICAO E POES DE AC","logradouro":"AV. CARAPAO,77",
        "complemento":"","cep":"78110000","numero":"77","bairro":"JARDIM","cida_descricao_ibge":"5108402",
        "sigla_estado":"MT","pais":"","refe_latitude":"-15.65","refe_longitude":"-56.13",
        "conhecimentos":[{"vlco_numero":"3001","vlco_valor":"150.5",
          "notas_fiscais":[{"vnfi_numero":"5001","vnfi_pedido":"1001","vnfi_valor":"1000.25"}]}]})");
    EXPECT_EQ(v["locais"][0], primeiro);
    EXPECT_EQ(chaves(v["locais"][0]), chaves(primeiro));
    // The second stop's only CT-e is cancelled: no conhecimentos member. Its street is cut so that
    // street and number stay within 50 characters.
    const Json& segundo = v["locais"][1];
    EXPECT_FALSE(segundo.contains("conhecimentos"));
    // Cutting the street to 45 characters keeps street plus ",1234" at exactly 45 + 5 = 50
    // characters.
    const QString rua =
        QStringLiteral("AVENIDA DOUTOR JOAO PONCE DE ARRUDA QUE TEM UM NOME BEM COMPRIDO").left(45);
    EXPECT_EQ(segundo["logradouro"], (rua + QStringLiteral(",1234")).toStdString());
    EXPECT_EQ(segundo["refe_latitude"], "-15.61");
    EXPECT_EQ(segundo["cida_descricao_ibge"], "5103403");
    // The destination is the stop loaded first (the last delivery), street alone, with its CT-e.
    Json destino = primeiro;
    destino["logradouro"] = "AV. CARAPAO";
    EXPECT_EQ(v["destino"], destino);
}

namespace {

// "id:number:value[invoice/order/value,...]" of each CT-e of one stop.
QString textoConhecimentos(const QList<ConhecimentoViagem>& conhecimentos) {
    // Builds one entry per CT-e, for example "40:3001:150.5[5001/1001/1000.25]". The two-string
    // arg fills %1 and %2 with invoice number and order, and the next arg fills %3 with the value.
    QStringList textos;
    for (const ConhecimentoViagem& cte : conhecimentos) {
        QStringList notas;
        for (const NotaConhecimento& nota : cte.notas)
            notas.append(QStringLiteral("%1/%2/%3").arg(nota.numero, nota.pedido).arg(nota.valor));
        textos.append(QStringLiteral("%1:%2:%3[%4]")
                          .arg(cte.idCte)
                          .arg(cte.numero)
                          .arg(cte.valor)
                          .arg(notas.join(QLatin1Char(','))));
    }
    return textos.join(QLatin1Char(' '));
}

} // namespace

// The CT-e of every stop are read for the whole manifest at once: a CT-e covering invoices of two
// stops is in both, with all of the manifest's invoices it covers; a stop's CT-e in number order,
// their invoices in invoice-number order; cancelled CT-e and invoices of no customer left out.
TEST_P(ViagemTrafegusTeste, ConhecimentosDoRomaneioLidosDeUmaVezPorCliente) {
    // Adds invoice 3 (number 4999) for customer 100 and invoice 4 with no customer, together with
    // two more CT-e: 39 (3003) and 43 (3004).
    executa(
        "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, UF, UF_DEST, VALOR_TOTAL) VALUES "
        "(3, 1, 4999, 1001, 900, 100, 'MT', 'MT', 10.5), (4, 1, 6000, 1001, 900, NULL, 'MT', 'MT', 1)");
    executa("INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, "
            "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (39, 1, 3003, 'A', 20), (43, 1, 3004, 'A', 5)");
    // Both new CT-e are tied to manifest 900 through trip rows 3 and 4.
    executa("INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES "
            "(3, 39, 900), (4, 43, 900)");
    // The order rows add invoice 2 to the existing trip row 1, so CT-e 40 covers both 5001 and
    // 5002. CT-e 39 covers invoice 3. CT-e 43 covers only invoice 4, which has no customer, so 43
    // appears nowhere in the result.
    executa(
        "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (3, 1, 1002, 2), (4, 3, 1001, 3), (5, 4, 1001, 4)");

    const DadosCorpoViagem dados = LeDadosCorpoViagem(banco(), kEmpresa, kRomaneio);

    // CT-e 40 shows up in both stops with both of its invoices, and within it the invoices follow
    // invoice number: 5001 before 5002.
    ASSERT_EQ(dados.conhecimentosLocais.size(), 2);
    EXPECT_EQ(textoConhecimentos(dados.conhecimentosLocais[0]),
              QStringLiteral("39:3003:20[4999/1001/10.5] 40:3001:150.5[5001/1001/1000.25,5002/1002/234.1]"));
    EXPECT_EQ(textoConhecimentos(dados.conhecimentosLocais[1]),
              QStringLiteral("40:3001:150.5[5001/1001/1000.25,5002/1002/234.1]"));
    // The destination gets only CT-e 39, not the 40 it shares with the other stop.
    ASSERT_TRUE(dados.conhecimentoDestino.has_value());
    EXPECT_EQ(textoConhecimentos({*dados.conhecimentoDestino}), QStringLiteral("39:3003:20[4999/1001/10.5]"));
}

// Setting order 1002 to load order 0 makes its stop the destination. Giving invoice 2 another
// destination state turns viag_ttra_codigo from "1" into "2". The destination without a CT-e lacks
// the conhecimentos member, while the other stop keeps its own.
TEST_P(ViagemTrafegusTeste, DestinoSemConhecimentoNaoTemOMembro) {
    executa("UPDATE ZERIX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0 WHERE SEQUENCIAL_PEDIDO = 1002");
    executa("UPDATE ZERIX_MAT.NOTA_SAIDA SET UF_DEST = 'GO' WHERE SEQUENCIAL_NOTA_SAIDA = 2");
    respondeViagemNova();
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    const Json v = corpoViagem()["viagem"][0];
    EXPECT_EQ(v["viag_ttra_codigo"], "2");
    EXPECT_EQ(v["destino"]["vloc_descricao"], "PADARIA BOA VISTA");
    EXPECT_FALSE(v["destino"].contains("conhecimentos"));
    EXPECT_TRUE(v["locais"][1].contains("conhecimentos"));
}

// When every lookup finds the record, its id comes from the "codigo" member and no registration
// POST is sent. A trip id returned as a string still forms the effect URL.
TEST_P(ViagemTrafegusTeste, CadastrosEncontradosNaoSaoReenviados) {
    stub.responde("GET", "/trafegus/veiculo/QBX1A23", json(R"({"codigo":555})"));
    stub.responde("GET", "/trafegus/motorista/12345678909", json(R"({"codigo":777})"));
    stub.responde("GET", "/trafegus/ajudante/98765432100", json(R"({"codigo":888})"));
    stub.responde("GET", "/trafegus/transportador/44555666000177", json(R"({"codigo":9})"));
    stub.responde("POST", "/trafegus/viagem", json(R"({"cod_viagem":"4321"})"));
    stub.responde("PUT", "/trafegus/viagem/4321/status", json("{}", 201));
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{kVeiculoGet, "GET /trafegus/motorista/12345678909",
                           "GET /trafegus/ajudante/98765432100", "GET /trafegus/transportador/44555666000177",
                           "POST /trafegus/viagem", "PUT /trafegus/viagem/4321/status"}));
    // The ids from the lookups are stored just as registration ids would be.
    EXPECT_EQ(valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM ZERIX_FRO.EQUIPAMENTO").toInt(), 555);
    EXPECT_EQ(valor("SELECT ID_MOTORISTA_TRAFEGUS FROM ZERIX_RH.FUNCIONARIO WHERE ID_ENTIDADE = 502").toInt(),
              888);
    EXPECT_EQ(status(), 2);
}

// With no deliverer on the manifest the assistant lookup is skipped entirely, and the trip is
// still effected.
TEST_P(ViagemTrafegusTeste, SemAjudanteNaoHaBuscaDeAjudante) {
    executa("UPDATE ZERIX_VEN.ROMANEIO SET CODIGO_ENTREGADOR = NULL");
    respondeViagemNova();
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_TRUE(stub.requisicoes("GET", "/trafegus/ajudante/98765432100").isEmpty());
    EXPECT_EQ(status(), 2);
}

// The stub answers the listed PUT replies in turn: first a 200 with an error, which leaves the
// trip scheduled (status 1, id kept, error body shown in red), then a 201 for the retry.
TEST_P(ViagemTrafegusTeste, EfetivacaoRespondida200FicaAgendadaEResolveTentaDeNovo) {
    respondeViagemNova();
    stub.responde(
        "PUT", "/trafegus/viagem/4321/status",
        QList<RespostaRoteirizada>{json(R"({"error":["viagem em processamento"]})", 200), json("{}", 201)});
    EXPECT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(idViagem().toInt(), 4321);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral(R"({"error":["viagem em processamento"]})"), CorLog::Vermelho}));
    EXPECT_EQ(contaLog(QStringLiteral("Efetivando viagem ALTERAÇÃO")), 1);

    // Envia is refused at 1; Resolve retries the effect.
    memo = MemoGravado();
    // At status 1 Envia is refused before any request, so the PUT count stays at one.
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(memo.textos().first(), QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    EXPECT_EQ(stub.requisicoes("PUT", "/trafegus/viagem/4321/status").size(), 1);

    abreTela(); // a new screen: vErro of the refused action stays with the old one
    // Resolve sends the effect again, takes the second scripted 201 and moves the status to 2.
    ASSERT_TRUE(acao(kAcaoResolve)) << memoTexto().toStdString();
    EXPECT_EQ(stub.requisicoes("PUT", "/trafegus/viagem/4321/status").size(), 2);
    EXPECT_EQ(status(), 2);
}

// A refused assistant registration is reported and logged but does not stop the chain. The error
// list is joined with "; ", and the assistant's Trafegus id stays empty.
TEST_P(ViagemTrafegusTeste, AjudanteRecusadoNaoImpedeAViagem) {
    respondeViagemNova();
    stub.responde("POST", "/trafegus/ajudante",
                  json(R"({"error":["CPF inválido","nome obrigatório"]})", 400));
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_TRUE(memo.linhas().contains(
        LinhaMemo{QStringLiteral("Falha! CPF inválido; nome obrigatório"), CorLog::Vermelho}));
    EXPECT_TRUE(
        valor("SELECT ID_MOTORISTA_TRAFEGUS FROM ZERIX_RH.FUNCIONARIO WHERE ID_ENTIDADE = 502").isNull());
    // The assistant identifier gets two log rows, of which exactly one is the pending failure.
    EXPECT_EQ(contaLog(QStringLiteral("EnviarAjudante Romaneio: 900 INCLUSÃO")), 2);
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'EnviarAjudante Romaneio: "
              "900 INCLUSÃO' AND SITUACAO = 'Integração Pendente (Falha)'")
            .toInt(),
        1);
    EXPECT_EQ(status(), 2);
}

TEST_P(ViagemTrafegusTeste, CadastroSemIdParaACadeiaSemGravarNada) {
    // Each case names the refused POST, the log identifier that must end pending, and the memo
    // line expected last. Only the trip refusal lacks the "Falha! " prefix.
    const struct {
        const char* caminho;
        const char* identificador;
        const char* linha;
    } casos[] = {
        {"/trafegus/veiculo", "EnviarVeiculo Placa: QBX1A23 INCLUSÃO", "Falha! recusado"},
        {"/trafegus/transportador", "EnviarTransportador Romaneio: 900 INCLUSÃO", "Falha! recusado"},
        {"/trafegus/viagem", "InserirViagem Romaneio: 900 INCLUSÃO", "recusado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        // Each iteration resets the vehicle id, the log, the stub replies, the screen and the
        // memo, so no case sees the state a previous one left behind.
        executa("UPDATE ZERIX_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = NULL");
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
        stub.limpa();
        respondeViagemNova();
        stub.responde("POST", caso.caminho, json(R"({"error":["recusado"]})", 422));
        abreTela();
        memo = MemoGravado();
        EXPECT_FALSE(acao(kAcaoEnvia));
        // The chain stops at the refused registration.
        EXPECT_EQ(caminhos(stub.requisicoes()).last(),
                  QStringLiteral("POST ") + QString::fromLatin1(caso.caminho));
        EXPECT_EQ(memo.linhas().last(), (LinhaMemo{QString::fromUtf8(caso.linha), CorLog::Vermelho}));
        EXPECT_TRUE(tela->conversa().vErro);
        EXPECT_EQ(colunaLog("SITUACAO", QString::fromUtf8(caso.identificador)),
                  QStringLiteral("Integração Pendente (Falha)"));
        EXPECT_EQ(status(), 0);
        EXPECT_TRUE(idViagem().isNull());
        EXPECT_FALSE(tela->vViagemFaturada);
        // The vehicle id stays empty only when the vehicle POST itself was refused. In the later
        // cases 555 is already stored even though the chain stopped afterwards.
        const bool veiculoRecusado = QByteArray(caso.caminho) == "/trafegus/veiculo";
        EXPECT_EQ(valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM ZERIX_FRO.EQUIPAMENTO").isNull(),
                  veiculoRecusado);
    }
}

// Each case breaks one step with a non-JSON body, an error status or an unexpected shape. The
// abort message names that step. Only a failed effect leaves status 1, since by then the trip is
// already registered.
TEST_P(ViagemTrafegusTeste, FalhasGravesAbortamComAMensagemDoPasso) {
    const struct {
        const char* metodo;
        const char* caminho;
        RespostaRoteirizada resposta;
        const char* mensagem;
        int statusRomaneio;
    } casos[] = {
        {"GET", "/trafegus/veiculo/QBX1A23", json("erro interno", 500),
         "Atenção! Falha na Busca de Veículo - erro interno", 0},
        {"POST", "/trafegus/veiculo", json("<html>gateway</html>", 200),
         "Atenção! Falha no Envio de Veículo - <html>gateway</html>", 0},
        {"GET", "/trafegus/motorista/12345678909", json("{}", 503),
         "Atenção! Falha na Busca de Motorista - {}", 0},
        {"POST", "/trafegus/ajudante", json("[]", 400), "Atenção! Falha no Envio do Ajudante - []", 0},
        {"GET", "/trafegus/transportador/44555666000177", json("x", 404),
         "Atenção! Falha na Busca do Transportador - x", 0},
        {"POST", "/trafegus/viagem", json("{}", 502),
         "Atenção! Falha no Envio de Viagem - {}, verique no console de integração", 0},
        {"PUT", "/trafegus/viagem/4321/status", json("indisponível", 500),
         "Atenção! Falha na efetivação da viagem - indisponível, verique no console de integração", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        // Status and trip id are cleared each time, so every case starts from an unsent manifest.
        executa("UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0, ID_VIAGEM_TRAFEGUS = NULL");
        stub.limpa();
        respondeViagemNova();
        stub.responde(caso.metodo, caso.caminho, caso.resposta);
        abreTela();
        memo = MemoGravado();
        EXPECT_FALSE(acao(kAcaoEnvia));
        // Trafegus has no look-up of a trip: after a failed registration the person is told that
        // it may be there already.
        QList<LinhaMemo> fim{{QString::fromUtf8(caso.mensagem), CorLog::Vermelho}};
        // Only a failure of the trip POST adds the warning that the trip may already exist at
        // Trafegus.
        if (QByteArray(caso.caminho) == "/trafegus/viagem")
            fim.append(
                {QStringLiteral("A viagem do romaneio 900 pode já estar cadastrada no Trafegus; confira "
                                "no Trafegus antes de enviá-la de novo."),
                 CorLog::Vermelho});
        fim.append({kOperacaoAbortada, CorLog::Preto});
        // Only the tail of the memo is compared, since the steps before the failure write their
        // own progress lines.
        ASSERT_GE(memo.linhas().size(), fim.size());
        EXPECT_EQ(memo.linhas().mid(memo.linhas().size() - fim.size()), fim);
        EXPECT_EQ(status(), caso.statusRomaneio);
    }
}

// Cancelling an effected trip sends new status 2 to the cancellation URL, accepts the 201, and
// moves the manifest from 2 to 3 with one log row.
TEST_P(ViagemTrafegusTeste, CancelaDeViagemEfetivada) {
    defineStatus(banco(), 2, 4321);
    stub.responde("PUT", "/trafegus/viagem/4321/cancelamento", json(R"({"mensagem":"ok"})", 201));
    ASSERT_TRUE(acao(kAcaoCancela)) << memoTexto().toStdString();
    EXPECT_EQ(caminhos(stub.requisicoes()), (QStringList{"PUT /trafegus/viagem/4321/cancelamento"}));
    EXPECT_EQ(stub.requisicoes()[0].corpo, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral("Viagem Cancelada com sucesso!"), CorLog::Verde}));
    EXPECT_EQ(contaLog(QStringLiteral("Cancelamento viagem ALTERAÇÃO")), 1);
}

// A 409 refusal prints the reply in red, keeps status 1 and writes no log row at all; the action's
// return value is not checked here.
TEST_P(ViagemTrafegusTeste, CancelaRecusadaMantemOEstadoSemLinhaDeLog) {
    defineStatus(banco(), 1, 4321);
    stub.responde("PUT", "/trafegus/viagem/4321/cancelamento",
                  json(R"({"error":["viagem em trânsito"]})", 409));
    acao(kAcaoCancela);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral(R"({"error":["viagem em trânsito"]})"), CorLog::Vermelho}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG").toInt(), 0);
}

// A 500 on cancel aborts with exactly three memo lines, keeps status 2 and writes a pending log
// row marked as a server failure.
TEST_P(ViagemTrafegusTeste, CancelaComFalhaGraveGravaALinhaDePendencia) {
    defineStatus(banco(), 2, 4321);
    stub.responde("PUT", "/trafegus/viagem/4321/cancelamento", json("fora do ar", 500));
    EXPECT_FALSE(acao(kAcaoCancela));
    EXPECT_EQ(memo.textos(),
              (QStringList{"CancelarViagem",
                           "Atenção! Falha no cancelamento da viagem - fora do ar, verique no console "
                           "de integração",
                           kOperacaoAbortada}));
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(colunaLog("SITUACAO", QStringLiteral("Cancelamento viagem Pendente INCLUSÃO")),
              QStringLiteral("Integração Pendente (Servidor)"));
}

// At status 0 Cancela returns true without any request or memo line.
TEST_P(ViagemTrafegusTeste, CancelaNaoEnviadaNadaFaz) {
    EXPECT_TRUE(acao(kAcaoCancela));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
    EXPECT_TRUE(memo.linhas().isEmpty());
}

// At status 1 with no trip id, Resolve aborts before calling Trafegus and leaves the status
// unchanged.
TEST_P(ViagemTrafegusTeste, ViagemSemIdNaoEhChamada) {
    defineStatus(banco(), 1);
    EXPECT_FALSE(acao(kAcaoResolve));
    EXPECT_EQ(memo.textos(), (QStringList{"Efetivando Viagem",
                                          "Atenção, romaneio 900 não possui id de viagem Trafegus informado",
                                          kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
    EXPECT_EQ(status(), 1);
}

// With no invoices the send aborts before any request; the message covers both a missing invoice
// and a missing carrier.
TEST_P(ViagemTrafegusTeste, RomaneioSemNotasNaoEhEnviado) {
    executa("DELETE FROM ZERIX_MAT.NOTA_SAIDA");
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(memo.textos(),
              (QStringList{"Atenção, romaneio 900 sem notas fiscais ou transportador, viagem não enviada",
                           kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// Maps each refused state and action pair to its message. Cancela at 3 reads "Atenção, Viagem
// Cancelada", with a comma that the Envia and Resolve messages lack.
TEST_P(ViagemTrafegusTeste, RecusasDeEstado) {
    const struct {
        int status;
        QString acao;
        QStringList mensagens;
    } casos[] = {
        {1, kAcaoEnvia, {"Atenção Viagem Agendada, utilize a opção resolve!"}},
        {2, kAcaoEnvia, {"Atenção Viagem Enviada!"}},
        {3, kAcaoEnvia, {"Atenção Viagem Cancelada"}},
        {0, kAcaoResolve, {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {3, kAcaoResolve, {"Atenção Viagem Cancelada"}},
        {3, kAcaoCancela, {"Atenção, Viagem Cancelada"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagens.first().toStdString());
        defineStatus(banco(), caso.status, 4321);
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
        abreTela();
        memo = MemoGravado();
        EXPECT_FALSE(acao(caso.acao));
        EXPECT_EQ(memo.textos(), caso.mensagens + QStringList{kOperacaoAbortada});
        EXPECT_EQ(memo.linhas().first().cor, CorLog::Vermelho);
        EXPECT_EQ(status(), caso.status);
        // Envia's failure row goes to the rule's label, no registry resource; the other actions'
        // to the login resource last read.
        EXPECT_EQ(contaLog(QStringLiteral("900 INCLUSÃO")), caso.acao == kAcaoEnvia ? 0 : 1);
    }
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

TEST_P(ViagemTrafegusTeste, RegrasDeParametrizacaoNaoParamNaPrimeira) {
    // A PGR code of a single space counts as not configured.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = ' '");
    defineStatus(banco(), 1, 4321);
    abreTela();
    EXPECT_FALSE(acao(kAcaoEnvia));
    // The rules do not stop at the first problem: the PGR message comes first and the
    // scheduled-trip refusal is still reported.
    EXPECT_EQ(memo.textos(),
              (QStringList{kMensagemPgrNaoParametrizado, "Atenção Viagem Agendada, utilize a opção resolve!",
                           kOperacaoAbortada}));

    // Clearing the API id drops the PGR message and adds the missing login resource, still with no
    // request sent.
    executa("UPDATE ZERIX_VEN.PARAMETROS SET ID_API_CARGA_TRAFEGUS = NULL");
    abreTela();
    memo = MemoGravado();
    EXPECT_FALSE(acao(kAcaoEnvia));
    // Without the API the PGR rule does not run; the login resource cannot be found either.
    EXPECT_EQ(memo.textos(),
              (QStringList{
                  "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
                  "nos Parâmetros Comerciais, aba Sistema Monitoramento",
                  "Atenção Viagem Agendada, utilize a opção resolve!", kRecursoLoginNaoParametrizado,
                  kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

TEST_P(ViagemTrafegusTeste, RomaneioInexistenteEhRecusado) {
    // Manifest 901 has no row, so the action aborts naming that number.
    tela->vSequencialRomaneio() = 901;
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(memo.textos(), (QStringList{"Atenção, romaneio 901 não encontrado", kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// PathFind

class ViagemPathFindTeste : public TesteViagem {
protected:
    void SetUp() override {
        TesteViagem::SetUp();
        prepara(QStringLiteral("P"));
        // Every PathFind test logs in first and gets token pf-1, which the later requests send as
        // a Bearer header.
        stub.responde("POST", "/pathfind/login", json(R"({"token":"pf-1"})"));
    }
};
ZERIX_EM_TODOS_OS_BANCOS(ViagemPathFindTeste);

// PathFind shows the carrier with code 1 rather than the 501 the Trafegus screen shows.
TEST_P(ViagemPathFindTeste, EnviaConfirmaOCarregamentoEPedeALiberacao) {
    EXPECT_EQ(tela->textoTransportador(), QStringLiteral("1 - JOSÉ DA SILVA"));
    stub.responde("POST", "/pathfind/carregamento", json(R"({"mensagem":"ok"})"));
    stub.responde("POST", "/pathfind/rota/R-77/liberacao", json(R"({"mensagem":"aceito"})", 202));
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();

    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{"POST /pathfind/login", "POST /pathfind/carregamento",
                           "POST /pathfind/rota/R-77/liberacao"}));
    // The login body is built from the operation code and the configured user and password.
    EXPECT_EQ(stub.requisicoes()[0].corpo,
              QByteArray(R"({"operationCode":"OP-7","userCode":"integrador","uuid":"s3nh@"})"));
    // semLogin drops the login request. The load confirmation lists the route with its POIs, and
    // the release request sends an empty object.
    EXPECT_EQ(semLogin()[0].corpo, QByteArray(R"([{"idRoute":"R-77","pois":["POI-1","POI-2"]}])"));
    EXPECT_EQ(semLogin()[1].corpo, QByteArray("{}"));
    // Only the Bearer token authorizes these calls; no Trafegus application header is sent.
    for (const RequisicaoGravada& r : semLogin()) {
        EXPECT_EQ(r.cabecalho("Authorization"), QByteArray("Bearer pf-1"));
        EXPECT_TRUE(r.cabecalho("X-App-Trafegus").isEmpty());
    }
    // A 202 on the release leaves status 2, "in release", which Resolve later polls.
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(
        memo.textos(),
        (QStringList{"Integração Monitoramento de Viagens..", "Enviando Carregamento dos Pedidos",
                     "Carregamento de Pedidos confirmado", "Enviando Liberação de Viagem",
                     "Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                     "Liberada pelo sistema de monitoramento"}));
    EXPECT_EQ(memo.linhas().last().cor, CorLog::Destaque);
    // The log identifier is misspelled in the code ("Careregamento") and is matched exactly as
    // written.
    EXPECT_EQ(colunaLog("CHAVE", QStringLiteral("Confirmação de Careregamento Concluído INCLUSÃO")),
              QStringLiteral("900"));
    EXPECT_EQ(colunaLog("JSON_ENVIO", QStringLiteral("Liberação de Viagem Concluído INCLUSÃO")),
              stub.url() + QStringLiteral("/pathfind/rota/R-77/liberacao"));
}

// At status 1, Resolve sends the release again, and a 202 moves the status to 2.
TEST_P(ViagemPathFindTeste, ResolvePedeDeNovoEConsultaAteDone) {
    defineStatus(banco(), 1);
    stub.responde("POST", "/pathfind/rota/R-77/liberacao", json("{}", 202));
    ASSERT_TRUE(acao(kAcaoResolve)) << memoTexto().toStdString();
    EXPECT_EQ(status(), 2);

    // The two scripted polls answer PROCESSING first and DONE second.
    stub.responde(
        "GET", "/pathfind/rota/R-77/situacao",
        QList<RespostaRoteirizada>{json(R"({"status":"PROCESSING"})"), json(R"({"status":"DONE"})")});
    memo = MemoGravado();
    ASSERT_TRUE(acao(kAcaoResolve));
    // PROCESSING keeps status 2, reports the release as pending and writes no log row.
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(
        memo.linhas().last(),
        (LinhaMemo{QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), CorLog::Destaque}));
    EXPECT_EQ(contaLog(QStringLiteral("Processo de Liberação de Viagem Concluído CONSULTA")), 0);

    memo = MemoGravado();
    ASSERT_TRUE(acao(kAcaoResolve));
    // DONE moves the status to 3 and writes the single concluded log row.
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral("Processo de Liberação de Viagem Concluído"), CorLog::Verde}));
    EXPECT_EQ(contaLog(QStringLiteral("Processo de Liberação de Viagem Concluído CONSULTA")), 1);
    EXPECT_EQ(stub.requisicoes("GET", "/pathfind/rota/R-77/situacao").size(), 2);
}

// Only "DONE" in upper case, in the "status" member, completes the release. Lower case or another
// member name counts as pending, and the action still succeeds.
TEST_P(ViagemPathFindTeste, StatusDiferenteDeDoneOuRecusaNaoLibera) {
    defineStatus(banco(), 2);
    const struct {
        RespostaRoteirizada resposta;
        bool sucesso;
        LinhaMemo ultimaAntesDoFim;
    } casos[] = {
        {json(R"({"status":"done"})"),
         true,
         {QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), CorLog::Destaque}},
        {json(R"({"situacao":"DONE"})"),
         true,
         {QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), CorLog::Destaque}},
        // A refusal is no "pending": the poll failed.
        {json(R"({"status":"DONE"})", 404),
         false,
         {QStringLiteral(R"(Atenção! Falha na Liberação da Viagem - {"status":"DONE"})"), CorLog::Vermelho}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta.corpo.toStdString());
        memo = MemoGravado();
        stub.responde("GET", "/pathfind/rota/R-77/situacao", caso.resposta);
        EXPECT_EQ(acao(kAcaoResolve), caso.sucesso);
        EXPECT_EQ(status(), 2);
        QList<LinhaMemo> linhas = memo.linhas();
        // The abort's closing line is removed so that the failure message itself can be compared.
        if (!caso.sucesso && !linhas.isEmpty())
            linhas.removeLast(); // the abort's own line
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(linhas.last(), caso.ultimaAntesDoFim);
    }
}

// At status 3 a REVERTED answer to the reversal sends the manifest back to 0 and writes one log
// row.
TEST_P(ViagemPathFindTeste, CancelaRevertidaVoltaAZero) {
    defineStatus(banco(), 3);
    stub.responde("POST", "/pathfind/rota/R-77/reversao", json(R"({"status":"REVERTED"})"));
    ASSERT_TRUE(acao(kAcaoCancela)) << memoTexto().toStdString();
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral("Liberação de Viagem Cancelada"), CorLog::Verde}));
    EXPECT_EQ(contaLog(QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO")),
              1);
}

// Any other reversal status fails, keeps 3, prefixes the reply with "statuscode: 200 error:" and
// writes no "Processo" log row.
TEST_P(ViagemPathFindTeste, CancelaNaoRevertidaMantemOEstado) {
    defineStatus(banco(), 3);
    stub.responde("POST", "/pathfind/rota/R-77/reversao", json(R"({"status":"FAILED"})"));
    EXPECT_FALSE(acao(kAcaoCancela));
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(memo.linhas().last(),
              (LinhaMemo{QStringLiteral(R"(statuscode: 200 error: {"status":"FAILED"})"), CorLog::Vermelho}));
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Processo%'").toInt(),
        0);
}

TEST_P(ViagemPathFindTeste, ConfirmacaoRecusadaAbortaSemLiberar) {
    // A 400, a 201 and a 200 with a non-JSON body all fail the confirmation; the success cases
    // answer it with a JSON body instead.
    for (const auto& resposta :
         {json(R"({"erro":"rota inexistente"})", 400), json("{}", 201), json("<html/>", 200)}) {
        memo = MemoGravado();
        stub.limpa();
        stub.responde("POST", "/pathfind/carregamento", resposta);
        abreTela();
        EXPECT_FALSE(acao(kAcaoEnvia));
        // The second-to-last line carries the failure, since the abort's line comes last.
        EXPECT_EQ(memo.textos()[memo.textos().size() - 2],
                  QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ") +
                      QString::fromUtf8(resposta.corpo) +
                      QStringLiteral(", verique no console de integração"));
        EXPECT_EQ(status(), 0);
        EXPECT_TRUE(stub.requisicoes("POST", "/pathfind/rota/R-77/liberacao").isEmpty());
    }
}

// Answering the release with 200 instead of 202 fails the send, yet the loading stays confirmed at
// status 1. The pending log row holds the URL behind the "Apenas url: " prefix.
TEST_P(ViagemPathFindTeste, LiberacaoRespondida200FicaConfirmadaComLinhaDePendencia) {
    stub.responde("POST", "/pathfind/carregamento", json("{}"));
    stub.responde("POST", "/pathfind/rota/R-77/liberacao", json(R"({"mensagem":"ok"})", 200));
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(memo.textos()[memo.textos().size() - 2],
              QStringLiteral(R"(Atenção! Falha na Liberação da Viagem - {"mensagem":"ok"})"));
    const QString id = QStringLiteral("Liberação de Viagem Pendente INCLUSÃO");
    EXPECT_EQ(colunaLog("JSON_ENVIO", id),
              QStringLiteral("Apenas url: ") + stub.url() + QStringLiteral("/pathfind/rota/R-77/liberacao"));
    EXPECT_EQ(colunaLog("SITUACAO", id), QStringLiteral("Integração Pendente (Falha)"));

    // At 1 Envia confirms the loading again.
    stub.responde("POST", "/pathfind/rota/R-77/liberacao", json("{}", 202));
    abreTela();
    ASSERT_TRUE(acao(kAcaoEnvia)) << memoTexto().toStdString();
    EXPECT_EQ(stub.requisicoes("POST", "/pathfind/carregamento").size(), 2);
    EXPECT_EQ(status(), 2);
}

TEST_P(ViagemPathFindTeste, PedidoSemIdDeRotaNadaEnvia) {
    // When one order lacks its route id, the message names that order and ends with a space;
    // nothing is sent.
    executa("UPDATE ZERIX_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL WHERE SEQUENCIAL_PEDIDO = 1002");
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(memo.linhas().first(),
              (LinhaMemo{QStringLiteral("Atenção, pedido 1002 não possui id de monitoramento informado "),
                         CorLog::Vermelho}));
    EXPECT_EQ(memo.textos(), (QStringList{memo.textos().first(), kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

TEST_P(ViagemPathFindTeste, RomaneioSemPontoNomeiaOPrimeiroPedido) {
    // With no POI on any order, the message names the first order, 1001.
    executa("UPDATE ZERIX_VEN.PEDIDO SET ROTA_MONITORAMENTO_POI = NULL");
    EXPECT_FALSE(acao(kAcaoEnvia));
    EXPECT_EQ(memo.textos(), (QStringList{"Atenção, pedido 1001 não possui poi de monitoramento informado ",
                                          kOperacaoAbortada}));
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

// PathFind refuses these state and action pairs; Cancela is allowed only at status 3.
TEST_P(ViagemPathFindTeste, RecusasDeEstado) {
    const struct {
        int status;
        QString acao;
        const char* mensagem;
    } casos[] = {
        {2, kAcaoEnvia, "Viagem em Liberação, utilize a opção Resolve"},
        {3, kAcaoEnvia, "Viagem Liberada"},
        {0, kAcaoResolve, "Atenção, viagem não enviada, utilize o botão Envia"},
        {3, kAcaoResolve, "Viagem Liberada"},
        {0, kAcaoCancela, "Atenção viagem não liberada!"},
        {1, kAcaoCancela, "Atenção viagem não liberada!"},
        {2, kAcaoCancela, "Atenção viagem não liberada!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        defineStatus(banco(), caso.status);
        abreTela();
        memo = MemoGravado();
        EXPECT_FALSE(acao(caso.acao));
        EXPECT_EQ(memo.textos(), (QStringList{QString::fromUtf8(caso.mensagem), kOperacaoAbortada}));
        EXPECT_EQ(status(), caso.status);
    }
    EXPECT_TRUE(stub.requisicoes().isEmpty());
}

TEST_P(ViagemPathFindTeste, ConsultaNaoJsonEhFalhaGrave) {
    defineStatus(banco(), 2);
    // A 503 with a non-JSON body on the poll is a hard failure, and the status stays at 2.
    stub.responde("GET", "/pathfind/rota/R-77/situacao", json("Service Unavailable", 503));
    EXPECT_FALSE(acao(kAcaoResolve));
    EXPECT_EQ(memo.textos()[memo.textos().size() - 2],
              QStringLiteral("Atenção! Falha na Liberação da Viagem - Service Unavailable"));
    EXPECT_EQ(status(), 2);
}

// ---------------------------------------------------------------------------------------------
// Without the base

TEST(CorpoTrafegus, DataComFusoEViagemVazia) {
    // The offset is written with its sign and minutes, and milliseconds are padded: 45 ms becomes
    // ".045", and +5.5 hours becomes "+05:30". Empty inputs still give one empty trip object.
    const QDateTime data(QDate(2026, 3, 2), QTime(9, 15, 30, 45), Qt::OffsetFromUTC, -3 * 3600);
    EXPECT_EQ(dataIsoComFuso(data), QStringLiteral("2026-03-02T09:15:30.045-03:00"));
    const QDateTime leste(QDate(2026, 3, 2), QTime(9, 15, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800);
    EXPECT_EQ(dataIsoComFuso(leste), QStringLiteral("2026-03-02T09:15:30.000+05:30"));
    EXPECT_EQ(CorpoViagemTrafegus({}, {}, {}, data).dump(), R"({"viagem":[{}]})");
    EXPECT_EQ(corpoNovoStatusViagem(1), QByteArray(R"( {"status_viagem": {"id_novo_status": 1}})"));
}

TEST(CorpoTrafegus, EnderecoDaParadaCabeEm50) {
    // enderecoLocal trims the street, joins it to the number with a comma and keeps at most 50
    // characters: 60 X plus ",123" comes out at 50. Accents are removed, and an empty number still
    // leaves the comma.
    EXPECT_EQ(enderecoLocal(QStringLiteral("  RUA A "), QStringLiteral("10")), QStringLiteral("RUA A,10"));
    EXPECT_EQ(enderecoLocal(QString(60, QLatin1Char('X')), QStringLiteral("123")).size(), 50);
    EXPECT_EQ(enderecoLocal(QStringLiteral("PRAÇA SÃO JOÃO"), QString()), QStringLiteral("PRACA SAO JOAO,"));
    // Vehicle type "02" maps to Trafegus type "7", while "09" has no mapping and yields an empty
    // string.
    EXPECT_EQ(tipoVeiculoTrafegus(QStringLiteral("02")), QStringLiteral("7"));
    EXPECT_EQ(tipoVeiculoTrafegus(QStringLiteral("09")), QString());
}
