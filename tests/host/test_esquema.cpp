// The host's schema and server routines, on SQLite and on PostgreSQL: the same tables, the
// writes the programs make, and the same answers from every routine on both databases.
//
// PostgreSQL runs on the server named by ZERIX_TESTE_PG; without it the suite starts a private
// server of its own (initdb + pg_ctl on a Unix socket in a temporary folder) when the server
// programs are installed, and skips the PostgreSQL cases otherwise.

#include "tests/comum/BaseTeste.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------
// A private PostgreSQL server for the run, when none is configured.

class ServidorPostgresPrivado : public ::testing::Environment {
public:
    // Runs once before any test. When ZERIX_TESTE_PG is already set, it leaves it alone; otherwise
    // it builds a throwaway cluster in a temporary folder and publishes its connection string in
    // ZERIX_TESTE_PG, but only if every step succeeds. Any early return leaves the variable empty,
    // which postgresDisponivel and the fixture's SetUp read to skip the PostgreSQL cases.
    void SetUp() override {
        if (!qEnvironmentVariableIsEmpty("ZERIX_TESTE_PG"))
            return;
        const QString binarios = pastaBinarios();
        if (binarios.isEmpty())
            return;
        // The XXXXXX in the template is replaced with a unique suffix; the folder is removed when
        // pasta_ is reset in TearDown.
        pasta_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zerix_pg_XXXXXX"));
        if (!pasta_->isValid() || !entregaPastaAoServidor())
            return;
        // The cluster goes in a dados subfolder, so the temporary folder itself can also hold the
        // server's socket and its log file.
        const QString dados = pasta_->filePath(QStringLiteral("dados"));
        // Stored in members before initdb runs; TearDown uses them only once iniciado_ is true.
        pgCtl_ = binarios + QStringLiteral("/pg_ctl");
        dados_ = dados;
        // Trust authentication lets the tests connect as postgres with no password. --no-sync
        // skips flushing the new cluster to disk, since the cluster is thrown away after the run.
        if (!roda(binarios + QStringLiteral("/initdb"), {QStringLiteral("-D"), dados, QStringLiteral("-U"),
                                                         QStringLiteral("postgres"), QStringLiteral("--auth=trust"),
                                                         QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                         QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
            return;
        // -k puts the Unix socket in the temporary folder. The empty listen_addresses opens no TCP
        // port, so 5432 only names the socket file inside that folder. fsync=off gives up
        // durability for speed.
        const QString opcoes = QStringLiteral("-k %1 -c listen_addresses= -p 5432 -c fsync=off").arg(pasta_->path());
        // -w makes pg_ctl wait until the server accepts connections, so the tests that follow do
        // not race its startup; -l sends the server log to servidor.log.
        if (!roda(pgCtl_, {QStringLiteral("-D"), dados, QStringLiteral("-o"), opcoes, QStringLiteral("-l"),
                           pasta_->filePath(QStringLiteral("servidor.log")), QStringLiteral("-w"), QStringLiteral("start")}))
            return;
        // Set only after the server is up, so TearDown never tries to stop a cluster that did not
        // start.
        iniciado_ = true;
        // A host that is a folder path makes libpq connect through the Unix socket in that folder,
        // e.g. host=/tmp/zerix_pg_abc123 port=5432 user=postgres dbname=postgres.
        qputenv("ZERIX_TESTE_PG",
                QStringLiteral("host=%1 port=5432 user=postgres dbname=postgres").arg(pasta_->path()).toUtf8());
    }

    // Runs after all tests. It stops the server in immediate mode, without waiting for sessions to
    // close. The stop must come before pasta_.reset() removes the folder that holds the server's
    // data.
    void TearDown() override {
        if (iniciado_)
            roda(pgCtl_, {QStringLiteral("-D"), dados_, QStringLiteral("-m"), QStringLiteral("immediate"),
                          QStringLiteral("-w"), QStringLiteral("stop")});
        iniciado_ = false;
        pasta_.reset();
    }

private:
    // Looks for installed server programs under /usr/lib/postgresql. It tries the version folders
    // in reverse name order and returns the first bin folder that holds both initdb and pg_ctl; an
    // empty result makes SetUp do nothing.
    static QString pastaBinarios() {
        QDir raiz(QStringLiteral("/usr/lib/postgresql"));
        const QStringList versoes = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& versao : versoes) {
            const QString bin = raiz.filePath(versao + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
                return bin;
        }
        return {};
    }

    // The server refuses to run as root: then it runs as the system user postgres.
    static bool comoRoot() { return geteuid() == 0; }

    // When the process is not root, the temporary folder already belongs to the user who runs the
    // server. As root, the folder is handed to the postgres system user so that initdb, run
    // through runuser, can write in it. Without that user, or on a failed chown, SetUp gives up.
    bool entregaPastaAoServidor() {
        if (!comoRoot())
            return true;
        const passwd* usuario = getpwnam("postgres");
        if (!usuario)
            return false;
        const QByteArray caminho = QFile::encodeName(pasta_->path());
        return chown(caminho.constData(), usuario->pw_uid, usuario->pw_gid) == 0;
    }

    // Runs a server program to completion, through runuser -u postgres -- when the process is
    // root. It succeeds only when the program finishes within 120 seconds with a normal exit and
    // code 0, so a hang or a crash counts as failure. The program's output is not read.
    static bool roda(const QString& programa, const QStringList& argumentos) {
        QProcess processo;
        if (comoRoot())
            processo.start(QStringLiteral("runuser"),
                           QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} +
                               argumentos);
        else
            processo.start(programa, argumentos);
        return processo.waitForFinished(120000) && processo.exitStatus() == QProcess::NormalExit &&
               processo.exitCode() == 0;
    }

    // Owns the temporary folder; resetting it removes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> pasta_;
    QString pgCtl_;
    QString dados_;
    // True only between a successful pg_ctl start and TearDown.
    bool iniciado_ = false;
};

// Registering during static initialization hands ownership of the environment to gtest, which
// calls its SetUp before the first test. The variable exists only for that side effect.
[[maybe_unused]] ::testing::Environment* const kServidorPostgres =
    ::testing::AddGlobalTestEnvironment(new ServidorPostgresPrivado);

// Reads the variable that SetUp may have just filled, so it must be called during a test. At
// static initialization it would see only a value set from outside.
bool postgresDisponivel() { return !qEnvironmentVariableIsEmpty("ZERIX_TESTE_PG"); }

// ---------------------------------------------------------------------------------------------

using Parametros = std::vector<std::pair<QString, QVariant>>;

// Binds each named parameter, runs the statement and returns the first column of the first row, or
// an invalid QVariant when the statement returns no row.
QVariant primeiroValor(const BancoDados& banco, const QString& sql, const Parametros& parametros = {}) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0) : QVariant();
}

// Same binding and execution as primeiroValor, for statements whose rows are not read.
void executaEm(const BancoDados& banco, const QString& sql, const Parametros& parametros = {}) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
}

// The message of the error a statement raises, empty when it runs.
QString erroDe(const BancoDados& banco, const QString& sql, const Parametros& parametros = {}) {
    // Only ErroBanco is turned into a message; any other exception still propagates and fails the
    // test.
    try {
        executaEm(banco, sql, parametros);
    } catch (const ErroBanco& erro) {
        return erro.mensagem();
    }
    return {};
}

// Keeps SQL NULL apart from text: a null QVariant becomes nullopt and anything else becomes its
// string, so an expected empty string and an expected NULL compare differently.
std::optional<QString> textoOuNulo(const QVariant& valor) {
    if (valor.isNull())
        return std::nullopt;
    return valor.toString();
}

class EsquemaTeste : public TesteComBase {
protected:
    // The skip happens before TesteComBase::SetUp, so no PostgreSQL base is opened when there is
    // no server. GTEST_SKIP in SetUp also skips the test body.
    void SetUp() override {
        if (GetParam() == BancoTeste::PostgreSQL && !postgresDisponivel())
            GTEST_SKIP() << "sem servidor PostgreSQL (ZERIX_TESTE_PG vazio e initdb indisponível)";
        TesteComBase::SetUp();
    }

