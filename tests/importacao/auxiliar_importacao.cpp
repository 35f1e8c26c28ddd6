// A route import in a process of its own, for the tests that kill an import midway:
//   importacao_rotas_auxiliar (--base PASTA | --pg CONEXAO) --empresa N
//                             --layout pathfind|pathfind-monitorado|roadnet --arquivo CAMINHO
// With ZERIX_IMPORTACAO_MATA_APOS=N the process sends itself SIGKILL when the import reaches its
// Nth line (inside the run's transaction). Prints the messages and "RESULTADO: n".
#include "host/BaseHost.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ImportacaoRotas.h"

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

QString opcao(const QStringList& argumentos, const QString& nome) {
    const qsizetype i = argumentos.indexOf(nome);
    return i >= 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1) : QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments();
    EnderecoBase endereco;
    endereco.pastaSqlite = opcao(argumentos, QStringLiteral("--base"));
    endereco.conexaoPostgres = opcao(argumentos, QStringLiteral("--pg"));
    const int empresa = opcao(argumentos, QStringLiteral("--empresa")).toInt();
    const QString layout = opcao(argumentos, QStringLiteral("--layout"));
    const QString caminho = opcao(argumentos, QStringLiteral("--arquivo"));
    if ((endereco.pastaSqlite.isEmpty() == endereco.conexaoPostgres.isEmpty()) || empresa <= 0 || caminho.isEmpty()) {
        std::fputs("uso: importacao_rotas_auxiliar (--base PASTA | --pg CONEXAO) --empresa N --layout L --arquivo A\n",
                   stderr);
        return 2;
    }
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
