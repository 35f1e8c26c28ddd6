// Demo data of the route loop: what every company's layout needs to run it whole (its own
// supplier for the toll expense, the trip category) and routes already imported, so that the
// "Roteirizados" tab, its details dialog and every colour rule of the lists show something on the
// first opening. Kept apart from the rest of the demo; criaDadosDemo calls it last.
#include "host/DadosDemo.h"

#include "platform/banco/Consulta.h"

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

namespace {

// Companies come through a LEFT JOIN so that those without sales parameters still appear. Their
// null layout reads as 0 through toInt, and cria takes 0 to mean the company gets only its
// supplier.
const QString kSqlEmpresas = QStringLiteral(
    "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CGC, P.LAYOUT_EXPORTACAO_DADOS FROM ZERIX_FIS.EMPRESA E "
    "LEFT JOIN ZERIX_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA ORDER BY E.CODIGO_EMPRESA");
// The entity's ID is kPrimeiraEntidadeEmpresa plus the company code, and its document is the
// company's CGC. That is what ties the supplier to the company.
const QString kSqlEntidadeEmpresa = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (:ID, :NOME, :DOCUMENTO)");
// The supplier code is kPrimeiroFornecedorEmpresa plus the company code, linked to the entity
// inserted just before it.
const QString kSqlFornecedor = QStringLiteral(
    "INSERT INTO ZERIX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (:CODIGO, :ENTIDADE)");
// The trip category the toll expense needs; the details dialog's cross-docking column on the
// companies that route with files.
const QString kSqlParametrosLaco = QStringLiteral(
    "UPDATE ZERIX_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = 1, ROTEIRIZACAO_CROSSDOCKING = :CROSS "
    "WHERE CODIGO_EMPRESA = :EMPRESA");
// Active vehicles ordered by code form the pool that veiculo() indexes modulo its size.
const QString kSqlVeiculosAtivos = QStringLiteral(
    "SELECT CODIGO_EQUIPAMENTO, NUMERO_PLACA FROM ZERIX_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' "
    "ORDER BY CODIGO_EQUIPAMENTO");
// Sent orders still without a manifest, the ones a route can take.
const QString kSqlEnviadosSemRomaneio =
    QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE FROM ZERIX_VEN.PEDIDO P "
                   "JOIN ZERIX_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                   "WHERE P.CODIGO_EMPRESA = :EMPRESA AND I.SITUACAO_INTEGRACAO = 'E' AND P.SITUACAO <> 'C' "
                   "AND P.SEQUENCIAL_ROMANEIO IS NULL ORDER BY P.SEQUENCIAL_PEDIDO");
// Orders of the pending (no integration row) or the SEFAZ-blocked list.
const QString kSqlPendentes = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = :EMPRESA "
    "AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.SITUACAO <> 'C' AND COALESCE(P.SITUACAO_SINTEGRA, 'N') <> 'B' "
    "AND NOT EXISTS (SELECT 1 FROM ZERIX_VEN.PEDIDO_INTEGRACAO I WHERE I.SEQUENCIAL_PEDIDO = "
    "P.SEQUENCIAL_PEDIDO) "
    "ORDER BY P.SEQUENCIAL_PEDIDO");
// Unlike kSqlPendentes, this query looks only at SITUACAO_SINTEGRA = 'B' and the missing manifest.
// It does not filter on integration rows or on cancelled orders.
const QString kSqlBloqueados = QStringLiteral(
    "SELECT P.SEQUENCIAL_PEDIDO FROM ZERIX_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = :EMPRESA "
    "AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.SITUACAO_SINTEGRA = 'B' ORDER BY P.SEQUENCIAL_PEDIDO");
// Manifests of the company that no route return created.
const QString kSqlRomaneiosAvulsos =
    QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM ZERIX_VEN.ROMANEIO WHERE CODIGO_EMPRESA = :EMPRESA "
                   "AND ID_RETORNO_ROTEIRIZADOR IS NULL ORDER BY SEQUENCIAL_ROMANEIO");
