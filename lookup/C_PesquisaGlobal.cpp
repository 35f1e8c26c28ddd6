/*
 * Builds the dialog shared by the global-search variants: a titled window holding one table view,
 * stretched to its last column and bound to a query model, both parented to the dialog.
 */
#include "lookup/C_PesquisaGlobal.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobalBase::TF_PesquisaGlobalBase(QWidget* dono, const QString& nomeObjeto) : QDialog(dono, Qt::Dialog) {
    setObjectName(nomeObjeto);
    setWindowTitle(QStringLiteral("Pesquisa "));
    modelo_ = new QSqlQueryModel(this);
    grade_ = new QTableView(this);
    grade_->setModel(modelo_);
    grade_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grade_);
}
