// The host's server-side packages and functions on SQLite, as application-defined functions.
// host/schema/postgres.sql holds the same routines for PostgreSQL; both must give the same
// results. Routines that read or write tables run their statements on the caller's connection.

#include "host/RotinasSqlite.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// One prepared statement on the caller's connection, finalized on every path.
class Comando {
public:
    // The prepare result is kept in estado_. A failed prepare leaves comando_ null, and
    // sqlite3_finalize is a no-op on null, so the destructor is the same on every path.
    Comando(sqlite3* db, const char* sql) { estado_ = sqlite3_prepare_v2(db, sql, -1, &comando_, nullptr); }
    ~Comando() { sqlite3_finalize(comando_); }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // Only meaningful before the first step, since proximaLinha overwrites estado_.
    bool preparado() const { return estado_ == SQLITE_OK; }
    // Positions are 1-based and match ?1, ?2 in the SQL. Binding the raw sqlite3_value keeps the
    // argument's own type.
    void liga(int posicao, sqlite3_value* valor) { sqlite3_bind_value(comando_, posicao, valor); }
    void liga(int posicao, std::int64_t valor) { sqlite3_bind_int64(comando_, posicao, valor); }
    void liga(int posicao, const QString& texto) {
        const QByteArray utf8 = texto.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when liga
        // returns.
        sqlite3_bind_text(comando_, posicao, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }

    // Next row: true while there is one; erro() tells whether the last step failed.
    bool proximaLinha() {
        estado_ = sqlite3_step(comando_);
        return estado_ == SQLITE_ROW;
    }
    // Steps through every row, discarding them. Returns true only when the statement ended with
    // SQLITE_DONE, so a failure midway returns false.
    bool executa() {
        while (proximaLinha()) {
        }
        return estado_ == SQLITE_DONE;
    }
    // After the loop in proximaLinha ends on DONE, erro() is false. That lets callers tell "no
    // row" apart from "step failed".
    bool erro() const { return estado_ != SQLITE_OK && estado_ != SQLITE_ROW && estado_ != SQLITE_DONE; }

    std::int64_t inteiro(int coluna) const { return sqlite3_column_int64(comando_, coluna); }
    // SQL NULL gives a null QString; text is read with its byte length, so embedded zero bytes are
    // kept.
    QString texto(int coluna) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(comando_, coluna));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(comando_, coluna)) : QString();
    }
    // The value stays valid only until the next step or until the Comando is destroyed.
    sqlite3_value* valor(int coluna) const { return sqlite3_column_value(comando_, coluna); }

private:
    sqlite3_stmt* comando_ = nullptr;
    int estado_ = SQLITE_OK;
};

// A database failure inside a routine: the message goes back to the caller as the statement's error.
struct FalhaBanco {
    // Held as std::string so the text survives later calls that replace the connection's error
    // message.
    std::string mensagem;
};

// Reads the connection's latest error message, so it must be called right after the failing call.
FalhaBanco falhaDe(sqlite3* db) { return FalhaBanco{sqlite3_errmsg(db)}; }

void exigePreparado(sqlite3* db, const Comando& comando) {
    if (!comando.preparado())
        throw falhaDe(db);
}

// Throws after a failed prepare or a failed run, using the connection's message.
void executa(sqlite3* db, Comando& comando) {
    exigePreparado(db, comando);
    if (!comando.executa())
        throw falhaDe(db);
}

// For statements without parameters.
void executa(sqlite3* db, const char* sql) {
    Comando comando(db, sql);
    executa(db, comando);
}

// The connection the calling statement runs on, so the routine's statements see that statement's
// transaction.
sqlite3* conexao(sqlite3_context* contexto) { return sqlite3_context_db_handle(contexto); }

// SQL NULL gives a null QString rather than an empty one.
QString textoArgumento(sqlite3_value* valor) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(valor));
    return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(valor)) : QString();
}

