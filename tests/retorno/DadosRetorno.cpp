/*
 * Writes fixture rows for the return-processing tests, one SQL constant per table, through
 * Consulta::executa with named parameters. preparaBase lays down the companies, their sales
 * parameters, the vehicle with its model and owner, and the customer that later rows refer to, so
 * it runs first in each setup. insereRetorno, insereRomaneio, inserePedido and insereRoteirizado
 * then build a return, its manifests and its routed orders, and retornoComRomaneio composes them
 * for the common one-manifest case. iniciaCarregamento marks an order's loading as begun, while
 * ordensCarregamento and valorDe read state back for assertions. Keys for routed rows and loading
 * items come from function-local static counters that are never reset within the process.
 */
#include "tests/retorno/DadosRetorno.h"

#include "platform/banco/Consulta.h"

namespace dados_retorno {

namespace {

const QString kSqlEmpresa = QStringLiteral(
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (:CODIGO, :NOME, :CGC)");
// The four routing and freight switches and the monitoring flag are literals, so only the layout
// and the cross-docking switch vary between calls.
const QString kSqlParametros = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS_FILTRO, "
    " ROTEIRIZAR_PEDIDOS, FRETE_PADRAO, ROTEIRIZACAO_CROSSDOCKING, UTILIZA_MONITORAMENTO_VIAGEM) "
    "VALUES (:CODIGO, :LAYOUT, 'E', 'L', '1', :CROSS, 0)");
const QString kSqlLayout = QStringLiteral(
    "UPDATE ZERIX_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :LAYOUT WHERE CODIGO_EMPRESA = :CODIGO");
const QString kSqlModelo = QStringLiteral("INSERT INTO ZERIX_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (:C, :D)");
const QString kSqlProprietario =
    QStringLiteral("INSERT INTO ZERIX_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO) VALUES (:C, :D)");
// Every vehicle is inserted active with plate ABC1234, the same plate kSqlRoteirizado writes and
// the route files in the console tests name.
const QString kSqlVeiculo = QStringLiteral(
    "INSERT INTO ZERIX_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_MODELO, "
    " CODIGO_PROPRIETARIO) VALUES (:C, 'ABC1234', 'A', :MODELO, :PROPRIETARIO)");
const QString kSqlCliente = QStringLiteral(
    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (:C, :R, :F)");
const QString kSqlRetorno = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
    " NOME_ARQUIVO, ARQUIVO, SITUACAO) VALUES (:ID, :EMPRESA, :DATA, :NOME, :ARQUIVO, :SITUACAO)");
// :DATA is bound once and used for both DATA and DATA_SAIDA, so a manifest's date and departure
// date are always equal, and departure hour is always 08:30.
const QString kSqlRomaneio = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, HORA_SAIDA, "
    " EXPEDIDO, LIBERADO, CODIGO_VEICULO, CROSS_DOCKING, ID_RETORNO_ROTEIRIZADOR, ID_INTEGRACAO_RAVEX) "
    "VALUES (:ROMANEIO, :EMPRESA, :DATA, :DATA, '08:30', 0, 1, :VEICULO, :CROSS, :RETORNO, :RAVEX)");
const QString kSqlPedido = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, DATA_EMISSAO, "
    " CODIGO_CLIENTE, VALOR, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA) "
    "VALUES (:PEDIDO, :EMPRESA, 'L', 1, :EMISSAO, :CLIENTE, :VALOR, :ROMANEIO, :CARREGAMENTO, :ENTREGA)");
const QString kSqlRoteirizado = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, ID_RETORNO_ROTEIRIZADOR, "
    " CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) "
    "VALUES (:ID, :RETORNO, :EMPRESA, 'ABC1234', :ORDEM, :PEDIDO)");
const QString kSqlItem = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE) "
    "VALUES (:ITEM, :PEDIDO, 1)");
const QString kSqlLote = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) "
    "VALUES (:LOTE, :ITEM, 1)");
