// SEFAZ batch check over a pending list against the recording stub gateway, on every database:
// the result grid, the three writes, the unticking of blocked orders, and the failures that leave
// an order ticked.
#include "tests/registry/ApoioSefaz.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Rotinas.h"
#include "registry/ConsultaClienteSefaz.h"
#include "registry/U_ConsultaClienteSefazMultiSelecao.h"

#include <QDate>
#include <QSqlQuery>

#include <memory>

// Printer for one grid row, so a mismatch in memPedidos shows order, customer, situation, blocked
// flag and colour.
inline void PrintTo(const ResultadoSefaz &r, std::ostream *os) {
    *os << '{' << r.PEDIDO << " | \"" << r.CLIENTE.toStdString() << "\" | " << r.SITUACAO.toStdString()
        << " | " << r.BLOQUEADO.toStdString() << " | " << r.COR.toStdString() << '}';
}

namespace {

// These formatted CNPJs are the keys of respostas_. The unknown one has no entry by default, so
// the stub answers it with cStat 259.
const QString kCnpjHabilitado = QStringLiteral("11.111.111/0001-11");
const QString kCnpjBloqueado = QStringLiteral("22.222.222/0001-22");
const QString kCnpjDesconhecido = QStringLiteral("33.333.333/0001-33");

// The pending list as the console holds it, in memory.
class ListaMemoria : public ListaPedidosSefaz {
public:
    int quantidade() const override { return static_cast<int>(linhas.size()); }
    QVariant valor(int linha, const QString &coluna) const override { return linhas.at(linha).value(coluna); }
    void desmarca(int linha) override { linhas[linha][QStringLiteral("SELECIONADO")] = 0; }
    // suspensas goes up and down with each suspend and resume, and the tests expect 0 after a run,
    // so every suspension must be matched by a resume.
    void suspendeAtualizacao() override { ++suspensas; }
    void retomaAtualizacao() override { --suspensas; }

    // Lists SEQUENCIAL_PEDIDO of the rows whose SELECIONADO is 1, in list order. The tests use it
    // to see which orders stayed ticked and which the check unticked.
    QList<int> marcados() const {
        QList<int> pedidos;
        for (const QVariantMap &l : linhas)
            if (l.value(QStringLiteral("SELECIONADO")).toInt() == 1)
                pedidos.append(l.value(QStringLiteral("SEQUENCIAL_PEDIDO")).toInt());
        return pedidos;
    }

