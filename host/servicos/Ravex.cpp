// Ravex 2.0 in `zerix servicos`: OAuth2 password login with tokens that expire, registration of
// reference groups, reference points, products, orders and their items, vehicle types and
// vehicles (ids handed out and remembered; a second registration of the same key is refused as
// the real service does), state, city and carrier look-ups, and the routes of a period built from
// the orders received, a few orders per route on the vehicles it knows, each route dated when it
// is planned and listed by the date window asked; invoiced trips with their deliveries, invoices
// and items, and their cancellation. Everything is kept in the simulator's store.

#include "host/servicos/Armazem.h"
#include "host/servicos/Simulador.h"

#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QString>
#include <httplib.h>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kValidadeTokenSegundos = 2 * 60 * 60;
constexpr int kPedidosPorRota = 3;

// Counts the integration users whose trimmed name and password equal the trimmed values bound in;
// login accepts only when this count is above zero.
const QString kSqlCredencial = QStringLiteral("SELECT COUNT(*) AS TOTAL FROM ZERIX_MAT.INTEGRACAO_API WHERE "
                                              "TRIM(USUARIO) = :USUARIO AND TRIM(SENHA) = :SENHA");
// Sorted so that when several owners share one document, the lowest code is read first; the
// carrier id answered is 80000 plus that code.
const QString kSqlTransportadora = QStringLiteral("SELECT CODIGO_PROPRIETARIO FROM ZERIX_FRO.PROPRIETARIO "
                                                  "WHERE CNPJ_CPF = :CNPJ_CPF ORDER BY CODIGO_PROPRIETARIO");

// A state's id is its index here plus one, so "BA", at index 4, is answered as id 5.
const char *const kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                            "MA", "MT", "MS", "MG", "PR", "PB", "PA", "PE", "PI",
                            "RJ", "RN", "RS", "RO", "RR", "SC", "SE", "SP", "TO"};

// The service name under which every record, id counter and token of this simulator is kept in the
// store.
constexpr const char* kServico = "ravex";

// A registry of one kind of object in the store: ids handed out in order, one per key (records
// without a key are kept under their id).
class Cadastro {
public:
    // `primeiro` is the starting value handed to the store's id counter for this type, so each
    // kind of record gets its own id range.
    Cadastro(Armazem& armazem, std::string tipo, long long primeiro)
        : armazem_(armazem), tipo_(std::move(tipo)), primeiro_(primeiro) {}
    // nullopt when the key is already registered.
    std::optional<long long> registra(const std::string& chave, const Json& dados = Json::object()) {
        // An empty key skips the duplicate check, so keyless records such as order items are never
        // refused.
        if (!chave.empty() && armazem_.le(kServico, tipo_, chave))
            return std::nullopt;
        // The id is drawn before writing so that keyless records can be stored under its decimal
        // text.
        const long long id = armazem_.proximoId(kServico, tipo_, primeiro_);
        armazem_.grava(kServico, tipo_, chave.empty() ? std::to_string(id) : chave, id, dados);
        return id;
    }
    // Looks up by numeric id, not by key, so an order's path number must be the id this registry
    // handed out.
    bool contem(long long id) const { return armazem_.lePorId(kServico, tipo_, id).has_value(); }
    // Returns every record of this type in the store's listing order; planning and route listing
    // depend on that order.
    std::vector<Armazem::Registro> todos() const { return armazem_.lista(kServico, tipo_); }

private:
    Armazem& armazem_;
    std::string tipo_;
    long long primeiro_;
};

// An invoiced trip as Ravex keeps it: its deliveries (with the reference point each goes to), the
// invoices of each delivery and the items of each invoice.
struct ViagemFaturada {
    // The caller's own identifier; only one trip that is not cancelled may hold a given value.
    std::string identificador;
    bool cancelada = false;
    // The point is the request's text as received and may be empty; empty points never match a
    // delivery look-up.
    std::map<long long, std::string> entregas; // delivery id -> reference point id
    // Each invoice remembers its delivery, so an item can be refused when its path names a
    // different delivery.
    std::map<long long, long long> notas;      // invoice id -> delivery id
    // Item ids are kept in one flat list for the whole trip, not grouped by invoice.
    std::vector<long long> itens;

