/*
 * Runs the outside-service simulator. It reads the command's options, opens the base and starts an
 * httplib server on a loopback port of its own, where every service installs its routes. A front
 * (FrenteSimulador), listening on the public port and given the fault table and the latency,
 * connects to that internal port. The server's accepting thread hands each connection to a queue
 * that the calling thread drains, so every handler, hook and log line of a request runs on the
 * thread that opened the base. SIGTERM or SIGINT sets a flag that ends that loop; the front then
 * stops before the server.
 */
#include "host/servicos/Simulador.h"

#include "host/BaseHost.h"
#include "host/servicos/Armazem.h"
#include "host/servicos/Falhas.h"
#include "host/servicos/Frente.h"
#include "host/servicos/GatewayNfe.h"
#include "host/servicos/Visilog.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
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

// Declared here so kServicos can list them beside the installers this file defines.
void InstalaRavex(httplib::Server& servidor, ContextoSimulador& contexto);
void InstalaTrafegus(httplib::Server& servidor, ContextoSimulador& contexto);
void InstalaPathFind(httplib::Server& servidor, ContextoSimulador& contexto);

namespace {

// The simulator's own answer: up, and its base answers on the serving thread.
const QString kSqlSaude = QStringLiteral("SELECT 1 FROM DUAL");
// A PostgreSQL database dropped and created again under the same name is another base.
const QString kSqlIdentidadePostgres =
    QStringLiteral("SELECT oid AS IDENTIDADE FROM pg_database WHERE datname = current_database()");

// Up, which base it serves (a SQLite base's absolute folder, a PostgreSQL base's server and
// database) and how many records its store holds per service and kind.
void InstalaSaude(httplib::Server& servidor, ContextoSimulador& contexto) {
    // If the trivial query throws, the exception handler installed by instalaFrame answers 500
    // with its message, so a base that cannot answer shows up here.
    servidor.Get("/saude", [&contexto](const httplib::Request&, httplib::Response& res) {
        Consulta(contexto.banco(), kSqlSaude).executa();
        QJsonObject servicos;
        // Groups the store's (service, kind) counts by service, e.g. {("trafegus","veiculo"): 3,
        // ("trafegus","viagem"): 1} becomes {"trafegus": {"veiculo": 3, "viagem": 1}}.
        for (const auto& [chave, total] : contexto.armazem().contagens()) {
            const QString servico = QString::fromStdString(chave.first);
            // toObject returns a copy, so the kind is added to the copy and the copy is written
            // back under the service.
            QJsonObject tipos = servicos.value(servico).toObject();
            tipos.insert(QString::fromStdString(chave.second), total);
            servicos.insert(servico, tipos);
        }
        QJsonObject saude{{QStringLiteral("situacao"), QStringLiteral("ok")},
                          {QStringLiteral("base"), contexto.base()},
                          {QStringLiteral("estado"), contexto.armazem().caminho()},
                          {QStringLiteral("servicos"), servicos}};
        res.set_content(QJsonDocument(saude).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json");
    });
}

// Builds {"falhas": [each rule's text]}, the reply of all three admin methods and the body of the
// log line after a PUT.
QByteArray listaDeFalhas(const TabelaFalhas& falhas) {
    QJsonArray regras;
    for (const RegraFalha& regra : falhas.regras())
        regras.append(regra.texto());
    return QJsonDocument(QJsonObject{{QStringLiteral("falhas"), regras}}).toJson(QJsonDocument::Compact);
}

// Defined further down; the admin handlers log through it.
void escreve(const QString& linha);

// The admin path (loopback only, like the whole simulator): GET lists the fault rules in force,
// PUT replaces them with the body's rules (one a line or separated by ";"), DELETE clears them.
void InstalaAdministracao(httplib::Server& servidor, ContextoSimulador& contexto) {
    // Holds the context by reference; the context lives in executaSimulador until after the server
    // has stopped and its thread has joined.
    const auto lista = [&contexto](httplib::Response& res) {
        res.set_content(listaDeFalhas(contexto.falhas()).toStdString(), "application/json");
    };
    servidor.Get("/simulador/falhas",
                 [lista](const httplib::Request&, httplib::Response& res) { lista(res); });
    servidor.Put("/simulador/falhas", [&contexto, lista](const httplib::Request& req,
                                                         httplib::Response& res) {
        std::vector<RegraFalha> regras;
        QString motivo;
        // On a body that does not parse, the reply is 400 with the reason and the rules in force
        // stay as they were.
        if (!leRegrasFalha(QString::fromStdString(req.body), regras, motivo)) {
            res.status = 400;
            res.set_content(QJsonDocument(QJsonObject{{QStringLiteral("erro"), motivo}})
                                .toJson(QJsonDocument::Compact)
                                .toStdString(),
                            "application/json");
            return;
        }
        // The table is swapped only after the whole body has parsed, so a PUT never applies part
        // of its rules.
        contexto.falhas().troca(std::move(regras));
        escreve(
            QStringLiteral("Falhas em vigor: %1").arg(QString::fromUtf8(listaDeFalhas(contexto.falhas()))));
        // The reply lists what the table now holds, read back after the swap.
        lista(res);
    });
    servidor.Delete("/simulador/falhas", [&contexto, lista](const httplib::Request&, httplib::Response& res) {
        // An empty rule list clears every fault.
        contexto.falhas().troca({});
        escreve(QStringLiteral("Falhas em vigor: nenhuma"));
        lista(res);
    });
}

// The services the simulator plays, one line each.
const InstalaServico kServicos[] = {
    InstalaSaude, InstalaAdministracao, InstalaGatewayNfe, InstalaVisilog,
    InstalaRavex, InstalaTrafegus,      InstalaPathFind,
};

// Set by the signal handler and polled by the serving loop; atomic because the two run apart.
std::atomic<bool> pararPedido{false};

// C linkage for std::signal. It only stores the flag, and the serving loop notices it within its
// 50 ms wait.
extern "C" void aoSinal(int) {
    pararPedido = true;
}

// Connections handed over by the server's accepting thread, served one at a time by the thread
// that owns the base's session (Qt SQL connections belong to the thread that opened them).
class FilaNaLinhaDaBase final : public httplib::TaskQueue {
public:
    // Called on the server's accepting thread once per accepted connection; the lock is released
    // before the waiting thread is woken.
    void enqueue(std::function<void()> tarefa) override {
        {
            std::lock_guard trava(mutex_);
            tarefas_.push_back(std::move(tarefa));
        }
        aviso_.notify_one();
    }
    // Nothing to stop here: the draining thread ends through the flag passed to atende.
    void shutdown() override {}

    // Runs the waiting tasks on the calling thread until `parar` is set.
    void atende(const std::atomic<bool>& parar) {
        while (!parar) {
            std::function<void()> tarefa;
            {
                std::unique_lock trava(mutex_);
                // The wait times out every 50 ms because the signal handler only sets the flag and
                // cannot wake this condition variable.
                aviso_.wait_for(trava, std::chrono::milliseconds(50), [this] { return !tarefas_.empty(); });
                // A timeout with nothing queued goes back to check the flag.
                if (tarefas_.empty())
                    continue;
                tarefa = std::move(tarefas_.front());
                tarefas_.pop_front();
            }
            // Runs outside the lock, so the accepting thread can keep queueing while one
            // connection is served to its end before the next starts.
            tarefa();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable aviso_;
    // First in, first out: connections are served in the order they were accepted.
    std::deque<std::function<void()>> tarefas_;
};

// The server deletes the queue it is given: it gets this forwarder, the queue stays ours.
class EncaminhaParaFila final : public httplib::TaskQueue {
public:
    // The server owns and deletes this forwarder; the queue it points at stays in
    // executaSimulador.
    explicit EncaminhaParaFila(FilaNaLinhaDaBase& fila) : fila_(fila) {}
    void enqueue(std::function<void()> tarefa) override { fila_.enqueue(std::move(tarefa)); }
    void shutdown() override {}

private:
    // Must outlive the server, which holds the forwarder; executaSimulador declares the queue
    // before the server.
    FilaNaLinhaDaBase& fila_;
};

// Holds references to the base, fault table and store, all owned by executaSimulador, and its own
// copies of the base description and the public URL.
class Contexto final : public ContextoSimulador {
public:
    Contexto(const BaseHost& base, QString descricao, QString url, TabelaFalhas& falhas, Armazem& armazem)
        : base_(base), descricao_(std::move(descricao)), url_(std::move(url)), falhas_(falhas),
          armazem_(armazem) {}
    // Meant to be used only from the serving thread, the one that opened the base.
    const BancoDados& banco() override { return base_.banco(); }
    QString base() const override { return descricao_; }
    QString url() const override { return url_; }
    TabelaFalhas& falhas() override { return falhas_; }
    Armazem& armazem() override { return armazem_; }
    void registra(const QString& linha) override;

private:
    const BaseHost& base_;
    QString descricao_;
    QString url_;
    TabelaFalhas& falhas_;
    Armazem& armazem_;
};

// The front's connection threads and the services' thread both write the log.
void escreve(const QString& linha) {
    // One static mutex for every caller, so lines from the front's threads and the serving thread
    // never interleave.
    static std::mutex mutex;
    std::lock_guard trava(mutex);
    QTextStream saida(stdout);
    saida << linha << '\n';
    // Flushed at once so each line reaches stdout whole as soon as it is written.
    saida.flush();
}

// One line per call: method, path (never the query or the headers: they may carry credentials),
// status and the time taken.
void Contexto::registra(const QString& linha) {
    // Prefixes the wall-clock time as HH:mm:ss.zzz, e.g. "14:03:07.125" followed by the line.
    escreve(QStringLiteral("%1 %2").arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                                        linha));
}

// The base as /saude names it, and what tells this instance of it from one made again in its place.
QString descricaoDaBase(const EnderecoBase& endereco) {
    // A SQLite folder is made absolute, so the relative and absolute spellings of one folder name
    // the same base.
    return endereco.postgres() ? endereco.descricao() : QDir(endereco.pastaSqlite).absolutePath();
}

// The identity handed to the store: the description, plus "#" and the database's oid for
// PostgreSQL, so a database dropped and created again under the same name gets a different
// identity.
QString identidadeDaBase(const EnderecoBase& endereco, const BaseHost& base) {
    if (!endereco.postgres())
        return descricaoDaBase(endereco);
    Consulta consulta(base.banco(), kSqlIdentidadePostgres);
    consulta.executa();
    // If the query returns no row, the identity ends with an empty text after "#".
    return descricaoDaBase(endereco) + QLatin1Char('#') +
           (consulta.proxima() ? consulta.texto(QStringLiteral("IDENTIDADE")) : QString());
}

// Logs "time method path status elapsed ms", the elapsed time with one decimal: 12.345 ms prints
// as "12.3". The path comes without its query string.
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

// inicio is a single variable shared by the pre-routing hook and the logger; this is enough only
// because one request at a time runs on the serving thread.
void instalaFrame(httplib::Server& servidor, std::chrono::steady_clock::time_point& inicio) {
    // Handlers, logger and these hooks all run on the base's thread, one call at a time.
    servidor.set_pre_routing_handler([&inicio](const httplib::Request&, httplib::Response&) {
        // Unhandled lets routing go on to the service's handler; the hook only starts the clock.
        inicio = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Runs after the handler has filled the response, so the status and the elapsed time are
    // final.
    servidor.set_logger([&inicio](const httplib::Request& req, const httplib::Response& res) {
        registraChamada(req, res, inicio);
    });
    servidor.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr erro) {
            // Kept for exceptions that are not std::exception, which carry no message.
            QString texto = QStringLiteral("erro interno do simulador");
            try {
                // Rethrowing is the only way to read the message out of an exception_ptr.
                std::rethrow_exception(erro);
            } catch (const std::exception& e) {
                texto = QString::fromUtf8(e.what());
            } catch (...) {
            }
            // Any handler exception becomes a 500 with the JSON body {"erro": text}.
            res.status = 500;
            const QJsonObject corpo{{QStringLiteral("erro"), texto}};
            res.set_content(QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString(),
                            "application/json");
        });
    // One request per connection: the front reads a whole request before it connects here and
    // reads the reply until the connection closes.
    servidor.set_keep_alive_max_count(1);
    // A client that stalls while sending its request holds the single serving thread for at most
    // five seconds.
    servidor.set_read_timeout(5, 0);
    servidor.set_tcp_nodelay(true);
    // SO_REUSEADDR lets a restarted simulator bind again while old connections linger in
    // TIME_WAIT.
    servidor.set_socket_options([](socket_t s) {
        const int sim = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    });
}

} // namespace

// A raw string: its line breaks and indentation print exactly as written.
const char* const kUsoSimulador =
    R"(Uso: zerix [--base PASTA | --pg "CONEXAO"] servicos [--porta N] [--latencia MS]
                                          [--falha REGRA]... [--semente N] [--estado ARQUIVO]

Simula em 127.0.0.1 os serviços externos (gateway NF-e, Visilog, Ravex, Trafegus, PathFind) com os
dados da base. Uma linha por chamada na saída; SIGTERM ou Ctrl-C encerra.
  --porta N        porta de escuta (padrão 8765; 0: o sistema escolhe)
  --latencia MS    atrasa cada resposta em MS milissegundos
  --falha REGRA    injeta uma falha (repetível); REGRA = ALVO=TIPO[:ARG][@PCT]
  --semente N      semente do sorteio das falhas (padrão 1): a mesma semente repete a sequência
  --estado ARQUIVO o que os serviços guardam (tokens, ids, cadastros, pedidos, rotas, viagens,
                   liberações); padrão: ZERIX_SERVICOS.db na pasta da base SQLite, ou um arquivo
                   com o nome do servidor e do banco PostgreSQL na pasta de dados do usuário

Falhas. ALVO: * (todos), ravex, trafegus, pathfind, visilog, nfe ou um prefixo de caminho
(/ravex/api/pedido). PCT: probabilidade em % (padrão 100). Cada falha injetada é uma linha FALHA.
  401 404 409 422 500 503   recusa com o corpo de erro do serviço (o serviço não age)
  429[:S]          recusa com Retry-After: S segundos (padrão 1)
  soap             falha SOAP (status 500) do Visilog
  vazia            o serviço age e a conexão fecha sem resposta
  lixo             linha de status seguida de bytes que não são cabeçalhos
  bytes            bytes aleatórios e fecha
  reset            a conexão é reiniciada (RST)
  trava            a resposta nunca vem (até o cliente desistir)
  corta:N          a resposta é cortada após N bytes
  fatias:N         a resposta vai em fatias de N bytes, com pausas
  atraso:MS[~J]    atraso de MS ms mais até J ms ao acaso
  processando:N    a liberação PathFind fica PROCESSING por N consultas
Exemplo: --falha 'ravex=503@20' --falha '/pathfind/=processando:3' --semente 7

Caminhos:
  GET    /saude                                  situação, base servida e o que cada serviço guarda
  GET|PUT|DELETE /simulador/falhas               lista, troca (corpo: regras) ou limpa as falhas
  GET    /ManagerAPIWeb/nfe/conscad              gateway NF-e: consulta cadastro SEFAZ
  POST   /Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx
                                                 Visilog: getRotasPer, getRotas, deletePedidosLote
  POST   /ravex/oauth/token                      Ravex: login (grant_type=password)
  POST   /ravex/api/grupo-referencia | ponto-referencia | produto | tipo-veiculo | veiculo
  POST   /ravex/api/pedido, /ravex/api/pedido/{id}/item
  GET    /ravex/api/estado/{uf}/{x}, /ravex/api/cidade/{uf}/{nome}, /ravex/api/transportadora/{cnpj}
  GET    /ravex/api/rotas?pDataInicial=...&pDataFinal=..., /ravex/api/rotas/{id}/itens
  POST   /ravex/api/viagem-faturada, .../{id}/entrega, .../{id}/entrega/{e}/nota-fiscal,
         .../{id}/entrega/{e}/nota-fiscal/{n}/item
  GET    /ravex/api/viagem-faturada/identificador/{x}, .../{id}/entrega/{ponto}
  PUT    /ravex/api/viagem-faturada/{id}/cancelar
  GET|POST /trafegus/veiculo | motorista | ajudante | transportador   Trafegus: consulta e cadastro
  POST   /trafegus/viagem, PUT /trafegus/viagem/{id}/status
  POST   /pathfind/login, /pathfind/carregamento, /pathfind/rota/{id}/liberacao,
         /pathfind/rota/{id}/reversao; GET /pathfind/rota/{id}/situacao
)";

namespace {

// Reads the value after an option; false with the option's own usage text when it is missing.
bool leValor(const QStringList& argumentos, qsizetype& i, QString& valor) {
    // Fails when the option is the last argument; otherwise advances i past the value.
    if (i + 1 >= argumentos.size())
        return false;
    valor = argumentos[++i];
    return true;
}

} // namespace

// Returns at the first --help or -h without checking the arguments after it; any other problem
// stops at the first bad argument, with its reason in motivo.
bool leOpcoesSimulador(const QStringList& argumentos, OpcoesSimulador& opcoes, bool& ajuda, QString& motivo) {
    ajuda = false;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("--help") || argumento == QLatin1String("-h")) {
            ajuda = true;
            return true;
        }
        QString valor;
        // Every option here takes a value, so the next argument is consumed before the option is
        // identified; an unknown option is still reported below.
        const bool temValor = leValor(argumentos, i, valor);
        bool ok = false;
        if (argumento == QLatin1String("--porta")) {
            opcoes.porta = valor.toInt(&ok);
            // Accepts 0 to 65535; 0 lets the system pick the port, e.g. "--porta 0". A missing
            // value fails too, since an empty string does not convert.
            if (!temValor || !ok || opcoes.porta < 0 || opcoes.porta > 65535) {
                motivo = QStringLiteral("--porta espera um número de 0 a 65535.");
                return false;
            }
        } else if (argumento == QLatin1String("--latencia")) {
            opcoes.latenciaMs = valor.toInt(&ok);
            if (!temValor || !ok || opcoes.latenciaMs < 0) {
                motivo = QStringLiteral("--latencia espera um número de milissegundos.");
                return false;
            }
        } else if (argumento == QLatin1String("--semente")) {
            // toULongLong rejects a sign or other text, so "--semente -1" fails.
            opcoes.semente = valor.toULongLong(&ok);
            if (!temValor || !ok) {
                motivo = QStringLiteral("--semente espera um número inteiro não negativo.");
                return false;
            }
        } else if (argumento == QLatin1String("--estado")) {
            if (!temValor || valor.isEmpty()) {
                motivo = QStringLiteral("--estado espera o caminho de um arquivo.");
                return false;
            }
            opcoes.estado = valor;
        } else if (argumento == QLatin1String("--falha")) {
            RegraFalha regra;
            if (!temValor) {
                motivo = QStringLiteral("--falha espera uma regra ALVO=TIPO[:ARG][@PCT].");
                return false;
            }
            // The rule is parsed here only to check it; its text is kept and parsed again in
            // executaSimulador.
            if (!leRegraFalha(valor, regra, motivo))
                return false;
            opcoes.falhas << valor;
        } else {
            motivo = QStringLiteral("Opção desconhecida de servicos: %1").arg(argumento);
            return false;
        }
    }
    return true;
}

