#include "tests/comum/ServidorStub.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Headers the server library adds to a request itself; the client never sent them.
bool cabecalhoDoServidor(const std::string& nome) {
    return nome == "REMOTE_ADDR" || nome == "REMOTE_PORT" || nome == "LOCAL_ADDR" || nome == "LOCAL_PORT";
}

QByteArray bytes(const std::string& texto) {
    return QByteArray(texto.data(), qsizetype(texto.size()));
}

// The target is split at its first '?': "/rota?a=1" gives caminho "/rota" and consulta "a=1", and
// a target without '?' gives an empty consulta.
RequisicaoGravada grava(const httplib::Request& req) {
    RequisicaoGravada gravada;
    gravada.metodo = bytes(req.method);
    const QByteArray alvo = bytes(req.target);
    const qsizetype interrogacao = alvo.indexOf('?');
    gravada.caminho = interrogacao < 0 ? alvo : alvo.left(interrogacao);
    gravada.consulta = interrogacao < 0 ? QByteArray() : alvo.mid(interrogacao + 1);
    for (const auto& [nome, valor] : req.headers)
        if (!cabecalhoDoServidor(nome))
            gravada.cabecalhos.append({bytes(nome), bytes(valor)});
    gravada.corpo = bytes(req.body);
    // The client's port differs per TCP connection, so tests can tell which calls shared a
    // connection.
    gravada.portaCliente = req.remote_port;
    return gravada;
}

} // namespace

