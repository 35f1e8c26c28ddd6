#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request of the plug-in to an outside service (NF-e gateway, Visilog, Ravex, Trafegus,
// PathFind). Every conversation goes through a TransporteHttp passed in by its caller; tests give
// it a transport pointed at a recording stub server on loopback.
enum class MetodoHttp { Get, Post, Put };

struct RequisicaoHttp {
    MetodoHttp metodo = MetodoHttp::Get;
    QString url;                                     // whole address, query string included
    QList<QPair<QByteArray, QByteArray>> cabecalhos; // name, value; sent in this order
    // Body sent as is with its Content-Type...
    QByteArray corpo;
    QByteArray tipoConteudo;
    // ...or, when not empty, these fields sent form-urlencoded in this order (corpo is ignored).
    QList<QPair<QString, QString>> formulario;
    // HTTP Basic authentication when usuarioBasic is not empty; Bearer when tokenBearer is not.
    QString usuarioBasic;
    QString senhaBasic;
    QString tokenBearer;
    // The reply's limit counts from the moment the connection (TLS included) is made; making the
    // connection has a limit of its own.
    int tempoLimiteMs = 30000;
    int tempoLimiteConexaoMs = 30000;
    // Redirects are followed only within the scheme, host and port of `url`: the request's body and
    // credentials never go to another server, nor from https to http.
    bool seguirRedirecionamentos = true;
};

struct RespostaHttp {
    int status = 0;                                  // 0 when no reply came
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos; // reply headers, names as sent
    // Portuguese text of a transport failure naming the host (never a password or token); empty
    // when the server replied, whatever the status.
    QString erroTransporte;
    // The request left for the server (wholly or in part): even without a reply, the server may
    // have acted on it.
    bool requisicaoEnviada = false;

    bool respondeu() const { return erroTransporte.isEmpty(); }
    bool sucesso() const { return respondeu() && status >= 200 && status < 300; }
    QByteArray cabecalho(const QByteArray& nome) const;
};

class TransporteHttp {
public:
    virtual ~TransporteHttp() = default;
    // Never throws for a failure of the conversation: it comes back in erroTransporte.
    virtual RespostaHttp executa(const RequisicaoHttp& requisicao) = 0;
};

// Percent-encoding of one query-string or path value (RFC 3986 unreserved characters kept).
QString CodificaUrl(const QString& valor);
// Escaping of a text placed in XML content or an attribute value (& < > " ').
QString EscapaXml(const QString& texto);
