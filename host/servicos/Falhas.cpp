/*
 * Parses fault-injection rules of the form ALVO=TIPO[:ARG][@PCT], keeps the active set in a
 * mutex-guarded table, and builds the raw HTTP responses a faulty service sends. leRegrasFalha
 * splits text on ';' or newline and passes each piece to leRegraFalha, which checks target and
 * percentage and lets leTipo decode the fault kind. Per request, TabelaFalhas::sorteia walks the
 * rules in order with the shared generator, adding up delays and keeping the first other fault
 * that hits. respostaDeFalha and respostaDeRecusa then shape the error body after the service
 * owning the path. Processando rules are skipped there and read through consultasEmProcessamento.
 */
#include "host/servicos/Falhas.h"

#include "host/servicos/GatewayNfe.h"
#include "routing/MensagensVisilog.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The named targets leRegraFalha accepts, besides "*" and targets starting with "/".
const QStringList kServicos{QStringLiteral("ravex"), QStringLiteral("trafegus"), QStringLiteral("pathfind"),
                            QStringLiteral("visilog"), QStringLiteral("nfe")};

struct NomeTipo {
    const char* nome;
    TipoFalha tipo;
    bool argumento; // takes ":N"
};
// Names accepted after '='; a true third field means the kind needs ":N" and fails without it, a
// false one means any ':' is refused.
const NomeTipo kTipos[] = {
    {"soap", TipoFalha::Soap, false},    {"vazia", TipoFalha::Vazia, false},
    {"lixo", TipoFalha::Lixo, false},    {"bytes", TipoFalha::Bytes, false},
    {"reset", TipoFalha::Reset, false},  {"trava", TipoFalha::Trava, false},
    {"corta", TipoFalha::Corta, true},   {"fatias", TipoFalha::Fatias, true},
    {"atraso", TipoFalha::Atraso, true}, {"processando", TipoFalha::Processando, true},
};

struct StatusFalha {
    int codigo;
    const char* frase;
    const char* texto;
};
// Supplies reason phrase and body text by status code. Only the codes passed by statusInjetavel
// can be injected by a rule; the others serve respostaDeRecusa and the status line.
const StatusFalha kStatus[] = {
    {401, "Unauthorized", "Token inválido ou expirado"},
    {404, "Not Found", "Recurso não encontrado"},
    {409, "Conflict", "Conflito com o estado do recurso"},
    {422, "Unprocessable Entity", "Dados recusados pelo serviço"},
    {429, "Too Many Requests", "Limite de requisições excedido"},
    {500, "Internal Server Error", "Erro interno do servidor"},
    {503, "Service Unavailable", "Serviço indisponível"},
    {400, "Bad Request", "Requisição inválida"},
    {411, "Length Required", "Requisição inválida"},
    {413, "Payload Too Large", "Requisição grande demais"},
    {431, "Request Header Fields Too Large", "Requisição grande demais"},
};

const StatusFalha* statusDe(int codigo) {
    for (const StatusFalha& s : kStatus)
        if (s.codigo == codigo)
            return &s;
    return nullptr;
}

bool statusInjetavel(int codigo) {
    return codigo == 401 || codigo == 404 || codigo == 409 || codigo == 422 || codigo == 429 ||
           codigo == 500 || codigo == 503;
}

// toInt fails on empty or non-numeric text, so "corta:" or "atraso:x" is rejected, as is any value
// below minimo.
bool leInteiro(const QString& texto, int minimo, int& valor) {
    bool ok = false;
    valor = texto.toInt(&ok);
    return ok && valor >= minimo;
}

