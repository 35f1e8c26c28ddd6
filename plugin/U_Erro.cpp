/*
 * Implements the error dialog that the installed exception handler calls. Translate takes an
 * exception's raw text and either asks the database for the user's wording and shows it, or, for
 * an online-accounting error, records the inconsistencies, shows them in
 * TF_ProcessarContabilizacaoInconsistencia and clears them. conecta supplies the session used by
 * every query and the Interacao used for output. With no Interacao the dialog runs modally; an
 * Interacao without a screen receives the text through erro() instead. The raw text is kept in
 * sMensagemTecnica for the copy action of the context menu.
 */
#include "plugin/U_Erro.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {
// The routine name is filled in per dialect, while the message is a bound parameter, so quotes
// inside it need no escaping.
const QString kSqlMensagemErro = QStringLiteral("SELECT %1(:1) MENSAGEM FROM DUAL");
const QString kProcGravaInconsistencia = QStringLiteral("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia");
const QString kProcZeraInconsistencia = QStringLiteral("ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia");
// Deletes every row of the table; there is no filter.
const QString kSqlApagaInconsistencias = QStringLiteral("DELETE FROM ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO");

// Errors raised by the database's online accounting carry this mark somewhere in their text.
const QString kMarcaContabilizacao = QStringLiteral("CTB_ONLINE");

const QColor kAzulFundo(0xDA, 0xE6, 0xF5);
} // namespace

TF_Erro::TF_Erro(QWidget* dono) : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    resize(460, 220);

    auto* icone = new QLabel(this);
    icone->setObjectName(QStringLiteral("Image1"));
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The custom policy replaces the editor's own menu with PopupMenu1, which the lambda below
    // opens at the clicked point.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette transparente = Memo1->palette();
    transparente.setColor(QPalette::Base, Qt::transparent);
    Memo1->setPalette(transparente); // the background picture shows through

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copiar = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"), this, &TF_Erro::Copiarinformaestcnicas1Click);
    copiar->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    QAction* fechar = PopupMenu1->addAction(QStringLiteral("Fechar"), this, &TF_Erro::SpeedButton1Click);
    fechar->setObjectName(QStringLiteral("Fechar1"));
    fechar->setShortcut(QKeySequence(Qt::Key_Return));
    addAction(fechar); // Enter closes the dialog without opening the menu
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu1->exec(Memo1->mapToGlobal(ponto)); });

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // As the default button, OK also answers Enter, which closes the dialog the same way as the
    // Fechar action.
    SpeedButton1->setDefault(true);
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    auto* conteudo = new QHBoxLayout;
    conteudo->addWidget(icone);
    conteudo->addWidget(Memo1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->addLayout(conteudo, 1);
    layout->addLayout(botoes);

    // The default display runs the window modally when there is no Interacao or when it has a
    // screen. With a screenless Interacao nothing is shown, but contabilizacaoOnline still clears
    // the rows afterwards.
    exibicaoInconsistencias_ = [this](TF_ProcessarContabilizacaoInconsistencia& janela) {
        if (!interacao_ || interacao_->temTela())
            janela.exec();
    };
}

void TF_Erro::paintEvent(QPaintEvent* evento) {
    // Background: white fading into light blue at the bottom, with a thin frame (no border).
    QPainter pintor(this);
    // Vertical gradient: white over the top 65% of the height, then fading into light blue at the
    // bottom edge.
    QLinearGradient gradiente(rect().topLeft(), rect().bottomLeft());
    gradiente.setColorAt(0.0, Qt::white);
    gradiente.setColorAt(0.65, Qt::white);
    gradiente.setColorAt(1.0, kAzulFundo);
    pintor.fillRect(rect(), gradiente);
    pintor.setPen(QColor(0x80, 0x80, 0x80));
    // The rectangle is shrunk by one pixel because drawRect with a pen covers one pixel past the
    // right and bottom edges; this keeps the frame inside the widget.
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
    QDialog::paintEvent(evento);
}

