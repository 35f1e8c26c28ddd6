#pragma once

#include "platform/interacao/Interacao.h"

class QWidget;

// The people's implementation: Qt message boxes and file dialogs, the desktop's "open" and the
// system clipboard.
class InteracaoQt : public Interacao {
public:
    void informacao(const QString& texto) override;
    void aviso(const QString& texto) override;
    void erro(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    bool perguntaCom(const QString& texto, const AparenciaPergunta& aparencia) override;
    QString textoDigitado(const QString& titulo, const QString& rotulo) override;
    QString arquivoParaSalvar(const DialogoArquivo& dialogo) override;
    QString arquivoParaAbrir(const DialogoArquivo& dialogo) override;
    bool abreNoSistema(const QString& caminho) override;
    void copiaParaAreaTransferencia(const QString& texto) override;
    bool temTela() const override { return true; }
    void processaEventos() override;

    // "Excel XLSX (*.xlsx)|*.XLSX|..." into Qt's "Excel XLSX (*.xlsx *.XLSX);;...".
    static QString filtroQt(const QString &filtro);
    // Where a file dialog opens: the folder it asks for (the export folder) when it exists,
    // otherwise the folder of the file chosen last.
    static QString pastaInicial(const QString &pedida, const QString &ultima);

private:
    void lembraPasta(const QString &arquivo);
    QString ultimaPasta_;
};

// Loads Qt's own Brazilian Portuguese texts (Debian's qt6-translations-l10n) so that the
// standard dialogs and their buttons speak Portuguese; false when they are not installed.
bool instalaTraducoesQt();

// Whether the standard dialogs' texts are translated already (by whoever loaded Qt's texts).
bool traducoesQtAtivas();

// The plug-in's side: Qt's Portuguese texts loaded when the host has not loaded any translation of
// the standard dialogs, once per application however often it is called. True when the dialogs
// are translated afterwards.
bool garanteTraducoesQt();
