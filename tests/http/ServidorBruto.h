#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>

// A bare TCP server on 127.0.0.1 for the replies an HTTP server library will not send: it reads
// each request's head and then answers with the given bytes and closes, resets or keeps silent.
class ServidorBruto {
public:
    enum class Fim {
        Fecha,    // sends the bytes and closes normally
        Reinicia, // sends the bytes and resets the connection (RST)
        Silencia, // sends the bytes and keeps the connection open without a word more
    };

    ServidorBruto(QByteArray resposta, Fim fim);
    ~ServidorBruto();
    ServidorBruto(const ServidorBruto&) = delete;
    ServidorBruto& operator=(const ServidorBruto&) = delete;

    int porta() const { return porta_; }

private:
    QByteArray resposta_;
    Fim fim_;
    int socket_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread linha_;

    void atende();
};

// A port of 127.0.0.1 nobody listens on (bound and released at once).
int PortaLivre();
