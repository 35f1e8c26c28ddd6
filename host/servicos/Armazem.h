#pragma once

// The simulator's own store: a SQLite file beside the base that keeps what the services were told
// (tokens, registrations, orders, routes, trips, releases) and the ids they handed out, so a
// restart changes nothing a client can see and no id is ever handed out twice. Records are JSON
// documents by service, kind and key; ids come from one counter per service and kind.

#include "platform/banco/BancoDados.h"

#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

struct EnderecoBase;

class Armazem {
public:
    using Json = nlohmann::ordered_json;

    struct Registro {
        std::string chave;
        long long id = 0;
        Json dados;
    };

    // Opens (creating or upgrading) the store at caminho on the calling thread, which must be the
    // one that uses it. identidadeBase names the base instance it belongs to: a store made for
    // another instance (a PostgreSQL database dropped and created again) starts empty.
    Armazem(const QString& caminho, const QString& identidadeBase);
    ~Armazem();
    Armazem(const Armazem&) = delete;
    Armazem& operator=(const Armazem&) = delete;

    const QString& caminho() const { return caminho_; }

    // The next id of a kind: primeiro for the first one, never the same twice.
    long long proximoId(const std::string& servico, const std::string& tipo, long long primeiro);
    void grava(const std::string& servico, const std::string& tipo, const std::string& chave, long long id,
               const Json& dados);
    std::optional<Registro> le(const std::string& servico, const std::string& tipo,
                               const std::string& chave) const;
    std::optional<Registro> lePorId(const std::string& servico, const std::string& tipo, long long id) const;
    // In the order they were first written.
    std::vector<Registro> lista(const std::string& servico, const std::string& tipo) const;
    void apaga(const std::string& servico, const std::string& tipo, const std::string& chave);
    // Records per service and kind, for /saude.
    std::vector<std::pair<std::pair<std::string, std::string>, long long>> contagens() const;

private:
    QString caminho_;
    BancoDados banco_;
};

// Where the store of a base lives by default: ZERIX_SERVICOS.db in the SQLite base's folder; for
// a PostgreSQL base, a file named after its server and database in the user's data folder.
QString caminhoPadraoArmazem(const EnderecoBase& endereco);

// Bearer tokens a service hands out, kept in the store: a restart leaves them valid.
std::string emiteToken(Armazem& armazem, const std::string& servico, int validadeSegundos);
bool tokenValido(const Armazem& armazem, const std::string& servico, const std::string& token);
