/*
 * Reads the manifests and orders of a router return, turns them into column tables, and switches
 * the cross-docking flag of manifests. Switching on sets ROMANEIO.CROSS_DOCKING and copies each
 * order's delivery position into its loading position. Switching off renumbers loading positions
 * 1..n from the last loaded to the first, then clears the flag. alteraNoBanco is the guarded path:
 * per manifest, in its own transaction, it rereads the flag and the loading-lot count, refuses
 * manifests whose loading has started or that already hold the asked state, and updates the
 * caller's record. MarcaCrossDocking and DesmarcaCrossDocking skip those checks.
 */
#include "routing/CrossDocking.h"

#include "platform/banco/Consulta.h"

namespace zerix::crossdocking {

namespace {

// Loading-lot rows of the items of the orders on manifest R.
const QString kSubconsultaCarregamento = QStringLiteral(
    "(SELECT COUNT(*) FROM ZERIX_VEN.ITEM_PEDIDO_LOTE L "
    "   JOIN ZERIX_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
    "   JOIN ZERIX_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
    "  WHERE PL.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");

// %1 is filled with kSubconsultaCarregamento, which refers to the outer alias R, so the manifest
// table must keep that alias. Because of IN, a manifest appears once however many of its orders
// the return holds. The LEFT JOINs keep a manifest without vehicle, model or owner, with nulls in
// those columns.
const QString kSqlRomaneios = QStringLiteral(
    "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.HORA_SAIDA, E.NUMERO_PLACA, "
    "       M.DESCRICAO AS MODELO, PR.DESCRICAO AS PROPRIETARIO, R.ID_INTEGRACAO_RAVEX, "
    "       COALESCE(R.CROSS_DOCKING, 0) AS CROSS_DOCKING, %1 AS CARREGAMENTO_INICIADO "
    "  FROM ZERIX_VEN.ROMANEIO R "
    "  LEFT JOIN ZERIX_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
    "  LEFT JOIN ZERIX_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
    "  LEFT JOIN ZERIX_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
    " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO "
    "                                   FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP "
    "                                   JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO "
    "                                  WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR) "
    " ORDER BY R.SEQUENCIAL_ROMANEIO");

// The inner join on PEDIDO drops return rows without a matching order. The sort groups orders by
// manifest and, within each manifest, by loading position.
const QString kSqlPedidos = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, C.RAZAO_SOCIAL, P.VALOR, P.ORDEM_CARREGAMENTO, "
    "       P.SEQUENCIAL_ROMANEIO, P.ID_INTEGRACAO_RAVEX "
    "  FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP "
    "  JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO "
    "  LEFT JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
    " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
    " ORDER BY P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO");

// Uses the same subquery as kSqlRomaneios, so a manifest counts as started as soon as any item of
// its orders has a loading-lot row.
const QString kSqlEstadoRomaneio = QStringLiteral(
    "SELECT R.CODIGO_EMPRESA, COALESCE(R.CROSS_DOCKING, 0) AS CROSS_DOCKING, %1 AS CARREGAMENTO_INICIADO "
    "  FROM ZERIX_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// Joins the return to its company's parameters; if either side is missing, no row comes back.
const QString kSqlParametrosDetalhes = QStringLiteral(
    "SELECT P.LAYOUT_EXPORTACAO_DADOS, P.ROTEIRIZACAO_CROSSDOCKING "
    "  FROM ZERIX_VEN.RETORNO_ROTEIRIZADOR RR "
    "  JOIN ZERIX_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = RR.CODIGO_EMPRESA "
    " WHERE RR.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");

const QString kSqlLigaCrossDocking = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET CROSS_DOCKING = 1 WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
// Loading follows delivery; an order without a delivery position keeps its place instead of
// losing it.
const QString kSqlCarregaPelaEntrega = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = COALESCE(ORDEM_ENTREGA, ORDEM_CARREGAMENTO) "
    "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

// From the last loaded to the first; orders without a position come first, as the database of
// origin sorts nulls above every value.
const QString kSqlPedidosDoUltimoAoPrimeiro = QStringLiteral(
    "SELECT SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
    "ORDER BY ORDEM_CARREGAMENTO DESC NULLS FIRST, SEQUENCIAL_PEDIDO DESC");
// Prepared once in desliga and bound again for each order.
const QString kSqlPosicaoCarregamento = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString kSqlDesligaCrossDocking = QStringLiteral(
    "UPDATE ZERIX_VEN.ROMANEIO SET CROSS_DOCKING = 0 WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

const QString kRomaneio = QStringLiteral(":SEQUENCIAL_ROMANEIO");

// A null string becomes a null value, but an empty non-null string stays an empty text.
QVariant textoOuNulo(const QString& texto) { return texto.isNull() ? QVariant() : QVariant(texto); }
// An invalid date, including a default-constructed one, becomes a null value.
QVariant dataOuNulo(const QDate& data) { return data.isValid() ? QVariant(data) : QVariant(); }

// Inside the caller's transaction.
void liga(const BancoDados& banco, qint64 romaneio) {
    Consulta::executa(banco, kSqlLigaCrossDocking, {{kRomaneio, romaneio}});
    Consulta::executa(banco, kSqlCarregaPelaEntrega, {{kRomaneio, romaneio}});
}

// All order ids are read before the first update is sent. Example: loading positions A=1, B=2, C=3
// and D null are read as D, C, B, A and become D=1, C=2, B=3, A=4, which reverses the loading
// order. The flag is cleared only after every position is written.
void desliga(const BancoDados& banco, qint64 romaneio) {
    QList<qint64> pedidos;
    Consulta consulta(banco, kSqlPedidosDoUltimoAoPrimeiro);
    consulta.vincula(kRomaneio, romaneio).executa();
    while (consulta.proxima())
        pedidos.append(consulta.valor(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong());
    Consulta posicao(banco, kSqlPosicaoCarregamento);
    for (int i = 0; i < pedidos.size(); ++i)
        posicao.vincula(QStringLiteral(":ORDEM_CARREGAMENTO"), i + 1)
            .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedidos[i])
            .executa();
    Consulta::executa(banco, kSqlDesligaCrossDocking, {{kRomaneio, romaneio}});
}

// One manifest switched to the state inside its own transaction, unless its loading has started
// or it is already there.
AlteracaoCrossDocking alteraNoBanco(const BancoDados& banco, RomaneioRetorno& romaneio, bool marcar) {
    // The state is read inside the same transaction as the writes that depend on it.
    Transacao transacao(banco);
    const EstadoRomaneio estado = estadoRomaneio(banco, romaneio.sequencialRomaneio);
    // The caller's record takes the database state even when nothing is changed, so every attempt
    // refreshes it.
    romaneio.crossDocking = estado.crossDocking;
    romaneio.carregamentoIniciado = estado.carregamentoIniciado;
    // Any loading-lot row blocks the change in either direction, and the function returns without
    // confirming the transaction.
    if (estado.carregamentoIniciado > 0)
        return AlteracaoCrossDocking::CarregamentoIniciado;
    // The flag is compared as a boolean: any non-zero CROSS_DOCKING counts as marked, so a stored
    // 2 with marcar true gives JaEstava.
    if ((estado.crossDocking != 0) == marcar)
        return AlteracaoCrossDocking::JaEstava;
    if (marcar)
        liga(banco, romaneio.sequencialRomaneio);
    else
        desliga(banco, romaneio.sequencialRomaneio);
    transacao.confirma();
    // The record is set only after confirma, so an exception from the writes leaves it with the
    // state read above.
    romaneio.crossDocking = marcar ? 1 : 0;
    return AlteracaoCrossDocking::Alterada;
}

} // namespace

QList<RomaneioRetorno> qryRomaneios(const BancoDados& banco, qint64 idRetornoRoteirizador) {
    Consulta consulta(banco, kSqlRomaneios.arg(kSubconsultaCarregamento));
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetornoRoteirizador).executa();
    QList<RomaneioRetorno> romaneios;
    while (consulta.proxima()) {
        RomaneioRetorno romaneio;
        romaneio.sequencialRomaneio = consulta.valor(QStringLiteral("SEQUENCIAL_ROMANEIO")).toLongLong();
        romaneio.dataSaida = consulta.data(QStringLiteral("DATA_SAIDA"));
        romaneio.horaSaida = consulta.texto(QStringLiteral("HORA_SAIDA"));
        romaneio.numeroPlaca = consulta.texto(QStringLiteral("NUMERO_PLACA"));
        romaneio.modelo = consulta.texto(QStringLiteral("MODELO"));
        romaneio.proprietario = consulta.texto(QStringLiteral("PROPRIETARIO"));
        romaneio.idIntegracaoRavex = consulta.texto(QStringLiteral("ID_INTEGRACAO_RAVEX"));
        // CROSS_DOCKING is COALESCEd to 0 in the SQL, so a null flag reads as off.
        romaneio.crossDocking = qRound(consulta.numero(QStringLiteral("CROSS_DOCKING")));
        // This is the count of loading-lot rows, not a flag; zero means loading has not started.
        romaneio.carregamentoIniciado = consulta.valor(QStringLiteral("CARREGAMENTO_INICIADO")).toLongLong();
        romaneios.append(romaneio);
    }
    return romaneios;
}

QList<PedidoRetorno> qryPedidos(const BancoDados& banco, qint64 idRetornoRoteirizador) {
    Consulta consulta(banco, kSqlPedidos);
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetornoRoteirizador).executa();
    QList<PedidoRetorno> pedidos;
    // The lambda captures the query by reference, so each call reads the current row. Nulls stay
    // null instead of becoming 0.
    auto numeroOuNulo = [&](const QString& coluna) {
        return consulta.nulo(coluna) ? QVariant() : QVariant(consulta.numero(coluna));
    };
    while (consulta.proxima()) {
        PedidoRetorno pedido;
        pedido.sequencialPedido = consulta.valor(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
        pedido.dataEmissao = consulta.data(QStringLiteral("DATA_EMISSAO"));
        pedido.razaoSocial = consulta.texto(QStringLiteral("RAZAO_SOCIAL"));
        pedido.valor = numeroOuNulo(QStringLiteral("VALOR"));
        pedido.ordemCarregamento = numeroOuNulo(QStringLiteral("ORDEM_CARREGAMENTO"));
        pedido.sequencialRomaneio = numeroOuNulo(QStringLiteral("SEQUENCIAL_ROMANEIO"));
        pedido.idIntegracaoRavex = numeroOuNulo(QStringLiteral("ID_INTEGRACAO_RAVEX"));
        pedidos.append(pedido);
    }
    return pedidos;
}

ParametrosDetalhes parametrosDetalhes(const BancoDados& banco, qint64 idRetornoRoteirizador) {
    Consulta consulta(banco, kSqlParametrosDetalhes);
    consulta.vincula(QStringLiteral(":ID_RETORNO_ROTEIRIZADOR"), idRetornoRoteirizador).executa();
    ParametrosDetalhes parametros;
    // Without a row, the defaults of ParametrosDetalhes are returned.
    if (!consulta.proxima())
        return parametros;
    parametros.layout = qRound(consulta.numero(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")));
    // True only when the value rounds to exactly 1; 0 or 2 give false.
    parametros.crossDocking = qRound(consulta.numero(QStringLiteral("ROTEIRIZACAO_CROSSDOCKING"))) == 1;
    return parametros;
}

// Column names and the values appended per row are in the same order. A column added to one list
// must go into the other at the same place.
TabelaSaida tabelaRomaneios(const QList<RomaneioRetorno>& romaneios) {
    TabelaSaida tabela;
    tabela.colunas = {QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("DATA_SAIDA"),
                      QStringLiteral("HORA_SAIDA"),          QStringLiteral("NUMERO_PLACA"),
                      QStringLiteral("MODELO"),              QStringLiteral("PROPRIETARIO"),
                      QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("CROSS_DOCKING"),
                      QStringLiteral("CARREGAMENTO_INICIADO")};
    for (const RomaneioRetorno& r : romaneios)
        tabela.linhas.append({r.sequencialRomaneio, dataOuNulo(r.dataSaida), textoOuNulo(r.horaSaida),
                              textoOuNulo(r.numeroPlaca), textoOuNulo(r.modelo), textoOuNulo(r.proprietario),
                              textoOuNulo(r.idIntegracaoRavex), r.crossDocking, r.carregamentoIniciado});
    return tabela;
}

// Same pairing of names and row values as tabelaRomaneios, with seven columns.
TabelaSaida tabelaPedidos(const QList<PedidoRetorno>& pedidos) {
    TabelaSaida tabela;
    tabela.colunas = {QStringLiteral("SEQUENCIAL_PEDIDO"),   QStringLiteral("DATA_EMISSAO"),
                      QStringLiteral("RAZAO_SOCIAL"),        QStringLiteral("VALOR"),
                      QStringLiteral("ORDEM_CARREGAMENTO"),  QStringLiteral("SEQUENCIAL_ROMANEIO"),
                      QStringLiteral("ID_INTEGRACAO_RAVEX")};
    for (const PedidoRetorno& p : pedidos)
        tabela.linhas.append({p.sequencialPedido, dataOuNulo(p.dataEmissao), textoOuNulo(p.razaoSocial), p.valor,
                              p.ordemCarregamento, p.sequencialRomaneio, p.idIntegracaoRavex});
    return tabela;
}

EstadoRomaneio estadoRomaneio(const BancoDados& banco, qint64 sequencialRomaneio) {
    Consulta consulta(banco, kSqlEstadoRomaneio.arg(kSubconsultaCarregamento));
    consulta.vincula(kRomaneio, sequencialRomaneio).executa();
    EstadoRomaneio estado;
    // Without a row, existe and every other field keep their defaults.
    if (!consulta.proxima())
        return estado;
    estado.existe = true;
    estado.codigoEmpresa = qRound(consulta.numero(QStringLiteral("CODIGO_EMPRESA")));
    estado.crossDocking = qRound(consulta.numero(QStringLiteral("CROSS_DOCKING")));
    estado.carregamentoIniciado = consulta.valor(QStringLiteral("CARREGAMENTO_INICIADO")).toLongLong();
    return estado;
}

// Neither the loading state nor the current flag is checked: the flag is set and positions are
// copied even on a manifest already marked or being loaded.
void MarcaCrossDocking(const BancoDados& banco, qint64 sequencialRomaneio) {
    Transacao transacao(banco);
    liga(banco, sequencialRomaneio);
    transacao.confirma();
}

// Always renumbers the loading positions, even when the flag is already off.
void DesmarcaCrossDocking(const BancoDados& banco, qint64 sequencialRomaneio) {
    Transacao transacao(banco);
    desliga(banco, sequencialRomaneio);
    transacao.confirma();
}

AlteracaoCrossDocking alteraCrossDocking(const BancoDados& banco, RomaneioRetorno& romaneio, bool marcar,
                                         Interacao& interacao) {
    const AlteracaoCrossDocking alteracao = alteraNoBanco(banco, romaneio, marcar);
    // Only a started loading is reported to the user; JaEstava and Alterada pass silently.
    if (alteracao == AlteracaoCrossDocking::CarregamentoIniciado)
        interacao.aviso(kAvisoCarregamentoIniciado);
    return alteracao;
}

// Each manifest runs in its own transaction, so an exception stops the loop after the earlier
// manifests are already confirmed. The result counts only manifests actually switched.
int MarcaTodosCrossDocking(const BancoDados& banco, QList<RomaneioRetorno>& romaneios, bool marcar) {
    int alterados = 0;
    for (RomaneioRetorno& romaneio : romaneios)
        if (alteraNoBanco(banco, romaneio, marcar) == AlteracaoCrossDocking::Alterada)
            ++alterados;
    return alterados;
}

int InverteCrossDocking(const BancoDados& banco, QList<RomaneioRetorno>& romaneios) {
    int alterados = 0;
    for (RomaneioRetorno& romaneio : romaneios) {
        // The state read here only chooses the direction. alteraNoBanco reads it again inside its
        // transaction, so a change made in between gives JaEstava and is not counted.
        const EstadoRomaneio estado = estadoRomaneio(banco, romaneio.sequencialRomaneio);
        if (alteraNoBanco(banco, romaneio, estado.crossDocking == 0) == AlteracaoCrossDocking::Alterada)
            ++alterados;
    }
    return alterados;
}

} // namespace zerix::crossdocking