    const Dialeto& dialeto() const { return banco().dialeto(); }
    // Translates an Oracle-style routine name into the name the dialect calls, so the tests name
    // routines the same way on both databases.
    QString rotina(const QString& nomeOracle) const { return dialeto().rotina(nomeOracle); }

    // Value of a host function for the given arguments (NULL as an invalid QVariant).
    QVariant funcao(const QString& nomeOracle, const QVariantList& argumentos) {
        // Builds one numbered marker per argument and binds the arguments in order. With two
        // arguments the statement becomes SELECT R(:a0, :a1) FROM DUAL, and DUAL's single row
        // yields exactly one value.
        QStringList marcadores;
        Parametros parametros;
        for (qsizetype i = 0; i < argumentos.size(); ++i) {
            marcadores << QStringLiteral(":a%1").arg(i);
            parametros.emplace_back(marcadores.last(), argumentos.at(i));
        }
        return primeiroValor(banco(),
                             QStringLiteral("SELECT %1(%2) FROM DUAL").arg(rotina(nomeOracle), marcadores.join(", ")),
                             parametros);
    }

    // Calls a procedure through the dialect's call syntax, using the same :a0, :a1 markers as
    // funcao; with no arguments the marker list is empty.
    void procedimento(const QString& nomeOracle, const QVariantList& argumentos = {}) {
        QStringList marcadores;
        Parametros parametros;
        for (qsizetype i = 0; i < argumentos.size(); ++i) {
            marcadores << QStringLiteral(":a%1").arg(i);
            parametros.emplace_back(marcadores.last(), argumentos.at(i));
        }
        executaEm(banco(), dialeto().chamaProcedimento(nomeOracle, marcadores.join(", ")), parametros);
    }

    void sql(const QString& texto, const Parametros& parametros = {}) { executaEm(banco(), texto, parametros); }
    QVariant um(const QString& texto, const Parametros& parametros = {}) {
        return primeiroValor(banco(), texto, parametros);
    }
    // The text is appended after FROM, so it may carry a condition, e.g. conta("ZERIX_VEN.ROMANEIO
    // WHERE SEQUENCIAL_ROMANEIO = 100").
    qlonglong conta(const QString& tabelaECondicao) {
        return um(QStringLiteral("SELECT COUNT(*) FROM ") + tabelaECondicao).toLongLong();
    }
    // The session user as the dialect's user expression reports it, read through DUAL.
    QString usuarioSessao() { return um(QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().usuario())).toString(); }
};

// Every TEST_P of EsquemaTeste runs once per database, with test names built by BaseTeste::nome.
// The PostgreSQL run skips itself when no server is available.
INSTANTIATE_TEST_SUITE_P(Bancos, EsquemaTeste, ::testing::Values(BancoTeste::SQLite, BancoTeste::PostgreSQL),
                         BaseTeste::nome);

// ---------------------------------------------------------------------------------------------
// Objects every base carries.

const QStringList kSequencias = {
    "ZERIX_VEN.SQ_PEDIDO_INTEGRACAO",   "ZERIX_VEN.SQ_CLIENTE_INTEGRACAO",          "ZERIX_VEN.SQ_ROMANEIO",
    "ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR", "ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", "ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON",
    "ZERIX_FRO.SQ_LANCAMENTO_DESPESA",  "ZERIX_FRO.SQ_ITEM_LANCAMENTO_DESPESA",     "ZERIX_MAT.SQ_INTEGRACAO_LOG",
    "ZERIX_FIN.SQ_OCORRENCIA_CLIENTE",  "ZERIX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE",
};

// Schema version, DUAL and configuration are single-row tables. DUAL must hold exactly one row
// with DUMMY = 'X' so that SELECT ... FROM DUAL returns a single value.
TEST_P(EsquemaTeste, VersaoDualEConfiguracaoTemUmaLinhaCada) {
    EXPECT_EQ(conta("ZERIX.ZERIX_VERSAO_ESQUEMA"), 1);
    EXPECT_EQ(um("SELECT VERSAO FROM ZERIX.ZERIX_VERSAO_ESQUEMA").toInt(), BaseHost::kVersaoEsquema);
    EXPECT_EQ(conta("DUAL"), 1);
    EXPECT_EQ(um("SELECT DUMMY FROM DUAL").toString(), "X");
    EXPECT_EQ(conta("ZERIX.CONFIG_ZERIX"), 1);
}

// Each sequence of kSequencias is asked twice through the dialect's next-value expression and must
// answer 1 and then 2, so it starts at one and steps by one.
TEST_P(EsquemaTeste, CadaSequenciaComecaEmUmEAvanca) {
    for (const QString& sequencia : kSequencias) {
        SCOPED_TRACE(sequencia.toStdString());
        const QString proximo = QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().proximoValor(sequencia));
        EXPECT_EQ(um(proximo).toLongLong(), 1);
        EXPECT_EQ(um(proximo).toLongLong(), 2);
    }
}

// ---------------------------------------------------------------------------------------------
// The writes the programs make, with exactly the columns they fill: every other column must
// be nullable or have a default.

struct Escrita {
    // Label shown by SCOPED_TRACE when this write fails.
    const char* nome;
    QString tabela;
    // Columns in the order the program fills them, each paired with the value it writes; the names
    // carry no leading colon.
    Parametros colunas;
};

// A fixed instant, so every write stores the same date and time on each run.
QDateTime momento() { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); }

