// The route-file readers alone: numbers, dates, lines and columns, the two PathFind layouts and the
// Roadnet fields, and a few thousand random and mutated files that must end in records or in a
// reading error, never in anything else.
#include "routing/ArquivoPathFind.h"
#include "routing/ArquivoRoadnet.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace zerix::rotas;

// Lets googletest print a QString in failure and trace messages as quoted text.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

QByteArray fixture(const QString& nome) {
    // Fixtures are read from tests/importacao/arquivos under the source root named by ZERIX_FONTE;
    // a file that cannot be opened throws, which googletest reports as a failure of the calling
    // test.
    QFile arquivo(QDir(qEnvironmentVariable("ZERIX_FONTE")).filePath(QStringLiteral("tests/importacao/arquivos/") + nome));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture ausente: " + nome.toStdString());
    return arquivo.readAll();
}

// One number text and what numeroPonto must give for it: a value, or nullopt for a refusal.
struct CasoNumero {
    const char* texto;
    std::optional<double> esperado;
};

TEST(NumeroPonto, AcceptsPointDecimalsAndRefusesEverythingElse) {
    // Accepted: an optional sign, digits on either side of the point, and an exponent with digits.
    // Refused: empty or blank text, a comma, a second point or sign, a bare exponent, inf, nan,
    // hex, inner spaces, a value beyond double's range such as 1e999, and the non-ASCII entry.
    const CasoNumero casos[] = {
        {"0", 0},         {"42", 42},        {"-2.5", -2.5},    {"+3", 3},          {".5", 0.5},
        {"5.", 5},        {"1e3", 1000},     {"1E-2", 0.01},    {"007", 7},         {"", std::nullopt},
        {" ", std::nullopt}, {"1,5", std::nullopt}, {"1.2.3", std::nullopt}, {"e5", std::nullopt},
        {"1e", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt},
        {"1 2", std::nullopt}, {"--1", std::nullopt}, {"+", std::nullopt}, {".", std::nullopt},
        {"1e999", std::nullopt}, {"\xd9\xa1", std::nullopt} /* Arabic-Indic one */,
    };
    for (const CasoNumero& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const std::optional<double> lido = numeroPonto(QString::fromUtf8(caso.texto));
        // A mismatch in presence fails here; the values are compared only when both sides hold
        // one.
        EXPECT_EQ(lido.has_value(), caso.esperado.has_value());
        if (lido && caso.esperado) {
            EXPECT_DOUBLE_EQ(*lido, *caso.esperado);
        }
    }
}

