/*
 * Writes a workbook as a version 3 compound file holding a single Workbook stream. The constructor
 * reserves the 512-byte header, and escreve appends stream bytes right after it. conclui pads the
 * stream, computes the layout, and appends the directory, FAT and DIFAT sectors. It then seeks
 * back to write the header. Sector numbers count from just after the header: the stream sectors
 * first, then one directory sector, then the FAT, then the DIFAT.
 */
#include "platform/planilha/arquivo_composto.h"

#include "platform/planilha/arquivo_destino.h"
#include "platform/planilha/biff8.h"
#include "platform/planilha/planilha.h"

#include <QFileDevice>
#include <QList>

namespace zerix::planilha {

namespace {

constexpr int kTamanhoSetor = 512;
constexpr int kEntradasPorSetorFat = kTamanhoSetor / 4;
constexpr int kFatNoCabecalho = 109;
constexpr int kFatPorSetorDifat = kEntradasPorSetorFat - 1; // the last entry chains to the next one
// Streams under this size belong in the mini stream; a shorter Workbook is padded up to it instead,
// which every reader accepts (they stop at the EOF record).
constexpr quint64 kTamanhoMinimoFluxo = 4096;
// Version 3 files address at most 2 GB per stream.
constexpr quint64 kTamanhoMaximoFluxo = 0x7FFFFFFF;

constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;

constexpr quint8 kTipoFluxo = 2;
constexpr quint8 kTipoRaiz = 5;
constexpr quint8 kCorPreta = 1;

struct Disposicao {
    quint32 setoresFluxo;
    quint32 setorDiretorio;
    quint32 setoresFat;
    quint32 setoresDifat;

    quint32 primeiroFat() const { return setorDiretorio + 1; }
    quint32 primeiroDifat() const { return primeiroFat() + setoresFat; }
    quint32 total() const { return primeiroDifat() + setoresDifat; }
};

quint32 divideArredondandoParaCima(quint64 a, quint64 b) {
    return static_cast<quint32>((a + b - 1) / b);
}

// The FAT must also describe its own sectors and the DIFAT's, so their counts feed each other.
Disposicao calculaDisposicao(quint32 setoresFluxo) {
    // Repeats until the counts stop changing. With 8 stream sectors the total is 10, which needs
    // one FAT sector and no DIFAT, so it is stable at once. With 14000 stream sectors, 110 FAT
    // sectors and 1 DIFAT give a total of 14112, which needs 111. With 111 the total of 14113
    // still fits, so the counts settle there.
    Disposicao d{setoresFluxo, setoresFluxo, 1, 0};
    while (true) {
        const quint32 fat = divideArredondandoParaCima(d.total(), kEntradasPorSetorFat);
        const quint32 difat =
            fat > kFatNoCabecalho ? divideArredondandoParaCima(fat - kFatNoCabecalho, kFatPorSetorDifat) : 0;
        if (fat == d.setoresFat && difat == d.setoresDifat)
            return d;
        d.setoresFat = fat;
        d.setoresDifat = difat;
    }
}

QByteArray entradaDiretorio(const QString &nome, quint8 tipo, quint32 filho, quint32 inicio,
                            quint32 tamanho) {
    biff8::Dados e;
    // Names take up to 32 UTF-16 units, little-endian, in the 64-byte field. The stored length
    // counts bytes including the terminator: 18 for "Workbook".
    QByteArray nomeUtf16(64, '\0');
    for (qsizetype i = 0; i < nome.size(); ++i) {
        nomeUtf16[2 * i] = static_cast<char>(nome.at(i).unicode() & 0xFF);
        nomeUtf16[2 * i + 1] = static_cast<char>(nome.at(i).unicode() >> 8);
    }
    e.bytes(nomeUtf16);
    e.u16(nome.isEmpty() ? 0 : static_cast<quint16>(2 * (nome.size() + 1)));
    e.u8(tipo).u8(nome.isEmpty() ? 0 : kCorPreta);
    e.u32(kNoStream).u32(kNoStream).u32(filho);
    e.bytes(QByteArray(16 + 4 + 8 + 8, '\0')); // CLSID, state bits, creation and change times
    e.u32(inicio).u32(tamanho).u32(0);
    return e.conteudo();
}

QByteArray setorDiretorio(quint32 tamanhoFluxo) {
    QByteArray setor;
    // Four 128-byte entries fill the sector. The first is the root, whose child 1 points at
    // Workbook and which has no mini stream. The second is the Workbook stream, starting at sector
    // 0. The last two are unused entries.
    setor += entradaDiretorio(QStringLiteral("Root Entry"), kTipoRaiz, 1, kEndOfChain, 0);
    setor += entradaDiretorio(QStringLiteral("Workbook"), kTipoFluxo, kNoStream, 0, tamanhoFluxo);
    setor += entradaDiretorio(QString(), 0, kNoStream, 0, 0);
    setor += entradaDiretorio(QString(), 0, kNoStream, 0, 0);
    return setor;
}

QByteArray tabelaFat(const Disposicao &d) {
    QList<quint32> fat(static_cast<qsizetype>(d.setoresFat) * kEntradasPorSetorFat, kFreeSect);
    // Chains each stream sector s to s+1 and ends the last one. conclui always passes at least 8
    // sectors, so the index setoresFluxo - 1 exists.
    for (quint32 s = 0; s + 1 < d.setoresFluxo; ++s)
        fat[s] = s + 1;
    fat[d.setoresFluxo - 1] = kEndOfChain;
    fat[d.setorDiretorio] = kEndOfChain;
    for (quint32 i = 0; i < d.setoresFat; ++i)
        fat[d.primeiroFat() + i] = kFatSect;
    for (quint32 i = 0; i < d.setoresDifat; ++i)
        fat[d.primeiroDifat() + i] = kDifSect;
    biff8::Dados dados;
    for (const quint32 entrada : fat)
        dados.u32(entrada);
    return dados.conteudo();
}

// Each DIFAT sector lists the next 127 FAT sector numbers after the 109 held in the header, with
// free slots past the last FAT sector. It ends with the number of the next DIFAT sector, or end of
// chain.
QByteArray setoresDifat(const Disposicao &d) {
    biff8::Dados dados;
    quint32 fat = kFatNoCabecalho;
    for (quint32 i = 0; i < d.setoresDifat; ++i) {
        for (int slot = 0; slot < kFatPorSetorDifat; ++slot, ++fat)
            dados.u32(fat < d.setoresFat ? d.primeiroFat() + fat : kFreeSect);
        dados.u32(i + 1 < d.setoresDifat ? d.primeiroDifat() + i + 1 : kEndOfChain);
    }
    return dados.conteudo();
}

QByteArray cabecalho(const Disposicao &d) {
    biff8::Dados h;
    h.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    h.bytes(QByteArray(16, '\0'));
    h.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6);
    h.bytes(QByteArray(6, '\0'));
    h.u32(0); // directory sectors: always 0 in version 3
    h.u32(d.setoresFat);
    h.u32(d.setorDiretorio);
    h.u32(0);
    // Mini stream cutoff: streams of at least this size live in regular sectors.
    h.u32(static_cast<quint32>(kTamanhoMinimoFluxo));
    h.u32(kEndOfChain).u32(0); // no mini FAT
    // Holds the first DIFAT sector and the DIFAT sector count; the first is end of chain when all
    // FAT sectors fit in the header's list.
    h.u32(d.setoresDifat > 0 ? d.primeiroDifat() : kEndOfChain).u32(d.setoresDifat);
    for (quint32 i = 0; i < kFatNoCabecalho; ++i)
        h.u32(i < d.setoresFat ? d.primeiroFat() + i : kFreeSect);
    return h.conteudo();
}

} // namespace

