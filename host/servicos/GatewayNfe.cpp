/*
 * Answers the NF-e gateway's registration query from the demo database. The single GET handler
 * first checks the caller: the cnpj header selects an eDoc parameter row, and the request's group
 * and Basic credentials must match that row. Any mismatch or exception becomes the gateway's
 * exception text instead of XML. When the caller passes, customers with the queried CNPJ are read
 * and filtered to the requested UF. They are rendered as a retConsCad document whose cStat and
 * registration blocks depend on the customer's demo SEFAZ situation.
 */
#include "host/servicos/GatewayNfe.h"

#include "host/DadosDemo.h"
#include "platform/banco/Consulta.h"
#include "platform/http/Http.h"

#include <QDateTime>
#include <QStringList>

#include <httplib.h>

#include <optional>

namespace {

// When several parameter rows share a CNPJ, only the first by company code is used.
const QString kSqlParametrosEmpresa =
    QStringLiteral("SELECT P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA\n"
                   "  FROM ZERIX_NFE.PARAMETROS P\n"
                   "  JOIN ZERIX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                   " WHERE E.CGC = :CNPJ\n"
                   " ORDER BY P.CODIGO_EMPRESA");

// %1 receives the dialect's name for ZERIX.SO_NUMERO, applied to CGC, IE and CEP. Only rows with
// TIPO_PESSOA 'J' are returned, ordered by code so the first match is stable.
const QString kSqlCliente = QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                                           "%1(INSCRICAO_ESTADUAL) IE, ENDERECO, NUMERO, BAIRRO,\n"
                                           "       CIDADE, UF, %1(CEP) CEP\n"
                                           "  FROM ZERIX_FIN.CLIENTE\n"
                                           " WHERE %1(CGC) = :CNPJ AND TIPO_PESSOA = 'J'\n"
                                           " ORDER BY CODIGO_CLIENTE");

// These reasons go with cStat 111, 112 and 259 respectively.
const QString kMotivoUmaOcorrencia = QStringLiteral("Consulta cadastro com uma ocorrência");
const QString kMotivoVariasOcorrencias = QStringLiteral("Consulta cadastro com mais de uma ocorrência");
const QString kMotivoNaoCadastrado =
    QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF");

struct CredenciaisGateway {
    QString grupo;
    QString usuario;
    QString senha;
};

struct ClienteGateway {
    int codigo = 0;
    QString razao, fantasia, cnpj, ie, endereco, numero, bairro, cidade, uf, cep;
};

// Keeps only ASCII digits; for example, 12.345.678/0001-90 gives 12345678000190. Digits from other
// scripts are dropped.
QString soDigitos(const QString &texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
    return digitos;
}

// An absent parameter or header yields an empty string.
QString parametro(const httplib::Request &requisicao, const char *nome) {
    return QString::fromStdString(requisicao.get_param_value(nome));
}

QString cabecalho(const httplib::Request &requisicao, const char *nome) {
    return QString::fromStdString(requisicao.get_header_value(nome));
}

// The CNPJ is bound exactly as sent, punctuation included, so it must match the CGC stored for the
// company. The result is nullopt when no row matches.
std::optional<CredenciaisGateway> credenciaisDaEmpresa(const BancoDados &banco, const QString &cnpjEmpresa) {
    Consulta consulta(banco, kSqlParametrosEmpresa);
    consulta.vincula(QStringLiteral("CNPJ"), cnpjEmpresa).executa();
    if (!consulta.proxima())
        return std::nullopt;
    return CredenciaisGateway{consulta.texto(QStringLiteral("EDOC_GRUPO")),
                              consulta.texto(QStringLiteral("EDOC_USUARIO")),
                              consulta.texto(QStringLiteral("EDOC_SENHA"))};
}

