/*
 * Defines the single-cell cases and a deterministic mixed grid that the tests write with the
 * project's spreadsheet writer, and checks them against what each independent reader reports as
 * JSON objects. Writing and checking both call casosDeCelula, so case i lands in row i + 1 on both
 * sides. celulaDaGrade depends only on row and column, so gravaGrade, resumoDaGrade and
 * confereLinhaDaGrade each recompute cells rather than share stored ones. confereCelula is where
 * every comparison ends up; it chooses the tolerances and the fields it checks from the reader.
 */
#include "tests/planilha/grades.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using zerix::planilha::Celula;

namespace grades {

namespace {

// An empty exibido or formato leaves that field unchecked, so cases such as 1.0 / 3.0 check only
// the value.
Esperado numero(double v, const QString &exibido = {}, const QString &formato = {}) {
    Esperado e;
    e.tipo = Esperado::Tipo::Numero;
    e.numero = v;
    e.exibidoLibreOffice = exibido;
    e.formato = formato;
    return e;
}

// The text doubles as Calc's expected display, so every text case also checks what LibreOffice
// shows.
Esperado texto(const QString &t) {
    Esperado e;
    e.tipo = Esperado::Tipo::Texto;
    e.texto = t;
    e.exibidoLibreOffice = t;
    return e;
}

// Always sets a number format, so xlrd and openpyxl are checked on the date format too, even when
// exibido is empty.
Esperado data(const QDateTime &dt, bool comHora, const QString &exibido) {
    Esperado e;
    e.tipo = Esperado::Tipo::Data;
    e.dataHora = dt;
    e.comHora = comHora;
    e.formato = comHora ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy");
    e.exibidoLibreOffice = exibido;
    return e;
}

Esperado negrito(Esperado e) {
    e.negrito = true;
    return e;
}

// Builds a string from raw UTF-16 code units, so cases can hold NUL, control characters or a lone
// surrogate that a string literal could not carry.
QString comUnidades(std::initializer_list<char16_t> unidades) {
    QString s;
    for (char16_t u : unidades)
        s.append(QChar(u));
    return s;
}

// Returns an empty string for Vazia, but confereCelula returns before reaching any call for that
// type.
QString nomeDoTipo(Esperado::Tipo tipo) {
    switch (tipo) {
    case Esperado::Tipo::Numero:
        return QStringLiteral("numero");
    case Esperado::Tipo::Texto:
        return QStringLiteral("texto");
    case Esperado::Tipo::Data:
        return QStringLiteral("data");
    case Esperado::Tipo::Vazia:
        break;
    }
    return {};
}

const char *nomeDoLeitor(Leitor leitor) {
    switch (leitor) {
    case Leitor::Xlrd:
        return "xlrd";
    case Leitor::Freexl:
        return "freexl";
    case Leitor::Openpyxl:
        return "openpyxl";
    case Leitor::LibreOffice:
        return "LibreOffice";
    }
    return "";
}

// Each reader reports dates differently. xlrd and openpyxl give a full date and time even for a
// date-only cell. freexl tells "data" from "datahora" and drops the time for a plain date.
// LibreOffice uses ISO text with a "T" separator.
void confereData(const QJsonObject &lida, const Esperado &esperado, Leitor leitor) {
    const QString tipo = lida.value(QStringLiteral("tipo")).toString();
    const QString valor = lida.value(QStringLiteral("valor")).toString();
    switch (leitor) {
    case Leitor::Xlrd:
    case Leitor::Openpyxl:
        EXPECT_EQ(tipo, QStringLiteral("data"));
        EXPECT_EQ(valor, esperado.dataHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        break;
    case Leitor::Freexl:
        EXPECT_EQ(tipo, esperado.comHora ? QStringLiteral("datahora") : QStringLiteral("data"));
        // freexl 1.0.6 makes every fourth year a leap year, 2100 included, so its dates drift from
        // March 2100 on (9999-12-31 comes out as 9999-11-01); xlrd and Calc check those.
        if (esperado.dataHora.date() > QDate(2100, 2, 28))
            break;
        EXPECT_EQ(valor, esperado.dataHora.toString(esperado.comHora ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                     : QStringLiteral("yyyy-MM-dd")));
        break;
    case Leitor::LibreOffice:
        EXPECT_EQ(tipo, QStringLiteral("data"));
        EXPECT_EQ(valor, esperado.dataHora.toString(esperado.comHora ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                                     : QStringLiteral("yyyy-MM-dd")));
        break;
    }
}

} // namespace

QList<CasoCelula> casosDeCelula() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinito = std::numeric_limits<double>::infinity();
    // Midnight on 2024-03-15, which is how a date-only cell reads back as a date and time.
    const QDateTime meioDia(QDate(2024, 3, 15), QTime(0, 0));
    // Esperado{} means the reader must report no cell at all. The three integers around 2^29
    // (536870912) probe both sides of that boundary. -0.0 is expected as 0.0, which EXPECT_EQ
    // treats as equal, and Calc must show "0". Dates before 1900-03-01 are expected back as
    // dd/MM/yyyy text, and a UTC time keeps its wall-clock value.
    return {
        {"inteiro", Celula::numero(42), numero(42, "42")},
        {"negativo", Celula::numero(-7), numero(-7, "-7")},
        {"centesimos", Celula::numero(12.34), numero(12.34, "12.34")},
        {"fracao binaria", Celula::numero(0.25), numero(0.25, "0.25")},
        {"dizima", Celula::numero(1.0 / 3.0), numero(1.0 / 3.0)},
        {"maior inteiro compacto", Celula::numero(536870911), numero(536870911, "536870911")},
        {"primeiro inteiro nao compacto", Celula::numero(536870912), numero(536870912, "536870912")},
        {"menor inteiro compacto", Celula::numero(-536870912), numero(-536870912, "-536870912")},
        {"grande", Celula::numero(1e15), numero(1e15)},
        {"milhoes com centavos", Celula::numero(1234567.89), numero(1234567.89, "1234567.89")},
        {"centesimos negativos", Celula::numero(-0.07), numero(-0.07, "-0.07")},
        {"zero negativo", Celula::numero(-0.0), numero(0.0, "0")},
        {"formato de milhar", Celula::numero(1234.5, "#,##0.00"), numero(1234.5, {}, "#,##0.00")},
        {"numero em negrito", Celula::numero(7).emNegrito(), negrito(numero(7, "7"))},
        {"NaN fica vazio", Celula::numero(nan), Esperado{}},
        {"infinito fica vazio", Celula::numero(-infinito), Esperado{}},
        {"acentos", Celula::texto("ação São José MÜLLER"), texto("ação São José MÜLLER")},
        {"cp1252 fora do latin-1", Celula::texto("€ 10,00 – “aspas” —"), texto("€ 10,00 – “aspas” —")},
        {"fora do BMP", Celula::texto("日本語 😀"), texto("日本語 😀")},
        {"quebra de linha", Celula::texto("linha 1\nlinha 2"), texto("linha 1\nlinha 2")},
        {"controles removidos", Celula::texto(comUnidades({u'a', 0x0000, u'b', 0x0001, u'c'})), texto("abc")},
        {"surrogate solto", Celula::texto(comUnidades({u'x', 0xD83D, u'y'})), texto("x\uFFFDy")},
        {"texto vazio fica vazio", Celula::texto(QString()), Esperado{}},
        {"texto so com controle fica vazio", Celula::texto(comUnidades({0x0007})), Esperado{}},
        {"data", Celula::data(QDate(2024, 3, 15)), data(meioDia, false, "15/03/2024")},
        {"primeira data segura", Celula::data(QDate(1900, 3, 1)),
         data(QDateTime(QDate(1900, 3, 1), QTime(0, 0)), false, "01/03/1900")},
        {"ultima data do Excel", Celula::data(QDate(9999, 12, 31)),
         data(QDateTime(QDate(9999, 12, 31), QTime(0, 0)), false, "31/12/9999")},
        {"data e hora", Celula::dataHora(QDateTime(QDate(2024, 3, 15), QTime(18, 30, 5))),
         data(QDateTime(QDate(2024, 3, 15), QTime(18, 30, 5)), true, "15/03/2024 18:30:05")},
        {"data e hora em UTC mantem o relogio",
         Celula::dataHora(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)),
         data(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), true, "02/01/2024 03:04:05")},
        {"data e hora anterior a 1900-03-01 vira texto",
         Celula::dataHora(QDateTime(QDate(1900, 2, 28), QTime(23, 59, 58))), texto("28/02/1900 23:59:58")},
        {"data anterior a 1900-03-01 vira texto", Celula::data(QDate(1899, 12, 31)), texto("31/12/1899")},
        {"data invalida fica vazia", Celula::data(QDate()), Esperado{}},
        {"celula vazia", Celula(), Esperado{}},
    };
}

