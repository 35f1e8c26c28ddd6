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

private:
    TipoBanco tipo_;
};
