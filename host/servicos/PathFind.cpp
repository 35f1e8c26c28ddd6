// PathFind's trip release in `zerix servicos`: login by operation code, user and uuid (checked
// against the base's registry) for a bearer token, loading confirmation of a route's points, a
// release that is accepted at once and reports DONE from the second poll on, and reversal of a
// release that is done.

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

constexpr int kValidadeTokenSegundos = 2 * 60 * 60;
// Polls that still answer PROCESSING before a release is DONE.
constexpr int kConsultasEmProcessamento = 1;

const QString kSqlCredencial = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM ZERIX_MAT.INTEGRACAO_API WHERE "
                                              "TRIM(USUARIO) = :USUARIO AND TRIM(SENHA) = :SENHA");

struct Liberacao {
    int consultas = 0;
    bool concluida = false;
};

class PathFind {
public:
    explicit PathFind(ContextoSimulador& contexto) : contexto_(contexto) {}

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
    std::map<std::string, QDateTime> tokens_;
    std::set<std::string> confirmadas_; // routes whose loading was confirmed
    std::map<std::string, Liberacao> liberacoes_;
};

bool PathFind::autorizado(const httplib::Request& pedido, httplib::Response& resposta) {
    const std::string cabecalho = pedido.get_header_value("Authorization");
    const std::string prefixo = "Bearer ";
    if (cabecalho.rfind(prefixo, 0) == 0) {
        const auto token = tokens_.find(cabecalho.substr(prefixo.size()));
        if (token != tokens_.end() && QDateTime::currentDateTime() < token->second)
            return true;
    }
    responde(resposta, 401, {{"message", "Token inválido ou expirado"}});
    return false;
}

void PathFind::login(const httplib::Request& pedido, httplib::Response& resposta) {
    const Json corpo = Json::parse(pedido.body, nullptr, false);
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
    if (usuario.isEmpty() || texto("operationCode").isEmpty() || !credencial.proxima() ||
        credencial.numero(QStringLiteral("TOTAL")) <= 0) {
        responde(resposta, 401, {{"message", "Credenciais inválidas"}});
        return;
    }
    const std::string token = QString::number(QRandomGenerator::system()->generate64(), 16).toStdString() +
                              QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
    tokens_[token] = QDateTime::currentDateTime().addSecs(kValidadeTokenSegundos);
    responde(resposta, 200, {{"token", token}});
}

void PathFind::confirma(const httplib::Request& pedido, httplib::Response& resposta) {
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    if (!corpo.is_array() || corpo.empty()) {
        responde(resposta, 400, {{"message", "Lista de rotas vazia"}});
        return;
    }
    for (const Json& item : corpo) {
        const bool valido = item.is_object() && item.contains("idRoute") && item["idRoute"].is_string() &&
                            !item["idRoute"].get<std::string>().empty() && item.contains("pois") &&
                            item["pois"].is_array() && !item["pois"].empty();
        if (!valido) {
            responde(resposta, 400, {{"message", "Rota sem idRoute ou sem pois"}});
            return;
        }
    }
    for (const Json& item : corpo)
        confirmadas_.insert(item["idRoute"].get<std::string>());
    responde(resposta, 200, {{"message", "Carregamento confirmado"}});
}

void PathFind::libera(const std::string& rota, httplib::Response& resposta) {
    if (!confirmadas_.count(rota)) {
        responde(resposta, 409, {{"message", "Carregamento da rota " + rota + " não confirmado"}});
        return;
    }
    liberacoes_[rota] = Liberacao();
    responde(resposta, 202, {{"status", "PROCESSING"}});
}

void PathFind::consulta(const std::string& rota, httplib::Response& resposta) {
    const auto liberacao = liberacoes_.find(rota);
    if (liberacao == liberacoes_.end()) {
        responde(resposta, 404, {{"status", "NOT_FOUND"}, {"message", "Liberação não solicitada"}});
        return;
    }
    Liberacao& l = liberacao->second;
    if (++l.consultas > kConsultasEmProcessamento)
        l.concluida = true;
    responde(resposta, 200, {{"status", l.concluida ? "DONE" : "PROCESSING"}});
}

void PathFind::reverte(const std::string& rota, httplib::Response& resposta) {
    const auto liberacao = liberacoes_.find(rota);
    if (liberacao == liberacoes_.end() || !liberacao->second.concluida) {
        responde(resposta, 409, {{"status", "NOT_RELEASED"}, {"message", "Viagem não liberada"}});
        return;
    }
    liberacoes_.erase(liberacao);
    confirmadas_.erase(rota);
    responde(resposta, 200, {{"status", "REVERTED"}});
}

void PathFind::instala(httplib::Server& servidor) {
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