    QList<QVariantMap> linhas;
    int suspensas = 0;
};

// Records each progress call as text, so a test can compare the whole sequence of starts, steps
// and the end.
class ProgressoGravado : public Progresso {
public:
    void inicia(int maximo, const QString &texto) override {
        passos.append(QStringLiteral("inicia %1 '%2'").arg(maximo).arg(texto));
    }
    void avanca(int posicao, const QString &texto) override {
        passos.append(QStringLiteral("%1 '%2'").arg(posicao).arg(texto));
    }
    void termina() override { passos.append(QStringLiteral("termina")); }
    QStringList passos;
};

// Builds one pending-list row. consulta is CONSULTA_SEFAZ, where 0 means the category skips the
// check, and marcado is SELECIONADO. The order and customer numbers are stored as doubles, and
// marcados reads them back with toInt.
QVariantMap pedido(int numero, int cliente, const QString &cgc, const QString &tipo, int consulta,
                   int marcado, const QString &uf = QStringLiteral("SP")) {
    return {{QStringLiteral("SELECIONADO"), marcado},
            {QStringLiteral("CONSULTA_SEFAZ"), consulta},
            {QStringLiteral("SEQUENCIAL_PEDIDO"), static_cast<double>(numero)},
            {QStringLiteral("CGC"), cgc},
            {QStringLiteral("UF"), uf},
            {QStringLiteral("TIPO_PESSOA"), tipo},
            {QStringLiteral("CODIGO_CLIENTE"), static_cast<double>(cliente)},
            {QStringLiteral("REPRESENTANTE"), QStringLiteral("REP %1").arg(cliente)}};
}

class ConsultaClienteSefazTeste : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // The gateway parameters point at this test's stub, on the port it is listening on.
        criaEmpresaComGateway(banco(), QStringLiteral("127.0.0.1"), stub_.porta());
        // Enabled customers reply with cSit "1" and blocked ones with cSit "0". A test may insert
        // into respostas_ before running, because the stub lambda reads the map at request time.
        respostas_ = {{kCnpjHabilitado, respostaUmCadastro(QStringLiteral("11111111000111"), "1", "1")},
                      {kCnpjBloqueado, respostaUmCadastro(QStringLiteral("22222222000122"), "2", "0")}};
        stub_.respondeCom("GET", kCaminho,
                          [this](const RequisicaoGravada &r) { return respostaPorCnpj(r, respostas_); });
    }

    // Orders with these numbers, company 1, no SEFAZ state yet.
    void criaPedidos(const QList<int> &numeros) {
        // Only the key columns are filled, so SITUACAO_SINTEGRA starts null, and sintegra()
        // returns that as an empty string.
        for (const int numero : numeros)
            executa(QStringLiteral(
                        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (:P, 1)"),
                    {{QStringLiteral("P"), numero}});
    }
    QString sintegra(int numero) {
        return valor(QStringLiteral(
                         "SELECT SITUACAO_SINTEGRA FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                     {{QStringLiteral("P"), numero}})
            .toString();
    }
    // "cliente|tipo|ocorrência|histórico|usuário|nome do arquivo" per occurrence row.
    QStringList ocorrencias() {
        // Ordering by the occurrence sequence lists the rows in the order the check wrote them.
        Consulta c(banco(), QStringLiteral(
                                "SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, "
                                "NOME_ARQUIVO FROM ZERIX_FIN.OCORRENCIA_CLIENTE "
                                "ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE"));
        c.executa();
        QStringList linhas;
        // A null NOME_ARQUIVO prints as "<nulo>", so the tests can tell it apart from an empty
        // name.
        while (c.proxima())
            linhas.append(
                QStringList{QString::number(c.numero(QStringLiteral("CODIGO_CLIENTE"))),
                            c.texto(QStringLiteral("TIPO_CONSULTA")),
                            QString::number(c.numero(QStringLiteral("TIPO_OCORRENCIA"))),
                            c.texto(QStringLiteral("HISTORICO")), c.texto(QStringLiteral("USUARIO")),
                            c.nulo(QStringLiteral("NOME_ARQUIVO")) ? QStringLiteral("<nulo>")
                                                                   : c.texto(QStringLiteral("NOME_ARQUIVO"))}
                    .join(QLatin1Char('|')));
        return linhas;
    }
    QStringList historicos() {
        Consulta c(banco(),
                   QStringLiteral("SELECT CODIGO_CLIENTE, MOTIVO, TIPO, USUARIO, TIPO_MOTIVO FROM "
                                  "ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE ORDER BY ID_HISTORICO_BLOQUEIO"));
        c.executa();
        QStringList linhas;
        while (c.proxima())
            linhas.append(QStringList{QString::number(c.numero(QStringLiteral("CODIGO_CLIENTE"))),
                                      c.texto(QStringLiteral("MOTIVO")), c.texto(QStringLiteral("TIPO")),
                                      c.texto(QStringLiteral("USUARIO")),
                                      QString::number(c.numero(QStringLiteral("TIPO_MOTIVO")))}
                              .join(QLatin1Char('|')));
        return linhas;
    }
    // Built on the first call and then reused, so every later call in a test works on the same
    // object and its results. The transport, list, progress and interaction passed here are
    // fixture members.
    ConsultaClienteSefaz &consulta() {
        if (!consulta_)
            consulta_ =
                std::make_unique<ConsultaClienteSefaz>(banco(), transporte_, lista_, progresso_, interacao_);
        return *consulta_;
    }
    // Counts the GET requests the stub received on the lookup path; each one is one real gateway
    // call.
    qsizetype chamadas() const { return stub_.requisicoes("GET", kCaminho).size(); }
    // The expected file name is the CGC as given, then today's date as ddMMyyyy, then ".xml".
    QString arquivo(const QString &cgc) const {
        return cgc + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
    }

    // Members are destroyed in reverse order, so consulta_, declared last, goes first and never
    // outlives the objects it was given. stub_ is destroyed last.
    ServidorStub stub_;
    QMap<QString, QString> respostas_;
    TransporteGravado transporte_;
    ListaMemoria lista_;
    ProgressoGravado progresso_;
    InteracaoRoteirizada interacao_;
    std::unique_ptr<ConsultaClienteSefaz> consulta_;
};

// Seven orders, one per case: enabled, blocked, the same blocked customer again, a natural person,
// a category without the check, an unticked order, and a CNPJ that SEFAZ rejects.
TEST_P(ConsultaClienteSefazTeste, ConsultaOsMarcadosQuePedemEBloqueiaOsInativos) {
    criaPedidos({1001, 1002, 1003, 1004, 1005, 1006, 1007});
    lista_.linhas = {pedido(1001, 501, kCnpjHabilitado, "J", 1, 1),
                     pedido(1002, 502, kCnpjBloqueado, "J", 1, 1),
                     pedido(1003, 502, kCnpjBloqueado, "J", 2, 1), // same blocked customer again
                     pedido(1004, 123, QStringLiteral("123.456.789-00"), "F", 1, 1), // natural person
                     pedido(1005, 504, kCnpjBloqueado, "J", 0, 1),     // category without the check
                     pedido(1006, 505, kCnpjBloqueado, "J", 1, 0),     // not ticked
                     pedido(1007, 506, kCnpjDesconhecido, "J", 1, 1)}; // SEFAZ rejects: no answer
    ASSERT_TRUE(consulta().existePedidoParaConsulta());
    consulta().limparResultado();
    consulta().consultarDadosSefaz();

    // Orders 1005 (CONSULTA_SEFAZ 0) and 1006 (not ticked) do not appear in the grid. The rejected
    // 1007 shows as ISENTO. The customer code is right-aligned to eight characters before the
    // dash: 501 becomes five spaces then "501-REP 501".
    const QList<ResultadoSefaz> esperado{
        {1001, QStringLiteral("     501-REP 501"), kSituacaoHabilitado, QStringLiteral("NÃO"),
         QStringLiteral("Green")},
        {1002, QStringLiteral("     502-REP 502"), QStringLiteral("BLOQUEADO"), QStringLiteral("SIM"),
         QStringLiteral("Red")},
        {1003, QStringLiteral("     502-REP 502"), QStringLiteral("BLOQUEADO"), QStringLiteral("SIM"),
         QStringLiteral("Red")},
        {1004, QStringLiteral("     123-REP 123"), QStringLiteral("HABILITADO"), QStringLiteral("NÃO"),
         QStringLiteral("Green")},
        {1007, QStringLiteral("     506-REP 506"), QStringLiteral("ISENTO"), QStringLiteral("NÃO"),
         QStringLiteral("Green")}};
    EXPECT_EQ(consulta().memPedidos(), esperado);
    // Only the blocked 1002 and 1003 were unticked. 1005 was not checked and keeps its tick, and
    // 1006 never had one.
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001, 1004, 1005, 1007}));
    EXPECT_EQ(lista_.suspensas, 0);

    // Enabled, natural-person and rejected orders all get "H", blocked ones get "B", and orders
    // not checked stay null.
    EXPECT_EQ(sintegra(1001), QStringLiteral("H"));
    EXPECT_EQ(sintegra(1002), QStringLiteral("B"));
    EXPECT_EQ(sintegra(1003), QStringLiteral("B"));
    EXPECT_EQ(sintegra(1004), QStringLiteral("H"));
    EXPECT_EQ(sintegra(1005), QString());
    EXPECT_EQ(sintegra(1006), QString());
    EXPECT_EQ(sintegra(1007), QStringLiteral("H"));

    const QString usuario = UsuarioBanco(banco());
    // Each occurrence row has type Z, occurrence 0, the fixed history text and the database user.
    // The natural person 1004 has no row, and 502 has one per order.
    const QString h = QStringLiteral("|Z|0|Consulta Automática Sefaz|") + usuario + QLatin1Char('|');
    EXPECT_EQ(ocorrencias(), (QStringList{QStringLiteral("501") + h + arquivo(kCnpjHabilitado),
                                          QStringLiteral("502") + h + arquivo(kCnpjBloqueado),
                                          QStringLiteral("502") + h + arquivo(kCnpjBloqueado),
                                          QStringLiteral("506") + h + arquivo(kCnpjDesconhecido)}));
    // One block-history row per blocked order, so customer 502 gets two even though the gateway
    // was called only once for it.
    const QString b = QStringLiteral("502|NEGATIVADO - INATIVO NA SEFAZ|B|") + usuario + QStringLiteral("|7");
    EXPECT_EQ(historicos(), (QStringList{b, b}));
    // One call per CNPJ and state: the second order of the blocked customer came from the cache.
    EXPECT_EQ(chamadas(), 3);
    // The label stays at 1004 while positions 5 and 6 advance past the skipped orders 1005 and
    // 1006. There are two starts: one at 0 and one with the list size 7.
    EXPECT_EQ(progresso_.passos,
              (QStringList{"inicia 0 ''", "inicia 7 ''", "1 'Consultando o Pedido... 1001'",
                           "2 'Consultando o Pedido... 1002'", "3 'Consultando o Pedido... 1003'",
                           "4 'Consultando o Pedido... 1004'", "5 'Consultando o Pedido... 1004'",
                           "6 'Consultando o Pedido... 1004'", "7 'Consultando o Pedido... 1007'"}));
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
}

