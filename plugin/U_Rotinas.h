#pragma once

#include "platform/banco/BancoDados.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

// Shared routines of the plug-in. Each runs one statement on a temporary query of the session.

// Date and time of the database server: every time that is stored or compared comes from here.
QDateTime DataHoraServidor(const BancoDados& Data_Base);
// Company the host's session works for.
int EmpresaSessao(const BancoDados& Data_Base);
QString UsuarioBanco(const BancoDados& Data_Base);
int CodigoUsuarioBanco(const BancoDados& Data_Base);
// Company name in upper case; "<Todas>" for 0 or less; empty when it does not exist.
QString NomeEmpresa(const BancoDados& Data_Base, double empresa);
// Next value of a sequence named by the program (never by the user). Any failure becomes
// "Sequence NOME não existe!".
double ProximoSequencial(const BancoDados& Data_Base, const QString& sequencia);

// Key lists of ZERIX.CLAUSULA_IN.
void LimpaClausulaIn(const BancoDados& Data_Base, int chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other type raises
// "Tipo de dado inválido!" before touching the database.
void GravaClausulaIn(const BancoDados& Data_Base, int chave, const QVariant& valor);
// Adds whole numbers under the key in one statement, as GravaClausulaIn does one by one.
void GravaClausulaInNumeros(const BancoDados& Data_Base, int chave, const QList<qint64>& numeros);
// The numbers as Dialeto::listaNumeros takes them bound: "12,15,3".
QString TextoListaNumeros(const QList<qint64>& numeros);

// Restriction of a BuscaValorCampo lookup to rows where a column has a value.
struct CondicaoExtra {
    QString coluna;
    QVariant valor;
};
// First column of the first row of "SELECT expressao FROM tabela WHERE coluna = :1"; null when no
// row qualifies. Table, expression and columns are constants of the caller; values are bound.
QVariant BuscaValorCampo(const BancoDados& Data_Base, const QString& tabela, const QString& expressao,
                         const QString& colunaChave, const QVariant& valorChave,
                         const std::optional<CondicaoExtra>& condicao = std::nullopt);

// Replaces every occurrence from left to right without rescanning what was inserted.
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);
