#include "console/U_IntegracaoPedidosRoteirizacao.h"

#include "plugin/U_Datamodule_Library.h"

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(QWidget* dono, TDataModule_Library& modulo)
    : QDialog(dono, Qt::Window), modulo_(modulo) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QStringLiteral("Integração Roteirização"));
}
