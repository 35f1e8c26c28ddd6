// SEFAZ taxpayer lookup against the recording stub gateway, on every database: the request as the
// gateway sees it, the result codes and fields, the one-day reply cache and every way a reply
// can fail.
#include "tests/registry/ApoioSefaz.h"

#include "platform/banco/Consulta.h"
#include "registry/U_SEFAZ.h"

#include <memory>

namespace {

// Unpunctuated 14-digit CNPJ that every lookup uses unless a test passes another, and the key of
// the cache rows that `guardaNoCache` writes for the default case.
const QString kCnpj = QStringLiteral("12345678000195");

// Fixture run once per database. Each test gets a company whose NF-e gateway is the local stub,
// plus a TF_SEFAZ that sends through the recording transport and appends every progress text to
// `progresso_`.
class Sefaz : public TesteComBase {
protected:
    void SetUp() override {
        // The base SetUp runs first so that `banco()` is usable when the company row is written.
        TesteComBase::SetUp();
        // Points the company at loopback and the stub's port. `parametros()` later rewrites
        // EDOC_PORTA and EDOC_HOST on the same object, and the next lookup uses the new values, so
        // the gateway parameters are read on each lookup.
        criaEmpresaComGateway(banco(), QStringLiteral("127.0.0.1"), stub_.porta());
        sefaz_ = std::make_unique<TF_SEFAZ>(banco(), transporte_,
                                            [this](const QString &texto) { progresso_.append(texto); });
    }

    // Defaults to kCnpj in SP. The outcome codes the tests expect are 0 for enabled, 1 for not
    // enabled (cSit "0" only) and -1 for no usable answer.
    int consulta(const QString &cnpj = kCnpj, const QString &uf = QStringLiteral("SP")) {
        return sefaz_->ConsultaCNPJ(cnpj, uf);
    }
    // The record filled by the most recent lookup, read through a reference, so each read after
    // `consulta()` sees that lookup's fields.
    const TXMLCadastro &registro() const { return sefaz_->XMLCadastro; }
    // GET requests on the gateway path that the stub recorded since the last `limpa()`. A lookup
    // answered from the cache adds none, which is how the tests tell cached answers from fetched
    // ones.
    qsizetype chamadas() const { return stub_.requisicoes("GET", kCaminho).size(); }
    // Counts every row of the one-day reply cache, whatever its CNPJ or state.
    int linhasCache() { return valor(QStringLiteral("SELECT COUNT(*) FROM ZERIX.CACHE_CADASTRO")).toInt(); }
    // A cache row stored `horas` hours before the server's clock.
    void guardaNoCache(const QString &cnpj, const QString &corpo, double horas) {
        // DATA is the server's clock plus a negative day fraction worked out by the dialect. For
        // example, 23 hours gives "-0.958333" days and 25 hours gives "-1.041667", so the age is
        // measured on the same clock the lookup compares against.
        const Dialeto &d = banco().dialeto();
        executa(
            QStringLiteral("INSERT INTO ZERIX.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:C, 'SP', :X, %1)")
                .arg(d.somaDias(d.dataHoraServidor(), QString::number(-horas / 24.0, 'f', 6))),
            {{QStringLiteral("C"), cnpj}, {QStringLiteral("X"), corpo}});
    }
    // The column name is spliced into the SQL text and only the value is bound. With no WHERE
    // clause, every row of ZERIX_NFE.PARAMETROS is updated.
    void parametros(const QString &coluna, const QVariant &novo) {
        executa(QStringLiteral("UPDATE ZERIX_NFE.PARAMETROS SET %1 = :V").arg(coluna),
                {{QStringLiteral("V"), novo}});
    }

