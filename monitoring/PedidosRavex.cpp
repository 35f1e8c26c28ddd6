/*
 * Sends the orders listed under kChavePedidosMonitoramento to Ravex, creating first whatever each
 * order depends on. For each order the chain runs: customer type as reference group, state and
 * city look-ups, customer as reference point, products, the order, then its items. A step is
 * skipped when its Ravex id is already stored, and each id Ravex returns is written back with
 * gravaId. Later steps read those ids from the database, so the order is re-read with reabrePedido
 * between steps. Every step checks its registry resource and calls through the shared
 * ConversaMonitoramento, whose hard failures end the whole run; a step returning false stops the
 * batch.
 */
#include "monitoring/PedidosRavex.h"

#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"

namespace zerix::monitoramento {

namespace {

// %1 ZERIX.SO_NUMERO, %2 ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE. The customer is the order's
// shipping customer when it has one.
const QString kSqlPedido = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_ENTREGA, P.DATA_EMISSAO, P.VALOR, P.OBSERVACAO, "
    "       P.ID_INTEGRACAO_RAVEX AS PED_INTEGRACAO_RAVEX, "
    "       C.CODIGO_CLIENTE, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL, C.E_MAIL, C.CONTATO, "
    "       SUBSTR(%1(%2(C.ID_ENTIDADE, NULL)), 1, 20) AS TELEFONE, "
    "       C.ENDERECO AS C_ENDERECO, C.NUMERO AS C_NUMERO, C.BAIRRO AS C_BAIRRO, C.CEP AS C_CEP, "
    "       C.LATITUDE AS C_LATITUDE, C.LONGITUDE AS C_LONGITUDE, C.UF AS C_UF, C.CIDADE AS C_CIDADE, "
    "       C.ID_UF_RAVEX AS C_ID_UF_RAVEX, C.ID_CIDADE_RAVEX AS C_ID_CIDADE_RAVEX, "
    "       C.ID_INTEGRACAO_RAVEX AS PONTO_REFERENCIA_ID, "
    "       L.SEQUENCIAL_LOCAL_ENTREGA, L.ENDERECO AS L_ENDERECO, L.NUMERO AS L_NUMERO, L.BAIRRO AS "
    "L_BAIRRO, "
    "       L.CEP AS L_CEP, L.LATITUDE AS L_LATITUDE, L.LONGITUDE AS L_LONGITUDE, L.UF AS L_UF, "
    "       L.CIDADE AS L_CIDADE, L.ID_UF_RAVEX AS L_ID_UF_RAVEX, L.ID_CIDADE_RAVEX AS L_ID_CIDADE_RAVEX, "
    "       T.SEQUENCIAL_TIPO_CLIENTE, T.DESCRICAO AS TIPO_DESCRICAO, T.ID_INTEGRACAO_RAVEX AS "
    "GRUPO_REFERENCIA_ID "
    "  FROM ZERIX_VEN.PEDIDO P "
    "  JOIN ZERIX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
    "  LEFT JOIN ZERIX_FIN.TIPO_CLIENTE T ON T.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE "
    "  LEFT JOIN ZERIX_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// The join to PEDIDO restricts items to the company. The ordering by item sequence makes products
// and items go out in a stable order.
const QString kSqlItens = QStringLiteral(
    "SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.QUANTIDADE, I.VALOR_UNITARIO, I.ID_INTEGRACAO_RAVEX AS "
    "ITEM_INTEGRACAO_RAVEX, "
    "       I.QUANTIDADE_PESO, I.EXPEDIDO, I.MODO_EMBARQUE, I.TIPO_UNIDADE_MEDIDA, I.PESO_MEDIO_ESTOQUE, "
    "       PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PR.UNIDADE_MEDIDA_INDEA, PR.PESO_BRUTO, "
    "       PR.PESO_LIQUIDO, PR.ID_INTEGRACAO_RAVEX AS PROD_INTEGRACAO_RAVEX "
    "  FROM ZERIX_VEN.ITEM_PEDIDO I "
    "  JOIN ZERIX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
    "  JOIN ZERIX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
    " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");

// Each row of ZERIX.CLAUSULA_IN under the key is one order number; rows with a null number are
// left out.
const QString kSqlPedidosChave =
    QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :CHAVE AND NUMERO IS NOT NULL");

// Every UPDATE below binds :ID to the Ravex id and :CHAVE to the local key through gravaId.
const QString kSqlGravaTipoCliente = QStringLiteral(
    "UPDATE ZERIX_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_TIPO_CLIENTE = :CHAVE");
// State and city ids have a customer and a delivery-place version; localiza picks the one matching
// where LePedidoRavex read the state from.
const QString kSqlGravaUfCliente =
    QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET ID_UF_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE");
const QString kSqlGravaUfLocal = QStringLiteral(
    "UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE");
const QString kSqlGravaCidadeCliente =
    QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET ID_CIDADE_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE");
const QString kSqlGravaCidadeLocal = QStringLiteral(
    "UPDATE ZERIX_FIN.LOCAL_ENTREGA SET ID_CIDADE_RAVEX = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE");
const QString kSqlGravaCliente =
    QStringLiteral("UPDATE ZERIX_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE");
const QString kSqlGravaProduto = QStringLiteral(
    "UPDATE ZERIX_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PRODUTO = :CHAVE");
const QString kSqlGravaPedido =
    QStringLiteral("UPDATE ZERIX_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE");
const QString kSqlGravaItem = QStringLiteral(
    "UPDATE ZERIX_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_ITEM_PEDIDO = :CHAVE");

// Only the first row this query returns is used by marcaIntegrado.
const QString kSqlIntegracaoPedido =
    QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO, SITUACAO_INTEGRACAO FROM ZERIX_VEN.PEDIDO_INTEGRACAO "
                   "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString kSqlMarcaEnviado = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'E' WHERE ID_PEDIDO_INTEGRACAO = :ID");
// A new integration row is created already sent ('E'), with order situation 'F' and the file name
// 'API'; its id comes from kSequenciaIntegracao.
const QString kSqlInsereIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO "
    "(ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
    "VALUES (:ID, :SEQUENCIAL_PEDIDO, 'F', 'E', 'API')");

