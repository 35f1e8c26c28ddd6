/*
 * Writes .xlsx workbooks through libxlsxwriter. The constructor opens the workbook on the base
 * class's temporary path. iniciaAba adds a worksheet and its column widths, gravaLinha writes each
 * prepared cell with a format looked up by style index, and finaliza closes the workbook so the
 * file is written out. Each libxlsxwriter error code goes through verifica, which turns it into an
 * ErroPlanilha naming the target path. The workbook handle is nulled before it is closed, so
 * descarta frees only a workbook that was never closed.
 */
#include "platform/planilha/escritor_xlsx.h"

#include "platform/planilha/arquivo_destino.h"
#include "platform/planilha/regras.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace zerix::planilha {

EscritorXlsx::EscritorXlsx(const QString &caminho) : EscritorPlanilha(Formato::Xlsx, caminho) {
    lxw_workbook_options opcoes{};
    // Constant-memory mode fits the base class, which hands over rows strictly top to bottom; a
    // row cannot be revisited once a later one has started.
    opcoes.constant_memory = LXW_TRUE;
    livro_ = workbook_new_opt(QFile::encodeName(caminhoTemporario()).constData(), &opcoes);
    if (livro_ == nullptr)
        throw ErroPlanilha(mensagemFalhaGravacao(caminho, QStringLiteral("libxlsxwriter")));
}

EscritorXlsx::~EscritorXlsx() {
    // After finaliza livro_ is already null, so this only frees a workbook that was abandoned.
    descarta();
}

void EscritorXlsx::verifica(int erro) const {
    if (erro != LXW_NO_ERROR)
        throw ErroPlanilha(
            mensagemFalhaGravacao(caminho(), QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(erro)))));
}

void EscritorXlsx::iniciaAba(const QString &nome, const QList<double> &larguras) {
    aba_ = workbook_add_worksheet(livro_, nome.toUtf8().constData());
    if (aba_ == nullptr)
        throw ErroPlanilha(mensagemFalhaGravacao(caminho(), QStringLiteral("aba \"%1\"").arg(nome)));
    for (int coluna = 0; coluna < larguras.size(); ++coluna) {
        const double largura = larguras.at(coluna);
        if (largura > 0.0) {
            // Widths of zero or less are skipped and keep the default; larger ones are capped at
            // kMaxLarguraColuna (255).
            verifica(worksheet_set_column(aba_, static_cast<lxw_col_t>(coluna),
                                          static_cast<lxw_col_t>(coluna),
                                          std::min(largura, kMaxLarguraColuna), nullptr));
        }
    }
}

lxw_format *EscritorXlsx::formatoDoEstilo(int estilo) {
    // Style 0 is the default Estilo, and a null format means libxlsxwriter's default.
    if (estilo == 0)
        return nullptr;
    // The cache grows on demand; for example, style 3 with a cache of size 1 resizes it to 4, and
    // the new slots are null until their style is first written.
    if (formatos_.size() <= estilo)
        formatos_.resize(estilo + 1, nullptr);
    if (formatos_.at(estilo) == nullptr) {
        const Estilo &definicao = estilos().at(estilo);
        lxw_format *formato = workbook_add_format(livro_);
        if (formato == nullptr)
            throw ErroPlanilha(mensagemFalhaGravacao(caminho(), QStringLiteral("libxlsxwriter")));
        if (!definicao.formatoNumero.isEmpty())
            format_set_num_format(formato, definicao.formatoNumero.toUtf8().constData());
        if (definicao.negrito)
            format_set_bold(formato);
        formatos_[estilo] = formato;
    }
    return formatos_.at(estilo);
}

void EscritorXlsx::gravaLinha(qint64 linha, const QList<CelulaGravavel> &celulas) {
    const auto indiceLinha = static_cast<lxw_row_t>(linha);
    for (const CelulaGravavel &celula : celulas) {
        const auto coluna = static_cast<lxw_col_t>(celula.coluna);
        lxw_format *formato = formatoDoEstilo(celula.estilo);
        if (celula.tipo == CelulaGravavel::Tipo::Texto)
            verifica(worksheet_write_string(aba_, indiceLinha, coluna, celula.texto.toUtf8().constData(),
                                            formato));
        else
            verifica(worksheet_write_number(aba_, indiceLinha, coluna, celula.numero, formato));
    }
}

void EscritorXlsx::finaliza() {
    // The handle is cleared before closing because workbook_close frees it even on error;
    // otherwise descarta, running after verifica throws, would free it a second time.
    lxw_workbook *livro = std::exchange(livro_, nullptr);
    verifica(workbook_close(livro)); // frees the workbook whatever the outcome
}

void EscritorXlsx::descarta() noexcept {
    if (livro_ != nullptr)
        lxw_workbook_free(std::exchange(livro_, nullptr));
}

} // namespace zerix::planilha
