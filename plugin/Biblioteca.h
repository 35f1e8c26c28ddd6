#pragma once

#include "plugin/zerix_plugin.h"

#include <QDateTime>

class QWidget;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_Erro;
class TDataModule_Library;
class TF_IntegracaoPedidosRoteirizacao;

// The library's shared objects, one instance each, alive from load to LibExit.
extern QWidget* AplicacaoPlugin; // owner of everything the library creates (never shown)
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;
extern TF_IntegracaoPedidosRoteirizacao* F_IntegracaoPedidosRoteirizacao; // the console last opened

// Start block of the library load; pastaExecutavel is where the translation file is looked for.
void IniciaBiblioteca(const QString& pastaExecutavel);
void BibliotecaDBSync(ZerixSessao* sessao);
void BibliotecaAbreConsole(bool modal);
void BibliotecaLibExit();
// Destroys whatever the application object still owns (modeless consoles); at unload.
void DestroiAplicacaoPlugin();

// The modal console opens only when the server clock is within 0.125 day (3 hours) of the
// workstation's; exactly 0.125 day passes.
bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local);