// Each entry reproduces one insert a program performs. The 4000- and 5000-character texts must fit
// their columns, and CODIGO_VEICULO is written both as NULL and as a number.
std::vector<Escrita> escritasDosProgramas() {
    const QVariant agora = momento();
    return {
        {"retorno do roteirizador", "ZERIX_VEN.RETORNO_ROTEIRIZADOR",
         {{"ID_RETORNO_ROTEIRIZADOR", 1}, {"CODIGO_EMPRESA", 1}, {"DATA_IMPORTACAO", agora},
          {"NOME_ARQUIVO", "ROTAS.TXT"}, {"SITUACAO", "F"}}},
        {"pedido roteirizado", "ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
         {{"ID_RETORNO_ROTEIRIZADOR_PEDIDO", 1}, {"ID_RETORNO_ROTEIRIZADOR", 1}, {"CODIGO_EMPRESA", 1},
          {"PLACA", "ABC-1234"}, {"ORDEM_CARREGAMENTO", 3}, {"SEQUENCIAL_PEDIDO", 77}, {"CODIGO_ROTA_VISILOG", 9}}},
        {"inconsistencia da importacao", "ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
         {{"ID_INCONSISTENCIA", 1}, {"SEQUENCIAL_ROMANEIO", 5}, {"SEQUENCIAL_PEDIDO", 0},
          {"DESCRICAO_INCONSISTENCIA", "Veículo não cadastrado."}, {"CODIGO_EMPRESA", 1},
          {"DATA_IMPORTACAO", agora}, {"PLACA", "ABC1234"}}},
        {"romaneio dos importadores de arquivo", "ZERIX_VEN.ROMANEIO",
         {{"SEQUENCIAL_ROMANEIO", 10}, {"CODIGO_EMPRESA", 1}, {"EXPORTACAO", 0}, {"TIPO_TRANSPORTE", "PR"},
          {"EXPEDIDO", 0}, {"LIBERADO", 1}, {"VALOR_FRETE", 0}, {"LOCAL_EXPEDICAO", "L"},
          {"POSSUI_ROMANEIO_TRANSBORDO", 0}, {"CODIGO_MODALIDADE_FRETE", "0"}, {"FRETE", "E"}, {"DATA", agora},
          {"DATA_SAIDA", agora}, {"KM_FINAL", 123.45}, {"KM_INICIAL", 0}, {"VALE", 0}, {"SOBRA", 0},
          {"EM_EXPEDICAO", 0}, {"IMPRESSO_FATURAMENTO", 0}, {"IMPRESSO_ESTOQUE", 0}, {"NAO_POSSUI_BO", 0},
          {"NAO_POSSUI_CHEQUE", 0}, {"PAGAR_DESCARGA", 0}, {"PAGAR_ENTREGA", 0}, {"DESPESA_ADICIONAL_FRETE", 0},
          {"EXPEDICAO_PALM", 0}, {"USUARIO_VISTO", "ZERIX"}, {"CODIGO_VEICULO", QVariant()},
          {"VALOR_PEDAGIO", 12.5}}},
        {"romaneio do Visilog", "ZERIX_VEN.ROMANEIO",
         {{"SEQUENCIAL_ROMANEIO", 11}, {"CODIGO_EMPRESA", 1}, {"TIPO_TRANSPORTE", "TE"},
          {"CODIGO_MODALIDADE_FRETE", "1"}, {"DATA", agora}, {"DATA_SAIDA", agora}, {"KM_FINAL", 0},
          {"CODIGO_VEICULO", 0}, {"PLACA_VEICULO", "ABC1234"}, {"SEQUENCIAL_TRANSPORTADORA", 4}}},
        {"romaneio da rota Ravex", "ZERIX_VEN.ROMANEIO",
         {{"SEQUENCIAL_ROMANEIO", 12}, {"ID_INTEGRACAO_RAVEX", "6f1c2d3e-rota"}, {"ID_RETORNO_ROTEIRIZADOR", 1},
          {"CODIGO_EMPRESA", 1}, {"KM_FINAL", 12.5}, {"CODIGO_VEICULO", 3}}},
        {"pedido enviado", "ZERIX_VEN.PEDIDO_INTEGRACAO",
         {{"ID_PEDIDO_INTEGRACAO", 1}, {"SEQUENCIAL_PEDIDO", 77}, {"SITUACAO_PEDIDO", "F"},
          {"SITUACAO_INTEGRACAO", "E"}, {"NOME_ARQUIVO", "C:\\ROTEIRIZACAO\\REMESSA_PEDIDO-05-03-2024.txt"}}},
        {"cliente enviado", "ZERIX_VEN.CLIENTE_INTEGRACAO",
         {{"ID_CLIENTE_INTEGRACAO", 1}, {"CODIGO_CLIENTE", 55}, {"SITUACAO_INTEGRACAO", "E"},
          {"NOME_ARQUIVO", "CLI05032024_143015.xls"}}},
        {"log de integracao", "ZERIX_MAT.INTEGRACAO_LOG",
         {{"ID_INTEGRACAO_LOG", 1}, {"ID_INTEGRACAO_RECURSO", 2}, {"TIMESTAMP_LOG", "05/03/2024 14:30:15"},
          {"IDENTIFICADOR", "Atualização Token INCLUSÃO"}, {"CHAVE", "0"}, {"SITUACAO", "Integração Concluida"},
          {"JSON_ENVIO", "{\"username\":\"\"}"}, {"JSON_RETORNO", QString(5000, QLatin1Char('x'))},
          {"MENSAGEM_RETORNO", QString(5000, QLatin1Char('x'))}, {"RESOLVE_INTEGRACAO", 0}}},
        {"ocorrencia do cliente", "ZERIX_FIN.OCORRENCIA_CLIENTE",
         {{"SEQUENCIAL_OCORRENCIA_CLIENTE", 1}, {"CODIGO_CLIENTE", 55}, {"DATA", agora}, {"TIPO_CONSULTA", "Z"},
          {"TIPO_OCORRENCIA", 0}, {"HISTORICO", "Consulta Automática Sefaz"}, {"DATA_CRIACAO", agora},
          {"USUARIO", "ZERIX"}, {"NOME_ARQUIVO", "12345678000190" "05032024.xml"},
          {"ARQUIVO", QStringLiteral("<retConsCad>\r\n</retConsCad>\r\n")}}},
        {"historico de bloqueio", "ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE",
         {{"ID_HISTORICO_BLOQUEIO", 1}, {"DATA", agora}, {"MOTIVO", "NEGATIVADO - INATIVO NA SEFAZ"}, {"TIPO", "B"},
          {"CODIGO_CLIENTE", 55}, {"USUARIO", "ZERIX"}, {"TIPO_MOTIVO", 7}}},
        {"lancamento de despesa da viagem", "ZERIX_FRO.LANCAMENTO_DESPESA",
         {{"SEQUENCIAL_CONTROLE", 1}, {"CODIGO_EQUIPAMENTO", 3}, {"CODIGO_PROPRIETARIO", 2},
          {"DATA_VIAGEM", QDate(2024, 3, 5)}, {"DATA_FINAL_VIAGEM", QDate(2024, 3, 5)}, {"QUANTIDADE_ENTREGA", 12},
          {"KM_INICIAL", 0}, {"KM_FINAL", 250.5}, {"SEQUENCIAL_ROMANEIO", 10}, {"ID_CATEGORIA_VIAGEM", 0}}},
        {"item do lancamento de despesa", "ZERIX_FRO.ITEM_LANCAMENTO_DESPESA",
         {{"SEQUENCIAL_ITEM_LANCAMENTO", 1}, {"SEQUENCIAL_CONTROLE", 1}, {"SEQUENCIAL_TIPO_DESPESA", 8},
          {"DATA_OCORRENCIA", QDate(2024, 3, 5)}, {"VALOR_DESPESA", 37.8}, {"ID_GRUPO_DESPESA", 2}, {"ORIGEM", "A"},
          {"CODIGO_FORNECEDOR", 15}, {"SITUACAO_APROVACAO", "P"}, {"DATA_CRIACAO", agora},
          {"USUARIO_CRIACAO", "ZERIX"}}},
        {"cache da SEFAZ", "ZERIX.CACHE_CADASTRO",
         {{"CNPJ", "12.345.678/0001-90"}, {"UF", "SP"}, {"XML", QString(4000, QLatin1Char('y'))}}},
        {"lista de numeros", "ZERIX.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", 123456}}},
        {"lista de datas", "ZERIX.CLAUSULA_IN", {{"CHAVE", 2}, {"DATA", QDate(2024, 3, 5)}}},
        {"lista de textos", "ZERIX.CLAUSULA_IN", {{"CHAVE", 3}, {"CARACTER", "ABC"}}},
        {"parametros da sessao", "ZERIX.ZERIX_SESSION",
         {{"NAME", "*BDE*LANGUAGE"}, {"C_VALUE", "1"}, {"N_VALUE", 1}}},
    };
}

// For each write, builds a statement such as INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES
// (:CHAVE, :NUMERO), then expects no error and exactly one more row. The count is taken before
// each insert because ROMANEIO and CLAUSULA_IN each receive several entries of the list.
TEST_P(EsquemaTeste, EscritasDosProgramasComSoAsColunasQueElesPreenchem) {
    for (const Escrita& escrita : escritasDosProgramas()) {
        SCOPED_TRACE(escrita.nome);
        QStringList colunas;
        QStringList marcadores;
        Parametros parametros;
        for (const auto& [coluna, valor] : escrita.colunas) {
            colunas << coluna;
            marcadores << QLatin1Char(':') + coluna;
            parametros.emplace_back(marcadores.last(), valor);
        }
        const qlonglong antes = conta(escrita.tabela);
        EXPECT_EQ(erroDe(banco(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(escrita.tabela, colunas.join(", "), marcadores.join(", ")),
                         parametros),
                  QString());
        EXPECT_EQ(conta(escrita.tabela), antes + 1);
    }
}

TEST_P(EsquemaTeste, ArquivoDoRetornoGuardaOsBytesComoVieram) {
    // Twelve bytes, including a NUL, 0xFF, CR LF and two bytes above 0x7F. The length is passed
    // explicitly because the literal's NUL would otherwise end the array.
    QByteArray bytes("HEADER\x00\xff\r\n\x80\x81", 12);
    sql("INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, SITUACAO) "
        "VALUES (1, 1, 'F')");
    // The bytes go in through a bound parameter on the update and must read back byte for byte,
    // with no text conversion and no cut at the NUL.
    sql("UPDATE ZERIX_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO WHERE ID_RETORNO_ROTEIRIZADOR = 1",
        {{":ARQUIVO", bytes}});
    EXPECT_EQ(um("SELECT ARQUIVO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 1").toByteArray(),
              bytes);
}

// Shifts the host clock 25 hours back and inserts without DATA, so the schema fills that column
// from the server clock; the clock is then restored.
TEST_P(EsquemaTeste, CacheDaSefazDataAGravacaoPeloRelogioDoServidor) {
    base().host().defineDesvioRelogio(-25 * 3600);
    sql("INSERT INTO ZERIX.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'SP', '<cStat>111</cStat>')");
    base().host().defineDesvioRelogio(0);
    const QDateTime gravado = Consulta::lerDataHora(um("SELECT DATA FROM ZERIX.CACHE_CADASTRO"));
    const QDateTime servidor =
        Consulta::lerDataHora(um(QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().dataHoraServidor())));
    ASSERT_TRUE(gravado.isValid());
    // The stored DATA must lag the current server time by 25 hours, give or take 5 seconds.
    EXPECT_NEAR(static_cast<double>(gravado.secsTo(servidor)), 25 * 3600.0, 5.0);
    // Stored a day and an hour ago: no longer fresh for the one-day cache.
    const QString frescos = QStringLiteral("ZERIX.CACHE_CADASTRO WHERE DATA >= %1")
                                .arg(dialeto().somaDias(dialeto().dataHoraServidor(), QStringLiteral("-1")));
    // DATA is 25 hours old and the cutoff is server time minus one day, so no row counts as fresh.
    EXPECT_EQ(conta(frescos), 0);
}

