/*
 * Holds a grid's data as a Qt table model. colunas_ describes the columns, and each row in linhas_
 * is a QVariantList with one slot per column in the same order. Values are normalised to their
 * column's effective type whenever they enter, by load, append or edit, so display code can rely
 * on dates being QDate or QDateTime and numbers being numeric. derivados_ caches each column's
 * effective type and whether its mask is numeric; it is indexed like colunas_ and rebuilt after
 * every column change, before values are normalised or formatted.
 */
#include "platform/grade/ModeloGrade.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/grade/MascaraExibicao.h"

#include <QSqlRecord>

#include <algorithm>

using namespace zerix::grade;

// Each factory sets only the fields that set its kind apart; the rest keep ColunaGrade's defaults.
ColunaGrade ColunaGrade::texto(const QString &campo, const QString &titulo, int largura) {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.largura = largura;
    c.tipo = TipoColuna::Texto;
    return c;
}

ColunaGrade ColunaGrade::numero(const QString &campo, const QString &titulo, const QString &mascara,
                                int largura) {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.mascara = mascara;
    c.largura = largura;
    c.tipo = TipoColuna::Numero;
    return c;
}

ColunaGrade ColunaGrade::data(const QString &campo, const QString &titulo, const QString &mascara,
                              int largura) {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = titulo;
    c.mascara = mascara;
    c.largura = largura;
    // A date column becomes DataHora when its mask has time letters, as in "dd/mm/yyyy hh:nn", and
    // Data otherwise, an empty mask included.
    c.tipo = tipoDaMascara(mascara) == TipoMascara::DataHora ? TipoColuna::DataHora : TipoColuna::Data;
    return c;
}

// A check-box column stores a number and compares it with valorMarcado. It is centred, has no
// title and is excluded from filtering.
ColunaGrade ColunaGrade::marcacaoSelecionado(const QString &campo, int largura) {
    ColunaGrade c;
    c.campo = campo;
    c.largura = largura;
    c.tipo = TipoColuna::Numero;
    c.marcacao = true;
    c.filtravel = false;
    c.alinhamento = Qt::AlignCenter;
    return c;
}

// Used for fields no column declared: hidden, titled with the field name and of the given type.
ColunaGrade ColunaGrade::oculta(const QString &campo, TipoColuna tipo) {
    ColunaGrade c;
    c.campo = campo;
    c.titulo = campo;
    c.visivel = false;
    c.tipo = tipo;
    return c;
}

// An explicit type wins. Automatico is resolved from the mask and stays Automatico without one,
// which leaves values as they arrived.
TipoColuna ColunaGrade::tipoEfetivo() const {
    if (tipo != TipoColuna::Automatico)
        return tipo;
    switch (tipoDaMascara(mascara)) {
    case TipoMascara::Numero:
        return TipoColuna::Numero;
    case TipoMascara::Data:
        return TipoColuna::Data;
    case TipoMascara::DataHora:
        return TipoColuna::DataHora;
    case TipoMascara::Nenhuma:
        break;
    }
    return TipoColuna::Automatico;
}

namespace {

// Bool and strings do not count as numbers here, so a numeric string in an Automatico column
// displays as text.
bool ehNumero(const QVariant &valor) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Integers print through toString, exact and without mask rounding.
bool ehInteiro(const QVariant &valor) {
    return ehNumero(valor) && valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float;
}

} // namespace

ModeloGrade::ModeloGrade(QObject *pai) : QAbstractTableModel(pai) {}

// This must run after every change to colunas_. textoCelula, data() and the row normalisers index
// derivados_ by column, and a stale list would give them a wrong or missing entry.
void ModeloGrade::atualizaDerivados() {
    derivados_.clear();
    for (const ColunaGrade &c : colunas_)
        derivados_.append({c.tipoEfetivo(), tipoDaMascara(c.mascara) == TipoMascara::Numero});
}

void ModeloGrade::defineColunas(const QList<ColunaGrade> &colunas) {
    beginResetModel();
    colunas_ = colunas;
    atualizaDerivados();
    // Existing rows keep their values by position, cut or padded with nulls to the new column
    // count, and are not converted to the new types.
    for (auto &linha : linhas_)
        linha.resize(colunas_.size());
    endResetModel();
    emit colunasAlteradas();
}

