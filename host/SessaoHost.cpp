/*
 * Runs one command of the dynamically loaded library against the host database. The host options
 * are read from the command, the database is opened, the company is set, and the session
 * parameters are written. An interaction is then chosen: a Qt window for commands a person uses,
 * or a scripted one for batch runs. After ZerixSessao is filled in, the library's DBSync, its
 * entry point and LibExit are called in that order. The exit code is the library's resultadoLote,
 * or 1 when a batch run showed an error but the library reported 0.
 */
#include "host/SessaoHost.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/InteracaoQt.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/zerix_plugin.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <dlfcn.h>
#include <memory>

namespace {

// %1 becomes the dialect's name for the permission routine. The query counts the company rows for
// which that routine returns 1.
const QString kSqlEmpresaPermitida = QStringLiteral(
    "SELECT COUNT(*) AS QUANTIDADE FROM ZERIX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND %1(CODIGO_EMPRESA) = 1");

// One row per session parameter; gravaParametrosSessao fills the three columns.
const QString kSqlGravaSessao = QStringLiteral(
    "INSERT INTO ZERIX.ZERIX_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)");

using FuncaoDBSync = void (*)(void *, ZerixSessao *, void *);
using FuncaoAbre = void (*)(void *, bool);
using FuncaoLibExit = void (*)();

// The loaded library and its exports; unloaded when it goes out of scope.
class Biblioteca {
public:
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here instead of
    // in the middle of a call. RTLD_LOCAL keeps the library's symbols away from libraries loaded
    // later.
    Biblioteca() {
        const QByteArray caminho = QFile::encodeName(caminhoBiblioteca());
        alca_ = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!alca_)
            throw Erro(QStringLiteral("Não foi possível carregar a biblioteca %1: %2")
                           .arg(QString::fromLocal8Bit(caminho), QString::fromLocal8Bit(dlerror())));
        // Each of the three exports is required: simbolo throws when one is absent.
        dbSync = reinterpret_cast<FuncaoDBSync>(simbolo("DBSync"));
        abreConsole = reinterpret_cast<FuncaoAbre>(simbolo("Ex_F_IntegracaoPedidosRoteirizacao"));
        libExit = reinterpret_cast<FuncaoLibExit>(simbolo("LibExit"));
    }
    ~Biblioteca() { dlclose(alca_); }
    // Copying is deleted because two copies would each dlclose the same handle.
    Biblioteca(const Biblioteca &) = delete;
    Biblioteca &operator=(const Biblioteca &) = delete;

    FuncaoDBSync dbSync = nullptr;
    FuncaoAbre abreConsole = nullptr;
    FuncaoLibExit libExit = nullptr;

private:
    void *simbolo(const char *nome) {
        void *endereco = dlsym(alca_, nome);
        if (!endereco)
            throw Erro(QStringLiteral("A biblioteca não exporta %1.").arg(QString::fromLatin1(nome)));
        return endereco;
    }
    void *alca_ = nullptr;
};

struct OpcoesSessao {
    int empresa = 1;
    bool sim = false;
    bool modal = true;
    bool json = false; // stdout carries only JSON: the messages go to the error output
};

// The console opened on a company it does not list would show an empty company field.
void exigeEmpresaPermitida(const BancoDados &banco, int empresa) {
    Consulta consulta(
        banco, kSqlEmpresaPermitida.arg(banco.dialeto().rotina(QStringLiteral("ZERIX.PERMISSAO_EMPRESA"))));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa).executa();
    // An empty result and a count of 0 are both rejected.
    if (!consulta.proxima() || qRound(consulta.numero(QStringLiteral("QUANTIDADE"))) == 0)
        throw Erro(
            QStringLiteral("A empresa %1 não existe ou o usuário não tem permissão para ela.").arg(empresa));
}

// Host options inside the command; they stay in the command for the library to see as well.
OpcoesSessao leOpcoesSessao(const QStringList &comando) {
    OpcoesSessao opcoes;
    // Only the first element names the command; the options follow it.
    const bool console = comando.value(0) == QLatin1String("console");
    for (int i = 1; i < comando.size(); ++i) {
        const QString &argumento = comando[i];
        if (argumento == QLatin1String("--empresa")) {
            bool ok = false;
            // QStringList::value returns an empty string past the end, so a trailing --empresa
            // fails toInt. That case, like zero or a negative code, exits with code 2.
            opcoes.empresa = comando.value(++i).toInt(&ok);
            if (!ok || opcoes.empresa <= 0) {
                QTextStream(stderr) << "--empresa espera o código de uma empresa.\n";
                std::exit(2);
            }
        } else if (argumento == QLatin1String("--sim")) {
            opcoes.sim = true;
        } else if (!console && argumento == QLatin1String("--json")) {
            opcoes.json = true;
        } else if (console && argumento == QLatin1String("--nao-modal")) {
            opcoes.modal = false;
        } else if (console) {
            QTextStream(stderr)
                << QStringLiteral("Opção desconhecida de console: %1\nUse zerix --help.\n").arg(argumento);
            std::exit(2);
        }
    }
    return opcoes;
}

} // namespace

