// Every Ravex conversation against replies of every faulty kind (status, body shape, connection
// fault): a failed or unusable reply gives no green line, no concluded log row and no stored id,
// and the action fails with a red line (what makes the batch command exit 1); the good reply does
// the opposite. Also: the route list's polling window, routes after a rejected order, a token the
// service refuses, tokens unfit for a header, and the call state of one action leaking into the
// next.
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/PedidosRavex.h"
#include "monitoring/RotasRavex.h"
#include "monitoring/VeiculosRavex.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/http/Impressao.h"
#include "tests/http/ServidorBruto.h"
#include "tests/monitoramento/DadosMonitoramento.h"

#include <functional>

using namespace zerix::monitoramento;
using namespace dados_monitoramento;

namespace {

// Builds a scripted stub reply from status, body and content type, with JSON as the default type;
// any other field keeps its default, so callers that need a delay set atrasoMs on the result
// themselves.
RespostaRoteirizada resposta(int status, const QByteArray& corpo,
                             const QByteArray& tipo = "application/json") {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    r.tipoConteudo = tipo;
    return r;
}

// What a run is expected to end in: Falha gives a red line, no stored id and a false result;
// Sucesso stores the id and concludes; NaoEncontrado is a look-up that finds nothing, yet the
// action still concludes with the id left null and a highlight line.
enum class Efeito { Falha, Sucesso, NaoEncontrado };
// Where the API URL points: Stub is the scripted server; Recusada is a free local port, so the
// connection is refused and the stub sees no request; NaoHttp is a raw server that answers with a
// non-HTTP greeting and closes.
enum class Conexao { Stub, Recusada, NaoHttp };

// One reply of the table. "%D" in the body is the data of the reply: the id itself for a
// registration, an object holding it as "id" for a look-up; "%V" is the id's value.
struct Linha {
    const char* nome;
    int status;
    QByteArray corpo;
    // Content type sent with the body; rows that script plain text or HTML override it.
    QByteArray tipo = "application/json";
    // Text put in place of "%D" (inside an {"id":...} object for look-ups); "%V" in it becomes the
    // conversation's good id, so "\"%V\"" sends that id as a JSON string and "-5" sends -5
    // whatever the conversation.
    QByteArray valor = "%V";
    // Rows other than Stub send no scripted reply at all; their status and body stay empty.
    Conexao conexao = Conexao::Stub;
    // Delay of the scripted reply; a non-zero value also makes the run use a 300 ms limit, so 1500
    // ms always times out.
    int atrasoMs = 0;
    // Expected effect when the conversation is a registration (POST); the Falha default means a
    // row naming only status and body must fail both kinds.
    Efeito registro = Efeito::Falha;
    // Expected effect when the conversation is a look-up (GET); only the 404 rows, null data and
    // empty-list data expect NaoEncontrado here.
    Efeito consulta = Efeito::Falha;
};

// Built once on first use and shared by every conversation, so each of the 24 rows runs against
// each of the 10 conversations. Example: "404 texto" fails a registration but is a not-found for
// "estado", while "200 id em texto" succeeds for both kinds because a quoted numeric id is
// accepted.
const QList<Linha>& linhas() {
    static const QList<Linha> tabela{
        {"200 com id", 200, R"({"success":true,"data":%D})", "application/json", "%V", Conexao::Stub, 0,
         Efeito::Sucesso, Efeito::Sucesso},
        {"200 id em texto", 200, R"({"success":true,"data":%D})", "application/json", "\"%V\"", Conexao::Stub,
         0, Efeito::Sucesso, Efeito::Sucesso},
        {"400 recusado", 400, R"({"success":false,"errors":["recusado"]})"},
        {"401 sempre", 401, R"({"message":"Authorization has been denied for this request."})"},
        {"404 JSON", 404, R"({"success":false,"data":null})", "application/json", "%V", Conexao::Stub, 0,
         Efeito::Falha, Efeito::NaoEncontrado},
        {"404 texto", 404, "Not Found", "text/plain", "%V", Conexao::Stub, 0, Efeito::Falha,
         Efeito::NaoEncontrado},
        {"500 com id", 500, R"({"success":true,"data":%D})"},
        {"503 texto", 503, "Service Unavailable", "text/plain"},
        {"201 com id", 201, R"({"success":true,"data":%D})"},
        {"200 HTML", 200, "<html>ok</html>", "text/html"},
        {"200 lista", 200, "[1,2]"},
        {"200 sem data", 200, R"({"success":true})"},
        {"200 data nulo", 200, R"({"success":true,"data":null})", "application/json", "%V", Conexao::Stub, 0,
         Efeito::Falha, Efeito::NaoEncontrado},
        {"200 data lista vazia", 200, R"({"success":true,"data":[]})", "application/json", "%V",
         Conexao::Stub, 0, Efeito::Falha, Efeito::NaoEncontrado},
        {"success em texto falso", 200, R"({"success":"false","data":%D})"},
        {"success falso com id", 200, R"({"success":false,"data":%D})"},
        {"id negativo", 200, R"({"success":true,"data":%D})", "application/json", "-5"},
        {"id zero", 200, R"({"success":true,"data":%D})", "application/json", "0"},
        {"id 1e300", 200, R"({"success":true,"data":%D})", "application/json", "1e300"},
        {"id fracionário", 200, R"({"success":true,"data":%D})", "application/json", "4.5"},
        {"id que não é número", 200, R"({"success":true,"data":%D})", "application/json", "\"abc\""},
        {"tempo esgotado", 200, R"({"success":true,"data":%D})", "application/json", "%V", Conexao::Stub,
         1500},
        {"conexão recusada", 0, {}, {}, "%V", Conexao::Recusada},
        {"resposta que não é HTTP", 0, {}, {}, "%V", Conexao::NaoHttp},
    };
    return tabela;
}

// One conversation of the order or vehicle chain: the ids stored before it (so that it is the
// first call), the path it calls and where its id lands.
struct Conversa {
    const char* nome;
    int etapa; // position in its chain; every earlier step's id is already stored
    // Picks the chain: true runs btnEnviaCargaClick with the vehicle id list in idsAntes, false
    // runs btnEnviaPedidosClick with the order list.
    bool veiculo;
    // Method and path key the one scripted reply that the faulty row replaces; they must match
    // what the screen calls, percent-encoding included.
    QByteArray metodo;
    QByteArray caminho;
    // Chooses which Efeito of the row applies, and makes corpoDe wrap the id in an object as a
    // look-up's data.
    bool consulta;
    qint64 id; // the id of the good reply
    int vezes; // calls of the good run (one per product or item without an id)
    // Query read after each run: it must yield null when the call failed or found nothing and the
    // good id when it succeeded; MAX is used where several product or item rows each receive the
    // same id.
    const char* sqlId;
    const char* falha; // start of the red line
    // End of the red line; most rows share kVerifique, the pedido row has its own text.
    const char* sufixo;
    const char* naoEncontrado; // highlight line of a look-up that found nothing
};

// Suffix shared by the red line of every conversation but the pedido one.
const char* const kVerifique = ", verifique no console de integração";

// Ordered as the chains run: etapa n means idsAntes runs the first n updates of that chain's list,
// so the step under test is the first call. Example: "cidade" has etapa 2, so the group id 31 and
// state id 51 are stored, and its path carries that 51; "itens do pedido" calls under 7001, the
// order id stored by the step before.
const QList<Conversa>& conversas() {
    static const QList<Conversa> tabela{
        {"grupo de referência", 0, false, "POST", "/api/grupo-referencia", false, 31, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_FIN.TIPO_CLIENTE",
         "Atenção! Falha no Envio do Grupo de Referência - ", kVerifique, ""},
        {"estado", 1, false, "GET", "/api/estado/MT/Brasil", true, 51, 1,
         "SELECT ID_UF_RAVEX FROM ZERIX_FIN.LOCAL_ENTREGA", "Atenção! Falha no ObterEstado - ", kVerifique,
         "Estado não encontrada"},
        {"cidade", 2, false, "GET", "/api/cidade/51/V%C3%81RZEA%20GRANDE", true, 5108402, 1,
         "SELECT ID_CIDADE_RAVEX FROM ZERIX_FIN.LOCAL_ENTREGA", "Atenção! Falha no ObterCidade - ",
         kVerifique, "Cidade não encontrada"},
        {"ponto de referência", 3, false, "POST", "/api/ponto-referencia", false, 901, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_FIN.CLIENTE",
         "Atenção! Falha no Envio do Ponto de Referência - ", kVerifique, ""},
        {"produto", 4, false, "POST", "/api/produto", false, 61, 2,
         "SELECT MAX(ID_INTEGRACAO_RAVEX) FROM ZERIX_VEN.PRODUTO", "Atenção! Falha no Envio do Produto - ",
         kVerifique, ""},
        {"pedido", 5, false, "POST", "/api/pedido", false, 7001, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001",
         "Atenção! Falha no Envio do Pedido - ", ", verique no console de integração", ""},
        {"itens do pedido", 6, false, "POST", "/api/pedido/7001/item", false, 81, 2,
         "SELECT MAX(ID_INTEGRACAO_RAVEX) FROM ZERIX_VEN.ITEM_PEDIDO",
         "Atenção! Falha no Envio de Itens do Pedido - ", kVerifique, ""},
        {"tipo de veículo", 0, true, "POST", "/api/tipo-veiculo", false, 11, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_FRO.TIPO_FROTA", "Atenção! Falha no Envio do Tipo Veículo - ",
         kVerifique, ""},
        {"transportadora", 1, true, "GET", "/api/transportadora/98765432000155", true, 12, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_FRO.PROPRIETARIO",
         "Atenção! Falha na Consulta da Transportadora - ", kVerifique, "Transportadora não localizada"},
        {"veículo", 2, true, "POST", "/api/veiculo", false, 13, 1,
         "SELECT ID_INTEGRACAO_RAVEX FROM ZERIX_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 70",
         "Atenção! Falha no Envio do Veículo - ", kVerifique, ""},
    };
    return tabela;
}

// Fills the row's body for one conversation. Example: "200 com id" for "estado" turns "%V" into
// 51, wraps it as {"id":51} since estado is a look-up, and yields
// {"success":true,"data":{"id":51}}; for "grupo de referência" the data is the bare 31; for "id
// negativo" the value "-5" holds no "%V" and goes in unchanged.
QByteArray corpoDe(const Linha& linha, const Conversa& conversa) {
    const QByteArray valor = QByteArray(linha.valor).replace("%V", QByteArray::number(conversa.id));
    const QByteArray dados = conversa.consulta ? "{\"id\":" + valor + "}" : valor;
    return QByteArray(linha.corpo).replace("%D", dados);
}

// Fixture for every test below: one stub server, one curl transport and one scripted interaction,
// shared by each screen a test builds through novaTela.
class RespostasRavex : public TesteComBase {
protected:
    // The base setup runs first, then the registration (pointed at this fixture's stub), order and
    // vehicle data are seeded.
    void SetUp() override {
        TesteComBase::SetUp();
        preparaRegistro(banco(), stub.url());
        preparaPedido(banco());
        preparaVeiculo(banco());
        // Default login reply: any new login in a test that does not replace it returns tok-1,
        // which is what the refused-token tests expect to see in the repeated call.
        stub.responde("POST", "/oauth/token",
                      resposta(200, R"({"access_token":"tok-1","token_type":"bearer","expires_in":7199})"));
    }

