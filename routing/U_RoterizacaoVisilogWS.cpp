/*
 * Talks to the Visilog route web service over SOAP. leParametrosVisilog reads the company's user,
 * password and server URL. enderecoServicoVisilog checks that URL and appends the service path,
 * and ServicoRotasVisilog builds a client over a given HTTP transport. ConsultaRotasVisilog ties
 * these together: it calls getRotasPer for a date range with a JSON authentication text and
 * returns the answer without its prefix. Every client operation goes through chama, which posts
 * the SOAP envelope and throws ErroServicoVisilog when there is no answer or the status is not a
 * success.
 */
#include "routing/U_RoterizacaoVisilogWS.h"

#include "platform/banco/Consulta.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace zerix::visilog {

namespace {

// The reader takes the first row this returns for the company.
const QString kSqlParametrosVisilog =
    QStringLiteral("SELECT USUARIO_WS_VISILOG, SENHA_WS_VISILOG, URL_WS_VISILOG FROM ZERIX_VEN.PARAMETROS "
                   "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

// The client keeps a reference to the transport, so the transport must outlive it.
class ClienteVisilog final : public VisiLog_Rotas_PRO_WSSoap {
public:
    ClienteVisilog(TransporteHttp& transporte, QString endereco)
        : transporte_(transporte), endereco_(std::move(endereco)) {}

    // Sets the description address to the endpoint plus ?wsdl, along with the service and port
    // names; without this call those three stay empty.
    void descreveComDocumento() {
        enderecoDescricao_ = endereco_ + QStringLiteral("?wsdl");
        servico_ = kNomeServicoVisilog;
        porta_ = kNomePortaVisilog;
    }

    // Each operation passes its arguments as named SOAP parameters and returns the text
    // leRespostaSoap reads from the answer.
    QString getRotas(const QString& SeacAut, const QString& Lote, const QString& status,
                     const QString& codRota, const QString& date) override {
        return chama({QStringLiteral("getRotas"),
                      {{QStringLiteral("SeacAut"), SeacAut},
                       {QStringLiteral("Lote"), Lote},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("codRota"), codRota},
                       {QStringLiteral("date"), date}}});
    }

    QString deletePedidosLote(const QString& SeacAut, const QString& Lote,
                              const QString& Justificativa) override {
        return chama({QStringLiteral("deletePedidosLote"),
                      {{QStringLiteral("SeacAut"), SeacAut},
                       {QStringLiteral("Lote"), Lote},
                       {QStringLiteral("Justificativa"), Justificativa}}});
    }

    QString getRotasPer(const QString& SeacAut, const QString& Lote, const QString& status,
                        const QString& codRota, const QString& dateI, const QString& dateF) override {
        return chama({QStringLiteral("getRotasPer"),
                      {{QStringLiteral("SeacAut"), SeacAut},
                       {QStringLiteral("Lote"), Lote},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("codRota"), codRota},
                       {QStringLiteral("dateI"), dateI},
                       {QStringLiteral("dateF"), dateF}}});
    }

    QString endereco() const override { return endereco_; }
    QString enderecoDescricao() const override { return enderecoDescricao_; }
    QString servico() const override { return servico_; }
    QString porta() const override { return porta_; }

private:
    // Posts the envelope with the operation's SOAPAction, an XML content type and
    // kTempoLimiteVisilogMs. With no answer, the transport error is thrown. With a failing status,
    // the body goes first to leRespostaSoap when it holds a SOAP fault, and the generic status
    // error is thrown after that.
    QString chama(const ChamadaSoap& chamada) {
        RequisicaoHttp requisicao;
        requisicao.metodo = MetodoHttp::Post;
        requisicao.url = endereco_;
        requisicao.cabecalhos.append({QByteArrayLiteral("SOAPAction"), acaoSoap(chamada.operacao)});
        requisicao.corpo = envelopeSoap(chamada);
        requisicao.tipoConteudo = QByteArrayLiteral("text/xml; charset=utf-8");
        requisicao.tempoLimiteMs = kTempoLimiteVisilogMs;
        const RespostaHttp resposta = transporte_.executa(requisicao);
        if (!resposta.respondeu())
            throw ErroServicoVisilog(
                QStringLiteral("O serviço Visilog não respondeu: %1").arg(resposta.erroTransporte));
        // ASMX answers a fault with status 500 and the fault in the body: its text says more than
        // the status does.
        if (!resposta.sucesso()) {
            if (interpretaRespostaSoap(resposta.corpo, chamada.operacao).temFalha)
                leRespostaSoap(resposta.corpo, chamada.operacao);
            throw ErroServicoVisilog(
                QStringLiteral("O serviço Visilog respondeu com o status HTTP %1 à operação %2.")
                    .arg(resposta.status)
                    .arg(chamada.operacao));
        }
        return leRespostaSoap(resposta.corpo, chamada.operacao);
    }

