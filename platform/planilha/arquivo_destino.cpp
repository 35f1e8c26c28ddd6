#include "platform/planilha/arquivo_destino.h"

#include "platform/planilha/planilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace zerix::planilha {

QString mensagemFalhaGravacao(const QString &caminhoFinal, const QString &motivo) {
    QString mensagem = QStringLiteral("Não foi possível gravar o arquivo \"%1\". Verifique se a pasta existe "
                                      "e se há permissão de escrita e espaço livre.")
                           .arg(QDir::toNativeSeparators(caminhoFinal));
    if (!motivo.isEmpty())
        mensagem += QStringLiteral(" (%1)").arg(motivo);
    return mensagem;
}

ArquivoDestino::ArquivoDestino(const QString &caminhoFinal) : final_(caminhoFinal) {
    const QFileInfo info(caminhoFinal);
    QTemporaryFile reserva(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".XXXXXX.tmp"));
    reserva.setAutoRemove(false);
    if (!reserva.open())
        throw ErroPlanilha(mensagemFalhaGravacao(caminhoFinal, reserva.errorString()));
    temporario_ = reserva.fileName();
    pendente_ = true;
}

ArquivoDestino::~ArquivoDestino() {
    descarta();
}

void ArquivoDestino::confirma() {
    // std::filesystem::rename replaces an existing target in one step on every platform, which
    // QFile::rename does not.
    std::error_code erro;
    std::filesystem::rename(std::filesystem::path(temporario_.toStdU16String()),
                            std::filesystem::path(final_.toStdU16String()), erro);
    if (erro) {
        descarta();
        throw ErroPlanilha(mensagemFalhaGravacao(final_, QString::fromLocal8Bit(erro.message())));
    }
    pendente_ = false;
}

void ArquivoDestino::descarta() noexcept {
    if (pendente_) {
        QFile::remove(temporario_);
        pendente_ = false;
    }
}

} // namespace zerix::planilha
