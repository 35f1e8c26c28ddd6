// Reading of the gateway's registration reply: tags by plain search, entity references, the
// several-registrations walk, exception texts. No database, no network.
#include "registry/LeituraCadastro.h"
#include "tests/registry/Impressao.h"

#include <gtest/gtest.h>

namespace {

// One case: the tag name without brackets, the input text, and the expected content.
struct CasoTag {
    const char *tag;
    const char *xml;
    const char *esperado;
};

class GetValueTagCasos : public ::testing::TestWithParam<CasoTag> {};

// GetValueTag takes the tag first and the text second. The content runs from the end of the first
// exact "<tag>" to the first "</tag>" found after it.
TEST_P(GetValueTagCasos, TextoEntreAPrimeiraAberturaEOPrimeiroFechamento) {
    const CasoTag &caso = GetParam();
    EXPECT_EQ(GetValueTag(QString::fromUtf8(caso.tag), QString::fromUtf8(caso.xml)),
              QString::fromUtf8(caso.esperado));
}

// Traced examples. "</cStat><cStat>112</cStat>" gives 112 because the closing search starts after
// the opening. "<cStat versao=...>" and "<nfe:cStat>" give "" because only the exact "<cStat>"
// opens. The nested infCad case stops at the first closing, leaving "<infCad>x".
INSTANTIATE_TEST_SUITE_P(
    Leitura, GetValueTagCasos,
    ::testing::Values(CasoTag{"cStat", "<a><cStat>111</cStat></a>", "111"},
                      CasoTag{"cStat", "<cStat>111</cStat><cStat>259</cStat>",
                              "111"},                     // first occurrence wins
                      CasoTag{"cStat", "<cStat>111", ""}, // opening without closing
                      CasoTag{"cStat", "111</cStat>", ""},
                      CasoTag{"cStat", "</cStat><cStat>112</cStat>", "112"},   // closing before opening
                      CasoTag{"cStat", "<cStat versao=\"1\">111</cStat>", ""}, // attributes: not recognised
                      CasoTag{"cStat", "<nfe:cStat>111</nfe:cStat>", ""},      // prefixes: not recognised
                      CasoTag{"xNome", "<xNome></xNome>", ""},
                      CasoTag{"infCad", "<infCad><infCad>x</infCad></infCad>", "<infCad>x"}, // nested oddly
                      CasoTag{"IE", "", ""}));

struct CasoEntidade {
    const char *texto;
    const char *esperado;
};

class DecodificaEntidadesCasos : public ::testing::TestWithParam<CasoEntidade> {};

// Each valid entity reference becomes its character in one left-to-right pass. Anything not
// recognised is copied unchanged.
TEST_P(DecodificaEntidadesCasos, ReferenciasValidasViramCaracteresAsOutrasFicam) {
    EXPECT_EQ(DecodificaEntidades(QString::fromUtf8(GetParam().texto)),
              QString::fromUtf8(GetParam().esperado));
}

// Covered forms: named references (including accented letters, and &nbsp; as U+00A0), decimal, and
// hex with x or X. A code point above U+FFFF becomes a single character. Left verbatim: 1114112
// (one past the top code point), a surrogate, zero, empty hex, an overflowing digit run, unknown
// names, a missing semicolon, a lone &, and "12a".
INSTANTIATE_TEST_SUITE_P(
    Leitura, DecodificaEntidadesCasos,
    ::testing::Values(CasoEntidade{"A &amp; B", "A & B"},
                      CasoEntidade{"&lt;x&gt; &quot;y&quot; &apos;z&apos;", "<x> \"y\" 'z'"},
                      CasoEntidade{"S&atilde;o Jo&atilde;o &Ccedil;&Atilde;", "São João ÇÃ"},
                      CasoEntidade{"Caf&eacute;&nbsp;Bar", "Café\u00a0Bar"},
                      CasoEntidade{"Jos&#233; &#xE9;&#XC9;", "José éÉ"},
                      CasoEntidade{"&#128512;", "\U0001F600"},
                      CasoEntidade{"&amp;amp;", "&amp;"}, // decoded once, not rescanned
                      CasoEntidade{"&#1114112; &#xD800; &#0; &#x;",
                                   "&#1114112; &#xD800; &#0; &#x;"}, // out of range
                      CasoEntidade{"&#99999999999999999999;", "&#99999999999999999999;"},
                      CasoEntidade{"&naoexiste; &amp &; & x", "&naoexiste; &amp &; & x"},
                      CasoEntidade{"&#12a;", "&#12a;"}, CasoEntidade{"fim &", "fim &"}));

// The markers are removed whatever their case, and the separators "|" and ";" become spaces that
// collapse: "EspdManNFeException|EXCEPTION;Usuário inválido; exception|fim" gives "Usuário
// inválido fim". A plain lowercase "exception" inside a normal reply does not make it a gateway
// exception.
TEST(LeituraCadastro, ExcecaoDoGatewayPerdeMarcadoresESeparadoresSemDistinguirCaixa) {
    const QString texto = QStringLiteral("EspdManNFeException|EXCEPTION;Usuário inválido; exception|fim");
    EXPECT_TRUE(EhExcecaoGateway(texto));
    EXPECT_EQ(TextoExcecaoGateway(texto), QStringLiteral("Usuário inválido fim"));
    EXPECT_FALSE(EhExcecaoGateway(QStringLiteral("<cStat>111</cStat> exception em minúsculas")));
}

// InsereHifenCep puts the hyphen after the fifth character. A shorter value gets it appended
// ("123" gives "123-"), and an empty one stays empty.
TEST(LeituraCadastro, CepSoComDigitosEHifenAntesDoSextoCaractere) {
    EXPECT_EQ(SoDigitos(QStringLiteral("01.310-100")), QStringLiteral("01310100"));
    EXPECT_EQ(InsereHifenCep(QStringLiteral("01310100")), QStringLiteral("01310-100"));
    EXPECT_EQ(InsereHifenCep(QString()), QString());
    EXPECT_EQ(InsereHifenCep(QStringLiteral("123")), QStringLiteral("123-"));
}

// A single registration (cStat 111) whose xMun is "-". This forces the city to come from the
// municipality-code callback. The names carry named and numeric entities to be decoded.
const QString kUmCadastro = QStringLiteral(
    "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo>"
    "<UF>SP</UF><infCad><IE>110042490114</IE><CNPJ>12345678000195</CNPJ><UF>SP</UF><cSit>1</cSit>"
    "<xNome>P&amp;G COM&Eacute;RCIO LTDA</xNome><xFant>P&#38;G</xFant><xRegApur>NORMAL</xRegApur>"
    "<CNAE>4639701</CNAE><ender><xLgr>RUA DAS FLORES</xLgr><nro>12</nro><xCpl>SALA 3</xCpl>"
    "<xBairro>S&Atilde;O JOS&Eacute;</xBairro><cMun>3550308</cMun><xMun>-</xMun><CEP>01.310-100</CEP>"
    "</ender></infCad></infCons></retConsCad>");

// The callback is asked exactly once, with cMun and UF joined as "3550308/SP". Its return value is
// entity-decoded too ("S&Atilde;O PAULO" gives "SÃO PAULO"). On this path the street and xCpl are
// joined with ", ", and the CEP keeps digits only.
TEST(LeituraCadastro, UmCadastroPreencheOsDezesseisCamposECidadePeloCodigoQuandoXMunEhHifen) {
    QStringList pedidosDeCidade;
    TXMLCadastro registro;
    PreencheCadastro(kUmCadastro, registro, [&](const QString &codigo, const QString &uf) {
        pedidosDeCidade.append(codigo + QLatin1Char('/') + uf);
        return QStringLiteral("S&Atilde;O PAULO");
    });
    // Positional initialisation: the raw reply comes first, and the rest follow the aggregate's
    // declaration order.
    TXMLCadastro esperado{kUmCadastro,
                          QStringLiteral("111"),
                          QStringLiteral("Consulta cadastro com uma ocorrência"),
                          QStringLiteral("1"),
                          QStringLiteral("P&G COMÉRCIO LTDA"),
                          QStringLiteral("P&G"),
                          QStringLiteral("12345678000195"),
                          QStringLiteral("110042490114"),
                          QStringLiteral("RUA DAS FLORES, SALA 3"),
                          QStringLiteral("12"),
                          QStringLiteral("SÃO JOSÉ"),
                          QStringLiteral("SÃO PAULO"),
                          QStringLiteral("01310100"),
                          QStringLiteral("SP"),
                          QStringLiteral("NORMAL"),
                          QStringLiteral("4639701")};
    EXPECT_EQ(registro, esperado);
    EXPECT_EQ(pedidosDeCidade, QStringList{QStringLiteral("3550308/SP")});
}

// One infCad block with a fixed CNPJ, UF MG and city BH. The name also fills the street ("RUA
// %3"). The multi-argument arg replaces %1 to %4 in a single pass, so a value containing "%2" is
// not substituted again.
QString bloco(const char *ie, const char *cSit, const char *nome, const char *cep) {
    return QStringLiteral(
               "<infCad><IE>%1</IE><CNPJ>12345678000195</CNPJ><UF>MG</UF><cSit>%2</cSit>"
               "<xNome>%3</xNome><ender><xLgr>RUA %3</xLgr><nro>1</nro><xMun>BH</xMun><CEP>%4</CEP>"
               "</ender></infCad>")
        .arg(QLatin1String(ie), QLatin1String(cSit), QLatin1String(nome), QLatin1String(cep));
}

struct CasoVarias {
    const char *nome;
    QString xml;
    const char *ieCliente;
    // Same coding as ResultadoDaSituacao: 0 enabled, 1 blocked, -1 no answer.
    int resultado;
    const char *nomeFinal; // the record holds the last block examined
};

class VariasInscricoes : public ::testing::TestWithParam<CasoVarias> {};

TEST_P(VariasInscricoes, ParaNoPrimeiroHabilitadoOuNaInscricaoDoCliente) {
    const CasoVarias &caso = GetParam();
    TXMLCadastro registro;
    // Every case is prefixed with cStat 112, the several-registrations status, before the blocks.
    const QString xml = QStringLiteral("<cStat>112</cStat>") + caso.xml;
    EXPECT_EQ(AplicaVariasInscricoes(xml, QString::fromLatin1(caso.ieCliente), registro, {}), caso.resultado);
    EXPECT_EQ(registro.Nome, QString::fromLatin1(caso.nomeFinal));
}

// Traces. In the first case, 111 is inactive but not the customer's, so the walk goes on; 222 is
// enabled and gives 0 at MATRIZ. In the second, the customer's own 222 is inactive and gives 1 at
// once, so OUTRA is never read. With all inactive the result is 1 and the record holds the last
// block. With an empty IE the first block does not match the customer's empty IE, so the walk
// reaches B and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Leitura, VariasInscricoes,
    ::testing::Values(
        CasoVarias{"OutraInscricaoInativaDepoisHabilitada",
                   bloco("111", "0", "FILIAL", "30100000") + bloco("222", "1", "MATRIZ", "30100001"), "222",
                   0, "MATRIZ"},
        CasoVarias{"InscricaoDoClienteInativaParaLogo",
                   bloco("222", "0", "PROPRIA", "1") + bloco("333", "1", "OUTRA", "2"), "222", 1, "PROPRIA"},
        CasoVarias{"TodasInativas", bloco("1", "0", "A", "1") + bloco("2", "0", "B", "2"), "9", 1, "B"},
        CasoVarias{"SemBloco", QStringLiteral("<xMotivo>nada</xMotivo>"), "9", 0, ""},
        // Cut short: the lost block might have been the enabled one, so the reply is no answer.
        CasoVarias{"RegressaoRespostaTruncadaNaoBloqueia",
                   bloco("1", "0", "A", "1") + QStringLiteral("<infCad><cSit>1</cSit><xNome>B</xNome>"), "9",
                   -1, "A"},
        CasoVarias{"BlocoSemSituacaoNaoBloqueia",
                   QStringLiteral("<infCad><IE>9</IE><xNome>C</xNome></infCad>"), "9", -1, "C"},
        CasoVarias{"FechamentoAntesDaAbertura", QStringLiteral("</infCad>") + bloco("1", "0", "A", "1"), "9",
                   1, "A"},
        CasoVarias{"SituacaoComBrancosValeComoSemEles",
                   bloco("1", " 0 ", "A", "1") + bloco("2", "\n1\t", "B", "2"), "9", 0, "B"},
        // Neither "1" nor "0": no answer about that registration, which never blocks.
        CasoVarias{"InscricaoDoClienteComSituacaoDesconhecidaNaoBloqueia",
                   bloco("1", "0", "A", "1") + bloco("2", "2", "PROPRIA", "2") + bloco("3", "0", "C", "3"),
                   "2", -1, "PROPRIA"},
        CasoVarias{"SituacaoDeEntidadeNaoBloqueia", bloco("1", "&zero;", "A", "1"), "9", -1, "A"},
        CasoVarias{"InscricaoVaziaNaoCasaComClienteSemInscricao",
                   QStringLiteral("<infCad><cSit>0</cSit><xNome>A</xNome></infCad>") +
                       bloco("2", "1", "B", "2"),
                   "", 0, "B"}),
    [](const ::testing::TestParamInfo<CasoVarias>& info) { return std::string(info.param.nome); });

