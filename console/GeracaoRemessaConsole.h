#pragma once

#include "console/GeracaoRemessa.h"
#include "platform/interacao/ArquivosGravados.h"
#include "registry/ConsultaClienteSefaz.h"

class GradeDados;
class TF_IntegracaoPedidosRoteirizacao;

// The ticked rows of an order grid as the generation takes them: the rows the grid shows (filter
// applied, display order, every group expanded) with all their fields, and every ticked order of
// the list, hidden ones included.
SelecaoLista SelecaoDaGrade(GradeDados &grade, bool aberta);

// The console's pending grid as the SEFAZ check reads and unticks it.
class PendentesNaGrade : public ListaPedidosSefaz {
public:
    explicit PendentesNaGrade(GradeDados &grade) : grade_(grade) {}
    int quantidade() const override;
    QVariant valor(int linha, const QString &coluna) const override;
    void desmarca(int linha) override;
    void suspendeAtualizacao() override;
    void retomaAtualizacao() override;
    // Whether the check unticked any row.
    bool desmarcou() const { return desmarcou_; }

private:
    GradeDados &grade_;
    bool desmarcou_ = false;
};

// What the SEFAZ check reported, one row per checked order, and its counts (batch commands print
// them). Called only when the check ran.
using AoConsultarSefaz =
    std::function<void(const QList<ResultadoSefaz>& resultado, const ResumoConsultaSefaz& resumo)>;

// Whether "&Gerar" reads "Enviar": the console sends the ticked pending orders to the
// trip-monitoring service (Ravex 2.0) instead of writing files.
bool GeracaoEnviaAoMonitoramento(const TF_IntegracaoPedidosRoteirizacao& console);

// "&Gerar" ("Enviar") on the console: the Generate action over the company, parameters, tab and
// ticks the console shows now, with its dialogs, its progress panel and its refresh. On the
// "Pendentes" tab the SEFAZ check of the ticked orders' customers runs first, in its dialog.
// On a screen it then says which files were written and where, and offers to open the folder.
// The files written go to arquivos when given.
ResultadoGeracao GeraRemessaNoConsole(TF_IntegracaoPedidosRoteirizacao& console,
                                      const AoConsultarSefaz& aoConsultarSefaz = {},
                                      QStringList* arquivos = nullptr);
