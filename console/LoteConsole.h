#pragma once

#include <QStringList>

class Interacao;
class TF_IntegracaoPedidosRoteirizacao;

// Console actions run headless for scripts and tests: the command name and its options, as the
// host received them. Returns the exit code: 0 the action ran to its end and did what was asked,
// 1 it failed, 2 wrong usage.
int ExecutaComandoLote(TF_IntegracaoPedidosRoteirizacao& console, const QStringList& argumentos, Interacao& interacao);