// Examples: "503" gives Status 503; "429:30" gives Status 429 with retryAfter 30; "503:5" fails
// because only 429 takes an argument; "200" fails statusInjetavel. A numeric name below 100, such
// as "42", falls through to the name loop and fails there.
bool leTipo(const QString& tipo, RegraFalha& regra) {
    const qsizetype doisPontos = tipo.indexOf(QLatin1Char(':'));
    const QString nome = doisPontos < 0 ? tipo : tipo.left(doisPontos);
    const QString argumento = doisPontos < 0 ? QString() : tipo.mid(doisPontos + 1);
    int codigo = 0;
    if (leInteiro(nome, 100, codigo)) {
        if (!statusInjetavel(codigo) || (doisPontos >= 0 && codigo != 429))
            return false;
        regra.tipo = TipoFalha::Status;
        regra.valor = codigo;
        return doisPontos < 0 || leInteiro(argumento, 0, regra.retryAfter);
    }
    for (const NomeTipo& t : kTipos) {
        if (nome != QLatin1String(t.nome))
            continue;
        regra.tipo = t.tipo;
        if (!t.argumento)
            return doisPontos < 0;
        if (t.tipo == TipoFalha::Atraso) {
            // "atraso:200~50" sets valor 200 and variacao 50. "atraso:200~" fails on the empty
            // second part, and "1~2~3" fails on the part count.
            const QStringList partes = argumento.split(QLatin1Char('~'));
            return partes.size() <= 2 && leInteiro(partes[0], 0, regra.valor) &&
                   (partes.size() == 1 || leInteiro(partes[1], 0, regra.variacao));
        }
        // fatias needs at least 1; corta and processando accept 0.
        return leInteiro(argumento, t.tipo == TipoFalha::Fatias ? 1 : 0, regra.valor);
    }
    return false;
}

QByteArray respostaCompleta(int status, const QByteArray& tipoConteudo, const QByteArray& corpo,
                            const QByteArray& extra = {}) {
    const StatusFalha* s = statusDe(status);
    // Status codes missing from kStatus get the phrase "Error". extra must end in CRLF itself,
    // since it sits right before the blank line that closes the headers.
    return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + (s ? s->frase : "Error") +
           "\r\nContent-Type: " + tipoConteudo + "\r\nContent-Length: " + QByteArray::number(corpo.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + corpo;
}

// The error body each service answers with, around a text.
QByteArray corpoDeErro(const QString& servico, const QString& texto, QByteArray& tipoConteudo) {
    // Also sets tipoConteudo for the caller. A path that belongs to no known service, such as one
    // hit by a "*" rule, gets the generic {"erro": text} body.
    const std::string t = texto.toStdString();
    tipoConteudo = "application/json";
    if (servico == QLatin1String("ravex"))
        return QByteArray::fromStdString(
            Json{{"success", false}, {"errors", Json::array({t})}, {"data", nullptr}}.dump());
    if (servico == QLatin1String("trafegus"))
        return QByteArray::fromStdString(Json{{"error", Json::array({t})}}.dump());
    if (servico == QLatin1String("pathfind"))
        return QByteArray::fromStdString(Json{{"message", t}}.dump());
    if (servico == QLatin1String("visilog")) {
        tipoConteudo = "text/xml; charset=utf-8";
        return zerix::visilog::envelopeFalhaSoap(QStringLiteral("soap:Server"), texto);
    }
    if (servico == QLatin1String("nfe")) {
        tipoConteudo = "application/xml; charset=utf-8";
        return excecaoGatewayNfe(texto).toUtf8();
    }
    return QByteArray::fromStdString(Json{{"erro", t}}.dump());
}

} // namespace

QString RegraFalha::texto() const {
    QString tipoTexto;
    switch (tipo) {
    case TipoFalha::Status:
        // Inverse of leTipo, so the result parses back to the same rule. Note that 429 is always
        // written with its Retry-After value, even 0.
        tipoTexto = valor == 429 ? QStringLiteral("429:%1").arg(retryAfter) : QString::number(valor);
        break;
    case TipoFalha::Atraso:
        tipoTexto = variacao > 0 ? QStringLiteral("atraso:%1~%2").arg(valor).arg(variacao)
                                 : QStringLiteral("atraso:%1").arg(valor);
        break;
    default:
        for (const NomeTipo& t : kTipos)
            if (t.tipo == tipo)
                tipoTexto = t.argumento ? QStringLiteral("%1:%2").arg(QLatin1String(t.nome)).arg(valor)
                                        : QLatin1String(t.nome);
    }
    // The percentage is always written, so a rule parsed as "ravex=atraso:200~50@30" prints back
    // as the same text.
    return QStringLiteral("%1=%2@%3").arg(alvo, tipoTexto).arg(percentual);
}