// The new slot in every existing row stays null until set. The return value is the new column's
// index.
int ModeloGrade::adicionaColuna(const ColunaGrade &coluna) {
    const int indice = static_cast<int>(colunas_.size());
    beginInsertColumns({}, indice, indice);
    colunas_.append(coluna);
    atualizaDerivados();
    for (auto &linha : linhas_)
        linha.append(QVariant());
    endInsertColumns();
    emit colunasAlteradas();
    return indice;
}

// Names match without regard to case, and the first match wins.
int ModeloGrade::indiceCampo(const QString &campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_.at(i).campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ModeloGrade::indiceObrigatorio(const QString &campo) const {
    const int indice = indiceCampo(campo);
    if (indice < 0)
        throw Erro(QStringLiteral("Campo %1 não existe no grid.").arg(campo));
    return indice;
}

// indice must be a valid column. Stored values are converted only when the change alters the
// effective type: giving an Automatico column the mask ",0.00" makes it Numero, so a stored "12"
// becomes 12.0.
void ModeloGrade::alteraColuna(int indice, const std::function<void(ColunaGrade &)> &alteracao) {
    ColunaGrade &coluna = colunas_[indice];
    const TipoColuna antes = coluna.tipoEfetivo();
    alteracao(coluna);
    atualizaDerivados();
    if (coluna.tipoEfetivo() != antes)
        for (auto &linha : linhas_)
            linha[indice] = normaliza(coluna, linha.at(indice));
    emit headerDataChanged(Qt::Horizontal, indice, indice);
    if (!linhas_.isEmpty())
        emit dataChanged(index(0, indice), index(static_cast<int>(linhas_.size()) - 1, indice));
    emit colunasAlteradas();
}

// Every remaining row of the query is read into memory, with field names from its record, before
// the model is replaced in one reset.
void ModeloGrade::carrega(Consulta &consulta) {
    const QSqlRecord registro = consulta.registro();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i)
        campos.append(registro.fieldName(i));
    QList<QVariantList> linhas;
    while (consulta.proxima()) {
        QVariantList linha;
        linha.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i)
            linha.append(consulta.valor(i));
        linhas.append(std::move(linha));
    }
    carregaLinhas(campos, std::move(linhas));
}

void ModeloGrade::carregaLinhas(const QStringList &campos, const QList<QVariantList> &linhas) {
    // The caller's rows are shared, not copied (only the list holding them is).
    carregaLinhas(campos, QList<QVariantList>(linhas));
}

void ModeloGrade::carregaLinhas(const QStringList &campos, QList<QVariantList> &&linhas) {
    beginResetModel();
    // Fields the screen did not declare still travel with the rows, hidden.
    QList<int> destino;
    bool novasColunas = false;
    // destino maps each incoming field position to a column. Repeated names land on the same
    // column, and the later field wins. Unknown names become hidden upper-case columns, which
    // later loads find again because lookup ignores case.
    for (const QString &campo : campos) {
        int indice = indiceCampo(campo);
        if (indice < 0) {
            colunas_.append(ColunaGrade::oculta(campo.toUpper()));
            indice = static_cast<int>(colunas_.size()) - 1;
            novasColunas = true;
        }
        destino.append(indice);
    }
    // derivados_ must cover the new columns before the loop below reads their types.
    if (novasColunas)
        atualizaDerivados();
    linhas_.clear();
    linhas_.reserve(linhas.size());
    for (QVariantList &origem : linhas) {
        // Each row gets one slot per column, so columns absent from this load stay null and values
        // beyond the field list are ignored.
        QVariantList linha(colunas_.size());
        for (int i = 0; i < destino.size() && i < origem.size(); ++i)
            linha[destino.at(i)] = normaliza(derivados_.at(destino.at(i)).tipo, origem.at(i));
        linhas_.append(std::move(linha));
        origem = QVariantList(); // its memory goes to the next converted row
    }
    endResetModel();
    // colunasAlteradas fires only when hidden columns were added, and only after the reset has
    // finished.
    if (novasColunas)
        emit colunasAlteradas();
}

// Unlike carregaLinhas, an unknown field raises Erro before anything is inserted, so no partial
// rows appear. An empty list emits nothing.
void ModeloGrade::adicionaLinhas(const QStringList& campos, const QList<QVariantList>& linhas) {
    if (linhas.isEmpty())
        return;
    QList<int> destino;
    for (const QString& campo : campos)
        destino.append(indiceObrigatorio(campo));
    // Insertion is announced from quantidadeRegistros(), and the rows are appended at the end of
    // linhas_.
    const int primeira = quantidadeRegistros();
    beginInsertRows({}, primeira, primeira + static_cast<int>(linhas.size()) - 1);
    for (const QVariantList& origem : linhas) {
        QVariantList linha(colunas_.size());
        for (int i = 0; i < destino.size() && i < origem.size(); ++i)
            linha[destino.at(i)] = normaliza(derivados_.at(destino.at(i)).tipo, origem.at(i));
        linhas_.append(std::move(linha));
    }
    endInsertRows();
}