QString caminhoBiblioteca() {
    // A non-empty ZERIX_PLUGIN overrides the default path next to the executable.
    const QString configurado = qEnvironmentVariable("ZERIX_PLUGIN");
    if (!configurado.isEmpty())
        return configurado;
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("libintegracao_roteirizacao.so"));
}

void gravaParametrosSessao(const BancoDados &banco, const QList<QPair<QString, QString>> &parametros) {
    // Names get the "*BDE*" prefix and N_VALUE counts from 1 in list order. For example, the first
    // pair ("SERVER NAME", x) is stored as "*BDE*SERVER NAME", x, 1.
    int ordem = 0;
    for (const auto &[nome, valor] : parametros)
        Consulta::executa(banco, kSqlGravaSessao,
                          {{QStringLiteral(":NAME"), QStringLiteral("*BDE*") + nome},
                           {QStringLiteral(":C_VALUE"), valor},
                           {QStringLiteral(":N_VALUE"), ++ordem}});
}

int executaNaBiblioteca(const EnderecoBase &endereco, qint64 desvioRelogio, const QStringList &comando) {
    const OpcoesSessao opcoes = leOpcoesSessao(comando);
    auto base = BaseHost::abre(endereco);
    // The clock skew is set before any query runs on this connection.
    base->defineDesvioRelogio(desvioRelogio);
    const BancoDados &banco = base->banco();

    // The company is set through the dialect's procedure-call syntax before the session rows are
    // written and before the permission check.
    Consulta::executa(banco,
                      banco.dialeto().chamaProcedimento(QStringLiteral("ZERIX.PKG_ZERIX.SET_EMPRESA"),
                                                        QStringLiteral(":empresa")),
                      {{QStringLiteral(":empresa"), opcoes.empresa}});
    gravaParametrosSessao(
        banco, {{QStringLiteral("SERVER NAME"), endereco.descricao()},
                {QStringLiteral("USER NAME"), qEnvironmentVariable("USER", QStringLiteral("zerix"))},
                {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
                {QStringLiteral("DEFAULT COMPANY"), QString::number(opcoes.empresa)},
                {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")}});

    const bool console = comando.value(0) == QLatin1String("console");
    // Commands for a person at the screen: the console, and the trip-monitoring screen of the
    // "Monitoramento de Viagem" entry (which the library opens as a command of its own).
    const bool pessoa = console || comando.value(0) == QLatin1String("monitoramento");
    // Only the console checks that the company is permitted.
    if (console)
        exigeEmpresaPermitida(banco, opcoes.empresa);
    std::unique_ptr<Interacao> interacao;
    InteracaoRoteirizada *lote = nullptr;
    if (pessoa) {
        interacao = std::make_unique<InteracaoQt>();
    } else {
        // Every ERRO: line goes to the error output; with --json the others too (stdout holds only JSON).
        auto roteirizada = std::make_unique<InteracaoRoteirizada>(opcoes.json ? stderr : stdout, stderr);
        // With --sim, questions in a batch run get the default answer set here.
        roteirizada->defineRespostaPadrao(opcoes.sim);
        // lote is a non-owning view of the interaction and stays valid while interacao lives.
        lote = roteirizada.get();
        interacao = std::move(roteirizada);
    }

    QList<QByteArray> textos;
    std::vector<const char *> argv;
    // The console gets no arguments. Other commands get the whole command, with its name first.
    // textos keeps alive the UTF-8 bytes that argv points to.
    if (!console)
        for (const QString &argumento : comando) {
            textos.append(argumento.toUtf8());
            argv.push_back(textos.last().constData());
        }
    // conexao and pasta must outlive the library calls, because sessao holds only pointers into
    // them.
    const QByteArray conexao = banco.nomeConexao().toUtf8();
    const QByteArray pasta = QCoreApplication::applicationDirPath().toUtf8();
    ZerixSessao sessao{ZERIX_SESSAO_VERSAO,
                       conexao.constData(),
                       static_cast<int>(banco.dialeto().tipo()),
                       interacao.get(),
                       pasta.constData(),
                       static_cast<int>(argv.size()),
                       argv.data(),
                       0};

    // The library is loaded only after the database session is ready. A load failure throws after
    // the session rows have been written.
    Biblioteca biblioteca;
    biblioteca.dbSync(nullptr, &sessao, nullptr);
    biblioteca.abreConsole(nullptr, opcoes.modal);
    // The modeless entry returns with its window still open, and the event loop keeps it running
    // until the window closes.
    if (console && !opcoes.modal)
        QApplication::exec(); // the modeless console lives until its window is closed
    biblioteca.libExit();
    // An action that showed an error did not do what it was asked.
    if (lote && lote->houveErro() && sessao.resultadoLote == 0)
        return 1;
    return sessao.resultadoLote;
}
