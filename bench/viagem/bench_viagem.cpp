// bench_viagem: the Trafegus trip registration of a manifest with many stops (one order, customer,
// invoice and active CT-e per stop) against the recording stub on loopback, every reply delayed by
// a fixed latency. Vehicle, driver and carrier are found at Trafegus, so the chain makes five calls.
//
//   bench_viagem [--fator N] [--vezes N] [--pg [CONEXAO]] [--paradas N] [--latencia MS]
//
// Prints the time to read the stops with their CT-e and invoices and build the trip body, the body's
// size, and the whole action's time with what it adds on top of the network wait.
//
// --fator multiplies the stops (1, 4, 16 to read the growth); every figure is the minimum of
// --vezes runs, each on a base of its own (a SQLite folder, or with --pg a database of its own on
// that server, ZERIX_TESTE_PG when no text is given). The action's statements are captured in one
// more run and replayed in sqlite3 or psql on a base filled the same way: the action is compared
// with that replay plus the network wait.
#include "host/BaseHost.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ViagemTrafegus.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/ServidorStub.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"
#include "../comum/ReproducaoBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace zerix::monitoramento;

namespace {

// The manifest's key: preparaBase inserts manifest 1, the body is read for it and the screen is
// pointed at it, so all three must agree.
constexpr qint64 kRomaneio = 1;

// Printed as the expected count beside what the stub recorded; preparaStub answers five routes:
// the vehicle, driver and carrier lookups, the trip insert and the status update.
constexpr int kRequisicoesDaViagem = 5;

// comuns holds what leOpcoesDoBench parses for every bench; paradas defaults to 200 stops and
// latencia to 2 ms added to every stub reply.
struct Opcoes {
    bench::OpcoesComuns comuns;
    int paradas = 200;
    int latencia = 2;
};

// Error callback for option parsing: prints the reason and the usage to stderr and ends the
// process with status 2, hence it never returns.
[[noreturn]] void uso(const char* motivo) {
    std::fprintf(
        stderr,
        "%s\nUso: bench_viagem [--fator N] [--vezes N] [--pg [CONEXAO]] [--paradas N] [--latencia MS]\n",
        motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    // The program name is dropped with mid(1); the two extra options write straight into the
    // fields they point at, and only --paradas carries the third flag.
    opcoes.comuns = bench::leOpcoesDoBench(
        argumentos.mid(1), uso, {{"--paradas", &opcoes.paradas, true}, {"--latencia", &opcoes.latencia}});
    return opcoes;
}

void sql(const BancoDados& banco, const QString& texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

// Fills a base with everything the trip needs: the Trafegus API pointing at URL with its resource
// paths, company 1 with parameters naming that API, a driver, a carrier, one vehicle and manifest
// 1 in situation 'A', then the rows of each stop.
void preparaBase(const BancoDados& banco, const QString& url, int paradas) {
    // All inserts share one transaction, committed only by confirma at the end, so the stops go in
    // as a single commit.
    Transacao transacao(banco);
    sql(banco,
        "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL, "
        "CODIGO_APLICACAO) "
        "VALUES (1, 'TRAFEGUS', 'bench', 'bench', :URL, '77')",
        {{":URL", url}});
    // Resource names and paths; the paths are the ones preparaStub answers, and :id_viagem in the
    // last becomes 77, the trip id the stub returns, giving PUT /viagem/77/status.
    const char* recursos[][2] = {
        {"Authenticate", "/login"},         {"BuscarVeiculo", "/veiculo/"},
        {"BuscarMotorista", "/motorista/"}, {"BuscarTransportador", "/transportador/"},
        {"InserirViagem", "/viagem"},       {"AtualizarViagem", "/viagem/:id_viagem/status"}};
    int id = 1;
    for (const auto& recurso : recursos)
        sql(banco,
            "INSERT INTO ZERIX_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, "
            "STORED_PROCEDURE) VALUES (:ID, 1, :N, :C)",
            {{":ID", id++}, {":N", recurso[0]}, {":C", recurso[1]}});
    sql(banco, "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA, CGC, UF) VALUES (1, 'BENCH', "
               "'1', 'MT')");
    sql(banco, "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS, "
               "CODIGO_PGR_PADRAO) VALUES (1, 'T', 1, 'PGR')");
    // These CPF and CNPJ values, like the plate below, are the ones in the paths preparaStub
    // answers.
    sql(banco, "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (1, 'MOTORISTA', "
               "'52998224725'), "
               "(2, 'TRANSPORTADORA', '11444777000161')");
    sql(banco, "INSERT INTO ZERIX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (1, 1, "
               "'MOTORISTA')");
    sql(banco,
        "INSERT INTO ZERIX_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
        "VALUES (1, 2, 'TRANSPORTADORA', '11444777000161')");
    sql(banco, "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, TIPO_RODADO) "
               "VALUES (1, 'ABC1D23', '01')");
    sql(banco,
        "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, CODIGO_VEICULO, "
        "CODIGO_MOTORISTA, SEQUENCIAL_TRANSPORTADORA) VALUES (1, 1, 'A', 1, 1, 1)");
    // Every row of stop p uses p as its key: for p = 3, customer 3, order 3 on manifest 1 with
    // loading order 3, invoice 3 for order 3, active CT-e 3 and link 3 tying invoice 3 to manifest
    // 1.
    for (int p = 1; p <= paradas; ++p) {
        // One binding list serves all six statements, each of which may use :P more than once.
        const std::initializer_list<std::pair<QString, QVariant>> valores = {{":P", p}};
        sql(banco,
            "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, NUMERO, "
            "BAIRRO, "
            "CIDADE, UF, CEP, LATITUDE, LONGITUDE) VALUES (:P, 'CLIENTE', 'CLIENTE', 'RUA DAS FLORES', "
            "'100', "
            "'CENTRO', 'CUIABA', 'MT', '78000-000', '-15.6', '-56.1')",
            valores);
        sql(banco,
            "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE, "
            "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO) VALUES (:P, 1, 'F', :P, 1, :P)",
            valores);
        sql(banco,
            "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO, "
            "SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, UF, UF_DEST, VALOR_TOTAL) VALUES (:P, 1, :P, :P, 1, :P, "
            "'MT', "
            "'MT', 150.25)",
            valores);
        sql(banco,
            "INSERT INTO ZERIX_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, "
            "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (:P, 1, :P, 'A', 12.5)",
            valores);
        sql(banco,
            "INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (:P, :P, "
            "1)",
            valores);
        sql(banco,
            "INSERT INTO ZERIX_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
            "SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_NOTA_SAIDA) VALUES (:P, :P, :P, :P)",
            valores);
    }
    transacao.confirma();
}

RespostaRoteirizada resposta(const QByteArray& corpo, int status, int latencia) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    r.atrasoMs = latencia;
    return r;
}

// What the trip leaves in the base: the manifest's trip id and state, the Trafegus ids, log rows.
QString resumoDaBase(const BancoDados& banco) {
    // Manifests carrying trip 77, the id the stub's POST returns; the highest monitoring state;
    // vehicles given a Trafegus id; log rows. The replay must reach the same text.
    return bench::resumoDeContagens(
        banco, {QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.ROMANEIO WHERE ID_VIAGEM_TRAFEGUS = 77"),
                QStringLiteral("SELECT MAX(STATUS_MONITORAMENTO) FROM ZERIX_VEN.ROMANEIO"),
                QStringLiteral(
                    "SELECT COUNT(*) FROM ZERIX_FRO.EQUIPAMENTO WHERE ID_INTEGRACAO_TRAFEGUS IS NOT NULL"),
                QStringLiteral("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG")});
}

void preparaStub(ServidorStub& stub, int latencia) {
    stub.responde("GET", "/veiculo/ABC1D23", resposta(R"({"codigo":1})", 200, latencia));
    stub.responde("GET", "/motorista/52998224725", resposta(R"({"codigo":2})", 200, latencia));
    stub.responde("GET", "/transportador/11444777000161", resposta(R"({"codigo":3})", 200, latencia));
    stub.responde("POST", "/viagem", resposta(R"({"cod_viagem":77})", 200, latencia));
    stub.responde("PUT", "/viagem/77/status", resposta("{}", 201, latencia));
}

// One run's figures: the body alone, the whole action and its result, requests the stub recorded,
// peak memory, the base summary and the screen's messages for printing on failure.
struct Execucao {
    bench::Tempo corpo;
    qsizetype bytesCorpo = 0;
    bench::Tempo tempo;
    bool enviado = false;
    qsizetype requisicoes = 0;
    double picoMiB = 0;
    QString resumo;
    QStringList memo;
};

// The body alone, then the whole action, on a base of its own with a stub of its own; ROTEIRO,
// when given, receives the action's statements.
Execucao enviaUmaVez(const Opcoes& opcoes, const QString& pasta, QFile* roteiro = nullptr) {
    // A fresh stub and base per run, so no request log or trip id carries over between runs.
    ServidorStub stub;
    preparaStub(stub, opcoes.latencia);
    const bench::BaseDaRodada rodada(opcoes.comuns, pasta, "zerix_bench_viagem");
    const std::unique_ptr<BaseHost> base = BaseHost::cria(rodada.endereco());
    preparaBase(base->banco(), stub.url(), opcoes.paradas);

    Execucao execucao;
    // The body is timed apart from the action: trip and stop data of company 1 are read and
    // assembled, and the indented dump inside the timing gives the byte count.
    execucao.corpo = bench::medeNestaLinha([&] {
        const Json corpo = CorpoViagemTrafegus(LeViagemRomaneio(base->banco(), 1, kRomaneio),
                                               LeDadosCorpoViagem(base->banco(), 1, kRomaneio), QString(),
                                               QDateTime::currentDateTime());
        execucao.bytesCorpo = static_cast<qsizetype>(corpo.dump(2).size());
    });

    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    // The screen is set up as a user would leave it and shown before the memory peak is zeroed, so
    // the peak covers only the click.
    MonitoramentoViagens tela(base->banco(), transporte, memo, interacao);
    tela.vCodigoEmpresa() = 1;
    tela.vSequencialRomaneio() = kRomaneio;
    tela.FormShow();
    bench::zeraPicoMemoria();
    {
        // Statements are captured only while captura lives; the braces end it before the summary
        // queries, which must not enter the replayed script.
        const bench::CapturaDaAcao captura(roteiro, rodada.postgres());
        execucao.tempo = bench::medeNestaLinha([&] { execucao.enviado = tela.btn_EnviaClick(); });
    }
    execucao.picoMiB = bench::picoMemoriaMiB();
    execucao.requisicoes = stub.requisicoes().size();
    execucao.resumo = resumoDaBase(base->banco());
    execucao.memo = memo.textos();
    return execucao;
}

// The action's statements, captured in one more run, replayed on bases filled the same way.
bench::Tempo replay(const Opcoes& opcoes, const QString& pasta) {
    QFile roteiro(QDir(pasta).filePath(QStringLiteral("viagem.sql")));
    if (!roteiro.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível criar %1").arg(roteiro.fileName()));
    // An extra run whose time is unused: it only yields the script and the summary the replay must
    // match, and a failed trip makes both worthless, hence the throw.
    const Execucao capturada = enviaUmaVez(opcoes, pasta, &roteiro);
    roteiro.close();
    if (!capturada.enviado)
        throw Erro(QStringLiteral("A viagem capturada falhou."));
    // The replay base is filled like the measured ones; the URL only fills the API row, since the
    // replay runs SQL alone, and resumoDaBase must give capturada.resumo on it.
    const bench::BaseDaReproducao base{[&](const BancoDados& banco) {
                                           preparaBase(banco, QStringLiteral("http://127.0.0.1:1"),
                                                       opcoes.paradas);
                                       },
                                       resumoDaBase, capturada.resumo};
    return bench::reproduz(opcoes.comuns, pasta, "zerix_bench_viagem_shell",
                           {bench::leArquivo(roteiro.fileName())}, base)
        .value(0);
}

int mede(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    QList<bench::Tempo> corpos;
    QList<bench::Tempo> tempos;
    Execucao ultima;
    double picoMiB = 0;
    // Starts true and stays true only if every run sent the trip; one failure marks the whole
    // measurement.
    bool enviado = true;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        ultima = enviaUmaVez(opcoes, pasta.path());
        corpos.append(ultima.corpo);
        tempos.append(ultima.tempo);
        picoMiB = std::max(picoMiB, ultima.picoMiB);
        enviado = enviado && ultima.enviado;
    }
    // Each minimum is taken on its own, so the body and trip figures may come from different runs.
    const bench::Tempo corpo = bench::minimo(corpos);
    const bench::Tempo viagem = bench::minimo(tempos);
    // The replay runs only when every run succeeded; otherwise the -1 pair stands in and the
    // comparison that would print it is skipped.
    const bench::Tempo shell = enviado ? replay(opcoes, pasta.path()) : bench::Tempo{-1, -1};
    const double totalMs = viagem.relogio * 1000;
    // Uses the last run's request count: 5 requests at 2 ms give 10 ms, and the rest of the total
    // is what the sending adds.
    const double esperaMs = static_cast<double>(ultima.requisicoes) * opcoes.latencia;

    std::printf("bench_viagem: romaneio com %d paradas (nota e CT-e em cada), latência %d ms por requisição "
                "(%s, fator %d, mínimo de %d execuções)\n",
                opcoes.paradas, opcoes.latencia, opcoes.comuns.postgres ? "PostgreSQL" : "SQLite",
                opcoes.comuns.fator, opcoes.comuns.vezes);
    std::printf("  resultado            %s\n", enviado ? "viagem efetivada" : "FALHOU");
    std::printf("  corpo da viagem      %.1f ms para ler e montar, %lld bytes\n", corpo.relogio * 1000,
                static_cast<long long>(ultima.bytesCorpo));
    std::printf("  requisições          %lld (esperado %d)\n", static_cast<long long>(ultima.requisicoes),
                kRequisicoesDaViagem);
    std::printf("  tempo total          %.1f ms\n", totalMs);
    std::printf("  espera da rede       %.1f ms (requisições x latência)\n", esperaMs);
    std::printf("  acréscimo do envio   %.1f ms\n", totalMs - esperaMs);
    bench::imprimeLinha("corpo da viagem (ler as paradas e montar):", corpo);
    bench::imprimeLinha("viagem completa (Envia):", viagem);
    if (enviado)
        bench::imprimeComparacaoComRede(viagem, shell, opcoes.comuns.postgres, ultima.requisicoes,
                                        opcoes.latencia, {"parada:", opcoes.paradas});
    // Per stop, from the body's minimum: 40 ms over 200 stops prints 200 µs.
    std::printf("  corpo por parada     %.1f µs de relógio, %.1f µs de CPU\n",
                corpo.relogio * 1e6 / opcoes.paradas, corpo.cpu * 1e6 / opcoes.paradas);
    std::printf("  pico de memória residente durante o envio: %.1f MiB\n", picoMiB);
    // On failure the last run's screen messages are printed to show why.
    if (!enviado)
        for (const QString& linha : ultima.memo)
            std::printf("  %s\n", linha.toUtf8().constData());
    std::fflush(stdout);
    return enviado ? 0 : 1;
}

} // namespace

// QCoreApplication must exist before arguments() is read; bad options exit with 2 inside leOpcoes,
// before the try, while an exception from the measurement prints its message and returns 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        return mede(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
}
