/*
 * Gives the full-disk tests a real small disk. The constructor mounts a tmpfs of `kilobytes` on
 * the temporary folder and records whether it succeeded. The destructor detaches it only when that
 * mount worked. `enche` fills the disk until writes fail and then trims the filler to leave room.
 * `somenteLeitura` remounts the same folder read-only.
 */
#include "tests/robustez/DiscoPequeno.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

DiscoPequeno::DiscoPequeno(int kilobytes) {
    if (!pasta_.isValid())
        return;
    // Mount data for tmpfs, e.g. 64 gives "size=64k".
    const QByteArray opcoes = "size=" + QByteArray::number(kilobytes) + "k";
    montado_ =
        ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs", 0, opcoes.constData()) == 0;
}

DiscoPequeno::~DiscoPequeno() {
    if (montado_)
        ::umount2(QFile::encodeName(pasta_.path()).constData(), MNT_DETACH);
}

void DiscoPequeno::enche(qint64 livres) {
    const QByteArray caminho = QFile::encodeName(pasta_.path() + QStringLiteral("/enchimento"));
    const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const QByteArray bloco(4096, 'x');
    off_t tamanho = ::lseek(fd, 0, SEEK_END);
    for (ssize_t n; (n = ::write(fd, bloco.constData(), static_cast<size_t>(bloco.size()))) > 0;)
        tamanho += n;
    // A byte at a time for the tail of the last page.
    while (::write(fd, "x", 1) == 1)
        ++tamanho;
    // Shrinks the filler to free `livres` bytes, e.g. 65536 written and 4096 asked leaves 61440;
    // asking more than was written empties it.
    if (livres > 0)
        (void)::ftruncate(fd, tamanho > livres ? tamanho - livres : 0);
    ::close(fd);
}

bool DiscoPequeno::somenteLeitura() {
    return montado_ && ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs",
                               MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