// A C locale with a decimal comma, built for the test (glibc reads LOCPATH on every setlocale).
bool ativaLocaleComVirgula(const QTemporaryDir& pasta) {
    // An installed pt_BR locale is used as is; otherwise one is compiled with localedef into the
    // temporary folder.
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"))
        return true;
    const QString destino = pasta.filePath(QStringLiteral("pt_BR.UTF-8"));
    if (QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("pt_BR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           destino}) != 0)
        return false;
    // LOCPATH makes the next setlocale look in that folder; the caller puts the old value back
    // afterwards.
    qputenv("LOCPATH", pasta.path().toLocal8Bit());
    return std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr;
}

// The machine's locale (C runtime and Qt's default) must not change how files are read.
TEST(NumeroPonto, IgnoresTheMachinesDecimalComma) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // setlocale's returned text can be overwritten by later calls, so the previous locale is
    // copied into a std::string.
    const std::string anteriorC = std::setlocale(LC_NUMERIC, nullptr);
    const QLocale anteriorQt;
    const QByteArray anteriorLocpath = qgetenv("LOCPATH");
    const bool comVirgula = ativaLocaleComVirgula(pasta);
    // Qt's default locale is switched as well, so a reader using QLocale's defaults would also
    // meet a comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The decimal point is copied while the comma locale is active, since later setlocale calls
    // may overwrite the structure localeconv returns.
    const char* separador = std::localeconv()->decimal_point;
    const std::string separadorC = separador ? separador : "";
    const std::optional<double> ponto = numeroPonto(QStringLiteral("123.45"));
    const std::optional<double> virgula = numeroPonto(QStringLiteral("123,45"));
    // The km field is written with a comma and the position with a point, and both must read the
    // same under the comma locale.
    const QList<LinhaRoadnet> linhas = leArquivoRoadnet("ABC1234;10,5;2.5;2024-03-15;1;1\r\n");
    // Locales and LOCPATH are restored before any ASSERT, because a failing ASSERT returns at once
    // and would leave the comma locale in place for the tests that follow.
    std::setlocale(LC_NUMERIC, anteriorC.c_str());
    QLocale::setDefault(anteriorQt);
    qputenv("LOCPATH", anteriorLocpath);

    ASSERT_TRUE(comVirgula) << "não foi possível criar um locale pt_BR para o teste";
    // Confirms the comma locale really was in effect, so the readings above were not taken under a
    // point locale by accident.
    EXPECT_EQ(separadorC, ",");
    ASSERT_TRUE(ponto.has_value());
    EXPECT_DOUBLE_EQ(*ponto, 123.45);
    EXPECT_FALSE(virgula.has_value());
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_DOUBLE_EQ(linhas.first().km, 10.5);
    EXPECT_DOUBLE_EQ(linhas.first().posicao, 2.5);
}

TEST(LerInteiro, KeysMustBeWholeAndExact) {
    // Spaces around the key are trimmed and a whole value written with ".0" is accepted;
    // 9007199254740991 is 2^53 − 1, the largest integer a double holds exactly.
    EXPECT_EQ(lerInteiro(u" 1001 ", 1, QStringLiteral("pedido")), 1001);
    EXPECT_EQ(lerInteiro(u"1001.0", 1, QStringLiteral("pedido")), 1001);
    EXPECT_EQ(lerInteiro(u"-5", 1, QStringLiteral("pedido")), -5);
    EXPECT_EQ(lerInteiro(u"9007199254740991", 1, QStringLiteral("pedido")), 9007199254740991LL);
    // 2^53 + 1 reads as 2^53: from 2^53 on, two keys could read as one.
    for (const char16_t* ruim : {u"1001.5", u"9007199254740992", u"9007199254740993", u"1e20", u"abc", u""})
        EXPECT_THROW(lerInteiro(ruim, 1, QStringLiteral("pedido")), ErroLeituraRota);
}

TEST(LerDataAnoMesDia, CalendarDatesOnly) {
    EXPECT_EQ(lerDataAnoMesDia(u"2024-02-29", 1, QStringLiteral("data")), QDate(2024, 2, 29));
    // Month and day need no leading zero, and spaces around the text are trimmed.
    EXPECT_EQ(lerDataAnoMesDia(u" 2024-3-5 ", 1, QStringLiteral("data")), QDate(2024, 3, 5));
    EXPECT_EQ(lerDataAnoMesDia(u"9999-12-31", 1, QStringLiteral("data")), QDate(9999, 12, 31));
    // Refused: a leap day outside a leap year, a day or month out of range, year 0 or a year above
    // 9999, two or four parts, a leading minus, '/' as separator, empty text, hex digits and a
    // year too long to hold.
    for (const char16_t* ruim : {u"2023-02-29", u"2024-02-30", u"2024-00-10", u"2024-04-31", u"0-01-01", u"10000-01-01",
                                 u"2024-02", u"2024-02-03-04", u"-2024-02-03", u"2024/02/03", u"", u"2024-0x2-03",
                                 u"99999999999-01-01"}) {
        SCOPED_TRACE(QString::fromUtf16(ruim).toStdString());
        EXPECT_THROW(lerDataAnoMesDia(ruim, 1, QStringLiteral("data")), ErroLeituraRota);
    }
}

TEST(DivideLinhas, AllLineEndsAndNoPhantomLastLine) {
    const auto texto = [](QStringView t) {
        QStringList l;
        for (QStringView v : divideLinhas(t))
            l << v.toString();
        return l;
    };
    // '\r\n', '\n' and a lone '\r' each end a line; a final line end adds no empty line, while a
    // text that is only a line end gives one empty line.
    EXPECT_EQ(texto(u"a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(texto(u"a\r\n"), QStringList{"a"});
    EXPECT_EQ(texto(u""), QStringList{});
    EXPECT_EQ(texto(u"\r\n"), QStringList{""});
    EXPECT_EQ(texto(u"a\r\n\r\nb"), (QStringList{"a", "", "b"}));
}

TEST(Colunas, MissingColumnsAreEmptyNotAnError) {
    // Columns are 1-based and inclusive: 2 to 4 of "ABCDEF" is "BCD"; a range past the end is cut
    // there, and one that starts past it is empty.
    EXPECT_EQ(colunas(u"ABCDEF", 2, 4).toString(), QStringLiteral("BCD"));
    EXPECT_EQ(colunas(u"ABCDEF", 5, 9).toString(), QStringLiteral("EF"));
    EXPECT_TRUE(colunas(u"ABCDEF", 7, 9).isEmpty());
    EXPECT_TRUE(colunas(u"", 1, 3).isEmpty());
    // colunasAteFim takes from the 1-based column to the end of the line, and is empty when the
    // line is shorter.
    EXPECT_EQ(colunasAteFim(u"ABCDEF", 4).toString(), QStringLiteral("DEF"));
    EXPECT_TRUE(colunasAteFim(u"ABC", 17).isEmpty());
}

TEST(DecodificaArquivo, AnsiByDefaultUtf8WithItsMark) {
    // Without a byte-order mark the bytes are read in a single-byte ANSI code page; with the UTF-8
    // mark, the mark is dropped and the rest is read as UTF-8.
    EXPECT_EQ(decodificaArquivo(QByteArray("S\xc3O PAULO \x80")), QStringLiteral("SÃO PAULO €"));
    EXPECT_EQ(decodificaArquivo(QByteArray("\xEF\xBB\xBFS\xc3\x83O")), QStringLiteral("SÃO"));
}

TEST(ArquivoPathFind, StandardLayoutFixtureGivesHeadersPolylineAndOrders) {
    const QList<LinhaPathFind> linhas = leArquivoPathFind(fixture(QStringLiteral("pathfind_padrao.txt")), LayoutPathFind::Padrao);
    // Seven records: a header, its order, the route's polyline, and a second header at index 4;
    // the last record's numero is 7, its line in the file.
    ASSERT_EQ(linhas.size(), 7);
    ASSERT_TRUE(linhas[0].cabecalho);
    EXPECT_EQ(linhas[0].cabecalho->placa, QStringLiteral("ABC1234"));
    EXPECT_DOUBLE_EQ(linhas[0].cabecalho->quantidadeEntregas, 2);
    EXPECT_DOUBLE_EQ(linhas[0].cabecalho->km, 123.45);
    EXPECT_DOUBLE_EQ(linhas[0].cabecalho->valorPedagio, 15.5);
    ASSERT_TRUE(linhas[1].pedido);
    EXPECT_EQ(linhas[1].pedido->placa, QStringLiteral("ABC1234"));
    EXPECT_DOUBLE_EQ(linhas[1].pedido->ordemCarregamento, 1);
    EXPECT_EQ(linhas[1].pedido->codigoCliente, 501);
    EXPECT_EQ(linhas[1].pedido->sequencialPedido, 1001);
    EXPECT_EQ(linhas[1].pedido->latitude, QStringLiteral("-23.550520"));
    EXPECT_EQ(linhas[1].pedido->longitude, QStringLiteral("-46.633308"));
    // rotaId stays empty for an order read with the standard layout.
    EXPECT_TRUE(linhas[1].pedido->rotaId.isEmpty());
    ASSERT_TRUE(linhas[2].polyline);
    EXPECT_FALSE(linhas[2].pedido);
    // The polyline text is kept exactly as written.
    EXPECT_EQ(*linhas[2].polyline, QStringLiteral("_p~iF~ps|U_ulLnnqC_mqNvxq`@"));
    EXPECT_TRUE(linhas[4].cabecalho);
    EXPECT_EQ(linhas[6].numero, 7);
}

// Regression: a line was a polyline whenever "POLY" stood anywhere in it, so an order whose free
// text held it was lost. The marker stands before the path (column 17); a line marked so whose
// order fields also read as an order cannot be told apart and has no kind.
TEST(ArquivoPathFind, PolyOnlyBeforeThePathMakesAPolylineAndBlankLinesAreSkipped) {
    // Fixed-width texts whose fields sit in the columns the standard layout reads.
    const QString cabecalho =
        QStringLiteral("HEADER ABC1234  ROTA     2                                                   123.45  15.50");
    const QString pedido =
        QStringLiteral("1      ABC1234    1            501                    1001   -23.550520 -46.633308");
    const QStringList linhas{cabecalho,
                             QString(),
                             pedido + QStringLiteral(" POLYCLINICA"),
                             QStringLiteral("1      POLY     _p~iF~ps|U_ulL"),
                             QStringLiteral("POLY") + pedido.mid(4),
                             QStringLiteral("   "),
                             QString()};
    const QList<LinhaPathFind> lidas =
        leArquivoPathFind((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), LayoutPathFind::Padrao);
    // Blank and space-only lines give no record, leaving the header, the order, the polyline and
    // the ambiguous line.
    ASSERT_EQ(lidas.size(), 4);
    // numero keeps the line's place in the file, 3 and 5 here, not the record's index.
    EXPECT_EQ(lidas[1].numero, 3);
    ASSERT_TRUE(lidas[1].pedido);
    EXPECT_FALSE(lidas[1].polyline);
    EXPECT_EQ(lidas[1].pedido->sequencialPedido, 1001);
    EXPECT_EQ(lidas[2].polyline.value_or(QString()), QStringLiteral("_p~iF~ps|U_ulL"));
    EXPECT_FALSE(lidas[2].pedido);
    EXPECT_EQ(lidas[3].numero, 5);
    EXPECT_TRUE(lidas[3].ambigua);
    EXPECT_FALSE(lidas[3].pedido || lidas[3].polyline || lidas[3].cabecalho);
}

TEST(ArquivoPathFind, MonitoredLayoutReadsItsOwnColumns) {
    const QList<LinhaPathFind> linhas =
        leArquivoPathFind(fixture(QStringLiteral("pathfind_monitorado.txt")), LayoutPathFind::Monitorado);
    // Five records; index 2 is the order whose monitored-layout fields are all checked below.
    ASSERT_EQ(linhas.size(), 5);
    ASSERT_TRUE(linhas[2].pedido);
    const PedidoPathFind& p = *linhas[2].pedido;
    EXPECT_EQ(p.rotaCodigo, QStringLiteral("R001"));
    EXPECT_EQ(p.rotaId, QStringLiteral("5f1c2a9e-77aa-4c1e-9d01"));
    EXPECT_EQ(p.placa, QStringLiteral("ABC1234"));
    EXPECT_DOUBLE_EQ(p.ordemCarregamento, 2);
    EXPECT_EQ(p.codigoCliente, 502);
    EXPECT_EQ(p.sequencialPedido, 1002);
    EXPECT_EQ(p.rotaPoi, QStringLiteral("POI-B"));
    EXPECT_EQ(p.latitude, QStringLiteral("-23.561414"));
    EXPECT_EQ(p.longitude, QStringLiteral("-46.655881"));
    // The standard layout's columns on a monitored file do not hold numbers.
    EXPECT_THROW(leArquivoPathFind(fixture(QStringLiteral("pathfind_monitorado.txt")), LayoutPathFind::Padrao),
                 ErroLeituraRota);
}

TEST(ArquivoRoadnet, FixtureFieldsTrimmedCommaKmAndExtraFieldsIgnored) {
    // Four records, with fields trimmed, km read with a decimal comma, and plates kept with their
    // inner hyphen or space.
    const QList<LinhaRoadnet> linhas = leArquivoRoadnet(fixture(QStringLiteral("roadnet.txt")));
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0].placa, QStringLiteral("GHI9012"));
    EXPECT_DOUBLE_EQ(linhas[0].km, 101.5);
    EXPECT_DOUBLE_EQ(linhas[0].posicao, 2);
    EXPECT_EQ(linhas[0].data, QDate(2024, 3, 15));
    EXPECT_EQ(linhas[0].sequencialPedido, 1001);
    EXPECT_DOUBLE_EQ(linhas[0].rota, 7);
    EXPECT_EQ(linhas[1].sequencialPedido, 1002); // extra fields after the sixth
    EXPECT_EQ(linhas[2].placa, QStringLiteral("DEF-5678"));
    EXPECT_DOUBLE_EQ(linhas[2].km, 33.25);
    EXPECT_EQ(linhas[3].placa, QStringLiteral("ABC 1234"));
}

TEST(ArquivoRoadnet, HundredThousandLinesAreRead) {
    QByteArray conteudo;
    // Row i holds position i % 50 + 1, order 100000 + i and route i / 50, so the last row (i =
    // 99999) has order 199999 and route 1999.
    for (int i = 0; i < 100000; ++i)
        conteudo += "ABC1234;10,5;" + QByteArray::number(i % 50 + 1) + ";2024-03-15;" + QByteArray::number(100000 + i) +
                    ";" + QByteArray::number(i / 50) + "\r\n";
    const QList<LinhaRoadnet> linhas = leArquivoRoadnet(conteudo);
    ASSERT_EQ(linhas.size(), 100000);
    EXPECT_EQ(linhas.last().sequencialPedido, 199999);
    EXPECT_DOUBLE_EQ(linhas.last().rota, 1999);
}

// ---------------------------------------------------------------------------------------------
// Random and mutated input: the readers either give records that make sense or raise their own
// reading errors. Same seeds every run; the failing input is printed.

QByteArray muta(const QByteArray& original, std::mt19937& aleatorio) {
    // Applies 1 to 8 random edits to a copy: overwrite a byte, insert or write one of
    // kInteressantes, delete up to 20 bytes, cut the tail, repeat a slice of up to 200 bytes,
    // insert up to 300 'X' or insert "HEADER ".
    QByteArray bytes = original;
    std::uniform_int_distribution<int> tipo(0, 7);
    const int mutacoes = std::uniform_int_distribution<int>(1, 8)(aleatorio);
    for (int m = 0; m < mutacoes; ++m) {
        const int tamanho = static_cast<int>(bytes.size());
        // On an empty buffer the position is 0, so edits that need an existing byte are skipped
        // and inserts go at the start.
        const int posicao = tamanho > 0 ? std::uniform_int_distribution<int>(0, tamanho - 1)(aleatorio) : 0;
        const char byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(aleatorio));
        // Bytes the formats give meaning to: field and line separators, number characters, the
        // letters of the POLY marker, and NUL.
        static const char kInteressantes[] = {';', '\r', '\n', '.', ',', '-', ' ', '0', '9', 'e', 'P', 'O', 'L', 'Y', '\0'};
        // sizeof counts all 15 entries, the written '\0' included, so the draw runs over indices 0
        // to 14.
        const char interessante = kInteressantes[std::uniform_int_distribution<int>(0, sizeof kInteressantes - 1)(aleatorio)];
        switch (tipo(aleatorio)) {
        case 0:
            if (tamanho > 0)
                bytes[posicao] = byte;
            break;
        case 1:
            bytes.insert(posicao, interessante);
            break;
        case 2:
            if (tamanho > 0)
                bytes.remove(posicao, std::uniform_int_distribution<int>(1, 20)(aleatorio));
            break;
        case 3:
            // posicao is below the size, so a non-empty buffer always loses at least its last
            // byte.
            bytes.truncate(posicao);
            break;
        case 4: { // duplicate a slice (lines repeated, routes repeated)
            // The slice is clipped at the end of the buffer, then inserted in front of itself.
            const int fim = qMin(tamanho, posicao + std::uniform_int_distribution<int>(1, 200)(aleatorio));
            bytes.insert(posicao, bytes.mid(posicao, fim - posicao));
            break;
        }
        case 5:
            if (tamanho > 0)
                bytes[posicao] = interessante;
            break;
        case 6:
            bytes.insert(posicao, QByteArray(std::uniform_int_distribution<int>(1, 300)(aleatorio), 'X'));
            break;
        default:
            bytes.insert(posicao, "HEADER ");
            break;
        }
    }
    return bytes;
}

