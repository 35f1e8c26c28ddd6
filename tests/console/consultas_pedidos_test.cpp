// The console's order lists against real databases: every condition that puts an order in a
// list or keeps it out, the address of the delivery place, the volume, weight and value formulas
// item by item, the company selector and the sales parameters.
#include "console/ConsultasPedidos.h"
#include "platform/Erro.h"
#include "platform/saida/Saida.h"
#include "tests/comum/BaseTeste.h"
#include "tests/console/DadosTestePedidos.h"

#include <QSet>
#include <functional>

namespace {

using namespace periodo_teste;

// Fixture for every test below: each test starts with a new data helper on the test's database,
// loaded with the base registrations, and reads lists through the same query code the console
// uses.
class ConsultasPedidos : public TesteComBase {
protected:
    // The base setup runs first because the helper is built on banco() and writes its
    // registrations straight away; every order a test inserts refers to those customers,
    // companies, products and representatives.
    void SetUp() override {
        TesteComBase::SetUp();
        dados_ = std::make_unique<DadosTestePedidos>(banco());
        dados_->cadastros();
    }

    // Opens the chosen list for one company and emission period through abreLista and reads every
    // row into a TabelaSaida. Company 1 and the kInicio–kFim period are the defaults, so most
    // tests only name the list.
    TabelaSaida lista(ListaPedidos qual, int empresa = 1, QDate inicio = kInicio, QDate fim = kFim) {
        Consulta consulta = abreLista(banco(), qual, {empresa, inicio, fim});
        return leTabela(consulta);
    }

    // Reduces a list to the set of its order numbers. Row order and duplicate rows are lost, so
    // this only serves membership checks; ordering is tested separately on the raw rows.
    static QSet<int> pedidos(const TabelaSaida& tabela) {
        QSet<int> numeros;
        const qsizetype coluna = tabela.colunas.indexOf(QStringLiteral("SEQUENCIAL_PEDIDO"));
        for (const QVariantList& linha : tabela.linhas)
            numeros.insert(linha.at(coluna).toInt());
        return numeros;
    }

    // The row of an order as a map column -> value; empty when the order is not listed.
    static QVariantMap linhaDe(const TabelaSaida& tabela, int pedido) {
        // The key column is looked up by name, so these helpers keep working when the lists differ
        // in column count or position.
        const qsizetype coluna = tabela.colunas.indexOf(QStringLiteral("SEQUENCIAL_PEDIDO"));
        // Linear scan; the first row with the order number wins, and the map pairs each column
        // name with the value at the same index.
        for (const QVariantList& linha : tabela.linhas)
            if (linha.at(coluna).toInt() == pedido) {
                QVariantMap mapa;
                for (qsizetype i = 0; i < tabela.colunas.size(); ++i)
                    mapa.insert(tabela.colunas.at(i), linha.at(i));
                return mapa;
            }
        return {};
    }

