// Ravex 2.0 in `zerix servicos`: OAuth2 password login with tokens that expire, registration of
// reference groups, reference points, products, orders and their items, vehicle types and
// vehicles (ids handed out and remembered; a second registration of the same key is refused as
// the real service does), state, city and carrier look-ups, and the routes of a period built from
// the orders received, a few orders per route on the vehicles it knows; invoiced trips with their
// deliveries, invoices and items, and their cancellation (kept until the process ends).

#include "host/servicos/Simulador.h"

#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <httplib.h>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kValidadeTokenSegundos = 2 * 60 * 60;
constexpr int kPedidosPorRota = 3;

const QString kSqlCredencial = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM ZERIX_MAT.INTEGRACAO_API WHERE "
                                              "TRIM(USUARIO) = :USUARIO AND TRIM(SENHA) = :SENHA");
const QString kSqlTransportadora = QStringLiteral("SELECT CODIGO_PROPRIETARIO FROM ZERIX_FRO.PROPRIETARIO "
                                                  "WHERE CNPJ_CPF = :CNPJ_CPF ORDER BY CODIGO_PROPRIETARIO");

const char *const kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                            "MA", "MT", "MS", "MG", "PR", "PB", "PA", "PE", "PI",
                            "RJ", "RN", "RS", "RO", "RR", "SC", "SE", "SP", "TO"};

// A registry of one kind of object: ids handed out in order, one per key.
class Cadastro {
public:
    explicit Cadastro(long long primeiro) : proximo_(primeiro) {}
    // nullopt when the key is already registered.
    std::optional<long long> registra(const std::string &chave) {
        if (!chave.empty() && ids_.count(chave))
            return std::nullopt;
        const long long id = proximo_++;
        if (!chave.empty())
            ids_[chave] = id;
        return id;
    }
    bool contem(long long id) const {
        for (const auto &par : ids_)
            if (par.second == id)
                return true;
        return false;
    }

private:
    long long proximo_;
    std::map<std::string, long long> ids_;
};

struct PedidoRecebido {
    long long id = 0;
    std::string numero;
    bool roteirizado = false;
};

// An invoiced trip as Ravex keeps it: its deliveries (with the reference point each goes to), the
// invoices of each delivery and the items of each invoice.
struct ViagemFaturada {
    std::string identificador;
    bool cancelada = false;
    std::map<long long, std::string> entregas; // delivery id -> reference point id
    std::map<long long, long long> notas;      // invoice id -> delivery id
    std::vector<long long> itens;
};

struct Rota {
    std::string id;
    std::string placa;
    long long distancia = 0;
    std::vector<std::string> pedidos;
};

class Ravex {
public:
    explicit Ravex(ContextoSimulador &contexto) : contexto_(contexto) {}

    void instala(httplib::Server &servidor);

private:
    bool autorizado(const httplib::Request &pedido, httplib::Response &resposta);
    static void responde(httplib::Response &resposta, int status, const Json &corpo) {
        resposta.status = status;
        resposta.set_content(corpo.dump(), "application/json");
    }
    static Json corpoDe(const httplib::Request &pedido) {
        Json corpo = Json::parse(pedido.body, nullptr, false);
        return corpo.is_object() ? corpo : Json::object();
    }
    static std::string texto(const Json &corpo, const char *membro) {
        const auto valor = corpo.find(membro);
        if (valor == corpo.end())
            return {};
        return valor->is_string() ? valor->get<std::string>() : valor->dump();
    }
    void cadastra(httplib::Response &resposta, Cadastro &cadastro, const std::string &chave,
                  const char *recusa);

    void login(const httplib::Request &pedido, httplib::Response &resposta);
    void rotas(httplib::Response &resposta);
    void itensRota(const std::string &idRota, httplib::Response &resposta);
    void instalaViagens(httplib::Server &servidor);
    // The active trip of an id; answers 404 itself when there is none.
    ViagemFaturada *viagemAtiva(const std::string &id, httplib::Response &resposta);
    // The active trip of the request's first path number, for a logged-in caller; answers the
    // refusal itself otherwise.
    ViagemFaturada *viagemDoPedido(const httplib::Request &pedido, httplib::Response &resposta);

    ContextoSimulador &contexto_;
    std::map<std::string, QDateTime> tokens_;
    Cadastro grupos_{1000}, pontos_{20000}, produtos_{30000}, tiposVeiculo_{40000}, veiculos_{50000},
        itens_{70000};
    Cadastro pedidosIds_{60000};
    std::map<std::string, std::string> placasVeiculos_; // vehicle id -> plate
    std::vector<PedidoRecebido> pedidos_;
    std::vector<Rota> rotas_;
    std::map<long long, ViagemFaturada> viagens_;
    long long proximaViagem_ = 90000, proximaEntrega_ = 91000, proximaNota_ = 92000, proximoItem_ = 93000;
};

