// Visilog route import on a real base (SQLite and PostgreSQL): what passes is committed even when
// other orders are refused, the inconsistencies are stored, manifests carry the route's plate and
// the carrier of the vehicle's owner, and bad answers end with a clear message and nothing
// half-written.
#include "tests/importacao/BaseImportacao.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"
#include "routing/RotaRomaneio.h"
#include "routing/U_ImportacaoVisilogRotas.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace dados_importacao;
using zerix::rotas::kMensagemFalhaImportacao;
using zerix::rotas::kMensagemImportado;
using zerix::rotas::kMensagemInconsistencias;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagens = QList<InteracaoRoteirizada::Mensagem>;

namespace {

constexpr int kTransportadora = 88;

// Fixture run once per database engine through the macro at the end. Each test calls importa with
// a JSON answer, then checks the tables and the messages the fixture's interacao collected.
class ImportacaoVisilog : public TesteImportacao {
protected:
    // The base fixture runs first so its owner, vehicle and order rows exist before the owner's
    // document is changed and the matching carrier is added.
    void SetUp() override {
        TesteImportacao::SetUp();
        // The owner of vehicles 10 and 11 is the carrier 88 (same document).
        executa(
            "UPDATE ZERIX_FRO.PROPRIETARIO SET CNPJ_CPF = '55666777000199' WHERE CODIGO_PROPRIETARIO = 7");
        // Entity 61 shares CPF_CNPJ with owner 7. That shared document is what lets the import
        // resolve carrier 88 for vehicle 10, while vehicle 12 gets no carrier (<nulo>) in the
        // first test.
        executa("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (61, 'Frota', "
                "'55666777000199')");
        executa("INSERT INTO ZERIX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) "
                "VALUES (88, 61, 'Frota Transportes')");
    }

    // A silent progress object is used and the fixture's interacao is passed in. Messages pile up
    // across calls, so tests that import in a loop call interacao.limpa() first.
    ResultadoImportacaoRotas importa(const QString& json) {
        ProgressoMudo progresso;
        return importaRotasVisilog(banco(), kEmpresa, json, interacao, progresso);
    }

