// Details of a route return: its manifest and order lists, the cross-docking switch and its
// renumbering, the buttons over all manifests, the started-loading refusal, and the dialog.
#include "routing/CrossDocking.h"
#include "routing/U_RoteirizadosDetalhes.h"
#include "tests/comum/BaseTeste.h"
#include "tests/retorno/DadosRetorno.h"

#include "platform/banco/Consulta.h"
#include "platform/grade/GradeDados.h"
#include "platform/interacao/InteracaoRoteirizada.h"
#include "plugin/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

using namespace zerix::crossdocking;
using namespace dados_retorno;
using Tipo = InteracaoRoteirizada::Tipo;
using Mensagem = InteracaoRoteirizada::Mensagem;

namespace {

// COALESCE turns a null switch into 0, and a manifest with no row also reads 0 because valorDe
// returns a null QVariant.
int crossDockingDe(const BancoDados& banco, qint64 romaneio) {
    return valorDe(banco, "SELECT COALESCE(CROSS_DOCKING, 0) FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                   {{":R", romaneio}})
        .toInt();
}

} // namespace

class CrossDocking : public TesteComBase {
protected:
    void SetUp() override {
        TesteComBase::SetUp();
        // Layout 3 with the cross-docking switch left at its default of on.
        preparaBase(banco(), 3);
    }
    // A second manifest of the same return with orders 2001.. at the given loading positions.
    void segundoRomaneio(const QList<QVariant>& carregamento, const QList<QVariant>& entrega, int crossDocking = 0) {
        // entrega.value(i) yields a null QVariant past the list's end, so passing {} stores every
        // delivery position as null; routed positions are i+1 whatever the loading positions.
        insereRomaneio(banco(), kOutroRomaneio, kEmpresa, kRetorno, crossDocking);
        for (int i = 0; i < carregamento.size(); ++i) {
            inserePedido(banco(), 2001 + i, kEmpresa, kOutroRomaneio, carregamento[i], entrega.value(i));
            insereRoteirizado(banco(), kRetorno, 2001 + i, i + 1);
        }
    }
    // An absent manifest records a non-fatal failure and returns a default record, so the test
    // continues to its own expectations.
    RomaneioRetorno romaneio(qint64 sequencial) {
        for (const RomaneioRetorno& r : qryRomaneios(banco(), kRetorno))
            if (r.sequencialRomaneio == sequencial)
                return r;
        ADD_FAILURE() << "romaneio " << sequencial << " fora da lista";
        return {};
    }
    InteracaoRoteirizada interacao;
};

// Delivery 1, 2, 3 -> on: loading 1, 2, 3; off again: the order loaded last goes first.
TEST_P(CrossDocking, LigarSegueAEntregaDesligarInverteOCarregamento) {
    retornoComRomaneio(banco(), {3, 1, 2});
    MarcaCrossDocking(banco(), kRomaneio);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 1);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=3", "1002=1", "1003=2"}));

    DesmarcaCrossDocking(banco(), kRomaneio);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=3", "1003=2"}));
}

// Each switch commits by itself: another session sees it at once.
TEST_P(CrossDocking, CadaTrocaConfirmaSozinha) {
    retornoComRomaneio(banco());
    RomaneioRetorno r = romaneio(kRomaneio);
    EXPECT_EQ(alteraCrossDocking(banco(), r, true, interacao), AlteracaoCrossDocking::Alterada);
    auto outra = base().outraSessao();
    EXPECT_EQ(crossDockingDe(outra->banco(), kRomaneio), 1);
}