    // The good reply of every call of both chains.
    void scriptCompleto() {
        stub.responde("POST", "/api/grupo-referencia", resposta(200, R"({"success":true,"data":31})"));
        stub.responde("GET", "/api/estado/MT/Brasil", resposta(200, R"({"success":true,"data":{"id":51}})"));
        stub.responde("GET", "/api/cidade/51/V%C3%81RZEA%20GRANDE",
                      resposta(200, R"({"success":true,"data":{"id":5108402}})"));
        stub.responde("POST", "/api/ponto-referencia", resposta(200, R"({"success":true,"data":901})"));
        stub.responde("POST", "/api/produto", resposta(200, R"({"success":true,"data":61})"));
        // The 7001 returned here is the id under which the item path below is scripted.
        stub.responde("POST", "/api/pedido", resposta(200, R"({"success":true,"data":7001})"));
        stub.responde("POST", "/api/pedido/7001/item", resposta(200, R"({"success":true,"data":81})"));
        stub.responde("POST", "/api/tipo-veiculo", resposta(200, R"({"success":true,"data":11})"));
        stub.responde("GET", "/api/transportadora/98765432000155",
                      resposta(200, R"({"success":true,"data":{"id":12}})"));
        stub.responde("POST", "/api/veiculo", resposta(200, R"({"success":true,"data":13})"));
    }