    // Manifest 500 is left out because it exists before any run: test data links order 1030 to it.
    // COALESCE turns a null FRETE into '-' and a null VALOR_PEDAGIO into -1, so the absence of
    // either shows up in the expected text.
    QStringList romaneiosNovos() {
        return linhas(
            "SELECT SEQUENCIAL_ROMANEIO, CODIGO_VEICULO, PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, "
            "TIPO_TRANSPORTE, COALESCE(FRETE, '-'), KM_FINAL, COALESCE(VALOR_PEDAGIO, -1), "
            "CODIGO_MODALIDADE_FRETE, ID_RETORNO_ROTEIRIZADOR "
            "FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500 ORDER BY SEQUENCIAL_ROMANEIO");
    }
    // Ordered by order number, then insertion id, so the expected list is stable. A null PLACA
    // becomes an empty field, as in "0||…".
    QStringList inconsistenciasGravadas() {
        return linhas(
            "SELECT SEQUENCIAL_PEDIDO, COALESCE(PLACA, ''), DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA "
            "FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY SEQUENCIAL_PEDIDO, ID_INCONSISTENCIA");
    }
    // Reading the sequence takes a value from it. That is why, in the empty-plate test, the read
    // takes antes and the import's two routes take antes + 1 and antes + 2.
    qint64 proximoRomaneio() {
        return qRound64(ProximoSequencial(banco(), QStringLiteral("ZERIX_VEN.SQ_ROMANEIO")));
    }
    // Keys are compared as text because the rows from linhas are '|'-joined strings.
    QString chave(qint64 valor) { return QString::number(valor); }
};

// Two routes go in. Route R1 has three orders, so each loading position is 3 minus PED_ROTA_SEQ
// plus 1, giving 1001→3, 1002→2 and 1003→1. ROT_CODROTA is given once as text and once as a
// number, and both are accepted. The plates are stored as given, with the dash and the blank kept,
// while the vehicle is still found: 10 for ABC-1234 and 12 for GHI 9012.
TEST_P(ImportacaoVisilog, RoutesBecomeManifestsWithTheLastDeliveryLoadedFirst) {
    const ResultadoImportacaoRotas resultado = importa(R"([
        {"ROT_PLACA": "ABC-1234", "ROT_CODROTA": "R1", "ROT_LISTPED": [
            {"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 77},
            {"PED_DOC": 1002, "PED_ROTA_SEQ": 2, "PED_ROTA": 77},
            {"PED_DOC": 1003, "PED_ROTA_SEQ": 3, "PED_ROTA": 77}]},
        {"ROT_PLACA": "GHI 9012", "ROT_CODROTA": 2, "ROT_LISTPED": [
            {"PED_DOC": 1004, "PED_ROTA_SEQ": 1, "PED_ROTA": 78}]}])");
    // The collected message texts are streamed on failure so the refusal reason shows in the test
    // output.
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
    // The positive result is the id of the route return row; every manifest and order row of the
    // run must carry it.
    const QString id = chave(resultado.resultado);

    // One route return per run: situation F, company 1, and no stored file (LENGTH of a null
    // ARQUIVO falls back to -1).
    EXPECT_EQ(linhas("SELECT NOME_ARQUIVO, SITUACAO, CODIGO_EMPRESA, COALESCE(LENGTH(ARQUIVO), -1) "
                     "FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"),
              QStringList{"WSVisilog.txt|F|1|-1"});
    const QStringList romaneios = romaneiosNovos();
    ASSERT_EQ(romaneios.size(), 2);
    // The first column, the manifest key, is cut off because sequence values differ between
    // engines; the keys are checked separately below.
    QStringList semChave;
    for (const QString& r : romaneios)
        semChave << r.section('|', 1);
    // Transport 'TE', no FRETE, km 0, no toll, the freight mode as the parameters hold it.
    EXPECT_EQ(semChave,
              (QStringList{"10|ABC-1234|88|TE|-|0|-1|1|" + id, "12|GHI 9012|<nulo>|TE|-|0|-1|1|" + id}));
    const QString r1 = romaneios[0].section('|', 0, 0);
    const QString r2 = romaneios[1].section('|', 0, 0);
    // The summary lists the manifests in the order the routes came, and counts all four linked
    // orders.
    EXPECT_EQ(resultado.resumo.romaneios, (QList<qint64>{r1.toLongLong(), r2.toLongLong()}));
    EXPECT_EQ(resultado.resumo.pedidos, 4);

    // Loading position = orders in the route - PED_ROTA_SEQ + 1; ORDEM_ENTREGA untouched.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA "
                     "FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1004 ORDER BY 1"),
              (QStringList{"1001|" + r1 + "|3|9", "1002|" + r1 + "|2|<nulo>", "1003|" + r1 + "|1|<nulo>",
                           "1004|" + r2 + "|1|<nulo>"}));
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, PLACA, ORDEM_CARREGAMENTO, CODIGO_ROTA_VISILOG, "
                     "ID_RETORNO_ROTEIRIZADOR "
                     "FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1"),
              (QStringList{"1001|ABC-1234|3|77|" + id, "1002|ABC-1234|2|77|" + id, "1003|ABC-1234|1|77|" + id,
                           "1004|GHI 9012|1|78|" + id}));
    // Only key list 1 is the import's; the others keep what they held.
    EXPECT_EQ(linhas("SELECT CHAVE, NUMERO FROM ZERIX.CLAUSULA_IN ORDER BY 1, 2"),
              (QStringList{"2|222", "3|333"}));
    EXPECT_TRUE(inconsistenciasGravadas().isEmpty());
}

