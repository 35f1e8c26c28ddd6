#pragma once

// PathFind route import: the file's routes become load manifests (RotaRomaneio), with the route's
// polyline, the customers' coordinates when the company asks for it, and the route's toll as a
// trip expense.

#include "routing/ArquivoPathFind.h"
#include "routing/ImportacaoRotas.h"
#include "routing/RotaRomaneio.h"

namespace zerix::rotas {

// The toll of one manifest as a trip expense.
struct DespesaPedagio {
    QString placa;
    QDate dataViagem;
    QDate dataFinalViagem;
    double valorPedagio = 0;
    double quantidadeEntregas = 0;
    double kmFinal = 0;
    double kmInicial = 0;
    int codigoVeiculo = 0;
    qint64 sequencialRomaneio = 0;
};

// Registers (or updates) the manifest's trip expense and its toll item. Every problem becomes a
// route-level inconsistency and counts one error on the run; nothing here ends the run.
void LancaDespesaPedagio(RotaRomaneio& rota, const ParametrosImportacao& parametros, const DespesaPedagio& despesa);

// The import of records already read (the entry points read the file and call this).
ResultadoImportacaoRotas importaPathFind(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                         LayoutPathFind layout, Interacao& interacao, Progresso& progresso,
                                         const OpcoesImportacaoRotas& opcoes);

} // namespace zerix::rotas
