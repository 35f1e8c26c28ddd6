// PathFind's trip release in `zerix servicos`: login by operation code, user and uuid (checked
// against the base's registry) for a bearer token, loading confirmation of a route's points, a
// release that is accepted at once and reports DONE from the second poll on (or after the polls a
// fault rule sets), and reversal of a release that is done. Tokens, loadings and releases are kept
// in the simulator's store.

#include "host/servicos/Armazem.h"
#include "host/servicos/Falhas.h"
#include "host/servicos/Simulador.h"

#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <httplib.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Tokens last two hours, in seconds.
constexpr int kValidadeTokenSegundos = 2 * 60 * 60;
// Polls that still answer PROCESSING before a release is DONE, unless a fault rule says more.
constexpr int kConsultasEmProcessamento = 1;

// The login's uuid is checked as the password. Any row with the matching trimmed user and password
// counts.
const QString kSqlCredencial = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM ZERIX_MAT.INTEGRACAO_API WHERE "
                                              "TRIM(USUARIO) = :USUARIO AND TRIM(SENHA) = :SENHA");

// This key scopes both the tokens and the store records of this service.
constexpr const char* kServico = "pathfind";

// This is the state of one release, stored as JSON under "liberacao". consultas counts polls, and
// emProcessamento is how many polls answer PROCESSING before DONE.
struct Liberacao {
    int consultas = 0;
    bool concluida = false;
    int emProcessamento = kConsultasEmProcessamento;

    Json json() const {
        return {{"consultas", consultas}, {"concluida", concluida}, {"emProcessamento", emProcessamento}};
    }
    // Missing members fall back to the defaults, so a record without them reads as a fresh
    // release.
    static Liberacao de(const Json& j) {
        return {j.value("consultas", 0), j.value("concluida", false),
                j.value("emProcessamento", kConsultasEmProcessamento)};
    }
};

class PathFind {
public:
    explicit PathFind(ContextoSimulador& contexto) : contexto_(contexto), armazem_(contexto.armazem()) {}

    void instala(httplib::Server& servidor);

private:
    static void responde(httplib::Response& resposta, int status, const Json& corpo) {
        resposta.status = status;
        resposta.set_content(corpo.dump(), "application/json");
    }
    bool autorizado(const httplib::Request& pedido, httplib::Response& resposta);
    void login(const httplib::Request& pedido, httplib::Response& resposta);
    void confirma(const httplib::Request& pedido, httplib::Response& resposta);
    void libera(const std::string& rota, httplib::Response& resposta);
    void consulta(const std::string& rota, httplib::Response& resposta);
    void reverte(const std::string& rota, httplib::Response& resposta);

    ContextoSimulador& contexto_;
    Armazem& armazem_; // tokens, "carregamento" (routes whose loading was confirmed), "liberacao"
};

bool PathFind::autorizado(const httplib::Request& pedido, httplib::Response& resposta) {
    const std::string cabecalho = pedido.get_header_value("Authorization");
    const std::string prefixo = "Bearer ";
    // Accepts only "Bearer " followed by a token the store still holds as valid for pathfind.
    // Otherwise it writes the 401 itself, so callers only need to return.
    if (cabecalho.rfind(prefixo, 0) == 0 && tokenValido(armazem_, kServico, cabecalho.substr(prefixo.size())))
        return true;
    responde(resposta, 401, {{"message", "Token inválido ou expirado"}});
    return false;
}

void PathFind::login(const httplib::Request& pedido, httplib::Response& resposta) {
    // Parsing does not throw. Malformed JSON gives a discarded value that is not an object, so
    // every member reads as empty and the login ends in 401.
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    // Absent or non-string members read as empty. Values are trimmed to match the TRIM in the
    // query.
    const auto texto = [&](const char* membro) {
        return corpo.is_object() && corpo.contains(membro) && corpo[membro].is_string()
                   ? QString::fromStdString(corpo[membro].get<std::string>()).trimmed()
                   : QString();
    };
    const QString usuario = texto("userCode");
    Consulta credencial(contexto_.banco(), kSqlCredencial);
    credencial.vincula(QStringLiteral(":USUARIO"), usuario)
        .vincula(QStringLiteral(":SENHA"), texto("uuid"))
        .executa();
    // operationCode must be present but is not compared with anything.
    if (usuario.isEmpty() || texto("operationCode").isEmpty() || !credencial.proxima() ||
        credencial.numero(QStringLiteral("TOTAL")) <= 0) {
        responde(resposta, 401, {{"message", "Credenciais inválidas"}});
        return;
    }
    responde(resposta, 200, {{"token", emiteToken(armazem_, kServico, kValidadeTokenSegundos)}});
}

