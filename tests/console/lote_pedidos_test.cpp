// "zerix pedidos" end to end: the real host and library as a child process on a base of each
// database; the JSON read back, the text table, and the exit codes 0, 1 and 2.
#include "tests/comum/BaseTeste.h"
#include "tests/console/DadosTestePedidos.h"

#include "platform/banco/Consulta.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace periodo_teste;

// Result of one child run. codigo keeps -1 unless the process ended normally, so a crash never
// passes as exit code 0. Both outputs are decoded from UTF-8, so the accented Portuguese messages
// compare as written.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
};

// Each TEST_P here runs once per database through the macro at the end. The helpers come from
// TesteComBase: base() for the address, banco() for the open connection, and executa() for direct
// SQL that sets up broken or edited data before the child runs.
class LotePedidosTeste : public TesteComBase {
protected:
    // The base has to be set up first, because DadosTestePedidos is built on banco(). cadastros()
    // seeds the registry that every order below refers to, so tests only add orders and items.
    void SetUp() override {
        TesteComBase::SetUp();
        // Owned by the fixture and rebuilt for each test, so no order leaks from one test into the
        // next.
        dados_ = std::make_unique<DadosTestePedidos>(banco());
        dados_->cadastros();
    }

    // Runs the real binary, located through the ZERIX_BINARIOS environment variable. It points the
    // binary at the same base the test filled: --pg with the connection string for PostgreSQL,
    // --base with the folder for SQLite. The command words follow. Both outputs are read only
    // after the process ends, within two minutes.
    Resultado zerix(const QStringList &comando) {
        QStringList argumentos = base().endereco().postgres()
                                     ? QStringList{"--pg", base().endereco().conexaoPostgres}
                                     : QStringList{"--base", base().endereco().pastaSqlite};
        argumentos += comando;
        QProcess processo;
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + "/bin/zerix", argumentos);
        processo.waitForFinished(120000);
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                QString::fromUtf8(processo.readAllStandardOutput()),
                QString::fromUtf8(processo.readAllStandardError())};
    }

    // The period comes from periodo_teste as dd/MM/yyyy, the only form the command accepts: an ISO
    // date in --de is refused in the usage cases below.
    static QStringList periodo() {
        return {"--de", kInicio.toString("dd/MM/yyyy"), "--ate", kFim.toString("dd/MM/yyyy")};
    }

    DadosTestePedidos &dados() { return *dados_; }

private:
    std::unique_ptr<DadosTestePedidos> dados_;
};