// Five orders in one route. 2001 belongs to another company, 1030 is already on manifest 500, and
// 1020 and 1021 are cancelled or reproved, so only 1001 links. Refusals give result 0 and an error
// message, but the linked order and its manifest are still kept.
TEST_P(ImportacaoVisilog, RefusedOrdersAreStoredAndWhatPassedIsCommitted) {
    const ResultadoImportacaoRotas resultado = importa(R"([
        {"ROT_PLACA": "ABC1234", "ROT_CODROTA": "R1", "ROT_LISTPED": [
            {"PED_DOC": 2001, "PED_ROTA_SEQ": 1, "PED_ROTA": 5},
            {"PED_DOC": 1001, "PED_ROTA_SEQ": 2, "PED_ROTA": 5},
            {"PED_DOC": 1030, "PED_ROTA_SEQ": 3, "PED_ROTA": 5},
            {"PED_DOC": 1021, "PED_ROTA_SEQ": 4, "PED_ROTA": 5},
            {"PED_DOC": 1020, "PED_ROTA_SEQ": 5, "PED_ROTA": 5}]}])");
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));

    // Committed: another session sees the linked order and the stored rows.
    const std::unique_ptr<BaseHost> outra = base().outraSessao();
    Consulta ligado(
        outra->banco(),
        QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001"));
    ligado.executa();
    ASSERT_TRUE(ligado.proxima());
    const QStringList romaneios = romaneiosNovos();
    ASSERT_EQ(romaneios.size(), 1);
    const QString romaneio = romaneios[0].section('|', 0, 0);
    // The manifest the other session sees must be the only new one this run created.
    EXPECT_EQ(chave(qRound64(ligado.numero(QStringLiteral("SEQUENCIAL_ROMANEIO")))), romaneio);
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
              QStringList{"1001"});
    // The summary says what stays: the manifest of the one linked order.
    EXPECT_EQ(resultado.resumo.romaneios, QList<qint64>{romaneio.toLongLong()});
    EXPECT_EQ(resultado.resumo.pedidos, 1);

    // Each refused order gets one stored row, with the route's plate, the reason and company 1.
    // The 1030 row names the manifest it already belongs to.
    const QStringList esperadas{"1020|ABC1234|O pedido está cancelado ou reprovado.|1",
                                "1021|ABC1234|O pedido está cancelado ou reprovado.|1",
                                "1030|ABC1234|O pedido já está vinculado ao romaneio 500.|1",
                                "2001|ABC1234|O pedido não é da empresa selecionada.|1"};
    EXPECT_EQ(inconsistenciasGravadas(), esperadas);
    // The window's rows are the stored ones, by order number, all of this run's manifest.
    QStringList janela;
    // The rows returned to the caller match the stored rows field by field and in the same order.
    // Each one also carries the manifest this run created for the route.
    for (const InconsistenciaRota& i : resultado.inconsistencias) {
        janela << QStringLiteral("%1|%2|%3|%4")
                      .arg(i.sequencialPedido)
                      .arg(i.placa, i.descricao)
                      .arg(i.codigoEmpresa);
        EXPECT_EQ(chave(i.sequencialRomaneio), romaneio);
    }
    EXPECT_EQ(janela, esperadas);
    // After a run that got past parsing, key list 1 is left with four rows. A refused answer
    // leaves it empty, as checked later in this file.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1"), 4);
    // Reading the stored inconsistencies back must give exactly the list the import returned.
    EXPECT_EQ(inconsistenciasVisilog(banco()), resultado.inconsistencias);
}

