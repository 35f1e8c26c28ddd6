// zerix: the stand-in host. Owns the database session and the host's schema, loads the
// routing-integration library and calls its three exports, and runs the console's actions
// headless for scripts and tests.
#include "host/BaseHost.h"
#include "host/DadosDemo.h"
#include "host/SessaoHost.h"
#include "host/servicos/Simulador.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/saida/Saida.h"

#include "platform/interacao/InteracaoQt.h"
#include "platform/interacao/PastaExecucao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <map>

namespace {

// The top-level usage. It is printed on its own for --help or -h before any command, and after the
// reason on every usage error from usoIncorreto, which then exits with 2.
const char* const kUso =
    R"(Uso: zerix [--base PASTA | --pg "CONEXAO"] [--desvio-relogio SEGUNDOS] COMANDO [opções]

Base:
  --base PASTA              base SQLite (uma pasta com um arquivo por esquema); padrão: $ZERIX_BASE ou ./demo
  --pg "CONEXAO"            base PostgreSQL, texto de conexão libpq ("host=... port=... dbname=... user=...")
                            ou URI postgresql://; a senha pode vir de PGPASSWORD ou ~/.pgpass
  --desvio-relogio SEGUNDOS adianta (ou atrasa, se negativo) o relógio do servidor

Comandos do Zerix:
  init [--demo]             cria o esquema numa base vazia (--demo: com dados de demonstração)
  sql [--json] "COMANDO"    executa um comando SQL na sessão e mostra as linhas
  sql -f ARQUIVO            executa um script numa única transação
  console [--empresa N] [--nao-modal]
                            abre a Integração Roteirização (comando padrão)
  monitoramento [--empresa N] [--romaneio N]
                            Monitoramento de Viagem: abre a Integração Monitoramento de Viagens do
                            romaneio (pedido na tela quando não informado) com as operações
                            Envia, Resolve e Cancela
  servicos [--porta N] [--latencia MS] [--falha REGRA]... [--semente N] [--estado ARQUIVO]
                            simula em 127.0.0.1 os serviços externos (gateway NF-e, Visilog,
                            monitoramento) com os dados da base, guardando o que recebe entre
                            execuções e injetando falhas a pedido; SIGTERM ou Ctrl-C encerra

Ações da Integração Roteirização (sem janela; mensagens em linhas INFO:, AVISO:, PERGUNTA: na saída
padrão e ERRO: na saída de erros; PERÍODO é --de DD/MM/AAAA --ate DD/MM/AAAA ou --dias N, os últimos
N dias até hoje):
  pedidos [--empresa N] PERÍODO [--lista pendentes|enviados|inconsistentes] [--json]
                            lista os pedidos como o console depois de "Localizar"
  gerar [--empresa N] PERÍODO [--lista pendentes|enviados] (--pedidos N,N,... | --todos) [--sim]
                            marca os pedidos e gera a remessa; nos pendentes, antes, a consulta
                            SEFAZ dos clientes (uma linha "SEFAZ: pedido;cliente;situação;bloqueado"
                            por pedido e uma "SEFAZ-RESUMO:" com as contagens)
  carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,... | --todos) [--sim]
  carga veiculos [--empresa N] (--veiculos N,... | --todos) [--sim]
  carga clientes [--empresa N] PERÍODO
                            carga inicial de produtos, veículos ou clientes
  retorno [--empresa N] [--arquivo ARQUIVO] [PERÍODO] [--sim]
                            processa o retorno do roteirizador
  roteirizados [--empresa N] PERÍODO [--json]
  desfazer [--empresa N] --retorno ID [--sim]
  romaneios [--empresa N] --retorno ID [--json]
  crossdocking marcar|desmarcar [--empresa N] --romaneio N
  viagem envia|resolve|cancela [--empresa N] --romaneio N [--sim]
                            envia, resolve ou cancela a viagem do romaneio no monitoramento
                            (cada linha do progresso sai como LOG:)
  --sim                     responde Sim às perguntas (sem ela: Não)
  COMANDO --help            o uso, as opções e a saída de um comando

Saída: 0 a ação terminou e fez o que foi pedido, 1 falhou, 2 uso incorreto.
)";

