// The compose window's lock panels in a real X server (Xvfb): the test turns
// caps lock and num lock on and off through XKB while the window is open and
// reads the panels. The binary runs itself under xvfb-run; the run inside
// is the one that looks at the window.
#include "common/module1.h"
#include "desktop/compila_window.h"
#include "platform/forms/scripted_boxes.h"
#include "platform/jet/sqlite_handle.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const kUnderX = "--under-x";

QString schema(const char* name) {
    QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Locks (or unlocks) the modifiers of mask on the core keyboard, as the
// keys would.
void setLocks(xcb_connection_t* c, uint8_t mask, bool on) {
    xcb_xkb_latch_lock_state(c, XCB_XKB_ID_USE_CORE_KBD, mask, on ? mask : 0, 0, 0, 0, 0, 0);
    xcb_flush(c);
}

int failures = 0;

void expect(bool ok, const char* what) {
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", what);
    }
}

// What runs inside the X server.
int checkUnderX() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        std::fprintf(stderr, "no X connection (platform %s)\n", qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    xcb_connection_t* c = x11->connection();
    test_support::TempDir dir;
    common::resetModule1();
    common::initSharedState(dir.path());
    common::Module1& m = common::module1();
    m.CONNECT_DB = QStringLiteral("ACCESS");
    m.PATH_DBSMS = dir.file("DBSMS.MDB");
    m.PATH_RUBRICA = dir.file("RUBRICA.MDB");
    jet::Connection::create(m.PATH_DBSMS).exec(schema("dbsms.sql"));
    jet::Connection::create(m.PATH_RUBRICA.toString()).exec(schema("rubrica.sql"));
    forms::ScriptedBoxes boxes;

    setLocks(c, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2, false);
    desktop::CompilaWindow w;
    w.show();
    expect(QTest::qWaitForWindowExposed(&w), "the window is shown");
    auto* caps = w.findChild<QLabel*>(QStringLiteral("Panel2"));
    auto* num = w.findChild<QLabel*>(QStringLiteral("Panel4"));
    auto waitFor = [](auto condition) { return QTest::qWaitFor(condition, 3000); };
    expect(waitFor([&] { return !caps->isEnabled() && !num->isEnabled(); }), "both locks off: both greyed");
    expect(caps->text() == "BLOC MAIUSC" && num->text() == "BLOC NUM", "the panels keep their text");

    setLocks(c, XCB_MOD_MASK_LOCK, true);
    expect(waitFor([&] { return caps->isEnabled(); }), "caps lock on: BLOC MAIUSC in full colour");
    expect(!num->isEnabled(), "num lock still off");
    setLocks(c, XCB_MOD_MASK_2, true);
    expect(waitFor([&] { return num->isEnabled(); }), "num lock on: BLOC NUM in full colour");
    setLocks(c, XCB_MOD_MASK_LOCK, false);
    expect(waitFor([&] { return !caps->isEnabled(); }), "caps lock off again: greyed");
    expect(num->isEnabled(), "num lock still on");
    setLocks(c, XCB_MOD_MASK_2, false);
    expect(waitFor([&] { return !num->isEnabled(); }), "num lock off again: greyed");
    expect(boxes.count() == 0, "no box");
    return failures == 0 ? 0 : 1;
}

} // namespace

TEST(LockPanels, FollowCapsLockAndNumLockUnderX) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Under the sanitizers: the desktop session bus library that the X
    // platform plugin loads keeps a buffer to the end; it is not ours.
    test_support::TempDir dir;
    QFile supp(dir.file(QStringLiteral("lsan.supp")));
    ASSERT_TRUE(supp.open(QIODevice::WriteOnly));
    supp.write("leak:libdbus-1.so\n");
    supp.close();
    QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), (lsan.isEmpty() ? QString() : lsan + u':') +
                                                   QStringLiteral("suppressions=") + supp.fileName());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(XVFB_RUN),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
               QCoreApplication::applicationFilePath(), QLatin1String(kUnderX)});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
}

int main(int argc, char** argv) {
    const bool underX = argc > 1 && qstrcmp(argv[argc - 1], kUnderX) == 0;
    if (!underX)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (underX)
        return checkUnderX();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