TEST_P(ImportacaoVisilog, EmptyPlateRefusesTheRouteButConsumesItsManifestNumber) {
    // An empty string and a JSON null plate must behave the same. Each pass clears the stored
    // rows, the messages and 1002's link from the pass before.
    for (const char* placa : {"\"\"", "null"}) {
        SCOPED_TRACE(placa);
        interacao.limpa();
        executa("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
        executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1002");
        const qint64 antes = proximoRomaneio();
        const ResultadoImportacaoRotas resultado = importa(QStringLiteral(R"([
            {"ROT_PLACA": %1, "ROT_CODROTA": 15, "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 3}]},
            {"ROT_PLACA": "DEF5678", "ROT_CODROTA": 16, "ROT_LISTPED": [{"PED_DOC": 1002, "PED_ROTA_SEQ": 1, "PED_ROTA": 4}]}
        ])")
                                                               .arg(QLatin1String(placa)));
        EXPECT_EQ(resultado.resultado, 0);
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
        // A plate problem refuses the whole route, so the row has order 0 and an empty plate and
        // is tied only to route code 15.
        EXPECT_EQ(inconsistenciasGravadas(), QStringList{"0||Placa não Cadastrada para a Rota: 15|1"});
        // The refused route took antes + 1; the next route's manifest is antes + 2.
        EXPECT_EQ(numero("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1002"),
                  antes + 2);
        // No manifest is written under the consumed number antes + 1, and 1001 stays unlinked, yet
        // the second route still goes through.
        EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                         {{":R", antes + 1}}),
                  0);
        EXPECT_TRUE(valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001")
                        .isNull());
    }
}

// A plate without an active vehicle is recorded, counts no error and does not stop the route.
TEST_P(ImportacaoVisilog, MissingVehicleStillGetsAManifestWithVehicleZero) {
    // Cases: a plate with no vehicle at all, the plate of an inactive vehicle, and a plate with a
    // leading blank. Only the last one must still find vehicle kVeiculoAbc.
    const struct {
        const char* placa;
    } casos[] = {{"ZZZ9999"}, {"JKL3456"} /* inactive */, {" ABC1234"} /* only "-" and blanks go */};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.placa);
        interacao.limpa();
        executa("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
        // The previous case linked 1001, and that link would refuse it as already linked, so it is
        // cleared before each import.
        executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1001");
        const ResultadoImportacaoRotas resultado = importa(
            QStringLiteral(
                R"([{"ROT_PLACA": "%1", "ROT_CODROTA": "9", "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]}])")
                .arg(QLatin1String(caso.placa)));
        // Only the leading-blank case finds the vehicle. The other two get vehicle 0 and one
        // stored "Veículo não cadastrado." row, yet the result is still positive and only the
        // success message appears.
        const bool achaVeiculo = QByteArray(caso.placa).startsWith(' ');
        ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
        EXPECT_EQ(numero("SELECT R.CODIGO_VEICULO FROM ZERIX_VEN.ROMANEIO R JOIN ZERIX_VEN.PEDIDO P "
                         "ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = 1001"),
                  achaVeiculo ? kVeiculoAbc : 0);
        EXPECT_EQ(inconsistenciasGravadas(),
                  achaVeiculo
                      ? QStringList{}
                      : QStringList{QStringLiteral("0|%1|Veículo não cadastrado.|1").arg(caso.placa)});
    }
}

TEST_P(ImportacaoVisilog, RouteWithoutLinkedOrderLeavesNoManifest) {
    // resultadoPositivo is 1 when the run must succeed. An order from another company gives 0
    // because it is refused. An empty list and a missing ROT_LISTPED key both succeed with nothing
    // to link.
    const struct {
        const char* pedidos;
        qint64 resultadoPositivo;
    } casos[] = {
        {R"("ROT_LISTPED": [{"PED_DOC": 2001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}])", 0},
        {R"("ROT_LISTPED": [])", 1},
        {"", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.pedidos);
        interacao.limpa();
        // The comma goes in only when there is a ROT_LISTPED part, so the case without the key is
        // still valid JSON.
        const QString separador = QByteArray(caso.pedidos).isEmpty() ? QString() : QStringLiteral(", ");
        const ResultadoImportacaoRotas resultado =
            importa(QStringLiteral(R"([{"ROT_PLACA": "ABC1234", "ROT_CODROTA": "1"%1%2}])")
                        .arg(separador, QLatin1String(caso.pedidos)));
        EXPECT_EQ(resultado.resultado > 0, caso.resultadoPositivo == 1)
            << interacao.textos().join('\n').toStdString();
        // None of the three cases may leave a manifest, because a route with no linked order keeps
        // none.
        EXPECT_TRUE(romaneiosNovos().isEmpty());
    }
    // Every run still left its route return.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 3);
}

