/*
 * Simulates the Visilog route SOAP service over HTTP, answering from the orders and vehicles in
 * the given database. InstalaVisilog registers a POST handler that passes the SOAPAction header
 * and body to respondeVisilog. respondeVisilog reads the envelope, checks the action, and has
 * executa check the parameter list, authenticate the SeacAut text against the company parameters,
 * and build the reply. Every refusal is thrown as a Recusa from the helpers and caught only in
 * respondeVisilog, which turns it into a SOAP fault with status 500. Any other std::exception
 * becomes a soap:Server fault.
 */
#include "host/servicos/Visilog.h"

#include "platform/banco/Consulta.h"
#include "routing/MensagensVisilog.h"

#include <QDate>
#include <QStringList>

#include <httplib.h>
#include <nlohmann/json.hpp>

using namespace zerix::visilog;

namespace {

using Json = nlohmann::ordered_json;

// The layout-2 company whose web-service user and password the authentication text names.
const QString kSqlEmpresaVisilog =
    QStringLiteral("SELECT CODIGO_EMPRESA FROM ZERIX_VEN.PARAMETROS "
                   "WHERE LAYOUT_EXPORTACAO_DADOS = 2 AND COALESCE(USUARIO_WS_VISILOG, '') = :USUARIO "
                   "  AND COALESCE(SENHA_WS_VISILOG, '') = :SENHA "
                   "ORDER BY CODIGO_EMPRESA");

// Orders the console lists as sent for the company in the period (by the company's date filter)
// and that no manifest holds yet: what Visilog would have planned. %1, %2, %3: the day of the
// invoice, issue and delivery dates.
const QString kSqlPedidosEnviados = QStringLiteral(
    "SELECT PED.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO PED "
    "JOIN ZERIX_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PED.CODIGO_EMPRESA "
    "WHERE PED.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PED.SEQUENCIAL_ROMANEIO IS NULL "
    "  AND EXISTS (SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO PI "
    "               WHERE PI.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND PI.SITUACAO_INTEGRACAO = 'E') "
    "  AND ((PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' AND %1 BETWEEN :DATA_INICIAL AND :DATA_FINAL) "
    "    OR (PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'E' AND %2 BETWEEN :DATA_INICIAL AND :DATA_FINAL) "
    "    OR (PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'T' AND %3 BETWEEN :DATA_INICIAL AND :DATA_FINAL)) "
    "ORDER BY PED.SEQUENCIAL_PEDIDO");

// Active vehicle plates in equipment-code order; rotas hands them out to routes in turn.
const QString kSqlPlacas = QStringLiteral(
    "SELECT NUMERO_PLACA FROM ZERIX_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' ORDER BY CODIGO_EQUIPAMENTO");

// A route carries up to this many orders.
constexpr int kPedidosPorRota = 4;
// The last route's plate matches no vehicle, as happens when Visilog plans a truck the ERP
// does not know.
const QString kPlacaDesconhecida = QStringLiteral("VSL-0000");
// Routes are numbered upward from here, and the code sent is "R" plus the number, so the first
// route is R5001.
constexpr int kPrimeiraRota = 5001;

// exigeParametros compares the whole list, so each operation needs exactly these names in exactly
// this order; a missing, extra or reordered parameter is refused.
const QStringList kParametrosGetRotasPer{"SeacAut", "Lote", "status", "codRota", "dateI", "dateF"};
const QStringList kParametrosGetRotas{"SeacAut", "Lote", "status", "codRota", "date"};
const QStringList kParametrosDeletePedidosLote{"SeacAut", "Lote", "Justificativa"};

// A request the service refuses: a SOAP fault.
struct Recusa {
    // Fault code: soap:Client unless recusa is given another; texto becomes the fault string.
    QString codigo;
    QString texto;
};

// Control never returns: the Recusa travels up to respondeVisilog, which writes it as a fault with
// status 500.
[[noreturn]] void recusa(const QString& texto, const QString& codigo = QStringLiteral("soap:Client")) {
    throw Recusa{codigo, texto};
}

// The first parameter with this exact, case-sensitive name wins; an absent name yields an empty
// text, which the later checks then refuse.
QString parametro(const ChamadaSoap& chamada, const QString& nome) {
    for (const auto& [chave, valor] : chamada.parametros)
        if (chave == nome)
            return valor;
    return {};
}

// Received names are collected in envelope order, so a getRotas call with date before codRota
// fails; the message shows both the expected and the received lists.
void exigeParametros(const ChamadaSoap& chamada, const QStringList& nomes) {
    QStringList recebidos;
    for (const auto& par : chamada.parametros)
        recebidos << par.first;
    if (recebidos != nomes)
        recusa(QStringLiteral("Os parâmetros de %1 são %2, nesta ordem; vieram: %3.")
                   .arg(chamada.operacao, nomes.join(QStringLiteral(", ")),
                        recebidos.join(QStringLiteral(", "))));
}

// A member that is absent, or is a number instead of a string, is refused with the member's name.
QString textoJson(const Json& objeto, const char* chave) {
    const auto item = objeto.find(chave);
    if (item == objeto.end() || !item->is_string())
        recusa(QStringLiteral("SeacAut: %1 deve ser um texto.").arg(QLatin1String(chave)));
    return QString::fromStdString(item->get<std::string>());
}

// The company the authentication text opens.
int empresaAutenticada(const BancoDados& banco, const QString& seacAut) {
    const QByteArray bytes = seacAut.toUtf8();
    // Parsing with exceptions turned off yields a discarded value on bad JSON instead of throwing,
    // so the check below can refuse it as a client fault.
    const Json autenticacao = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (autenticacao.is_discarded() || !autenticacao.is_array() || autenticacao.size() != 1 ||
        !autenticacao[0].is_object())
        recusa(QStringLiteral("SeacAut deve ser uma lista JSON com um objeto."));
    const Json& dados = autenticacao[0];
    const auto conta = dados.find("AUT_CONTA");
    // Short-circuit order matters: AUT_LOCAL is read only after AUT_CONTA is an integer equal to
    // kContaVisilog, so a bad account gets this message before any complaint about AUT_LOCAL.
    if (conta == dados.end() || !conta->is_number_integer() || conta->get<std::int64_t>() != kContaVisilog ||
        textoJson(dados, "AUT_LOCAL") != kLocalVisilog)
        recusa(QStringLiteral("Conta ou local não habilitados."));
    // If AUT_USUARIO or AUT_SENHA is missing, textoJson refuses before the query runs; when
    // several companies share the credentials, the lowest CODIGO_EMPRESA is taken.
    Consulta consulta(banco, kSqlEmpresaVisilog);
    consulta.vincula(QStringLiteral(":USUARIO"), textoJson(dados, "AUT_USUARIO"))
        .vincula(QStringLiteral(":SENHA"), textoJson(dados, "AUT_SENHA"))
        .executa();
    if (!consulta.proxima())
        recusa(QStringLiteral("Usuário ou senha inválidos."));
    // The column is read as a floating value, so it is rounded to get the integer company code.
    return qRound(consulta.numero(QStringLiteral("CODIGO_EMPRESA")));
}

QDate data(const QString& texto, const QString& nome) {
    // Only this exact pattern is accepted, and dates that do not exist, such as day 31 of
    // February, are invalid and refused.
    const QDate lida = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!lida.isValid())
        recusa(QStringLiteral("%1 deve ser uma data dd/mm/aaaa: \"%2\".").arg(nome, texto));
    return lida;
}

