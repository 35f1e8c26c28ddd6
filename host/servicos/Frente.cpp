/*
 * Runs the simulator's public front. An accept thread polls the loopback listening socket and
 * gives each client its own detached thread, capped by a shared counter of active connections.
 * Each thread reads one request under separate header and body deadlines. It refuses malformed,
 * chunked, oversized or too deeply nested input itself, then draws faults from the shared table
 * and sleeps the drawn delay. It then either answers a status fault directly or forwards the raw
 * bytes to the services' inner port and damages their real reply. Waits are cut into 100 ms slices
 * that check the stop flag, which lets para() wait for every thread.
 */
#include "host/servicos/Frente.h"

#include "monitoring/RegistroMonitoramento.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A client has this long for its request line and headers: a client that dribbles them is cut.
constexpr int kPrazoCabecalhoMs = 3000;
// The body has this long in total once the headers have arrived, counted from the end of the
// headers and not per read.
constexpr int kPrazoCorpoMs = 15000;
// The services answer one call at a time; a reply may wait behind others.
constexpr int kPrazoRespostaMs = 120000;
// A reply that never comes still ends: the client gives up long before.
constexpr int kPrazoTravaMs = 600000;
// If the buffer passes 64 KiB before the blank line arrives, the request is refused as Grande
// (413).
constexpr qsizetype kLimiteCabecalho = 64 * 1024;
// A declared Content-Length above 64 MiB is refused as Grande before any body byte is read.
constexpr qsizetype kLimiteCorpo = 64 * 1024 * 1024;
// These are the connection threads allowed at once. The next client gets a 503 sent from the
// accept thread and is closed.
constexpr int kConexoesSimultaneas = 64;
// This is the pause after each slice of a Fatias fault.
constexpr int kPausaEntreFatiasMs = 20;
// The Bytes fault sends this many random bytes, and the Lixo fault appends a quarter of it (64).
constexpr int kBytesAleatorios = 256;
// This is the slice of every wait, so each loop notices parar_ within about 100 ms.
constexpr int kFatiaEsperaMs = 100;

// Socket reads and writes that give up at a deadline or when the simulator stops.
class Conexao {
public:
    // Holds the descriptor and a reference to the stop flag. Nothing here closes the descriptor;
    // callers close it.
    Conexao(int fd, const std::atomic<bool>& parar) : fd_(fd), parar_(parar) {}

    // Waits for the socket to be ready; false at the deadline or on stop.
    bool espera(short eventos, Relogio::time_point fim) const {
        // Polls in slices of at most 100 ms until the deadline. EINTR retries, and any other poll
        // error gives false.
        while (!parar_) {
            const auto restante = std::chrono::duration_cast<milliseconds>(fim - Relogio::now()).count();
            if (restante <= 0)
                return false;
            pollfd p{fd_, eventos, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(restante, kFatiaEsperaMs)));
            if (r > 0)
                return true;
            if (r < 0 && errno != EINTR)
                return false;
        }
        // This is reached only when parar_ is set.
        return false;
    }
    // Reads what is there into dados. 0 at the end of the stream, -1 on error, time-out or stop.
    long recebe(QByteArray& dados, Relogio::time_point fim) const {
        // A time-out or a stop becomes -1, the same value as a recv error, so callers treat them
        // alike.
        if (!espera(POLLIN, fim))
            return -1;
        char bloco[16384];
        // recv returns 0 when the peer has closed, and that 0 is passed on as the end of the
        // stream.
        const ssize_t lidos = ::recv(fd_, bloco, sizeof bloco, 0);
        if (lidos > 0)
            dados.append(bloco, lidos);
        return lidos;
    }
    // Sends the whole buffer or gives up. Each partial send advances the pointer, MSG_DONTWAIT
    // plus the poll keep a stalled client from blocking past the deadline, and MSG_NOSIGNAL turns
    // a closed peer into an error instead of SIGPIPE.
    bool envia(const char* dados, qsizetype tamanho, Relogio::time_point fim) const {
        while (tamanho > 0) {
            if (!espera(POLLOUT, fim))
                return false;
            const ssize_t enviados =
                ::send(fd_, dados, static_cast<size_t>(tamanho), MSG_NOSIGNAL | MSG_DONTWAIT);
            // EAGAIN and EINTR loop back to wait again. Any other error abandons the rest of the
            // buffer.
            if (enviados < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (enviados > 0) {
                dados += enviados;
                tamanho -= enviados;
            }
        }
        return true;
    }
    bool envia(const QByteArray& dados) const {
        return envia(dados.constData(), dados.size(), Relogio::now() + milliseconds(kPrazoRespostaMs));
    }
    void dorme(int ms) const {
        // Sleeps in slices so a stop cuts the delay short. For example, 250 ms runs as 100, 100
        // and 50.
        const auto fim = Relogio::now() + milliseconds(ms);
        while (!parar_ && Relogio::now() < fim)
            std::this_thread::sleep_for(
                std::min(milliseconds(kFatiaEsperaMs),
                         std::chrono::duration_cast<milliseconds>(fim - Relogio::now())));
    }
    // Holds the connection without a word until the client closes it (or the simulator stops).
    void segura() const {
        // Discards whatever the client sends until it closes, an error occurs, the 10-minute bound
        // passes or the simulator stops. Nothing is ever written.
        const auto fim = Relogio::now() + milliseconds(kPrazoTravaMs);
        QByteArray descartados;
        while (recebe(descartados, fim) > 0)
            descartados.clear();
    }

private:
    int fd_;
    const std::atomic<bool>& parar_;
};