    // `sefaz_` is declared last, so it is destroyed before the stub, the transport and the
    // progress list it was built with.
    ServidorStub stub_;
    TransporteGravado transporte_;
    QStringList progresso_;
    std::unique_ptr<TF_SEFAZ> sefaz_;
};

TEST_P(Sefaz, PedidoChegaAoGatewayComCaminhoConsultaCabecalhosECredenciais) {
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, QStringLiteral("110042490114"), "1")));
    // The CNPJ is passed punctuated and reaches the gateway as typed, with only the slash
    // percent-encoded.
    ASSERT_EQ(consulta(QStringLiteral("12.345.678/0001-95"), QStringLiteral("SP")), 0);

    // The overload without arguments returns every recorded request, so a size of 1 also rules out
    // extra calls to other paths.
    const QList<RequisicaoGravada> recebidas = stub_.requisicoes();
    ASSERT_EQ(recebidas.size(), 1);
    const RequisicaoGravada &r = recebidas[0];
    EXPECT_EQ(r.metodo, QByteArray("GET"));
    EXPECT_EQ(r.caminho, kCaminho);
    // Values are percent-encoded: the group's blank and ampersand, the CNPJ's punctuation.
    EXPECT_EQ(r.consulta,
              QByteArray("grupo=GRUPO%201%262&cnpj=11222333000181&CNPJConsCad=12.345.678%2F0001-95&UF=SP"));
    EXPECT_EQ(r.cabecalho("encode"), QByteArray("true"));
    EXPECT_EQ(r.cabecalho("cnpj"), kCnpjEmpresa.toUtf8());
    EXPECT_EQ(r.cabecalho("grupo"), kGrupo.toUtf8());
    // HTTP Basic authentication, which is Base64 of "user:password".
    EXPECT_EQ(r.cabecalho("Authorization"),
              "Basic " + (kUsuario + QLatin1Char(':') + kSenha).toUtf8().toBase64());

    // The transport records what the code asked for, while the stub records what arrived. The URL
    // is the stub's base, the fixed path and the very query the stub saw, so values are encoded
    // exactly once.
    ASSERT_EQ(transporte_.requisicoes.size(), 1);
    // The lookup asks for a 12-second limit.
    EXPECT_EQ(transporte_.requisicoes[0].tempoLimiteMs, 12000);
    EXPECT_EQ(transporte_.requisicoes[0].url,
              stub_.url() + QStringLiteral("/ManagerAPIWeb/nfe/conscad?") + QString::fromLatin1(r.consulta));
    // The four steps come in this order. The last one carries the reply's cStat and xMotivo joined
    // by " - ".
    EXPECT_EQ(
        progresso_,
        (QStringList{QStringLiteral("Incializando variáveis de ambiente"),
                     QStringLiteral("Manager eDoc Consultando Sefaz"), QStringLiteral("Analisando retorno"),
                     QStringLiteral("Retorno: 111 - Consulta cadastro com uma ocorrência")}));
}

// One gateway body and what the lookup must make of it: the return code, SituacaoRetorno (the
// cStat, empty when none is read) and the record's Nome.
struct CasoResposta {
    const char *nome;
    QString corpo;
    int resultado;
    const char *situacaoRetorno;
    const char *nomeRegistro; // Nome of the record afterwards
};

