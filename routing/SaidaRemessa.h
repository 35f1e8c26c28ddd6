#pragma once

#include "platform/banco/Registro.h"
#include "platform/interacao/Interacao.h"
#include "routing/EscritoresRemessa.h"
#include "routing/TextoRemessa.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QTemporaryFile;

// What a row of each file is, for the progress panel's count.
namespace acoes {
inline const QString cliente = QStringLiteral("Gravando cliente");
inline const QString produto = QStringLiteral("Gravando produto");
inline const QString pedido = QStringLiteral("Gravando pedido");
inline const QString veiculo = QStringLiteral("Gravando veículo");
} // namespace acoes

// What every routing file writer shares: reading its source query, naming and writing the file,
// moving the progress panel and reporting a failure.

using ParametrosConsulta = std::initializer_list<std::pair<QString, QVariant>>;

// Runs a query with its values bound by name and hands each row to `aoLer` as it is read. The row
// handed over is the same object every time, its values replaced: copy it to keep it.
void PercorreRegistros(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros,
                       const std::function<void(const Registro&)>& aoLer);

// Every row of the query, kept.
QList<Registro> LeRegistros(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros = {});

// Full name of a new file of the export folder: pasta + "/" + prefixo + "-dd-mm-yyyy.txt" with the
// database server's date, or, when that exists, the first of "…-dd-mm-yyyy_1.txt", "_2" … that
// does not. The folder is created with any missing parents; an empty folder text is refused
// (it would put the files at the file system's root).
QString NomeArquivoRemessa(const BancoDados& banco, const QString& pasta, const QString& prefixo);

// A value of a ";"-separated routing file: a separator of its own would add fields to the line,
// so it becomes a blank.
QString ValorDelimitado(const QString& valor);

// A routing file: lines in Windows-1252 ("?" for characters outside it, control characters as
// blanks), each ended by CR LF.
// It is written under a temporary name in the same folder and renamed only by conclui(), so a
// failed run never leaves a partial file where the routing system looks; an existing file is
// never replaced.
class ArquivoTextoRemessa {
public:
    explicit ArquivoTextoRemessa(QString nome);
    ~ArquivoTextoRemessa();
    ArquivoTextoRemessa(const ArquivoTextoRemessa&) = delete;
    ArquivoTextoRemessa& operator=(const ArquivoTextoRemessa&) = delete;

    const QString& nome() const { return nome_; }
    // The line as LinhaArquivo::texto gives its bytes.
    void escreveLinha(const QString& linha);
    void escreveLinha(const LinhaArquivo& linha);
    // Bytes already as the file holds them, line ends included.
    void escreveBytes(QByteArrayView bytes);
    // Flushes, closes and moves the file to its name. Raises Erro on any failure.
    void conclui();
    // Removes the file conclui() put in place (a companion file failed after it).
    void descarta();

private:
    [[noreturn]] void falha(const QString& acao) const;

    QString nome_;
    std::unique_ptr<QTemporaryFile> temporario_;
    bool concluido_ = false;
};

// The progress panel while a file is written: "..." and the row count, then
// "Gerando arquivo NOME..." with the bar at the rows already written and the count of the row
// being written ("Gravando pedido 120 de 637"). The panel takes a step a few times a second, not
// one per row: a file of thousands of rows would spend its time laying out and repainting the bar.
class AndamentoArquivo {
public:
    // `acao` names what a row is: "Gravando pedido".
    AndamentoArquivo(Progresso& progresso, Interacao& interacao, int total, const QString& arquivo,
                     const QString& acao);
    // Before row `escritos` (0-based) is written.
    void antesDoRegistro(int escritos) { eventos_.avanca(progresso_, escritos, texto_); }

private:
    Progresso& progresso_;
    EventosEspacados eventos_;
    QString texto_;
};

// The lines of a file as the file holds them (each with its CR LF), kept from the moment their
// rows are read until they are written: the progress bar needs the count before the first line,
// and a kept line costs its bytes rather than its row.
class LinhasArquivo {
public:
    void guarda(const LinhaArquivo& linha);
    int quantidade() const { return static_cast<int>(lugares_.size()); }
    QByteArrayView linha(int indice) const;

private:
    // The lines fill blocks of a fixed size, each line whole in one block: one growing buffer
    // would copy the file over and over as it grows, and touch twice its size in fresh memory.
    struct Lugar {
        qsizetype bloco;
        qsizetype inicio;
        qsizetype tamanho;
    };
    QList<QByteArray> blocos_;
    QList<Lugar> lugares_;
};

// One line per row of the query, formatted by `formata` into an empty line as the row is read.
LinhasArquivo FormataLinhas(const BancoDados& banco, const QString& sql, ParametrosConsulta parametros,
                            const std::function<void(const Registro&, LinhaArquivo&)>& formata);

// Writes the lines in order, moving the progress panel as AndamentoArquivo says.
void EscreveLinhas(ArquivoTextoRemessa& arquivo, Progresso& progresso, Interacao& interacao,
                   const LinhasArquivo& linhas, const QString& acao);

// Runs a writer's body. An ordinary error (database, folder, disk) ends the run with
// "Não foi possível gerar o arquivo de remessa para <assunto>! ", a line break,
// "Ocorreu o seguinte erro: " and the error's text, hides the progress panel and gives a result
// with gerado = false; the error does not reach the caller.
ArquivoRemessa ExecutaEscritor(const QString& assunto, Progresso& progresso, Interacao& interacao,
                               const std::function<ArquivoRemessa()>& corpo);

// The file prefixes of the routing systems.
namespace prefixos {
inline const QString cliente = QStringLiteral("REMESSA_CLIENTE");
inline const QString produto = QStringLiteral("REMESSA_PRODUTO");
inline const QString pedido = QStringLiteral("REMESSA_PEDIDO");
inline const QString veiculo = QStringLiteral("REMESSA_VEICULO");
inline const QString pedidoRoadnet = QStringLiteral("Pedido");
inline const QString itemRoadnet = QStringLiteral("Produto");
} // namespace prefixos

// End-of-run messages.
inline const QString kArquivoGerado = QStringLiteral("Arquivo gerado com sucesso!");
inline const QString kArquivosGerados = QStringLiteral("Arquivos gerados com sucesso!");
