/*
 * Builds the trip-monitoring window and routes the logic's memo output into it. The constructor
 * gives logica_ this object as its memo, then stacks the manifest panel, the progress memo and the
 * operations panel. Each button calls a MonitoramentoViagens member through a member pointer.
 * exibirLog keeps every line in linhas_ and also appends it, coloured, to the memo. The static
 * factories build a window for the console (panels hidden) or for one manifest (panels shown), and
 * pedeRomaneio asks for the manifest number.
 */
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>

using namespace zerix::monitoramento;

namespace {

// Preto, and any value outside the listed cases, falls through to black; Destaque follows the
// application palette's highlight colour.
QColor corDe(CorLog cor) {
    switch (cor) {
    case CorLog::Vermelho:
        return Qt::red;
    case CorLog::Verde:
        return Qt::darkGreen;
    case CorLog::Destaque:
        return QApplication::palette().color(QPalette::Highlight);
    case CorLog::Preto:
        break;
    }
    return Qt::black;
}

// Value labels start empty, in bold navy; FormShow fills them in.
QLabel *dado(QWidget *dono) {
    auto *rotulo = new QLabel(dono);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    rotulo->setStyleSheet(QStringLiteral("color: navy;"));
    return rotulo;
}

} // namespace

// logica_ receives *this as its memo, so every line the logic writes arrives through exibirLog
// below.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(BancoDados banco, TransporteHttp &http,
                                                                     Interacao &interacao, QWidget *dono)
    : TF_Single_Form5(dono), logica_(std::move(banco), http, *this, interacao), interacao_(interacao) {
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(QStringLiteral("Integração Monitoramento de Viagens"));
    setStyleSheet(QStringLiteral("TF_IntegracaoMonitoramentoViagens { background: white; }"));
    resize(720, 520);

    pnlRomaneio = montaPainelRomaneio();
    grpProgresso = new QGroupBox(QStringLiteral(" Progresso "), this);
    auto *layoutProgresso = new QVBoxLayout(grpProgresso);
    memoRetorno = new QTextEdit(grpProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layoutProgresso->addWidget(memoRetorno);
    pnlOperacoes = montaPainelOperacoes();

    layoutCliente()->addWidget(pnlRomaneio);
    // Stretch factor 1 gives the memo all spare height, while the two panels keep their natural
    // size.
    layoutCliente()->addWidget(grpProgresso, 1);
    layoutCliente()->addWidget(pnlOperacoes);
}

QWidget *TF_IntegracaoMonitoramentoViagens::montaPainelRomaneio() {
    auto *painel = new QWidget(this);
    auto *layout = new QHBoxLayout(painel);
    lblRomaneio = dado(painel);
    lblTransportador = dado(painel);
    lblPlaca = dado(painel);
    layout->addWidget(new QLabel(QStringLiteral("Romaneio:"), painel));
    layout->addWidget(lblRomaneio);
    layout->addWidget(new QLabel(QStringLiteral("Transportador:"), painel));
    layout->addWidget(lblTransportador);
    layout->addWidget(new QLabel(QStringLiteral("Placa:"), painel));
    layout->addWidget(lblPlaca);
    layout->addStretch();
    return painel;
}

QWidget *TF_IntegracaoMonitoramentoViagens::montaPainelOperacoes() {
    auto *painel = new QWidget(this);
    auto *layout = new QHBoxLayout(painel);
    auto *titulo = new QLabel(QStringLiteral("Operações"), painel);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    // Every button is built the same way. acao is a member pointer, and the click handler calls it
    // on logica_ and discards its bool result.
    auto botao = [&](QPushButton *&campo, const QString &nome, const QString &texto, bool visivel,
                     bool (MonitoramentoViagens::*acao)()) {
        campo = new QPushButton(texto, painel);
        campo->setObjectName(nome);
        campo->setVisible(visivel);
        layout->addWidget(campo);
        connect(campo, &QPushButton::clicked, this, [this, acao] { (logica_.*acao)(); });
    };
    botao(btn_Envia, QStringLiteral("btn_Envia"), QStringLiteral("Envia"), true,
          &MonitoramentoViagens::btn_EnviaClick);
    botao(btnCorrige, QStringLiteral("btnCorrige"), QStringLiteral("Resolve"), true,
          &MonitoramentoViagens::btnCorrigeClick);
    botao(btnCancela, QStringLiteral("btnCancela"), QStringLiteral("Cancela"), true,
          &MonitoramentoViagens::btnCancelaClick);
    // This and the three buttons after it start hidden; only the first three buttons are visible.
    botao(btnEnviaCarga, QStringLiteral("btnEnviaCarga"), QStringLiteral("Envia Carga"), false,
          &MonitoramentoViagens::btnEnviaCargaClick);
    botao(btnProcessaRetorno, QStringLiteral("btnProcessaRetorno"), QStringLiteral("Processa Retorno"), false,
          &MonitoramentoViagens::btnProcessaRetornoClick);
    botao(btnCancelaRota, QStringLiteral("btnCancelaRota"), QStringLiteral("Cancelar Rotas"), false,
          &MonitoramentoViagens::btnCancelaRotaClick);
    botao(btnEnviaPedidos, QStringLiteral("btnEnviaPedidos"), QStringLiteral("Envia Pedidos"), false,
          &MonitoramentoViagens::btnEnviaPedidosClick);
    layout->addStretch();
    return painel;
}

void TF_IntegracaoMonitoramentoViagens::FormShow() {
    logica_.FormShow();
    // The manifest number is held as a double and printed with no decimals: 4521.0 shows as
    // "4521".
    lblRomaneio->setText(QString::number(logica_.vSequencialRomaneio(), 'f', 0));
    // These labels are read after logica_.FormShow has run.
    lblTransportador->setText(logica_.textoTransportador());
    lblPlaca->setText(logica_.romaneio.placaVeiculo);
}

void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString &texto, CorLog cor) {
    linhas_.append({texto, cor});
    QTextCharFormat formato;
    formato.setForeground(corDe(cor));
    // Only black lines use normal weight; every coloured line is bold. Each entry is followed by a
    // blank line.
    formato.setFontWeight(cor == CorLog::Preto ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(memoRetorno->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(texto + QStringLiteral("\n\n"), formato);
    memoRetorno->setTextCursor(cursor);
    memoRetorno->ensureCursorVisible();
    // Called after every line, so interacao_ can process pending events while a long handler is
    // still writing.
    interacao_.processaEventos();
}

void TF_IntegracaoMonitoramentoViagens::mostraLog() {
    // Hidden first because exec shows the window again, modally. Without a display, nothing is
    // shown.
    hide();
    if (interacao_.temTela())
        exec();
}

AbreSessaoMonitoramento TF_IntegracaoMonitoramentoViagens::abridor(BancoDados banco, TransporteHttp &http,
                                                                   Interacao &interacao, QWidget *dono) {
    // banco is copied into the function, while http, interacao and dono are held by reference or
    // pointer, so they must outlive every session it opens.
    return [banco, &http, &interacao, dono](int empresa) -> std::unique_ptr<SessaoMonitoramento> {
        auto tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(banco, http, interacao, dono);
        tela->vCodigoEmpresa() = empresa;
        tela->pnlRomaneio->hide();
        tela->pnlOperacoes->hide();
        tela->FormShow();
        // Shown non-modally only when there is a display, so batch runs open no window.
        if (interacao.temTela())
            tela->show();
        return tela;
    };
}

std::unique_ptr<TF_IntegracaoMonitoramentoViagens>
TF_IntegracaoMonitoramentoViagens::paraRomaneio(BancoDados banco, TransporteHttp &http, Interacao &interacao,
                                                int empresa, double romaneio, QWidget *dono) {
    auto tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(std::move(banco), http, interacao, dono);
    tela->vCodigoEmpresa() = empresa;
    // Company, manifest and vForm are all set before FormShow, which puts the manifest number into
    // lblRomaneio.
    tela->vSequencialRomaneio() = romaneio;
    // Like the billing screen, the entry shows its manifest whatever the service.
    tela->logica().vForm = QStringLiteral("Faturamento");
    tela->pnlRomaneio->show();
    tela->pnlOperacoes->show();
    tela->FormShow();
    return tela;
}

// Loops until it gets a positive whole number or empty input. "  42 " gives 42; "0", "-3" or "abc"
// bring the warning and a new prompt; an empty entry returns none.
std::optional<qint64> TF_IntegracaoMonitoramentoViagens::pedeRomaneio(Interacao &interacao) {
    for (;;) {
        const QString digitado =
            interacao.textoDigitado(kTituloMonitoramentoViagem, QStringLiteral("Número do romaneio:")).trimmed();
        if (digitado.isEmpty())
            return std::nullopt;
        bool ok = false;
        const qint64 numero = digitado.toLongLong(&ok);
        if (ok && numero > 0)
            return numero;
        interacao.aviso(kAvisoNumeroRomaneio);
    }
}
