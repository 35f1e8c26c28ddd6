/*
 * Database helpers for the plug-in, plus one plain string routine. Each database helper builds a
 * single statement and runs it on a Consulta. Server time, user, sequences and number lists are
 * written as expressions of the session's dialect, so one statement text serves every database
 * type. Table and column names go into the SQL text only after they pass a plain-name pattern, and
 * values are always bound. The key-list helpers fill ZERIX.CLAUSULA_IN rows under an integer key
 * and pick the column from the value's type.
 */
#include "plugin/U_Rotinas.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <QRegularExpression>

namespace {
const QString kSqlNomeEmpresa =
    QStringLiteral("SELECT RAZAO_SOCIAL NOME FROM ZERIX_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
const QString kSqlLimpaClausulaIn = QStringLiteral("DELETE FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :Chave");
// A whole list of numbers in one statement (%1: the dialect's table of the bound list).
const QString kSqlGravaClausulaInNumeros =
    QStringLiteral("INSERT INTO ZERIX.CLAUSULA_IN (CHAVE, NUMERO) SELECT :CHAVE, L.VALOR FROM %1 L");
// The column text from colunaClausulaIn carries the closing parenthesis, so "NUMERO ) " completes
// the column list as "( CHAVE , NUMERO ) VALUES ...".
const QString kSqlGravaClausulaIn = QStringLiteral("INSERT INTO ZERIX.CLAUSULA_IN ( CHAVE , %1 VALUES ( :CHAVE , :DADOS )");

// Returns the named column of the first row only; a statement that yields no row gives a null
// QVariant, which callers then convert.
QVariant valorUnico(const BancoDados& Data_Base, const QString& sql, const QString& coluna) {
    Consulta consulta(Data_Base, sql);
    consulta.executa();
    return consulta.proxima() ? consulta.valor(coluna) : QVariant();
}

// Column of CLAUSULA_IN for a value's type; empty for types the key list does not take.
QString colunaClausulaIn(const QVariant& valor) {
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort: // small integers and bytes
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("DATA )");
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return QStringLiteral("CARACTER ) ");
    default: // 64-bit and unsigned integers, Booleans and the rest
        return {};
    }
}

// Table and column names are the caller's constants; refuse anything that is not a plain name.
void confereIdentificador(const QString& nome) {
    // Accepts a letter or underscore followed by letters, digits, _, $ or #, with at most one
    // schema qualifier, e.g. "ZERIX_FIN.SQ_X"; spaces, quotes or a second dot make the name fail.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!simples.match(nome.trimmed()).hasMatch())
        throw Erro(QStringLiteral("Nome de coluna ou tabela inválido: %1").arg(nome));
}
} // namespace

QDateTime DataHoraServidor(const BancoDados& Data_Base) {
    const QString sql = QStringLiteral("SELECT %1 \"Data\" FROM DUAL").arg(Data_Base.dialeto().dataHoraServidor());
    return Consulta::lerDataHora(valorUnico(Data_Base, sql, QStringLiteral("Data")));
}

int EmpresaSessao(const BancoDados& Data_Base) {
    const QString sql = QStringLiteral("SELECT %1() EMPRESA FROM DUAL")
                            .arg(Data_Base.dialeto().rotina(QStringLiteral("ZERIX.PKG_ZERIX.Get_Empresa")));
    // The routine's result is read as a double and rounded, so a numeric value such as 3.0 comes
    // back as 3.
    return qRound(valorUnico(Data_Base, sql, QStringLiteral("EMPRESA")).toDouble());
}

QString UsuarioBanco(const BancoDados& Data_Base) {
    const QString sql = QStringLiteral("SELECT %1 \"USER\" FROM DUAL").arg(Data_Base.dialeto().usuario());
    return valorUnico(Data_Base, sql, QStringLiteral("USER")).toString();
}

int CodigoUsuarioBanco(const BancoDados& Data_Base) {
    const QString sql = QStringLiteral("SELECT %1 \"CODIGO_USER\" FROM DUAL").arg(Data_Base.dialeto().codigoUsuario());
    return valorUnico(Data_Base, sql, QStringLiteral("CODIGO_USER")).toInt();
}

QString NomeEmpresa(const BancoDados& Data_Base, double empresa) {
    // Zero or a negative code means every company and never reaches the database.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    Consulta consulta(Data_Base, kSqlNomeEmpresa);
    consulta.vincula(QStringLiteral(":empresa"), empresa).executa();
    return consulta.proxima() ? consulta.texto(QStringLiteral("NOME")).toUpper() : QString();
}

