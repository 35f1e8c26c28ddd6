// The Ravex invoiced trip (Envia and Cancela of a Ravex company) against the recording stub
// server: what is sent, in which order, to which URL, what is written back, and every failure
// pattern, on every database.
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ViagemFaturadaRavex.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/Impressao.h"
#include "tests/monitoramento/DadosMonitoramento.h"
#include "tests/monitoramento/DadosViagemRavex.h"

#include <QRegularExpression>

using namespace zerix::monitoramento;
using namespace dados_monitoramento;
using namespace dados_viagem_ravex;

namespace {

// Builds a scripted stub reply from a raw body and an HTTP status, 200 unless one is given; the
// stub returns it for the method and path it is registered under.
RespostaRoteirizada json(const QByteArray& corpo, int status = 200) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    return r;
}
// Wraps the given text as the data member of a success envelope. For example, ok("3001") yields
// {"success":true,"data":3001}, and the tests then expect 3001 to be stored as the Ravex id of
// whatever was posted.
RespostaRoteirizada ok(const QByteArray& id) {
    return json("{\"success\":true,\"data\":" + id + "}");
}
// A 404 reply with null data, scripted for look-ups that should find nothing, so the code under
// test goes on to create the record.
const RespostaRoteirizada kNaoEncontrado = json(R"({"success":false,"data":null})", 404);

// Lists recorded requests as "METHOD path" in the order they were made. Requests to /oauth/token
// are dropped, so the expected lists name only the Ravex calls whether or not a token request
// appears.
QStringList caminhos(const QList<RequisicaoGravada>& requisicoes) {
    QStringList lista;
    for (const RequisicaoGravada& r : requisicoes)
        if (r.caminho != "/oauth/token")
            lista.append(QString::fromUtf8(r.metodo + " " + r.caminho));
    return lista;
}

// Decodes the recorded body as UTF-8, so bodies with accented text such as "CUIABÁ/MT" compare
// equal to the QStringLiteral expectations.
QString corpo(const RequisicaoGravada& r) {
    return QString::fromUtf8(r.corpo);
}

// Parameterized fixture, instantiated per database by the macro below. Each test gets its own stub
// server, transport, recording memo, scripted interaction and a screen built over them.
class EnvioViagemFaturada : public TesteComBase {
protected:
    // Order matters here. The base setup provides the database first. The registry is then pointed
    // at the stub URL, the trip data is loaded and the token "tok-0" is stored, all before the
    // screen is built and FormShow runs.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaRegistro(banco(), stub.url());
        preparaViagem(banco());
        tokenValido(banco(), QStringLiteral("tok-0"));
        novaTela();
    }
    // A new screen instance for the manifest, as each console command or host entry makes.
    void novaTela() {
        // Replaces any earlier screen; the unique_ptr destroys the old one first. Tests call this
        // again after changing the database or resetting the memo, so each case starts on a fresh
        // screen.
        tela = std::make_unique<MonitoramentoViagens>(banco(), transporte, memo, interacao);
        // Company and manifest are set before FormShow is called, so the form opens on manifest
        // kRomaneio of company kEmpresa.
        tela->vCodigoEmpresa() = kEmpresa;
        tela->vSequencialRomaneio() = kRomaneio;
        tela->FormShow();
    }

    // Answers of a whole first Envia: nothing at Ravex yet.
    void ravexVazio() {
        // Scripts a first Envia against an empty Ravex. The look-up by identifier 500 misses and
        // the trip POST returns 3001. The delivery look-up by reference point 901, which both
        // deliveries share, misses as well.
        stub.responde("GET", "/api/viagem/identificador/500", kNaoEncontrado);
        stub.responde("POST", "/api/viagem", ok("3001"));
        stub.responde("GET", "/api/viagem/3001/entrega/901", kNaoEncontrado);
        // List replies are used one per request, in order. The first delivery sent (order 1002)
        // gets 4001 and the second (order 1001) gets 4002, which is why invoice 4501 is posted
        // under delivery 4002.
        stub.responde("POST", "/api/viagem/3001/entrega", QList<RespostaRoteirizada>{ok("4001"), ok("4002")});
        stub.responde("POST", "/api/viagem/3001/entrega/4002/nota", ok("5001"));
        stub.responde("POST", "/api/viagem/3001/entrega/4002/nota/5001/item",
                      QList<RespostaRoteirizada>{ok("6001"), ok("6002")});
        stub.responde("POST", "/api/viagem/3001/entrega/4001/nota", ok("5002"));
        stub.responde("POST", "/api/viagem/3001/entrega/4001/nota/5002/item", ok("6003"));
    }

    // The Ravex ids as stored: trip; deliveries of 1001 and 1002; invoices 8001, 8002, 8003;
    // items 9001 to 9003 ("-" for none).
    QStringList ids() {
        // Runs a single-value query with :K bound to the key and maps SQL NULL to "-", so an
        // unsent record shows as "-" rather than 0.
        const auto id = [&](const QString& sql, qint64 chave) {
            const QVariant v = valor(sql, {{":K", chave}});
            return v.isNull() ? QStringLiteral("-") : QString::number(v.toLongLong());
        };
        return {
            id("SELECT ID_VIAGEM_MONITORAMENTO FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :K",
               kRomaneio),
            id("SELECT ID_ENTREGA_MONITORAMENTO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :K", kPedido),
            id("SELECT ID_ENTREGA_MONITORAMENTO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :K",
               kPedido2),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :K",
               kNota1),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :K",
               kNota2),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :K",
               kNotaCancelada),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :K",
               kItemNota1),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :K",
               kItemNota2),
            id("SELECT ID_INTEGRACAO_MONITORAMENTO FROM ZERIX_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :K",
               kItemNota3)};
    }
    // The state before any Envia, or after a Cancela: all nine ids unset.
    static QStringList nenhumId() { return QStringList(9, QStringLiteral("-")); }
    // The state after a full Envia. Order 1001 holds 4002 and order 1002 holds 4001, following the
    // send order. The cancelled invoice keeps "-", and the items hold 6001 to 6003.
    static QStringList todosOsIds() {
        return {"3001", "4002", "4001", "5001", "5002", "-", "6001", "6002", "6003"};
    }

    // "identificador|situacao" of every log row, in order.
    QStringList linhasLog() {
        // Ordering by ID_INTEGRACAO_LOG gives the rows in the order they were inserted, so the
        // tests can compare the whole sequence of log writes.
        Consulta consulta(banco(),
                          QStringLiteral("SELECT IDENTIFICADOR, SITUACAO FROM ZERIX_MAT.INTEGRACAO_LOG "
                                         "ORDER BY ID_INTEGRACAO_LOG"));
        consulta.executa();
        QStringList linhas;
        while (consulta.proxima())
            linhas.append(consulta.texto(QStringLiteral("IDENTIFICADOR")) + QLatin1Char('|') +
                          consulta.texto(QStringLiteral("SITUACAO")));
        return linhas;
    }
    // Only the memo lines shown in red; the tests use these to check the exact failure text an
    // action shows.
    QStringList vermelhas() const {
        QStringList linhas;
        for (const LinhaMemo& linha : memo.linhas())
            if (linha.cor == CorLog::Vermelho)
                linhas.append(linha.texto);
        return linhas;
    }
    // The whole memo, one line per entry, streamed after an ASSERT so a failing Envia or Cancela
    // shows what it logged.
    std::string textoMemo() const { return memo.textos().join('\n').toStdString(); }

    // The stub is declared before the transport and the screen, so it is built before them and
    // destroyed after them.
    ServidorStub stub;
    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    // Declared last, so it is destroyed before the transport, memo and interaction it was built
    // with.
    std::unique_ptr<MonitoramentoViagens> tela;
};
// Runs every TEST_P below once for each database the macro covers.
ZERIX_EM_TODOS_OS_BANCOS(EnvioViagemFaturada);

} // namespace