bool Ravex::autorizado(const httplib::Request &pedido, httplib::Response &resposta) {
    const std::string cabecalho = pedido.get_header_value("Authorization");
    const std::string prefixo = "Bearer ";
    if (cabecalho.rfind(prefixo, 0) == 0) {
        const auto token = tokens_.find(cabecalho.substr(prefixo.size()));
        if (token != tokens_.end() && QDateTime::currentDateTime() < token->second)
            return true;
    }
    responde(resposta, 401, {{"success", false}, {"errors", {"Token inválido ou expirado"}}});
    return false;
}

void Ravex::cadastra(httplib::Response &resposta, Cadastro &cadastro, const std::string &chave,
                     const char *recusa) {
    if (const auto id = cadastro.registra(chave))
        responde(resposta, 200, {{"success", true}, {"data", *id}});
    else
        responde(resposta, 400,
                 {{"success", false}, {"errors", {std::string(recusa) + " " + chave}}, {"data", nullptr}});
}

void Ravex::login(const httplib::Request &pedido, httplib::Response &resposta) {
    const QString usuario = QString::fromStdString(pedido.get_param_value("username")).trimmed();
    const QString senha = QString::fromStdString(pedido.get_param_value("password")).trimmed();
    Consulta consulta(contexto_.banco(), kSqlCredencial);
    consulta.vincula(QStringLiteral(":USUARIO"), usuario).vincula(QStringLiteral(":SENHA"), senha).executa();
    const bool valido = pedido.get_param_value("grant_type") == "password" && !usuario.isEmpty() &&
                        consulta.proxima() && consulta.numero(QStringLiteral("TOTAL")) > 0;
    if (!valido) {
        responde(resposta, 400,
                 {{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos"}});
        return;
    }
    const std::string token = QString::number(QRandomGenerator::system()->generate64(), 16).toStdString() +
                              QString::number(QRandomGenerator::system()->generate64(), 16).toStdString();
    tokens_[token] = QDateTime::currentDateTime().addSecs(kValidadeTokenSegundos);
    responde(resposta, 200,
             {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", kValidadeTokenSegundos - 1}});
}

void Ravex::rotas(httplib::Response &resposta) {
    std::vector<std::pair<std::string, std::string>> veiculos(placasVeiculos_.begin(), placasVeiculos_.end());
    Json dados = Json::array();
    if (!veiculos.empty()) {
        Rota *atual = nullptr;
        for (PedidoRecebido &pedido : pedidos_) {
            if (pedido.roteirizado)
                continue;
            if (!atual || atual->pedidos.size() == kPedidosPorRota) {
                Rota rota;
                rota.id = "RVX-" + std::to_string(rotas_.size() + 1);
                rota.placa = veiculos[rotas_.size() % veiculos.size()].second;
                rota.distancia = 8000 + static_cast<long long>(rotas_.size() % 7) * 4250;
                rotas_.push_back(rota);
                atual = &rotas_.back();
                dados.push_back({{"id", rota.id},
                                 {"distanciaAjustadaemMetros", 0},
                                 {"veiculo", {{"Placa", rota.placa}}}});
            }
            atual->pedidos.push_back(pedido.numero);
            pedido.roteirizado = true;
        }
        // Distances once the routes hold their orders.
        for (Json &rota : dados)
            for (const Rota &r : rotas_)
                if (r.id == rota["id"].get<std::string>())
                    rota["distanciaAjustadaemMetros"] =
                        r.distancia + static_cast<long long>(r.pedidos.size()) * 1500;
    }
    responde(resposta, 200, {{"success", true}, {"data", dados}});
}

void Ravex::itensRota(const std::string &idRota, httplib::Response &resposta) {
    for (const Rota &rota : rotas_) {
        if (rota.id != idRota)
            continue;
        Json dados = Json::array();
        int ordem = 0;
        for (const std::string &numero : rota.pedidos)
            dados.push_back({{"pedido", {{"numero", numero}, {"ordemCarregamento", ++ordem}}}});
        responde(resposta, 200, {{"success", true}, {"data", dados}});
        return;
    }
    responde(resposta, 404, {{"success", false}, {"errors", {"Rota não encontrada"}}});
}

ViagemFaturada *Ravex::viagemAtiva(const std::string &id, httplib::Response &resposta) {
    const auto viagem = viagens_.find(std::atoll(id.c_str()));
    if (viagem == viagens_.end() || viagem->second.cancelada) {
        responde(resposta, 404, {{"success", false}, {"errors", {"Viagem faturada não encontrada: " + id}}});
        return nullptr;
    }
    return &viagem->second;
}

ViagemFaturada *Ravex::viagemDoPedido(const httplib::Request &pedido, httplib::Response &resposta) {
    return autorizado(pedido, resposta) ? viagemAtiva(pedido.matches[1], resposta) : nullptr;
}

void Ravex::instalaViagens(httplib::Server &servidor) {
    servidor.Get(R"(/ravex/api/viagem-faturada/identificador/([^/]*))",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     if (!autorizado(p, r))
                         return;
                     for (const auto &[id, viagem] : viagens_)
                         if (!viagem.cancelada && viagem.identificador == p.matches[1].str()) {
                             responde(r, 200,
                                      {{"success", true},
                                       {"data", {{"id", id}, {"identificador", viagem.identificador}}}});
                             return;
                         }
                     responde(r, 404, {{"success", false}, {"data", nullptr}});
                 });
    servidor.Post("/ravex/api/viagem-faturada", [this](const httplib::Request &p, httplib::Response &r) {
        if (!autorizado(p, r))
            return;
        const std::string identificador = texto(corpoDe(p), "identificador");
        for (const auto &par : viagens_)
            if (!par.second.cancelada && par.second.identificador == identificador) {
                responde(r, 400,
                         {{"success", false},
                          {"errors", {"Já existe viagem faturada com o identificador " + identificador}},
                          {"data", nullptr}});
                return;
            }
        const long long id = proximaViagem_++;
        viagens_[id].identificador = identificador;
        responde(r, 200, {{"success", true}, {"data", id}});
    });
    servidor.Get(R"(/ravex/api/viagem-faturada/(\d+)/entrega/([^/]*))",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     const ViagemFaturada *viagem = viagemDoPedido(p, r);
                     if (!viagem)
                         return;
                     for (const auto &[id, ponto] : viagem->entregas)
                         if (!ponto.empty() && ponto == p.matches[2].str()) {
                             responde(r, 200, {{"success", true}, {"data", {{"id", id}}}});
                             return;
                         }
                     responde(r, 404, {{"success", false}, {"data", nullptr}});
                 });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega)",
                  [this](const httplib::Request &p, httplib::Response &r) {
                      ViagemFaturada *viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const long long id = proximaEntrega_++;
                      viagem->entregas[id] = texto(corpoDe(p), "pontoReferenciaId");
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega/(\d+)/nota-fiscal)",
                  [this](const httplib::Request &p, httplib::Response &r) {
                      ViagemFaturada *viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const long long entrega = std::stoll(p.matches[2]);
                      if (!viagem->entregas.count(entrega)) {
                          responde(r, 404, {{"success", false}, {"errors", {"Entrega não pertence à viagem"}}});
                          return;
                      }
                      const long long id = proximaNota_++;
                      viagem->notas[id] = entrega;
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega/(\d+)/nota-fiscal/(\d+)/item)",
                  [this](const httplib::Request &p, httplib::Response &r) {
                      ViagemFaturada *viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const auto nota = viagem->notas.find(std::stoll(p.matches[3]));
                      if (nota == viagem->notas.end() || nota->second != std::stoll(p.matches[2])) {
                          responde(r, 404,
                                   {{"success", false}, {"errors", {"Nota fiscal não pertence à entrega"}}});
                          return;
                      }
                      const long long id = proximoItem_++;
                      viagem->itens.push_back(id);
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Put(R"(/ravex/api/viagem-faturada/(\d+)/cancelar)",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     ViagemFaturada *viagem = viagemDoPedido(p, r);
                     if (!viagem)
                         return;
                     const Json corpo = corpoDe(p);
                     const auto motivo = corpo.find("motivoId");
                     if (motivo == corpo.end() || !motivo->is_number_integer()) {
                         responde(r, 400, {{"success", false}, {"errors", {"Motivo de cancelamento obrigatório"}}});
                         return;
                     }
                     viagem->cancelada = true;
                     responde(r, 200, {{"success", true}, {"data", std::atoll(p.matches[1].str().c_str())}});
                 });
}

void Ravex::instala(httplib::Server &servidor) {
    instalaViagens(servidor);
    servidor.Post("/ravex/oauth/token",
                  [this](const httplib::Request &p, httplib::Response &r) { login(p, r); });
    servidor.Post("/ravex/api/grupo-referencia", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            cadastra(r, grupos_, texto(corpoDe(p), "nome"), "Grupo de referência já cadastrado:");
    });
    servidor.Get(R"(/ravex/api/estado/([^/]+)/([^/]+))",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     if (!autorizado(p, r))
                         return;
                     for (size_t i = 0; i < std::size(kUfs); ++i)
                         if (p.matches[1] == kUfs[i]) {
                             responde(r, 200,
                                      {{"success", true},
                                       {"data", {{"id", static_cast<int>(i) + 1}, {"sigla", kUfs[i]}}}});
                             return;
                         }
                     responde(r, 404, {{"success", false}, {"data", nullptr}});
                 });
    servidor.Get(
        R"(/ravex/api/cidade/([^/]+)/([^/]+))", [this](const httplib::Request &p, httplib::Response &r) {
            if (!autorizado(p, r))
                return;
            const QString nome = QString::fromStdString(p.matches[2]).toUpper();
            const long long id = 1000000 + static_cast<long long>(qHash(nome) % 900000);
            responde(r, 200, {{"success", true}, {"data", {{"id", id}, {"nome", nome.toStdString()}}}});
        });
    servidor.Post("/ravex/api/ponto-referencia", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            cadastra(r, pontos_, texto(corpoDe(p), "cnPjCpf"),
                     "Já existe ponto de referência com o documento");
    });
    servidor.Post("/ravex/api/produto", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            cadastra(r, produtos_, texto(corpoDe(p), "codigo"), "Já existe produto com o código");
    });
    servidor.Post("/ravex/api/pedido", [this](const httplib::Request &p, httplib::Response &r) {
        if (!autorizado(p, r))
            return;
        const std::string numero = texto(corpoDe(p), "numero");
        const auto id = pedidosIds_.registra(numero);
        if (!id) {
            cadastra(r, pedidosIds_, numero, "Já existe pedido com o número");
            return;
        }
        pedidos_.push_back({*id, numero, false});
        responde(r, 200, {{"success", true}, {"data", *id}});
    });
    servidor.Post(R"(/ravex/api/pedido/(\d+)/item)", [this](const httplib::Request &p, httplib::Response &r) {
        if (!autorizado(p, r))
            return;
        if (!pedidosIds_.contem(std::stoll(p.matches[1]))) {
            responde(r, 404, {{"success", false}, {"errors", {"Pedido não encontrado"}}});
            return;
        }
        cadastra(r, itens_, std::string(), "");
    });
    servidor.Post("/ravex/api/tipo-veiculo", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            cadastra(r, tiposVeiculo_, texto(corpoDe(p), "nome"), "Já existe tipo de veículo com o nome");
    });
    servidor.Get(
        R"(/ravex/api/transportadora/([^/]*))", [this](const httplib::Request &p, httplib::Response &r) {
            if (!autorizado(p, r))
                return;
            Consulta consulta(contexto_.banco(), kSqlTransportadora);
            consulta.vincula(QStringLiteral(":CNPJ_CPF"), QString::fromStdString(p.matches[1])).executa();
            if (p.matches[1].length() == 0 || !consulta.proxima()) {
                responde(r, 404, {{"success", false}, {"data", nullptr}});
                return;
            }
            const long long id = 80000 + consulta.valor(QStringLiteral("CODIGO_PROPRIETARIO")).toLongLong();
            responde(r, 200, {{"success", true}, {"data", {{"id", id}}}});
        });
    servidor.Post("/ravex/api/veiculo", [this](const httplib::Request &p, httplib::Response &r) {
        if (!autorizado(p, r))
            return;
        const std::string placa = texto(corpoDe(p), "placa");
        const auto id = veiculos_.registra(placa);
        if (!id) {
            cadastra(r, veiculos_, placa, "Já existe veículo com a placa");
            return;
        }
        placasVeiculos_[std::to_string(*id)] = placa;
        responde(r, 200, {{"success", true}, {"data", *id}});
    });
    servidor.Get("/ravex/api/rotas", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            rotas(r);
    });
    servidor.Get(R"(/ravex/api/rotas/([^/]+)/itens)",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     if (autorizado(p, r))
                         itensRota(p.matches[1], r);
                 });
}

} // namespace

void InstalaRavex(httplib::Server &servidor, ContextoSimulador &contexto) {
    instalaServicoComEstado<Ravex>(servidor, contexto);
}
