#pragma once

// The simulator's public door: a small server on raw sockets that reads each request on a thread
// of its own (a slow client is cut by a short time-out and never holds anybody else), refuses
// malformed or too deeply nested input, injects the faults in force and hands everything else
// to the services' server on an inner loopback port. Faults that break the connection act on the
// services' real reply, so the service has acted when the client loses its answer, as happens
// with a real one.

#include "host/servicos/Falhas.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class FrenteSimulador {
public:
    using Registro = std::function<void(const QString&)>;

    FrenteSimulador(TabelaFalhas& falhas, Registro registra, int latenciaMs);
    ~FrenteSimulador();
    FrenteSimulador(const FrenteSimulador&) = delete;
    FrenteSimulador& operator=(const FrenteSimulador&) = delete;

    // Listens on 127.0.0.1:porta (0: the system picks). Returns the port, or -1.
    int escuta(int porta);
    // Accepts on a thread of its own, forwarding to the services at 127.0.0.1:portaInterna.
    void inicia(int portaInterna);
    // Stops accepting and waits for the open connections, which all notice within a tenth of a second.
    void para();

private:
    void aceita();
    void atende(int cliente);
    void atendeRequisicao(int cliente);

    TabelaFalhas& falhas_;
    Registro registra_;
    int latenciaMs_;
    int escuta_ = -1;
    int portaInterna_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> ativas_{0};
    std::thread aceitacao_;
};
