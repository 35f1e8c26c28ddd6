#pragma once

#include <QString>

enum class TipoBanco { SQLite = 1, PostgreSQL = 2 };

// The only place where SQL text differs between the databases the host runs on.
// Every other statement of the plug-in is written once and runs on both.
//
// Host routines keep their Oracle names at the call site ("ZERIX.PKG_ZERIX.SET_EMPRESA");
// the dialect maps them to the database's own functions: PostgreSQL keeps the owner as schema
// and joins the rest with "_" (zerix.pkg_zerix_set_empresa), SQLite has no schemas for
// functions and joins everything (zerix_pkg_zerix_set_empresa). Procedures are functions that
// return nothing, so every call is a SELECT on both.
class Dialeto {
public:
    explicit Dialeto(TipoBanco tipo = TipoBanco::SQLite) : tipo_(tipo) {}

    TipoBanco tipo() const { return tipo_; }
    QString nome() const;

    // Expression with the next value of a sequence (Oracle: NOME.NEXTVAL).
    QString proximoValor(const QString& sequencia) const;
    // Server date and time, to the second (Oracle: SYSDATE).
    QString dataHoraServidor() const;
    // Name of the connected database user (Oracle: USER) and its numeric id (UID).
    QString usuario() const;
    QString codigoUsuario() const;

    // Name of a host function for use inside an expression.
    QString rotina(const QString& nomeOracle) const;
    // Complete statement calling a host procedure (Oracle: BEGIN NOME(args); END;).
    QString chamaProcedimento(const QString& nomeOracle, const QString& argumentos = {}) const;

    // Date part of a date-time expression (Oracle: TRUNC(data)).
    QString truncaData(const QString& expressao) const;
    // A date-time moved by a number of days (Oracle: data + dias).
    QString somaDias(const QString& expressao, const QString& dias) const;
    // Days between two date-times as a fraction (Oracle: a - b).
    QString diferencaDias(const QString& a, const QString& b) const;
    // Division that fails on a zero divisor, as Oracle's does (SQLite would give NULL).
    QString divide(const QString& dividendo, const QString& divisor) const;
    // Sum of decimal values that is the exact decimal sum (Oracle: SUM over NUMBER). Where numbers
    // are binary fractions, each term is counted in billionths, added as a whole number and divided
    // back, so the total is the binary value nearest the exact sum and rounds as that sum does.
    QString somaDecimal(const QString& expressao) const;

    // Statement that enables the application role after a stand-alone connection; empty when the
    // database has no such step.
    QString ativaPapel(const QString& papel) const;

    // Statement that opens a transaction; empty: the driver's own. SQLite's takes the right to
    // write at once (waiting for it up to the busy time-out), so that a transaction that has read
    // never fails at its first write because another one writes.
    QString iniciaTransacao() const;

    // The user's text for a database failure that is about the base rather than the statement
    // (busy, read-only, disk full, cancelled), from the driver's native error code; empty for
    // any other.
    QString mensagemErro(const QString &codigoNativo) const;

    // Whether a failure says that a table or schema does not exist.
    bool tabelaInexistente(const QString &codigoNativo, const QString &texto) const;

    // Row locks and reservations between sessions. SQLite lets one transaction write at a time
    // over the whole base (a transaction waits for that right as it begins), so it needs neither
    // and these are empty there.
    //
    // Suffix that locks the rows a SELECT reads until the transaction ends (Oracle: FOR UPDATE).
    QString bloqueiaLinhas() const;
    // Statement that reserves the pair (:CLASSE, :CHAVE), two integers, for this session until it
    // is released or the session ends, without waiting: one row, true when it was free.
    QString reservaChave() const;
    // Statement that releases such a reservation.
    QString liberaChave() const;
    // Statement that reserves every key of the list :CHAVES (see listaNumeros) under :CLASSE at
    // once; its rows are the keys that were not free. Empty where reservations are not needed.
    QString reservaChaves() const;
    // Statement that releases every key of the list :CHAVES under :CLASSE.
    QString liberaChaves() const;

    // A table of one column VALOR with the whole numbers of a bound list parameter, written as
    // their decimal digits joined by commas ("12,15,3"): a set-based statement takes thousands
    // of keys in one round trip. For use after FROM or IN, with an alias.
    QString listaNumeros(const QString& parametro) const;

private:
    TipoBanco tipo_;
};
