#pragma once

#include "platform/banco/BancoDados.h"

#include <QDialog>
#include <QVariant>

class QSqlQueryModel;
class QTableView;

// Generic row-picking dialogs the library keeps for the host's screen library. No screen of the
// plug-in opens them; the library creates one of each at load and frees them at exit.
class TF_PesquisaGlobalBase : public QDialog {
    Q_OBJECT
public:
    enum TEstiloPesquisa { pgSingle, pgWordSearch };

    TF_PesquisaGlobalBase(QWidget* dono, const QString& nomeObjeto);

protected:
    QTableView* grade_ = nullptr;
    QSqlQueryModel* modelo_ = nullptr;
};

class TF_PesquisaGlobal : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* dono) : TF_PesquisaGlobalBase(dono, QStringLiteral("F_PesquisaGlobal")) {}
};

class TF_PesquisaGlobal2 : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* dono) : TF_PesquisaGlobalBase(dono, QStringLiteral("F_PesquisaGlobal2")) {}
};

class TF_PesquisaGlobal5 : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* dono) : TF_PesquisaGlobalBase(dono, QStringLiteral("F_PesquisaGlobal5")) {}
};

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* dono)
        : TF_PesquisaGlobalBase(dono, QStringLiteral("F_PesquisaGlobal5Report")) {}
};
