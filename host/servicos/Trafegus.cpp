// Trafegus in `zerix servicos`: HTTP Basic and the application code on every call (checked against
// the base's registry),
// look-ups and registrations of vehicles, drivers, assistants and carriers (ids handed out and
// kept in the simulator's store per plate or document), trips registered with their first vehicle and put
// into effect or cancelled through their status.

#include "host/servicos/Armazem.h"
#include "host/servicos/Simulador.h"

#include "platform/banco/Consulta.h"

#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Matches the trimmed user and password against the base's API registry and returns the trimmed
// application code.
const QString kSqlCredencial =
    QStringLiteral("SELECT TRIM(CODIGO_APLICACAO) AS APLICACAO FROM ZERIX_MAT.INTEGRACAO_API WHERE "
                   "TRIM(USUARIO) = :USUARIO AND TRIM(SENHA) = :SENHA");

// Trip states as the status call sets them.
constexpr int kViagemAgendada = 0;
// Only these two values are accepted by the status call; kViagemAgendada is what a new trip starts
// with.
constexpr int kViagemEfetivada = 1;
constexpr int kViagemCancelada = 2;

// The service name under which every Trafegus record is kept in the simulator's store.
constexpr const char* kServico = "trafegus";

// One kind of registration in the simulator's store: ids handed out in order, one per key.
class Cadastro {
public:
    // primeiro is handed to the store when a new id is asked for this kind.
    Cadastro(Armazem& armazem, std::string tipo, long long primeiro)
        : armazem_(armazem), tipo_(std::move(tipo)), primeiro_(primeiro) {}
    std::optional<long long> busca(const std::string& chave) const {
        const auto achado = armazem_.le(kServico, tipo_, chave);
        return achado ? std::optional<long long>(achado->id) : std::nullopt;
    }
    // A key already stored gets its id back, so registering the same plate twice yields one id.
    long long registra(const std::string& chave) {
        if (const auto id = busca(chave))
            return *id;
        // A new key asks the store for the next id of this kind and records it with an empty data
        // object.
        const long long id = armazem_.proximoId(kServico, tipo_, primeiro_);
        armazem_.grava(kServico, tipo_, chave, id, Json::object());
        return id;
    }

private:
    Armazem& armazem_;
    std::string tipo_;
    long long primeiro_;
};

// What a kind of registration is called in the paths and bodies.
struct TipoCadastro {
    const char* caminho;  // /trafegus/<caminho>
    const char* nome;     // "Veículo" in the messages
    const char* membro;   // the body's array member
    const char* chave;    // the key member of the array's object
    const char* membroId; // the reply's id member
    // The value given to the store as this kind's first id.
    long long primeiro;
};
// Each row produces one GET and one POST route; caminho is also the store's kind and the key into
// cadastros_.
const TipoCadastro kTipos[] = {
    {"veiculo", "Veículo", "veiculo", "placa", "codigo_veiculo", 5000},
    {"motorista", "Motorista", "motorista", "cpf_motorista", "codigo_motorista", 6000},
    {"ajudante", "Ajudante", "ajudante", "cpf_ajudante", "codigo_embarcador", 7000},
    {"transportador", "Transportador", "transportador", "documento_transportador", "codigo_transportador",
     8000},
};

class Trafegus {
public:
    // One Cadastro per row of kTipos, keyed by caminho, so cadastros_.at finds every kind,
    // including the "veiculo" one insereViagem looks up.
    explicit Trafegus(ContextoSimulador& contexto) : contexto_(contexto) {
        for (const TipoCadastro& tipo : kTipos)
            cadastros_.emplace(tipo.caminho, Cadastro(contexto.armazem(), tipo.caminho, tipo.primeiro));
    }

    void instala(httplib::Server& servidor);

private:
    static void responde(httplib::Response& resposta, int status, const Json& corpo) {
        resposta.status = status;
        resposta.set_content(corpo.dump(), "application/json");
    }
    // The error body Trafegus callers receive, e.g. {"error": ["Usuário ou senha inválidos"]}.
    static Json erro(const std::string& texto) { return {{"error", Json::array({texto})}}; }
    bool autorizado(const httplib::Request& pedido, httplib::Response& resposta);
    void busca(const TipoCadastro& tipo, const std::string& chave, httplib::Response& resposta);
    void registra(const TipoCadastro& tipo, const httplib::Request& pedido, httplib::Response& resposta);
    void insereViagem(const httplib::Request& pedido, httplib::Response& resposta);
    void mudaStatus(const std::string& viagem, const httplib::Request& pedido, httplib::Response& resposta);