// A delivery sequence outside 1..n gives no loading position: the order is refused with its row,
// the others of the route go on.
TEST_P(ImportacaoVisilog, DeliverySequenceOutsideTheRouteIsAnInconsistency) {
    // Route 1 lists two orders, so its valid range is 1 to 2. Seq 6 is refused, and 1001 at seq 1
    // gets 2 - 1 + 1 = 2: the refused order still counts in n. The negative values, including one
    // beyond 32 bits, appear in the message exactly as sent.
    const ResultadoImportacaoRotas resultado = importa(R"([
        {"ROT_PLACA": "ABC1234", "ROT_CODROTA": "1", "ROT_LISTPED": [
            {"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1},
            {"PED_DOC": 1002, "PED_ROTA_SEQ": 6, "PED_ROTA": 1}]},
        {"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [
            {"PED_DOC": 1003, "PED_ROTA_SEQ": -6, "PED_ROTA": 2}]},
        {"ROT_PLACA": "DEF5678", "ROT_CODROTA": "3", "ROT_LISTPED": [
            {"PED_DOC": 1004, "PED_ROTA_SEQ": -99999999999, "PED_ROTA": 3}]}])");
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    EXPECT_EQ(
        inconsistenciasGravadas(),
        (QStringList{"1002|ABC1234|Sequência de entrega 6 fora da rota (1 a 2), pedido não importado.|1",
                     "1003|DEF5678|Sequência de entrega -6 fora da rota (1 a 1), pedido não importado.|1",
                     "1004|DEF5678|Sequência de entrega -99999999999 fora da rota (1 a 1), pedido não "
                     "importado.|1"}));
    const QString romaneio =
        valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").toString();
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, COALESCE(SEQUENCIAL_ROMANEIO, 0), ORDEM_CARREGAMENTO "
                     "FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1004 ORDER BY 1"),
              (QStringList{"1001|" + romaneio + "|2", "1002|0|<nulo>", "1003|0|<nulo>", "1004|0|<nulo>"}));
    // Only route 1 keeps a manifest. Routes 2 and 3 lost their one order and so keep none.
    EXPECT_EQ(romaneiosNovos().size(), 1);
}

