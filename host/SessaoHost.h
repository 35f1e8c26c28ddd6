#pragma once

#include "host/BaseHost.h"

#include <QStringList>

// The host's side of a plug-in session: connection parameters into the session table, then the
// library loaded and its three exports called. comando is the console ("console [--empresa N]
// [--nao-modal]") or a batch action with its options. Returns the process exit code.
int executaNaBiblioteca(const EnderecoBase& endereco, qint64 desvioRelogio, const QStringList& comando);

// Writes the connection parameters the way the host leaves them for DBSync ("*BDE*" rows).
void gravaParametrosSessao(const BancoDados& banco, const QList<QPair<QString, QString>>& parametros);

// Where the library is: $ZERIX_PLUGIN, or next to the host's executable.
QString caminhoBiblioteca();
