/*
 * Checks zerix::texto's Windows-1252 encoder and decoder against fixed tables and exhaustive
 * sweeps. kCasos must survive encoding and then decoding unchanged. kForaDoCodigo holds characters
 * with no byte, and each one must become "?". The last tests go through every byte and every BMP
 * character. Together they show that exactly 256 characters have a byte of their own and that
 * decoding can always be reversed.
 */
#include "platform/texto/windows1252.h"

#include <gtest/gtest.h>

#include <set>

using zerix::texto::deWindows1252;
using zerix::texto::paraWindows1252;

namespace {

struct Caso {
    const char *nome;
    QString texto;
    QByteArray bytes;
};

// Builds a string from raw UTF-16 units, needed for NUL, lone surrogates and C1 code points that a
// literal cannot show plainly.
QString de(std::initializer_list<char16_t> unidades) {
    QString s;
    for (char16_t u : unidades)
        s.append(QChar(u));
    return s;
}

// Each entry is checked in both directions, so the bytes must decode back to exactly the same
// text.
const Caso kCasos[] = {
    {"ascii", QStringLiteral("Pedido 123; CEP 01001-000"), QByteArray("Pedido 123; CEP 01001-000")},
    {"acentos portugueses", QStringLiteral("ação São José Ü ç"),
     QByteArray("a\xE7\xE3o S\xE3o Jos\xE9 \xDC \xE7")},
    {"euro e aspas curvas", QStringLiteral("€ “x” ‘y’"), QByteArray("\x80 \x93x\x94 \x91y\x92")},
    {"travessoes e reticencias", QStringLiteral("a–b—c…"),
     QByteArray("a\x96"
                "b\x97"
                "c\x85")},
    {"letras da faixa 80-9F", QStringLiteral("ŠšŽžŒœŸƒ"), QByteArray("\x8A\x9A\x8E\x9E\x8C\x9C\x9F\x83")},
    {"sinais da faixa 80-9F", QStringLiteral("™‰†‡•ˆ˜‚„‹›"),
     QByteArray("\x99\x89\x86\x87\x95\x88\x98\x82\x84\x8B\x9B")},
    {"latin-1 alto", QStringLiteral("ÿ ñ ß ° ª º ½"), QByteArray("\xFF \xF1 \xDF \xB0 \xAA \xBA \xBD")},
    {"espaco rigido", de({0x00A0}), QByteArray("\xA0")},
    {"controles e quebra de linha", QStringLiteral("a\tb\r\nc"), QByteArray("a\tb\r\nc")},
    {"byte zero", de({u'a', 0x0000, u'b'}), QByteArray("a\0b", 3)},
    {"vazio", QString(), QByteArray()},
};

// These cases are checked on encoding only. A surrogate pair gives one "?", not two. U+0080 and
// U+0093 get "?" because bytes 0x80 and 0x93 stand for other characters.
const Caso kForaDoCodigo[] = {
    {"cirilico", QStringLiteral("Жx"), QByteArray("?x")},
    {"cjk", QStringLiteral("日本"), QByteArray("??")},
    {"emoji fora do BMP vira um so ?", QStringLiteral("a😀b"), QByteArray("a?b")},
    {"surrogate solto", de({u'a', 0xD800, u'b'}), QByteArray("a?b")},
    {"C1 que o 1252 redefine", de({0x0080, 0x0093}), QByteArray("??")},
    {"letras de outros idiomas", QStringLiteral("ł ő ğ"), QByteArray("? ? ?")},
};

} // namespace

TEST(Windows1252, codificaEDecodificaATabelaDeCasos) {
    for (const Caso &caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(paraWindows1252(caso.texto), caso.bytes);
        EXPECT_EQ(deWindows1252(caso.bytes), caso.texto);
    }
}

TEST(Windows1252, caracteresForaDoCodigoViramInterrogacao) {
    for (const Caso &caso : kForaDoCodigo) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(paraWindows1252(caso.texto), caso.bytes);
    }
}

// The five bytes Windows-1252 leaves undefined decode to the C1 controls of the same value and
// encode back to themselves, so no byte is lost.
TEST(Windows1252, bytesIndefinidosVoltamComoControlesC1) {
    const QByteArray indefinidos("\x81\x8D\x8F\x90\x9D");
    const QString texto = deWindows1252(indefinidos);
    EXPECT_EQ(texto, de({0x0081, 0x008D, 0x008F, 0x0090, 0x009D}));
    EXPECT_EQ(paraWindows1252(texto), indefinidos);
}

TEST(Windows1252, todoByteFazIdaEVolta) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    const QString texto = deWindows1252(todos);
    // 256 characters for 256 bytes, and encoding gives back the input, so the decoder is
    // one-to-one.
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(paraWindows1252(texto), todos);
}

TEST(Windows1252, exatamente256CaracteresDoBmpTemByteProprio) {
    // Any BMP character other than the 256 decoded ones must fall back to "?"; a mapping table
    // with a wrong entry would give a byte to a character that has none.
    std::set<char16_t> comByte;
    // Surrogates are skipped because a lone one encodes to "?" and is covered above. Every other
    // BMP unit must give exactly one byte.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QByteArray b = paraWindows1252(QString(QChar(static_cast<char16_t>(u))));
        ASSERT_EQ(b.size(), 1);
        // A "?" counts as a real byte only for "?" itself; every other "?" is the fallback.
        if (b.at(0) != '?' || u == u'?')
            comByte.insert(static_cast<char16_t>(u));
    }
    EXPECT_EQ(comByte.size(), 256u);
}
