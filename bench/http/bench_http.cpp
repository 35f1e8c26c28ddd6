// Time per call of the HTTP transport over loopback, and the part of it that is ours (beyond
// the server's own delay). Prints figures; not a test.
#include "platform/http/TransporteCurl.h"
#include "tests/comum/ServidorStub.h"

#include <QSet>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

constexpr int kChamadas = 1000;

struct Medida {
    double msPorChamada = 0;
    double cpuMsPorChamada = 0; // processor time of the calling thread: the transport's own work
    int falhas = 0;
    int conexoes = 0;
};

double cpuDaLinha() {
    timespec agora{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &agora);
    return agora.tv_sec * 1000.0 + agora.tv_nsec / 1e6;
}

Medida mede(int atrasoMs) {
    ServidorStub stub;
    RespostaRoteirizada resposta;
    resposta.corpo = R"({"sucesso":true,"id":12345})";
    resposta.atrasoMs = atrasoMs;
    stub.responde("POST", "/api/eventos", resposta);
    TransporteCurl transporte;

    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = stub.url() + QStringLiteral("/api/eventos");
    req.tipoConteudo = "application/json";
    req.tokenBearer = QStringLiteral("token-de-medida");
    req.corpo =
        R"({"idViagem":987654,"placa":"ABC1D23","evento":"saida","latitude":-23.5505,"longitude":-46.6333})";
    for (int i = 0; i < 20; ++i) // connection opened and warmed before the clock starts
        transporte.executa(req);
    stub.limpa();

    Medida medida;
    const double cpuInicio = cpuDaLinha();
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < kChamadas; ++i)
        if (!transporte.executa(req).sucesso())
            ++medida.falhas;
    const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - inicio;
    medida.msPorChamada = total.count() / kChamadas;
    medida.cpuMsPorChamada = (cpuDaLinha() - cpuInicio) / kChamadas;
    QSet<int> portas;
    for (const RequisicaoGravada& gravada : stub.requisicoes())
        portas.insert(gravada.portaCliente);
    medida.conexoes = int(portas.size());
    return medida;
}

// What a 2 ms sleep really takes on this machine now (a loaded machine oversleeps).
double sonoReal(int atrasoMs) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() / 200;
}

void imprime(const char* titulo, double atrasoMs, const Medida& m) {
    std::printf("%-38s %8.3f ms/chamada   além do atraso: %6.3f ms   CPU do cliente: %6.3f ms   conexões: %d "
                "  falhas: %d\n",
                titulo, m.msPorChamada, m.msPorChamada - atrasoMs, m.cpuMsPorChamada, m.conexoes, m.falhas);
}

} // namespace

int main() {
    std::printf("%d POSTs JSON pequenos ao stub em 127.0.0.1, keep-alive, TransporteCurl\n", kChamadas);
    imprime("sem atraso do servidor", 0, mede(0));
    const Medida atrasada = mede(2);
    imprime("servidor atrasa 2 ms cada resposta", 2, atrasada);
    const double sono = sonoReal(2);
    std::printf("(um sono de 2 ms dura %.3f ms nesta máquina agora)\n", sono);
    imprime("  descontado o sono real", sono, atrasada);
    return 0;
}
