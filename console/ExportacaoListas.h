#pragma once

// Text and workbook export of the record lists of a remessa run: the generic router's fixed-width
// order and customer files (layout 1) and the Visilog order and customer workbooks (layout 2).
//
// One call writes one file into the company's export folder, named after the database server's
// clock: prefix, day-month-year, "_", hours-minutes-seconds, extension ("PED15012025_143005.txt").
// Text files are Windows-1252 with CR LF line ends; workbooks are Excel 97-2003 files with one
// sheet. The caller stores the returned file name (without the folder) with every exported order
// or customer.

#include "console/RegistrosRemessa.h"
#include "platform/banco/BancoDados.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Interacao;
class Progresso;

// The kind code of each list: which records, which file.
enum class TipoListaRemessa {
    PedidosRoteirizador = 0,  // TPedidoRoteirizador, "PED…txt"
    ClientesRoteirizador = 1, // TClienteRoteirizador, "CLI…txt"
    PedidosRastreador = 2,    // TPedidoRastreador, "PED…xls", sheet "Pedidos_xls"
    ClientesRastreador = 3,   // TClienteRastreador, "CLI…xls", sheet "Clientes_xls"
};

// Where and with whom an export runs: the console's session, its export folder
// (CAMINHO_GRAVACAO_ARQUIVO_EXP as stored), its dialogs and its progress panel.
struct DestinoExportacao {
    BancoDados banco;
    QString pasta;
    Interacao &interacao;
    Progresso &progresso;
};

// Raised after the user was told why the action cannot go on (export folder not configured):
// the Generate action ends without a further message.
class AcaoInterrompida : public std::exception {
public:
    const char *what() const noexcept override { return "ação interrompida"; }
};

inline const QString kMensagemPastaExportacao =
    QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
                   "Parâmetros Venda aba "
                   "\"Roteirização\". Por favor verifique.");
inline const QString kPerguntaSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
inline const QString kErroSalvarPlanilha = QStringLiteral("Erro ao Salvar o arquivo no caminho ");

// Writes the list as a file of its kind and returns the file's name without the folder.
// A text file never replaces another: when the name is taken it gets "_1", "_2" … before the
// extension; its control characters are written as blanks. A workbook whose name is taken is written only when
// the user agrees to overwrite it; when it is not written (declined, or saving failed, which is
// reported as "Erro ao Salvar o arquivo no caminho …") the result is empty and the caller must not
// record the list as exported.
// Throws AcaoInterrompida after the error message when the export folder is not configured, and
// Erro ("Não foi possível gravar o arquivo …: disco cheio") when a text file cannot be written
// whole; nothing of it is then left in the folder. An empty list never reaches here (the caller skips it).
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TPedidoRoteirizador> &lista);
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TClienteRoteirizador> &lista);
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TPedidoRastreador> &lista);
std::optional<QString> ExportaListaRemessa(const DestinoExportacao &destino,
                                           const ListaRemessa<TClienteRastreador> &lista);

// File name of a kind at a server time: the prefix, the date-time text with "/" and ":" removed
// and the blank replaced by "_", the extension. At exactly midnight the time part is left out,
// as the date-time text then carries none.
QString NomeArquivoListaRemessa(TipoListaRemessa tipo, const QDateTime &dataHoraServidor);

// The fields of a router record side by side, as one line of its file (without the line end).
QString LinhaArquivoRoteirizador(const TPedidoRoteirizador &pedido);
QString LinhaArquivoRoteirizador(const TClienteRoteirizador &cliente);

// Layout of a tracker sheet: its name and, per column, the header and its width.
struct ColunaPlanilhaRastreador {
    QString titulo;
    double largura;
};
QString NomeAbaRastreador(TipoListaRemessa tipo);
const QList<ColunaPlanilhaRastreador> &ColunasPlanilhaRastreador(TipoListaRemessa tipo);