    DadosTestePedidos& dados() { return *dados_; }

private:
    // Owned by the fixture and created in SetUp, so dados() is only valid once SetUp has run.
    std::unique_ptr<DadosTestePedidos> dados_;
};

// An order bent in one place, and the lists it must be in.
struct CasoLista {
    // Shown through SCOPED_TRACE when an expectation fails.
    const char* nome;
    // Changes the default order in one place before it is inserted.
    std::function<void(PedidoTeste&)> ajusta;
    std::function<void(DadosTestePedidos&, int pedido)> extra; // more rows for the order
    // Expected presence in the pending list.
    bool pendente;
    // Expected presence in the inconsistent (blocked) list.
    bool inconsistente;
    // Expected presence in the sent list.
    bool enviado;
    // Company whose three lists are checked for this case; it defaults to 1, and company-2 cases
    // set it to 2.
    int empresaConsultada = 1;
};

// Built once as a function-local static. Each case's order number is 100 plus its index, so the
// table's order fixes the numbers and the test recomputes them the same way.
const QList<CasoLista>& casos() {
    static const QList<CasoLista> lista{
        {"pronto para roteirizar", [](PedidoTeste&) {}, {}, true, false, false},
        {"SEFAZ não consultada (nula)", [](PedidoTeste& p) { p.sintegra = QVariant(); }, {}, true, false, false},
        {"SEFAZ 'N'", [](PedidoTeste& p) { p.sintegra = QStringLiteral("N"); }, {}, true, false, false},
        {"bloqueado na SEFAZ", [](PedidoTeste& p) { p.sintegra = QStringLiteral("B"); }, {}, false, true, false},
        {"outra empresa", [](PedidoTeste& p) { p.empresa = 2; p.situacao = QStringLiteral("F"); }, {}, false, false, false},
        {"não fechado", [](PedidoTeste& p) { p.fechado = 0; }, {}, false, false, false},
        {"não fechado e bloqueado", [](PedidoTeste& p) { p.fechado = 0; p.sintegra = QStringLiteral("B"); }, {}, false, false, false},
        {"situação diferente da de roteirizar", [](PedidoTeste& p) { p.situacao = QStringLiteral("A"); }, {}, false, false, false},
        {"cancelado", [](PedidoTeste& p) { p.situacao = QStringLiteral("C"); }, {}, false, false, false},
        {"emissão antes do período", [](PedidoTeste& p) { p.emissao = kAntes.startOfDay(); }, {}, false, false, false},
        {"emissão depois do período", [](PedidoTeste& p) { p.emissao = kDepois.startOfDay(); }, {}, false, false, false},
        {"emissão no primeiro dia", [](PedidoTeste& p) { p.emissao = kInicio.startOfDay(); }, {}, true, false, false},
        {"emissão no último dia, com hora", [](PedidoTeste& p) { p.emissao = QDateTime(kFim, QTime(23, 10)); }, {}, true, false, false},
        {"só a entrega e o faturamento no período (filtro pela emissão)",
         [](PedidoTeste& p) { p.emissao = kAntes.startOfDay(); }, {}, false, false, false},
        {"enviado ('E')", [](PedidoTeste&) {}, [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("E")); },
         false, false, true},
        {"com integração em outra situação", [](PedidoTeste&) {},
         [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("P")); }, false, false, false},
        {"enviado e depois cancelado", [](PedidoTeste& p) { p.situacao = QStringLiteral("C"); },
         [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("E")); }, false, false, true},
        {"enviado, aberto e bloqueado", [](PedidoTeste& p) { p.fechado = 0; p.sintegra = QStringLiteral("B"); },
         [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("E")); }, false, false, true},
        {"enviado fora do período", [](PedidoTeste& p) { p.emissao = kDepois.startOfDay(); },
         [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("E")); }, false, false, false},
        {"sem itens", [](PedidoTeste& p) { p.comItem = false; }, {}, false, false, false},
        {"todos os itens com rótulo", [](PedidoTeste& p) { p.comItem = false; },
         [](DadosTestePedidos& d, int n) {
             // Two labelled items and no default item: with no unlabelled item left, the order
             // drops out of every list.
             ItemTeste i;
             i.pedido = n;
             i.rotulo = QStringLiteral("ETQ1");
             d.item(i);
             i.rotulo = QStringLiteral("ETQ2");
             d.item(i);
         },
         false, false, false},
        {"enviado com todos os itens rotulados", [](PedidoTeste& p) { p.comItem = false; },
         [](DadosTestePedidos& d, int n) {
             // One labelled item plus an 'E' integration: the case expects the order absent from
             // the sent list too, so the item rule also applies there.
             ItemTeste i;
             i.pedido = n;
             i.rotulo = QStringLiteral("ETQ");
             d.item(i);
             d.integracao(n, QStringLiteral("E"));
         },
         false, false, false},
        {"um item com rótulo e outro sem", [](PedidoTeste&) {},
         [](DadosTestePedidos& d, int n) {
             // The default item stays and a labelled one is added; one unlabelled item is enough
             // to keep the order pending.
             ItemTeste i;
             i.pedido = n;
             i.rotulo = QStringLiteral("ETQ");
             d.item(i);
         },
         true, false, false},
        {"rótulo vazio conta como sem rótulo", [](PedidoTeste& p) { p.comItem = false; },
         [](DadosTestePedidos& d, int n) {
             // An empty string is stored as the label, and the order is still expected as pending,
             // so only a non-empty label excludes an item.
             ItemTeste i;
             i.pedido = n;
             i.rotulo = QStringLiteral("");
             d.item(i);
         },
         true, false, false},
        {"cliente sem estado cadastrado", [](PedidoTeste& p) { p.cliente = 3; }, {}, false, false, false},
        {"cliente de remessa sem estado cadastrado", [](PedidoTeste& p) { p.clienteRemessa = 3; }, {}, false, false, false},
        {"cliente de remessa válido para cliente sem estado", [](PedidoTeste& p) { p.cliente = 3; p.clienteRemessa = 2; }, {},
         true, false, false},
        {"representante inexistente", [](PedidoTeste& p) { p.representante = 99; }, {}, false, false, false},
        {"categoria inexistente", [](PedidoTeste& p) { p.categoria = 99; }, {}, false, false, false},
        {"categoria inexistente e bloqueado (inconsistentes não exigem categoria)",
         [](PedidoTeste& p) { p.categoria = 99; p.sintegra = QStringLiteral("B"); }, {}, false, true, false},
        {"categoria inexistente e enviado", [](PedidoTeste& p) { p.categoria = QVariant(); },
         [](DadosTestePedidos& d, int n) { d.integracao(n, QStringLiteral("E")); }, false, false, true},
        // Company 2 filters by billing date and routes orders in state 'F'.
        {"empresa 2: faturado no período", [](PedidoTeste& p) {
             // Emission before the period but billing on its first day at 08:00. For company 2 the
             // billing date decides, so the order is pending there.
             p.empresa = 2;
             p.situacao = QStringLiteral("F");
             p.emissao = kAntes.startOfDay();
             p.faturamento = QDateTime(kInicio, QTime(8, 0));
         }, {}, true, false, false, 2},
        {"empresa 2: emitido no período, faturado depois", [](PedidoTeste& p) {
             // Emission stays in the period while billing moves after it; under company 2's
             // billing-date filter the order is out.
             p.empresa = 2;
             p.situacao = QStringLiteral("F");
             p.faturamento = kDepois.startOfDay();
         }, {}, false, false, false, 2},
        {"empresa 2: sem faturamento", [](PedidoTeste& p) {
             // A null billing date never falls in the period, so the order is out for company 2.
             p.empresa = 2;
             p.situacao = QStringLiteral("F");
             p.faturamento = QVariant();
         }, {}, false, false, false, 2},
        {"empresa 2: na situação de roteirizar da empresa 1", [](PedidoTeste& p) { p.empresa = 2; }, {}, false, false, false, 2},
    };
    return lista;
}