// Returns a single row whose value is null when the order has no items; iniciaCarregamento checks
// for that.
const QString kSqlPrimeiroItem = QStringLiteral(
    "SELECT MIN(SEQUENCIAL_ITEM_PEDIDO) FROM ZERIX_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
// The lot ID is MAX + 1 over the table rather than a sequence. COALESCE makes an empty table give
// 1 and always yields exactly one row.
const QString kSqlProximoLote =
    QStringLiteral("SELECT COALESCE(MAX(ID_ITEM_PEDIDO_LOTE), 0) + 1 FROM ZERIX_VEN.ITEM_PEDIDO_LOTE");

// Every return is stored with SITUACAO 'F'. NOME_ARQUIVO and ARQUIVO are bound as nulls for the
// web-service layouts.
const QString kSqlRetorno = QStringLiteral(
    "INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, "
    "NOME_ARQUIVO, ARQUIVO, SITUACAO) VALUES (:ID, :EMPRESA, :DATA, :NOME, :ARQUIVO, 'F')");
// The manifest gets fixed literals ('A', 'PR', LIBERADO 1, 'E', 'C', USUARIO_VISTO 'ZERIX'). Only
// the date, time, km, toll, vehicle, polyline, cross docking and return vary.
const QString kSqlRomaneioRota = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, DATA, DATA_SAIDA, "
    "HORA_SAIDA, "
    "TIPO_TRANSPORTE, LIBERADO, FRETE, CODIGO_MODALIDADE_FRETE, KM_FINAL, VALOR_PEDAGIO, CODIGO_VEICULO, "
    "PLACA_VEICULO, USUARIO_VISTO, POLYLINE_ROTEIRIZADOR, CROSS_DOCKING, ID_RETORNO_ROTEIRIZADOR) VALUES "
    "(:ROMANEIO, "
    ":EMPRESA, 'A', :DATA, :DATA_SAIDA, :HORA, 'PR', 1, 'E', 'C', :KM, :PEDAGIO, :VEICULO, :PLACA, 'ZERIX', "
    ":POLYLINE, "
    ":CROSS, :RETORNO)");
// %1: next value of the routed orders' sequence.
const QString kSqlRoteirizado =
    QStringLiteral("INSERT INTO ZERIX_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                   "ID_RETORNO_ROTEIRIZADOR, "
                   "CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) VALUES (%1, :RETORNO, "
                   ":EMPRESA, :PLACA, :ORDEM, "
                   ":PEDIDO)");
// :ROTEIRIZADO = 1 moves the order to SITUACAO 'R'. With 0 the order keeps its current situation
// and only gets its manifest, loading and delivery order.
const QString kSqlVinculaPedido = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, ORDEM_CARREGAMENTO = :CARREGAMENTO, "
    "ORDEM_ENTREGA = :ENTREGA, USUARIO_INCLUSAO_ROMANEIO = 'ZERIX', DATA_INCLUSAO_ROMANEIO = :DATA, "
    "SITUACAO = CASE WHEN :ROTEIRIZADO = 1 THEN 'R' ELSE SITUACAO END WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
// Sets only the manifest, leaving situation and order fields untouched, as a manifest made outside
// routing would.
const QString kSqlPoeNoRomaneio = QStringLiteral(
    "UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO WHERE SEQUENCIAL_PEDIDO = :PEDIDO");
// Each lot row holds a quantity of 1 of the given item.
const QString kSqlItemLote = QStringLiteral(
    "INSERT INTO ZERIX_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) "
    "VALUES (:ID, :ITEM, 1)");

// Both constants are offsets added to the company code: company 3 gets entity 90003 and supplier
// 903.
constexpr int kPrimeiraEntidadeEmpresa = 90000;
constexpr int kPrimeiroFornecedorEmpresa = 900;

// One row of kSqlEmpresas: code, company name, CGC and export layout.
struct EmpresaLaco {
    int codigo = 0;
    QString razao;
    QString cgc;
    int layout = 0; // 0: no sales parameters
};

struct Veiculo {
    int codigo = 0;
    QString placa;
};