// SQLITE_TRANSIENT copies the text, because utf8 dies at the end of the call.
void resultadoTexto(sqlite3_context* contexto, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    sqlite3_result_text(contexto, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultadoTextoOuNulo(sqlite3_context* contexto, const std::optional<QString>& texto) {
    if (texto)
        resultadoTexto(contexto, *texto);
    else
        sqlite3_result_null(contexto);
}

// Blanks only, as the database's own trim does (line breaks and tabs stay).
QString aparaBrancos(const QString& texto) {
    // For example, "  a b\n " gives "a b\n": the newline stops the trim from the end.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// Runs a routine's statements as one unit: all of them or none.
template <typename Corpo> void emUmaUnidade(sqlite3_context* contexto, const char* nome, Corpo corpo) {
    // Each routine passes its own savepoint name. SAVEPOINT also works outside a transaction, so
    // the unit holds whether or not the caller opened one.
    sqlite3* db = conexao(contexto);
    const std::string abre = std::string("SAVEPOINT ") + nome;
    const std::string desfaz = std::string("ROLLBACK TO ") + nome;
    const std::string fecha = std::string("RELEASE ") + nome;
    // If opening the savepoint fails, nothing was opened, so the error is reported with no
    // rollback.
    try {
        executa(db, abre.c_str());
    } catch (const FalhaBanco& falha) {
        sqlite3_result_error(contexto, falha.mensagem.c_str(), -1);
        return;
    }
    // On success the savepoint is released and the call's result is NULL; none of these routines
    // returns a value.
    try {
        corpo(db);
        executa(db, fecha.c_str());
        sqlite3_result_null(contexto);
    } catch (const FalhaBanco& falha) {
        // ROLLBACK TO undoes the body's changes but leaves the savepoint open, so RELEASE follows.
        // Their own results are ignored so the first message reaches the caller.
        sqlite3_exec(db, desfaz.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, fecha.c_str(), nullptr, nullptr, nullptr);
        sqlite3_result_error(contexto, falha.mensagem.c_str(), -1);
    } catch (const std::exception& falha) {
        // Nothing may unwind through SQLite's C frames.
        sqlite3_exec(db, desfaz.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, fecha.c_str(), nullptr, nullptr, nullptr);
        sqlite3_result_error(contexto, falha.what(), -1);
    }
}

// ---------------------------------------------------------------------------------------------
// ZERIX.SO_NUMERO: the digits of a text, in order; NULL when there are none.

void soNumero(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    // A NULL argument gives NULL.
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    // Non-text values are read through their text form, so a REAL 12.5 gives "125".
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argumentos[0]));
    std::string digitos;
    // Works byte by byte on ASCII digits, so other characters are dropped: "AB-12/3" gives "123".
    for (const char* c = bytes; c && *c; ++c)
        if (*c >= '0' && *c <= '9')
            digitos.push_back(*c);
    // A text with no digit at all, including an empty one, gives NULL rather than "".
    if (digitos.empty())
        sqlite3_result_null(contexto);
    else
        sqlite3_result_text(contexto, digitos.c_str(), static_cast<int>(digitos.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------------------------------------
// ZERIX.PERMISSAO_EMPRESA: 1 when the session's user may work with the company, else 0.

constexpr const char* kSqlPermissaoEmpresa = R"(
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1 FROM ZERIX.USUARIO_EMPRESA U
                               WHERE upper(U.USUARIO) = upper(zerix_usuario())) THEN 1
             WHEN EXISTS (SELECT 1 FROM ZERIX.USUARIO_EMPRESA U
                           WHERE upper(U.USUARIO) = upper(zerix_usuario())
                             AND U.CODIGO_EMPRESA = ?1) THEN 1
             ELSE 0
           END)";

// A user with no USUARIO_EMPRESA row may use every company; otherwise only the listed ones. User
// names are compared case-insensitively against zerix_usuario().
void permissaoEmpresa(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    sqlite3* db = conexao(contexto);
    Comando comando(db, kSqlPermissaoEmpresa);
    if (!comando.preparado()) {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        return;
    }
    comando.liga(1, argumentos[0]);
    // The CASE select has no FROM, so it always yields one row; no row here means the step failed.
    if (!comando.proximaLinha()) {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_result_int64(contexto, comando.inteiro(0));
}

// ---------------------------------------------------------------------------------------------
// ZERIX.PKG_ERRO.MENSAGEM_ERRO: the user's message for a raw database error (Oracle,
// PostgreSQL or SQLite wording); unknown errors come back unchanged.

struct ClasseErro {
    // Fragments are matched case-insensitively as substrings of the raw message; the first class
    // with any match gives its message.
    QStringList fragmentos;
    QString mensagem;
};

// Checked before the not-null fragments, so a message that matches both one of these classes and a
// not-null fragment gets this class's text.
const std::vector<ClasseErro>& classesAntesDoNulo() {
    static const std::vector<ClasseErro> classes = {
        {{"ora-03113", "ora-03114", "ora-03135", "ora-12541", "ora-12170", "ora-12514",
          "server closed the connection unexpectedly", "terminating connection", "no connection to the server",
          "could not connect to server", "connection to server", "connection not open"},
         QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.")},
        {{"ora-00001", "unique constraint", "duplicate key value"},
         QStringLiteral("Registro duplicado: já existe um registro com estes dados.")},
        {{"ora-02292", "child record found", "update or delete on table"},
         QStringLiteral("O registro não pode ser excluído ou alterado porque existem outros registros "
                        "vinculados a ele.")},
        {{"ora-02291", "parent key not found", "violates foreign key constraint"},
         QStringLiteral("Registro vinculado não encontrado: verifique os códigos informados.")},
        {{"foreign key constraint failed", "foreign key mismatch"},
         QStringLiteral("Operação não permitida: o registro está vinculado a outros registros.")},
    };
    return classes;
}

// A match here gives the "required field" message, naming the column when colunaDoCampoNulo can
// read it.
const QStringList& fragmentosCampoNulo() {
    static const QStringList fragmentos = {"ora-01400", "ora-01407", "cannot insert null",
                                           "violates not-null constraint", "not null constraint failed"};
    return fragmentos;
}

// Checked only after the not-null fragments and the earlier classes found nothing.
const std::vector<ClasseErro>& classesDepoisDoNulo() {
    static const std::vector<ClasseErro> classes = {
        {{"ora-01476", "divisor is equal to zero", "division by zero"},
         QStringLiteral("Divisão por zero: verifique se há quantidade, peso ou fator igual a zero nos dados.")},
        {{"ora-12899", "ora-01401", "value too large", "value too long"},
         QStringLiteral("Valor maior que o tamanho permitido para o campo.")},
        {{"ora-02290", "check constraint"}, QStringLiteral("Valor não permitido pelas regras do cadastro.")},
        {{"ora-00054", "ora-00060", "resource busy", "could not obtain lock", "lock timeout", "deadlock detected",
          "database is locked"},
         QStringLiteral("Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.")},
        {{"ora-01722", "invalid number", "invalid input syntax for type numeric",
          "invalid input syntax for type integer", "invalid input syntax for type bigint",
          "invalid input syntax for type double"},
         QStringLiteral("Valor numérico inválido: verifique os números informados.")},
        {{"ora-01830", "ora-01843", "ora-01847", "ora-01858", "ora-01861", "date/time field value out of range",
          "invalid input syntax for type timestamp", "invalid input syntax for type date"},
         QStringLiteral("Data inválida: verifique as datas informadas.")},
    };
    return classes;
}

// Case-insensitive substring test against each fragment, stopping at the first hit.
bool contemAlgum(const QString& texto, const QStringList& fragmentos) {
    for (const QString& fragmento : fragmentos)
        if (texto.contains(fragmento, Qt::CaseInsensitive))
            return true;
    return false;
}

// List order decides between classes whose fragments both appear in the message.
std::optional<QString> mensagemDaClasse(const QString& bruta, const std::vector<ClasseErro>& classes) {
    for (const ClasseErro& classe : classes)
        if (contemAlgum(bruta, classe.fragmentos))
            return classe.mensagem;
    return std::nullopt;
}

// Errors raised on purpose by the database's routines (ORA-20000..20999) carry the user's text.
std::optional<QString> mensagemDeAplicacao(const QString& bruta) {
    // Case-sensitive, so only an uppercase "ORA-20nnn:" matches. It captures the rest of that line
    // after any spaces: "ORA-20001: Cliente bloqueado\nORA-06512..." gives "Cliente bloqueado".
    static const QRegularExpression padrao(QStringLiteral("ORA-20[0-9]{3}: *([^\\r\\n]*)"));
    const QRegularExpressionMatch achado = padrao.match(bruta);
    if (!achado.hasMatch())
        return std::nullopt;
    const QString texto = aparaBrancos(achado.captured(1));
    // A blank-only text counts as no match, so the message falls through to the classes below.
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}

// TABLE.COLUMN of a not-null violation in any of the three wordings, when it can be read.
QString colunaDoCampoNulo(const QString& bruta) {
    // Oracle: ("OWNER"."TABLE"."COLUMN")
    static const QRegularExpression oracle(QStringLiteral("\"[^\"]*\"\\.\"([^\"]*)\"\\.\"([^\"]*)\""));
    // PostgreSQL: column "c" of relation "t"
    static const QRegularExpression postgres(QStringLiteral("column \"([^\"]+)\" of relation \"([^\"]+)\""));
    // SQLite: NOT NULL constraint failed: TABLE.COLUMN
    static const QRegularExpression sqlite(QStringLiteral("constraint failed: ([A-Za-z0-9_.]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The Oracle form is tried first. Of three dotted quoted names it keeps the second and third:
    // ("ZERIX_VEN"."PEDIDO"."CODIGO_CLIENTE") gives PEDIDO.CODIGO_CLIENTE.
    QRegularExpressionMatch achado = oracle.match(bruta);
    if (achado.hasMatch())
        return achado.captured(1) + QLatin1Char('.') + achado.captured(2);
    // PostgreSQL names the column before the relation, so the captures are swapped into
    // table.column.
    achado = postgres.match(bruta);
    if (achado.hasMatch())
        return achado.captured(2) + QLatin1Char('.') + achado.captured(1);
    // SQLite's wording already reads table.column.
    achado = sqlite.match(bruta);
    if (achado.hasMatch())
        return achado.captured(1);
    // An empty result makes mensagemCampoNulo use the message without a column.
    return {};
}

QString mensagemCampoNulo(const QString& bruta) {
    const QString coluna = colunaDoCampoNulo(bruta);
    if (coluna.isEmpty())
        return QStringLiteral("Campo obrigatório não informado.");
    // The column is uppercased: "pedido.codigo_cliente" is shown as PEDIDO.CODIGO_CLIENTE.
    return QStringLiteral("Campo obrigatório não informado: %1.").arg(coluna.toUpper());
}

// Precedence is routine-raised text, then the connection and key classes, then not-null, then the
// remaining classes. Anything unmatched is returned as given.
QString mensagemErro(const QString& bruta) {
    if (auto aplicacao = mensagemDeAplicacao(bruta))
        return *aplicacao;
    if (auto mensagem = mensagemDaClasse(bruta, classesAntesDoNulo()))
        return *mensagem;
    if (contemAlgum(bruta, fragmentosCampoNulo()))
        return mensagemCampoNulo(bruta);
    if (auto mensagem = mensagemDaClasse(bruta, classesDepoisDoNulo()))
        return *mensagem;
    return bruta;
}

// NULL gives NULL.
void pkgErroMensagemErro(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const QString bruta = textoArgumento(argumentos[0]);
    // Empty or blank-only text is returned exactly as received.
    if (aparaBrancos(bruta).isEmpty()) {
        resultadoTexto(contexto, bruta);
        return;
    }
    resultadoTexto(contexto, mensagemErro(bruta));
}

// ---------------------------------------------------------------------------------------------
// ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(id_entidade, tipo): NULL or 'T' the telephone (the
// mobile when there is none), 'C' the mobile, 'F' the fax; NULL when the entity has none.

constexpr const char* kSqlTelefoneEntidade = R"(
    SELECT CASE upper(coalesce(nullif(trim(?2), ''), 'T'))
             WHEN 'T' THEN coalesce(nullif(trim(E.TELEFONE), ''), nullif(trim(E.CELULAR), ''))
             WHEN 'C' THEN nullif(trim(E.CELULAR), '')
             WHEN 'F' THEN nullif(trim(E.FAX), '')
           END
      FROM ZERIX_VEN.ENTIDADE E
     WHERE E.ID_ENTIDADE = ?1)";

// Called once per row of the order lists: its statement is kept for the connection.
void telefoneEntidade(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    sqlite3* db = conexao(contexto);
    // The user data is the EstadoSessaoSqlite given at registration. comandoGuardado supplies the
    // statement for this connection through estado->comandos.telefoneEntidade, so it is prepared
    // once rather than per row.
    auto* estado = static_cast<EstadoSessaoSqlite*>(sqlite3_user_data(contexto));
    sqlite3_stmt* comando = comandoGuardado(db, estado->comandos.telefoneEntidade, kSqlTelefoneEntidade);
    // With no statement to run, the call fails with the connection's message.
    if (!comando) {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        return;
    }
    // Both arguments are bound as they come; the SQL itself treats a NULL or blank type as 'T'.
    sqlite3_bind_value(comando, 1, argumentos[0]);
    sqlite3_bind_value(comando, 2, argumentos[1]);
    const int passo = sqlite3_step(comando);
    // sqlite3_result_value copies the column value, so it outlives the reset below. An unknown
    // entity gives no row and therefore NULL.
    if (passo == SQLITE_ROW)
        sqlite3_result_value(contexto, sqlite3_column_value(comando, 0));
    else if (passo == SQLITE_DONE)
        sqlite3_result_null(contexto);
    else
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
    // Reset on every path so the kept statement can run again on the next row. The bindings are
    // overwritten on each call.
    sqlite3_reset(comando);
}

// ---------------------------------------------------------------------------------------------
// ZERIX_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS(id_retorno_roteirizador): takes an imported
// route return back, or writes into its INCONSISTENCIAS why it cannot be.

constexpr const char* kSqlRetornoExiste =
    "SELECT 1 FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

// The manifests of a return: those it created (when recorded) and those its orders are on.
constexpr const char* kSqlRomaneiosDoRetorno = R"(
    SELECT R.SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO R
     WHERE R.ID_RETORNO_ROTEIRIZADOR = ?1
    UNION
    SELECT P.SEQUENCIAL_ROMANEIO
      FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP
      JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO
     WHERE RP.ID_RETORNO_ROTEIRIZADOR = ?1
       AND P.SEQUENCIAL_ROMANEIO IS NOT NULL
    ORDER BY 1)";

// What keeps a manifest from being taken back, in the order the reasons are reported.
constexpr const char* kSqlImpedimentosRomaneio = R"(
    SELECT EXISTS (SELECT 1 FROM ZERIX_VEN.ROMANEIO R
                    WHERE R.SEQUENCIAL_ROMANEIO = ?1 AND coalesce(R.EXPEDIDO, 0) = 1),
           EXISTS (SELECT 1 FROM ZERIX_MAT.NOTA_SAIDA N
                    WHERE coalesce(N.SITUACAO, 'A') <> 'C'
                      AND (N.SEQUENCIAL_ROMANEIO = ?1
                           OR N.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO P
                                                       WHERE P.SEQUENCIAL_ROMANEIO = ?1))),
           EXISTS (SELECT 1 FROM ZERIX_FIS.CTE_VIAGEM C WHERE C.SEQUENCIAL_ROMANEIO = ?1),
           EXISTS (SELECT 1 FROM ZERIX_VEN.ITEM_PEDIDO_LOTE L
                     JOIN ZERIX_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
                     JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
                    WHERE P.SEQUENCIAL_ROMANEIO = ?1),
           EXISTS (SELECT 1 FROM ZERIX_VEN.ROMANEIO R
                    WHERE R.SEQUENCIAL_ROMANEIO = ?1
                      AND (coalesce(R.STATUS_MONITORAMENTO, 0) <> 0 OR R.ID_VIAGEM_MONITORAMENTO IS NOT NULL)))";

// All reasons go into one text; gravaMotivos joins them with line breaks.
constexpr const char* kSqlGravaMotivosRetorno =
    "UPDATE ZERIX_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = ?2 WHERE ID_RETORNO_ROTEIRIZADOR = ?1";

// Only orders that belong to this return and sit on this manifest are released; other orders on
// the same manifest stay.
constexpr const char* kSqlDesvinculaPedidos = R"(
    UPDATE ZERIX_VEN.PEDIDO
       SET SEQUENCIAL_ROMANEIO = NULL,
           USUARIO_INCLUSAO_ROMANEIO = NULL,
           DATA_INCLUSAO_ROMANEIO = NULL,
           ORDEM_CARREGAMENTO = NULL,
           ORDEM_ENTREGA = NULL
     WHERE SEQUENCIAL_ROMANEIO = ?2
       AND SEQUENCIAL_PEDIDO IN (SELECT RP.SEQUENCIAL_PEDIDO
                                   FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP
                                  WHERE RP.ID_RETORNO_ROTEIRIZADOR = ?1))";

// Any order at all keeps the manifest, including orders that came from elsewhere.
constexpr const char* kSqlRomaneioTemPedidos = "SELECT 1 FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = ?1";

// Statements that remove an emptied manifest with what hangs on it, in this order.
constexpr const char* kSqlRemoveRomaneio[] = {
    R"(DELETE FROM ZERIX_FRO.ITEM_LANCAMENTO_DESPESA
        WHERE SEQUENCIAL_CONTROLE IN (SELECT L.SEQUENCIAL_CONTROLE FROM ZERIX_FRO.LANCAMENTO_DESPESA L
                                       WHERE L.SEQUENCIAL_ROMANEIO = ?1))",
    "DELETE FROM ZERIX_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?1",
    "DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_ROMANEIO = ?1",
    "DELETE FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1",
};

