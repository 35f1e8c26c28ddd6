/*
 * Builds the remessa test fixtures. `PedidoTeste::linha` turns a fixture order into the column map
 * a console list delivers, `pedidosPadrao` supplies three orders, and `selecao` wraps shown rows
 * plus hidden ticked order numbers into an open SelecaoLista. `criaPedidosNaBase` writes the host
 * rows that generation reads from the database, inserting referenced rows before those that use
 * them. `ProgressoGravado` records labels and visibility. `lePlanilha` reads a workbook through an
 * external Python script, and the file helpers load generated and expected files, the expected
 * ones from under ZERIX_FONTE.
 */
#include "tests/remessa/ApoioRemessa.h"

#include "platform/banco/Consulta.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

LinhaPedido PedidoTeste::linha() const {
    // A null of string type rather than an invalid QVariant, so empty optional columns still carry
    // a type.
    const QVariant textoNulo(QMetaType(QMetaType::QString));
    return {
        {QStringLiteral("SELECIONADO"), 1},
        {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido},
        {QStringLiteral("CODIGO_CLIENTE"), cliente},
        {QStringLiteral("SITUACAO"), situacao},
        {QStringLiteral("PEDIDO_INATIVO"), inativo.isNull() ? textoNulo : inativo},
        {QStringLiteral("TOTAL_PESO"), peso},
        {QStringLiteral("TOTAL_QTDE"), quantidade},
        {QStringLiteral("VALOR_TOTAL"), valor},
        {QStringLiteral("TEMPO_SERVICO"), tempoServico},
        {QStringLiteral("RAZAO_SOCIAL"), razaoSocial},
        {QStringLiteral("NOME_FANTAZIA"), fantasia},
        {QStringLiteral("ENDERECO"), endereco},
        {QStringLiteral("NUMERO"), numero},
        {QStringLiteral("BAIRRO"), bairro},
        {QStringLiteral("CIDADE"), cidade},
        {QStringLiteral("UF"), uf},
        {QStringLiteral("ESTADO"), estado},
        {QStringLiteral("CEP"), cep.isNull() ? textoNulo : cep},
        {QStringLiteral("TELEFONE"), telefone.isNull() ? textoNulo : telefone},
        {QStringLiteral("FAX"), telefone.isNull() ? textoNulo : telefone},
        {QStringLiteral("DATA_ENTREGA"), dataEntrega.isNull() ? textoNulo : dataEntrega},
        {QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), regiao},
        {QStringLiteral("NOME"), nomeRegiao},
    };
}

// Three orders. p2 is a copy of p1 and keeps customer 501 and its address. p3 belongs to customer
// 502 and leaves CEP, telephone and Fantasia-independent fields such as the telephone unset, so
// `linha()` turns them into typed nulls.
QList<PedidoTeste> pedidosPadrao() {
    PedidoTeste p1;
    p1.pedido = 1001;
    p1.cliente = 501;
    p1.peso = 1234.5;
    p1.quantidade = 0.5;
    p1.valor = 1999.9;
    p1.razaoSocial = QStringLiteral("Padaria São João & Filhos Ltda");
    p1.fantasia = QStringLiteral("Padaria São João");
    p1.endereco = QStringLiteral("Rua das Acácias, 120");
    p1.numero = QStringLiteral("120");
    p1.bairro = QStringLiteral("Centro");
    p1.cidade = QStringLiteral("São Paulo");
    p1.uf = QStringLiteral("SP");
    p1.estado = QStringLiteral("São Paulo");
    p1.cep = QStringLiteral("01310100");
    p1.telefone = QStringLiteral("1133334444");
    p1.dataEntrega = QStringLiteral("2025-01-20 00:00:00");
    p1.regiao = 7;
    p1.nomeRegiao = QStringLiteral("Grande São Paulo");

    // The copy keeps p1's customer, names, address and region. Only the fields set below differ.
    PedidoTeste p2 = p1;
    p2.pedido = 1002;
    p2.peso = 1234567890.25;
    p2.quantidade = 3;
    p2.valor = 0.5;
    p2.tempoServico = 45;
    // A null delivery date, which `linha()` delivers as a typed null string.
    p2.dataEntrega = QVariant();

    PedidoTeste p3;
    p3.pedido = 1003;
    p3.cliente = 502;
    p3.situacao = QStringLiteral("C");
    p3.inativo = QStringLiteral("S");
    p3.peso = 0;
    p3.quantidade = 1;
    p3.valor = 1234567.89;
    p3.razaoSocial = QStringLiteral("Łódź Comércio de Frutas");
    p3.fantasia = QStringLiteral("Łódź Frutas");
    p3.endereco = QStringLiteral("Avenida Presidente Juscelino Kubitschek de Oliveira, 1500");
    p3.numero = QStringLiteral("1500");
    // A single blank. `criaPedidosNaBase` stores a bairro that trims to empty as NULL.
    p3.bairro = QStringLiteral(" ");
    p3.cidade = QStringLiteral("Curitiba");
    p3.uf = QStringLiteral("PR");
    p3.estado = QStringLiteral("Paraná");
    p3.dataEntrega = QStringLiteral("2025-02-03 00:00:00");
    p3.regiao = 9;
    p3.nomeRegiao = QStringLiteral("Região Metropolitana de Curitiba Norte");
    return {p1, p2, p3};
}