double ProximoSequencial(const BancoDados& Data_Base, const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    // Any std::exception raised inside this block, including the null-value case, is replaced by a
    // single message naming the sequence.
    try {
        confereIdentificador(nome);
        const QString sql = QStringLiteral("SELECT %1 SEQUENCIAL FROM DUAL").arg(Data_Base.dialeto().proximoValor(nome));
        const QVariant valor = valorUnico(Data_Base, sql, QStringLiteral("SEQUENCIAL"));
        if (valor.isNull())
            throw Erro(nome);
        return valor.toDouble();
    } catch (const std::exception&) {
        throw Erro(QStringLiteral("Sequence %1 não existe!").arg(nome));
    }
}

void LimpaClausulaIn(const BancoDados& Data_Base, int chave) {
    Consulta::executa(Data_Base, kSqlLimpaClausulaIn, {{QStringLiteral(":Chave"), chave}});
}

void GravaClausulaIn(const BancoDados& Data_Base, int chave, const QVariant& valor) {
    const QString coluna = colunaClausulaIn(valor);
    if (coluna.isEmpty())
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    QVariant dados = valor;
    // Bytes are taken as UTF-8 text so that they are stored in CARACTER as a string.
    if (valor.typeId() == QMetaType::QByteArray)
        dados = QString::fromUtf8(valor.toByteArray());
    // A date goes as its day, at midnight as the base stores days, so that it matches a stored
    // date; a date-time also goes as its day (its time of day would never match one).
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
        dados = QDateTime(valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date(), QTime(0, 0));
    Consulta::executa(Data_Base, kSqlGravaClausulaIn.arg(coluna),
                      {{QStringLiteral(":CHAVE"), chave}, {QStringLiteral(":DADOS"), dados}});
}

QString TextoListaNumeros(const QList<qint64>& numeros) {
    QString texto;
    // Reserves about eight characters per number, a guess that only saves reallocations.
    texto.reserve(numeros.size() * 8);
    for (const qint64 numero : numeros) {
        if (!texto.isEmpty())
            texto += QLatin1Char(',');
        texto += QString::number(numero);
    }
    return texto;
}

void GravaClausulaInNumeros(const BancoDados& Data_Base, int chave, const QList<qint64>& numeros) {
    // An empty list sends no statement at all.
    if (numeros.isEmpty())
        return;
    const QString sql =
        kSqlGravaClausulaInNumeros.arg(Data_Base.dialeto().listaNumeros(QStringLiteral(":NUMEROS")));
    Consulta::executa(
        Data_Base, sql,
        {{QStringLiteral(":CHAVE"), chave}, {QStringLiteral(":NUMEROS"), TextoListaNumeros(numeros)}});
}

QVariant BuscaValorCampo(const BancoDados& Data_Base, const QString& tabela, const QString& expressao,
                         const QString& colunaChave, const QVariant& valorChave,
                         const std::optional<CondicaoExtra>& condicao) {
    confereIdentificador(tabela);
    confereIdentificador(colunaChave);
    // The key is bound as its text form; the optional second condition below adds ":2" with its
    // value bound unchanged.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(expressao, tabela, colunaChave);
    if (condicao) {
        confereIdentificador(condicao->coluna);
        sql += QStringLiteral("\n AND %1 = :2").arg(condicao->coluna);
    }
    Consulta consulta(Data_Base, sql);
    consulta.vincula(QStringLiteral(":1"), valorChave.toString());
    if (condicao)
        consulta.vincula(QStringLiteral(":2"), condicao->valor);
    consulta.executa();
    // Reads the column by position because expressao may be any expression without a usable name.
    return consulta.proxima() ? consulta.valor(0) : QVariant();
}

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto) {
    // An empty needle would match at inicio with length zero every time, so the loop would never
    // advance.
    if (procurado.isEmpty())
        return texto;
    QString resultado;
    qsizetype inicio = 0;
    // Searching resumes after the match in the original text, so "aXb" with X replaced by "XX"
    // gives "aXXb", not an endless expansion.
    for (qsizetype achado = texto.indexOf(procurado); achado >= 0; achado = texto.indexOf(procurado, inicio)) {
        resultado += QStringView(texto).mid(inicio, achado - inicio);
        resultado += substituto;
        inicio = achado + procurado.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}
