#pragma once

// Runs the independent readers (xlrd, libfreexl, openpyxl, LibreOffice) on a written workbook and
// hands back what they saw, parsed from the JSON they print.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <ostream>

// Readable QStrings in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace leitores {

struct Aba {
    QJsonObject json;

    QString nome() const { return json.value(QStringLiteral("nome")).toString(); }
    int linhas() const { return json.value(QStringLiteral("linhas")).toInt(); }
    int colunas() const { return json.value(QStringLiteral("colunas")).toInt(); }
    QJsonArray celulas() const { return json.value(QStringLiteral("celulas")).toArray(); }
    // The cell at (linha, coluna), or an empty object when the reader saw nothing there.
    QJsonObject celula(int linha, int coluna) const;
    qint64 contagem(const QString &tipo) const;
    double soma() const { return json.value(QStringLiteral("soma")).toDouble(); }
};

struct Livro {
    QJsonObject info;
    QList<Aba> abas;
    QStringList nomes() const;
};

// --amostra N: only the first and last N rows are listed (counts and sums cover all).
Livro leComXlrd(const QString &arquivo, int amostra = -1);
Livro leComFreexl(const QString &arquivo, int amostra = -1);
Livro leComOpenpyxl(const QString &arquivo, int amostra = -1);

// EXTSST of an .xls checked against its SST: {"strings", "dsst", "baldes", "erros": [...]}.
QJsonObject verificaExtsst(const QString &arquivo);

bool libreOfficeDisponivel();
// One soffice run for all files; a file LibreOffice could not load throws.
std::map<QString, Livro> leComLibreOffice(const QStringList &arquivos);
// First sheet saved by Calc as CSV, cells as shown: {"linhas": n, "amostra": {"row": [texts]}} with
// the first and last `amostra` rows.
QJsonObject leCsvComLibreOffice(const QString &arquivo, int amostra);

} // namespace leitores
