/*
 * Turns the --dias option of a batch command into a period ending on the server's today, and
 * rejects it when --de or --ate is also given or when it is not a whole number of days in range.
 */
#include "console/PeriodoLote.h"

#include "plugin/U_Rotinas.h"

namespace {

// A hundred years: beyond that the dates have no text.
constexpr int kMaximoDias = 36500;

} // namespace

std::optional<PeriodoDias> PeriodoDosDias(const std::optional<QString>& dias, bool temDatas,
                                          const QDate& hoje, QString& erro) {
    erro.clear();
    if (!dias)
        return std::nullopt;
    if (temDatas) {
        erro = QStringLiteral("Use --dias ou --de e --ate, não os dois.");
        return std::nullopt;
    }
    bool ok = false;
    const int quantidade = dias->trimmed().toInt(&ok);
    if (!ok || quantidade < 0 || quantidade > kMaximoDias) {
        erro = QStringLiteral("--dias espera um número de dias entre 0 e %1: %2").arg(kMaximoDias).arg(*dias);
        return std::nullopt;
    }
    // Both ends are inclusive. For example, --dias 7 runs from today minus 7 days to today, and
    // --dias 0 covers today alone.
    return PeriodoDias{hoje.addDays(-quantidade), hoje};
}

QDate HojeNoServidor(const BancoDados& banco) {
    return DataHoraServidor(banco).date();
}