// Order 41 carries a single item in unit "P": quantity 2.5, average weight 1.2, unit value 4.
// Order 42 keeps the helper's defaults. The assertions below pin each column's JSON type and
// value.
TEST_P(LotePedidosTeste, JsonHoldsEveryColumnWithNumbersAsNumbersAndIsoDates) {
    PedidoTeste p;
    p.sequencial = 41;
    // Without the default item, the order's totals come only from the item added below.
    p.comItem = false;
    p.entrega = QDateTime(QDate(2025, 3, 20), QTime(14, 30));
    dados().pedido(p);
    ItemTeste item;
    item.pedido = 41;
    item.tipoUnidade = "P";
    item.quantidade = 2.5;
    item.pesoMedio = 1.2;
    item.valorUnitario = 4;
    dados().item(item);
    PedidoTeste outro;
    outro.sequencial = 42;
    dados().pedido(outro);

    // --empresa 1 limits the list to company 1. The period around the orders' dates comes from
    // periodo().
    const Resultado r = zerix(QStringList{"pedidos", "--empresa", "1", "--json"} + periodo());
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString() << r.saida.toStdString();
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(r.saida.toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.saida.toStdString();
    ASSERT_TRUE(documento.isArray());
    const QJsonArray linhas = documento.array();
    // Exactly the two orders, in list order: 41 first, then 42, as the last line checks.
    ASSERT_EQ(linhas.size(), 2);
    const QJsonObject primeiro = linhas.at(0).toObject();
    // Every grid column must be a key, even when its value is null: PEDIDO_INATIVO is checked as
    // null below, not left out.
    for (const char *coluna : {"SELECIONADO",
                               "SEQUENCIAL_PEDIDO",
                               "PEDIDO_INATIVO",
                               "SITUACAO",
                               "SITUACAO_SINTEGRA",
                               "DATA_EMISSAO",
                               "DATA_ENTREGA",
                               "OBSERVACAO_PEDIDO",
                               "TEMPO_SERVICO",
                               "TOTAL_QTDE",
                               "TOTAL_PESO",
                               "VALOR_TOTAL",
                               "CODIGO_CLIENTE",
                               "RAZAO_SOCIAL",
                               "NOME_FANTAZIA",
                               "ENDERECO",
                               "NUMERO",
                               "BAIRRO",
                               "CIDADE",
                               "UF",
                               "ESTADO",
                               "CEP",
                               "TELEFONE",
                               "FAX",
                               "ID_ENTRADA",
                               "SEQUENCIAL_REGIAO_VENDA",
                               "NOME",
                               "SEQUENCIAL_ROMANEIO",
                               "REPRESENTANTE",
                               "CGC",
                               "CODIGO_EMPRESA",
                               "TIPO_PESSOA",
                               "INSCRICAO_ESTADUAL",
                               "E_MAIL",
                               "CONTATO",
                               "ID_INTEGRACAO_RAVEX",
                               "CODIGO_REPRESENTANTE",
                               "CONSULTA_SEFAZ",
                               "DESCRICAO_TIPO_CLIENTE",
                               "ID_SETOR_ENTREGA",
                               "DESCRICAO_SETOR_ENTREGA"})
        EXPECT_TRUE(primeiro.contains(coluna)) << coluna;
    EXPECT_EQ(primeiro.value("SEQUENCIAL_PEDIDO").toInt(), 41);
    // The sequential must be a JSON number, not a string holding digits.
    EXPECT_TRUE(primeiro.value("SEQUENCIAL_PEDIDO").isDouble());
    // The default -1 makes a missing or non-numeric value fail, instead of passing as 0.
    EXPECT_EQ(primeiro.value("SELECIONADO").toInt(-1), 0);
    // Volumes are quantity over average weight for this unit: 2.5 / 1.2 = 2.0833…, a quotient,
    // hence the tolerance. Weight equals the quantity, 2.5, and value is 2.5 × 4 = 10.
    EXPECT_NEAR(primeiro.value("TOTAL_QTDE").toDouble(), 2.5 / 1.2, 1e-9);
    EXPECT_DOUBLE_EQ(primeiro.value("TOTAL_PESO").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(primeiro.value("VALOR_TOTAL").toDouble(), 10);
    // Dates come out as ISO text with no time part, even though the delivery was set at 14:30.
    EXPECT_EQ(primeiro.value("DATA_EMISSAO").toString(), "2025-03-15");
    EXPECT_EQ(primeiro.value("DATA_ENTREGA").toString(), "2025-03-20");
    // The CEP stays a string, so its leading zero survives.
    EXPECT_EQ(primeiro.value("CEP").toString(), "01304001");
    EXPECT_TRUE(primeiro.value("PEDIDO_INATIVO").isNull());
    EXPECT_EQ(linhas.at(1).toObject().value("SEQUENCIAL_PEDIDO").toInt(), 42);
}

// The item's weight is 1234 × 1.0005 = 1234.617. The table shows it as 1.234,62: dot for
// thousands, comma and two decimals.
TEST_P(LotePedidosTeste, TextTableShowsTheGridsVisibleColumnsMasksAndFooter) {
    PedidoTeste p;
    p.sequencial = 7;
    p.comItem = false;
    dados().pedido(p);
    ItemTeste item;
    item.pedido = 7;
    item.quantidade = 1234;
    item.pesoMedio = 1.0005;
    dados().item(item);

    const Resultado r = zerix(QStringList{"pedidos"} + periodo());
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    // Empty parts are skipped, so the table is exactly three lines: the heading, the one order and
    // the footer.
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << r.saida.toStdString();
    for (const char *titulo :
         {"Pedido", "Romaneio", "Razão Social", "Nome Fantasia", "Bairro", "Cidade", "Vendedor",
          "Setor Entrega", "Emissão", "Entrega", "Peso", "Volumes", "Região Venda"})
        EXPECT_TRUE(linhas[0].contains(QString::fromUtf8(titulo))) << titulo;
    // CEP is in the JSON but is not a visible grid column, so the table leaves it out.
    EXPECT_FALSE(linhas[0].contains("CEP"));
    // An unchecked selection box opens each order row, matching SELECIONADO 0 in the JSON.
    EXPECT_TRUE(linhas[1].startsWith("[ ]"));
    EXPECT_TRUE(linhas[1].contains("MERCADO CENTRAL LTDA"));
    EXPECT_TRUE(linhas[1].contains("15/03/2025"));
    EXPECT_TRUE(linhas[1].contains("1.234,62"));
    EXPECT_TRUE(linhas[2].startsWith("Total"));
    // With one order, the footer total equals that order's weight.
    EXPECT_TRUE(linhas[2].contains("1.234,62"));
    // The weight is the widest cell of its column: it starts where the heading does.
    EXPECT_EQ(linhas[1].indexOf("1.234,62"), linhas[0].indexOf("Peso"));
}

// Order 1 gets an integration record "E" with a file name, which places it in the sent list. Order
// 2 has its SINTEGRA situation set to "B", which lands it in the inconsistent list with a reason
// column.
TEST_P(LotePedidosTeste, ListOptionPicksTheSentOrTheInconsistentList) {
    PedidoTeste enviado;
    enviado.sequencial = 1;
    dados().pedido(enviado);
    dados().integracao(1, "E", "REMESSA_PEDIDO_01.txt");
    PedidoTeste bloqueado;
    bloqueado.sequencial = 2;
    bloqueado.sintegra = "B";
    dados().pedido(bloqueado);

    const Resultado enviados = zerix(QStringList{"pedidos", "--lista", "enviados", "--json"} + periodo());
    ASSERT_EQ(enviados.codigo, 0) << enviados.erros.toStdString();
    // No parse check here: bad JSON yields an empty array and fails the size check.
    const QJsonArray e = QJsonDocument::fromJson(enviados.saida.toUtf8()).array();
    ASSERT_EQ(e.size(), 1);
    // The sent list carries the integration file's name as an extra column.
    EXPECT_EQ(e.at(0).toObject().value("NOME_ARQUIVO").toString(), "REMESSA_PEDIDO_01.txt");

    const Resultado inconsistentes = zerix(QStringList{"pedidos", "--lista", "inconsistentes"} + periodo());
    ASSERT_EQ(inconsistentes.codigo, 0);
    EXPECT_TRUE(inconsistentes.saida.contains("Bloqueado na SEFAZ")) << inconsistentes.saida.toStdString();
    EXPECT_TRUE(inconsistentes.saida.contains("Motivo"));
}

TEST_P(LotePedidosTeste, FailuresExitOneWithTheErrorDialogsText) {
    PedidoTeste p;
    p.sequencial = 1;
    p.comItem = false;
    dados().pedido(p);
    // The list joins the states table; without it the database refuses the query.
    // DDL is not prepared (PostgreSQL refuses to): run as it is.
    QSqlQuery renomeia(banco().conexao());
    // Renaming the states table makes the list query fail inside the database, which exercises the
    // data-error path.
    ASSERT_TRUE(renomeia.exec(QStringLiteral("ALTER TABLE ZERIX_MAT.ESTADO RENAME TO ESTADO_AUSENTE")))
        << renomeia.lastError().text().toStdString();

    // Under --json the standard output holds JSON only: the message goes to the error output.
    const Resultado divisao = zerix(QStringList{"pedidos", "--json"} + periodo());
    // Exit code 1 marks a data or database failure. Exit code 2 is kept for wrong usage.
    EXPECT_EQ(divisao.codigo, 1);
    EXPECT_TRUE(divisao.erros.contains(QStringLiteral("ERRO: "))) << divisao.erros.toStdString();
    // Matched case-insensitively, so either database's wording of the missing table's name passes.
    EXPECT_TRUE(divisao.erros.contains(QStringLiteral("estado"), Qt::CaseInsensitive)) << divisao.erros.toStdString();
    EXPECT_TRUE(divisao.saida.isEmpty()) << divisao.saida.toStdString();

    // Every ERRO: line goes to the error output, with or without --json.
    const Resultado semEmpresa = zerix(QStringList{"pedidos", "--empresa", "9"} + periodo());
    EXPECT_EQ(semEmpresa.codigo, 1);
    EXPECT_EQ(semEmpresa.erros, "ERRO: A empresa 9 não existe ou o usuário não tem permissão para ela.\n");
    EXPECT_TRUE(semEmpresa.saida.isEmpty()) << semEmpresa.saida.toStdString();
}

// Usage errors exit 2 with nothing on the standard output. Each expected message is only a
// substring of the error output, so a prefix such as "Informe o período" is enough. The period
// cases cover gerar, roteirizados, carga clientes and retorno, so every command must share the
// same period checks.
TEST_P(LotePedidosTeste, WrongUsageExitsTwoWithAPortugueseMessage) {
    struct Caso {
        QStringList argumentos;
        QString mensagem;
    };
    const QList<Caso> casos{
        {{"pedidos"}, "Informe o período com --de DD/MM/AAAA e --ate DD/MM/AAAA, ou com --dias N."},
        {{"pedidos", "--de", "01/03/2025"}, "Informe o período"},
        {{"pedidos", "--de", "2025-03-01", "--ate", "31/03/2025"}, "Data inválida em --de"},
        {{"pedidos", "--de", "31/02/2025", "--ate", "31/03/2025"}, "Data inválida em --de"},
        {{"pedidos", "--de", "01/03/2025", "--ate"}, "Data inválida em --ate"},
        {{"pedidos", "--de", "01/03/2025", "--ate", "31/03/2025", "--lista", "todos"},
         "--lista espera pendentes, enviados ou inconsistentes."},
        {{"pedidos", "--de", "01/03/2025", "--ate", "31/03/2025", "--csv"},
         "Opção desconhecida de pedidos: --csv"},
        {{"pedidos", "--empresa", "x", "--de", "01/03/2025", "--ate", "31/03/2025"},
         "--empresa espera o código"},
        {{"pedidos", "--de", "31/03/2025", "--ate", "01/03/2025"},
         "O início do período (--de) é posterior ao fim (--ate)."},
        {{"gerar", "--de", "31/03/2025", "--ate", "01/03/2025", "--todos"},
         "O início do período (--de) é posterior ao fim (--ate)."},
        {{"roteirizados", "--de", "31/03/2025", "--ate", "01/03/2025"},
         "O início do período (--de) é posterior ao fim (--ate)."},
        {{"carga", "clientes", "--de", "31/03/2025", "--ate", "01/03/2025"},
         "O início do período (--de) é posterior ao fim (--ate)."},
        // --dias stands for --de and --ate, never beside them.
        {{"pedidos", "--dias", "30", "--de", "01/03/2025"}, "Use --dias ou --de e --ate, não os dois."},
        {{"gerar", "--dias", "30", "--ate", "01/03/2025", "--todos"},
         "Use --dias ou --de e --ate, não os dois."},
        {{"roteirizados", "--dias", "-1"}, "--dias espera um número de dias entre 0 e 36500: -1"},
        {{"carga", "clientes", "--dias", "trinta"},
         "--dias espera um número de dias entre 0 e 36500: trinta"},
        {{"retorno", "--dias", "36501"}, "--dias espera um número de dias entre 0 e 36500: 36501"},
        {{"gerar", "--todos"}, "Informe o período com --de DD/MM/AAAA e --ate DD/MM/AAAA, ou com --dias N."},
    };
    // The trace names the failing command line, since all cases share one test.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        const Resultado r = zerix(caso.argumentos);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_TRUE(r.erros.contains(caso.mensagem)) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
}

// --dias N is the period from N days before the server's date to that date, for every command
// that takes a period.
TEST_P(LotePedidosTeste, DiasIsTheLastNDaysToTheServerDate) {
    // The statement ends here: an open read would keep the SQLite base busy for the commands.
    const QDate hoje = [this] {
        // The date comes from the database's own clock, through the dialect's server date-time
        // expression. The commands count --dias from that date, not from the test machine's clock.
        Consulta agora(banco(),
                       QStringLiteral("SELECT %1 AGORA FROM DUAL").arg(banco().dialeto().dataHoraServidor()));
        agora.executa();
        // No row gives an invalid date, which the assertion below stops before anything else runs.
        return agora.proxima() ? agora.data(QStringLiteral("AGORA")) : QDate();
    }();
    ASSERT_TRUE(hoje.isValid());
    struct Emitido {
        int pedido;
        int diasAtras;
    };
    // Orders issued today (61), five days ago (62) and six days ago (63) sit on both sides of the
    // --dias 5 edge.
    for (const Emitido& e : {Emitido{61, 0}, Emitido{62, 5}, Emitido{63, 6}}) {
        PedidoTeste p;
        p.sequencial = e.pedido;
        // Midnight of each day, so the time of day cannot push an order out of its day.
        p.emissao = hoje.addDays(-e.diasAtras).startOfDay();
        dados().pedido(p);
    }
    // Lists the JSON's order numbers, sorted, so only membership is compared, not list order.
    const auto pedidos = [this](const QStringList& periodo) {
        const Resultado r = zerix(QStringList{"pedidos", "--empresa", "1", "--json"} + periodo);
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        QList<int> numeros;
        for (const QJsonValue& linha : QJsonDocument::fromJson(r.saida.toUtf8()).array())
            numeros.append(linha.toObject().value(QStringLiteral("SEQUENCIAL_PEDIDO")).toInt());
        std::sort(numeros.begin(), numeros.end());
        return numeros;
    };
    // --dias 5 spans today minus 5 through today, inclusive on both ends: 61 and 62 are in, 63 is
    // out. --dias 0 is today alone, and --dias 6 takes all three.
    EXPECT_EQ(pedidos({"--dias", "5"}), (QList<int>{61, 62}));
    EXPECT_EQ(pedidos({"--dias", "0"}), (QList<int>{61}));
    EXPECT_EQ(pedidos({"--dias", "6"}), (QList<int>{61, 62, 63}));
    // The same window written with --de and --ate gives the same orders.
    EXPECT_EQ(
        pedidos({"--de", hoje.addDays(-5).toString("dd/MM/yyyy"), "--ate", hoje.toString("dd/MM/yyyy")}),
        (QList<int>{61, 62}));
    // The --dias option must also work on roteirizados, in text and JSON, with an empty error
    // output.
    for (const QStringList& comando :
         {QStringList{"roteirizados", "--dias", "5"}, QStringList{"roteirizados", "--dias", "5", "--json"}}) {
        const Resultado r = zerix(comando);
        EXPECT_EQ(r.codigo, 0) << comando.join(' ').toStdString() << r.erros.toStdString();
        EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    }
}

// Regression: "--empresa x" got a bare message; "zerix --no-such-option" blamed the console.
TEST_P(LotePedidosTeste, CompanyThatIsNoNumberAndUnknownTopLevelOptionGetTheUsage) {
    // Each command is given a valid command line, then --empresa with a bad value: not a number,
    // zero, negative and fractional. All four must fail as usage.
    const QList<QStringList> comandos{{"pedidos", "--dias", "5"},
                                      {"gerar", "--dias", "5", "--todos"},
                                      {"carga", "produtos", "--todos"},
                                      {"retorno"},
                                      {"roteirizados", "--dias", "5"},
                                      {"desfazer", "--retorno", "1"},
                                      {"romaneios", "--retorno", "1"},
                                      {"crossdocking", "marcar", "--romaneio", "1"},
                                      {"viagem", "envia", "--romaneio", "1"}};
    for (const QStringList& comando : comandos) {
        for (const char* empresa : {"x", "0", "-3", "2.5"}) {
            SCOPED_TRACE(comando.join(' ').toStdString() + " --empresa " + empresa);
            const Resultado r = zerix(comando + QStringList{"--empresa", QString::fromLatin1(empresa)});
            EXPECT_EQ(r.codigo, 2);
            EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
            // value() returns an empty string for a missing line, so output that is too short
            // fails the comparison instead of crashing.
            const QStringList linhas = r.erros.split(QLatin1Char('\n'));
            EXPECT_EQ(
                linhas.value(0),
                QStringLiteral("--empresa espera o código de uma empresa (um número maior que zero): ") +
                    QString::fromLatin1(empresa));
            // The second line is that command's own usage, not the general one.
            EXPECT_TRUE(linhas.value(1).startsWith(QStringLiteral("Uso: zerix ") + comando.first()))
                << r.erros.toStdString();
        }
    }
    // An unknown option before any command must get the general usage, with no mention of the
    // console.
    const Resultado desconhecida = zerix({"--no-such-option"});
    EXPECT_EQ(desconhecida.codigo, 2);
    EXPECT_TRUE(desconhecida.erros.startsWith(QStringLiteral("Opção desconhecida: --no-such-option\n")))
        << desconhecida.erros.toStdString();
    EXPECT_FALSE(desconhecida.erros.contains(QStringLiteral("de console")))
        << desconhecida.erros.toStdString();
    EXPECT_TRUE(desconhecida.erros.contains(QStringLiteral("Uso: zerix")))
        << desconhecida.erros.toStdString();
}

// The help names --json only for the commands that take it.
TEST_P(LotePedidosTeste, HelpMentionsJsonOnlyWhereTheCommandTakesIt) {
    // Only pedidos, roteirizados and romaneios document --json. Every help text says that ERRO:
    // lines go to the error output.
    struct Caso {
        QStringList comando;
        bool json;
    };
    const QList<Caso> casos{{{"gerar"}, false},   {{"viagem"}, false}, {{"carga"}, false},
                            {{"retorno"}, false}, {{"pedidos"}, true}, {{"roteirizados"}, true},
                            {{"romaneios"}, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.comando.join(' ').toStdString());
        const Resultado ajuda = zerix(caso.comando + QStringList{"--help"});
        EXPECT_EQ(ajuda.codigo, 0);
        EXPECT_EQ(ajuda.saida.contains(QStringLiteral("--json")), caso.json) << ajuda.saida.toStdString();
        EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("ERRO: na saída de erros")))
            << ajuda.saida.toStdString();
    }
    // A command that refuses --json says so as wrong usage.
    for (const QStringList& comando : {QStringList{"gerar", "--dias", "5", "--todos", "--json"},
                                       QStringList{"viagem", "envia", "--romaneio", "1", "--json"}}) {
        // Passing --json to a command that does not take it is wrong usage, exit code 2.
        const Resultado r = zerix(comando);
        EXPECT_EQ(r.codigo, 2) << comando.join(' ').toStdString() << r.erros.toStdString();
    }
}

