// bench_sefaz: the SEFAZ batch check of many ticked orders against the recording stub gateway
// with a fixed latency per reply: total time, time per order, and how many calls reached the
// gateway (the reply cache should make it one per distinct CNPJ and state within a day). A second
// run over the same orders shows the cost with every answer cached.
//
//   bench_sefaz [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--clientes C]
//               [--latencia MS]
//
// --fator multiplies the orders and the customers (1, 4, 16 to read the growth); every figure is
// the minimum of --vezes runs, each on a base of its own (a SQLite folder, or with --pg a database
// of its own on that server, ZERIX_TESTE_PG when no text is given). Each round's statements are
// captured in one more run and replayed in sqlite3 or psql on a base filled the same way; the
// round is compared with that replay plus the network wait (gateway calls x latency).
#include "host/BaseHost.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Datamodule_Library.h"
#include "registry/ConsultaClienteSefaz.h"
#include "registry/U_ConsultaClienteSefazMultiSelecao.h"
#include "tests/comum/ServidorStub.h"
#include "tests/registry/ListaSefazMemoria.h"

#include "../comum/BasesBench.h"
#include "../comum/Captura.h"
#include "../comum/MedidaBench.h"
#include "../comum/ReproducaoBench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

namespace {

struct Opcoes {
    bench::OpcoesComuns comuns;
    int pedidos = 1000;
    int clientes = 300;
    int latencia = 5;
    // The check as "&Gerar" shows it: the result dialog on a screen, over the pending orders of
    // the demo's PathFind company (657 per factor), the gateway unreachable.
    bool janela = false;
    int pedidosJanela = 657;
};

[[noreturn]] void uso(const char* motivo) {
    std::fprintf(stderr,
                 "%s\nUso: bench_sefaz [--fator N] [--vezes N] [--pg [CONEXAO]] [--pedidos N] [--clientes C] "
                 "[--latencia MS] [--janela [--pedidos-janela N]]\n",
                 motivo);
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.comuns = bench::leOpcoesDoBench(argumentos.mid(1), uso,
                                           {{"--pedidos", &opcoes.pedidos, true},
                                            {"--clientes", &opcoes.clientes, true},
                                            {"--latencia", &opcoes.latencia},
                                            {"--janela", &opcoes.janela},
                                            {"--pedidos-janela", &opcoes.pedidosJanela, true}});
    return opcoes;
}

QString cnpjDoCliente(int cliente) {
    return QStringLiteral("%1000100").arg(10000000 + cliente);
}

// One in ten customers is not enabled.
QByteArray respostaGateway(const QString& cnpj) {
    const bool inativo = cnpj.left(8).toInt() % 10 == 0;
    return QStringLiteral(
               "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência"
               "</xMotivo><infCad><IE>1</IE><CNPJ>%1</CNPJ><UF>SP</UF><cSit>%2</cSit><xNome>CLIENTE</xNome>"
               "<ender><xLgr>RUA</xLgr><nro>1</nro><xMun>CIDADE</xMun><CEP>01310100</CEP></ender></infCad>"
               "</infCons></retConsCad>")
        .arg(cnpj, inativo ? QStringLiteral("0") : QStringLiteral("1"))
        .toUtf8();
}

void preparaBase(const BancoDados& banco, int porta, int pedidos) {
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

// What the check leaves in the base: blocked and enabled orders, occurrences, block history, cache.
QString resumoDaBase(const BancoDados& banco) {
    return bench::resumoDeContagens(
        banco, {QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SITUACAO_SINTEGRA = 'B'"),
                QStringLiteral("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO WHERE SITUACAO_SINTEGRA = 'H'"),
                QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.OCORRENCIA_CLIENTE"),
                QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                QStringLiteral("SELECT COUNT(*) FROM ZERIX.CACHE_CADASTRO")});
}

struct Rodada {
    bench::Tempo tempo;
    qsizetype chamadas = 0;
    int bloqueados = 0;
};

// PEDIDOS ticked orders of CLIENTES legal-entity customers, in turn.
void preencheLista(ListaSefazMemoria& lista, int pedidos, int clientes) {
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
}

Rodada roda(const BancoDados& banco, TransporteHttp& transporte, ServidorStub& stub, const Opcoes& opcoes,
            QFile* roteiro) {
    ListaSefazMemoria lista;
    preencheLista(lista, opcoes.pedidos, opcoes.clientes);
    ProgressoMudo progresso;
    InteracaoRoteirizada interacao;
    ConsultaClienteSefaz consulta(banco, transporte, lista, progresso, interacao);
    stub.limpa();
    Rodada rodada;
    {
        const bench::CapturaDaAcao captura(roteiro, banco.dialeto().tipo() == TipoBanco::PostgreSQL);
        rodada.tempo = bench::medeNestaLinha([&] {
            consulta.limparResultado();
            consulta.consultarDadosSefaz();
        });
    }
    rodada.chamadas = stub.requisicoes().size();
    for (const ResultadoSefaz& r : consulta.memPedidos())
        rodada.bloqueados += r.BLOQUEADO == kBloqueadoSim;
    return rodada;
}

// Both rounds on a base of their own; ROTEIROS, when given, receive each round's statements.
struct Execucao {
    Rodada primeira;
    Rodada segunda;
    double picoMiB = 0;
    QString resumo;
};

Execucao executaUmaVez(const Opcoes& opcoes, const QString& pasta, ServidorStub& stub,
                       TransporteHttp& transporte, QFile* roteiroPrimeira = nullptr,
                       QFile* roteiroSegunda = nullptr) {
    const bench::BaseDaRodada rodada(opcoes.comuns, pasta, "zerix_bench_sefaz");
    const std::unique_ptr<BaseHost> base = BaseHost::cria(rodada.endereco());
    preparaBase(base->banco(), stub.porta(), opcoes.pedidos);
    Execucao execucao;
    bench::zeraPicoMemoria();
    execucao.primeira = roda(base->banco(), transporte, stub, opcoes, roteiroPrimeira);
    execucao.segunda = roda(base->banco(), transporte, stub, opcoes, roteiroSegunda);
    execucao.picoMiB = bench::picoMemoriaMiB();
    execucao.resumo = resumoDaBase(base->banco());
    return execucao;
}

QFile* abreRoteiro(QFile& arquivo) {
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Erro(QStringLiteral("Não foi possível criar %1").arg(arquivo.fileName()));
    return &arquivo;
}

// Each round's statements, captured in one more run, replayed one after the other on bases
// filled the same way.
QList<bench::Tempo> replay(const Opcoes& opcoes, const QString& pasta, ServidorStub& stub,
                           TransporteHttp& transporte) {
    QFile primeira(QDir(pasta).filePath(QStringLiteral("primeira.sql")));
    QFile segunda(QDir(pasta).filePath(QStringLiteral("segunda.sql")));
    const Execucao capturada =
        executaUmaVez(opcoes, pasta, stub, transporte, abreRoteiro(primeira), abreRoteiro(segunda));
    primeira.close();
    segunda.close();
    const bench::BaseDaReproducao base{
        [&](const BancoDados& banco) { preparaBase(banco, stub.porta(), opcoes.pedidos); }, resumoDaBase,
        capturada.resumo};
    return bench::reproduz(opcoes.comuns, pasta, "zerix_bench_sefaz_shell",
                           {bench::leArquivo(primeira.fileName()), bench::leArquivo(segunda.fileName())},
                           base);
}

void imprimeRodada(const char* nome, const Rodada& r, const Opcoes& opcoes) {
    std::printf("  %-26s %7lld ms total  %6.2f ms/pedido  %5lld chamadas ao gateway  %4d bloqueados\n", nome,
                static_cast<long long>(r.tempo.relogio * 1000), r.tempo.relogio * 1000 / opcoes.pedidos,
                static_cast<long long>(r.chamadas), r.bloqueados);
}

int mede(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    ServidorStub stub;
    stub.respondeCom("GET", "/ManagerAPIWeb/nfe/conscad", [&opcoes](const RequisicaoGravada& r) {
        RespostaRoteirizada resposta;
        resposta.corpo = respostaGateway(
            QUrlQuery(QString::fromLatin1(r.consulta)).queryItemValue(QStringLiteral("CNPJConsCad")));
        resposta.tipoConteudo = "application/xml";
        resposta.atrasoMs = opcoes.latencia;
        return resposta;
    });
    TransporteCurl transporte;

    QList<bench::Tempo> primeiras;
    QList<bench::Tempo> segundas;
    Execucao ultima;
    double picoMiB = 0;
    bool certo = true;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        ultima = executaUmaVez(opcoes, pasta.path(), stub, transporte);
        primeiras.append(ultima.primeira.tempo);
        segundas.append(ultima.segunda.tempo);
        picoMiB = std::max(picoMiB, ultima.picoMiB);
        certo = certo && ultima.primeira.chamadas == opcoes.clientes && ultima.segunda.chamadas == 0;
    }
    ultima.primeira.tempo = bench::minimo(primeiras);
    ultima.segunda.tempo = bench::minimo(segundas);
    const QList<bench::Tempo> shell = replay(opcoes, pasta.path(), stub, transporte);
    const bool postgres = opcoes.comuns.postgres;

    std::printf(
        "bench_sefaz: %d pedidos marcados de %d clientes, gateway com %d ms de latência (%s, fator %d, "
        "mínimo de %d execuções)\n",
        opcoes.pedidos, opcoes.clientes, opcoes.latencia, postgres ? "PostgreSQL" : "SQLite",
        opcoes.comuns.fator, opcoes.comuns.vezes);
    imprimeRodada("1a rodada (cache vazio)", ultima.primeira, opcoes);
    imprimeRodada("2a rodada (tudo em cache)", ultima.segunda, opcoes);
    std::printf(" 1a rodada (cache vazio):\n");
    bench::imprimeLinha("consulta em lote:", ultima.primeira.tempo);
    bench::imprimeComparacaoComRede(ultima.primeira.tempo, shell.value(0), postgres, ultima.primeira.chamadas,
                                    opcoes.latencia, {"pedido:", opcoes.pedidos});
    std::printf(" 2a rodada (tudo em cache):\n");
    bench::imprimeLinha("consulta em lote:", ultima.segunda.tempo);
    bench::imprimeComparacaoComRede(ultima.segunda.tempo, shell.value(1), postgres, ultima.segunda.chamadas,
                                    opcoes.latencia, {"pedido:", opcoes.pedidos});
    std::printf("  pico de memória residente nas duas rodadas: %.1f MiB\n", picoMiB);
    std::fflush(stdout);
    return certo ? 0 : 1;
}

class InteracaoComTela : public InteracaoRoteirizada {
public:
    bool temTela() const override { return true; }
    void processaEventos() override { QCoreApplication::processEvents(); }
};

// The result dialog on the (offscreen) screen, run to its end and closed: what "&Gerar" costs
// before the remessa. CPU per order stays flat from 1x to 16x when the dialog grows linearly.
int medeJanela(const Opcoes& opcoes) {
    QTemporaryDir pasta;
    const int pedidos = opcoes.pedidosJanela;
    const int clientes = std::max(1, pedidos / 3);
    QList<bench::Tempo> tempos;
    bool certo = true;
    for (int vez = 0; vez < opcoes.comuns.vezes; ++vez) {
        const bench::BaseDaRodada rodada(opcoes.comuns, pasta.path(), "zerix_bench_sefaz_janela");
        const std::unique_ptr<BaseHost> base = BaseHost::cria(rodada.endereco());
        preparaBase(base->banco(), 1, pedidos); // nothing listens on port 1: every lookup fails at once
        ListaSefazMemoria lista;
        preencheLista(lista, pedidos, clientes);
        TransporteCurl transporte;
        InteracaoComTela interacao;
        TF_ConsultaClienteSefazMultiSelecao dialogo(nullptr, base->banco(), transporte, lista, interacao);
        QObject::connect(&dialogo, &TF_ConsultaClienteSefazMultiSelecao::consultaConcluida, &dialogo,
                         &QDialog::accept);
        tempos.append(bench::medeNestaLinha([&] { dialogo.gerenciaConsultaClienteSefaz(); }));
        certo = certo && dialogo.cxGridPedidos->quantidadeRegistros() == pedidos;
    }
    const bench::Tempo tempo = bench::minimo(tempos);
    std::printf("bench_sefaz --janela: janela de resultado da consulta SEFAZ com %d pedidos de %d clientes, "
                "gateway fora do ar (%s, fator %d, mínimo de %d execuções)\n",
                pedidos, clientes, opcoes.comuns.postgres ? "PostgreSQL" : "SQLite", opcoes.comuns.fator,
                opcoes.comuns.vezes);
    std::printf("  linhas na grade      %s\n", certo ? "todas" : "FALTANDO");
    bench::imprimeLinha("consulta com a janela:", tempo);
    std::printf("  por pedido           %.1f µs de relógio, %.1f µs de CPU (compare --fator 1, 4 e 16)\n",
                tempo.relogio * 1e6 / pedidos, tempo.cpu * 1e6 / pedidos);
    std::fflush(stdout);
    return certo ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Opcoes opcoes = leOpcoes(QCoreApplication::arguments());
    try {
        if (opcoes.janela)
            return medeJanela(opcoes);
        return mede(opcoes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(mensagemDe(e)));
        return 1;
    }
}