    // Every Ravex id cleared, then those of the steps before `etapa` stored.
    void idsAntes(const Conversa& conversa) {
        // Every Ravex id of every table is cleared first, so no id from an earlier iteration
        // survives into this one.
        for (const char* tabela : {"ZERIX_FIN.TIPO_CLIENTE", "ZERIX_FIN.CLIENTE", "ZERIX_VEN.PRODUTO",
                                   "ZERIX_VEN.PEDIDO", "ZERIX_VEN.ITEM_PEDIDO", "ZERIX_FRO.TIPO_FROTA",
                                   "ZERIX_FRO.PROPRIETARIO", "ZERIX_FRO.EQUIPAMENTO"})
            executa(QStringLiteral("UPDATE %1 SET ID_INTEGRACAO_RAVEX = NULL").arg(QLatin1String(tabela)));
        executa("UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = NULL, ID_CIDADE_RAVEX = NULL");
        executa("UPDATE ZERIX_FIN.CLIENTE SET ID_UF_RAVEX = NULL, ID_CIDADE_RAVEX = NULL");
        // The carrier's CNPJ is reset to the one in the transportadora path, since the vehicle
        // list may have cleared it in an earlier iteration.
        executa("UPDATE ZERIX_FRO.PROPRIETARIO SET CNPJ_CPF = '98765432000155'");
        // Integration rows and the log are emptied so the counts checked after the run are of this
        // run alone.
        executa("DELETE FROM ZERIX_VEN.PEDIDO_INTEGRACAO");
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
        // One update per step of the order chain, in chain order, so index i stores the id step i
        // would have produced.
        const QStringList pedido{"UPDATE ZERIX_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 31",
                                 "UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = 51",
                                 "UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_CIDADE_RAVEX = 5108402",
                                 "UPDATE ZERIX_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 901",
                                 "UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 61",
                                 "UPDATE ZERIX_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = 7001"};
        // The second vehicle entry clears the carrier's CNPJ instead of storing an id; it is what
        // makes the vehicle POST the first call of the vehicle chain.
        const QStringList veiculo{"UPDATE ZERIX_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 11",
                                  "UPDATE ZERIX_FRO.PROPRIETARIO SET CNPJ_CPF = NULL"};
        // etapa must not exceed the chosen list's size; the table keeps it at 6 or less for orders
        // and 2 or less for vehicles.
        const QStringList& antes = conversa.veiculo ? veiculo : pedido;
        for (int i = 0; i < conversa.etapa; ++i)
            executa(antes[i]);
    }

    // A new screen for the company, as the console makes one per command.
    std::unique_ptr<MonitoramentoViagens> novaTela(MemoGravado& memo, int tempoLimiteMs = 30000) {
        // The company code is set before FormShow, and the time limit is set on the conversation
        // the screen exposes after it.
        auto tela = std::make_unique<MonitoramentoViagens>(banco(), transporte, memo, interacao);
        tela->vCodigoEmpresa() = kEmpresa;
        tela->FormShow();
        tela->conversa().tempoLimiteMs = tempoLimiteMs;
        return tela;
    }

    // A new screen for one action, as the console makes it; true when the action succeeded.
    bool roda(const Conversa& conversa, MemoGravado& memo, int tempoLimiteMs = 30000) {
        // The screen lives only for this call, so each action starts from a new one, as the
        // console does per command.
        const auto tela = novaTela(memo, tempoLimiteMs);
        if (!conversa.veiculo) {
            // The IN clause under kChavePedidosMonitoramento is cleared and then holds only
            // kPedido, so the order action sends that one order.
            LimpaClausulaIn(banco(), kChavePedidosMonitoramento);
            GravaClausulaIn(banco(), kChavePedidosMonitoramento, static_cast<double>(kPedido));
            return tela->btnEnviaPedidosClick();
        }
        // The vehicle action asks veiculoAtual for its vehicle; here it always answers kVeiculo.
        tela->veiculoAtual = [] { return kVeiculo; };
        return tela->btnEnviaCargaClick();
    }

    // Writes the URL into every row of INTEGRACAO_API, so the next screen built calls there.
    void apontaApi(const QString& url) {
        executa("UPDATE ZERIX_MAT.INTEGRACAO_API SET URL = :U", {{":U", url}});
    }

    // Log rows of calls that did not succeed / that did, leaving out the login's own rows.
    int linhasLog(int resolve) {
        // The join to INTEGRACAO_RECURSO serves only to drop rows of the 'Authenticate' resource,
        // so a relogin's own row counts in neither total.
        return valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG L JOIN ZERIX_MAT.INTEGRACAO_RECURSO R "
                     "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO "
                     "WHERE L.RESOLVE_INTEGRACAO = :R AND R.NOME_RECURSO <> 'Authenticate'",
                     {{":R", resolve}})
            .toInt();
    }
    // Reads a resource's polling pointer by name; the route tests compare it with kPonteiroInicial
    // to see whether the window moved.
    QString ponteiro(const char* recurso) {
        return valor("SELECT PONTEIRO_INTEGRACAO FROM ZERIX_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = :N",
                     {{":N", QString::fromLatin1(recurso)}})
            .toString();
    }

    // Scripted HTTP server; its replies persist across iterations until replaced, while limpa
    // drops what it recorded.
    ServidorStub stub;
    TransporteCurl transporte;
    InteracaoRoteirizada interacao;
};
// Instantiates the value-parameterized fixture, so each TEST_P below runs once per parameter this
// macro supplies.
ZERIX_EM_TODOS_OS_BANCOS(RespostasRavex);

