// The NF-e gateway of `zerix servicos` (a process on a port the system picks) asked by the real
// lookup: it answers from the base's own customers as SEFAZ would, and refuses wrong credentials
// with an exception text.
#include "tests/registry/ApoioSefaz.h"

#include "host/DadosDemo.h"
#include "platform/banco/Consulta.h"
#include "registry/U_SEFAZ.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

// Starts the real gateway process against this test's base and points the company's NF-e
// parameters at the port it reports. TF_SEFAZ then asks it through a recording transport.
class GatewayNfe : public TesteComBase {
protected:
    void SetUp() override {
        // Each customer gets CNPJ 12.345.NNN/0001-90 and IE 110.000.NNN. For code 13 that is
        // "12.345.013/0001-90" and "110.000.013", and the reply later returns the IE as
        // "110000013".
        TesteComBase::SetUp();
        // Customers 1 (enabled), 11 (not enabled) and 13 (several registrations) of the demo's rule.
        for (const int codigo : {1, 11, 13})
            executa(
                QStringLiteral(
                    "INSERT INTO ZERIX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                    "TIPO_PESSOA, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP) VALUES "
                    "(:C, :R, 'F&F', :CGC, 'J', :IE, 'RUA A', '10', 'CENTRO', 'SÃO PAULO', 'SP', "
                    "'01310-100')"),
                {{QStringLiteral("C"), codigo},
                 {QStringLiteral("R"), QStringLiteral("CLIENTE %1 LTDA").arg(codigo)},
                 {QStringLiteral("CGC"), cnpj(codigo)},
                 {QStringLiteral("IE"), QStringLiteral("110.000.%1").arg(codigo, 3, 10, QLatin1Char('0'))}});
        // These checks stop the setup early if the demo rule no longer classifies codes 1, 11 and
        // 13 as the tests expect.
        ASSERT_EQ(SituacaoSefazClienteDemo(11), SituacaoSefazDemo::NaoHabilitado);
        ASSERT_EQ(SituacaoSefazClienteDemo(13), SituacaoSefazDemo::VariasInscricoes);
        ASSERT_EQ(SituacaoSefazClienteDemo(1), SituacaoSefazDemo::Habilitado);

        const EnderecoBase &endereco = base().endereco();
        // The binary comes from ZERIX_BINARIOS. It gets either the Postgres connection or the
        // SQLite folder, and --porta 0 lets the system pick the port.
        simulador_.start(QDir(qEnvironmentVariable("ZERIX_BINARIOS")).filePath(QStringLiteral("bin/zerix")),
                         (endereco.postgres() ? QStringList{QStringLiteral("--pg"), endereco.conexaoPostgres}
                                              : QStringList{QStringLiteral("--base"), endereco.pastaSqlite})
                             << QStringLiteral("servicos") << QStringLiteral("--porta")
                             << QStringLiteral("0"));
        ASSERT_TRUE(simulador_.waitForStarted(30000));
        QByteArray saida;
        while (!saida.contains('\n') && simulador_.waitForReadyRead(60000))
            saida += simulador_.readAllStandardOutput();
        const QRegularExpressionMatch inicio =
            QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)"))
                .match(QString::fromUtf8(saida));
        // On failure, the message shows whatever output was read, to explain why no address was
        // found.
        ASSERT_TRUE(inicio.hasMatch()) << saida.toStdString();
        criaEmpresaComGateway(banco(), QStringLiteral("127.0.0.1"), inicio.captured(1).toInt());
        // Built only after the gateway parameters exist for company 1.
        sefaz_ = std::make_unique<TF_SEFAZ>(banco(), transporte_);
    }
    // Asks the process to stop, kills it if it has not exited within 10 seconds, and only then
    // tears down the base.
    void TearDown() override {
        simulador_.terminate();
        if (!simulador_.waitForFinished(10000))
            simulador_.kill();
        TesteComBase::TearDown();
    }
    static QString cnpj(int codigo) {
        return QStringLiteral("12.345.%1/0001-90").arg(codigo, 3, 10, QLatin1Char('0'));
    }

    QProcess simulador_;
    TransporteGravado transporte_;
    std::unique_ptr<TF_SEFAZ> sefaz_;
};