    // JSON object keys must be strings, so the numeric map ids are written as decimal text and
    // `de` turns them back with `stoll`.
    Json json() const {
        Json e = Json::object(), n = Json::object();
        for (const auto& [id, ponto] : entregas)
            e[std::to_string(id)] = ponto;
        for (const auto& [id, entrega] : notas)
            n[std::to_string(id)] = entrega;
        return {{"identificador", identificador},
                {"cancelada", cancelada},
                {"entregas", e},
                {"notas", n},
                {"itens", itens}};
    }
    // Missing members fall back to defaults, so a record without deliveries reads back as an
    // empty, active trip.
    static ViagemFaturada de(const Json& j) {
        ViagemFaturada v;
        v.identificador = j.value("identificador", "");
        v.cancelada = j.value("cancelada", false);
        const Json entregas = j.value("entregas", Json::object());
        const Json notas = j.value("notas", Json::object());
        for (const auto& [id, ponto] : entregas.items())
            v.entregas[std::stoll(id)] = ponto.get<std::string>();
        for (const auto& [id, entrega] : notas.items())
            v.notas[std::stoll(id)] = entrega.get<long long>();
        v.itens = j.value("itens", std::vector<long long>());
        return v;
    }
};

// A route as planned: dated when planned, closed once a client has listed it (a route already
// handed out never changes).
struct Rota {
    std::string id;
    std::string placa;
    // Base distance in metres; the route listing adds 1500 for each order the route holds.
    long long distancia = 0;
    std::vector<std::string> pedidos;
    // Set when the route is created and compared with the listing's date window.
    QDateTime data;
    // Once true, planning no longer adds orders to this route and opens a new one instead.
    bool listada = false;

    // The date is written as ISO text with milliseconds, the same format `de` parses, so it
    // survives the store round trip.
    Json json() const {
        return {{"placa", placa},
                {"distancia", distancia},
                {"pedidos", pedidos},
                {"data", data.toString(Qt::ISODateWithMs).toStdString()},
                {"listada", listada}};
    }
    // Aggregate initialisation follows the field order, with `id` coming from the store key rather
    // than from the JSON.
    static Rota de(const std::string& id, const Json& j) {
        return {id,
                j.value("placa", ""),
                j.value("distancia", 0LL),
                j.value("pedidos", std::vector<std::string>()),
                QDateTime::fromString(QString::fromStdString(j.value("data", "")), Qt::ISODateWithMs),
                j.value("listada", false)};
    }
};

// A route list's bound: the client writes its local time with a "Z" that means nothing more.
std::optional<QDateTime> limiteJanela(const httplib::Request& pedido, const char* nome) {
    // A missing bound gives nullopt, as an invalid one does; the caller tells them apart with
    // `has_param`.
    if (!pedido.has_param(nome))
        return std::nullopt;
    QString texto = QString::fromStdString(pedido.get_param_value(nome));
    // With the "Z" removed, the text carries no offset, so Qt reads it as local time and compares
    // it with routes dated by the local clock.
    if (texto.endsWith(QLatin1Char('Z')))
        texto.chop(1);
    const QDateTime data = QDateTime::fromString(texto, Qt::ISODateWithMs);
    return data.isValid() ? std::optional<QDateTime>(data) : std::nullopt;
}

class Ravex {
public:
    // The store reference must be set before the registries below, which are built from it; the
    // declaration order of the members keeps it so.
    explicit Ravex(ContextoSimulador& contexto) : contexto_(contexto), armazem_(contexto.armazem()) {}

