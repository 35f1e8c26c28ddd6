/*
 * Gives each trip test a base, a screen and a recording stub server. prepara must run first: it
 * fills the base through dados_viagem with the stub's address and creates the screen, so tela is
 * null before it. Tests then trigger one action with acao and read the outcome back through
 * status, idViagem, the log helpers, the memo text and the stub's recorded requests.
 */
#pragma once

// The trip actions of one load manifest on a company of one monitoring service (Trafegus or
// PathFind), against the recording stub server, on every database.

#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/http/TransporteCurl.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "tests/comum/BaseTeste.h"
#include "tests/comum/ServidorStub.h"
#include "tests/monitoramento/DadosViagem.h"

using namespace zerix::monitoramento;
using namespace dados_viagem;

// Builds a stub reply with the given body and an HTTP status that defaults to 200.
inline RespostaRoteirizada json(const QByteArray& corpo, int status = 200) {
    RespostaRoteirizada r;
    r.status = status;
    r.corpo = corpo;
    return r;
}

// Turns recorded requests into "METHOD path" strings for comparing with expected lists.
inline QStringList caminhos(const QList<RequisicaoGravada>& requisicoes) {
    QStringList lista;
    for (const RequisicaoGravada& r : requisicoes)
        lista.append(QString::fromUtf8(r.metodo + " " + r.caminho));
    return lista;
}

// A manifest's trip actions on a company of one monitoring service.
class TesteViagem : public TesteComBase {
protected:
    // `layout` is "T" for Trafegus; anything else sets up PathFind.
    void prepara(const QString& layout) {
        preparaEmpresa(banco(), stub.url(), layout);
        preparaRomaneio(banco());
        abreTela();
    }
    void abreTela() {
        tela = std::make_unique<MonitoramentoViagens>(banco(), transporte, memo, interacao);
        tela->vCodigoEmpresa() = kEmpresa;
        tela->vSequencialRomaneio() = kRomaneio;
        tela->FormShow();
    }
    // Any name other than Envia or Resolve runs Cancela, and the scripted interaction is told to
    // answer yes to its confirmation first.
    bool acao(const QString& nome) {
        if (nome == kAcaoEnvia)
            return tela->btn_EnviaClick();
        if (nome == kAcaoResolve)
            return tela->btnCorrigeClick();
        interacao.respondeSim(true);
        return tela->btnCancelaClick();
    }
    // Reads manifest 900, which is kRomaneio; a NULL status reads as 0.
    int status() {
        return valor("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM ZERIX_VEN.ROMANEIO WHERE "
                     "SEQUENCIAL_ROMANEIO = 900")
            .toInt();
    }
    // Has no WHERE and returns the first manifest's value; the base holds one.
    QVariant idViagem() { return valor("SELECT ID_VIAGEM_TRAFEGUS FROM ZERIX_VEN.ROMANEIO"); }
    int contaLog(const QString& identificador) {
        return valor("SELECT COUNT(*) FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :I",
                     {{":I", identificador}})
            .toInt();
    }
    QString colunaLog(const QString& coluna, const QString& identificador) {
        return valor(QStringLiteral("SELECT %1 FROM ZERIX_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = :I")
                         .arg(coluna),
                     {{":I", identificador}})
            .toString();
    }
    // Drops the Authenticate calls, whose paths end in "/login" for both Trafegus and PathFind.
    QList<RequisicaoGravada> semLogin() const {
        QList<RequisicaoGravada> lista;
        for (const RequisicaoGravada& r : stub.requisicoes())
            if (!r.caminho.endsWith("/login"))
                lista.append(r);
        return lista;
    }
    QString memoTexto() const { return memo.textos().join('\n'); }

    ServidorStub stub;
    TransporteCurl transporte;
    MemoGravado memo;
    InteracaoRoteirizada interacao;
    std::unique_ptr<MonitoramentoViagens> tela;
};
