/*
 * Creates the plug-in's shared forms and data module and runs their life cycle for the host.
 * IniciaBiblioteca builds a hidden owner window and the shared objects. BibliotecaDBSync attaches
 * the host session (connection, interaction, parameters) and installs the exception handlers.
 * BibliotecaAbreConsole shows the routing console modeless, or runs it modally, as a batch when
 * the session carries arguments. BibliotecaLibExit and DestroiAplicacaoPlugin release the objects.
 * sessaoHost, set during sync, is where a modal run writes its batch result.
 */
#include "plugin/Biblioteca.h"

#include "console/LoteConsole.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "lookup/C_PesquisaGlobal.h"
#include "platform/interacao/Interacao.h"
#include "platform/interacao/InteracaoQt.h"
#include "plugin/ManipuladorExcecao.h"
#include "plugin/U_Datamodule_Library.h"
#include "plugin/U_Erro.h"
#include "plugin/U_Rotinas.h"
#include "platform/grade/GradeDados.h"
#include "platform/Erro.h"

#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QWidget>

QWidget* AplicacaoPlugin = nullptr;
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;
TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao = nullptr;

namespace {
// Set by BibliotecaDBSync and cleared by BibliotecaLibExit; a batch result is written through it.
ZerixSessao* sessaoHost = nullptr;

const QString kAvisoRelogio = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
// 3 * 60 * 60 * 1000 = 10,800,000 ms, checked inclusively on both sides.
constexpr qint64 kLimiteRelogioMs = 3LL * 60 * 60 * 1000; // 0.125 day

// A repeated call keeps the existing window; WA_DontShowOnScreen keeps it off screen while it
// parents every form.
void criaAplicacao() {
    if (AplicacaoPlugin)
        return;
    AplicacaoPlugin = new QWidget(nullptr, Qt::Window);
    AplicacaoPlugin->setObjectName(QStringLiteral("AplicacaoPlugin"));
    AplicacaoPlugin->setAttribute(Qt::WA_DontShowOnScreen);
}

// The global is nulled before the delete, so code that checks it during the destructor, such as
// the exception handler testing F_Erro, sees null.
template <typename T> void libera(T*& referencia) {
    T* objeto = referencia;
    referencia = nullptr;
    delete objeto;
}

QStringList argumentosLote(const ZerixSessao* sessao) {
    QStringList argumentos;
    // A null session or an argc of 0 gives an empty list, which mostraModal takes as interactive
    // mode.
    for (int i = 0; sessao && i < sessao->argc; ++i)
        argumentos.append(QString::fromUtf8(sessao->argv[i]));
    return argumentos;
}

// A non-empty list implies sessaoHost is non-null, because argumentosLote returns nothing for a
// null session.
void mostraModal(TF_IntegracaoPedidosRoteirizacao* console, Interacao& interacao) {
    const QStringList lote = argumentosLote(sessaoHost);
    if (!lote.isEmpty()) {
        // An exception that escapes the action is a failure of the batch, whatever it returned.
        sessaoHost->resultadoLote = 1;
        sessaoHost->resultadoLote = ExecutaComandoLote(*console, lote, interacao);
        return;
    }
    console->exec();
}
} // namespace

bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local) {
    // The difference is positive when the server is ahead. With the server 10,800,001 ms ahead,
    // the result is false; with exactly 10,800,000 ms, it is true.
    const qint64 diferenca = local.msecsTo(servidor);
    return diferenca <= kLimiteRelogioMs && diferenca >= -kLimiteRelogioMs;
}