// Statements that remove the return itself, in this order.
constexpr const char* kSqlRemoveRetorno[] = {
    "DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = ?1",
    "DELETE FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1",
};

// A step that ends in DONE means the return is unknown; only a failed step throws.
bool retornoExiste(sqlite3* db, std::int64_t retorno) {
    Comando comando(db, kSqlRetornoExiste);
    exigePreparado(db, comando);
    comando.liga(1, retorno);
    const bool existe = comando.proximaLinha();
    if (comando.erro())
        throw falhaDe(db);
    return existe;
}

// UNION drops duplicates, so a manifest that both was created by the return and holds its orders
// appears once.
std::vector<std::int64_t> romaneiosDoRetorno(sqlite3* db, std::int64_t retorno) {
    Comando comando(db, kSqlRomaneiosDoRetorno);
    exigePreparado(db, comando);
    comando.liga(1, retorno);
    std::vector<std::int64_t> romaneios;
    while (comando.proximaLinha())
        romaneios.push_back(comando.inteiro(0));
    if (comando.erro())
        throw falhaDe(db);
    return romaneios;
}

// Each column of the EXISTS query lines up with a message here, in the same order. For example,
// manifest 55 with an invoice and a CT-e gives two messages, invoice first.
QStringList impedimentosDoRomaneio(sqlite3* db, std::int64_t romaneio) {
    static const char* const motivos[] = {
        "O romaneio %1 já foi expedido.",
        "O romaneio %1 já possui nota fiscal emitida.",
        "O romaneio %1 já possui CT-e emitido.",
        "O romaneio %1 está com o carregamento iniciado.",
        "O romaneio %1 já foi enviado ao monitoramento de viagens.",
    };
    Comando comando(db, kSqlImpedimentosRomaneio);
    exigePreparado(db, comando);
    comando.liga(1, romaneio);
    // The EXISTS select always yields one row, so no row means the step failed.
    if (!comando.proximaLinha())
        throw falhaDe(db);
    QStringList encontrados;
    for (int coluna = 0; coluna < static_cast<int>(std::size(motivos)); ++coluna)
        if (comando.inteiro(coluna) != 0)
            encontrados << QString::fromUtf8(motivos[coluna]).arg(romaneio);
    return encontrados;
}