struct Requisicao {
    QByteArray bruta; // exactly as received: the services' server reads it again
    QString metodo;
    QString caminho; // without the query: the log never shows it
    // This is the offset of the first body byte in bruta, four past the blank-line terminator.
    qsizetype inicioCorpo = 0;
};

// Completa goes on to the services. Tempo, Invalida, SemTamanho and Grande become refusals 408,
// 400, 411 and 413. Fechada, a close before any byte, gets no reply.
enum class Leitura { Completa, Fechada, Tempo, Invalida, SemTamanho, Grande };

// Matches header names case-insensitively. A later Content-Length overwrites an earlier one, and a
// non-numeric value reads as 0. Any Transfer-Encoding other than identity sets emPartes, because
// bodies are never de-chunked here.
qsizetype tamanhoDoCorpo(const QByteArray& cabecalho, bool& emPartes) {
    emPartes = false;
    qsizetype tamanho = 0;
    for (const QByteArray& linha : cabecalho.split('\n')) {
        const qsizetype doisPontos = linha.indexOf(':');
        // Lines with no name before a colon are skipped.
        if (doisPontos <= 0)
            continue;
        const QByteArray nome = linha.left(doisPontos).trimmed().toLower();
        const QByteArray valor = linha.mid(doisPontos + 1).trimmed();
        if (nome == "content-length")
            tamanho = valor.toLongLong();
        else if (nome == "transfer-encoding" && valor.toLower() != "identity")
            emPartes = true;
    }
    return tamanho;
}

// The method and path of the request line, as soon as it has arrived whole.
void leLinhaDeRequisicao(Requisicao& req) {
    // This runs after every partial read, so the method and path are known for the refusal log
    // even when the headers never complete. Before the first CRLF arrives, nothing is split and
    // both fields stay empty.
    const qsizetype fimLinha = req.bruta.indexOf("\r\n");
    const QList<QByteArray> linha = req.bruta.left(fimLinha < 0 ? 0 : fimLinha).split(' ');
    if (linha.size() != 3)
        return;
    req.metodo = QString::fromLatin1(linha[0]);
    const QByteArray& alvo = linha[1];
    const qsizetype consulta = alvo.indexOf('?');
    // The query is dropped; for example, /ravex/x?a=1 is kept as /ravex/x.
    req.caminho = QString::fromUtf8(consulta < 0 ? alvo : alvo.left(consulta));
}

Leitura leRequisicao(const Conexao& conexao, Requisicao& req) {
    const auto fimCabecalho = Relogio::now() + milliseconds(kPrazoCabecalhoMs);
    qsizetype fim = -1;
    // The loop stops at the first CRLF CRLF, so anything after it is body.
    while ((fim = req.bruta.indexOf("\r\n\r\n")) < 0) {
        if (req.bruta.size() > kLimiteCabecalho)
            return Leitura::Grande;
        const long lidos = conexao.recebe(req.bruta, fimCabecalho);
        leLinhaDeRequisicao(req);
        if (lidos == 0)
            return req.bruta.isEmpty() ? Leitura::Fechada : Leitura::Invalida;
        if (lidos < 0)
            return Leitura::Tempo;
    }
    const QByteArray cabecalho = req.bruta.left(fim);
    const QList<QByteArray> linha = cabecalho.left(cabecalho.indexOf("\r\n")).split(' ');
    // The request line must have exactly three space-separated parts and an HTTP/1.x version.
    if (linha.size() != 3 || !linha[2].startsWith("HTTP/1."))
        return Leitura::Invalida;
    bool emPartes = false;
    const qsizetype tamanho = tamanhoDoCorpo(cabecalho, emPartes);
    if (emPartes)
        return Leitura::SemTamanho;
    if (tamanho < 0 || tamanho > kLimiteCorpo)
        return Leitura::Grande;
    // Adding 4 skips the CRLF CRLF terminator.
    req.inicioCorpo = fim + 4;
    const auto fimCorpo = Relogio::now() + milliseconds(kPrazoCorpoMs);
    while (req.bruta.size() < req.inicioCorpo + tamanho) {
        const long lidos = conexao.recebe(req.bruta, fimCorpo);
        if (lidos <= 0)
            return lidos == 0 ? Leitura::Invalida : Leitura::Tempo;
    }
    // Bytes beyond the declared body are dropped, because only one request is served per
    // connection.
    req.bruta.truncate(req.inicioCorpo + tamanho);
    return Leitura::Completa;
}