// --- Help of each command (zerix COMANDO --help): its usage line, as the command prints it on a
// wrong command line, then what it does, its options and its output.

const char* const kAjudaPeriodo =
    "  --de DD/MM/AAAA, --ate DD/MM/AAAA  período (o início não pode ser posterior ao fim)\n"
    "  --dias N                  em vez de --de e --ate: os últimos N dias até hoje (a data do servidor)\n";
// Fragments shared by several commands' help. Each one ends in a newline, so mostraAjuda can print
// the parts one after another.
const char *const kAjudaEmpresa =
    "  --empresa N               empresa (padrão: 1); o usuário precisa de permissão nela\n";
const char *const kAjudaSim = "  --sim                     responde Sim às perguntas (sem ela: Não)\n";
// Closing text for commands without --json; kAjudaSaidaJson takes its place when the entry's json
// flag is set.
const char* const kAjudaSaida =
    "\nSaída: mensagens em linhas INFO:, AVISO:, PERGUNTA: na saída padrão e ERRO: na saída de erros.\n"
    "Código de saída: 0 a ação terminou e fez o que foi pedido, 1 falhou, 2 uso incorreto.\n";
// Commands that print a list as JSON keep stdout for the JSON alone.
const char* const kAjudaSaidaJson =
    "\nSaída: mensagens em linhas INFO:, AVISO:, PERGUNTA: na saída padrão e ERRO: na saída de erros\n"
    "(com --json, todas na saída de erros).\n"
    "Código de saída: 0 a ação terminou e fez o que foi pedido, 1 falhou, 2 uso incorreto.\n";

// One command's help. uso is also the line confereEmpresa prints on a bad --empresa, and descricao
// follows it. The partes are printed as they are, each already carrying its indentation and
// newline.
struct AjudaComando {
    const char *uso;
    const char *descricao;
    QStringList partes; // options, in the order of the usage line
    // Only chooses which closing text mostraAjuda appends; each command parses its own --json.
    bool json = false;  // takes --json
};