TEST_P(Sefaz, RespostasDoGatewayViramResultadoECampos) {
    const QList<CasoResposta> casos{
        {"habilitado", respostaUmCadastro(kCnpj, "1", "1", "HABILITADA"), 0, "111", "HABILITADA"},
        {"nao habilitado", respostaUmCadastro(kCnpj, "1", "0", "INAPTA"), 1, "111", "INAPTA"},
        // Only "0" says not enabled: any other situation is no answer and never blocks.
        {"suspenso", respostaUmCadastro(kCnpj, "1", "2", "SUSPENSA"), -1, "111", "SUSPENSA"},
        {"varias, a segunda habilitada",
         respostaVariosCadastros(kCnpj, {{"999", "0"}, {"110042490114", "1"}}), 0, "112",
         "INSCRICAO 110042490114"},
        {"varias, a do cliente inativa",
         respostaVariosCadastros(kCnpj, {{"110042490114", "0"}, {"888", "1"}}), 1, "112",
         "INSCRICAO 110042490114"},
        {"outro cStat", respostaRejeicao("259"), -1, "259", ""},
        {"sem cStat", QStringLiteral("<retConsCad><xMotivo>?</xMotivo></retConsCad>"), -1, "", ""},
        {"nao XML", QStringLiteral("Service Unavailable"), -1, "", ""},
        // Cut short after cStat 111: the reply is not read at all, so no answer.
        {"regressao truncada depois do cStat", respostaUmCadastro(kCnpj, "1", "1").left(40), -1, "", ""},
        {"vazia", QString(), -1, "", ""},
    };
    // The customer's own registration, as the ERP keeps it (with punctuation).
    executa(
        QStringLiteral("INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, CGC, TIPO_PESSOA, INSCRICAO_ESTADUAL) "
                       "VALUES (501, '12.345.678/0001-95', 'J', '110.042.490.114')"));
    for (const CasoResposta &caso : casos) {
        SCOPED_TRACE(caso.nome);
        stub_.responde("GET", kCaminho, xml(caso.corpo));
        // `limpa()` empties the request log without dropping the route just set, as the per-case
        // results show. Together with the cache purge, this makes each case cost exactly one
        // request and keeps it from reading the previous case's cached reply.
        stub_.limpa();
        executa(QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO"));
        EXPECT_EQ(consulta(), caso.resultado);
        EXPECT_EQ(registro().SituacaoRetorno, QString::fromLatin1(caso.situacaoRetorno));
        EXPECT_EQ(registro().Nome, QString::fromLatin1(caso.nomeRegistro));
        // XML always keeps the raw body, even when it is empty, not XML or cut short.
        EXPECT_EQ(registro().XML, caso.corpo);
        // UltimoResultado mirrors the value `ConsultaCNPJ` returned.
        EXPECT_EQ(sefaz_->UltimoResultado, caso.resultado);
        EXPECT_EQ(chamadas(), 1);
    }
}

// One body with its return code, whether it is kept in the one-day cache, and the
// `MotivoSemConsulta()` text. An empty text means the reply gave an answer or a plain rejection.
struct CasoLeitura {
    const char* nome;
    QString corpo;
    int resultado;
    bool guardada;      // kept in the one-day cache
    const char* motivo; // MotivoSemConsulta afterwards
};

// Puts an XML declaration and a DOCTYPE, whose internal subset holds `entidade`, ahead of the
// body. Such replies must be refused whole rather than have their entities expanded.
QString comDtd(const QString& entidade, const QString& corpo) {
    return QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE retConsCad [%1]>").arg(entidade) + corpo;
}

// Blanks and line breaks around cSit are trimmed (" 1 " gives 0, "\n0\n" gives 1). An unknown
// situation gives -1 with a reason but is still kept. Replies with a DTD, cut short, or with a
// block lacking cSit give -1 and are not kept. A rejection such as 259 gives -1, is kept, and
// carries no reason.
TEST_P(Sefaz, RegressaoSituacaoComBrancosOuDeEntidadeNaoBloqueiaERespostaIlegivelNaoFicaGuardada) {
    const QString uma = respostaUmCadastro(kCnpj, "1", "1");
    const QString varias = respostaVariosCadastros(kCnpj, {{"999", "0"}, {"110042490114", "1"}});
    const QList<CasoLeitura> casos{
        {"situacao com brancos", respostaUmCadastro(kCnpj, "1", " 1 "), 0, true, ""},
        {"zero com quebra de linha", respostaUmCadastro(kCnpj, "1", "\n0\n"), 1, true, ""},
        {"situacao desconhecida", respostaUmCadastro(kCnpj, "1", "9"), -1, true,
         "situação do cadastro não reconhecida: \"9\""},
        {"situacao de entidade DTD", comDtd("<!ENTITY z \"0\">", respostaUmCadastro(kCnpj, "1", "&z;")), -1,
         false, "a resposta do gateway NF-e traz declarações DTD e não foi lida"},
        // The internal subset holds a registration of its own that a plain search would read first.
        {"cadastro falso no DTD",
         comDtd("<!ENTITY x \"<infCad><cSit>0</cSit></infCad>\">", respostaUmCadastro(kCnpj, "1", "1")), -1,
         false, "a resposta do gateway NF-e traz declarações DTD e não foi lida"},
        {"cortada depois do cadastro", uma.left(uma.indexOf(QStringLiteral("</infCons>"))), -1, false,
         "a resposta do gateway NF-e chegou incompleta"},
        // The lost second block was the enabled one: the first, not enabled, must not block.
        {"varias cortada no segundo cadastro", varias.left(varias.lastIndexOf(QStringLiteral("<cSit>"))), -1,
         false, "a resposta do gateway NF-e chegou incompleta"},
        {"cadastro sem cSit",
         QStringLiteral("<retConsCad><cStat>111</cStat><infCad><IE>1</IE></infCad></retConsCad>"), -1, false,
         "a resposta do gateway NF-e traz um cadastro incompleto"},
        {"nao contribuinte", respostaRejeicao("259"), -1, true, ""},
        {"servico paralisado",
         QStringLiteral("<retConsCad><cStat>108</cStat><xMotivo>Serviço Paralisado</xMotivo></retConsCad>"),
         -1, true, "cStat 108 - Serviço Paralisado"},
    };
    // With IE 999, the customer's block is the first one and has cSit 0. Even so, the reply cut
    // before its second cSit must give -1 rather than 1: an incomplete reply is refused whole.
    executa(
        QStringLiteral("INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, CGC, TIPO_PESSOA, INSCRICAO_ESTADUAL) "
                       "VALUES (501, '12.345.678/0001-95', 'J', '999')"));
    for (const CasoLeitura& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cache and the log are cleared before the route is set, so each case starts with no
        // stored reply and no counted request.
        executa(QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO"));
        stub_.limpa();
        stub_.responde("GET", kCaminho, xml(caso.corpo));
        EXPECT_EQ(consulta(), caso.resultado);
        EXPECT_EQ(sefaz_->MotivoSemConsulta(), QString::fromUtf8(caso.motivo));
        EXPECT_EQ(linhasCache(), caso.guardada ? 1 : 0);
        // A kept reply answers the next lookup alone; one not kept is asked for again.
        EXPECT_EQ(consulta(), caso.resultado);
        // A kept reply answers the second lookup with no request (1 in total). A reply that was
        // not kept is fetched again (2 in total).
        EXPECT_EQ(chamadas(), caso.guardada ? 1 : 2);
    }
}

TEST_P(Sefaz, RespostaIlegivelJaGuardadaNaoServe) {
    // Dropping the last 12 characters leaves a reply with cSit 0 that would give 1 if it were
    // read. Since the result is 0 after one request, the damaged cached row was skipped.
    const QString cortada = respostaUmCadastro(kCnpj, "1", "0").chopped(12);
    guardaNoCache(kCnpj, cortada, 1);
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, "1", "1")));
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(chamadas(), 1);
}