// Row 0 holds the bold headers, and each case row fills only columns A and B, so column C stays
// empty. confereGradeDeCasos checks that. conclui is called after the last row.
void gravaGradeDeCasos(const QString &caminho) {
    auto escritor = zerix::planilha::criaEscritorPlanilha(caminho);
    escritor->novaAba(kAbaCasos, kLargurasCasos);
    QList<Celula> cabecalho;
    for (const QString &titulo : kCabecalhosCasos)
        cabecalho.append(Celula::texto(titulo).emNegrito());
    escritor->escreveLinha(cabecalho);
    for (const CasoCelula &caso : casosDeCelula())
        escritor->escreveLinha({Celula::texto(caso.nome), caso.celula});
    escritor->conclui();
}

// The checks differ by reader: number formats only for xlrd and openpyxl, displayed text only for
// LibreOffice, bold for all but freexl. Because negrito defaults to false, a cell reported as bold
// when it should not be also fails.
void confereCelula(const QJsonObject &lida, const Esperado &esperado, Leitor leitor) {
    SCOPED_TRACE(nomeDoLeitor(leitor));
    // An empty object means the reader listed no cell at that position. On failure the JSON found
    // there is printed.
    if (esperado.tipo == Esperado::Tipo::Vazia) {
        EXPECT_TRUE(lida.isEmpty()) << QJsonDocument(lida).toJson().toStdString();
        return;
    }
    // ASSERT_FALSE returns from this function only; the caller goes on to the next cell.
    ASSERT_FALSE(lida.isEmpty()) << "célula não encontrada";
    const QString tipo = lida.value(QStringLiteral("tipo")).toString();
    switch (esperado.tipo) {
    case Esperado::Tipo::Numero:
        EXPECT_EQ(tipo, nomeDoTipo(esperado.tipo));
        // The tolerance is relative. For 1.0 / 3.0 it is about 3.3e-15 here and 3.3e-16 below. An
        // expected value of 0 gives a tolerance of 0, so zero must match exactly.
        if (leitor == Leitor::LibreOffice) { // Calc's flat ODF keeps 15 significant digits
            EXPECT_NEAR(lida.value(QStringLiteral("valor")).toDouble(), esperado.numero,
                        std::fabs(esperado.numero) * 1e-14);
        } else if (leitor == Leitor::Openpyxl) { // libxlsxwriter writes 16 significant digits
            EXPECT_NEAR(lida.value(QStringLiteral("valor")).toDouble(), esperado.numero,
                        std::fabs(esperado.numero) * 1e-15);
        } else {
            // xlrd and freexl must return the exact double. The freexl reader prints 17
            // significant digits, so the value round-trips.
            EXPECT_EQ(lida.value(QStringLiteral("valor")).toDouble(), esperado.numero);
        }
        break;
    case Esperado::Tipo::Texto:
        EXPECT_EQ(tipo, nomeDoTipo(esperado.tipo));
        EXPECT_EQ(lida.value(QStringLiteral("valor")).toString(), esperado.texto);
        break;
    case Esperado::Tipo::Data:
        confereData(lida, esperado, leitor);
        break;
    case Esperado::Tipo::Vazia:
        break;
    }
    if ((leitor == Leitor::Xlrd || leitor == Leitor::Openpyxl) && !esperado.formato.isEmpty()) {
        EXPECT_EQ(lida.value(QStringLiteral("formato")).toString(), esperado.formato);
    }
    if (leitor == Leitor::LibreOffice && !esperado.exibidoLibreOffice.isEmpty()) {
        EXPECT_EQ(lida.value(QStringLiteral("exibido")).toString(), esperado.exibidoLibreOffice);
    }
    if (leitor != Leitor::Freexl) { // freexl does not report fonts
        EXPECT_EQ(lida.value(QStringLiteral("negrito")).toBool(), esperado.negrito);
    }
}