// For statements whose only parameter is ?1.
void executaComChave(sqlite3* db, const char* sql, std::int64_t chave) {
    Comando comando(db, sql);
    exigePreparado(db, comando);
    comando.liga(1, chave);
    executa(db, comando);
}

bool romaneioTemPedidos(sqlite3* db, std::int64_t romaneio) {
    Comando comando(db, kSqlRomaneioTemPedidos);
    exigePreparado(db, comando);
    comando.liga(1, romaneio);
    const bool tem = comando.proximaLinha();
    if (comando.erro())
        throw falhaDe(db);
    return tem;
}

// Reasons are joined with line breaks into INCONSISTENCIAS.
void gravaMotivos(sqlite3* db, std::int64_t retorno, const QStringList& motivos) {
    Comando comando(db, kSqlGravaMotivosRetorno);
    exigePreparado(db, comando);
    comando.liga(1, retorno);
    comando.liga(2, motivos.join(QLatin1Char('\n')));
    executa(db, comando);
}

// Expense items, expenses and inconsistencies are deleted before the manifest row they point at.
void removeRomaneio(sqlite3* db, std::int64_t romaneio) {
    for (const char* sql : kSqlRemoveRomaneio)
        executaComChave(db, sql, romaneio);
}

// An unknown return changes nothing, and the routine ends without error.
void desfazRetorno(sqlite3* db, std::int64_t retorno) {
    if (!retornoExiste(db, retorno))
        return;
    const std::vector<std::int64_t> romaneios = romaneiosDoRetorno(db, retorno);
    QStringList motivos;
    // Reasons from every manifest are collected before anything changes, so either all the reasons
    // are recorded or the whole return is undone.
    for (std::int64_t romaneio : romaneios)
        motivos << impedimentosDoRomaneio(db, romaneio);
    if (!motivos.isEmpty()) {
        // Writing the reasons is the only change, and the body returns normally. emUmaUnidade
        // therefore releases the savepoint and the reasons stay.
        gravaMotivos(db, retorno, motivos);
        return;
    }
    // The statement is prepared again for each manifest, with the return and the manifest bound
    // each time.
    for (std::int64_t romaneio : romaneios) {
        Comando desvincula(db, kSqlDesvinculaPedidos);
        exigePreparado(db, desvincula);
        desvincula.liga(1, retorno);
        desvincula.liga(2, romaneio);
        executa(db, desvincula);
    }
    // Runs only after every manifest has been released, so it removes exactly the manifests left
    // with no orders.
    for (std::int64_t romaneio : romaneios)
        if (!romaneioTemPedidos(db, romaneio))
            removeRomaneio(db, romaneio);
    // The return's order list is deleted only after kSqlDesvinculaPedidos no longer needs it.
    for (const char* sql : kSqlRemoveRetorno)
        executaComChave(db, sql, retorno);
}