TEST_P(GatewayNfe, RespondeComoASefazPelosClientesDaBase) {
    // Return codes as these checks show them: 0 for an enabled or multi-registration reply, 1 for
    // a customer that is not enabled, and -1 for a rejection or an exception.
    EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(1), QStringLiteral("SP")), 0);
    EXPECT_EQ(sefaz_->XMLCadastro.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(sefaz_->XMLCadastro.Nome, QStringLiteral("CLIENTE 1 LTDA"));
    EXPECT_EQ(sefaz_->XMLCadastro.Fantasia, QStringLiteral("F&F"));
    EXPECT_EQ(sefaz_->XMLCadastro.Cidade, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(sefaz_->XMLCadastro.CEP, QStringLiteral("01310-100"));

    EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(11), QStringLiteral("SP")), 1);
    EXPECT_EQ(sefaz_->XMLCadastro.SituacaoCadastro, QStringLiteral("0"));

    EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(13), QStringLiteral("SP")), 0);
    EXPECT_EQ(sefaz_->XMLCadastro.SituacaoRetorno, QStringLiteral("112"));
    EXPECT_EQ(sefaz_->XMLCadastro.IE, QStringLiteral("110000013"));

    // Unknown CNPJ, or a state where the customer is not registered: a rejection.
    EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(99), QStringLiteral("SP")), -1);
    EXPECT_EQ(sefaz_->XMLCadastro.SituacaoRetorno, QStringLiteral("259"));
    // Customer 1 exists but is registered in SP, so asking about MG is rejected just like an
    // unknown CNPJ.
    EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(1), QStringLiteral("MG")), -1);
    EXPECT_EQ(sefaz_->XMLCadastro.SituacaoRetorno, QStringLiteral("259"));
}

TEST_P(GatewayNfe, CredenciaisOuGrupoErradosDaoExcecaoComMarcadores) {
    struct Caso {
        const char *nome;
        std::function<void(RequisicaoHttp &)> altera;
        const char *motivo;
    };
    // Each case changes the request only after the transport recorded it. The "encode" case
    // removes the first header, which the expected reason shows to be encode.
    const QList<Caso> casos{
        {"senha", [](RequisicaoHttp &r) { r.senhaBasic = QStringLiteral("errada"); },
         "Usuário ou senha inválidos"},
        {"sem autenticacao", [](RequisicaoHttp &r) { r.usuarioBasic.clear(); }, "Usuário ou senha inválidos"},
        {"grupo",
         [](RequisicaoHttp &r) {
             for (auto &[nome, valor] : r.cabecalhos)
                 if (nome == "grupo")
                     valor = "OUTRO";
         },
         "Grupo OUTRO não encontrado"},
        {"encode", [](RequisicaoHttp &r) { r.cabecalhos.removeFirst(); }, "Cabeçalho encode ausente"}};
    for (const Caso &caso : casos) {
        // Labels any failure inside the loop with the case name.
        SCOPED_TRACE(caso.nome);
        transporte_.altera = caso.altera;
        // On an exception, SituacaoRetorno is empty, the reason goes to MotivoRetorno, and the raw
        // exception text goes to XML.
        EXPECT_EQ(sefaz_->ConsultaCNPJ(cnpj(11), QStringLiteral("SP")), -1);
        EXPECT_EQ(sefaz_->XMLCadastro.SituacaoRetorno, QString());
        EXPECT_EQ(sefaz_->XMLCadastro.MotivoRetorno, QString::fromUtf8(caso.motivo));
        EXPECT_TRUE(sefaz_->XMLCadastro.XML.startsWith(QStringLiteral("EspdManNFeException|EXCEPTION;")));
    }
    // None of the refused calls left a row in the registration cache.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZERIX.CACHE_CADASTRO")).toInt(), 0);
}

// Runs the gateway tests once on every supported database.
ZERIX_EM_TODOS_OS_BANCOS(GatewayNfe);

} // namespace