    TransporteHttp& transporte_;
    QString endereco_;
    QString enderecoDescricao_;
    QString servico_;
    QString porta_;
};

} // namespace

QString enderecoServicoVisilog(const QString& urlServidor) {
    const QString servidor = urlServidor.trimmed();
    if (servidor.isEmpty())
        throw ErroServicoVisilog(QStringLiteral("O endereço do serviço Visilog não está configurado nos "
                                                "parâmetros de venda da empresa (URL_WS_VISILOG)."));
    const QUrl url(servidor, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        throw ErroServicoVisilog(
            QStringLiteral(
                "O endereço do serviço Visilog (URL_WS_VISILOG) não é um endereço http ou https válido: %1")
                .arg(url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo)
                                   : QStringLiteral("\"%1\"").arg(servidor)));
    QString base = url.toString(QUrl::FullyEncoded);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + kCaminhoServicoVisilog;
}

// A non-blank endereco is used trimmed and as given, without the checks of enderecoServicoVisilog.
// Only when endereco is blank must the server URL pass those checks, or ErroServicoVisilog is
// thrown.
std::unique_ptr<VisiLog_Rotas_PRO_WSSoap> ServicoRotasVisilog(TransporteHttp& transporte,
                                                              const QString& urlServidor, bool usaDescricao,
                                                              const QString& endereco) {
    auto cliente = std::make_unique<ClienteVisilog>(
        transporte, endereco.trimmed().isEmpty() ? enderecoServicoVisilog(urlServidor) : endereco.trimmed());
    if (usaDescricao)
        cliente->descreveComDocumento();
    return cliente;
}

// With no row for the company, the parameters stay default-constructed. An unset URL then fails
// later, at the empty-address error of enderecoServicoVisilog.
ParametrosVisilog leParametrosVisilog(const BancoDados& banco, int codigoEmpresa) {
    Consulta consulta(banco, kSqlParametrosVisilog);
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), codigoEmpresa).executa();
    ParametrosVisilog parametros;
    if (consulta.proxima()) {
        parametros.usuario = consulta.texto(QStringLiteral("USUARIO_WS_VISILOG"));
        parametros.senha = consulta.texto(QStringLiteral("SENHA_WS_VISILOG"));
        parametros.url = consulta.texto(QStringLiteral("URL_WS_VISILOG"));
    }
    return parametros;
}

// ordered_json keeps insertion order, so the keys come out as AUT_CONTA, AUT_LOCAL, AUT_SENHA,
// AUT_USUARIO, inside a one-element array. The dump has no indentation, keeps non-ASCII characters
// as they are, and replaces invalid UTF-8 instead of throwing.
QString textoAutenticacaoVisilog(const ParametrosVisilog& parametros) {
    nlohmann::ordered_json autenticacao;
    autenticacao["AUT_CONTA"] = kContaVisilog;
    autenticacao["AUT_LOCAL"] = kLocalVisilog.toStdString();
    autenticacao["AUT_SENHA"] = parametros.senha.toStdString();
    autenticacao["AUT_USUARIO"] = parametros.usuario.toStdString();
    const nlohmann::ordered_json lista = nlohmann::ordered_json::array({autenticacao});
    return QString::fromStdString(
        lista.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// An answer that starts with T loses its first two characters, so a 10-character answer returns
// its last 8; any other answer is returned as is.
QString removePrefixoRespostaVisilog(const QString& resposta) {
    if (resposta.startsWith(QLatin1Char('T')))
        return resposta.mid(2);
    return resposta;
}

// Lote, status and codRota go empty, and the dates pass as given.
QString ConsultaRotasVisilog(const ParametrosVisilog& parametros, const QString& dataInicial,
                             const QString& dataFinal, TransporteHttp& transporte) {
    const std::unique_ptr<VisiLog_Rotas_PRO_WSSoap> servico = ServicoRotasVisilog(transporte, parametros.url);
    const QString resposta = servico->getRotasPer(textoAutenticacaoVisilog(parametros), QString(), QString(),
                                                  QString(), dataInicial, dataFinal);
    return removePrefixoRespostaVisilog(resposta);
}

} // namespace zerix::visilog