// Sorted by order number so the list ordensCarregamento builds does not depend on insertion or
// update order.
const QString kSqlOrdens = QStringLiteral(
    "SELECT SEQUENCIAL_PEDIDO, ORDEM_CARREGAMENTO FROM ZERIX_VEN.PEDIDO "
    "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO ORDER BY SEQUENCIAL_PEDIDO");

// Callers pass 0 to mean "none", and the column gets NULL instead of a key 0; for example
// insereRomaneio(banco, 7050, kEmpresa, 0) leaves ID_RETORNO_ROTEIRIZADOR null.
QVariant nuloSeZero(qint64 valor) { return valor == 0 ? QVariant() : QVariant(valor); }

} // namespace

// Inserts in dependency order: companies before their parameters, model and owner before the
// vehicle that names them. Company 2 always gets cross-docking 0 whatever the flag, but shares the
// layout.
void preparaBase(const BancoDados& banco, int layout, bool crossDocking) {
    Consulta::executa(banco, kSqlEmpresa, {{":CODIGO", kEmpresa}, {":NOME", "ACME"}, {":CGC", "11111111000111"}});
    Consulta::executa(banco, kSqlEmpresa, {{":CODIGO", kOutraEmpresa}, {":NOME", "OUTRA"}, {":CGC", "22222222000122"}});
    Consulta::executa(banco, kSqlParametros, {{":CODIGO", kEmpresa}, {":LAYOUT", layout}, {":CROSS", crossDocking ? 1 : 0}});
    Consulta::executa(banco, kSqlParametros, {{":CODIGO", kOutraEmpresa}, {":LAYOUT", layout}, {":CROSS", 0}});
    Consulta::executa(banco, kSqlModelo, {{":C", kModelo}, {":D", "TRUCK 24"}});
    Consulta::executa(banco, kSqlProprietario, {{":C", kProprietario}, {":D", "TRANSPORTES SILVA"}});
    Consulta::executa(banco, kSqlVeiculo, {{":C", kVeiculo}, {":MODELO", kModelo}, {":PROPRIETARIO", kProprietario}});
    Consulta::executa(banco, kSqlCliente, {{":C", kCliente}, {":R", "MERCADO BOM PRECO LTDA"}, {":F", "BOM PRECO"}});
}

// Touches only one company's existing parameters row; before preparaBase the UPDATE matches
// nothing and no error is raised by the SQL itself.
void defineLayout(const BancoDados& banco, int empresa, int layout) {
    Consulta::executa(banco, kSqlLayout, {{":LAYOUT", layout}, {":CODIGO", empresa}});
}

void insereRetorno(const BancoDados& banco, qint64 id, int empresa, const QDateTime& dataImportacao,
                   const QString& nomeArquivo, const QVariant& arquivo, const QString& situacao) {
    // A null blob must travel as a null of the blob's type, or PostgreSQL refuses text in bytea.
    const QVariant bytes = arquivo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : arquivo;
    // With the header defaults, a call that gives only the id, company and date stores name
    // rotas.txt, a null file and situation F.
    Consulta::executa(banco, kSqlRetorno,
                      {{":ID", id},
                       {":EMPRESA", empresa},
                       {":DATA", dataImportacao},
                       {":NOME", nomeArquivo},
                       {":ARQUIVO", bytes},
                       {":SITUACAO", situacao}});
}

// The manifest is dated 2024-05-10 07:00 and its Ravex id is "RX-" plus its number, so 7001 gives
// RX-7001; idRetorno 0 leaves it unlinked to any return.
void insereRomaneio(const BancoDados& banco, qint64 romaneio, int empresa, qint64 idRetorno, int crossDocking) {
    Consulta::executa(banco, kSqlRomaneio,
                      {{":ROMANEIO", romaneio},
                       {":EMPRESA", empresa},
                       {":DATA", QDateTime(QDate(2024, 5, 10), QTime(7, 0))},
                       {":VEICULO", kVeiculo},
                       {":CROSS", crossDocking},
                       {":RETORNO", nuloSeZero(idRetorno)},
                       {":RAVEX", QStringLiteral("RX-%1").arg(romaneio)}});
}