// Built on first use and kept for the process. Keys are command names as typed, so "carga" covers
// all three of its forms. "servicos" has no entry, because its help comes from the simulator.
const std::map<QString, AjudaComando> &ajudas() {
    static const std::map<QString, AjudaComando> tabela{
        {QStringLiteral("init"),
         {"Uso: zerix init [--demo]",
          "Cria o esquema numa base vazia.",
          {QStringLiteral("  --demo                    inclui os dados de demonstração\n")}}},
        {QStringLiteral("sql"),
         {"Uso: zerix sql [--json] \"COMANDO\" | zerix sql -f ARQUIVO",
          "Executa um comando SQL na sessão e mostra as linhas (ou quantas foram afetadas); com -f, um "
          "script numa única "
          "transação.",
          {QStringLiteral("  --json                    as linhas como um vetor JSON de objetos\n"),
           QStringLiteral("  -f ARQUIVO                script SQL em UTF-8\n")},
          true}},
        {QStringLiteral("console"),
         {"Uso: zerix console [--empresa N] [--nao-modal]",
          "Abre a Integração Roteirização na tela.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral(
               "  --nao-modal               a janela não é modal; o comando termina quando ela fecha\n")}}},
        {QStringLiteral("pedidos"),
         {"Uso: zerix pedidos [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--lista "
          "pendentes|enviados|inconsistentes] "
          "[--json]",
          "Lista os pedidos como o console depois de \"Localizar\": as colunas visíveis da grade com os "
          "títulos e o rodapé; "
          "com --json, um vetor de objetos com todas as colunas da consulta.",
          {QString::fromUtf8(kAjudaEmpresa), QString::fromUtf8(kAjudaPeriodo),
           QStringLiteral("  --lista LISTA             pendentes (padrão), enviados ou inconsistentes\n"),
           QStringLiteral("  --json                    saída em JSON\n")},
          true}},
        {QStringLiteral("gerar"),
         {"Uso: zerix gerar [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--lista "
          "pendentes|enviados] "
          "(--pedidos N,N,... | --todos) [--sim]",
          "Marca os pedidos e gera a remessa como \"Gerar\" do console. Nos pendentes, antes, a consulta "
          "SEFAZ "
          "dos clientes: uma linha SEFAZ: pedido;cliente;situação;bloqueado por pedido consultado e uma "
          "SEFAZ-RESUMO: com os pedidos verificados, os bloqueados (fora da remessa) e os não consultados. "
          "Cada "
          "arquivo gravado sai numa linha ARQUIVO: e a quantidade numa ARQUIVOS:; o envio ao monitoramento "
          "(Ravex 2.0) termina com RESUMO: e os pedidos enviados. Com --todos e a lista vazia: AVISO: e "
          "código 0.",
          {QString::fromUtf8(kAjudaEmpresa), QString::fromUtf8(kAjudaPeriodo),
           QStringLiteral("  --lista LISTA             pendentes (padrão) ou enviados\n"),
           QStringLiteral("  --pedidos N,N,...         os pedidos a marcar\n"),
           QStringLiteral("  --todos                   marca todos os pedidos da lista\n"),
           QString::fromUtf8(kAjudaSim)}}},
        {QStringLiteral("carga"),
         {"Uso: zerix carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,... | --todos) [--sim]\n"
          "       zerix carga veiculos [--empresa N] (--veiculos N,... | --todos) [--sim]\n"
          "       zerix carga clientes [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N)",
          "Carga inicial de produtos, veículos ou clientes para o roteirizador. Cada arquivo gravado sai "
          "numa linha "
          "ARQUIVO:.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --grupos FAMILIA:GRUPO,... os grupos de produtos a marcar\n"),
           QStringLiteral("  --veiculos N,...          os veículos a marcar\n"),
           QStringLiteral("  --todos                   marca todas as linhas da lista\n"),
           QString::fromUtf8(kAjudaPeriodo), QString::fromUtf8(kAjudaSim)}}},
        {QStringLiteral("retorno"),
         {"Uso: zerix retorno [--empresa N] [--arquivo ARQUIVO] [--de DD/MM/AAAA --ate DD/MM/AAAA | --dias "
          "N] "
          "[--sim]",
          "Processa o retorno do roteirizador (o arquivo, para PathFind e Roadnet). Layout 2 (Visilog): "
          "sem arquivo, pede ao serviço Visilog as rotas do período (--de/--ate ou --dias); a resposta \"[]\" "
          "(nenhuma rota ativa) é o aviso \"Não foi Encontrada rotas Ativas nesse Período!\" e sai com 0. "
          "Layout 4 (Ravex): sem arquivo nem período, pede ao Ravex as rotas planejadas desde a última "
          "execução (um dia a partir dela), cada linha do progresso sai como LOG: e a última linha, RESUMO:, "
          "diz as rotas, os pedidos e os romaneios feitos e os pedidos recusados. Linhas RETORNO: com o "
          "código do retorno criado, RESUMO: com as rotas, os pedidos e os romaneios gravados "
          "e INCONSISTENCIA: pedido;placa;motivo para cada pedido recusado.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --arquivo ARQUIVO         o arquivo de retorno\n"),
           QString::fromUtf8(kAjudaPeriodo), QString::fromUtf8(kAjudaSim)}}},
        {QStringLiteral("roteirizados"),
         {"Uso: zerix roteirizados [--empresa N] (--de DD/MM/AAAA --ate DD/MM/AAAA | --dias N) [--json]",
          "Lista os retornos importados no período, como a aba \"Roteirizados\".",
          {QString::fromUtf8(kAjudaEmpresa), QString::fromUtf8(kAjudaPeriodo),
           QStringLiteral("  --json                    saída em JSON\n")},
          true}},
        {QStringLiteral("desfazer"),
         {"Uso: zerix desfazer [--empresa N] --retorno ID [--sim]",
          "Desfaz um retorno importado.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --retorno ID              o código do retorno\n"),
           QString::fromUtf8(kAjudaSim)}}},
        {QStringLiteral("romaneios"),
         {"Uso: zerix romaneios [--empresa N] --retorno ID [--json]",
          "Mostra os romaneios de um retorno e os pedidos de cada um; com --json, um vetor de objetos, um "
          "por pedido, "
          "com as colunas do seu romaneio.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --retorno ID              o código do retorno\n"),
           QStringLiteral("  --json                    saída em JSON\n")},
          true}},
        {QStringLiteral("crossdocking"),
         {"Uso: zerix crossdocking marcar|desmarcar [--empresa N] --romaneio N",
          "Marca ou desmarca o cross docking de um romaneio.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --romaneio N              o número do romaneio\n")}}},
        {QStringLiteral("viagem"),
         {"Uso: zerix viagem envia|resolve|cancela [--empresa N] --romaneio N [--sim]",
          "Executa a operação de viagem do romaneio como os botões Envia, Resolve e Cancela da Integração "
          "Monitoramento de Viagens, pelo serviço de monitoramento da empresa (LAYOUT_INTEGRACAO). Cada "
          "linha "
          "do progresso sai numa linha LOG:; cancela pergunta \"Atenção! Confirma o cancelamento?!\" "
          "(PERGUNTA:, respondida Sim só com --sim). Sai com 1 quando uma chamada falhou.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --romaneio N              o número do romaneio\n"),
           QString::fromUtf8(kAjudaSim)}}},
        {QStringLiteral("monitoramento"),
         {"Uso: zerix monitoramento [--empresa N] [--romaneio N]",
          "Monitoramento de Viagem: abre na tela a Integração Monitoramento de Viagens do romaneio, com o "
          "romaneio e as operações Envia, Resolve e Cancela. Sem --romaneio, o número é pedido na tela.",
          {QString::fromUtf8(kAjudaEmpresa),
           QStringLiteral("  --romaneio N              o número do romaneio\n")}}},
    };
    return tabela;
}