ArquivoComposto::ArquivoComposto(QFileDevice &arquivo, const QString &caminhoFinal)
    : arquivo_(arquivo), caminhoFinal_(caminhoFinal) {
    gravaZeros(kTamanhoSetor); // header, written at the end
}

void ArquivoComposto::escreve(const QByteArray &dados) {
    escreve(dados.constData(), dados.size());
}

void ArquivoComposto::escreve(const char *dados, qint64 tamanho) {
    // The size is checked before writing, so a chunk that would go past 2 GB is refused and none
    // of it is written.
    tamanhoFluxo_ += static_cast<quint64>(tamanho);
    if (tamanhoFluxo_ > kTamanhoMaximoFluxo)
        throw ErroPlanilha(
            QStringLiteral("A planilha excede o tamanho máximo de 2 GB do formato Excel 97-2003."));
    grava(dados, tamanho);
}

void ArquivoComposto::conclui() {
    // 1000 bytes are declared as 4096 and take 8 sectors with 3096 zero bytes of padding. 5000
    // bytes stay 5000 and take 10 sectors with 120 bytes of padding.
    const quint64 tamanhoDeclarado = std::max(tamanhoFluxo_, kTamanhoMinimoFluxo);
    const quint32 setoresFluxo = divideArredondandoParaCima(tamanhoDeclarado, kTamanhoSetor);
    gravaZeros(static_cast<qint64>(setoresFluxo) * kTamanhoSetor - static_cast<qint64>(tamanhoFluxo_));

    const Disposicao disposicao = calculaDisposicao(setoresFluxo);
    const QByteArray diretorio = setorDiretorio(static_cast<quint32>(tamanhoDeclarado));
    const QByteArray fat = tabelaFat(disposicao);
    const QByteArray difat = setoresDifat(disposicao);
    grava(diretorio.constData(), diretorio.size());
    grava(fat.constData(), fat.size());
    grava(difat.constData(), difat.size());

    // The header needs the final layout, so it is written last, over the 512 zero bytes that the
    // constructor reserved.
    const QByteArray inicio = cabecalho(disposicao);
    if (!arquivo_.seek(0))
        throw ErroPlanilha(mensagemFalhaGravacao(caminhoFinal_, arquivo_.errorString()));
    grava(inicio.constData(), inicio.size());
}

void ArquivoComposto::grava(const char *dados, qint64 tamanho) {
    if (arquivo_.write(dados, tamanho) != tamanho)
        throw ErroPlanilha(mensagemFalhaGravacao(caminhoFinal_, arquivo_.errorString()));
}

void ArquivoComposto::gravaZeros(qint64 quantidade) {
    static const QByteArray kZeros(kTamanhoSetor, '\0');
    // Writes in sector-sized pieces: 3096 bytes become six pieces of 512 and one of 24. Zero or a
    // negative count writes nothing.
    for (; quantidade > 0; quantidade -= kZeros.size())
        grava(kZeros.constData(), std::min<qint64>(quantidade, kZeros.size()));
}

} // namespace zerix::planilha
