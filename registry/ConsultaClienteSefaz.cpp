/*
 * Runs the SEFAZ check over the console's pending orders and writes its effects to the database.
 * consultarDadosSefaz walks every row, and each ticked row whose category asks for a check goes to
 * consultaPedido. For a customer whose TIPO_PESSOA is not "J", the order is marked enabled with no
 * lookup. For a "J" customer, the CNPJ is looked up through TF_SEFAZ: an occurrence is stored with
 * the reply, SITUACAO_SINTEGRA is set, and a block result also writes a block-history row and
 * unticks the row. Every outcome appends a result row and updates the run's counts, which
 * accumulate until limparResultado empties them. The summary texts shown to the person are also
 * built here.
 */
#include "registry/ConsultaClienteSefaz.h"

#include "platform/banco/Consulta.h"
#include "platform/interacao/Interacao.h"

#include <QDate>

#include <cmath>

namespace {

// %1 is the dialect's next-value expression of the sequence, %2 the server date-time used for both
// DATA and DATA_CRIACAO, and %3 the session user.
const QString kSqlOcorrenciaCliente = QStringLiteral(
    "INSERT /*PRG #9001*/ INTO ZERIX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, "
    "DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO) "
    "VALUES (%1, :CODIGO_CLIENTE, %2, :TIPO_CONSULTA, 0, :HISTORICO, %2, %3, :NOME_ARQUIVO, :ARQUIVO)");

// Filled like the occurrence insert: the next sequence value, the server date-time and the user.
const QString kSqlHistoricoBloqueio = QStringLiteral(
    "INSERT /*PRG #9001*/ INTO ZERIX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, "
    "TIPO, "
    "CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO) VALUES (%1, %2, :MOTIVO, 'B', :CODIGO_CLIENTE, %3, 7)");

const QString kSqlSituacaoSintegra = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO");

const QString kSequenciaOcorrencia = QStringLiteral("ZERIX_FIN.SQ_OCORRENCIA_CLIENTE");
const QString kSequenciaHistorico = QStringLiteral("ZERIX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE");

const QString kColunaSelecionado = QStringLiteral("SELECIONADO");
const QString kColunaConsultaSefaz = QStringLiteral("CONSULTA_SEFAZ");
const QString kColunaPedido = QStringLiteral("SEQUENCIAL_PEDIDO");

// The reply as an attached file: CR LF line ends, CR LF at the end.
QString arquivoDaResposta(const QString &xml) {
    QString texto = xml;
    // CR LF and lone CR both become LF first, e.g. "a\r\nb\rc\n" turns into "a\nb\nc\n".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Drops the empty piece left by a trailing line end, so "a\nb\n" yields "a\r\nb\r\n" rather
    // than an extra blank line.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Repainting of the list stays suspended while this lives, whatever ends the walk.
class AtualizacaoSuspensa {
public:
    explicit AtualizacaoSuspensa(ListaPedidosSefaz &pedidos) : pedidos_(pedidos) {
        pedidos_.suspendeAtualizacao();
    }
    ~AtualizacaoSuspensa() { pedidos_.retomaAtualizacao(); }
    AtualizacaoSuspensa(const AtualizacaoSuspensa &) = delete;
    AtualizacaoSuspensa &operator=(const AtualizacaoSuspensa &) = delete;

private:
    ListaPedidosSefaz &pedidos_;
};

qint64 inteiro(const QVariant &valor) {
    // Numeric cells may arrive as doubles; llround gives the nearest integer, halves away from
    // zero.
    return std::llround(valor.toDouble());
}

} // namespace

// Counts customers, whereas semConsulta counts orders; a customer with three unchecked orders adds
// 1 here and 3 there.
int ResumoConsultaSefaz::clientesSemConsulta() const {
    int total = 0;
    for (const MotivoSemConsulta& m : motivos)
        total += m.clientes;
    return total;
}

namespace {

QString clientes(int quantidade) {
    return quantidade == 1 ? QStringLiteral("1 cliente") : QStringLiteral("%1 clientes").arg(quantidade);
}

QString pedidos(int quantidade, const char* singular, const char* plural) {
    return QStringLiteral("%1 %2")
        .arg(quantidade)
        .arg(QString::fromUtf8(quantidade == 1 ? singular : plural));
}

// A sentence of its own inside parentheses: lower-case start (unless it opens with an acronym),
// no closing full stop.
QString dentroDeParenteses(QString motivo) {
    while (motivo.endsWith(QLatin1Char('.')))
        motivo.chop(1);
    // A second capital letter marks an acronym, e.g. "SSL falhou" keeps its "S", while "Conexão
    // recusada." becomes "conexão recusada".
    const bool sigla = motivo.size() > 1 && motivo[1].isUpper();
    if (!motivo.isEmpty() && motivo[0].isUpper() && !sigla)
        motivo[0] = motivo[0].toLower();
    return motivo;
}

} // namespace

QString TextoClientesSemConsulta(const QList<MotivoSemConsulta>& motivos) {
    int total = 0;
    QStringList partes;
    for (const MotivoSemConsulta& m : motivos) {
        total += m.clientes;
        // With one reason the parentheses hold only that reason; with several, each part is
        // prefixed by its count, e.g. "2 clientes: x; 1 cliente: y".
        partes.append(motivos.size() == 1
                          ? dentroDeParenteses(m.motivo)
                          : clientes(m.clientes) + QStringLiteral(": ") + dentroDeParenteses(m.motivo));
    }
    return QStringLiteral("Não foi possível consultar %1 no gateway NF-e (%2).")
        .arg(clientes(total), partes.join(QStringLiteral("; ")));
}

QString TextoResumoSefaz(const ResumoConsultaSefaz& resumo) {
    QString texto = pedidos(resumo.verificados, "pedido verificado", "pedidos verificados") +
                    QStringLiteral(", ") + pedidos(resumo.bloqueados, "bloqueado", "bloqueados") +
                    QStringLiteral(" (fora da remessa), ") +
                    pedidos(resumo.semConsulta, "não consultado", "não consultados");
    // The error part is added only when at least one order failed.
    if (resumo.comErro > 0)
        texto += QStringLiteral(", ") + pedidos(resumo.comErro, "com erro", "com erro");
    return texto;
}

QString TextoClienteSefaz(qint64 codigoCliente, const QString &representante) {
    // The code is right-aligned in eight characters, e.g. 1234 and "ANA" give "    1234-ANA".
    return QStringLiteral("%1").arg(codigoCliente, 8) + QLatin1Char('-') + representante;
}

ConsultaClienteSefaz::ConsultaClienteSefaz(const BancoDados &Data_Base, TransporteHttp &transporte,
                                           ListaPedidosSefaz &pedidos, Progresso &progresso,
                                           Interacao &interacao)
    : banco_(Data_Base), pedidos_(pedidos), progresso_(progresso), interacao_(interacao),
      sefaz_(Data_Base, transporte, [this](const QString &) { interacao_.processaEventos(); }) {}

bool ConsultaClienteSefaz::pedeConsulta(int linha) const {
    // Both conditions are needed: a category value above zero and a tick of exactly 1.
    return pedidos_.valor(linha, kColunaConsultaSefaz).toDouble() > 0 &&
           pedidos_.valor(linha, kColunaSelecionado).toInt() == 1;
}

bool ConsultaClienteSefaz::existePedidoParaConsulta() {
    // The guard resumes repainting on every return, including the early return at the first match.
    const AtualizacaoSuspensa suspensa(pedidos_);
    for (int linha = 0; linha < pedidos_.quantidade(); ++linha)
        if (pedeConsulta(linha))
            return true;
    return false;
}

void ConsultaClienteSefaz::limparResultado() {
    memPedidos_.clear();
    resumo_ = {};
    clientesSemConsulta_.clear();
    // Resets the bar to zero steps with an empty label.
    progresso_.inicia(0, QString());
}

void ConsultaClienteSefaz::adicionarResultado(const QString &cliente, const QString &situacao,
                                              const QString &cor, const QString &bloqueado, double pedido) {
    memPedidos_.append({pedido, cliente, situacao, bloqueado, cor});
    ++resumo_.verificados;
    // Only blocked and failed orders are counted here; "ISENTO" orders are counted in
    // contaSemConsulta.
    if (situacao == kSituacaoBloqueado)
        ++resumo_.bloqueados;
    else if (situacao == kSituacaoErroConsulta)
        ++resumo_.comErro;
    if (aoAdicionarResultado)
        aoAdicionarResultado();
}

void ConsultaClienteSefaz::consultarDadosSefaz() {
    const AtualizacaoSuspensa suspensa(pedidos_);
    const int quantidade = pedidos_.quantidade();
    if (quantidade == 0)
        return;
    progresso_.inicia(quantidade, QString());
    QString rotulo;
    for (int linha = 0; linha < quantidade; ++linha) {
        // Cleared per row so that a block on an earlier row cannot untick this one.
        bloqueado_ = false;
        if (pedeConsulta(linha))
            rotulo = kTextoConsultandoPedido + QString::number(inteiro(pedidos_.valor(linha, kColunaPedido)));
        progresso_.avanca(linha + 1, rotulo);
        interacao_.processaEventos();
        // Checked again after events are processed, so the lookup follows the row's tick as it
        // stands at this moment.
        if (pedeConsulta(linha))
            consultaPedido(linha);
    }
    // The orders of customers the gateway could not answer about go out as "ISENTO"; the person
    // hears once, after the check, how many customers were left unchecked and why.
    if (!resumo_.motivos.isEmpty())
        interacao_.aviso(TextoClientesSemConsulta(resumo_.motivos));
}

void ConsultaClienteSefaz::contaSemConsulta(qint64 cliente, const QString& motivo) {
    ++resumo_.semConsulta;
    // Every order counts toward semConsulta, but a customer enters motivos only once, under the
    // first reason met; a later order of that customer with another reason changes no per-reason
    // count.
    if (clientesSemConsulta_.contains(cliente))
        return;
    clientesSemConsulta_.insert(cliente);
    for (MotivoSemConsulta& m : resumo_.motivos)
        if (m.motivo == motivo) {
            ++m.clientes;
            return;
        }
    resumo_.motivos.append({motivo, 1});
}

void ConsultaClienteSefaz::consultaPedido(int linha) {
    const qint64 cliente = inteiro(pedidos_.valor(linha, QStringLiteral("CODIGO_CLIENTE")));
    const QString textoCliente =
        TextoClienteSefaz(cliente, pedidos_.valor(linha, QStringLiteral("REPRESENTANTE")).toString());
    const double pedido = pedidos_.valor(linha, kColunaPedido).toDouble();
    // Customers whose TIPO_PESSOA is not "J" are recorded as enabled without a lookup and without
    // an occurrence row.
    if (pedidos_.valor(linha, QStringLiteral("TIPO_PESSOA")).toString() != QLatin1String("J")) {
        atualizarSituacaoSintegra(kSintegraHabilitado, std::llround(pedido));
        adicionarResultado(textoCliente, kSituacaoHabilitado, kCorVerde, kBloqueadoNao, pedido);
        return;
    }
    try {
        // A failure can come after some of this order's rows were already written; the error row
        // is added and the loop goes on to the next order.
        consultaPessoaJuridica(linha, textoCliente);
    } catch (const std::exception &) {
        // One order's failure does not stop the run; the order stays ticked.
        adicionarResultado(textoCliente, kSituacaoErroConsulta, kCorVermelha, kBloqueadoNao, pedido);
    }
}

void ConsultaClienteSefaz::consultaPessoaJuridica(int linha, const QString &textoCliente) {
    const QString cgc = pedidos_.valor(linha, QStringLiteral("CGC")).toString();
    const QString uf = pedidos_.valor(linha, QStringLiteral("UF")).toString();
    const qint64 cliente = inteiro(pedidos_.valor(linha, QStringLiteral("CODIGO_CLIENTE")));
    const double pedido = pedidos_.valor(linha, kColunaPedido).toDouble();
    const qint64 numeroPedido = std::llround(pedido);

    const int resultado = sefaz_.ConsultaCNPJ(cgc, uf);
    const QString resposta = sefaz_.XMLCadastro.XML;
    // The occurrence is written for every lookup result, before the outcome is decided, with the
    // reply XML as its file.
    gravarOcorrenciaCliente(cgc, kHistoricoConsultaSefaz, kTipoConsultaSefaz, resposta, cliente);
    // A result of 1 blocks the customer, 0 means enabled, and any other value is shown as "ISENTO"
    // while the order is still marked 'H'.
    if (resultado == 1) {
        gravarHistoricoBloqueio(cliente);
        atualizarSituacaoSintegra(kSintegraBloqueado, numeroPedido);
        adicionarResultado(textoCliente, kSituacaoBloqueado, kCorVermelha, kBloqueadoSim, pedido);
        bloqueado_ = true;
    } else {
        atualizarSituacaoSintegra(kSintegraHabilitado, numeroPedido);
        adicionarResultado(textoCliente, resultado == 0 ? kSituacaoHabilitado : kSituacaoIsento, kCorVerde,
                           kBloqueadoNao, pedido);
        if (const QString motivo = sefaz_.MotivoSemConsulta(); !motivo.isEmpty())
            contaSemConsulta(cliente, motivo);
    }
    if (bloqueado_)
        pedidos_.desmarca(linha);
}

void ConsultaClienteSefaz::gravarOcorrenciaCliente(const QString &cgc, const QString &historico,
                                                   const QString &tipoConsulta, const QString &arquivo,
                                                   qint64 codigoCliente) {
    const Dialeto &dialeto = banco_.dialeto();
    const bool semArquivo = arquivo.isEmpty();
    const QString nome =
        semArquivo ? QString()
                   : cgc + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
    Consulta::executa(
        banco_,
        kSqlOcorrenciaCliente.arg(dialeto.proximoValor(kSequenciaOcorrencia), dialeto.dataHoraServidor(),
                                  dialeto.usuario()),
        {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
         {QStringLiteral("TIPO_CONSULTA"), tipoConsulta},
         {QStringLiteral("HISTORICO"), historico},
         {QStringLiteral("NOME_ARQUIVO"), semArquivo ? QVariant(QMetaType::fromType<QString>()) : nome},
         {QStringLiteral("ARQUIVO"),
          semArquivo ? QVariant(QMetaType::fromType<QString>()) : arquivoDaResposta(arquivo)}});
}

void ConsultaClienteSefaz::gravarHistoricoBloqueio(qint64 codigoCliente) {
    const Dialeto &dialeto = banco_.dialeto();
    Consulta::executa(banco_,
                      kSqlHistoricoBloqueio.arg(dialeto.proximoValor(kSequenciaHistorico),
                                                dialeto.dataHoraServidor(), dialeto.usuario()),
                      {{QStringLiteral("MOTIVO"), kMotivoBloqueioSefaz},
                       {QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
}

void ConsultaClienteSefaz::atualizarSituacaoSintegra(const QString &situacao, qint64 pedido) {
    // The order is matched by its rounded number; when no order matches, the update changes
    // nothing.
    Consulta::executa(banco_, kSqlSituacaoSintegra,
                      {{QStringLiteral("SITUACAO"), situacao}, {QStringLiteral("PEDIDO"), pedido}});
}
