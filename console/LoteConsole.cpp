/*
 * Runs one headless batch command, picked by the first argument from a fixed name table, and
 * passes it the remaining arguments. Before the command runs, the console gets a factory for the
 * trip-monitoring session. Each session it builds prints its lines to standard output and receives
 * the address of a local flag. When that flag is set, a command that would have exited 0 exits 1.
 */
#include "console/LoteConsole.h"

#include "console/LotePedidos.h"
#include "console/LoteCarga.h"
#include "console/LoteRemessa.h"
#include "console/LoteRetorno.h"
#include "console/LoteViagem.h"
#include "console/U_IntegracaoPedidosRoteirizacao.h"
#include "platform/interacao/Interacao.h"
#include "plugin/U_Datamodule_Library.h"

#include <QTextStream>
#include <functional>
#include <map>

namespace {

using ComandoLote = std::function<int(TF_IntegracaoPedidosRoteirizacao&, const QStringList&, Interacao&)>;

// One entry per batch action of the console.
const std::map<QString, ComandoLote>& comandos() {
    // Built once, on the first call. Names are matched exactly and case-sensitively as QString
    // keys.
    static const std::map<QString, ComandoLote> tabela{
        {QStringLiteral("pedidos"), LotePedidos},
        {QStringLiteral("carga"), LoteCarga},
        {QStringLiteral("retorno"), LoteRetorno},
        {QStringLiteral("roteirizados"), LoteRoteirizados},
        {QStringLiteral("desfazer"), LoteDesfazer},
        {QStringLiteral("romaneios"), LoteRomaneios},
        {QStringLiteral("crossdocking"), LoteCrossDocking},
        {QStringLiteral("gerar"), LoteGerar},
        {QStringLiteral("viagem"), LoteViagem},
        {QStringLiteral("monitoramento"), TelaMonitoramentoViagem},
    };
    return tabela;
}

} // namespace

int ExecutaComandoLote(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao) {
    const auto& tabela = comandos();
    // `value(0)` gives an empty string when there are no arguments, so a bare call reports an
    // unknown command and exits 2.
    const auto comando = tabela.find(argumentos.value(0));
    if (comando == tabela.end()) {
        QTextStream(stderr) << QStringLiteral("Comando desconhecido: %1\nUse zerix --help.\n").arg(argumentos.value(0));
        return 2;
    }
    // No window: the trip-monitoring screen's memo lines are printed as "LOG: " lines.
    bool monitoramentoFalhou = false;
    // The console calls this with the company code whenever it opens the monitoring screen. The
    // lambda captures the flag by reference.
    console.abreMonitoramento = [&console, &interacao, &monitoramentoFalhou](int empresa) {
        return std::make_unique<zerix::monitoramento::SessaoMonitoramentoLote>(
            console.modulo().Database1, console.modulo().transporteHttp(), interacao,
            [](const QString& linha) {
                // Flushing after each line keeps these lines in order with other writes to
                // standard output.
                QTextStream saida(stdout);
                saida << linha << '\n';
                saida.flush();
            },
            empresa, &monitoramentoFalhou);
    };
    // `mid(1)` drops the command name, so each command sees only its own options.
    const int codigo = comando->second(console, argumentos.mid(1), interacao);
    // For example, a command that returns 0 after a monitoring failure exits 1. A code of 1 or 2
    // passes through unchanged.
    return codigo == 0 && monitoramentoFalhou ? 1 : codigo;
}
