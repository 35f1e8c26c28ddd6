#include "routing/SaidaRemessa.h"

#include "platform/Erro.h"
#include "platform/ErroSistema.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Rotinas.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryFile>

QList<Registro> LeRegistros(const BancoDados& banco, const QString& sql,
                            std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    QList<Registro> registros;
    std::shared_ptr<ColunasRegistro> colunas;
    int quantidade = 0;
    while (consulta.proxima()) {
        if (!colunas) {
            colunas = std::make_shared<ColunasRegistro>();
            const QSqlRecord registro = consulta.registro();
            quantidade = registro.count();
            for (int i = 0; i < quantidade; ++i)
                colunas->garante(registro.fieldName(i).toUpper());
        }
        QList<QVariant> valores;
        valores.reserve(quantidade);
        for (int i = 0; i < quantidade; ++i)
            valores.append(consulta.valor(i));
        registros.append(Registro(colunas, std::move(valores)));
    }
    return registros;
}

QString NomeArquivoRemessa(const BancoDados& banco, const QString& pasta, const QString& prefixo) {
    if (pasta.trimmed().isEmpty())
        throw Erro(QStringLiteral("O \"Caminho Arquivo Exportação\" não está configurado nos Parâmetros "
                                  "Venda aba \"Roteirização\"."));
    if (!QDir().mkpath(pasta))
        throw Erro(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
    const QString data = DataHoraServidor(banco)
                             .date()
                             .toString(QStringLiteral("dd/MM/yyyy"))
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString inicio = pasta + QLatin1Char('/') + prefixo + QLatin1Char('-') + data;
    QString nome = inicio + QStringLiteral(".txt");
    for (int copia = 1; QFileInfo::exists(nome); ++copia)
        nome = inicio + QLatin1Char('_') + QString::number(copia) + QStringLiteral(".txt");
    return nome;
}

ArquivoTextoRemessa::ArquivoTextoRemessa(QString nome) : nome_(std::move(nome)) {
    const QFileInfo destino(nome_);
    temporario_ =
        std::make_unique<QTemporaryFile>(destino.absolutePath() + QStringLiteral("/.") +
                                         destino.completeBaseName() + QStringLiteral("-XXXXXX.tmp"));
    if (!temporario_->open())
        falha(QStringLiteral("criar"));
    // Temporary files are private to their owner; the routing system must be able to read this one.
    temporario_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

ArquivoTextoRemessa::~ArquivoTextoRemessa() = default; // an unfinished temporary file is removed

QString ValorDelimitado(const QString &valor) {
    return QString(valor).replace(QLatin1Char(';'), QLatin1Char(' '));
}

void ArquivoTextoRemessa::escreveLinha(const QString &linha) {
    LinhaArquivo arquivo;
    escreveLinha(arquivo.texto(linha));
}

void ArquivoTextoRemessa::escreveLinha(const LinhaArquivo &linha) {
    const QByteArray &bytes = linha.bytes();
    if (temporario_->write(bytes) != bytes.size() || temporario_->write("\r\n", 2) != 2)
        falha(QStringLiteral("gravar"));
}

void ArquivoTextoRemessa::conclui() {
    if (!temporario_->flush() || temporario_->error() != QFileDevice::NoError)
        falha(QStringLiteral("gravar"));
    temporario_->close();
    if (temporario_->error() != QFileDevice::NoError)
        falha(QStringLiteral("gravar"));
    if (QFileInfo::exists(nome_))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo já existe.").arg(nome_));
    if (!temporario_->rename(nome_))
        falha(QStringLiteral("gravar"));
    temporario_->setAutoRemove(false);
    concluido_ = true;
}

void ArquivoTextoRemessa::descarta() {
    if (concluido_)
        QFile::remove(nome_);
}

void ArquivoTextoRemessa::falha(const QString &acao) const {
    throw Erro(QStringLiteral("Não foi possível %1 o arquivo %2: %3")
                   .arg(acao, nome_, DescricaoErroArquivo(nome_, temporario_->errorString())));
}

AndamentoArquivo::AndamentoArquivo(Progresso& progresso, Interacao& interacao, int total,
                                   const QString& arquivo, const QString& acao)
    : progresso_(progresso), eventos_(interacao),
      texto_(QStringLiteral("Gerando arquivo %1...").arg(arquivo)) {
    progresso_.inicia(total, QStringLiteral("..."));
    progresso_.contaPassos(acao, 1);
    progresso_.avanca(0, texto_);
}

void EscreveRegistros(ArquivoTextoRemessa& arquivo, Progresso& progresso, Interacao& interacao,
                      const QList<Registro>& registros, const QString& acao,
                      const std::function<void(const Registro&, LinhaArquivo&)>& linha) {
    AndamentoArquivo andamento(progresso, interacao, static_cast<int>(registros.size()), arquivo.nome(),
                               acao);
    LinhaArquivo texto;
    for (int i = 0; i < registros.size(); ++i) {
        andamento.antesDoRegistro(i);
        texto.limpa();
        linha(registros[i], texto);
        arquivo.escreveLinha(texto);
    }
}

ArquivoRemessa ExecutaEscritor(const QString& assunto, Progresso& progresso, Interacao& interacao,
                               const std::function<ArquivoRemessa()>& corpo) {
    try {
        return corpo();
    } catch (const std::exception& e) {
        progresso.termina();
        interacao.erro(
            QStringLiteral(
                "Não foi possível gerar o arquivo de remessa para %1! \nOcorreu o seguinte erro: %2")
                .arg(assunto, mensagemDe(e)));
        return {};
    }
}