// A successful run, as a table and as JSON, must leave the error output empty.
TEST_P(LotePedidosTeste, SuccessfulRunWritesNothingToTheErrorOutput) {
    PedidoTeste p;
    p.sequencial = 5;
    dados().pedido(p);
    for (const QStringList &comando :
         {QStringList{"pedidos"} + periodo(), QStringList{"pedidos", "--json"} + periodo()}) {
        const Resultado r = zerix(comando);
        EXPECT_EQ(r.codigo, 0) << comando.join(' ').toStdString();
        EXPECT_TRUE(r.erros.isEmpty()) << comando.join(' ').toStdString() << ": " << r.erros.toStdString();
    }
}

// Regression: "console --empresa 99" opened with an empty company field, and a company without
// sales parameters listed nothing with exit code 0.
TEST_P(LotePedidosTeste, UnknownCompanyOrCompanyWithoutParametersIsADataError) {
    // An unknown company is a data error, exit code 1, even for the console command.
    const Resultado console = zerix({"console", "--empresa", "99"});
    EXPECT_EQ(console.codigo, 1);
    EXPECT_TRUE(
        console.erros.contains("ERRO: A empresa 99 não existe ou o usuário não tem permissão para ela."))
        << console.erros.toStdString();

    // Company 2 is still in the registry, but without sales parameters. The error must name the
    // missing table, and nothing may go to the standard output.
    executa(QStringLiteral("DELETE FROM ZERIX_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2"));
    const Resultado semParametros = zerix(QStringList{"pedidos", "--empresa", "2"} + periodo());
    EXPECT_EQ(semParametros.codigo, 1);
    // Regression: this line went to the standard output, while other errors went to the error output.
    EXPECT_EQ(semParametros.erros,
              "ERRO: A empresa 2 não tem parâmetros de vendas (ZERIX_VEN.PARAMETROS).\n");
    EXPECT_TRUE(semParametros.saida.isEmpty()) << semParametros.saida.toStdString();
}

