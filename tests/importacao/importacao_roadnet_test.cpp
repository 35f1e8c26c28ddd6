// Roadnet route import on a real base: route changes, km with a decimal comma, dates, plates
// compared without "-" and blanks, loading and delivery positions, and bad files.
#include "tests/importacao/BaseImportacao.h"

#include "platform/Erro.h"
#include "plugin/U_Rotinas.h"
#include "routing/RotaRomaneio.h"

using namespace dados_importacao;
using zerix::rotas::kMensagemFalhaImportacao;
using zerix::rotas::kMensagemImportado;
using zerix::rotas::kMensagemInconsistencias;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagens = QList<InteracaoRoteirizada::Mensagem>;

namespace {

// Adds two helpers to TesteImportacao: one compares the tables against an earlier snapshot, the
// other imports bytes written inline instead of a fixture file.
class ImportacaoRoadnet : public TesteImportacao {
protected:
    // Only tables present in the earlier snapshot are compared. The table name goes into the
    // failure message so a stray row points to its table.
    void esperaSemRastro(const std::map<QString, QStringList>& antes) {
        const auto depois = fotografia(banco());
        for (const auto& [tabela, linhasAntes] : antes)
            EXPECT_EQ(depois.at(tabela), linhasAntes) << tabela.toStdString();
    }
    // Every inline import uses the file name roadnet.txt, which is also the NOME_ARQUIVO the
    // import records.
    ResultadoImportacaoRotas importa(const QByteArray& conteudo) {
        return roadnet(escreve(QStringLiteral("roadnet.txt"), conteudo));
    }
};

// On success resultado.resultado is positive. That same value appears as ID_RETORNO_ROTEIRIZADOR
// on the manifests and on the per-order return rows.
TEST_P(ImportacaoRoadnet, CleanFileOpensAManifestAtEveryRouteChange) {
    const ResultadoImportacaoRotas resultado = roadnet(arquivo("roadnet.txt"));
    // The interaction texts are printed on failure so a rejected fixture shows why.
    ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));

    // Route 7, route 8, route 7 again: three manifests, in file order. The km of a route is its
    // first line's (101,5 with a decimal comma), the toll is 0.
    const QString usuario = UsuarioBanco(banco());
    // The row with key 500 is filtered out. Ordering by key makes the list follow creation order,
    // which the test expects to be file order.
    const QStringList romaneios =
        linhas("SELECT SEQUENCIAL_ROMANEIO, CODIGO_VEICULO, KM_FINAL, VALOR_PEDAGIO, TIPO_TRANSPORTE, FRETE, "
               "CODIGO_MODALIDADE_FRETE, USUARIO_VISTO, POLYLINE_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR "
               "FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500 ORDER BY SEQUENCIAL_ROMANEIO");
    ASSERT_EQ(romaneios.size(), 3);
    // Keys are generated, so each row drops its first field before comparing, e.g.
    // "42|12|101.5|0|..." becomes "12|101.5|0|...".
    QStringList semChave;
    for (const QString& r : romaneios)
        semChave << r.section('|', 1);
    // 101,5 in the file is stored as 101.5. <nulo> marks the NULL polyline. Each vehicle code must
    // agree with the plate written on that manifest's orders below.
    EXPECT_EQ(semChave, (QStringList{QStringLiteral("12|101.5|0|PR|E|1|%1|<nulo>|%2").arg(usuario).arg(resultado.resultado),
                                     QStringLiteral("11|33.25|0|PR|E|1|%1|<nulo>|%2").arg(usuario).arg(resultado.resultado),
                                     QStringLiteral("10|12|0|PR|E|1|%1|<nulo>|%2").arg(usuario).arg(resultado.resultado)}));
    // The keys are kept to tie each order to its manifest in the next check.
    const QString r1 = romaneios[0].section('|', 0, 0);
    const QString r2 = romaneios[1].section('|', 0, 0);
    const QString r3 = romaneios[2].section('|', 0, 0);

    // Loading and delivery positions from field 3; loading renumbered per manifest.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA, "
                     "ROTA_MONITORAMENTO_ID FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO BETWEEN 1001 AND 1004 "
                     "ORDER BY 1"),
              (QStringList{QStringLiteral("1001|%1|2|2|id-antigo").arg(r1), QStringLiteral("1002|%1|1|1|<nulo>").arg(r1),
                           QStringLiteral("1003|%1|1|1|<nulo>").arg(r2), QStringLiteral("1004|%1|1|1|<nulo>").arg(r3)}));
    // Per-order return rows keep the plate as spelled in the file ("DEF-5678", "ABC 1234"), even
    // though vehicle matching ignores hyphens and blanks.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL_PEDIDO, PLACA, ORDEM_CARREGAMENTO, ID_RETORNO_ROTEIRIZADOR "
                     "FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1"),
              (QStringList{QStringLiteral("1001|GHI9012|2|%1").arg(resultado.resultado),
                           QStringLiteral("1002|GHI9012|1|%1").arg(resultado.resultado),
                           QStringLiteral("1003|DEF-5678|1|%1").arg(resultado.resultado),
                           QStringLiteral("1004|ABC 1234|1|%1").arg(resultado.resultado)}));
    // Exactly one return row is written per imported file, with status F, and it must hold the
    // file's bytes.
    EXPECT_EQ(linhas("SELECT NOME_ARQUIVO, SITUACAO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR"), QStringList{"roadnet.txt|F"});
    EXPECT_FALSE(valor("SELECT ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR").toByteArray().isEmpty());
}