QByteArray aleatorios(std::mt19937& aleatorio) {
    // 0 to 400 bytes, each drawn from the full byte range.
    QByteArray bytes(std::uniform_int_distribution<int>(0, 400)(aleatorio), Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(aleatorio));
    return bytes;
}

void confereLinhasPathFind(const QList<LinhaPathFind>& linhas) {
    // An accepted file must give at least one record, and the first must be a header.
    ASSERT_FALSE(linhas.isEmpty());
    ASSERT_TRUE(linhas.first().cabecalho.has_value());
    for (const LinhaPathFind& l : linhas) {
        // Every line has a kind, or is one that cannot be told apart and has none.
        ASSERT_TRUE(l.cabecalho || l.polyline || l.pedido || l.ambigua);
        // An order record is never also a header or a polyline.
        ASSERT_FALSE(l.pedido && (l.cabecalho || l.polyline));
        ASSERT_FALSE(l.ambigua && (l.cabecalho || l.polyline || l.pedido));
        if (l.cabecalho) {
            ASSERT_TRUE(std::isfinite(l.cabecalho->km) && std::isfinite(l.cabecalho->valorPedagio));
            // Plates stay within 8 characters, and order keys stay below 2^53, the same limit
            // lerInteiro keeps.
            ASSERT_LE(l.cabecalho->placa.size(), 8);
        }
        if (l.pedido) {
            ASSERT_TRUE(std::isfinite(l.pedido->ordemCarregamento));
            ASSERT_LT(std::llabs(l.pedido->sequencialPedido), 9007199254740992LL);
        }
    }
}

