#pragma once

#include "platform/planilha/planilha.h"

#include <QList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace zerix::planilha {

// Office Open XML workbook through libxlsxwriter in its constant-memory mode: each row goes to
// disk as soon as the next one starts, texts are stored inline.
class EscritorXlsx final : public EscritorPlanilha {
public:
    explicit EscritorXlsx(const QString &caminho);
    ~EscritorXlsx() override;

private:
    void iniciaAba(const QString &nome, const QList<double> &larguras) override;
    void gravaLinha(qint64 linha, const QList<CelulaGravavel> &celulas) override;
    void finaliza() override;
    void descarta() noexcept override;

    lxw_format *formatoDoEstilo(int estilo);
    void verifica(int erro) const;

    lxw_workbook *livro_ = nullptr;
    lxw_worksheet *aba_ = nullptr;
    QList<lxw_format *> formatos_; // by style index; created on first use
};

} // namespace zerix::planilha