// Joins every memo line with newlines, only to print the memo when an expectation fails.
QString texto(const MemoGravado& memo) {
    return memo.textos().join('\n');
}
// True when any memo line carries the given colour.
bool temCor(const MemoGravado& memo, CorLog cor) {
    for (const LinhaMemo& linha : memo.linhas())
        if (linha.cor == cor)
            return true;
    return false;
}

} // namespace

// Runs the 10 conversations against the 24 rows, 240 runs in all, resetting ids, token and script
// before each so no run sees another's state.
TEST_P(RespostasRavex, CadaConversaContraCadaRespostaComDefeito) {
    // Built once and reused by every NaoHttp row; it sends the same non-HTTP greeting and closes
    // each time.
    ServidorBruto naoHttp(QByteArrayLiteral("SSH-2.0-OpenSSH_9.2\r\n\r\n"), ServidorBruto::Fim::Fecha);
    for (const Conversa& conversa : conversas()) {
        for (const Linha& linha : linhas()) {
            SCOPED_TRACE(std::string(conversa.nome) + " / " + linha.nome);
            idsAntes(conversa);
            // A valid stored token means no login happens unless the faulty reply is a 401.
            tokenValido(banco(), QStringLiteral("tok-0"));
            // The full good script goes in first, and the faulty reply then replaces just the call
            // under test; the reverse order would put the good reply back.
            scriptCompleto();
            RespostaRoteirizada r = resposta(linha.status, corpoDe(linha, conversa), linha.tipo);
            r.atrasoMs = linha.atrasoMs;
            stub.responde(conversa.metodo, conversa.caminho, r);
            // Recorded requests are dropped while scripted replies stay, so the counts below see
            // only this run's requests.
            stub.limpa();
            apontaApi(linha.conexao == Conexao::Recusada
                          ? QStringLiteral("http://127.0.0.1:%1").arg(PortaLivre())
                      : linha.conexao == Conexao::NaoHttp
                          ? QStringLiteral("http://127.0.0.1:%1").arg(naoHttp.porta())
                          : stub.url());

            MemoGravado memo;
            // The 300 ms limit applies only to the delayed row, whose 1500 ms reply must time out;
            // other rows keep 30 s.
            const bool concluida = roda(conversa, memo, linha.atrasoMs ? 300 : 30000);
            // Example: "404 JSON" gives NaoEncontrado for "estado" but Falha for "pedido".
            const Efeito efeito = conversa.consulta ? linha.consulta : linha.registro;
            const QVariant id = valor(QString::fromLatin1(conversa.sqlId));
            // Requests that reached the stub on the call under test; refused and non-HTTP runs
            // leave it at zero.
            const int chamadas = stub.requisicoes(conversa.metodo, conversa.caminho).size();

            if (efeito == Efeito::Falha) {
                EXPECT_FALSE(concluida) << texto(memo).toStdString();
                EXPECT_FALSE(temCor(memo, CorLog::Verde)) << texto(memo).toStdString();
                EXPECT_TRUE(id.isNull()) << id.toString().toStdString();
                EXPECT_EQ(linhasLog(0), 0);
                // The failed call is logged as pending at least once, while nothing is logged as
                // concluded.
                EXPECT_GE(linhasLog(1), 1);
                // The last red line is the one kept, and it must carry both the conversation's
                // prefix and its suffix.
                QString vermelha;
                for (const LinhaMemo& l : memo.linhas())
                    if (l.cor == CorLog::Vermelho)
                        vermelha = l.texto;
                EXPECT_TRUE(vermelha.startsWith(QString::fromUtf8(conversa.falha))) << vermelha.toStdString();
                EXPECT_TRUE(vermelha.endsWith(QString::fromUtf8(conversa.sufixo))) << vermelha.toStdString();
                // The memo must end on the interruption line whatever the failure.
                EXPECT_EQ(memo.textos().last(), QStringLiteral("Operação interrompida"));
                // A failed step records no order as integrated, whichever chain it belongs to.
                EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO").toInt(), 0);
                // A failed carrier look-up registers no vehicle.
                EXPECT_TRUE(stub.requisicoes("POST", "/api/veiculo").isEmpty() ||
                            conversa.caminho == "/api/veiculo");
                // Refused once: a new login and the call repeated once; otherwise one call.
                const int esperadas = linha.conexao != Conexao::Stub ? 0 : linha.status == 401 ? 2 : 1;
                EXPECT_EQ(chamadas, esperadas);
                EXPECT_EQ(stub.requisicoes("POST", "/oauth/token").size(), linha.status == 401 ? 1 : 0);
            } else {
                EXPECT_TRUE(concluida) << texto(memo).toStdString();
                EXPECT_FALSE(temCor(memo, CorLog::Vermelho)) << texto(memo).toStdString();
                // A not-found look-up calls once; a success calls vezes times, e.g. 2 for two
                // products without an id.
                EXPECT_EQ(chamadas, efeito == Efeito::Sucesso ? conversa.vezes : 1);
                if (efeito == Efeito::Sucesso) {
                    // Example: "200 id em texto" on "produto" sends "61" quoted, and the stored id
                    // must still read 61.
                    EXPECT_EQ(id.toLongLong(), conversa.id);
                    EXPECT_EQ(linhasLog(1), 0);
                } else {
                    EXPECT_TRUE(id.isNull()) << id.toString().toStdString();
                    EXPECT_TRUE(memo.linhas().contains(
                        LinhaMemo{QString::fromUtf8(conversa.naoEncontrado), CorLog::Destaque}))
                        << texto(memo).toStdString();
                }
                // Both good and not-found runs end with a green line and at least one concluded
                // log row.
                EXPECT_TRUE(temCor(memo, CorLog::Verde));
                EXPECT_GE(linhasLog(0), 1);
                // The closing line depends on the chain, not on the conversation.
                EXPECT_EQ(memo.textos().last(), conversa.veiculo
                                                    ? QStringLiteral("Veículo enviado com sucesso...")
                                                    : QStringLiteral("Pedido integrado com sucesso..."));
            }
        }
    }
}

