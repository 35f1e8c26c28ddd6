// "zerix pedidos --json" on a list of a few thousand orders: the same demo data on SQLite and on
// PostgreSQL must print the same text (the volumes, a quotient, to nine decimals), read back by an
// independent JSON reader as one object per pending order.
#include "host/DadosDemo.h"
#include "tests/comum/BaseTeste.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kPedidos = 3000;
constexpr int kItens = 3;

struct Saida {
    int codigo = -1;
    QByteArray json;
    QByteArray erros;
};

class LotePedidosJsonTeste : public ::testing::TestWithParam<BancoTeste> {
protected:
    // The demo's registry and its PathFind company's pending orders, on a new base of `tipo`.
    static std::unique_ptr<BaseTeste> basePreenchida(BancoTeste tipo) {
        auto base = std::make_unique<BaseTeste>(tipo);
        criaCadastrosDemo(base->banco());
        criaPedidosProntos(base->banco(), kEmpresaDemoPathFind, kPedidos, kItens);
        return base;
    }

    static Saida pedidosJson(BaseTeste& base) {
        const EnderecoBase& endereco = base.endereco();
        QStringList argumentos = endereco.postgres() ? QStringList{"--pg", endereco.conexaoPostgres}
                                                     : QStringList{"--base", endereco.pastaSqlite};
        // The demo's orders lie within the 30 days before the server's date: a wide period holds them all.
        const QDate hoje = QDate::currentDate();
        argumentos << "pedidos"
                   << "--empresa" << QString::number(kEmpresaDemoPathFind) << "--de"
                   << hoje.addDays(-400).toString("dd/MM/yyyy") << "--ate"
                   << hoje.addDays(400).toString("dd/MM/yyyy") << "--json";
        QProcess processo;
        processo.start(qEnvironmentVariable("ZERIX_BINARIOS") + "/bin/zerix", argumentos);
        processo.waitForFinished(300000);
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                processo.readAllStandardOutput(), processo.readAllStandardError()};
    }

    // The volumes are a quotient (quantity over average weight): SQLite counts them in billionths,
    // PostgreSQL in its numeric's own precision. Every other line must be the same byte for byte.
    static bool linhaDeVolumes(const QByteArray& linha) { return linha.startsWith("    \"TOTAL_QTDE\": "); }

    static QByteArray semVolumes(const QByteArray& json) {
        QByteArray resto;
        resto.reserve(json.size());
        for (const QByteArray& linha : json.split('\n'))
            if (!linhaDeVolumes(linha))
                resto += linha + '\n';
        return resto;
    }

    static QList<double> volumes(const QByteArray& json) {
        QList<double> lidos;
        for (const QByteArray& linha : json.split('\n'))
            if (linhaDeVolumes(linha))
                lidos.append(linha.mid(linha.indexOf(':') + 1).chopped(1).trimmed().toDouble());
        return lidos;
    }

    static std::string sha256(const QByteArray& texto) {
        return QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex().toStdString();
    }

    // The first line where two texts part, for the failure message.
    static std::string primeiraDiferenca(const QByteArray& a, const QByteArray& b) {
        const QList<QByteArray> linhasA = a.split('\n');
        const QList<QByteArray> linhasB = b.split('\n');
        for (qsizetype i = 0; i < std::min(linhasA.size(), linhasB.size()); ++i)
            if (linhasA[i] != linhasB[i])
                return QStringLiteral("linha %1: SQLite %2 / PostgreSQL %3")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(linhasA[i]), QString::fromUtf8(linhasB[i]))
                    .toStdString();
        return QStringLiteral("%1 linhas / %2 linhas").arg(linhasA.size()).arg(linhasB.size()).toStdString();
    }
};

TEST_P(LotePedidosJsonTeste, ThousandsOfOrdersPrintTheSameJsonOnSqliteAndPostgres) {
    auto sqlite = basePreenchida(BancoTeste::SQLite);
    const Saida naSqlite = pedidosJson(*sqlite);
    sqlite.reset();
    auto postgres = basePreenchida(BancoTeste::PostgreSQL);
    const Saida noPostgres = pedidosJson(*postgres);
    ASSERT_EQ(naSqlite.codigo, 0) << naSqlite.erros.toStdString();
    ASSERT_EQ(noPostgres.codigo, 0) << noPostgres.erros.toStdString();

    const QByteArray textoSqlite = semVolumes(naSqlite.json);
    const QByteArray textoPostgres = semVolumes(noPostgres.json);
    EXPECT_EQ(sha256(textoSqlite), sha256(textoPostgres)) << primeiraDiferenca(textoSqlite, textoPostgres);
    const QList<double> volumesSqlite = volumes(naSqlite.json);
    const QList<double> volumesPostgres = volumes(noPostgres.json);
    ASSERT_EQ(volumesSqlite.size(), volumesPostgres.size());
    for (qsizetype i = 0; i < volumesSqlite.size(); ++i)
        EXPECT_NEAR(volumesSqlite[i], volumesPostgres[i], 1e-9 * std::max(1.0, std::abs(volumesSqlite[i])))
            << "pedido " << i + 1 << " da lista";

    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(naSqlite.json, &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
    const QJsonArray pedidos = documento.array();
    // Orders held back at SEFAZ go to the inconsistent list; the rest are pending.
    EXPECT_GT(pedidos.size(), kPedidos / 2);
    EXPECT_LE(pedidos.size(), kPedidos);
    qint64 anterior = 0;
    for (const QJsonValue& pedido : pedidos) {
        const QJsonObject objeto = pedido.toObject();
        const qint64 sequencial = objeto.value("SEQUENCIAL_PEDIDO").toInteger();
        EXPECT_GT(sequencial, anterior) << "pedidos fora da ordem da lista";
        anterior = sequencial;
        EXPECT_EQ(objeto.value("CODIGO_EMPRESA").toInteger(), kEmpresaDemoPathFind);
        EXPECT_TRUE(objeto.value("DATA_EMISSAO").isString());
    }
}

// Both databases in one test: it runs only where PostgreSQL is configured.
ZERIX_SO_NO_POSTGRES(LotePedidosJsonTeste);

} // namespace
