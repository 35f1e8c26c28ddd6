#include "host/servicos/Simulador.h"

#include "host/BaseHost.h"
#include "host/servicos/GatewayNfe.h"
#include "host/servicos/Visilog.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <thread>

void InstalaRavex(httplib::Server& servidor, ContextoSimulador& contexto);
void InstalaTrafegus(httplib::Server& servidor, ContextoSimulador& contexto);
void InstalaPathFind(httplib::Server& servidor, ContextoSimulador& contexto);

namespace {

// The simulator's own answer: up, and its base answers on the serving thread.
const QString kSqlSaude = QStringLiteral("SELECT 1 FROM DUAL");

void InstalaSaude(httplib::Server& servidor, ContextoSimulador& contexto) {
    servidor.Get("/saude", [&contexto](const httplib::Request&, httplib::Response& res) {
        Consulta(contexto.banco(), kSqlSaude).executa();
        res.set_content(R"({"situacao":"ok"})", "application/json");
    });
}

// The services the simulator plays, one line each.
const InstalaServico kServicos[] = {
    InstalaSaude,
    InstalaGatewayNfe,
    InstalaVisilog,
    InstalaRavex,
    InstalaTrafegus,
    InstalaPathFind,
};

std::atomic<bool> pararPedido{false};

extern "C" void aoSinal(int) {
    pararPedido = true;
}

// Connections handed over by the server's accepting thread, served one at a time by the thread
// that owns the base's session (Qt SQL connections belong to the thread that opened them).
class FilaNaLinhaDaBase final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> tarefa) override {
        {
            std::lock_guard trava(mutex_);
            tarefas_.push_back(std::move(tarefa));
        }
        aviso_.notify_one();
    }
    void shutdown() override {}

    // Runs the waiting tasks on the calling thread until `parar` is set.
    void atende(const std::atomic<bool>& parar) {
        while (!parar) {
            std::function<void()> tarefa;
            {
                std::unique_lock trava(mutex_);
                aviso_.wait_for(trava, std::chrono::milliseconds(50), [this] { return !tarefas_.empty(); });
                if (tarefas_.empty())
                    continue;
                tarefa = std::move(tarefas_.front());
                tarefas_.pop_front();
            }
            tarefa();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable aviso_;
    std::deque<std::function<void()>> tarefas_;
};

// The server deletes the queue it is given: it gets this forwarder, the queue stays ours.
class EncaminhaParaFila final : public httplib::TaskQueue {
public:
    explicit EncaminhaParaFila(FilaNaLinhaDaBase& fila) : fila_(fila) {}
    void enqueue(std::function<void()> tarefa) override { fila_.enqueue(std::move(tarefa)); }
    void shutdown() override {}

private:
    FilaNaLinhaDaBase& fila_;
};

class Contexto final : public ContextoSimulador {
public:
    Contexto(const BaseHost& base, QString url) : base_(base), url_(std::move(url)) {}
    const BancoDados& banco() override { return base_.banco(); }
    QString url() const override { return url_; }

private:
    const BaseHost& base_;
    QString url_;
};

void escreve(const QString& linha) {
    QTextStream saida(stdout);
    saida << linha << '\n';
    saida.flush();
}

// One line per call: method, path (never the query or the headers: they may carry credentials),
// status and the time taken.
void registraChamada(const httplib::Request& req, const httplib::Response& res,
                     std::chrono::steady_clock::time_point inicio) {
    const auto decorrido =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio);
    escreve(QStringLiteral("%1 %2 %3 %4 %5 ms")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                     QString::fromStdString(req.method), QString::fromStdString(req.path))
                .arg(res.status)
                .arg(decorrido.count(), 0, 'f', 1));
}

