// The library's exports and its load/unload blocks. Only this file is specific to the shared
// library; everything it calls lives in the plug-in's core, which the tests link directly.
#include "plugin/Biblioteca.h"

#include <QApplication>
#include <dlfcn.h>
#include <QFileInfo>

namespace {
QString pastaDoExecutavel() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool temAplicacaoGrafica() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool iniciada = false;

void garanteInicio() {
    if (iniciada || !temAplicacaoGrafica())
        return;
    IniciaBiblioteca(pastaDoExecutavel());
    iniciada = true;
}
} // namespace

__attribute__((constructor)) static void aoCarregar() { garanteInicio(); }

__attribute__((destructor)) static void aoDescarregar() {
    if (temAplicacaoGrafica())
        DestroiAplicacaoPlugin();
}

extern "C" {

__attribute__((visibility("default"))) void DBSync(void*, ZerixSessao* sessao, void*) {
    garanteInicio(); // a host that created its application after loading the library
    BibliotecaDBSync(sessao);
}

__attribute__((visibility("default"))) void Ex_F_IntegracaoPedidosRoteirizacao(void*, bool modal) {
    BibliotecaAbreConsole(modal);
}

__attribute__((visibility("default"))) void LibExit(void) {
    if (iniciada)
        BibliotecaLibExit();
}
}