// Case-insensitive, first match wins; a missing header and a header with an empty value both give
// an empty result.
QByteArray RequisicaoGravada::cabecalho(const QByteArray& nome) const {
    for (const auto& [chave, valor] : cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

// Shared by the test thread and the server thread; mutex guards roteiros and gravadas.
struct ServidorStub::Dados {
    struct Roteiro {
        QList<RespostaRoteirizada> respostas;
        // Index of the next scripted reply; it keeps growing past the end of the list, which
        // atende clamps.
        qsizetype proxima = 0;
        // When set, it answers every call and respostas is ignored.
        std::function<RespostaRoteirizada(const RequisicaoGravada&)> calculada;
    };

    httplib::Server servidor;
    std::thread linha;
    int porta = 0;
    mutable std::mutex mutex;
    // Keyed by exact method and path; the query string plays no part in choosing a script.
    std::map<std::pair<QByteArray, QByteArray>, Roteiro> roteiros;
    QList<RequisicaoGravada> gravadas;

    RespostaRoteirizada atende(const RequisicaoGravada& gravada);
    void trata(const httplib::Request& req, httplib::Response& res);
};

RespostaRoteirizada ServidorStub::Dados::atende(const RequisicaoGravada& gravada) {
    std::function<RespostaRoteirizada(const RequisicaoGravada&)> calculada;
    {
        std::lock_guard trava(mutex);
        gravadas.append(gravada);
        const auto roteiro = roteiros.find({gravada.metodo, gravada.caminho});
        if (roteiro == roteiros.end()) {
            RespostaRoteirizada naoEncontrada;
            naoEncontrada.status = 404;
            naoEncontrada.tipoConteudo = "text/plain";
            naoEncontrada.corpo = "sem roteiro para " + gravada.metodo + ' ' + gravada.caminho;
            return naoEncontrada;
        }
        Roteiro& r = roteiro->second;
        if (!r.calculada) {
            // With two scripted replies, calls 1, 2 and 3 get replies 0, 1 and 1. The list is
            // never empty here because responde adds a default reply to an empty one; otherwise
            // size() - 1 would be -1.
            const RespostaRoteirizada resposta = r.respostas.at(std::min(r.proxima, r.respostas.size() - 1));
            ++r.proxima;
            return resposta;
        }
        calculada = r.calculada;
    }
    return calculada(gravada); // outside the lock: it may look at the stub itself
}

void ServidorStub::Dados::trata(const httplib::Request& req, httplib::Response& res) {
    const RespostaRoteirizada resposta = atende(grava(req));
    // The delay runs after atende has released the lock, so a slow reply does not hold up
    // recording or scripting on other connections.
    if (resposta.atrasoMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(resposta.atrasoMs));
    res.status = resposta.status;
    for (const auto& [nome, valor] : resposta.cabecalhos)
        res.set_header(nome.toStdString(), valor.toStdString());
    // A body is set only when there is content or a type, so a default reply goes out with the
    // status alone.
    if (!resposta.corpo.isEmpty() || !resposta.tipoConteudo.isEmpty())
        res.set_content(resposta.corpo.toStdString(), resposta.tipoConteudo.toStdString());
}

ServidorStub::ServidorStub() : d_(std::make_unique<Dados>()) {
    // The handler holds a raw pointer to Dados; the destructor stops and joins the server thread
    // before d_ is freed, which keeps that pointer valid.
    auto trata = [dados = d_.get()](const httplib::Request& req, httplib::Response& res) {
        dados->trata(req, res);
    };
    d_->servidor.Get(".*", trata);
    d_->servidor.Post(".*", trata);
    d_->servidor.Put(".*", trata);
    d_->servidor.Delete(".*", trata);
    d_->servidor.Patch(".*", trata);
    // Connections stay open for as many calls as a client makes (the default closes after 5).
    d_->servidor.set_keep_alive_max_count(1000000);
    d_->servidor.set_tcp_nodelay(true); // no Nagle wait between a reply's head and body
    // Binding to loopback only; the returned port is what porta() and url() hand to tests.
    d_->porta = d_->servidor.bind_to_any_port("127.0.0.1");
    d_->linha = std::thread([dados = d_.get()] { dados->servidor.listen_after_bind(); });
    // stop() only works once the loop runs.
    while (!d_->servidor.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServidorStub::~ServidorStub() {
    // stop() must come before join(), or the listening loop would never return.
    d_->servidor.stop();
    d_->linha.join();
}

int ServidorStub::porta() const {
    return d_->porta;
}

QString ServidorStub::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(d_->porta);
}

void ServidorStub::responde(const QByteArray& metodo, const QByteArray& caminho,
                            QList<RespostaRoteirizada> respostas) {
    // The default reply keeps the clamp in atende from indexing an empty list.
    if (respostas.isEmpty())
        respostas.append(RespostaRoteirizada{});
    std::lock_guard trava(d_->mutex);
    // Replaces any earlier script for this route and restarts its counter at zero.
    d_->roteiros[{metodo, caminho}] = Dados::Roteiro{std::move(respostas), 0, {}};
}

void ServidorStub::respondeCom(const QByteArray& metodo, const QByteArray& caminho,
                               std::function<RespostaRoteirizada(const RequisicaoGravada&)> resposta) {
    std::lock_guard trava(d_->mutex);
    // Replaces any fixed list for this route; each call is answered by resposta with the recorded
    // request.
    d_->roteiros[{metodo, caminho}] = Dados::Roteiro{{}, 0, std::move(resposta)};
}

QList<RequisicaoGravada> ServidorStub::requisicoes() const {
    std::lock_guard trava(d_->mutex);
    return d_->gravadas;
}

QList<RequisicaoGravada> ServidorStub::requisicoes(const QByteArray& metodo,
                                                   const QByteArray& caminho) const {
    QList<RequisicaoGravada> escolhidas;
    // Filters a copy taken under the lock, so the mutex is not held while matching.
    for (const RequisicaoGravada& gravada : requisicoes())
        if (gravada.metodo == metodo && gravada.caminho == caminho)
            escolhidas.append(gravada);
    return escolhidas;
}

void ServidorStub::limpa() {
    std::lock_guard trava(d_->mutex);
    // Only the log is cleared; scripts and their counters stay as they were.
    d_->gravadas.clear();
}
