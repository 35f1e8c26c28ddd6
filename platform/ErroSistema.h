#pragma once

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

// The operating system reports failures in English ("No space left on device"). The person reads
// them in Portuguese: the known cases are said in Portuguese, anything else keeps the system's
// own text after a Portuguese lead, so no English text ever stands alone.

namespace zerix::erro_sistema {

inline const std::initializer_list<std::pair<int, const char*>>& conhecidos() {
    static const std::initializer_list<std::pair<int, const char*>> lista{
        {ENOSPC, "disco cheio"},
        {EDQUOT, "cota de disco esgotada"},
        {EROFS, "o disco está somente para leitura"},
        {EACCES, "permissão negada"},
        {EPERM, "operação não permitida"},
        {ENOENT, "arquivo ou pasta não encontrado"},
        {ENOTDIR, "parte do caminho não é uma pasta"},
        {EISDIR, "o caminho é uma pasta"},
        {EIO, "erro de leitura ou gravação no dispositivo"},
        {EFBIG, "arquivo grande demais"},
        {ENAMETOOLONG, "nome de arquivo longo demais"},
        {EMFILE, "arquivos abertos demais"},
        {ENFILE, "arquivos abertos demais no sistema"},
        {EEXIST, "o arquivo já existe"},
        {ENXIO, "dispositivo não disponível"},
    };
    return lista;
}

inline std::optional<int> codigoDoTexto(const QString& texto) {
    for (const auto& [codigo, descricao] : conhecidos())
        if (texto.compare(QString::fromLocal8Bit(std::strerror(codigo)), Qt::CaseInsensitive) == 0)
            return codigo;
    return std::nullopt;
}

} // namespace zerix::erro_sistema

// The system's own text of a failure (QFile::errorString(), strerror) in Portuguese.
inline QString DescricaoErroSistema(const QString& textoSistema) {
    const QString texto = textoSistema.trimmed();
    if (const std::optional<int> codigo = zerix::erro_sistema::codigoDoTexto(texto))
        for (const auto& [conhecido, descricao] : zerix::erro_sistema::conhecidos())
            if (conhecido == *codigo)
                return QString::fromUtf8(descricao);
    if (texto.isEmpty() || texto.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("erro desconhecido do sistema");
    return QStringLiteral("erro do sistema (%1)").arg(texto);
}

// An errno value in Portuguese.
inline QString DescricaoErroSistema(int codigo) {
    for (const auto& [conhecido, descricao] : zerix::erro_sistema::conhecidos())
        if (conhecido == codigo)
            return QString::fromUtf8(descricao);
    return DescricaoErroSistema(QString::fromLocal8Bit(std::strerror(codigo)));
}

// A file that could not be created, written or opened: the system only says "No such file or
// directory", which does not tell the file from its folder; the person is told which is missing.
inline QString DescricaoErroArquivo(const QString& caminho, const QString& textoSistema) {
    const QString texto = textoSistema.trimmed();
    if (caminho.isEmpty() || zerix::erro_sistema::codigoDoTexto(texto) != ENOENT)
        return DescricaoErroSistema(texto);
    return QFileInfo(QFileInfo(caminho).absolutePath()).isDir() ? QStringLiteral("arquivo inexistente")
                                                                : QStringLiteral("pasta inexistente");
}
