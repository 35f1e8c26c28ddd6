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
    QString arquivoParaSalvar(const DialogoArquivo& dialogo) override;
    QString arquivoParaAbrir(const DialogoArquivo& dialogo) override;
    bool abreNoSistema(const QString& caminho) override;
    void copiaParaAreaTransferencia(const QString& texto) override;
    bool temTela() const override { return true; }
    void processaEventos() override;

    // "Excel XLSX (*.xlsx)|*.XLSX|..." into Qt's "Excel XLSX (*.xlsx *.XLSX);;...".
    static QString filtroQt(const QString& filtro);
};