TEST_P(EnvioViagemFaturada, EnviaRegistraViagemEntregasNotasEItensNaOrdemComOsCorpos) {
    ravexVazio();

    // ASSERT rather than EXPECT: if Envia fails, the request and body checks below would only add
    // noise, and the memo explains the failure.
    ASSERT_TRUE(tela->btn_EnviaClick()) << textoMemo();

    // Each invoice goes to the delivery of its own order, each item to its own invoice.
    const QList<RequisicaoGravada> feitas = stub.requisicoes();
    // The order is fixed: the trip look-up and POST, then a look-up and POST per delivery, then
    // each invoice POST followed at once by its item POSTs. Both delivery look-ups use the same
    // path because both places are reference point 901.
    EXPECT_EQ(caminhos(feitas),
              (QStringList{"GET /api/viagem/identificador/500", "POST /api/viagem",
                           "GET /api/viagem/3001/entrega/901", "POST /api/viagem/3001/entrega",
                           "GET /api/viagem/3001/entrega/901", "POST /api/viagem/3001/entrega",
                           "POST /api/viagem/3001/entrega/4002/nota",
                           "POST /api/viagem/3001/entrega/4002/nota/5001/item",
                           "POST /api/viagem/3001/entrega/4002/nota/5001/item",
                           "POST /api/viagem/3001/entrega/4001/nota",
                           "POST /api/viagem/3001/entrega/4001/nota/5002/item"}));
    // Every recorded request must carry the token stored in SetUp as a Bearer header; the path is
    // printed to show which request failed.
    for (const RequisicaoGravada& r : feitas)
        EXPECT_EQ(r.cabecalho("Authorization"), QByteArray("Bearer tok-0")) << r.caminho.toStdString();

    // The trip: member order, texts as the database writes them, booleans, the dates of now.
    const QString viagem = corpo(stub.requisicoes("POST", "/api/viagem").value(0));
    // The two estimate dates depend on the clock. The pattern captures both, and the check
    // requires the end to be exactly one day after the start.
    static const QRegularExpression datas(QString::fromLatin1(
        R"re("estimativaInicio":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)","estimativaFim":"([^"]+)",)re"));
    const QRegularExpressionMatch data = datas.match(viagem);
    ASSERT_TRUE(data.hasMatch()) << viagem.toStdString();
    EXPECT_EQ(QDateTime::fromString(data.captured(1), Qt::ISODateWithMs).addDays(1),
              QDateTime::fromString(data.captured(2), Qt::ISODateWithMs));
    // The matched span, trailing comma included, is cut out so the rest compares exactly. The
    // totals add up over both invoices: gross 61 + 312.5 = 373.5, net 60 + 300 = 360, value 199.8
    // + 1030.4 = 1230.2.
    EXPECT_EQ(
        QString(viagem).remove(data.capturedStart(0), data.capturedLength(0)),
        QStringLiteral(
            R"({"identificador":"500","temperaturaMinima":"0","temperaturaMaxima":"0","produto":"",)"
            R"("observacoes":"","tipo":"DIS","pesoBrutoTotal":"373.5","pesoLiquidoTotal":"360","valor":"1230.2",)"
            R"("numeroOrdemCarregamento":"","kmEstimado":"321.5","quantidadeCaixas":"16",)"
            R"("possuiOrdemEspecial":false,"divisaoEmpresarial":"0","computarIndicador":true,"origemId":"0",)"
            R"("destinoId":"0","tabelaFreteId":"0","motoristaId":"0","embarcadorId":"88","unidadeId":"77",)"
            R"("cooperativaId":"8009","transportadoraId":"8009","veiculoId":"5070","viagemPlanejadaId":"0",)"
            R"("projetoId":"0"})"));

    // Deliveries from the last loaded; the place's values, the customer's where the place has none.
    const QList<RequisicaoGravada> entregas = stub.requisicoes("POST", "/api/viagem/3001/entrega");
    // One POST per order of the manifest, and only two orders are loaded.
    ASSERT_EQ(entregas.size(), 2);
    // The first POST is order 1002. Its weights of 61 and 60 equal those of invoice 4502, which is
    // later posted under delivery 4001. Its bairro is empty.
    EXPECT_EQ(
        corpo(entregas[0]),
        QStringLiteral(
            R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1","latitude":"-15.6",)"
            R"("longitude":"-56.1","dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,)"
            R"("pesoBruto":"61","pesoLiquido":"60","cubagem":0,"tipoCliente":"VAREJO",)"
            R"("cidade":"CUIABÁ/MT","bairro":"","pontoReferenciaId":"901","agendamentoDataHora":null})"));
    // The second POST is order 1001, whose weights of 312.5 and 300 equal invoice 4501's. Sequence
    // numbers follow the send order, not the order numbers.
    EXPECT_EQ(corpo(entregas[1]),
              QStringLiteral(
                  R"({"sequencia":"2","quantidadeEstimadaNotasFiscais":"1","latitude":"-15.65",)"
                  R"("longitude":"-56.1","dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,)"
                  R"("pesoBruto":"312.5","pesoLiquido":"300","cubagem":0,"tipoCliente":"VAREJO",)"
                  R"("cidade":"VÁRZEA GRANDE/MT","bairro":"CENTRO","pontoReferenciaId":"901",)"
                  R"("agendamentoDataHora":null})"));

    // The invoice with a CT-e carries its members; the other has none of them.
    EXPECT_EQ(corpo(stub.requisicoes("POST", "/api/viagem/3001/entrega/4002/nota").value(0)),
              QStringLiteral(
                  R"({"sequencia":"1","numero":"4501","serie":"1","tipoOperacao":"E",)"
                  R"("estimativaInicio":null,"estimativaFim":null,"pesoBruto":"312.5","pesoLiquido":"300",)"
                  R"("cubagem":0,"valor":"1030.4","quantidadeCaixas":"14","observacoes":null,)"
                  R"("numeroOrdem":null,"ordemEspecial":false,"numeroCte":"321",)"
                  R"("dataEmissaoCte":"2026-03-04T10:20:30.000Z","valorCte":"1030.4","remetenteId":"88",)"
                  R"("quantidadeEstimadaItens":"14","gerenteId":0,"supervisorId":0,"vendedorId":0,)"
                  R"("numeroPedido":"4002"})"));
    // The invoice without a CT-e has no numeroCte, dataEmissaoCte or valorCte member at all,
    // rather than null values. Its sequencia restarts at 1 because it is the first invoice of its
    // own delivery.
    EXPECT_EQ(
        corpo(stub.requisicoes("POST", "/api/viagem/3001/entrega/4001/nota").value(0)),
        QStringLiteral(R"({"sequencia":"1","numero":"4502","serie":"2","tipoOperacao":"E",)"
                       R"("estimativaInicio":null,"estimativaFim":null,"pesoBruto":"61","pesoLiquido":"60",)"
                       R"("cubagem":0,"valor":"199.8","quantidadeCaixas":"2","observacoes":null,)"
                       R"("numeroOrdem":null,"ordemEspecial":false,"remetenteId":"88",)"
                       R"("quantidadeEstimadaItens":"2","gerenteId":0,"supervisorId":0,"vendedorId":0,)"
                       R"("numeroPedido":"4001"})"));

    // Items: by the bale the product's gross weight counts, by the kilogram the quantity.
    const QList<RequisicaoGravada> itens =
        stub.requisicoes("POST", "/api/viagem/3001/entrega/4002/nota/5001/item");
    // Invoice 5001 has two items. Its quantidadeCaixas and quantidadeEstimadaItens of 14 equal the
    // item quantities 10 + 4.
    ASSERT_EQ(itens.size(), 2);
    // Item sequencia and prioridade both follow the item's position within the invoice: 1 here, 2
    // for the next.
    EXPECT_EQ(corpo(itens[0]),
              QStringLiteral(
                  R"({"sequencia":"1","referenciaItem":"P-21","descricaoItem":"ARROZ 5KG","unidade":"FD",)"
                  R"("valorUnitario":"99.9","quantidade":"10","pesoBruto":"305","pesoLiquido":"305",)"
                  R"("prioridade":"1","validoAte":null,"dataFabricacao":null,"produtoId":"61"})"));
    EXPECT_EQ(corpo(itens[1]),
              QStringLiteral(
                  R"({"sequencia":"2","referenciaItem":"P-22","descricaoItem":"FEIJÃO 1KG","unidade":"KG",)"
                  R"("valorUnitario":"8","quantidade":"4","pesoBruto":"4.2","pesoLiquido":"4.2",)"
                  R"("prioridade":"2","validoAte":null,"dataFabricacao":null,"produtoId":"62"})"));

    // After all the POSTs, each returned id is written back to its own row; the cancelled invoice
    // stays unsent.
    EXPECT_EQ(ids(), todosOsIds());
    // The memo interleaves steps in the same order as the requests. Item lines name the item key
    // (9001), not the Ravex id.
    EXPECT_EQ(memo.textos(), (QStringList{"Localizando Viagem Faturada",
                                          "Viagem Faturada não encontrada",
                                          "Enviando Viagem Faturada",
                                          "Viagem Faturada enviada com sucesso",
                                          "Localizando Entrega: 1002",
                                          "Entrega não encontrada",
                                          "Enviando Entrega",
                                          "Entrega do pedido: 1002",
                                          "Entrega enviada com sucesso",
                                          "Localizando Entrega: 1001",
                                          "Entrega não encontrada",
                                          "Enviando Entrega",
                                          "Entrega do pedido: 1001",
                                          "Entrega enviada com sucesso",
                                          "Enviando Notas Fiscais",
                                          "Nota Fiscal Documento: 4501 Série: 1",
                                          "Nota Fiscal enviada com sucesso",
                                          "Enviando Itens da Nota Fiscal",
                                          "Item Nota Fiscal: 9001",
                                          "Itens da Nota Fiscal enviado com sucesso...",
                                          "Item Nota Fiscal: 9002",
                                          "Itens da Nota Fiscal enviado com sucesso...",
                                          "Nota Fiscal Documento: 4502 Série: 2",
                                          "Nota Fiscal enviada com sucesso",
                                          "Enviando Itens da Nota Fiscal",
                                          "Item Nota Fiscal: 9003",
                                          "Itens da Nota Fiscal enviado com sucesso...",
                                          "Notas Fiscal Concluída"}));
    // Only the second and last lines have their colour checked: the "not found" line is Destaque
    // and the closing line is Verde.
    EXPECT_EQ(memo.linhas()[1].cor, CorLog::Destaque);
    EXPECT_EQ(memo.linhas().last().cor, CorLog::Verde);
    // Each delivery and trip look-up writes a pending CONSULTA row, and each successful POST
    // writes a concluded INCLUSÃO row. Invoices and items have no look-up rows, which gives eleven
    // rows in this order.
    EXPECT_EQ(linhasLog(),
              (QStringList{"Localiza Viagem Faturada CONSULTA|Integração Pendente (Cliente)",
                           "Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO|Integração Concluida",
                           "Localiza Entrega CONSULTA|Integração Pendente (Cliente)",
                           "Confirmação de Envio de Entrega Concluído INCLUSÃO|Integração Concluida",
                           "Localiza Entrega CONSULTA|Integração Pendente (Cliente)",
                           "Confirmação de Envio de Entrega Concluído INCLUSÃO|Integração Concluida",
                           "Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO|Integração Concluida",
                           "Envio Itens da Nota Fiscal Concluído INCLUSÃO|Integração Concluida",
                           "Envio Itens da Nota Fiscal Concluído INCLUSÃO|Integração Concluida",
                           "Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO|Integração Concluida",
                           "Envio Itens da Nota Fiscal Concluído INCLUSÃO|Integração Concluida"}));
}

