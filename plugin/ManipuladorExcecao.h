#pragma once

#include <exception>
#include <functional>

// Exceptions must not cross Qt's event loop: every event handler of the plug-in runs its body
// through protegido(), which hands an escaping exception to the handler DBSync installed (the
// error dialog). Without a handler, or when the handler itself fails, the text goes to the log.
using ManipuladorExcecao = std::function<void(const std::exception&)>;

// The handler, and what shows a failure of the handler itself (a plain error message, as the
// application does for an exception nobody handles).
void instalaManipuladorExcecao(ManipuladorExcecao manipulador, std::function<void(const std::exception&)> ultimoRecurso = {});
void removeManipuladorExcecao();
bool temManipuladorExcecao();
void trataExcecao(const std::exception& excecao);

template <typename Funcao> void protegido(Funcao&& funcao) {
    try {
        funcao();
    } catch (const std::exception& excecao) {
        trataExcecao(excecao);
    }
}
