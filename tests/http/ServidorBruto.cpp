/*
 * Serves fixed raw bytes over loopback TCP for tests. The constructor opens a listener on a port
 * the kernel picks and starts a thread in atende, which polls in 20 ms slices so it sees parar_
 * soon. For each connection it reads until the head's blank line, sends resposta_, then closes,
 * resets or keeps the socket by fim_. The destructor stops and joins the thread before closing the
 * listener. PortaLivre reuses the listener setup only to learn a free port.
 */
#include "tests/http/ServidorBruto.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

int escutaEmLoopback(int& porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below reads back the chosen port into porta.
    endereco.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    ::listen(s, 16);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta = ntohs(endereco.sin_port);
    return s;
}

// True only when the socket is readable within the timeout; a timeout or a poll error both give
// false.
bool pronto(int s, int milissegundos) {
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, milissegundos) > 0;
}

} // namespace

int PortaLivre() {
    int porta = 0;
    ::close(escutaEmLoopback(porta));
    return porta;
}

ServidorBruto::ServidorBruto(QByteArray resposta, Fim fim) : resposta_(std::move(resposta)), fim_(fim) {
    socket_ = escutaEmLoopback(porta_);
    linha_ = std::thread([this] { atende(); });
}

ServidorBruto::~ServidorBruto() {
    // The flag comes first so the loop ends within one 20 ms poll, and the join comes before close
    // so the thread never polls a closed descriptor.
    parar_ = true;
    linha_.join();
    ::close(socket_);
}

void ServidorBruto::atende() {
    std::vector<int> abertas;
    while (!parar_) {
        if (!pronto(socket_, 20))
            continue;
        const int conexao = ::accept(socket_, nullptr, nullptr);
        if (conexao < 0)
            continue;
        QByteArray lido;
        char bloco[4096];
        while (!lido.contains("\r\n\r\n") && !parar_) {
            if (!pronto(conexao, 20))
                continue;
            const ssize_t n = ::recv(conexao, bloco, sizeof bloco, 0);
            if (n <= 0)
                break;
            lido.append(bloco, n);
        }
        if (!resposta_.isEmpty())
            ::send(conexao, resposta_.constData(), size_t(resposta_.size()), MSG_NOSIGNAL);
        if (fim_ == Fim::Reinicia) {
            const linger imediato{1, 0}; // close with RST instead of FIN
            ::setsockopt(conexao, SOL_SOCKET, SO_LINGER, &imediato, sizeof imediato);
        }
        // Silenced connections stay open until the loop ends and are closed together after it.
        if (fim_ == Fim::Silencia)
            abertas.push_back(conexao);
        else
            ::close(conexao);
    }
    for (const int conexao : abertas)
        ::close(conexao);
}
