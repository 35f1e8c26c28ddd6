/*
 * Reads back, with outside programs, the files the grid writes. lePlanilha runs a reader script
 * (path ZERIX_LEITOR_PLANILHA) under the first python3 that can import xlrd and openpyxl. The
 * script prints one JSON object holding the sheet name, rows of typed cells and column widths, and
 * lePlanilha turns it into a PlanilhaLida. textoDoPdf returns the text pdftotext lays out. Both go
 * through executa, which throws std::runtime_error with the command line and its standard error
 * when the program fails.
 */
#include "tests/base_form/LeitorPlanilha.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <stdexcept>

namespace {

// The system's python carries the Debian reader packages; a python of its own on the PATH may not.
QString pythonComLeitores() {
    // The probe runs only on the first call. The static keeps its result, an empty one included,
    // so a machine without the readers throws on every later call without probing again.
    static const QString escolhido = [] {
        // The absolute system path is tried before whatever python3 the PATH finds first; each
        // probe may wait up to 30 seconds.
        for (const QString& candidato : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess teste;
            teste.start(candidato, {QStringLiteral("-c"), QStringLiteral("import xlrd, openpyxl")});
            if (teste.waitForFinished(30000) && teste.exitStatus() == QProcess::NormalExit && teste.exitCode() == 0)
                return candidato;
        }
        return QString();
    }();
    if (escolhido.isEmpty())
        throw std::runtime_error("python3 com xlrd e openpyxl não encontrado (scripts/dependencias.sh instala)");
    return escolhido;
}

QByteArray executa(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    // A start failure, a timeout after 120 seconds, a crash and a non-zero exit all throw, with
    // stderr appended to the command line.
    if (!processo.waitForFinished(120000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error((programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                                  QString::fromUtf8(processo.readAllStandardError()))
                                     .toStdString());
    return processo.readAllStandardOutput();
}

} // namespace

PlanilhaLida lePlanilha(const QString& caminho) {
    const QByteArray saida = executa(pythonComLeitores(), {QStringLiteral(ZERIX_LEITOR_PLANILHA), caminho});
    // Output that is not a JSON object yields an empty object, so a malformed answer gives an
    // empty PlanilhaLida instead of an error.
    const QJsonObject raiz = QJsonDocument::fromJson(saida).object();
    PlanilhaLida planilha;
    planilha.aba = raiz.value(QStringLiteral("aba")).toString();
    for (const QJsonValue& linha : raiz.value(QStringLiteral("linhas")).toArray()) {
        QList<CelulaLida> celulas;
        for (const QJsonValue& c : linha.toArray()) {
            const QJsonObject o = c.toObject();
            // Missing keys come out as an empty tipo or formato, a null valor and negrito false.
            celulas.append({o.value(QStringLiteral("tipo")).toString(), o.value(QStringLiteral("valor")).toVariant(),
                            o.value(QStringLiteral("formato")).toString(), o.value(QStringLiteral("negrito")).toBool()});
        }
        planilha.linhas.append(celulas);
    }
    for (const QJsonValue& largura : raiz.value(QStringLiteral("larguras")).toArray())
        planilha.larguras.append(largura.toDouble());
    return planilha;
}

QString textoDoPdf(const QString& caminho) {
    // The "-" output path makes pdftotext write to standard output, which executa returns.
    return QString::fromUtf8(executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")}));
}
