#include "plugin/ManipuladorExcecao.h"

#include "platform/Erro.h"

#include <QtGlobal>

namespace {
ManipuladorExcecao& manipuladorAtual() {
    static ManipuladorExcecao manipulador;
    return manipulador;
}
} // namespace

void instalaManipuladorExcecao(ManipuladorExcecao manipulador) { manipuladorAtual() = std::move(manipulador); }

void removeManipuladorExcecao() { manipuladorAtual() = nullptr; }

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
        // The dialog could not show it (the translation failed): the failure leaves the handler.
        qWarning("%s", qUtf8Printable(mensagemDe(falha)));
    }
}