// A second integration row for order 77 must be refused, so SEQUENCIAL_PEDIDO is unique in this
// table, not only ID_PEDIDO_INTEGRACAO. The raw error must also map to the duplicate message.
TEST_P(EsquemaTeste, PedidoIntegracaoAceitaUmaLinhaPorPedido) {
    sql("INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) "
        "VALUES (1, 77, 'E')");
    const QString erro = erroDe(banco(), "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO "
                                         "(ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) "
                                         "VALUES (2, 77, 'E')");
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(funcao("ZERIX.PKG_ERRO.MENSAGEM_ERRO", {erro}).toString(),
              "Registro duplicado: já existe um registro com estes dados.");
}

// ---------------------------------------------------------------------------------------------
// Session routines.

TEST_P(EsquemaTeste, EmpresaDaSessaoComecaEmUmESegueOQueForDefinido) {
    // The session company reads 1 on a new session, follows SET_EMPRESA, and is not reset by
    // SET_NLS_PARAMETERS.
    const QString leEmpresa = QStringLiteral("SELECT %1() FROM DUAL").arg(rotina("ZERIX.PKG_ZERIX.GET_EMPRESA"));
    EXPECT_EQ(um(leEmpresa).toDouble(), 1.0);
    procedimento("ZERIX.PKG_ZERIX.SET_EMPRESA", {7});
    EXPECT_EQ(um(leEmpresa).toDouble(), 7.0);
    procedimento("ZERIX.SET_NLS_PARAMETERS");
    EXPECT_EQ(um(leEmpresa).toDouble(), 7.0);
}

// A skew of 86400 seconds must move the server time by one day, within 3 seconds to cover the time
// between the two reads.
TEST_P(EsquemaTeste, RelogioDoServidorSegueODesvioDoHost) {
    const QString agora = QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().dataHoraServidor());
    const QDateTime antes = Consulta::lerDataHora(um(agora));
    base().host().defineDesvioRelogio(86400);
    const QDateTime depois = Consulta::lerDataHora(um(agora));
    ASSERT_TRUE(antes.isValid());
    EXPECT_NEAR(static_cast<double>(antes.secsTo(depois)), 86400.0, 3.0);
    // Server time carries no milliseconds; its values are whole seconds.
    EXPECT_EQ(antes.time().msec(), 0);
}

// The session user must be in upper case, and the dialect's user code must parse as an integer.
TEST_P(EsquemaTeste, UsuarioEmMaiusculasECodigoNumerico) {
    const QString usuario = usuarioSessao();
    EXPECT_FALSE(usuario.isEmpty());
    EXPECT_EQ(usuario, usuario.toUpper());
    bool numero = false;
    um(QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().codigoUsuario())).toString().toLongLong(&numero);
    EXPECT_TRUE(numero);
}

// ---------------------------------------------------------------------------------------------
// ZERIX.SO_NUMERO

struct CasoTexto {
    const char* nome;
    QVariant entrada;
    // Expected text, or nullopt when the routine must return NULL.
    std::optional<QString> esperado;
};

// SO_NUMERO keeps only the digits: (11) 3333-4444 r. 12 gives 113333444412. Input with no digits,
// empty text or NULL returns NULL, not an empty string.
TEST_P(EsquemaTeste, SoNumeroGuardaApenasOsDigitos) {
    const CasoTexto casos[] = {
        {"cep com hifen", "01001-000", "01001000"},
        {"cnpj formatado", "12.345.678/0001-90", "12345678000190"},
        {"telefone", "(11) 3333-4444 r. 12", "11333344441" "2"},
        {"letras e acentos entre os digitos", "a1ção2é3", "123"},
        {"sem digitos", "abc-/", std::nullopt},
        {"vazio", "", std::nullopt},
        {"nulo", QVariant(), std::nullopt},
    };
    for (const CasoTexto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(textoOuNulo(funcao("ZERIX.SO_NUMERO", {caso.entrada})), caso.esperado);
    }
}

// ---------------------------------------------------------------------------------------------
// ZERIX.PKG_ERRO.MENSAGEM_ERRO

const QString kDuplicado = QStringLiteral("Registro duplicado: já existe um registro com estes dados.");
const QString kConexao = QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.");
const QString kDivisao =
    QStringLiteral("Divisão por zero: verifique se há quantidade, peso ou fator igual a zero nos dados.");
const QString kVinculados =
    QStringLiteral("O registro não pode ser excluído ou alterado porque existem outros registros vinculados a ele.");
const QString kSemPai = QStringLiteral("Registro vinculado não encontrado: verifique os códigos informados.");

// Raw messages from Oracle, PostgreSQL and SQLite map to one text per kind of error, and matching
// ignores case. A not-null error names TABLE.COLUMN in upper case when the message carries the
// relation: column codigo_empresa of relation pedido gives PEDIDO.CODIGO_EMPRESA. An ORA-20001
// application error yields only its own text and drops the ORA-06512 line. Unknown or blank text
// comes back unchanged, and NULL stays NULL.
TEST_P(EsquemaTeste, MensagemErroTraduzOsErrosConhecidosDosTresBancos) {
    const CasoTexto casos[] = {
        {"oracle chave unica", "ORA-00001: unique constraint (ZERIX_VEN.PK_PEDIDO) violated", kDuplicado},
        {"postgres chave unica", "ERROR:  duplicate key value violates unique constraint \"pk\"", kDuplicado},
        {"sqlite chave unica", "UNIQUE constraint failed: PEDIDO.SEQUENCIAL_PEDIDO", kDuplicado},
        {"oracle filhos existem", "ORA-02292: integrity constraint (X.FK) violated - child record found", kVinculados},
        {"postgres filhos existem",
         "update or delete on table \"pedido\" violates foreign key constraint \"fk\" on table \"item\"", kVinculados},
        {"oracle pai inexistente", "ORA-02291: integrity constraint (X.FK) violated - parent key not found", kSemPai},
        {"postgres pai inexistente", "insert or update on table \"item\" violates foreign key constraint \"fk\"",
         kSemPai},
        {"sqlite chave estrangeira", "FOREIGN KEY constraint failed",
         "Operação não permitida: o registro está vinculado a outros registros."},
        {"oracle divisao", "ORA-01476: divisor is equal to zero", kDivisao},
        {"postgres divisao", "ERROR:  division by zero", kDivisao},
        {"oracle campo nulo", "ORA-01400: cannot insert NULL into (\"ZERIX_VEN\".\"PEDIDO\".\"SITUACAO\")",
         "Campo obrigatório não informado: PEDIDO.SITUACAO."},
        {"postgres campo nulo",
         "null value in column \"codigo_empresa\" of relation \"pedido\" violates not-null constraint",
         "Campo obrigatório não informado: PEDIDO.CODIGO_EMPRESA."},
        {"sqlite campo nulo", "NOT NULL constraint failed: ITEM_PEDIDO.SEQUENCIAL_PEDIDO",
         "Campo obrigatório não informado: ITEM_PEDIDO.SEQUENCIAL_PEDIDO."},
        {"postgres campo nulo sem tabela", "null value in column \"x\" violates not-null constraint",
         "Campo obrigatório não informado."},
        {"oracle fim de comunicacao", "ORA-03113: end-of-file on communication channel", kConexao},
        {"oracle sem listener", "ORA-12541: TNS:no listener", kConexao},
        {"postgres servidor caiu", "server closed the connection unexpectedly\n\tThis probably means...", kConexao},
        {"postgres conexao encerrada", "FATAL:  terminating connection due to administrator command", kConexao},
        {"oracle tamanho", "ORA-12899: value too large for column \"X\".\"Y\".\"Z\" (actual: 5, maximum: 1)",
         "Valor maior que o tamanho permitido para o campo."},
        {"postgres tamanho", "value too long for type character varying(1)",
         "Valor maior que o tamanho permitido para o campo."},
        {"sqlite check", "CHECK constraint failed: SITUACAO IN ('A','I')", "Valor não permitido pelas regras do cadastro."},
        {"oracle registro bloqueado", "ORA-00054: resource busy and acquire with NOWAIT specified",
         "Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente."},
        {"sqlite base bloqueada", "database is locked",
         "Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente."},
        {"oracle numero invalido", "ORA-01722: invalid number", "Valor numérico inválido: verifique os números informados."},
        {"postgres data invalida", "date/time field value out of range: \"2024-02-30\"",
         "Data inválida: verifique as datas informadas."},
        {"erro de aplicacao do banco", "ORA-20001: Romaneio já faturado.\nORA-06512: at line 1", "Romaneio já faturado."},
        {"maiusculas e minusculas", "Ora-00001: UNIQUE CONSTRAINT violated", kDuplicado},
        {"erro desconhecido volta como veio", "ORA-00942: table or view does not exist",
         "ORA-00942: table or view does not exist"},
        {"texto em branco volta como veio", "   ", "   "},
        {"nulo", QVariant(), std::nullopt},
    };
    for (const CasoTexto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(textoOuNulo(funcao("ZERIX.PKG_ERRO.MENSAGEM_ERRO", {caso.entrada})), caso.esperado);
    }
}