// Columns stay; only the rows go.
void ModeloGrade::limpa() {
    beginResetModel();
    linhas_.clear();
    endResetModel();
}

// Both indices must be in range.
QVariant ModeloGrade::valor(int registro, int coluna) const {
    return linhas_.at(registro).at(coluna);
}

QString ModeloGrade::texto(int registro, int coluna) const {
    return textoCelula(coluna, valor(registro, coluna));
}

QString ModeloGrade::textoCelula(int coluna, const QVariant &valor) const {
    // Numbers are the cells of long lists; the rest takes the general path.
    if (ehNumero(valor) && !valor.isNull()) {
        // The cached flag avoids classifying the mask for every cell. Doubles without a numeric
        // mask, and every non-number, fall through to textoValor.
        if (derivados_.at(coluna).mascaraNumerica)
            return formataNumero(valor.toDouble(), colunas_.at(coluna).mascara);
        if (ehInteiro(valor))
            return valor.toString();
    }
    return textoValor(colunas_.at(coluna), valor);
}

// A null cell is never checked.
bool ModeloGrade::marcado(int registro, int coluna) const {
    const ColunaGrade &c = colunas_.at(coluna);
    const QVariant v = valor(registro, coluna);
    return !v.isNull() && v == c.valorMarcado;
}

// Both signals are emitted even when the stored value did not change.
void ModeloGrade::defineValor(int registro, int coluna, const QVariant &valor) {
    linhas_[registro][coluna] = normaliza(derivados_.at(coluna).tipo, valor);
    const QModelIndex i = index(registro, coluna);
    emit dataChanged(i, i);
    emit valorAlterado(registro, coluna);
}

// novoValor receives the current value, and its result is normalised before the comparison.
int ModeloGrade::alteraValores(const QList<int> &registros, int coluna,
                               const std::function<QVariant(const QVariant &)> &novoValor) {
    int menor = -1;
    int maior = -1;
    int alterados = 0;
    const TipoColuna tipo = derivados_.at(coluna).tipo;
    for (const int registro : registros) {
        QVariant &atual = linhas_[registro][coluna];
        const QVariant novo = normaliza(tipo, novoValor(atual));
        // A change in nullness alone counts as a change.
        if (novo == atual && novo.isNull() == atual.isNull())
            continue;
        atual = novo;
        ++alterados;
        menor = menor < 0 ? registro : std::min(menor, registro);
        maior = std::max(maior, registro);
    }
    if (alterados > 0) {
        // One signal covers the lowest to the highest changed record: for records {7, 2, 5} with
        // only 7 and 2 changed, it spans 2 to 7. With no changes nothing is emitted.
        emit dataChanged(index(menor, coluna), index(maior, coluna));
        emit valoresAlterados(coluna);
    }
    return alterados;
}

// Formats by the value's own type. Null or invalid values are empty, dates use their mask and
// booleans print as 1 or 0. Numbers are masked when the mask is numeric; otherwise integers print
// exactly and other numbers get 15 significant digits with a decimal comma. Anything else is its
// string form.
QString ModeloGrade::textoValor(const ColunaGrade &coluna, const QVariant &valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return formataData(valor.toDate(), coluna.mascara);
    case QMetaType::QDateTime:
        return formataDataHora(valor.toDateTime(), coluna.mascara);
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    if (ehNumero(valor)) {
        if (tipoDaMascara(coluna.mascara) == TipoMascara::Numero)
            return formataNumero(valor.toDouble(), coluna.mascara);
        if (ehInteiro(valor))
            return valor.toString();
        return formataNumero(valor.toDouble(), {});
    }
    return valor.toString();
}

// This overload resolves the effective type on each call; the row loops use the cached type
// instead.
QVariant ModeloGrade::normaliza(const ColunaGrade &coluna, const QVariant &valor) {
    return normaliza(coluna.tipoEfetivo(), valor);
}