// SEQUENCIAL_PEDIDO and CODIGO_CLIENTE of a sent order without a manifest, as read by
// kSqlEnviadosSemRomaneio.
struct PedidoRota {
    qint64 pedido = 0;
    qint64 cliente = 0;
};

// Runs the query and returns every row as its column values in select order, or an empty list when
// there are no rows. :EMPRESA is bound only when a valid value is passed, so queries without that
// parameter use the default empty QVariant.
QList<QVariantList> linhas(const BancoDados &banco, const QString &sql, const QVariant &empresa = {}) {
    Consulta consulta(banco, sql);
    if (empresa.isValid())
        consulta.vincula(QStringLiteral(":EMPRESA"), empresa);
    consulta.executa();
    QList<QVariantList> resultado;
    while (consulta.proxima()) {
        QVariantList linha;
        for (int i = 0; i < consulta.registro().count(); ++i)
            linha.append(consulta.valor(i));
        resultado.append(linha);
    }
    return resultado;
}

// Asks the dialect for the sequence's next-value expression and selects it from DUAL, reading the
// first column. The result of proxima is not checked.
qint64 proximo(const BancoDados &banco, const QString &sequencia) {
    Consulta consulta(
        banco, QStringLiteral("SELECT %1 VALOR FROM DUAL").arg(banco.dialeto().proximoValor(sequencia)));
    consulta.executa();
    consulta.proxima();
    return consulta.valor(0).toLongLong();
}

// One route of a return: its manifest's vehicle and orders in loading order.
struct RotaDemo {
    // Vehicle code and plate go into the manifest and the routed-order rows; the plate also goes
    // into the return file.
    Veiculo veiculo;
    QList<PedidoRota> pedidos;
    // km and pedagio become the manifest's KM_FINAL and VALOR_PEDAGIO and appear in the return
    // file.
    double km = 0;
    double pedagio = 0;
    // Decides both the manifest's CROSS_DOCKING flag and whether loading follows or reverses
    // delivery order.
    bool crossDocking = false;
};