// What is wrong with the caller's headers and credentials; empty when nothing.
QString falhaDeAutenticacao(const BancoDados &banco, const httplib::Request &requisicao) {
    const QString cnpjEmpresa = cabecalho(requisicao, "cnpj");
    const std::optional<CredenciaisGateway> credenciais = credenciaisDaEmpresa(banco, cnpjEmpresa);
    // The cnpj header must find a parameter row and equal the cnpj query parameter. For example, a
    // configured header value with a different query value is refused.
    if (!credenciais || parametro(requisicao, "cnpj") != cnpjEmpresa)
        return QStringLiteral("Empresa %1 não habilitada no Manager eDoc").arg(cnpjEmpresa);
    // The encode header must be exactly "true".
    if (cabecalho(requisicao, "encode") != QLatin1String("true"))
        return QStringLiteral("Cabeçalho encode ausente");
    // The group must match the configured one in both the header and the query.
    if (cabecalho(requisicao, "grupo") != credenciais->grupo ||
        parametro(requisicao, "grupo") != credenciais->grupo)
        return QStringLiteral("Grupo %1 não encontrado").arg(cabecalho(requisicao, "grupo"));
    // Builds the expected value by Base64-encoding usuario:senha as UTF-8. The comparison is byte
    // for byte, so case and spacing matter.
    const QByteArray esperado =
        "Basic " + (credenciais->usuario + QLatin1Char(':') + credenciais->senha).toUtf8().toBase64();
    // When the company's configured user is empty, the Authorization header is not compared at
    // all.
    if (!credenciais->usuario.isEmpty() && cabecalho(requisicao, "Authorization").toUtf8() != esperado)
        return QStringLiteral("Usuário ou senha inválidos");
    return {};
}

QList<ClienteGateway> clientesDoCnpj(const BancoDados &banco, const QString &cnpj) {
    Consulta consulta(banco, kSqlCliente.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.SO_NUMERO"))));
    // The CNPJ is reduced to digits before binding, to match the digit-only CGC that the SQL
    // computes.
    consulta.vincula(QStringLiteral("CNPJ"), soDigitos(cnpj)).executa();
    QList<ClienteGateway> clientes;
    // CODIGO_CLIENTE arrives as a number and is rounded to int. CGC is stripped to digits again
    // for the reply.
    while (consulta.proxima())
        clientes.append(
            {qRound(consulta.numero(QStringLiteral("CODIGO_CLIENTE"))),
             consulta.texto(QStringLiteral("RAZAO_SOCIAL")), consulta.texto(QStringLiteral("NOME_FANTASIA")),
             soDigitos(consulta.texto(QStringLiteral("CGC"))), consulta.texto(QStringLiteral("IE")),
             consulta.texto(QStringLiteral("ENDERECO")), consulta.texto(QStringLiteral("NUMERO")),
             consulta.texto(QStringLiteral("BAIRRO")), consulta.texto(QStringLiteral("CIDADE")),
             consulta.texto(QStringLiteral("UF")), consulta.texto(QStringLiteral("CEP"))});
    return clientes;
}

QString tag(const char *nome, const QString &valor) {
    // The value is XML-escaped, and the tag name is inserted as given.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nome), EscapaXml(valor));
}

// cSit is 1 when habilitado and 0 otherwise. Credit indicators, regime and CNAE are fixed, and an
// empty street number is written as SN.
QString blocoCadastro(const ClienteGateway &cliente, const QString &ie, bool habilitado) {
    return QStringLiteral("<infCad>") + tag("IE", ie) + tag("CNPJ", cliente.cnpj) + tag("UF", cliente.uf) +
           tag("cSit", habilitado ? QStringLiteral("1") : QStringLiteral("0")) +
           tag("indCredNFe", QStringLiteral("1")) + tag("indCredCTe", QStringLiteral("4")) +
           tag("xNome", cliente.razao) + tag("xFant", cliente.fantasia) +
           tag("xRegApur", QStringLiteral("NORMAL - REGIME PERIÓDICO DE APURAÇÃO")) +
           tag("CNAE", QStringLiteral("4639701")) + QStringLiteral("<ender>") +
           tag("xLgr", cliente.endereco) +
           tag("nro", cliente.numero.isEmpty() ? QStringLiteral("SN") : cliente.numero) +
           tag("xBairro", cliente.bairro) + tag("xMun", cliente.cidade) + tag("CEP", cliente.cep) +
           QStringLiteral("</ender></infCad>");
}

// blocos is placed inside infCons as given and is empty for a rejection. dhCons is the current
// local time in ISO form.
QString resposta(const QString &cStat, const QString &motivo, const QString &uf, const QString &cnpj,
                 const QString &blocos) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>") +
           tag("verAplic", QStringLiteral("ZERIX-SIMULADOR")) + tag("cStat", cStat) + tag("xMotivo", motivo) +
           tag("UF", uf) + tag("CNPJ", cnpj) +
           tag("dhCons", QDateTime::currentDateTime().toString(Qt::ISODate)) + blocos +
           QStringLiteral("</infCons></retConsCad>");
}

