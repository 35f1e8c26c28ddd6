// Test entry: one QApplication for the whole run (widgets need it), headless unless told otherwise.
#include "platform/interacao/PastaExecucao.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    garantePastaExecucao();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
