/*
 * Turns source queries into routing export files. PercorreRegistros feeds rows to FormataLinhas,
 * which keeps each formatted line in LinhasArquivo so the count is known before any line is
 * written. EscreveLinhas then writes them into an ArquivoTextoRemessa while AndamentoArquivo moves
 * the panel. The file is built under a temporary name and only conclui() moves it to the name
 * NomeArquivoRemessa chose, and descarta() undoes that move when a companion file fails
 * afterwards. ExecutaEscritor wraps a writer's body so that an exception becomes a message and an
 * empty result.
 */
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

#include <algorithm>
#include <optional>

void PercorreRegistros(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros,
                       const std::function<void(const Registro&)>& aoLer) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    std::optional<Registro> registro;
    int quantidade = 0;
    while (consulta.proxima()) {
        // Columns are read from the first row only, with their names upper-cased. The same
        // Registro is then refilled for every row, so an empty result creates no Registro and
        // never calls aoLer.
        if (!registro) {
            auto colunas = std::make_shared<ColunasRegistro>();
            const QSqlRecord campos = consulta.registro();
            quantidade = campos.count();
            for (int i = 0; i < quantidade; ++i)
                colunas->garante(campos.fieldName(i).toUpper());
            registro.emplace(std::move(colunas), QList<QVariant>(quantidade));
        }
        for (int i = 0; i < quantidade; ++i)
            registro->define(i, consulta.valor(i));
        aoLer(*registro);
    }
}

QList<Registro> LeRegistros(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros) {
    QList<Registro> registros;
    PercorreRegistros(banco, sql, parametros,
                      [&registros](const Registro& registro) { registros.append(registro); });
    return registros;
}