// A NULL id gives NULL and opens no savepoint.
void desfazerRoteirizados(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const std::int64_t retorno = sqlite3_value_int64(argumentos[0]);
    emUmaUnidade(contexto, "zerix_desfazer_roteirizados", [retorno](sqlite3* db) { desfazRetorno(db, retorno); });
}

// ---------------------------------------------------------------------------------------------
// ZERIX_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS(sequencial_romaneio): renumbers the loading
// positions of the manifest's orders 1, 2, 3, ... keeping their order (orders without a
// position last, ties by order number).

constexpr const char* kSqlAjustaSequenciaPedidos = R"(
    UPDATE ZERIX_VEN.PEDIDO AS P
       SET ORDEM_CARREGAMENTO = O.POSICAO
      FROM (SELECT SEQUENCIAL_PEDIDO,
                   row_number() OVER (ORDER BY ORDEM_CARREGAMENTO NULLS LAST, SEQUENCIAL_PEDIDO) AS POSICAO
              FROM ZERIX_VEN.PEDIDO
             WHERE SEQUENCIAL_ROMANEIO = ?1) AS O
     WHERE P.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO)";

// Orders 10, 11 and 12 at positions 5, NULL and 2 become 2, 3 and 1. The raw argument is bound
// inside the unit, while the call's arguments are still valid.
void ajustaSequenciaPedidos(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    sqlite3_value* romaneio = argumentos[0];
    emUmaUnidade(contexto, "zerix_ajusta_sequencia_pedidos", [romaneio](sqlite3* db) {
        Comando comando(db, kSqlAjustaSequenciaPedidos);
        exigePreparado(db, comando);
        comando.liga(1, romaneio);
        executa(db, comando);
    });
}

