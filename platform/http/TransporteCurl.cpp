/*
 * Carries out RequisicaoHttp over one libcurl easy handle owned by each TransporteCurl. executa
 * checks the address and calls troca once per hop, following a redirect only within the first
 * URL's scheme, host and port. troca resets the handle, sets limits, certificate checks, headers,
 * body and credentials, and points the callbacks at a Recepcao on its stack. A failed hop becomes
 * a Falha, which textoFalha turns into Portuguese text. Because the handle is reused, calls on one
 * object must not overlap.
 */
#include "platform/http/TransporteCurl.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QUrl>
#include <cerrno>
#include <curl/curl.h>

namespace {

// libcurl is given this list as well, so a transfer refuses any other scheme even if an address
// got past enderecoHttp.
const char* const kProtocolos = "http,https";
const QString kEnderecoInvalido =
    QStringLiteral("O endereço do serviço não é um endereço HTTP ou HTTPS válido.");

void iniciaCurl() {
    // A function-local static runs curl_global_init once per process, when the first
    // TransporteCurl is built, and C++ makes that first run happen on one thread only.
    static const bool iniciado = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)iniciado;
}

// What the callbacks fill while a reply arrives.
struct Recepcao {
    // limite is the most body bytes kept. curl lets acompanhaTempo read timings. The two flags
    // record which limit ended a transfer, so textoFalha can tell that apart from other aborts.
    RespostaHttp* resposta = nullptr;
    qint64 limite = 0;
    bool excedeuLimite = false;
    CURL* curl = nullptr;
    qint64 limiteRespostaMs = 0;
    bool respostaEsgotada = false;
};

// The reply's time limit, counted from the moment the connection was made: libcurl's own limits
// count from the start (the connection's is set apart). Called about once a second at least.
int acompanhaTempo(void* contexto, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Example: with a limit of 30000 ms, a connection done at 2000000 µs and a total of 32500000
    // µs, 30500 ms have passed since the request went out, which is over the limit, so the
    // transfer stops.
    auto* recepcao = static_cast<Recepcao*>(contexto);
    curl_off_t inicioMicros = 0; // from the start until the request was about to go out
    curl_off_t totalMicros = 0;
    curl_easy_getinfo(recepcao->curl, CURLINFO_PRETRANSFER_TIME_T, &inicioMicros);
    curl_easy_getinfo(recepcao->curl, CURLINFO_TOTAL_TIME_T, &totalMicros);
    if (inicioMicros <= 0)
        return 0; // still connecting
    if ((totalMicros - inicioMicros) / 1000 > recepcao->limiteRespostaMs) {
        // The flag, not libcurl's abort code, is what lets textoFalha report the reply's time
        // limit.
        recepcao->respostaEsgotada = true;
        return 1; // libcurl ends the transfer
    }
    return 0;
}

size_t recebeCorpo(char* dados, size_t tamanho, size_t quantidade, void* contexto) {
    auto* recepcao = static_cast<Recepcao*>(contexto);
    const qint64 bytes = qint64(tamanho * quantidade);
    // A chunk that would take the body past the limit is refused whole. With limite 1000 and 900
    // bytes held, a 200-byte chunk stops the transfer, while a body of exactly 1000 bytes is kept.
    if (recepcao->resposta->corpo.size() + bytes > recepcao->limite) {
        recepcao->excedeuLimite = true;
        return 0; // libcurl ends the transfer with a write error
    }
    recepcao->resposta->corpo.append(dados, bytes);
    return size_t(bytes);
}

size_t recebeCabecalho(char* dados, size_t tamanho, size_t quantidade, void* contexto) {
    auto* recepcao = static_cast<Recepcao*>(contexto);
    const size_t bytes = tamanho * quantidade;
    const QByteArray linha = QByteArray(dados, qsizetype(bytes)).trimmed();
    auto& cabecalhos = recepcao->resposta->cabecalhos;
    if (linha.startsWith("HTTP/")) {
        cabecalhos.clear(); // a new reply (after a redirect or a 100 Continue): only the last counts
        return bytes;
    }
    // libcurl passes one line per call, including the status line and the closing blank line. The
    // blank line has no colon and is dropped, and a line starting with a colon is skipped because
    // doisPontos must be above zero.
    const qsizetype doisPontos = linha.indexOf(':');
    if (doisPontos > 0)
        cabecalhos.append({linha.left(doisPontos).trimmed(), linha.mid(doisPontos + 1).trimmed()});
    return bytes;
}