// Unlike the single-registration path, which stored "01310100", this path keeps the block's CEP
// with a hyphen inserted ("30100001" gives "30100-001"). It takes IE, street, city and UF from the
// enabled block.
TEST(LeituraCadastro, VariasInscricoesGuardaOEnderecoDoBlocoComHifenNoCepComoVeio) {
    TXMLCadastro registro;
    AplicaVariasInscricoes(bloco("1", "0", "A", "30100000") + bloco("2", "1", "B", "30100001"),
                           QStringLiteral("9"), registro, {});
    EXPECT_EQ(registro.IE, QStringLiteral("2"));
    EXPECT_EQ(registro.Endereco, QStringLiteral("RUA B"));
    EXPECT_EQ(registro.Cidade, QStringLiteral("BH"));
    EXPECT_EQ(registro.CEP, QStringLiteral("30100-001"));
    EXPECT_EQ(registro.UF, QStringLiteral("MG"));
}

struct CasoSituacao {
    const char* cSit;
    int resultado;
};

class SituacaoDoCadastro : public ::testing::TestWithParam<CasoSituacao> {};

// Only the trimmed value exactly "1" gives 0, and only exactly "0" gives 1. Entities are not
// decoded ("&#49;"), and "01", "1 1", the letter O and empty all give -1.
TEST_P(SituacaoDoCadastro, SoUmHabilitaSoZeroBloqueiaORestoNaoDizNada) {
    EXPECT_EQ(ResultadoDaSituacao(QString::fromUtf8(GetParam().cSit)), GetParam().resultado)
        << "cSit \"" << GetParam().cSit << '"';
}