// ---------------------------------------------------------------------------------------------
// ZERIX_FIS.PKG_INCONSISTENCIA_CONTABIL: GRAVA_INCONSISTENCIA records the pending inconsistencies
// of the posting that failed; ZERA_INCONSISTENCIA forgets them.

constexpr const char* kSqlGravaInconsistencias[] = {
    R"(INSERT INTO ZERIX_FIS.INCONSISTENCIA_CONTABILIZACAO
              (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
       SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
         FROM ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE)",
    "DELETE FROM ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE",
};

// Drops the pending rows without recording them.
constexpr const char* kSqlZeraInconsistencias = "DELETE FROM ZERIX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE";

// Copy and delete run in one unit, so if the delete fails the copy is undone too.
void gravaInconsistencia(sqlite3_context* contexto, int, sqlite3_value**) {
    emUmaUnidade(contexto, "zerix_grava_inconsistencia", [](sqlite3* db) {
        for (const char* sql : kSqlGravaInconsistencias)
            executa(db, sql);
    });
}

void zeraInconsistencia(sqlite3_context* contexto, int, sqlite3_value**) {
    emUmaUnidade(contexto, "zerix_zera_inconsistencia", [](sqlite3* db) { executa(db, kSqlZeraInconsistencias); });
}

// ---------------------------------------------------------------------------------------------
// ZERIX_FRO.DESCRICAO_EQUIPAMENTO(codigo_equipamento): denomination, model and plate, the known
// ones joined by " - "; NULL for an unknown vehicle or one without any of them.

