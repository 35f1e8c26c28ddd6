#include "plugin/U_Erro.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSqlMensagemErro = QStringLiteral("SELECT %1(:1) MENSAGEM FROM DUAL");
}

TF_Erro::TF_Erro(QWidget* dono) : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setStyleSheet(QStringLiteral("TF_Erro { background: white; border: 1px solid #808080; }"));
    resize(460, 220);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"), this, &TF_Erro::Copiarinformaestcnicas1Click);
    QAction* fechar = PopupMenu1->addAction(QStringLiteral("Fechar"), this, &TF_Erro::SpeedButton1Click);
    fechar->setShortcut(QKeySequence(Qt::Key_Return));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu1->exec(Memo1->mapToGlobal(ponto)); });

    auto* SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(botoes);
}

void TF_Erro::conecta(const BancoDados& banco, Interacao* interacao) {
    banco_ = banco;
    interacao_ = interacao;
}

QString TF_Erro::mensagemUsuario(const BancoDados& banco, const QString& mensagemBruta) {
    Consulta consulta(banco, kSqlMensagemErro.arg(banco.dialeto().rotina(QStringLiteral("zerix.pkg_erro.mensagem_erro"))));
    consulta.vincula(QStringLiteral(":1"), mensagemBruta).executa();
    return consulta.proxima() ? consulta.texto(QStringLiteral("MENSAGEM")) : mensagemBruta;
}

QString TF_Erro::textoInformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica) {
    const QString texto = QStringLiteral("****** Mensagem Exibida ******\n") + mensagemExibida +
                          QStringLiteral("\n\n****** Mensagem Técnica ******\n") + mensagemTecnica;
    QString crlf = texto;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf;
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& excecao) {
    const QString bruta = mensagemDe(excecao);
    sMensagemTecnica = bruta;
    mostra(mensagemUsuario(banco_, bruta));
}

void TF_Erro::mostra(const QString& mensagem) {
    Memo1->setPlainText(mensagem);
    if (interacao_ && !interacao_->temTela()) {
        interacao_->erro(mensagem);
        return;
    }
    exec();
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click() {
    const QString texto = textoInformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica);
    if (interacao_)
        interacao_->copiaParaAreaTransferencia(texto);
}
