/*
 * Runs the console's Generate action for a remessa. B_GerarClick either hands the ticked orders to
 * the monitoring screen or calls geraRemessa, which asks for confirmation, reserves the listed
 * orders for this session and picks a writer by layout: router text files, tracker workbooks, or
 * the fixed-width writers. Each writer builds its records from the shown rows, writes its files
 * and then records each order's integration row (state and file name) in one transaction per file.
 * pedidosNovos_ is set before the reservation and read when the rows are recorded; arquivos_
 * collects the paths that anunciaConclusao shows. The padding, field-text and record-building
 * helpers give every field its width and text form.
 */
#include "console/GeracaoRemessa.h"

#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "platform/interacao/ArquivosGravados.h"
#include "platform/interacao/Interacao.h"
#include "platform/texto/windows1252.h"
#include "plugin/U_Rotinas.h"
#include "routing/EscritoresRemessa.h"
#include "routing/SaidaRemessa.h"
#include "routing/TextoRemessa.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// geraPlanilhasRastreador runs this at most once per customer and caches the answer; an absent row
// means the customer was never sent.
const QString kSqlSituacaoClienteIntegrado = QStringLiteral(
    "SELECT SITUACAO_INTEGRACAO FROM ZERIX_VEN.CLIENTE_INTEGRACAO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

// The integration rows of a file are written set-based, the orders bound as one list (%1 is the
// dialect's table of the list :PEDIDOS, %2 the next value of the rows' sequence): a remessa of
// thousands of orders costs two statements, not two per order.
const QString kSqlAtualizaPedidosIntegracao =
    QStringLiteral("UPDATE ZERIX_VEN.PEDIDO_INTEGRACAO SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO, "
                   "SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                   "WHERE SEQUENCIAL_PEDIDO IN (SELECT L.VALOR FROM %1 L)");
// Every order of a file takes a value of the sequence, as writing the rows one by one did: the
// orders whose row already exists (and is only updated) consume theirs here.
const QString kSqlConsomeSequenciaAtualizados =
    QStringLiteral("SELECT COUNT(%2) FROM ZERIX_VEN.PEDIDO_INTEGRACAO I "
                   "WHERE I.SEQUENCIAL_PEDIDO IN (SELECT L.VALOR FROM %1 L)");
// Only orders with no row yet are inserted, so together with the update each order of a group ends
// up with exactly one row.
const QString kSqlInserePedidosIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) SELECT %2, L.VALOR, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, "
    ":NOME_ARQUIVO FROM %1 L WHERE NOT EXISTS (SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO I "
    "WHERE I.SEQUENCIAL_PEDIDO = L.VALOR)");

// Customers are upserted one by one: this update runs first, and kSqlInsereClienteIntegracao is
// used only when it touched no row.
const QString kSqlAtualizaClienteIntegracao =
    QStringLiteral("UPDATE ZERIX_VEN.CLIENTE_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, "
                   "NOME_ARQUIVO = :NOME_ARQUIVO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
const QString kSqlInsereClienteIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, SITUACAO_INTEGRACAO, "
    "NOME_ARQUIVO) VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE, :SITUACAO_INTEGRACAO, :NOME_ARQUIVO)");

// Sorted, so the error message lists the orders in ascending order.
const QString kSqlPedidosJaIntegrados =
    QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
                   "WHERE SEQUENCIAL_PEDIDO IN (SELECT L.VALOR FROM %1 L) ORDER BY SEQUENCIAL_PEDIDO");

// Class of the session reservations a Generate run takes on its orders ("ZR").
constexpr int kClasseReservaRemessa = 0x5A52;

// Sequences that give the integration rows their ids.
const QString kSequenciaPedidoIntegracao = QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO");
const QString kSequenciaClienteIntegracao = QStringLiteral("ZERIX_VEN.SQ_CLIENTE_INTEGRACAO");

// Every record built here leaves with state "E"; a customer whose stored state is "P" is sent
// again in the tracker workbook.
const QString kSituacaoEnviado = QStringLiteral("E");
const QString kSituacaoPendente = QStringLiteral("P");

QVariant campo(const LinhaPedido &linha, const char *coluna) {
    return linha.value(QLatin1String(coluna));
}
QString texto(const LinhaPedido &linha, const char *coluna) {
    return TextoCampo(campo(linha, coluna));
}
// A null or non-numeric column gives 0.
double numero(const LinhaPedido &linha, const char *coluna) {
    return campo(linha, coluna).toDouble();
}

QDate data(const LinhaPedido &linha, const char *coluna) {
    return Consulta::lerData(campo(linha, coluna));
}

// Order and customer numbers travel as texts in the records ("   123" once padded).
qint64 numeroDoTexto(const QString &texto) {
    // "   123" parses directly to 123; "12.6" fails as an integer and rounds to 13; "12,6" or
    // "abc" fails both parses (the C-locale double parse takes only a point) and throws Erro.
    bool ok = false;
    const QString aparado = texto.trimmed();
    if (const qint64 inteiro = aparado.toLongLong(&ok); ok) // the common case, without a double's parsing
        return inteiro;
    const double valor = aparado.toDouble(&ok);
    if (!ok)
        throw Erro(QStringLiteral("Número inválido: \"%1\".").arg(aparado));
    return std::llround(valor);
}