bool RegraFalha::cobre(const QString& caminho) const {
    // /saude and /simulador/ paths are never covered, whatever the target.
    if (caminho == QLatin1String("/saude") || caminho.startsWith(QLatin1String("/simulador/")))
        return false;
    if (alvo == QLatin1String("*"))
        return true;
    // A path target is a plain prefix test, so "/ravex" also covers "/ravexyz".
    if (alvo.startsWith(QLatin1Char('/')))
        return caminho.startsWith(alvo);
    return servicoDoCaminho(caminho) == alvo;
}

bool RegraFalha::daConexao() const {
    // True for these seven kinds only; Soap, Status, Atraso and Processando give false.
    return tipo == TipoFalha::Vazia || tipo == TipoFalha::Lixo || tipo == TipoFalha::Bytes ||
           tipo == TipoFalha::Reset || tipo == TipoFalha::Trava || tipo == TipoFalha::Corta ||
           tipo == TipoFalha::Fatias;
}

bool leRegraFalha(const QString& texto, RegraFalha& regra, QString& motivo) {
    // Reset first so every field not set by the text keeps its default.
    regra = RegraFalha();
    const QString limpo = texto.trimmed();
    const qsizetype igual = limpo.indexOf(QLatin1Char('='));
    // A missing '=' gives -1 and an empty target gives 0; both are refused.
    if (igual <= 0) {
        motivo = QStringLiteral("Regra de falha sem alvo: \"%1\" (use ALVO=TIPO[:ARG][@PCT]).").arg(limpo);
        return false;
    }
    regra.alvo = limpo.left(igual);
    if (regra.alvo != QLatin1String("*") && !regra.alvo.startsWith(QLatin1Char('/')) &&
        !kServicos.contains(regra.alvo)) {
        motivo =
            QStringLiteral("Alvo desconhecido na regra \"%1\": use *, %2 ou um caminho que comece com /.")
                .arg(limpo, kServicos.join(QStringLiteral(", ")));
        return false;
    }
    QString tipo = limpo.mid(igual + 1);
    const qsizetype arroba = tipo.indexOf(QLatin1Char('@'));
    if (arroba >= 0) {
        // The percentage is the text after the first '@' in the part after '='; it must be a whole
        // number from 0 to 100.
        if (!leInteiro(tipo.mid(arroba + 1), 0, regra.percentual) || regra.percentual > 100) {
            motivo = QStringLiteral("Percentual inválido na regra \"%1\": use de 0 a 100.").arg(limpo);
            return false;
        }
        tipo = tipo.left(arroba);
    }
    if (!leTipo(tipo, regra)) {
        motivo = QStringLiteral("Falha desconhecida na regra \"%1\": veja servicos --help.").arg(limpo);
        return false;
    }
    return true;
}

// Rules are appended without clearing regras. On a bad piece it returns false with motivo naming
// that piece, and the rules parsed before it stay in regras.
bool leRegrasFalha(const QString& texto, std::vector<RegraFalha>& regras, QString& motivo) {
    static const QRegularExpression separador(QStringLiteral("[;\\n]"));
    for (const QString& parte : texto.split(separador, Qt::SkipEmptyParts)) {
        if (parte.trimmed().isEmpty())
            continue;
        RegraFalha regra;
        if (!leRegraFalha(parte, regra, motivo))
            return false;
        regras.push_back(regra);
    }
    return true;
}

// The first matching prefix wins; a path that matches none gives an empty string, which
// corpoDeErro treats as unknown.
QString servicoDoCaminho(const QString& caminho) {
    struct Prefixo {
        QString prefixo;
        const char* servico;
    };
    static const Prefixo prefixos[] = {
        {QStringLiteral("/ravex/"), "ravex"},
        {QStringLiteral("/trafegus/"), "trafegus"},
        {QStringLiteral("/pathfind/"), "pathfind"},
        {QStringLiteral("/ManagerAPIWeb/"), "nfe"},
        {QLatin1Char('/') + zerix::visilog::kCaminhoServicoVisilog, "visilog"},
    };
    for (const Prefixo& p : prefixos)
        if (caminho.startsWith(p.prefixo))
            return QLatin1String(p.servico);
    return {};
}

