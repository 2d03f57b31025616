#include "tests/desktop/pelmar_program.h"
#include "tests/support/gateway_sim_process.h"

#include <QImage>
#include <QSet>
#include <QSettings>

#include <gtest/gtest.h>

// The real program in a real X window (Xvfb): it starts, loads, shows its
// main window and takes a picture of it from the screen.
TEST(PelmarSmoke, MainWindowComesUpUnderX) {
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString shot = pelmar.dir.file(QStringLiteral("screen.png"));
    env.insert(QStringLiteral("PELMAR_SCREENSHOT"), shot);
    const int rc = pelmar.run(env,
                              {QStringLiteral(XVFB_RUN), QStringLiteral("-a"), QStringLiteral("-s"),
                               QStringLiteral("-screen 0 1024x768x24")},
                              60000);
    ASSERT_EQ(rc, 0);

    QSettings info(shot + QStringLiteral(".txt"), QSettings::IniFormat);
    EXPECT_EQ(info.value("title").toString(), "Pelmar");
    EXPECT_EQ(info.value("object").toString(), "DESKTOP");
    EXPECT_EQ(info.value("visible").toInt(), 1);
    EXPECT_EQ(info.value("platform").toString(), "xcb");
    EXPECT_TRUE(info.value("caption").toString().startsWith("Oggi "));

    QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), info.value("width").toInt());
    EXPECT_GE(picture.width(), 700);
    EXPECT_GE(picture.height(), 450);
    // A drawn window, not an empty screen: many colours (text, frames, the
    // picture right of the shortcut bar).
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
    // The credit panel: no control is registered in this run.
    EXPECT_TRUE(pelmar.boxes().isEmpty());
}

// The same with the control registered and the account set: the window
// shows the credit the gateway simulator gives.
TEST(PelmarSmoke, ShowsTheGatewayCreditWithTheRegisteredControl) {
    test_support::GatewaySimProcess sim(
        {"--user", "mario", "--password", "segreto", "--credit", "25", "--serial", "SERIALE0123456789ABC"});
    ASSERT_TRUE(sim.ready());
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString shot = pelmar.dir.file(QStringLiteral("screen.png"));
    env.insert(QStringLiteral("PELMAR_SCREENSHOT"), shot);
    ASSERT_TRUE(pelmar.connectTo(sim, QStringLiteral("SERIALE0123456789ABC"), env));

    const int rc = pelmar.run(env,
                              {QStringLiteral(XVFB_RUN), QStringLiteral("-a"), QStringLiteral("-s"),
                               QStringLiteral("-screen 0 1024x768x24")},
                              60000);
    ASSERT_EQ(rc, 0);
    QSettings info(shot + QStringLiteral(".txt"), QSettings::IniFormat);
    EXPECT_EQ(info.value("title").toString(), "Pelmar");
    EXPECT_EQ(info.value("panel2").toString(), "Account: mario");
    EXPECT_EQ(info.value("panel3").toString(), "Credito: 25");
    EXPECT_EQ(info.value("panel4").toString(), "Notifica: Attivata");
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_TRUE(pelmar.boxes().isEmpty());
}