// The routing system's file the return came from, in its layout: PathFind's fixed-width lines,
// Roadnet's separated fields; the web-service layouts have none.
QByteArray arquivoRetorno(int layout, const QList<RotaDemo> &rotas, const QDate &data) {
    // Each route of layout 3 starts with a header line. It is "HEADER ", the plate padded or cut
    // to 8, " ROTA    ", and the order count right-aligned in 2, which makes 26 characters. It is
    // then padded to 75, followed by km in 8 columns with one decimal and toll in 7 with two
    // decimals, for 90 characters.
    QStringList texto;
    for (int r = 0; r < rotas.size(); ++r) {
        const RotaDemo &rota = rotas[r];
        if (layout == 3) {
            QString cabecalho = QStringLiteral("HEADER ") + rota.veiculo.placa.leftJustified(8).left(8) +
                                QStringLiteral(" ROTA    ") +
                                QString::number(rota.pedidos.size()).rightJustified(2);
            cabecalho = cabecalho.leftJustified(75) + QString::number(rota.km, 'f', 1).rightJustified(8) +
                        QString::number(rota.pedagio, 'f', 2).rightJustified(7);
            texto.append(cabecalho);
        }
        for (int p = 0; p < rota.pedidos.size(); ++p) {
            const PedidoRota &pedido = rota.pedidos[p];
            // The detail line carries the route number left-aligned in 7, the plate in 8, a space
            // and the stop number in 3. The customer follows right-aligned in 15, then 9 blanks
            // and the order in 15, which makes 58 characters before the fixed coordinates.
            if (layout == 3)
                texto.append(
                    QString::number(r + 1).leftJustified(7) + rota.veiculo.placa.leftJustified(8).left(8) +
                    QLatin1Char(' ') + QString::number(p + 1).rightJustified(3) +
                    QString::number(pedido.cliente).rightJustified(15) + QString(9, QLatin1Char(' ')) +
                    QString::number(pedido.pedido).rightJustified(15) +
                    QStringLiteral("   -23.550520 -46.633308"));
            else
                texto.append(
                    QStringLiteral("%1;%2;%3;%4;%5;%6")
                        .arg(rota.veiculo.placa,
                             QString::number(rota.km, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                        .arg(p + 1)
                        .arg(data.toString(QStringLiteral("yyyy-MM-dd")))
                        .arg(pedido.pedido)
                        .arg(r + 1));
        }
    }
    // Lines are joined with CRLF, a final CRLF is appended, and the text is encoded as Latin-1. An
    // empty route list yields just "\r\n".
    return (texto.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

class RotasDemo {
public:
    // Keeps a reference to banco, so the database object must outlive this instance.
    RotasDemo(const BancoDados &banco, const QDate &hoje) : banco_(banco), hoje_(hoje) {}

    // The vehicle pool is loaded first because veiculo() reads it. Every company gets its entity
    // and supplier; only companies with sales parameters get the category and cross-docking flag.
    // Only layouts 2 to 5 get routes.
    void cria() {
        for (const QVariantList &v : linhas(banco_, kSqlVeiculosAtivos))
            veiculos_.append({v[0].toInt(), v[1].toString()});
        for (const QVariantList &e : linhas(banco_, kSqlEmpresas)) {
            const EmpresaLaco empresa{e[0].toInt(), e[1].toString(), e[2].toString(), e[3].toInt()};
            fornecedorDaEmpresa(empresa);
            if (empresa.layout == 0)
                continue;
            // The cross-docking parameter is 1 only for layouts 3 and 5, the two that route with
            // files.
            Consulta::executa(banco_, kSqlParametrosLaco,
                              {{QStringLiteral(":CROSS"), empresa.layout == 3 || empresa.layout == 5 ? 1 : 0},
                               {QStringLiteral(":EMPRESA"), empresa.codigo}});
            if (empresa.layout >= 2 && empresa.layout <= 5)
                rotasImportadas(empresa);
        }
    }

private:
    // The toll expense names the company's own supplier: the one whose entity has its CNPJ.
    void fornecedorDaEmpresa(const EmpresaLaco &empresa) {
        const int entidade = kPrimeiraEntidadeEmpresa + empresa.codigo;
        Consulta::executa(banco_, kSqlEntidadeEmpresa,
                          {{QStringLiteral(":ID"), entidade},
                           {QStringLiteral(":NOME"), empresa.razao},
                           {QStringLiteral(":DOCUMENTO"), empresa.cgc}});
        Consulta::executa(banco_, kSqlFornecedor,
                          {{QStringLiteral(":CODIGO"), kPrimeiroFornecedorEmpresa + empresa.codigo},
                           {QStringLiteral(":ENTIDADE"), entidade}});
    }

    // Two returns: one of yesterday whose orders are already routed ('R', red in the sent list),
    // one of today; cross docking on one manifest, loading started on another; and a few orders
    // of the pending and blocked lists on loose manifests.
    void rotasImportadas(const EmpresaLaco &empresa) {
        // toma hands out the free orders front to back and removes them from livres. mid past the
        // end returns an empty list. With 10 free orders, yesterday's routes take 4 and 3, and
        // today's take 3 and then none.
        QList<PedidoRota> livres;
        for (const QVariantList &p : linhas(banco_, kSqlEnviadosSemRomaneio, empresa.codigo))
            livres.append({p[0].toLongLong(), p[1].toLongLong()});
        const auto toma = [&livres](int n) {
            const QList<PedidoRota> tomados = livres.mid(0, n);
            livres = livres.mid(n);
            return tomados;
        };
        // Braced initialiser lists evaluate left to right, so the toma calls take orders in the
        // order the routes are listed. Vehicle indices are code to code + 3, giving four distinct
        // vehicles when the pool holds at least four.
        const QList<RotaDemo> ontem{
            {veiculo(empresa.codigo), toma(4), 182.4, 23.5, empresa.layout == 3 || empresa.layout == 5},
            {veiculo(empresa.codigo + 1), toma(3), 96.0, 0, false}};
        const QList<RotaDemo> hoje{{veiculo(empresa.codigo + 2), toma(3), 64.7, 11.8, false},
                                   {veiculo(empresa.codigo + 3), toma(4), 141.2, 0, false}};
        // Only yesterday's return marks its orders as routed ('R'). Today's keeps their situation.
        retorno(empresa, hoje_.addDays(-1), ontem, true);
        retorno(empresa, hoje_, hoje, false);
        // Loading is started on the first order of today's first route. The emptiness check covers
        // a company with no free orders.
        if (!hoje.first().pedidos.isEmpty())
            iniciaCarregamento(hoje.first().pedidos.first().pedido);
        // Attaches some pending and blocked orders to the company's manifests that have no route
        // return.
        avulsos(empresa);
    }

    // An empty pool yields a default Veiculo (code 0, empty plate). Otherwise the index wraps:
    // with 3 vehicles, company 2 asks for 2, 3, 4 and 5 and gets vehicles 2, 0, 1 and 2.
    Veiculo veiculo(int indice) const {
        return veiculos_.isEmpty() ? Veiculo{} : veiculos_[indice % veiculos_.size()];
    }

    void retorno(const EmpresaLaco &empresa, const QDate &data, const QList<RotaDemo> &rotas,
                 bool roteirizados) {
        const qint64 id = proximo(banco_, QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR"));
        // The import time is 9:30 plus id % 20 minutes, so ID 47 gives 9:37. The minute never
        // passes 49, so QTime stays valid.
        const QDateTime importacao(data, QTime(9, 30 + static_cast<int>(id % 20)));
        const bool comArquivo = empresa.layout == 3 || empresa.layout == 5;
        const QString nome = empresa.layout == 3   ? QStringLiteral("rotas_pathfind_%1.txt")
                             : empresa.layout == 5 ? QStringLiteral("rotas_roadnet_%1.txt")
                                                   : QString();
        // Nulls are built as QVariants typed QByteArray for the missing file, so the binding still
        // has a type.
        Consulta::executa(
            banco_, kSqlRetorno,
            {{QStringLiteral(":ID"), id},
             {QStringLiteral(":EMPRESA"), empresa.codigo},
             {QStringLiteral(":DATA"), importacao},
             {QStringLiteral(":NOME"),
              comArquivo ? nome.arg(data.toString(QStringLiteral("ddMMyyyy"))) : QString()},
             {QStringLiteral(":ARQUIVO"), comArquivo ? QVariant(arquivoRetorno(empresa.layout, rotas, data))
                                                     : QVariant(QMetaType(QMetaType::QByteArray))}});
        // Each route becomes one manifest whose date and departure date are the return's import
        // time.
        for (const RotaDemo &rota : rotas)
            romaneio(empresa, id, importacao, rota, roteirizados);
    }

    void romaneio(const EmpresaLaco &empresa, qint64 retorno, const QDateTime &data, const RotaDemo &rota,
                  bool roteirizados) {
        // The manifest number comes from its sequence before the insert, so the orders below can
        // point to it.
        const qint64 numero = proximo(banco_, QStringLiteral("ZERIX_VEN.SQ_ROMANEIO"));
        Consulta::executa(banco_, kSqlRomaneioRota,
                          {{QStringLiteral(":ROMANEIO"), numero},
                           {QStringLiteral(":EMPRESA"), empresa.codigo},
                           {QStringLiteral(":DATA"), data},
                           {QStringLiteral(":DATA_SAIDA"), data},
                           {QStringLiteral(":HORA"), QStringLiteral("06:00")},
                           {QStringLiteral(":KM"), rota.km},
                           {QStringLiteral(":PEDAGIO"), rota.pedagio},
                           {QStringLiteral(":VEICULO"), rota.veiculo.codigo},
                           {QStringLiteral(":PLACA"), rota.veiculo.placa},
                           {QStringLiteral(":POLYLINE"),
                            empresa.layout == 3 ? QVariant(QStringLiteral("nnioCxp{{GfAcBxCoD~BmE"))
                                                : QVariant(QMetaType(QMetaType::QString))},
                           {QStringLiteral(":CROSS"), rota.crossDocking ? 1 : 0},
                           {QStringLiteral(":RETORNO"), retorno}});
        // The next-value expression is placed into the INSERT text rather than bound. Each
        // execution draws a fresh ID from the sequence in the database, while the text is built
        // once per manifest.
        const QString roteirizado = kSqlRoteirizado.arg(
            banco_.dialeto().proximoValor(QStringLiteral("ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO")));
        const int total = static_cast<int>(rota.pedidos.size());
        for (int i = 0; i < total; ++i) {
            const qint64 pedido = rota.pedidos[i].pedido;
            Consulta::executa(banco_, roteirizado,
                              {{QStringLiteral(":RETORNO"), retorno},
                               {QStringLiteral(":EMPRESA"), empresa.codigo},
                               {QStringLiteral(":PLACA"), rota.veiculo.placa},
                               {QStringLiteral(":ORDEM"), i + 1},
                               {QStringLiteral(":PEDIDO"), pedido}});
            // Loaded in reverse delivery order, unless the manifest is cross docked.
            Consulta::executa(banco_, kSqlVinculaPedido,
                              {{QStringLiteral(":ROMANEIO"), numero},
                               {QStringLiteral(":CARREGAMENTO"), rota.crossDocking ? i + 1 : total - i},
                               {QStringLiteral(":ENTREGA"), i + 1},
                               {QStringLiteral(":DATA"), data},
                               {QStringLiteral(":ROTEIRIZADO"), roteirizados ? 1 : 0},
                               {QStringLiteral(":PEDIDO"), pedido}});
        }
    }

    // An item of the order placed in a loading lot: its manifest can no longer be cross docked.
    void iniciaCarregamento(qint64 pedido) {
        // Takes the order's lowest item ID. It stops when there is no row or the value is null,
        // meaning the order has no items.
        Consulta item(banco_, kSqlPrimeiroItem);
        item.vincula(QStringLiteral(":PEDIDO"), pedido).executa();
        if (!item.proxima() || item.valor(0).isNull())
            return;
        const QVariant id = linhas(banco_, kSqlProximoLote).value(0).value(0);
        Consulta::executa(banco_, kSqlItemLote,
                          {{QStringLiteral(":ID"), id}, {QStringLiteral(":ITEM"), item.valor(0)}});
    }

    // Pending and SEFAZ-blocked orders on manifests made outside the routing.
    void avulsos(const EmpresaLaco &empresa) {
        // Does nothing when the company has no manifest outside routing. Otherwise up to 2 pending
        // and up to 2 blocked orders are spread round-robin: with 3 manifests the four orders go
        // to manifests 0, 1, 2, 0, and with one manifest all go to it.
        const QList<QVariantList> romaneios = linhas(banco_, kSqlRomaneiosAvulsos, empresa.codigo);
        if (romaneios.isEmpty())
            return;
        QList<QVariantList> pedidos = linhas(banco_, kSqlPendentes, empresa.codigo).mid(0, 2);
        pedidos += linhas(banco_, kSqlBloqueados, empresa.codigo).mid(0, 2);
        for (int i = 0; i < pedidos.size(); ++i)
            Consulta::executa(banco_, kSqlPoeNoRomaneio,
                              {{QStringLiteral(":ROMANEIO"), romaneios[i % romaneios.size()].value(0)},
                               {QStringLiteral(":PEDIDO"), pedidos[i].value(0)}});
    }

    // Reference to the caller's database object, shared by every query of the instance.
    const BancoDados &banco_;
    QDate hoje_;
    // Filled once at the start of cria and only read afterwards.
    QList<Veiculo> veiculos_;
};

} // namespace

// Builds a temporary RotasDemo and runs it once; the instance holds no state beyond this call.
void criaRotasDemo(const BancoDados &banco, const QDate &hoje) {
    RotasDemo(banco, hoje).cria();
}
