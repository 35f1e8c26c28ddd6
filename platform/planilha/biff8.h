#pragma once

// Building blocks of the BIFF8 record stream (Excel 97-2003 "Workbook" stream).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zerix::planilha::biff8 {

// Record data may hold at most 8224 bytes; longer data goes on in CONTINUE records.
inline constexpr int kMaxDadosRegistro = 8224;

namespace id {
inline constexpr quint16 kBof = 0x0809;
inline constexpr quint16 kEof = 0x000A;
inline constexpr quint16 kCodepage = 0x0042;
inline constexpr quint16 kWindow1 = 0x003D;
inline constexpr quint16 kDatemode = 0x0022;
inline constexpr quint16 kFont = 0x0031;
inline constexpr quint16 kFormat = 0x041E;
inline constexpr quint16 kXf = 0x00E0;
inline constexpr quint16 kStyle = 0x0293;
inline constexpr quint16 kBoundsheet = 0x0085;
inline constexpr quint16 kSst = 0x00FC;
inline constexpr quint16 kContinue = 0x003C;
inline constexpr quint16 kExtsst = 0x00FF;
inline constexpr quint16 kWsbool = 0x0081;
inline constexpr quint16 kColinfo = 0x007D;
inline constexpr quint16 kDimensions = 0x0200;
inline constexpr quint16 kWindow2 = 0x023E;
inline constexpr quint16 kLabelsst = 0x00FD;
inline constexpr quint16 kNumber = 0x0203;
inline constexpr quint16 kRk = 0x027E;
} // namespace id

// Little-endian data of one record.
class Dados {
public:
    Dados &u8(quint8 v);
    Dados &u16(quint16 v);
    Dados &u32(quint32 v);
    Dados &f64(double v);
    Dados &bytes(const QByteArray &b);
    // XLUnicodeString (16-bit length) or ShortXLUnicodeString (8-bit length).
    Dados &textoUnicode(const QString &texto);
    Dados &textoUnicodeCurto(const QString &texto);

    const QByteArray &conteudo() const { return dados_; }
    int tamanho() const { return static_cast<int>(dados_.size()); }

private:
    QByteArray dados_;
};

// Appends header and data of one record (data must fit one record).
void anexaRegistro(QByteArray &saida, quint16 id, const QByteArray &dados);

// Compressed (one byte per character) when every UTF-16 unit is at most U+00FF.
bool cabeEmUmByte(const QString &texto);

// RK encoding of a number when it is exact, else nothing.
std::optional<quint32> codigoRk(double valor);

// Shared string table (SST) built while the cells are written, so no string has to be kept twice:
// each new string is serialized at once into SST/CONTINUE records.
class TabelaStrings {
public:
    TabelaStrings();

    // Index of the string in the table (added on first use); counts one more reference.
    quint32 referencia(const QString &texto);

    quint32 totalReferencias() const { return totalReferencias_; }
    quint32 totalUnicas() const { return static_cast<quint32>(indices_.size()); }

    // SST and CONTINUE records, and the EXTSST that indexes them, once the SST's offset in the
    // Workbook stream is known. The EXTSST size does not depend on that offset.
    QByteArray registrosSst() const;
    QByteArray registroExtsst(quint32 posicaoSstNoFluxo) const;

private:
    struct Marca {
        quint32 posicao;           // string start, from the start of the SST record header
        quint16 posicaoNoRegistro; // string start inside its record, counting the 4-byte header
    };

    void abreRegistro(quint16 id);
    void fechaRegistro();
    int espacoLivre() const;
    void serializa(const QString &texto, bool marca);
    quint16 cadaQuantasStrings() const;

    QHash<QString, quint32> indices_;
    quint32 totalReferencias_ = 0;
    QByteArray registros_;
    qsizetype inicioRegistroAtual_ = 0;
    QList<Marca> marcas_; // one every 8 strings: the EXTSST picks its buckets from them
};

} // namespace zerix::planilha::biff8
