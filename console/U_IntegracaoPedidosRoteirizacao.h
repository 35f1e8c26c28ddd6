#pragma once

#include <QDialog>

class TDataModule_Library;

// The routing integration console.
class TF_IntegracaoPedidosRoteirizacao : public QDialog {
    Q_OBJECT
public:
    TF_IntegracaoPedidosRoteirizacao(QWidget* dono, TDataModule_Library& modulo);

    TDataModule_Library& modulo() const { return modulo_; }

private:
    TDataModule_Library& modulo_;
};
