// Time per call of the HTTP transport over loopback, and the part of it that is ours: small JSON
// POSTs through TransporteCurl to the recording stub on 127.0.0.1 (keep-alive), without and with a
// 2 ms reply delay, against two floors measured in the same run on the same server: the stub's own
// delay times the calls, and the same requests sent by a bare libcurl loop (one easy handle, the
// same headers and body, nothing else). Prints figures; not a test.
//
//   bench_http [--fator N] [--vezes N] [--pg [CONEXAO]]
//
// --fator multiplies the calls (1,000 per factor); every figure is the minimum of --vezes runs.
// The CPU is the calling thread's (the stub answers in threads of its own in the same process).
// There is no database here: --pg is accepted, so that every bench takes the same options, and
// ignored with a note.

#include "platform/http/TransporteCurl.h"
#include "tests/comum/ServidorStub.h"

#include "../comum/MedidaBench.h"

#include <QCoreApplication>
#include <QSet>

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>

namespace {

constexpr int kChamadasPorFator = 1000;
constexpr int kAquecimento = 20; // calls before the clock starts: the connection opened and warm
const QByteArray kCaminho = "/api/eventos";
const QByteArray kCorpo =
    R"({"idViagem":987654,"placa":"ABC1D23","evento":"saida","latitude":-23.5505,"longitude":-46.6333})";
const QByteArray kToken = "token-de-medida";

struct Medida {
    bench::Tempo tempo; // the whole loop: wall, and CPU of the calling thread
    int falhas = 0;
    int conexoes = 0;
};

double cpuDaLinha() {
    timespec agora{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &agora);
    return static_cast<double>(agora.tv_sec) + static_cast<double>(agora.tv_nsec) / 1e9;
}

// A loop of calls timed on the wall clock and on the calling thread's CPU; CHAMADA says success.
Medida medeLaco(int chamadas, const std::function<bool()>& chamada) {
    Medida medida;
    const double cpu = cpuDaLinha();
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < chamadas; ++i)
        if (!chamada())
            ++medida.falhas;
    medida.tempo.relogio = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    medida.tempo.cpu = cpuDaLinha() - cpu;
    return medida;
}

int conexoesUsadas(const ServidorStub& stub) {
    QSet<int> portas;
    for (const RequisicaoGravada& gravada : stub.requisicoes())
        portas.insert(gravada.portaCliente);
    return static_cast<int>(portas.size());
}

void preparaStub(ServidorStub& stub, int atrasoMs) {
    RespostaRoteirizada resposta;
    resposta.corpo = R"({"sucesso":true,"id":12345})";
    resposta.atrasoMs = atrasoMs;
    stub.responde("POST", kCaminho, resposta);
}

Medida medeTransporte(int atrasoMs, int chamadas) {
    ServidorStub stub;
    preparaStub(stub, atrasoMs);
    TransporteCurl transporte;
    RequisicaoHttp req;
    req.metodo = MetodoHttp::Post;
    req.url = stub.url() + QString::fromLatin1(kCaminho);
    req.tipoConteudo = "application/json";
    req.tokenBearer = QString::fromLatin1(kToken);
    req.corpo = kCorpo;
    for (int i = 0; i < kAquecimento; ++i)
        transporte.executa(req);
    stub.limpa();
    Medida medida = medeLaco(chamadas, [&] { return transporte.executa(req).sucesso(); });
    medida.conexoes = conexoesUsadas(stub);
    return medida;
}

size_t descartaCorpo(char*, size_t tamanho, size_t quantidade, void*) {
    return tamanho * quantidade;
}

// The floor of the same work: the same POST from one libcurl handle set up once, its options
// kept between calls (the transport resets and sets them again on every call, as it must).
Medida medeLibcurlPuro(int atrasoMs, int chamadas) {
    ServidorStub stub;
    preparaStub(stub, atrasoMs);
    CURL* curl = curl_easy_init();
    if (!curl)
        return {{-1, -1}, chamadas, 0};
    const QByteArray url = (stub.url() + QString::fromLatin1(kCaminho)).toUtf8();
    curl_slist* cabecalhos = curl_slist_append(nullptr, "Content-Type: application/json");
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(kCorpo.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kCorpo.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BEARER));
    curl_easy_setopt(curl, CURLOPT_XOAUTH2_BEARER, kToken.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descartaCorpo);
    const auto chamada = [curl] {
        long status = 0;
        return curl_easy_perform(curl) == CURLE_OK &&
               curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    };
    for (int i = 0; i < kAquecimento; ++i)
        chamada();
    stub.limpa();
    Medida medida = medeLaco(chamadas, chamada);
    medida.conexoes = conexoesUsadas(stub);
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    return medida;
}