// All cases are inserted into one database before any query, so each case also proves it does not
// pull in or push out the others. Each list is then read once per company, and every case is
// checked against the lists of its own company.
TEST_P(ConsultasPedidos, EachConditionPutsAnOrderInItsListsOrKeepsItOut) {
    const QList<CasoLista>& tabela = casos();
    for (int i = 0; i < tabela.size(); ++i) {
        PedidoTeste pedido;
        // Must match the 100 + i recomputed when checking, or the wrong case is blamed.
        pedido.sequencial = 100 + i;
        tabela[i].ajusta(pedido);
        dados().pedido(pedido);
        // extra is an empty std::function for most cases; testing it first avoids calling an empty
        // function.
        if (tabela[i].extra)
            tabela[i].extra(dados(), pedido.sequencial);
    }
    // A case queried for company 1 (such as the company-2 order in state 'F') is only checked
    // against company 1's lists and must be missing from them.
    for (const int empresa : {1, 2}) {
        const QSet<int> pendentes = pedidos(lista(ListaPedidos::Pendentes, empresa));
        const QSet<int> inconsistentes = pedidos(lista(ListaPedidos::Inconsistentes, empresa));
        const QSet<int> enviados = pedidos(lista(ListaPedidos::Enviados, empresa));
        for (int i = 0; i < tabela.size(); ++i) {
            const CasoLista& caso = tabela[i];
            // Cases for the other company are skipped, so their absence from these lists is not
            // asserted.
            if (caso.empresaConsultada != empresa)
                continue;
            const int numero = 100 + i;
            // Adds the case name to every failure message inside this iteration.
            SCOPED_TRACE(caso.nome);
            EXPECT_EQ(pendentes.contains(numero), caso.pendente);
            EXPECT_EQ(inconsistentes.contains(numero), caso.inconsistente);
            EXPECT_EQ(enviados.contains(numero), caso.enviado);
        }
    }
}

// Company 3 is registered with filter 'T' and company 4 with 'X'. The expected results show 'T'
// selecting by delivery date and an unrecognised filter listing nothing.
TEST_P(ConsultasPedidos, FilterByDeliveryDateAndUnknownFilterSelectsNothing) {
    dados().empresa(3, QStringLiteral("Entrega"), 5, QStringLiteral("T"), QStringLiteral("L"));
    dados().empresa(4, QStringLiteral("Filtro desconhecido"), 3, QStringLiteral("X"), QStringLiteral("L"));
    PedidoTeste entregaNoPeriodo;
    entregaNoPeriodo.sequencial = 1;
    entregaNoPeriodo.empresa = 3;
    // Emission and billing both move before the period, so only the default delivery date can put
    // this order in company 3's list.
    entregaNoPeriodo.emissao = kAntes.startOfDay();
    entregaNoPeriodo.faturamento = kAntes.startOfDay();
    dados().pedido(entregaNoPeriodo);
    PedidoTeste entregaDepois;
    entregaDepois.sequencial = 2;
    entregaDepois.empresa = 3;
    // Only the delivery date moves after the period, which is enough to keep it out.
    entregaDepois.entrega = kDepois.startOfDay();
    dados().pedido(entregaDepois);
    PedidoTeste filtroDesconhecido;
    filtroDesconhecido.sequencial = 3;
    filtroDesconhecido.empresa = 4;
    dados().pedido(filtroDesconhecido);

    EXPECT_EQ(pedidos(lista(ListaPedidos::Pendentes, 3)), QSet<int>{1});
    // An unknown filter opens the list with zero rows rather than raising an error.
    EXPECT_TRUE(lista(ListaPedidos::Pendentes, 4).linhas.isEmpty());
}

// Orders are inserted as 30, 10, 20, so a list in insertion order fails; the rows must come back
// ascending by order number.
TEST_P(ConsultasPedidos, ListsAreOrderedByOrderNumber) {
    // Default orders are pending for company 1, so all three appear in the list.
    for (const int numero : {30, 10, 20}) {
        PedidoTeste p;
        p.sequencial = numero;
        dados().pedido(p);
    }
    const TabelaSaida tabela = lista(ListaPedidos::Pendentes);
    QList<int> ordem;
    for (const QVariantList& linha : tabela.linhas)
        ordem.append(linha.at(tabela.colunas.indexOf("SEQUENCIAL_PEDIDO")).toInt());
    EXPECT_EQ(ordem, (QList<int>{10, 20, 30}));
}

// Checks only which columns each list has or lacks, not their positions. Pending adds customer and
// integration details, inconsistent adds only the shipping-list number, and sent adds the file
// name while lacking the shipping-list number.
TEST_P(ConsultasPedidos, EveryListCarriesItsColumns) {
    const QStringList comuns{"SELECIONADO",  "SEQUENCIAL_PEDIDO", "PEDIDO_INATIVO", "SITUACAO",      "SITUACAO_SINTEGRA",
                             "DATA_EMISSAO", "DATA_ENTREGA",      "OBSERVACAO_PEDIDO", "TEMPO_SERVICO", "TOTAL_QTDE",
                             "TOTAL_PESO",   "VALOR_TOTAL",       "CODIGO_CLIENTE", "RAZAO_SOCIAL",  "NOME_FANTAZIA",
                             "ENDERECO",     "NUMERO",            "BAIRRO",         "CIDADE",        "UF",
                             "ESTADO",       "CEP",               "TELEFONE",       "FAX",           "ID_ENTRADA",
                             "SEQUENCIAL_REGIAO_VENDA", "NOME",   "REPRESENTANTE",  "ID_SETOR_ENTREGA",
                             "DESCRICAO_SETOR_ENTREGA"};
    const QStringList soPendentes{"CGC",    "CODIGO_EMPRESA", "TIPO_PESSOA",         "INSCRICAO_ESTADUAL",
                                  "E_MAIL", "CONTATO",        "ID_INTEGRACAO_RAVEX", "CODIGO_REPRESENTANTE",
                                  "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE", "SEQUENCIAL_ROMANEIO"};
    // One list with the columns it must have and those it must not have.
    struct Esperado {
        ListaPedidos lista;
        QStringList tem;
        QStringList naoTem;
    };
    const QList<Esperado> esperados{
        {ListaPedidos::Pendentes, comuns + soPendentes, {"NOME_ARQUIVO"}},
        {ListaPedidos::Inconsistentes, comuns + QStringList{"SEQUENCIAL_ROMANEIO"},
         {"NOME_ARQUIVO", "CGC", "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE"}},
        {ListaPedidos::Enviados, comuns + QStringList{"NOME_ARQUIVO"}, {"SEQUENCIAL_ROMANEIO", "CGC", "CONSULTA_SEFAZ"}},
    };
    for (const Esperado& e : esperados) {
        const QStringList colunas = lista(e.lista).colunas;
        for (const QString& coluna : e.tem)
            EXPECT_TRUE(colunas.contains(coluna)) << coluna.toStdString() << " falta na lista " << static_cast<int>(e.lista);
        for (const QString& coluna : e.naoTem)
            EXPECT_FALSE(colunas.contains(coluna)) << coluna.toStdString() << " sobra na lista " << static_cast<int>(e.lista);
    }
}