// SEFAZ's answer for a CNPJ in a state: the customer's own registration in its state; other
// registrations of the same CNPJ for the customers the demo gives several.
QString consultaCadastro(const BancoDados &banco, const QString &cnpj, const QString &uf) {
    QList<ClienteGateway> clientes = clientesDoCnpj(banco, cnpj);
    // Only customers whose UF equals the requested one, ignoring case, are kept. The first by
    // customer code decides the answer.
    clientes.removeIf([&uf](const ClienteGateway &c) { return c.uf.compare(uf, Qt::CaseInsensitive) != 0; });
    if (clientes.isEmpty())
        return resposta(QStringLiteral("259"), kMotivoNaoCadastrado, uf, soDigitos(cnpj), {});
    const ClienteGateway &cliente = clientes.first();
    switch (SituacaoSefazClienteDemo(cliente.codigo)) {
    case SituacaoSefazDemo::NaoHabilitado:
        // A customer marked not enabled gets a single block with cSit 0 under cStat 111.
        return resposta(QStringLiteral("111"), kMotivoUmaOcorrencia, uf, cliente.cnpj,
                        blocoCadastro(cliente, cliente.ie, false));
    case SituacaoSefazDemo::VariasInscricoes: {
        // A closed branch with another registration comes first; the customer's own is enabled.
        const QString outraIe = QStringLiteral("9%1").arg(cliente.ie);
        return resposta(QStringLiteral("112"), kMotivoVariasOcorrencias, uf, cliente.cnpj,
                        blocoCadastro(cliente, outraIe, false) + blocoCadastro(cliente, cliente.ie, true));
    }
    case SituacaoSefazDemo::Habilitado:
        break;
    }
    return resposta(QStringLiteral("111"), kMotivoUmaOcorrencia, uf, cliente.cnpj,
                    blocoCadastro(cliente, cliente.ie, true));
}

} // namespace

QString excecaoGatewayNfe(const QString& texto) {
    return QStringLiteral("EspdManNFeException|EXCEPTION;%1").arg(texto);
}

void InstalaGatewayNfe(httplib::Server &servidor, ContextoSimulador &contexto) {
    servidor.Get("/ManagerAPIWeb/nfe/conscad", [&contexto](const httplib::Request &requisicao,
                                                           httplib::Response &resposta) {
        // The database is taken from the context on every request.
        const BancoDados &banco = contexto.banco();
        QString corpo;
        // Query exceptions are caught and returned as the gateway's exception text, so the client
        // always gets a body.
        try {
            const QString falha = falhaDeAutenticacao(banco, requisicao);
            corpo = falha.isEmpty() ? consultaCadastro(banco, parametro(requisicao, "CNPJConsCad"),
                                                       parametro(requisicao, "UF"))
                                    : excecaoGatewayNfe(falha);
        } catch (const std::exception &e) {
            corpo = excecaoGatewayNfe(QString::fromUtf8(e.what()));
        }
        resposta.set_content(corpo.toUtf8().toStdString(), "application/xml; charset=utf-8");
    });
}
