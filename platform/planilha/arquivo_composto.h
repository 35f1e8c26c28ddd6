#pragma once

// Compound file (OLE2/CFB version 3, 512-byte sectors) holding one stream named "Workbook", the
// container of an Excel 97-2003 file.
//
// The stream is written straight after a placeholder header; the directory, the FAT and, for
// files past 109 FAT sectors, the DIFAT sectors follow it, and the header is written last.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace zerix::planilha {

class ArquivoComposto {
public:
    // `arquivo` is open for writing and empty; `caminhoFinal` only names the file in messages.
    ArquivoComposto(QFileDevice &arquivo, const QString &caminhoFinal);

    void escreve(const QByteArray &dados);
    void escreve(const char *dados, qint64 tamanho);
    quint64 tamanhoFluxo() const { return tamanhoFluxo_; }

    void conclui();

private:
    void grava(const char *dados, qint64 tamanho);
    void gravaZeros(qint64 quantidade);

    QFileDevice &arquivo_;
    QString caminhoFinal_;
    quint64 tamanhoFluxo_ = 0;
};

} // namespace zerix::planilha
