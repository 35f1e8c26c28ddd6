#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zerix::monitoramento {

// Colours of the monitoring memo's lines: progress, failure, success and the notices that
// something is already integrated or still pending.
enum class CorLog { Preto, Vermelho, Verde, Destaque };

struct LinhaMemo {
    QString texto;
    CorLog cor = CorLog::Preto;
    bool operator==(const LinhaMemo &) const = default;
};

// Where the conversations write their progress ("exibirLog"): the screen's memo, or the batch
// command's output.
class MemoMonitoramento {
public:
    virtual ~MemoMonitoramento() = default;
    virtual void exibirLog(const QString &texto, CorLog cor) = 0;
};

// Keeps the lines (batch commands print them, tests compare them).
class MemoGravado : public MemoMonitoramento {
public:
    void exibirLog(const QString &texto, CorLog cor) override { linhas_.append({texto, cor}); }
    const QList<LinhaMemo> &linhas() const { return linhas_; }
    QStringList textos() const {
        QStringList textos;
        for (const LinhaMemo &linha : linhas_)
            textos.append(linha.texto);
        return textos;
    }

private:
    QList<LinhaMemo> linhas_;
};

} // namespace zerix::monitoramento
