/*
 * Builds the SQL text that differs between SQLite and PostgreSQL, each method choosing by tipo_
 * alone. Host functions live in a zerix schema on PostgreSQL and as zerix_-prefixed functions on
 * SQLite. Features SQLite has no counterpart for (roles, row locks, reservations) come back as
 * empty text. mensagemErro and tabelaInexistente read failures back, from SQLSTATE codes on
 * PostgreSQL and from result codes or message text on SQLite.
 */
#include "platform/banco/Dialeto.h"

#include <QStringList>

QString Dialeto::nome() const { return tipo_ == TipoBanco::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }

QString Dialeto::proximoValor(const QString& sequencia) const {
    // PostgreSQL sequence names are lowered, SQLite's raised: nome_seq becomes nextval('nome_seq')
    // or zerix_nextval('NOME_SEQ').
    const QString nome = sequencia.trimmed();
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("nextval('%1')").arg(nome.toLower());
    return QStringLiteral("zerix_nextval('%1')").arg(nome.toUpper());
}

QString Dialeto::dataHoraServidor() const {
    return tipo_ == TipoBanco::PostgreSQL ? QStringLiteral("zerix.sysdate()") : QStringLiteral("zerix_sysdate()");
}

QString Dialeto::usuario() const {
    return tipo_ == TipoBanco::PostgreSQL ? QStringLiteral("zerix.usuario()") : QStringLiteral("zerix_usuario()");
}

QString Dialeto::codigoUsuario() const {
    return tipo_ == TipoBanco::PostgreSQL ? QStringLiteral("zerix.uid()") : QStringLiteral("zerix_uid()");
}

QString Dialeto::rotina(const QString& nomeOracle) const {
    // "ZERIX.PKG_ZERIX.SET_EMPRESA" splits into three parts; PostgreSQL keeps the first as schema,
    // giving zerix.pkg_zerix_set_empresa. A name without a dot is only lowered, on both.
    QStringList partes = nomeOracle.trimmed().toLower().split(QLatin1Char('.'));
    if (tipo_ == TipoBanco::PostgreSQL && partes.size() > 1) {
        const QString dono = partes.takeFirst();
        return dono + QLatin1Char('.') + partes.join(QLatin1Char('_'));
    }
    return partes.join(QLatin1Char('_'));
}

QString Dialeto::chamaProcedimento(const QString& nomeOracle, const QString& argumentos) const {
    // The arguments are pasted in as written, so callers pass placeholders or literals.
    return QStringLiteral("SELECT %1(%2)").arg(rotina(nomeOracle), argumentos);
}

QString Dialeto::truncaData(const QString& expressao) const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("date_trunc('day', %1)").arg(expressao);
    return QStringLiteral("date(%1)").arg(expressao);
}

QString Dialeto::somaDias(const QString& expressao, const QString& dias) const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("(%1 + (%2) * interval '1 day')").arg(expressao, dias);
    // Days are added to the Julian day number, so a fraction moves the time too: adding 0.5 moves
    // twelve hours.
    return QStringLiteral("datetime(julianday(%1) + (%2))").arg(expressao, dias);
}

QString Dialeto::diferencaDias(const QString& a, const QString& b) const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("(extract(epoch from (%1) - (%2)) / 86400.0)").arg(a, b);
    return QStringLiteral("(julianday(%1) - julianday(%2))").arg(a, b);
}

QString Dialeto::divide(const QString& dividendo, const QString& divisor) const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("((%1) / (%2))").arg(dividendo, divisor);
    return QStringLiteral("zerix_divide(%1, %2)").arg(dividendo, divisor);
}

QString Dialeto::somaDecimal(const QString& expressao) const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("SUM(%1)").arg(expressao);
    // Terms 0.1 and 0.2 become 100000000 and 200000000 billionths; their integer sum 300000000
    // divided back gives the double nearest 0.3, where a plain SUM gives 0.30000000000000004.
    // Digits beyond the ninth decimal are rounded away per term.
    return QStringLiteral("(SUM(CAST(ROUND((%1) * 1000000000) AS INTEGER)) / 1000000000.0)").arg(expressao);
}

QString Dialeto::ativaPapel(const QString& papel) const {
    // SQLite has no roles; PostgreSQL checks membership instead of a role password.
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("SET ROLE %1").arg(papel.toLower());
    return {};
}