// Column count must be 3 even though data fills only two columns, because the third header sets
// the width. LibreOffice's dimensions are not compared.
void confereGradeDeCasos(const leitores::Livro &livro, Leitor leitor) {
    ASSERT_EQ(livro.nomes(), QStringList{kAbaCasos});
    const leitores::Aba &aba = livro.abas.at(0);
    const QList<CasoCelula> casos = casosDeCelula();
    if (leitor != Leitor::LibreOffice) {
        // The + 1 accounts for the header row.
        EXPECT_EQ(aba.linhas(), casos.size() + 1);
        EXPECT_EQ(aba.colunas(), kCabecalhosCasos.size());
    }
    for (int c = 0; c < kCabecalhosCasos.size(); ++c) {
        SCOPED_TRACE(kCabecalhosCasos.at(c).toStdString());
        // Headers are written bold, so the expectation is bold as well.
        Esperado cabecalho = texto(kCabecalhosCasos.at(c));
        cabecalho.negrito = true;
        confereCelula(aba.celula(0, c), cabecalho, leitor);
    }
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos.at(i).nome.toStdString());
        confereCelula(aba.celula(i + 1, 0), texto(casos.at(i).nome), leitor);
        confereCelula(aba.celula(i + 1, 1), casos.at(i).esperado, leitor);
        // Column C of every case row must be absent in every reader.
        EXPECT_TRUE(aba.celula(i + 1, 2).isEmpty());
    }
}