constexpr const char* kSqlDescricaoEquipamento = R"(
    SELECT D.DESCRICAO, M.DESCRICAO, E.NUMERO_PLACA
      FROM ZERIX_FRO.EQUIPAMENTO E
      LEFT JOIN ZERIX_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO
      LEFT JOIN ZERIX_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
     WHERE E.CODIGO_EQUIPAMENTO = ?1)";

// No row for the code gives NULL; a failed step gives an error.
void descricaoEquipamento(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
    sqlite3* db = conexao(contexto);
    Comando comando(db, kSqlDescricaoEquipamento);
    if (!comando.preparado()) {
        sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        return;
    }
    comando.liga(1, argumentos[0]);
    if (!comando.proximaLinha()) {
        if (comando.erro())
            sqlite3_result_error(contexto, sqlite3_errmsg(db), -1);
        else
            sqlite3_result_null(contexto);
        return;
    }
    QStringList partes;
    // Denomination, model and plate are each trimmed of blanks, and empty ones are skipped:
    // "Caminhão", NULL and " " give "Caminhão".
    for (int coluna = 0; coluna < 3; ++coluna) {
        const QString parte = aparaBrancos(comando.texto(coluna));
        if (!parte.isEmpty())
            partes << parte;
    }
    // With all three missing or blank the result is NULL, never an empty string.
    resultadoTextoOuNulo(contexto, partes.isEmpty() ? std::nullopt
                                                    : std::optional<QString>(partes.join(QStringLiteral(" - "))));
}

