/*
 * Builds the in-place schema upgrade: a fixed list of steps, each leading one version up with its
 * text for both database types, and a script that chains them. The script first rewrites the
 * version row, then appends each step that starts where the previous one ended.
 */
#include "host/AtualizacaoEsquema.h"

const QList<PassoAtualizacaoEsquema>& PassosAtualizacaoEsquema() {
    static const QList<PassoAtualizacaoEsquema> passos{
        // The Visilog server address in the sales parameters.
        {1, QStringLiteral("ALTER TABLE ZERIX_VEN.PARAMETROS ADD COLUMN URL_WS_VISILOG TEXT;"),
         QStringLiteral("ALTER TABLE zerix_ven.parametros ADD COLUMN url_ws_visilog varchar;")},
        // The application code an outside service assigned to this client (Trafegus).
        {2, QStringLiteral("ALTER TABLE ZERIX_MAT.INTEGRACAO_API ADD COLUMN CODIGO_APLICACAO TEXT;"),
         QStringLiteral("ALTER TABLE zerix_mat.integracao_api ADD COLUMN codigo_aplicacao varchar;")},
    };
    return passos;
}

QString ScriptAtualizacaoEsquema(TipoBanco tipo, int versao, int versaoFinal) {
    QString script = QStringLiteral("UPDATE ZERIX.ZERIX_VERSAO_ESQUEMA SET VERSAO = %1 WHERE VERSAO = %2;\n")
                         .arg(versaoFinal)
                         .arg(versao);
    int atual = versao;
    for (const PassoAtualizacaoEsquema& passo : PassosAtualizacaoEsquema()) {
        if (passo.deVersao != atual)
            continue;
        script += passo.script(tipo) + QLatin1Char('\n');
        ++atual;
    }
    // Example: from 1 to 3, steps 1 and 2 match, atual reaches 3 and the script is returned; from
    // 0, no step matches, atual stays 0 and the result is empty, as it is for any chain ending
    // short of versaoFinal.
    return atual == versaoFinal && atual != versao ? script : QString();
}
