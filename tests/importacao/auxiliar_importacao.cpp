// A route import in a process of its own, for the tests that kill an import midway:
//   importacao_rotas_auxiliar (--base PASTA | --pg CONEXAO) --empresa N
//                             --layout pathfind|pathfind-monitorado|roadnet --arquivo CAMINHO
// With ZERIX_IMPORTACAO_MATA_APOS=N the process sends itself SIGKILL when the import reaches its
// Nth line (inside the run's transaction). Prints the messages and "RESULTADO: n".
#include "host/BaseHost.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ImportacaoRotas.h"
#include "tests/comum/ArgumentosAuxiliar.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>

namespace {

class ProgressoQueMata final : public Progresso {
public:
    explicit ProgressoQueMata(int linha) : linha_(linha) {}
    void inicia(int, const QString&) override {}
    void avanca(int posicao, const QString&) override {
        if (linha_ > 0 && posicao >= linha_) {
            std::fflush(nullptr);
            std::raise(SIGKILL);
        }
    }
    void termina() override {}

private:
    int linha_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments();
    const BaseAuxiliar informada = baseAuxiliar(argumentos);
    const EnderecoBase& endereco = informada.endereco;
    const int empresa = informada.empresa;
    const QString layout = opcaoAuxiliar(argumentos, QStringLiteral("--layout"));
    const QString caminho = opcaoAuxiliar(argumentos, QStringLiteral("--arquivo"));
    if (!informada.valida() || caminho.isEmpty())
        return usoAuxiliar(
            "importacao_rotas_auxiliar (--base PASTA | --pg CONEXAO) --empresa N --layout L --arquivo A");
    try {
        const std::unique_ptr<BaseHost> base = BaseHost::abre(endereco);
        InteracaoRoteirizada interacao(stdout);
        ProgressoQueMata progresso(qEnvironmentVariableIntValue("ZERIX_IMPORTACAO_MATA_APOS"));
        ResultadoImportacaoRotas resultado;
        if (layout == QLatin1String("roadnet"))
            resultado = importaRotasRoadnet(base->banco(), empresa, caminho, interacao, progresso);
        else if (layout == QLatin1String("pathfind-monitorado"))
            resultado = importaRotasPathFindMonitorado(base->banco(), empresa, caminho, interacao, progresso);
        else
            resultado = importaRotasPathFind(base->banco(), empresa, caminho, interacao, progresso);
        std::printf("RESULTADO: %lld\n", static_cast<long long>(resultado.resultado));
        return resultado.resultado > 0 ? 0 : 1;
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "ERRO: %s\n", erro.what());
        return 1;
    }
}
