#pragma once

#include "platform/http/Http.h"

#include <QString>

// Deployment settings of the transport.
struct ConfiguracaoTransporte {
    static constexpr qint64 kLimitePadrao = 8 * 1024 * 1024;
    static constexpr int kMaximoRedirecionamentos = 5;

    // Extra CA bundle (PEM) trusted besides the system's, for a deployment's own authority.
    QString arquivoCa;
    // Largest reply body accepted; a longer one is a transport error.
    qint64 limiteResposta = kLimitePadrao;
    int maximoRedirecionamentos = kMaximoRedirecionamentos;

    // From the environment: ZERIX_HTTP_CA (path of a PEM file) and ZERIX_HTTP_LIMITE_RESPOSTA
    // (bytes; the default when missing or not a positive number).
    static ConfiguracaoTransporte doAmbiente();
};

// The libcurl transport. One handle per transport, so that connections (and TLS sessions) to a
// host are reused from one call to the next. Not thread-safe: one transport per session/thread.
// Certificates and host names are always verified.
class TransporteCurl final : public TransporteHttp {
public:
    TransporteCurl();
    explicit TransporteCurl(ConfiguracaoTransporte configuracao);
    ~TransporteCurl() override;
    TransporteCurl(const TransporteCurl&) = delete;
    TransporteCurl& operator=(const TransporteCurl&) = delete;

    RespostaHttp executa(const RequisicaoHttp& requisicao) override;

    const ConfiguracaoTransporte& configuracao() const { return configuracao_; }

private:
    RespostaHttp troca(const RequisicaoHttp& requisicao); // one request and its reply, no redirect followed

    ConfiguracaoTransporte configuracao_;
    void* curl_ = nullptr; // CURL*, kept out of the header
};