// Brazilian Portuguese text of a duration: 30000 gives "30 segundos", 1000 gives "1 segundo", and
// 1500 goes through three significant digits to "1,5 segundos" with the decimal comma.
QString segundos(int milissegundos) {
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    const double valor = milissegundos / 1000.0;
    const QString numero = milissegundos % 1000 == 0 ? portugues.toString(milissegundos / 1000)
                                                     : portugues.toString(valor, 'g', 3);
    return milissegundos == 1000 ? QStringLiteral("1 segundo") : numero + QStringLiteral(" segundos");
}

QString motivoCertificado(long resultadoVerificacao) {
    // OpenSSL's X509_V_ERR_* codes of the usual cases.
    switch (resultadoVerificacao) {
    case 18:
        return QStringLiteral("certificado autoassinado");
    case 19:
        return QStringLiteral("a cadeia de certificação tem um certificado autoassinado");
    case 20:
    case 21:
        return QStringLiteral("a autoridade que emitiu o certificado não é conhecida");
    case 10:
        return QStringLiteral("certificado vencido");
    case 9:
        return QStringLiteral("certificado ainda não válido");
    case 0: // the chain is sound: the host name check failed (libcurl reports it as 0 or 1)
    case 1:
    case 62: // X509_V_ERR_HOSTNAME_MISMATCH
        return QStringLiteral("o nome do servidor não confere com o certificado");
    default:
        return QStringLiteral("a verificação do certificado falhou (código %1)").arg(resultadoVerificacao);
    }
}

// What textoFalha needs about one failed hop. The pointers borrow troca's request and
// configuration and are only used while troca runs.
struct Falha {
    CURLcode codigo = CURLE_OK;
    QString servidor;
    const RequisicaoHttp* requisicao = nullptr;
    const ConfiguracaoTransporte* configuracao = nullptr;
    bool excedeuLimite = false;
    bool respostaEsgotada = false;
    bool conectou = false;
    long resultadoVerificacao = 0;
    long errnoSistema = 0;
};