// The order matters: the base and the fault table come first, then the ports, the store and the
// routes, then the accepting thread, and the calling thread serves last.
int executaSimulador(const EnderecoBase& endereco, const OpcoesSimulador& opcoes) {
    // Opened on the calling thread, the one that later runs atende, so the base's session is only
    // ever used on the thread that opened it.
    const auto base = BaseHost::abre(endereco);

    TabelaFalhas falhas(opcoes.semente);
    std::vector<RegraFalha> regras;
    QString motivo;
    // The result is not checked because each rule already passed leOpcoesSimulador; joined one per
    // line.
    leRegrasFalha(opcoes.falhas.join(QLatin1Char('\n')), regras, motivo); // checked when read
    falhas.troca(std::move(regras));

    FilaNaLinhaDaBase fila;
    httplib::Server servidor;
    // The server deletes the queue it gets from this factory, so it gets a forwarder and the real
    // queue stays on this stack.
    servidor.new_task_queue = [&fila] { return new EncaminhaParaFila(fila); };
    std::chrono::steady_clock::time_point inicio;
    instalaFrame(servidor, inicio);

    FrenteSimulador frente(falhas, escreve, opcoes.latenciaMs);
    // With --porta 0 this returns the port the system chose, and the URL below names that port.
    const int porta = frente.escuta(opcoes.porta);
    if (porta <= 0)
        throw Erro(QStringLiteral("Não foi possível escutar em 127.0.0.1:%1 (a porta está em uso?).")
                       .arg(opcoes.porta));
    // A free loopback port picked by the system, known only to the front.
    const int portaInterna = servidor.bind_to_any_port("127.0.0.1");
    if (portaInterna <= 0)
        throw Erro(QStringLiteral("Não foi possível abrir a porta interna dos serviços."));
    // Without --estado, the store's file comes from caminhoPadraoArmazem; it is given the base's
    // identity.
    Armazem armazem(opcoes.estado.isEmpty() ? caminhoPadraoArmazem(endereco) : opcoes.estado,
                    identidadeDaBase(endereco, *base));
    Contexto contexto(*base, descricaoDaBase(endereco), QStringLiteral("http://127.0.0.1:%1").arg(porta),
                      falhas, armazem);
    // Every route is installed before the server starts listening.
    for (const InstalaServico instala : kServicos)
        instala(servidor, contexto);

    // Reset before installing the handlers, so a previous run's signal does not end this one at
    // once.
    pararPedido = false;
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);
    std::thread aceita([&servidor] { servidor.listen_after_bind(); });
    while (!servidor.is_running()) // stop() only works once the loop runs
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The front is started only after the internal server is running, so the first relayed
    // connection finds it listening.
    frente.inicia(portaInterna);
    escreve(QStringLiteral("Simulador de serviços em %1 (base %2). SIGTERM ou Ctrl-C encerra.")
                .arg(contexto.url(), endereco.descricao()));
    escreve(QStringLiteral("Estado dos serviços em %1.").arg(armazem.caminho()));
    for (const RegraFalha& regra : falhas.regras())
        escreve(QStringLiteral("Falha em vigor: %1").arg(regra.texto()));

    // Blocks here, serving connections, until SIGTERM or SIGINT sets the flag.
    fila.atende(pararPedido);

    // The front stops first so no new connection reaches the server, then the server stops and its
    // accepting thread is joined.
    frente.para();
    servidor.stop();
    aceita.join();
    escreve(QStringLiteral("Simulador encerrado."));
    return 0;
}
