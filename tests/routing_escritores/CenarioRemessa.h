#pragma once

#include "platform/banco/BancoDados.h"
#include "platform/interacao/Interacao.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A small company whose orders, customers, products and vehicles exercise every rule of the
// routing files: accents, an ampersand between blanks, a street too long for its column, empty
// fields, values of 0.5 and 1234567.89, a delivery place, a customer abroad, an inactive product,
// an order of another company and an order outside the selection.
//
// Company 1 (layout given), export folder `pasta`:
//   orders 5001, 5003 (customer 101, the second through its remessa customer), 5002 (customer 102,
//   at its delivery place 900), 5004 (customer 104, cancelled), 5005 (company 2);
//   products 1001 (family 1 group 1, CCO), 2002 (family 2 group 2), 3003 (inactive, CCO),
//   4004 (family 1 group 2), 5005 (family 2 group 1);
//   vehicles 10, 11 (active), 12 (inactive), 13 (active, never ticked).
void criaCenarioRemessa(const BancoDados& banco, int layout, const QString& pasta);

// The orders of the remessa under key 1: 5001, 5002, 5003 and 5005 (of another company).
void marcaPedidosRemessa(const BancoDados& banco);
// The given vehicle codes under key 2.
void marcaVeiculos(const BancoDados& banco, const QList<int>& codigos);

// Bytes of a golden file of tests/routing_escritores/esperado.
QByteArray esperado(const QString& nome);
// Bytes of a file; empty when it cannot be read.
QByteArray conteudo(const QString& caminho);
// The server date as the file names carry it (dd-mm-yyyy).
QString dataArquivo(const BancoDados& banco);

// Records every step of the progress panel as text: "inicia N texto", "avanca N texto", "termina".
class ProgressoGravado : public Progresso {
public:
    void inicia(int maximo, const QString& texto) override {
        passos << QStringLiteral("inicia %1 %2").arg(maximo).arg(texto);
    }
    void avanca(int posicao, const QString& texto) override {
        passos << QStringLiteral("avanca %1 %2").arg(posicao).arg(texto);
    }
    void termina() override { passos << QStringLiteral("termina"); }
    QStringList passos;
};