TEST_P(EnvioViagemFaturada, TudoIntegradoSoConsultaSemPost) {
    // Stores every id, as a full Envia would, before the screen acts.
    viagemIntegrada(banco());
    // Found replies carry data as an object with id for the trip and as an array for deliveries;
    // both shapes count as found here.
    stub.responde("GET", "/api/viagem/identificador/500", json(R"({"success":true,"data":{"id":3001}})"));
    stub.responde("GET", "/api/viagem/3001/entrega/901", json(R"({"success":true,"data":[{"id":4001}]})"));

    // With everything already stored, Envia is expected to make only the look-ups.
    ASSERT_TRUE(tela->btn_EnviaClick()) << textoMemo();

    // No POST at all: found records with stored ids are not resent.
    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{"GET /api/viagem/identificador/500", "GET /api/viagem/3001/entrega/901",
                           "GET /api/viagem/3001/entrega/901"}));
    // Invoices and items are not looked up remotely. Each integrated invoice still lists its
    // items, and each of those is reported as already integrated.
    EXPECT_EQ(memo.textos(), (QStringList{"Localizando Viagem Faturada",
                                          "Viagem Faturada encontrada",
                                          "Viagem já está integrado com Ravex",
                                          "Localizando Entrega: 1002",
                                          "Entrega encontrada",
                                          "Enviando Entrega",
                                          "Entrega do pedido: 1002 já está integrado com Ravex",
                                          "Localizando Entrega: 1001",
                                          "Entrega encontrada",
                                          "Enviando Entrega",
                                          "Entrega do pedido: 1001 já está integrado com Ravex",
                                          "Enviando Notas Fiscais",
                                          "Nota Fiscal Documento: 4501 Série: 1 já está integrado com Ravex",
                                          "Verificando Itens Pendentes de Nota Fiscal Integrada",
                                          "Item Nota Fiscal: 9001 já está integrado com Ravex",
                                          "Item Nota Fiscal: 9002 já está integrado com Ravex",
                                          "Nota Fiscal Documento: 4502 Série: 2 já está integrado com Ravex",
                                          "Verificando Itens Pendentes de Nota Fiscal Integrada",
                                          "Item Nota Fiscal: 9003 já está integrado com Ravex",
                                          "Notas Fiscal Concluída"}));
    // No stored id is changed by a run that sends nothing.
    EXPECT_EQ(ids(), todosOsIds());
}

