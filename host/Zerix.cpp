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

#include "platform/interacao/PastaExecucao.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

const char* const kUso = R"(Uso: zerix [--base PASTA | --pg "CONEXAO"] [--desvio-relogio SEGUNDOS] COMANDO [opções]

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
  servicos [--porta N] [--latencia MS]
                            simula em 127.0.0.1 os serviços externos (gateway NF-e, Visilog,
                            monitoramento) com os dados da base; SIGTERM ou Ctrl-C encerra

Ações da Integração Roteirização (sem janela; mensagens na saída como INFO:, AVISO:, ERRO:, PERGUNTA:):
  pedidos [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--lista pendentes|enviados|inconsistentes] [--json]
                            lista os pedidos como o console depois de "Localizar"
  gerar [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--lista pendentes|enviados] (--pedidos N,N,... | --todos) [--sim]
                            marca os pedidos e gera a remessa
  carga produtos [--empresa N] (--grupos FAMILIA:GRUPO,... | --todos) [--sim]
  carga veiculos [--empresa N] (--veiculos N,... | --todos) [--sim]
  carga clientes [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA
                            carga inicial de produtos, veículos ou clientes
  retorno [--empresa N] [--arquivo CAMINHO] [--de DD/MM/AAAA --ate DD/MM/AAAA] [--sim]
                            processa o retorno do roteirizador
  roteirizados [--empresa N] --de DD/MM/AAAA --ate DD/MM/AAAA [--json]
  desfazer [--empresa N] --retorno ID [--sim]
  romaneios [--empresa N] --retorno ID [--json]
  crossdocking marcar|desmarcar [--empresa N] --romaneio N
  --sim                     responde Sim às perguntas (sem ela: Não)

Saída: 0 a ação terminou e fez o que foi pedido, 1 falhou, 2 uso incorreto.
)";

struct Opcoes {
    EnderecoBase endereco;
    qint64 desvioRelogio = 0;
    QStringList comando; // name and its own options
};

[[noreturn]] void usoIncorreto(const QString& motivo) {
    QTextStream erro(stderr);
    erro << motivo << "\n\n" << kUso;
    erro.flush();
    std::exit(2);
}

Opcoes leOpcoes(const QStringList& argumentos) {
    Opcoes opcoes;
    opcoes.endereco.pastaSqlite = qEnvironmentVariable("ZERIX_BASE", QStringLiteral("demo"));
    bool base = false;
    int i = 1;
    auto valor = [&](const QString& nome) {
        if (i + 1 >= argumentos.size())
            usoIncorreto(QStringLiteral("Falta o valor de %1.").arg(nome));
        return argumentos[++i];
    };
    for (; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("--help") || argumento == QLatin1String("-h")) {
            QTextStream(stdout) << kUso;
            std::exit(0);
        } else if (argumento == QLatin1String("--base")) {
            opcoes.endereco.pastaSqlite = valor(argumento);
            base = true;
        } else if (argumento == QLatin1String("--pg")) {
            opcoes.endereco.conexaoPostgres = valor(argumento);
            if (opcoes.endereco.conexaoPostgres.trimmed().isEmpty())
                usoIncorreto(QStringLiteral("--pg espera um texto de conexão PostgreSQL."));
        } else if (argumento == QLatin1String("--desvio-relogio")) {
            bool ok = false;
            opcoes.desvioRelogio = valor(argumento).toLongLong(&ok);
            if (!ok)
                usoIncorreto(QStringLiteral("--desvio-relogio espera um número de segundos."));
        } else if (argumento.startsWith(QLatin1String("--")) && opcoes.comando.isEmpty()) {
            break; // options of the default command
        } else {
            break;
        }
    }
    if (base && opcoes.endereco.postgres())
        usoIncorreto(QStringLiteral("Use --base ou --pg, não os dois."));
    opcoes.comando = argumentos.mid(i);
    if (opcoes.comando.isEmpty() || opcoes.comando.first().startsWith(QLatin1String("--")))
        opcoes.comando.prepend(QStringLiteral("console"));
    return opcoes;
}

int comandoInit(const Opcoes& opcoes) {
    const QStringList resto = opcoes.comando.mid(1);
    const bool demo = resto.contains(QStringLiteral("--demo"));
    for (const QString& argumento : resto)
        if (argumento != QLatin1String("--demo"))
            usoIncorreto(QStringLiteral("Opção desconhecida de init: %1").arg(argumento));
    auto base = BaseHost::cria(opcoes.endereco);
    if (demo)
        criaDadosDemo(base->banco());
    QTextStream(stdout) << QStringLiteral("Base criada em %1%2.\n")
                               .arg(opcoes.endereco.descricao(), demo ? QStringLiteral(" com dados de demonstração")
                                                                      : QString());
    return 0;
}

int comandoSql(const Opcoes& opcoes) {
    QStringList resto = opcoes.comando.mid(1);
    const bool json = resto.removeAll(QStringLiteral("--json")) > 0;
    auto base = BaseHost::abre(opcoes.endereco);
    base->defineDesvioRelogio(opcoes.desvioRelogio);
    if (resto.size() == 2 && resto[0] == QLatin1String("-f")) {
        QFile arquivo(resto[1]);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Erro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(resto[1]));
        base->executaScript(QString::fromUtf8(arquivo.readAll()));
        return 0;
    }
    if (resto.size() != 1)
        usoIncorreto(QStringLiteral("sql espera um comando entre aspas ou -f ARQUIVO."));
    Consulta consulta(base->banco(), resto[0]);
    consulta.executa();
    const TabelaSaida tabela = leTabela(consulta);
    if (json)
        std::puts(tabelaJson(tabela).c_str());
    else if (!tabela.colunas.isEmpty())
        QTextStream(stdout) << tabelaAlinhada(tabela);
    else
        QTextStream(stdout) << QStringLiteral("%1 linha(s) afetada(s).\n").arg(consulta.linhasAfetadas());
    return 0;
}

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
void escondeSenhaDaLinhaDeComando(int argc, char* argv[], const EnderecoBase& endereco) {
    QByteArray alvo;
    try {
        alvo = endereco.senhaPostgres().toLocal8Bit();
        if (alvo.isEmpty())
            return;
    } catch (const std::exception&) {
        // unreadable text: hidden whole below
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--pg") != 0)
            continue;
        char* valor = argv[i + 1];
        bool achou = false;
        for (char* p = alvo.isEmpty() ? nullptr : std::strstr(valor, alvo.constData()); p;
             p = std::strstr(p + alvo.size(), alvo.constData())) {
            std::memset(p, '*', static_cast<size_t>(alvo.size()));
            achou = true;
        }
        if (!achou)
            std::memset(valor, '*', std::strlen(valor));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    const Opcoes opcoes = leOpcoes(argumentos);
    if (opcoes.endereco.postgres())
        escondeSenhaDaLinhaDeComando(argc, argv, opcoes.endereco);
    const QString nome = opcoes.comando.first();
    const bool pessoa = nome == QLatin1String("console");
    if (!pessoa && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // batch commands show no window
    garantePastaExecucao();
    QApplication aplicacao(argc, argv);
    try {
        if (nome == QLatin1String("init"))
            return comandoInit(opcoes);
        if (nome == QLatin1String("sql"))
            return comandoSql(opcoes);
        if (nome == QLatin1String("servicos"))
            return comandoServicos(opcoes);
        return executaNaBiblioteca(opcoes.endereco, opcoes.desvioRelogio, opcoes.comando);
    } catch (const std::exception& e) {
        QTextStream(stderr) << QStringLiteral("ERRO: %1\n").arg(mensagemDe(e));
        return 1;
    }
}
