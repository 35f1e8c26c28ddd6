// PathFind route import on a real base: the rows of a clean import, the order checks, the rollback
// of a run with any error, the header checks, the coordinates and the toll expense.
#include "tests/importacao/BaseImportacao.h"
#include "tests/importacao/LinhasTeste.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"
#include "routing/RotaRomaneio.h"
#include "routing/ArquivoPathFind.h"
#include "host/DadosDemo.h"

#include <QFile>

using namespace dados_importacao;
using zerix::rotas::kMensagemFalhaImportacao;
using zerix::rotas::kMensagemIdRoute;
using zerix::rotas::kMensagemImportado;
using zerix::rotas::kMensagemInconsistencias;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagens = QList<InteracaoRoteirizada::Mensagem>;

namespace {

// The importer shows this text for any first line that is not exactly 90 characters long. The
// header cases below expect it for an empty file, a bare line break and UTF-16 bytes as well as
// for 89 and 91 characters.
const QString kCabecalho89 = QStringLiteral(
    "Não foi possível importar o arquivo!\nO arquivo selecionado não é válido. Cabeçalho com tamanho diferente de 90");
// Expected for a first line of the right length that does not start with HEADER at column 1.
const QString kSemHeader = QStringLiteral("Não foi possível importar o arquivo!\nO arquivo selecionado não é um arquivo "
                                          "de retorno. Cabeçalho não inicia como HEADER");

// Reads the whole file as raw bytes so the stored ARQUIVO column can be compared byte for byte. It
// throws instead of returning empty bytes, so a missing fixture fails the test with its path
// rather than as a mismatch.
QByteArray bytesDe(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("sem acesso a " + caminho.toStdString());
    return arquivo.readAll();
}

// Joins the lines with CRLF and ends the last one with CRLF too, then converts to Latin-1 so each
// character is one byte. For example, {"A","B"} gives the bytes A\r\nB\r\n, and an empty list
// gives just \r\n.
QByteArray arquivoCom(const QStringList& linhas) { return (linhas.join(QStringLiteral("\r\n")) + "\r\n").toLatin1(); }

// Adds queries and parameter switches used by the PathFind tests to the shared import fixture.
class ImportacaoPathFind : public TesteImportacao {
protected:
    // numero returns a double, so the manifest key is rounded back to an integer before it is
    // compared with keys or bound as a parameter.
    qint64 romaneioDoPedido(int pedido) {
        return qRound64(numero("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                               {{":P", pedido}}));
    }
    // Points company 1's toll expense at type 40 and sets whether that type needs approval. With
    // the default 0 the toll item is stored as approved ('A'); with 1 it is pending ('P'), as the
    // toll tests check.
    void ligaPedagio(int necessitaAprovacao = 0) {
        executa("UPDATE ZERIX_VEN.PARAMETROS SET ID_TIPO_DESPESA_PEDAGIO = 40 WHERE CODIGO_EMPRESA = 1");
        executa("UPDATE ZERIX_FRO.TIPO_DESPESA SET NECESSITA_APROVACAO = :N WHERE SEQUENCIAL_TIPO_DESPESA = 40",
                {{":N", necessitaAprovacao}});
    }
    // A failed run: its result and messages as given, and not one row of it in the base.
    void esperaSemRastro(const std::map<QString, QStringList>& antes) {
        // Takes a new snapshot of the same default tables and compares them table by table, so a
        // failure names the table that changed.
        const auto depois = fotografia(banco());
        for (const auto& [tabela, linhasAntes] : antes)
            EXPECT_EQ(depois.at(tabela), linhasAntes) << tabela.toStdString();
    }
};

// The standard fixture holds two routes. Vehicle ABC1234 carries orders 1001 and 1002, and DEF5678
// carries 1003 and 1004.
TEST_P(ImportacaoPathFind, CleanStandardFileBecomesOneReturnTwoManifestsAndFourLinkedOrders) {
    const QString caminho = arquivo("pathfind_padrao.txt");
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    // ASSERT rather than EXPECT, so that the row checks below never run against a failed import.
    // The interaction texts are printed to show why it failed.
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
    EXPECT_TRUE(resultado.inconsistencias.isEmpty());

    // The route return, with the file's bytes.
    EXPECT_EQ(linhas("SELECT ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, NOME_ARQUIVO, SITUACAO, INCONSISTENCIAS "
                     "FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"),
              QStringList{QStringLiteral("%1|1|pathfind_padrao.txt|F|<nulo>").arg(resultado.resultado)});
    // The return row keeps the imported file exactly as it was read from disk.
    EXPECT_EQ(valor("SELECT ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR").toByteArray(), bytesDe(caminho));
    const QDateTime importacao =
        Consulta::lerDataHora(valor("SELECT DATA_IMPORTACAO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"));
    // Compared with the server's clock, within a minute, because the import stamps the database
    // time and not the test machine's.
    EXPECT_LE(std::abs(importacao.secsTo(DataHoraServidor(banco()))), 60);

    // One manifest per header, every column of the manifest row.
    const qint64 primeiro = romaneioDoPedido(1001);
    // 1001 and 1003 sit under different headers, so each must have its own manifest.
    const qint64 segundo = romaneioDoPedido(1003);
    EXPECT_NE(primeiro, segundo);
    const QString usuario = UsuarioBanco(banco());
    const QString colunas = QStringLiteral(
        "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, "
        "LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, KM_FINAL, KM_INICIAL, VALE, "
        "SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, "
        "PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
        "VALOR_PEDAGIO, POLYLINE_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO");
    // Manifest 500 exists before the import, so it is left out. The first row has km 123.45,
    // vehicle 10 and toll 15.5, and the second has km 80, vehicle 11, toll 0 and no polyline. Both
    // carry the run's return key.
    EXPECT_EQ(linhas(QStringLiteral("SELECT %1 FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500 "
                                    "ORDER BY SEQUENCIAL_ROMANEIO")
                         .arg(colunas)),
              (QStringList{QStringLiteral("%1|1|0|PR|0|1|0|L|0|1|E|123.45|0|0|0|0|0|0|0|0|0|0|0|0|%2|10|15.5|"
                                          "_p~iF~ps|U_ulLnnqC_mqNvxq`@|%3|<nulo>|<nulo>")
                               .arg(primeiro)
                               .arg(usuario)
                               .arg(resultado.resultado),
                           QStringLiteral("%1|1|0|PR|0|1|0|L|0|1|E|80|0|0|0|0|0|0|0|0|0|0|0|0|%2|11|0|<nulo>|%3|"
                                          "<nulo>|<nulo>")
                               .arg(segundo)
                               .arg(usuario)
                               .arg(resultado.resultado)}));
    // Both manifest dates are set at import time and are checked against the server clock.
    for (const QString& coluna : {QStringLiteral("DATA"), QStringLiteral("DATA_SAIDA")}) {
        const QDateTime quando = Consulta::lerDataHora(valor(
            QStringLiteral("SELECT %1 FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R").arg(coluna),
            {{":R", primeiro}}));
        EXPECT_LE(std::abs(quando.secsTo(DataHoraServidor(banco()))), 60) << coluna.toStdString();
    }

    // Routed-order rows as the lines give them.
    EXPECT_EQ(linhas("SELECT ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, "
                     "CODIGO_ROTA_VISILOG FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY SEQUENCIAL_PEDIDO"),
              (QStringList{QStringLiteral("%1|1|ABC1234|1|1001|<nulo>").arg(resultado.resultado),
                           QStringLiteral("%1|1|ABC1234|2|1002|<nulo>").arg(resultado.resultado),
                           QStringLiteral("%1|1|DEF5678|2|1003|<nulo>").arg(resultado.resultado),
                           QStringLiteral("%1|1|DEF5678|1|1004|<nulo>").arg(resultado.resultado)}));

    // Order links: manifest, user, loading order renumbered per manifest; the monitoring columns and
    // the delivery position keep what they had.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO, ORDEM_CARREGAMENTO, "
                     "ORDEM_ENTREGA, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI "
                     "FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1004 ORDER BY 1"),
              (QStringList{QStringLiteral("1001|%1|%2|1|9|id-antigo|cod-antigo|poi-antigo").arg(primeiro).arg(usuario),
                           QStringLiteral("1002|%1|%2|2|<nulo>|<nulo>|<nulo>|<nulo>").arg(primeiro).arg(usuario),
                           QStringLiteral("1003|%1|%2|2|<nulo>|<nulo>|<nulo>|<nulo>").arg(segundo).arg(usuario),
                           QStringLiteral("1004|%1|%2|1|<nulo>|<nulo>|<nulo>|<nulo>").arg(segundo).arg(usuario)}));
    // Every linked order also gets its inclusion date set.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE DATA_INCLUSAO_ROMANEIO IS NULL "
                     "AND SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1004"),
              0);

    // Key lists: the run's manifests under 2, the last route's orders under 3, no inconsistency.
    EXPECT_EQ(linhas("SELECT CHAVE, NUMERO FROM ZERIX.CLAUSULA_IN ORDER BY CHAVE, NUMERO"),
              (QStringList{QStringLiteral("2|%1").arg(primeiro), QStringLiteral("2|%1").arg(segundo),
                           QStringLiteral("3|1003"), QStringLiteral("3|1004")}));

    // Neither coordinates (switched off) nor toll expense (no expense type).
    EXPECT_EQ(linhas("SELECT LATITUDE FROM ZERIX_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"),
              (QStringList{"-1", "-2", "-3"}));
    // Toll expenses appear only after ligaPedagio sets an expense type, and this test never calls
    // it.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_FRO.LANCAMENTO_DESPESA"), 0);
}