TEST_P(ImportacaoRoadnet, PlatesMatchWithoutHyphensAndBlanks) {
    for (const char* placa : {"GHI9012", "GHI-9012", "GHI 9012", " G H I - 9 0 1 2 "}) {
        SCOPED_TRACE(placa);
        interacao.limpa();
        // Order 1001 is detached before each attempt so every plate spelling starts from the same
        // unassigned order.
        executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1001");
        const ResultadoImportacaoRotas resultado =
            importa(QByteArray(placa) + ";10;1;2024-03-15;1001;1\r\n");
        ASSERT_GT(resultado.resultado, 0) << interacao.textos().join('\n').toStdString();
        // The nested query follows order 1001 to whatever manifest it landed on, so the generated
        // key need not be known.
        EXPECT_EQ(numero("SELECT CODIGO_VEICULO FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = "
                         "(SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001)"),
                  kVeiculoGhi);
    }
}

TEST_P(ImportacaoRoadnet, UnknownPlateGivesOneRowAndCountsEveryOrder) {
    const auto antes = fotografia(banco());
    // A 200-character plate checks that an unknown plate is reported in full in the inconsistency.
    const QByteArray placaLonga(200, 'X');
    const ResultadoImportacaoRotas resultado =
        importa(placaLonga + ";10;1;2024-03-15;1001;1\r\n" + placaLonga + ";10;2;2024-03-15;1002;1\r\n");
    // 0 rather than -1: inconsistencies are reported with kMensagemInconsistencias. -1 is kept for
    // malformed files, as the field-rule cases show.
    EXPECT_EQ(resultado.resultado, 0);
    EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemInconsistencias}}));
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    EXPECT_EQ(resultado.inconsistencias.first().descricao, QStringLiteral("Veículo não cadastrado."));
    EXPECT_EQ(resultado.inconsistencias.first().placa, QString::fromLatin1(placaLonga));
    esperaSemRastro(antes);
}

// Both lines resolve to the same vehicle once the hyphen is ignored. Yet the inconsistency for
// order 1020 must carry its own line's spelling, GHI-9012.
TEST_P(ImportacaoRoadnet, OrderChecksUseTheLinePlate) {
    const auto antes = fotografia(banco());
    const ResultadoImportacaoRotas resultado =
        importa("GHI9012;10;1;2024-03-15;1001;1\r\nGHI-9012;10;2;2024-03-15;1020;1\r\n");
    EXPECT_EQ(resultado.resultado, 0);
    ASSERT_EQ(resultado.inconsistencias.size(), 1);
    EXPECT_EQ(resultado.inconsistencias.first().placa, QStringLiteral("GHI-9012"));
    EXPECT_EQ(resultado.inconsistencias.first().descricao, QStringLiteral("O pedido está cancelado ou reprovado."));
    esperaSemRastro(antes);
}