const QString kSequenciaIntegracao = QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO");

// Runs one UPDATE with the id and key bound; the number of rows it changed is not checked.
void gravaId(const BancoDados &banco, const QString &sql, qint64 id, qint64 chave) {
    Consulta::executa(banco, sql, {{QStringLiteral(":ID"), id}, {QStringLiteral(":CHAVE"), chave}});
}

// nlohmann::json takes std::string, and toStdString converts to UTF-8.
std::string s(const QString &texto) {
    return texto.toStdString();
}

// The result is never empty: "  " gives " ", and "Centro" is returned unchanged.
QString semVazio(const QString &texto) {
    return texto.trimmed().isEmpty() ? QStringLiteral(" ") : texto;
}

// Keeps only digit characters: "78.000-000" gives "78000000".
QString soDigitos(const QString &texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos.append(c);
    return digitos;
}

// ("Rua A", "12") gives "Rua A, 12"; a blank number leaves the street alone.
QString enderecoCom(const QString &rua, const QString &numero) {
    return numero.trimmed().isEmpty() ? rua : rua + QStringLiteral(", ") + numero;
}

// Weight of one item row, in three cases. A shipped item not in mode "b" uses its shipped weight,
// falling back to the quantity when that weight is 0. An item whose unit type is "u" weighs
// quantity times average stock weight; when the average is null (not when it is 0) the product's
// net weight is used, so 10 units with a null average and net weight 2.5 give 25. Anything else
// weighs its quantity.
double pesoItem(const Consulta &linha) {
    const double quantidade = linha.numero(QStringLiteral("QUANTIDADE"));
    // The stored value is rounded before the comparison, so 1.0 counts as shipped.
    const bool expedido = qRound(linha.numero(QStringLiteral("EXPEDIDO"))) == 1;
    const QString modo = linha.texto(QStringLiteral("MODO_EMBARQUE")).trimmed();
    if (expedido && modo.compare(QStringLiteral("b"), Qt::CaseInsensitive) != 0) {
        const double pesoExpedido = linha.numero(QStringLiteral("QUANTIDADE_PESO"));
        return pesoExpedido != 0 ? pesoExpedido : quantidade;
    }
    if (linha.texto(QStringLiteral("TIPO_UNIDADE_MEDIDA"))
            .trimmed()
            .compare(QStringLiteral("u"), Qt::CaseInsensitive) == 0) {
        double medio = linha.numero(QStringLiteral("PESO_MEDIO_ESTOQUE"));
        if (linha.nulo(QStringLiteral("PESO_MEDIO_ESTOQUE")))
            medio = linha.numero(QStringLiteral("PESO_LIQUIDO"));
        return quantidade * medio;
    }
    return quantidade;
}