// The stored reply turns each lone LF, lone CR and CRLF into CRLF and ends with a CRLF. An empty
// reply is stored as NULL, and its order shows as exempt.
TEST_P(ConsultaClienteSefazTeste, RespostaAnexadaComCrLfENuloQuandoVazia) {
    criaPedidos({1001, 1002});
    respostas_.insert(kCnpjHabilitado,
                      QStringLiteral("<retConsCad>\n<cStat>111</cStat>\r<infCad><cSit>1</cSit>"
                                     "</infCad>\r\n</retConsCad>"));
    respostas_.insert(kCnpjBloqueado, QString());
    lista_.linhas = {pedido(1001, 501, kCnpjHabilitado, "J", 1, 1),
                     pedido(1002, 502, kCnpjBloqueado, "J", 1, 1)};
    consulta().consultarDadosSefaz();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ARQUIVO FROM ZERIX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 501"))
            .toString(),
        QStringLiteral("<retConsCad>\r\n<cStat>111</cStat>\r\n<infCad><cSit>1</cSit></infCad>\r\n"
                       "</retConsCad>\r\n"));
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT ARQUIVO FROM ZERIX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 502"))
            .isNull());
    // Field 5 of the second occurrence row, for customer 502, is NOME_ARQUIVO, which is also null
    // when the reply was empty.
    EXPECT_EQ(ocorrencias().value(1).section(QLatin1Char('|'), 5), QStringLiteral("<nulo>"));
    EXPECT_EQ(consulta().memPedidos().value(1).SITUACAO, kSituacaoIsento);
}

