// Replies of the NF-e gateway's registration query: any bytes end in fields (possibly empty) and a
// result of 0, 1 or -1 from the several-registrations walk; never a crash, never a hang.
#include "registry/LeituraCadastro.h"

#include <cstdint>
#include <cstdlib>

namespace {

void exige(bool condicao) {
    if (!condicao)
        std::abort();
}

// A value read between a tag pair is part of the reply and holds no closing tag of its own.
void confereTag(const QString &tag, const QString &xml) {
    const QString valor = GetValueTag(tag, xml);
    exige(valor.size() <= xml.size());
    exige(valor.isEmpty() || xml.contains(valor));
    exige(!valor.contains(QStringLiteral("</") + tag + QLatin1Char('>')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const QString xml =
        QString::fromUtf8(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    for (const char *tag : {"cStat", "xMotivo", "infCad", "cSit", "xNome", "CEP", "xMun", "cMun"})
        confereTag(QString::fromLatin1(tag), xml);

    // Decoding only ever shortens the text or keeps it: every reference stands for one character.
    const QString decodificado = DecodificaEntidades(xml);
    exige(decodificado.size() <= xml.size());
    exige(!xml.contains(QLatin1Char('&')) ? decodificado == xml : true);

    const auto cidade = [&xml](const QString &codigo, const QString &) { return codigo + xml.left(16); };
    TXMLCadastro um;
    PreencheCadastro(xml, um, cidade);
    exige(um.XML == xml);
    for (const QChar c : um.CEP)
        exige(c >= QLatin1Char('0') && c <= QLatin1Char('9'));

    TXMLCadastro varios;
    const int resultado = AplicaVariasInscricoes(xml, QStringLiteral("123"), varios, cidade);
    exige(resultado == 0 || resultado == 1 || resultado == kRespostaIncompleta);
    // Blocked only on a registration whose situation is "0", blanks around it aside.
    if (resultado == 1)
        exige(varios.SituacaoCadastro == QLatin1String("0"));
    exige(ResultadoDaSituacao(um.SituacaoCadastro) != 1 || um.SituacaoCadastro == QLatin1String("0"));

    // A reply with a declaration is never read: its entities could stand for any situation.
    const QString ilegivel = MotivoRespostaIlegivel(xml);
    if (xml.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
        exige(!ilegivel.isEmpty());

    const QString motivo = TextoExcecaoGateway(xml);
    exige(!motivo.contains(QLatin1Char('|')) && !motivo.contains(QLatin1Char(';')));
    return 0;
}