// Builds the failure description with the default suffix; callers may change the suffix
// afterwards.
FalhaOperacao falha(const QString &rotulo, const QString &pendente, const QString &mensagem) {
    return FalhaOperacao{rotulo, pendente, mensagem};
}

} // namespace

// Reads one order with its customer, delivery place and customer type. The two placeholders take
// the dialect's names of the number and phone routines. When no row matches, the result has existe
// false and every other field at its default.
PedidoRavex LePedidoRavex(const BancoDados &banco, int empresa, qint64 pedido) {
    const Dialeto &dialeto = banco.dialeto();
    Consulta q(banco,
               kSqlPedido.arg(dialeto.rotina(QStringLiteral("ZERIX.SO_NUMERO")),
                              dialeto.rotina(QStringLiteral("ZERIX_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE"))));
    q.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .executa();
    PedidoRavex p;
    if (!q.proxima())
        return p;
    p.existe = true;
    p.sequencialPedido = q.valor(QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
    p.dataEntrega = q.dataHora(QStringLiteral("DATA_ENTREGA"));
    p.dataEmissao = q.dataHora(QStringLiteral("DATA_EMISSAO"));
    p.valor = q.numero(QStringLiteral("VALOR"));
    p.observacao = q.texto(QStringLiteral("OBSERVACAO"));
    p.pedIntegracaoRavex = textoId(q.valor(QStringLiteral("PED_INTEGRACAO_RAVEX")));
    p.codigoCliente = q.valor(QStringLiteral("CODIGO_CLIENTE")).toLongLong();
    p.cgc = q.texto(QStringLiteral("CGC"));
    p.inscricaoEstadual = q.texto(QStringLiteral("INSCRICAO_ESTADUAL"));
    p.razaoSocial = q.texto(QStringLiteral("RAZAO_SOCIAL"));
    p.eMail = q.texto(QStringLiteral("E_MAIL"));
    p.contato = q.texto(QStringLiteral("CONTATO"));
    p.telefone = q.texto(QStringLiteral("TELEFONE"));
    // A null delivery-place key means the order has no place of its own, and every address column
    // then comes from the customer.
    const bool temLocal = !q.nulo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    if (temLocal)
        p.sequencialLocalEntrega = q.valor(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).toLongLong();
    // Address from the delivery place when the order has one; state, city and their Ravex ids
    // from the place when it has a state, so that what is looked up is where it is stored.
    const QString lado = temLocal ? QStringLiteral("L_") : QStringLiteral("C_");
    p.endereco =
        enderecoCom(q.texto(lado + QStringLiteral("ENDERECO")), q.texto(lado + QStringLiteral("NUMERO")));
    p.bairro = semVazio(q.texto(lado + QStringLiteral("BAIRRO")));
    // Digits only, cut to 10 characters.
    p.cep = soDigitos(q.texto(lado + QStringLiteral("CEP"))).left(10);
    // Tries the chosen side first and then the customer. With a place whose latitude is blank and
    // a customer latitude of "-15.6", the result is "-15.6"; when both are blank the result is
    // "0".
    auto coordenada = [&](const QString &coluna) {
        for (const QString &origem : {lado, QStringLiteral("C_")}) {
            const QString valor = q.texto(origem + coluna).trimmed();
            if (!valor.isEmpty())
                return valor;
        }
        return QStringLiteral("0");
    };
    p.latitude = coordenada(QStringLiteral("LATITUDE"));
    p.longitude = coordenada(QStringLiteral("LONGITUDE"));
    // The state is taken from the place only when the place exists and has a non-blank UF.
    // Otherwise state, city and their Ravex ids come from the customer, even when the address came
    // from the place.
    p.ufDoLocalEntrega = temLocal && !q.texto(QStringLiteral("L_UF")).trimmed().isEmpty();
    const QString origemUf = p.ufDoLocalEntrega ? QStringLiteral("L_") : QStringLiteral("C_");
    p.uf = q.texto(origemUf + QStringLiteral("UF")).trimmed();
    p.cidade = q.texto(origemUf + QStringLiteral("CIDADE")).trimmed();
    // textoId gives an empty text for a null id, and the chain tests that emptiness to decide
    // which look-ups to run.
    p.idUfRavex = textoId(q.valor(origemUf + QStringLiteral("ID_UF_RAVEX")));
    p.idCidadeRavex = textoId(q.valor(origemUf + QStringLiteral("ID_CIDADE_RAVEX")));
    // The customer type stays unset when the customer has none, and enviaPedido then skips the
    // reference-group step.
    if (!q.nulo(QStringLiteral("SEQUENCIAL_TIPO_CLIENTE")))
        p.sequencialTipoCliente = q.valor(QStringLiteral("SEQUENCIAL_TIPO_CLIENTE")).toLongLong();
    p.descricaoTipoCliente = q.texto(QStringLiteral("TIPO_DESCRICAO"));
    p.grupoReferenciaId = textoId(q.valor(QStringLiteral("GRUPO_REFERENCIA_ID")));
    p.pontoReferenciaId = textoId(q.valor(QStringLiteral("PONTO_REFERENCIA_ID")));
    return p;
}

// Reads every item of the order in item order, with each item's weight computed by pesoItem; an
// order with no items gives an empty list.
QList<ItemPedidoRavex> LeItensPedidoRavex(const BancoDados &banco, int empresa, qint64 pedido) {
    Consulta q(banco, kSqlItens);
    q.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa)
        .vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido)
        .executa();
    QList<ItemPedidoRavex> itens;
    while (q.proxima()) {
        ItemPedidoRavex i;
        i.sequencialItemPedido = q.valor(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toLongLong();
        i.quantidade = q.numero(QStringLiteral("QUANTIDADE"));
        i.valorUnitario = q.numero(QStringLiteral("VALOR_UNITARIO"));
        i.itemIntegracaoRavex = textoId(q.valor(QStringLiteral("ITEM_INTEGRACAO_RAVEX")));
        i.prodIntegracaoRavex = textoId(q.valor(QStringLiteral("PROD_INTEGRACAO_RAVEX")));
        i.sequencialProduto = q.valor(QStringLiteral("SEQUENCIAL_PRODUTO")).toLongLong();
        i.codigoProduto = q.texto(QStringLiteral("CODIGO_PRODUTO"));
        i.descricao = q.texto(QStringLiteral("DESCRICAO"));
        i.unidadeMedidaIndea = q.texto(QStringLiteral("UNIDADE_MEDIDA_INDEA"));
        i.pesoBruto = q.numero(QStringLiteral("PESO_BRUTO"));
        i.pesoLiquido = q.numero(QStringLiteral("PESO_LIQUIDO"));
        i.peso = pesoItem(q);
        itens.append(i);
    }
    return itens;
}