// Looks only past the command name, so "zerix pedidos --help" matches. A --help placed before the
// command never gets here, because leOpcoes answers it with the full usage first.
bool pedeAjuda(const QStringList &comando) {
    return comando.mid(1).contains(QStringLiteral("--help")) || comando.mid(1).contains(QStringLiteral("-h"));
}

// The command's help on the standard output, exit code 0; an unknown command is wrong usage.
[[noreturn]] void mostraAjuda(const QString &nome) {
    // An unknown name only reaches this point through --help, e.g. "zerix xyz --help"; without
    // --help, the name goes on to the library.
    const auto ajuda = ajudas().find(nome);
    if (ajuda == ajudas().end()) {
        QTextStream(stderr) << QStringLiteral("Comando desconhecido: %1\nUse zerix --help.\n").arg(nome);
        std::exit(2);
    }
    QTextStream saida(stdout);
    saida << QString::fromUtf8(ajuda->second.uso) << "\n\n"
          << QString::fromUtf8(ajuda->second.descricao) << "\n\nOpções:\n";
    for (const QString &parte : ajuda->second.partes)
        saida << parte;
    // Commands whose json flag is set get the note that all messages move to the error output.
    saida << QString::fromUtf8(ajuda->second.json ? kAjudaSaidaJson : kAjudaSaida);
    saida.flush();
    std::exit(0);
}

// The offscreen platform of the batch commands cannot size windows and says so for every window
// shown; a successful run writes nothing to the error output.
QtMessageHandler manipuladorAnterior = nullptr;

// Drops only the messages that contain "propagateSizeHints" and passes everything else on to the
// handler that was installed before this one.
void filtraMensagensQt(QtMsgType tipo, const QMessageLogContext &contexto, const QString &mensagem) {
    if (mensagem.contains(QLatin1String("propagateSizeHints")))
        return;
    if (manipuladorAnterior)
        manipuladorAnterior(tipo, contexto, mensagem);
}

// The parsed command line: where the base is, the clock shift, and the command with its own
// arguments, which the command functions read.
struct Opcoes {
    EnderecoBase endereco;
    qint64 desvioRelogio = 0;
    // The first element is always the command name, because leOpcoes prepends "console" when none
    // is given.
    QStringList comando; // name and its own options
};

// Prints the reason, a blank line and the full usage to the error output, then ends the process
// with code 2. It never returns, so callers need no value after it.
[[noreturn]] void usoIncorreto(const QString &motivo) {
    QTextStream erro(stderr);
    erro << motivo << "\n\n" << kUso;
    erro.flush();
    std::exit(2);
}