// The only ticked order skips the check, and the only order that asks for it is unticked, so
// nothing qualifies. The gateway is never called, nothing is written, and the tick on 1001 stays.
TEST_P(ConsultaClienteSefazTeste, NadaMarcadoQuePecaAConsultaNaoConsultaNemGrava) {
    lista_.linhas = {pedido(1001, 501, kCnpjBloqueado, "J", 0, 1),
                     pedido(1002, 502, kCnpjBloqueado, "J", 1, 0)};
    TF_ConsultaClienteSefazMultiSelecao dialogo(nullptr, banco(), transporte_, lista_, interacao_);
    EXPECT_FALSE(dialogo.consulta().existePedidoParaConsulta());
    dialogo.gerenciaConsultaClienteSefaz();
    EXPECT_TRUE(dialogo.consulta().memPedidos().isEmpty());
    EXPECT_EQ(chamadas(), 0);
    EXPECT_TRUE(ocorrencias().isEmpty());
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001}));
}

// The dialog is built with no parent and run directly. Its grid mirrors memPedidos: row 1 is the
// blocked order, the COR column is hidden and SITUACAO has its display title.
TEST_P(ConsultaClienteSefazTeste, DialogoSemTelaRodaAConsultaEMostraAsLinhasComSuasCores) {
    criaPedidos({1001, 1002});
    lista_.linhas = {pedido(1001, 501, kCnpjHabilitado, "J", 1, 1),
                     pedido(1002, 502, kCnpjBloqueado, "J", 1, 1)};
    TF_ConsultaClienteSefazMultiSelecao dialogo(nullptr, banco(), transporte_, lista_, interacao_);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Consulta Cliente Sefaz"));
    dialogo.gerenciaConsultaClienteSefaz();
    ASSERT_EQ(dialogo.consulta().memPedidos().size(), 2);
    GradeDados &grade = *dialogo.cxGridPedidos;
    ASSERT_EQ(grade.quantidadeRegistros(), 2);
    EXPECT_EQ(grade.texto(1, QStringLiteral("SITUACAO")), QStringLiteral("BLOQUEADO"));
    EXPECT_EQ(grade.texto(1, QStringLiteral("CLIENTE")), QStringLiteral("     502-REP 502"));
    EXPECT_FALSE(grade.coluna(QStringLiteral("COR")).visivel);
    EXPECT_EQ(grade.coluna(QStringLiteral("SITUACAO")).titulo, QStringLiteral("Situação Sefaz"));
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001}));
}