// Sums the item weights with two decimals: 12.5 plus 3.333 gives "15.83".
QString pesoPedido(const QList<ItemPedidoRavex> &itens) {
    double total = 0;
    for (const ItemPedidoRavex &item : itens)
        total += item.peso;
    return QString::number(total, 'f', 2);
}

// Steps write Ravex ids to the database, not into pedido_, so this re-read is what lets the next
// step see them.
void PedidosRavex::reabrePedido() {
    pedido_ = LePedidoRavex(c_.banco(), c_.vCodigoEmpresa, vSequencialPedido);
}

// idDaResposta accepts only a positive whole number up to kMaiorIdResposta, written as a number or
// as text; anything else gives no id.
std::optional<qint64> PedidosRavex::idDe(const RespostaMonitoramento &resposta, const char *membro) const {
    return idDaResposta(getCamposJsonString(resposta.texto, QString::fromLatin1(membro)));
}

// Collects every order number before sending any. An empty list sends nothing.
void PedidosRavex::OperacaoEnviaPedido(qint64 idApi) {
    QList<qint64> pedidos;
    Consulta chave(c_.banco(), kSqlPedidosChave);
    chave.vincula(QStringLiteral(":CHAVE"), kChavePedidosMonitoramento).executa();
    while (chave.proxima())
        pedidos.append(static_cast<qint64>(chave.numero(QStringLiteral("NUMERO"))));
    // Cleared once for the whole batch, so a product shared by several orders is posted once in
    // this run.
    produtosEnviados_.clear();
    // The first order whose chain returns false stops the remaining orders.
    for (const qint64 pedido : pedidos)
        if (!enviaPedido(idApi, pedido))
            return;
}