Medida minimoDe(int vezes, const std::function<Medida()>& uma) {
    QList<bench::Tempo> tempos;
    Medida ultima;
    int falhas = 0;
    for (int vez = 0; vez < vezes; ++vez) {
        ultima = uma();
        tempos.append(ultima.tempo);
        falhas += ultima.falhas;
    }
    ultima.tempo = bench::minimo(tempos);
    ultima.falhas = falhas;
    return ultima;
}

// What a sleep of ATRASOMS really takes on this machine now (a loaded machine oversleeps).
double sonoRealMs(int atrasoMs) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() / 200;
}

void imprime(const char* titulo, double atrasoMs, int chamadas, const Medida& m) {
    const double msPorChamada = m.tempo.relogio * 1e3 / chamadas;
    std::printf(
        "  %-40s %8.3f ms/chamada   além do atraso: %6.3f ms   CPU do cliente: %6.3f ms   conexões: %d"
        "   falhas: %d\n",
        titulo, msPorChamada, msPorChamada - atrasoMs, m.tempo.cpu * 1e3 / chamadas, m.conexoes, m.falhas);
}

void medeComAtraso(int atrasoMs, int chamadas, int vezes) {
    const Medida transporte = minimoDe(vezes, [&] { return medeTransporte(atrasoMs, chamadas); });
    const Medida puro = minimoDe(vezes, [&] { return medeLibcurlPuro(atrasoMs, chamadas); });
    std::printf("servidor %s:\n", atrasoMs == 0 ? "sem atraso" : "atrasa 2 ms cada resposta");
    imprime("TransporteCurl", atrasoMs, chamadas, transporte);
    imprime("libcurl puro (mesmas requisições)", atrasoMs, chamadas, puro);
    bench::imprimeLinha("TransporteCurl, total:", transporte.tempo);
    bench::imprimeLinha("libcurl puro, total:", puro.tempo);
    if (atrasoMs > 0) {
        const double sono = sonoRealMs(atrasoMs);
        const bench::Tempo piso{atrasoMs * chamadas / 1e3, 0};
        bench::imprimeLinha("atraso do servidor x chamadas (piso):", piso);
        std::printf("  (um sono de %d ms dura %.3f ms nesta máquina agora)\n", atrasoMs, sono);
        imprime("TransporteCurl, descontado o sono real", sono, chamadas, transporte);
        bench::imprimeRazao("razão TransporteCurl / atraso x chamadas:", transporte.tempo, piso);
    }
    bench::imprimeRazao("razão TransporteCurl / libcurl puro:", transporte.tempo, puro.tempo);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacao(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    const bool pediuPostgres = bench::retiraOpcaoPostgres(argumentos);
    const bench::OpcoesComuns opcoes = bench::leOpcoesComuns(argumentos);
    if (!argumentos.isEmpty()) {
        std::fprintf(stderr,
                     "Opção desconhecida: %s\nUso: bench_http [--fator N] [--vezes N] [--pg [CONEXAO]]\n",
                     qPrintable(argumentos.first()));
        return 2;
    }
    const int chamadas = kChamadasPorFator * opcoes.fator;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::printf("bench_http: fator %d, %d POSTs JSON pequenos ao stub em 127.0.0.1, keep-alive; mínimo de %d "
                "execuções\n",
                opcoes.fator, chamadas, opcoes.vezes);
    if (pediuPostgres)
        std::printf("  (--pg ignorado: este bench não usa banco de dados)\n");
    medeComAtraso(0, chamadas, opcoes.vezes);
    medeComAtraso(2, chamadas, opcoes.vezes);
    std::printf("pico de memória residente do processo: %.1f MiB\n", bench::picoMemoriaMiB());
    curl_global_cleanup();
    return 0;
}