void instalaFrame(httplib::Server& servidor, const OpcoesSimulador& opcoes,
                  std::chrono::steady_clock::time_point& inicio) {
    // Handlers, logger and these hooks all run on the base's thread, one call at a time.
    servidor.set_pre_routing_handler(
        [&inicio, latencia = opcoes.latenciaMs](const httplib::Request&, httplib::Response&) {
            inicio = std::chrono::steady_clock::now();
            if (latencia > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(latencia));
            return httplib::Server::HandlerResponse::Unhandled;
        });
    servidor.set_logger([&inicio](const httplib::Request& req, const httplib::Response& res) {
        registraChamada(req, res, inicio);
    });
    servidor.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr erro) {
            QString texto = QStringLiteral("erro interno do simulador");
            try {
                std::rethrow_exception(erro);
            } catch (const std::exception& e) {
                texto = QString::fromUtf8(e.what());
            } catch (...) {
            }
            res.status = 500;
            const QJsonObject corpo{{QStringLiteral("erro"), texto}};
            res.set_content(QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString(),
                            "application/json");
        });
    // One request per connection: a client idling on a kept-alive connection would hold the one
    // thread that serves everybody.
    servidor.set_keep_alive_max_count(1);
    servidor.set_read_timeout(5, 0);
    servidor.set_tcp_nodelay(true);
    // Without the library's SO_REUSEPORT: a second simulator on a port in use must fail, not
    // share the port with the first one.
    servidor.set_socket_options([](socket_t s) {
        const int sim = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    });
}

} // namespace

const char* const kUsoSimulador =
    R"(Uso: zerix [--base PASTA | --pg "CONEXAO"] servicos [--porta N] [--latencia MS]

Simula em 127.0.0.1 os serviços externos (gateway NF-e, Visilog, Ravex, Trafegus, PathFind) com os
dados da base. Uma linha por chamada na saída; SIGTERM ou Ctrl-C encerra.
  --porta N        porta de escuta (padrão 8765; 0: o sistema escolhe)
  --latencia MS    atrasa cada resposta em MS milissegundos
  GET /saude       responde {"situacao":"ok"}
  GET /ManagerAPIWeb/nfe/conscad   consulta cadastro SEFAZ do gateway NF-e, pelos clientes da base
)";

bool leOpcoesSimulador(const QStringList& argumentos, OpcoesSimulador& opcoes, bool& ajuda, QString& motivo) {
    ajuda = false;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("--help") || argumento == QLatin1String("-h")) {
            ajuda = true;
            return true;
        }
        const bool porta = argumento == QLatin1String("--porta");
        if (!porta && argumento != QLatin1String("--latencia")) {
            motivo = QStringLiteral("Opção desconhecida de servicos: %1").arg(argumento);
            return false;
        }
        bool ok = false;
        const int valor = i + 1 < argumentos.size() ? argumentos[++i].toInt(&ok) : 0;
        if (!ok || valor < 0 || (porta && valor > 65535)) {
            motivo = porta ? QStringLiteral("--porta espera um número de 0 a 65535.")
                           : QStringLiteral("--latencia espera um número de milissegundos.");
            return false;
        }
        (porta ? opcoes.porta : opcoes.latenciaMs) = valor;
    }
    return true;
}

int executaSimulador(const EnderecoBase& endereco, const OpcoesSimulador& opcoes) {
    const auto base = BaseHost::abre(endereco);

    FilaNaLinhaDaBase fila;
    httplib::Server servidor;
    servidor.new_task_queue = [&fila] { return new EncaminhaParaFila(fila); };
    std::chrono::steady_clock::time_point inicio;
    instalaFrame(servidor, opcoes, inicio);

    int porta = opcoes.porta;
    if (porta == 0)
        porta = servidor.bind_to_any_port("127.0.0.1");
    else if (!servidor.bind_to_port("127.0.0.1", porta))
        porta = -1;
    if (porta <= 0)
        throw Erro(QStringLiteral("Não foi possível escutar em 127.0.0.1:%1 (a porta está em uso?).")
                       .arg(opcoes.porta));
    Contexto contexto(*base, QStringLiteral("http://127.0.0.1:%1").arg(porta));
    for (const InstalaServico instala : kServicos)
        instala(servidor, contexto);

    pararPedido = false;
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);
    std::thread aceita([&servidor] { servidor.listen_after_bind(); });
    while (!servidor.is_running()) // stop() only works once the loop runs
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    escreve(QStringLiteral("Simulador de serviços em %1 (base %2). SIGTERM ou Ctrl-C encerra.")
                .arg(contexto.url(), endereco.descricao()));

    fila.atende(pararPedido);

    servidor.stop();
    aceita.join();
    escreve(QStringLiteral("Simulador encerrado."));
    return 0;
}
