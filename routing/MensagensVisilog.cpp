/*
 * Builds and reads the SOAP 1.1 messages exchanged with the Visilog service, and reads the
 * service's JSON list of routes. Writers open the document through abreCorpoSoap and write text
 * through escreveTexto; envelopeSoap first checks every parameter with exigeTextoXml. Readers use
 * QXmlStreamReader: primeiroElemento refuses a document type declaration, the Envelope's Body is
 * searched for a Fault or for the operation's element, and erroNoRestante requires the rest of the
 * document to be well formed. leRotasVisilog bounds nesting with profundidadeAceitavel before
 * parsing, then converts each route and its orders; every shape error raises ErroRotasVisilog,
 * with a Local naming the route and the order.
 */
#include "routing/MensagensVisilog.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace zerix::visilog {

namespace {

using Json = nlohmann::ordered_json;

// Characters an XML 1.0 document can carry (a password with a control character cannot travel).
bool caractereXmlValido(char32_t c) {
    // Tab, LF and CR are the only control characters allowed. Surrogate code points, U+FFFE and
    // U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void exigeTextoXml(const QString& nome, const QString& valor) {
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        char32_t ponto = c.unicode();
        // A proper pair is combined into one code point above U+FFFF and both halves are consumed.
        // The position in the message is then the 1-based position of the low half.
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) {
            ponto = QChar::surrogateToUcs4(c, valor.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            ponto = 0xFFFF; // a lone half of a pair is not a character
        }
        if (!caractereXmlValido(ponto))
            throw ErroServicoVisilog(
                QStringLiteral("O valor de %1 tem um caractere que não pode ser enviado ao "
                               "serviço Visilog (posição %2).")
                    .arg(nome)
                    .arg(i + 1));
    }
}

// Element text; a carriage return goes as a character reference, as a reader would otherwise
// turn CR LF into LF.
void escreveTexto(QXmlStreamWriter& escritor, const QString& valor) {
    // "a\r\nb" splits into "a" and "\nb", which are written as a, the reference &#13;, then the LF
    // as a plain character. split always yields at least one part, so an empty value still writes
    // one empty text.
    const QStringList partes = valor.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i > 0)
            escritor.writeEntityReference(QStringLiteral("#13"));
        escritor.writeCharacters(partes[i]);
    }
}

// Compares the namespace URI and the local name, so whichever prefix the sender chose does not
// matter.
bool eh(const QXmlStreamReader& leitor, const QString& espaco, const QString& nome) {
    return leitor.namespaceUri() == espaco && leitor.name() == nome;
}

QString descricaoErroXml(const QXmlStreamReader& leitor) {
    return QStringLiteral("XML inválido (linha %1, coluna %2: %3)")
        .arg(leitor.lineNumber())
        .arg(leitor.columnNumber())
        .arg(leitor.errorString());
}

// Moves to the document's first element; false (with the reason) when there is none or the
// document declares a type (and the entities it could declare): a SOAP message has none.
bool primeiroElemento(QXmlStreamReader& leitor, QString& erro) {
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.tokenType() == QXmlStreamReader::DTD) {
            erro = QStringLiteral("declaração de tipo de documento não aceita");
            return false;
        }
        if (leitor.isStartElement())
            return true;
    }
    // atEnd is also true after a parse error, so hasError tells a broken document apart from one
    // that holds no element.
    erro = leitor.hasError() ? descricaoErroXml(leitor) : QStringLiteral("resposta vazia");
    return false;
}

// The rest of the document must be well formed too, not only the part read.
QString erroNoRestante(QXmlStreamReader& leitor) {
    // Called after the wanted elements were read. Reading on to the end catches a broken tail,
    // such as an unclosed element, that the element loops stopped before.
    while (!leitor.atEnd() && !leitor.hasError())
        leitor.readNext();
    return leitor.hasError() ? descricaoErroXml(leitor) : QString();
}

