/*
 * Runs one prepared statement on the session's connection: the constructor prepares it, vincula
 * binds named values after paraBanco turns dates into ISO text, executa runs it, and proxima and
 * valor read its rows one by one. Values read back as dates are parsed from whichever form the
 * driver returns, and every failure goes through falha, which raises ErroBanco.
 */
#include "platform/banco/Consulta.h"

#include "platform/Erro.h"

#include <QSqlError>

Consulta::Consulta(const BancoDados& banco, const QString& sql)
    : banco_(banco), sql_(sql), query_(banco.conexao()) {
    // Rows can only be read in order, each through proxima; valor reads the current one.
    query_.setForwardOnly(true);
    // Numeric columns come back as double rather than as text.
    query_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query_.prepare(sql_))
        falha();
}

Consulta& Consulta::vincula(const QString& nome, const QVariant& valor) {
    // The name works with or without its colon: "CHAVE" and ":CHAVE" bind the same placeholder.
    query_.bindValue(nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome, paraBanco(valor));
    return *this;
}

Consulta& Consulta::executa() {
    if (!query_.exec())
        falha();
    return *this;
}

int Consulta::executa(const BancoDados& banco, const QString& sql,
                      std::initializer_list<std::pair<QString, QVariant>> parametros) {
    Consulta consulta(banco, sql);
    for (const auto& [nome, valor] : parametros)
        consulta.vincula(nome, valor);
    consulta.executa();
    return consulta.linhasAfetadas();
}

bool Consulta::proxima() {
    if (query_.next())
        return true;
    // A row that fails halfway through the reading ends it too: that is an error, not the end.
    if (query_.lastError().isValid())
        falha();
    return false;
}

QVariant Consulta::valor(const QString& coluna) const {
    const int indice = query_.record().indexOf(coluna);
    // An unknown column raises rather than returning an invalid QVariant, so a misspelt name is
    // never read as NULL.
    if (indice < 0)
        throw ErroBanco(QStringLiteral("Coluna %1 não existe na consulta.").arg(coluna));
    return query_.value(indice);
}

QVariant Consulta::valor(int indice) const {
    return query_.value(indice);
}

QDateTime Consulta::dataHora(const QString& coluna) const {
    return lerDataHora(valor(coluna));
}

QVariant Consulta::paraBanco(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::QDate:
        // A null date is bound as a null of text type, the same type non-null dates are bound
        // with.
        return valor.isNull() ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(valor.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return valor.isNull() ? QVariant(QMetaType(QMetaType::QString))
                              : QVariant(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return valor;
    }
}

QDateTime Consulta::lerDataHora(const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime();
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().startOfDay();
    const QString texto = valor.toString().trimmed();
    // Ten characters is a bare yyyy-MM-dd date, taken as the start of that day.
    if (texto.size() == 10)
        return QDate::fromString(texto, Qt::ISODate).startOfDay();
    // Only the first 19 characters are read, so a fraction of a second or an offset after the
    // seconds is ignored; a text of another form goes to Qt's ISO parser and may come back
    // invalid.
    QDateTime lido = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!lido.isValid())
        lido = QDateTime::fromString(texto, Qt::ISODate);
    return lido;
}

QDate Consulta::lerData(const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    if (valor.typeId() == QMetaType::QString) {
        const QString texto = valor.toString().trimmed();
        // Bare date texts are read directly, skipping the local-zone placement lerDataHora would
        // do.
        if (texto.size() == 10)
            return QDate::fromString(texto, Qt::ISODate);
    }
    // Date-time values and longer texts lose their time here.
    return lerDataHora(valor).date();
}

void Consulta::falha() const {
    const QSqlError erro = query_.lastError();
    // Same order as the connection's failures: the dialect's text for failures about the base
    // comes first.
    const QString mensagem = banco_.dialeto().mensagemErro(erro.nativeErrorCode());
    if (!mensagem.isEmpty())
        throw ErroBanco(mensagem, erro.nativeErrorCode());
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    // A driver that failed without saying why reports "not an error" or nothing at all.
    if (texto.isEmpty() || texto == QLatin1String("not an error") || texto == QLatin1String("Unknown error"))
        texto = QStringLiteral("A base recusou o comando sem informar o motivo.");
    throw ErroBanco(texto, erro.nativeErrorCode());
}