// ---------------------------------------------------------------------------------------------

struct Rotina {
    // The SQL name the routine is called by.
    const char* nome;
    // Exact argument count; each function reads argumentos up to this count.
    int argumentos;
    int opcoes;
    void (*funcao)(sqlite3_context*, int, sqlite3_value**);
};

// Routines that write may only be called by a statement, never from a view or trigger.
constexpr int kLe = SQLITE_UTF8;
// Marks functions that read no table, so the same arguments always give the same result.
constexpr int kPura = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
constexpr int kEscreve = SQLITE_UTF8 | SQLITE_DIRECTONLY;

// The name, argument count and flags of each entry are what SQL statements see.
constexpr Rotina kRotinas[] = {
    {"zerix_so_numero", 1, kPura, soNumero},
    {"zerix_permissao_empresa", 1, kLe, permissaoEmpresa},
    {"zerix_pkg_erro_mensagem_erro", 1, kPura, pkgErroMensagemErro},
    {"zerix_ven_pkg_entidade_telefone_entidade", 2, kLe, telefoneEntidade},
    {"zerix_ven_pkg_romaneio_desfazer_roteirizados", 1, kEscreve, desfazerRoteirizados},
    {"zerix_ven_pkg_romaneio_ajusta_sequencia_pedidos", 1, kEscreve, ajustaSequenciaPedidos},
    {"zerix_fis_pkg_inconsistencia_contabil_grava_inconsistencia", 0, kEscreve, gravaInconsistencia},
    {"zerix_fis_pkg_inconsistencia_contabil_zera_inconsistencia", 0, kEscreve, zeraInconsistencia},
    {"zerix_fro_descricao_equipamento", 1, kLe, descricaoEquipamento},
};

} // namespace

// estado becomes every function's user data, and telefoneEntidade reads it. It must stay alive as
// long as the connection can call these functions.
void registraPacotesSqlite(sqlite3* db, EstadoSessaoSqlite* estado) {
    for (const Rotina& rotina : kRotinas)
        sqlite3_create_function_v2(db, rotina.nome, rotina.argumentos, rotina.opcoes, estado, rotina.funcao,
                                   nullptr, nullptr, nullptr);
}
