#pragma once

#include <QString>

namespace zerix::planilha {

// A temporary file next to the target that replaces the target only when the work is confirmed.
// Keeping it in the target folder makes the final rename atomic and reports an unwritable folder
// before any work is done.
class ArquivoDestino {
public:
    // Creates the (empty) temporary file; throws ErroPlanilha naming the target when it cannot.
    explicit ArquivoDestino(const QString &caminhoFinal);
    ~ArquivoDestino();
    ArquivoDestino(const ArquivoDestino &) = delete;
    ArquivoDestino &operator=(const ArquivoDestino &) = delete;

    const QString &caminhoTemporario() const { return temporario_; }
    const QString &caminhoFinal() const { return final_; }

    // Renames the temporary file over the target (an existing target is replaced). On failure
    // the temporary file is removed and ErroPlanilha is thrown.
    void confirma();
    void descarta() noexcept;

private:
    QString final_;
    QString temporario_;
    bool pendente_ = false;
};

// "Não foi possível gravar o arquivo "<caminho>"..." with the technical reason appended.
QString mensagemFalhaGravacao(const QString &caminhoFinal, const QString &motivo);

} // namespace zerix::planilha
