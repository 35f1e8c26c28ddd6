#include "monitoring/RegistroMonitoramento.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

#include <nlohmann/json.hpp>

namespace zerix::monitoramento {

namespace {

const QString kSqlRecurso =
    QStringLiteral("SELECT API.ID_INTEGRACAO_API, API.NOME AS INTEGRACAO, TRIM(API.DOMINIO) AS OPERADOR, "
                   "       TRIM(API.USUARIO) AS USUARIO, TRIM(API.SENHA) AS SENHA, TRIM(API.TOKEN) AS TOKEN, "
                   "       UPPER(RECURSO_API.NOME_RECURSO) AS NOME_RECURSO, "
                   "       COALESCE(API.URL, '') || COALESCE(RECURSO_API.STORED_PROCEDURE, '') AS RECURSO, "
                   "       RECURSO_API.ID_INTEGRACAO_RECURSO, RECURSO_API.PONTEIRO_INTEGRACAO "
                   "  FROM ZERIX_MAT.INTEGRACAO_API API "
                   "  JOIN ZERIX_MAT.INTEGRACAO_RECURSO RECURSO_API ON RECURSO_API.ID_INTEGRACAO_API = "
                   "API.ID_INTEGRACAO_API "
                   " WHERE UPPER(RECURSO_API.NOME_RECURSO) = UPPER(:NOME_RECURSO) "
                   "   AND API.ID_INTEGRACAO_API = :ID_INTEGRACAO_API "
                   " ORDER BY RECURSO_API.ID_INTEGRACAO_RECURSO");

const QString kSqlGravaToken = QStringLiteral(
    "UPDATE ZERIX_MAT.INTEGRACAO_API SET TOKEN = :TOKEN WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");

const QString kSqlInsereLog = QStringLiteral(
    "INSERT INTO ZERIX_MAT.INTEGRACAO_LOG "
    "(ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, "
    " JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
    "VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, "
    " :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO)");

const QString kSqlMovePonteiro =
    QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO "
                   "WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");

const QString kSequenciaLog = QStringLiteral("ZERIX_MAT.SQ_INTEGRACAO_LOG");

std::optional<QDateTime> lePonteiro(const QString &texto) {
    const QDateTime data = QDateTime::fromString(texto.trimmed(), kFormatoPonteiro);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

using Json = nlohmann::ordered_json;

// Texts of scalar values as the reply writes them; null has none.
QString textoDoValor(const Json &valor) {
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_null())
        return {};
    return QString::fromStdString(valor.dump());
}

// Depth-first walk in member order. Throws on an array that has no object first.
std::optional<QString> procura(const Json &objeto, const QString &nome) {
    for (auto membro = objeto.begin(); membro != objeto.end(); ++membro) {
        const Json &valor = membro.value();
        if (valor.is_object()) {
            if (auto achado = procura(valor, nome))
                return achado;
        } else if (valor.is_array()) {
            if (valor.empty() || !valor.front().is_object())
                throw std::invalid_argument("array sem objeto");
            if (auto achado = procura(valor.front(), nome))
                return achado;
        } else if (QString::fromStdString(membro.key()).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            const QString texto = textoDoValor(valor);
            if (!texto.isEmpty())
                return texto;
        }
    }
    return std::nullopt;
}

std::string paraAscii(const QString &texto) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(texto.size()));
    for (const char32_t codigo : texto.toUcs4())
        ascii.push_back(codigo < 0x80 ? static_cast<char>(codigo) : '?');
    return ascii;
}

} // namespace

RecursoRegistro LeRecurso(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso) {
    Consulta consulta(banco, kSqlRecurso);
    consulta.vincula(QStringLiteral(":NOME_RECURSO"), nomeRecurso)
        .vincula(QStringLiteral(":ID_INTEGRACAO_API"), idApi)
        .executa();
    RecursoRegistro recurso;
    if (!consulta.proxima())
        return recurso;
    recurso.existe = true;
    recurso.idIntegracaoApi = consulta.valor(QStringLiteral("ID_INTEGRACAO_API")).toLongLong();
    recurso.integracao = consulta.texto(QStringLiteral("INTEGRACAO"));
    recurso.operador = consulta.texto(QStringLiteral("OPERADOR"));
    recurso.usuario = consulta.texto(QStringLiteral("USUARIO"));
    recurso.senha = consulta.texto(QStringLiteral("SENHA"));
    recurso.token = consulta.texto(QStringLiteral("TOKEN"));
    recurso.nomeRecurso = consulta.texto(QStringLiteral("NOME_RECURSO"));
    recurso.recurso = consulta.texto(QStringLiteral("RECURSO"));
    recurso.idIntegracaoRecurso = consulta.valor(QStringLiteral("ID_INTEGRACAO_RECURSO")).toLongLong();
    recurso.dataInicial = lePonteiro(consulta.texto(QStringLiteral("PONTEIRO_INTEGRACAO")));
    return recurso;
}

