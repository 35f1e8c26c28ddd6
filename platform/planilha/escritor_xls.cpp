/*
 * Writes a multi-sheet workbook as a BIFF8 stream inside a compound file, passing cell records
 * through a scratch temporary file so memory use stays bounded. Calls go iniciaAba, then
 * gravaLinha for each row, repeated per sheet, and finaliza at the end. Cell records collect in
 * pendentes_ and are flushed to the scratch file in blocks, while their strings go to the shared
 * TabelaStrings as they appear. finaliza builds the globals, computes each sheet's stream offset
 * to patch the BOUNDSHEET pointers, and then writes the globals and each sheet's start records,
 * copied-back cells and closing records into the file at caminhoTemporario().
 */
#include "platform/planilha/escritor_xls.h"

#include "platform/planilha/arquivo_composto.h"
#include "platform/planilha/arquivo_destino.h"
#include "platform/planilha/regras.h"

#include <QDir>
#include <QHash>
#include <QtEndian>

namespace zerix::planilha {

namespace {

using biff8::anexaRegistro;
using biff8::Dados;
namespace id = biff8::id;

constexpr quint16 kVersaoBiff8 = 0x0600;
constexpr quint16 kSubfluxoGlobais = 0x0005;
constexpr quint16 kSubfluxoPlanilha = 0x0010;
constexpr quint16 kCodepageUtf16 = 1200;

// XF 0-14 are the style XFs every workbook has, XF 15 the default cell format; the styles of this
// workbook follow.
constexpr int kXfsDeEstilo = 15;
// COLINFO records point at this XF, which is the first one written from estilos(). A cell with
// estilo n uses XF 15 + n.
constexpr quint16 kXfCelulaPadrao = 15;
constexpr quint16 kFonteNormal = 0;
constexpr quint16 kFonteNegrito = 6; // font index 4 does not exist: the 6th FONT record is index 6
constexpr int kFontesNormais = 5;
// Custom number formats are numbered from 164 upward, in the order their text first appears among
// the styles.
constexpr quint16 kPrimeiroFormatoProprio = 164;

constexpr quint16 kWindow2Ativa = 0x06B6;
constexpr quint16 kWindow2Outras = 0x00B6;
// Bytes of pending record data, not cells. The check runs after a whole row, so the buffer may
// pass this by one row.
constexpr qsizetype kLimiteCelulasPendentes = 256 * 1024;
constexpr qint64 kBlocoCopia = 1024 * 1024;

QByteArray registro(quint16 idRegistro, const Dados &dados) {
    QByteArray saida;
    anexaRegistro(saida, idRegistro, dados.conteudo());
    return saida;
}

QByteArray bof(quint16 subfluxo) {
    return registro(id::kBof, Dados()
                                  .u16(kVersaoBiff8)
                                  .u16(subfluxo)
                                  .u16(0x0DBB) // build and year of the writing application
                                  .u16(0x07CC)
                                  .u32(0)
                                  .u32(6)); // lowest BIFF version that can read the file: BIFF8
}

// Every font is 10-point Arial. Bold differs only in weight (700 against 400) and in the redundant
// flag.
QByteArray fonte(bool negrito) {
    constexpr quint16 kNegritoRedundante = 0x0001; // older readers look here instead of the weight
    return registro(id::kFont, Dados()
                                   .u16(200) // 10 pt in twips
                                   .u16(negrito ? kNegritoRedundante : 0)
                                   .u16(0x7FFF) // automatic colour
                                   .u16(negrito ? 700 : 400)
                                   .u16(0)
                                   .u8(0)
                                   .u8(0)
                                   .u8(0)
                                   .u8(0)
                                   .textoUnicodeCurto(QStringLiteral("Arial")));
}

QByteArray xf(quint16 fonte, quint16 formato, bool deEstilo) {
    constexpr quint8 kAtributoFormato = 0x04;
    constexpr quint8 kAtributoFonte = 0x08;
    // In cell XFs, these bits mark the parts that differ from the parent: the format when it is
    // not 0 (General), and the font when it is not the normal one.
    const quint8 atributos =
        (formato != 0 ? kAtributoFormato : 0) | (fonte != kFonteNormal ? kAtributoFonte : 0);
    return registro(id::kXf,
                    Dados()
                        .u16(fonte)
                        .u16(formato)
                        .u16(deEstilo ? 0xFFF5 : 0x0001) // style: parent 0xFFF; cell: parent XF 0, locked
                        .u8(0x20)                        // bottom aligned
                        .u8(0)
                        .u8(0)
                        .u8(deEstilo ? 0 : atributos)
                        .u32(0)
                        .u32(0)
                        .u16(0x20C0)); // system foreground and background colours
}

QByteArray window1() {
    return registro(id::kWindow1, Dados()
                                      .u16(0)
                                      .u16(0)
                                      .u16(15000) // window size in twips
                                      .u16(9000)
                                      .u16(0x0038) // scroll bars and sheet tabs visible
                                      .u16(0)      // active sheet
                                      .u16(0)      // first visible tab
                                      .u16(1)      // selected sheets
                                      .u16(600));  // tab bar width ratio
}

// Consecutive columns of equal width share one COLINFO, and zero widths get none. For example,
// [256, 256, 0, 512] gives columns 0–1 at 256 and column 3 at 512. An empty list gives nothing.
QByteArray colinfos(const QList<quint16> &larguras) {
    QByteArray saida;
    for (int inicio = 0; inicio < larguras.size();) {
        int fim = inicio;
        while (fim + 1 < larguras.size() && larguras.at(fim + 1) == larguras.at(inicio))
            ++fim;
        if (larguras.at(inicio) > 0) {
            anexaRegistro(saida, id::kColinfo,
                          Dados()
                              .u16(static_cast<quint16>(inicio))
                              .u16(static_cast<quint16>(fim))
                              .u16(larguras.at(inicio))
                              .u16(kXfCelulaPadrao)
                              .u16(0x0002) // width set by the user
                              .u16(0)
                              .conteudo());
        }
        inicio = fim + 1;
    }
    return saida;
}

} // namespace

EscritorXls::EscritorXls(const QString &caminho)
    : EscritorPlanilha(Formato::Xls, caminho),
      rascunho_(QDir::tempPath() + QStringLiteral("/zerix-planilha-XXXXXX")) {
    // The scratch file lives in the system temp folder. If it cannot be opened, the message names
    // the target and appends the folder and the reason.
    if (!rascunho_.open())
        throw ErroPlanilha(mensagemFalhaGravacao(
            caminho,
            QStringLiteral("arquivo temporário em %1: %2").arg(QDir::tempPath(), rascunho_.errorString())));
}

EscritorXls::~EscritorXls() = default;

void EscritorXls::iniciaAba(const QString &nome, const QList<double> &larguras) {
    // Closing the previous sheet flushes its cells, so tamanhoRascunho_ is then the exact scratch
    // offset where this sheet's cells begin.
    encerraAbaAtual();
    Aba aba;
    aba.nome = nome;
    for (const double largura : larguras)
        aba.larguras.append(larguraEmUnidades(largura));
    aba.inicioCelulas = tamanhoRascunho_;
    abas_.append(aba);
}

void EscritorXls::gravaLinha(qint64 linha, const QList<CelulaGravavel> &celulas) {
    // Needs iniciaAba to have been called first. colunasUsadas keeps the widest row seen, while
    // linhasUsadas takes the row number of the latest call.
    Aba &aba = abas_.last();
    for (const CelulaGravavel &celula : celulas) {
        anexaCelula(static_cast<quint16>(linha), celula);
        aba.colunasUsadas = std::max<quint16>(aba.colunasUsadas, static_cast<quint16>(celula.coluna + 1));
    }
    aba.linhasUsadas = static_cast<quint32>(linha + 1);
    if (pendentes_.size() >= kLimiteCelulasPendentes)
        descarregaCelulas();
}

// Text goes to LABELSST with its SST index. Numbers go to RK when codigoRk finds an exact code,
// otherwise to NUMBER with the full double. Every record starts with row, column and XF.
void EscritorXls::anexaCelula(quint16 linha, const CelulaGravavel &celula) {
    Dados dados;
    dados.u16(linha)
        .u16(static_cast<quint16>(celula.coluna))
        .u16(static_cast<quint16>(kXfsDeEstilo + celula.estilo));
    if (celula.tipo == CelulaGravavel::Tipo::Texto) {
        dados.u32(strings_.referencia(celula.texto));
        anexaRegistro(pendentes_, id::kLabelsst, dados.conteudo());
    } else if (const auto rk = biff8::codigoRk(celula.numero)) {
        dados.u32(*rk);
        anexaRegistro(pendentes_, id::kRk, dados.conteudo());
    } else {
        dados.f64(celula.numero);
        anexaRegistro(pendentes_, id::kNumber, dados.conteudo());
    }
}

void EscritorXls::descarregaCelulas() {
    // A short write throws. tamanhoRascunho_ tracks sheet offsets without querying the file.
    if (rascunho_.write(pendentes_) != pendentes_.size())
        throw ErroPlanilha(mensagemFalhaGravacao(
            caminho(), QStringLiteral("arquivo temporário: %1").arg(rascunho_.errorString())));
    tamanhoRascunho_ += pendentes_.size();
    pendentes_.clear();
}

void EscritorXls::encerraAbaAtual() {
    // Does nothing before the first sheet. A second call finds nothing pending and leaves the size
    // as it is.
    if (abas_.isEmpty())
        return;
    descarregaCelulas();
    abas_.last().tamanhoCelulas = tamanhoRascunho_ - abas_.last().inicioCelulas;
}

// The globals are written at stream offset 0, so the SST's offset within g is its offset in the
// Workbook stream.
QByteArray EscritorXls::globais(QList<qsizetype> &posicoesPonteirosAbas) const {
    QByteArray g = bof(kSubfluxoGlobais);
    g += registro(id::kCodepage, Dados().u16(kCodepageUtf16));
    g += window1();
    g += registro(id::kDatemode, Dados().u16(0)); // 1900 date system
    for (int i = 0; i < kFontesNormais; ++i)
        g += fonte(false);
    g += fonte(true);

    QHash<QString, quint16> idsFormatos;
    for (const Estilo &estilo : estilos()) {
        // Styles with the same format text share one FORMAT record. An empty format keeps id 0
        // through the default of value().
        if (estilo.formatoNumero.isEmpty() || idsFormatos.contains(estilo.formatoNumero))
            continue;
        const auto idFormato = static_cast<quint16>(kPrimeiroFormatoProprio + idsFormatos.size());
        idsFormatos.insert(estilo.formatoNumero, idFormato);
        g += registro(id::kFormat, Dados().u16(idFormato).textoUnicode(estilo.formatoNumero));
    }

    for (int i = 0; i < kXfsDeEstilo; ++i)
        g += xf(kFonteNormal, 0, true);
    for (const Estilo &estilo : estilos())
        g += xf(estilo.negrito ? kFonteNegrito : kFonteNormal, idsFormatos.value(estilo.formatoNumero, 0),
                false);
    g += registro(id::kStyle, Dados().u16(0x8000).u8(0).u8(0xFF)); // built-in "Normal" on XF 0

    for (const Aba &aba : abas_) {
        // The +4 skips the record header and lands on the u32 sheet offset, which is written as 0
        // here and patched by finaliza.
        posicoesPonteirosAbas.append(g.size() + 4);
        g += registro(id::kBoundsheet, Dados().u32(0).u8(0).u8(0).textoUnicodeCurto(aba.nome));
    }

    const auto posicaoSst = static_cast<quint32>(g.size());
    g += strings_.registrosSst();
    g += strings_.registroExtsst(posicaoSst);
    g += registro(id::kEof, Dados());
    return g;
}

QByteArray EscritorXls::inicioAba(const Aba &aba) const {
    QByteArray s = bof(kSubfluxoPlanilha);
    s += registro(id::kWsbool, Dados().u16(0x04C1));
    s += colinfos(aba.larguras);
    // The row and column limits are written as one past the last used value.
    s += registro(id::kDimensions, Dados().u32(0).u32(aba.linhasUsadas).u16(0).u16(aba.colunasUsadas).u16(0));
    return s;
}

QByteArray EscritorXls::fimAba(bool ativa) {
    // Only the first sheet gets the active flags, matching sheet 0 as the active sheet in WINDOW1.
    QByteArray s = registro(id::kWindow2, Dados()
                                              .u16(ativa ? kWindow2Ativa : kWindow2Outras)
                                              .u16(0)
                                              .u16(0)
                                              .u16(0x40) // default gridline colour
                                              .u16(0)
                                              .u16(0)
                                              .u16(0)
                                              .u32(0));
    s += registro(id::kEof, Dados());
    return s;
}

void EscritorXls::copiaCelulas(ArquivoComposto &destino, const Aba &aba) {
    // An empty read before the sheet's byte count runs out throws, so a truncated scratch file
    // cannot produce a shorter sheet without notice.
    if (!rascunho_.seek(aba.inicioCelulas))
        throw ErroPlanilha(mensagemFalhaGravacao(caminho(), rascunho_.errorString()));
    for (qint64 restante = aba.tamanhoCelulas; restante > 0;) {
        const QByteArray bloco = rascunho_.read(std::min(restante, kBlocoCopia));
        if (bloco.isEmpty())
            throw ErroPlanilha(mensagemFalhaGravacao(caminho(), rascunho_.errorString()));
        destino.escreve(bloco);
        restante -= bloco.size();
    }
}

void EscritorXls::finaliza() {
    // Flushes the last sheet's cells, so every tamanhoCelulas is final before the offsets are
    // computed.
    encerraAbaAtual();

    // BOUNDSHEET records point at their sheet's BOF: the globals' size does not depend on those
    // pointers, so they are patched in once the sizes are known.
    QList<qsizetype> ponteiros;
    QByteArray cabecalhoGlobais = globais(ponteiros);
    QList<QByteArray> inicios;
    // For example, with 1000 bytes of globals, a 60-byte sheet start, 5000 bytes of cells and a
    // 26-byte end (WINDOW2 plus EOF), sheet 0 starts at 1000 and sheet 1 at 6086.
    auto posicao = static_cast<quint32>(cabecalhoGlobais.size());
    for (qsizetype i = 0; i < abas_.size(); ++i) {
        inicios.append(inicioAba(abas_.at(i)));
        qToLittleEndian(posicao, cabecalhoGlobais.data() + ponteiros.at(i));
        posicao +=
            static_cast<quint32>(inicios.last().size() + abas_.at(i).tamanhoCelulas + fimAba(i == 0).size());
    }

    saida_.setFileName(caminhoTemporario());
    // The output is the target's temporary file, truncated. Replacing the target is left to the
    // caller.
    if (!saida_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroPlanilha(mensagemFalhaGravacao(caminho(), saida_.errorString()));
    ArquivoComposto composto(saida_, caminho());
    composto.escreve(cabecalhoGlobais);
    for (qsizetype i = 0; i < abas_.size(); ++i) {
        composto.escreve(inicios.at(i));
        copiaCelulas(composto, abas_.at(i));
        composto.escreve(fimAba(i == 0));
    }
    // Writes the directory, the FAT and the header after the stream.
    composto.conclui();
    if (!saida_.flush())
        throw ErroPlanilha(mensagemFalhaGravacao(caminho(), saida_.errorString()));
    saida_.close();
    rascunho_.close();
}

void EscritorXls::descarta() noexcept {
    // Only closes the files and never throws, so it can run during cleanup.
    saida_.close();
    rascunho_.close();
}

} // namespace zerix::planilha
