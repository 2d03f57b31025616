#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the offscreen platform lets them run
// without a display, whatever QT_QPA_PLATFORM the caller had.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