QString NomeArquivoRemessa(const BancoDados& banco, const QString& pasta, const QString& prefixo) {
    if (pasta.trimmed().isEmpty())
        throw Erro(QStringLiteral("O \"Caminho Arquivo Exportação\" não está configurado nos Parâmetros "
                                  "Venda aba \"Roteirização\"."));
    if (!QDir().mkpath(pasta))
        throw Erro(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
    // The server's date, not the workstation's, shaped as dd-MM-yyyy by replacing the slashes of
    // dd/MM/yyyy.
    const QString data = DataHoraServidor(banco)
                             .date()
                             .toString(QStringLiteral("dd/MM/yyyy"))
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString inicio = pasta + QLatin1Char('/') + prefixo + QLatin1Char('-') + data;
    QString nome = inicio + QStringLiteral(".txt");
    // Example: if the plain name and "_1" both exist, the loop tries "_1" and then "_2" and
    // returns "_2". Another process can still take the name before conclui() checks it again.
    for (int copia = 1; QFileInfo::exists(nome); ++copia)
        nome = inicio + QLatin1Char('_') + QString::number(copia) + QStringLiteral(".txt");
    return nome;
}

ArquivoTextoRemessa::ArquivoTextoRemessa(QString nome) : nome_(std::move(nome)) {
    const QFileInfo destino(nome_);
    // The temporary file is a dot-prefixed .tmp in the destination folder, its XXXXXX filled in by
    // QTemporaryFile, so the final rename stays inside that folder.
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
    LinhaArquivo bytes;
    // The text is converted to bytes by LinhaArquivo, and the other overload adds the CR LF.
    escreveLinha(bytes.texto(linha));
}

void ArquivoTextoRemessa::escreveLinha(const LinhaArquivo &linha) {
    escreveBytes(linha.bytes());
    escreveBytes("\r\n");
}

void ArquivoTextoRemessa::escreveBytes(QByteArrayView bytes) {
    // A short write is a failure; falha always throws, so a partial line is never followed by more
    // output.
    if (temporario_->write(bytes.data(), bytes.size()) != bytes.size())
        falha(QStringLiteral("gravar"));
}

void ArquivoTextoRemessa::conclui() {
    // Both flush and close are checked, since buffered bytes may only fail to reach the disk when
    // they are flushed.
    if (!temporario_->flush() || temporario_->error() != QFileDevice::NoError)
        falha(QStringLiteral("gravar"));
    temporario_->close();
    if (temporario_->error() != QFileDevice::NoError)
        falha(QStringLiteral("gravar"));
    // The name is checked again just before the rename, so a file that appeared since naming is
    // refused with its own message rather than replaced.
    if (QFileInfo::exists(nome_))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo já existe.").arg(nome_));
    if (!temporario_->rename(nome_))
        falha(QStringLiteral("gravar"));
    // Once renamed, the file must survive the QTemporaryFile's destruction; concluido_ is what
    // lets descarta() remove it later.
    temporario_->setAutoRemove(false);
    concluido_ = true;
}

void ArquivoTextoRemessa::descarta() {
    // Before conclui() nothing is removed here; the temporary file is left to the destructor.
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
    // The panel first shows "..." with the row total, then the row label, then the bar at 0 with
    // "Gerando arquivo NOME...".
    progresso_.inicia(total, QStringLiteral("..."));
    progresso_.contaPassos(acao, 1);
    progresso_.avanca(0, texto_);
}

void LinhasArquivo::guarda(const LinhaArquivo& linha) {
    // Small enough to come from the heap memory earlier steps gave back.
    constexpr qsizetype kTamanhoBloco = 32 * 1024 - 64;
    // The 2 bytes are the CR LF appended after the line.
    const qsizetype tamanho = linha.bytes().size() + 2;
    // A line that does not fit in the space left opens a new block. Example: 32 700 bytes used,
    // line of 10 + 2 = 12, so 32 712 exceeds 32 704 and a new block starts. A longer line gets a
    // block of exactly its own size.
    if (blocos_.isEmpty() || blocos_.last().size() + tamanho > blocos_.last().capacity()) {
        blocos_.append(QByteArray());
        blocos_.last().reserve(std::max(kTamanhoBloco, tamanho));
    }
    QByteArray& bloco = blocos_.last();
    // The offset is taken before appending, so it is where the line starts in its block.
    lugares_.append({blocos_.size() - 1, bloco.size(), tamanho});
    bloco.append(linha.bytes());
    bloco.append("\r\n", 2);
}

QByteArrayView LinhasArquivo::linha(int indice) const {
    const Lugar& lugar = lugares_.at(indice);
    // The view points into the block's bytes and is valid only while this LinhasArquivo is alive.
    return QByteArrayView(blocos_.at(lugar.bloco)).sliced(lugar.inicio, lugar.tamanho);
}

LinhasArquivo FormataLinhas(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros,
                            const std::function<void(const Registro&, LinhaArquivo&)>& formata) {
    LinhasArquivo linhas;
    LinhaArquivo linha;
    PercorreRegistros(banco, sql, parametros, [&](const Registro& registro) {
        // One LinhaArquivo is reused, so each row must start it empty.
        linha.limpa();
        formata(registro, linha);
        linhas.guarda(linha);
    });
    return linhas;
}

void EscreveLinhas(ArquivoTextoRemessa& arquivo, Progresso& progresso, Interacao& interacao,
                   const LinhasArquivo& linhas, const QString& acao) {
    AndamentoArquivo andamento(progresso, interacao, linhas.quantidade(), arquivo.nome(), acao);
    for (int i = 0; i < linhas.quantidade(); ++i) {
        andamento.antesDoRegistro(i);
        arquivo.escreveBytes(linhas.linha(i));
    }
}

ArquivoRemessa ExecutaEscritor(const QString& assunto, Progresso& progresso, Interacao& interacao,
                               const std::function<ArquivoRemessa()>& corpo) {
    try {
        // Only std::exception is caught; anything else still reaches the caller.
        return corpo();
    } catch (const std::exception& e) {
        progresso.termina();
        interacao.erro(
            QStringLiteral(
                "Não foi possível gerar o arquivo de remessa para %1! \nOcorreu o seguinte erro: %2")
                .arg(assunto, mensagemDe(e)));
        // A default ArquivoRemessa, which the caller reads as nothing generated.
        return {};
    }
}
