#include "platform/planilha/arquivo_destino.h"

#include "platform/ErroSistema.h"
#include "platform/planilha/planilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace zerix::planilha {

namespace {
constexpr int kTentativasNomeTemporario = 16;
}

QString mensagemFalhaGravacao(const QString &caminhoFinal, const QString &motivo) {
    QString mensagem = QStringLiteral("Não foi possível gravar o arquivo \"%1\". Verifique se a pasta existe "
                                      "e se há permissão de escrita e espaço livre.")
                           .arg(QDir::toNativeSeparators(caminhoFinal));
    if (!motivo.isEmpty())
        mensagem += QStringLiteral(" (%1)").arg(DescricaoErroArquivo(caminhoFinal, motivo));
    return mensagem;
}

ArquivoDestino::ArquivoDestino(const QString &caminhoFinal) : final_(caminhoFinal) {
    // Created by hand rather than with QTemporaryFile, whose owner-only permissions the finished
    // workbook would keep: this way it gets the same permissions as any file the user saves.
    const QFileInfo info(caminhoFinal);
    QString motivo;
    for (int tentativa = 0; tentativa < kTentativasNomeTemporario; ++tentativa) {
        QFile reserva(
            info.absolutePath() + QStringLiteral("/.") + info.fileName() +
            QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        if (reserva.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            temporario_ = reserva.fileName();
            pendente_ = true;
            return;
        }
        motivo = reserva.errorString();
        if (!reserva.exists())
            break; // not a name clash: the folder itself is the problem
    }
    throw ErroPlanilha(mensagemFalhaGravacao(caminhoFinal, motivo));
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