// The ticked list holds the shown orders in order, followed by `ocultos` as given. Duplicates are
// not removed, and the qint64 order numbers are narrowed to int.
SelecaoLista selecao(const QList<PedidoTeste> &mostrados, const QList<int> &ocultos) {
    SelecaoLista lista;
    lista.aberta = true;
    for (const PedidoTeste &p : mostrados) {
        lista.linhasMostradas.append(p.linha());
        lista.pedidosMarcados.append(static_cast<int>(p.pedido));
    }
    lista.pedidosMarcados.append(ocultos);
    return lista;
}

// The maximum is ignored. Each call shows the panel and records its label, even when the label
// repeats.
void ProgressoGravado::inicia(int, const QString &texto) {
    visivel_ = true;
    rotulos_.append(texto);
}

// The position is ignored, and a label is recorded only when it differs from the last one. For
// example, inicia "A" followed by avanca "A", "A", "B" records ["A", "B"].
void ProgressoGravado::avanca(int, const QString &texto) {
    if (rotulos_.isEmpty() || rotulos_.last() != texto)
        rotulos_.append(texto);
}

// Hides the panel but keeps the recorded labels, so a test can still check them.
void ProgressoGravado::termina() {
    visivel_ = false;
}

QJsonArray lePlanilha(const QString &caminho) {
    QProcess processo;
    const QString script =
        qEnvironmentVariable("ZERIX_FONTE") + QStringLiteral("/tests/remessa/ler_planilha.py");
    // The interpreter path is a build-time macro, and the script is looked up under ZERIX_FONTE.
    processo.start(QStringLiteral(ZERIX_REMESSA_PYTHON), {script, caminho});
    // A run that takes over 60 s or exits non-zero records a failure with the script's stderr and
    // returns an empty array, so the calling test goes on and fails on its comparisons.
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0) {
        ADD_FAILURE() << "xlrd não leu " << caminho.toStdString() << ": "
                      << processo.readAllStandardError().toStdString();
        return {};
    }
    // Output that is not a JSON array yields an empty array.
    return QJsonDocument::fromJson(processo.readAllStandardOutput()).array();
}

int larguraExcel(int caracteres) {
    // Converts character count to pixels (7 per character plus 5 padding), then to 1/256 units of
    // a 7-pixel character, using integer division. For example, 10 characters give 75 * 256 / 7 =
    // 2742.
    return (caracteres * 7 + 5) * 256 / 7;
}

QByteArray conteudoArquivo(const QString &caminho) {
    QFile arquivo(caminho);
    // A missing file records a failure and returns empty contents instead of aborting the test.
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "arquivo não existe: " << caminho.toStdString();
        return {};
    }
    return arquivo.readAll();
}

QByteArray arquivoEsperado(const QString &nome) {
    return conteudoArquivo(qEnvironmentVariable("ZERIX_FONTE") + QStringLiteral("/tests/remessa/esperado/") +
                           nome);
}