TEST_P(Sefaz, UmCadastroTrazOsCamposDecodificadosECepComHifen) {
    stub_.responde("GET", kCaminho,
                   xml(respostaUmCadastro(kCnpj, "110042490114", "1", "P&amp;G COM&Eacute;RCIO")));
    ASSERT_EQ(consulta(), 0);
    const TXMLCadastro &r = registro();
    EXPECT_EQ(r.Nome, QStringLiteral("P&G COMÉRCIO"));
    EXPECT_EQ(r.Fantasia, QStringLiteral("FANTASIA P&G COMÉRCIO"));
    EXPECT_EQ(r.IE, QStringLiteral("110042490114"));
    EXPECT_EQ(r.Cidade, QStringLiteral("SÃO PAULO"));
    // The CEP comes out with a hyphen after its fifth digit.
    EXPECT_EQ(r.CEP, QStringLiteral("01310-100"));
    EXPECT_EQ(r.Endereco, QStringLiteral("RUA A"));
    EXPECT_EQ(r.SituacaoCadastro, QStringLiteral("1"));
    // Documento holds the CNPJ without punctuation.
    EXPECT_EQ(sefaz_->Documento, kCnpj);
}

TEST_P(Sefaz, CidadePeloCodigoIbgeDaUfDoRegistroQuandoXMunFalta) {
    // Both cities share one IBGE code and differ only in UF. The expected "SÃO PAULO" shows that
    // the lookup filters by the registration's state, SP.
    executa(QStringLiteral(
        "INSERT INTO ZERIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
        "(1, 'SAO PAULO (MG?)', 'MG', 3550308), (2, 'SÃO PAULO', 'SP', 3550308)"));
    QString corpo = respostaUmCadastro(kCnpj, "1", "1");
    // Replacing the municipality name with "-" makes the lookup fall back to the IBGE code.
    corpo.replace(QStringLiteral("<xMun>S&#195;O PAULO</xMun>"), QStringLiteral("<xMun>-</xMun>"));
    stub_.responde("GET", kCaminho, xml(corpo));
    ASSERT_EQ(consulta(), 0);
    EXPECT_EQ(registro().Cidade, QStringLiteral("SÃO PAULO"));

    // An injected code is only ever a bound value: no city, no error.
    corpo.replace(QStringLiteral("3550308"), QStringLiteral("1' OR '1'='1"));
    stub_.responde("GET", kCaminho, xml(corpo));
    // A different CNPJ, so the SP answer now cached for kCnpj is not reused and the altered body
    // is actually read.
    ASSERT_EQ(consulta(QStringLiteral("99999999000199")), 0);
    EXPECT_EQ(registro().Cidade, QString());
}