TokenRegistro LeToken(const BancoDados &banco, qint64 idApi, const QString &nomeRecurso) {
    Consulta consulta(banco, kSqlRecurso);
    consulta.vincula(QStringLiteral(":NOME_RECURSO"), nomeRecurso)
        .vincula(QStringLiteral(":ID_INTEGRACAO_API"), idApi)
        .executa();
    TokenRegistro token;
    if (!consulta.proxima())
        return token;
    token.token = consulta.texto(QStringLiteral("TOKEN"));
    token.ponteiro = consulta.texto(QStringLiteral("PONTEIRO_INTEGRACAO"));
    if (const auto ponteiro = lePonteiro(token.ponteiro))
        token.validade = ponteiro->addSecs(kValidadeTokenMinutos * 60);
    return token;
}

void GravaToken(const BancoDados &banco, qint64 idApi, const QString &token) {
    Consulta::executa(banco, kSqlGravaToken,
                      {{QStringLiteral(":TOKEN"), token}, {QStringLiteral(":ID_INTEGRACAO_API"), idApi}});
}

QString palavraOperacao(int tipoOperacao) {
    switch (tipoOperacao) {
    case kInclusao:
        return QStringLiteral("INCLUSÃO");
    case kAlteracao:
        return QStringLiteral("ALTERAÇÃO");
    case kConsulta:
        return QStringLiteral("CONSULTA");
    case kExclusao:
        return QStringLiteral("EXCLUSÃO");
    case kPatch:
        return QStringLiteral("PATCH");
    default:
        return {};
    }
}

QString identificadorLog(const QString &identificador, int tipoOperacao) {
    const QString palavra = palavraOperacao(tipoOperacao);
    return identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
}

QString situacaoPorStatus(int status) {
    if (status >= 200 && status <= 299)
        return QStringLiteral("Integração Concluida");
    if (status >= 300 && status <= 414)
        return QStringLiteral("Integração Pendente (Cliente)");
    if (status >= 500 && status <= 511)
        return QStringLiteral("Integração Pendente (Servidor)");
    if (status == kStatusFalha)
        return QStringLiteral("Integração Pendente (Falha)");
    return QStringLiteral("ERRO DESCONHECIDO");
}

int resolvePorStatus(int status) {
    return status >= 200 && status <= 299 ? 0 : 1;
}

void gravarLog(const BancoDados &banco, const QString &recurso, int tipoOperacao,
               const QString &identificador, const QString &jsonRetorno, const QString &jsonEnvio,
               const QString &chave, int statusCode, qint64 idApi) {
    const RecursoRegistro registro = LeRecurso(banco, idApi, recurso);
    if (!registro.existe)
        return;
    const QString agora = DataHoraServidor(banco).toString(kFormatoPonteiro);
    Consulta insere(banco, kSqlInsereLog);
    insere.vincula(QStringLiteral(":ID_INTEGRACAO_LOG"), static_cast<qint64>(Sequence(banco, kSequenciaLog)))
        .vincula(QStringLiteral(":ID_INTEGRACAO_RECURSO"), registro.idIntegracaoRecurso)
        .vincula(QStringLiteral(":TIMESTAMP_LOG"), agora)
        .vincula(QStringLiteral(":IDENTIFICADOR"), identificadorLog(identificador, tipoOperacao))
        .vincula(QStringLiteral(":CHAVE"), chave)
        .vincula(QStringLiteral(":SITUACAO"), situacaoPorStatus(statusCode))
        .vincula(QStringLiteral(":JSON_ENVIO"), jsonEnvio)
        .vincula(QStringLiteral(":JSON_RETORNO"), jsonRetorno)
        .vincula(QStringLiteral(":MENSAGEM_RETORNO"), jsonRetorno)
        .vincula(QStringLiteral(":RESOLVE_INTEGRACAO"), resolvePorStatus(statusCode))
        .executa();
    Consulta::executa(banco, kSqlMovePonteiro,
                      {{QStringLiteral(":PONTEIRO_INTEGRACAO"), agora},
                       {QStringLiteral(":ID_INTEGRACAO_RECURSO"), registro.idIntegracaoRecurso}});
}

double Sequence(const BancoDados &banco, const QString &nomeSequence) {
    return ProximoSequencial(banco, nomeSequence.trimmed());
}

bool profundidadeAceitavel(std::string_view json) {
    int profundidade = 0;
    bool emTexto = false;
    bool escape = false;
    for (const char c : json) {
        if (emTexto) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' || c == '[') {
            if (++profundidade > kProfundidadeMaximaJson)
                return false;
        } else if (c == '}' || c == ']') {
            --profundidade;
        }
    }
    return true;
}

QString getCamposJsonString(const QString &json, const QString &value) {
    try {
        const std::string ascii = paraAscii(json);
        if (!profundidadeAceitavel(ascii))
            return {};
        const Json objeto = Json::parse(ascii);
        if (!objeto.is_object())
            return {};
        return procura(objeto, value).value_or(QString());
    } catch (const std::exception &) {
        return {};
    }
}

QString getCamposJsonString(const QByteArray &json, const QString &value) {
    return getCamposJsonString(QString::fromUtf8(json), value);
}

} // namespace zerix::monitoramento