QList<qint64> pedidosEnviados(const BancoDados& banco, int empresa, QDate inicial, QDate final) {
    const Dialeto& dialeto = banco.dialeto();
    // The dialect's truncation expression fills %1 to %3, so date-only bounds are compared with
    // the day of each timestamp column.
    Consulta consulta(banco,
                      kSqlPedidosEnviados.arg(dialeto.truncaData(QStringLiteral("PED.DATA_FATURAMENTO")),
                                              dialeto.truncaData(QStringLiteral("PED.DATA_EMISSAO")),
                                              dialeto.truncaData(QStringLiteral("PED.DATA_ENTREGA"))));
    consulta.vincula(QStringLiteral(":CODIGO_EMPRESA"), empresa)
        .vincula(QStringLiteral(":DATA_INICIAL"), inicial)
        .vincula(QStringLiteral(":DATA_FINAL"), final)
        .executa();
    QList<qint64> pedidos;
    while (consulta.proxima())
        pedidos << qRound64(consulta.numero(QStringLiteral("SEQUENCIAL_PEDIDO")));
    return pedidos;
}

QStringList placas(const BancoDados& banco) {
    Consulta consulta(banco, kSqlPlacas);
    consulta.executa();
    QStringList lidas;
    while (consulta.proxima())
        lidas << consulta.texto(QStringLiteral("NUMERO_PLACA"));
    return lidas;
}

// Routes of a few orders each on the vehicles in turn; the last one on a plate without vehicle.
// Within a route the orders go in delivery order (PED_ROTA_SEQ 1 first).
QString rotas(const BancoDados& banco, int empresa, QDate inicial, QDate final) {
    const QList<qint64> pedidos = pedidosEnviados(banco, empresa, inicial, final);
    const QStringList frota = placas(banco);
    Json lista = Json::array();
    // Ceiling division: 9 orders give (9 + 3) / 4 = 3 routes, 8 give 2, and 0 give none, so the
    // reply is "[]".
    const qsizetype totalRotas = (pedidos.size() + kPedidosPorRota - 1) / kPedidosPorRota;
    for (qsizetype r = 0; r < totalRotas; ++r) {
        // A lone route is never marked last, so 1 to 4 orders always get a real plate when the
        // fleet has any.
        const bool ultima = r == totalRotas - 1 && totalRotas > 1;
        const int numero = kPrimeiraRota + static_cast<int>(r);
        Json rota;
        rota["ROT_PLACA"] =
            (ultima || frota.isEmpty() ? kPlacaDesconhecida : frota[r % frota.size()]).toStdString();
        rota["ROT_CODROTA"] = QStringLiteral("R%1").arg(numero).toStdString();
        Json listaPedidos = Json::array();
        // mid clips at the end, so the last route takes whatever remains: orders 8 and 9 of 9 give
        // it one order.
        const QList<qint64> daRota = pedidos.mid(r * kPedidosPorRota, kPedidosPorRota);
        for (qsizetype p = 0; p < daRota.size(); ++p)
            listaPedidos.push_back({{"PED_DOC", daRota[p]}, {"PED_ROTA_SEQ", p + 1}, {"PED_ROTA", numero}});
        rota["ROT_LISTPED"] = listaPedidos;
        lista.push_back(rota);
    }
    // ordered_json keeps members in insertion order, so each route reads ROT_PLACA, ROT_CODROTA,
    // ROT_LISTPED.
    return QString::fromStdString(lista.dump());
}