// What an order record holds for its integration row.
struct PedidoIntegracao {
    QString numero;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// One overload per order record type, so the GravaPedidosIntegracao template can take the key and
// both states from any of them.
PedidoIntegracao integracaoDe(const QString &texto, const TPedidoRoteirizador &p) {
    return {texto, p.situacaoPedido, p.situacaoIntegracao};
}
PedidoIntegracao integracaoDe(const QString &texto, const TPedidoRoadnet &p) {
    return {texto, p.situacaoPedido, p.situacaoIntegracao};
}
PedidoIntegracao integracaoDe(const QString &texto, const TPedidoRastreador &p) {
    return {texto, p.situacaoPedido, p.situacaoIntegracao};
}

// The order number of a ticked row as the records carry it.
QString chavePedido(const LinhaPedido &linha) {
    // Left-padded to width 15; the same key names the entry in the record lists and is parsed back
    // by numeroDoTexto when rows are recorded.
    return CompletaEsquerda(texto(linha, "SEQUENCIAL_PEDIDO"), 15);
}

// Fills only what the integration rows need: the order key, its state and the sent state.
template <typename Pedido> Pedido pedidoArquivoFixo(const LinhaPedido &linha) {
    Pedido pedido;
    pedido.numeroPedido = chavePedido(linha);
    pedido.situacaoPedido = texto(linha, "SITUACAO");
    pedido.situacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

// {101, 205} gives "101, 205", the form used in the refusal message.
QString listaPedidos(const QList<qint64> &pedidos) {
    QStringList textos;
    for (const qint64 pedido : pedidos)
        textos.append(QString::number(pedido));
    return textos.join(QStringLiteral(", "));
}

// Orders of the ticked rows that already have an integration row: another workstation sent them
// after this console listed them as pending.
QList<qint64> pedidosJaIntegrados(const BancoDados &banco, const QList<qint64> &pedidos) {
    // An empty list returns at once, so the query never runs with an empty list bound.
    QList<qint64> integrados;
    if (pedidos.isEmpty())
        return integrados;
    // %1 becomes the dialect's table expression over the numbers bound as one text to :PEDIDOS.
    Consulta consulta(banco,
                      kSqlPedidosJaIntegrados.arg(banco.dialeto().listaNumeros(QStringLiteral(":PEDIDOS"))));
    consulta.vincula(QStringLiteral(":PEDIDOS"), TextoListaNumeros(pedidos)).executa();
    while (consulta.proxima())
        integrados.append(consulta.valor(0).toLongLong());
    return integrados;
}

// Removes the files a run wrote when it cannot record what they hold: the router must not get
// orders the base does not know were sent.
void removeArquivos(const QStringList &arquivos) {
    // Empty names are skipped, since a writer may leave its items file unnamed; a failed removal
    // is not reported.
    for (const QString &arquivo : arquivos)
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
}

} // namespace

// The session is kept for the whole life of the reservation, because the destructor releases the
// keys through it.
ReservaPedidosRemessa::ReservaPedidosRemessa(BancoDados banco) : banco_(std::move(banco)) {}

// Releases every reservation taken in one statement when the object goes out of scope at the end
// of geraRemessa. A dialect with no release statement, or no reservation taken, does nothing.
// Exceptions are swallowed because a throwing destructor would end the program.
ReservaPedidosRemessa::~ReservaPedidosRemessa() {
    const QString sql = banco_.dialeto().liberaChaves();
    if (sql.isEmpty() || reservados_.isEmpty())
        return;
    try {
        Consulta::executa(banco_, sql,
                          {{QStringLiteral(":CLASSE"), kClasseReservaRemessa},
                           {QStringLiteral(":CHAVES"), TextoListaNumeros(reservados_)}});
    } catch (const std::exception&) {
        // The session is gone, and its reservations with it.
    }
}

// Returns the orders another session holds and adds the rest to reservados_. Orders this object
// already holds and repeats are left out. For example, with reservados_ {5} and input {5, 7, 7,
// 9}, only {7, 9} are sent; if the query returns 9, the result is {9} and reservados_ becomes {5,
// 7}. A dialect without reservation SQL refuses nothing.
QList<qint64> ReservaPedidosRemessa::reserva(const QList<qint64> &pedidos) {
    QList<qint64> ocupados;
    const QString sql = banco_.dialeto().reservaChaves();
    if (sql.isEmpty())
        return ocupados;
    const QSet<qint64> jaReservados(reservados_.cbegin(), reservados_.cend());
    QList<qint64> novos;
    QSet<qint64> vistos;
    for (const qint64 pedido : pedidos)
        if (!jaReservados.contains(pedido) && !vistos.contains(pedido)) {
            vistos.insert(pedido);
            novos.append(pedido);
        }
    if (novos.isEmpty())
        return ocupados;
    // One statement for the whole list; its rows are the orders another session holds.
    Consulta consulta(banco_, sql);
    consulta.vincula(QStringLiteral(":CLASSE"), kClasseReservaRemessa)
        .vincula(QStringLiteral(":CHAVES"), TextoListaNumeros(novos))
        .executa();
    QSet<qint64> recusados;
    while (consulta.proxima())
        recusados.insert(consulta.valor(0).toLongLong());
    for (const qint64 pedido : novos) {
        if (recusados.contains(pedido))
            ocupados.append(pedido);
        else
            reservados_.append(pedido);
    }
    return ocupados;
}

// Widths count characters as the files write them: a character outside the BMP is one.
QString CompletaEsquerda(const QString &texto, int largura, const QString &preenchimento) {
    // Prepends the fill until the width counted as Windows-1252 characters is reached, then keeps
    // the first `largura` characters: "123" at 6 with a blank becomes "   123", while "ABCDEFG" at
    // 4 becomes "ABCD". With an empty fill it only cuts.
    QString resultado = texto;
    if (!preenchimento.isEmpty())
        while (zerix::texto::larguraWindows1252(resultado) < largura)
            resultado.prepend(preenchimento);
    return zerix::texto::inicioWindows1252(resultado, largura);
}

// Same as CompletaEsquerda but the fill is appended: "AB" at 4 with a blank becomes "AB  ".
QString CompletaDireita(const QString &texto, int largura, const QString &preenchimento) {
    QString resultado = texto;
    if (!preenchimento.isEmpty())
        while (zerix::texto::larguraWindows1252(resultado) < largura)
            resultado.append(preenchimento);
    return zerix::texto::inicioWindows1252(resultado, largura);
}

// Null or invalid values give an empty text. Integers are written as digits. A whole double below
// 1e15 drops its decimals (12.0 gives "12"; the bound keeps the cast to qint64 exact); other
// doubles get up to 15 significant digits with a comma (12.5 gives "12,5"). Dates are dd/MM/yyyy,
// and a date-time adds " HH:mm:ss" only when it is not midnight.
QString TextoCampo(const QVariant &valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(valor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        if (std::isfinite(numero) && numero == std::trunc(numero) && std::fabs(numero) < 1e15)
            return QString::number(static_cast<qint64>(numero));
        return QString::number(numero, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dataHora = valor.toDateTime();
        QString texto = dataHora.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (dataHora.time() != QTime(0, 0))
            texto += dataHora.time().toString(QStringLiteral(" HH:mm:ss"));
        return texto;
    }
    default:
        return valor.toString();
    }
}

// The integer part is zero-padded to nine digits, and any sign is put back in front. If the masked
// text is "12,500000", the result is "000000012,500000". For -0.0000001 every digit is zero, so no
// "-" is written.
QString FormataPesoRoteirizador(double valor) {
    // Rounded half up as the decimal number the value stands for, as every total of the files is.
    const QString digitos = NumeroMascara(QVariant(std::fabs(valor)), 6, QLatin1Char(','));
    const qsizetype virgula = digitos.indexOf(QLatin1Char(','));
    const QString inteiros = digitos.left(virgula).rightJustified(9, QLatin1Char('0'));
    // A value that rounds to zero has no sign.
    const bool negativo = valor < 0 && std::any_of(digitos.begin(), digitos.end(),
                                                   [](QChar c) { return c >= u'1' && c <= u'9'; });
    return (negativo ? QStringLiteral("-") : QString()) + inteiros + digitos.mid(virgula);
}

// Builds one router order record: customer and order keys padded to 15, the inactive flag to 1,
// weight and quantity in the nine-digit form, and state "E".
TPedidoRoteirizador PedidoRoteirizador(const LinhaPedido &linha) {
    TPedidoRoteirizador pedido;
    pedido.idCliente = CompletaEsquerda(texto(linha, "CODIGO_CLIENTE"), 15);
    pedido.numeroPedido = chavePedido(linha);
    pedido.pedidoInativo = CompletaDireita(texto(linha, "PEDIDO_INATIVO"), 1);
    pedido.peso = FormataPesoRoteirizador(numero(linha, "TOTAL_PESO"));
    pedido.volume = FormataPesoRoteirizador(numero(linha, "TOTAL_QTDE"));
    pedido.situacaoPedido = texto(linha, "SITUACAO");
    pedido.situacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

// Codes, postcode and phones are right-aligned by left padding; names and addresses are
// left-aligned. Widths are 15, 60, 50, 30, 20, 10, 20 and 20.
TClienteRoteirizador ClienteRoteirizador(const LinhaPedido &linha) {
    TClienteRoteirizador cliente;
    cliente.id = CompletaEsquerda(texto(linha, "CODIGO_CLIENTE"), 15);
    cliente.nome = CompletaDireita(texto(linha, "RAZAO_SOCIAL"), 60);
    cliente.endereco = CompletaDireita(texto(linha, "ENDERECO"), 50);
    cliente.cidade = CompletaDireita(texto(linha, "CIDADE"), 30);
    cliente.estado = CompletaDireita(texto(linha, "ESTADO"), 20);
    cliente.cep = CompletaEsquerda(texto(linha, "CEP"), 10);
    cliente.telefone = CompletaEsquerda(texto(linha, "TELEFONE"), 20);
    cliente.fax = CompletaEsquerda(texto(linha, "FAX"), 20);
    return cliente;
}

// Workbook cells are only cut to their lengths, never padded. The caller passes numeroCurto for
// the sent list only, so only that list cuts NUMERO to 15.
TPedidoRastreador PedidoRastreador(const LinhaPedido &linha, bool numeroCurto) {
    TPedidoRastreador pedido;
    pedido.Documento = texto(linha, "SEQUENCIAL_PEDIDO");
    pedido.CNPJCliente = texto(linha, "CODIGO_CLIENTE");
    pedido.Nome = texto(linha, "NOME_FANTAZIA").left(50);
    pedido.DTPrevistaOperacao = data(linha, "DATA_ENTREGA");
    pedido.Peso = numero(linha, "TOTAL_PESO");
    pedido.Volume = numero(linha, "TOTAL_QTDE");
    pedido.Valor = numero(linha, "VALOR_TOTAL");
    pedido.TempoServico = numero(linha, "TEMPO_SERVICO");
    pedido.Endereco = texto(linha, "ENDERECO").left(50);
    pedido.Numero = numeroCurto ? texto(linha, "NUMERO").left(15) : texto(linha, "NUMERO");
    pedido.Bairro = texto(linha, "BAIRRO").left(30);
    pedido.Cidade = texto(linha, "CIDADE").left(30);
    pedido.EstadoUF = texto(linha, "UF");
    pedido.CEP = texto(linha, "CEP");
    pedido.situacaoPedido = texto(linha, "SITUACAO");
    pedido.situacaoIntegracao = kSituacaoEnviado;
    return pedido;
}

// IDEntrada is "I" for a customer with no integration row and "A" for one already known; the sent
// list always passes novo false.
TClienteRastreador ClienteRastreador(const LinhaPedido &linha, bool novo, bool numeroCurto) {
    TClienteRastreador cliente;
    cliente.IDEntrada = novo ? QStringLiteral("I") : QStringLiteral("A");
    cliente.CNPJ = texto(linha, "CODIGO_CLIENTE");
    cliente.Nome = texto(linha, "RAZAO_SOCIAL").left(50);
    cliente.Endereco = texto(linha, "ENDERECO").left(50);
    cliente.Numero = numeroCurto ? texto(linha, "NUMERO").left(15) : texto(linha, "NUMERO");
    cliente.Bairro = texto(linha, "BAIRRO").left(30);
    cliente.Cidade = texto(linha, "CIDADE").left(30);
    cliente.EstadoUF = texto(linha, "UF");
    cliente.CEP = texto(linha, "CEP");
    cliente.CodRegiao = texto(linha, "SEQUENCIAL_REGIAO_VENDA");
    cliente.DescRegiao = texto(linha, "NOME").left(30);
    cliente.situacaoIntegracao = kSituacaoEnviado;
    return cliente;
}

// atualizaListas_ may be empty; every call site checks it first.
GeracaoRemessa::GeracaoRemessa(ConsoleRemessa console, Interacao &interacao, Progresso &progresso,
                               std::function<void()> atualizaListas)
    : console_(std::move(console)), interacao_(interacao), progresso_(progresso),
      atualizaListas_(std::move(atualizaListas)) {}

// Starts the progress panel and processes events so it shows before any query. With botaoEnviar
// set, the ticked pending orders are stored under the monitoring key; if none are ticked, a
// warning returns Recusada. Every exit ends the progress panel. AcaoInterrompida becomes Recusada
// because the user was already told why; any other exception is rethrown.
ResultadoGeracao GeracaoRemessa::B_GerarClick() {
    progresso_.inicia(0, QString());
    interacao_.processaEventos();
    try {
        if (console_.botaoEnviar) {
            if (MarcaPedidosSelecionados(console_.pendentes, kChavePedidosMonitoramento) < 1) {
                interacao_.aviso(kAvisoSemPedidoEnvio);
                progresso_.termina();
                return ResultadoGeracao::Recusada;
            }
            return EnviaPedidosMonitoramento();
        }
        ResultadoGeracao resultado = ResultadoGeracao::SemLista;
        if (console_.aba == AbaPedidos::Pendentes) {
            // The pending tab runs the customer check before generating and refreshes the lists
            // after any result that returns normally.
            if (console_.verificaClientesSefaz)
                console_.verificaClientesSefaz(console_.pendentes);
            resultado = GeraRemessaPendentes();
            if (atualizaListas_)
                atualizaListas_();
        } else if (console_.aba == AbaPedidos::Enviados) {
            // The sent tab has no customer check, and this branch does not refresh the lists.
            resultado = GeraRemessaEnviados();
        }
        progresso_.termina();
        return resultado;
    } catch (const AcaoInterrompida &) {
        progresso_.termina();
        return ResultadoGeracao::Recusada;
    } catch (...) {
        progresso_.termina();
        throw;
    }
}

ResultadoGeracao GeracaoRemessa::GeraRemessaPendentes() {
    return geraRemessa(Origem::Pendentes);
}

ResultadoGeracao GeracaoRemessa::GeraRemessaEnviados() {
    return geraRemessa(Origem::Enviados);
}

const SelecaoLista &GeracaoRemessa::lista(Origem origem) const {
    return origem == Origem::Pendentes ? console_.pendentes : console_.enviados;
}

// Built fresh on each call from the console's session and folder.
DestinoExportacao GeracaoRemessa::destino() {
    return {console_.banco, console_.pastaExportacao, interacao_, progresso_};
}

// Appends the list's summary to the question; a declined question returns before anything is
// reserved. Layout 1 writes router text files, 2 writes tracker workbooks, 5 writes the
// alternative fixed-width form for the pending list only, and any other layout writes the standard
// fixed-width files.
ResultadoGeracao GeracaoRemessa::geraRemessa(Origem origem) {
    QString pergunta = origem == Origem::Pendentes ? kPerguntaGeracaoPendentes : kPerguntaGeracaoEnviados;
    if (!lista(origem).resumo.isEmpty())
        pergunta += QLatin1Char('\n') + lista(origem).resumo;
    if (!interacao_.pergunta(pergunta))
        return ResultadoGeracao::NaoConfirmada;
    // The orders are claimed before any file is written: a second workstation generating the same
    // orders stops here instead of writing a second set of files for them.
    ReservaPedidosRemessa reserva(console_.banco);
    // Must be set before reservaPedidos, which reads it, and it stays set for
    // GravaPedidosIntegracao to decide whether to check for rows again.
    pedidosNovos_ = origem == Origem::Pendentes;
    if (!reservaPedidos(reserva, lista(origem)))
        return ResultadoGeracao::Recusada;
    switch (console_.layout) {
    case 1:
        return geraArquivosRoteirizador(lista(origem));
    case 2:
        return geraPlanilhasRastreador(origem, lista(origem));
    case 5:
        // The sent list has no Roadnet form: it regenerates the fixed-width files.
        return geraArquivosFixos(origem, origem == Origem::Pendentes);
    default:
        return geraArquivosFixos(origem, false);
    }
}

// Collects the ticked orders (only when the selection is open) and every shown row's number,
// without repeats and in first-seen order; rows whose number does not parse are skipped. The
// refused orders are those held by another session plus, for pending lists, those already
// integrated. For example, with ticked {7} and shown rows 7 and 9, where 9 is held elsewhere, the
// message lists "9" and false is returned.
bool GeracaoRemessa::reservaPedidos(ReservaPedidosRemessa &reserva, const SelecaoLista &selecao) {
    QList<qint64> pedidos;
    QSet<qint64> vistos;
    auto inclui = [&](qint64 pedido) {
        if (!vistos.contains(pedido)) {
            vistos.insert(pedido);
            pedidos.append(pedido);
        }
    };
    if (selecao.aberta)
        for (const int pedido : selecao.pedidosMarcados)
            inclui(pedido);
    for (const LinhaPedido &linha : selecao.linhasMostradas) {
        bool ok = false;
        const qint64 pedido = campo(linha, "SEQUENCIAL_PEDIDO").toLongLong(&ok);
        if (ok)
            inclui(pedido);
    }
    QList<qint64> recusados = reserva.reserva(pedidos);
    if (pedidosNovos_)
        for (const qint64 pedido : pedidosJaIntegrados(console_.banco, pedidos))
            if (!recusados.contains(pedido))
                recusados.append(pedido);
    if (recusados.isEmpty())
        return true;
    std::sort(recusados.begin(), recusados.end());
    interacao_.erro(kMensagemPedidosEmEnvio.arg(listaPedidos(recusados)));
    progresso_.termina();
    return false;
}

// Checks the folder first and builds key-only lists from the shown rows. If the selection stores
// no ticked order, it returns an error. The customer (and, in the standard form, product) writers
// may fail and only make the result Incompleta. A failed order file records nothing. If recording
// fails, every file written this run is removed and dropped from arquivos_ before the exception
// goes on.
ResultadoGeracao GeracaoRemessa::geraArquivosFixos(Origem origem, bool roadnet) {
    if (console_.pastaExportacao.trimmed().isEmpty()) {
        interacao_.erro(kMensagemPastaExportacao);
        progresso_.termina();
        return ResultadoGeracao::Recusada;
    }
    const SelecaoLista &selecao = lista(origem);
    ListaRemessa<TPedidoRoteirizador> pedidosPathFind;
    ListaRemessa<TPedidoRoadnet> pedidosRoadnet;
    for (const LinhaPedido &linha : selecao.linhasMostradas) {
        if (roadnet)
            pedidosRoadnet.adiciona(chavePedido(linha), pedidoArquivoFixo<TPedidoRoadnet>(linha));
        else
            pedidosPathFind.adiciona(chavePedido(linha), pedidoArquivoFixo<TPedidoRoteirizador>(linha));
    }
    if (MarcaPedidosSelecionados(selecao, kChavePedidosRemessa) < 1) {
        interacao_.erro(kMensagemSemPedido);
        progresso_.termina();
        return ResultadoGeracao::Recusada;
    }
    // Reached when orders are ticked but no row is shown.
    if (pedidosPathFind.vazia() && pedidosRoadnet.vazia())
        return ResultadoGeracao::NadaMarcado;

    const BancoDados &banco = console_.banco;
    const int empresa = console_.empresa;
    const QString &pasta = console_.pastaExportacao;
    bool todosGerados = true;
    QStringList escritos;
    // Registers each written file, tracks whether all succeeded and keeps the paths for removal if
    // recording fails.
    const auto grava = [&](const ArquivoRemessa &arquivo) {
        registra(arquivo);
        todosGerados &= arquivo.gerado;
        escritos << arquivo.arquivo << arquivo.arquivoItens;
    };
    ArquivoRemessa pedidos;
    if (roadnet) {
        grava(GravaRemessaClienteRoadnet(banco, empresa, pasta, OrigemClientes::remessa(), progresso_,
                                         interacao_));
        pedidos = GravaRemessaPedidoRoadnet(banco, empresa, pasta, progresso_, interacao_);
    } else {
        grava(GravaRemessaCliente(banco, empresa, pasta, OrigemClientes::remessa(), progresso_, interacao_));
        grava(GravaRemessaProduto(banco, empresa, pasta, OrigemProdutos::Remessa, progresso_, interacao_));
        pedidos = GravaRemessaPedido(banco, empresa, pasta, progresso_, interacao_);
    }
    registra(pedidos);
    // The writer has told the user what went wrong; orders are recorded only with their file.
    if (!pedidos.gerado) {
        interacao_.aviso(kAvisoPedidosNaoGravados);
        return ResultadoGeracao::Incompleta;
    }
    escritos << pedidos.arquivo << pedidos.arquivoItens;
    try {
        if (roadnet)
            GravaPedidosIntegracao(pedidosRoadnet, pedidos.arquivo);
        else
            GravaPedidosIntegracao(pedidosPathFind, pedidos.arquivo);
    } catch (...) {
        removeArquivos(escritos);
        esquece(escritos);
        throw;
    }
    // Runs only after the rows are recorded, so a failure keeps nothing in the lists.
    LiberaListas(pedidosPathFind, pedidosRoadnet);
    if (!todosGerados)
        return ResultadoGeracao::Incompleta;
    anunciaConclusao(kArquivosGerados);
    return ResultadoGeracao::Gerada;
}

// The folder is not checked here: ExportaListaRemessa throws AcaoInterrompida, which B_GerarClick
// turns into Recusada. Each customer is added once, taken from its first row. The customer file is
// written first; if the order file is not written, the customer file is removed and nothing is
// recorded. Paths join arquivos_ only after the rows are recorded.
ResultadoGeracao GeracaoRemessa::geraArquivosRoteirizador(const SelecaoLista &selecao) {
    ListaRemessa<TPedidoRoteirizador> pedidos;
    ListaRemessa<TClienteRoteirizador> clientes;
    for (const LinhaPedido &linha : selecao.linhasMostradas) {
        TPedidoRoteirizador pedido = PedidoRoteirizador(linha);
        const QString chaveCliente = pedido.idCliente;
        const QString chave = pedido.numeroPedido;
        pedidos.adiciona(chave, std::move(pedido));
        if (!clientes.contem(chaveCliente))
            clientes.adiciona(chaveCliente, ClienteRoteirizador(linha));
    }
    if (pedidos.vazia())
        return ResultadoGeracao::NadaMarcado;
    // A run that fails after writing takes its files back: the router must find no order the base
    // does not record as sent.
    QStringList escritos;
    try {
        if (!clientes.vazia())
            if (const auto arquivo = ExportaListaRemessa(destino(), clientes))
                escritos << QDir(console_.pastaExportacao).filePath(*arquivo);
        const std::optional<QString> arquivo = ExportaListaRemessa(destino(), pedidos);
        if (!arquivo) {
            removeArquivos(escritos);
            interacao_.aviso(kAvisoPedidosNaoGravados);
            return ResultadoGeracao::Incompleta;
        }
        escritos << QDir(console_.pastaExportacao).filePath(*arquivo);
        GravaPedidosIntegracao(pedidos, *arquivo);
    } catch (...) {
        removeArquivos(escritos);
        throw;
    }
    arquivos_ << escritos;
    anunciaConclusao(kMensagemArquivoGerado);
    LiberaListas(pedidos, clientes);
    return ResultadoGeracao::Gerada;
}

// Pending lists look up each customer's situation once: no row sends it as "I", a "P" row sends it
// as "A", and any other state leaves it out of the customer workbook. The sent list includes every
// customer as "A" and cuts numbers to 15. A customer workbook that is not written does not stop
// the orders; the result is then Incompleta.
ResultadoGeracao GeracaoRemessa::geraPlanilhasRastreador(Origem origem, const SelecaoLista &selecao) {
    const bool pendentes = origem == Origem::Pendentes;
    ListaRemessa<TPedidoRastreador> pedidos;
    ListaRemessa<TClienteRastreador> clientes;
    // Situation of each customer in CLIENTE_INTEGRACAO (null: no row yet), asked once per customer.
    QHash<QString, QVariant> situacoes;
    for (const LinhaPedido &linha : selecao.linhasMostradas) {
        TPedidoRastreador pedido = PedidoRastreador(linha, !pendentes);
        const QString chaveCliente = pedido.CNPJCliente;
        const QString chave = pedido.Documento;
        pedidos.adiciona(chave, std::move(pedido));
        if (clientes.contem(chaveCliente))
            continue;
        bool novo = false;
        if (pendentes) {
            if (!situacoes.contains(chaveCliente)) {
                Consulta consulta(console_.banco, kSqlSituacaoClienteIntegrado);
                consulta.vincula(QStringLiteral(":CODIGO_CLIENTE"), numeroDoTexto(chaveCliente)).executa();
                // A row stores its situation text; no row stores a null QString variant, which the
                // isNull test below reads as a new customer.
                situacoes.insert(chaveCliente, consulta.proxima() ? consulta.valor(0).toString()
                                                                  : QVariant(QMetaType(QMetaType::QString)));
            }
            const QVariant situacao = situacoes.value(chaveCliente);
            novo = situacao.isNull();
            // Customers already sent go out again only when marked as pending.
            if (!novo && situacao.toString() != kSituacaoPendente)
                continue;
        }
        clientes.adiciona(chaveCliente, ClienteRastreador(linha, novo, !pendentes));
    }
    if (pedidos.vazia())
        return ResultadoGeracao::NadaMarcado;

    bool completa = true;
    if (!clientes.vazia()) {
        if (const auto arquivo = ExportaListaRemessa(destino(), clientes)) {
            registra(arquivo);
            GravaClientesIntegracao(clientes, *arquivo);
        } else {
            interacao_.aviso(kAvisoClientesNaoGravados);
            completa = false;
        }
    }
    if (const auto arquivo = ExportaListaRemessa(destino(), pedidos)) {
        registra(arquivo);
        GravaPedidosIntegracao(pedidos, *arquivo);
        anunciaConclusao(kMensagemArquivoGerado);
    } else {
        interacao_.aviso(kAvisoPedidosNaoGravados);
        completa = false;
    }
    LiberaListas(pedidos, clientes);
    return completa ? ResultadoGeracao::Gerada : ResultadoGeracao::Incompleta;
}

// arquivosMostrados_ records that the files were shown in the screen's box.
void GeracaoRemessa::anunciaConclusao(const QString& mensagem) {
    // On a screen the files and their folder come in the same box; without one, the lines that
    // name the files follow.
    if (interacao_.temTela() && !arquivos_.isEmpty()) {
        arquivosMostrados_ = true;
        MostraArquivosGravados(interacao_, arquivos_, mensagem);
    } else {
        interacao_.informacao(mensagem);
    }
}

// Both the order file and its items file are added, when named.
void GeracaoRemessa::registra(const ArquivoRemessa &arquivo) {
    for (const QString &nome : {arquivo.arquivo, arquivo.arquivoItens})
        if (!nome.isEmpty())
            arquivos_.append(nome);
}

// Removes every occurrence of each name, so a path registered twice is not shown after its file
// was removed.
void GeracaoRemessa::esquece(const QStringList &removidos) {
    for (const QString &nome : removidos)
        arquivos_.removeAll(nome);
}

// The folder is joined to the name so that arquivos_ holds paths, as the fixed-width writers'
// names are used.
void GeracaoRemessa::registra(const std::optional<QString> &arquivo) {
    if (arquivo && !arquivo->isEmpty())
        arquivos_.append(QDir(console_.pastaExportacao).filePath(*arquivo));
}

// Replaces the stored key list for `chave` with the selection's ticked orders. A closed selection
// stores an empty list and returns 0, which callers read as nothing ticked.
int GeracaoRemessa::MarcaPedidosSelecionados(const SelecaoLista &selecao, int chave) {
    // One transaction for the whole list: the key list is complete or untouched.
    Transacao transacao(console_.banco);
    LimpaClausulaIn(console_.banco, chave);
    QList<qint64> pedidos;
    if (selecao.aberta)
        pedidos = QList<qint64>(selecao.pedidosMarcados.cbegin(), selecao.pedidosMarcados.cend());
    GravaClausulaInNumeros(console_.banco, chave, pedidos);
    transacao.confirma();
    return static_cast<int>(pedidos.size());
}

namespace {

// The orders of a file that are recorded with the same states.
struct GrupoIntegracao {
    QString situacaoPedido;
    QString situacaoIntegracao;
    QList<qint64> pedidos;
};

// An order listed twice is recorded once, with the states of its last entry (as writing the
// rows one by one would leave it).
QList<GrupoIntegracao> agrupaPorSituacao(const QList<PedidoIntegracao>& registros) {
    // Maps each order to the index of its last entry. With entries "10" (P, E), "11" (P, E) and
    // "10" (X, E), order 10 keeps index 2, so the groups are (P, E) {11} and (X, E) {10}, in the
    // order their kept entries appear.
    QHash<qint64, int> ultimaEntrada;
    for (int i = 0; i < registros.size(); ++i)
        ultimaEntrada.insert(numeroDoTexto(registros[i].numero), i);
    QList<GrupoIntegracao> grupos;
    for (int i = 0; i < registros.size(); ++i) {
        const qint64 pedido = numeroDoTexto(registros[i].numero);
        if (ultimaEntrada.value(pedido) != i)
            continue;
        const PedidoIntegracao& registro = registros[i];
        auto grupo = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoIntegracao& g) {
            // QString's == treats a null text and an empty one as equal; the isNull tests keep
            // them in separate groups, so a null state is bound as null.
            return g.situacaoPedido == registro.situacaoPedido &&
                   g.situacaoPedido.isNull() == registro.situacaoPedido.isNull() &&
                   g.situacaoIntegracao == registro.situacaoIntegracao &&
                   g.situacaoIntegracao.isNull() == registro.situacaoIntegracao.isNull();
        });
        if (grupo == grupos.end())
            grupo = grupos.insert(grupos.end(), {registro.situacaoPedido, registro.situacaoIntegracao, {}});
        grupo->pedidos.append(pedido);
    }
    return grupos;
}

// Upserts the integration rows of one file: the rows of a file are recorded together or not at all.
void gravaIntegracaoPedidos(const BancoDados &banco, const QList<PedidoIntegracao> &registros,
                            const QString &arquivo, bool novos) {
    // For new orders, an order already integrated throws the same message as reservaPedidos inside
    // the transaction, before any row is written, and the transaction is never confirmed. The
    // three statements are prepared once and rebound for each group.
    Transacao transacao(banco);
    if (novos) {
        // Checked again where the rows are written: no order ends up pointing at two files.
        QList<qint64> pedidos;
        for (const PedidoIntegracao &registro : registros)
            pedidos.append(numeroDoTexto(registro.numero));
        const QList<qint64> integrados = pedidosJaIntegrados(banco, pedidos);
        if (!integrados.isEmpty())
            throw Erro(kMensagemPedidosEmEnvio.arg(listaPedidos(integrados)));
    }
    const Dialeto& dialeto = banco.dialeto();
    const QString lista = dialeto.listaNumeros(QStringLiteral(":PEDIDOS"));
    const QString sequencia = dialeto.proximoValor(kSequenciaPedidoIntegracao);
    Consulta consumo(banco, kSqlConsomeSequenciaAtualizados.arg(lista, sequencia));
    Consulta atualizacao(banco, kSqlAtualizaPedidosIntegracao.arg(lista));
    Consulta insercao(banco, kSqlInserePedidosIntegracao.arg(lista, sequencia));
    for (const GrupoIntegracao& grupo : agrupaPorSituacao(registros)) {
        const QString pedidos = TextoListaNumeros(grupo.pedidos);
        // Runs before the insert, so it counts only rows that already existed; run after it, the
        // inserted orders would take a second sequence value. The single result row is read
        // through before the next statement.
        consumo.vincula(QStringLiteral(":PEDIDOS"), pedidos).executa();
        while (consumo.proxima()) {
        }
        // The update runs before the insert: it changes the existing rows, and the insert then
        // adds only the orders that still have none. Both get the same four values.
        for (Consulta* comando : {&atualizacao, &insercao})
            comando->vincula(QStringLiteral(":SITUACAO_PEDIDO"), grupo.situacaoPedido)
                .vincula(QStringLiteral(":SITUACAO_INTEGRACAO"), grupo.situacaoIntegracao)
                .vincula(QStringLiteral(":NOME_ARQUIVO"), arquivo)
                .vincula(QStringLiteral(":PEDIDOS"), pedidos)
                .executa();
    }
    transacao.confirma();
}

} // namespace