void IniciaBiblioteca(const QString& pastaExecutavel) {
    criaAplicacao();
    F_PesquisaGlobal = new TF_PesquisaGlobal(AplicacaoPlugin);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(AplicacaoPlugin);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(AplicacaoPlugin);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(AplicacaoPlugin);
    F_Erro = new TF_Erro(AplicacaoPlugin);
    DataModule_Library = new TDataModule_Library(AplicacaoPlugin, pastaExecutavel);
    // The grids' own texts come from the translation file when there is one.
    GradeDados::defineProvedorTextosPadrao([](const QString& chave, const QString& padrao) {
        // The global is read at each call, so after LibExit the grids fall back to their default
        // texts.
        return DataModule_Library ? DataModule_Library->cxLocalizer.texto(chave, padrao) : padrao;
    });
    // Dates the library turns into text or reads from text are dd/mm/yyyy, whatever the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void BibliotecaDBSync(ZerixSessao* sessao) {
    criaAplicacao();
    // The standard dialogs (file dialogs, buttons) speak Portuguese whatever host loaded us.
    garanteTraducoesQt();
    sessaoHost = sessao;
    // The handler reaches the dialog only through its reference, which LibExit clears first.
    instalaManipuladorExcecao([](const std::exception& excecao) {
        if (F_Erro)
            F_Erro->Translate(nullptr, excecao);
        else
            qWarning("%s", qUtf8Printable(mensagemDe(excecao)));
    },
    [](const std::exception& falha) {
        if (DataModule_Library && DataModule_Library->interacao)
            DataModule_Library->interacao->erro(mensagemDe(falha));
    });
    if (!DataModule_Library)
        return; // after LibExit there is nothing left to attach
    TDataModule_Library& modulo = *DataModule_Library;
    // The module is emptied first, so a null or mismatched session leaves it disconnected instead
    // of keeping an earlier connection.
    modulo.Database1 = BancoDados();
    if (!sessao || sessao->versao != ZERIX_SESSAO_VERSAO)
        return;
    const BancoDados hospedeiro(QString::fromUtf8(sessao->conexao), Dialeto(static_cast<TipoBanco>(sessao->tipoBanco)));
    // A null interaction keeps the module's current one.
    if (sessao->interacao)
        modulo.interacao = static_cast<Interacao*>(sessao->interacao);
    const QString parametros = LeParametrosSessao(hospedeiro);
    // Parameters arrive as CRLF-separated lines with empty lines dropped; LANGUAGE defaults to 1
    // when absent.
    modulo.Params = parametros.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    modulo.Database1 = hospedeiro;
    modulo.siLangDispatcher_Main.idiomaAtivo = parametroInteiro(modulo.Params, QStringLiteral("LANGUAGE"), 1);
    F_Erro->conecta(modulo.Database1, modulo.interacao);
}

void BibliotecaAbreConsole(bool modal) {
    // Without a data module, after LibExit or before start, no console is opened.
    if (!DataModule_Library)
        return;
    TDataModule_Library& modulo = *DataModule_Library;
    auto* console = new TF_IntegracaoPedidosRoteirizacao(AplicacaoPlugin, modulo);
    F_IntegracaoPedidosRoteirizacao = console;
    if (!modal) {
        // A modeless console stays owned by AplicacaoPlugin until DestroiAplicacaoPlugin.
        console->show();
        return;
    }
    // The QPointer turns null if the console is destroyed during the run, so the delete at the end
    // then deletes nothing.
    QPointer<TF_IntegracaoPedidosRoteirizacao> guarda(console);
    protegido([&] {
        // Requires an interaction to have been attached during sync.
        Interacao& interacao = *modulo.interacao;
        if (!relogiosCompativeis(DataHoraServidor(modulo.Database1), QDateTime::currentDateTime())) {
            interacao.aviso(kAvisoRelogio);
            if (sessaoHost)
                sessaoHost->resultadoLote = 1;
            return;
        }
        mostraModal(console, interacao);
    });
    // The global is cleared only while it still names this console, so a console opened meanwhile
    // keeps its reference.
    if (F_IntegracaoPedidosRoteirizacao == console)
        F_IntegracaoPedidosRoteirizacao = nullptr;
    delete guarda.data();
}

void BibliotecaLibExit() {
    // The handlers go first, so no error report is routed to forms that are being deleted.
    removeManipuladorExcecao();
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_PesquisaGlobal5Report);
    libera(F_Erro);
    libera(DataModule_Library);
    sessaoHost = nullptr;
}

void DestroiAplicacaoPlugin() {
    // The console pointer is only cleared here, because the console is a child of AplicacaoPlugin
    // and is deleted with it.
    F_IntegracaoPedidosRoteirizacao = nullptr;
    libera(AplicacaoPlugin);
}