// The monitored layout adds the route identifier, code and point of interest of each order line.
// In this fixture, 1001 and 1002 share a route and 1003 is on another.
TEST_P(ImportacaoPathFind, MonitoredLayoutStoresTheRouteIdentifiersOnTheOrders) {
    const ResultadoImportacaoRotas resultado = pathFindMonitorado(arquivo("pathfind_monitorado.txt"));

    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, "
                     "ROTA_MONITORAMENTO_POI, ORDEM_CARREGAMENTO FROM ZERIX_VEN.PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1003 ORDER BY 1"),
              (QStringList{"1001|5f1c2a9e-77aa-4c1e-9d01|R001|POI-A|1", "1002|5f1c2a9e-77aa-4c1e-9d01|R001|POI-B|2",
                           "1003|88aa01bc-0000-4e2f-8a11|R002|POI-C|1"}));
    // The plate is kept with its hyphen as written (GHI-9012), and the loading order restarts at 1
    // for the second route.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, PLACA, ORDEM_CARREGAMENTO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
                     "ORDER BY 1"),
              (QStringList{"1001|ABC1234|1", "1002|ABC1234|2", "1003|GHI-9012|1"}));
    // The second route's manifest carries vehicle 12, the one registered as GHI-9012.
    EXPECT_EQ(linhas("SELECT KM_FINAL, VALOR_PEDAGIO, CODIGO_VEICULO FROM ZERIX_VEN.ROMANEIO "
                     "WHERE SEQUENCIAL_ROMANEIO <> 500 ORDER BY SEQUENCIAL_ROMANEIO"),
              (QStringList{"42.7|9.9|10", "12|0|12"}));
}

// One order check: a name for the trace, the order number to put on the first order line, and the
// description expected in the single row.
struct CasoVerificacao {
    const char* nome;
    int pedido;
    const char* mensagem;
};

// A fixture of its own, so that these check tests are instantiated and reported apart from the
// other PathFind tests.
class VerificacoesDoPedido : public ImportacaoPathFind {};

// Each check alone: one row with its message, the route's plate and manifest, nothing stored.
TEST_P(VerificacoesDoPedido, EachFailingCheckGivesOneRowAndStoresNothing) {
    // Orders 2001 and 2002 belong to the other company, 9999 does not exist, 1020 and 1021 are
    // cancelled or rejected, and 1030 and 1031 are already on manifest 500.
    const CasoVerificacao casos[] = {
        {"outra empresa", 2001, "O pedido não é da empresa selecionada."},
        {"pedido inexistente", 9999, "O pedido não é da empresa selecionada."},
        {"já em romaneio", 1030, "O pedido já está vinculado ao romaneio 500."},
        {"cancelado", 1020, "O pedido está cancelado ou reprovado."},
        {"reprovado", 1021, "O pedido está cancelado ou reprovado."},
        // Orders failing several checks report the first one.
        {"cancelado e em romaneio", 1031, "O pedido já está vinculado ao romaneio 500."},
        {"outra empresa, cancelado e em romaneio", 2002, "O pedido não é da empresa selecionada."},
    };
    for (const CasoVerificacao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears the messages of the previous case, so that each case compares only its own.
        interacao.limpa();
        const auto antes = fotografia(banco());
        // The same file name is rewritten for every case. Its first line writes the plate as
        // ABC-1234 while the header says ABC1234, and its second line is the valid order 1002, so
        // the case's order is the only one that can fail.
        const QString caminho = escreve(QStringLiteral("verificacao.txt"),
                                        arquivoCom({cabecalhoPathFind("ABC1234", "1", "10", "0"),
                                                    pedidoPathFind("ABC-1234", "1", "501", QString::number(caso.pedido)),
                                                    pedidoPathFind("ABC1234", "2", "502", "1002")}));
        const ResultadoImportacaoRotas resultado = pathFind(caminho);

        // Inconsistencies end the run with 0. File-level refusals, as in the header and field
        // tests, give -1.
        EXPECT_EQ(resultado.resultado, 0);
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
        ASSERT_EQ(resultado.inconsistencias.size(), 1);
        const InconsistenciaRota& linha = resultado.inconsistencias.first();
        EXPECT_EQ(linha.sequencialPedido, caso.pedido);
        EXPECT_EQ(linha.descricao, QString::fromUtf8(caso.mensagem));
        // The row takes its plate from the header, not from the order line.
        EXPECT_EQ(linha.placa, QStringLiteral("ABC1234")); // the header's plate, not the line's
        EXPECT_EQ(linha.codigoEmpresa, kEmpresa);
        // The row still points at a manifest key even though nothing is stored.
        EXPECT_GT(linha.sequencialRomaneio, 0);
        EXPECT_GT(linha.idInconsistencia, 0);
        EXPECT_TRUE(linha.dataImportacao.isValid());
        esperaSemRastro(antes);
    }
}

