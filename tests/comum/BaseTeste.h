#pragma once

#include "host/BaseHost.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

enum class BancoTeste { SQLite, PostgreSQL };

// A fresh host base for one test: a temporary folder of SQLite files, or a new PostgreSQL
// database on the server named by ZERIX_TESTE_PG (libpq conninfo of a role that may create
// databases). Dropped when the test ends.
class BaseTeste {
public:
    explicit BaseTeste(BancoTeste tipo);
    ~BaseTeste();
    BaseTeste(const BaseTeste&) = delete;
    BaseTeste& operator=(const BaseTeste&) = delete;

    BaseHost& host() { return *host_; }
    const BancoDados& banco() const { return host_->banco(); }
    const EnderecoBase& endereco() const { return endereco_; }
    // A second session on the same base (another workstation).
    std::unique_ptr<BaseHost> outraSessao() const { return BaseHost::abre(endereco_); }

    // The databases the suite runs on: SQLite always, PostgreSQL when ZERIX_TESTE_PG is set.
    static std::vector<BancoTeste> disponiveis();
    // Only PostgreSQL, when configured (tests of what exists only there).
    static std::vector<BancoTeste> soPostgres();
    static std::string nome(const ::testing::TestParamInfo<BancoTeste>& info);
    // The test server's administrative connection text (ZERIX_TESTE_PG); empty without a server.
    static QString conexaoAdministrativa();

private:
    QTemporaryDir pasta_;
    QString bancoPostgres_;
    EnderecoBase endereco_;
    std::unique_ptr<BaseHost> host_;
};

// An empty PostgreSQL database (no schema) on the test server, dropped at the end of the scope.
class BancoVazioPostgres {
public:
    BancoVazioPostgres();
    ~BancoVazioPostgres();
    BancoVazioPostgres(const BancoVazioPostgres&) = delete;
    BancoVazioPostgres& operator=(const BancoVazioPostgres&) = delete;
    const EnderecoBase& endereco() const { return endereco_; }

private:
    QString nome_;
    EnderecoBase endereco_;
};

// Runs acao, which must raise an error (as a route import that fails does), and checks that every
// listed table holds exactly the rows it held before: nothing half-written is left behind.
//   EXPECT_TRUE(falhaSemDeixarNada(banco(), {"ZERIX_VEN.ROMANEIO", "ZERIX_VEN.RETORNO_ROTEIRIZADOR"},
//                                  [&] { importador.executa(); }));
::testing::AssertionResult falhaSemDeixarNada(const BancoDados& banco, const QStringList& tabelas,
                                              const std::function<void()>& acao);

// Fixture of every test that touches the database: runs once per available database.
class TesteComBase : public ::testing::TestWithParam<BancoTeste> {
protected:
    void SetUp() override { base_ = std::make_unique<BaseTeste>(GetParam()); }
    void TearDown() override { base_.reset(); }

    const BancoDados& banco() const { return base_->banco(); }
    BaseTeste& base() { return *base_; }
    // Runs a statement with bound values, failing the test on a database error.
    void executa(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {});
    // First column of the first row.
    QVariant valor(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros = {});

private:
    std::unique_ptr<BaseTeste> base_;
};

#define ZERIX_EM_TODOS_OS_BANCOS(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Bancos, Suite, ::testing::ValuesIn(BaseTeste::disponiveis()), BaseTeste::nome)

// For a suite about what exists only on PostgreSQL; it has no cases when no server is configured.
#define ZERIX_SO_NO_POSTGRES(Suite)                                                                         \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Suite);                                                   \
    INSTANTIATE_TEST_SUITE_P(Bancos, Suite, ::testing::ValuesIn(BaseTeste::soPostgres()), BaseTeste::nome)