// One file-content case. An empty erro means the file must import; otherwise erro is the text
// appended to kMensagemFalhaImportacao.
struct CasoRoadnet {
    const char* nome;
    QByteArray conteudo;
    QString erro; // empty: imported
};

TEST_P(ImportacaoRoadnet, FieldRulesKmCommaPositionPointDatesAndMissingFields) {
    // Outcomes these cases pin down: 12,5 is accepted but 1.234,5 and 1e999 are not. 2024-02-29
    // passes, while 02-30, month 13, year 0 and slashed dates fail. Errors name the 1-based line
    // and the field. Blank or whitespace-only lines are skipped, and a file with nothing else
    // counts as empty.
    const CasoRoadnet casos[] = {
        {"km com vírgula", "GHI9012;12,5;1;2024-03-15;1001;1\r\n", {}},
        {"data de ano bissexto", "GHI9012;12;1;2024-02-29;1001;1\r\n", {}},
        {"rota zero na primeira linha", "GHI9012;12;1;2024-02-29;1001;0\r\n", {}},
        {"sem quebra no fim", "GHI9012;12;1;2024-03-15;1001;1", {}},
        {"posição com vírgula", "GHI9012;12;1,5;2024-03-15;1001;1\r\n",
         QStringLiteral("Linha 1: campo posição do pedido na rota inválido: \"1,5\".")},
        {"30 de fevereiro", "GHI9012;12;1;2024-02-30;1001;1\r\n",
         QStringLiteral("Linha 1: campo data inválido: \"2024-02-30\".")},
        {"mês 13", "GHI9012;12;1;2024-13-01;1001;1\r\n", QStringLiteral("Linha 1: campo data inválido: \"2024-13-01\".")},
        {"data com barras", "GHI9012;12;1;15/03/2024;1001;1\r\n",
         QStringLiteral("Linha 1: campo data inválido: \"15/03/2024\".")},
        {"ano zero", "GHI9012;12;1;0-03-15;1001;1\r\n", QStringLiteral("Linha 1: campo data inválido: \"0-03-15\".")},
        {"faltam campos", "GHI9012;12;1;2024-03-15\r\n", QStringLiteral("Linha 1: campo número do pedido não informado.")},
        {"km vazio", "GHI9012;;1;2024-03-15;1001;1\r\n", QStringLiteral("Linha 1: campo quilometragem da rota não informado.")},
        {"km 1.234,5", "GHI9012;1.234,5;1;2024-03-15;1001;1\r\n",
         QStringLiteral("Linha 1: campo quilometragem da rota inválido: \"1.234,5\".")},
        {"rota com letra", "GHI9012;12;1;2024-03-15;1001;R1\r\n",
         QStringLiteral("Linha 1: campo número da rota inválido: \"R1\".")},
        // Blank lines carry nothing: skipped, wherever they are.
        {"linha em branco no meio", "GHI9012;12;1;2024-03-15;1001;1\r\n\r\nGHI9012;12;1;2024-03-15;1002;1\r\n", {}},
        {"linhas em branco no fim", "GHI9012;12;1;2024-03-15;1001;1\r\n  \r\n\r\n", {}},
        {"linha em branco no início", "\r\nGHI9012;12;1;2024-03-15;1001;1\r\n", {}},
        {"arquivo vazio", "", QStringLiteral("O arquivo está vazio.")},
        {"só linhas em branco", "\r\n \r\n", QStringLiteral("O arquivo está vazio.")},
        {"binário", QByteArray("\x00\x01\xff\xfe;\x00;\r\n", 9),
         QStringLiteral("Linha 1: caractere nulo encontrado; o arquivo não é um arquivo de texto.")},
        {"número enorme", "GHI9012;1e999;1;2024-03-15;1001;1\r\n",
         QStringLiteral("Linha 1: campo quilometragem da rota inválido: \"1e999\".")},
    };
    for (const CasoRoadnet& caso : casos) {
        SCOPED_TRACE(caso.nome);
        interacao.limpa();
        // Both orders used by the cases are detached so each case runs against the same starting
        // rows.
        executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO IN (1001, 1002)");
        // The snapshot is taken after the reset, so only changes made by the import itself are
        // compared.
        const auto antes = fotografia(banco());
        const ResultadoImportacaoRotas resultado = importa(caso.conteudo);
        if (caso.erro.isEmpty()) {
            EXPECT_GT(resultado.resultado, 0);
            EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Informacao, kMensagemImportado}}));
        } else {
            // -1 marks a rejected file. The check that follows makes sure nothing from it reached
            // any table.
            EXPECT_EQ(resultado.resultado, -1);
            EXPECT_EQ(interacao.mensagens(), (Mensagens{{Tipo::Erro, kMensagemFalhaImportacao + caso.erro}}));
            esperaSemRastro(antes);
        }
    }
}