QByteArray respostaDeFalha(const RegraFalha& regra, const QString& caminho) {
    QByteArray tipoConteudo;
    // A soap rule answers 500 with a SOAP fault envelope whatever service owns the path.
    if (regra.tipo == TipoFalha::Soap) {
        tipoConteudo = "text/xml; charset=utf-8";
        return respostaCompleta(
            500, tipoConteudo,
            zerix::visilog::envelopeFalhaSoap(QStringLiteral("soap:Server"),
                                              QStringLiteral("Erro interno do servidor")));
    }
    const StatusFalha* s = statusDe(regra.valor);
    const QByteArray corpo =
        corpoDeErro(servicoDoCaminho(caminho), QString::fromUtf8(s ? s->texto : "Erro"), tipoConteudo);
    // Only a 429 carries Retry-After, with the seconds parsed from "429:N".
    const QByteArray extra =
        regra.valor == 429 ? "Retry-After: " + QByteArray::number(regra.retryAfter) + "\r\n" : QByteArray();
    return respostaCompleta(regra.valor, tipoConteudo, corpo, extra);
}

// status is not checked against statusInjetavel; a code missing from kStatus still goes out, with
// the phrase "Error".
QByteArray respostaDeRecusa(int status, const QString& caminho, const QString& texto) {
    QByteArray tipoConteudo;
    const QByteArray corpo = corpoDeErro(servicoDoCaminho(caminho), texto, tipoConteudo);
    return respostaCompleta(status, tipoConteudo, corpo);
}

// The whole set is replaced under the lock, so sorteia sees either the old rules or the new ones,
// never a mix.
void TabelaFalhas::troca(std::vector<RegraFalha> regras) {
    std::lock_guard trava(mutex_);
    regras_ = std::move(regras);
}

std::vector<RegraFalha> TabelaFalhas::regras() const {
    std::lock_guard trava(mutex_);
    return regras_;
}

// Draws 0 to 99 and hits below percentual: 30 hits on 30 of the 100 values, and 0 never hits. It
// uses sorteio_ unguarded, so callers hold mutex_.
bool TabelaFalhas::acerta(const RegraFalha& regra) {
    if (regra.percentual >= 100)
        return true;
    return std::uniform_int_distribution<int>(0, 99)(sorteio_) < regra.percentual;
}

// Delays add up: rules "atraso:100" and "atraso:200~50" that both hit give 300 to 350 ms. Only the
// first other fault that hits is kept, but later covering rules still draw from sorteio_.
FalhasSorteadas TabelaFalhas::sorteia(const QString& caminho) {
    std::lock_guard trava(mutex_);
    FalhasSorteadas sorteadas;
    for (const RegraFalha& regra : regras_) {
        if (regra.tipo == TipoFalha::Processando || !regra.cobre(caminho) || !acerta(regra))
            continue;
        if (regra.tipo == TipoFalha::Atraso) {
            sorteadas.atrasoMs += regra.valor;
            if (regra.variacao > 0)
                sorteadas.atrasoMs += std::uniform_int_distribution<int>(0, regra.variacao)(sorteio_);
        } else if (!sorteadas.falha) {
            sorteadas.falha = regra;
        }
    }
    return sorteadas;
}

// The first Processando rule that covers the path and hits returns its value; with none, padrao is
// returned.
int TabelaFalhas::consultasEmProcessamento(const QString& caminho, int padrao) {
    std::lock_guard trava(mutex_);
    for (const RegraFalha& regra : regras_)
        if (regra.tipo == TipoFalha::Processando && regra.cobre(caminho) && acerta(regra))
            return regra.valor;
    return padrao;
}

// Locks because sorteio_ is shared with sorteia and consultasEmProcessamento.
QByteArray TabelaFalhas::bytesAleatorios(int tamanho) {
    std::lock_guard trava(mutex_);
    QByteArray bytes(tamanho, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(sorteio_));
    return bytes;
}