// Every command answers --help with its own usage, in Portuguese, exit code 0; the usage line it
// prints on a wrong command line is the first line of its help.
TEST_P(LotePedidosTeste, EveryCommandAnswersHelpWithTheUsageItPrintsWhenMisused) {
    // For each command, the help goes to the standard output with an options section and exit code
    // 0. An unknown option exits 2, and its second error line (the first is the message) must
    // equal the first line of the help.
    const QList<QStringList> comandos{{"pedidos"},   {"gerar"},        {"carga", "produtos"},
                                      {"retorno"},   {"roteirizados"}, {"desfazer"},
                                      {"romaneios"}, {"crossdocking"}};
    for (const QStringList &comando : comandos) {
        SCOPED_TRACE(comando.join(' ').toStdString());
        const Resultado ajuda = zerix(comando + QStringList{"--help"});
        EXPECT_EQ(ajuda.codigo, 0);
        EXPECT_TRUE(ajuda.erros.isEmpty()) << ajuda.erros.toStdString();
        EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("Opções:"))) << ajuda.saida.toStdString();
        const Resultado errado = zerix(comando + QStringList{"--opcao-que-nao-existe"});
        EXPECT_EQ(errado.codigo, 2);
        // section(…, 1, 1) takes the second line of the error output, where the usage line follows
        // the error message.
        const QString linhaUso = errado.erros.section(QLatin1Char('\n'), 1, 1);
        ASSERT_TRUE(linhaUso.startsWith(QStringLiteral("Uso: zerix ") + comando.first()))
            << errado.erros.toStdString();
        EXPECT_EQ(ajuda.saida.section(QLatin1Char('\n'), 0, 0), linhaUso);
    }
    // For these three commands only the opening of the help is checked: it must begin with their
    // usage.
    for (const char *comando : {"init", "sql", "console"}) {
        const Resultado ajuda = zerix({QString::fromLatin1(comando), "--help"});
        EXPECT_EQ(ajuda.codigo, 0) << comando;
        EXPECT_TRUE(ajuda.saida.startsWith(QStringLiteral("Uso: zerix ") + QString::fromLatin1(comando)))
            << comando;
    }
}