// Errors raised by the running database itself must map too: a repeated company code, an order
// without CODIGO_EMPRESA, and a division by zero built by the dialect.
TEST_P(EsquemaTeste, MensagemErroTraduzOsErrosReaisDesteBanco) {
    sql("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
    const QString duplicado = erroDe(banco(), "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)");
    const QString nulo = erroDe(banco(), "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (1)");
    const QString divisao =
        erroDe(banco(), QStringLiteral("SELECT %1 FROM DUAL").arg(dialeto().divide(QStringLiteral("1"), QStringLiteral("0"))));
    ASSERT_FALSE(duplicado.isEmpty());
    ASSERT_FALSE(nulo.isEmpty());
    ASSERT_FALSE(divisao.isEmpty());
    EXPECT_EQ(funcao("ZERIX.PKG_ERRO.MENSAGEM_ERRO", {duplicado}).toString(), kDuplicado) << duplicado.toStdString();
    // The order insert gives only SEQUENCIAL_PEDIDO, and the message must name CODIGO_EMPRESA as
    // the column reported.
    EXPECT_EQ(funcao("ZERIX.PKG_ERRO.MENSAGEM_ERRO", {nulo}).toString(),
              "Campo obrigatório não informado: PEDIDO.CODIGO_EMPRESA.")
        << nulo.toStdString();
    EXPECT_EQ(funcao("ZERIX.PKG_ERRO.MENSAGEM_ERRO", {divisao}).toString(), kDivisao) << divisao.toStdString();
}

// ---------------------------------------------------------------------------------------------
// ZERIX.PERMISSAO_EMPRESA

TEST_P(EsquemaTeste, UsuarioSemCadastroVeTodasAsEmpresas) {
    // A row for another user does not restrict this session's user. With no row of its own, the
    // user is allowed (1) every company, even one that has no row anywhere.
    sql("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO_USUARIO', 2)");
    for (int empresa : {1, 2, 99}) {
        SCOPED_TRACE(empresa);
        EXPECT_EQ(funcao("ZERIX.PERMISSAO_EMPRESA", {empresa}).toInt(), 1);
    }
}

TEST_P(EsquemaTeste, UsuarioCadastradoVeSoAsSuasEmpresas) {
    // Stored in lower case on purpose: user names compare without regard to case.
    sql("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:USUARIO, 2)",
        {{":USUARIO", usuarioSessao().toLower()}});
    // Both the lower-case and the exact spelling must count, giving companies 2 and 4.
    sql("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:USUARIO, 4)",
        {{":USUARIO", usuarioSessao()}});
    // Pairs of company and expected answer: 2 and 4 are allowed, 1 and 3 are refused.
    const std::pair<int, int> casos[] = {{2, 1}, {4, 1}, {1, 0}, {3, 0}};
    for (const auto& [empresa, permitido] : casos) {
        SCOPED_TRACE(empresa);
        EXPECT_EQ(funcao("ZERIX.PERMISSAO_EMPRESA", {empresa}).toInt(), permitido);
    }
    // Used as a filter over EMPRESA with companies 1, 2 and 4, the function keeps 2 and 4, so two
    // rows.
    sql("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM'), (2, 'DOIS'), (4, 'QUATRO')");
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM ZERIX_FIS.EMPRESA E WHERE %1(E.CODIGO_EMPRESA) = 1")
                     .arg(rotina("ZERIX.PERMISSAO_EMPRESA")))
                  .toInt(),
              2);
}

// ---------------------------------------------------------------------------------------------
// ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE and ZERIX_FRO.DESCRICAO_EQUIPAMENTO

