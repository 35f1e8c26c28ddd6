#pragma once

#include "platform/planilha/biff8.h"
#include "platform/planilha/planilha.h"

#include <QFile>
#include <QTemporaryFile>

namespace zerix::planilha {

// Excel 97-2003 workbook (BIFF8 records in a compound file), written by this code alone.
//
// The globals substream (fonts, formats, XFs, sheet list, shared strings) comes first in the file
// but is only known at the end, so the cell records of every sheet go to a scratch file while the
// rows arrive and the workbook is assembled in conclui().
class EscritorXls final : public EscritorPlanilha {
public:
    explicit EscritorXls(const QString &caminho);
    ~EscritorXls() override;

private:
    struct Aba {
        QString nome;
        QList<quint16> larguras; // 1/256 of a character, 0 = default
        qint64 inicioCelulas = 0;
        qint64 tamanhoCelulas = 0;
        quint32 linhasUsadas = 0;  // last used row + 1
        quint16 colunasUsadas = 0; // last used column + 1
    };

    void iniciaAba(const QString &nome, const QList<double> &larguras) override;
    void gravaLinha(qint64 linha, const QList<CelulaGravavel> &celulas) override;
    void finaliza() override;
    void descarta() noexcept override;

    void anexaCelula(quint16 linha, const CelulaGravavel &celula);
    void descarregaCelulas();
    void encerraAbaAtual();

    QByteArray globais(QList<qsizetype> &posicoesPonteirosAbas) const;
    QByteArray inicioAba(const Aba &aba) const;
    static QByteArray fimAba(bool ativa);
    void copiaCelulas(class ArquivoComposto &destino, const Aba &aba);

    QTemporaryFile rascunho_;
    QByteArray pendentes_; // cell records not yet in the scratch file
    qint64 tamanhoRascunho_ = 0;
    QList<Aba> abas_;
    biff8::TabelaStrings strings_;
    QFile saida_;
};

} // namespace zerix::planilha