TEST_P(ImportacaoVisilog, OrderListedTwiceIsRefusedWithTheManifestJustCreated) {
    // The first route links 1001. The second route then sees it as already linked to that new
    // manifest, whose number appears in the refusal text.
    const ResultadoImportacaoRotas resultado = importa(R"([
        {"ROT_PLACA": "ABC1234", "ROT_CODROTA": "1", "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]},
        {"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 2}]}])");
    EXPECT_EQ(resultado.resultado, 0);
    const QString romaneio =
        valor("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").toString();
    EXPECT_EQ(inconsistenciasGravadas(),
              QStringList{
                  QStringLiteral("1001|DEF5678|O pedido já está vinculado ao romaneio %1.|1").arg(romaneio)});
    EXPECT_EQ(romaneiosNovos().size(), 1); // the second route linked nothing
}

// An answer that is no JSON array: nothing imported, the reason said, result 0.
TEST_P(ImportacaoVisilog, AnswerThatIsNotAnArrayImportsNothing) {
    // Each case pairs a raw answer with the text expected after kMensagemFalhaImportacao. Text
    // that is not JSON is echoed in full, so the empty answer leaves an empty suffix.
    const struct {
        const char* resposta;
        const char* motivo;
    } casos[] = {
        {"", "A resposta do serviço Visilog não é JSON: "},
        {"Usuário ou senha inválidos",
         "A resposta do serviço Visilog não é JSON: Usuário ou senha inválidos"},
        {R"({"ROT_PLACA": "ABC1234"})",
         "A resposta do serviço Visilog não é uma lista de rotas: veio um objeto."},
        {"123", "A resposta do serviço Visilog não é uma lista de rotas: veio um número."},
        {"null", "A resposta do serviço Visilog não é uma lista de rotas: veio nulo."},
        {"[1, 2", "A resposta do serviço Visilog não é JSON: [1, 2"},
    };
    // Snapshot of the tables a run would write. After every case they must be unchanged, since no
    // route return is created either.
    const auto antes = fotografia(banco(), {"ZERIX_VEN.RETORNO_ROTEIRIZADOR", "ZERIX_VEN.ROMANEIO",
                                            "ZERIX_VEN.PEDIDO", "ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"});
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta);
        interacao.limpa();
        const ResultadoImportacaoRotas resultado = importa(QString::fromUtf8(caso.resposta));
        EXPECT_EQ(resultado.resultado, 0);
        EXPECT_TRUE(resultado.inconsistencias.isEmpty());
        EXPECT_EQ(interacao.mensagens(),
                  (Mensagens{{Tipo::Erro, kMensagemFalhaImportacao + QString::fromUtf8(caso.motivo)}}));
    }
    EXPECT_EQ(fotografia(banco(), {"ZERIX_VEN.RETORNO_ROTEIRIZADOR", "ZERIX_VEN.ROMANEIO", "ZERIX_VEN.PEDIDO",
                                   "ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"}),
              antes);
    // Key list 1 is left empty by these refused answers, unlike the four rows a run that gets past
    // parsing leaves.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 1"), 0);
}

// Wrong shapes are refused before anything is written, naming the place and the key.
TEST_P(ImportacaoVisilog, AnswerOfTheWrongShapeIsRefusedWhole) {
    // A valid first route goes before each bad second one. This proves the whole answer is checked
    // before the first route is written.
    const QString bom = QStringLiteral(
        R"({"ROT_PLACA": "ABC1234", "ROT_CODROTA": "1", "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})");
    // Each detail names the route by its 1-based position, adds "(ROT_CODROTA x)" once the code
    // has been read, and adds the order's position. 1e300 is echoed as 1e+300, and 2^64 - 1 is out
    // of range. A missing ROT_LISTPED is accepted elsewhere, but a null one is refused.
    const struct {
        const char* segunda;
        const char* detalhe;
    } casos[] = {
        {R"(7)", "rota 2): a rota deveria ser um objeto e é um número"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": {"PED_DOC": 1002}})",
         "rota 2 (ROT_CODROTA 2)): ROT_LISTPED deveria ser uma lista e é um objeto"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": "1002", "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): PED_DOC deveria ser um número e é um texto"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 1002, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): falta a chave PED_ROTA_SEQ"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": null, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): PED_DOC deveria ser um número e é nulo"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 1002.5, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): PED_DOC deveria ser um número inteiro e é 1002.5"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 1e300, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): PED_DOC deveria ser um número inteiro e é 1e+300"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 18446744073709551615, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]})",
         "rota 2 (ROT_CODROTA 2), pedido 1): PED_DOC está fora do intervalo aceito"},
        {R"({"ROT_CODROTA": "2", "ROT_LISTPED": []})", "rota 2 (ROT_CODROTA 2)): falta a chave ROT_PLACA"},
        {R"({"ROT_PLACA": 5, "ROT_CODROTA": "2"})",
         "rota 2 (ROT_CODROTA 2)): ROT_PLACA deveria ser um texto e é um número"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_LISTPED": []})", "rota 2): falta a chave ROT_CODROTA"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": null})",
         "rota 2): ROT_CODROTA deveria ser um texto ou um número e é nulo"},
        {R"({"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": null})",
         "rota 2 (ROT_CODROTA 2)): ROT_LISTPED deveria ser uma lista e é nulo"},
    };
    const auto antes = fotografia(banco());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.segunda);
        interacao.limpa();
        const ResultadoImportacaoRotas resultado =
            importa(QStringLiteral("[%1, %2]").arg(bom, QString::fromUtf8(caso.segunda)));
        // A shape refusal gives -1, unlike the 0 for inconsistencies. The expected text is built
        // with the prefix, an opening parenthesis, the detail and a closing period.
        EXPECT_EQ(resultado.resultado, -1);
        EXPECT_EQ(interacao.mensagens(),
                  (Mensagens{{Tipo::Erro,
                              kMensagemFalhaImportacao +
                                  QStringLiteral("A resposta do serviço Visilog não tem a forma esperada (") +
                                  QString::fromUtf8(caso.detalhe) + QLatin1Char('.')}}));
    }
    // Only key list 1 was emptied; nothing else changed.
    auto esperado = antes;
    // The only allowed change is the rows of key list 1. The size check makes sure the filter kept
    // the other two rows and did not empty the table.
    esperado["ZERIX.CLAUSULA_IN"].removeIf(
        [](const QString& linha) { return linha.startsWith(QLatin1String("1|")); });
    EXPECT_EQ(esperado["ZERIX.CLAUSULA_IN"].size(), 2);
    EXPECT_EQ(fotografia(banco()), esperado);
}

