// bench_sefaz: the SEFAZ batch check of many ticked orders against the recording stub gateway
// with a fixed latency per reply: total time, time per order, and how many calls reached the
// gateway (the reply cache should make it one per distinct CNPJ and state within a day). A second
// run over the same orders shows the cost with every answer cached.
//
//   bench_sefaz [--pedidos N] [--clientes C] [--latencia MS]
#include "host/BaseHost.h"
#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Datamodule_Library.h"
#include "registry/ConsultaClienteSefaz.h"
#include "tests/comum/ServidorStub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>

namespace {

class ListaMemoria : public ListaPedidosSefaz {
public:
    int quantidade() const override { return static_cast<int>(linhas.size()); }
    QVariant valor(int linha, const QString &coluna) const override { return linhas.at(linha).value(coluna); }
    void desmarca(int linha) override { linhas[linha][QStringLiteral("SELECIONADO")] = 0; }
    QList<QVariantMap> linhas;
};

QString cnpjDoCliente(int cliente) {
    return QStringLiteral("%1000100").arg(10000000 + cliente);
}

// One in ten customers is not enabled.
QByteArray respostaGateway(const QString &cnpj) {
    const bool inativo = cnpj.left(8).toInt() % 10 == 0;
    return QStringLiteral(
               "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência"
               "</xMotivo><infCad><IE>1</IE><CNPJ>%1</CNPJ><UF>SP</UF><cSit>%2</cSit><xNome>CLIENTE</xNome>"
               "<ender><xLgr>RUA</xLgr><nro>1</nro><xMun>CIDADE</xMun><CEP>01310100</CEP></ender></infCad>"
               "</infCons></retConsCad>")
        .arg(cnpj, inativo ? QStringLiteral("0") : QStringLiteral("1"))
        .toUtf8();
}

void preparaBase(const BancoDados &banco, int porta, int pedidos) {
    Transacao transacao(banco);
    Consulta::executa(banco,
                      QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
                                     "VALUES (1, 'Empresa', '11222333000181')"));
    Consulta::executa(
        banco,
        QStringLiteral("INSERT INTO ZERIX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, "
                       "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'G', 'u', 'x')"),
        {{QStringLiteral("P"), porta}});
    Consulta pedido(
        banco,
        QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (:P, 1)"));
    for (int i = 1; i <= pedidos; ++i)
        pedido.vincula(QStringLiteral("P"), i).executa();
    transacao.confirma();
    SetEmpresa(banco, 1);
}

int argumento(const QStringList &args, const QString &nome, int padrao) {
    const int i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : padrao;
}

struct Rodada {
    qint64 ms = 0;
    qsizetype chamadas = 0;
    int bloqueados = 0;
};

Rodada roda(const BancoDados &banco, TransporteHttp &transporte, ServidorStub &stub, int pedidos,
            int clientes) {
    ListaMemoria lista;
    for (int i = 1; i <= pedidos; ++i) {
        const int cliente = 1 + (i - 1) % clientes;
        lista.linhas.append({{QStringLiteral("SELECIONADO"), 1},
                             {QStringLiteral("CONSULTA_SEFAZ"), 1},
                             {QStringLiteral("SEQUENCIAL_PEDIDO"), i},
                             {QStringLiteral("CGC"), cnpjDoCliente(cliente)},
                             {QStringLiteral("UF"), QStringLiteral("SP")},
                             {QStringLiteral("TIPO_PESSOA"), QStringLiteral("J")},
                             {QStringLiteral("CODIGO_CLIENTE"), cliente},
                             {QStringLiteral("REPRESENTANTE"), QStringLiteral("REP")}});
    }
    ProgressoMudo progresso;
    InteracaoRoteirizada interacao;
    ConsultaClienteSefaz consulta(banco, transporte, lista, progresso, interacao);
    stub.limpa();
    QElapsedTimer relogio;
    relogio.start();
    consulta.limparResultado();
    consulta.consultarDadosSefaz();
    Rodada rodada{relogio.elapsed(), stub.requisicoes().size(), 0};
    for (const ResultadoSefaz &r : consulta.memPedidos())
        rodada.bloqueados += r.BLOQUEADO == kBloqueadoSim;
    return rodada;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pedidos = argumento(args, QStringLiteral("--pedidos"), 1000);
    const int clientes = argumento(args, QStringLiteral("--clientes"), 300);
    const int latencia = argumento(args, QStringLiteral("--latencia"), 5);

    QTemporaryDir pasta;
    EnderecoBase endereco;
    endereco.pastaSqlite = pasta.filePath(QStringLiteral("base"));
    const std::unique_ptr<BaseHost> base = BaseHost::cria(endereco);
    ServidorStub stub;
    stub.respondeCom("GET", "/ManagerAPIWeb/nfe/conscad", [latencia](const RequisicaoGravada &r) {
        RespostaRoteirizada resposta;
        resposta.corpo = respostaGateway(
            QUrlQuery(QString::fromLatin1(r.consulta)).queryItemValue(QStringLiteral("CNPJConsCad")));
        resposta.tipoConteudo = "application/xml";
        resposta.atrasoMs = latencia;
        return resposta;
    });
    preparaBase(base->banco(), stub.porta(), pedidos);
    TransporteCurl transporte;

    const Rodada primeira = roda(base->banco(), transporte, stub, pedidos, clientes);
    const Rodada segunda = roda(base->banco(), transporte, stub, pedidos, clientes);
    std::printf("bench_sefaz: %d pedidos marcados de %d clientes, gateway com %d ms de latência (SQLite)\n",
                pedidos, clientes, latencia);
    for (const auto &[nome, r] :
         {std::pair{"1a rodada (cache vazio)", primeira}, std::pair{"2a rodada (tudo em cache)", segunda}})
        std::printf("  %-26s %7lld ms total  %6.2f ms/pedido  %5lld chamadas ao gateway  %4d bloqueados\n",
                    nome, static_cast<long long>(r.ms), static_cast<double>(r.ms) / pedidos,
                    static_cast<long long>(r.chamadas), r.bloqueados);
    return primeira.chamadas == clientes && segunda.chamadas == 0 ? 0 : 1;
}
