#pragma once

// A real small disk for the tests of full disks: a tmpfs of a few pages mounted on a temporary
// folder (the test needs the right to mount, as root in a container has), and a filler file
// that takes all its room but what the test leaves free.

#include <QString>
#include <QTemporaryDir>

class DiscoPequeno {
public:
    explicit DiscoPequeno(int kilobytes);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    // False when this machine does not let the test mount it (the test is then skipped).
    bool montado() const { return montado_; }
    QString pasta() const { return pasta_.path(); }

    // Fills the disk with the file "enchimento", then gives back `livres` bytes (whole pages).
    void enche(qint64 livres = 0);
    // Mounts it again read-only.
    bool somenteLeitura();

private:
    QTemporaryDir pasta_;
    bool montado_ = false;
};