// A run that stopped half-way is repeated: only what has no id yet goes.
TEST_P(EnvioViagemFaturada, RepeticaoEnviaSoOQueFalta) {
    viagemIntegrada(banco());
    // Leaves order 1002 without a delivery id, invoice 8002 without an invoice id, and items 9002
    // and 9003 without item ids, as after a run that stopped part-way.
    executa("UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = NULL WHERE SEQUENCIAL_PEDIDO = 1002");
    executa(
        "UPDATE ZERIX_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = NULL WHERE ID_NOTA_FISCAL = 8002");
    executa("UPDATE ZERIX_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = NULL WHERE ID_ITEM_NOTA IN (9002, "
            "9003)");
    stub.responde("GET", "/api/viagem/identificador/500", json(R"({"success":true,"data":{"id":3001}})"));
    // The delivery look-up misses for both orders, yet only order 1002, which has no stored id, is
    // posted. Order 1001 keeps 4002 without a POST.
    stub.responde("GET", "/api/viagem/3001/entrega/901", kNaoEncontrado);
    stub.responde("POST", "/api/viagem/3001/entrega", ok("4011"));
    // Item 9002 goes under the invoice 5001 already stored, inside delivery 4002. Item 9003 goes
    // under the new invoice 5012 inside the new delivery 4011.
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota/5001/item", ok("6012"));
    stub.responde("POST", "/api/viagem/3001/entrega/4011/nota", ok("5012"));
    stub.responde("POST", "/api/viagem/3001/entrega/4011/nota/5012/item", ok("6013"));

    ASSERT_TRUE(tela->btn_EnviaClick()) << textoMemo();

    EXPECT_EQ(caminhos(stub.requisicoes()),
              (QStringList{"GET /api/viagem/identificador/500", "GET /api/viagem/3001/entrega/901",
                           "POST /api/viagem/3001/entrega", "GET /api/viagem/3001/entrega/901",
                           "POST /api/viagem/3001/entrega/4002/nota/5001/item",
                           "POST /api/viagem/3001/entrega/4011/nota",
                           "POST /api/viagem/3001/entrega/4011/nota/5012/item"}));
    // Only the three cleared positions change: 4011, 5012, and 6012 and 6013. The rest keep their
    // earlier values.
    EXPECT_EQ(ids(), (QStringList{"3001", "4002", "4011", "5001", "5012", "-", "6001", "6012", "6013"}));
    // The trip was found with a stored id, so it is reported as integrated rather than posted.
    EXPECT_TRUE(memo.textos().contains("Viagem já está integrado com Ravex"));
}