bool PedidosRavex::enviaPedido(qint64 idApi, qint64 pedido) {
    vSequencialPedido = pedido;
    c_.exibirLog(QStringLiteral("Enviando Pedido %1...").arg(pedido));
    reabrePedido();
    // A number with no matching order in the company throws and ends the whole batch.
    if (!pedido_.existe)
        throw Erro(
            QStringLiteral("Pedido %1 não encontrado na empresa %2.").arg(pedido).arg(c_.vCodigoEmpresa));
    vCodigoCliente = pedido_.codigoCliente;
    vSequencialTipoCliente = pedido_.sequencialTipoCliente.value_or(0);

    // The reference group is posted only when it has no id yet and the customer has a type.
    if (pedido_.grupoReferenciaId.isEmpty() && pedido_.sequencialTipoCliente &&
        !enviarGrupoReferencia(idApi, QStringLiteral("enviarGrupoReferencia")))
        return false;
    // Re-read so the group id just written reaches the reference-point body.
    reabrePedido();
    // State and city are looked up only for a customer that is not yet a reference point.
    if (pedido_.pontoReferenciaId.isEmpty()) {
        if (pedido_.idCidadeRavex.isEmpty()) {
            // The state is looked up only when its id is missing. A state not found returns true,
            // and ObterCidade then shows "not found" without a request.
            if (pedido_.idUfRavex.isEmpty() && !ObterEstado(idApi, QStringLiteral("obterEstado")))
                return false;
            reabrePedido();
            if (!ObterCidade(idApi, QStringLiteral("obterCidade")))
                return false;
        } else {
            c_.exibirLog(QStringLiteral("Cidade e Estado já parametrizados..."));
        }
        reabrePedido();
        // Without a city id, the reference point is posted with an empty cidadeId.
        if (!enviarPontoReferencia(idApi, QStringLiteral("enviarPontoReferencia")))
            return false;
    }
    for (const ItemPedidoRavex &item : LeItensPedidoRavex(c_.banco(), c_.vCodigoEmpresa, pedido)) {
        // Skips a product that already has a Ravex id or was posted earlier in this run.
        if (!item.prodIntegracaoRavex.isEmpty() || produtosEnviados_.contains(item.sequencialProduto))
            continue;
        vSequencialProduto = item.sequencialProduto;
        if (!enviarProdutos(idApi, QStringLiteral("enviarProdutos"), item))
            return false;
        // Recorded only after a successful post, so a failed product is tried again by the next
        // order.
        produtosEnviados_.insert(item.sequencialProduto);
    }
    // Re-read so the reference-point id reaches the order body.
    reabrePedido();
    if (pedido_.pedIntegracaoRavex.isEmpty() && !enviarPedido(idApi, QStringLiteral("enviarPedido")))
        return false;
    // Items are read again because the product ids just written are what each item's produtoId
    // carries.
    const QList<ItemPedidoRavex> itens = LeItensPedidoRavex(c_.banco(), c_.vCodigoEmpresa, pedido);
    for (const ItemPedidoRavex &item : itens) {
        if (!item.itemIntegracaoRavex.isEmpty())
            continue;
        vSequencialItemPedido = item.sequencialItemPedido;
        if (!enviarItensPedido(idApi, QStringLiteral("enviarItensPedido"), item))
            return false;
    }
    // Runs only after every step above succeeded or was skipped.
    marcaIntegrado(pedido);
    c_.exibirLog(QStringLiteral("Pedido integrado com sucesso..."), CorLog::Verde);
    return true;
}