// The fixture holds four bad lines on one route, and the rows must come out in the file's order.
TEST_P(VerificacoesDoPedido, ChecksRunInOrderAndARepeatedOrderPointsAtTheNewManifest) {
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_inconsistencias.txt"));

    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    ASSERT_EQ(resultado.inconsistencias.size(), 4);
    // Every row of the run refers to the same manifest, so the first row's key is the one all the
    // others must share.
    const qint64 romaneio = resultado.inconsistencias.first().sequencialRomaneio;
    QStringList obtidas;
    for (const InconsistenciaRota& i : resultado.inconsistencias) {
        obtidas << QStringLiteral("%1|%2|%3|%4").arg(i.sequencialPedido).arg(i.placa, i.descricao).arg(i.sequencialRomaneio);
        EXPECT_EQ(i.sequencialRomaneio, romaneio);
    }
    // The fourth row is order 1001 appearing a second time in the file. It is reported as already
    // on the manifest created earlier in this run, not on 500.
    EXPECT_EQ(obtidas, (QStringList{
                           QStringLiteral("2001|ABC1234|O pedido não é da empresa selecionada.|%1").arg(romaneio),
                           QStringLiteral("1030|ABC1234|O pedido já está vinculado ao romaneio 500.|%1").arg(romaneio),
                           QStringLiteral("1020|ABC1234|O pedido está cancelado ou reprovado.|%1").arg(romaneio),
                           QStringLiteral("1001|ABC1234|O pedido já está vinculado ao romaneio %1.|%1").arg(romaneio),
                       }));
    // Keys are unique and increasing.
    for (int i = 1; i < resultado.inconsistencias.size(); ++i)
        EXPECT_GT(resultado.inconsistencias[i].idInconsistencia, resultado.inconsistencias[i - 1].idInconsistencia);
    esperaSemRastro(antes);
}