QStringList arquivos(const QString &pasta, const QString &filtro) {
    // Only files are listed, sorted by name.
    return QDir(pasta).entryList({filtro}, QDir::Files, QDir::Name);
}

namespace {

// The named placeholders are bound with colon-prefixed keys in `criaPedidosNaBase`. :NOME appears
// twice but is bound once.
const QString kSqlEmpresa = QStringLiteral(
    "INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, :NOME, :NOME)");
const QString kSqlParametros =
    QStringLiteral("INSERT INTO ZERIX_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                   "CAMINHO_GRAVACAO_ARQUIVO_EXP, "
                   "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS) VALUES (1, :LAYOUT, :PASTA, 'E', 'L')");
const QString kSqlEstado = QStringLiteral("INSERT INTO ZERIX_MAT.ESTADO (UF, NOME) VALUES (:UF, :NOME)");
// Every order below is created in this category (ID_CATEGORIA_PEDIDO 1).
const QString kSqlCategoria = QStringLiteral(
    "INSERT INTO ZERIX_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) "
    "VALUES (1, 'Venda', 0)");
const QString kSqlRepresentante =
    QStringLiteral("INSERT INTO ZERIX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
                   "VALUES (11, :NOME, :NOME)");
const QString kSqlRegiao = QStringLiteral(
    "INSERT INTO ZERIX_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (:REGIAO, :NOME)");
const QString kSqlCliente = QStringLiteral("INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                                           "NOME_FANTASIA, CGC, ENDERECO, NUMERO, BAIRRO, "
                                           "CIDADE, UF, CEP, SITUACAO, SEQUENCIAL_REGIAO_VENDA) VALUES "
                                           "(:CLIENTE, :RAZAO, :FANTASIA, :CGC, :ENDERECO, "
                                           ":NUMERO, :BAIRRO, :CIDADE, :UF, :CEP, 'A', :REGIAO)");
const QString kSqlProduto = QStringLiteral("INSERT INTO ZERIX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, "
                                           "CODIGO_PRODUTO, DESCRICAO, SITUACAO, QUANTIDADE_CAIXA, "
                                           "PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA) VALUES "
                                           "(:PRODUTO, :CODIGO, :DESCRICAO, 0, 10, :PESO_BRUTO, "
                                           ":PESO_LIQUIDO, 'UN')");
// Each order gets situation 'L', FECHADO 1, company 1, category 1 and representative 11.
// NUMERO_PEDIDO repeats SEQUENCIAL_PEDIDO.
const QString kSqlPedido = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO, FECHADO, "
    "DATA_EMISSAO, DATA_ENTREGA, CODIGO_CLIENTE, ID_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE) VALUES (:PEDIDO, "
    ":PEDIDO, 1, 'L', 1, :EMISSAO, :ENTREGA, :CLIENTE, 1, 11)");
const QString kSqlItem = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
    "QUANTIDADE, "
    "EXPEDIDO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO) VALUES (:ITEM, :PEDIDO, :PRODUTO, "
    ":QUANTIDADE, 0, 'U', :PESO, :VALOR)");

} // namespace

