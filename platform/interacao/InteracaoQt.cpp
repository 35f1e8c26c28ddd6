/*
 * Shows the Interacao calls to a person through Qt: message boxes, a Yes/No box, a text box and
 * file dialogs, all parented to the active window, plus the desktop's open, the clipboard and
 * event processing. The file dialogs share ultimaPasta_, which each chosen file sets and which
 * becomes the start folder when the requested folder does not exist. Filters arrive in the pipe
 * form and are turned into Qt's form before each dialog. Free functions detect and load Qt's
 * Brazilian Portuguese texts for the standard dialogs.
 */
#include "platform/interacao/InteracaoQt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

namespace {
// Null when no window of the application is active, which leaves the boxes without a parent.
QWidget *janelaAtiva() {
    return QApplication::activeWindow();
}
} // namespace

void InteracaoQt::informacao(const QString &texto) {
    QMessageBox::information(janelaAtiva(), QStringLiteral("Informação"), texto);
}

void InteracaoQt::aviso(const QString &texto) {
    QMessageBox::warning(janelaAtiva(), QStringLiteral("Aviso"), texto);
}

void InteracaoQt::erro(const QString &texto) {
    QMessageBox::critical(janelaAtiva(), QStringLiteral("Erro"), texto);
}

// Sends the plain question through perguntaCom with a default appearance, so both kinds of
// question use one box.
bool InteracaoQt::pergunta(const QString& texto) { return perguntaCom(texto, {}); }

bool InteracaoQt::perguntaCom(const QString& texto, const AparenciaPergunta& aparencia) {
    const QString titulo = aparencia.titulo.isEmpty() ? QStringLiteral("Confirmação") : aparencia.titulo;
    QMessageBox caixa(aparencia.aviso ? QMessageBox::Warning : QMessageBox::Question, titulo, texto,
                      QMessageBox::NoButton, janelaAtiva());
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.exec();
    // Only a click on Sim gives true; any other way of leaving the box gives false.
    return caixa.clickedButton() == sim;
}

QString InteracaoQt::textoDigitado(const QString& titulo, const QString& rotulo) {
    bool ok = false;
    const QString texto = QInputDialog::getText(janelaAtiva(), titulo, rotulo, QLineEdit::Normal, {}, &ok);
    // A cancel and a text of only blanks both come back empty, so callers cannot tell them apart.
    return ok ? texto.trimmed() : QString();
}

QString InteracaoQt::filtroQt(const QString &filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    // Reads description and patterns in pairs; a trailing description with no pattern is dropped.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString descricao = partes[i];
        const QString padroes = partes[i + 1];
        // Keep the description and offer both letter cases of the pattern.
        const int parenteses = descricao.indexOf(QLatin1Char('('));
        // The parenthesised part is rebuilt below, so the old one is cut off.
        if (parenteses >= 0)
            descricao = descricao.left(parenteses).trimmed();
        QStringList lista = padroes.split(QLatin1Char(';'));
        // Adds the lower-case form of each pattern after the originals: "Excel (*.xlsx)|*.XLSX"
        // becomes "Excel (*.XLSX *.xlsx)".
        for (const QString &p : padroes.split(QLatin1Char(';')))
            if (!lista.contains(p.toLower()))
                lista.append(p.toLower());
        filtros.append(QStringLiteral("%1 (%2)").arg(descricao, lista.join(QLatin1Char(' '))));
    }
    return filtros.join(QStringLiteral(";;"));
}

QString InteracaoQt::arquivoParaSalvar(const DialogoArquivo &dialogo) {
    QFileDialog janela(janelaAtiva(), dialogo.titulo, pastaInicial(dialogo.pasta, ultimaPasta_),
                       filtroQt(dialogo.filtro));
    janela.setAcceptMode(QFileDialog::AcceptSave);
    janela.setOption(QFileDialog::DontConfirmOverwrite); // the plug-in asks its own question
    janela.setDefaultSuffix(dialogo.extensaoPadrao);
    if (!dialogo.nomeSugerido.isEmpty())
        janela.selectFile(dialogo.nomeSugerido);
    if (janela.exec() != QDialog::Accepted || janela.selectedFiles().isEmpty())
        return {};
    // The chosen file's folder becomes the start folder of the next dialog whenever the requested
    // folder is missing.
    lembraPasta(janela.selectedFiles().constFirst());
    return janela.selectedFiles().constFirst();
}

QString InteracaoQt::arquivoParaAbrir(const DialogoArquivo &dialogo) {
    const QString arquivo = QFileDialog::getOpenFileName(
        janelaAtiva(), dialogo.titulo, pastaInicial(dialogo.pasta, ultimaPasta_), filtroQt(dialogo.filtro));
    // On cancel the name is empty and the remembered folder stays as it was.
    lembraPasta(arquivo);
    return arquivo;
}

QString InteracaoQt::pastaInicial(const QString &pedida, const QString &ultima) {
    if (!pedida.trimmed().isEmpty() && QFileInfo(pedida).isDir())
        return pedida;
    return ultima;
}

void InteracaoQt::lembraPasta(const QString &arquivo) {
    if (!arquivo.isEmpty())
        ultimaPasta_ = QFileInfo(arquivo).absolutePath();
}

namespace {
// A text of Qt's file dialog: translated only when a translation of Qt's own texts is installed.
constexpr const char* kContextoSonda = "QFileDialog";
constexpr const char* kTextoSonda = "Look in:";
} // namespace

bool traducoesQtAtivas() {
    // A translator counts as active when the probe text from Qt's file dialog comes back different
    // from its English source.
    return QCoreApplication::translate(kContextoSonda, kTextoSonda) != QLatin1String(kTextoSonda);
}

bool garanteTraducoesQt() {
    if (!QCoreApplication::instance())
        return false;
    // Installs only when the probe is untranslated. Later calls find it translated once the loaded
    // file covers that text, so nothing more is installed.
    return traducoesQtAtivas() || instalaTraducoesQt();
}

bool instalaTraducoesQt() {
    // The application object owns the translator, so it lives as long as the application. It is
    // deleted here only when loading fails.
    auto *traducao = new QTranslator(QCoreApplication::instance());
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

bool InteracaoQt::abreNoSistema(const QString &caminho) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(caminho).absoluteFilePath()));
}

void InteracaoQt::copiaParaAreaTransferencia(const QString &texto) {
    QApplication::clipboard()->setText(texto);
}

void InteracaoQt::processaEventos() {
    QApplication::processEvents();
}
