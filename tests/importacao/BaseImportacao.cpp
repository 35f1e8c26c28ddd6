/*
 * Shared fixture for the route-import tests. SetUp runs the base fixture's SetUp and then inserts
 * a fixed set of companies, vehicles, clients, delivery places, orders, expense types and key-list
 * rows. The three import wrappers then run an import for company kEmpresa on a file, usually one
 * written into the temporary folder by escreve or found through arquivo. fotografia and linhas
 * read rows back as "v1|v2|..." strings built with comoTexto, so tests compare database state as
 * plain string lists.
 */
#include "tests/importacao/BaseImportacao.h"

#include "platform/banco/Consulta.h"

#include <QDir>
#include <QFile>

namespace dados_importacao {

// Tables a test can pass to fotografia, for example to compare their contents before and after an
// import.
const QStringList kTabelasDaImportacao = {
    QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR"),
    QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
    QStringLiteral("ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
    QStringLiteral("ZERIX_VEN.ROMANEIO"),
    QStringLiteral("ZERIX_VEN.PEDIDO"),
    QStringLiteral("ZERIX_FIN.CLIENTE"),
    QStringLiteral("ZERIX_FIN.LOCAL_ENTREGA"),
    QStringLiteral("ZERIX_FRO.LANCAMENTO_DESPESA"),
    QStringLiteral("ZERIX_FRO.ITEM_LANCAMENTO_DESPESA"),
    QStringLiteral("ZERIX.CLAUSULA_IN"),
};

namespace {

// Renders one column so rows compare as stable text. NULL becomes "<nulo>", which keeps it apart
// from an empty string. Doubles use 15 significant digits, so 2.0 prints "2" and 0.1 prints "0.1".
// Date-times are cut to whole seconds, and byte arrays become lower-case hex.
QString comoTexto(const QVariant& valor) {
    if (valor.isNull())
        return QStringLiteral("<nulo>");
    switch (valor.typeId()) {
    case QMetaType::Double:
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(valor.toByteArray().toHex());
    default:
        return valor.toString();
    }
}

// The data of every test, written once for both databases.
const char* const kSqlDados[] = {
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Transportes Zerix', '11222333000181')",
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Outra Empresa', '99888777000166')",
    "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, "
    "ATUALIZAR_COORDENADAS_CLIENTE, ID_TIPO_DESPESA_PEDAGIO, ID_CATEGORIA_VIAGEM, UTILIZA_MONITORAMENTO_VIAGEM, "
    "LAYOUT_INTEGRACAO) VALUES (1, 3, '1', 0, NULL, 3, 0, 'P')",
    "INSERT INTO ZERIX_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO) VALUES (7, 'Frota Própria')",
    "INSERT INTO ZERIX_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'Truck')",
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_MODELO, "
    "CODIGO_PROPRIETARIO) VALUES (10, 'ABC1234', 'A', 1, 7)",
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO) "
    "VALUES (11, 'DEF 5678', 'A', 7)",
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (12, 'GHI-9012', 'A')",
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (13, 'JKL3456', 'I')",
    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LATITUDE, LONGITUDE) VALUES "
    "(501, 'Mercado Um', '-1', '-1'), (502, 'Mercado Dois', '-2', '-2'), (503, 'Mercado Três', '-3', '-3')",
    "INSERT INTO ZERIX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LATITUDE, LONGITUDE) "
    "VALUES (900, 502, '-9', '-9')",
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (500, 1)",
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE, "
    "SEQUENCIAL_LOCAL_ENTREGA, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_CODIGO, ROTA_MONITORAMENTO_POI, "
    "ORDEM_ENTREGA) VALUES "
    "(1001, 1, 'A', 501, NULL, 'id-antigo', 'cod-antigo', 'poi-antigo', 9), "
    "(1002, 1, 'A', 502, 900, NULL, NULL, NULL, NULL), "
    "(1003, 1, 'A', 503, NULL, NULL, NULL, NULL, NULL), "
    "(1004, 1, 'A', 501, 0, NULL, NULL, NULL, NULL), "
    "(1020, 1, 'C', 501, NULL, NULL, NULL, NULL, NULL), "
    "(1021, 1, 'R', 501, NULL, NULL, NULL, NULL, NULL), "
    "(2001, 2, 'A', 501, NULL, NULL, NULL, NULL, NULL)",
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) "
    "VALUES (1030, 1, 'A', 501, 500), (1031, 1, 'C', 501, 500), (2002, 2, 'C', 501, 500)",
    // The company's own supplier and the toll expense type.
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (60, 'Transportes Zerix', '11222333000181')",
    "INSERT INTO ZERIX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (77, 60)",
    "INSERT INTO ZERIX_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, NECESSITA_APROVACAO) "
    "VALUES (40, 'Pedágio', 4, 0)",
    // Leftovers of another run in the key lists the import uses.
    "INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 111), (2, 222), (3, 333)",
};

} // namespace

