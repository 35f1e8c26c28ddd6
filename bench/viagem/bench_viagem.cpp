// bench_viagem: the Trafegus trip registration of a manifest with many stops (one order, customer,
// invoice and active CT-e per stop) against the recording stub on loopback, every reply delayed by
// a fixed latency. Vehicle, driver and carrier are found at Trafegus, so the chain makes five calls.
//
//   bench_viagem [--paradas N] [--latencia MS]
//
// Prints the time to read the stops with their CT-e and invoices and build the trip body, the body's
// size, and the whole action's time with what it adds on top of the network wait.
#include "host/BaseHost.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ViagemTrafegus.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/ServidorStub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zerix::monitoramento;

namespace {

constexpr qint64 kRomaneio = 1;

int opcao(const QStringList& argumentos, const QString& nome, int padrao) {
    const int i = argumentos.indexOf(nome);
    return i >= 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1).toInt() : padrao;
}

void sql(const BancoDados& banco, const QString& texto,
         std::initializer_list<std::pair<QString, QVariant>> p = {}) {
    Consulta::executa(banco, texto, p);
}

void preparaBase(const BancoDados& banco, const QString& url, int paradas) {
    Transacao transacao(banco);
    sql(banco,
        "INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL) "
        "VALUES (1, 'TRAFEGUS', 'bench', 'bench', :URL)",
        {{":URL", url}});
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
    for (int p = 1; p <= paradas; ++p) {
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    const int paradas = opcao(argumentos, QStringLiteral("--paradas"), 200);
    const int latencia = opcao(argumentos, QStringLiteral("--latencia"), 2);

    ServidorStub stub;
    stub.responde("GET", "/veiculo/ABC1D23", resposta(R"({"codigo":1})", 200, latencia));
    stub.responde("GET", "/motorista/52998224725", resposta(R"({"codigo":2})", 200, latencia));
    stub.responde("GET", "/transportador/11444777000161", resposta(R"({"codigo":3})", 200, latencia));
    stub.responde("POST", "/viagem", resposta(R"({"cod_viagem":77})", 200, latencia));
    stub.responde("PUT", "/viagem/77/status", resposta("{}", 201, latencia));

    QTemporaryDir pasta;
    std::unique_ptr<BaseHost> base = BaseHost::cria(EnderecoBase{pasta.path(), {}});
    preparaBase(base->banco(), stub.url(), paradas);

    QElapsedTimer relogio;
    relogio.start();
    const Json corpo = CorpoViagemTrafegus(LeViagemRomaneio(base->banco(), 1, kRomaneio),
                                           LeDadosCorpoViagem(base->banco(), 1, kRomaneio), QString(),
                                           QDateTime::currentDateTime());
    const QByteArray texto = QByteArray::fromStdString(corpo.dump(2));
    const double corpoMs = static_cast<double>(relogio.nsecsElapsed()) / 1e6;

    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    MonitoramentoViagens tela(base->banco(), transporte, memo, interacao);
    tela.vCodigoEmpresa() = 1;
    tela.vSequencialRomaneio() = kRomaneio;
    tela.FormShow();
    relogio.restart();
    const bool enviado = tela.btn_EnviaClick();
    const double totalMs = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    const qsizetype requisicoes = stub.requisicoes().size();
    const double esperaMs = static_cast<double>(requisicoes) * latencia;

    std::printf(
        "bench_viagem: romaneio com %d paradas (nota e CT-e em cada), latência %d ms por requisição\n",
        paradas, latencia);
    std::printf("  resultado            %s\n", enviado ? "viagem efetivada" : "FALHOU");
    std::printf("  corpo da viagem      %.1f ms para ler e montar, %lld bytes\n", corpoMs,
                static_cast<long long>(texto.size()));
    std::printf("  requisições          %lld (esperado 5)\n", static_cast<long long>(requisicoes));
    std::printf("  tempo total          %.1f ms\n", totalMs);
    std::printf("  espera da rede       %.1f ms (requisições x latência)\n", esperaMs);
    std::printf("  acréscimo do envio   %.1f ms\n", totalMs - esperaMs);
    if (!enviado)
        for (const QString& linha : memo.textos())
            std::printf("  %s\n", linha.toUtf8().constData());
    return enviado ? 0 : 1;
}
