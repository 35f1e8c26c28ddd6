#pragma once

// The period of a batch command: --de DD/MM/AAAA --ate DD/MM/AAAA, or --dias N for the last N days
// to today (from today minus N days to today, as the console's own period starts), so that a
// daily script needs no date arithmetic of its own.

#include <QDate>
#include <QString>

#include <optional>

class BancoDados;

inline const QString kUsoPeriodo = QStringLiteral("(--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N)");
inline const QString kInformePeriodo =
    QStringLiteral("Informe o período com --de DD/MM/AAAA e --ate DD/MM/AAAA, ou com --dias N.");

struct PeriodoDias {
    QDate inicial;
    QDate final;
};

// The period of --dias (its text, when given) ending today; `temDatas`: --de or --ate was given
// too. Empty when --dias was not given. The error text of a wrong use goes to `erro`.
std::optional<PeriodoDias> PeriodoDosDias(const std::optional<QString>& dias, bool temDatas,
                                          const QDate& hoje, QString& erro);

// Today at the database server, the date every stored time comes from.
QDate HojeNoServidor(const BancoDados& banco);