// Runs SELECT * on each table name as written into the query text, and joins every column of a row
// with '|'.
std::map<QString, QStringList> fotografia(const BancoDados& banco, const QStringList& tabelas) {
    std::map<QString, QStringList> resultado;
    for (const QString& tabela : tabelas) {
        Consulta consulta(banco, QStringLiteral("SELECT * FROM %1").arg(tabela));
        consulta.executa();
        QStringList linhas;
        while (consulta.proxima()) {
            QStringList valores;
            for (int i = 0; i < consulta.registro().count(); ++i)
                valores << comoTexto(consulta.valor(i));
            linhas << valores.join(QLatin1Char('|'));
        }
        // Sorting makes the snapshot independent of the order the database returns rows in.
        // Duplicate rows stay as separate entries, so a duplicated insert still shows up.
        linhas.sort();
        resultado[tabela] = linhas;
    }
    return resultado;
}

// Builds a path under tests/importacao/arquivos/ in the folder named by ZERIX_FONTE. If the
// variable is unset, the directory is empty and the path ends up relative to the working
// directory.
QString arquivo(const QString& nome) {
    return QDir(qEnvironmentVariable("ZERIX_FONTE")).filePath(QStringLiteral("tests/importacao/arquivos/") + nome);
}

// Runs the statements in array order. The array lists referenced rows ahead of the rows that name
// them: ENTIDADE 60 comes before FORNECEDOR 77, and ROMANEIO 500 comes before the orders that
// carry it.
void preparaDados(const BancoDados& banco) {
    for (const char* sql : kSqlDados)
        Consulta::executa(banco, QString::fromUtf8(sql));
}

} // namespace dados_importacao

// The base SetUp runs first. If the temporary folder could not be created, the ASSERT ends SetUp
// before any data is inserted.
void TesteImportacao::SetUp() {
    TesteComBase::SetUp();
    ASSERT_TRUE(pasta.isValid());
    dados_importacao::preparaDados(banco());
}

// Each wrapper passes a fresh ProgressoMudo for progress and the fixture's interacao object. A
// test then supplies only the file path and the options.
ResultadoImportacaoRotas TesteImportacao::pathFind(const QString& caminho, const OpcoesImportacaoRotas& opcoes) {
    ProgressoMudo progresso;
    return importaRotasPathFind(banco(), dados_importacao::kEmpresa, caminho, interacao, progresso, opcoes);
}

// Same as pathFind, but calls the monitored variant of the import with the same company,
// interaction and options.
ResultadoImportacaoRotas TesteImportacao::pathFindMonitorado(const QString& caminho,
                                                             const OpcoesImportacaoRotas& opcoes) {
    ProgressoMudo progresso;
    return importaRotasPathFindMonitorado(banco(), dados_importacao::kEmpresa, caminho, interacao, progresso, opcoes);
}

// Same pattern as pathFind, but calls the Roadnet import.
ResultadoImportacaoRotas TesteImportacao::roadnet(const QString& caminho, const OpcoesImportacaoRotas& opcoes) {
    ProgressoMudo progresso;
    return importaRotasRoadnet(banco(), dados_importacao::kEmpresa, caminho, interacao, progresso, opcoes);
}

// Writes the bytes into the fixture's temporary folder and returns the full path. A failed open or
// a short write throws, so a test never goes on with a partly written file.
QString TesteImportacao::escreve(const QString& nome, const QByteArray& bytes) {
    const QString caminho = pasta.filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        throw std::runtime_error("não foi possível escrever " + caminho.toStdString());
    return caminho;
}

double TesteImportacao::numero(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros) {
    return valor(sql, parametros).toDouble();
}

// Binds every named parameter before executing. Rows are formatted as in fotografia, but they keep
// the order the query returns and are not sorted.
QStringList TesteImportacao::linhas(const QString& sql,
                                    std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco(), sql);
    for (const auto& [nome, v] : parametros)
        consulta.vincula(nome, v);
    consulta.executa();
    QStringList resultado;
    while (consulta.proxima()) {
        QStringList valores;
        for (int i = 0; i < consulta.registro().count(); ++i)
            valores << dados_importacao::comoTexto(consulta.valor(i));
        resultado << valores.join(QLatin1Char('|'));
    }
    return resultado;
}
