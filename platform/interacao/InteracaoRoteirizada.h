#pragma once

#include "platform/interacao/Interacao.h"

#include <QList>
#include <QStringList>
#include <cstdio>
#include <deque>

// Records every message with its kind and exact text and answers from a script. With an output
// stream it also prints each one as a line ("INFO: ", "AVISO: ", "ERRO: ", "PERGUNTA: ") for the
// batch commands; "ERRO: " lines go to the error stream when one is given (the batch commands'
// rule: every error on the error output).
class InteracaoRoteirizada : public Interacao {
public:
    enum class Tipo { Informacao, Aviso, Erro, Pergunta };
    struct Mensagem {
        Tipo tipo;
        QString texto;
        bool operator==(const Mensagem&) const = default;
    };

    explicit InteracaoRoteirizada(FILE* saida = nullptr, FILE* saidaErros = nullptr)
        : saida_(saida), saidaErros_(saidaErros ? saidaErros : saida) {}

    // Answers given to questions in order; when they run out, respostaPadrao.
    void respondeSim(bool sim) { respostas_.push_back(sim); }
    void defineRespostaPadrao(bool sim) { respostaPadrao_ = sim; }
    // Texts typed in the text boxes in order; empty (cancel) when they run out.
    void digita(const QString& texto) { digitados_.push_back(texto); }
    // Names returned by the file dialogs in order; empty (cancel) when they run out.
    void escolheArquivo(const QString& caminho) { arquivos_.push_back(caminho); }

    void informacao(const QString& texto) override;
    void aviso(const QString& texto) override;
    void erro(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    bool perguntaCom(const QString& texto, const AparenciaPergunta& aparencia) override;
    // Recorded (and printed) as a question: the label and what was typed.
    QString textoDigitado(const QString& titulo, const QString& rotulo) override;
    QString arquivoParaSalvar(const DialogoArquivo& dialogo) override;
    QString arquivoParaAbrir(const DialogoArquivo& dialogo) override;
    bool abreNoSistema(const QString& caminho) override;
    void copiaParaAreaTransferencia(const QString& texto) override;
    bool temTela() const override { return false; }

    const QList<Mensagem>& mensagens() const { return mensagens_; }
    // Title and icon of every question, in order (the plain ones with an empty title).
    const QList<AparenciaPergunta>& aparencias() const { return aparencias_; }
    QStringList textos() const;
    bool houveErro() const;
    void limpa() {
        mensagens_.clear();
        aparencias_.clear();
    }
    const QList<DialogoArquivo>& dialogos() const { return dialogos_; }
    const QStringList& abertos() const { return abertos_; }
    const QString& areaTransferencia() const { return areaTransferencia_; }

    static QString prefixo(Tipo tipo);

private:
    void registra(Tipo tipo, const QString& texto, const QString& sufixo = {});

    FILE* saida_;
    FILE* saidaErros_;
    QList<Mensagem> mensagens_;
    QList<AparenciaPergunta> aparencias_;
    std::deque<bool> respostas_;
    bool respostaPadrao_ = false;
    std::deque<QString> arquivos_;
    std::deque<QString> digitados_;
    QList<DialogoArquivo> dialogos_;
    QStringList abertos_;
    QString areaTransferencia_;
};
