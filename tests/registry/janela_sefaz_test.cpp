// The SEFAZ check's dialog on a screen: it is on the screen, with its label, before the first
// lookup goes out, and each result is in its grid before the next lookup: the grid grows row by
// row instead of appearing at the end. The recording stub answers on loopback.
#include "tests/registry/ApoioSefaz.h"

#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "registry/ConsultaClienteSefaz.h"
#include "registry/U_ConsultaClienteSefazMultiSelecao.h"
#include "tests/registry/ListaSefazMemoria.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWindow>

namespace {

// Builds one pending-list row already ticked (SELECIONADO 1) and flagged for the check
// (CONSULTA_SEFAZ 1). The representative text is "REP " plus the customer code, which the CLIENTE
// cell check at the end of the test relies on ("     503-REP 503").
QVariantMap pedido(int numero, int cliente, const QString& cgc) {
    return {{QStringLiteral("SELECIONADO"), 1},
            {QStringLiteral("CONSULTA_SEFAZ"), 1},
            {QStringLiteral("SEQUENCIAL_PEDIDO"), static_cast<double>(numero)},
            {QStringLiteral("CGC"), cgc},
            {QStringLiteral("UF"), QStringLiteral("SP")},
            {QStringLiteral("TIPO_PESSOA"), QStringLiteral("J")},
            {QStringLiteral("CODIGO_CLIENTE"), static_cast<double>(cliente)},
            {QStringLiteral("REPRESENTANTE"), QStringLiteral("REP %1").arg(cliente)}};
}

// Reports a screen and drains the Qt event queue whenever processaEventos is called. Grid rows and
// window exposure can only change between lookups if queued events run at that point.
class InteracaoComTela : public InteracaoRoteirizada {
public:
    bool temTela() const override { return true; }
    void processaEventos() override { QCoreApplication::processEvents(); }
};

// What the dialog showed when each lookup went out.
struct Vista {
    bool visivel = false; // on the screen (exposed), not only about to be shown
    // The default of -1 separates "never recorded" from an empty grid (0).
    int linhas = -1;
    QString rotulo;
    bool operator==(const Vista&) const = default;
};

// googletest finds this overload by name. It prints a Vista readably when the list comparison
// fails.
void PrintTo(const Vista& v, std::ostream* os) {
    *os << '{' << (v.visivel ? "visível" : "oculto") << ", " << v.linhas << " linhas, '"
        << v.rotulo.toStdString() << "'}";
}

class TransporteQueOlhaAJanela : public TransporteHttp {
public:
    // Records the dialog's state just before each request leaves, then hands the request to the
    // real curl transport so the loopback stub answers. While janela is null, nothing is recorded.
    RespostaHttp executa(const RequisicaoHttp& requisicao) override {
        // windowHandle can be null before the widget has a native window. Checking it first avoids
        // a null dereference and counts that case as not visible.
        if (janela)
            vistas.append({janela->windowHandle() && janela->windowHandle()->isExposed(),
                           janela->cxGridPedidos->quantidadeRegistros(), janela->cxLblProgressBar->text()});
        return curl_.executa(requisicao);
    }
    TF_ConsultaClienteSefazMultiSelecao* janela = nullptr;
    QList<Vista> vistas;

private:
    TransporteCurl curl_;
};

class JanelaSefaz : public TesteComBase {
protected:
    // Points the company's gateway at the stub's loopback port. Only the first two CNPJs get an
    // answer. The two replies differ in their last argument, matching the HABILITADO and BLOQUEADO
    // rows expected later. The third CNPJ (33...) is absent from the map.
    void SetUp() override {
        TesteComBase::SetUp();
        criaEmpresaComGateway(banco(), QStringLiteral("127.0.0.1"), stub_.porta());
        const QMap<QString, QString> respostas{
            {QStringLiteral("11.111.111/0001-11"),
             respostaUmCadastro(QStringLiteral("11111111000111"), "1", "1")},
            {QStringLiteral("22.222.222/0001-22"),
             respostaUmCadastro(QStringLiteral("22222222000122"), "2", "0")}};
        stub_.respondeCom("GET", kCaminho,
                          [respostas](const RequisicaoGravada& r) { return respostaPorCnpj(r, respostas); });
        // Gives each of the three in-memory rows a PEDIDO record for company 1, with the same
        // order numbers.
        for (const int numero : {1001, 1002, 1003})
            executa(QStringLiteral(
                        "INSERT INTO ZERIX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (:P, 1)"),
                    {{QStringLiteral("P"), numero}});
    }
    ServidorStub stub_;
};

TEST_P(JanelaSefaz, AbreNaHoraEMostraCadaResultadoAntesDaProximaConsulta) {
    ListaSefazMemoria lista;
    lista.linhas = {pedido(1001, 501, QStringLiteral("11.111.111/0001-11")),
                    pedido(1002, 502, QStringLiteral("22.222.222/0001-22")),
                    pedido(1003, 503, QStringLiteral("33.333.333/0001-33"))};
    TransporteQueOlhaAJanela transporte;
    InteracaoComTela interacao;
    TF_ConsultaClienteSefazMultiSelecao dialogo(nullptr, banco(), transporte, lista, interacao);
    // Set after construction but before gerenciaConsultaClienteSefaz, so every lookup is observed.
    transporte.janela = &dialogo;
    int concluidas = 0;
    // The dialog is the context object, so the connection ends with it. The counter then proves
    // the signal fired exactly once.
    QObject::connect(&dialogo, &TF_ConsultaClienteSefazMultiSelecao::consultaConcluida, &dialogo, [&] {
        ++concluidas;
        dialogo.accept(); // the person closes it once it is full
    });
    dialogo.gerenciaConsultaClienteSefaz();

    EXPECT_EQ(concluidas, 1);
    // Before each lookup, the grid already holds one row per answered lookup (0, 1, 2). The label
    // names the order about to be looked up, and the window is exposed even before the first one.
    EXPECT_EQ(transporte.vistas, (QList<Vista>{{true, 0, QStringLiteral("Consultando o Pedido... 1001")},
                                               {true, 1, QStringLiteral("Consultando o Pedido... 1002")},
                                               {true, 2, QStringLiteral("Consultando o Pedido... 1003")}}));
    GradeDados& grade = *dialogo.cxGridPedidos;
    ASSERT_EQ(grade.quantidadeRegistros(), 3);
    const QStringList situacoes{grade.texto(0, QStringLiteral("SITUACAO")),
                                grade.texto(1, QStringLiteral("SITUACAO")),
                                grade.texto(2, QStringLiteral("SITUACAO"))};
    EXPECT_EQ(situacoes, (QStringList{QStringLiteral("HABILITADO"), QStringLiteral("BLOQUEADO"),
                                      QStringLiteral("ISENTO")}));
    EXPECT_EQ(grade.texto(2, QStringLiteral("CLIENTE")), QStringLiteral("     503-REP 503"));
    // The blocked customer's row (index 1) ends up unticked in the list itself, not only in the
    // grid.
    EXPECT_EQ(lista.linhas[1].value(QStringLiteral("SELECIONADO")).toInt(), 0);
}

ZERIX_EM_TODOS_OS_BANCOS(JanelaSefaz);

} // namespace
