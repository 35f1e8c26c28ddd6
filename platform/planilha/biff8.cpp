/*
 * Encodes BIFF8 record data in little-endian order, picks the compact RK form for numbers when it
 * round-trips exactly, and builds the shared string table as strings arrive. Dados collects fields
 * through chained calls, and anexaRegistro puts an id and a length in front of the data.
 * TabelaStrings keeps one growing byte run: an SST record followed by CONTINUE records. The open
 * record's length field stays zero until fechaRegistro or registrosSst patches it, and
 * inicioRegistroAtual_ always points at that record's header. Every eighth new string leaves a
 * Marca, and registroExtsst turns these marks into the EXTSST index once the SST's offset in the
 * stream is known.
 */
#include "platform/planilha/biff8.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace zerix::planilha::biff8 {

namespace {

constexpr int kTamanhoCabecalhoRegistro = 4;
constexpr int kTamanhoCabecalhoString = 3; // cch u16 + flags u8
constexpr quint8 kFlagUtf16 = 0x01;
// A mark is taken at every 8th unique string, and the EXTSST may hold at most 128 buckets built
// from those marks.
constexpr int kStringsPorMarca = 8;
constexpr int kMaxBaldesExtsst = 128;
// Accepted integers are those in [-2^29, 2^29).
constexpr qint32 kLimiteRkInteiro = 1 << 29; // RK integers are 30-bit signed

// Appends the units [inicio, inicio + quantidade) of the text. Width 1 writes only the low byte,
// so it is used only after cabeEmUmByte has found every unit to be at most 0xFF. Width 2 writes
// the low byte and then the high byte.
void anexaUnidades(QByteArray &saida, const QString &texto, qsizetype inicio, qsizetype quantidade,
                   int largura) {
    for (qsizetype i = inicio; i < inicio + quantidade; ++i) {
        const char16_t u = texto.at(i).unicode();
        saida.append(static_cast<char>(u & 0xFF));
        if (largura == 2)
            saida.append(static_cast<char>(u >> 8));
    }
}

// 3.5 fails the floor test, and so does NaN, because NaN never equals itself. 536870912 (2^29) and
// infinities fail the range test.
std::optional<qint32> inteiroRk(double valor) {
    if (valor != std::floor(valor) || valor < -kLimiteRkInteiro || valor >= kLimiteRkInteiro)
        return std::nullopt;
    return static_cast<qint32>(valor);
}

} // namespace

// ---- Dados ----------------------------------------------------------------------------------

Dados &Dados::u8(quint8 v) {
    dados_.append(static_cast<char>(v));
    return *this;
}

Dados &Dados::u16(quint16 v) {
    // Converting to little-endian before appending the raw bytes makes the output the same on any
    // host byte order.
    const quint16 le = qToLittleEndian(v);
    dados_.append(reinterpret_cast<const char *>(&le), sizeof le);
    return *this;
}

Dados &Dados::u32(quint32 v) {
    const quint32 le = qToLittleEndian(v);
    dados_.append(reinterpret_cast<const char *>(&le), sizeof le);
    return *this;
}

Dados &Dados::f64(double v) {
    // memcpy copies the double's IEEE-754 bit pattern into an integer, so the bytes can be swapped
    // like any 64-bit value.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const quint64 le = qToLittleEndian(bits);
    dados_.append(reinterpret_cast<const char *>(&le), sizeof le);
    return *this;
}

Dados &Dados::bytes(const QByteArray &b) {
    dados_.append(b);
    return *this;
}

Dados &Dados::textoUnicode(const QString &texto) {
    // The length counts UTF-16 units, not characters, so a surrogate pair counts as 2. Flag 0x01
    // means two bytes per unit.
    const int largura = cabeEmUmByte(texto) ? 1 : 2;
    u16(static_cast<quint16>(texto.size())).u8(largura == 2 ? kFlagUtf16 : 0);
    anexaUnidades(dados_, texto, 0, texto.size(), largura);
    return *this;
}

Dados &Dados::textoUnicodeCurto(const QString &texto) {
    const int largura = cabeEmUmByte(texto) ? 1 : 2;
    u8(static_cast<quint8>(texto.size())).u8(largura == 2 ? kFlagUtf16 : 0);
    anexaUnidades(dados_, texto, 0, texto.size(), largura);
    return *this;
}

