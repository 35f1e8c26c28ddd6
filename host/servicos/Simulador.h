#pragma once

// `zerix servicos`: a process on loopback that plays the outside services (NF-e gateway, Visilog,
// Ravex, Trafegus, PathFind) from the data of the base it is pointed at, for training,
// demonstrations and black-box tests. Each service installs its own routes on the one server.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace httplib {
class Server;
}
class BancoDados;
class TabelaFalhas;
class Armazem;

// What a service's handlers may use. The frame calls the handlers one at a time, on the one
// thread that owns the base's session, so a handler may query the base and keep state of its own
// without locks.
class ContextoSimulador {
public:
    virtual ~ContextoSimulador() = default;
    virtual const BancoDados& banco() = 0;
    // The base served, as /saude names it.
    virtual QString base() const = 0;
    // "http://127.0.0.1:PORTA", the address the demo base's settings point at.
    virtual QString url() const = 0;
    // The faults in force (a PathFind release that stays in progress asks it).
    virtual TabelaFalhas& falhas() = 0;
    // The simulator's own store: what the services keep survives a restart.
    virtual Armazem& armazem() = 0;
    // One line of the simulator's log (a service says why it answers as it does).
    virtual void registra(const QString& linha) = 0;
};

// One function per service, listed in Simulador.cpp.
using InstalaServico = void (*)(httplib::Server& servidor, ContextoSimulador& contexto);

// Installs a service that keeps state between calls (registrations, trips) in the context's
// store: one object per simulator process, living as long as the process. Servico has a constructor taking
// the context and `void instala(httplib::Server&)`.
template <class Servico>
void instalaServicoComEstado(httplib::Server& servidor, ContextoSimulador& contexto) {
    static std::vector<std::unique_ptr<Servico>> servicos;
    servicos.push_back(std::make_unique<Servico>(contexto));
    servicos.back()->instala(servidor);
}

// Default port of the simulator; `zerix init --demo` points every outside-service setting at it.
inline constexpr int kPortaPadraoSimulador = 8765;

struct EnderecoBase;

// Options of `zerix servicos`.
struct OpcoesSimulador {
    int porta = kPortaPadraoSimulador; // 0: the system picks one (the first output line names it)
    int latenciaMs = 0;                // every answer waits this long first
    QStringList falhas;                // fault rules "ALVO=TIPO[:ARG][@PCT]", checked when read
    quint64 semente = 1;               // of the fault draws: the same seed repeats a run
    QString estado;                    // the store's file; empty: caminhoPadraoArmazem
};

// Reads `servicos`' own options (after the command's name). Returns false, with the reason, on
// wrong usage; sets ajuda for --help.
bool leOpcoesSimulador(const QStringList& argumentos, OpcoesSimulador& opcoes, bool& ajuda, QString& motivo);
extern const char* const kUsoSimulador;

// Opens the base on the calling thread, serves on 127.0.0.1 until SIGTERM or SIGINT and returns
// the exit code (0 after a clean stop). A failure to start raises Erro.
int executaSimulador(const EnderecoBase& endereco, const OpcoesSimulador& opcoes);