// Turns each entry into its key and states and records them in one transaction. The lists are
// refreshed on both success and failure. After a failure, an error from the refresh is swallowed
// so that the recording error is the one rethrown; on success, a refresh error propagates.
template <typename Pedido>
void GeracaoRemessa::GravaPedidosIntegracao(const ListaRemessa<Pedido> &pedidos, const QString &arquivo) {
    QList<PedidoIntegracao> registros;
    registros.reserve(pedidos.tamanho());
    for (const auto &entrada : pedidos)
        registros.append(integracaoDe(entrada.texto, entrada.registro));
    // The lists are refreshed whatever happened; after a failure its own error is the one to report.
    try {
        gravaIntegracaoPedidos(console_.banco, registros, arquivo, pedidosNovos_);
    } catch (...) {
        try {
            if (atualizaListas_)
                atualizaListas_();
        } catch (const std::exception &) {
        }
        throw;
    }
    if (atualizaListas_)
        atualizaListas_();
}

// Explicit instantiations for the three order record types, since the template is defined only in
// this file.
template void GeracaoRemessa::GravaPedidosIntegracao(const ListaRemessa<TPedidoRoteirizador> &,
                                                     const QString &);
template void GeracaoRemessa::GravaPedidosIntegracao(const ListaRemessa<TPedidoRoadnet> &, const QString &);
template void GeracaoRemessa::GravaPedidosIntegracao(const ListaRemessa<TPedidoRastreador> &,
                                                     const QString &);