TEST_P(EsquemaTeste, TelefoneDaEntidadePorTipo) {
    // Entity 2's TELEFONE is blank rather than NULL, and entity 3 has no numbers at all.
    sql("INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, TELEFONE, CELULAR, FAX) VALUES "
        "(1, '(11) 3333-4444', '(11) 98888-7777', '(11) 3333-4445'), "
        "(2, '  ', '(21) 99999-0000', NULL), "
        "(3, NULL, NULL, NULL)");
    struct Caso {
        const char* nome;
        int entidade;
        QVariant tipo;
        std::optional<QString> esperado;
    };
    // With no type the routine returns TELEFONE, falling back to CELULAR when TELEFONE is blank.
    // The type letter ignores case, so 'f' reads FAX. An unknown type, a missing number, an entity
    // with no numbers or a missing entity returns NULL.
    const Caso casos[] = {
        {"sem tipo: o telefone", 1, QVariant(), "(11) 3333-4444"},
        {"tipo T", 1, "T", "(11) 3333-4444"},
        {"tipo C", 1, "C", "(11) 98888-7777"},
        {"tipo F", 1, "f", "(11) 3333-4445"},
        {"tipo desconhecido", 1, "X", std::nullopt},
        {"sem telefone: o celular", 2, QVariant(), "(21) 99999-0000"},
        {"sem fax", 2, "F", std::nullopt},
        {"entidade sem numeros", 3, QVariant(), std::nullopt},
        {"entidade inexistente", 9, QVariant(), std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(textoOuNulo(funcao("ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", {caso.entidade, caso.tipo})),
                  caso.esperado);
    }
    // Nesting SO_NUMERO over the routine strips entity 1's (11) 3333-4444 down to 1133334444, so
    // the two compose in one statement.
    EXPECT_EQ(um(QStringLiteral("SELECT %1(%2(1, NULL)) FROM DUAL")
                     .arg(rotina("ZERIX.SO_NUMERO"), rotina("ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE")))
                  .toString(),
              "1133334444");
}

// The description joins denomination, model and plate with " - ", skips absent parts and trims the
// model's trailing space. Equipment 4 points to a denomination that does not exist and gets only
// its plate; equipment 3, with nothing, and the missing equipment 5 both give NULL.
TEST_P(EsquemaTeste, DescricaoDoEquipamentoJuntaDenominacaoModeloEPlaca) {
    sql("INSERT INTO ZERIX_FRO.DENOMINACAO (CODIGO_DENOMINACAO, DESCRICAO) VALUES (1, 'CAMINHÃO BAÚ')");
    sql("INSERT INTO ZERIX_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'VW 24.250 ')");
    sql("INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_DENOMINACAO, CODIGO_MODELO) "
        "VALUES (1, 'ABC1D23', 1, 1), (2, 'XYZ9999', NULL, 1), (3, NULL, NULL, NULL), (4, 'KKK0000', 7, NULL)");
    const std::pair<int, std::optional<QString>> casos[] = {
        {1, "CAMINHÃO BAÚ - VW 24.250 - ABC1D23"},
        {2, "VW 24.250 - XYZ9999"},
        {3, std::nullopt},
        {4, "KKK0000"},
        {5, std::nullopt},
    };
    for (const auto& [equipamento, esperado] : casos) {
        SCOPED_TRACE(equipamento);
        EXPECT_EQ(textoOuNulo(funcao("ZERIX_FRO.DESCRICAO_EQUIPAMENTO", {equipamento})), esperado);
    }
}

// ---------------------------------------------------------------------------------------------
// ZERIX_VEN.PKG_ROMANEIO

// An imported route return (10) with two manifests: 100 holds orders 1 and 2, 101 holds order 3
// and order 4, which was put on it by hand afterwards. Manifest 102 and its order 5 belong to
// nobody's return. Manifest 100 carries a toll expense and an import inconsistency.
void montaRetornoImportado(const BancoDados& banco) {
    // Order 4 differs from the routed orders: it sits on manifest 101 under another user and date,
    // and it has no routed row. Item 31 of order 3 is the item the loading case locks. Expense 502
    // and its item 602 hang on manifest 102, outside the return.
    const char* const comandos[] = {
        "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
        "NOME_ARQUIVO, SITUACAO) VALUES (10, 1, '2024-03-05 14:30:15', 'ROTAS.TXT', 'F')",
        "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (100, 1), (101, 1), (102, 1)",
        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, SEQUENCIAL_ROMANEIO, "
        "ORDEM_CARREGAMENTO, ORDEM_ENTREGA, USUARIO_INCLUSAO_ROMANEIO, DATA_INCLUSAO_ROMANEIO) VALUES "
        "(1, 1, 'F', 100, 1, 2, 'ZERIX', '2024-03-05 14:30:15'), "
        "(2, 1, 'F', 100, 2, 1, 'ZERIX', '2024-03-05 14:30:15'), "
        "(3, 1, 'F', 101, 1, NULL, 'ZERIX', '2024-03-05 14:30:15'), "
        "(4, 1, 'F', 101, 2, NULL, 'OUTRO', '2024-03-06 08:00:00'), "
        "(5, 1, 'F', 102, 1, NULL, 'OUTRO', '2024-03-06 08:00:00')",
        "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE) VALUES "
        "(31, 3, 10), (11, 1, 5)",
        "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, "
        "CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES "
        "(1, 10, 1, 'ABC1234', 1, 1), (2, 10, 1, 'ABC1234', 2, 2), (3, 10, 1, 'XYZ9999', 1, 3)",
        "INSERT INTO ZERIX_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, SEQUENCIAL_ROMANEIO, KM_FINAL) "
        "VALUES (500, 100, 250), (502, 102, 90)",
        "INSERT INTO ZERIX_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
        "VALOR_DESPESA) VALUES (600, 500, 37.8), (602, 502, 10)",
        "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
        "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA) VALUES (700, 100, 0, 'Veículo não cadastrado.')",
    };
    for (const char* comando : comandos)
        executaEm(banco, QString::fromUtf8(comando));
}

// Everything the return left in the base, as comparable text.
std::string retratoDoRetorno(const BancoDados& banco) {
    // Each query's values become one bracket, with a space after every value, e.g. [101 102 ]. An
    // order shows as order:manifest:load:delivery:user, with 0 or '-' for NULL, e.g.
    // 4:101:2:0:OUTRO.
    std::string retrato;
    const char* const consultas[] = {
        "SELECT ID_RETORNO_ROTEIRIZADOR FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR ORDER BY 1",
        "SELECT ID_RETORNO_ROTEIRIZADOR_PEDIDO FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO ORDER BY 1",
        "SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO ORDER BY 1",
        "SELECT SEQUENCIAL_PEDIDO || ':' || COALESCE(SEQUENCIAL_ROMANEIO, 0) || ':' || COALESCE(ORDEM_CARREGAMENTO, 0) "
        "|| ':' || COALESCE(ORDEM_ENTREGA, 0) || ':' || COALESCE(USUARIO_INCLUSAO_ROMANEIO, '-') "
        "FROM ZERIX_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO",
        "SELECT SEQUENCIAL_CONTROLE FROM ZERIX_FRO.LANCAMENTO_DESPESA ORDER BY 1",
        "SELECT SEQUENCIAL_ITEM_LANCAMENTO FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA ORDER BY 1",
        "SELECT ID_INCONSISTENCIA FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS ORDER BY 1",
    };
    for (const char* sql : consultas) {
        Consulta consulta(banco, QString::fromUtf8(sql));
        consulta.executa();
        retrato += "[";
        while (consulta.proxima())
            retrato += consulta.valor(0).toString().toStdString() + " ";
        retrato += "]";
    }
    return retrato;
}

// Trace of the expected snapshot. Return 10 and its three routed rows go. Orders 1 to 3 lose
// manifest, both orders and user (1:0:0:0:-). Manifest 100 goes with expense 500, item 600 and
// inconsistency 700. Manifest 101 stays because order 4 is still on it. Manifest 102, order 5,
// expense 502 and item 602 stay.
TEST_P(EsquemaTeste, DesfazerRoteirizadosLevaOsRomaneiosVaziosEDesvinculaOsPedidosDoRetorno) {
    montaRetornoImportado(banco());
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
    // Return and its routed orders gone; orders 1-3 off their manifests; 100 gone with its expense,
    // item and inconsistency; 101 stays for order 4; 102, order 5 and expense 502 untouched.
    EXPECT_EQ(retratoDoRetorno(banco()),
              "[][][101 102 ][1:0:0:0:- 2:0:0:0:- 3:0:0:0:- 4:101:2:0:OUTRO 5:102:1:0:OUTRO ][502 ][602 ][]");
}

// Return 11 does not exist and NULL matches nothing, so neither call may change a single row.
TEST_P(EsquemaTeste, DesfazerRoteirizadosDeRetornoInexistenteNaoMexeEmNada) {
    montaRetornoImportado(banco());
    const std::string antes = retratoDoRetorno(banco());
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {11});
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {QVariant()});
    EXPECT_EQ(retratoDoRetorno(banco()), antes);
}