TEST_P(Sefaz, ExcecaoDoGatewayDaMenos1ComOTextoSemMarcadores) {
    stub_.responde("GET", kCaminho,
                   xml(QStringLiteral("EspdManNFeException|EXCEPTION;Usuário sem permissão;")));
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(registro().SituacaoRetorno, QString());
    EXPECT_EQ(registro().SituacaoCadastro, QString());
    // Only the message survives, without the prefix or the trailing semicolon. Nothing is cached
    // because no cStat was read.
    EXPECT_EQ(registro().MotivoRetorno, QStringLiteral("Usuário sem permissão"));
    EXPECT_EQ(linhasCache(), 0);
}

TEST_P(Sefaz, RespostaGuardadaUmDiaPoupaONovoPedido) {
    const QString corpo = respostaUmCadastro(kCnpj, "1", "0");
    stub_.responde("GET", kCaminho, xml(corpo));
    EXPECT_EQ(consulta(), 1);
    // The second call is answered from the cache, so the stub still counts a single request.
    EXPECT_EQ(consulta(), 1);
    EXPECT_EQ(registro().XML, corpo);
    EXPECT_EQ(chamadas(), 1);
    // Another state is another question.
    EXPECT_EQ(consulta(kCnpj, QStringLiteral("MG")), 1);
    EXPECT_EQ(chamadas(), 2);

    // One row per CNPJ and state pair.
    EXPECT_EQ(linhasCache(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT XML FROM ZERIX.CACHE_CADASTRO WHERE CNPJ = :C AND UF = 'SP'"),
                    {{QStringLiteral("C"), kCnpj}})
                  .toString(),
              corpo);
    // Stored at the server's time.
    const Dialeto &d = banco().dialeto();
    // The difference between the server's now and DATA must be under one minute, i.e. 1/24/60 ≈
    // 0.000694 day.
    EXPECT_LT(std::abs(valor(QStringLiteral("SELECT MAX(%1) FROM ZERIX.CACHE_CADASTRO")
                                 .arg(d.diferencaDias(d.dataHoraServidor(), QStringLiteral("DATA"))))
                           .toDouble()),
              1.0 / 24 / 60);
    // The password never reaches a stored row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZERIX.CACHE_CADASTRO WHERE XML LIKE :S"),
                    {{QStringLiteral("S"), QLatin1Char('%') + kSenha + QLatin1Char('%')}})
                  .toInt(),
              0);
}

