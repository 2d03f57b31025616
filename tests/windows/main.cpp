#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

// The windows are measured offscreen on a screen of an office desktop's size
// (1280 × 1024; the offscreen platform's own is 800 × 600), unless the run
// asks for pictures from a real display (WINDOW_SHOTS, with QT_QPA_PLATFORM
// set by the caller, as under Xvfb).
int main(int argc, char** argv) {
    QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("WINDOW_SHOTS")) {
        if (!screens.open())
            return 2;
        screens.write(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1280, "height": 1024,
                           "logicalDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
