#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

// What the stub answers to one request.
struct RespostaRoteirizada {
    int status = 200;
    QByteArray corpo;
    QByteArray tipoConteudo = "application/json";
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    int atrasoMs = 0; // waits this long before answering (time-out tests)
};

// One request as the stub received it.
struct RequisicaoGravada {
    QByteArray metodo;   // "GET", "POST", "PUT"
    QByteArray caminho;  // path without the query string
    QByteArray consulta; // raw query string, without '?'
    // Grouped by name (case ignored), names in alphabetical order, same-name headers in the order
    // received: the HTTP server library keeps no other order.
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    int portaCliente = 0; // the client's port: the same one on calls over one reused connection
    // Value of a header (names compared without case); empty when absent.
    QByteArray cabecalho(const QByteArray& nome) const;
};

// A recording HTTP server for the tests, in-process on 127.0.0.1 at a port the system picks.
// Answers each (method, path) from a script; every request is recorded so that a test asserts
// exactly what was sent. An unscripted path gets 404.
class ServidorStub {
public:
    ServidorStub();
    ~ServidorStub();
    ServidorStub(const ServidorStub&) = delete;
    ServidorStub& operator=(const ServidorStub&) = delete;

    int porta() const;
    QString url() const; // "http://127.0.0.1:PORTA"

    // Answers in order; the last answer repeats once the list is used up.
    void responde(const QByteArray& metodo, const QByteArray& caminho, QList<RespostaRoteirizada> respostas);
    void responde(const QByteArray& metodo, const QByteArray& caminho, const RespostaRoteirizada& resposta) {
        responde(metodo, caminho, QList<RespostaRoteirizada>{resposta});
    }
    // A computed answer.
    void respondeCom(const QByteArray& metodo, const QByteArray& caminho,
                     std::function<RespostaRoteirizada(const RequisicaoGravada&)> resposta);

    QList<RequisicaoGravada> requisicoes() const;
    QList<RequisicaoGravada> requisicoes(const QByteArray& metodo, const QByteArray& caminho) const;
    void limpa(); // forgets the recorded requests (the script stays)

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};
