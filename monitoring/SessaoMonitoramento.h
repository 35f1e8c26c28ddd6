#pragma once

// The monitoring screen as the console uses it for one command: a new instance for the company,
// one handler run, then the memo shown to the person (the screen, modally) or printed (batch
// commands, one "LOG: " line per memo line).

#include "monitoring/MonitoramentoViagens.h"

#include <functional>
#include <memory>

namespace zerix::monitoramento {

class SessaoMonitoramento {
public:
    virtual ~SessaoMonitoramento() = default;
    virtual MonitoramentoViagens &logica() = 0;
    virtual void mostraLog() = 0;
};

// Creates the session for a company (FormShow already run, manifest and operations panels hidden).
using AbreSessaoMonitoramento = std::function<std::unique_ptr<SessaoMonitoramento>(int empresa)>;

inline const QString kPrefixoLog = QStringLiteral("LOG: ");

class SessaoMonitoramentoLote final : public SessaoMonitoramento, private MemoMonitoramento {
public:
    SessaoMonitoramentoLote(const BancoDados &banco, TransporteHttp &http, Interacao &interacao,
                            std::function<void(const QString &)> imprime, int empresa, bool *falhou = nullptr)
        : logica_(banco, http, *this, interacao), imprime_(std::move(imprime)), falhou_(falhou) {
        logica_.vCodigoEmpresa() = empresa;
        logica_.FormShow();
    }
    MonitoramentoViagens &logica() override { return logica_; }
    // The lines are printed as they are written; nothing waits for the person.
    void mostraLog() override {}

private:
    // A red line is a failed call: the batch command that ran it must not end as a success.
    void exibirLog(const QString &texto, CorLog cor) override {
        if (cor == CorLog::Vermelho && falhou_)
            *falhou_ = true;
        imprime_(kPrefixoLog + texto);
    }

    MonitoramentoViagens logica_;
    std::function<void(const QString &)> imprime_;
    bool *falhou_;
};

} // namespace zerix::monitoramento