// Makes sure the order has an integration row in state 'E': an existing row is updated only when
// its state differs, otherwise a new row is inserted.
void PedidosRavex::marcaIntegrado(qint64 pedido) {
    Consulta existente(c_.banco(), kSqlIntegracaoPedido);
    existente.vincula(QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido).executa();
    if (existente.proxima()) {
        if (existente.texto(QStringLiteral("SITUACAO_INTEGRACAO")).trimmed() != QStringLiteral("E"))
            Consulta::executa(
                c_.banco(), kSqlMarcaEnviado,
                {{QStringLiteral(":ID"), existente.valor(QStringLiteral("ID_PEDIDO_INTEGRACAO"))}});
        return;
    }
    const auto id = static_cast<qint64>(Sequence(c_.banco(), kSequenciaIntegracao));
    Consulta::executa(c_.banco(), kSqlInsereIntegracao,
                      {{QStringLiteral(":ID"), id}, {QStringLiteral(":SEQUENCIAL_PEDIDO"), pedido}});
}

// Posts the customer type's description and stores the id from the reply's data member on
// TIPO_CLIENTE under vSequencialTipoCliente.
bool PedidosRavex::enviarGrupoReferencia(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Enviando Tipo de Cliente..."));
    const FalhaOperacao f = falha(QStringLiteral("enviarGrupoReferencia"),
                                  QStringLiteral("Envio de Grupo de Referência Pendente"),
                                  QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - "));
    // A resource missing from the registry shows its line and aborts here, before any request is
    // made.
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    Json corpo;
    corpo["nome"] = s(pedido_.descricaoTipoCliente);
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    // A reply without a usable id is a hard failure, so gravaId never runs with a partial id.
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaTipoCliente, id, vSequencialTipoCliente);
    c_.exibirLog(QStringLiteral("Tipo de Cliente enviado com sucesso..."), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído"),
                 resposta, QString::fromStdString(corpo.dump()), pedido_.grupoReferenciaId);
    return true;
}

// Returns false at once when the conversation is already marked failed; otherwise it looks the
// state up by its letters, with the country fixed as "Brasil".
bool PedidosRavex::ObterEstado(qint64 idApi, const QString &recurso) {
    if (c_.vErro)
        return false;
    return localiza({QStringLiteral("Estado"), QStringLiteral("ObterEstado"), kSqlGravaUfLocal, kSqlGravaUfCliente},
                    idApi, recurso,
                    {{QStringLiteral(":sigla"), pedido_.uf}, {QStringLiteral(":pais"), QStringLiteral("Brasil")}});
}

// Like ObterEstado, refuses to run while vErro is set.
bool PedidosRavex::ObterCidade(qint64 idApi, const QString &recurso) {
    if (c_.vErro)
        return false;
    // Without the state id no request is made, and returning true lets the chain go on without a
    // city.
    if (pedido_.idUfRavex.isEmpty()) {
        // Without the state Ravex cannot tell the city.
        c_.exibirLog(QStringLiteral("Cidade não encontrada"), CorLog::Destaque);
        return true;
    }
    return localiza(
        {QStringLiteral("Cidade"), QStringLiteral("ObterCidade"), kSqlGravaCidadeLocal, kSqlGravaCidadeCliente},
        idApi, recurso, {{QStringLiteral(":estadoId"), pedido_.idUfRavex}, {QStringLiteral(":nome"), pedido_.cidade}});
}

