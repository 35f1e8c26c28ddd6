#pragma once

#include "platform/banco/BancoDados.h"
#include "platform/grade/ImpressaoGrade.h"
#include "plugin/C_Form5.h"

class GradeDados;
class Interacao;
class QPrinter;
class QToolButton;

// What the online accounting found wrong in a failed posting, as the database recorded it: one
// row per inconsistency, with a printable list.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ProcessarContabilizacaoInconsistencia(QWidget* dono, const BancoDados& banco, Interacao& interacao);

    GradeDados* cxGridInconsistencia = nullptr;
    QToolButton* B_Imprime = nullptr;

    // Reads the recorded inconsistencies again.
    void abreLista();
    int quantidade() const;

    // The report "Relação Inconsistências Contabilização" with the session company and the
    // server date as its period.
    OpcoesImpressao opcoesRelatorio() const;
    void imprimeRelatorio(QPrinter& impressora) const;
    void imprimeRelatorioPdf(const QString& caminho) const;

public slots:
    void B_ImprimeClick();

private:
    BancoDados banco_;
    Interacao& interacao_;
};