// Null and invalid input both become an invalid QVariant.
QVariant ModeloGrade::normaliza(TipoColuna tipo, const QVariant &valor) {
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (tipo) {
    case TipoColuna::Automatico:
        return valor;
    case TipoColuna::Texto:
        return valor.toString();
    case TipoColuna::Numero: {
        if (ehNumero(valor))
            return valor;
        bool ok = false;
        const double numero = valor.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(numero) : QVariant();
    }
    case TipoColuna::Data: {
        // The date part of an ISO text straight away: going through QDateTime costs a time-zone
        // lookup per cell.
        if (valor.typeId() == QMetaType::QDate)
            return valor;
        // A text that starts with an ISO date yields that date, and anything after the first ten
        // characters is ignored.
        if (valor.typeId() == QMetaType::QString) {
            const QDate data = QDate::fromString(valor.toString().trimmed().left(10), Qt::ISODate);
            if (data.isValid())
                return data;
        }
        // Any other value goes through Consulta::lerDataHora and keeps only the date; unreadable
        // values become null.
        const QDateTime lido = Consulta::lerDataHora(valor);
        return lido.isValid() ? QVariant(lido.date()) : QVariant();
    }
    case TipoColuna::DataHora: {
        const QDateTime lido = Consulta::lerDataHora(valor);
        return lido.isValid() ? QVariant(lido) : QVariant();
    }
    }
    return valor;
}

// The model is flat: any valid parent has no rows and no columns.
int ModeloGrade::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int ModeloGrade::columnCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant ModeloGrade::data(const QModelIndex &indice, int papel) const {
    if (!indice.isValid())
        return {};
    const int registro = indice.row();
    const ColunaGrade &coluna = colunas_.at(indice.column());
    switch (papel) {
    // Check-box columns show no text, only their check state.
    case Qt::DisplayRole:
        return coluna.marcacao ? QVariant() : QVariant(texto(registro, indice.column()));
    case Qt::EditRole:
    case PapelValor:
        return valor(registro, indice.column());
    case Qt::CheckStateRole:
        if (!coluna.marcacao)
            return {};
        return marcado(registro, indice.column()) ? Qt::Checked : Qt::Unchecked;
    // An explicit alignment wins. Otherwise Numero columns are right-aligned, and so are
    // Automatico columns whose value in this row is numeric, so alignment can vary from row to
    // row.
    case Qt::TextAlignmentRole: {
        if (coluna.alinhamento)
            return QVariant::fromValue(coluna.alinhamento | Qt::AlignVCenter);
        const TipoColuna tipo = derivados_.at(indice.column()).tipo;
        const bool numerico = tipo == TipoColuna::Numero ||
                              (tipo == TipoColuna::Automatico && ehNumero(valor(registro, indice.column())));
        return QVariant::fromValue((numerico ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // Colours and tooltip come from the corLinha_ callback, called once for each role and cell
    // queried. An invalid colour or empty tip yields no value, so the view's defaults apply.
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!corLinha_)
            return {};
        const CoresLinha cores = corLinha_(*this, registro);
        const QColor &cor = papel == Qt::BackgroundRole ? cores.fundo : cores.texto;
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    case Qt::ToolTipRole: {
        if (!corLinha_)
            return {};
        const QString dica = corLinha_(*this, registro).dica;
        return dica.isEmpty() ? QVariant() : QVariant(dica);
    }
    default:
        return {};
    }
}

bool ModeloGrade::setData(const QModelIndex &indice, const QVariant &valor, int papel) {
    if (!indice.isValid())
        return false;
    const ColunaGrade &coluna = colunas_.at(indice.column());
    if (papel == Qt::CheckStateRole && coluna.marcacao) {
        // Either a Qt::CheckState or its int value is accepted. The stored valorMarcado or
        // valorDesmarcado makes marcado() report the state back.
        const bool marcar = valor.value<Qt::CheckState>() == Qt::Checked || valor.toInt() == Qt::Checked;
        defineValor(indice.row(), indice.column(), marcar ? coluna.valorMarcado : coluna.valorDesmarcado);
        return true;
    }
    if (papel == Qt::EditRole || papel == PapelValor) {
        defineValor(indice.row(), indice.column(), valor);
        return true;
    }
    return false;
}

// Only horizontal titles are answered; vertical and out-of-range sections go to the base class.
QVariant ModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= colunas_.size())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole)
        return colunas_.at(secao).titulo;
    return {};
}

// ItemIsEditable is never set, so views open no editor, although setData still accepts EditRole.
Qt::ItemFlags ModeloGrade::flags(const QModelIndex &indice) const {
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (colunas_.at(indice.column()).marcacao)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
