#include "plugin/ManipuladorExcecao.h"

#include "platform/Erro.h"

#include <QtGlobal>

namespace {
ManipuladorExcecao& manipuladorAtual() {
    static ManipuladorExcecao manipulador;
    return manipulador;
}
ManipuladorExcecao& ultimoRecursoAtual() {
    static ManipuladorExcecao ultimoRecurso;
    return ultimoRecurso;
}
} // namespace

void instalaManipuladorExcecao(ManipuladorExcecao manipulador, ManipuladorExcecao ultimoRecurso) {
    manipuladorAtual() = std::move(manipulador);
    ultimoRecursoAtual() = std::move(ultimoRecurso);
}

void removeManipuladorExcecao() {
    manipuladorAtual() = nullptr;
    ultimoRecursoAtual() = nullptr;
}

bool temManipuladorExcecao() { return static_cast<bool>(manipuladorAtual()); }

void trataExcecao(const std::exception& excecao) {
    const ManipuladorExcecao manipulador = manipuladorAtual();
    if (!manipulador) {
        qWarning("%s", qUtf8Printable(mensagemDe(excecao)));
        return;
    }
    try {
        manipulador(excecao);
    } catch (const std::exception& falha) {
        // The dialog could not show it (the translation failed): the failure leaves the handler
        // and is shown plainly, without the database's translation.
        qWarning("%s", qUtf8Printable(mensagemDe(falha)));
        const ManipuladorExcecao ultimoRecurso = ultimoRecursoAtual();
        if (!ultimoRecurso)
            return;
        try {
            ultimoRecurso(falha);
        } catch (const std::exception&) {
            // Nothing is left to show it; the log has it.
        }
    }
}