// GETs and bodiless POSTs carry an empty JSON object as application/json.
TEST_P(RespostasRavex, ConsultasLevamObjetoJsonVazio) {
    // conversas()[1] is "estado"; its etapa 1 stores only the group id, so the state look-up is
    // the first call.
    const Conversa& estado = conversas()[1];
    idsAntes(estado);
    tokenValido(banco(), QStringLiteral("tok-0"));
    scriptCompleto();
    MemoGravado memo;
    // The rest of the chain also runs on the good script, which the item count below depends on.
    ASSERT_TRUE(roda(estado, memo)) << texto(memo).toStdString();
    const QList<RequisicaoGravada> consultas = stub.requisicoes("GET", estado.caminho);
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_EQ(consultas[0].cabecalho("Content-Type"), QByteArray("application/json"));
    // "{}" is 2 bytes, so the GET carries an actual body rather than an empty one.
    EXPECT_EQ(consultas[0].cabecalho("Content-Length"), QByteArray("2"));
    // The connection stays usable for the calls after the look-up.
    EXPECT_EQ(stub.requisicoes("POST", "/api/pedido/7001/item").size(), 2);
}

// ---------------------------------------------------------------------------------------------
// Routes

namespace {

// One route, R-1, with a distance and a plate; the good run imports it.
const QByteArray kUmaRota =
    R"({"success":true,"data":[{"id":"R-1","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ABC 1234"}}]})";
// Orders 1001 and 1002, the second with a null loading order; the good run must link both to a
// manifest.
const QByteArray kItensBons =
    R"({"success":true,"data":[{"pedido":{"numero":1001,"ordemCarregamento":2}},{"pedido":{"numero":1002,"ordemCarregamento":null}}]})";
// Value the route pointer is set to before a run; a failed run must leave it unchanged.
const char* const kPonteiroInicial = "01/03/2026 08:00:00";

struct LinhaRota {
    // Name shown in the trace of each row.
    const char* nome;
    // Reply to GET /api/rotas.
    RespostaRoteirizada rotas;
    // Reply to GET /api/rotas/R-1/itens; left empty by rows that fail on the list.
    RespostaRoteirizada itens;
    Conexao conexao = Conexao::Stub;
    // Expected red-line prefix; the default is the items one, and list rows pass the routes prefix
    // instead.
    const char* falha = "Atenção! Falha na Atualização de Ítens Rotas - ";
};

// Built anew on each call; the rows up to the connection faults break the list, the rest accept
// R-1 and break its items.
QList<LinhaRota> linhasRota() {
    const auto lista = [](int status, const QByteArray& corpo, const QByteArray& tipo = "application/json") {
        return resposta(status, corpo, tipo);
    };
    // Wraps the given data in a successful envelope, so only the items themselves are faulty.
    const auto itens = [](const QByteArray& dados) {
        return resposta(200, R"({"success":true,"data":)" + dados + "}");
    };
    const char* const rotas = "Atenção! Falha na Atualização de Rotas - ";
    // An empty list delayed 1500 ms, past the 300 ms limit the test gives the screen.
    RespostaRoteirizada lenta = lista(200, R"({"success":true,"data":[]})");
    lenta.atrasoMs = 1500;
    return {
        // The route list.
        {"lista 400", lista(400, R"({"success":false,"errors":["x"]})"), {}, Conexao::Stub, rotas},
        {"lista 401 sempre", lista(401, R"({"message":"denied"})"), {}, Conexao::Stub, rotas},
        {"lista 500", lista(500, R"({"success":true,"data":[]})"), {}, Conexao::Stub, rotas},
        {"lista 503 texto", lista(503, "Service Unavailable", "text/plain"), {}, Conexao::Stub, rotas},
        {"lista 201", lista(201, kUmaRota), {}, Conexao::Stub, rotas},
        {"lista HTML", lista(200, "<html></html>", "text/html"), {}, Conexao::Stub, rotas},
        {"lista sem data", lista(200, R"({"success":true})"), {}, Conexao::Stub, rotas},
        {"lista data nulo", lista(200, R"({"success":true,"data":null})"), {}, Conexao::Stub, rotas},
        {"lista data objeto",
         lista(200, R"({"success":true,"data":{"id":"R-1"}})"),
         {},
         Conexao::Stub,
         rotas},
        {"lista success falso", lista(200, R"({"success":false,"data":[]})"), {}, Conexao::Stub, rotas},
        {"rota sem id",
         lista(200, R"({"success":true,"data":[{"veiculo":{"Placa":"ABC 1234"}}]})"),
         {},
         Conexao::Stub,
         rotas},
        {"rota de id vazio",
         lista(200, R"({"success":true,"data":[{"id":" ","veiculo":{"Placa":"ABC 1234"}}]})"),
         {},
         Conexao::Stub,
         rotas},
        {"rota de id com quebra de linha",
         lista(200, R"({"success":true,"data":[{"id":"R-1\r\nX","veiculo":{"Placa":"ABC 1234"}}]})"),
         {},
         Conexao::Stub,
         rotas},
        {"lista tempo esgotado", lenta, {}, Conexao::Stub, rotas},
        {"conexão recusada", {}, {}, Conexao::Recusada, rotas},
        {"resposta que não é HTTP", {}, {}, Conexao::NaoHttp, rotas},
        // The items of the one route.
        {"itens 500", lista(200, kUmaRota), lista(500, kItensBons)},
        {"itens 401 sempre", lista(200, kUmaRota), lista(401, R"({"message":"denied"})")},
        {"itens sem data", lista(200, kUmaRota), lista(200, R"({"success":true})")},
        {"itens data nulo", lista(200, kUmaRota), itens("null")},
        {"itens success falso", lista(200, kUmaRota), lista(200, R"({"success":false,"data":[]})")},
        {"pedido -5", lista(200, kUmaRota), itens(R"([{"pedido":{"numero":-5,"ordemCarregamento":1}}])")},
        {"pedido 0", lista(200, kUmaRota), itens(R"([{"pedido":{"numero":0,"ordemCarregamento":1}}])")},
        {"pedido nulo", lista(200, kUmaRota), itens(R"([{"pedido":{"numero":null,"ordemCarregamento":1}}])")},
        {"pedido em texto", lista(200, kUmaRota),
         itens(R"([{"pedido":{"numero":"mil","ordemCarregamento":1}}])")},
        {"ordem 1e300", lista(200, kUmaRota),
         itens(R"([{"pedido":{"numero":1001,"ordemCarregamento":1e300}}])")},
        {"ordem negativa", lista(200, kUmaRota),
         itens(R"([{"pedido":{"numero":1001,"ordemCarregamento":-1}}])")},
        {"ordem fracionária", lista(200, kUmaRota),
         itens(R"([{"pedido":{"numero":1001,"ordemCarregamento":2.5}}])")},
        {"item sem pedido", lista(200, kUmaRota), itens(R"([{"pedido":{"numero":1001}},{"outro":1}])")},
        {"item que não é objeto", lista(200, kUmaRota), itens(R"([{"pedido":{"numero":1001}},7])")},
    };
}

} // namespace

