/*
 * Builds the after-save question that lists the written files, each named relative to the first
 * file's folder. When the person answers Yes, Interacao opens that folder.
 */
#include "platform/interacao/ArquivosGravados.h"

#include "platform/interacao/Interacao.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString pastaDe(const QString& arquivo) {
    return QFileInfo(arquivo).absolutePath();
}

} // namespace

// Requires a non-empty list, which MostraArquivosGravados checks. With /a/x.xls and /b/y.xls the
// folder is /a, and the lines read x.xls and /b/y.xls in native separators.
QString TextoArquivosGravados(const QStringList& arquivos, const QString& abertura) {
    const QString pasta = pastaDe(arquivos.constFirst());
    QStringList nomes;
    for (const QString& arquivo : arquivos)
        nomes.append(pastaDe(arquivo) == pasta
                         ? QFileInfo(arquivo).fileName()
                         : QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()));
    const QString texto = QStringLiteral("%1 em %2:\n%3\n\nAbrir a pasta?")
                              .arg(arquivos.size() == 1 ? QStringLiteral("Arquivo gravado")
                                                        : QStringLiteral("Arquivos gravados"),
                                   QDir::toNativeSeparators(pasta), nomes.join(QLatin1Char('\n')));
    return abertura.isEmpty() ? texto : abertura + QStringLiteral("\n\n") + texto;
}

// Opens the first file's folder, the same folder that the text names.
void MostraArquivosGravados(Interacao& interacao, const QStringList& arquivos, const QString& abertura) {
    if (arquivos.isEmpty())
        return;
    if (interacao.pergunta(TextoArquivosGravados(arquivos, abertura)))
        interacao.abreNoSistema(pastaDe(arquivos.constFirst()));
}