// ---- mixed grid -----------------------------------------------------------------------------

namespace {

// The order of the enumerators matters, because tipoDaColuna casts coluna % 5 directly: 0 Inteiro,
// 1 Fracao, 2 TextoRepetido, 3 Data, 4 TextoUnico.
enum class TipoColuna { Inteiro, Fracao, TextoRepetido, Data, TextoUnico };

TipoColuna tipoDaColuna(int coluna) {
    // Half as many date columns as the others: freexl converts each date serial day by day, and
    // 260,000 dates alone would cost it seconds.
    if (coluna % 10 == 8)
        return TipoColuna::Inteiro;
    // Example: column 13 gives 13 % 10 = 3, then 13 % 5 = 3, so Data. Column 8 would also give
    // Data, but the branch above makes it Inteiro.
    return static_cast<TipoColuna>(coluna % 5);
}

const QDate kDataBase(2000, 1, 1);

} // namespace

// Row 0 gives bold headers. For row 3: column 0 gives 300, column 1 gives 3 + 0.125 + 1/3, column
// 2 gives "Cliente São João 3". Dates repeat every 9,000 rows, all within 8,999 days of
// 2000-01-01, which keeps them well before the year 2100.
Celula celulaDaGrade(int linha, int coluna) {
    if (linha == 0)
        return Celula::texto(QStringLiteral("Coluna %1 ção").arg(coluna)).emNegrito();
    switch (tipoDaColuna(coluna)) {
    case TipoColuna::Inteiro:
        return Celula::numero(linha * 100.0 + coluna);
    case TipoColuna::Fracao:
        return Celula::numero(linha + coluna / 8.0 + 1.0 / 3.0);
    case TipoColuna::TextoRepetido:
        return Celula::texto(QStringLiteral("Cliente São João %1").arg(linha % 1000));
    case TipoColuna::Data:
        return Celula::data(kDataBase.addDays(linha % 9000));
    case TipoColuna::TextoUnico:
        return Celula::texto(QStringLiteral("Pedido %1 ação").arg(linha));
    }
    // Only reached if the enumeration gains a value the switch does not handle.
    return Celula();
}

// All columns get width 14. One row list is reused and every slot is overwritten on each row.
// conclui is not called here, so the caller finishes the file.
void gravaGrade(zerix::planilha::EscritorPlanilha &escritor, const QString &aba, int linhas, int colunas) {
    escritor.novaAba(aba, QList<double>(colunas, 14.0));
    QList<Celula> linha(colunas);
    for (int l = 0; l < linhas; ++l) {
        for (int c = 0; c < colunas; ++c)
            linha[c] = celulaDaGrade(l, c);
        escritor.escreveLinha(linha);
    }
}

// Walks the cells in the same row-then-column order that the freexl reader uses for its sum.
// Header cells count as texts, and any cell neither number nor text counts as a date.
ResumoGrade resumoDaGrade(int linhas, int colunas) {
    ResumoGrade resumo;
    for (int l = 0; l < linhas; ++l) {
        for (int c = 0; c < colunas; ++c) {
            const Celula celula = celulaDaGrade(l, c);
            if (celula.tipo() == Celula::Tipo::Numero) {
                ++resumo.numeros;
                resumo.soma += celula.valorNumero();
            } else if (celula.tipo() == Celula::Tipo::Texto) {
                ++resumo.textos;
            } else {
                ++resumo.datas;
            }
        }
    }
    return resumo;
}

// Numbers carry no display or format, so only value and bold are checked. Texts carry bold, which
// is true only in row 0. Dates are expected at midnight with no Calc display, but with the
// dd/mm/yyyy format.
void confereLinhaDaGrade(const leitores::Aba &aba, int linha, int colunas, Leitor leitor) {
    SCOPED_TRACE("linha " + std::to_string(linha));
    for (int c = 0; c < colunas; ++c) {
        SCOPED_TRACE("coluna " + std::to_string(c));
        const Celula celula = celulaDaGrade(linha, c);
        Esperado esperado;
        switch (celula.tipo()) {
        case Celula::Tipo::Numero:
            esperado = numero(celula.valorNumero());
            break;
        case Celula::Tipo::Texto:
            esperado = texto(celula.valorTexto());
            esperado.negrito = celula.negrito();
            break;
        default:
            esperado = data(QDateTime(celula.valorData(), QTime(0, 0)), false, {});
            break;
        }
        confereCelula(aba.celula(linha, c), esperado, leitor);
    }
}

} // namespace grades