TEST_P(CrossDocking, DesligarRenumeraDoUltimoAoPrimeiro) {
    const struct {
        const char* nome;
        QList<QVariant> carregamento;
        QStringList esperado;
    } casos[] = {
        {"posições com lacunas", {10, 40, 20, 30}, {"2001=4", "2002=1", "2003=3", "2004=2"}},
        {"empate pelo número do pedido", {5, 5, 1}, {"2001=2", "2002=1", "2003=3"}},
        {"sem posição vem primeiro", {1, QVariant(), 2}, {"2001=3", "2002=1", "2003=2"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case rebuilds the second manifest from scratch, so orders 2001.. and kOutroRomaneio
        // can be inserted again; the routed rows of earlier cases stay but get fresh keys from the
        // counter.
        executa("DELETE FROM ZERIX_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R", {{":R", kOutroRomaneio}});
        executa("DELETE FROM ZERIX_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{":R", kOutroRomaneio}});
        // Started in cross docking, so switching off really renumbers rather than being refused as
        // already off.
        segundoRomaneio(caso.carregamento, {}, 1);
        DesmarcaCrossDocking(banco(), kOutroRomaneio);
        EXPECT_EQ(ordensCarregamento(banco(), kOutroRomaneio), caso.esperado);
        EXPECT_EQ(crossDockingDe(banco(), kOutroRomaneio), 0);
    }
}

// An order without a delivery position kept its loading position instead of losing it.
TEST_P(CrossDocking, RegressaoLigarSemOrdemEntregaNaoApagaOCarregamento) {
    // Delivery {2, null, 1}: 1001 and 1003 take their delivery positions, while 1002 keeps loading
    // 2, so two orders end up sharing position 2.
    retornoComRomaneio(banco(), {2, QVariant(), 1});
    MarcaCrossDocking(banco(), kRomaneio);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=2", "1002=2", "1003=1"}));
}

TEST_P(CrossDocking, CarregamentoIniciadoRecusaComAvisoENadaGrava) {
    retornoComRomaneio(banco(), {3, 2, 1});
    // One item of 1003 already in a lot makes carregamentoIniciado 1 for the manifest, and that is
    // enough to refuse.
    iniciaCarregamento(banco(), 1003);
    RomaneioRetorno r = romaneio(kRomaneio);
    EXPECT_EQ(r.carregamentoIniciado, 1);
    // The refusal shows one warning and leaves both the in-memory record and the database switch
    // at 0, with loading still 1, 2, 3.
    EXPECT_EQ(alteraCrossDocking(banco(), r, true, interacao), AlteracaoCrossDocking::CarregamentoIniciado);
    EXPECT_EQ(interacao.mensagens(), (QList<Mensagem>{{Tipo::Aviso, kAvisoCarregamentoIniciado}}));
    EXPECT_EQ(r.crossDocking, 0);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
}

// Switching off a manifest that is not in cross docking would reverse its loading order.
TEST_P(CrossDocking, RegressaoDesmarcarQuemNaoEstaMarcadoNaoInverte) {
    retornoComRomaneio(banco());
    RomaneioRetorno r = romaneio(kRomaneio);
    // Switching off a manifest already off reports JaEstava and changes nothing;
    // MarcaTodosCrossDocking likewise counts 0 changes and shows no message.
    EXPECT_EQ(alteraCrossDocking(banco(), r, false, interacao), AlteracaoCrossDocking::JaEstava);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
    QList<RomaneioRetorno> todos = qryRomaneios(banco(), kRetorno);
    EXPECT_EQ(MarcaTodosCrossDocking(banco(), todos, false), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

TEST_P(CrossDocking, MarcarTodosPulaQuemJaComecouACarregar) {
    // Delivery {3, 2, 1} on kRomaneio; the second manifest has loading {1, 2}, and 2002's started
    // loading makes it the one skipped.
    retornoComRomaneio(banco(), {3, 2, 1});
    segundoRomaneio({1, 2}, {2, 1});
    iniciaCarregamento(banco(), 2002);
    QList<RomaneioRetorno> todos = qryRomaneios(banco(), kRetorno);
    // Only the free manifest is switched, so the count is 1; the skip is silent, and the list
    // entry itself is updated along with the database.
    EXPECT_EQ(MarcaTodosCrossDocking(banco(), todos, true), 1);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 1);
    EXPECT_EQ(crossDockingDe(banco(), kOutroRomaneio), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=3", "1002=2", "1003=1"}));
    EXPECT_EQ(ordensCarregamento(banco(), kOutroRomaneio), (QStringList{"2001=1", "2002=2"}));
    EXPECT_EQ(todos[0].crossDocking, 1);
    EXPECT_TRUE(interacao.mensagens().isEmpty());

    // Switching off restores 1, 2, 3 because reversing 3, 2, 1 for three orders gives it back.
    EXPECT_EQ(MarcaTodosCrossDocking(banco(), todos, false), 1);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
}

TEST_P(CrossDocking, InverterTrocaCadaRomaneioLivre) {
    retornoComRomaneio(banco(), {1, 2, 3});
    segundoRomaneio({1, 2}, {2, 1}, 1);
    // Manifest 7003 with order 3001 in loading, so Inverte must leave it at 0.
    insereRomaneio(banco(), 7003, kEmpresa);
    inserePedido(banco(), 3001, kEmpresa, 7003, 1, 1);
    insereRoteirizado(banco(), kRetorno, 3001, 1);
    iniciaCarregamento(banco(), 3001);

    QList<RomaneioRetorno> todos = qryRomaneios(banco(), kRetorno);
    // The two free manifests flip, kRomaneio 0→1 and kOutroRomaneio 1→0, giving 2; turning off
    // reverses 2001=1, 2002=2 into 2001=2, 2002=1.
    EXPECT_EQ(InverteCrossDocking(banco(), todos), 2);
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 1);
    EXPECT_EQ(crossDockingDe(banco(), kOutroRomaneio), 0);
    EXPECT_EQ(crossDockingDe(banco(), 7003), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kOutroRomaneio), (QStringList{"2001=2", "2002=1"}));
}

TEST_P(CrossDocking, ListasDoRetornoSeguemOManifestoAtualDosPedidos) {
    retornoComRomaneio(banco(), {3, 2, 1});
    segundoRomaneio({1}, {1});
    iniciaCarregamento(banco(), 1001);
    iniciaCarregamento(banco(), 1002);
    // An order of the return later moved to a manifest made elsewhere.
    insereRomaneio(banco(), 7050, kEmpresa, 0);
    // 1003 now belongs to a manifest made elsewhere, yet the return still lists that manifest
    // because its order came from the return.
    executa("UPDATE ZERIX_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 7050, ORDEM_CARREGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 1003");
    // A manifest without orders of this return is not listed.
    insereRomaneio(banco(), 7060, kEmpresa, 0);
    // Order 4001 was never routed by the return, so manifest 7060 must not appear.
    inserePedido(banco(), 4001, kEmpresa, 7060, 1);

    const QList<RomaneioRetorno> romaneios = qryRomaneios(banco(), kRetorno);
    ASSERT_EQ(romaneios.size(), 3);
    EXPECT_EQ(romaneios[0].sequencialRomaneio, kRomaneio);
    EXPECT_EQ(romaneios[1].sequencialRomaneio, kOutroRomaneio);
    EXPECT_EQ(romaneios[2].sequencialRomaneio, 7050);
    // Counts orders with started loading: 1001 and 1002 give 2 for kRomaneio.
    EXPECT_EQ(romaneios[0].carregamentoIniciado, 2);
    EXPECT_EQ(romaneios[1].carregamentoIniciado, 0);
    EXPECT_EQ(romaneios[0].numeroPlaca, "ABC1234");
    EXPECT_EQ(romaneios[0].modelo, "TRUCK 24");
    EXPECT_EQ(romaneios[0].proprietario, "TRANSPORTES SILVA");
    EXPECT_EQ(romaneios[0].dataSaida, QDate(2024, 5, 10));
    EXPECT_EQ(romaneios[0].horaSaida, "08:30");
    EXPECT_EQ(romaneios[0].idIntegracaoRavex, "RX-7001");
    EXPECT_EQ(romaneios[0].crossDocking, 0);

    const QList<PedidoRetorno> pedidos = qryPedidos(banco(), kRetorno);
    QStringList linhas;
    for (const PedidoRetorno& p : pedidos)
        linhas << QStringLiteral("%1@%2#%3").arg(p.sequencialPedido).arg(p.sequencialRomaneio.toLongLong()).arg(p.ordemCarregamento.toInt());
    // Orders follow their manifests' order in the list, so 1003 on 7050 comes last even though its
    // number is lower than 2001.
    EXPECT_EQ(linhas, (QStringList{"1001@7001#1", "1002@7001#2", "2001@7002#1", "1003@7050#1"}));
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos[0].razaoSocial, "MERCADO BOM PRECO LTDA");
    EXPECT_EQ(pedidos[0].dataEmissao, QDate(2024, 5, 2));
    EXPECT_EQ(pedidos[0].valor.toDouble(), 100.0);
}

ZERIX_EM_TODOS_OS_BANCOS(CrossDocking);

// --- The dialog

class DialogoDetalhes : public TesteComBase {
protected:
    // Only the module is prepared here; abre writes the base so each case chooses its own layout
    // and switch.
    void SetUp() override {
        TesteComBase::SetUp();
        modulo = std::make_unique<TDataModule_Library>(nullptr);
        modulo->Database1 = banco();
        modulo->interacao = &interacao;
    }
    // The second manifest's only order 2001 has started loading, so it is the one switching must
    // refuse.
    std::unique_ptr<TF_RoteirizadosDetalhes> abre(int layout, bool crossDocking) {
        preparaBase(banco(), layout, crossDocking);
        retornoComRomaneio(banco(), {3, 2, 1});
        insereRomaneio(banco(), kOutroRomaneio, kEmpresa);
        inserePedido(banco(), 2001, kEmpresa, kOutroRomaneio, 1, 1);
        insereRoteirizado(banco(), kRetorno, 2001, 1);
        iniciaCarregamento(banco(), 2001);
        auto dialogo = std::make_unique<TF_RoteirizadosDetalhes>(nullptr, *modulo);
        dialogo->defineRetorno(kRetorno);
        dialogo->AbreListas();
        return dialogo;
    }
    static QStringList coluna(GradeDados* grade, const QString& campo) {
        QStringList valores;
        for (int i = 0; i < grade->quantidadeRegistros(); ++i)
            valores << grade->texto(i, campo);
        return valores;
    }
    InteracaoRoteirizada interacao;
    std::unique_ptr<TDataModule_Library> modulo;
};

// The first manifest is focused when the lists open; moving focus to row 1 reloads the order list
// to 2001 alone.
TEST_P(DialogoDetalhes, RomaneiosEPedidosDoRomaneioFocado) {
    auto dialogo = abre(3, true);
    EXPECT_EQ(dialogo->windowTitle(), "Pedidos Detalhes");
    EXPECT_EQ(dialogo->lblRetorno->text(), QStringLiteral("Retorno: %1").arg(kRetorno));
    EXPECT_EQ(coluna(dialogo->cxGridPedidos, "SEQUENCIAL_ROMANEIO"), (QStringList{"7001", "7002"}));
    EXPECT_EQ(coluna(dialogo->cxGridPedidosDetalhe, "SEQUENCIAL_PEDIDO"), (QStringList{"1001", "1002", "1003"}));
    dialogo->cxGridPedidos->defineRegistroAtual(1);
    EXPECT_EQ(coluna(dialogo->cxGridPedidosDetalhe, "SEQUENCIAL_PEDIDO"), QStringList{"2001"});
}

TEST_P(DialogoDetalhes, VisibilidadePelosParametros) {
    const struct {
        int layout;
        bool crossDocking;
    } casos[] = {{3, true}, {3, false}, {4, false}, {4, true}};
    for (const auto& caso : casos) {
        // TearDown and SetUp run before each case, since abre writes the same fixed keys through
        // preparaBase every time.
        SCOPED_TRACE(testing::Message() << caso.layout << "/" << caso.crossDocking);
        TearDown();
        SetUp();
        auto dialogo = abre(caso.layout, caso.crossDocking);
        // The CROSS_DOCKING column and panel follow the switch, the Ravex id columns show only for
        // layout 4, and CARREGAMENTO_INICIADO never shows.
        EXPECT_EQ(dialogo->cxGridPedidos->coluna("CROSS_DOCKING").visivel, caso.crossDocking);
        EXPECT_EQ(dialogo->pnlCrossDocking->isHidden(), !caso.crossDocking);
        EXPECT_EQ(dialogo->cxGridPedidos->coluna("ID_INTEGRACAO_RAVEX").visivel, caso.layout == 4);
        EXPECT_EQ(dialogo->cxGridPedidosDetalhe->coluna("ID_INTEGRACAO_RAVEX").visivel, caso.layout == 4);
        EXPECT_FALSE(dialogo->cxGridPedidos->coluna("CARREGAMENTO_INICIADO").visivel);
    }
}

TEST_P(DialogoDetalhes, CaixaDoRomaneioLigaEDesligaNoBanco) {
    auto dialogo = abre(3, true);
    // Editing the cell takes effect once pending events run; with delivery {3, 2, 1} the loading
    // becomes 3, 2, 1 and the order list is sorted by it, 1003 first.
    dialogo->cxGridPedidos->defineValor(0, "CROSS_DOCKING", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 1);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=3", "1002=2", "1003=1"}));
    // The order list shows the new loading order.
    EXPECT_EQ(coluna(dialogo->cxGridPedidosDetalhe, "SEQUENCIAL_PEDIDO"), (QStringList{"1003", "1002", "1001"}));
    EXPECT_EQ(coluna(dialogo->cxGridPedidosDetalhe, "ORDEM_CARREGAMENTO"), (QStringList{"1", "2", "3"}));

    dialogo->cxGridPedidos->defineValor(0, "CROSS_DOCKING", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 0);
    EXPECT_EQ(ordensCarregamento(banco(), kRomaneio), (QStringList{"1001=1", "1002=2", "1003=3"}));
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

TEST_P(DialogoDetalhes, CaixaDeRomaneioEmCarregamentoVoltaComAviso) {
    auto dialogo = abre(3, true);
    // Row 1 is kOutroRomaneio, whose loading has started: one warning, and the cell returns to 0.
    dialogo->cxGridPedidos->defineValor(1, "CROSS_DOCKING", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(interacao.mensagens(), (QList<Mensagem>{{Tipo::Aviso, kAvisoCarregamentoIniciado}}));
    EXPECT_EQ(dialogo->cxGridPedidos->valor(1, "CROSS_DOCKING").toInt(), 0);
    EXPECT_EQ(crossDockingDe(banco(), kOutroRomaneio), 0);
}

TEST_P(DialogoDetalhes, BotoesSobreTodosOsRomaneios) {
    auto dialogo = abre(3, true);
    // Select-all switches only 7001, since 7002 is in loading; inverting twice brings 7001 back on
    // before deselect-all turns it off, all without messages.
    dialogo->btnSelecionarTodos->click();
    EXPECT_EQ(coluna(dialogo->cxGridPedidos, "CROSS_DOCKING"), (QStringList{"1", "0"}));
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 1);
    dialogo->btnInverterSelecao->click();
    EXPECT_EQ(crossDockingDe(banco(), kRomaneio), 0);
    dialogo->btnInverterSelecao->click();
    dialogo->btnDesmarcarTodos->click();
    EXPECT_EQ(coluna(dialogo->cxGridPedidos, "CROSS_DOCKING"), (QStringList{"0", "0"}));
    EXPECT_EQ(crossDockingDe(banco(), kOutroRomaneio), 0);
    EXPECT_TRUE(interacao.mensagens().isEmpty());
}

ZERIX_EM_TODOS_OS_BANCOS(DialogoDetalhes);