// A database failure in the middle of the run undoes the whole run.
TEST_P(ImportacaoVisilog, DatabaseFailureRollsTheRunBack) {
    // The snapshot is taken before the table is dropped, and it leaves that table out.
    const auto antes = fotografia(banco(), {"ZERIX_VEN.RETORNO_ROTEIRIZADOR", "ZERIX_VEN.ROMANEIO",
                                            "ZERIX_VEN.PEDIDO", "ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"});
    // The second route's refused order cannot be stored.
    // (DDL cannot be prepared on PostgreSQL: run as is.)
    QSqlQuery ddl(banco().conexao());
    // Dropping the inconsistency table makes the storing of 2001's refusal fail, after route 1 has
    // already written its manifest and linked 1001.
    ASSERT_TRUE(ddl.exec(QStringLiteral("DROP TABLE ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")))
        << ddl.lastError().text().toStdString();
    const ResultadoImportacaoRotas resultado = importa(R"([
        {"ROT_PLACA": "ABC1234", "ROT_CODROTA": "1", "ROT_LISTPED": [{"PED_DOC": 1001, "PED_ROTA_SEQ": 1, "PED_ROTA": 1}]},
        {"ROT_PLACA": "DEF5678", "ROT_CODROTA": "2", "ROT_LISTPED": [{"PED_DOC": 2001, "PED_ROTA_SEQ": 1, "PED_ROTA": 2}]}])");
    // Only the error prefix is checked because the rest is database error text, which differs
    // between engines. The snapshot shows route 1's writes were undone as well.
    EXPECT_EQ(resultado.resultado, -1);
    ASSERT_EQ(interacao.mensagens().size(), 1);
    EXPECT_EQ(interacao.mensagens()[0].tipo, Tipo::Erro);
    EXPECT_TRUE(interacao.mensagens()[0].texto.startsWith(kMensagemFalhaImportacao))
        << interacao.textos()[0].toStdString();
    EXPECT_EQ(fotografia(banco(), {"ZERIX_VEN.RETORNO_ROTEIRIZADOR", "ZERIX_VEN.ROMANEIO", "ZERIX_VEN.PEDIDO",
                                   "ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"}),
              antes);
}

// Instantiates every test above for each supported database engine.
ZERIX_EM_TODOS_OS_BANCOS(ImportacaoVisilog);

} // namespace
