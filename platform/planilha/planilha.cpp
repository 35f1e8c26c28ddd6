/*
 * Holds the format-independent half of the writers: the limits and user messages of each format,
 * the Celula factories, and EscritorPlanilha. EscritorPlanilha validates every public call, turns
 * Celula rows into CelulaGravavel lists carrying style indices, and forwards them to the format's
 * virtual methods. Every public call runs inside executa. It refuses calls after a failure or
 * after completion. On any exception it marks the writer failed, lets the subclass release its
 * handles and discards the temporary file, then rethrows. The state goes from SemAba to ComAba on
 * the first novaAba and to Concluido on conclui. The factory picks the subclass from the Formato.
 */
#include "platform/planilha/planilha.h"

#include "platform/planilha/arquivo_destino.h"
#include "platform/planilha/escritor_xls.h"
#include "platform/planilha/escritor_xlsx.h"
#include "platform/planilha/regras.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace zerix::planilha {

namespace {

// The style table ends up in the file (XF records, FORMAT records); Excel 97-2003 accepts at most
// 218 custom number formats, which also bounds the .xlsx side.
constexpr int kMaxEstilos = 200;

// validaNomeAba also refuses every character below U+0020, so these are only the printable ones
// Excel forbids.
const QString kCaracteresProibidosNomeAba = QStringLiteral(":\\/?*[]");

QString nomeDoFormato(Formato formato) {
    return formato == Formato::Xls ? QStringLiteral("Excel 97-2003") : QStringLiteral("Excel (.xlsx)");
}

// For example, 1048576 becomes "1.048.576".
QString numeroComMilhar(qint64 valor) {
    // Brazilian thousands separator regardless of the workstation's locale.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor);
}

QString mensagemLimiteLinhas(Formato formato) {
    return QStringLiteral("A planilha excede o limite de %1 linhas do formato %2.")
        .arg(numeroComMilhar(limitesDoFormato(formato).linhas), nomeDoFormato(formato));
}

QString mensagemLimiteColunas(Formato formato) {
    return QStringLiteral("A planilha excede o limite de %1 colunas do formato %2.")
        .arg(numeroComMilhar(limitesDoFormato(formato).colunas), nomeDoFormato(formato));
}

// Dates Excel cannot show as dates are kept as the text the user would have seen.
QString dataComoTexto(const Celula &celula) {
    // Only reached when serialExcel gave no value; a Data cell yields just the date, and a
    // DataHora cell appends the time.
    if (celula.tipo() == Celula::Tipo::Data)
        return celula.valorData().toString(QStringLiteral("dd/MM/yyyy"));
    return celula.valorData().toString(QStringLiteral("dd/MM/yyyy ")) +
           celula.valorHora().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

Limites limitesDoFormato(Formato formato) {
    if (formato == Formato::Xls)
        return {65536, 256};
    return {1048576, 16384};
}

void verificaDimensoes(Formato formato, qint64 linhas, qint64 colunas) {
    const Limites limites = limitesDoFormato(formato);
    // The comparisons are strict, so a grid exactly as large as the limit passes.
    if (linhas > limites.linhas)
        throw ErroPlanilha(mensagemLimiteLinhas(formato));
    if (colunas > limites.colunas)
        throw ErroPlanilha(mensagemLimiteColunas(formato));
}

Formato formatoPelaExtensao(const QString &caminho) {
    // suffix() is what follows the last dot and is uppercased, so "dados.XlsX" gives Xlsx; no
    // suffix throws.
    const QString extensao = QFileInfo(caminho).suffix().toUpper();
    if (extensao == QStringLiteral("XLS"))
        return Formato::Xls;
    if (extensao == QStringLiteral("XLSX"))
        return Formato::Xlsx;
    throw ErroPlanilha(QStringLiteral("Extensão de arquivo não suportada!"));
}

// ---- Celula ---------------------------------------------------------------------------------

Celula Celula::numero(double valor, const QString &formato) {
    Celula c;
    c.tipo_ = Tipo::Numero;
    c.numero_ = valor;
    c.formato_ = formato;
    return c;
}

Celula Celula::texto(const QString &valor) {
    Celula c;
    c.tipo_ = Tipo::Texto;
    c.texto_ = valor;
    return c;
}

Celula Celula::data(const QDate &valor, const QString &formato) {
    Celula c;
    c.tipo_ = Tipo::Data;
    c.data_ = valor;
    c.formato_ = formato;
    return c;
}

Celula Celula::dataHora(const QDateTime &valor, const QString &formato) {
    Celula c;
    c.tipo_ = Tipo::DataHora;
    c.data_ = valor.date();
    c.hora_ = valor.time();
    c.formato_ = formato;
    return c;
}

Celula Celula::emNegrito() const {
    // Works on a copy, so the original cell keeps its weight.
    Celula c = *this;
    c.negrito_ = true;
    return c;
}

// ---- EscritorPlanilha -----------------------------------------------------------------------

EscritorPlanilha::EscritorPlanilha(Formato formato, const QString &caminho)
    : formato_(formato), caminho_(caminho), limites_(limitesDoFormato(formato)), estilos_{Estilo{}},
      destino_(std::make_unique<ArquivoDestino>(caminho)) {}

EscritorPlanilha::~EscritorPlanilha() = default;

const QString &EscritorPlanilha::caminhoTemporario() const {
    return destino_->caminhoTemporario();
}

template <typename Acao> void EscritorPlanilha::executa(Acao &&acao) {
    // Both states are final: every later call throws before touching the subclass.
    if (estado_ == Estado::Falhou)
        throw ErroPlanilha(QStringLiteral("A gravação da planilha foi interrompida por um erro anterior."));
    if (estado_ == Estado::Concluido)
        throw ErroPlanilha(QStringLiteral("A planilha já foi concluída."));
    try {
        acao();
    } catch (...) {
        estado_ = Estado::Falhou;
        // The subclass releases its handles on the temporary file before the destination removes
        // that file.
        descarta();
        destino_->descarta();
        // The original exception reaches the caller unchanged; only the state and the files were
        // cleaned up.
        throw;
    }
}

void EscritorPlanilha::novaAba(const QString &nome, const QList<double> &largurasColunas) {
    executa([&] {
        // A refused name also goes through the catch in executa, so even a validation error leaves
        // the writer unusable.
        validaNomeAba(nome);
        if (largurasColunas.size() > limites_.colunas)
            throw ErroPlanilha(mensagemLimiteColunas(formato_));
        iniciaAba(nome, largurasColunas);
        nomesAbas_.append(nome);
        // Row numbering restarts for each sheet.
        linhaAtual_ = 0;
        estado_ = Estado::ComAba;
    });
}

void EscritorPlanilha::escreveLinha(const QList<Celula> &celulas) {
    executa([&] {
        // Checked inside executa, so writing before any sheet also fails the writer.
        if (estado_ != Estado::ComAba)
            throw ErroPlanilha(
                QStringLiteral("Nenhuma aba foi criada antes de gravar as linhas da planilha."));
        // linhaAtual_ is zero-based; with the .xls limit of 65536 the last accepted row index is
        // 65535.
        if (linhaAtual_ >= limites_.linhas)
            throw ErroPlanilha(mensagemLimiteLinhas(formato_));
        if (celulas.size() > limites_.colunas)
            throw ErroPlanilha(mensagemLimiteColunas(formato_));
        const QList<CelulaGravavel> gravaveis = preparaLinha(celulas);
        // A row whose cells all came out empty still advances the counter and leaves a blank row.
        if (!gravaveis.isEmpty())
            gravaLinha(linhaAtual_, gravaveis);
        ++linhaAtual_;
    });
}

void EscritorPlanilha::conclui() {
    executa([&] {
        if (nomesAbas_.isEmpty())
            throw ErroPlanilha(QStringLiteral("A planilha não tem nenhuma aba."));
        // The format must finish its file before the destination renames the temporary file over
        // the target.
        finaliza();
        destino_->confirma();
        estado_ = Estado::Concluido;
    });
}

void EscritorPlanilha::validaNomeAba(const QString &nome) const {
    if (nome.isEmpty())
        throw ErroPlanilha(QStringLiteral("O nome da aba da planilha não pode ficar vazio."));
    // Length counts UTF-16 code units, so a character outside the BMP counts as two of the 31.
    if (nome.size() > kMaxCaracteresNomeAba)
        throw ErroPlanilha(QStringLiteral("O nome da aba \"%1\" excede o limite de %2 caracteres do Excel.")
                               .arg(nome)
                               .arg(kMaxCaracteresNomeAba));
    for (const QChar c : nome) {
        if (kCaracteresProibidosNomeAba.contains(c) || c.unicode() < 0x20)
            throw ErroPlanilha(
                QStringLiteral(
                    "O nome da aba \"%1\" contém caracteres que o Excel não aceita (: \\ / ? * [ ]).")
                    .arg(nome));
    }
    if (nome.startsWith(u'\'') || nome.endsWith(u'\''))
        throw ErroPlanilha(
            QStringLiteral("O nome da aba \"%1\" não pode começar nem terminar com apóstrofo.").arg(nome));
    // Comparison ignores case, so "Vendas" after "VENDAS" is refused and the message names the
    // existing sheet.
    for (const QString &existente : nomesAbas_) {
        if (existente.compare(nome, Qt::CaseInsensitive) == 0)
            throw ErroPlanilha(
                QStringLiteral("Já existe uma aba chamada \"%1\" na planilha.").arg(existente));
    }
}

int EscritorPlanilha::indiceEstilo(const Estilo &estilo) {
    // Linear search, bounded by kMaxEstilos. Index 0 is the default Estilo{} placed by the
    // constructor, so a cell with no format and no bold gets style 0 without growing the table.
    const qsizetype existente = estilos_.indexOf(estilo);
    if (existente >= 0)
        return static_cast<int>(existente);
    // The default style counts toward the 200.
    if (estilos_.size() >= kMaxEstilos)
        throw ErroPlanilha(QStringLiteral("A planilha excede o limite de %1 formatos de célula diferentes.")
                               .arg(kMaxEstilos));
    estilos_.append(estilo);
    return static_cast<int>(estilos_.size() - 1);
}

QList<CelulaGravavel> EscritorPlanilha::preparaLinha(const QList<Celula> &celulas) {
    QList<CelulaGravavel> gravaveis;
    gravaveis.reserve(celulas.size());
    // coluna is the position in the list, so skipping empty cells keeps the later cells in their
    // columns.
    for (int coluna = 0; coluna < celulas.size(); ++coluna) {
        const Celula &celula = celulas.at(coluna);
        std::optional<double> numero;
        QString texto;
        switch (celula.tipo()) {
        case Celula::Tipo::Vazia:
            continue;
        case Celula::Tipo::Numero:
            // NaN and infinities are no cell value in Excel: the cell stays empty.
            if (std::isfinite(celula.valorNumero()))
                numero = celula.valorNumero();
            break;
        case Celula::Tipo::Data:
        case Celula::Tipo::DataHora:
            if (!celula.valorData().isValid())
                continue;
            // Outside 01/03/1900 to 31/12/9999 there is no serial and the date is written as text
            // instead.
            numero = serialExcel(celula.valorData(), celula.valorHora());
            if (!numero)
                texto = dataComoTexto(celula);
            break;
        case Celula::Tipo::Texto:
            // The length limit applies to the cleaned text, after dropped control characters.
            texto = textoGravavel(celula.valorTexto());
            if (texto.size() > kMaxCaracteresCelula)
                throw ErroPlanilha(
                    QStringLiteral("O texto da célula %1 excede o limite de %2 caracteres do Excel.")
                        .arg(referenciaCelula(linhaAtual_, coluna), numeroComMilhar(kMaxCaracteresCelula)));
            break;
        }
        if (numero) {
            // Only numbers, dates included, carry the number format; text cells keep just the bold
            // flag, including dates written as text.
            const int estilo = indiceEstilo({celula.formato(), celula.negrito()});
            gravaveis.append({CelulaGravavel::Tipo::Numero, coluna, *numero, {}, estilo});
        } else if (!texto.isEmpty()) {
            // Empty texts are left out: an empty shared string makes some readers reject the file.
            const int estilo = indiceEstilo({QString(), celula.negrito()});
            gravaveis.append({CelulaGravavel::Tipo::Texto, coluna, 0.0, texto, estilo});
        }
    }
    return gravaveis;
}

// ---- factory --------------------------------------------------------------------------------

std::unique_ptr<EscritorPlanilha> criaEscritorPlanilha(const QString &caminho) {
    // An unsupported extension throws here, before any temporary file exists.
    return criaEscritorPlanilha(caminho, formatoPelaExtensao(caminho));
}

std::unique_ptr<EscritorPlanilha> criaEscritorPlanilha(const QString &caminho, Formato formato) {
    if (formato == Formato::Xls)
        return std::make_unique<EscritorXls>(caminho);
    return std::make_unique<EscritorXlsx>(caminho);
}

} // namespace zerix::planilha