// Reads only the global options that come before the command. The first argument that is not one
// of them ends the loop, and everything from there on, that argument included, becomes the
// command.
Opcoes leOpcoes(const QStringList &argumentos) {
    Opcoes opcoes;
    // The default folder is $ZERIX_BASE when set, otherwise "demo" relative to the working folder;
    // --base replaces it.
    opcoes.endereco.pastaSqlite = qEnvironmentVariable("ZERIX_BASE", QStringLiteral("demo"));
    bool base = false;
    int i = 1;
    // Takes the next argument as this option's value by advancing the loop index. At the end of
    // the list it is wrong usage, e.g. "zerix --base".
    auto valor = [&](const QString &nome) {
        if (i + 1 >= argumentos.size())
            usoIncorreto(QStringLiteral("Falta o valor de %1.").arg(nome));
        return argumentos[++i];
    };
    // i starts at 1 to skip the program name. After the loop, i points at the first command
    // argument or past the end.
    for (; i < argumentos.size(); ++i) {
        const QString &argumento = argumentos[i];
        if (argumento == QLatin1String("--help") || argumento == QLatin1String("-h")) {
            QTextStream(stdout) << kUso;
            std::exit(0);
        } else if (argumento == QLatin1String("--base")) {
            opcoes.endereco.pastaSqlite = valor(argumento);
            base = true;
        } else if (argumento == QLatin1String("--pg")) {
            opcoes.endereco.conexaoPostgres = valor(argumento);
            // Text made only of spaces also counts as empty, so --pg " " is wrong usage.
            if (opcoes.endereco.conexaoPostgres.trimmed().isEmpty())
                usoIncorreto(QStringLiteral("--pg espera um texto de conexão PostgreSQL."));
        } else if (argumento == QLatin1String("--desvio-relogio")) {
            bool ok = false;
            // A hundred years either way: beyond that the server date has no text (files "Pedido-.txt").
            constexpr qint64 kDesvioMaximo = 36500LL * 24 * 60 * 60;
            // The limit is 36500 days of 86400 seconds, which is 3,153,600,000 s, too large for a
            // 32-bit int, hence the 64-bit constant. Non-numbers and values beyond the limit are
            // wrong usage.
            opcoes.desvioRelogio = valor(argumento).toLongLong(&ok);
            if (!ok || opcoes.desvioRelogio < -kDesvioMaximo || opcoes.desvioRelogio > kDesvioMaximo)
                usoIncorreto(QStringLiteral("--desvio-relogio espera um número de segundos entre %1 e %2.")
                                 .arg(-kDesvioMaximo)
                                 .arg(kDesvioMaximo));
        } else if (argumento.startsWith(QLatin1String("--"))) {
            // Options of the default command, the console; anything else names no option at all.
            static const QStringList opcoesConsole{QStringLiteral("--empresa"), QStringLiteral("--nao-modal"),
                                                   QStringLiteral("--sim")};
            // A console option given before any command name stops the loop at that option, so
            // "zerix --empresa 2" leaves comando as "--empresa 2" and "console" is prepended
            // below. Any other unknown "--" option is rejected.
            if (!opcoesConsole.contains(argumento))
                usoIncorreto(QStringLiteral("Opção desconhecida: %1").arg(argumento));
            break;
        } else {
            // The first plain word is the command name.
            break;
        }
    }
    // Tests the explicit flag rather than the folder, so a default coming from ZERIX_BASE never
    // conflicts with --pg.
    if (base && opcoes.endereco.postgres())
        usoIncorreto(QStringLiteral("Use --base ou --pg, não os dois."));
    opcoes.comando = argumentos.mid(i);
    // Also covers no arguments at all: "zerix" alone runs "console".
    if (opcoes.comando.isEmpty() || opcoes.comando.first().startsWith(QLatin1String("--")))
        opcoes.comando.prepend(QStringLiteral("console"));
    return opcoes;
}