// The invoiced-trip query has no row: nothing goes to Ravex, nothing is written.
TEST_P(EnvioViagemFaturada, RomaneioSemViagemFaturadaNadaEnviado) {
    // Each case makes one change that, per the expected message, leaves the invoiced-trip query
    // with no row; desfaz restores it afterwards.
    const struct {
        const char* caso;
        const char* muda;
        const char* desfaz;
    } casos[] = {
        {"cancelado", "UPDATE ZERIX_VEN.ROMANEIO SET SITUACAO = 'C'",
         "UPDATE ZERIX_VEN.ROMANEIO SET SITUACAO = 'A'"},
        {"transbordo", "UPDATE ZERIX_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1",
         "UPDATE ZERIX_VEN.ROMANEIO SET TRANSBORDO_CARGA = NULL"},
        {"nota devolvida",
         "INSERT INTO ZERIX_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, "
         "7002)",
         "DELETE FROM ZERIX_MAT.NOTA_DEVOLUCAO"},
        {"outra empresa", "UPDATE ZERIX_VEN.ROMANEIO SET CODIGO_EMPRESA = 2",
         "UPDATE ZERIX_VEN.ROMANEIO SET CODIGO_EMPRESA = 1"},
    };
    // Scripted once for the final Envia after the loop; no case is expected to reach the stub.
    ravexVazio();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        executa(QString::fromUtf8(caso.muda));
        // Resets the memo so each case compares only its own two lines.
        memo = MemoGravado();
        // Clears the recorded requests. The scripted replies stay in place, as later tests that
        // script first and then clear rely on.
        stub.limpa();
        // A fresh screen per case, built after the change so it opens on the altered manifest.
        novaTela();

        // Cancela first: a failed action leaves vErro, which only Envia clears.
        interacao.respondeSim(true);
        // The confirmation is answered yes, so a false result comes from the missing trip, not
        // from the user declining.
        EXPECT_FALSE(tela->btnCancelaClick());
        EXPECT_FALSE(tela->btn_EnviaClick());

        // No request reaches Ravex for either action; any token request is filtered out.
        EXPECT_TRUE(caminhos(stub.requisicoes()).isEmpty())
            << caminhos(stub.requisicoes()).join(' ').toStdString();
        EXPECT_EQ(memo.textos(),
                  (QStringList{
                      "Atenção! Romaneio 500 sem Viagem Faturada para cancelar (cancelado, transbordo ou com "
                      "nota devolvida).",
                      "Atenção! Romaneio 500 sem Viagem Faturada para enviar (cancelado, transbordo ou com "
                      "nota devolvida)."}));
        // Nothing is written when there is no trip to send.
        EXPECT_EQ(ids(), nenhumId());
        // Undoing each change keeps the cases independent, so each one tests a single condition.
        executa(QString::fromUtf8(caso.desfaz));
    }
    // The same manifest as it was goes.
    memo = MemoGravado();
    EXPECT_TRUE(tela->btn_EnviaClick()) << textoMemo();
    EXPECT_EQ(ids(), todosOsIds());
}