// The state and city look-ups: a GET by name; the id found is kept on the delivery place when the
// place has a state of its own, else on the customer. Not found (404 or no id) is no failure.
bool PedidosRavex::localiza(const Localizacao &l, qint64 idApi, const QString &recurso,
                            const QList<QPair<QString, QString>> &marcadores) {
    c_.exibirLog(QStringLiteral("Buscando %1...").arg(l.nome));
    // The failure label is the operation with a lowercase first letter: "ObterEstado" gives
    // "obterEstado".
    QString nomeFalha = l.operacao;
    nomeFalha[0] = nomeFalha[0].toLower();
    const FalhaOperacao f = falha(nomeFalha, QStringLiteral("Localiza %1 Pendente").arg(l.operacao),
                                  QStringLiteral("Atenção! Falha no %1 - ").arg(l.operacao));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    const QString url = ConversaMonitoramento::substituiMarcadores(registro.recurso, marcadores);
    RespostaMonitoramento resposta;
    try {
        // A failed look-up marks the conversation failed before the abort continues, so the state
        // and city steps refuse to run while vErro stays set.
        resposta = c_.consulta(url, f);
    } catch (const OperacaoAbortada&) {
        c_.vErro = true;
        throw;
    }
    // Not found (a 404 of any body, or a success without data) lets the chain go on; a reply
    // that brings no usable id otherwise is a failed look-up.
    const bool naoEncontrado = resposta.naoEncontradoRavex();
    // An id is read only from a reply that is not "not found" and passes the Ravex success test.
    const std::optional<qint64> id =
        !naoEncontrado && resposta.sucessoRavex() ? idDe(resposta, "id") : std::nullopt;
    // A 200 with success "false", or a success without an "id" member holding a number, ends here
    // as a hard failure.
    if (!naoEncontrado && !id) {
        c_.vErro = true;
        c_.falhaGrave(f, resposta, QString());
    }
    // Not found is logged as a query with the URL in place of a body and the order number as key;
    // no id is written.
    if (naoEncontrado) {
        c_.exibirLog(QStringLiteral("%1 não encontrada").arg(l.nome), CorLog::Destaque);
        c_.gravarLog(recurso, kConsulta, l.operacao, resposta, url, QString::number(vSequencialPedido));
        return true;
    }
    // The id goes where LePedidoRavex took the state from: the delivery place when the state is
    // its own, otherwise the customer.
    if (pedido_.ufDoLocalEntrega && pedido_.sequencialLocalEntrega)
        gravaId(c_.banco(), l.sqlGravaLocal, *id, *pedido_.sequencialLocalEntrega);
    else
        gravaId(c_.banco(), l.sqlGravaCliente, *id, vCodigoCliente);
    c_.exibirLog(QStringLiteral("%1 encontrado com sucesso...").arg(l.nome), CorLog::Verde);
    c_.gravarLog(recurso, kConsulta, l.operacao, resposta, url, QString::number(vSequencialPedido));
    return true;
}

// Posts the customer as a reference point, with every value as text, tipoPessoa fixed as "F" and
// an empty complemento. The returned id is stored on the customer and used as the log row's key.
bool PedidosRavex::enviarPontoReferencia(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Enviando Ponto de Referencia..."));
    const FalhaOperacao f = falha(QStringLiteral("enviarPontoReferencia"),
                                  QStringLiteral("Envio de Ponto de Referência Pendente"),
                                  QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - "));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    Json corpo;
    corpo["codigo"] = s(QString::number(pedido_.codigoCliente));
    corpo["tipoPessoa"] = "F";
    corpo["cnPjCpf"] = s(pedido_.cgc);
    corpo["numeroIdentificacao"] = s(pedido_.inscricaoEstadual);
    corpo["nome"] = s(pedido_.razaoSocial);
    corpo["telefone"] = s(pedido_.telefone);
    corpo["email"] = s(pedido_.eMail);
    corpo["contato"] = s(pedido_.contato);
    corpo["endereco"] = s(pedido_.endereco);
    corpo["complemento"] = "";
    corpo["bairro"] = s(pedido_.bairro);
    corpo["cep"] = s(pedido_.cep);
    corpo["latitude"] = s(pedido_.latitude);
    corpo["longitude"] = s(pedido_.longitude);
    corpo["grupoReferenciaId"] = s(pedido_.grupoReferenciaId);
    corpo["cidadeId"] = s(pedido_.idCidadeRavex);
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaCliente, id, vCodigoCliente);
    c_.exibirLog(QStringLiteral("Ponto de Referência enviado com sucesso..."), CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Envio de Ponto de Referência Concluído"), resposta,
                 QString::fromStdString(corpo.dump()), QString::number(id));
    return true;
}

// Posts one product, with its weights as decimal text (1.50 becomes "1.5"), and stores the
// returned id on PRODUTO.
bool PedidosRavex::enviarProdutos(qint64 idApi, const QString &recurso, const ItemPedidoRavex &item) {
    const QString chave = QString::number(item.sequencialProduto);
    c_.exibirLog(QStringLiteral("Enviando Produto: ") + chave);
    const FalhaOperacao f =
        falha(QStringLiteral("enviarProdutos"), QStringLiteral("Envio de Produto Pendente"),
              QStringLiteral("Atenção! Falha no Envio do Produto - "));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    Json corpo;
    corpo["codigo"] = s(item.codigoProduto);
    corpo["descricao"] = s(item.descricao);
    corpo["unidade"] = s(item.unidadeMedidaIndea);
    corpo["pesoLiquido"] = s(textoDecimal(item.pesoLiquido));
    corpo["pesoBruto"] = s(textoDecimal(item.pesoBruto));
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaProduto, id, item.sequencialProduto);
    c_.exibirLog(QStringLiteral("Produto: ") + chave + QStringLiteral(" enviado com sucesso!"),
                 CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Envio de Produto Concluído"), resposta,
                 QString::fromStdString(corpo.dump()), chave);
    return true;
}