// --empresa takes a company's code in every command: anything else is wrong usage, answered with
// the command's usage line before the base is opened.
void confereEmpresa(const Opcoes& opcoes) {
    // Only commands with a help entry are checked, because their usage line is printed with the
    // error; unknown names pass untouched.
    const QString& nome = opcoes.comando.first();
    const auto ajuda = ajudas().find(nome);
    if (ajuda == ajudas().end())
        return;
    const QStringList resto = opcoes.comando.mid(1);
    // Every --empresa is checked, not only the first.
    for (int i = 0; i < resto.size(); ++i) {
        if (resto[i] != QLatin1String("--empresa"))
            continue;
        bool ok = false;
        // value(i + 1) gives an empty string when --empresa is the last argument, which fails the
        // number test and is reported like any non-number.
        const QString valor = resto.value(i + 1);
        // Accepts only positive whole numbers: "3" passes, while "0", "-1", "x" or a missing value
        // stop the process with code 2.
        if (valor.toInt(&ok) > 0 && ok)
            continue;
        // Unlike usoIncorreto, this prints the command's own usage line instead of the whole
        // usage.
        QTextStream erro(stderr);
        erro << QStringLiteral("--empresa espera o código de uma empresa (um número maior que zero): %1\n")
                    .arg(valor)
             << QString::fromUtf8(ajuda->second.uso) << '\n';
        erro.flush();
        std::exit(2);
    }
}

// The console's own options are checked before anything needs a window, so that a mistyped
// option gets the usage text even where there is no display.
void confereOpcoesConsole(const Opcoes& opcoes) {
    // Any argument other than --empresa N, --nao-modal and --sim is wrong usage; --empresa takes
    // the following argument as its value.
    const QStringList resto = opcoes.comando.mid(1);
    for (int i = 0; i < resto.size(); ++i) {
        const QString& argumento = resto[i];
        if (argumento == QLatin1String("--empresa")) {
            bool ok = false;
            // value(++i) steps over the value and gives an empty string past the end, so a
            // trailing --empresa fails.
            if (resto.value(++i).toInt(&ok) <= 0 || !ok)
                usoIncorreto(QStringLiteral("--empresa espera o código de uma empresa."));
        } else if (argumento != QLatin1String("--nao-modal") && argumento != QLatin1String("--sim")) {
            usoIncorreto(QStringLiteral("Opção desconhecida de console: %1").arg(argumento));
        }
    }
}

// The same for the "Monitoramento de Viagem" entry.
void confereOpcoesMonitoramento(const Opcoes& opcoes) {
    // Only --empresa and --romaneio are allowed here, each followed by a positive number read as
    // 64-bit; nothing else is accepted, not even --sim.
    const QStringList resto = opcoes.comando.mid(1);
    for (int i = 0; i < resto.size(); ++i) {
        const QString& argumento = resto[i];
        if (argumento == QLatin1String("--empresa") || argumento == QLatin1String("--romaneio")) {
            bool ok = false;
            if (resto.value(++i).toLongLong(&ok) <= 0 || !ok)
                usoIncorreto(QStringLiteral("%1 espera um número maior que zero.").arg(argumento));
        } else {
            usoIncorreto(QStringLiteral("Opção desconhecida de monitoramento: %1").arg(argumento));
        }
    }
}

