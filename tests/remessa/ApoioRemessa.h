#pragma once

// Shared pieces of the remessa tests: ticked rows as the console's lists deliver them, a progress
// panel that remembers what it was told, the workbook reader and small file helpers.

#include "console/GeracaoRemessa.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/BaseTeste.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

// One order of the fixture, with the columns the generation reads.
struct PedidoTeste {
    qint64 pedido = 0;
    qint64 cliente = 0;
    QString situacao = QStringLiteral("L");
    QVariant inativo; // 'S' or null
    double peso = 0;
    double quantidade = 0;
    double valor = 0;
    double tempoServico = 20;
    QString razaoSocial;
    QString fantasia;
    QString endereco;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString estado;
    QVariant cep;
    QVariant telefone;
    QVariant dataEntrega; // ISO text as SQLite gives it, or null
    qint64 regiao = 0;
    QString nomeRegiao;

    LinhaPedido linha() const;
};

// The three orders of two customers that most tests tick: accents, an ampersand, a street longer
// than its field, empty postal code and telephone, a weight over a thousand million, an order
// without delivery date and a customer name with letters outside Windows-1252.
QList<PedidoTeste> pedidosPadrao();

// Selection of a list: the given rows ticked and shown, plus orders ticked but hidden by a filter.
SelecaoLista selecao(const QList<PedidoTeste> &mostrados, const QList<int> &ocultos = {});

// Remembers every call, so a test can tell whether the panel was hidden at the end.
class ProgressoGravado : public Progresso {
public:
    void inicia(int maximo, const QString &texto) override;
    void avanca(int posicao, const QString &texto) override;
    void termina() override;
    bool visivel() const { return visivel_; }
    const QStringList &rotulos() const { return rotulos_; }

private:
    bool visivel_ = false;
    QStringList rotulos_;
};

// The host's rows behind the fixture: company 1 with its sales parameters, customers 501 and 502,
// two products and the ready-for-routing orders 1001 to 1004 (two items each, issued on
// `emissao`; 1001 and 1002 of customer 501, 1003 and 1004 of 502).
void criaPedidosNaBase(const BancoDados &banco, int layout, const QString &pasta, const QDate &emissao);

// Sheets of an .xls file as python3-xlrd reads them (see ler_planilha.py).
QJsonArray lePlanilha(const QString &caminho);
// Width in 1/256 of a character that Excel stores for a column of `caracteres` characters of
// the default font (7-pixel digit, 5 pixels of padding).
int larguraExcel(int caracteres);

QByteArray conteudoArquivo(const QString &caminho);
QByteArray arquivoEsperado(const QString &nome);
// Files of a folder whose names match a wildcard, sorted.
QStringList arquivos(const QString &pasta, const QString &filtro);
