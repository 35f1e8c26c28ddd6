#pragma once

// Reading of the NF-e gateway's registration reply (the SEFAZ "consCad" answer). Plain text
// search, no XML parser: the gateway's reply is taken as it comes, and whatever it holds (not XML,
// truncated, tags repeated or nested oddly, broken entity references) ends in empty fields, never
// in an error.

#include <QString>

#include <functional>

// One registration as the lookup hands it to its caller; every field is text.
struct TXMLCadastro {
    QString XML;
    QString SituacaoRetorno;  // cStat
    QString MotivoRetorno;    // xMotivo, or the failure text
    QString SituacaoCadastro; // cSit: "1" enabled
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;

    bool operator==(const TXMLCadastro &) const = default;
};

// City name by IBGE code and state; empty when none matches.
using CidadePorCodigo = std::function<QString(const QString &codigoIbge, const QString &uf)>;

// Text between the first "<sTag>" and the first "</sTag>" after it; empty unless both occur.
QString GetValueTag(const QString &sTag, const QString &sXML);
// Case-sensitive containment.
bool FindString(const QString &sSubString, const QString &sString);

// Character references of HTML and XML replaced by their characters ("&amp;", "&eacute;",
// "&#233;", "&#xE9;"). A reference that is unknown, malformed or out of the Unicode range stays
// as it is.
QString DecodificaEntidades(const QString &texto);

// Gateway exception texts carry one of these markers instead of a reply.
bool EhExcecaoGateway(const QString &xml);
// The exception text without its markers and separators, for MotivoRetorno.
QString TextoExcecaoGateway(const QString &xml);

// CEP with only its digits; with a hyphen before the sixth character when not empty.
QString SoDigitos(const QString &texto);
QString InsereHifenCep(const QString &cep);

// Fills every field of the record from a reply with one registration (cStat 111); XML is set to
// the reply. Cidade comes from xMun, or from the city of cMun when xMun is missing, empty or "-".
void PreencheCadastro(const QString &xml, TXMLCadastro &registro, const CidadePorCodigo &cidade);

// Result of a reply that is cut short or carries a registration without its situation.
constexpr int kRespostaIncompleta = -1;

// Result of a registration's situation (cSit), blanks around it ignored: "1" enabled (0), "0" not
// enabled (1); anything else is no answer (-1) and never blocks a customer.
int ResultadoDaSituacao(const QString& cSit);

// Why a reply cannot be read as a whole: it carries a DTD or entity declaration (whose entities
// this reading does not expand, and whose text could pass for the reply's own tags), its first
// element is not closed at its end (cut short), or a registration of a cStat 111 or 112 reply has
// no closing tag or no situation. Empty when the reply can be read. Such a reply is no answer
// and is never cached.
QString MotivoRespostaIlegivel(const QString& xml);

// Reply with several registrations of the CNPJ (cStat 112): walks its infCad blocks in order,
// writing each examined block into the record, and stops at the first enabled one or at the one
// carrying the customer's own registration (ieCliente, digits only). Returns the last examined
// block's ResultadoDaSituacao (0 when there was none), and kRespostaIncompleta when a block has
// no closing tag or no situation (a truncated reply never blocks a customer).
int AplicaVariasInscricoes(const QString &xml, const QString &ieCliente, TXMLCadastro &registro,
                           const CidadePorCodigo &cidade);
