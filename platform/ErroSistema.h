#pragma once

#include <QString>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

// The operating system reports failures in English ("No space left on device"). The person reads
// them in Portuguese: the known cases are said in Portuguese, anything else keeps the system's
// own text after a Portuguese lead, so no English text ever stands alone.
inline QString DescricaoErroSistema(const QString &textoSistema) {
    static const std::initializer_list<std::pair<int, const char *>> conhecidos{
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
    const QString texto = textoSistema.trimmed();
    for (const auto &[codigo, descricao] : conhecidos)
        if (texto.compare(QString::fromLocal8Bit(std::strerror(codigo)), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(descricao);
    if (texto.isEmpty() || texto.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("erro desconhecido do sistema");
    return QStringLiteral("erro do sistema (%1)").arg(texto);
}
