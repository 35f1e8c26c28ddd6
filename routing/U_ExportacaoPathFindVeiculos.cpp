#include "routing/U_ExportacaoPathFindVeiculos.h"

#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"

const QString kSqlRemessaVeiculo = QStringLiteral(R"(
SELECT REPLACE(E.NUMERO_PLACA, ' ', '') AS NUMERO_PLACA,
       E.CODIGO_EQUIPAMENTO AS CODIGO,
       CASE WHEN E.ATIVO_INATIVO = 'A' THEN '000' ELSE '001' END AS SITUACAO,
       E.CAPACIDADE_CARGA,
       E.CAPACIDADE_M3
  FROM ZERIX_FRO.EQUIPAMENTO E
 WHERE E.ATIVO_INATIVO = 'A'
   AND E.CODIGO_EQUIPAMENTO IN (SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = 2)
 ORDER BY NUMERO_PLACA, CODIGO
)");

namespace {

// Capacities in hundredths: two decimals with the decimal character removed (12000 → 1200000).
QString centesimos(const Registro& veiculo, const QString& coluna, int largura) {
    return FormataCampo(NumeroMascara(veiculo.value(coluna), 2, QLatin1Char(',')).remove(QLatin1Char(',')),
                        QLatin1Char('N'), largura);
}

QString campo(const Registro& veiculo, const QString& coluna, QChar tipo, int largura) {
    return FormataCampo(TextoValor(veiculo.value(coluna)), tipo, largura);
}

QString zeros(int largura) {
    return FormataCampo(Espacos(largura), QLatin1Char('N'), largura);
}

} // namespace

QString LinhaVeiculo(const Registro& veiculo) {
    return campo(veiculo, QStringLiteral("NUMERO_PLACA"), QLatin1Char('A'), 20) +
           campo(veiculo, QStringLiteral("CODIGO"), QLatin1Char('N'), 15) +
           campo(veiculo, QStringLiteral("SITUACAO"), QLatin1Char('N'), 3) +
           centesimos(veiculo, QStringLiteral("CAPACIDADE_CARGA"), 9) + zeros(4) + zeros(3) + zeros(7) +
           centesimos(veiculo, QStringLiteral("CAPACIDADE_M3"), 10);
}

ArquivoRemessa GravaRemessaVeiculo(const BancoDados& banco, const QString& pasta, Progresso& progresso,
                                   Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("veículos"), progresso, interacao, [&] {
        const QList<Registro> veiculos = LeRegistros(banco, kSqlRemessaVeiculo);
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::veiculo));
        EscreveRegistros(arquivo, progresso, interacao, veiculos, acoes::veiculo, LinhaVeiculo);
        arquivo.conclui();
        progresso.termina();
        interacao.informacao(kArquivoGerado);
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}