template <typename Leitura>
void resisteA(const QByteArray& entrada, Leitura leitura) {
    try {
        leitura(entrada);
    } catch (const ErroLeituraRota&) {
    } catch (const ArquivoRecusado&) {
    } catch (const std::exception& e) {
        FAIL() << "exceção inesperada " << e.what() << " para a entrada " << entrada.toHex().toStdString();
    }
}

TEST(LeiturasAleatorias, PathFindReaderEndsInRecordsOrItsOwnErrors) {
    std::mt19937 aleatorio(20261215);
    const QByteArray bases[] = {fixture(QStringLiteral("pathfind_padrao.txt")),
                                fixture(QStringLiteral("pathfind_monitorado.txt")),
                                fixture(QStringLiteral("pathfind_inconsistencias.txt"))};
    int aceitos = 0;
    for (int i = 0; i < 3000; ++i) {
        // One input in ten is pure random bytes and the rest mutate the fixture picked by i % 3;
        // those random inputs fall on even i and so are always read with the standard layout,
        // while mutated ones meet both layouts.
        const QByteArray entrada = i % 10 == 0 ? aleatorios(aleatorio) : muta(bases[i % 3], aleatorio);
        const LayoutPathFind layout = i % 2 ? LayoutPathFind::Monitorado : LayoutPathFind::Padrao;
        // ASSERTs inside only leave the lambda or the helper, so HasFatalFailure below is what
        // ends the loop at the first failing input.
        resisteA(entrada, [&](const QByteArray& bytes) {
            const QList<LinhaPathFind> linhas = leArquivoPathFind(bytes, layout);
            confereLinhasPathFind(linhas);
            ++aceitos;
        });
        if (HasFatalFailure())
            return;
    }
    // The mutations must also produce readable files, or the test only exercised the refusals.
    EXPECT_GT(aceitos, 100);
}

TEST(LeiturasAleatorias, RoadnetReaderEndsInRecordsOrItsOwnErrors) {
    std::mt19937 aleatorio(1502);
    const QByteArray base = fixture(QStringLiteral("roadnet.txt"));
    int aceitos = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray entrada = i % 10 == 0 ? aleatorios(aleatorio) : muta(base, aleatorio);
        resisteA(entrada, [&](const QByteArray& bytes) {
            const QList<LinhaRoadnet> linhas = leArquivoRoadnet(bytes);
            // Each accepted file yields at least one line, each with a valid date, finite numbers
            // and no NUL in the plate.
            ASSERT_FALSE(linhas.isEmpty());
            for (const LinhaRoadnet& l : linhas) {
                ASSERT_TRUE(l.data.isValid());
                ASSERT_TRUE(std::isfinite(l.km) && std::isfinite(l.posicao) && std::isfinite(l.rota));
                ASSERT_FALSE(l.placa.contains(QChar(0)));
            }
            ++aceitos;
        });
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(aceitos, 100);
}

} // namespace