QString Dialeto::bloqueiaLinhas() const {
    return tipo_ == TipoBanco::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

// pg_try_advisory_lock answers at once, true when the pair was free; the casts fit bound
// parameters to its two-integer form.
QString Dialeto::reservaChave() const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral(
            "SELECT pg_try_advisory_lock(CAST(:CLASSE AS INTEGER), CAST(:CHAVE AS INTEGER))");
    return {};
}

QString Dialeto::liberaChave() const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral("SELECT pg_advisory_unlock(CAST(:CLASSE AS INTEGER), CAST(:CHAVE AS INTEGER))");
    return {};
}

// Every key of the list is tried; the WHERE keeps those refused, so no rows means all were taken.
// Keys that were free stay reserved even when others were refused.
QString Dialeto::reservaChaves() const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral(
                   "SELECT L.VALOR FROM %1 L "
                   "WHERE NOT pg_try_advisory_lock(CAST(:CLASSE AS INTEGER), CAST(L.VALOR AS INTEGER))")
            .arg(listaNumeros(QStringLiteral(":CHAVES")));
    return {};
}

QString Dialeto::liberaChaves() const {
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral(
                   "SELECT pg_advisory_unlock(CAST(:CLASSE AS INTEGER), CAST(L.VALOR AS INTEGER)) FROM %1 L")
            .arg(listaNumeros(QStringLiteral(":CHAVES")));
    return {};
}

QString Dialeto::listaNumeros(const QString& parametro) const {
    // Binding "12,15,3": PostgreSQL splits the text on commas; SQLite wraps it as the JSON array
    // [12,15,3] and json_each yields one row per element.
    if (tipo_ == TipoBanco::PostgreSQL)
        return QStringLiteral(
                   "(SELECT CAST(unnest(string_to_array(CAST(%1 AS TEXT), ',')) AS NUMERIC) AS VALOR)")
            .arg(parametro);
    return QStringLiteral("(SELECT CAST(value AS INTEGER) AS VALOR FROM json_each('[' || %1 || ']'))")
        .arg(parametro);
}

QString Dialeto::iniciaTransacao() const {
    return tipo_ == TipoBanco::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QString();
}

QString Dialeto::mensagemErro(const QString &codigoNativo) const {
    static const QString emUso = QStringLiteral("A base está em uso por outra operação; tente novamente.");
    static const QString somenteLeitura =
        QStringLiteral("A base está somente para leitura; não foi possível gravar nela.");
    static const QString discoCheio =
        QStringLiteral("O disco da base está cheio; não foi possível gravar nela.");
    // Three codes share the busy text, which asks the person to try again; any code not listed
    // gives no message.
    if (tipo_ == TipoBanco::PostgreSQL) {
        // SQLSTATE codes.
        if (codigoNativo == QLatin1String("55P03") || codigoNativo == QLatin1String("40P01") ||
            codigoNativo == QLatin1String("40001"))
            return emUso;
        if (codigoNativo == QLatin1String("25006"))
            return somenteLeitura;
        if (codigoNativo == QLatin1String("53100"))
            return discoCheio;
        if (codigoNativo == QLatin1String("57014"))
            return QStringLiteral(
                "A operação foi cancelada pela base (tempo limite excedido ou pedido de cancelamento).");
        return {};
    }
    // SQLite result codes; the extended ones keep the primary code in their low byte.
    bool ok = false;
    // Extended code 261 gives 261 & 0xFF = 5, so it is treated as busy; a text that is not a
    // number gives no message.
    const int codigo = codigoNativo.toInt(&ok) & 0xFF;
    if (!ok)
        return {};
    switch (codigo) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return emUso;
    case 8: // SQLITE_READONLY
        return somenteLeitura;
    case 13: // SQLITE_FULL
        return discoCheio;
    default:
        return {};
    }
}

bool Dialeto::tabelaInexistente(const QString &codigoNativo, const QString &texto) const {
    // PostgreSQL is judged by code alone, SQLite by its message text alone.
    if (tipo_ == TipoBanco::PostgreSQL)
        return codigoNativo == QLatin1String("42P01") || codigoNativo == QLatin1String("3F000");
    // SQLITE_ERROR is every kind of error; the text tells which.
    return texto.contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}