int conectaInterno(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The services' complete reply (they close the connection after one), empty when it failed.
QByteArray encaminha(const QByteArray& requisicao, int porta, const std::atomic<bool>& parar) {
    // If the connection cannot be made, the send fails, a read times out or errors, or a stop
    // intervenes, the result is empty. The client then sees the connection close without a byte.
    const int fd = conectaInterno(porta);
    if (fd < 0)
        return {};
    const Conexao interna(fd, parar);
    QByteArray resposta;
    const auto fim = Relogio::now() + milliseconds(kPrazoRespostaMs);
    if (interna.envia(requisicao.constData(), requisicao.size(), fim)) {
        long lidos = 0;
        // Reads until the services close their side (0).
        while ((lidos = interna.recebe(resposta, fim)) > 0) {
        }
        if (lidos < 0)
            resposta.clear();
    }
    ::close(fd);
    return resposta;
}

void fechaComReset(int fd) {
    // SO_LINGER on with a zero timeout makes close send a TCP reset instead of a normal FIN.
    const linger imediato{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &imediato, sizeof imediato);
    ::close(fd);
}

QString agora() {
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

// latenciaMs is a fixed delay added to every complete request, before any drawn delay.
FrenteSimulador::FrenteSimulador(TabelaFalhas& falhas, Registro registra, int latenciaMs)
    : falhas_(falhas), registra_(std::move(registra)), latenciaMs_(latenciaMs) {}

FrenteSimulador::~FrenteSimulador() {
    // Detached connection threads use this object, so it must stop and wait for them before its
    // members go.
    para();
}

int FrenteSimulador::escuta(int porta) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (escuta_ < 0)
        return -1;
    // Without SO_REUSEPORT: a second simulator on a port in use must fail, not share it.
    const int sim = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    // getsockname reads back the bound port, which is how a request for port 0 learns the port the
    // system picked.
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::listen(escuta_, 128) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        ::close(escuta_);
        escuta_ = -1;
        return -1;
    }
    return ntohs(endereco.sin_port);
}

void FrenteSimulador::inicia(int portaInterna) {
    portaInterna_ = portaInterna;
    // This must follow a successful escuta, because the accept thread polls escuta_.
    aceitacao_ = std::thread([this] { aceita(); });
}

void FrenteSimulador::para() {
    // The flag is set first so the accept loop leaves within one poll slice. The socket is closed
    // only after the join, so that thread never polls a closed descriptor.
    parar_ = true;
    if (aceitacao_.joinable())
        aceitacao_.join();
    if (escuta_ >= 0) {
        ::close(escuta_);
        escuta_ = -1;
    }
    // Every wait of a connection thread is cut in tenths of a second and looks at parar_.
    while (ativas_ > 0)
        std::this_thread::sleep_for(milliseconds(10));
}

void FrenteSimulador::aceita() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        // The 100 ms poll keeps accept from blocking indefinitely, so the loop sees parar_.
        if (::poll(&p, 1, kFatiaEsperaMs) <= 0)
            continue;
        const int cliente = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        const int um = 1;
        ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        // Only this thread increments ativas_, so the count cannot pass the cap between the check
        // and the increment.
        if (ativas_ >= kConexoesSimultaneas) {
            Conexao(cliente, parar_)
                .envia(respostaDeRecusa(503, QString(), QStringLiteral("Serviço ocupado")));
            ::close(cliente);
            continue;
        }
        // The counter is raised before the thread exists, so para() cannot see zero while a thread
        // is about to start.
        ++ativas_;
        std::thread([this, cliente] {
            atende(cliente);
            --ativas_;
        }).detach();
    }
}

void FrenteSimulador::atende(int cliente) {
    try {
        // An exception from the request path closes the client here and the thread returns
        // normally, so ativas_ is still decremented.
        atendeRequisicao(cliente);
    } catch (...) {
        ::close(cliente);
    }
}