// Each row resets the log and the pointer, runs one route action and checks that nothing was
// imported and the window did not move.
TEST_P(RespostasRavex, RotasContraCadaRespostaComDefeitoNaoMovemAJanela) {
    ServidorBruto naoHttp(QByteArrayLiteral("SSH-2.0-OpenSSH_9.2\r\n\r\n"), ServidorBruto::Fim::Fecha);
    for (const LinhaRota& linha : linhasRota()) {
        SCOPED_TRACE(linha.nome);
        executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
        executa("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = "
                "'obterRotas'",
                {{":P", QString::fromLatin1(kPonteiroInicial)}});
        tokenValido(banco(), QStringLiteral("tok-0"));
        // Both replies are replaced on every row, so no earlier row's good items reply can serve a
        // later one.
        stub.responde("GET", "/api/rotas", linha.rotas);
        stub.responde("GET", "/api/rotas/R-1/itens", linha.itens);
        stub.limpa();
        apontaApi(linha.conexao == Conexao::Recusada ? QStringLiteral("http://127.0.0.1:%1").arg(PortaLivre())
                  : linha.conexao == Conexao::NaoHttp
                      ? QStringLiteral("http://127.0.0.1:%1").arg(naoHttp.porta())
                      : stub.url());
        MemoGravado memo;
        // The 300 ms limit is what makes the delayed row time out.
        EXPECT_FALSE(novaTela(memo, 300)->btnProcessaRetornoClick()) << texto(memo).toStdString();
        EXPECT_FALSE(temCor(memo, CorLog::Verde)) << texto(memo).toStdString();
        EXPECT_TRUE(memo.textos().contains(QStringLiteral("Operação interrompida")));
        // Any red line with the row's prefix counts, wherever it falls in the memo.
        bool falhaDita = false;
        for (const LinhaMemo& l : memo.linhas())
            falhaDita |= l.cor == CorLog::Vermelho && l.texto.startsWith(QString::fromUtf8(linha.falha));
        EXPECT_TRUE(falhaDita) << texto(memo).toStdString();
        // No manifest, return row or order link may come from a failed reply.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR").toInt(), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO").toInt(), 0);
        EXPECT_EQ(
            valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL").toInt(), 0);
        EXPECT_EQ(linhasLog(0), 0);
        EXPECT_GE(linhasLog(1), 1);
        EXPECT_EQ(ponteiro("obterRotas"), QString::fromLatin1(kPonteiroInicial));
    }

    // The good reply: the route imported and the window moved past it.
    apontaApi(stub.url());
    stub.responde("GET", "/api/rotas", resposta(200, kUmaRota));
    stub.responde("GET", "/api/rotas/R-1/itens", resposta(200, kItensBons));
    executa("DELETE FROM ZERIX_MAT.INTEGRACAO_LOG");
    MemoGravado memo;
    const auto tela = novaTela(memo);
    // The screen keeps its default 30 s limit here.
    EXPECT_TRUE(tela->btnProcessaRetornoClick()) << texto(memo).toStdString();
    EXPECT_TRUE(memo.linhas().contains(
        LinhaMemo{QStringLiteral("Roteirização id: R-1 concluída..."), CorLog::Verde}));
    EXPECT_FALSE(temCor(memo, CorLog::Vermelho));
    // Both orders of kItensBons, 1001 and 1002, end linked to a manifest.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL").toInt(),
              2);
    EXPECT_EQ(linhasLog(1), 0);
    EXPECT_NE(ponteiro("obterRotas"), QString::fromLatin1(kPonteiroInicial));
}

