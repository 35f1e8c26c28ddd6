#pragma once

// The inconsistency window of the route-file importers: the orders (and routes) an import refused,
// with the plate and the reason, and a button that exports the list to a workbook.

#include "plugin/C_Form5.h"
#include "routing/ImportacaoRotas.h"

class GradeDados;
class Progresso;
class QToolButton;
class TDataModule_Library;

class TF_InconsistenciasRotas : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_InconsistenciasRotas(QWidget* dono, TDataModule_Library& modulo, const QString& titulo);

    // Replaces the rows by the run's inconsistencies (messages cut at 250 characters).
    void mostraInconsistencias(const QList<InconsistenciaRota>& inconsistencias);

    // The console's progress panel; none: the run moves no panel.
    Progresso* progresso = nullptr;
    // Where the export's file dialog starts (the company's export folder).
    QString pastaExportacao;

    GradeDados* cxGridPendentes = nullptr;
    QToolButton* btnExportarExcel = nullptr;

public slots:
    void btnExportarExcelClick();

protected:
    // What the run talks to: the module's interaction (refused when there is none) and the panel.
    Interacao& interacao() const;
    Progresso& painelProgresso();

    TDataModule_Library& modulo_;

private:
    ProgressoMudo semPainel_;
};

// The importer forms the console creates for one run. Each is the inconsistency window of its
// run: when processaRetorno returns 0 the console shows it modally.
class TF_ImportacaoPathFindRotas : public TF_InconsistenciasRotas {
    Q_OBJECT
public:
    TF_ImportacaoPathFindRotas(QWidget* dono, TDataModule_Library& modulo);

    // ID_TIPO_DESPESA_PEDAGIO of the console's parameters (0 when null), set before the run.
    QVariant idTipoDespesaPedagio = 0;
    // FRETE_PADRAO of the console's parameter row; unset reads the company's parameters.
    std::optional<QString> fretePadrao;

    double processaRetorno(const QString& caminho, int codigo_empresa);
    double processaRetorno14_6(const QString& caminho, int codigo_empresa);
    const ResultadoImportacaoRotas& ultimoResultado() const { return resultado_; }

private:
    double conclui(ResultadoImportacaoRotas resultado);
    OpcoesImportacaoRotas opcoes() const;
    ResultadoImportacaoRotas resultado_;
};

class TF_ImportacaoRoadnetRotas : public TF_InconsistenciasRotas {
    Q_OBJECT
public:
    TF_ImportacaoRoadnetRotas(QWidget* dono, TDataModule_Library& modulo);

    // Set by the console like the PathFind importer's; Roadnet registers no toll.
    QVariant idTipoDespesaPedagio = 0;
    std::optional<QString> fretePadrao;

    // A file that cannot be read raises Erro (the console's error dialog shows it).
    double processaRetorno(const QString& caminho, int codigo_empresa);
    const ResultadoImportacaoRotas& ultimoResultado() const { return resultado_; }

private:
    ResultadoImportacaoRotas resultado_;
};

// The Visilog importer form: the web service's answer (ConsultaRotasVisilog) instead of a file,
// for the console's selected company. Its window lists the inconsistencies the run stored.
class TF_ImportacaoVisilogRotas : public TF_InconsistenciasRotas {
    Q_OBJECT
public:
    TF_ImportacaoVisilogRotas(QWidget* dono, TDataModule_Library& modulo);

    // The console's selected company and its FRETE_PADRAO (unset: read from the parameters).
    int codigo_empresa = 0;
    std::optional<QString> fretePadrao;

    double processaRetorno(const QString& arquivoJSon);
    const ResultadoImportacaoRotas& ultimoResultado() const { return resultado_; }

private:
    ResultadoImportacaoRotas resultado_;
};
