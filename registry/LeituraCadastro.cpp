/*
 * Turns the NF-e gateway's registration reply into TXMLCadastro fields by plain substring search.
 * GetValueTag cuts out a tag's text, and DecodificaEntidades resolves character references through
 * a name table and a numeric parser. MotivoRespostaIlegivel screens a reply before it is read: it
 * looks for DTD declarations, a first element left unclosed and, for cStat 111 or 112, infCad
 * blocks without a closing tag or a cSit. PreencheCadastro fills a record from a reply with one
 * registration. AplicaVariasInscricoes walks the infCad blocks of a reply with several
 * registrations through leBloco and ResultadoDaSituacao. The only shared state is the static
 * entity table, built on first use.
 */
#include "registry/LeituraCadastro.h"

#include <QHash>

#include <array>

namespace {

// EhExcecaoGateway searches these markers case-sensitively, while TextoExcecaoGateway removes them
// case-insensitively.
const QString kExcecao = QStringLiteral("EXCEPTION");
const QString kExcecaoManager = QStringLiteral("EspdManNFeException");

// Names of the ISO 8859-1 characters 160 to 255, in code order (HTML 4).
constexpr std::array<const char *, 96> kEntidadesLatin1{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The table is built once, on the first call, as a function-local static, and every
// DecodificaEntidades call then reads it.
const QHash<QString, char32_t> &entidadesNomeadas() {
    static const QHash<QString, char32_t> tabela = [] {
        // These are the five XML names plus HTML names outside 160–255. "ordm" is produced again
        // by the Latin-1 loop below, and insert overwrites it with the same value, 0xBA.
        QHash<QString, char32_t> t{{QStringLiteral("quot"), U'"'},     {QStringLiteral("amp"), U'&'},
                                   {QStringLiteral("lt"), U'<'},       {QStringLiteral("gt"), U'>'},
                                   {QStringLiteral("apos"), U'\''},    {QStringLiteral("OElig"), 0x152},
                                   {QStringLiteral("oelig"), 0x153},   {QStringLiteral("Scaron"), 0x160},
                                   {QStringLiteral("scaron"), 0x161},  {QStringLiteral("Yuml"), 0x178},
                                   {QStringLiteral("circ"), 0x2C6},    {QStringLiteral("tilde"), 0x2DC},
                                   {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},
                                   {QStringLiteral("lsquo"), 0x2018},  {QStringLiteral("rsquo"), 0x2019},
                                   {QStringLiteral("sbquo"), 0x201A},  {QStringLiteral("ldquo"), 0x201C},
                                   {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("bdquo"), 0x201E},
                                   {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("bull"), 0x2022},
                                   {QStringLiteral("euro"), 0x20AC},   {QStringLiteral("trade"), 0x2122},
                                   {QStringLiteral("ordm"), 0xBA}};
        // Index i names code point 160 + i. For example, i = 73 is "eacute", which maps to 233.
        for (std::size_t i = 0; i < kEntidadesLatin1.size(); ++i)
            t.insert(QString::fromLatin1(kEntidadesLatin1[i]), static_cast<char32_t>(160 + i));
        return t;
    }();
    return tabela;
}

// Only Unicode scalar values pass: 1 to 0x10FFFF, excluding the surrogates 0xD800–0xDFFF. 0 is
// rejected because callers use it to mean "no character".
bool caractereValido(char32_t codigo) {
    return codigo > 0 && codigo <= 0x10FFFF && (codigo < 0xD800 || codigo > 0xDFFF);
}

// Value of an ASCII digit in the base; -1 when it is none.
int valorDigito(QChar c, int base) {
    const char16_t u = c.unicode();
    int valor = -1;
    if (u >= u'0' && u <= u'9')
        valor = u - u'0';
    else if (u >= u'a' && u <= u'f')
        valor = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        valor = u - u'A' + 10;
    // Letters are read as hex whatever the base and then rejected when they are not below it. For
    // example, 'a' in base 10 gives 10, which is not < 10, so the result is -1.
    return valor < base ? valor : -1;
}

// Code point of "#123" or "#x7B"; 0 when malformed or out of range.
char32_t referenciaNumerica(QStringView corpo) {
    // corpo starts with '#'; an 'x' or 'X' in second place switches to hex and skips two
    // characters. For example, "#x7B" gives the digits "7B", and 7*16 + 11 = 123.
    const bool hexa = corpo.size() > 1 && (corpo[1] == QLatin1Char('x') || corpo[1] == QLatin1Char('X'));
    const QStringView digitos = corpo.mid(hexa ? 2 : 1);
    // "#" or "#x" alone has no digits and decodes to nothing.
    if (digitos.isEmpty())
        return 0;
    char32_t codigo = 0;
    for (const QChar c : digitos) {
        const int valor = valorDigito(c, hexa ? 16 : 10);
        if (valor < 0)
            return 0;
        codigo = codigo * (hexa ? 16 : 10) + static_cast<char32_t>(valor);
        // The check runs after every digit, so the running value stays below 0x10FFFF*16 + 16 no
        // matter how many digits follow.
        if (codigo > 0x10FFFF)
            return 0;
    }
    // NUL and surrogates fall through to 0, so "&#0;" and "&#xD800;" stay as written.
    return caractereValido(codigo) ? codigo : 0;
}

// The longest reference name the tables know, with room for "#x10FFFF".
constexpr qsizetype kMaiorReferencia = 10;

QString textoDoCodigo(char32_t codigo) {
    // With a length of one, fromUcs4 emits a surrogate pair for code points above 0xFFFF, so one
    // reference can add two QChars.
    return QString::fromUcs4(&codigo, 1);
}

// The block's text of one tag, decoded.
QString decodificado(const QString &tag, const QString &texto) {
    // GetValueTag returns the raw text; only this wrapper resolves its references.
    return DecodificaEntidades(GetValueTag(tag, texto));
}

QString endereco(const QString &texto) {
    // xCpl is added after a comma only when it is not empty. For example, "Rua A" and "Sala 2"
    // give "Rua A, Sala 2".
    QString resultado = decodificado(QStringLiteral("xLgr"), texto);
    const QString complemento = decodificado(QStringLiteral("xCpl"), texto);
    if (!complemento.isEmpty())
        resultado += QStringLiteral(", ") + complemento;
    return resultado;
}

// xMun when the text has it; the city of cMun when it does not, or when xMun is empty or "-".
QString cidade(const QString &texto, const QString &uf, const CidadePorCodigo &cidadePorCodigo) {
    QString nome;
    if (FindString(QStringLiteral("<xMun>"), texto))
        nome = decodificado(QStringLiteral("xMun"), texto);
    // cMun is looked up only when a callback is set. Its raw text and the state go to the
    // callback, and the returned name is decoded in case it holds references.
    if ((nome.isEmpty() || nome == QLatin1String("-")) && FindString(QStringLiteral("<cMun>"), texto) &&
        cidadePorCodigo)
        nome = DecodificaEntidades(cidadePorCodigo(GetValueTag(QStringLiteral("cMun"), texto), uf));
    return nome;
}

// One infCad block of a several-registrations reply, straight into the record.
void leBloco(const QString &bloco, TXMLCadastro &registro, const CidadePorCodigo &cidadePorCodigo) {
    // leBloco overwrites the same record on every call, and each field is read from this block
    // alone.
    registro.SituacaoCadastro = GetValueTag(QStringLiteral("cSit"), bloco).trimmed();
    registro.Nome = decodificado(QStringLiteral("xNome"), bloco);
    registro.Fantasia = decodificado(QStringLiteral("xFant"), GetValueTag(QStringLiteral("infCad"), bloco));
    registro.CNPJ = GetValueTag(QStringLiteral("CNPJ"), bloco);
    registro.IE = GetValueTag(QStringLiteral("IE"), bloco);
    registro.RegimeApuracao = GetValueTag(QStringLiteral("xRegApur"), bloco);
    registro.CNAE = GetValueTag(QStringLiteral("CNAE"), bloco);
    registro.UF = GetValueTag(QStringLiteral("UF"), bloco);
    // Address fields are written only when the block has an ender element. Otherwise the record
    // keeps whatever an earlier block of the same reply wrote there.
    if (FindString(QStringLiteral("<ender>"), bloco)) {
        registro.Endereco = endereco(bloco);
        registro.Numero = GetValueTag(QStringLiteral("nro"), bloco);
        registro.Bairro = decodificado(QStringLiteral("xBairro"), bloco);
        registro.Cidade = cidade(bloco, registro.UF, cidadePorCodigo);
        // The CEP is hyphenated as it stands, without the digits-only step PreencheCadastro
        // applies. For example, "01310100" becomes "01310-100".
        registro.CEP = InsereHifenCep(GetValueTag(QStringLiteral("CEP"), bloco));
    }
}

// Name of the reply's first element, after the XML declaration, processing instructions and
// comments; empty when the text does not start with an element.
QString primeiroElemento(const QString& xml) {
    qsizetype i = 0;
    while (true) {
        // Whitespace and a byte order mark (U+FEFF) are skipped before each construct.
        while (i < xml.size() && (xml[i].isSpace() || xml[i] == QChar(0xFEFF)))
            ++i;
        if (i >= xml.size() || xml[i] != QLatin1Char('<'))
            return {};
        // Comments and processing instructions, the XML declaration included, are skipped whole.
        // One without its terminator means there is no element name.
        if (xml.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype fim = xml.indexOf(QLatin1String("-->"), i + 4);
            if (fim < 0)
                return {};
            i = fim + 3;
        } else if (xml.mid(i, 2) == QLatin1String("<?")) {
            const qsizetype fim = xml.indexOf(QLatin1String("?>"), i + 2);
            if (fim < 0)
                return {};
            i = fim + 2;
        } else {
            // Anything else starting with '<' ends the skipping and is taken as the element.
            break;
        }
    }
    qsizetype fim = i + 1;
    // The name runs to the first space, '>' or '/'. For example, "<retConsCad versao=...>" gives
    // "retConsCad", and a lone "<" at the end gives an empty name.
    while (fim < xml.size() && !xml[fim].isSpace() && xml[fim] != QLatin1Char('>') &&
           xml[fim] != QLatin1Char('/'))
        ++fim;
    return xml.mid(i + 1, fim - i - 1);
}

// Every infCad block of the reply is closed and carries a situation.
bool cadastrosCompletos(const QString& xml) {
    static const QString abre = QStringLiteral("<infCad>");
    static const QString fecha = QStringLiteral("</infCad>");
    qsizetype inicio = xml.indexOf(abre);
    while (inicio >= 0) {
        const qsizetype fim = xml.indexOf(fecha, inicio);
        if (fim < 0)
            return false;
        // The situation is searched only inside this block's text, so a block with an empty or
        // blank cSit fails the whole reply.
        if (GetValueTag(QStringLiteral("cSit"), xml.mid(inicio, fim - inicio)).trimmed().isEmpty())
            return false;
        // The search resumes at the closing tag, so each block is checked once.
        inicio = xml.indexOf(abre, fim);
    }
    return true;
}

} // namespace

int ResultadoDaSituacao(const QString& cSit) {
    const QString valor = cSit.trimmed();
    if (valor == QLatin1String("1"))
        return 0;
    if (valor == QLatin1String("0"))
        return 1;
    return kRespostaIncompleta;
}

QString MotivoRespostaIlegivel(const QString& xml) {
    // This test runs first and ignores case, so such a reply is refused whatever else it holds.
    if (xml.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
        xml.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
        return QStringLiteral("a resposta do gateway NF-e traz declarações DTD e não foi lida");
    const QString raiz = primeiroElemento(xml);
    // The trimmed reply must end with its root's closing tag; for example, root "retConsCad" needs
    // "</retConsCad>" last. When no root name is found, this test is skipped.
    if (!raiz.isEmpty() && !xml.trimmed().endsWith(QStringLiteral("</") + raiz + QLatin1Char('>')))
        return QStringLiteral("a resposta do gateway NF-e chegou incompleta");
    const QString cStat = GetValueTag(QStringLiteral("cStat"), xml);
    // Closed blocks with a situation are demanded only where registrations are expected, that is,
    // cStat 111 or 112.
    if ((cStat == QLatin1String("111") || cStat == QLatin1String("112")) && !cadastrosCompletos(xml))
        return QStringLiteral("a resposta do gateway NF-e traz um cadastro incompleto");
    return {};
}

QString GetValueTag(const QString &sTag, const QString &sXML) {
    // Only the bare form "<tag>" matches, so a tag with attributes or a self-closing tag is not
    // found.
    const QString abre = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype inicio = sXML.indexOf(abre);
    if (inicio < 0)
        return {};
    const qsizetype conteudo = inicio + abre.size();
    // The closing tag is searched from the content's start, so with nested tags of the same name
    // the inner closing tag ends the value.
    const qsizetype fim = sXML.indexOf(fecha, conteudo);
    if (fim < 0)
        return {};
    return sXML.mid(conteudo, fim - conteudo);
}

bool FindString(const QString &sSubString, const QString &sString) {
    return sString.contains(sSubString, Qt::CaseSensitive);
}

QString DecodificaEntidades(const QString &texto) {
    // Text without '&' is returned unchanged, with no copy built.
    if (!texto.contains(QLatin1Char('&')))
        return texto;
    QString saida;
    saida.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto[i];
        if (c != QLatin1Char('&')) {
            saida += c;
            ++i;
            continue;
        }
        const qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 1);
        char32_t codigo = 0;
        // The body between '&' and ';' must hold 1 to kMaiorReferencia characters. A longer run is
        // not looked up at all.
        if (fim > i + 1 && fim - i - 1 <= kMaiorReferencia) {
            const QStringView corpo = QStringView(texto).mid(i + 1, fim - i - 1);
            if (corpo.startsWith(QLatin1Char('#')))
                codigo = referenciaNumerica(corpo);
            else
                codigo = entidadesNomeadas().value(corpo.toString(), 0);
        }
        // An unknown reference copies only the '&' and resumes at the next character. For example,
        // "&foo;" stays as written, and "&&amp;" gives "&&".
        if (codigo == 0) {
            saida += c;
            ++i;
            continue;
        }
        saida += textoDoCodigo(codigo);
        // Decoding makes a single pass, so "&amp;lt;" becomes "&lt;", not "<".
        i = fim + 1;
    }
    return saida;
}

