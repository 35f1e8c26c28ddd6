/*
 * Gives googletest printers for QString, QStringList and TXMLCadastro, so a failed EXPECT shows
 * readable values instead of raw bytes. The strings print in quotes, lists print as " | "-joined
 * brackets, and a cadastro prints as its fields in a fixed order followed by the start of its XML.
 */
#pragma once

// How the registry tests print what they compare, so that a failure shows both values.

#include "registry/LeituraCadastro.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *os) {
    *os << '"' << texto.toStdString() << '"';
}
inline void PrintTo(const QStringList &textos, std::ostream *os) {
    *os << '[' << textos.join(QStringLiteral(" | ")).toStdString() << ']';
}
// The fields print in declaration order, joined by " | ". Only the first 200 characters of the XML
// are shown, to keep long replies short.
inline void PrintTo(const TXMLCadastro &r, std::ostream *os) {
    const QStringList campos{r.SituacaoRetorno,
                             r.MotivoRetorno,
                             r.SituacaoCadastro,
                             r.Nome,
                             r.Fantasia,
                             r.CNPJ,
                             r.IE,
                             r.Endereco,
                             r.Numero,
                             r.Bairro,
                             r.Cidade,
                             r.CEP,
                             r.UF,
                             r.RegimeApuracao,
                             r.CNAE};
    *os << '{' << campos.join(QStringLiteral(" | ")).toStdString()
        << "} XML=" << r.XML.left(200).toStdString();
}