INSTANTIATE_TEST_SUITE_P(Leitura, SituacaoDoCadastro,
                         ::testing::Values(CasoSituacao{"1", 0}, CasoSituacao{" 1 ", 0},
                                           CasoSituacao{"\r\n1\t", 0}, CasoSituacao{"0", 1},
                                           CasoSituacao{" 0", 1}, CasoSituacao{"2", -1}, CasoSituacao{"", -1},
                                           CasoSituacao{"01", -1}, CasoSituacao{"1 1", -1},
                                           CasoSituacao{"&um;", -1}, CasoSituacao{"&#49;", -1},
                                           CasoSituacao{"O", -1}));

struct CasoLegivel {
    const char* nome;
    QString xml;
    // A non-empty text names why the reply cannot be read. The three possible texts are the
    // constants below.
    const char* motivo; // empty: readable
};

class RespostaLegivel : public ::testing::TestWithParam<CasoLegivel> {};

TEST_P(RespostaLegivel, SoARespostaInteiraESemDtdPodeSerLida) {
    EXPECT_EQ(MotivoRespostaIlegivel(GetParam().xml), QString::fromUtf8(GetParam().motivo));
}

// A complete reply with an XML declaration, a comment, a root attribute and a trailing CRLF. None
// of these may make it unreadable.
const QString kInteira =
    QStringLiteral(
        "<?xml version=\"1.0\"?><!-- gateway --><retConsCad versao=\"2.00\"><infCons><cStat>111</cStat>") +
    bloco("1", "1", "A", "1") + QStringLiteral("</infCons></retConsCad>\r\n");