bool EhExcecaoGateway(const QString &xml) {
    return FindString(kExcecao, xml) || FindString(kExcecaoManager, xml);
}

QString TextoExcecaoGateway(const QString &xml) {
    QString texto = xml;
    // The manager marker goes first because it contains "Exception". Removing "EXCEPTION"
    // case-insensitively first would leave "EspdManNFe" behind. Every '|' and ';' is removed as
    // well.
    for (const QString &marca : {kExcecaoManager, kExcecao, QStringLiteral("|"), QStringLiteral(";")})
        texto.remove(marca, Qt::CaseInsensitive);
    return texto;
}

// Only ASCII 0–9 are kept, in their order; every other character is dropped.
QString SoDigitos(const QString &texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

QString InsereHifenCep(const QString &cep) {
    if (cep.isEmpty())
        return cep;
    QString resultado = cep;
    // The hyphen goes before the sixth character, or at the end of a shorter text. For example,
    // "12345678" gives "12345-678", and "123" gives "123-".
    resultado.insert(std::min<qsizetype>(5, resultado.size()), QLatin1Char('-'));
    return resultado;
}

void PreencheCadastro(const QString &xml, TXMLCadastro &registro, const CidadePorCodigo &cidadePorCodigo) {
    // Only the first infCad block is read. When there is none, every field taken from it comes out
    // empty.
    const QString infCad = GetValueTag(QStringLiteral("infCad"), xml);
    registro.XML = xml;
    registro.SituacaoRetorno = GetValueTag(QStringLiteral("cStat"), xml);
    registro.MotivoRetorno = GetValueTag(QStringLiteral("xMotivo"), xml);
    registro.SituacaoCadastro = GetValueTag(QStringLiteral("cSit"), infCad).trimmed();
    registro.Nome = decodificado(QStringLiteral("xNome"), infCad);
    registro.Fantasia = decodificado(QStringLiteral("xFant"), infCad);
    registro.CNPJ = GetValueTag(QStringLiteral("CNPJ"), infCad);
    registro.IE = GetValueTag(QStringLiteral("IE"), infCad);
    registro.Endereco = endereco(infCad);
    registro.Numero = GetValueTag(QStringLiteral("nro"), infCad);
    registro.Bairro = decodificado(QStringLiteral("xBairro"), infCad);
    registro.UF = GetValueTag(QStringLiteral("UF"), infCad);
    // The CEP keeps digits only; ConsultaCNPJ adds the hyphen after the record is copied.
    registro.CEP = SoDigitos(GetValueTag(QStringLiteral("CEP"), infCad));
    registro.RegimeApuracao = GetValueTag(QStringLiteral("xRegApur"), infCad);
    registro.CNAE = GetValueTag(QStringLiteral("CNAE"), infCad);
    // The reply as a whole decides whether xMun or cMun is there; the values come from infCad.
    registro.Cidade.clear();
    // Cidade is cleared just above, so a reused record never keeps a city from an earlier reply.
    if (FindString(QStringLiteral("<xMun>"), xml))
        registro.Cidade = decodificado(QStringLiteral("xMun"), infCad);
    if ((registro.Cidade.isEmpty() || registro.Cidade == QLatin1String("-")) &&
        FindString(QStringLiteral("<cMun>"), xml) && cidadePorCodigo)
        registro.Cidade =
            DecodificaEntidades(cidadePorCodigo(GetValueTag(QStringLiteral("cMun"), infCad), registro.UF));
}

// The walk works on a shrinking copy of the reply. Each pass cuts the first complete block, reads
// it into the record, and then drops the text up to that block's closing tag.
int AplicaVariasInscricoes(const QString &xml, const QString &ieCliente, TXMLCadastro &registro,
                           const CidadePorCodigo &cidadePorCodigo) {
    static const QString abre = QStringLiteral("<infCad>");
    static const QString fecha = QStringLiteral("</infCad>");
    int resultado = 0;
    QString resto = xml;
    while (!resto.isEmpty()) {
        const qsizetype inicio = resto.indexOf(abre);
        // fim is the first closing tag in what remains and may come before inicio. Only a closing
        // tag after the opening one delimits a block.
        const qsizetype fim = resto.indexOf(fecha);
        // A registration cut short (no closing tag, or no situation) says nothing about the
        // customer: the reply as a whole is no answer, rather than a wrong block.
        if (inicio >= 0 && resto.indexOf(fecha, inicio) < 0)
            return kRespostaIncompleta;
        QString bloco;
        // With no opening tag, or a closing tag before it, bloco stays empty and this pass only
        // skips past the closing tag.
        if (inicio >= 0 && fim > inicio)
            bloco = resto.mid(inicio, fim + fecha.size() - inicio);
        if (FindString(abre, bloco)) {
            leBloco(bloco, registro, cidadePorCodigo);
            // A closed block without cSit ends the walk as incomplete, and the record already
            // holds that block's fields.
            if (registro.SituacaoCadastro.isEmpty())
                return kRespostaIncompleta;
            // A situation other than "1" or "0" reads as no answer for this block.
            resultado = ResultadoDaSituacao(registro.SituacaoCadastro);
            // The walk stops at an enabled block or at the customer's own IE; any other block lets
            // the next one overwrite the record and the result. For example, with blocks cSit "0"
            // then "1" and an empty ieCliente, the first block gives 1, the second gives 0, and
            // the walk stops with the second block's fields.
            if (resultado == 0 || (!ieCliente.isEmpty() && registro.IE == ieCliente))
                break;
        }
        // When no closing tag is left, the loop ends. Otherwise everything up to and including
        // that tag is dropped, so each pass consumes one closing tag.
        if (fim < 0)
            break;
        resto.remove(0, fim + fecha.size());
    }
    // The result stays 0 when the reply had no infCad block.
    return resultado;
}