// The trip is refused or its reply cannot be used: nothing written, the chain stops there.
TEST_P(EnvioViagemFaturada, ViagemNaoAceitaNaoGravaNadaEParaACadeia) {
    const struct {
        const char* caso;
        RespostaRoteirizada resposta;
        QString vermelha;
        bool abortada;
        // Compared through situacaoPorStatus against the SITUACAO of the single failure row.
        int status; // of the failure row
    } casos[] = {
        {"recusada", json(R"({"success":false,"errors":["Veículo não cadastrado"]})", 400),
         R"({"success":false,"errors":["Veículo não cadastrado"]})", false, 999},
        {"sem id", json(R"({"success":true,"data":null})"), R"({"success":true,"data":null})", false, 999},
        {"erro do servidor", json(R"({"message":"falhou"})", 503),
         R"(Atenção! Falha no Envio de Viagem Faturada - {"message":"falhou"}, verique no console de integração)",
         true, 503},
        {"não JSON", json("<html>proxy</html>", 200),
         "Atenção! Falha no Envio de Viagem Faturada - <html>proxy</html>, verique no console de integração",
         true, 999},
    };
    // Scripted once: the trip look-up always misses, so every case reaches the POST.
    stub.responde("GET", "/api/viagem/identificador/500", kNaoEncontrado);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Scripting the same method and path again replaces the reply the previous case used.
        stub.responde("POST", "/api/viagem", caso.resposta);
        stub.limpa();
        memo = MemoGravado();
        // Clears the log so the count below is for this case alone and must be exactly 1.
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");

        EXPECT_FALSE(tela->btn_EnviaClick());

        // The chain stops right after the trip POST; no delivery is looked up.
        EXPECT_EQ(caminhos(stub.requisicoes()),
                  (QStringList{"GET /api/viagem/identificador/500", "POST /api/viagem"}));
        EXPECT_EQ(vermelhas(), QStringList{caso.vermelha});
        // The last memo line tells the two kinds apart: the red line itself when the chain just
        // stops, the abort line when the action aborts.
        EXPECT_EQ(memo.textos().last(), caso.abortada ? kOperacaoAbortada : caso.vermelha);
        EXPECT_EQ(ids(), nenhumId());
        // Whatever the failure, exactly one pending INCLUSÃO row is written, marked
        // RESOLVE_INTEGRACAO = 1, with a situation derived from the status.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                        "'Envio de Viagem Faturada Pendente INCLUSÃO' AND RESOLVE_INTEGRACAO = 1 AND "
                        "SITUACAO = :S",
                        {{":S", situacaoPorStatus(caso.status)}})
                      .toInt(),
                  1);
    }
}