// Where no platform was chosen and no display is reachable, a window cannot open: Qt would abort.
bool semTela() {
    // True only when all three are unset or empty. Setting QT_QPA_PLATFORM to anything, offscreen
    // included, counts as having a screen.
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Options are checked before the base is created, so a wrong option leaves nothing on disk.
int comandoInit(const Opcoes& opcoes) {
    const QStringList resto = opcoes.comando.mid(1);
    const bool demo = resto.contains(QStringLiteral("--demo"));
    for (const QString &argumento : resto)
        if (argumento != QLatin1String("--demo"))
            usoIncorreto(QStringLiteral("Opção desconhecida de init: %1").arg(argumento));
    auto base = BaseHost::cria(opcoes.endereco);
    // Demo data goes into the base that was just created.
    if (demo)
        criaDadosDemo(base->banco());
    QTextStream(stdout) << QStringLiteral("Base criada em %1%2.\n")
                               .arg(opcoes.endereco.descricao(),
                                    demo ? QStringLiteral(" com dados de demonstração") : QString());
    return 0;
}

int comandoSql(const Opcoes &opcoes) {
    QStringList resto = opcoes.comando.mid(1);
    // removeAll strips every --json wherever it appears, so it may come before or after the SQL
    // text.
    const bool json = resto.removeAll(QStringLiteral("--json")) > 0;
    auto base = BaseHost::abre(opcoes.endereco);
    // The clock shift is set on the session before any statement runs.
    base->defineDesvioRelogio(opcoes.desvioRelogio);
    // Only the exact form "-f FILE" runs a script; with -f, --json is accepted and ignored.
    if (resto.size() == 2 && resto[0] == QLatin1String("-f")) {
        QFile arquivo(resto[1]);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(resto[1]));
        base->executaScript(QString::fromUtf8(arquivo.readAll()));
        return 0;
    }
    // Any other count is wrong usage, e.g. no statement, or two arguments not given as -f FILE.
    if (resto.size() != 1)
        usoIncorreto(QStringLiteral("sql espera um comando entre aspas ou -f ARQUIVO."));
    Consulta consulta(base->banco(), resto[0]);
    consulta.executa();
    const TabelaSaida tabela = leTabela(consulta);
    // JSON goes through puts, which adds the final newline. A statement with columns prints an
    // aligned table, and one without columns prints the affected-row count.
    if (json)
        std::puts(tabelaJson(tabela).c_str());
    else if (!tabela.colunas.isEmpty())
        QTextStream(stdout) << tabelaAlinhada(tabela);
    else
        QTextStream(stdout) << QStringLiteral("%1 linha(s) afetada(s).\n").arg(consulta.linhasAfetadas());
    return 0;
}

// The simulator's own reader parses the options and also reports --help. A parse failure prints
// its reason and the simulator's usage and returns 2; help returns 0 without opening anything.
int comandoServicos(const Opcoes& opcoes) {
    OpcoesSimulador simulador;
    bool ajuda = false;
    QString motivo;
    if (!leOpcoesSimulador(opcoes.comando.mid(1), simulador, ajuda, motivo)) {
        QTextStream(stderr) << motivo << "\n\n" << kUsoSimulador;
        return 2;
    }
    if (ajuda) {
        QTextStream(stdout) << kUsoSimulador;
        return 0;
    }
    return executaSimulador(opcoes.endereco, simulador);
}

// Any user of the machine can read a process's command line (ps): once read, the password of a
// --pg text is overwritten there (the whole text when it cannot be read or the password is not
// written literally). Without a password in the text libpq takes it from PGPASSWORD or
// ~/.pgpass, which others cannot see.
void escondeSenhaDaLinhaDeComando(int argc, char *argv[], const EnderecoBase &endereco) {
    // The text to overwrite: the password as written, in the same local encoding argv uses.
    QByteArray alvo;
    try {
        // An empty password means there is no literal password, so nothing is touched. A throw
        // leaves alvo empty, which makes the code below mask the whole --pg value.
        alvo = endereco.senhaPostgres().toLocal8Bit();
        if (alvo.isEmpty())
            return;
    } catch (const std::exception &) {
        // unreadable text: hidden whole below
    }
    // Works on the raw argv, which the process listing shows, and handles every --pg, not only the
    // one that took effect.
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--pg") != 0)
            continue;
        char *valor = argv[i + 1];
        bool achou = false;
        // Masks each occurrence in place with the same number of '*', so the text keeps its
        // length; the search resumes after the masked part.
        for (char *p = alvo.isEmpty() ? nullptr : std::strstr(valor, alvo.constData()); p;
             p = std::strstr(p + alvo.size(), alvo.constData())) {
            std::memset(p, '*', static_cast<size_t>(alvo.size()));
            achou = true;
        }
        // With no match, because the text could not be read or the password was not written
        // literally, the whole value is masked.
        if (!achou)
            std::memset(valor, '*', std::strlen(valor));
    }
}

