#pragma once

#include "platform/banco/Dialeto.h"

#include <QList>
#include <QString>

// The changes that take a base made by an older Zerix to the schema of this one, in place: each
// step leads from one version to the next with the same change the schema files carry, written
// for each database. A base older than the first step is not upgraded.
struct PassoAtualizacaoEsquema {
    int deVersao = 0; // the step leads to deVersao + 1
    QString sqlite;
    QString postgres;
    const QString& script(TipoBanco tipo) const { return tipo == TipoBanco::PostgreSQL ? postgres : sqlite; }
};

const QList<PassoAtualizacaoEsquema>& PassosAtualizacaoEsquema();

// The script that takes a base from `versao` to `versaoFinal` and records the new version; empty
// when no step starts at `versao`. The version row is written first, so that a second workstation
// upgrading the same base at the same moment waits for the first one and then fails harmlessly.
QString ScriptAtualizacaoEsquema(TipoBanco tipo, int versao, int versaoFinal);