    ContextoSimulador& contexto_;
    std::map<std::string, Cadastro> cadastros_;
};

// Answers 401 when the header is not Basic, the decoded pair has no ":" or an empty user, or no
// registry row matches. Answers 403 when the pair matches but X-App-Trafegus differs from the
// row's code or the code is empty. Returns true only when both checks pass.
bool Trafegus::autorizado(const httplib::Request& pedido, httplib::Response& resposta) {
    const std::string cabecalho = pedido.get_header_value("Authorization");
    const std::string prefixo = "Basic ";
    // rfind at position 0 is a starts-with test.
    if (cabecalho.rfind(prefixo, 0) == 0) {
        const QByteArray par =
            QByteArray::fromBase64(QByteArray::fromStdString(cabecalho.substr(prefixo.size())));
        // The pair is split at the first ":", so "user:pa:ss" gives the password "pa:ss"; a
        // position of 0 means an empty user.
        const qsizetype separador = par.indexOf(':');
        if (separador > 0) {
            Consulta consulta(contexto_.banco(), kSqlCredencial);
            // Both halves are trimmed, as the query trims the stored columns.
            consulta.vincula(QStringLiteral(":USUARIO"), QString::fromUtf8(par.left(separador)).trimmed())
                .vincula(QStringLiteral(":SENHA"), QString::fromUtf8(par.mid(separador + 1)).trimmed())
                .executa();
            // Only the first matching row's application code is used.
            if (consulta.proxima()) {
                // The application code Trafegus assigned to the client goes with every call.
                const QString aplicacao = consulta.texto(QStringLiteral("APLICACAO"));
                if (!aplicacao.isEmpty() &&
                    QString::fromStdString(pedido.get_header_value("X-App-Trafegus")) == aplicacao)
                    return true;
                responde(resposta, 403, erro("Aplicação não autorizada (X-App-Trafegus)"));
                return false;
            }
        }
    }
    responde(resposta, 401, erro("Usuário ou senha inválidos"));
    return false;
}

// Replies 200 with {"codigo": id} for a known key, 404 otherwise.
void Trafegus::busca(const TipoCadastro& tipo, const std::string& chave, httplib::Response& resposta) {
    if (const auto id = cadastros_.at(tipo.caminho).busca(chave))
        responde(resposta, 200, {{"codigo", *id}});
    else
        responde(resposta, 404, erro(std::string(tipo.nome) + " não encontrado"));
}

// Expects, e.g., {"veiculo": [{"placa": "ABC1234"}]} and reads only the first element; a missing,
// empty or non-string key gives 400 "Campo placa obrigatório". The reply names the id with
// membroId, e.g. {"codigo_veiculo": id}.
void Trafegus::registra(const TipoCadastro& tipo, const httplib::Request& pedido,
                        httplib::Response& resposta) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is not an
    // object, so it ends in the 400 below.
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    const Json* item = nullptr;
    if (corpo.is_object() && corpo.contains(tipo.membro) && corpo[tipo.membro].is_array() &&
        !corpo[tipo.membro].empty() && corpo[tipo.membro][0].is_object())
        item = &corpo[tipo.membro][0];
    const auto chave = item ? item->find(tipo.chave) : Json::const_iterator();
    if (!item || chave == item->end() || !chave->is_string() || chave->get<std::string>().empty()) {
        responde(resposta, 400, erro(std::string("Campo ") + tipo.chave + " obrigatório"));
        return;
    }
    responde(resposta, 200,
             {{tipo.membroId, cadastros_.at(tipo.caminho).registra(chave->get<std::string>())}});
}

