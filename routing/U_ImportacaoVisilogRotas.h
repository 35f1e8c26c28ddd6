#pragma once

// Import of the routes Visilog's web service returns (the JSON answer of getRotasPer): every
// route becomes a load manifest with its vehicle, carrier and orders in loading order.
//
// Unlike the file importers it keeps what succeeded: orders that pass their checks are linked and
// committed even when others fail, and the inconsistencies are stored in
// ZERIX_VEN.RETORNO_ROTEIRIZADOR_INCONSIS. The route return is named "WSVisilog.txt" and keeps
// no file bytes; the manifests' orders are not renumbered afterwards.

#include "routing/ImportacaoRotas.h"
#include "routing/MensagensVisilog.h"

namespace zerix::rotas {

// Route-level texts of the Visilog import.
inline const QString kNomeArquivoVisilog = QStringLiteral("WSVisilog.txt");
inline const QString kPlacaNaoCadastradaRota = QStringLiteral("Placa não Cadastrada para a Rota: ");
// %1: the order's PED_ROTA_SEQ; %2: the number of orders of its route.
inline const QString kSequenciaForaDaRota =
    QStringLiteral("Sequência de entrega %1 fora da rota (1 a %2), pedido não importado.");
inline const QString kSemRotasVisilog = QStringLiteral("Não foi Encontrada rotas Ativas nesse Período!");

} // namespace zerix::rotas

// processaRetorno of TF_ImportacaoVisilogRotas. arquivoJSon is the service's answer.
//   > 0: key of the new route return, no order refused;
//   0  : orders or routes were refused (what passed is committed; resultado.inconsistencias are the
//        stored rows of this run, by order number), or the answer is not a JSON array or an empty
//        one (nothing done, the reason shown);
//   -1 : the answer has the wrong shape (nothing done) or the run failed (rolled back).
ResultadoImportacaoRotas importaRotasVisilog(const BancoDados& banco, int codigoEmpresa,
                                             const QString& arquivoJSon, Interacao& interacao,
                                             Progresso& progresso, const OpcoesImportacaoRotas& opcoes = {});

// The stored inconsistencies listed under ZERIX.CLAUSULA_IN key 1, by order number: what the
// Visilog window shows.
QList<InconsistenciaRota> inconsistenciasVisilog(const BancoDados& banco);

inline const QString kCaptionInconsistenciasVisilog = QStringLiteral("Importação de Rotas Visilog");