TEST_P(Sefaz, RespostaSemCStatOuMaiorQue4000CaracteresNaoFicaGuardada) {
    // 4000 characters are kept, 4001 are not.
    for (const int tamanho : {4000, 4001}) {
        SCOPED_TRACE(tamanho);
        executa(QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO"));
        stub_.limpa();
        QString corpo = respostaUmCadastro(kCnpj, "1", "1");
        // Pads with blanks to the exact length. The ASSERT stops the case if the body was already
        // longer than `tamanho`.
        corpo += QString(tamanho - corpo.size(), QLatin1Char(' '));
        ASSERT_EQ(corpo.size(), tamanho);
        stub_.responde("GET", kCaminho, xml(corpo));
        EXPECT_EQ(consulta(), 0);
        EXPECT_EQ(consulta(), 0);
        // 4000 characters are kept and answer the second call (one request). 4001 characters are
        // not kept, so each call fetches (two requests).
        EXPECT_EQ(chamadas(), tamanho == 4000 ? 1 : 2);
        EXPECT_EQ(linhasCache(), tamanho == 4000 ? 1 : 0);
    }
    executa(QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO"));
    stub_.limpa();
    // An empty cStat gives -1 and is never kept, so both lookups reach the gateway.
    stub_.responde("GET", kCaminho, xml(QStringLiteral("<retConsCad><cStat></cStat></retConsCad>")));
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(chamadas(), 2);
    EXPECT_EQ(linhasCache(), 0);
}

TEST_P(Sefaz, GuardadaHa23HorasServeHa25HorasNao) {
    guardaNoCache(kCnpj, respostaUmCadastro(kCnpj, "1", "0"), 23);
    guardaNoCache(QStringLiteral("99888777000166"),
                  respostaUmCadastro(QStringLiteral("99888777000166"), "1", "0"), 25);
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, "1", "1")));
    EXPECT_EQ(consulta(), 1);
    // The stub would answer 0, so getting 1 with no request proves that the 23-hour-old row
    // answered.
    EXPECT_EQ(chamadas(), 0);
    EXPECT_EQ(consulta(QStringLiteral("99888777000166")), 0);
    // The 25-hour-old row is ignored and the stub is asked.
    EXPECT_EQ(chamadas(), 1);
    // A cached text without cStat is not an answer.
    guardaNoCache(QStringLiteral("55444333000122"), QStringLiteral("<xMotivo>x</xMotivo>"), 1);
    // A cached text without cStat is skipped, and the stub's enabled reply (0) is fetched.
    EXPECT_EQ(consulta(QStringLiteral("55444333000122")), 0);
    EXPECT_EQ(chamadas(), 2);
}

TEST_P(Sefaz, GuardarExpurgaOQueTemMaisDeDoisDiasEARespostaAnteriorDoMesmoDocumento) {
    // 24 * 4 = 96 hours, past the two-day purge limit, so this row is removed.
    guardaNoCache(QStringLiteral("1"), respostaRejeicao("259"), 24 * 4);
    guardaNoCache(QStringLiteral("2"), respostaRejeicao("259"), 30); // yesterday or the day before: kept
    // Removed because the new reply for the same CNPJ and state replaces it, even though it is
    // only two hours old.
    guardaNoCache(kCnpj, QStringLiteral("<x/>"), 2);                 // same CNPJ and state, no cStat
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, "1", "1")));
    EXPECT_EQ(consulta(), 0);
    // CNPJ is text, so "12345678000195" sorts before "2".
    Consulta restantes(banco(), QStringLiteral("SELECT CNPJ FROM ZERIX.CACHE_CADASTRO ORDER BY CNPJ"));
    restantes.executa();
    QStringList cnpjs;
    while (restantes.proxima())
        cnpjs.append(restantes.texto(QStringLiteral("CNPJ")));
    EXPECT_EQ(cnpjs, (QStringList{kCnpj, QStringLiteral("2")}));
}