// Collects every missing item before answering, so one 400 lists all of them; only the first trip
// of the array is read.
void Trafegus::insereViagem(const httplib::Request& pedido, httplib::Response& resposta) {
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    if (!corpo.is_object() || !corpo.contains("viagem") || !corpo["viagem"].is_array() ||
        corpo["viagem"].empty()) {
        responde(resposta, 400, erro("Viagem não informada"));
        return;
    }
    const Json& viagem = corpo["viagem"][0];
    Json erros = Json::array();
    if (!viagem.contains("viag_codigo_externo") || viagem.value("viag_codigo_externo", "").empty())
        erros.push_back("Código externo da viagem obrigatório");
    if (!viagem.contains("viag_pgpg_codigo") || viagem.value("viag_pgpg_codigo", "").empty())
        erros.push_back("PGR obrigatório");
    // The plate is read from the first vehicle; any other shape leaves it empty, and an empty
    // plate cannot be found.
    const std::string placa = viagem.contains("veiculos") && viagem["veiculos"].is_array() &&
                                      !viagem["veiculos"].empty() && viagem["veiculos"][0].is_object()
                                  ? viagem["veiculos"][0].value("placa", "")
                                  : std::string();
    // Spaces are dropped before the lookup, so a trip with "ABC 1234" finds the vehicle registered
    // as "ABC1234"; the message below shows the plate as sent.
    std::string placaSemEspaco;
    for (const char c : placa)
        if (c != ' ')
            placaSemEspaco += c;
    if (!cadastros_.at("veiculo").busca(placaSemEspaco))
        erros.push_back("Veículo " + placa + " não cadastrado");
    if (!erros.empty()) {
        responde(resposta, 400, {{"error", erros}});
        return;
    }
    // Trip ids come from the store under the kind "viagem", with 90000 handed over as the first;
    // the key is the id's own text.
    const long long id = contexto_.armazem().proximoId(kServico, "viagem", 90000);
    contexto_.armazem().grava(kServico, "viagem", std::to_string(id), id, {{"status", kViagemAgendada}});
    // A successful answer still carries an empty "error" array.
    responde(resposta, 200, {{"cod_viagem", id}, {"error", Json::array()}});
}

// stoll turns the path's digits into the stored key form, so "00042" finds the trip stored under
// "42"; the route admits at most 15 digits, which fit in a long long.
void Trafegus::mudaStatus(const std::string& viagem, const httplib::Request& pedido,
                          httplib::Response& resposta) {
    const auto achada = contexto_.armazem().le(kServico, "viagem", std::to_string(std::stoll(viagem)));
    if (!achada) {
        responde(resposta, 404, erro("Viagem " + viagem + " não encontrada"));
        return;
    }
    const Json corpo = Json::parse(pedido.body, nullptr, false);
    // -1 stands for an absent or malformed status and is rejected below, as is 0 (scheduled).
    const int novo =
        corpo.is_object() && corpo.contains("status_viagem") && corpo["status_viagem"].is_object()
            ? corpo["status_viagem"].value("id_novo_status", -1)
            : -1;
    if (novo != kViagemEfetivada && novo != kViagemCancelada) {
        responde(resposta, 400, erro("Status inválido"));
        return;
    }
    // A cancelled trip refuses any change with 409; a trip already put into effect may still be
    // cancelled or put into effect again.
    if (achada->dados.value("status", kViagemAgendada) == kViagemCancelada) {
        responde(resposta, 409, erro("Viagem cancelada"));
        return;
    }
    // Overwrites the trip's record under the same key and id with only the new status.
    contexto_.armazem().grava(kServico, "viagem", achada->chave, achada->id, {{"status", novo}});
    responde(resposta, 201, {{"cod_viagem", achada->id}, {"status", novo}});
}

// The handlers capture this and a reference into the static kTipos; both live as long as the
// process, since instalaServicoComEstado keeps the object in a static vector.
void Trafegus::instala(httplib::Server& servidor) {
    for (const TipoCadastro& tipo : kTipos) {
        const std::string base = std::string("/trafegus/") + tipo.caminho;
        // One path segment after the kind, e.g. GET /trafegus/veiculo/ABC1234 looks up "ABC1234".
        servidor.Get(base + "/([^/]+)", [this, &tipo](const httplib::Request& p, httplib::Response& r) {
            if (autorizado(p, r))
                busca(tipo, p.matches[1], r);
        });
        servidor.Post(base, [this, &tipo](const httplib::Request& p, httplib::Response& r) {
            if (autorizado(p, r))
                registra(tipo, p, r);
        });
    }
    servidor.Post("/trafegus/viagem", [this](const httplib::Request& p, httplib::Response& r) {
        if (autorizado(p, r))
            insereViagem(p, r);
    });
    servidor.Put(R"(/trafegus/viagem/(\d{1,15})/status)",
                 [this](const httplib::Request& p, httplib::Response& r) {
                     if (autorizado(p, r))
                         mudaStatus(p.matches[1], p, r);
                 });
}

} // namespace

// Each call creates one Trafegus, kept for the rest of the process by instalaServicoComEstado.
void InstalaTrafegus(httplib::Server& servidor, ContextoSimulador& contexto) {
    instalaServicoComEstado<Trafegus>(servidor, contexto);
}
