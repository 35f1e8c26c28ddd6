#pragma once

// Reading the routing systems' return files: text decoding, lines, fixed-width and separated
// fields, and numbers and dates written with "." whatever the machine's locale. Pure functions:
// bytes in, values out, an ErroLeituraRota for anything the file does not hold as it should.

#include "platform/Erro.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

namespace zerix::rotas {

// A field or line the file does not hold as it should; the text names the line and the field.
class ErroLeituraRota : public Erro {
public:
    using Erro::Erro;
};

// Input that is not a route file of the expected kind at all: its text is shown as information
// and nothing else is said (PathFind's header checks).
class ArquivoRecusado : public Erro {
public:
    using Erro::Erro;
};

// The files come in the workstation's ANSI code page (Windows-1252). A file saved with a UTF-8
// byte-order mark is read as UTF-8 without the mark.
QString decodificaArquivo(const QByteArray& bytes);

// Lines without their ends (CR LF, LF or a lone CR). The line end after the last line does not
// start another line; an empty file has no lines.
QList<QStringView> divideLinhas(QStringView texto);

// A line of blanks (or nothing) carries nothing: the importers skip it.
bool linhaEmBranco(QStringView linha);

// A NUL character cannot be stored as text: a line holding one is not a routing file's line.
void exigeTexto(QStringView linha, int numeroLinha);

// Characters from column `inicio` to `fim` (1-based, inclusive); what lies beyond the line's end
// is missing (shorter or empty result). Not trimmed.
QStringView colunas(QStringView linha, int inicio, int fim);
// From column `inicio` to the end of the line.
QStringView colunasAteFim(QStringView linha, int inicio);

// Blanks (and tabs) around a field removed.
QString apara(QStringView campo);

// A number with "." as decimal separator: optional sign, digits, optional fraction, optional
// exponent. Raises ErroLeituraRota naming the line and the field when it is empty or malformed.
double lerNumero(QStringView campo, int numeroLinha, const QString& nomeCampo);
// A number that must be an integer (keys such as order and customer numbers), |n| < 2^53.
qint64 lerInteiro(QStringView campo, int numeroLinha, const QString& nomeCampo);
// A calendar date written as year-month-day with "-" between the three integer parts.
QDate lerDataAnoMesDia(QStringView campo, int numeroLinha, const QString& nomeCampo);

// The number syntax alone (no line context): nullopt for anything malformed.
std::optional<double> numeroPonto(QStringView texto);

} // namespace zerix::rotas