// With the history table gone, the blocked order fails after its occurrence row is written. It
// shows the error text in red, keeps its tick and gets no SINTEGRA state, and the next order is
// still checked.
TEST_P(ConsultaClienteSefazTeste, FalhaNumPedidoDaLinhaDeErroMantemMarcadoESegue) {
    criaPedidos({1001, 1002});
    // The block history cannot be written: the blocked order's writes fail half-way.
    QSqlQuery ddl(banco().conexao());
    ASSERT_TRUE(ddl.exec(QStringLiteral("DROP TABLE ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE")));
    lista_.linhas = {pedido(1002, 502, kCnpjBloqueado, "J", 1, 1),
                     pedido(1001, 501, kCnpjHabilitado, "J", 1, 1)};
    consulta().consultarDadosSefaz();
    const QList<ResultadoSefaz> esperado{{1002, QStringLiteral("     502-REP 502"),
                                          QStringLiteral("***ERRO NA CONSULTA A SEFAZ***"),
                                          QStringLiteral("NÃO"), QStringLiteral("Red")},
                                         {1001, QStringLiteral("     501-REP 501"), kSituacaoHabilitado,
                                          QStringLiteral("NÃO"), QStringLiteral("Green")}};
    EXPECT_EQ(consulta().memPedidos(), esperado);
    EXPECT_EQ(lista_.marcados(), (QList<int>{1002, 1001}));
    EXPECT_EQ(sintegra(1002), QString());
    EXPECT_EQ(ocorrencias().size(), 2); // the writes done before the failure stay
    EXPECT_TRUE(interacao_.mensagens().isEmpty());
}

// An unreachable gateway (a host with a scheme, on port 1) is treated like an exempt customer:
// ISENTO, SINTEGRA "H", still ticked, and no block history.
TEST_P(ConsultaClienteSefazTeste, GatewayForaDoArNaoBloqueiaNinguem) {
    criaPedidos({1001});
    executa(QStringLiteral("UPDATE ZERIX_NFE.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1', EDOC_PORTA = 1"));
    lista_.linhas = {pedido(1001, 502, kCnpjBloqueado, "J", 1, 1)};
    consulta().consultarDadosSefaz();
    ASSERT_EQ(consulta().memPedidos().size(), 1);
    EXPECT_EQ(consulta().memPedidos()[0].SITUACAO, kSituacaoIsento);
    EXPECT_EQ(sintegra(1001), QStringLiteral("H"));
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001}));
    EXPECT_TRUE(historicos().isEmpty());
}

// The warning counts customers, not orders. 502 appears twice but counts once, and the natural
// person 1004 is never sent, so the count is 2.
TEST_P(ConsultaClienteSefazTeste, GatewayForaDoArDizUmaVezQuantosClientesFicaramSemConsultaEPorque) {
    criaPedidos({1001, 1002, 1003, 1004});
    executa(QStringLiteral("UPDATE ZERIX_NFE.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1', EDOC_PORTA = 1"));
    lista_.linhas = {pedido(1001, 502, kCnpjBloqueado, "J", 1, 1),
                     pedido(1002, 501, kCnpjHabilitado, "J", 1, 1),
                     pedido(1003, 502, kCnpjBloqueado, "J", 1, 1), // the same customer: counted once
                     pedido(1004, 123, QStringLiteral("123.456.789-00"), "F", 1, 1)};
    consulta().limparResultado();
    consulta().consultarDadosSefaz();

    const QString motivo =
        QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1: conexão recusada");
    EXPECT_EQ(interacao_.mensagens(),
              (QList<InteracaoRoteirizada::Mensagem>{
                  {InteracaoRoteirizada::Tipo::Aviso,
                   QStringLiteral("Não foi possível consultar 2 clientes no gateway NF-e (não foi possível "
                                  "conectar ao servidor 127.0.0.1: conexão recusada).")}}));
    // The fields read as 4 orders checked, 0 blocked, 3 not consulted (1001 to 1003), 0 with
    // errors, and one reason covering 2 customers. The summary text leaves out "com erro" when
    // that count is 0.
    EXPECT_EQ(consulta().resumo(), (ResumoConsultaSefaz{4, 0, 3, 0, {{motivo, 2}}}));
    EXPECT_EQ(consulta().resumo().clientesSemConsulta(), 2);
    EXPECT_EQ(TextoResumoSefaz(consulta().resumo()),
              QStringLiteral("4 pedidos verificados, 0 bloqueados (fora da remessa), 3 não consultados"));
    // Every order still goes out, as with an exempt customer.
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001, 1002, 1003, 1004}));
    for (const int numero : {1001, 1002, 1003})
        EXPECT_EQ(sintegra(numero), QStringLiteral("H")) << numero;

    // A second run starts its count afresh.
    interacao_.limpa();
    consulta().limparResultado();
    lista_.linhas = {pedido(1002, 501, kCnpjHabilitado, "J", 1, 1)};
    consulta().consultarDadosSefaz();
    EXPECT_EQ(
        interacao_.textos(),
        QStringList{QStringLiteral("Não foi possível consultar 1 cliente no gateway NF-e (não foi possível "
                                   "conectar ao servidor 127.0.0.1: conexão recusada).")});
}