TEST_P(EnvioViagemFaturada, EntregaRecusadaGuardaAsAnterioresENaoEnviaNotas) {
    stub.responde("GET", "/api/viagem/identificador/500", kNaoEncontrado);
    stub.responde("POST", "/api/viagem", ok("3001"));
    stub.responde("GET", "/api/viagem/3001/entrega/901", kNaoEncontrado);
    // The first delivery POST (order 1002) is accepted as 4001; the second (order 1001) is refused
    // with 422.
    stub.responde("POST", "/api/viagem/3001/entrega",
                  QList<RespostaRoteirizada>{ok("4001"),
                                             json(R"({"success":false,"errors":["Ponto inválido"]})", 422)});

    EXPECT_FALSE(tela->btn_EnviaClick());

    // The refused delivery is the last request made: no invoice is posted.
    EXPECT_EQ(caminhos(stub.requisicoes()).last(), QStringLiteral("POST /api/viagem/3001/entrega"));
    EXPECT_EQ(stub.requisicoes("POST", "/api/viagem/3001/entrega").size(), 2);
    // The delivery accepted before the refusal keeps its id; order 1001 and every invoice and item
    // stay "-".
    EXPECT_EQ(ids(), (QStringList{"3001", "-", "4001", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(vermelhas(), QStringList{R"({"success":false,"errors":["Ponto inválido"]})"});
    // The failure row's key is the refused order, 1001.
    EXPECT_EQ(valor("SELECT CHAVE FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Envio de Entrega Pendente INCLUSÃO'")
                  .toString(),
              QStringLiteral("1001"));
}

// A look-up that fails hard ends the action; its failure row is written by the action handler.
TEST_P(EnvioViagemFaturada, LocalizaComFalhaGraveAborta) {
    // A plain-text 500 answer to the trip look-up.
    stub.responde("GET", "/api/viagem/identificador/500", json("erro interno", 500));

    EXPECT_FALSE(tela->btn_EnviaClick());

    // The red line uses "verifique" spelling here, unlike the send failures elsewhere; the action
    // ends with the abort line.
    EXPECT_EQ(
        memo.textos(),
        (QStringList{"Localizando Viagem Faturada",
                     "Atenção! Falha no Localiza Viagem Faturada - erro interno, verifique no console de "
                     "integração",
                     kOperacaoAbortada}));
    EXPECT_EQ(caminhos(stub.requisicoes()), QStringList{"GET /api/viagem/identificador/500"});
    // The look-up failure leaves one row only, a pending INCLUSÃO row with the server situation,
    // instead of the usual CONSULTA row.
    EXPECT_EQ(linhasLog(),
              QStringList{"Localiza Viagem Faturada Pendente INCLUSÃO|Integração Pendente (Servidor)"});
    // The screen's conversation keeps vErro set after the aborted action.
    EXPECT_TRUE(tela->conversa().vErro);
}

TEST_P(EnvioViagemFaturada, NotaRecusadaAbortaSemGravarEItensNaoVao) {
    ravexVazio();
    // Only the first invoice POST is refused; the rest of ravexVazio stays scripted.
    stub.responde("POST", "/api/viagem/3001/entrega/4002/nota",
                  json(R"({"success":false,"errors":["Série"]})", 400));

    EXPECT_FALSE(tela->btn_EnviaClick());

    // Trip and deliveries keep their ids, but the refused invoice stops everything after it,
    // including the second invoice.
    EXPECT_EQ(ids(), (QStringList{"3001", "4002", "4001", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(caminhos(stub.requisicoes()).last(), QStringLiteral("POST /api/viagem/3001/entrega/4002/nota"));
    // Unlike a refused trip or delivery, a refused invoice is shown with the failure prefix and
    // ends in the abort line.
    EXPECT_EQ(vermelhas(),
              QStringList{R"(Atenção! Falha no Envio de Nota Fiscal - {"success":false,"errors":["Série"]})"
                          ", verique no console de integração"});
    EXPECT_EQ(memo.textos().last(), kOperacaoAbortada);
    // The 400 status gives a pending row with the client situation.
    EXPECT_EQ(linhasLog().last(),
              QStringLiteral("Envio de Nota Fiscal Pendente INCLUSÃO|Integração Pendente (Cliente)"));
}

// A refused item is shown and logged; the other items and invoices still go.
TEST_P(EnvioViagemFaturada, ItemRecusadoToleradoOsOutrosSeguem) {
    ravexVazio();
    // The first item of invoice 5001 is refused with 400; the second gets 6002.
    stub.responde(
        "POST", "/api/viagem/3001/entrega/4002/nota/5001/item",
        QList<RespostaRoteirizada>{json(R"({"success":false,"errors":["Produto"]})", 400), ok("6002")});

    EXPECT_TRUE(tela->btn_EnviaClick()) << textoMemo();

    // Only item 9001 stays "-". The second item and the second invoice with its item are still
    // sent.
    EXPECT_EQ(ids(), (QStringList{"3001", "4002", "4001", "5001", "5002", "-", "-", "6002", "6003"}));
    EXPECT_EQ(vermelhas(), QStringList{R"({"success":false,"errors":["Produto"]})"});
    // The run still ends with the normal closing line, and Envia returns true.
    EXPECT_EQ(memo.textos().last(), QStringLiteral("Notas Fiscal Concluída"));
    // The refused item is logged by its key, 9001, as a pending client row.
    EXPECT_EQ(
        valor("SELECT CHAVE FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
              "'Envio Itens da Nota Fiscal Pendente INCLUSÃO' AND SITUACAO = 'Integração Pendente (Cliente)'")
            .toString(),
        QStringLiteral("9001"));
}

// Registry guards: the trip and delivery calls stop the chain without the abort; the invoice
// calls end in it.
TEST_P(EnvioViagemFaturada, RecursoAusenteNoRegistro) {
    // Renaming one registry resource to "outro" makes it missing. The cases are cumulative in
    // reach: trip, then deliveries, then invoices.
    const struct {
        const char* recurso;
        QStringList ultimas;
        QStringList ids;
    } casos[] = {
        {"enviarViagemFaturada", {"Enviando Viagem Faturada", kRecursoLoginNaoParametrizado}, nenhumId()},
        {"enviarEntregas",
         {"Entrega do pedido: 1002", kRecursoLoginNaoParametrizado},
         {"3001", "-", "-", "-", "-", "-", "-", "-", "-"}},
        {"enviarNotasFiscais",
         {kRecursoLoginNaoParametrizado, kOperacaoAbortada},
         {"3001", "4002", "4001", "-", "-", "-", "-", "-", "-"}},
    };
    // Scripted once for all cases; each case's expected ids show how far that case got.
    ravexVazio();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.recurso);
        // Clears trip and delivery ids so each case starts again from the trip POST.
        executa("UPDATE ZERIX_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = NULL");
        executa("UPDATE ZERIX_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = NULL");
        // Renames only the resource of this case, so the earlier steps still work.
        executa("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'outro' WHERE NOME_RECURSO = :N",
                {{":N", QString::fromLatin1(caso.recurso)}});
        memo = MemoGravado();

        EXPECT_FALSE(tela->btn_EnviaClick());

        // The two final memo lines: for trip and deliveries, the step name and then the registry
        // message; for invoices, the registry message and then the abort line.
        EXPECT_EQ(memo.textos().mid(memo.textos().size() - 2), caso.ultimas);
        EXPECT_EQ(ids(), caso.ids);
        // Restores the name so the next case has only its own resource missing.
        executa("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = :N WHERE NOME_RECURSO = 'outro'",
                {{":N", QString::fromLatin1(caso.recurso)}});
    }
}

TEST_P(EnvioViagemFaturada, CancelaAceitaLimpaCadaIdDaViagem) {
    viagemIntegrada(banco());
    // The cancel endpoint is a PUT on the stored trip id 3001.
    stub.responde("PUT", "/api/viagem/3001/cancelar", ok("3001"));
    interacao.respondeSim(true);

    // ASSERT, since the body and id checks below need the PUT to have happened.
    ASSERT_TRUE(tela->btnCancelaClick()) << textoMemo();

    const QList<RequisicaoGravada> feitas = stub.requisicoes("PUT", "/api/viagem/3001/cancelar");
    ASSERT_EQ(feitas.size(), 1);
    // The body carries only motivoId, with the value the test expects.
    EXPECT_EQ(corpo(feitas[0]), QStringLiteral(R"({"motivoId":20020})"));
    // A successful cancel clears every stored id: trip, deliveries, invoices and items.
    EXPECT_EQ(ids(), nenhumId());
    EXPECT_EQ(memo.textos(),
              (QStringList{"Cancelando Viagem Faturada", "Viagem Faturada cancelada com sucesso"}));
    EXPECT_EQ(linhasLog(),
              QStringList{"Cancelamento Viagem Faturada Concluído INCLUSÃO|Integração Concluida"});
    // The confirmation question is asked exactly once, with kPerguntaCancelamento as its text.
    EXPECT_EQ(interacao.textos(), QStringList{kPerguntaCancelamento});
}

TEST_P(EnvioViagemFaturada, CancelaNaoAceitaNaoMudaNada) {
    // Three replies that count as failure: a 409 refusal, a success given as the string "false"
    // rather than a boolean, and a 200 body that is not JSON.
    const RespostaRoteirizada respostas[] = {
        json(R"({"success":false,"errors":["Viagem em trânsito"]})", 409),
        json(R"({"success":"false"})"),
        json("não é JSON"),
    };
    viagemIntegrada(banco());
    for (const RespostaRoteirizada& resposta : respostas) {
        SCOPED_TRACE(resposta.corpo.toStdString());
        stub.responde("PUT", "/api/viagem/3001/cancelar", resposta);
        memo = MemoGravado();
        // Answered yes each time, so the failure comes from the reply alone.
        interacao.respondeSim(true);

        EXPECT_FALSE(tela->btnCancelaClick());

        // A failed cancel keeps every stored id.
        EXPECT_EQ(ids(), todosOsIds());
        // Each failure shows the raw body inside the prefixed message and ends with the abort
        // line.
        EXPECT_EQ(memo.textos(),
                  (QStringList{"Cancelando Viagem Faturada",
                               "Atenção! Falha no Cancelamento da Viagem Faturada - " +
                                   QString::fromUtf8(resposta.corpo) + ", verique no console de integração",
                               kOperacaoAbortada}));
    }
}

TEST_P(EnvioViagemFaturada, CancelaSemViagemIntegradaNadaEnvia) {
    // Nothing is integrated yet, since SetUp stores no ids.
    interacao.respondeSim(true);
    // With no trip id, Cancela returns true without any request and shows a single line.
    EXPECT_TRUE(tela->btnCancelaClick());
    EXPECT_TRUE(caminhos(stub.requisicoes()).isEmpty());
    EXPECT_EQ(memo.textos(), QStringList{"Viagem não está integrada com Ravex"});
}

TEST_P(EnvioViagemFaturada, ResolveNadaFazParaRavex) {
    // The trip is fully integrated, yet the correction action does nothing for Ravex.
    viagemIntegrada(banco());
    // Returns true with no request, no memo line and no id change.
    EXPECT_TRUE(tela->btnCorrigeClick());
    EXPECT_TRUE(caminhos(stub.requisicoes()).isEmpty());
    EXPECT_TRUE(memo.linhas().isEmpty());
    EXPECT_EQ(ids(), todosOsIds());
}
