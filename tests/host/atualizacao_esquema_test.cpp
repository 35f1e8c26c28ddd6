// A base made by an older Zerix is brought to the current schema in place when it is opened, on
// SQLite and on PostgreSQL, keeping its rows; a base that cannot be brought there is refused with
// the reason.
#include "tests/comum/BaseTeste.h"

#include "host/AtualizacaoEsquema.h"
#include "platform/Erro.h"
#include "platform/banco/Consulta.h"

#include <gtest/gtest.h>

namespace {

// What each version added, undone in reverse, so that the base looks as that version made it.
const QList<QPair<int, QString>> kDesfazPorVersao{
    {3, QStringLiteral("ALTER TABLE ZERIX_MAT.INTEGRACAO_API DROP COLUMN CODIGO_APLICACAO")},
    {2, QStringLiteral("ALTER TABLE ZERIX_VEN.PARAMETROS DROP COLUMN URL_WS_VISILOG")},
};

class AtualizacaoEsquemaTeste : public TesteComBase {
protected:
    void voltaParaVersao(int versao) {
        // DDL goes as a script: PostgreSQL does not prepare it.
        for (const auto& [adicionadaEm, desfaz] : kDesfazPorVersao) {
            if (adicionadaEm > versao)
                base().host().executaScript(desfaz);
        }
        executa(QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = :V"),
                {{QStringLiteral(":V"), versao}});
    }
    static int versao(const BancoDados& banco) {
        Consulta consulta(banco, QStringLiteral("SELECT VERSAO FROM ZERIX.ZERIX_VERSAO_ESQUEMA"));
        consulta.executa();
        return consulta.proxima() ? consulta.valor(0).toInt() : -1;
    }
    QString erroAoAbrir() {
        try {
            base().outraSessao();
        } catch (const Erro& erro) {
            return erro.mensagem();
        }
        return {};
    }
};
ZERIX_EM_TODOS_OS_BANCOS(AtualizacaoEsquemaTeste);

TEST_P(AtualizacaoEsquemaTeste, BaseAntigaGanhaAsColunasNovasEGuardaSuasLinhas) {
    for (const int antiga : {1, 2}) {
        SCOPED_TRACE(antiga);
        executa(QStringLiteral("DELETE FROM ZERIX_MAT.INTEGRACAO_API"));
        voltaParaVersao(antiga);
        executa(QStringLiteral("INSERT INTO ZERIX_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO) "
                               "VALUES (2, 'TRAFEGUS', 'integrador')"));

        const std::unique_ptr<BaseHost> atualizada = base().outraSessao();
        EXPECT_EQ(versao(atualizada->banco()), BaseHost::kVersaoEsquema);
        Consulta::executa(atualizada->banco(),
                          QStringLiteral("UPDATE ZERIX_MAT.INTEGRACAO_API SET CODIGO_APLICACAO = '4127' "
                                         "WHERE ID_INTEGRACAO_API = 2"));
        Consulta::executa(
            atualizada->banco(),
            QStringLiteral("UPDATE ZERIX_VEN.PARAMETROS SET URL_WS_VISILOG = 'https://v.exemplo'"));
        EXPECT_EQ(
            valor("SELECT NOME || '/' || USUARIO || '/' || CODIGO_APLICACAO FROM ZERIX_MAT.INTEGRACAO_API")
                .toString(),
            QStringLiteral("TRAFEGUS/integrador/4127"));

        // Opened again, a current base is left as it is.
        EXPECT_EQ(versao(base().outraSessao()->banco()), BaseHost::kVersaoEsquema);
    }
}

TEST_P(AtualizacaoEsquemaTeste, BaseQueNaoSeAtualizaERecusadaComOMotivo) {
    const QString descricao = base().endereco().descricao();
    executa(QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = 0"));
    EXPECT_EQ(erroAoAbrir(),
              QStringLiteral("A base %1 tem a versão de esquema 0; este Zerix usa a versão %2.")
                  .arg(descricao)
                  .arg(BaseHost::kVersaoEsquema));

    executa(QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = :V"),
            {{QStringLiteral(":V"), BaseHost::kVersaoEsquema + 1}});
    EXPECT_EQ(erroAoAbrir(),
              QStringLiteral("A base %1 tem a versão de esquema %2; este Zerix usa a versão %3.")
                  .arg(descricao)
                  .arg(BaseHost::kVersaoEsquema + 1)
                  .arg(BaseHost::kVersaoEsquema));

    // Says version 2 but already has the column: the upgrade fails whole and says why.
    executa(QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = 2"));
    const QString erro = erroAoAbrir();
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Não foi possível atualizar a base %1 da versão de esquema 2 para a %2: ")
            .arg(descricao)
            .arg(BaseHost::kVersaoEsquema)))
        << erro.toStdString();
    EXPECT_EQ(versao(banco()), 2);
}

TEST(ScriptAtualizacaoEsquema, JuntaOsPassosDaVersaoAteAAtual) {
    EXPECT_EQ(ScriptAtualizacaoEsquema(TipoBanco::SQLite, 2, 3),
              QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = 3 WHERE VERSAO = 2;\n"
                             "ALTER TABLE ZERIX_MAT.INTEGRACAO_API ADD COLUMN CODIGO_APLICACAO TEXT;\n"));
    EXPECT_EQ(ScriptAtualizacaoEsquema(TipoBanco::PostgreSQL, 1, 3),
              QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = 3 WHERE VERSAO = 1;\n"
                             "ALTER TABLE zerix_ven.parametros ADD COLUMN url_ws_visilog varchar;\n"
                             "ALTER TABLE zerix_mat.integracao_api ADD COLUMN codigo_aplicacao varchar;\n"));
    EXPECT_EQ(ScriptAtualizacaoEsquema(TipoBanco::SQLite, 0, 3), QString());
    EXPECT_EQ(ScriptAtualizacaoEsquema(TipoBanco::SQLite, 3, 3), QString());
    // The last step leads to the version this Zerix uses.
    EXPECT_EQ(PassosAtualizacaoEsquema().last().deVersao + 1, BaseHost::kVersaoEsquema);
}

} // namespace
