/*
 * Runs each outside reader as a child process, takes its standard output as one JSON object and
 * wraps it in the Livro and Aba views from the header. comAmostra adds the optional sample flag,
 * executa runs the command and parses the output, and livroDe splits the object into info and
 * sheets. Aba accessors read keys from the stored object on each call, so they do no parsing of
 * their own. Any timeout, crash, nonzero exit, non-object output or reader-reported "erro" becomes
 * a std::runtime_error.
 */
#include "tests/planilha/leitores.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace leitores {

namespace {

// 300,000 ms is five minutes for each reader run; if a run takes longer it counts as a failure and
// throws.
constexpr int kPrazoMs = 300000;

// Joins the build-time scripts directory with the file name, which must be Latin-1.
QString script(const char *nome) {
    return QStringLiteral(ZERIX_SCRIPTS_PLANILHA "/") + QString::fromLatin1(nome);
}

// Blocks until the child ends; a timeout, crash or nonzero exit code throws with the command line,
// Qt's error text and the child's stderr.
QJsonObject executa(const QString &programa, const QStringList &argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(kPrazoMs) || processo.exitStatus() != QProcess::NormalExit ||
        processo.exitCode() != 0) {
        throw std::runtime_error(QStringLiteral("%1 %2 falhou (%3): %4")
                                     .arg(programa, argumentos.join(u' '), processo.errorString(),
                                          QString::fromUtf8(processo.readAllStandardError()))
                                     .toStdString());
    }
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(processo.readAllStandardOutput(), &erro);
    // Only a top-level object passes; JSON that is valid but is an array is rejected as well.
    if (!documento.isObject())
        throw std::runtime_error("saída de " + programa.toStdString() +
                                 " não é JSON: " + erro.errorString().toStdString());
    return documento.object();
}

// Sheet order follows the JSON array, which nomes() and abas.at(i) rely on; a missing "info" or
// "abas" gives an empty object or no sheets.
Livro livroDe(const QJsonObject &json) {
    Livro livro;
    livro.info = json.value(QStringLiteral("info")).toObject();
    for (const QJsonValue &aba : json.value(QStringLiteral("abas")).toArray())
        livro.abas.append(Aba{aba.toObject()});
    return livro;
}

// A negative amostra (the default -1) adds nothing, so every row is listed; amostra 3 appends
// "--amostra", "3".
QStringList comAmostra(QStringList argumentos, int amostra) {
    if (amostra >= 0)
        argumentos << QStringLiteral("--amostra") << QString::number(amostra);
    return argumentos;
}

} // namespace

// Linear scan, first match wins; a cell lacking "l" or "c" reads those as 0.
QJsonObject Aba::celula(int linha, int coluna) const {
    for (const QJsonValue &valor : celulas()) {
        const QJsonObject c = valor.toObject();
        if (c.value(QStringLiteral("l")).toInt() == linha && c.value(QStringLiteral("c")).toInt() == coluna)
            return c;
    }
    return {};
}

// An absent "contagem" object or type key yields 0.
qint64 Aba::contagem(const QString &tipo) const {
    return json.value(QStringLiteral("contagem")).toObject().value(tipo).toInteger();
}

QStringList Livro::nomes() const {
    QStringList lista;
    for (const Aba &aba : abas)
        lista.append(aba.nome());
    return lista;
}

Livro leComXlrd(const QString &arquivo, int amostra) {
    return livroDe(
        executa(QStringLiteral(ZERIX_PYTHON3), comAmostra({script("ler_xls.py"), arquivo}, amostra)));
}

Livro leComFreexl(const QString &arquivo, int amostra) {
    return livroDe(executa(QStringLiteral(ZERIX_LEITOR_FREEXL), comAmostra({arquivo}, amostra)));
}

Livro leComOpenpyxl(const QString &arquivo, int amostra) {
    return livroDe(
        executa(QStringLiteral(ZERIX_PYTHON3), comAmostra({script("ler_xlsx.py"), arquivo}, amostra)));
}

QJsonObject verificaExtsst(const QString &arquivo) {
    return executa(QStringLiteral(ZERIX_PYTHON3), {script("verifica_extsst.py"), arquivo});
}

bool libreOfficeDisponivel() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// A single process reads every file, and its output is keyed by the exact path strings passed in;
// the first file that is missing or reports "erro" throws and the rest are dropped.
std::map<QString, Livro> leComLibreOffice(const QStringList &arquivos) {
    const QJsonObject todos =
        executa(QStringLiteral(ZERIX_PYTHON3), QStringList{script("ler_libreoffice.py")} + arquivos);
    std::map<QString, Livro> livros;
    for (const QString &arquivo : arquivos) {
        const QJsonObject json = todos.value(arquivo).toObject();
        if (json.contains(QStringLiteral("erro")) || json.isEmpty())
            throw std::runtime_error("LibreOffice não abriu " + arquivo.toStdString());
        livros[arquivo] = livroDe(json);
    }
    return livros;
}

QJsonObject leCsvComLibreOffice(const QString &arquivo, int amostra) {
    // Unlike comAmostra, the sample count is always passed, negative or not.
    const QJsonObject json =
        executa(QStringLiteral(ZERIX_PYTHON3),
                {script("ler_libreoffice.py"), QStringLiteral("--csv"), QString::number(amostra), arquivo});
    if (json.contains(QStringLiteral("erro")))
        throw std::runtime_error("LibreOffice não abriu " + arquivo.toStdString());
    return json;
}

} // namespace leitores