    void instala(httplib::Server &servidor);

private:
    bool autorizado(const httplib::Request &pedido, httplib::Response &resposta);
    // Sets the status and a JSON body; the server sends it after the handler returns, so code that
    // runs after this call still runs first.
    static void responde(httplib::Response &resposta, int status, const Json &corpo) {
        resposta.status = status;
        resposta.set_content(corpo.dump(), "application/json");
    }
    // A body that is not valid JSON, or is valid but not an object, becomes an empty object, so
    // member look-ups give empty text instead of throwing.
    static Json corpoDe(const httplib::Request &pedido) {
        Json corpo = Json::parse(pedido.body, nullptr, false);
        return corpo.is_object() ? corpo : Json::object();
    }
    // A missing member gives an empty string; a non-string member gives its JSON text, so a number
    // 123 becomes "123" and can still serve as a key.
    static std::string texto(const Json &corpo, const char *membro) {
        const auto valor = corpo.find(membro);
        if (valor == corpo.end())
            return {};
        return valor->is_string() ? valor->get<std::string>() : valor->dump();
    }
    void cadastra(httplib::Response &resposta, Cadastro &cadastro, const std::string &chave,
                  const char *recusa);

    void login(const httplib::Request &pedido, httplib::Response &resposta);
    void recebePedido(const httplib::Request& pedido, httplib::Response& resposta);
    void recebeVeiculo(const httplib::Request& pedido, httplib::Response& resposta);
    // Puts the orders no route holds yet on routes, on the vehicles registered in turn.
    void planeja();
    std::vector<Rota> rotasGuardadas() const;
    // Routes are stored under their "RVX-n" name with store id 0, so they are always read back by
    // key.
    void guarda(const Rota& rota) { armazem_.grava(kServico, "rota", rota.id, 0, rota.json()); }
    void rotas(const httplib::Request& pedido, httplib::Response& resposta);
    void itensRota(const std::string &idRota, httplib::Response &resposta);
    void instalaViagens(httplib::Server &servidor);
    // The active trip of an id; answers 404 itself when there is none.
    std::optional<ViagemFaturada> viagemAtiva(const std::string& id, httplib::Response& resposta);
    // The active trip of the request's first path number, for a logged-in caller; answers the
    // refusal itself otherwise.
    std::optional<ViagemFaturada> viagemDoPedido(const httplib::Request& pedido, httplib::Response& resposta);
    // The trip id comes from the path's digits or from the counter, and it serves as both the key
    // and the numeric id of the record.
    void guarda(const std::string& id, const ViagemFaturada& viagem) {
        armazem_.grava(kServico, "viagem", id, std::stoll(id), viagem.json());
    }
    // Draws the next value of a named counter; trips, deliveries, invoices, invoice items and
    // routes each use their own.
    long long proximo(const char* tipo, long long primeiro) {
        return armazem_.proximoId(kServico, tipo, primeiro);
    }

    ContextoSimulador &contexto_;
    Armazem& armazem_;
    // Each registry's first id sets its range: groups from 1000, reference points from 20000,
    // products 30000, vehicle types 40000, vehicles 50000 and order items 70000.
    Cadastro grupos_{armazem_, "grupo", 1000}, pontos_{armazem_, "ponto", 20000},
        produtos_{armazem_, "produto", 30000}, tiposVeiculo_{armazem_, "tipo-veiculo", 40000},
        veiculos_{armazem_, "veiculo", 50000}, itens_{armazem_, "item", 70000};
    // Orders start at 60000; their records also carry the route that took them, with an empty
    // string until one does.
    Cadastro pedidos_{armazem_, "pedido", 60000};
};

// The request must carry a token the store issued for this service and still holds as valid; on
// refusal this writes the 401 itself, so callers only return.
bool Ravex::autorizado(const httplib::Request &pedido, httplib::Response &resposta) {
    const std::string cabecalho = pedido.get_header_value("Authorization");
    const std::string prefixo = "Bearer ";
    // `rfind(prefixo, 0) == 0` is a starts-with test: the header must begin with exactly "Bearer
    // ".
    if (cabecalho.rfind(prefixo, 0) == 0 && tokenValido(armazem_, kServico, cabecalho.substr(prefixo.size())))
        return true;
    responde(resposta, 401, {{"success", false}, {"errors", {"Token inválido ou expirado"}}});
    return false;
}

// Success answers 200 with the new id; a duplicate answers 400 with the refusal text, a space and
// the key, for example "Já existe produto com o código P1".
void Ravex::cadastra(httplib::Response &resposta, Cadastro &cadastro, const std::string &chave,
                     const char *recusa) {
    if (const auto id = cadastro.registra(chave))
        responde(resposta, 200, {{"success", true}, {"data", *id}});
    else
        responde(resposta, 400,
                 {{"success", false}, {"errors", {std::string(recusa) + " " + chave}}, {"data", nullptr}});
}

