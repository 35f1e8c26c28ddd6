#pragma once

// Faults `zerix servicos` injects on demand, so users and tests can rehearse a service's bad day:
// refusals with the service's own error body, broken connections, slow or sliced replies and a
// PathFind release that stays in progress. Rules are set by option at start and replaced while
// running through the admin path; draws come from one seeded generator, so a run with the same
// seed and the same calls injects the same faults.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <random>
#include <vector>

enum class TipoFalha {
    Status,      // an HTTP refusal (401, 404, 409, 422, 429, 500, 503) with the service's error body
    Soap,        // a SOAP fault envelope with status 500
    Vazia,       // the connection closes without a byte
    Lixo,        // a status line followed by bytes that are no headers
    Bytes,       // random bytes, then close
    Reset,       // the connection is reset
    Trava,       // the reply never comes (held until the client gives up)
    Corta,       // the reply is cut after N bytes
    Fatias,      // the reply goes in slices of N bytes, a pause between them
    Atraso,      // the reply waits N ms, plus up to M ms of jitter
    Processando, // a PathFind release stays PROCESSING for N polls
};

struct RegraFalha {
    QString alvo; // "*", a service ("ravex", "trafegus", "pathfind", "visilog", "nfe") or a path prefix
    TipoFalha tipo = TipoFalha::Status;
    int valor = 0;    // status code; bytes; milliseconds; polls; 429: seconds of Retry-After
    int variacao = 0; // Atraso: jitter in milliseconds
    int percentual = 100;
    int retryAfter = 1; // 429 only
    // The rule as it is written: "ALVO=TIPO[:ARG][@PCT]".
    QString texto() const;
    // Whether the rule covers a request for this path (the admin path and /saude never match).
    bool cobre(const QString& caminho) const;
    // Whether the fault damages the connection after the service has answered.
    bool daConexao() const;
};

// Reads "ALVO=TIPO[:ARG][@PCT]". Returns false with the reason in Portuguese.
bool leRegraFalha(const QString& texto, RegraFalha& regra, QString& motivo);

// The simulated service a path belongs to ("ravex", ..., "" for none).
QString servicoDoCaminho(const QString& caminho);

// What a request gets: a delay (0 for none) and at most one fault.
struct FalhasSorteadas {
    int atrasoMs = 0;
    std::optional<RegraFalha> falha;
};

// A complete reply the front sends itself for a status or SOAP fault: the service's own error body.
QByteArray respostaDeFalha(const RegraFalha& regra, const QString& caminho);

// A complete reply for a request the front refuses before any service sees it (malformed input).
QByteArray respostaDeRecusa(int status, const QString& caminho, const QString& texto);

// The rules in force; thread-safe (the front's connection threads and the services draw at once).
class TabelaFalhas {
public:
    explicit TabelaFalhas(quint64 semente) : sorteio_(semente) {}

    void troca(std::vector<RegraFalha> regras);
    std::vector<RegraFalha> regras() const;
    // Draws the rules that cover the path, in their order: every delay that hits adds up, the first
    // other fault that hits is the one.
    FalhasSorteadas sorteia(const QString& caminho);
    // Polls a new PathFind release of this path stays PROCESSING: the hitting rule's N, else padrao.
    int consultasEmProcessamento(const QString& caminho, int padrao);
    // A byte string drawn from the same generator (for the random-bytes fault).
    QByteArray bytesAleatorios(int tamanho);

private:
    bool acerta(const RegraFalha& regra);

    mutable std::mutex mutex_;
    std::vector<RegraFalha> regras_;
    std::mt19937_64 sorteio_;
};

// The options' and the admin path's text of a rule list: one rule per line or separated by ";".
bool leRegrasFalha(const QString& texto, std::vector<RegraFalha>& regras, QString& motivo);
