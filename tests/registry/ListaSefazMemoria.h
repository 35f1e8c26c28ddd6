#pragma once

// The console's pending list as the SEFAZ check reads it, held in memory: one map of columns per
// row, in list order (the tests and bench_sefaz fill it).

#include "registry/ConsultaClienteSefaz.h"

#include <QList>
#include <QVariantMap>

class ListaSefazMemoria : public ListaPedidosSefaz {
public:
    int quantidade() const override { return static_cast<int>(linhas.size()); }
    QVariant valor(int linha, const QString& coluna) const override { return linhas.at(linha).value(coluna); }
    void desmarca(int linha) override { linhas[linha][QStringLiteral("SELECIONADO")] = 0; }
    QList<QVariantMap> linhas;
};
