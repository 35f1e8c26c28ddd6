#pragma once

// `zerix servicos`: a process on loopback that plays the outside services (NF-e gateway, Visilog,
// Ravex, Trafegus, PathFind) from the data of the base it is pointed at, for training,
// demonstrations and black-box tests. Each service installs its own routes on the one server.

#include <QString>

namespace httplib {
class Server;
}
class BancoDados;

// What a service's handlers may use. The frame calls the handlers one at a time, on the one
// thread that owns the base's session, so a handler may query the base and keep state of its own
// without locks.
class ContextoSimulador {
public:
    virtual ~ContextoSimulador() = default;
    virtual const BancoDados& banco() = 0;
    // "http://127.0.0.1:PORTA", the address the demo base's settings point at.
    virtual QString url() const = 0;
};

// One function per service, listed in Simulador.cpp.
using InstalaServico = void (*)(httplib::Server& servidor, ContextoSimulador& contexto);

// Default port of the simulator; `zerix init --demo` points every outside-service setting at it.
inline constexpr int kPortaPadraoSimulador = 8765;