// The faultstring of a SOAP 1.1 fault (the reader is on <soap:Fault>).
QString textoFalha(QXmlStreamReader& leitor) {
    QString codigo;
    QString texto;
    // faultcode and faultstring are unqualified in SOAP 1.1, hence the test for an empty
    // namespace. Other children, such as detail, are skipped.
    while (leitor.readNextStartElement()) {
        if (leitor.namespaceUri().isEmpty() && leitor.name() == QLatin1String("faultstring"))
            texto = leitor.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (leitor.namespaceUri().isEmpty() && leitor.name() == QLatin1String("faultcode"))
            codigo = leitor.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            leitor.skipCurrentElement();
    }
    // With no faultstring, the faultcode is reported; with neither, "(sem descrição)" is.
    if (texto.isEmpty())
        texto = codigo.isEmpty() ? QStringLiteral("(sem descrição)") : codigo;
    return texto;
}

// The result of <operacaoResponse> (the reader is on it).
QString textoResultado(QXmlStreamReader& leitor, const QString& operacao) {
    QString resultado;
    while (leitor.readNextStartElement()) {
        // Only <operacaoResult> in the Visilog namespace counts. ErrorOnUnexpectedElement turns a
        // result that holds child elements into a read error rather than flattened text. If
        // several Result elements come, the last one is kept.
        if (eh(leitor, kNamespaceVisilog, operacao + QStringLiteral("Result")))
            resultado = leitor.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        else
            leitor.skipCurrentElement();
    }
    return resultado;
}

// --- routes JSON

// Nesting deeper than this is no routes answer; refused before parsing so that no reader or
// destructor recurses that far.
constexpr int kProfundidadeMaxima = 32;

bool profundidadeAceitavel(const QByteArray& texto) {
    int profundidade = 0;
    bool emTexto = false;
    bool escapado = false;
    // emTexto tracks whether the scan is inside a JSON string, and escapado stops an escaped quote
    // from ending it. Brackets inside a quoted key or value therefore do not count.
    for (const char c : texto) {
        if (emTexto) {
            if (escapado)
                escapado = false;
            else if (c == '\\')
                escapado = true;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '[' || c == '{') {
            // The 33rd open bracket refuses the text at once. Closing brackets only lower the
            // count; a mismatch is left for the parser to reject.
            if (++profundidade > kProfundidadeMaxima)
                return false;
        } else if (c == ']' || c == '}') {
            --profundidade;
        }
    }
    return true;
}

// Integers beyond this do not survive a double (the database's NUMERIC travels as one).
constexpr qint64 kMaiorInteiro = (1LL << 53) - 1;

QString tipoJson(const Json& valor) {
    switch (valor.type()) {
    case Json::value_t::null:
        return QStringLiteral("nulo");
    case Json::value_t::object:
        return QStringLiteral("um objeto");
    case Json::value_t::array:
        return QStringLiteral("uma lista");
    case Json::value_t::string:
        return QStringLiteral("um texto");
    case Json::value_t::boolean:
        return QStringLiteral("um valor lógico");
    default:
        return QStringLiteral("um número");
    }
}