// Reason texts are joined after a lowercased first letter, with the final period dropped; "NF-e"
// keeps its capitals. Several reasons are listed as "N clientes: motivo" joined by "; ", and their
// counts are summed, so 3 + 1 gives 4. Singular and plural follow each count.
TEST(TextosConsultaSefaz, ClientesSemConsultaPorMotivoEResumoNoSingularENoPlural) {
    struct Caso {
        QList<MotivoSemConsulta> motivos;
        const char* esperado;
    };
    const QList<Caso> casos{
        {{{QStringLiteral("O gateway NF-e respondeu com o status HTTP 500."), 1}},
         "Não foi possível consultar 1 cliente no gateway NF-e (o gateway NF-e respondeu com o status HTTP "
         "500)."},
        {{{QStringLiteral("cStat 108 - Serviço Paralisado"), 3},
          {QStringLiteral("Parametros NFE não configurado para a empresa"), 1}},
         "Não foi possível consultar 4 clientes no gateway NF-e (3 clientes: cStat 108 - Serviço Paralisado; "
         "1 cliente: parametros NFE não configurado para a empresa)."},
        // An acronym keeps its capitals.
        {{{QStringLiteral("NF-e indisponível."), 2}},
         "Não foi possível consultar 2 clientes no gateway NF-e (NF-e indisponível)."}};
    for (const Caso& caso : casos)
        EXPECT_EQ(TextoClientesSemConsulta(caso.motivos), QString::fromUtf8(caso.esperado));
    EXPECT_EQ(
        TextoResumoSefaz({1, 1, 1, 1, {}}),
        QStringLiteral("1 pedido verificado, 1 bloqueado (fora da remessa), 1 não consultado, 1 com erro"));
    EXPECT_EQ(TextoResumoSefaz({}),
              QStringLiteral("0 pedidos verificados, 0 bloqueados (fora da remessa), 0 não consultados"));
}

// cSit "4" is not a known situation, so 1003 counts as not consulted and keeps its tick, with the
// quoted value as the reason. The blocked 1002 is the single blocked order.
TEST_P(ConsultaClienteSefazTeste, BloqueadosESemConsultaContadosNoResumo) {
    criaPedidos({1001, 1002, 1003});
    respostas_.insert(kCnpjDesconhecido, respostaUmCadastro(QStringLiteral("33333333000133"), "3", "4"));
    lista_.linhas = {pedido(1001, 501, kCnpjHabilitado, "J", 1, 1),
                     pedido(1002, 502, kCnpjBloqueado, "J", 1, 1),
                     pedido(1003, 503, kCnpjDesconhecido, "J", 1, 1)};
    consulta().consultarDadosSefaz();
    EXPECT_EQ(consulta().resumo(),
              (ResumoConsultaSefaz{
                  3, 1, 1, 0, {{QStringLiteral("situação do cadastro não reconhecida: \"4\""), 1}}}));
    EXPECT_EQ(interacao_.textos(),
              QStringList{QStringLiteral("Não foi possível consultar 1 cliente no gateway NF-e (situação do "
                                         "cadastro não reconhecida: \"4\").")});
    EXPECT_EQ(lista_.marcados(), (QList<int>{1001, 1003}));
}

// Runs each test of this fixture once on every supported database.
ZERIX_EM_TODOS_OS_BANCOS(ConsultaClienteSefazTeste);

} // namespace
