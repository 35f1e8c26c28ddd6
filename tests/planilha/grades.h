#pragma once

// Workbooks the tests write, with what an independent reader must find in them.

#include "platform/planilha/planilha.h"
#include "tests/planilha/leitores.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace grades {

enum class Leitor { Xlrd, Freexl, Openpyxl, LibreOffice };

struct Esperado {
    enum class Tipo { Vazia, Numero, Texto, Data };
    Tipo tipo = Tipo::Vazia;
    double numero = 0.0;
    QString texto;
    QDateTime dataHora;
    bool comHora = false;
    QString formato;            // number format xlrd and openpyxl must report; empty: not checked
    QString exibidoLibreOffice; // text Calc shows; empty: not checked
    bool negrito = false;
};

struct CasoCelula {
    QString nome;
    zerix::planilha::Celula celula;
    Esperado esperado;
};

// One case per row from row 1 on: column A names the case, column B holds its cell. Row 0 holds the
// bold headers.
QList<CasoCelula> casosDeCelula();
inline const QString kAbaCasos = QStringLiteral("Relatório ção");
inline const QStringList kCabecalhosCasos = {QStringLiteral("Caso"), QStringLiteral("Valor"),
                                             QStringLiteral("Observação")};
// Widths asked for, and what Excel stores for them (1/256 of a character, the 5-pixel padding of a
// 7-pixel digit included).
inline const QList<double> kLargurasCasos = {30, 20, 12.5};
inline const QList<int> kLargurasCasosEmUnidades = {7862, 5302, 3401};

void gravaGradeDeCasos(const QString &caminho);

// Compares one cell as a reader reported it with what was written.
void confereCelula(const QJsonObject &lida, const Esperado &esperado, Leitor leitor);
void confereGradeDeCasos(const leitores::Livro &livro, Leitor leitor);

// Deterministic mixed grid: row 0 bold headers, then integers, fractions, texts repeated every 1,000
// rows, dates and texts unique to the row, in turn across the columns.
zerix::planilha::Celula celulaDaGrade(int linha, int coluna);
void gravaGrade(zerix::planilha::EscritorPlanilha &escritor, const QString &aba, int linhas, int colunas);

struct ResumoGrade {
    qint64 numeros = 0;
    qint64 textos = 0;
    qint64 datas = 0;
    double soma = 0.0;
};
ResumoGrade resumoDaGrade(int linhas, int colunas);
void confereLinhaDaGrade(const leitores::Aba &aba, int linha, int colunas, Leitor leitor);

} // namespace grades