void PathFind::confirma(const httplib::Request& pedido, httplib::Response& resposta) {
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    // A body that is not an array, or an empty array, is refused before any route is looked at.
    if (!corpo.is_array() || corpo.empty()) {
        responde(resposta, 400, {{"message", "Lista de rotas vazia"}});
        return;
    }
    // Every item is validated before any is stored, so one bad item leaves no route from this body
    // confirmed.
    for (const Json& item : corpo) {
        const bool valido = item.is_object() && item.contains("idRoute") && item["idRoute"].is_string() &&
                            !item["idRoute"].get<std::string>().empty() && item.contains("pois") &&
                            item["pois"].is_array() && !item["pois"].empty();
        if (!valido) {
            responde(resposta, 400, {{"message", "Rota sem idRoute ou sem pois"}});
            return;
        }
    }
    // Each idRoute is recorded with an empty object; libera checks only that the record exists.
    for (const Json& item : corpo)
        armazem_.grava(kServico, "carregamento", item["idRoute"].get<std::string>(), 0, Json::object());
    responde(resposta, 200, {{"message", "Carregamento confirmado"}});
}

void PathFind::libera(const std::string& rota, httplib::Response& resposta) {
    // A release needs a confirmed loading for the same route id.
    if (!armazem_.le(kServico, "carregamento", rota)) {
        responde(resposta, 409, {{"message", "Carregamento da rota " + rota + " não confirmado"}});
        return;
    }
    Liberacao liberacao;
    // The fault table may set how many polls stay PROCESSING for this route's release path;
    // otherwise the default of 1 applies.
    liberacao.emProcessamento = contexto_.falhas().consultasEmProcessamento(
        QStringLiteral("/pathfind/rota/%1/liberacao").arg(QString::fromStdString(rota)),
        kConsultasEmProcessamento);
    // The record starts with zero polls and not concluded.
    armazem_.grava(kServico, "liberacao", rota, 0, liberacao.json());
    responde(resposta, 202, {{"status", "PROCESSING"}});
}

void PathFind::consulta(const std::string& rota, httplib::Response& resposta) {
    const auto registro = armazem_.le(kServico, "liberacao", rota);
    if (!registro) {
        responde(resposta, 404, {{"status", "NOT_FOUND"}, {"message", "Liberação não solicitada"}});
        return;
    }
    Liberacao l = Liberacao::de(registro->dados);
    // For example, with emProcessamento 1, the first poll stays PROCESSING (1 > 1 is false) and
    // the second is DONE (2 > 1). Once concluded, the flag is never cleared here.
    if (++l.consultas > l.emProcessamento)
        l.concluida = true;
    armazem_.grava(kServico, "liberacao", rota, 0, l.json());
    responde(resposta, 200, {{"status", l.concluida ? "DONE" : "PROCESSING"}});
}

void PathFind::reverte(const std::string& rota, httplib::Response& resposta) {
    const auto registro = armazem_.le(kServico, "liberacao", rota);
    // Only a concluded release can be reversed. A missing one and one still processing both get
    // 409.
    if (!registro || !Liberacao::de(registro->dados).concluida) {
        responde(resposta, 409, {{"status", "NOT_RELEASED"}, {"message", "Viagem não liberada"}});
        return;
    }
    armazem_.apaga(kServico, "liberacao", rota);
    // The loading is removed too, so a new release needs the loading confirmed again.
    armazem_.apaga(kServico, "carregamento", rota);
    responde(resposta, 200, {{"status", "REVERTED"}});
}

void PathFind::instala(httplib::Server& servidor) {
    // Login needs no token. Every other route checks the bearer token first and takes the route id
    // from the path segment the pattern captures.
    servidor.Post("/pathfind/login",
                  [this](const httplib::Request& p, httplib::Response& r) { login(p, r); });
    servidor.Post("/pathfind/carregamento", [this](const httplib::Request& p, httplib::Response& r) {
        if (autorizado(p, r))
            confirma(p, r);
    });
    servidor.Post(R"(/pathfind/rota/([^/]+)/liberacao)",
                  [this](const httplib::Request& p, httplib::Response& r) {
                      if (autorizado(p, r))
                          libera(p.matches[1], r);
                  });
    servidor.Get(R"(/pathfind/rota/([^/]+)/situacao)",
                 [this](const httplib::Request& p, httplib::Response& r) {
                     if (autorizado(p, r))
                         consulta(p.matches[1], r);
                 });
    servidor.Post(R"(/pathfind/rota/([^/]+)/reversao)",
                  [this](const httplib::Request& p, httplib::Response& r) {
                      if (autorizado(p, r))
                          reverte(p.matches[1], r);
                  });
}

} // namespace

void InstalaPathFind(httplib::Server& servidor, ContextoSimulador& contexto) {
    instalaServicoComEstado<PathFind>(servidor, contexto);
}