// Company 1's export folder is pointed at a temporary folder, so the generated files can be found
// and are removed after the test.
TEST_P(LotePedidosTeste, GerarWritesOneArquivoLinePerFileAndTheirCount) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    executa(
        QStringLiteral(
            "UPDATE ZERIX_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :PASTA WHERE CODIGO_EMPRESA = 1"),
        {{QStringLiteral(":PASTA"), pasta.path()}});
    PedidoTeste p;
    p.sequencial = 8;
    dados().pedido(p);
    const Resultado r = zerix(QStringList{"gerar", "--todos", "--sim"} + periodo());
    ASSERT_EQ(r.codigo, 0) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    QStringList arquivos;
    for (const QString &linha : r.saida.split(QLatin1Char('\n')))
        if (linha.startsWith(QStringLiteral("ARQUIVO: ")))
            arquivos.append(linha.mid(9));
    EXPECT_EQ(arquivos.size(), 3) << r.saida.toStdString(); // customers, products, orders
    for (const QString &arquivo : arquivos) {
        EXPECT_TRUE(QFileInfo(arquivo).isAbsolute()) << arquivo.toStdString();
        EXPECT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
        // Both sides are the absolute form of the temporary folder, so a relative or symlinked
        // path cannot differ only in spelling.
        EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(pasta.path()).absoluteFilePath());
    }
    EXPECT_TRUE(r.saida.contains(QStringLiteral("\nARQUIVOS: 3\n"))) << r.saida.toStdString();
    // One default order gives weight 1,00, one volume and R$ 10,00 in the summary line.
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Marcados: 1 pedido, peso 1,00, 1 volumes, valor R$ 10,00")))
        << r.saida.toStdString();
}

// Instantiates every test of the fixture on each configured database.
ZERIX_EM_TODOS_OS_BANCOS(LotePedidosTeste);

} // namespace