// The form fields are trimmed before the query, so surrounding spaces do not matter, and the same
// trimming is applied in SQL to the stored values.
void Ravex::login(const httplib::Request &pedido, httplib::Response &resposta) {
    const QString usuario = QString::fromStdString(pedido.get_param_value("username")).trimmed();
    const QString senha = QString::fromStdString(pedido.get_param_value("password")).trimmed();
    Consulta consulta(contexto_.banco(), kSqlCredencial);
    consulta.vincula(QStringLiteral(":USUARIO"), usuario).vincula(QStringLiteral(":SENHA"), senha).executa();
    // The grant type must be "password" and the user name must not be empty, whatever the query
    // found.
    const bool valido = pedido.get_param_value("grant_type") == "password" && !usuario.isEmpty() &&
                        consulta.proxima() && consulta.numero(QStringLiteral("TOTAL")) > 0;
    if (!valido) {
        responde(resposta, 400,
                 {{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos"}});
        return;
    }
    // The token is issued with a lifetime of 7200 seconds, but 7199 is reported to the client, one
    // second short.
    const std::string token = emiteToken(armazem_, kServico, kValidadeTokenSegundos);
    responde(resposta, 200,
             {{"access_token", token}, {"token_type", "bearer"}, {"expires_in", kValidadeTokenSegundos - 1}});
}

void Ravex::recebePedido(const httplib::Request& pedido, httplib::Response& resposta) {
    // The order number is taken as text, so a numeric "numero" is accepted as its digits.
    const std::string numero = texto(corpoDe(pedido), "numero");
    const QString agora = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    // Each new order starts with no route and with the local time at which it arrived.
    if (!pedidos_.registra(numero, {{"rota", ""}, {"recebido", agora.toStdString()}})) {
        // On a duplicate, `cadastra` calls `registra` again, which refuses again and writes the
        // 400 with the number.
        cadastra(resposta, pedidos_, numero, "Já existe pedido com o número");
        return;
    }
    // The id is read back by the number, since `registra` has already returned it only as a test
    // of success.
    responde(resposta, 200, {{"success", true}, {"data", armazem_.le(kServico, "pedido", numero)->id}});
    // Planning runs after the answer is set, so the new order is placed on a route, when a vehicle
    // exists, before the response leaves.
    planeja();
}

void Ravex::recebeVeiculo(const httplib::Request& pedido, httplib::Response& resposta) {
    const std::string placa = texto(corpoDe(pedido), "placa");
    // The plate is the vehicle's key, so a second registration with the same plate is refused.
    const auto id = veiculos_.registra(placa);
    if (!id) {
        cadastra(resposta, veiculos_, placa, "Já existe veículo com a placa");
        return;
    }
    responde(resposta, 200, {{"success", true}, {"data", *id}});
    // A new vehicle lets orders that waited for lack of vehicles be placed on routes at once.
    planeja();
}

std::vector<Rota> Ravex::rotasGuardadas() const {
    std::vector<Rota> rotas;
    for (const Armazem::Registro& registro : armazem_.lista(kServico, "rota"))
        rotas.push_back(Rota::de(registro.chave, registro.dados));
    return rotas;
}

void Ravex::planeja() {
    const std::vector<Armazem::Registro> veiculos = veiculos_.todos();
    // Without vehicles, no route is made and every order keeps an empty route until a vehicle
    // arrives.
    if (veiculos.empty())
        return;
    std::vector<Rota> rotas = rotasGuardadas();
    // Orders are taken in the store's listing order, and each one with a route already set is
    // skipped.
    for (Armazem::Registro& pedido : pedidos_.todos()) {
        if (!pedido.dados.value("rota", "").empty())
            continue;
        // Only the last route in the list can take more orders: a new one is opened when there is
        // none, when the last was already listed, or when it holds 3 orders.
        if (rotas.empty() || rotas.back().listada || rotas.back().pedidos.size() >= kPedidosPorRota) {
            const long long numero = proximo("rota", 1);
            Rota rota;
            rota.id = "RVX-" + std::to_string(numero);
            // Vehicles are assigned in turn by route number: with three vehicles, routes 1 and 4
            // both take the first vehicle in the list.
            rota.placa = veiculos[static_cast<size_t>(numero - 1) % veiculos.size()].chave;
            // The base distance cycles through seven values: route 3 gets 8000 + 2 × 4250 = 16500,
            // and route 8 starts over at 8000.
            rota.distancia = 8000 + (numero - 1) % 7 * 4250;
            rota.data = QDateTime::currentDateTime();
            rotas.push_back(rota);
        }
        rotas.back().pedidos.push_back(pedido.chave);
        // The route and the order are saved after each order, so a route record always matches the
        // orders that point to it.
        guarda(rotas.back());
        pedido.dados["rota"] = rotas.back().id;
        armazem_.grava(kServico, "pedido", pedido.chave, pedido.id, pedido.dados);
    }
}

void Ravex::rotas(const httplib::Request& pedido, httplib::Response& resposta) {
    const std::optional<QDateTime> inicial = limiteJanela(pedido, "pDataInicial");
    const std::optional<QDateTime> final = limiteJanela(pedido, "pDataFinal");
    // A bound that is present but does not parse is refused; an absent bound leaves that side of
    // the window open.
    if ((pedido.has_param("pDataInicial") && !inicial) || (pedido.has_param("pDataFinal") && !final)) {
        responde(resposta, 400,
                 {{"success", false}, {"errors", {"pDataInicial e pDataFinal devem ser datas ISO 8601"}}});
        return;
    }
    Json dados = Json::array();
    // With no vehicles, the list is empty and the number of orders still waiting is logged, so the
    // empty answer can be explained.
    if (veiculos_.todos().empty()) {
        long long aguardando = 0;
        for (const Armazem::Registro& p : pedidos_.todos())
            aguardando += p.dados.value("rota", "").empty() ? 1 : 0;
        contexto_.registra(QStringLiteral("Ravex: nenhum veículo cadastrado; a lista de rotas vai vazia "
                                          "(%1 pedido(s) aguardam roteirização).")
                               .arg(aguardando));
        responde(resposta, 200, {{"success", true}, {"data", dados}});
        return;
    }
    for (Rota& rota : rotasGuardadas()) {
        // Both ends of the window are inclusive; a route dated exactly on a bound is listed.
        if ((inicial && rota.data < *inicial) || (final && rota.data > *final))
            continue;
        dados.push_back({{"id", rota.id},
                         {"distanciaAjustadaemMetros",
                          rota.distancia + static_cast<long long>(rota.pedidos.size()) * 1500},
                         {"veiculo", {{"Placa", rota.placa}}}});
        // Only routes inside the window are closed; once saved as listed, any later order goes to
        // a new route, so this answer stays true.
        if (!rota.listada) {
            rota.listada = true;
            guarda(rota);
        }
    }
    responde(resposta, 200, {{"success", true}, {"data", dados}});
}

void Ravex::itensRota(const std::string &idRota, httplib::Response &resposta) {
    const auto registro = armazem_.le(kServico, "rota", idRota);
    if (!registro) {
        responde(resposta, 404, {{"success", false}, {"errors", {"Rota não encontrada"}}});
        return;
    }
    Json dados = Json::array();
    int ordem = 0;
    // Loading order is the position in the route's order list, counted from 1.
    for (const std::string& numero : Rota::de(idRota, registro->dados).pedidos)
        dados.push_back({{"pedido", {{"numero", numero}, {"ordemCarregamento", ++ordem}}}});
    responde(resposta, 200, {{"success", true}, {"data", dados}});
}

// A cancelled trip is answered exactly as if it did not exist, with a 404 naming the id.
std::optional<ViagemFaturada> Ravex::viagemAtiva(const std::string& id, httplib::Response& resposta) {
    const auto registro = armazem_.le(kServico, "viagem", id);
    if (registro) {
        ViagemFaturada viagem = ViagemFaturada::de(registro->dados);
        if (!viagem.cancelada)
            return viagem;
    }
    responde(resposta, 404, {{"success", false}, {"errors", {"Viagem faturada não encontrada: " + id}}});
    return std::nullopt;
}

std::optional<ViagemFaturada> Ravex::viagemDoPedido(const httplib::Request& pedido,
                                                    httplib::Response& resposta) {
    // The token is checked first; when it fails, the 401 is already written and no trip is read.
    return autorizado(pedido, resposta) ? viagemAtiva(pedido.matches[1], resposta) : std::nullopt;
}

void Ravex::instalaViagens(httplib::Server &servidor) {
    // Scans every trip in the store and ignores cancelled ones, so an identifier becomes free
    // again once its trip is cancelled.
    const auto ativaDe = [this](const std::string& identificador) -> std::optional<long long> {
        for (const Armazem::Registro& registro : armazem_.lista(kServico, "viagem")) {
            const ViagemFaturada viagem = ViagemFaturada::de(registro.dados);
            if (!viagem.cancelada && viagem.identificador == identificador)
                return registro.id;
        }
        return std::nullopt;
    };
    servidor.Get(
        R"(/ravex/api/viagem-faturada/identificador/([^/]*))",
        [this, ativaDe](const httplib::Request& p, httplib::Response& r) {
            if (!autorizado(p, r))
                return;
            if (const auto id = ativaDe(p.matches[1].str()))
                responde(r, 200,
                         {{"success", true}, {"data", {{"id", *id}, {"identificador", p.matches[1].str()}}}});
            else
                responde(r, 404, {{"success", false}, {"data", nullptr}});
        });
    servidor.Post(
        "/ravex/api/viagem-faturada", [this, ativaDe](const httplib::Request& p, httplib::Response& r) {
            if (!autorizado(p, r))
                return;
            // A missing identifier gives empty text, which is registered like any other value.
            const std::string identificador = texto(corpoDe(p), "identificador");
            if (ativaDe(identificador)) {
                responde(r, 400,
                         {{"success", false},
                          {"errors", {"Já existe viagem faturada com o identificador " + identificador}},
                          {"data", nullptr}});
                return;
            }
            // Trip ids come from their own counter starting at 90000; the new trip has no
            // deliveries, invoices or items.
            const long long id = proximo("viagem", 90000);
            ViagemFaturada viagem;
            viagem.identificador = identificador;
            guarda(std::to_string(id), viagem);
            responde(r, 200, {{"success", true}, {"data", id}});
        });
    servidor.Get(R"(/ravex/api/viagem-faturada/(\d+)/entrega/([^/]*))",
                 [this](const httplib::Request& p, httplib::Response& r) {
                     const auto viagem = viagemDoPedido(p, r);
                     if (!viagem)
                         return;
                     // Deliveries are checked in ascending id order, and the first one whose
                     // reference point equals the path segment is answered.
                     for (const auto &[id, ponto] : viagem->entregas)
                         if (!ponto.empty() && ponto == p.matches[2].str()) {
                             responde(r, 200, {{"success", true}, {"data", {{"id", id}}}});
                             return;
                         }
                     responde(r, 404, {{"success", false}, {"data", nullptr}});
                 });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega)",
                  [this](const httplib::Request& p, httplib::Response& r) {
                      auto viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const long long id = proximo("entrega", 91000);
                      // The reference point is kept as text; a numeric point id is stored as its
                      // digits.
                      viagem->entregas[id] = texto(corpoDe(p), "pontoReferenciaId");
                      guarda(p.matches[1], *viagem);
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega/(\d+)/nota-fiscal)",
                  [this](const httplib::Request& p, httplib::Response& r) {
                      auto viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const long long entrega = std::stoll(p.matches[2]);
                      // The delivery must already be in this trip; an id from another trip is
                      // refused with a 404.
                      if (!viagem->entregas.count(entrega)) {
                          responde(r, 404, {{"success", false}, {"errors", {"Entrega não pertence à viagem"}}});
                          return;
                      }
                      const long long id = proximo("nota", 92000);
                      viagem->notas[id] = entrega;
                      guarda(p.matches[1], *viagem);
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Post(R"(/ravex/api/viagem-faturada/(\d+)/entrega/(\d+)/nota-fiscal/(\d+)/item)",
                  [this](const httplib::Request& p, httplib::Response& r) {
                      auto viagem = viagemDoPedido(p, r);
                      if (!viagem)
                          return;
                      const auto nota = viagem->notas.find(std::stoll(p.matches[3]));
                      // The invoice must be in this trip and must belong to the delivery named in
                      // the path; otherwise the answer is a 404.
                      if (nota == viagem->notas.end() || nota->second != std::stoll(p.matches[2])) {
                          responde(r, 404,
                                   {{"success", false}, {"errors", {"Nota fiscal não pertence à entrega"}}});
                          return;
                      }
                      const long long id = proximo("item-nota", 93000);
                      viagem->itens.push_back(id);
                      guarda(p.matches[1], *viagem);
                      responde(r, 200, {{"success", true}, {"data", id}});
                  });
    servidor.Put(R"(/ravex/api/viagem-faturada/(\d+)/cancelar)",
                 [this](const httplib::Request& p, httplib::Response& r) {
                     auto viagem = viagemDoPedido(p, r);
                     if (!viagem)
                         return;
                     const Json corpo = corpoDe(p);
                     const auto motivo = corpo.find("motivoId");
                     // The reason must be present and must be an integer; its value is not kept.
                     if (motivo == corpo.end() || !motivo->is_number_integer()) {
                         responde(r, 400, {{"success", false}, {"errors", {"Motivo de cancelamento obrigatório"}}});
                         return;
                     }
                     // After this, every trip endpoint answers 404 for this id, and the identifier
                     // can be registered again.
                     viagem->cancelada = true;
                     guarda(p.matches[1], *viagem);
                     // The answer echoes the trip id from the path as a number.
                     responde(r, 200, {{"success", true}, {"data", std::atoll(p.matches[1].str().c_str())}});
                 });
}

void Ravex::instala(httplib::Server &servidor) {
    // Trip routes are registered first; the remaining routes follow, each checking the token
    // except the login.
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
                     // Only the first path segment is compared, and case matters; the second
                     // segment is not read.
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
            // The id is derived from the hash of the upper-cased name and falls between 1000000
            // and 1899999, so the same name in any letter case gets the same id.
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
    servidor.Post("/ravex/api/pedido", [this](const httplib::Request& p, httplib::Response& r) {
        if (autorizado(p, r))
            recebePedido(p, r);
    });
    servidor.Post(R"(/ravex/api/pedido/(\d+)/item)", [this](const httplib::Request &p, httplib::Response &r) {
        if (!autorizado(p, r))
            return;
        // The path number must be an order id handed out by the order registry, not the order's
        // own number.
        if (!pedidos_.contem(std::stoll(p.matches[1]))) {
            responde(r, 404, {{"success", false}, {"errors", {"Pedido não encontrado"}}});
            return;
        }
        // Items are registered with no key, so they are never refused and get ids from 70000
        // upward.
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
            // The query runs even for an empty document, but an empty document is always answered
            // 404.
            if (p.matches[1].length() == 0 || !consulta.proxima()) {
                responde(r, 404, {{"success", false}, {"data", nullptr}});
                return;
            }
            const long long id = 80000 + consulta.valor(QStringLiteral("CODIGO_PROPRIETARIO")).toLongLong();
            responde(r, 200, {{"success", true}, {"data", {{"id", id}}}});
        });
    servidor.Post("/ravex/api/veiculo", [this](const httplib::Request& p, httplib::Response& r) {
        if (autorizado(p, r))
            recebeVeiculo(p, r);
    });
    servidor.Get("/ravex/api/rotas", [this](const httplib::Request &p, httplib::Response &r) {
        if (autorizado(p, r))
            rotas(p, r);
    });
    servidor.Get(R"(/ravex/api/rotas/([^/]+)/itens)",
                 [this](const httplib::Request &p, httplib::Response &r) {
                     if (autorizado(p, r))
                         itensRota(p.matches[1], r);
                 });
}

} // namespace

void InstalaRavex(httplib::Server &servidor, ContextoSimulador &contexto) {
    // Builds the service over the simulator's context and installs its routes on the server.
    instalaServicoComEstado<Ravex>(servidor, contexto);
}