// In each branch the parameter list is checked first, then authentication, then the dates, so a
// bad SeacAut is reported before a bad date.
QString executa(const BancoDados& banco, const ChamadaSoap& chamada) {
    if (chamada.operacao == QLatin1String("getRotasPer")) {
        exigeParametros(chamada, kParametrosGetRotasPer);
        const int empresa = empresaAutenticada(banco, parametro(chamada, QStringLiteral("SeacAut")));
        return rotas(banco, empresa,
                     data(parametro(chamada, QStringLiteral("dateI")), QStringLiteral("dateI")),
                     data(parametro(chamada, QStringLiteral("dateF")), QStringLiteral("dateF")));
    }
    if (chamada.operacao == QLatin1String("getRotas")) {
        exigeParametros(chamada, kParametrosGetRotas);
        const int empresa = empresaAutenticada(banco, parametro(chamada, QStringLiteral("SeacAut")));
        const QDate dia = data(parametro(chamada, QStringLiteral("date")), QStringLiteral("date"));
        // A single day is the period from that day to the same day.
        return rotas(banco, empresa, dia, dia);
    }
    if (chamada.operacao == QLatin1String("deletePedidosLote")) {
        exigeParametros(chamada, kParametrosDeletePedidosLote);
        // Only authenticates; Lote and Justificativa are not read, and the reply is always OK.
        empresaAutenticada(banco, parametro(chamada, QStringLiteral("SeacAut")));
        return QStringLiteral("OK");
    }
    recusa(QStringLiteral("Operação desconhecida: %1.").arg(chamada.operacao));
}

// ASMX takes the action quoted or bare.
QByteArray semAspas(const QByteArray& acao) {
    // A header sent as "ns/op" in quotes and one sent as bare ns/op compare the same, and
    // surrounding whitespace is dropped first.
    const QByteArray limpa = acao.trimmed();
    if (limpa.size() >= 2 && limpa.startsWith('"') && limpa.endsWith('"'))
        return limpa.mid(1, limpa.size() - 2);
    return limpa;
}

} // namespace

RespostaSimuladaVisilog respondeVisilog(const BancoDados& banco, const QByteArray& acaoSoap,
                                        const QByteArray& corpo) {
    // Status stays 200 unless a fault is caught below.
    RespostaSimuladaVisilog resposta;
    try {
        ChamadaSoap chamada;
        try {
            // Envelope parse errors are rethrown as Recusa so they become soap:Client faults
            // rather than server faults.
            chamada = leChamadaSoap(corpo);
        } catch (const ErroServicoVisilog& erro) {
            recusa(erro.mensagem());
        }
        // The action must be the namespace followed by the operation read from the body, so a
        // header that names another operation is refused.
        const QByteArray esperada = (kNamespaceVisilog + chamada.operacao).toUtf8();
        if (semAspas(acaoSoap) != esperada)
            recusa(QStringLiteral("O servidor não reconheceu o cabeçalho SOAPAction: %1.")
                       .arg(QString::fromUtf8(acaoSoap)));
        resposta.corpo = envelopeRespostaSoap(chamada.operacao, executa(banco, chamada));
    } catch (const Recusa& r) {
        resposta.status = 500;
        resposta.corpo = envelopeFalhaSoap(r.codigo, r.texto);
    } catch (const std::exception& e) {
        resposta.status = 500;
        resposta.corpo = envelopeFalhaSoap(QStringLiteral("soap:Server"), mensagemDe(e));
    }
    return resposta;
}

void InstalaVisilog(httplib::Server& servidor, ContextoSimulador& contexto) {
    const std::string caminho = "/" + kCaminhoServicoVisilog.toStdString();
    // contexto is captured by reference, so it must outlive the server.
    servidor.Post(caminho, [&contexto](const httplib::Request& pedido, httplib::Response& resposta) {
        const RespostaSimuladaVisilog simulada = respondeVisilog(
            contexto.banco(), QByteArray::fromStdString(pedido.get_header_value("SOAPAction")),
            QByteArray::fromStdString(pedido.body));
        resposta.status = simulada.status;
        // Faults use the same content type; only the status marks them.
        resposta.set_content(simulada.corpo.toStdString(), "text/xml; charset=utf-8");
    });
}