// All customers are written in one transaction. A sequence value is taken for each customer before
// the update, so updated customers consume one too. The id comes back as a double and is rounded
// to an integer for the insert.
void GeracaoRemessa::GravaClientesIntegracao(const ListaRemessa<TClienteRastreador> &clientes,
                                             const QString &arquivo) {
    const BancoDados &banco = console_.banco;
    Transacao transacao(banco);
    Consulta atualizacao(banco, kSqlAtualizaClienteIntegracao);
    Consulta insercao(banco, kSqlInsereClienteIntegracao);
    for (const auto &entrada : clientes) {
        const TClienteRastreador &cliente = entrada.registro;
        const double id = ProximoSequencial(banco, kSequenciaClienteIntegracao);
        const qint64 codigo = numeroDoTexto(cliente.CNPJ);
        atualizacao.vincula(QStringLiteral(":SITUACAO_INTEGRACAO"), cliente.situacaoIntegracao)
            .vincula(QStringLiteral(":NOME_ARQUIVO"), arquivo)
            .vincula(QStringLiteral(":CODIGO_CLIENTE"), codigo)
            .executa();
        if (atualizacao.linhasAfetadas() > 0)
            continue;
        insercao.vincula(QStringLiteral(":ID_CLIENTE_INTEGRACAO"), static_cast<qint64>(std::llround(id)))
            .vincula(QStringLiteral(":CODIGO_CLIENTE"), codigo)
            .vincula(QStringLiteral(":SITUACAO_INTEGRACAO"), cliente.situacaoIntegracao)
            .vincula(QStringLiteral(":NOME_ARQUIVO"), arquivo)
            .executa();
    }
    transacao.confirma();
}

// Ends the progress panel before the screen opens. Without an opener, it warns and returns
// Indisponivel. The screen lives in the inner block, so it is destroyed before the lists are
// refreshed. The current order is set before the send, and the send's result decides between
// Gerada and Incompleta.
ResultadoGeracao GeracaoRemessa::EnviaPedidosMonitoramento() {
    progresso_.termina();
    if (!console_.abreMonitoramento) {
        interacao_.aviso(kAvisoEnvioIndisponivel);
        return ResultadoGeracao::Indisponivel;
    }
    // The screen's order send walks key 5; the person reads its memo, then the lists refresh.
    bool enviado = false;
    {
        const std::unique_ptr<zerix::monitoramento::SessaoMonitoramento> tela =
            console_.abreMonitoramento(console_.empresa);
        tela->logica().vSequencialPedido = console_.pedidoAtual;
        enviado = tela->logica().btnEnviaPedidosClick();
        tela->mostraLog();
    }
    if (atualizaListas_)
        atualizaListas_();
    return enviado ? ResultadoGeracao::Gerada : ResultadoGeracao::Incompleta;
}