const char* const kCortada = "a resposta do gateway NF-e chegou incompleta";
const char* const kDtd = "a resposta do gateway NF-e traz declarações DTD e não foi lida";
const char* const kCadastroIncompleto = "a resposta do gateway NF-e traz um cadastro incompleto";

// Non-XML text, empty input and an unterminated declaration count as readable here. Truncation
// before "</infCons>" or inside a block is reported as incomplete. DOCTYPE in either case, or a
// loose ENTITY anywhere, rejects the whole reply. A missing or blank cSit in a 111 or 112 reply is
// an incomplete registration. A 259 with an empty infCad passes.
INSTANTIATE_TEST_SUITE_P(
    Leitura, RespostaLegivel,
    ::testing::Values(
        CasoLegivel{"Inteira", kInteira, ""},
        CasoLegivel{"RaizSemDeclaracao", QStringLiteral("<retConsCad><cStat>259</cStat></retConsCad>"), ""},
        CasoLegivel{"RaizComPrefixo", QStringLiteral("<ns:ret><cStat>259</cStat></ns:ret>"), ""},
        CasoLegivel{"TextoQueNaoEhXml", QStringLiteral("Service Unavailable"), ""},
        CasoLegivel{"Vazia", QString(), ""},
        CasoLegivel{"CortadaDepoisDoCadastro", kInteira.left(kInteira.indexOf(QStringLiteral("</infCons>"))),
                    kCortada},
        CasoLegivel{"CortadaNoMeioDoCadastro", kInteira.left(kInteira.indexOf(QStringLiteral("<xNome>"))),
                    kCortada},
        CasoLegivel{"DeclaracaoSemFim", QStringLiteral("<?xml version=\"1.0\""), ""},
        CasoLegivel{"Doctype", QStringLiteral("<!DOCTYPE retConsCad>") + kInteira, kDtd},
        CasoLegivel{"EntidadeNaSituacao",
                    QStringLiteral("<!doctype r [<!ENTITY um \"1\">]><r><cStat>111</cStat><infCad><cSit>&um;"
                                   "</cSit></infCad></r>"),
                    kDtd},
        CasoLegivel{"EntidadeSolta", QStringLiteral("<r><!ENTITY x \"0\"><cStat>259</cStat></r>"), kDtd},
        CasoLegivel{"UmCadastroSemSituacao",
                    QStringLiteral("<r><cStat>111</cStat><infCad><IE>1</IE></infCad></r>"),
                    kCadastroIncompleto},
        CasoLegivel{"SituacaoEmBranco",
                    QStringLiteral("<r><cStat>111</cStat><infCad><cSit> </cSit></infCad></r>"),
                    kCadastroIncompleto},
        CasoLegivel{"VariosComOSegundoSemSituacao",
                    QStringLiteral("<r><cStat>112</cStat>") + bloco("1", "0", "A", "1") +
                        QStringLiteral("<infCad><IE>2</IE></infCad></r>"),
                    kCadastroIncompleto},
        // Other statuses carry no registration to read.
        CasoLegivel{"RejeicaoSemCadastro", QStringLiteral("<r><cStat>259</cStat><infCad></infCad></r>"), ""}),
    [](const ::testing::TestParamInfo<CasoLegivel>& info) { return std::string(info.param.nome); });

} // namespace
