/*
 * Runs the zerix binary found under ZERIX_BINARIOS as a child process for tests. The constructor
 * passes the base arguments, "servicos --porta 0" and the caller's options, adds a --estado file
 * in its own temporary folder unless the options already have --estado, then reads stdout until
 * the first newline and takes the port from that line. porta_ stays 0 when the start or the match
 * fails, which is what iniciou reports. log and encerra keep appending stdout to saida_, so the
 * log grows over the object's life. trocaBruta is a separate raw TCP client.
 */
#include "tests/http/SimuladorEmProcesso.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QString binarioZerix() {
    return QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix"));
}

// A Postgres address gives "--pg" with its connection text; any other gives "--base" with the
// SQLite folder.
QStringList argumentosBase(const EnderecoBase& endereco) {
    if (endereco.postgres())
        return {QStringLiteral("--pg"), endereco.conexaoPostgres};
    return {QStringLiteral("--base"), endereco.pastaSqlite};
}

SimuladorEmProcesso::SimuladorEmProcesso(const EnderecoBase& endereco, const QStringList& opcoes) {
    QStringList argumentos = argumentosBase(endereco)
                             << QStringLiteral("servicos") << QStringLiteral("--porta") << QStringLiteral("0")
                             << opcoes;
    // QStringList::contains compares whole elements, so only an option exactly equal to "--estado"
    // suppresses the default store.
    if (!opcoes.contains(QStringLiteral("--estado")))
        argumentos << QStringLiteral("--estado") << pastaEstado_.filePath(QStringLiteral("servicos.db"));
    processo_.start(binarioZerix(), argumentos);
    if (!processo_.waitForStarted(30000))
        return;
    // Stops at the first full line, or when no output comes within 60 s or the process ends.
    while (!saida_.contains('\n') && processo_.waitForReadyRead(60000))
        saida_ += processo_.readAllStandardOutput();
    const QRegularExpressionMatch inicio =
        QRegularExpression(QStringLiteral("^Simulador de serviços em http://127\\.0\\.0\\.1:(\\d+) "))
            .match(QString::fromUtf8(saida_));
    porta_ = inicio.hasMatch() ? inicio.captured(1).toInt() : 0;
}

SimuladorEmProcesso::~SimuladorEmProcesso() {
    // SIGTERM first; SIGKILL only if the process is still running after 10 s.
    if (processo_.state() != QProcess::NotRunning) {
        processo_.terminate();
        if (!processo_.waitForFinished(10000))
            processo_.kill();
        processo_.waitForFinished(10000);
    }
}

QString SimuladorEmProcesso::log() {
    // A short wait so lines written just before this call are picked up; it returns after at most
    // 50 ms whether or not anything arrived.
    processo_.waitForReadyRead(50);
    saida_ += processo_.readAllStandardOutput();
    return QString::fromUtf8(saida_);
}

bool SimuladorEmProcesso::encerra(int limiteMs) {
    processo_.terminate();
    const bool terminou = processo_.waitForFinished(limiteMs);
    saida_ += processo_.readAllStandardOutput();
    // False on a timeout, a crash or a nonzero exit code.
    return terminou && processo_.exitStatus() == QProcess::NormalExit && processo_.exitCode() == 0;
}

TrocaBruta trocaBruta(int porta, const QByteArray& envio, int limiteMs) {
    TrocaBruta troca;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        if (fd >= 0)
            ::close(fd);
        return troca;
    }
    // Reading happens only when one send wrote the whole buffer; otherwise recebido stays empty
    // and both flags stay false.
    if (::send(fd, envio.constData(), static_cast<size_t>(envio.size()), MSG_NOSIGNAL) == envio.size()) {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < limiteMs) {
            pollfd p{fd, POLLIN, 0};
            // Each poll waits only for the remaining budget: with limiteMs 1500 and 400 ms gone it
            // waits at most 1100 ms. Breaking on timeout leaves fechou and reiniciou false, which
            // is how a silent peer shows.
            if (::poll(&p, 1, static_cast<int>(limiteMs - relogio.elapsed())) <= 0)
                break;
            char bloco[4096];
            const ssize_t lidos = ::recv(fd, bloco, sizeof bloco, 0);
            if (lidos > 0) {
                troca.recebido.append(bloco, lidos);
                continue;
            }
            // recv returning 0 is an orderly close; -1 with ECONNRESET is a reset.
            troca.fechou = lidos == 0;
            troca.reiniciou = lidos < 0 && errno == ECONNRESET;
            break;
        }
    }
    ::close(fd);
    return troca;
}