void criaPedidosNaBase(const BancoDados &banco, int layout, const QString &pasta, const QDate &emissao) {
    Consulta::executa(banco, kSqlEmpresa,
                      {{QStringLiteral(":NOME"), QStringLiteral("Distribuidora Teste Ltda")}});
    Consulta::executa(banco, kSqlParametros,
                      {{QStringLiteral(":LAYOUT"), layout}, {QStringLiteral(":PASTA"), pasta}});
    Consulta::executa(banco, kSqlEstado,
                      {{QStringLiteral(":UF"), QStringLiteral("SP")},
                       {QStringLiteral(":NOME"), QStringLiteral("São Paulo")}});
    Consulta::executa(
        banco, kSqlEstado,
        {{QStringLiteral(":UF"), QStringLiteral("PR")}, {QStringLiteral(":NOME"), QStringLiteral("Paraná")}});
    Consulta::executa(banco, kSqlCategoria);
    Consulta::executa(banco, kSqlRepresentante,
                      {{QStringLiteral(":NOME"), QStringLiteral("Representações Ávila")}});
    Consulta::executa(
        banco, kSqlRegiao,
        {{QStringLiteral(":REGIAO"), 7}, {QStringLiteral(":NOME"), QStringLiteral("Grande São Paulo")}});
    const QList<PedidoTeste> padrao = pedidosPadrao();
    // Customers come from the first and third fixture orders (501 and 502). The second order
    // shares customer 501.
    for (const PedidoTeste &p : {padrao[0], padrao[2]}) {
        // Only the part before ", " becomes ENDERECO, so "Rua das Acácias, 120" is stored as "Rua
        // das Acácias".
        const QStringList rua = p.endereco.split(QStringLiteral(", "));
        // CGC takes `cliente % 100` as its suffix: 501 gives ".../0001-1" and 502 gives
        // ".../0001-2". A blank bairro is bound as NULL.
        Consulta::executa(
            banco, kSqlCliente,
            {{QStringLiteral(":CLIENTE"), p.cliente},
             {QStringLiteral(":RAZAO"), p.razaoSocial},
             {QStringLiteral(":FANTASIA"), p.fantasia},
             {QStringLiteral(":CGC"), QStringLiteral("12.345.678/0001-%1").arg(p.cliente % 100)},
             {QStringLiteral(":ENDERECO"), rua.value(0)},
             {QStringLiteral(":NUMERO"), p.numero},
             {QStringLiteral(":BAIRRO"), p.bairro.trimmed().isEmpty() ? QVariant() : QVariant(p.bairro)},
             {QStringLiteral(":CIDADE"), p.cidade},
             {QStringLiteral(":UF"), p.uf},
             {QStringLiteral(":CEP"), p.cep},
             {QStringLiteral(":REGIAO"), 7}});
    }
    Consulta::executa(banco, kSqlProduto,
                      {{QStringLiteral(":PRODUTO"), 1},
                       {QStringLiteral(":CODIGO"), QStringLiteral("P001")},
                       {QStringLiteral(":DESCRICAO"), QStringLiteral("Farinha de Trigo 5kg")},
                       {QStringLiteral(":PESO_BRUTO"), 5.2},
                       {QStringLiteral(":PESO_LIQUIDO"), 5.0}});
    Consulta::executa(banco, kSqlProduto,
                      {{QStringLiteral(":PRODUTO"), 2},
                       {QStringLiteral(":CODIGO"), QStringLiteral("P002")},
                       {QStringLiteral(":DESCRICAO"), QStringLiteral("Açúcar Cristal 1kg")},
                       {QStringLiteral(":PESO_BRUTO"), 1.05},
                       {QStringLiteral(":PESO_LIQUIDO"), 1.0}});
    // Runs across all orders, giving item numbers 1 to 8.
    int item = 0;
    // Orders 1001 and 1002 belong to 501, and 1003 and 1004 to 502. Delivery is `emissao` plus 3
    // days, independent of the fixture's own dates.
    for (int pedido = 1001; pedido <= 1004; ++pedido) {
        Consulta::executa(banco, kSqlPedido,
                          {{QStringLiteral(":PEDIDO"), pedido},
                           {QStringLiteral(":EMISSAO"), emissao},
                           {QStringLiteral(":ENTREGA"), emissao.addDays(3)},
                           {QStringLiteral(":CLIENTE"), pedido <= 1002 ? 501 : 502}});
        // Each order gets product 1 (quantity 2, weight 5.0) and product 2 (quantity 4, weight
        // 1.0), both at a unit value of 10.5.
        for (int produto = 1; produto <= 2; ++produto)
            Consulta::executa(banco, kSqlItem,
                              {{QStringLiteral(":ITEM"), ++item},
                               {QStringLiteral(":PEDIDO"), pedido},
                               {QStringLiteral(":PRODUTO"), produto},
                               {QStringLiteral(":QUANTIDADE"), produto * 2},
                               {QStringLiteral(":PESO"), produto == 1 ? 5.0 : 1.0},
                               {QStringLiteral(":VALOR"), 10.5}});
    }
}
