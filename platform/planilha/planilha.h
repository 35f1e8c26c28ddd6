#pragma once

// Workbook writers (.xls in the Excel 97-2003 binary format, .xlsx) behind one interface.
//
// Usage: create a writer for the target file, open a sheet with its name and column widths, write
// the rows from top to bottom, open further sheets if needed and finish with conclui(). Rows are
// streamed: a writer keeps no row in memory once it is written (the .xls writer keeps each distinct
// text once, for the workbook's shared string table).
//
// The target file only appears when conclui() succeeds: the data goes to a temporary file in the
// target folder, which is renamed over the target at the end. Any error removes the temporary
// file, leaves an existing target untouched and throws ErroPlanilha; the writer is unusable after
// that. Destroying a writer without conclui() discards what was written.

#include "platform/Erro.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace zerix::planilha {

class ArquivoDestino;

enum class Formato {
    Xls,  // Excel 97-2003 (BIFF8)
    Xlsx, // Office Open XML
};

// Portuguese message meant for the user.
class ErroPlanilha : public Erro {
public:
    using Erro::Erro;
};

struct Limites {
    qint64 linhas;
    qint64 colunas;
};

Limites limitesDoFormato(Formato formato);

// Lets a caller that knows the grid's size refuse it before creating anything.
void verificaDimensoes(Formato formato, qint64 linhas, qint64 colunas);

// ".xls" or ".xlsx", in any case; anything else throws "Extensão de arquivo não suportada!".
Formato formatoPelaExtensao(const QString &caminho);

inline const QString kFormatoData = QStringLiteral("dd/mm/yyyy");
inline const QString kFormatoDataHora = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// One cell's value. Number formats use Excel's format codes ("dd/mm/yyyy", "#,##0.00"); an empty
// format is Excel's "General". Both formats apply the same rules: NaN and infinities, empty texts and
// invalid dates give an empty cell; control characters other than TAB, CR and LF are dropped; a date
// before 01/03/1900 or after 31/12/9999, which Excel cannot show as a date, is written as the text
// "dd/MM/yyyy" (with " HH:mm:ss" for a date and time). Texts longer than 32,767 characters are refused.
class Celula {
public:
    enum class Tipo { Vazia, Numero, Texto, Data, DataHora };

    Celula() = default; // empty cell

    static Celula numero(double valor, const QString &formato = {});
    static Celula texto(const QString &valor);
    static Celula data(const QDate &valor, const QString &formato = kFormatoData);
    // Wall-clock date and time as the QDateTime shows them; no time-zone conversion.
    static Celula dataHora(const QDateTime &valor, const QString &formato = kFormatoDataHora);

    Celula emNegrito() const;

    Tipo tipo() const { return tipo_; }
    double valorNumero() const { return numero_; }
    const QString &valorTexto() const { return texto_; }
    QDate valorData() const { return data_; }
    QTime valorHora() const { return hora_; } // invalid for a date without time
    QDateTime valorDataHora() const { return QDateTime(data_, hora_); }
    const QString &formato() const { return formato_; }
    bool negrito() const { return negrito_; }

private:
    Tipo tipo_ = Tipo::Vazia;
    double numero_ = 0.0;
    QString texto_;
    // Kept apart rather than as a QDateTime: building a local QDateTime per cell consults the time
    // zone database every time.
    QDate data_;
    QTime hora_;
    QString formato_;
    bool negrito_ = false;
};

// For writer implementations: what a writer receives after the common rules ran: a number with a style, a
// text, or nothing.
struct Estilo {
    QString formatoNumero; // empty: General
    bool negrito = false;

    bool operator==(const Estilo &) const = default;
};

struct CelulaGravavel {
    enum class Tipo { Numero, Texto };
    Tipo tipo;
    int coluna;
    double numero;
    QString texto;
    int estilo; // index into EscritorPlanilha::estilos(); 0 is the default style
};

class EscritorPlanilha {
public:
    virtual ~EscritorPlanilha();
    EscritorPlanilha(const EscritorPlanilha &) = delete;
    EscritorPlanilha &operator=(const EscritorPlanilha &) = delete;

    Formato formato() const { return formato_; }
    const QString &caminho() const { return caminho_; }

    // Widths in Excel's column-width unit (characters of the default font); a width <= 0 keeps
    // the default width. Names follow Excel's rules (1 to 31 characters, none of : \ / ? * [ ],
    // no apostrophe at either end, unique regardless of case).
    void novaAba(const QString &nome, const QList<double> &largurasColunas = {});

    // Writes the next row of the current sheet, from column A on.
    void escreveLinha(const QList<Celula> &celulas);

    void conclui();

    qint64 linhasDaAbaAtual() const { return linhaAtual_; }

protected:
    EscritorPlanilha(Formato formato, const QString &caminho);

    const QList<Estilo> &estilos() const { return estilos_; }
    // Temporary file in the target folder that becomes the target when the workbook is done.
    const QString &caminhoTemporario() const;

private:
    // Releases every handle on the temporary file after an error; must not throw.
    virtual void descarta() noexcept = 0;
    virtual void iniciaAba(const QString &nome, const QList<double> &larguras) = 0;
    virtual void gravaLinha(qint64 linha, const QList<CelulaGravavel> &celulas) = 0;
    virtual void finaliza() = 0;

    template <typename Acao> void executa(Acao &&acao);
    void validaNomeAba(const QString &nome) const;
    QList<CelulaGravavel> preparaLinha(const QList<Celula> &celulas);
    int indiceEstilo(const Estilo &estilo);

    enum class Estado { SemAba, ComAba, Concluido, Falhou };

    Formato formato_;
    QString caminho_;
    Limites limites_;
    Estado estado_ = Estado::SemAba;
    QList<QString> nomesAbas_;
    qint64 linhaAtual_ = 0;
    QList<Estilo> estilos_;
    std::unique_ptr<ArquivoDestino> destino_;
};

// Chooses the format by the file's extension.
std::unique_ptr<EscritorPlanilha> criaEscritorPlanilha(const QString &caminho);
std::unique_ptr<EscritorPlanilha> criaEscritorPlanilha(const QString &caminho, Formato formato);

} // namespace zerix::planilha