// The first route would succeed: it has a toll, coordinates switched on, and a POLY line between
// its orders. The second route's order 1020 is cancelled, and that single failure must undo the
// first route's manifest, links, coordinates and expense.
TEST_P(ImportacaoPathFind, OneFailingOrderRollsBackTheWholeRunIncludingGoodRoutes) {
    ligaPedagio();
    executa("UPDATE ZERIX_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = 1");
    const auto antes = fotografia(banco());
    const QString caminho = escreve(
        QStringLiteral("mistura.txt"),
        arquivoCom({cabecalhoPathFind("ABC1234", "2", "10", "5.00"), pedidoPathFind("ABC1234", "1", "501", "1001"),
                    linhaFixa({{1, QStringLiteral("1")}, {8, QStringLiteral("POLY")}, {17, QStringLiteral("abc")}}),
                    pedidoPathFind("ABC1234", "2", "502", "1002"), cabecalhoPathFind("DEF5678", "1", "10", "0"),
                    pedidoPathFind("DEF5678", "1", "501", "1020")}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    // Only the cancelled order is reported. The POLY line in the first route is not an error.
    EXPECT_EQ(resultado.resultado, 0);
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    EXPECT_EQ(resultado.inconsistencias.first().sequencialPedido, 1020);
    esperaSemRastro(antes);
}

// The fixture's plate ZZZ0000 matches no vehicle.
TEST_P(ImportacaoPathFind, PlateWithoutActiveVehicleCountsEveryOrderAndShowsOneRow) {
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_sem_veiculo.txt"));

    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    // Order 0 marks a row about the route itself rather than about one of its orders.
    EXPECT_EQ(resultado.inconsistencias.first().sequencialPedido, 0);
    EXPECT_EQ(resultado.inconsistencias.first().placa, QStringLiteral("ZZZ0000"));
    EXPECT_EQ(resultado.inconsistencias.first().descricao, QStringLiteral("Veículo não cadastrado."));
    esperaSemRastro(antes);
}

// JKL3456 exists only as an inactive vehicle, so it is treated as unregistered. With a toll of
// 3.20 and an expense type set, the toll step also looks up the vehicle and reports the same
// description a second time.
TEST_P(ImportacaoPathFind, InactiveVehicleIsNotFoundAndTollLookupAddsASecondRow) {
    ligaPedagio();
    const QString caminho = escreve(QStringLiteral("inativo.txt"),
                                    arquivoCom({cabecalhoPathFind("JKL3456", "1", "10", "3.20"),
                                                pedidoPathFind("JKL3456", "1", "501", "1001")}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    EXPECT_EQ(resultado.resultado, 0);
    QStringList descricoes;
    for (const InconsistenciaRota& i : resultado.inconsistencias)
        descricoes << QStringLiteral("%1|%2").arg(i.sequencialPedido).arg(i.descricao);
    EXPECT_EQ(descricoes, (QStringList{"0|Veículo não cadastrado.", "0|Veículo não cadastrado."}));
}

// Regression: a route whose plate matched no vehicle and that had no order line was committed
// as a manifest without vehicle, reported as success.
TEST_P(ImportacaoPathFind, RouteWithoutOrdersAndWithoutVehicleIsAnErrorAndRollsBack) {
    // Sets an expense type, so that the empty route's toll of 4.50 reaches the toll step.
    ligaPedagio();
    const auto antes = fotografia(banco());
    // The second header announces zero deliveries, and the file ends without any order line for
    // it.
    const QString caminho = escreve(QStringLiteral("vazia.txt"),
                                    arquivoCom({cabecalhoPathFind("ABC1234", "1", "10", "0"),
                                                pedidoPathFind("ABC1234", "1", "501", "1001"),
                                                cabecalhoPathFind("ZZZ0000", "0", "0", "4.50")}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    ASSERT_FALSE(resultado.inconsistencias.isEmpty());
    EXPECT_EQ(resultado.inconsistencias.first().descricao, QStringLiteral("Veículo não cadastrado."));
    EXPECT_EQ(resultado.inconsistencias.first().placa, QStringLiteral("ZZZ0000"));
    esperaSemRastro(antes);
}

// Regression: PathFind compared plates without blanks only, so ABC1234 did not find ABC-1234.
TEST_P(ImportacaoPathFind, PlatesMatchWithoutHyphensAndBlanks) {
    // The vehicle is registered as GHI-9012. The header plate must find it whether it is written
    // without separators, with a hyphen or with a blank.
    for (const char* placa : {"GHI9012", "GHI-9012", "GHI 9012"}) {
        SCOPED_TRACE(placa);
        // Unlinks 1001 before each plate, because the previous iteration's import left it on a
        // manifest and it would otherwise be refused as already linked.
        executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1001");
        const QString caminho = escreve(QStringLiteral("placa.txt"),
                                        arquivoCom({cabecalhoPathFind(placa, "1", "10", "0"),
                                                    pedidoPathFind(placa, "1", "501", "1001")}));
        // The file is rewritten under the same name for each plate.
        const ResultadoImportacaoRotas resultado = pathFind(caminho);
        ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
        EXPECT_EQ(numero("SELECT CODIGO_VEICULO FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                         {{":R", romaneioDoPedido(1001)}}),
                  12);
    }
}

// Blank lines carry nothing, wherever they are (a trailing one failed the whole import).
TEST_P(ImportacaoPathFind, BlankLinesAreSkipped) {
    // Blank lines appear before the header, in the middle, between the two orders (one made only
    // of spaces), and two at the end.
    const QString caminho =
        escreve(QStringLiteral("brancos.txt"),
                arquivoCom({QString(), cabecalhoPathFind("ABC1234", "2", "10", "0"), QStringLiteral("   "),
                            pedidoPathFind("ABC1234", "1", "501", "1001"), QString(),
                            pedidoPathFind("ABC1234", "2", "502", "1002"), QString(), QString()}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
    // The blank line between the two orders must not split the route, so both orders share one
    // manifest.
    EXPECT_EQ(romaneioDoPedido(1001), romaneioDoPedido(1002));
}

// A header case: a name for the trace, the raw file bytes, and the message the importer must show.
struct CasoCabecalho {
    const char* nome;
    QByteArray conteudo;
    QString mensagem;
};

// Every case must end with -1, one information message and an unchanged base.
TEST_P(ImportacaoPathFind, FirstLineMustBeA90CharacterHeader) {
    const QString pedido = pedidoPathFind("ABC1234", "1", "501", "1001");
    const QString bom = cabecalhoPathFind("ABC1234", "1", "10", "0");
    // The UTF-16 bytes of the good header are 180 bytes with no line break, so they fail the
    // length check. The HEADE cases keep 90 characters but move or alter HEADER. The order line
    // padded to 90 passes the length check and fails only the HEADER check.
    const CasoCabecalho casos[] = {
        {"89 caracteres", arquivoCom({bom.left(89), pedido}), kCabecalho89},
        {"91 caracteres", arquivoCom({bom + QLatin1Char(' '), pedido}), kCabecalho89},
        {"arquivo vazio", QByteArray(), kCabecalho89},
        {"só uma quebra de linha", QByteArray("\r\n"), kCabecalho89},
        {"UTF-16", QByteArray::fromRawData(reinterpret_cast<const char*>(bom.utf16()), bom.size() * 2), kCabecalho89},
        {"não começa com HEADER", arquivoCom({QStringLiteral("ROTA01") + bom.mid(6), pedido}), kSemHeader},
        {"HEADER depois da coluna 7", arquivoCom({QStringLiteral("  HEADE") + bom.mid(7), pedido}), kSemHeader},
        {"pedido na primeira linha", arquivoCom({pedido.leftJustified(90), bom}), kSemHeader},
    };
    for (const CasoCabecalho& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears the messages left by the previous case.
        interacao.limpa();
        const auto antes = fotografia(banco());
        const ResultadoImportacaoRotas resultado = pathFind(escreve(QStringLiteral("cabecalho.txt"), caso.conteudo));
        // A refused header gives -1 and an information message, not an error.
        EXPECT_EQ(resultado.resultado, -1);
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, caso.mensagem}}));
        esperaSemRastro(antes);
    }
}

// The second header has 94 characters, yet the run succeeds, because only the first line's length
// is checked.
TEST_P(ImportacaoPathFind, HeaderLengthOfLaterRoutesIsNotChecked) {
    const QString caminho = escreve(QStringLiteral("curto.txt"),
                                    arquivoCom({cabecalhoPathFind("ABC1234", "1", "10", "0"),
                                                pedidoPathFind("ABC1234", "1", "501", "1001"),
                                                cabecalhoPathFind("DEF5678", "1", "10", "0") + QStringLiteral("    "),
                                                pedidoPathFind("DEF5678", "1", "501", "1003")}));
    EXPECT_GT(pathFind(caminho).resultado, 0) << interacao.textos().join('\n').toStdString();
}

// A bad line case: a name for the trace, the line placed after a good header, and the error text
// that follows the failure prefix.
struct CasoLinhaRuim {
    const char* nome;
    QString linha;
    QString erro;
};

TEST_P(ImportacaoPathFind, MalformedFieldEndsTheRunWithTheLineAndFieldNamed) {
    const QString cabecalho = cabecalhoPathFind("ABC1234", "1", "10", "0");
    const CasoLinhaRuim casos[] = {
        {"pedido com letra", pedidoPathFind("ABC1234", "1", "501", "10O1"),
         "Linha 2: campo número do pedido inválido: \"10O1\"."},
        {"pedido vazio", pedidoPathFind("ABC1234", "1", "501", ""), "Linha 2: campo número do pedido não informado."},
        {"pedido fracionado", pedidoPathFind("ABC1234", "1", "501", "1001.5"),
         "Linha 2: campo número do pedido inválido: \"1001.5\"."},
        {"ordem com vírgula", pedidoPathFind("ABC1234", "1,5", "501", "1001"),
         "Linha 2: campo ordem de carregamento inválido: \"1,5\"."},
        {"linha curta", QStringLiteral("1      ABC1234   1"), "Linha 2: campo código do cliente não informado."},
        {"cabeçalho sem km", cabecalhoPathFind("ABC1234", "1", "", "0"),
         "Linha 2: campo quilometragem da rota não informado."},
        {"pedágio malformado", cabecalhoPathFind("ABC1234", "1", "10", "1.2.3"),
         "Linha 2: campo valor do pedágio inválido: \"1.2.3\"."},
        {"caractere nulo", QStringLiteral("1      ABC1234") + QChar(0) + QStringLiteral("  1"),
         "Linha 2: caractere nulo encontrado; o arquivo não é um arquivo de texto."},
    };
    // Each case must end with -1, the failure prefix followed by the line's error, and an
    // unchanged base.
    for (const CasoLinhaRuim& caso : casos) {
        SCOPED_TRACE(caso.nome);
        interacao.limpa();
        const auto antes = fotografia(banco());
        const QString caminho = escreve(QStringLiteral("ruim.txt"), arquivoCom({cabecalho, caso.linha}));
        // A malformed field stops the whole run with -1, unlike the check failures, which give 0.
        EXPECT_EQ(pathFind(caminho).resultado, -1);
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemFalhaImportacao + caso.erro}}));
        esperaSemRastro(antes);
    }
}

// The path points inside the test's temporary folder, where no such file is written.
TEST_P(ImportacaoPathFind, MissingFileEndsWithTheReadError) {
    const QString caminho = pasta.filePath(QStringLiteral("nao_existe.txt"));
    EXPECT_EQ(pathFind(caminho).resultado, -1);
    ASSERT_EQ(interacao.mensagens().size(), 1);
    EXPECT_EQ(interacao.mensagens().first().tipo, Tipo::Erro);
    // Only the start of the message is compared; anything the importer appends after the quoted
    // path is not checked.
    EXPECT_TRUE(interacao.mensagens().first().texto.startsWith(
        kMensagemFalhaImportacao + QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(caminho)))
        << interacao.mensagens().first().texto.toStdString();
}

// The first header gets POLY at columns 17-20. The second route has its path on a separate POLY
// line, placed between its header and its order.
TEST_P(ImportacaoPathFind, PolylineLinesAreNeverOrdersAndHeaderWithPolyStoresItsOwnText) {
    // Index 16 is column 17, a blank gap between the plate (8-15) and the delivery count (25-26).
    const QString cabecalhoPoly = cabecalhoPathFind("ABC1234", "1", "10", "0").replace(16, 4, QStringLiteral("POLY"));
    const QString polyline =
        linhaFixa({{1, QStringLiteral("2")}, {8, QStringLiteral("POLY")}, {17, QStringLiteral("_p~iF~ps|U_ulLnnqC")}});
    const QString caminho = escreve(QStringLiteral("poly.txt"),
                                    arquivoCom({cabecalhoPoly, pedidoPathFind("ABC1234", "1", "501", "1001"),
                                                cabecalhoPathFind("DEF5678", "1", "10", "0"), polyline,
                                                pedidoPathFind("DEF5678", "2", "502", "1004")}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();

    // A header marked POLY stores everything from column 17 to the end of the header line as the
    // route's path.
    EXPECT_EQ(valor("SELECT POLYLINE_ROTEIRIZADOR FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{":R", romaneioDoPedido(1001)}})
                  .toString(),
              cabecalhoPoly.mid(16));
    // A separate POLY line stores its text from column 17, which here is just the path.
    EXPECT_EQ(valor("SELECT POLYLINE_ROTEIRIZADOR FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{":R", romaneioDoPedido(1004)}})
                  .toString(),
              QStringLiteral("_p~iF~ps|U_ulLnnqC"));
}

// Regression: an order line whose free text holds "POLY" (a point of interest "POLYCLINICA") was
// taken for a polyline: the order was silently not imported and became the route's path.
TEST_P(ImportacaoPathFind, PolyInTheFreeTextOfAnOrderLineIsStillAnOrder) {
    // The extra text starts after the longitude ends at column 82, so it changes none of the
    // order's fields.
    const QString comPoi = pedidoPathFind("ABC1234", "2", "502", "1002") + QStringLiteral("  POLYCLINICA");
    const QString caminho = escreve(QStringLiteral("poi.txt"),
                                    arquivoCom({cabecalhoPathFind("ABC1234", "2", "10", "0"),
                                                pedidoPathFind("ABC1234", "1", "501", "1001"), comPoi}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(romaneioDoPedido(1002), romaneioDoPedido(1001));
    // The route has no POLY line, so its path must stay null.
    EXPECT_TRUE(valor("SELECT POLYLINE_ROTEIRIZADOR FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                      {{":R", romaneioDoPedido(1001)}})
                    .isNull());
}

TEST_P(ImportacaoPathFind, MonitoredOrderWithPolyInItsPointOfInterestIsStillAnOrder) {
    // The replacement has the same width as the padded POI-B field, so no column of the fixture
    // shifts.
    const QString caminho = escreve(
        QStringLiteral("poi_monitorado.txt"),
        QString::fromLatin1(bytesDe(arquivo("pathfind_monitorado.txt"))).replace(QStringLiteral("POI-B            "),
                                                                                  QStringLiteral("POLYCLINICA      "))
            .toLatin1());
    const ResultadoImportacaoRotas resultado = pathFindMonitorado(caminho);

    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(valor("SELECT ROTA_MONITORAMENTO_POI FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1002").toString(),
              QStringLiteral("POLYCLINICA"));
}

// A line marked POLY before its path whose order fields also read as an order cannot be told
// apart: the run is refused with a row that names the line, instead of losing either.
TEST_P(ImportacaoPathFind, LineThatIsBothPolylineAndOrderRefusesTheRunNamingIt) {
    // The third line is a valid order line whose first four characters are replaced by POLY, so it
    // reads both as a polyline and as order 1002.
    const auto antes = fotografia(banco());
    const QString caminho =
        escreve(QStringLiteral("ambigua.txt"),
                arquivoCom({cabecalhoPathFind("ABC1234", "2", "10", "0"), pedidoPathFind("ABC1234", "1", "501", "1001"),
                            pedidoPathFind("ABC1234", "2", "502", "1002").replace(0, 4, QStringLiteral("POLY"))}));
    const ResultadoImportacaoRotas resultado = pathFind(caminho);

    // The ambiguity is reported as an inconsistency row with 0, not as a file failure with -1.
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    EXPECT_EQ(resultado.inconsistencias.first().descricao,
              QStringLiteral("Linha 3: não é possível distinguir se é uma linha de polyline ou de pedido."));
    EXPECT_EQ(resultado.inconsistencias.first().placa, QStringLiteral("ABC1234"));
    esperaSemRastro(antes);
}

// Turns on coordinate updates for every company's parameters before importing the standard file.
TEST_P(ImportacaoPathFind, CoordinatesGoToTheDeliveryPlaceOrElseToTheLineCustomer) {
    executa("UPDATE ZERIX_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = 1");
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt")).resultado, 0) << interacao.textos().join('\n').toStdString();

    // 1002 has delivery place 900: the place changes, its customer 502 does not. 1001 and 1004 have
    // none (null, 0): customer 501 takes the coordinates of the last of them; 1003 updates 503.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_LOCAL_ENTREGA, LATITUDE, LONGITUDE FROM ZERIX_FIN.LOCAL_ENTREGA"),
              QStringList{"900|-23.561414|-46.655881"});
    // Customer 502 keeps its -2, because order 1002's coordinates went to delivery place 900
    // instead.
    EXPECT_EQ(linhas("SELECT CODIGO_CLIENTE, LATITUDE, LONGITUDE FROM ZERIX_FIN.CLIENTE ORDER BY 1"),
              (QStringList{"501|-22.910000|-43.180000", "502|-2|-2", "503|-22.906847|-43.172896"}));
}

TEST_P(ImportacaoPathFind, CoordinatesStayWhenTheCompanyDoesNotAskForThem) {
    executa("UPDATE ZERIX_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = 0");
    // Only the customer and delivery place tables are compared, since the import still writes its
    // manifests and links.
    const auto antes = fotografia(banco(), {QStringLiteral("ZERIX_FIN.CLIENTE"), QStringLiteral("ZERIX_FIN.LOCAL_ENTREGA")});
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt")).resultado, 0);
    EXPECT_EQ(fotografia(banco(), {QStringLiteral("ZERIX_FIN.CLIENTE"), QStringLiteral("ZERIX_FIN.LOCAL_ENTREGA")}),
              antes);
}

// Sets toll type 40 without approval. The standard file's first route has a toll and its second
// does not.
TEST_P(ImportacaoPathFind, TollBecomesATripExpenseWithItsItem) {
    ligaPedagio();
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_padrao.txt"));
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();

    const qint64 romaneio = romaneioDoPedido(1001);
    // Dates are compared by the server's day, because the expense dates come from the database.
    const QString hoje = DataHoraServidor(banco()).date().toString(Qt::ISODate);
    // Only the first route has a toll (15.50); the second (0) gets no expense.
    const QStringList despesas =
        linhas("SELECT SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, QUANTIDADE_ENTREGA, KM_INICIAL, "
               "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM FROM ZERIX_FRO.LANCAMENTO_DESPESA");
    // Only the first route's toll of 15.50 gives an expense; the second route's toll of 0 gives
    // none.
    ASSERT_EQ(despesas.size(), 1);
    // The control key comes from the database, so it is read from the row's first field and reused
    // in the checks below.
    const QString controle = despesas.first().section('|', 0, 0);
    // The expense row holds vehicle 10, owner 7, 2 deliveries from the header, km from 0 to the
    // route's 123.45, the route's manifest and trip category 3.
    EXPECT_EQ(despesas.first(), QStringLiteral("%1|10|7|2|0|123.45|%2|3").arg(controle).arg(romaneio));
    for (const QString& coluna : {QStringLiteral("DATA_VIAGEM"), QStringLiteral("DATA_FINAL_VIAGEM")})
        EXPECT_EQ(Consulta::lerDataHora(valor(QStringLiteral("SELECT %1 FROM ZERIX_FRO.LANCAMENTO_DESPESA").arg(coluna)))
                      .date()
                      .toString(Qt::ISODate),
                  hoje)
            << coluna.toStdString();

    // The item row holds type 40, the value 15.5, group 4, origin A, supplier 77 and approval A,
    // because type 40 needs no approval here.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, "
                     "CODIGO_FORNECEDOR, SITUACAO_APROVACAO, USUARIO_CRIACAO FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA"),
              QStringList{QStringLiteral("%1|40|15.5|4|A|77|A|%2").arg(controle, UsuarioBanco(banco()))});
    EXPECT_EQ(Consulta::lerDataHora(valor("SELECT DATA_OCORRENCIA FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA"))
                  .date()
                  .toString(Qt::ISODate),
              hoje);
    EXPECT_LE(std::abs(Consulta::lerDataHora(valor("SELECT DATA_CRIACAO FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA"))
                           .secsTo(DataHoraServidor(banco()))),
              60);
}

// With approval required on type 40, the same toll item is stored as pending.
TEST_P(ImportacaoPathFind, TollOfATypeThatNeedsApprovalIsPending) {
    ligaPedagio(1);
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt")).resultado, 0);
    EXPECT_EQ(valor("SELECT SITUACAO_APROVACAO FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA").toString(), "P");
}

TEST_P(ImportacaoPathFind, NoTollExpenseWithoutExpenseTypeOrWithoutToll) {
    ligaPedagio();
    OpcoesImportacaoRotas semTipo;
    // Options of 0 turn the toll expense off even though the parameters point at type 40.
    semTipo.idTipoDespesaPedagio = 0; // the console's field overrides the parameter
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt"), semTipo).resultado, 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_FRO.LANCAMENTO_DESPESA"), 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA"), 0);
}

// A toll configuration problem: a name, the SQL that breaks the configuration, and the route row
// it must produce.
struct CasoPedagio {
    const char* nome;
    const char* preparo;
    QString mensagem;
};

// Each case breaks one part of the toll setup. The import must give one route-level row and store
// nothing.
TEST_P(ImportacaoPathFind, TollProblemsAreRouteRowsAndRollTheRunBack) {
    ligaPedagio();
    const CasoPedagio casos[] = {
        {"sem categoria de viagem", "UPDATE ZERIX_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = NULL",
         QStringLiteral("Não foi configurado a Categoria de Viagem no Parametros de Vendas.")},
        {"sem fornecedor da empresa", "UPDATE ZERIX_VEN.ENTIDADE SET CPF_CNPJ = '0' WHERE ID_ENTIDADE = 60",
         QStringLiteral("Não Existe nenhuma Fornecedor vinculados a Empresa.")},
        {"tipo de despesa inexistente", "DELETE FROM ZERIX_FRO.TIPO_DESPESA",
         QStringLiteral("O tipo de despesa do pedágio 40 não está cadastrado.")},
    };
    for (const CasoPedagio& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Breaks the configuration for this case only; the end of the loop restores it.
        executa(QString::fromUtf8(caso.preparo));
        interacao.limpa();
        const auto antes = fotografia(banco());
        const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_padrao.txt"));
        EXPECT_EQ(resultado.resultado, 0);
        ASSERT_EQ(resultado.inconsistencias.size(), 1);
        EXPECT_EQ(resultado.inconsistencias.first().descricao, caso.mensagem);
        EXPECT_EQ(resultado.inconsistencias.first().sequencialPedido, 0);
        // The row belongs to the first route, the only one with a toll.
        EXPECT_EQ(resultado.inconsistencias.first().placa, QStringLiteral("ABC1234"));
        esperaSemRastro(antes);
        // Back to the working configuration for the next case.
        executa("UPDATE ZERIX_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = 3");
        executa("UPDATE ZERIX_VEN.ENTIDADE SET CPF_CNPJ = '11222333000181' WHERE ID_ENTIDADE = 60");
        // Type 40 is deleted and reinserted, because the third case removes it and inserting it
        // while it still exists would duplicate the key.
        executa("DELETE FROM ZERIX_FRO.TIPO_DESPESA");
        executa("INSERT INTO ZERIX_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, "
                "NECESSITA_APROVACAO) VALUES (40, 'Pedágio', 4, 0)");
    }
}

// A refused insert of the expense or of its item becomes a row with the database's own text; the
// run goes on (on PostgreSQL too, where a failed statement would otherwise poison the transaction).
TEST_P(ImportacaoPathFind, ExpenseInsertRefusedByTheDatabaseBecomesARowWithItsMessage) {
    // Each case stores a row with key 1 beforehand, so the expense or item insert fails in the
    // database rather than in the importer's checks.
    ligaPedagio();
    struct Caso {
        const char* nome;
        const char* ocupaChave; // takes the key the sequence hands out next
    };
    const Caso casos[] = {
        {"despesa", "INSERT INTO ZERIX_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE) VALUES (1)"},
        {"item", "INSERT INTO ZERIX_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE) "
                 "VALUES (1, 999)"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Items are removed before their expenses, so each case starts from empty tables plus its
        // single blocking row.
        executa("DELETE FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA");
        executa("DELETE FROM ZERIX_FRO.LANCAMENTO_DESPESA");
        executa(QString::fromUtf8(caso.ocupaChave));
        interacao.limpa();
        // The snapshot is taken after the blocking row is inserted, so that row counts as the
        // base's prior state.
        const auto antes = fotografia(banco());
        const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_padrao.txt"));

        EXPECT_EQ(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
        EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
        ASSERT_EQ(resultado.inconsistencias.size(), 1);
        const InconsistenciaRota& linha = resultado.inconsistencias.first();
        EXPECT_EQ(linha.sequencialPedido, 0);
        EXPECT_EQ(linha.placa, QStringLiteral("ABC1234"));
        // The description must be the database's own error text. It is not empty and does not
        // start like the importer's own messages, which begin with "Não".
        EXPECT_FALSE(linha.descricao.isEmpty());
        EXPECT_FALSE(linha.descricao.startsWith(QStringLiteral("Não")));
        esperaSemRastro(antes);
    }
}

// What an import stores is what the host's undo takes back.
TEST_P(ImportacaoPathFind, UndoOfAnImportLeavesTheRouteTablesAsBefore) {
    // Compares the route and expense tables plus every order's manifest link. These are what the
    // undo procedure must restore.
    ligaPedagio();
    const QStringList tabelas{QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR"),
                              QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
                              QStringLiteral("ZERIX_VEN.ROMANEIO"), QStringLiteral("ZERIX_FRO.LANCAMENTO_DESPESA"),
                              QStringLiteral("ZERIX_FRO.ITEM_LANCAMENTO_DESPESA")};
    const auto antes = fotografia(banco(), tabelas);
    const QStringList vinculosAntes = linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO ORDER BY 1");
    const ResultadoImportacaoRotas resultado = pathFind(arquivo("pathfind_padrao.txt"));
    ASSERT_GT(resultado.resultado, 0);

    // The call is built through the database's dialect so that the same procedure call runs on
    // each supported database. The return key from the import is bound as its parameter.
    executa(banco().dialeto().chamaProcedimento(QStringLiteral("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS"),
                                                QStringLiteral(":ID")),
            {{":ID", resultado.resultado}});
    EXPECT_EQ(fotografia(banco(), tabelas), antes);
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO ORDER BY 1"), vinculosAntes);
}

// The fixture's last order has an idRoute that differs from its route's. That ends the run with -1
// and a message of its own instead of a row.
TEST_P(ImportacaoPathFind, IdRouteOfTheLastOrderDifferingEndsWithItsOwnMessage) {
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas resultado = pathFindMonitorado(arquivo("pathfind_monitorado_idroute_ultimo.txt"));
    EXPECT_EQ(resultado.resultado, -1);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemIdRoute}}));
    esperaSemRastro(antes);
}

// The same mismatch on an order in the middle of the route becomes an ordinary inconsistency row,
// and the result is 0.
TEST_P(ImportacaoPathFind, IdRouteDifferingInTheMiddleShowsTheInconsistencyOutcome) {
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas resultado = pathFindMonitorado(arquivo("pathfind_monitorado_idroute_meio.txt"));
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    // The window says why: the order whose idRoute differs from its route's.
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    EXPECT_EQ(resultado.inconsistencias.first().sequencialPedido, 1002);
    EXPECT_EQ(resultado.inconsistencias.first().descricao,
              QStringLiteral("O idRoute 00000000-dead-beef-0000 do pedido difere do idRoute "
                             "5f1c2a9e-77aa-4c1e-9d01 da rota."));
    esperaSemRastro(antes);
}

// With no default freight in the parameters, every new manifest gets freight mode 0.
TEST_P(ImportacaoPathFind, FreightModeComesFromTheParametersOrIsZero) {
    executa("UPDATE ZERIX_VEN.PARAMETROS SET FRETE_PADRAO = NULL");
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt")).resultado, 0);
    EXPECT_EQ(linhas("SELECT DISTINCT CODIGO_MODALIDADE_FRETE FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500"),
              QStringList{"0"});
}

// The first import links all four orders, so a second run of the same file refuses each of them
// and stores nothing.
TEST_P(ImportacaoPathFind, SecondImportOfTheSameFileRefusesEveryOrder) {
    ASSERT_GT(pathFind(arquivo("pathfind_padrao.txt")).resultado, 0);
    interacao.limpa();
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas segunda = pathFind(arquivo("pathfind_padrao.txt"));
    EXPECT_EQ(segunda.resultado, 0);
    EXPECT_EQ(segunda.inconsistencias.size(), 4);
    esperaSemRastro(antes);
}

// The demo base, as "zerix init --demo" creates it: the whole route loop runs on it and every
// screen of the loop has something to show.
class BaseDemo : public TesteComBase {
protected:
    // Fails setup if the temporary folder could not be made, then fills the test base with the
    // demo data.
    void SetUp() override {
        TesteComBase::SetUp();
        ASSERT_TRUE(pasta.isValid());
        criaDadosDemo(banco());
    }
    // Binds the named parameters, runs the query, and returns the first column of the first row.
    // It returns an invalid QVariant when the query has no rows.
    QVariant primeiro(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {}) {
        Consulta consulta(banco(), sql);
        for (const auto& [nome, valor] : parametros)
            consulta.vincula(nome, valor);
        consulta.executa();
        return consulta.proxima() ? consulta.valor(0) : QVariant();
    }
    InteracaoRoteirizada interacao;
    QTemporaryDir pasta;
};

// The demo company the PathFind import runs for in the test below.
constexpr int kEmpresaPathFindDemo = 3;

// Regression: the demo's PathFind company had a toll expense type but no supplier of its own (nor a
// trip category), so every route with a toll failed with "Não Existe nenhuma Fornecedor vinculados
// a Empresa.".
TEST_P(BaseDemo, PathFindRouteWithATollImportsOnTheDemoBase) {
    // Takes the plate of the lowest-coded active vehicle.
    const QString placa =
        primeiro("SELECT NUMERO_PLACA FROM ZERIX_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' ORDER BY CODIGO_EQUIPAMENTO")
            .toString();
    // A pending order is one that is not cancelled, is on no manifest and has no integration row.
    const QString sqlPendente = QStringLiteral(
        "SELECT P.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = :E AND P.SITUACAO <> 'C' "
        "AND P.SEQUENCIAL_ROMANEIO IS NULL AND NOT EXISTS (SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO I "
        "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) ORDER BY P.SEQUENCIAL_PEDIDO");
    // If no pending order exists, the invalid QVariant converts to 0 and the ASSERT_GT below stops
    // the test.
    const qint64 pedido = primeiro(sqlPendente, {{":E", kEmpresaPathFindDemo}}).toLongLong();
    const qint64 cliente =
        primeiro("SELECT CODIGO_CLIENTE FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{":P", pedido}}).toLongLong();
    ASSERT_FALSE(placa.isEmpty());
    ASSERT_GT(pedido, 0);
    // Writes the file directly, because this fixture does not have the escreve helper of the
    // import fixture.
    const QString caminho = pasta.filePath(QStringLiteral("rota_demo.txt"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // A route with a toll of 12.50 and one order, so that the toll path that needs the company's
    // supplier and trip category is exercised.
    arquivo.write(arquivoCom({cabecalhoPathFind(placa, "1", "87.5", "12.50"),
                              pedidoPathFind(placa, "1", QString::number(cliente), QString::number(pedido))}));
    arquivo.close();

    // A progress object that does nothing, since this test does not follow progress.
    ProgressoMudo progresso;
    const ResultadoImportacaoRotas resultado =
        importaRotasPathFind(banco(), kEmpresaPathFindDemo, caminho, interacao, progresso);

    EXPECT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
    // Joins the expense item back to the manifest of this run's return, so expenses already in the
    // demo data are not counted.
    EXPECT_EQ(primeiro("SELECT COUNT(*) FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA I JOIN ZERIX_FRO.LANCAMENTO_DESPESA D "
                       "ON D.SEQUENCIAL_CONTROLE = I.SEQUENCIAL_CONTROLE JOIN ZERIX_VEN.ROMANEIO R "
                       "ON R.SEQUENCIAL_ROMANEIO = D.SEQUENCIAL_ROMANEIO WHERE R.ID_RETORNO_ROTEIRIZADOR = :R",
                       {{":R", resultado.resultado}})
                  .toInt(),
              1);
}

// Regression: no company had an imported route, no pending or blocked order a manifest and no
// sent order was routed ('R'): the "Roteirizados" tab, its details and the red rows were empty.
TEST_P(BaseDemo, EveryRoutingCompanyHasImportedRoutesAndEveryColourRuleARow) {
    // For each routing company, the demo must have at least two returns, eight routed orders on
    // their return's manifests, a routed 'R' order, an order on a manifest with no integration
    // row, and a blocked order on a manifest.
    for (const int empresa : {2, 3, 4, 5}) {
        SCOPED_TRACE(empresa);
        // The same parameter binding serves every query of this company.
        const std::initializer_list<std::pair<QString, QVariant>> e{{":E", empresa}};
        EXPECT_GE(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE CODIGO_EMPRESA = :E", e).toInt(), 2);
        // Details: manifests of the returns, each with its routed orders on it.
        EXPECT_GE(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP JOIN ZERIX_VEN.PEDIDO P "
                           "ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO JOIN ZERIX_VEN.ROMANEIO R "
                           "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                           "AND R.ID_RETORNO_ROTEIRIZADOR = RP.ID_RETORNO_ROTEIRIZADOR WHERE RP.CODIGO_EMPRESA = :E",
                           e)
                      .toInt(),
                  8);
        // Sent list: routed orders ('R', red).
        EXPECT_GT(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO P JOIN ZERIX_VEN.PEDIDO_INTEGRACAO I "
                           "ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO WHERE P.CODIGO_EMPRESA = :E AND P.SITUACAO = 'R'",
                           e)
                      .toInt(),
                  0);
        // Pending and blocked lists: orders on a manifest.
        EXPECT_GT(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = :E "
                           "AND P.SEQUENCIAL_ROMANEIO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                           "ZERIX_VEN.PEDIDO_INTEGRACAO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)",
                           e)
                      .toInt(),
                  0);
        // Blocked orders are those with SITUACAO_SINTEGRA 'B'.
        EXPECT_GT(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE CODIGO_EMPRESA = :E "
                           "AND SITUACAO_SINTEGRA = 'B' AND SEQUENCIAL_ROMANEIO IS NOT NULL",
                           e)
                      .toInt(),
                  0);
    }
    // The file layouts keep the returned file; their manifests are cross docked or loading.
    for (const int empresa : {3, 5}) {
        SCOPED_TRACE(empresa);
        const std::initializer_list<std::pair<QString, QVariant>> e{{":E", empresa}};
        EXPECT_GE(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE CODIGO_EMPRESA = :E "
                           "AND ARQUIVO IS NOT NULL",
                           e)
                      .toInt(),
                  2);
        EXPECT_EQ(primeiro("SELECT ROTEIRIZACAO_CROSSDOCKING FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E", e)
                      .toInt(),
                  1);
        EXPECT_GT(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE CODIGO_EMPRESA = :E AND CROSS_DOCKING = 1", e)
                      .toInt(),
                  0);
        EXPECT_GT(primeiro("SELECT COUNT(*) FROM ZERIX_VEN.ITEM_PEDIDO_LOTE L JOIN ZERIX_VEN.ITEM_PEDIDO IT "
                           "ON IT.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO JOIN ZERIX_VEN.PEDIDO P "
                           "ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO WHERE P.CODIGO_EMPRESA = :E",
                           e)
                      .toInt(),
                  0);
    }
    // The stored PathFind file is one the importer reads.
    const QByteArray guardado = primeiro("SELECT ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE CODIGO_EMPRESA = 3 "
                                         "ORDER BY ID_RETORNO_ROTEIRIZADOR")
                                    .toByteArray();
    // The first stored return of company 3 must parse in the standard PathFind layout without
    // throwing.
    EXPECT_NO_THROW(zerix::rotas::leArquivoPathFind(guardado, zerix::rotas::LayoutPathFind::Padrao));
}

// Each parameterized suite is instantiated through the project's macro, once per database
// parameter it supplies.
ZERIX_EM_TODOS_OS_BANCOS(ImportacaoPathFind);
ZERIX_EM_TODOS_OS_BANCOS(VerificacoesDoPedido);
ZERIX_EM_TODOS_OS_BANCOS(BaseDemo);

} // namespace