// In each case one fact shows that a manifest of return 10 has moved on. The routine must then
// change nothing and write the reason into INCONSISTENCIAS of the return.
TEST_P(EsquemaTeste, DesfazerRoteirizadosRecusaEAnotaOMotivoQuandoORomaneioJaSeguiu) {
    struct Caso {
        const char* nome;
        const char* impedimento;
        const char* motivo;
    };
    // A note on order 2 blames manifest 100, where order 2 sits. The lot row of item 31 blames 101
    // through order 3. Either STATUS_MONITORAMENTO or ID_VIAGEM_MONITORAMENTO counts as sent to
    // monitoring.
    const Caso casos[] = {
        {"romaneio expedido", "UPDATE ZERIX_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 100",
         "O romaneio 100 já foi expedido."},
        {"nota fiscal de um pedido do romaneio",
         "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 2)",
         "O romaneio 100 já possui nota fiscal emitida."},
        {"nota fiscal do romaneio",
         "INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (1, 101, 'A')",
         "O romaneio 101 já possui nota fiscal emitida."},
        {"CT-e da viagem", "INSERT INTO ZERIX_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_ROMANEIO) VALUES (1, 1, 101)",
         "O romaneio 101 já possui CT-e emitido."},
        {"carregamento iniciado",
         "INSERT INTO ZERIX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 31)",
         "O romaneio 101 está com o carregamento iniciado."},
        {"viagem no monitoramento",
         "UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1 WHERE SEQUENCIAL_ROMANEIO = 101",
         "O romaneio 101 já foi enviado ao monitoramento de viagens."},
        {"viagem faturada no Ravex",
         "UPDATE ZERIX_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = 987 WHERE SEQUENCIAL_ROMANEIO = 100",
         "O romaneio 100 já foi enviado ao monitoramento de viagens."},
    };
    // The tables are emptied before each case, so montaRetornoImportado can insert the same keys
    // again and the previous case's impediment is gone.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        sql("DELETE FROM ZERIX_MAT.NOTA_SAIDA");
        sql("DELETE FROM ZERIX_FIS.CTE_VIAGEM");
        sql("DELETE FROM ZERIX_VEN.ITEM_PEDIDO_LOTE");
        sql("DELETE FROM ZERIX_VEN.ROMANEIO");
        sql("DELETE FROM ZERIX_VEN.PEDIDO");
        sql("DELETE FROM ZERIX_VEN.ITEM_PEDIDO");
        sql("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR");
        sql("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO");
        sql("DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS");
        sql("DELETE FROM ZERIX_FRO.LANCAMENTO_DESPESA");
        sql("DELETE FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA");
        montaRetornoImportado(banco());
        sql(QString::fromUtf8(caso.impedimento));
        const std::string antes = retratoDoRetorno(banco());
        procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
        EXPECT_EQ(retratoDoRetorno(banco()), antes);
        EXPECT_EQ(um("SELECT INCONSISTENCIAS FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 10")
                      .toString(),
                  QString::fromUtf8(caso.motivo));
    }
}

// Every blocking reason is listed, one per line with no trailing line break. The list runs by
// manifest number, and within a manifest as shipped, invoice, monitoring; STATUS_MONITORAMENTO 2
// counts as sent just as 1 does.
TEST_P(EsquemaTeste, DesfazerRoteirizadosListaTodosOsMotivosEmOrdemDeRomaneio) {
    montaRetornoImportado(banco());
    sql("UPDATE ZERIX_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 2 WHERE SEQUENCIAL_ROMANEIO = 101");
    sql("UPDATE ZERIX_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO IN (100, 101)");
    sql("INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 1)");
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
    EXPECT_EQ(um("SELECT INCONSISTENCIAS FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 10").toString(),
              QStringLiteral("O romaneio 100 já foi expedido.\n"
                             "O romaneio 100 já possui nota fiscal emitida.\n"
                             "O romaneio 101 já foi expedido.\n"
                             "O romaneio 101 já foi enviado ao monitoramento de viagens."));
}

