/*
 * Builds the data module that every screen shares, plus the helpers for its connection. The
 * constructor picks a dialog-based interaction and an HTTP transport, then loads the grid texts
 * from the translation file in the executable's folder. Localizador splits that file into sections
 * and keeps the key/value map of one section. LeParametrosSessao reads the host's session rows and
 * then deletes them, producing the "NAME=value" text that valorParametro and its numeric variants
 * search. Database1AfterConnect runs the role, national-language and company statements on a
 * connection the module opened itself.
 */
#include "plugin/U_Datamodule_Library.h"

#include "platform/banco/Consulta.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoQt.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {
// Only % is a wildcard in LIKE, so the asterisks match themselves. The ORDER BY fixes the order of
// the lines that are produced.
const QString kSqlLeSessao = QStringLiteral(
    "SELECT NAME, C_VALUE FROM ZERIX.ZERIX_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE");
// Uses the same filter as the read, so the parameters are consumed: a later call finds none unless
// the host writes them again.
const QString kSqlApagaSessao = QStringLiteral("DELETE FROM ZERIX.ZERIX_SESSION WHERE NAME LIKE '*BDE*%'");
const QString kPrefixoSessao = QStringLiteral("*BDE*");
const QString kPapelAplicacao = QStringLiteral("ZERIX_USER");
} // namespace

TDataModule_Library::TDataModule_Library(QObject* dono, const QString& pastaExecutavel) : QObject(dono) {
    setObjectName(QStringLiteral("DataModule_Library"));
    // interacao starts at the owned default, so it is not null after construction. If a caller
    // points it elsewhere, interacaoPadrao_ still keeps the default alive.
    interacaoPadrao_ = std::make_unique<InteracaoQt>();
    interacao = interacaoPadrao_.get();
    transporteHttp_ = std::make_unique<TransporteCurl>();
    DataModuleCreate(pastaExecutavel);
}

void TDataModule_Library::DataModuleCreate(const QString& pastaExecutavel) {
    // With an empty folder nothing is loaded, cxLocalizer stays inactive and texto() returns every
    // fallback.
    if (pastaExecutavel.isEmpty())
        return;
    // The result is ignored: a missing file, or one without sections, leaves the grids with their
    // own texts. Index 1 asks for the second section.
    cxLocalizer.carrega(QDir(pastaExecutavel).filePath(QString::fromLatin1(Localizador::nomeArquivo)), 1);
}

QString TDataModule_Library::parametro(const QString& nome) const { return valorParametro(Params, nome); }

// Treats a "[name]" line as the start of a section and a "key=value" line as an entry of the
// current section. Keys are trimmed, but the value keeps everything after the first '=', spaces
// included. Lines before the first section are dropped, as are lines with no '=' or starting with
// '='. When a key repeats in a section, QMap::insert keeps the later value.
bool Localizador::carrega(const QString& caminho, int indiceIdioma) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bruto = arquivo.readAll();
    // Translation files are usually saved in the Windows code page; accept UTF-8 too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless decoding lets hasError() report any invalid UTF-8 sequence. In that case the whole
    // file is decoded again as Latin-1, so a single bad byte changes how every line is read.
    QString conteudo = utf8.decode(bruto);
    if (utf8.hasError())
        conteudo = QString::fromLatin1(bruto);

    QList<QPair<QString, QMap<QString, QString>>> secoes;
    // Splitting on LF leaves a CR at the end of CRLF lines; trimmed() removes it before the tests
    // below.
    for (QString linha : conteudo.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secoes.append({linha.mid(1, linha.size() - 2), {}});
            continue;
        }
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0 && !secoes.isEmpty())
            secoes.last().second.insert(linha.left(igual).trimmed(), linha.mid(igual + 1));
    }
    // A file without any section header changes nothing, so a localizer that was already active
    // keeps its earlier texts.
    if (secoes.isEmpty())
        return false;
    // Example: a file with [A] and [B] and index 1 selects [B]. With only [A], the index is
    // clamped to 0 and [A] is used.
    const auto& escolhida = secoes.at(std::min<qsizetype>(indiceIdioma, secoes.size() - 1));
    idioma_ = escolhida.first;
    textos_ = escolhida.second;
    ativo_ = true;
    return true;
}

QString Localizador::texto(const QString& chave, const QString& padrao) const {
    // Before a successful load, or for a key missing from the chosen section, the caller's
    // fallback is returned.
    return ativo_ ? textos_.value(chave, padrao) : padrao;
}

QString LeParametrosSessao(const BancoDados& Data_Base) {
    QString texto;
    {
        // The inner block ends the query's lifetime before the delete runs on the same connection.
        Consulta consulta(Data_Base, kSqlLeSessao);
        consulta.executa();
        while (consulta.proxima()) {
            QString nome = consulta.texto(QStringLiteral("NAME"));
            nome.remove(kPrefixoSessao);
            // Example: NAME "*BDE*USER" with C_VALUE "x" gives "USER=x\r\n". remove() strips every
            // occurrence of the prefix, not only the leading one.
            texto += nome + QLatin1Char('=') + consulta.texto(QStringLiteral("C_VALUE")) + QStringLiteral("\r\n");
        }
    }
    Consulta::executa(Data_Base, kSqlApagaSessao);
    return texto;
}

// Lines are matched case-insensitively against "name=" and the first match wins: "user" finds
// "USER=x" and returns "x". "USERNAME=y" does not match "USER", because the '=' is part of the
// prefix.
QString valorParametro(const QStringList& parametros, const QString& nome) {
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString& linha : parametros)
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            return linha.mid(prefixo.size());
    return {};
}

int parametroInteiro(const QStringList& parametros, const QString& nome, int padrao) {
    bool ok = false;
    // Surrounding spaces are trimmed first. A missing parameter yields an empty string, which
    // fails the conversion and returns padrao.
    const int valor = valorParametro(parametros, nome).trimmed().toInt(&ok);
    return ok ? valor : padrao;
}

double parametroNumero(const QStringList& parametros, const QString& nome, double padrao) {
    bool ok = false;
    const double valor = valorParametro(parametros, nome).trimmed().toDouble(&ok);
    return ok ? valor : padrao;
}

void SetEmpresa(const BancoDados& Data_Base, double empresa) {
    Consulta::executa(Data_Base, Data_Base.dialeto().chamaProcedimento(QStringLiteral("ZERIX.PKG_ZERIX.SET_EMPRESA"),
                                                                      QStringLiteral(":empresa")),
                      {{QStringLiteral(":empresa"), empresa}});
}

void Database1AfterConnect(const BancoDados& Data_Base, const QStringList& parametros, const QString& senhaPapel) {
    // The role is enabled only where the deployment set its password; PostgreSQL then checks the
    // login's membership, SQLite has no roles at all.
    const QString papel = Data_Base.dialeto().ativaPapel(kPapelAplicacao);
    // The role statement runs only when the dialect gives one and a password is configured; if
    // either is missing, the role step is skipped.
    if (!papel.isEmpty() && !senhaPapel.isEmpty())
        Consulta::executa(Data_Base, papel);
    Consulta::executa(Data_Base, Data_Base.dialeto().chamaProcedimento(QStringLiteral("ZERIX.SET_NLS_PARAMETERS")));
    // The company is 1 when "DEFAULT COMPANY" is missing or not numeric.
    SetEmpresa(Data_Base, parametroNumero(parametros, QStringLiteral("DEFAULT COMPANY"), 1));
}

// Empty when the variable is unset, which skips the role step in Database1AfterConnect.
QString senhaPapelConfigurada() { return qEnvironmentVariable("ZERIX_SENHA_PAPEL"); }