// The header holds the id and then the data length, both u16. The assert checks the limit only in
// debug builds.
void anexaRegistro(QByteArray &saida, quint16 id, const QByteArray &dados) {
    Q_ASSERT(dados.size() <= kMaxDadosRegistro);
    saida.append(Dados().u16(id).u16(static_cast<quint16>(dados.size())).conteudo());
    saida.append(dados);
}

// An empty string counts as compressed.
bool cabeEmUmByte(const QString &texto) {
    for (const QChar c : texto) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

std::optional<quint32> codigoRk(double valor) {
    constexpr quint32 kFlagX100 = 0x01;
    constexpr quint32 kFlagInteiro = 0x02;
    // Bit 1 marks an integer and bit 0 marks a value divided by 100. For example, 12 becomes (12
    // << 2) | 2 = 50.
    if (const auto inteiro = inteiroRk(valor))
        return (static_cast<quint32>(*inteiro) << 2) | kFlagInteiro;
    // Hundredths: the readers divide by 100.0, so only values that come back bit for bit qualify.
    if (std::fabs(valor) < kLimiteRkInteiro / 100.0) {
        // For example, 0.25 gives 25 hundredths, and 25 / 100.0 == 0.25, so the result is (25 <<
        // 2) | 2 | 1 = 103.
        if (const auto centesimos = inteiroRk(valor * 100.0); centesimos && *centesimos / 100.0 == valor)
            return (static_cast<quint32>(*centesimos) << 2) | kFlagInteiro | kFlagX100;
    }
    // The upper 30 bits of the double, when the lower 34 are zero.
    quint64 bits = 0;
    std::memcpy(&bits, &valor, sizeof bits);
    // The mask keeps bits 32 and 33 zero, so the returned word's two flag bits come out as 0,
    // meaning a plain truncated double.
    if ((bits & 0x3FFFFFFFFULL) == 0)
        return static_cast<quint32>(bits >> 32);
    return std::nullopt;
}

// ---- TabelaStrings --------------------------------------------------------------------------

TabelaStrings::TabelaStrings() {
    // The SST record is opened at once, so referencia can serialize into it from the first string.
    abreRegistro(id::kSst);
    registros_.append(8, '\0'); // cstTotal and cstUnique, filled in by registrosSst()
}

void TabelaStrings::abreRegistro(quint16 idRegistro) {
    inicioRegistroAtual_ = registros_.size();
    // The length is written as 0 for now and patched when the record is closed.
    registros_.append(Dados().u16(idRegistro).u16(0).conteudo());
}

void TabelaStrings::fechaRegistro() {
    const auto tamanho =
        static_cast<quint16>(registros_.size() - inicioRegistroAtual_ - kTamanhoCabecalhoRegistro);
    qToLittleEndian(tamanho, registros_.data() + inicioRegistroAtual_ + 2);
}

// Counts the bytes the open record can still take, measured after its 4-byte header. A CONTINUE's
// leading flags byte is already counted as used.
int TabelaStrings::espacoLivre() const {
    return kMaxDadosRegistro -
           static_cast<int>(registros_.size() - inicioRegistroAtual_ - kTamanhoCabecalhoRegistro);
}

// Repeated strings return their first index but still add to the total. New strings get indices in
// order of first use, so marks fall on strings 0, 8, 16, and so on.
quint32 TabelaStrings::referencia(const QString &texto) {
    ++totalReferencias_;
    const auto existente = indices_.constFind(texto);
    if (existente != indices_.cend())
        return existente.value();
    const auto indice = static_cast<quint32>(indices_.size());
    indices_.insert(texto, indice);
    serializa(texto, indice % kStringsPorMarca == 0);
    return indice;
}

namespace {

// Records a string of `unidades` units would touch when it starts with `livre` bytes left in the
// current record.
int registrosOcupados(int livre, qsizetype unidades, int largura) {
    // The first record holds (livre - 3) / largura units and each CONTINUE holds 8223 / largura.
    // For example, 2000 one-byte units with 100 bytes free need 2 records, but from a fresh record
    // they need 1, so serializa starts a CONTINUE.
    qsizetype restantes = unidades - (livre - kTamanhoCabecalhoString) / largura;
    int registros = 1;
    const int porContinue = (kMaxDadosRegistro - 1) / largura; // a CONTINUE starts with a flags byte
    for (; restantes > 0; restantes -= porContinue)
        ++registros;
    return registros;
}

} // namespace

void TabelaStrings::serializa(const QString &texto, bool marca) {
    const qsizetype unidades = texto.size();
    const int largura = cabeEmUmByte(texto) ? 1 : 2;
    const quint8 flags = largura == 2 ? kFlagUtf16 : 0;
    // When the text starts with a surrogate pair, its first character takes 4 bytes.
    const bool comecaComPar = largura == 2 && unidades >= 2 && texto.at(0).isHighSurrogate();
    const int primeiroCaractere = largura * (comecaComPar ? 2 : 1);

    // The header and the first character must share a record. Beyond that, a string that would
    // touch more records here than from a fresh CONTINUE starts one: freexl reads a string split
    // across one boundary only.
    if (espacoLivre() < kTamanhoCabecalhoString + primeiroCaractere ||
        registrosOcupados(espacoLivre(), unidades, largura) >
            registrosOcupados(kMaxDadosRegistro, unidades, largura)) {
        fechaRegistro();
        abreRegistro(id::kContinue);
    }
    if (marca) {
        // For the first string, both values are 12: the 4-byte header plus the 8 count bytes.
        marcas_.append({static_cast<quint32>(registros_.size()),
                        static_cast<quint16>(registros_.size() - inicioRegistroAtual_)});
    }

    registros_.append(Dados().u16(static_cast<quint16>(unidades)).u8(flags).conteudo());
    qsizetype feitas = 0;
    while (true) {
        // An empty string breaks out at once, leaving only its 3-byte header. Each CONTINUE
        // repeats the flags byte so the reader knows the width of the piece that follows.
        qsizetype cabem = std::min<qsizetype>(espacoLivre() / largura, unidades - feitas);
        // A surrogate pair split across records breaks readers that decode each piece on its own.
        if (largura == 2 && feitas + cabem < unidades && texto.at(feitas + cabem - 1).isHighSurrogate())
            --cabem;
        anexaUnidades(registros_, texto, feitas, cabem, largura);
        feitas += cabem;
        if (feitas == unidades)
            break;
        fechaRegistro();
        abreRegistro(id::kContinue);
        registros_.append(static_cast<char>(flags));
    }
}

// Patches a copy, so the table can keep growing after this call.
QByteArray TabelaStrings::registrosSst() const {
    QByteArray saida = registros_;
    const auto tamanho =
        static_cast<quint16>(saida.size() - inicioRegistroAtual_ - kTamanhoCabecalhoRegistro);
    qToLittleEndian(tamanho, saida.data() + inicioRegistroAtual_ + 2);
    qToLittleEndian(totalReferencias_, saida.data() + kTamanhoCabecalhoRegistro);
    qToLittleEndian(totalUnicas(), saida.data() + kTamanhoCabecalhoRegistro + 4);
    return saida;
}

// For example, 1000 unique strings give 8, 5000 give 8 × 5 = 40, and an empty table still gives 8.
quint16 TabelaStrings::cadaQuantasStrings() const {
    // A multiple of the mark spacing that keeps the bucket count within 128.
    const quint32 porBalde = kStringsPorMarca * kMaxBaldesExtsst;
    return static_cast<quint16>(kStringsPorMarca *
                                std::max<quint32>(1, (totalUnicas() + porBalde - 1) / porBalde));
}

// The loop takes every passo-th mark. With dsst 40, passo is 5, so the entries cover strings 0,
// 40, 80, and so on, keeping at most 128 entries of 8 bytes each.
QByteArray TabelaStrings::registroExtsst(quint32 posicaoSstNoFluxo) const {
    const quint16 dsst = cadaQuantasStrings();
    const int passo = dsst / kStringsPorMarca;
    Dados dados;
    dados.u16(dsst);
    for (qsizetype m = 0; m < marcas_.size(); m += passo) {
        const Marca &marca = marcas_.at(m);
        dados.u32(posicaoSstNoFluxo + marca.posicao).u16(marca.posicaoNoRegistro).u16(0);
    }
    QByteArray saida;
    anexaRegistro(saida, id::kExtsst, dados.conteudo());
    return saida;
}

} // namespace zerix::planilha::biff8
