/*
 * Writes the vehicle file. The query reads the active vehicles under key 2, with spaces removed
 * from the plate, ordered by plate and code. LinhaVeiculo lays each row into one line of
 * 20+15+3+9+4+3+7+10 = 71 characters. The file is then written, concluded and announced to the
 * user.
 */
#include "routing/U_ExportacaoPathFindVeiculos.h"

#include "platform/interacao/Interacao.h"
#include "routing/TextoRemessa.h"

// The filter keeps only ATIVO_INATIVO = 'A', so SITUACAO is always '000' in this file. ORDER BY
// uses the plate after its spaces are removed.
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
void centesimos(LinhaArquivo& linha, const Registro& veiculo, const QString& coluna, int largura) {
    linha.campo(NumeroMascara(veiculo.value(coluna), 2, QLatin1Char(',')).remove(QLatin1Char(',')),
                QLatin1Char('N'), largura);
}

// Any value, number or text, goes through TextoValor and is fitted to the width with the given
// field type.
void campo(LinhaArquivo& linha, const Registro& veiculo, const QString& coluna, QChar tipo, int largura) {
    linha.campo(TextoValor(veiculo.value(coluna)), tipo, largura);
}

} // namespace

void LinhaVeiculo(const Registro& veiculo, LinhaArquivo& linha) {
    const QChar n = QLatin1Char('N');
    campo(linha, veiculo, QStringLiteral("NUMERO_PLACA"), QLatin1Char('A'), 20);
    campo(linha, veiculo, QStringLiteral("CODIGO"), n, 15);
    campo(linha, veiculo, QStringLiteral("SITUACAO"), n, 3);
    centesimos(linha, veiculo, QStringLiteral("CAPACIDADE_CARGA"), 9);
    // Three numeric fills, of 4, 3 and 7 characters, separate the load capacity from the volume
    // capacity.
    linha.enchimento(n, 4).enchimento(n, 3).enchimento(n, 7);
    centesimos(linha, veiculo, QStringLiteral("CAPACIDADE_M3"), 10);
}

ArquivoRemessa GravaRemessaVeiculo(const BancoDados& banco, const QString& pasta, Progresso& progresso,
                                   Interacao& interacao) {
    return ExecutaEscritor(QStringLiteral("veículos"), progresso, interacao, [&] {
        const LinhasArquivo linhas = FormataLinhas(banco, kSqlRemessaVeiculo, {}, LinhaVeiculo);
        ArquivoTextoRemessa arquivo(NomeArquivoRemessa(banco, pasta, prefixos::veiculo));
        EscreveLinhas(arquivo, progresso, interacao, linhas, acoes::veiculo);
        arquivo.conclui();
        progresso.termina();
        // Unlike the fixed-width product writer, this writer shows the message on every run.
        interacao.informacao(kArquivoGerado);
        return ArquivoRemessa{true, arquivo.nome(), {}};
    });
}