// Where a value sits, for the messages: "rota 2 (ROT_CODROTA 15), pedido 3".
class Local {
public:
    explicit Local(int rota) : texto_(QStringLiteral("rota %1").arg(rota)) {}
    // texto_ grows once, by the route code, so every later message for that route and its orders
    // carries the code. pedido builds a separate string and leaves texto_ unchanged.
    void codigo(const QString& codigo) {
        if (!codigo.isEmpty())
            texto_ += QStringLiteral(" (ROT_CODROTA %1)").arg(codigo);
    }
    QString pedido(int pedido) const { return texto_ + QStringLiteral(", pedido %1").arg(pedido); }
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

[[noreturn]] void formaErrada(const QString& onde, const QString& detalhe) {
    throw ErroRotasVisilog(QStringLiteral("A resposta do serviço Visilog não tem a forma esperada (%1): %2.")
                               .arg(onde, detalhe));
}

const Json& exigeChave(const Json& objeto, const char* chave, const QString& onde) {
    const auto item = objeto.find(chave);
    if (item == objeto.end())
        formaErrada(onde, QStringLiteral("falta a chave %1").arg(QLatin1String(chave)));
    return *item;
}

qint64 inteiro(const Json& objeto, const char* chave, const QString& onde) {
    const Json& valor = exigeChave(objeto, chave, onde);
    std::optional<qint64> numero;
    if (valor.is_number_integer()) {
        // Unsigned values above the signed range come back as the unsigned kind.
        if (valor.is_number_unsigned()) {
            const auto semSinal = valor.get<std::uint64_t>();
            // An unsigned value is accepted only up to 2^53 − 1. Above that, numero stays empty
            // and the out-of-range message follows.
            if (semSinal <= static_cast<std::uint64_t>(kMaiorInteiro))
                numero = static_cast<qint64>(semSinal);
        } else {
            numero = valor.get<std::int64_t>();
        }
    } else if (valor.is_number_float()) {
        const double real = valor.get<double>();
        // A float such as 42.0 is accepted as 42. 42.5, or a magnitude past 2^53 − 1, is reported
        // together with the dumped value.
        if (std::isfinite(real) && std::trunc(real) == real &&
            std::fabs(real) <= static_cast<double>(kMaiorInteiro))
            numero = static_cast<qint64>(real);
        else
            formaErrada(onde, QStringLiteral("%1 deveria ser um número inteiro e é %2")
                                  .arg(QLatin1String(chave), QString::fromStdString(valor.dump())));
    } else {
        formaErrada(
            onde,
            QStringLiteral("%1 deveria ser um número e é %2").arg(QLatin1String(chave), tipoJson(valor)));
    }
    // Signed integers from the parser are range-checked only here: anything at or below −2^53, or
    // at or above 2^53, is refused.
    if (!numero || *numero > kMaiorInteiro || *numero < -kMaiorInteiro)
        formaErrada(onde, QStringLiteral("%1 está fora do intervalo aceito").arg(QLatin1String(chave)));
    return *numero;
}

QString textoDe(const std::string& texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// ROT_CODROTA: text or number, kept as the answer writes it.
QString codigoRota(const Json& rota, const QString& onde) {
    const Json& valor = exigeChave(rota, "ROT_CODROTA", onde);
    // A string code is taken as written. A numeric code keeps its JSON spelling through dump, so
    // 15 becomes "15".
    if (valor.is_string())
        return textoDe(valor.get<std::string>());
    if (valor.is_number())
        return textoDe(valor.dump());
    formaErrada(onde,
                QStringLiteral("ROT_CODROTA deveria ser um texto ou um número e é %1").arg(tipoJson(valor)));
}

QString placa(const Json& rota, const QString& onde) {
    const Json& valor = exigeChave(rota, "ROT_PLACA", onde);
    // The key must be present, but a null plate reads as empty text.
    if (valor.is_null())
        return {};
    if (!valor.is_string())
        formaErrada(onde, QStringLiteral("ROT_PLACA deveria ser um texto e é %1").arg(tipoJson(valor)));
    return textoDe(valor.get<std::string>());
}

QList<PedidoRotaVisilog> pedidos(const Json& rota, const Local& local) {
    QList<PedidoRotaVisilog> lidos;
    const auto lista = rota.find("ROT_LISTPED");
    // A route without ROT_LISTPED has no orders; when the key is present, it must be a list.
    if (lista == rota.end())
        return lidos;
    if (!lista->is_array())
        formaErrada(local.texto(),
                    QStringLiteral("ROT_LISTPED deveria ser uma lista e é %1").arg(tipoJson(*lista)));
    int numero = 0;
    for (const Json& pedido : *lista) {
        // Orders are numbered from 1 in list order for the messages, independently of
        // PED_ROTA_SEQ.
        const QString onde = local.pedido(++numero);
        if (!pedido.is_object())
            formaErrada(onde, QStringLiteral("o pedido deveria ser um objeto e é %1").arg(tipoJson(pedido)));
        PedidoRotaVisilog lido;
        // PED_DOC, PED_ROTA_SEQ and PED_ROTA are each required integers. The first one that is
        // missing or malformed stops the whole read.
        lido.sequencialPedido = inteiro(pedido, "PED_DOC", onde);
        lido.sequenciaRota = inteiro(pedido, "PED_ROTA_SEQ", onde);
        lido.rotaVisilog = inteiro(pedido, "PED_ROTA", onde);
        lidos.append(lido);
    }
    return lidos;
}

// The document, the SOAP 1.1 envelope and its body, left open for the message.
void abreCorpoSoap(QXmlStreamWriter& escritor) {
    escritor.writeStartDocument();
    // A namespace written before the first start tag is declared on the next element, Envelope, so
    // Body and Fault reuse the soap prefix.
    escritor.writeNamespace(kNamespaceEnvelope, QStringLiteral("soap"));
    escritor.writeStartElement(kNamespaceEnvelope, QStringLiteral("Envelope"));
    escritor.writeStartElement(kNamespaceEnvelope, QStringLiteral("Body"));
}

} // namespace

QByteArray envelopeSoap(const ChamadaSoap& chamada) {
    // Every parameter is checked before anything is written, so an invalid character raises before
    // any message is built.
    for (const auto& [nome, valor] : chamada.parametros)
        exigeTextoXml(nome, valor);
    QByteArray corpo;
    QXmlStreamWriter escritor(&corpo);
    abreCorpoSoap(escritor);
    // Declared while the operation's start tag is open, so that it lands there (not on Body).
    escritor.writeStartElement(chamada.operacao);
    escritor.writeDefaultNamespace(kNamespaceVisilog);
    // Parameters go out in list order, each as an element named after it in the Visilog namespace,
    // which the operation's default namespace already covers.
    for (const auto& [nome, valor] : chamada.parametros) {
        escritor.writeStartElement(kNamespaceVisilog, nome);
        escreveTexto(escritor, valor);
        escritor.writeEndElement();
    }
    // writeEndDocument closes every element still open: the operation, Body and Envelope.
    escritor.writeEndDocument();
    if (escritor.hasError())
        throw ErroServicoVisilog(
            QStringLiteral("Não foi possível montar a chamada %1 do serviço Visilog.").arg(chamada.operacao));
    return corpo;
}

// Builds the shape interpretaRespostaSoap looks for: <operacaoResponse> holding <operacaoResult>,
// both in the Visilog namespace, with writeEndDocument closing all four levels.
QByteArray envelopeRespostaSoap(const QString& operacao, const QString& resultado) {
    QByteArray corpo;
    QXmlStreamWriter escritor(&corpo);
    abreCorpoSoap(escritor);
    escritor.writeStartElement(operacao + QStringLiteral("Response"));
    escritor.writeDefaultNamespace(kNamespaceVisilog);
    escritor.writeStartElement(kNamespaceVisilog, operacao + QStringLiteral("Result"));
    escreveTexto(escritor, resultado);
    escritor.writeEndDocument();
    return corpo;
}

// faultcode and faultstring carry no namespace, matching what textoFalha reads.
QByteArray envelopeFalhaSoap(const QString& codigo, const QString& texto) {
    QByteArray corpo;
    QXmlStreamWriter escritor(&corpo);
    abreCorpoSoap(escritor);
    escritor.writeStartElement(kNamespaceEnvelope, QStringLiteral("Fault"));
    escritor.writeTextElement(QStringLiteral("faultcode"), codigo);
    escritor.writeStartElement(QStringLiteral("faultstring"));
    escreveTexto(escritor, texto);
    escritor.writeEndDocument();
    return corpo;
}

QByteArray acaoSoap(const QString& operacao) {
    // The SOAPAction value: the Visilog namespace and the operation joined, then wrapped in double
    // quotes.
    return '"' + (kNamespaceVisilog + operacao).toUtf8() + '"';
}

RespostaSoap interpretaRespostaSoap(const QByteArray& corpo, const QString& operacao) {
    RespostaSoap resposta;
    // A blank body is reported as empty before any XML is parsed.
    if (corpo.trimmed().isEmpty()) {
        resposta.erroLeitura = QStringLiteral("resposta vazia");
        return resposta;
    }
    QXmlStreamReader leitor(corpo);
    if (!primeiroElemento(leitor, resposta.erroLeitura))
        return resposta;
    if (!eh(leitor, kNamespaceEnvelope, QStringLiteral("Envelope"))) {
        resposta.erroLeitura = QStringLiteral("não é um envelope SOAP");
        return resposta;
    }
    // Children of Envelope other than Body are skipped. Inside Body, a Fault and the expected
    // Response are each recorded, and any other element is ignored.
    while (leitor.readNextStartElement()) {
        if (!eh(leitor, kNamespaceEnvelope, QStringLiteral("Body"))) {
            leitor.skipCurrentElement(); // Header
            continue;
        }
        while (leitor.readNextStartElement()) {
            if (eh(leitor, kNamespaceEnvelope, QStringLiteral("Fault"))) {
                resposta.temFalha = true;
                resposta.falha = textoFalha(leitor);
            } else if (eh(leitor, kNamespaceVisilog, operacao + QStringLiteral("Response"))) {
                resposta.temResultado = true;
                resposta.resultado = textoResultado(leitor, operacao);
            } else {
                leitor.skipCurrentElement();
            }
        }
    }
    // erroLeitura is overwritten here in every case. temFalha and temResultado may both be set;
    // the caller decides which one wins.
    resposta.erroLeitura = erroNoRestante(leitor);
    return resposta;
}

QString leRespostaSoap(const QByteArray& corpo, const QString& operacao) {
    const RespostaSoap resposta = interpretaRespostaSoap(corpo, operacao);
    auto inesperada = [&](const QString& detalhe) {
        return ErroServicoVisilog(
            QStringLiteral("A resposta do serviço Visilog à operação %1 não pôde ser lida: %2")
                .arg(operacao, detalhe));
    };
    // A read error outranks everything: a malformed document is reported even when it also held a
    // fault or a result. A fault then outranks a missing result.
    if (!resposta.erroLeitura.isEmpty())
        throw inesperada(resposta.erroLeitura);
    if (resposta.temFalha)
        throw ErroServicoVisilog(
            QStringLiteral("O serviço Visilog recusou a operação %1: %2").arg(operacao, resposta.falha));
    if (!resposta.temResultado)
        throw inesperada(QStringLiteral("o elemento %1Response não veio na resposta").arg(operacao));
    return resposta.resultado;
}

ChamadaSoap leChamadaSoap(const QByteArray& corpo) {
    QXmlStreamReader leitor(corpo);
    QString erro;
    ChamadaSoap chamada;
    bool lida = false;
    if (primeiroElemento(leitor, erro)) {
        if (!eh(leitor, kNamespaceEnvelope, QStringLiteral("Envelope")))
            throw ErroServicoVisilog(QStringLiteral("A requisição não é um envelope SOAP."));
        while (leitor.readNextStartElement()) {
            if (!eh(leitor, kNamespaceEnvelope, QStringLiteral("Body"))) {
                leitor.skipCurrentElement();
                continue;
            }
            while (leitor.readNextStartElement()) {
                // A second element in Body, or one outside the Visilog namespace, is refused, so a
                // request carries exactly one operation.
                if (lida || leitor.namespaceUri() != kNamespaceVisilog)
                    throw ErroServicoVisilog(
                        QStringLiteral("O corpo SOAP deve trazer uma só operação do namespace %1.")
                            .arg(kNamespaceVisilog));
                lida = true;
                chamada.operacao = leitor.name().toString();
                // Each parameter must be a Visilog-namespace element holding text only. Parameters
                // are kept in document order, repeated names included.
                while (leitor.readNextStartElement()) {
                    if (leitor.namespaceUri() != kNamespaceVisilog)
                        throw ErroServicoVisilog(QStringLiteral("O parâmetro %1 não está no namespace %2.")
                                                     .arg(leitor.name().toString(), kNamespaceVisilog));
                    const QString nome = leitor.name().toString();
                    chamada.parametros.append(
                        {nome, leitor.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement)});
                }
            }
        }
        erro = erroNoRestante(leitor);
    }
    // When primeiroElemento fails, erro already holds its reason. Either way, a read error
    // outranks the missing-operation check.
    if (!erro.isEmpty())
        throw ErroServicoVisilog(QStringLiteral("A requisição não pôde ser lida: %1").arg(erro));
    if (!lida)
        throw ErroServicoVisilog(QStringLiteral("O envelope SOAP não traz nenhuma operação."));
    return chamada;
}