TEST_P(Sefaz, RespostaLentaAlemDoTempoLimiteDaMenos1SemGuardar) {
    // The transport allows 300 ms, and the stub's reply is made slower than that.
    transporte_.tempoLimiteMs = 300;
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, "1", "0"), 1500));
    EXPECT_EQ(consulta(), -1);
    EXPECT_FALSE(registro().MotivoRetorno.isEmpty());
    EXPECT_EQ(registro().SituacaoRetorno, QString());
    // A timed-out lookup leaves no cStat and stores nothing.
    EXPECT_EQ(linhasCache(), 0);
}

TEST_P(Sefaz, ConexaoRecusadaStatusDeErroERespostaEnormeDaoMenos1) {
    // Port 1 of loopback: nobody listens there, the connection is refused.
    const int portaFechada = 1;
    parametros(QStringLiteral("EDOC_PORTA"), portaFechada);
    EXPECT_EQ(consulta(), -1);
    EXPECT_FALSE(registro().MotivoRetorno.isEmpty());
    // The transport's error text must never carry the password.
    EXPECT_FALSE(registro().MotivoRetorno.contains(kSenha));

    parametros(QStringLiteral("EDOC_PORTA"), stub_.porta());
    RespostaRoteirizada erro = xml(respostaUmCadastro(kCnpj, "1", "0"));
    erro.status = 500;
    stub_.responde("GET", kCaminho, erro);
    EXPECT_EQ(consulta(), -1);
    // Status 500 gives -1 with a fixed message, even though the body is a valid reply.
    EXPECT_EQ(registro().MotivoRetorno, QStringLiteral("O gateway NF-e respondeu com o status HTTP 500."));

    QString enorme = respostaUmCadastro(kCnpj, "1", "0");
    // Appends 2 * 1024 * 1024 'x' characters after a valid reply. The lookup gives -1 and nothing
    // is cached.
    enorme += QString(2 * 1024 * 1024, QLatin1Char('x'));
    stub_.responde("GET", kCaminho, xml(enorme));
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(linhasCache(), 0);
}

TEST_P(Sefaz, SemParametrosNfeNaoHaPedido) {
    executa(QStringLiteral("DELETE FROM ZERIX_NFE.PARAMETROS"));
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(registro().MotivoRetorno, QStringLiteral("Parametros NFE não configurado para a empresa"));
    // With no parameters row, the lookup fails before any request is sent.
    EXPECT_EQ(chamadas(), 0);
}

TEST_P(Sefaz, EnderecoComHttpEmMinusculasSegueComoEstaOsOutrosGanhamHttp) {
    stub_.responde("GET", kCaminho, xml(respostaUmCadastro(kCnpj, "1", "1")));
    parametros(QStringLiteral("EDOC_HOST"), QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(transporte_.requisicoes.last().url.left(stub_.url().size()), stub_.url());
    // Cleared so that the next lookup is not answered from the cache and really builds a URL.
    executa(QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO"));
    parametros(QStringLiteral("EDOC_HOST"), QStringLiteral("HTTP://127.0.0.1"));
    EXPECT_EQ(consulta(), -1);
    EXPECT_TRUE(transporte_.requisicoes.last().url.startsWith(QStringLiteral("http://HTTP://127.0.0.1:")));
    EXPECT_EQ(chamadas(), 1);

    const QList<std::pair<QString, QString>> enderecos{
        {QStringLiteral("gw.exemplo"), QStringLiteral("http://gw.exemplo:8080")},
        {QStringLiteral("https://gw.exemplo"), QStringLiteral("https://gw.exemplo:8080")},
        {QStringLiteral("  http://gw"), QStringLiteral("  http://gw:8080")},
        {QStringLiteral("Http://gw"), QStringLiteral("http://Http://gw:8080")}};
    for (const auto &[host, esperado] : enderecos)
        EXPECT_EQ(EnderecoBaseEDoc({host, QStringLiteral("8080"), {}, {}, {}, {}}), esperado);
}

// Instantiates the parametrised fixture once for each database.
ZERIX_EM_TODOS_OS_BANCOS(Sefaz);

} // namespace
