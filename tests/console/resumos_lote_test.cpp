// The summary lines and the relative period of the batch commands: the texts a script reads at the
// end of each action, and --dias. No database.
#include "console/LoteCarga.h"
#include "console/LoteRemessa.h"
#include "console/LoteRetorno.h"
#include "console/LoteViagem.h"
#include "console/PeriodoLote.h"

#include <gtest/gtest.h>

#include <optional>

// Found by argument lookup for QString, so that a failure prints both texts.
void PrintTo(const QString& texto, std::ostream* os);
void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// The reference day is fixed so each expected start is a plain subtraction: "30" gives 2026-11-17,
// " 7 " with surrounding spaces is still accepted and gives 2026-12-10, and "366" crosses into the
// previous year at 2025-12-16.
TEST(PeriodoLote, DiasContaParaTrasAPartirDeHojeEUsoErradoDizPorque) {
    const QDate hoje(2026, 12, 17);
    struct Caso {
        std::optional<QString> dias;
        // Whether --de/--ate were also given; together with --dias this is an error, but without
        // --dias it yields neither a period nor an error.
        bool temDatas;
        std::optional<QDate> inicial; // empty: no period from --dias
        // Exact expected error text, empty when the call must succeed; rejected values are echoed
        // after the colon, so an empty --dias ends the message with ": ".
        const char* erro;
    };
    // 36500 is the largest count accepted and 36501 the first rejected; negative, non-numeric and
    // empty texts fail with the same range message.
    const QList<Caso> casos{
        {std::nullopt, false, std::nullopt, ""},
        {std::nullopt, true, std::nullopt, ""},
        {QStringLiteral("0"), false, hoje, ""},
        {QStringLiteral("30"), false, QDate(2026, 11, 17), ""},
        {QStringLiteral(" 7 "), false, QDate(2026, 12, 10), ""},
        {QStringLiteral("366"), false, QDate(2025, 12, 16), ""},
        {QStringLiteral("36500"), false, hoje.addDays(-36500), ""},
        {QStringLiteral("36501"), false, std::nullopt,
         "--dias espera um número de dias entre 0 e 36500: 36501"},
        {QStringLiteral("-1"), false, std::nullopt, "--dias espera um número de dias entre 0 e 36500: -1"},
        {QStringLiteral("trinta"), false, std::nullopt,
         "--dias espera um número de dias entre 0 e 36500: trinta"},
        {QString(), false, std::nullopt, "--dias espera um número de dias entre 0 e 36500: "},
        {QStringLiteral("30"), true, std::nullopt, "Use --dias ou --de e --ate, não os dois."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dias.value_or(QStringLiteral("<sem --dias>")).toStdString());
        // Seeded with a non-empty text so the comparison below shows that PeriodoDosDias
        // overwrites erro, leaving it empty on success instead of untouched.
        QString erro = QStringLiteral("anterior");
        const std::optional<PeriodoDias> periodo = PeriodoDosDias(caso.dias, caso.temDatas, hoje, erro);
        EXPECT_EQ(erro, QString::fromUtf8(caso.erro));
        // An ASSERT here ends the whole test when presence differs, before *caso.inicial could be
        // read from an empty optional.
        ASSERT_EQ(periodo.has_value(), caso.inicial.has_value());
        if (periodo) {
            EXPECT_EQ(periodo->inicial, *caso.inicial);
            // Whatever the count, the expected period always ends on the reference day itself.
            EXPECT_EQ(periodo->final, hoje);
        }
    }
}

TEST(ResumosLote, CadaAcaoTerminaDizendoOQueFez) {
    struct Caso {
        QString obtido;
        const char* esperado;
    };
    using zerix::crossdocking::AlteracaoCrossDocking;
    // The two romaneio numbers 27 and 28 give both "2 rotas" and the range "romaneios 27–28",
    // while the order count comes from pedidos, not from the romaneio list.
    ResumoRetornoRavex rotas;
    rotas.importacao.romaneios = {27, 28};
    rotas.importacao.pedidos = 4;
    rotas.recusados = 1;
    // With no romaneios only the refusals are reported, and a default summary falls back to
    // "nenhuma rota nova".
    ResumoRetornoRavex soRecusados;
    soRecusados.recusados = 2;
    // Words follow each count, so 1 is singular and 0 plural; the second count is a total, so
    // (3,5) reports 5−3=2 not sent and (1,1) drops the "não" part; vehicles take sent, already
    // there and total, so (2,1,4) leaves 4−2−1=1 not sent.
    const QList<Caso> casos{
        {TextoResumoEnvioPedidos(3, 5), "3 pedidos enviados ao monitoramento, 2 pedidos não"},
        {TextoResumoEnvioPedidos(1, 1), "1 pedido enviado ao monitoramento"},
        {TextoResumoEnvioPedidos(0, 1), "0 pedidos enviados ao monitoramento, 1 pedido não"},
        {TextoResumoRetornoRavex(rotas), "2 rotas, 4 pedidos, romaneios 27–28, 1 pedido recusado"},
        {TextoResumoRetornoRavex(soRecusados), "2 pedidos recusados"},
        {TextoResumoRetornoRavex({}), "nenhuma rota nova"},
        {TextoResumoViagem(QStringLiteral("envia"), 27, true, true),
         "viagem envia do romaneio 27: operação concluída"},
        {TextoResumoViagem(QStringLiteral("cancela"), 5, true, false),
         "viagem cancela do romaneio 5: operação não concluída"},
        {TextoResumoViagem(QStringLiteral("resolve"), 27, false, true),
         "viagem resolve do romaneio 27: nenhuma operação executada na situação atual do romaneio"},
        {TextoResumoCrossDocking(27, true, AlteracaoCrossDocking::Alterada),
         "cross docking do romaneio 27 marcado"},
        {TextoResumoCrossDocking(27, false, AlteracaoCrossDocking::JaEstava),
         "cross docking do romaneio 27 já estava desmarcado: nada foi alterado"},
        {TextoResumoEnvioVeiculos(2, 1, 4),
         "2 veículos enviados ao monitoramento, 1 veículo já estava, 1 veículo não"},
        {TextoResumoEnvioVeiculos(1, 2, 3), "1 veículo enviado ao monitoramento, 2 veículos já estavam"},
        {TextoResumoEnvioVeiculos(0, 0, 0), "0 veículos enviados ao monitoramento"},
        {kAvisoNadaAGerar.arg(QStringLiteral("pendentes")),
         "Nenhum pedido na lista de pendentes do período: nada a gerar."},
    };
    // fromUtf8 is needed because the expected literals hold accented letters and the en dash.
    for (const Caso& caso : casos)
        EXPECT_EQ(caso.obtido, QString::fromUtf8(caso.esperado));
}

} // namespace