QList<RotaVisilog> leRotasVisilog(const QString& json) {
    const QByteArray bytes = json.toUtf8();
    if (!profundidadeAceitavel(bytes))
        throw RespostaNaoEhListaVisilog(
            QStringLiteral("A resposta do serviço Visilog não é uma lista de rotas: JSON aninhado demais."));
    // With exceptions off, bad JSON yields a discarded value instead of throwing. ordered_json
    // keeps object keys in the order they were written.
    const Json documento = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (documento.is_discarded())
        throw RespostaNaoEhListaVisilog(
            QStringLiteral("A resposta do serviço Visilog não é JSON: %1")
                .arg(bytes.size() > 80 ? json.left(80) + QStringLiteral("...") : json));
    if (!documento.is_array())
        throw RespostaNaoEhListaVisilog(
            QStringLiteral("A resposta do serviço Visilog não é uma lista de rotas: veio %1.")
                .arg(tipoJson(documento)));
    QList<RotaVisilog> rotas;
    int numero = 0;
    // Routes are numbered from 1 for the messages. Once ROT_CODROTA is read, Local carries it, so
    // errors on ROT_PLACA or on the orders name the code too.
    for (const Json& objeto : documento) {
        Local local(++numero);
        if (!objeto.is_object())
            formaErrada(local.texto(),
                        QStringLiteral("a rota deveria ser um objeto e é %1").arg(tipoJson(objeto)));
        RotaVisilog rota;
        rota.codigoRota = codigoRota(objeto, local.texto());
        local.codigo(rota.codigoRota);
        rota.placa = placa(objeto, local.texto());
        rota.pedidos = pedidos(objeto, local);
        rotas.append(rota);
    }
    return rotas;
}

bool SemRotasVisilog(const QString& json) {
    // True only for a bracket pair with nothing but blanks between, such as "[ ]". Any other text,
    // valid JSON or not, gives false without being parsed.
    const QString texto = json.trimmed();
    if (!texto.startsWith(QLatin1Char('[')) || !texto.endsWith(QLatin1Char(']')))
        return false;
    return texto.mid(1, texto.size() - 2).trimmed().isEmpty();
}

bool sequenciaNaRotaVisilog(const RotaVisilog& rota, const PedidoRotaVisilog& pedido) {
    // sequenciaRota must lie in 1..n, where n is the number of orders on that route: with 4
    // orders, 0 and 5 both fail.
    return pedido.sequenciaRota >= 1 && pedido.sequenciaRota <= rota.pedidos.size();
}

qint64 ordemCarregamentoVisilog(const RotaVisilog& rota, const PedidoRotaVisilog& pedido) {
    // Reverses the route sequence into a loading position. With 4 orders, sequence 1 loads 4th and
    // sequence 4 loads 1st, so the last delivery is loaded first.
    return static_cast<qint64>(rota.pedidos.size()) - pedido.sequenciaRota + 1;
}

} // namespace zerix::visilog