// A refused call keeps the return. Once manifest 101 is no longer shipped, a note with SITUACAO
// 'C' on order 1 does not block, and the second call removes the return and manifest 100.
TEST_P(EsquemaTeste, DesfazerRoteirizadosIgnoraNotaCanceladaEDesfazDepoisDeRecusar) {
    montaRetornoImportado(banco());
    sql("UPDATE ZERIX_VEN.ROMANEIO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ROMANEIO = 101");
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
    ASSERT_EQ(conta("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 1);
    sql("UPDATE ZERIX_VEN.ROMANEIO SET EXPEDIDO = 0 WHERE SEQUENCIAL_ROMANEIO = 101");
    sql("INSERT INTO ZERIX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1, 'C')");
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
    EXPECT_EQ(conta("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
    EXPECT_EQ(conta("ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 100"), 0);
}

// A trigger makes every manifest delete fail. The error must reach the caller with its text, and
// the snapshot must equal the one taken before, so the changes made before the failing delete are
// undone.
TEST_P(EsquemaTeste, DesfazerRoteirizadosQueFalhaNoMeioNaoDeixaNadaPelaMetade) {
    montaRetornoImportado(banco());
    const std::string antes = retratoDoRetorno(banco());
    // Deleting the manifest fails after the orders were already taken off it.
    if (GetParam() == BancoTeste::SQLite)
        base().host().executaScript("CREATE TRIGGER ZERIX_VEN.TR_FALHA BEFORE DELETE ON ROMANEIO "
                                    "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END;");
    else
        base().host().executaScript("CREATE FUNCTION zerix_ven.falha() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'falha simulada'; END $$; "
                                    "CREATE TRIGGER tr_falha BEFORE DELETE ON zerix_ven.romaneio "
                                    "FOR EACH ROW EXECUTE FUNCTION zerix_ven.falha();");
    // The SQLite trigger is created in ZERIX_VEN with an unqualified table, since an SQLite
    // trigger names its table within its own schema. PostgreSQL needs a trigger function plus a
    // row trigger.
    const QString erro =
        erroDe(banco(), dialeto().chamaProcedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", ":id"),
               {{":id", 10}});
    EXPECT_TRUE(erro.contains("falha simulada")) << erro.toStdString();
    EXPECT_EQ(retratoDoRetorno(banco()), antes);
}

// Called inside a transaction the test opened, the routine's deletes are visible at once. They
// must vanish when that transaction is rolled back, so the routine does not commit on its own.
TEST_P(EsquemaTeste, DesfazerRoteirizadosDentroDeTransacaoSegueOResultadoDela) {
    montaRetornoImportado(banco());
    const std::string antes = retratoDoRetorno(banco());
    banco().iniciaTransacao();
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {10});
    EXPECT_EQ(conta("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
    banco().desfaz();
    EXPECT_EQ(retratoDoRetorno(banco()), antes);
}

// A manifest created by a Ravex route import records its return: it goes even without orders.
TEST_P(EsquemaTeste, DesfazerRoteirizadosLevaORomaneioGravadoComORetorno) {
    sql("INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, SITUACAO) "
        "VALUES (20, 1, 'F')");
    sql("INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR) "
        "VALUES (200, 1, 20), (201, 1, NULL)");
    // Manifest 200 records return 20 itself and has no orders; it must go. Manifest 201, linked to
    // no return, stays and is the only one read back.
    procedimento("ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", {20});
    EXPECT_EQ(um("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO").toInt(), 201);
    EXPECT_EQ(conta("ZERIX_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

// Orders on manifest 100 carry load orders 5, 2, NULL and 2, and afterwards they are numbered 1 to
// 4. Order 2 gets 1 and order 4 gets 2 (the tie comes out in that order here), order 1 gets 3, and
// order 3's NULL goes last with 4. ORDEM_ENTREGA is untouched, and order 5 on manifest 101 keeps
// its 7.
TEST_P(EsquemaTeste, AjustaSequenciaPedidosNumeraOCarregamentoDeUmEmDiante) {
    sql("INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, "
        "ORDEM_ENTREGA) VALUES (1, 1, 100, 5, 1), (2, 1, 100, 2, 2), (3, 1, 100, NULL, 3), (4, 1, 100, 2, 4), "
        "(5, 1, 101, 7, 1)");
    procedimento("ZERIX_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", {100});
    Consulta consulta(banco(), "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA FROM ZERIX_VEN.PEDIDO "
                               "ORDER BY SEQUENCIAL_PEDIDO");
    consulta.executa();
    std::map<int, std::pair<int, int>> ordens;
    while (consulta.proxima())
        ordens[consulta.valor(0).toInt()] = {consulta.valor(1).toInt(), consulta.valor(2).toInt()};
    const std::map<int, std::pair<int, int>> esperado = {
        {1, {3, 1}}, {2, {1, 2}}, {3, {4, 3}}, {4, {2, 4}}, {5, {7, 1}}};
    EXPECT_EQ(ordens, esperado);
}

// ---------------------------------------------------------------------------------------------
// ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL

TEST_P(EsquemaTeste, InconsistenciasContabeisSaoGravadasUmaVezEZeradas) {
    // The two pending rows A and B are recorded once, although GRAVA_INCONSISTENCIA runs twice,
    // because the first call also empties the pending table. ZERA_INCONSISTENCIA empties the table
    // without recording, so C never reaches INCONSISTENCIA_CONTABILIZACAO.
    const QString pendente = QStringLiteral(
        "INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
        "DESCRICAO_ERRO) VALUES (1, '2024-03-05 00:00:00', :CHAVE, 'NF', '123', 'Conta contábil não parametrizada')");
    sql(pendente, {{":CHAVE", "A"}});
    sql(pendente, {{":CHAVE", "B"}});
    procedimento("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    procedimento("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    EXPECT_EQ(conta("ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 2);
    EXPECT_EQ(conta("ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"), 0);
    sql(pendente, {{":CHAVE", "C"}});
    procedimento("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    EXPECT_EQ(conta("ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"), 0);
    EXPECT_EQ(conta("ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 2);
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL: session-private tables.

TEST_P(EsquemaTeste, ListasESessaoDeUmaEstacaoNaoAparecemParaOutra) {
    // PostgreSQL only. Each of three tables is written by this session (1) and by a second session
    // (2 and 3). Each session must see only its own rows, and the second session's DELETE must
    // leave this session's row in place.
    if (GetParam() != BancoTeste::PostgreSQL)
        GTEST_SKIP() << "no SQLite cada base tem uma única sessão";
    const std::unique_ptr<BaseHost> outra = base().outraSessao();
    const BancoDados& banco2 = outra->banco();
    const char* const tabelas[][2] = {
        {"ZERIX.CLAUSULA_IN", "INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :VALOR)"},
        {"ZERIX.ZERIX_SESSION", "INSERT INTO ZERIX.ZERIX_SESSION (NAME, N_VALUE) VALUES ('*BDE*LANGUAGE', :VALOR)"},
        {"ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE",
         "INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA) VALUES (:VALOR)"},
    };
    for (const auto& [tabela, insercao] : tabelas) {
        SCOPED_TRACE(tabela);
        sql(QString::fromUtf8(insercao), {{":VALOR", 1}});
        executaEm(banco2, QString::fromUtf8(insercao), {{":VALOR", 2}});
        executaEm(banco2, QString::fromUtf8(insercao), {{":VALOR", 3}});
        EXPECT_EQ(conta(QString::fromUtf8(tabela)), 1);
        EXPECT_EQ(primeiroValor(banco2, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(tabela))).toInt(), 2);
        executaEm(banco2, QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(tabela)));
        EXPECT_EQ(conta(QString::fromUtf8(tabela)), 1);
    }
    // The other session's pending accounting inconsistencies are not recorded by this one.
    sql("DELETE FROM ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE");
    // A pending row inserted only by the second session is invisible here, so GRAVA_INCONSISTENCIA
    // in this session records nothing.
    executaEm(banco2, "INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE (CODIGO_EMPRESA) VALUES (9)");
    procedimento("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    EXPECT_EQ(conta("ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

// When inicia_sessao runs, the rows under the dead session id and this session's own list row must
// go. The second session's row (3) must remain, leaving one row in clausula_in_dados.
TEST_P(EsquemaTeste, InicioDeSessaoDescartaOQueSessoesEncerradasDeixaram) {
    if (GetParam() != BancoTeste::PostgreSQL)
        GTEST_SKIP() << "no SQLite as listas não são por sessão";
    // A process id no live backend has (the highest possible) and this session's own leftovers.
    sql("INSERT INTO zerix.clausula_in_dados (sessao, chave, numero) VALUES (2147483647, 1, 1)");
    sql("INSERT INTO zerix.zerix_session_dados (sessao, name) VALUES (2147483647, '*BDE*LANGUAGE')");
    sql("INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)");
    const std::unique_ptr<BaseHost> outra = base().outraSessao();
    executaEm(outra->banco(), "INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3)");
    sql("SELECT zerix.inicia_sessao()");
    EXPECT_EQ(conta("zerix.zerix_session_dados"), 0);
    EXPECT_EQ(conta("zerix.clausula_in_dados"), 1);
    EXPECT_EQ(primeiroValor(outra->banco(), "SELECT NUMERO FROM ZERIX.CLAUSULA_IN").toInt(), 3);
}

// ---------------------------------------------------------------------------------------------
// Both schemas define the same tables, columns and sequences.

using Catalogo = std::set<std::string>;

Catalogo colunasSqlite(const BancoDados& banco) {
    Catalogo colunas;
    for (const QString& esquema : BaseHost::esquemas()) {
        Consulta consulta(banco, QStringLiteral("SELECT M.NAME, P.NAME FROM %1.sqlite_master M "
                                                "JOIN pragma_table_info(M.NAME, '%1') P "
                                                "WHERE M.TYPE IN ('table', 'view')")
                                     .arg(esquema));
        consulta.executa();
        while (consulta.proxima()) {
            const QString tabela = consulta.valor(0).toString().toUpper();
            if (esquema == QLatin1String("ZERIX") && tabela == QLatin1String("ZERIX_SEQUENCIA"))
                continue; // PostgreSQL has real sequences
            colunas.insert((esquema + QLatin1Char('.') + tabela + QLatin1Char('.') + consulta.valor(1).toString().toUpper())
                               .toStdString());
        }
    }
    return colunas;
}

// Builds the same catalogue from information_schema, covering schemas that start with zerix plus
// public.dual. public.dual is filed under ZERIX so it lines up with the ZERIX.DUAL entry it must
// equal. Tables ending in _DADOS are skipped as the base tables behind the session views.
Catalogo colunasPostgres(const BancoDados& banco) {
    Catalogo colunas;
    Consulta consulta(banco, "SELECT upper(table_schema), upper(table_name), upper(column_name) "
                             "FROM information_schema.columns "
                             "WHERE table_schema LIKE 'zerix%' OR (table_schema = 'public' AND table_name = 'dual')");
    consulta.executa();
    while (consulta.proxima()) {
        QString esquema = consulta.valor(0).toString();
        const QString tabela = consulta.valor(1).toString();
        if (tabela.endsWith(QLatin1String("_DADOS")))
            continue; // base tables of the session-private views
        if (esquema == QLatin1String("PUBLIC"))
            esquema = QStringLiteral("ZERIX");
        colunas.insert((esquema + QLatin1Char('.') + tabela + QLatin1Char('.') + consulta.valor(2).toString()).toStdString());
    }
    return colunas;
}

// Sequence names taken from the rows of ZERIX.ZERIX_SEQUENCIA, expected in the SCHEMA.NAME form of
// kSequencias.
Catalogo sequenciasSqlite(const BancoDados& banco) {
    Catalogo nomes;
    Consulta consulta(banco, "SELECT NOME FROM ZERIX.ZERIX_SEQUENCIA");
    consulta.executa();
    while (consulta.proxima())
        nomes.insert(consulta.valor(0).toString().toStdString());
    return nomes;
}

// Sequence names as SCHEMA.NAME in upper case, to compare with the SQLite rows.
Catalogo sequenciasPostgres(const BancoDados& banco) {
    Catalogo nomes;
    Consulta consulta(banco, "SELECT upper(sequence_schema || '.' || sequence_name) FROM information_schema.sequences");
    consulta.executa();
    while (consulta.proxima())
        nomes.insert(consulta.valor(0).toString().toStdString());
    return nomes;
}

// Needs both databases at once. Requiring more than 300 columns keeps the comparison from passing
// between two empty or nearly empty catalogues. The sequences must match kSequencias on SQLite and
// the PostgreSQL list exactly.
TEST(EsquemasIguais, SqliteEPostgresTemAsMesmasTabelasColunasESequencias) {
    if (!postgresDisponivel())
        GTEST_SKIP() << "sem servidor PostgreSQL";
    BaseTeste sqlite(BancoTeste::SQLite);
    BaseTeste postgres(BancoTeste::PostgreSQL);
    const Catalogo deSqlite = colunasSqlite(sqlite.banco());
    EXPECT_GT(deSqlite.size(), 300u);
    EXPECT_EQ(deSqlite, colunasPostgres(postgres.banco()));
    const Catalogo sequencias = sequenciasSqlite(sqlite.banco());
    Catalogo esperadas;
    for (const QString& nome : kSequencias)
        esperadas.insert(nome.toStdString());
    EXPECT_EQ(sequencias, esperadas);
    EXPECT_EQ(sequencias, sequenciasPostgres(postgres.banco()));
}

} // namespace
