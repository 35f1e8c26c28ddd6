#pragma once

#include <QByteArray>
#include <QDir>
#include <unistd.h>

// Qt wants a private runtime folder; batch runs from cron or CI have none, so give them one.
inline void garantePastaExecucao() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString pasta = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid()));
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta));
}
