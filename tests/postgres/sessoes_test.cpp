// Two workstations on one base at the same time: sequence values and integration rows written
// concurrently by two sessions are neither lost nor handed out twice, and each session's key lists
// (ZERIX.CLAUSULA_IN) stay its own.
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"
#include "plugin/U_Rotinas.h"
#include "tests/comum/BaseTeste.h"

#include <algorithm>
#include <array>
#include <latch>
#include <map>
#include <set>
#include <thread>

namespace {

const QString kSequencia = QStringLiteral("ZERIX_VEN.SQ_PEDIDO_INTEGRACAO");
const QString kSqlGravaIntegracao = QStringLiteral(
    "INSERT INTO ZERIX_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
    "VALUES (:ID, :PEDIDO, 'E', :ARQUIVO)");
const QString kSqlListaDaChave = QStringLiteral("SELECT NUMERO FROM ZERIX.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO");

constexpr int kPorSessao = 300;
constexpr int kChave = 1;

// What one workstation did: the sequence values it got, or the error that stopped it.
struct Trabalho {
    std::vector<qint64> valores;
    std::vector<qint64> listaLida;
    QString erro;
};

std::vector<qint64> numerosDaChave(const BancoDados& banco, int chave) {
    Consulta consulta(banco, kSqlListaDaChave);
    consulta.vincula(QStringLiteral(":CHAVE"), chave).executa();
    std::vector<qint64> numeros;
    while (consulta.proxima())
        numeros.push_back(static_cast<qint64>(consulta.numero(QStringLiteral("NUMERO"))));
    return numeros;
}

// Order numbers of a workstation: its own range, so the two never collide on the unique key.
qint64 pedidoDa(int estacao, int i) { return estacao * 1000000LL + i; }

// Each workstation opens its own session inside its thread (a Qt connection belongs to the
// thread that made it), waits for the other, then takes sequence values and writes one
// integration row per value; with comLista it also fills and re-reads its key list.
void trabalhaEmParalelo(BaseTeste& base, std::array<Trabalho, 2>& trabalhos, bool comLista) {
    std::latch largada(2);
    auto estacao = [&](int numero) {
        Trabalho& trabalho = trabalhos[static_cast<size_t>(numero)];
        bool esperou = false;
        try {
            auto sessao = base.outraSessao();
            const BancoDados& banco = sessao->banco();
            largada.arrive_and_wait();
            esperou = true;
            if (comLista)
                LimpaClausulaIn(banco, kChave);
            for (int i = 0; i < kPorSessao; ++i) {
                const auto id = static_cast<qint64>(ProximoSequencial(banco, kSequencia));
                Consulta::executa(banco, kSqlGravaIntegracao,
                                  {{QStringLiteral(":ID"), id},
                                   {QStringLiteral(":PEDIDO"), pedidoDa(numero + 1, i)},
                                   {QStringLiteral(":ARQUIVO"), QStringLiteral("estacao%1").arg(numero + 1)}});
                trabalho.valores.push_back(id);
                if (comLista)
                    GravaClausulaIn(banco, kChave, static_cast<double>(pedidoDa(numero + 1, i)));
            }
            if (comLista)
                trabalho.listaLida = numerosDaChave(banco, kChave);
        } catch (const std::exception& e) {
            trabalho.erro = mensagemDe(e);
        }
        if (!esperou)
            largada.count_down();
    };
    std::thread primeira(estacao, 0);
    std::thread segunda(estacao, 1);
    primeira.join();
    segunda.join();
}

void confereNadaPerdidoNemRepetido(const BancoDados& banco, const std::array<Trabalho, 2>& trabalhos) {
    std::set<qint64> entregues;
    for (const auto& trabalho : trabalhos) {
        EXPECT_EQ(trabalho.valores.size(), static_cast<size_t>(kPorSessao));
        entregues.insert(trabalho.valores.begin(), trabalho.valores.end());
    }
    EXPECT_EQ(entregues.size(), static_cast<size_t>(2 * kPorSessao)) << "um valor da sequência saiu duas vezes";

    Consulta gravados(banco, QStringLiteral("SELECT ID_PEDIDO_INTEGRACAO ID, NOME_ARQUIVO FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
    gravados.executa();
    std::set<qint64> ids;
    std::map<QString, int> porEstacao;
    while (gravados.proxima()) {
        ids.insert(static_cast<qint64>(gravados.numero(QStringLiteral("ID"))));
        ++porEstacao[gravados.texto(QStringLiteral("NOME_ARQUIVO"))];
    }
    EXPECT_EQ(ids, entregues);
    EXPECT_EQ(porEstacao, (std::map<QString, int>{{"estacao1", kPorSessao}, {"estacao2", kPorSessao}}));
}

class DuasSessoes : public TesteComBase {};

TEST_P(DuasSessoes, TransacaoDeUmaSessaoSoApareceParaAOutraDepoisDeConfirmada) {
    auto outra = base().outraSessao();
    const auto contaNaOutra = [&] {
        Consulta consulta(outra->banco(), QStringLiteral("SELECT COUNT(*) N FROM ZERIX_VEN.PEDIDO_INTEGRACAO"));
        consulta.executa().proxima();
        return consulta.numero(QStringLiteral("N"));
    };
    {
        Transacao transacao(banco());
        executa(kSqlGravaIntegracao, {{":ID", 1}, {":PEDIDO", 10}, {":ARQUIVO", "a"}});
        EXPECT_EQ(contaNaOutra(), 0);
        transacao.confirma();
    }
    EXPECT_EQ(contaNaOutra(), 1);
    {
        Transacao desfeita(banco());
        executa(kSqlGravaIntegracao, {{":ID", 2}, {":PEDIDO", 20}, {":ARQUIVO", "b"}});
    }
    EXPECT_EQ(contaNaOutra(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX_VEN.PEDIDO_INTEGRACAO").toInt(), 1);
}

ZERIX_EM_TODOS_OS_BANCOS(DuasSessoes);

// Workstations sharing a server. (The SQLite base serves one workstation; there ZERIX.CLAUSULA_IN
// is shared by every connection.) ZERIX.CLAUSULA_IN is private to each session on the server, as
// Oracle's global temporary table is.
class DuasSessoesNoServidor : public TesteComBase {};

TEST_P(DuasSessoesNoServidor, SequenciaERegistrosSimultaneosNaoSePerdemNemSeRepetem) {
    std::array<Trabalho, 2> trabalhos;
    trabalhaEmParalelo(base(), trabalhos, false);
    ASSERT_EQ(trabalhos[0].erro.toStdString(), "");
    ASSERT_EQ(trabalhos[1].erro.toStdString(), "");
    confereNadaPerdidoNemRepetido(banco(), trabalhos);
    // The sessions really ran at the same time: their values interleave.
    const auto [menor1, maior1] = std::minmax_element(trabalhos[0].valores.begin(), trabalhos[0].valores.end());
    const auto [menor2, maior2] = std::minmax_element(trabalhos[1].valores.begin(), trabalhos[1].valores.end());
    EXPECT_TRUE(*menor1 < *maior2 && *menor2 < *maior1);
    // The sequence goes on after the values both sessions took.
    const auto proximo = static_cast<qint64>(ProximoSequencial(banco(), kSequencia));
    EXPECT_GT(proximo, *std::max_element(trabalhos[0].valores.begin(), trabalhos[0].valores.end()));
    EXPECT_GT(proximo, *std::max_element(trabalhos[1].valores.begin(), trabalhos[1].valores.end()));
}

TEST_P(DuasSessoesNoServidor, ListasDeChaveSimultaneasFicamEmCadaSessao) {
    std::array<Trabalho, 2> trabalhos;
    trabalhaEmParalelo(base(), trabalhos, true);
    ASSERT_EQ(trabalhos[0].erro.toStdString(), "");
    ASSERT_EQ(trabalhos[1].erro.toStdString(), "");
    confereNadaPerdidoNemRepetido(banco(), trabalhos);
    for (int estacao = 0; estacao < 2; ++estacao) {
        SCOPED_TRACE(estacao + 1);
        std::vector<qint64> esperada;
        for (int i = 0; i < kPorSessao; ++i)
            esperada.push_back(pedidoDa(estacao + 1, i));
        EXPECT_EQ(trabalhos[static_cast<size_t>(estacao)].listaLida, esperada);
    }
    EXPECT_TRUE(numerosDaChave(banco(), kChave).empty()) << "a sessão do teste viu listas das outras";
}

TEST_P(DuasSessoesNoServidor, LimparAListaNaoApagaADaOutraSessao) {
    auto outra = base().outraSessao();
    GravaClausulaIn(banco(), kChave, 1.0);
    GravaClausulaIn(outra->banco(), kChave, 2.0);
    LimpaClausulaIn(outra->banco(), kChave);
    EXPECT_EQ(numerosDaChave(banco(), kChave), std::vector<qint64>{1});
    EXPECT_TRUE(numerosDaChave(outra->banco(), kChave).empty());
}

TEST_P(DuasSessoesNoServidor, LinhasDeSessoesQueJaTerminaramNaoAparecemNumaNova) {
    // A session that ended without cleaning up, and one whose process id a new session may get.
    executa("INSERT INTO ZERIX.CLAUSULA_IN_DADOS (SESSAO, CHAVE, NUMERO) VALUES (-1, 1, 99)");
    executa("INSERT INTO ZERIX.ZERIX_SESSION_DADOS (SESSAO, NAME, C_VALUE) VALUES (-1, '*BDE*LANGUAGE', '3')");
    auto nova = base().outraSessao();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.CLAUSULA_IN_DADOS WHERE SESSAO = -1").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ZERIX.ZERIX_SESSION_DADOS WHERE SESSAO = -1").toInt(), 0);
}

ZERIX_SO_NO_POSTGRES(DuasSessoesNoServidor);

} // namespace
