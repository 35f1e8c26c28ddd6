/*
 * Scripted Interacao. Every message is kept in mensagens_ and, when a stream is given, printed as
 * one prefixed line. Answers, typed texts and file names are taken in order from queues filled
 * beforehand. File dialogs, opened paths and the clipboard are recorded so that they can be
 * checked afterwards.
 */
#include "platform/interacao/InteracaoRoteirizada.h"

#include <algorithm>

QString InteracaoRoteirizada::prefixo(Tipo tipo) {
    switch (tipo) {
    case Tipo::Informacao:
        return QStringLiteral("INFO: ");
    case Tipo::Aviso:
        return QStringLiteral("AVISO: ");
    case Tipo::Erro:
        return QStringLiteral("ERRO: ");
    case Tipo::Pergunta:
        return QStringLiteral("PERGUNTA: ");
    }
    // Reached only for a value outside the enum.
    return {};
}

void InteracaoRoteirizada::registra(Tipo tipo, const QString& texto, const QString& sufixo) {
    mensagens_.append({tipo, texto});
    // Errors go to saidaErros_, which the constructor sets to saida when no error stream is given.
    // The message is recorded in mensagens_ even when there is no stream.
    FILE* destino = tipo == Tipo::Erro ? saidaErros_ : saida_;
    if (!destino)
        return;
    // One message per line: line breaks inside a text become " / ".
    QString linha = texto;
    // CRLF is replaced first, so "a\r\nb" becomes "a / b" instead of keeping a stray carriage
    // return.
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    // What went before an error is on the screen before the error.
    if (destino != saida_ && saida_)
        std::fflush(saida_);
    std::fputs((prefixo(tipo) + linha + sufixo + QLatin1Char('\n')).toUtf8().constData(), destino);
    std::fflush(destino);
}

void InteracaoRoteirizada::informacao(const QString& texto) { registra(Tipo::Informacao, texto); }
void InteracaoRoteirizada::aviso(const QString& texto) { registra(Tipo::Aviso, texto); }
void InteracaoRoteirizada::erro(const QString& texto) { registra(Tipo::Erro, texto); }

bool InteracaoRoteirizada::pergunta(const QString& texto) { return perguntaCom(texto, {}); }

bool InteracaoRoteirizada::perguntaCom(const QString& texto, const AparenciaPergunta& aparencia) {
    // The appearance is recorded before the answer is chosen, so aparencias() stays in step with
    // the questions asked.
    aparencias_.append(aparencia);
    bool sim = respostaPadrao_;
    // Each scripted answer is used once. After they run out, every question gets respostaPadrao_,
    // which is false unless changed.
    if (!respostas_.empty()) {
        sim = respostas_.front();
        respostas_.pop_front();
    }
    registra(Tipo::Pergunta, texto, sim ? QStringLiteral(" -> Sim") : QStringLiteral(" -> Não"));
    return sim;
}

QString InteracaoRoteirizada::textoDigitado(const QString& titulo, const QString& rotulo) {
    static_cast<void>(titulo);
    QString texto;
    if (!digitados_.empty()) {
        texto = digitados_.front();
        digitados_.pop_front();
    }
    // The title is not recorded; the label and the typed text are, for example "PERGUNTA: Número
    // -> 12".
    registra(Tipo::Pergunta, rotulo, QStringLiteral(" -> ") + texto);
    return texto;
}

QString InteracaoRoteirizada::arquivoParaSalvar(const DialogoArquivo& dialogo) {
    dialogos_.append(dialogo);
    if (arquivos_.empty())
        return {};
    // Only the last path segment is checked for a dot: "dados.v2/rel" with extensaoPadrao "xls"
    // gives "dados.v2/rel.xls". An empty scripted name stays a cancel.
    QString nome = arquivos_.front();
    arquivos_.pop_front();
    // A name typed without extension gets the default one, as the save dialog does.
    if (!nome.isEmpty() && !dialogo.extensaoPadrao.isEmpty() && !nome.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
        nome += QLatin1Char('.') + dialogo.extensaoPadrao;
    return nome;
}

QString InteracaoRoteirizada::arquivoParaAbrir(const DialogoArquivo& dialogo) {
    dialogos_.append(dialogo);
    if (arquivos_.empty())
        return {};
    QString nome = arquivos_.front();
    arquivos_.pop_front();
    return nome;
}

bool InteracaoRoteirizada::abreNoSistema(const QString& caminho) {
    abertos_.append(caminho);
    // Records the path and always reports success, without opening anything.
    return true;
}

void InteracaoRoteirizada::copiaParaAreaTransferencia(const QString& texto) { areaTransferencia_ = texto; }

QStringList InteracaoRoteirizada::textos() const {
    QStringList lista;
    for (const auto& m : mensagens_)
        lista.append(m.texto);
    return lista;
}

bool InteracaoRoteirizada::houveErro() const {
    return std::any_of(mensagens_.begin(), mensagens_.end(), [](const Mensagem& m) { return m.tipo == Tipo::Erro; });
}