void FrenteSimulador::atendeRequisicao(int cliente) {
    const Conexao conexao(cliente, parar_);
    Requisicao req;
    const Leitura leitura = leRequisicao(conexao, req);
    if (leitura != Leitura::Completa) {
        struct Recusa {
            Leitura leitura;
            int status;
            const char* texto;
        };
        // Fechada has no entry, so a client that closed before sending anything gets neither a
        // reply nor a log line.
        static const Recusa recusas[] = {
            {Leitura::Tempo, 408, "Tempo esgotado aguardando a requisição"},
            {Leitura::Invalida, 400, "Requisição HTTP inválida"},
            {Leitura::SemTamanho, 411, "Corpo sem Content-Length"},
            {Leitura::Grande, 413, "Requisição grande demais"},
        };
        for (const Recusa& r : recusas)
            if (r.leitura == leitura && !parar_) {
                conexao.envia(respostaDeRecusa(r.status, req.caminho, QString::fromUtf8(r.texto)));
                registra_(QStringLiteral("%1 %2 %3 %4 (%5)")
                              .arg(agora(), req.metodo.isEmpty() ? QStringLiteral("-") : req.metodo,
                                   req.caminho.isEmpty() ? QStringLiteral("-") : req.caminho)
                              .arg(r.status)
                              .arg(QString::fromUtf8(r.texto)));
            }
        ::close(cliente);
        return;
    }
    // Deeper JSON than any client of this system writes is refused before anybody parses it.
    if (!zerix::monitoramento::profundidadeAceitavel(
            std::string_view(req.bruta.constData() + req.inicioCorpo,
                             static_cast<size_t>(req.bruta.size() - req.inicioCorpo)))) {
        const QString texto = QStringLiteral("JSON aninhado além de %1 níveis")
                                  .arg(zerix::monitoramento::kProfundidadeMaximaJson);
        conexao.envia(respostaDeRecusa(400, req.caminho, texto));
        registra_(QStringLiteral("%1 %2 %3 400 (%4)").arg(agora(), req.metodo, req.caminho, texto));
        ::close(cliente);
        return;
    }

    // There is one draw per request. Delays that hit are summed, and at most one other fault is
    // chosen.
    const FalhasSorteadas sorteadas = falhas_.sorteia(req.caminho);
    // For example, a latency of 50 and a drawn delay of 200 sleep for 250 ms, while the log shows
    // only the drawn 200.
    const int atraso = latenciaMs_ + sorteadas.atrasoMs;
    if (sorteadas.atrasoMs > 0)
        registra_(QStringLiteral("%1 FALHA atraso de %2 ms %3 %4")
                      .arg(agora())
                      .arg(sorteadas.atrasoMs)
                      .arg(req.metodo, req.caminho));
    conexao.dorme(atraso);
    if (sorteadas.falha)
        registra_(QStringLiteral("%1 FALHA %2 %3 %4")
                      .arg(agora(), sorteadas.falha->texto(), req.metodo, req.caminho));
    // Faults for which daConexao is false are answered from respostaDeFalha, and the services
    // never see the request.
    if (sorteadas.falha && !sorteadas.falha->daConexao()) {
        conexao.envia(respostaDeFalha(*sorteadas.falha, req.caminho));
        ::close(cliente);
        return;
    }

    // Connection faults act on the services' real reply, so the service has already acted when the
    // client loses it.
    const QByteArray resposta = encaminha(req.bruta, portaInterna_, parar_);
    if (!sorteadas.falha) {
        conexao.envia(resposta);
        ::close(cliente);
        return;
    }
    const RegraFalha& falha = *sorteadas.falha;
    switch (falha.tipo) {
    case TipoFalha::Lixo: {
        // Keeps the real status line with its CRLF, then adds a fixed line that is no header and
        // 64 random bytes. With no CRLF in the reply, only the fixed line and the bytes go out.
        const qsizetype fimLinha = resposta.indexOf("\r\n");
        conexao.envia(resposta.left(fimLinha < 0 ? 0 : fimLinha + 2) + "\x01\x7f<<lixo>>\xff\xfe\r\n" +
                      falhas_.bytesAleatorios(kBytesAleatorios / 4));
        break;
    }
    case TipoFalha::Bytes:
        conexao.envia(falhas_.bytesAleatorios(kBytesAleatorios));
        break;
    case TipoFalha::Reset:
        // Returns without the final close, because fechaComReset has already closed the
        // descriptor.
        fechaComReset(cliente);
        return;
    case TipoFalha::Trava:
        conexao.segura();
        break;
    case TipoFalha::Corta:
        // Sends the first valor bytes; for example, valor 100 of a 500-byte reply sends 100. A
        // valor above the size sends everything.
        conexao.envia(resposta.left(falha.valor));
        break;
    case TipoFalha::Fatias:
        // Steps by valor; for example, 1000 bytes with valor 300 go out as 300, 300, 300 and 100,
        // each followed by a 20 ms pause. A failed send or a stop ends it early.
        for (qsizetype i = 0; i < resposta.size() && !parar_; i += falha.valor) {
            if (!conexao.envia(resposta.mid(i, falha.valor)))
                break;
            conexao.dorme(kPausaEntreFatiasMs);
        }
        break;
    // Any kind not handled above, including Vazia, sends nothing before the close.
    default: // Vazia: not a byte
        break;
    }
    ::close(cliente);
}