// Orders are always inserted with situation L, closed, emitted 2024-05-02 for kCliente; romaneio 0
// leaves SEQUENCIAL_ROMANEIO null so the order sits on no manifest.
void inserePedido(const BancoDados& banco, qint64 pedido, int empresa, qint64 romaneio,
                  const QVariant& ordemCarregamento, const QVariant& ordemEntrega, double valor) {
    Consulta::executa(banco, kSqlPedido,
                      {{":PEDIDO", pedido},
                       {":EMPRESA", empresa},
                       {":EMISSAO", QDate(2024, 5, 2)},
                       {":CLIENTE", kCliente},
                       {":VALOR", valor},
                       {":ROMANEIO", nuloSeZero(romaneio)},
                       {":CARREGAMENTO", ordemCarregamento},
                       {":ENTREGA", ordemEntrega}});
}

void insereRoteirizado(const BancoDados& banco, qint64 idRetorno, qint64 pedido, int ordem) {
    // Pre-incremented, so the first call uses 50001 and each later call in the process gets the
    // next key, across tests as well as within one.
    static qint64 chave = 50000;
    Consulta::executa(banco, kSqlRoteirizado,
                      {{":ID", ++chave}, {":RETORNO", idRetorno}, {":EMPRESA", kEmpresa}, {":ORDEM", ordem}, {":PEDIDO", pedido}});
}

void iniciaCarregamento(const BancoDados& banco, qint64 pedido) {
    static qint64 chave = 80000;
    // The same key serves as item and as lot, so the first call writes item 80001 and lot 80001
    // pointing at it.
    const qint64 item = ++chave;
    Consulta::executa(banco, kSqlItem, {{":ITEM", item}, {":PEDIDO", pedido}});
    Consulta::executa(banco, kSqlLote, {{":LOTE", item}, {":ITEM", item}});
}

// Return kRetorno imported 2024-05-10 09:15, manifest kRomaneio linked to it through
// insereRomaneio's default, then one order per list entry: index i gives order 1001+i at loading
// and routed position i+1. With the default {1, 2, 3} that is 1001 at 1/1, 1002 at 2/2, 1003 at
// 3/3; an empty list leaves the manifest with no orders.
void retornoComRomaneio(const BancoDados& banco, const QList<QVariant>& ordensEntrega) {
    insereRetorno(banco, kRetorno, kEmpresa, QDateTime(QDate(2024, 5, 10), QTime(9, 15)));
    insereRomaneio(banco, kRomaneio, kEmpresa);
    for (int i = 0; i < ordensEntrega.size(); ++i) {
        inserePedido(banco, 1001 + i, kEmpresa, kRomaneio, i + 1, ordensEntrega[i]);
        insereRoteirizado(banco, kRetorno, 1001 + i, i + 1);
    }
}

// A null loading position is written as "nulo", so two orders with one unpositioned read
// {"1001=1", "1002=nulo"}.
QStringList ordensCarregamento(const BancoDados& banco, qint64 romaneio) {
    Consulta consulta(banco, kSqlOrdens);
    consulta.vincula(":ROMANEIO", romaneio).executa();
    QStringList ordens;
    while (consulta.proxima())
        ordens << QStringLiteral("%1=%2").arg(consulta.valor("SEQUENCIAL_PEDIDO").toLongLong())
                      .arg(consulta.nulo("ORDEM_CARREGAMENTO") ? QStringLiteral("nulo")
                                                               : QString::number(consulta.numero("ORDEM_CARREGAMENTO")));
    return ordens;
}

// Binds every pair before executing, then returns the first column of the first row, or a null
// QVariant when the query yields no row.
QVariant valorDe(const BancoDados& banco, const QString& sql, std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(0) : QVariant();
}

} // namespace dados_retorno
