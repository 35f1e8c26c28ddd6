/*
 * Creates the test company with NF-e gateway parameters that point at a given host and port. It
 * wraps the curl transport so that each outgoing request is recorded and can be changed before it
 * is sent. It also builds canned retConsCad XML replies for the stub server. All reply builders
 * share the one infCad block layout made by bloco. respostaPorCnpj picks a reply by the CNPJ the
 * request asked for, and a CNPJ it does not know gets a rejection.
 */
#include "tests/registry/ApoioSefaz.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Datamodule_Library.h"

#include <QUrlQuery>

void criaEmpresaComGateway(const BancoDados &banco, const QString &host, int porta) {
    // The WHERE NOT EXISTS guard makes the insert a no-op when company 1 already exists, so the
    // UPDATE below still sets its CGC either way.
    Consulta::executa(banco, QStringLiteral("INSERT INTO ZERIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                            "SELECT 1, 'Distribuidora Teste Ltda' FROM DUAL WHERE NOT EXISTS "
                                            "(SELECT 1 FROM ZERIX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)"));
    Consulta::executa(banco,
                      QStringLiteral("UPDATE ZERIX_FIS.EMPRESA SET CGC = :CGC WHERE CODIGO_EMPRESA = 1"),
                      {{QStringLiteral("CGC"), kCnpjEmpresa}});
    // Values go in as bound placeholders, so kGrupo with its '&' and kSenha with its '@' reach the
    // table exactly as written.
    Consulta::executa(
        banco,
        QStringLiteral("INSERT INTO ZERIX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, "
                       "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA) VALUES (1, :HOST, :PORTA, :GRUPO, "
                       ":USUARIO, :SENHA)"),
        {{QStringLiteral("HOST"), host},
         {QStringLiteral("PORTA"), porta},
         {QStringLiteral("GRUPO"), kGrupo},
         {QStringLiteral("USUARIO"), kUsuario},
         {QStringLiteral("SENHA"), kSenha}});
    // Called last, once the company row and its parameters exist.
    SetEmpresa(banco, 1);
}

RespostaHttp TransporteGravado::executa(const RequisicaoHttp &requisicao) {
    // The caller's request is stored before the time-out and altera touch the copy, so the tests
    // see what the lookup built, not what went out.
    requisicoes.append(requisicao);
    RequisicaoHttp enviada = requisicao;
    // The override applies only when set; left empty, the caller's own time-out is kept.
    if (tempoLimiteMs)
        enviada.tempoLimiteMs = *tempoLimiteMs;
    // Runs after the time-out override, so altera sees and may change that value too.
    if (altera)
        altera(enviada);
    return curl_.executa(enviada);
}

namespace {
// Placeholders follow .arg(ie, cnpj, cSit, nome), not the parameter order: %1 is the IE, %2 the
// CNPJ. %4 appears twice, so nome "X" also gives xFant "FANTASIA X".
QString bloco(const QString &cnpj, const QString &ie, const QString &cSit, const QString &nome) {
    return QStringLiteral("<infCad><IE>%1</IE><CNPJ>%2</CNPJ><UF>SP</UF><cSit>%3</cSit><xNome>%4</xNome>"
                          "<xFant>FANTASIA %4</xFant><xRegApur>NORMAL</xRegApur><CNAE>4639701</CNAE><ender>"
                          "<xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                          "<xMun>S&#195;O PAULO</xMun><CEP>01310100</CEP></ender></infCad>")
        .arg(ie, cnpj, cSit, nome);
}
} // namespace

QString respostaUmCadastro(const QString &cnpj, const QString &ie, const QString &cSit, const QString &nome) {
    return QStringLiteral(
               "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência"
               "</xMotivo>") +
           bloco(cnpj, ie, cSit, nome) + QStringLiteral("</infCons></retConsCad>");
}

// Each (IE, cSit) pair adds one block named "INSCRICAO " + IE. For example {("1","1"),("2","0")}
// gives blocks named INSCRICAO 1 and INSCRICAO 2 under cStat 112. An empty list still yields cStat
// 112, with no blocks.
QString respostaVariosCadastros(const QString &cnpj, const QList<QPair<QString, QString>> &inscricoes) {
    QString blocos;
    for (const auto &[ie, cSit] : inscricoes)
        blocos += bloco(cnpj, ie, cSit, QStringLiteral("INSCRICAO ") + ie);
    return QStringLiteral("<retConsCad><infCons><cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma "
                          "ocorrência</xMotivo>") +
           blocos + QStringLiteral("</infCons></retConsCad>");
}

QString respostaRejeicao(const QString &cStat) {
    return QStringLiteral("<retConsCad><infCons><cStat>%1</cStat><xMotivo>Rejeição: CNPJ da consulta não "
                          "cadastrado como contribuinte na UF</xMotivo></infCons></retConsCad>")
        .arg(cStat);
}

RespostaRoteirizada xml(const QString &corpo, int atrasoMs) {
    RespostaRoteirizada resposta;
    resposta.corpo = corpo.toUtf8();
    resposta.tipoConteudo = "application/xml";
    resposta.atrasoMs = atrasoMs;
    return resposta;
}

RespostaRoteirizada respostaPorCnpj(const RequisicaoGravada &requisicao,
                                    const QMap<QString, QString> &respostas) {
    // The raw query bytes are read as Latin-1 and fully decoded, so a percent-encoded '/' in a
    // formatted CNPJ matches a map key written with '/'.
    const QUrlQuery consulta(QString::fromLatin1(requisicao.consulta));
    const QString cnpj = consulta.queryItemValue(QStringLiteral("CNPJConsCad"), QUrl::FullyDecoded);
    // A CNPJ missing from the map gets a cStat 259 rejection. This includes an absent CNPJConsCad,
    // which decodes to an empty string.
    return xml(respostas.value(cnpj, respostaRejeicao(QStringLiteral("259"))));
}
