#include "platform/forms/button_keys.h"
#include "platform/forms/italian_texts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the offscreen platform lets them run
// without a display, whatever QT_QPA_PLATFORM the caller had. The keys and
// texts are the ones the programs install.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forms::installButtonKeys(&app);
    forms::installItalianTexts(&app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