void TF_Erro::conecta(const BancoDados& banco, Interacao* interacao) {
    banco_ = banco;
    interacao_ = interacao;
}

void TF_Erro::defineExibicaoInconsistencias(ExibicaoInconsistencias exibicao) { exibicaoInconsistencias_ = std::move(exibicao); }

QString TF_Erro::mensagemUsuario(const BancoDados& banco, const QString& mensagemBruta) {
    Consulta consulta(banco, kSqlMensagemErro.arg(banco.dialeto().rotina(QStringLiteral("zerix.pkg_erro.mensagem_erro"))));
    consulta.vincula(QStringLiteral(":1"), mensagemBruta).executa();
    // When the routine returns no row, the raw message is also the user's text.
    return consulta.proxima() ? consulta.texto(QStringLiteral("MENSAGEM")) : mensagemBruta;
}

QString TF_Erro::textoInformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica) {
    const QString texto = QStringLiteral("****** Mensagem Exibida ******\n") + mensagemExibida +
                          QStringLiteral("\n\n****** Mensagem Técnica ******\n") + mensagemTecnica;
    QString crlf = texto;
    // CRLF pairs are first reduced to LF so the second replace cannot double them: "a\r\nb"
    // becomes "a\nb" and then "a\r\nb", never "a\r\r\nb".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf;
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& excecao) {
    const QString bruta = mensagemDe(excecao);
    // The mark may appear anywhere in the text. These errors never set sMensagemTecnica and never
    // open this dialog.
    if (bruta.contains(kMarcaContabilizacao)) {
        contabilizacaoOnline();
        return;
    }
    // mostra blocks until the dialog closes, or hands the text to a screenless Interacao.
    sMensagemTecnica = bruta;
    mostra(mensagemUsuario(banco_, bruta));
}

void TF_Erro::contabilizacaoOnline() {
    // Recording runs outside the try: if it throws, nothing is shown and nothing is cleared.
    Consulta::executa(banco_, banco_.dialeto().chamaProcedimento(kProcGravaInconsistencia));
    // The recorded inconsistencies are cleared whether or not the window could show them; a
    // failure of the window still leaves the handler afterwards.
    std::exception_ptr falhaJanela;
    try {
        mostraInconsistencias();
    } catch (...) {
        falhaJanela = std::current_exception();
    }
    zeraInconsistencias();
    if (falhaJanela)
        std::rethrow_exception(falhaJanela);
}

void TF_Erro::mostraInconsistencias() {
    // An Interacao is needed here because the inconsistencies window takes it by reference.
    if (!interacao_)
        throw Erro(QStringLiteral("Tela de erros sem conexão com a sessão."));
    auto janela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(nullptr, banco_, *interacao_);
    janela->abreLista();
    // An empty list shows nothing; the caller clears the rows in any case.
    if (janela->quantidade() > 0 && exibicaoInconsistencias_)
        exibicaoInconsistencias_(*janela);
}

void TF_Erro::zeraInconsistencias() {
    // Calls the clearing procedure and then deletes every recorded row directly.
    Consulta::executa(banco_, banco_.dialeto().chamaProcedimento(kProcZeraInconsistencia));
    Consulta::executa(banco_, kSqlApagaInconsistencias);
}

void TF_Erro::mostra(const QString& mensagem) {
    Memo1->setPlainText(mensagem);
    // Memo1 is filled in both cases. With a screenless Interacao the text goes to erro() and the
    // modal dialog never opens.
    if (interacao_ && !interacao_->temTela()) {
        interacao_->erro(mensagem);
        return;
    }
    exec();
}

// Shared by the OK button and the Fechar action, which Enter also triggers.
void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click() {
    // Pairs the text shown in Memo1 (the translated message) with the raw one. Without an
    // Interacao nothing is copied.
    const QString texto = textoInformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica);
    if (interacao_)
        interacao_->copiaParaAreaTransferencia(texto);
}
