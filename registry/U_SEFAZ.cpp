/*
 * Checks a CNPJ's registration through the company's NF-e gateway and turns the reply into
 * XMLCadastro plus a result code. ConsultaCNPJ resets the state and calls ConsultaCadastroEDoc.
 * That method reads the gateway settings, reuses a readable reply cached within the last day or
 * fetches a new one over HTTP and caches it, then screens and parses it with the LeituraCadastro
 * functions. ConsultaCNPJ then picks the result by cStat: 111 reads the single situation, 112
 * walks the registrations against the customer's own IE, and anything else gives -1, which
 * MotivoSemConsulta explains. Progress texts go to the optional aoProgredir callback.
 */
#include "registry/U_SEFAZ.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/http/Http.h"

namespace {

// The session's company's gateway settings.
const QString kSqlParametrosEDoc =
    QStringLiteral("SELECT P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, E.CGC\n"
                   "  FROM ZERIX_NFE.PARAMETROS P\n"
                   "  JOIN ZERIX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                   " WHERE P.CODIGO_EMPRESA = %1()");

// Only rows whose DATA is no more than one day behind the server clock are read; %1 is the
// dialect's expression for that limit.
const QString kSqlCacheCadastro =
    QStringLiteral("SELECT XML FROM ZERIX.CACHE_CADASTRO WHERE CNPJ = :pCNPJ AND UF = :pUF AND DATA >= %1");
// The limit in a subquery: computed once, where SQLite would call the server-clock routine again
// for every row of the cache it scans.
const QString kSqlExpurgaCache = QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO WHERE DATA <= (SELECT %1)");
const QString kSqlApagaCacheDocumento =
    QStringLiteral("DELETE FROM ZERIX.CACHE_CADASTRO WHERE CNPJ = :pCNPJ AND UF = :pUF");
const QString kSqlInsereCache =
    QStringLiteral("INSERT INTO ZERIX.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:pCNPJ, :pUF, :pXML, %1)");

// The customer's state registration, digits only, by the CNPJ's digits.
const QString kSqlInscricaoCliente = QStringLiteral(
    "SELECT %1(INSCRICAO_ESTADUAL) IE FROM ZERIX_FIN.CLIENTE WHERE %1(CGC) = :CNPJ ORDER BY CODIGO_CLIENTE");

const QString kSqlCidadeIbge = QStringLiteral(
    "SELECT DESCRICAO FROM ZERIX_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO AND UF = :UF");

const QString kSituacaoUmCadastro = QStringLiteral("111");
const QString kSituacaoVariosCadastros = QStringLiteral("112");

std::optional<ParametrosEDoc> parametrosEDoc(const BancoDados &banco) {
    Consulta consulta(
        banco, kSqlParametrosEDoc.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PKG_ZERIX.GET_EMPRESA"))));
    consulta.executa();
    // Without a parameters row there is no gateway, and the caller records kSemParametrosNfe.
    if (!consulta.proxima())
        return std::nullopt;
    const QVariant porta = consulta.valor(QStringLiteral("EDOC_PORTA"));
    // The port is read as a number, rounded and turned to text. For example, 8080.0 gives "8080",
    // and a null port gives an empty string.
    return ParametrosEDoc{consulta.texto(QStringLiteral("EDOC_HOST")),
                          porta.isNull() ? QString() : QString::number(qRound64(porta.toDouble())),
                          consulta.texto(QStringLiteral("EDOC_GRUPO")),
                          consulta.texto(QStringLiteral("EDOC_USUARIO")),
                          consulta.texto(QStringLiteral("EDOC_SENHA")),
                          consulta.texto(QStringLiteral("CGC"))};
}

QString urlConsulta(const ParametrosEDoc &parametros, const QString &cnpj, const QString &uf) {
    // Every query value is URL-encoded. The group and the company CNPJ also travel as headers.
    return EnderecoBaseEDoc(parametros) + kCaminhoConsultaCadastro + QStringLiteral("?grupo=") +
           CodificaUrl(parametros.grupo) + QStringLiteral("&cnpj=") + CodificaUrl(parametros.cnpjEmpresa) +
           QStringLiteral("&CNPJConsCad=") + CodificaUrl(cnpj) + QStringLiteral("&UF=") + CodificaUrl(uf);
}

RequisicaoHttp requisicaoConsulta(const ParametrosEDoc &parametros, const QString &cnpj, const QString &uf) {
    RequisicaoHttp requisicao;
    requisicao.metodo = MetodoHttp::Get;
    requisicao.url = urlConsulta(parametros, cnpj, uf);
    requisicao.cabecalhos = {
        {"encode", "true"}, {"cnpj", parametros.cnpjEmpresa.toUtf8()}, {"grupo", parametros.grupo.toUtf8()}};
    requisicao.usuarioBasic = parametros.usuario;
    requisicao.senhaBasic = parametros.senha;
    requisicao.tempoLimiteMs = kTempoLimiteEDocMs;
    return requisicao;
}

bool temSituacao(const QString &xml) {
    return !GetValueTag(QStringLiteral("cStat"), xml).isEmpty();
}

// A reply worth keeping a day: it has its status and was read whole.
bool legivel(const QString& xml) {
    // Only replies passing this test are cached, and a cached row failing it is passed over.
    // Exception texts, cut-short replies and replies without cStat are therefore never reused from
    // the cache.
    return temSituacao(xml) && !EhExcecaoGateway(xml) && MotivoRespostaIlegivel(xml).isEmpty();
}

// SEFAZ's own answer that the CNPJ is no taxpayer in the state: the customer was checked.
const QString kSituacaoNaoContribuinte = QStringLiteral("259");

void falhou(TXMLCadastro &registro, const QString &motivo) {
    // Both statuses are cleared so that ConsultaCNPJ ends at -1 and MotivoSemConsulta reports
    // motivo.
    registro.SituacaoCadastro.clear();
    registro.SituacaoRetorno.clear();
    registro.MotivoRetorno = motivo;
}

} // namespace

QString EnderecoBaseEDoc(const ParametrosEDoc &parametros) {
    const QString host = parametros.host.trimmed();
    const QString base = host.startsWith(QLatin1String("http"), Qt::CaseSensitive)
                             ? parametros.host
                             : QStringLiteral("http://") + parametros.host;
    return base + QLatin1Char(':') + parametros.porta;
}

TF_SEFAZ::TF_SEFAZ(const BancoDados &Data_Base, TransporteHttp &transporte, AoProgredir aoProgredir)
    : banco_(Data_Base), transporte_(transporte), aoProgredir_(std::move(aoProgredir)) {}

void TF_SEFAZ::progride(const QString &texto) {
    if (aoProgredir_)
        aoProgredir_(texto);
}

void TF_SEFAZ::Inicializa() {
    // Called at the start of each query, so a failed query never shows the data of the CNPJ
    // checked before it.
    XMLCadastro = TXMLCadastro{};
    UltimoResultado = -1;
}

int TF_SEFAZ::ConsultaCNPJ(const QString &cnpj, const QString &uf) {
    progride(kProgressoInicializando);
    Inicializa();
    Documento = cnpj;
    TXMLCadastro lido;
    try {
        progride(kProgressoConsultando);
        ConsultaCadastroEDoc(cnpj, uf, lido);
        // Only the header fields are copied here; the registration fields stay in lido until the
        // cStat is known.
        XMLCadastro.XML = lido.XML;
        XMLCadastro.SituacaoRetorno = lido.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = lido.MotivoRetorno;
        progride(kProgressoAnalisando);
        progride(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ") +
                 XMLCadastro.MotivoRetorno);
    } catch (const std::exception &) {
        // Anything thrown past ConsultaCadastroEDoc clears cStat, so the result below falls to -1.
        XMLCadastro.SituacaoRetorno.clear();
        progride(kProgressoFalhaConexao);
    }
    if (XMLCadastro.SituacaoRetorno == kSituacaoUmCadastro) {
        // The header is saved, every field is taken from lido, and then the header is put back, so
        // XML and both statuses survive the copy.
        const TXMLCadastro cabecalho = XMLCadastro;
        XMLCadastro = lido;
        XMLCadastro.XML = cabecalho.XML;
        XMLCadastro.SituacaoRetorno = cabecalho.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = cabecalho.MotivoRetorno;
        // PreencheCadastro kept the CEP as digits only; the hyphen is added here.
        XMLCadastro.CEP = InsereHifenCep(XMLCadastro.CEP);
        // Only "1" and "0" say something; anything else (or nothing) never blocks the customer.
        UltimoResultado = ResultadoDaSituacao(XMLCadastro.SituacaoCadastro);
    } else if (XMLCadastro.SituacaoRetorno == kSituacaoVariosCadastros) {
        // At this point XMLCadastro holds only the header, so the block fields come straight from
        // the reply. The customer's IE is looked up by the CNPJ's digits, and the lambda routes
        // city lookups to this object's database.
        UltimoResultado = AplicaVariasInscricoes(
            XMLCadastro.XML, inscricaoCliente(cnpj), XMLCadastro,
            [this](const QString &codigo, const QString &estado) { return cidadePorCodigo(codigo, estado); });
    } else {
        UltimoResultado = -1;
    }
    return UltimoResultado;
}

QString TF_SEFAZ::MotivoSemConsulta() const {
    // Only a -1 result needs a reason.
    if (UltimoResultado != -1)
        return {};
    const QString& situacao = XMLCadastro.SituacaoRetorno;
    if (situacao == kSituacaoUmCadastro || situacao == kSituacaoVariosCadastros)
        return QStringLiteral("situação do cadastro não reconhecida: \"%1\"")
            .arg(XMLCadastro.SituacaoCadastro);
    // cStat 259 means SEFAZ answered that the CNPJ is not a taxpayer in the state. The customer
    // counts as checked, so no reason is given.
    if (situacao == kSituacaoNaoContribuinte)
        return {};
    if (!situacao.isEmpty())
        return QStringLiteral("cStat %1 - %2").arg(situacao, XMLCadastro.MotivoRetorno.trimmed());
    QString motivo = XMLCadastro.MotivoRetorno.trimmed();
    // Trailing dots are dropped, so "falha." gives "falha".
    while (motivo.endsWith(QLatin1Char('.')))
        motivo.chop(1);
    return motivo.isEmpty() ? QStringLiteral("resposta sem cStat") : motivo;
}

void TF_SEFAZ::ConsultaCadastroEDoc(const QString &cnpj, const QString &uf, TXMLCadastro &registro) {
    const std::optional<ParametrosEDoc> parametros = parametrosEDoc(banco_);
    if (!parametros) {
        falhou(registro, kSemParametrosNfe);
        return;
    }
    try {
        QString xml = respostaEmCache(cnpj, uf);
        // On a cache miss, the reply is fetched and stored only if it fits kTamanhoMaximoCache and
        // was read whole.
        if (xml.isEmpty()) {
            xml = respostaDoGateway(*parametros, cnpj, uf);
            if (xml.size() <= kTamanhoMaximoCache && legivel(xml))
                guardaEmCache(cnpj, uf, xml);
        }
        registro.XML = xml;
        // The exception markers are tested before readability, so the exception text, without its
        // markers, becomes MotivoRetorno.
        if (EhExcecaoGateway(xml)) {
            falhou(registro, TextoExcecaoGateway(xml));
        } else if (const QString ilegivel = MotivoRespostaIlegivel(xml); !ilegivel.isEmpty()) {
            falhou(registro, ilegivel);
        } else {
            PreencheCadastro(xml, registro, [this](const QString& codigo, const QString& estado) {
                return cidadePorCodigo(codigo, estado);
            });
        }
    } catch (const std::exception &e) {
        // Database and transport errors both end in falhou, with mensagemDe's text as the reason.
        falhou(registro, mensagemDe(e));
    }
}

QString TF_SEFAZ::respostaDoGateway(const ParametrosEDoc &parametros, const QString &cnpj,
                                    const QString &uf) {
    const RespostaHttp resposta = transporte_.executa(requisicaoConsulta(parametros, cnpj, uf));
    // A request without a response throws the transport's error text, and a failure status throws
    // with its HTTP code; ConsultaCadastroEDoc catches both.
    if (!resposta.respondeu())
        throw Erro(resposta.erroTransporte);
    if (!resposta.sucesso())
        throw Erro(QStringLiteral("O gateway NF-e respondeu com o status HTTP %1.").arg(resposta.status));
    // The size is checked on the raw bytes, before they are decoded as UTF-8.
    if (resposta.corpo.size() > kTamanhoMaximoResposta)
        throw Erro(QStringLiteral("A resposta do gateway NF-e passa de %1 bytes e não foi lida.")
                       .arg(kTamanhoMaximoResposta));
    return QString::fromUtf8(resposta.corpo);
}

QString TF_SEFAZ::respostaEmCache(const QString &cnpj, const QString &uf) {
    const Dialeto &dialeto = banco_.dialeto();
    Consulta consulta(
        banco_, kSqlCacheCadastro.arg(dialeto.somaDias(dialeto.dataHoraServidor(), QStringLiteral("-1"))));
    consulta.vincula(QStringLiteral("pCNPJ"), cnpj).vincula(QStringLiteral("pUF"), uf).executa();
    // Rows are tried in turn; the first readable one is returned, and unreadable rows are passed
    // over.
    while (consulta.proxima()) {
        const QString xml = consulta.texto(QStringLiteral("XML"));
        if (legivel(xml))
            return xml;
    }
    return {};
}

void TF_SEFAZ::guardaEmCache(const QString &cnpj, const QString &uf, const QString &xml) {
    const Dialeto &dialeto = banco_.dialeto();
    const QString agora = dialeto.dataHoraServidor();
    // The purge, the delete and the insert below share this transaction, which confirma ends.
    Transacao transacao(banco_);
    // The purge removes rows up to the truncated date two days back. The delete then clears this
    // CNPJ and UF, so the insert leaves a single row for the pair.
    Consulta::executa(
        banco_, kSqlExpurgaCache.arg(dialeto.truncaData(dialeto.somaDias(agora, QStringLiteral("-2")))));
    Consulta::executa(banco_, kSqlApagaCacheDocumento,
                      {{QStringLiteral("pCNPJ"), cnpj}, {QStringLiteral("pUF"), uf}});
    Consulta::executa(
        banco_, kSqlInsereCache.arg(agora),
        {{QStringLiteral("pCNPJ"), cnpj}, {QStringLiteral("pUF"), uf}, {QStringLiteral("pXML"), xml}});
    transacao.confirma();
}

QString TF_SEFAZ::inscricaoCliente(const QString &cnpj) {
    // Both columns go through SO_NUMERO so that formatted and bare CNPJs match. The customer with
    // the lowest code supplies the IE.
    Consulta consulta(banco_,
                      kSqlInscricaoCliente.arg(banco_.dialeto().rotina(QStringLiteral("ZERIX.SO_NUMERO"))));
    consulta.vincula(QStringLiteral("CNPJ"), SoDigitos(cnpj)).executa();
    return consulta.proxima() ? consulta.texto(QStringLiteral("IE")) : QString();
}

QString TF_SEFAZ::cidadePorCodigo(const QString &codigoIbge, const QString &uf) {
    bool numero = false;
    const qlonglong codigo = codigoIbge.trimmed().toLongLong(&numero);
    // A code that is not numeric returns empty without a query. Spaces around the code and leading
    // zeros still match once it is converted to a number.
    if (!numero)
        return {};
    Consulta consulta(banco_, kSqlCidadeIbge);
    consulta.vincula(QStringLiteral("CODIGO"), codigo).vincula(QStringLiteral("UF"), uf).executa();
    return consulta.proxima() ? consulta.texto(QStringLiteral("DESCRICAO")) : QString();
}