TEST_P(ImportacaoRoadnet, KmIsTakenWithItsDecimalComma) {
    ASSERT_GT(importa("GHI9012;12,75;1;2024-03-15;1001;1\r\n").resultado, 0);
    // 12.75 is exactly representable as a double, so an exact comparison is meaningful here.
    EXPECT_EQ(numero("SELECT KM_FINAL FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO <> 500"), 12.75);
}

// A missing file throws Erro to the caller instead of returning -1, and no message is shown to the
// user.
TEST_P(ImportacaoRoadnet, UnreadableFileIsTheCallersError) {
    const auto antes = fotografia(banco());
    ProgressoMudo progresso;
    EXPECT_THROW(importaRotasRoadnet(banco(), kEmpresa, pasta.filePath(QStringLiteral("nao_existe.txt")), interacao,
                                     progresso),
                 Erro);
    EXPECT_TRUE(interacao.mensagens().isEmpty());
    esperaSemRastro(antes);
}

TEST_P(ImportacaoRoadnet, LongFileWithABadLastLineLeavesNothing) {
    QByteArray conteudo;
    // Reserves about 40 bytes per line for 100000 lines, so appending does not reallocate
    // repeatedly.
    conteudo.reserve(100000 * 40);
    for (int i = 1; i < 100000; ++i)
        conteudo += "GHI9012;12;" + QByteArray::number(i) + ";2024-03-15;1001;1\r\n";
    conteudo += "GHI9012;12;1;2024-03-15;pedido;1\r\n";
    const auto antes = fotografia(banco());
    EXPECT_EQ(importa(conteudo).resultado, -1);
    EXPECT_EQ(interacao.mensagens(),
              (Mensagens{{Tipo::Erro, kMensagemFalhaImportacao +
                                          QStringLiteral("Linha 100000: campo número do pedido inválido: \"pedido\".")}}));
    // A rejection after 99999 valid lines must still leave every table as it was, so the import
    // cannot have written anything line by line.
    esperaSemRastro(antes);
}

TEST_P(ImportacaoRoadnet, Utf8FileWithByteOrderMarkReadsItsFirstPlate) {
    // EF BB BF is the UTF-8 byte order mark. The stored plate must come out as GHI9012, without
    // that mark.
    ASSERT_GT(importa("\xEF\xBB\xBFGHI9012;12;1;2024-03-15;1001;1\r\n").resultado, 0)
        << interacao.textos().join('\n').toStdString();
    EXPECT_EQ(valor("SELECT PLACA FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO").toString(), QStringLiteral("GHI9012"));
}

ZERIX_EM_TODOS_OS_BANCOS(ImportacaoRoadnet);

} // namespace