// The first of three routes holds an order already on a manifest and a cancelled one: its other
// order, and the two later routes, are still imported, and the window moves past the reply.
TEST_P(RespostasRavex, PedidoRecusadoNaPrimeiraDeTresRotasNaoPerdeAsOutras) {
    tokenValido(banco(), QStringLiteral("tok-0"));
    // Order 1003 is already on manifest 555 and 1004 is cancelled; both sit in R-1 with the seeded
    // 1001.
    executa("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, SEQUENCIAL_ROMANEIO) "
            "VALUES (1003, 1, 'L', 555)");
    executa(
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (1004, 1, 'C')");
    executa(
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (1005, 1, 'L')");
    executa(
        "UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = 'obterRotas'",
        {{":P", QString::fromLatin1(kPonteiroInicial)}});
    // Three routes, each with its own items reply; only R-1 holds refused orders.
    stub.responde(
        "GET", "/api/rotas",
        resposta(200, R"({"success":true,"data":[)"
                      R"({"id":"R-1","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ABC 1234"}},)"
                      R"({"id":"R-2","distanciaAjustadaemMetros":2000,"veiculo":{"Placa":"QBX-1A23"}},)"
                      R"({"id":"R-3","distanciaAjustadaemMetros":3000,"veiculo":{"Placa":"ABC-1234"}}]})"));
    stub.responde("GET", "/api/rotas/R-1/itens",
                  resposta(200, R"({"success":true,"data":[{"pedido":{"numero":1003,"ordemCarregamento":1}},)"
                                R"({"pedido":{"numero":1001,"ordemCarregamento":2}},)"
                                R"({"pedido":{"numero":1004,"ordemCarregamento":3}}]})"));
    stub.responde(
        "GET", "/api/rotas/R-2/itens",
        resposta(200, R"({"success":true,"data":[{"pedido":{"numero":1002,"ordemCarregamento":1}}]})"));
    stub.responde(
        "GET", "/api/rotas/R-3/itens",
        resposta(200, R"({"success":true,"data":[{"pedido":{"numero":1005,"ordemCarregamento":1}}]})"));

    MemoGravado memo;
    const auto tela = novaTela(memo);
    tela->btnProcessaRetornoClick();

    // Maps an order to the Ravex id of the manifest it is linked to.
    const auto romaneioDe = [&](qint64 pedido) {
        return valor("SELECT R.ID_INTEGRACAO_RAVEX FROM ZERIX_VEN.PEDIDO P JOIN ZERIX_VEN.ROMANEIO R "
                     "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = :P",
                     {{":P", pedido}})
            .toString();
    };
    EXPECT_EQ(romaneioDe(1001), QStringLiteral("R-1"));
    EXPECT_EQ(romaneioDe(1002), QStringLiteral("R-2"));
    EXPECT_EQ(romaneioDe(1005), QStringLiteral("R-3"));
    // The refused order keeps its earlier manifest 555, and the cancelled one stays unlinked.
    EXPECT_EQ(
        valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").toInt(),
        555);
    EXPECT_TRUE(
        valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1004").isNull());
    // Three order links: 1001 on R-1, 1002 on R-2, 1005 on R-3.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO").toInt(), 3);
    const QList<LinhaMemo> esperadas{
        {QStringLiteral("Pedido já está vinculado a um romaneio"), CorLog::Vermelho},
        {QStringLiteral("Pedido cancelado"), CorLog::Vermelho},
        {QStringLiteral("Roteirização id: R-1 importada com pedidos recusados..."), CorLog::Destaque},
        {QStringLiteral("Roteirização id: R-2 concluída..."), CorLog::Verde},
        {QStringLiteral("Roteirização id: R-3 concluída..."), CorLog::Verde},
    };
    for (const LinhaMemo& linha : esperadas)
        EXPECT_TRUE(memo.linhas().contains(linha)) << linha.texto.toStdString() << "\n"
                                                   << texto(memo).toStdString();
    // The log holds two pending item rows and one concluded row for the list.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Atualização de Ítens Rotas Pendente CONSULTA'")
                  .toInt(),
              2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = "
                    "'Rotas finalizada e Concluído CONSULTA'")
                  .toInt(),
              1);
    EXPECT_NE(ponteiro("obterRotas"), QString::fromLatin1(kPonteiroInicial));

    // Asked again: every route is already on a manifest, nothing is imported twice.
    MemoGravado segunda;
    const auto outra = novaTela(segunda);
    EXPECT_TRUE(outra->btnProcessaRetornoClick()) << texto(segunda).toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO").toInt(), 3);
    // One "já importada" line per route.
    EXPECT_EQ(segunda.textos().filter(QStringLiteral("já importada")).size(), 3);
}

// ---------------------------------------------------------------------------------------------
// Tokens

// The service forgot the stored token (it restarted): one new login, the call repeated once.
TEST_P(RespostasRavex, TokenRecusadoFazUmNovoLoginERepeteAChamada) {
    // Stored token "velho", which the stub refuses.
    tokenValido(banco(), QStringLiteral("velho"));
    // Accepts only the token that the default login reply hands out; any other gets 401.
    stub.respondeCom("GET", "/api/rotas", [](const RequisicaoGravada& r) {
        return r.cabecalho("Authorization") == "Bearer tok-1" ? resposta(200, R"({"success":true,"data":[]})")
                                                              : resposta(401, R"({"message":"denied"})");
    });
    MemoGravado memo;
    const auto tela = novaTela(memo);
    EXPECT_TRUE(tela->btnProcessaRetornoClick()) << texto(memo).toStdString();

    QStringList feitas;
    for (const RequisicaoGravada& r : stub.requisicoes())
        feitas.append(QString::fromUtf8(r.metodo + " " + r.caminho + " " + r.cabecalho("Authorization")));
    // Exact order: the refused call, one login without an Authorization header, then the same call
    // with the new token.
    EXPECT_EQ(feitas, (QStringList{"GET /api/rotas Bearer velho", "POST /oauth/token ",
                                   "GET /api/rotas Bearer tok-1"}));
    // The new token replaces the old one in storage, and one token row is logged.
    EXPECT_EQ(valor("SELECT TOKEN FROM ZERIX_MAT.INTEGRACAO_API").toString(), QStringLiteral("tok-1"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Atualização Token "
                    "INCLUSÃO'")
                  .toInt(),
              1);
    EXPECT_FALSE(temCor(memo, CorLog::Vermelho)) << texto(memo).toStdString();
}

// Refused, and the new login fails: no token is left in use, here or stored, and the window stays.
TEST_P(RespostasRavex, TokenRecusadoELoginFalhoNaoDeixaTokenEmUso) {
    tokenValido(banco(), QStringLiteral("velho"));
    executa(
        "UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE NOME_RECURSO = 'obterRotas'",
        {{":P", QString::fromLatin1(kPonteiroInicial)}});
    // The list is always refused and the login answers 503 in plain text.
    stub.responde("GET", "/api/rotas", resposta(401, R"({"message":"denied"})"));
    stub.responde("POST", "/oauth/token", resposta(503, "Service Unavailable", "text/plain"));
    MemoGravado memo;
    const auto tela = novaTela(memo);
    EXPECT_FALSE(tela->btnProcessaRetornoClick());
    // The refused token is dropped both from the conversation and from storage.
    EXPECT_TRUE(tela->conversa().accessToken.isEmpty());
    EXPECT_TRUE(valor("SELECT TOKEN FROM ZERIX_MAT.INTEGRACAO_API").isNull());
    // The list is not repeated, since the login failed.
    EXPECT_EQ(stub.requisicoes("GET", "/api/rotas").size(), 1);
    // "Service Unavailable" is 19 bytes, which the red line reports as a non-JSON reply.
    EXPECT_TRUE(memo.linhas().contains(
        LinhaMemo{QStringLiteral("Erro ao executar (resposta não JSON com 19 bytes)"), CorLog::Vermelho}))
        << texto(memo).toStdString();
    EXPECT_EQ(memo.textos().last(), QStringLiteral("Operação interrompida"));
    EXPECT_EQ(ponteiro("obterRotas"), QString::fromLatin1(kPonteiroInicial));
    EXPECT_EQ(linhasLog(0), 0);

    // The next action logs in afresh instead of sending the refused token again.
    stub.responde("POST", "/oauth/token", resposta(200, R"({"access_token":"tok-2"})"));
    stub.responde("GET", "/api/rotas", resposta(200, R"({"success":true,"data":[]})"));
    stub.limpa();
    MemoGravado depois;
    const auto nova = novaTela(depois);
    EXPECT_TRUE(nova->btnProcessaRetornoClick()) << texto(depois).toStdString();
    ASSERT_EQ(stub.requisicoes("GET", "/api/rotas").size(), 1);
    EXPECT_EQ(stub.requisicoes("GET", "/api/rotas")[0].cabecalho("Authorization"),
              QByteArray("Bearer tok-2"));
}

// A token from the login reply or from the registry reaches the Authorization header only when it
// is fit for one: no control character, at most 8 KB.
TEST_P(RespostasRavex, TokenImpropioParaCabecalhoEhRecusado) {
    // Cases around the header rule: 4096 bytes passes and 8193 does not; a CR, LF or tab, or an
    // empty token, is refused.
    const struct {
        const char* nome;
        QString token;
        bool aceito;
    } casos[] = {
        {"comum", QStringLiteral("tok-1"), true},
        {"4 KB", QString(4096, QLatin1Char('a')), true},
        {"8 KB e um byte", QString(8193, QLatin1Char('a')), false},
        {"CR LF", QStringLiteral("abc\r\nX-Injected: yes"), false},
        {"LF no fim", QStringLiteral("abc\n"), false},
        {"tabulação", QStringLiteral("a\tb"), false},
        {"vazio", QString(), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // From the login reply.
        executa("UPDATE ZERIX_MAT.INTEGRACAO_API SET TOKEN = NULL");
        Json login;
        // Serializing through Json escapes the control characters, so the body stays valid JSON
        // and the token arrives whole.
        login["access_token"] = caso.token.toStdString();
        stub.responde("POST", "/oauth/token", resposta(200, QByteArray::fromStdString(login.dump())));
        stub.responde("GET", "/api/rotas", resposta(200, R"({"success":true,"data":[]})"));
        stub.limpa();
        MemoGravado memo;
        const auto tela = novaTela(memo);
        EXPECT_EQ(tela->btnProcessaRetornoClick(), caso.aceito) << texto(memo).toStdString();
        // A refused token sends no list request and is not stored.
        EXPECT_EQ(stub.requisicoes("GET", "/api/rotas").size(), caso.aceito ? 1 : 0);
        EXPECT_EQ(valor("SELECT COALESCE(TOKEN, '') FROM ZERIX_MAT.INTEGRACAO_API").toString(),
                  caso.aceito ? caso.token : QString());
        if (!caso.aceito) {
            // A refused token makes the first memo line an execution error.
            EXPECT_TRUE(memo.linhas().first().texto.startsWith(QStringLiteral("Erro ao executar ")));
        }
        // No recorded request may carry the header the CR LF case tries to add.
        for (const RequisicaoGravada& r : stub.requisicoes())
            EXPECT_TRUE(r.cabecalho("X-Injected").isEmpty());

        // From the registry: an unfit stored token is never sent; a new login replaces it.
        tokenValido(banco(), caso.token);
        stub.responde("POST", "/oauth/token", resposta(200, R"({"access_token":"novo"})"));
        stub.limpa();
        MemoGravado guardado;
        const auto outra = novaTela(guardado);
        EXPECT_TRUE(outra->btnProcessaRetornoClick()) << texto(guardado).toStdString();
        ASSERT_EQ(stub.requisicoes("GET", "/api/rotas").size(), 1);
        EXPECT_EQ(stub.requisicoes("GET", "/api/rotas")[0].cabecalho("Authorization"),
                  caso.aceito ? "Bearer " + caso.token.toUtf8() : QByteArray("Bearer novo"));
        // Only an unfit stored token triggers a login.
        EXPECT_EQ(stub.requisicoes("POST", "/oauth/token").size(), caso.aceito ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The call state of one action

// A login answered 200 without access_token, then the console's vehicle loop on the same screen:
// the second vehicle's aborted action is logged as pending, never as concluded.
TEST_P(RespostasRavex, StatusDeUmaAcaoNaoVazaParaAProxima) {
    // A 200 login reply with no access_token.
    stub.responde("POST", "/oauth/token", resposta(200, R"({"token_type":"bearer"})"));
    MemoGravado memo;
    const auto tela = novaTela(memo);
    // Two vehicles run in turn on one screen, as the console's loop does, and both actions must
    // fail.
    for (const qint64 veiculo : {kVeiculo, qint64(71)}) {
        tela->veiculoAtual = [veiculo] { return veiculo; };
        EXPECT_FALSE(tela->btnEnviaCargaClick());
    }
    // No row is concluded, not even for the second vehicle.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 0").toInt(), 0);
    const struct {
        const char* identificador;
        const char* situacao;
    } esperadas[] = {
        {"Atualização Token Falha INCLUSÃO", "Integração Pendente (Falha)"},
        {"INCLUSÃO", "Integração Pendente (Falha)"},
    };
    for (const auto& linha : esperadas)
        EXPECT_EQ(valor("SELECT SITUACAO FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :I",
                        {{":I", QString::fromUtf8(linha.identificador)}})
                      .toString(),
                  QString::fromUtf8(linha.situacao))
            << linha.identificador;
    // Only two log rows in all: the failed token update and one pending inclusion.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG").toInt(), 2);
    // The memo holds the raw login reply as the error and the interruption line, nothing else.
    EXPECT_EQ(memo.textos(),
              (QStringList{"Erro ao executar {\"token_type\":\"bearer\"}", "Operação interrompida"}));
    // No vehicle is ever sent.
    EXPECT_TRUE(stub.requisicoes("POST", "/api/veiculo").isEmpty());
}