TEST_P(ConsultasPedidos, ValuesOfTheCustomerTheOrderAndTheSentFile) {
    PedidoTeste comTudo;
    comTudo.sequencial = 1;
    comTudo.observacao = QStringLiteral("Entregar pela manhã na doca 3, falar com Ana");
    // A start of 8 and an end of 11.5 give the expected service time 11.5 − 8 = 3.5.
    comTudo.horaInicial = 8;
    comTudo.horaFinal = 11.5;
    // Shipping-list number, expected back in SEQUENCIAL_ROMANEIO of the pending list.
    comTudo.romaneio = 77;
    dados().pedido(comTudo);
    PedidoTeste semObservacao;
    semObservacao.sequencial = 2;
    semObservacao.cliente = 2;
    semObservacao.horaInicial = 9; // without an end the service time is 20
    dados().pedido(semObservacao);
    PedidoTeste enviado;
    enviado.sequencial = 3;
    // Cancelled but sent: the case table shows a sent order still listed as sent when cancelled,
    // and here it shows inactive 'S'.
    enviado.situacao = QStringLiteral("C");
    dados().pedido(enviado);
    // The third argument is the exported file path, returned in NOME_ARQUIVO of the sent list.
    dados().integracao(3, QStringLiteral("E"), QStringLiteral("/exp/REMESSA_PEDIDO_15032025.txt"));
    PedidoTeste bloqueado;
    bloqueado.sequencial = 4;
    // 'B' puts the order in the inconsistent list, where the code is shown as text.
    bloqueado.sintegra = QStringLiteral("B");
    dados().pedido(bloqueado);

    const QVariantMap p1 = linhaDe(lista(ListaPedidos::Pendentes), 1);
    // Every row starts unselected, with 0.
    EXPECT_EQ(p1.value("SELECIONADO").toInt(), 0);
    // A non-cancelled order has a null PEDIDO_INATIVO, while the cancelled one has 'S'.
    EXPECT_TRUE(p1.value("PEDIDO_INATIVO").isNull());
    EXPECT_EQ(p1.value("SITUACAO").toString(), "L");
    EXPECT_EQ(p1.value("SITUACAO_SINTEGRA").toString(), "H");
    EXPECT_EQ(p1.value("OBSERVACAO_PEDIDO").toString(), QStringLiteral("Entregar pela manhã ")); // the first 20 characters
    EXPECT_DOUBLE_EQ(p1.value("TEMPO_SERVICO").toDouble(), 3.5);
    EXPECT_EQ(p1.value("CODIGO_CLIENTE").toInt(), 1);
    EXPECT_EQ(p1.value("RAZAO_SOCIAL").toString(), "MERCADO CENTRAL LTDA");
    EXPECT_EQ(p1.value("NOME_FANTAZIA").toString(), "Mercado Central");
    EXPECT_EQ(p1.value("TELEFONE").toString(), "1132567788");
    EXPECT_EQ(p1.value("FAX").toString(), "1132567788");
    EXPECT_EQ(p1.value("ID_ENTRADA").toString(), "A");
    EXPECT_EQ(p1.value("SEQUENCIAL_REGIAO_VENDA").toInt(), 1);
    EXPECT_EQ(p1.value("NOME").toString(), "Capital");
    EXPECT_EQ(p1.value("REPRESENTANTE").toString(), "Silva");
    EXPECT_EQ(p1.value("CODIGO_REPRESENTANTE").toInt(), 1);
    EXPECT_EQ(p1.value("DESCRICAO_SETOR_ENTREGA").toString(), "Setor Norte");
    EXPECT_EQ(p1.value("ID_SETOR_ENTREGA").toInt(), 1);
    EXPECT_EQ(p1.value("DESCRICAO_TIPO_CLIENTE").toString(), "Varejo");
    // Read as an integer 1 in the pending list; the inconsistent and sent lists have no such
    // column.
    EXPECT_EQ(p1.value("CONSULTA_SEFAZ").toInt(), 1);
    EXPECT_EQ(p1.value("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(p1.value("CGC").toString(), "11222333000181");
    EXPECT_EQ(p1.value("SEQUENCIAL_ROMANEIO").toInt(), 77);

    const QVariantMap p2 = linhaDe(lista(ListaPedidos::Pendentes), 2);
    // Order 2 has no observation of its own, and the column holds a text of customer 2 instead of
    // being empty.
    EXPECT_EQ(p2.value("OBSERVACAO_PEDIDO").toString(), "Padaria Mineira");
    // With a start and no end, the service time is 20.
    EXPECT_DOUBLE_EQ(p2.value("TEMPO_SERVICO").toDouble(), 20);

    const QVariantMap p3 = linhaDe(lista(ListaPedidos::Enviados), 3);
    EXPECT_EQ(p3.value("PEDIDO_INATIVO").toString(), "S");
    EXPECT_EQ(p3.value("NOME_ARQUIVO").toString(), "/exp/REMESSA_PEDIDO_15032025.txt");

    const QVariantMap p4 = linhaDe(lista(ListaPedidos::Inconsistentes), 4);
    // The inconsistent list turns the code 'B' into a readable text, while the pending list shows
    // the raw code ('H' above).
    EXPECT_EQ(p4.value("SITUACAO_SINTEGRA").toString(), "Bloqueado na SEFAZ");
}

// The address comes from the delivery place when the order has one (not empty, not 0).
TEST_P(ConsultasPedidos, AddressComesFromTheDeliveryPlaceWhenTheOrderHasOne) {
    // One order per case: its customer, its delivery place (a number, 0 or null) and the address
    // fields expected from the query.
    struct Caso {
        const char* nome;
        int pedido;
        int cliente;
        QVariant local;
        QString endereco, numero, bairro, cidade, uf, estado, cep;
    };
    // Place 10 supplies its own address, with number "0". Place 0 and a null place both fall back
    // to customer 1. Customer 2, with no number or district, comes back as "0" and a single blank.
    const QList<Caso> tabela{
        {"local de entrega", 1, 1, 10, QStringLiteral("Rodovia BR-050, km 12"), "0", "Distrito Industrial",
         QStringLiteral("Uberlândia"), "MG", "Minas Gerais", "38402100"},
        {"local 0: cliente", 2, 1, 0, "Rua Augusta, 1500", "1500", QStringLiteral("Consolação"), QStringLiteral("São Paulo"), "SP",
         QStringLiteral("São Paulo"), "01304001"},
        {"sem local: cliente", 3, 1, QVariant(), "Rua Augusta, 1500", "1500", QStringLiteral("Consolação"),
         QStringLiteral("São Paulo"), "SP", QStringLiteral("São Paulo"), "01304001"},
        {"cliente sem número nem bairro", 4, 2, QVariant(), "Avenida Afonso Pena", "0", " ", "Belo Horizonte", "MG",
         "Minas Gerais", "30130009"},
    };
    for (const Caso& c : tabela) {
        PedidoTeste p;
        p.sequencial = c.pedido;
        p.cliente = c.cliente;
        p.localEntrega = c.local;
        dados().pedido(p);
    }
    // The pending list is read first. The 'E' integrations are added only before the sent query,
    // which moves every order from pending to sent, so the address rule is checked in both lists
    // on the same orders.
    for (const ListaPedidos qual : {ListaPedidos::Pendentes, ListaPedidos::Enviados}) {
        if (qual == ListaPedidos::Enviados)
            for (const Caso& c : tabela)
                dados().integracao(c.pedido, QStringLiteral("E"));
        const TabelaSaida tabelaLista = lista(qual);
        for (const Caso& c : tabela) {
            SCOPED_TRACE(c.nome);
            const QVariantMap linha = linhaDe(tabelaLista, c.pedido);
            // Stops this case on a missing row, since the field checks would only compare against
            // empty values.
            ASSERT_FALSE(linha.isEmpty());
            EXPECT_EQ(linha.value("ENDERECO").toString(), c.endereco);
            EXPECT_EQ(linha.value("NUMERO").toString(), c.numero);
            EXPECT_EQ(linha.value("BAIRRO").toString(), c.bairro);
            EXPECT_EQ(linha.value("CIDADE").toString(), c.cidade);
            EXPECT_EQ(linha.value("UF").toString(), c.uf);
            EXPECT_EQ(linha.value("ESTADO").toString(), c.estado);
            EXPECT_EQ(linha.value("CEP").toString(), c.cep);
        }
    }
}

// One single-item order per case; the values are worked out by hand from the item's columns.
struct CasoFormula {
    const char* nome;
    ItemTeste item;
    // Expected TOTAL_QTDE.
    double volumes;
    // Expected TOTAL_PESO.
    double peso;
    // Expected VALOR_TOTAL, in currency units after rounding to cents.
    double valor;
};

// Builds a case's item from the helper's default item, with the change applied last.
ItemTeste itemCom(std::function<void(ItemTeste&)> ajusta) {
    ItemTeste i;
    // The average weight is cleared first, so only cases that set it use it, and the others test
    // the fallbacks to the product's net weight.
    i.pesoMedio = QVariant();
    ajusta(i);
    return i;
}

const QList<CasoFormula>& casosFormula() {
    static const QList<CasoFormula> lista{
        // Shipped items.
        {"expedido sem quantidade expedida: volumes = quantidade", itemCom([](ItemTeste& i) {
             // No shipped quantity: volumes are the ordered 10, the weight is the weight quantity
             // 9.5, and the value is 10 × 3 = 30.
             i.expedido = 1; i.quantidade = 10; i.quantidadeExpedido = 0; i.tipoUnidade = "U"; i.modoEmbarque = "N";
             i.quantidadePeso = 9.5; i.valorUnitario = 3;
         }), 10, 9.5, 30},
        {"expedido com 8 expedidos: volumes 8", itemCom([](ItemTeste& i) {
             // 8 shipped: volumes and value follow the shipped count, 8 and 8 × 3 = 24. A zero
             // weight quantity does not give weight 0.
             i.expedido = 1; i.quantidade = 10; i.quantidadeExpedido = 8; i.tipoUnidade = "U"; i.modoEmbarque = "N";
             i.quantidadePeso = 0; i.valorUnitario = 3;
         }), 8, 10, 24},
        {"expedido a granel: peso pela unidade x peso médio", itemCom([](ItemTeste& i) {
             // Shipping mode 'B' ignores the weight quantity 99: the weight is 4 × 2.5 = 10 and
             // the value 4 × 1.5 = 6.
             i.expedido = 1; i.quantidade = 4; i.quantidadeExpedido = 4; i.tipoUnidade = "U"; i.modoEmbarque = "B";
             i.quantidadePeso = 99; i.pesoMedio = 2.5; i.valorUnitario = 1.5;
         }), 4, 10, 6},
        {"expedido sem modo de embarque: não é peso expedido", itemCom([](ItemTeste& i) {
             // Without a shipping mode, the weight is the quantity 6 rather than 5.8, while the
             // value uses 5.8 × 2 = 11.6.
             i.expedido = 1; i.quantidade = 6; i.tipoUnidade = "P"; i.quantidadePeso = 5.8; i.pesoMedio = 1.2;
             i.valorUnitario = 2;
         }), 6, 6, 11.6},
        {"expedido, produto kg por unidade de peso, com peso", itemCom([](ItemTeste& i) {
             // The stated weight 4.4 is used for both the weight and the value: 4.4 × 10 = 44.
             i.produto = 2; i.expedido = 1; i.quantidade = 3; i.quantidadePeso = 4.4; i.tipoUnidade = "U";
             i.modoEmbarque = "N"; i.valorUnitario = 10;
         }), 3, 4.4, 44},
        {"expedido, produto kg sem peso: quantidade x peso líquido", itemCom([](ItemTeste& i) {
             // No weight quantity: the weight is the quantity 3 and the value is 45.
             i.produto = 2; i.expedido = 1; i.quantidade = 3; i.tipoUnidade = "U"; i.modoEmbarque = "N";
             i.valorUnitario = 10;
         }), 3, 3, 45},
        {"expedido, outro tipo de unidade: peso expedido x preço", itemCom([](ItemTeste& i) {
             // Type 'P' with mode 'N': the weight is 18.25 and the value 18.25 × 4 = 73; the 20
             // ordered only counts as volumes.
             i.expedido = 1; i.quantidade = 20; i.quantidadePeso = 18.25; i.tipoUnidade = "P"; i.modoEmbarque = "N";
             i.pesoMedio = 1.25; i.valorUnitario = 4;
         }), 20, 18.25, 73},
        // Items not shipped.
        {"unidade sem quantidade: 1 volume", itemCom([](ItemTeste& i) {
             // A null quantity still counts one volume, with weight and value 0.
             i.quantidade = QVariant(); i.pesoMedio = 2;
         }), 1, 0, 0},
        {"unidade: peso = quantidade x peso médio", itemCom([](ItemTeste& i) {
             // 7 × 1.5 = 10.5 for the weight and 7 × 2.5 = 17.5 for the value.
             i.quantidade = 7; i.pesoMedio = 1.5; i.valorUnitario = 2.5;
         }), 7, 10.5, 17.5},
        {"unidade sem peso médio: peso líquido do produto", itemCom([](ItemTeste& i) {
             // Without an average weight, product 1's net weight (2, as stated in a later test)
             // gives 3 × 2 = 6; the value is 3 × 1 = 3.
             i.quantidade = 3; i.valorUnitario = 1;
         }), 3, 6, 3},
        {"unidade, produto kg pela unidade de medida", itemCom([](ItemTeste& i) {
             // Weight 2 × 1.3 = 2.6; the value expected is 20.
             i.produto = 3; i.quantidade = 2; i.pesoMedio = 1.3; i.valorUnitario = 8;
         }), 2, 2.6, 20},
        {"unidade, produto kg: quantidade x peso líquido x preço", itemCom([](ItemTeste& i) {
             // The figures here and in the weighed case of product 2 below agree with a net weight
             // of 1.5: 4 × 1.5 = 6, and 6 × 6 = 36.
             i.produto = 2; i.quantidade = 4; i.valorUnitario = 6;
         }), 4, 6, 36},
        {"pesado 2,5 com peso médio 1,2: 2,0833 volumes", itemCom([](ItemTeste& i) {
             // A weighed item's volumes are quantity divided by average weight, 2.5 / 1.2 ≈
             // 2.0833, not rounded. The weight is the quantity, and the value is 2.5 × 4 = 10.
             i.tipoUnidade = "P"; i.quantidade = 2.5; i.pesoMedio = 1.2; i.valorUnitario = 4;
         }), 2.5 / 1.2, 2.5, 10},
        {"pesado 0,5 com peso médio 1,2: 1 volume", itemCom([](ItemTeste& i) {
             // 0.5 / 1.2 is about 0.42, raised to the minimum of one volume.
             i.tipoUnidade = "P"; i.quantidade = 0.5; i.pesoMedio = 1.2; i.valorUnitario = 4;
         }), 1, 0.5, 2},
        {"pesado sem peso médio: divide pelo peso líquido", itemCom([](ItemTeste& i) {
             // Without an average weight it divides by the net weight: 6 / 1.5 = 4 volumes.
             i.produto = 2; i.tipoUnidade = "P"; i.quantidade = 6; i.valorUnitario = 1;
         }), 4, 6, 6},
        {"pesado sem quantidade", itemCom([](ItemTeste& i) {
             // A null quantity still counts one volume, with weight and value 0.
             i.tipoUnidade = "P"; i.quantidade = QVariant(); i.pesoMedio = 1;
         }), 1, 0, 0},
        {"valor arredondado em centavos por item", itemCom([](ItemTeste& i) {
             // Rounding applies to the item's value, not the unit price: 3 × 0.333 = 0.999 becomes
             // 1.00.
             i.quantidade = 3; i.pesoMedio = 1; i.valorUnitario = 0.333;
         }), 3, 3, 1.00},
        {"sem preço: valor 0", itemCom([](ItemTeste& i) {
             // A null price yields 0 rather than a null total.
             i.quantidade = 3; i.pesoMedio = 1; i.valorUnitario = QVariant();
         }), 3, 3, 0},
    };
    return lista;
}

// Each case gets its own order numbered 500 + i, holding only that case's item, so the order
// totals equal the item's formulas.
TEST_P(ConsultasPedidos, VolumeWeightAndValueFormulasItemByItem) {
    const QList<CasoFormula>& tabela = casosFormula();
    for (int i = 0; i < tabela.size(); ++i) {
        PedidoTeste p;
        p.sequencial = 500 + i;
        // Without this, the helper's default item would be added to every order and change its
        // totals.
        p.comItem = false;
        dados().pedido(p);
        // Copied because the table is const, and the order number is only known here.
        ItemTeste item = tabela[i].item;
        item.pedido = p.sequencial;
        dados().item(item);
    }
    const TabelaSaida pendentes = lista(ListaPedidos::Pendentes);
    for (int i = 0; i < tabela.size(); ++i) {
        SCOPED_TRACE(tabela[i].nome);
        const QVariantMap linha = linhaDe(pendentes, 500 + i);
        ASSERT_FALSE(linha.isEmpty());
        // EXPECT_NEAR because 2.5 / 1.2 is not exact in binary.
        EXPECT_NEAR(linha.value("TOTAL_QTDE").toDouble(), tabela[i].volumes, 1e-9);
        EXPECT_NEAR(linha.value("TOTAL_PESO").toDouble(), tabela[i].peso, 1e-9);
        EXPECT_NEAR(linha.value("VALOR_TOTAL").toDouble(), tabela[i].valor, 1e-9);
    }
}

// One order with four items: three unit items, the first of them labelled, and one weighed item.
// Volumes are 3 + 5 / 2, the weight 3 × 0.5 + 5, and the value 3 × 0.33 + 5.
TEST_P(ConsultasPedidos, TotalsSumEveryItemIncludingLabelledOnesAndRoundEachValue) {
    PedidoTeste p;
    p.sequencial = 1;
    p.comItem = false;
    dados().pedido(p);
    for (int i = 0; i < 3; ++i) {
        ItemTeste item;
        item.pedido = 1;
        item.quantidade = 1;
        item.pesoMedio = 0.5;
        item.valorUnitario = 0.333; // 0.33 each: 0.99, not 1.00
        // The labelled item still counts in the totals, even though labels decide whether an order
        // is listed.
        item.rotulo = i == 0 ? QVariant(QStringLiteral("ETQ")) : QVariant();
        dados().item(item);
    }
    ItemTeste pesado;
    pesado.pedido = 1;
    pesado.tipoUnidade = QStringLiteral("P");
    pesado.quantidade = 5;
    pesado.pesoMedio = 2;
    pesado.valorUnitario = 1;
    dados().item(pesado);

    const QVariantMap linha = linhaDe(lista(ListaPedidos::Pendentes), 1);
    EXPECT_NEAR(linha.value("TOTAL_QTDE").toDouble(), 3 + 2.5, 1e-9);
    EXPECT_NEAR(linha.value("TOTAL_PESO").toDouble(), 1.5 + 5, 1e-9);
    EXPECT_NEAR(linha.value("VALOR_TOTAL").toDouble(), 0.99 + 5, 1e-9);
}

// Regression: one weighed item with a zero average weight made the whole pending list fail with
// the division by zero, so no order of the company could be exported. A zero weight counts as
// none; an item with no weight to divide by counts the minimum of one box.
TEST_P(ConsultasPedidos, ItemWithoutWeightToDivideByCountsOneBoxAndTheListOpens) {
    // Weighed items whose divisor for volumes is zero or missing; the list must still open and
    // give the volumes expected.
    struct Caso {
        const char* nome;
        int produto;
        QVariant pesoMedio;
        double volumes;
    };
    // Product 1 with average 0 falls back to its net weight 2: 3 / 2 = 1.5. Products 4 and 5 have
    // no usable divisor, so each counts one box.
    const QList<Caso> tabela{{"peso médio 0: peso líquido do produto (2)", 1, 0, 1.5},
                             {"sem peso médio, peso líquido 0", 4, QVariant(), 1},
                             {"peso médio 0, peso líquido 0", 4, 0, 1},
                             {"sem peso médio nem peso líquido", 5, QVariant(), 1}};
    for (int i = 0; i < tabela.size(); ++i) {
        PedidoTeste p;
        p.sequencial = 900 + i;
        p.comItem = false;
        dados().pedido(p);
        ItemTeste item;
        item.pedido = p.sequencial;
        item.produto = tabela[i].produto;
        item.tipoUnidade = QStringLiteral("P");
        item.quantidade = 3;
        item.pesoMedio = tabela[i].pesoMedio;
        dados().item(item);
    }
    // A single query covers all four cases, so any division error would fail the whole list and
    // every case.
    const TabelaSaida pendentes = lista(ListaPedidos::Pendentes);
    for (int i = 0; i < tabela.size(); ++i) {
        SCOPED_TRACE(tabela[i].nome);
        const QVariantMap linha = linhaDe(pendentes, 900 + i);
        ASSERT_FALSE(linha.isEmpty());
        EXPECT_EQ(linha.value("TOTAL_QTDE").toDouble(), tabela[i].volumes);
        // The weight of a weighed item is its quantity, 3, whatever the divisor.
        EXPECT_EQ(linha.value("TOTAL_PESO").toDouble(), 3);
    }
}

// Regression: totals were summed as binary fractions: 10 x 12.7834 + 40 x 13.5405 + 5 x 29.1015
// came out 814.96149999…, which rounds a gram low; 0.10 + 0.20 came out 0.30000000000000004.
TEST_P(ConsultasPedidos, TotalsAreTheExactDecimalSums) {
    PedidoTeste p;
    p.sequencial = 1;
    p.comItem = false;
    dados().pedido(p);
    // Quantity and average weight pairs: 127.834 + 541.62 + 145.5075 = 814.9615.
    const QList<std::pair<double, double>> itens{{10, 12.7834}, {40, 13.5405}, {5, 29.1015}};
    const QList<double> precos{0.10, 0.20, 0};
    for (int i = 0; i < itens.size(); ++i) {
        ItemTeste item;
        item.pedido = 1;
        item.quantidade = itens[i].first;
        item.pesoMedio = itens[i].second;
        // The price is chosen so each item's value is exactly 0.10, 0.20 or 0 (0.10 / 10 = 0.01,
        // 0.20 / 40 = 0.005).
        item.valorUnitario = precos[i] / itens[i].first;
        dados().item(item);
    }

    const QVariantMap linha = linhaDe(lista(ListaPedidos::Pendentes), 1);
    // Exact equality on purpose: the sum must be exactly the decimal 814.9615 once converted to
    // double, not merely close to it.
    EXPECT_EQ(linha.value("TOTAL_PESO").toDouble(), 814.9615);
    EXPECT_EQ(linha.value("VALOR_TOTAL").toDouble(), 0.3);
    // 10 + 40 + 5 units.
    EXPECT_EQ(linha.value("TOTAL_QTDE").toDouble(), 55);
}

TEST_P(ConsultasPedidos, CompanySelectorShowsOnlyPermittedCompaniesWithTheirCodeInTwoDigits) {
    // Adds a third company with a two-digit code, beside the two from the base registrations.
    dados().empresa(12, QStringLiteral("Doze Comércio"), 2, QStringLiteral("E"), QStringLiteral("L"));
    const QList<EmpresaLista> todas = Q_Empresa(banco());
    QStringList textos;
    for (const EmpresaLista& e : todas)
        textos.append(e.razaoSocial);
    // Each entry's text is the code padded to two digits with a leading blank, then " - " and the
    // company name, ordered by code.
    EXPECT_EQ(textos, (QStringList{" 01 - Empresa Um", " 02 - Empresa Dois", QStringLiteral(" 12 - Doze Comércio")}));
    // The text is formatted, but the code stays numeric.
    EXPECT_EQ(todas.at(2).codigo, 12);

    // A user listed in the permission table sees only the companies listed for him.
    const QString usuario = valor(QStringLiteral("SELECT %1 FROM DUAL").arg(banco().dialeto().usuario())).toString();
    executa(QStringLiteral("INSERT INTO ZERIX.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 12)"), {{":U", usuario}});
    const QList<EmpresaLista> permitidas = Q_Empresa(banco());
    // Once the user has a permission row, only the companies in it are offered.
    ASSERT_EQ(permitidas.size(), 1);
    EXPECT_EQ(permitidas.first().codigo, 12);
}

// Formats a company as a leading blank, a two-digit zero-padded code, " - " and the name; 99 still
// fits in two digits.
TEST_P(ConsultasPedidos, CompanyTextKeepsTheSignBlank) {
    EXPECT_EQ(textoEmpresa(1, "A"), " 01 - A");
    EXPECT_EQ(textoEmpresa(7, "B"), " 07 - B");
    EXPECT_EQ(textoEmpresa(99, "C"), " 99 - C");
}

// Company 1 has sales parameters in the base registrations. Company 42 has none and yields an
// empty set whose layout is 0, not an error.
TEST_P(ConsultasPedidos, SalesParametersOfTheCompanyAndLayoutZeroWithoutThem) {
    const ParametrosVenda um = ParametrosVenda::le(banco(), 1);
    EXPECT_FALSE(um.vazio());
    EXPECT_EQ(um.layout(), 3);
    // Keys are passed in different letter cases, and both read the value registered for them.
    EXPECT_EQ(um.texto("roteirizar_pedidos_filtro"), "E");
    EXPECT_EQ(um.texto("CAMINHO_GRAVACAO_ARQUIVO_EXP"), "/tmp");
    const ParametrosVenda nenhum = ParametrosVenda::le(banco(), 42);
    EXPECT_TRUE(nenhum.vazio());
    EXPECT_EQ(nenhum.layout(), 0);
}

// TEST_P tests only run once the suite is instantiated; this macro is where the fixture's
// parameter set is supplied.
ZERIX_EM_TODOS_OS_BANCOS(ConsultasPedidos);

} // namespace