// Posts the order, then stores its Ravex id on PEDIDO; this step writes only the log row and no
// green memo line.
bool PedidosRavex::enviarPedido(qint64 idApi, const QString &recurso) {
    c_.exibirLog(QStringLiteral("Enviando Pedido"));
    FalhaOperacao f = falha(QStringLiteral("enviarPedido"), QStringLiteral("Envio de Pedido Pendente"),
                            QStringLiteral("Atenção! Falha no Envio do Pedido - "));
    f.sufixo = QStringLiteral(", verique no console de integração");
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // The items are read again to total their weight, and that one figure is sent as both gross
    // and net weight.
    const QString peso = pesoPedido(LeItensPedidoRavex(c_.banco(), c_.vCodigoEmpresa, vSequencialPedido));
    Json corpo;
    corpo["numero"] = s(QString::number(vSequencialPedido));
    corpo["estimativaEntrega"] = s(dataIso(pedido_.dataEntrega));
    corpo["dataPedido"] = s(dataIso(pedido_.dataEmissao));
    corpo["pesoBruto"] = s(peso);
    corpo["pesoLiquido"] = s(peso);
    corpo["valorPedido"] = s(textoDecimal(pedido_.valor));
    corpo["observacoes"] = s(pedido_.observacao);
    // unidadeId is the company's Ravex id from the monitoring parameters.
    corpo["unidadeId"] = s(c_.parametros.idEmpresaRavex);
    corpo["pontoReferenciaId"] = s(pedido_.pontoReferenciaId);
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, registro.recurso, corpo, f);
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaPedido, id, vSequencialPedido);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio do Pedido Concluído"), resposta,
                 QString::fromStdString(corpo.dump()), QString::number(vSequencialPedido));
    return true;
}

// Posts one item under the order's Ravex id and stores the returned id on ITEM_PEDIDO.
bool PedidosRavex::enviarItensPedido(qint64 idApi, const QString &recurso, const ItemPedidoRavex &item) {
    const QString chave = QString::number(item.sequencialItemPedido);
    c_.exibirLog(QStringLiteral("Enviando Item: ") + chave);
    const FalhaOperacao f =
        falha(QStringLiteral("enviarItensPedido"), QStringLiteral("Envio de Itens do Pedido Pendente"),
              QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - "));
    const RecursoRegistro registro = c_.recursoVerificado(idApi, recurso, f.rotulo);
    // enviaPedido last re-read the order before posting it, so this re-read is what brings in the
    // order's new Ravex id.
    reabrePedido();
    // Every :id_pedido in the registry URL is replaced by the percent-encoded order id.
    const QString url = ConversaMonitoramento::substituiMarcadores(
        registro.recurso, {{QStringLiteral(":id_pedido"), pedido_.pedIntegracaoRavex}});
    Json corpo;
    corpo["quantidade"] = s(textoDecimal(item.quantidade));
    corpo["valorUnitario"] = s(textoDecimal(item.valorUnitario));
    corpo["produtoId"] = s(item.prodIntegracaoRavex);
    const RespostaMonitoramento resposta = c_.chamaRavex(MetodoHttp::Post, url, corpo, f);
    const qint64 id = c_.idRavex(resposta, "data", f, corpo);
    gravaId(c_.banco(), kSqlGravaItem, id, item.sequencialItemPedido);
    // The memo line quotes the order number; the item's own number is used as the log row's key.
    c_.exibirLog(QStringLiteral("Itens do Pedido: %1 enviado com sucesso...").arg(vSequencialPedido),
                 CorLog::Verde);
    c_.gravarLog(recurso, kInclusao, QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído"),
                 resposta, QString::fromStdString(corpo.dump()), chave);
    return true;
}

} // namespace zerix::monitoramento
