#pragma once

// A base with a company, its sales parameters, vehicles, customers and orders ready for route
// imports, and the means to check what an import left behind.

#include "tests/comum/BaseTeste.h"

#include "platform/interacao/InteracaoRoteirizada.h"
#include "routing/ImportacaoRotas.h"

#include <QStringList>
#include <map>
#include <ostream>

// Readable failures: texts and messages printed as such.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
inline void PrintTo(const InteracaoRoteirizada::Mensagem& m, std::ostream* os) {
    *os << (InteracaoRoteirizada::prefixo(m.tipo) + m.texto).toStdString();
}

namespace dados_importacao {

constexpr int kEmpresa = 1;
constexpr int kOutraEmpresa = 2;
constexpr int kVeiculoAbc = 10;    // "ABC1234"
constexpr int kVeiculoDef = 11;    // "DEF 5678"
constexpr int kVeiculoGhi = 12;    // "GHI-9012"
constexpr int kVeiculoInativo = 13; // "JKL3456", inactive
constexpr int kProprietario = 7;
constexpr int kRomaneioExistente = 500;
constexpr int kLocalEntrega = 900; // delivery place of order 1002 (customer 502)
constexpr int kTipoDespesaPedagio = 40;
constexpr int kGrupoDespesa = 4;
constexpr int kCategoriaViagem = 3;
constexpr int kFornecedorEmpresa = 77;

// Tables whose rows an import may write: a failed import must leave all of them as they were.
extern const QStringList kTabelasDaImportacao;

// Every row of the tables, as text, for before/after comparisons.
std::map<QString, QStringList> fotografia(const BancoDados& banco, const QStringList& tabelas = kTabelasDaImportacao);

// Full path of a fixture file of tests/importacao/arquivos.
QString arquivo(const QString& nome);

// Creates the data every import test starts from.
void preparaDados(const BancoDados& banco);

} // namespace dados_importacao

class TesteImportacao : public TesteComBase {
protected:
    void SetUp() override;

    ResultadoImportacaoRotas pathFind(const QString& caminho, const OpcoesImportacaoRotas& opcoes = {});
    ResultadoImportacaoRotas pathFindMonitorado(const QString& caminho, const OpcoesImportacaoRotas& opcoes = {});
    ResultadoImportacaoRotas roadnet(const QString& caminho, const OpcoesImportacaoRotas& opcoes = {});
    // Writes bytes to a file of the test's temporary folder and returns its path.
    QString escreve(const QString& nome, const QByteArray& bytes);

    double numero(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {});
    // Rows of a query as "a|b|c" texts (numbers without trailing zeros), in the query's order.
    QStringList linhas(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {});
    InteracaoRoteirizada interacao;
    QTemporaryDir pasta;
};
