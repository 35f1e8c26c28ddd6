#pragma once

#include <QElapsedTimer>
#include <QString>

// What a save or open dialog asks for. The filter uses the "Descrição|*.EXT|..." form.
struct DialogoArquivo {
    QString titulo;
    QString filtro;
    QString extensaoPadrao; // without the dot; appended to a name typed without extension
    QString pasta;
    QString nomeSugerido;
};

// The progress panel of a long action. Logic moves it without knowing whether a window shows it.
class Progresso {
public:
    virtual ~Progresso() = default;
    virtual void inicia(int maximo, const QString& texto) = 0;
    virtual void avanca(int posicao, const QString& texto) = 0;
    virtual void termina() = 0;
    // Says what each step of the bar is, so that the panel can show the count beside the label:
    // acao "Gravando pedido" reads "Gravando pedido 120 de 637". The step shown is the position
    // given to avanca plus `deslocamento` (1 when the position counts the steps already done).
    // Lasts until the next inicia or termina; panels that show no count ignore it.
    virtual void contaPassos(const QString& acao, int deslocamento) {
        static_cast<void>(acao);
        static_cast<void>(deslocamento);
    }
};

class ProgressoMudo final : public Progresso {
public:
    void inicia(int, const QString&) override {}
    void avanca(int, const QString&) override {}
    void termina() override {}
};

// How a Yes/No question box looks when it is not the plain one: its window title (empty: the
// default) and the warning icon instead of the question mark.
struct AparenciaPergunta {
    QString titulo;
    bool aviso = false;
    bool operator==(const AparenciaPergunta&) const = default;
};

// Everything the plug-in asks of the person at the screen: messages, Yes/No questions, file
// dialogs, the desktop's "open" of a file and the clipboard. People get Qt dialogs; tests and
// batch commands get a scripted implementation that records every message and answers from a
// script.
class Interacao {
public:
    virtual ~Interacao() = default;

    virtual void informacao(const QString& texto) = 0;
    virtual void aviso(const QString& texto) = 0;
    virtual void erro(const QString& texto) = 0;
    // Yes/No question; true for Yes.
    virtual bool pergunta(const QString& texto) = 0;
    // The same question in a box of its own title or icon; implementations that show no box
    // answer it as pergunta.
    virtual bool perguntaCom(const QString& texto, const AparenciaPergunta& aparencia) {
        static_cast<void>(aparencia);
        return pergunta(texto);
    }

    // A short text the person types in a box of that title, under the label (a number asked
    // for by a host entry). Empty when cancelled; implementations that cannot ask answer empty.
    virtual QString textoDigitado(const QString& titulo, const QString& rotulo) {
        static_cast<void>(titulo);
        static_cast<void>(rotulo);
        return {};
    }

    // Empty text when cancelled.
    virtual QString arquivoParaSalvar(const DialogoArquivo& dialogo) = 0;
    virtual QString arquivoParaAbrir(const DialogoArquivo& dialogo) = 0;

    virtual bool abreNoSistema(const QString& caminho) = 0;
    virtual void copiaParaAreaTransferencia(const QString& texto) = 0;

    // Whether windows can be shown (false in batch commands).
    virtual bool temTela() const = 0;
    // Lets pending window messages run between the steps of a long action.
    virtual void processaEventos() {}
};

// Lets pending window messages run at most once per interval inside a long loop: the screen stays
// alive and the progress panel moves, but a loop of thousands of rows does not spend its time
// repainting. The first call always lets them run.
class EventosEspacados {
public:
    static constexpr qint64 kIntervaloMs = 50;

    explicit EventosEspacados(Interacao& interacao) : interacao_(interacao) {}

    // True on the first call and then once the interval has passed since the last true.
    bool chegouAVez() {
        if (relogio_.isValid() && relogio_.elapsed() < kIntervaloMs)
            return false;
        relogio_.start();
        return true;
    }
    void processa() {
        if (chegouAVez())
            interacao_.processaEventos();
    }
    // A step of the progress panel, shown only when its turn has come: laying out the bar's text
    // costs more than writing a row, so the steps in between are not handed to the panel at all.
    void avanca(Progresso& progresso, int posicao, const QString& texto) {
        if (!chegouAVez())
            return;
        progresso.avanca(posicao, texto);
        interacao_.processaEventos();
    }

private:
    Interacao& interacao_;
    QElapsedTimer relogio_;
};