// The Portuguese text of a failed conversation. It names the host only: never the URL (its query
// may carry a key), a user, a password or a token.
QString textoFalha(const Falha& f) {
    const QString& s = f.servidor;
    // The order matters: the two limit flags come first, because the aborts they caused come back
    // as generic libcurl codes that the switch would otherwise report. CURLE_FILESIZE_EXCEEDED is
    // the size limit caught from an announced length.
    if (f.excedeuLimite || f.codigo == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("A resposta do servidor %1 passa do limite de %2 bytes.")
            .arg(s)
            .arg(f.configuracao->limiteResposta);
    // A timeout after the connection was made is the reply's limit. The same code without a
    // connection, in the switch below, is the connection's limit.
    if (f.respostaEsgotada || (f.codigo == CURLE_OPERATION_TIMEDOUT && f.conectou))
        return QStringLiteral("O servidor %1 não respondeu em %2.")
            .arg(s, segundos(f.requisicao->tempoLimiteMs));
    switch (f.codigo) {
    case CURLE_URL_MALFORMAT:
        return kEnderecoInvalido;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O servidor %1 não foi encontrado (nome não resolvido).").arg(s);
    case CURLE_COULDNT_CONNECT:
        return f.errnoSistema == ECONNREFUSED
                   ? QStringLiteral("Não foi possível conectar ao servidor %1: conexão recusada.").arg(s)
                   : QStringLiteral("Não foi possível conectar ao servidor %1: servidor inacessível.").arg(s);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Não foi possível conectar ao servidor %1 em %2.")
            .arg(s, segundos(f.requisicao->tempoLimiteConexaoMs));
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor %1 não é confiável: %2.")
            .arg(s, motivoCertificado(f.resultadoVerificacao));
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("O arquivo de autoridades certificadoras da configuração (ZERIX_HTTP_CA) não "
                              "pôde ser lido; a conexão segura com o servidor %1 não foi feita.")
            .arg(s);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("A negociação da conexão segura (TLS) com o servidor %1 falhou.").arg(s);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("O servidor %1 fechou a conexão sem responder.").arg(s);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("A conexão com o servidor %1 foi interrompida antes do fim da resposta.")
            .arg(s);
    // The address was checked before the call: an unsupported protocol now is the server's reply
    // (libcurl's reading of bytes without an HTTP status line).
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("O servidor %1 respondeu fora do protocolo HTTP.").arg(s);
    default:
        return QStringLiteral("Falha na comunicação com o servidor %1 (código %2 da libcurl).")
            .arg(s)
            .arg(int(f.codigo));
    }
}

// A CR or LF inside a header name or value would split it into extra header lines, so troca
// refuses the request before sending anything.
bool temQuebraDeLinha(const QByteArray& texto) {
    return texto.contains('\r') || texto.contains('\n');
}

bool temCabecalho(const RequisicaoHttp& requisicao, const QByteArray& nome) {
    for (const auto& cabecalho : requisicao.cabecalhos)
        if (cabecalho.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Example: the fields ("a", "1 2") and ("b", "x&y") give "a=1%202&b=x%26y". CodificaUrl's output
// is plain ASCII, so toLatin1 loses nothing.
QByteArray formularioCodificado(const RequisicaoHttp& requisicao) {
    QByteArray corpo;
    for (const auto& [nome, valor] : requisicao.formulario) {
        if (!corpo.isEmpty())
            corpo += '&';
        corpo += CodificaUrl(nome).toLatin1() + '=' + CodificaUrl(valor).toLatin1();
    }
    return corpo;
}

// Requires a host as well as the scheme, so a relative or host-less address is refused.
bool enderecoHttp(const QUrl& url) {
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

int portaEfetiva(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool mesmaOrigem(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portaEfetiva(a) == portaEfetiva(b);
}

// Scheme, host and port only: a path or query could carry a key.
QString origem(const QUrl& url) {
    return QStringLiteral("%1://%2:%3").arg(url.scheme().toLower(), url.host()).arg(portaEfetiva(url));
}

// 304 and the other 3xx codes go back to the caller as they are.
bool statusRedirecionamento(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

RespostaHttp falhaTransporte(const QString& texto, bool enviada) {
    RespostaHttp resposta;
    resposta.erroTransporte = texto;
    resposta.requisicaoEnviada = enviada;
    return resposta;
}

// Frees the libcurl header list on every return from troca, the early ones included. It must
// outlive curl_easy_perform, which reads the list during the transfer.
struct ListaCabecalhos {
    curl_slist* lista = nullptr;
    ~ListaCabecalhos() { curl_slist_free_all(lista); }
    void acrescenta(const QByteArray& linha) { lista = curl_slist_append(lista, linha.constData()); }
};

} // namespace

// An unset, non-numeric, zero or negative ZERIX_HTTP_LIMITE_RESPOSTA keeps the default limit; "
// 5000 " becomes 5000 after trimming.
ConfiguracaoTransporte ConfiguracaoTransporte::doAmbiente() {
    ConfiguracaoTransporte configuracao;
    configuracao.arquivoCa = qEnvironmentVariable("ZERIX_HTTP_CA");
    bool ok = false;
    const qint64 limite = qEnvironmentVariable("ZERIX_HTTP_LIMITE_RESPOSTA").trimmed().toLongLong(&ok);
    if (ok && limite > 0)
        configuracao.limiteResposta = limite;
    return configuracao;
}

TransporteCurl::TransporteCurl() : TransporteCurl(ConfiguracaoTransporte::doAmbiente()) {}

TransporteCurl::TransporteCurl(ConfiguracaoTransporte configuracao) : configuracao_(std::move(configuracao)) {
    iniciaCurl();
    // curl_ may be null if libcurl cannot make a handle; troca then answers every call with a
    // transport failure.
    curl_ = curl_easy_init();
}

TransporteCurl::~TransporteCurl() {
    curl_easy_cleanup(static_cast<CURL*>(curl_));
}

// The exchange, hop by hop: redirects are followed here and not by libcurl, which would take the
// body (307, 308) and the credentials of the request to whatever server a reply names.
RespostaHttp TransporteCurl::executa(const RequisicaoHttp& requisicao) {
    const QUrl inicial(requisicao.url);
    if (!enderecoHttp(inicial))
        return falhaTransporte(kEnderecoInvalido, false);
    // Each hop is checked against inicial, not against the previous hop, so a chain of redirects
    // cannot move to another server step by step.
    RequisicaoHttp atual = requisicao;
    bool enviada = false;
    // seguidos counts the redirects already followed. With a maximum of 5, five are followed and
    // the sixth redirect reply is refused.
    for (int seguidos = 0;; ++seguidos) {
        RespostaHttp resposta = troca(atual);
        // Once any hop has gone out, the flag stays true, even when a later hop fails before
        // sending.
        enviada = enviada || resposta.requisicaoEnviada;
        resposta.requisicaoEnviada = enviada;
        if (!resposta.respondeu() || !requisicao.seguirRedirecionamentos ||
            !statusRedirecionamento(resposta.status))
            return resposta;
        const QByteArray local = resposta.cabecalho("Location").trimmed();
        if (local.isEmpty())
            return resposta;
        const QUrl deOnde(atual.url);
        const QUrl destino = deOnde.resolved(QUrl::fromEncoded(local));
        if (!enderecoHttp(destino) || !mesmaOrigem(inicial, destino))
            return falhaTransporte(
                QStringLiteral("O servidor %1 redirecionou a requisição para %2, fora do endereço "
                               "configurado (%3); a requisição não foi seguida.")
                    .arg(deOnde.host(),
                         enderecoHttp(destino) ? origem(destino) : QStringLiteral("um endereço inválido"),
                         origem(inicial)),
                enviada);
        if (seguidos >= configuracao_.maximoRedirecionamentos)
            return falhaTransporte(QStringLiteral("O servidor %1 redirecionou a requisição mais de %2 vezes.")
                                       .arg(deOnde.host())
                                       .arg(configuracao_.maximoRedirecionamentos),
                                   enviada);
        // 303, and 301/302 after a POST, are answered with a GET without body, as browsers do.
        if (resposta.status == 303 || (resposta.status <= 302 && atual.metodo == MetodoHttp::Post)) {
            atual.metodo = MetodoHttp::Get;
            atual.corpo.clear();
            atual.tipoConteudo.clear();
            atual.formulario.clear();
        }
        // FullyEncoded keeps the address percent-encoded, because troca passes it to libcurl byte
        // for byte. 307 and 308 keep the method, body and credentials, which only go back to the
        // same origin.
        atual.url = destino.toString(QUrl::FullyEncoded);
    }
}

// Runs one hop. libcurl never follows a redirect here, so executa sees every 3xx reply.
RespostaHttp TransporteCurl::troca(const RequisicaoHttp& requisicao) {
    RespostaHttp resposta;
    const QString servidor = QUrl(requisicao.url).host();
    const QString nomeServidor = servidor.isEmpty() ? QStringLiteral("(sem nome)") : servidor;
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        resposta.erroTransporte = QStringLiteral("A biblioteca de comunicação HTTP não pôde ser iniciada.");
        return resposta;
    }
    // Options go back to their defaults; live connections, DNS and TLS sessions are kept.
    curl_easy_reset(curl);

    const QByteArray url = requisicao.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocolos);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The whole limit is a backstop; the reply's own limit is watched by acompanhaTempo.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(requisicao.tempoLimiteConexaoMs));
    // Example: 30000 ms to connect plus 30000 ms to reply gives a whole limit of 60000 ms.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     long(requisicao.tempoLimiteConexaoMs) + long(requisicao.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

    // Verification is never switched off; a deployment may only add its own authority.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray arquivoCa = configuracao_.arquivoCa.toLocal8Bit();
    if (!arquivoCa.isEmpty()) {
        // The deployment's file replaces libcurl's default authorities. The system folder, when
        // libcurl was built with one, is set again so that both sets are accepted.
        curl_easy_setopt(curl, CURLOPT_CAINFO, arquivoCa.constData());
        if (const char* pastaSistema = curl_version_info(CURLVERSION_NOW)->capath)
            curl_easy_setopt(curl, CURLOPT_CAPATH, pastaSistema);
    }

    ListaCabecalhos cabecalhos;
    for (const auto& [nome, valor] : requisicao.cabecalhos) {
        // The whole request is refused, not just the header, so nothing partial is sent.
        if (nome.isEmpty() || temQuebraDeLinha(nome) || temQuebraDeLinha(valor)) {
            resposta.erroTransporte =
                QStringLiteral("A requisição ao servidor %1 tem um cabeçalho inválido e não foi enviada.")
                    .arg(nomeServidor);
            return resposta;
        }
        // "Nome;" is libcurl's way of sending a header with an empty value.
        cabecalhos.acrescenta(valor.isEmpty() ? nome + ';' : nome + ": " + valor);
    }

    QByteArray corpo = requisicao.corpo;
    QByteArray tipo = requisicao.tipoConteudo;
    if (!requisicao.formulario.isEmpty()) {
        corpo = formularioCodificado(requisicao);
        tipo = "application/x-www-form-urlencoded";
    }
    if (temQuebraDeLinha(tipo)) {
        resposta.erroTransporte =
            QStringLiteral("A requisição ao servidor %1 tem um cabeçalho inválido e não foi enviada.")
                .arg(nomeServidor);
        return resposta;
    }
    // A GET carries a body only when the caller gave one (the monitoring services get "{}").
    const bool enviaCorpo = requisicao.metodo != MetodoHttp::Get || !corpo.isEmpty();
    // A Content-Type among the caller's headers wins, so the header is never sent twice.
    if (enviaCorpo && !tipo.isEmpty() && !temCabecalho(requisicao, "Content-Type"))
        cabecalhos.acrescenta("Content-Type: " + tipo);
    cabecalhos.acrescenta("Expect:"); // no 100-continue round trip before a body

    if (!enviaCorpo) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // A GET or PUT with a body goes out as libcurl's POST with its method name replaced, so
        // the body travels under that verb.
        if (requisicao.metodo != MetodoHttp::Post)
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                             requisicao.metodo == MetodoHttp::Put ? "PUT" : "GET");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // An explicit size sends every byte of the body, zero bytes included, instead of stopping
        // at the first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        // libcurl does not copy POSTFIELDS, so corpo, a local of this function, must live until
        // curl_easy_perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.constData());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos.lista);

    const QByteArray usuario = requisicao.usuarioBasic.toUtf8();
    const QByteArray senha = requisicao.senhaBasic.toUtf8();
    const QByteArray token = requisicao.tokenBearer.toUtf8();
    // Basic wins when both a user and a token are given. With neither, no authentication is sent.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    } else if (!token.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BEARER));
        curl_easy_setopt(curl, CURLOPT_XOAUTH2_BEARER, token.constData());
    }

    // Lives on this function's stack and is handed to all three callbacks, so it outlasts
    // curl_easy_perform.
    Recepcao recepcao{&resposta, configuracao_.limiteResposta, false, curl, requisicao.tempoLimiteMs};
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, acompanhaTempo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &recepcao);
    // libcurl refuses early a reply whose announced size is over the limit; recebeCorpo also
    // catches bodies whose length is not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(configuracao_.limiteResposta));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, recebeCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &recepcao);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, recebeCabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &recepcao);

    const CURLcode codigo = curl_easy_perform(curl);
    // Any status, 4xx and 5xx included, arrives here as CURLE_OK, since the reset leaves libcurl's
    // fail-on-error off; the caller judges it with sucesso.
    if (codigo == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        resposta.status = int(status);
        resposta.requisicaoEnviada = true;
        return resposta;
    }

    // The size of the request sent so far. A value above zero means the server may have received
    // part of it.
    long bytesEnviados = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &bytesEnviados);
    curl_off_t inicioTransferencia = 0;
    curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &inicioTransferencia);
    // conectou is true once the pretransfer moment was reached, that is, after connecting and any
    // TLS handshake.
    Falha falha{codigo,
                nomeServidor,
                &requisicao,
                &configuracao_,
                recepcao.excedeuLimite,
                recepcao.respostaEsgotada,
                inicioTransferencia > 0};
    char* urlEfetiva = nullptr;
    // The host libcurl actually used names the server when it can be read; otherwise the requested
    // host stays.
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &urlEfetiva) == CURLE_OK && urlEfetiva) {
        const QString hostEfetivo = QUrl(QString::fromUtf8(urlEfetiva)).host();
        if (!hostEfetivo.isEmpty())
            falha.servidor = hostEfetivo;
    }
    curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &falha.resultadoVerificacao);
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &falha.errnoSistema);
    return falhaTransporte(textoFalha(falha), bytesEnviados > 0);
}
