// Reading a query's rows: a row that fails while the rows are read (a division by zero in the
// second row) raises the database's error; it must not look like the end of a shorter result.
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "tests/comum/BaseTeste.h"

namespace {

class ConsultaLeituraTeste : public TesteComBase {};

TEST_P(ConsultaLeituraTeste, ErroNumaLinhaDoMeioNaoPareceOFimDoResultado) {
    const QString sql =
        QStringLiteral("SELECT N, %1 INVERSO FROM (SELECT 1 N, 1 X UNION ALL SELECT 2 N, 0 X) T")
            .arg(banco().dialeto().divide(QStringLiteral("1"), QStringLiteral("T.X")));
    int lidas = 0;
    QString erro;
    try {
        Consulta consulta(banco(), sql);
        consulta.executa();
        while (consulta.proxima())
            ++lidas;
    } catch (const ErroBanco& e) {
        erro = e.mensagem();
    }
    EXPECT_FALSE(erro.isEmpty()) << "a leitura terminou sem erro depois de " << lidas << " linha(s)";
    EXPECT_LE(lidas, 1);
}

TEST_P(ConsultaLeituraTeste, FimDoResultadoSemErroDevolveTodasAsLinhas) {
    Consulta consulta(banco(), QStringLiteral("SELECT 1 N UNION ALL SELECT 2 N"));
    consulta.executa();
    int soma = 0;
    while (consulta.proxima())
        soma += consulta.valor(0).toInt();
    EXPECT_EQ(soma, 3);
}

ZERIX_EM_TODOS_OS_BANCOS(ConsultaLeituraTeste);

} // namespace
