// Commits over three schema files of a SQLite base in a loop, for the test that kills it at
// random moments:
//   commits_auxiliar PASTA
// Each round i writes, in one transaction, the order i (ZERIX_VEN), a key row i (ZERIX) and a
// block-history row i (ZERIX_FIN), and prints "i" once the commit returned. Runs until killed.
#include "host/BaseHost.h"
#include "platform/banco/Consulta.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const QString kSqlUltimo =
    QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL_PEDIDO), 0) AS ULTIMO FROM ZERIX_VEN.PEDIDO");
const QString kSqlPedido =
    QStringLiteral("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (:I, 1)");
const QString kSqlChave = QStringLiteral("INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, :I)");
const QString kSqlHistorico = QStringLiteral(
    "INSERT INTO ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, MOTIVO, CODIGO_CLIENTE) "
    "VALUES (:I, 'RODADA', 1)");

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    if (aplicacao.arguments().size() != 2) {
        std::fputs("uso: commits_auxiliar PASTA\n", stderr);
        return 2;
    }
    try {
        const std::unique_ptr<BaseHost> base = BaseHost::abre(EnderecoBase{aplicacao.arguments().at(1), {}});
        const BancoDados& banco = base->banco();
        Consulta ultimo(banco, kSqlUltimo);
        ultimo.executa();
        qint64 i = ultimo.proxima() ? ultimo.valor(QStringLiteral("ULTIMO")).toLongLong() : 0;
        for (;;) {
            ++i;
            Transacao transacao(banco);
            for (const QString& sql : {kSqlPedido, kSqlChave, kSqlHistorico})
                Consulta::executa(banco, sql, {{QStringLiteral(":I"), i}});
            transacao.confirma();
            std::printf("%lld\n", static_cast<long long>(i));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERRO: %s\n", e.what());
        return 1;
    }
}
