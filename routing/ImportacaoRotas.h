#pragma once

// Entry points of the route-file importers (PathFind and Roadnet): what the console's
// "&Processar Retorno" and the batch command "zerix retorno" call.
//
// Each import runs in one transaction of the session: either every manifest, routed order, order
// link, polyline, coordinate and toll expense of the file is stored, or nothing of the run is.
// The importer shows its own outcome through the Interacao ("Arquivo importado com sucesso!",
// the inconsistency message or "Não foi possível importar o arquivo. ..."); the caller only
// decides whether to show the inconsistency window (resultado == 0).
//
// Link target: zerix_importacao_rotas. The importer forms of the console flow
// (TF_ImportacaoPathFindRotas with processaRetorno / processaRetorno14_6 and
// TF_ImportacaoRoadnetRotas with processaRetorno, each also the inconsistency window) are in
// routing/U_InconsistenciasRotas.h (target zerix_importacao_rotas_telas); they call these
// functions.

#include "platform/banco/BancoDados.h"
#include "platform/interacao/Interacao.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the progress panel counts while a route file is imported: "Importando linha 120 de 3200".
inline const QString kAcaoLinhaImportada = QStringLiteral("Importando linha");

// One problem found while importing: an order that failed a check, or a route-level problem
// (sequencialPedido 0), such as a plate without an active vehicle.
struct InconsistenciaRota {
    qint64 idInconsistencia = 0;   // ID_INCONSISTENCIA (ZERIX_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON)
    qint64 sequencialRomaneio = 0; // manifest being built when the problem was found
    qint64 sequencialPedido = 0;   // the order, 0 for the route itself
    QString descricao;             // DESCRICAO_INCONSISTENCIA
    int codigoEmpresa = 0;
    QDateTime dataImportacao;      // server time when the problem was found
    QString placa;                 // the route's plate

    bool operator==(const InconsistenciaRota&) const = default;
};

// What a run stored: the manifests it created (one per route) and the orders it put on them.
struct ResumoImportacao {
    QList<qint64> romaneios; // manifest numbers, ascending
    int pedidos = 0;

    int rotas() const { return static_cast<int>(romaneios.size()); }
    bool vazio() const { return romaneios.isEmpty() && pedidos == 0; }
    bool operator==(const ResumoImportacao&) const = default;
};

// "2 rotas, 4 pedidos, romaneios 27–28": consecutive manifest numbers become a range, the others
// are listed ("romaneios 27–29, 31"); a long list ends with how many more there are.
QString TextoResumoImportacao(const ResumoImportacao& resumo);

// How an import ended.
//   resultado > 0 : key of the new route return (ID_RETORNO_ROTEIRIZADOR); everything stored.
//   resultado == 0: orders failed their checks; nothing stored; show the inconsistency window.
//   resultado < 0 : the run was refused or failed (message already shown); nothing stored.
struct ResultadoImportacaoRotas {
    qint64 resultado = -1;
    QList<InconsistenciaRota> inconsistencias;
    // What stays in the base after the run (empty when it was rolled back).
    ResumoImportacao resumo;
};

// What the console hands to the importer besides the file. Unset values are read from the
// company's sales parameters (ZERIX_VEN.PARAMETROS), so batch callers can leave them empty.
struct OpcoesImportacaoRotas {
    // ID_TIPO_DESPESA_PEDAGIO (0 when null); above 0 registers the route's toll (PathFind only).
    std::optional<double> idTipoDespesaPedagio;
    // FRETE_PADRAO of the console's parameter row; the manifests get '0' when it is empty.
    std::optional<QString> fretePadrao;
    // false: the caller tells the person that the import went through (with what it made), so
    // the importer does not show "Arquivo importado com sucesso!" itself.
    bool avisaImportado = true;
};

// PathFind route file, standard layout (processaRetorno).
ResultadoImportacaoRotas importaRotasPathFind(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                              Interacao& interacao, Progresso& progresso,
                                              const OpcoesImportacaoRotas& opcoes = {});

// PathFind route file, layout of monitored trips (processaRetorno14_6).
ResultadoImportacaoRotas importaRotasPathFindMonitorado(const BancoDados& banco, int codigoEmpresa,
                                                        const QString& caminho, Interacao& interacao,
                                                        Progresso& progresso,
                                                        const OpcoesImportacaoRotas& opcoes = {});

// Roadnet route file (processaRetorno).
ResultadoImportacaoRotas importaRotasRoadnet(const BancoDados& banco, int codigoEmpresa, const QString& caminho,
                                             Interacao& interacao, Progresso& progresso,
                                             const OpcoesImportacaoRotas& opcoes = {});

// The PathFind layout the company's parameters call for: the monitored one when
// UTILIZA_MONITORAMENTO_VIAGEM is 1 and LAYOUT_INTEGRACAO is 'P'.
bool usaLayoutPathFindMonitorado(const BancoDados& banco, int codigoEmpresa);

// Captions of the inconsistency window per importer.
inline const QString kCaptionInconsistenciasPathFind = QStringLiteral("Importação Pathfind Inconsistências");
inline const QString kCaptionInconsistenciasRoadnet = QStringLiteral("Importação Roadnet Inconsistências");