// A path whose bytes are not text in the system's encoding (a file name written by another
// system) cannot travel as a QString. Such an argument that names an existing file becomes a link
// to it, under a readable version of its name, in a folder of this run.
QString argumentoComoTexto(const char *bytes, std::unique_ptr<QTemporaryDir> &ligacoes) {
    const QByteArray original(bytes);
    const QString texto = QString::fromLocal8Bit(original);
    struct stat info {};
    // Returns the text unchanged when the bytes survive a round trip through the local encoding,
    // or when nothing exists at that path. lstat counts a dangling link as existing.
    if (texto.toLocal8Bit() == original || ::lstat(bytes, &info) != 0)
        return texto;
    // The temporary folder is made at the first such argument and shared by later ones. main keeps
    // it until exit, and QTemporaryDir then removes it along with the links.
    if (!ligacoes)
        ligacoes = std::make_unique<QTemporaryDir>();
    // If no folder could be made, the decoded text is used as it is.
    if (!ligacoes->isValid())
        return texto;
    // Relative paths are made absolute, so the link reaches the same file from inside the
    // temporary folder.
    const QByteArray absoluto =
        original.startsWith('/') ? original : QDir::currentPath().toLocal8Bit() + '/' + original;
    // Only the last component of the decoded text names the link, inside the temporary folder.
    const QString ligacao = ligacoes->filePath(QFileInfo(texto).fileName());
    // If the link cannot be made, the decoded text is returned instead.
    if (::symlink(absoluto.constData(), QFile::encodeName(ligacao).constData()) != 0)
        return texto;
    return ligacao;
}

} // namespace

// Order matters. Arguments are decoded and parsed first and the password is hidden right after.
// Help and option checks run before QApplication, so they work without a display, and only then is
// the command dispatched.
int main(int argc, char* argv[]) {
    // Must outlive the command, because arguments may point into this folder.
    std::unique_ptr<QTemporaryDir> ligacoes;
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos.append(argumentoComoTexto(argv[i], ligacoes));
    const Opcoes opcoes = leOpcoes(argumentos);
    // Only --pg can carry a password, so runs on a SQLite base leave argv as it is.
    if (opcoes.endereco.postgres())
        escondeSenhaDaLinhaDeComando(argc, argv, opcoes.endereco);
    // Every branch below depends on this name, which is "console" when no command was given.
    const QString nome = opcoes.comando.first();
    // The simulator answers --help with its own options.
    if (pedeAjuda(opcoes.comando) && nome != QLatin1String("servicos"))
        mostraAjuda(nome);
    // The console is left out here because confereOpcoesConsole checks its --empresa, answering
    // with the full usage.
    if (nome != QLatin1String("console"))
        confereEmpresa(opcoes);
    // Commands that open a window for a person.
    const bool pessoa = nome == QLatin1String("console") || nome == QLatin1String("monitoramento");
    if (pessoa) {
        if (nome == QLatin1String("console"))
            confereOpcoesConsole(opcoes);
        else
            confereOpcoesMonitoramento(opcoes);
        // Checked after the options, so a mistyped option still gets the usage text instead of
        // this error.
        if (semTela()) {
            QTextStream(stderr) << QStringLiteral("ERRO: O %1 precisa de uma tela (DISPLAY ou WAYLAND_DISPLAY). "
                                                  "As ações sem janela estão em zerix --help.\n")
                                       .arg(nome);
            return 1;
        }
    }
    // Only when the caller chose no platform; an explicit QT_QPA_PLATFORM is kept.
    if (!pessoa && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // batch commands show no window
    garantePastaExecucao();
    // Installed before QApplication, so the warnings of its platform are already filtered.
    manipuladorAnterior = qInstallMessageHandler(filtraMensagensQt);
    // Created after the environment variable is set, so the offscreen platform is picked up.
    QApplication aplicacao(argc, argv);
    instalaTraducoesQt();
    // Any std::exception thrown by a command becomes one "ERRO:" line on the error output and exit
    // code 1.
    try {
        if (nome == QLatin1String("init"))
            return comandoInit(opcoes);
        if (nome == QLatin1String("sql"))
            return comandoSql(opcoes);
        if (nome == QLatin1String("servicos"))
            return comandoServicos(opcoes);
        // Every other name, known or not, is handed to the library along with the whole command
        // list.
        return executaNaBiblioteca(opcoes.endereco, opcoes.desvioRelogio, opcoes.comando);
    } catch (const std::exception &e) {
        QTextStream(stderr) << QStringLiteral("ERRO: %1\n").arg(mensagemDe(e));
        return 1;
    }
}
