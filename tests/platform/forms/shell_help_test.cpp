#include "platform/forms/help_viewer.h"
#include "platform/forms/modal_dialog.h"
#include "platform/forms/scripted_boxes.h"
#include "platform/forms/shell_open.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace forms;

TEST(ScriptedShell, RecordsRequestsAndTheInnermostAnswers) {
    QWidget owner;
    ScriptedShell outer(true);
    EXPECT_TRUE(shellOpen("http://www.example.test", &owner));
    {
        // While this one lives it takes the requests and gives its own answer, false. Once it is
        // gone, the outer one still holds just its single request.
        ScriptedShell inner(false);
        EXPECT_FALSE(shellOpen("mailto:a@b.test"));
        ASSERT_EQ(inner.requests().size(), 1);
        EXPECT_EQ(inner.requests()[0].target, "mailto:a@b.test");
    }
    ASSERT_EQ(outer.requests().size(), 1);
    // The call named no verb, so "open" is the default.
    EXPECT_EQ(outer.requests()[0].verb, "open");
    EXPECT_EQ(outer.requests()[0].owner, &owner);
}

TEST(ShellOpen, ATargetThatIsNoAddressIsRefusedNotAnError) {
    EXPECT_FALSE(shellOpen(""));
    EXPECT_FALSE(shellOpen("no address at all"));
    // The address is well formed here; it is the verb "print" that is refused.
    EXPECT_FALSE(shellOpen("http://www.example.test", nullptr, "print"));
}

TEST(ScriptedMode, ShellAndHelpRequestsAreLoggedAndNothingOpens) {
    test_support::TempDir dir;
    const QString log = dir.file("log.jsonl");
    // The variable holds the path of the log, to which each request is added as one JSON object
    // per line.
    qputenv("FORMS_NONINTERACTIVE", log.toLocal8Bit());
    EXPECT_FALSE(shellOpen("mailto:a@b.test?Subject=Ciao"));
    HelpRequest r;
    r.file = dir.file("Orvanta.html");
    r.command = HH_DISPLAY_TOC;
    EXPECT_EQ(htmlHelp(r), 0);
    // Unset before the ASSERT lines below, which can leave the test early; the tests that follow
    // would otherwise be logged and open no window.
    qunsetenv("FORMS_NONINTERACTIVE");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // A line break after the last entry leaves an empty piece at the end of the split, hence at
    // least two and not exactly two.
    ASSERT_GE(lines.size(), 2);
    const QJsonObject shell = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(shell["kind"].toString(), "shell");
    EXPECT_EQ(shell["text"].toString(), "mailto:a@b.test?Subject=Ciao");
    const QJsonObject help = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(help["kind"].toString(), "help");
    EXPECT_EQ(help["command"].toInt(), HH_DISPLAY_TOC);
    EXPECT_EQ(help["text"].toString(), r.file);
}

TEST(HtmlHelp, OpensPagesOfTheHelpFolderOnlyAndReusesItsWindow) {
    test_support::TempDir dir;
    // Each page names its help contexts in a meta tag: Topic.html answers to 4000 and 4300,
    // Orvanta.html to 1000. The file object closes at the end of each round, so the pages are on
    // disk before help is asked for.
    for (const char* name : {"Orvanta.html", "Topic.html"}) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<html><head><meta name=\"help-context\" content=\"") +
                (QByteArray(name) == "Topic.html" ? "4000, 4300" : "1000") + "\"></head><body>" + name +
                "</body></html>");
    }
    QWidget owner;
    HelpRequest r;
    r.owner = &owner;
    r.file = dir.file("Orvanta.html");
    r.command = HH_DISPLAY_TOC;
    const int handle = htmlHelp(r);
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(helpPageOf(&owner).endsWith("/Orvanta.html"));
    // The part after "::/" names a page in the same folder as the file before it.
    r.file = dir.file("Orvanta.html") + "::/Topic.html";
    EXPECT_EQ(htmlHelp(r), handle) << "one window per owner";
    EXPECT_TRUE(helpPageOf(&owner).endsWith("/Topic.html"));

    // The " >main" suffix must not hinder finding the file. Context 4300 is the second number in
    // Topic.html's list, so the list has to be split at its comma and the blank skipped.
    r.file = dir.file("Orvanta.html") + " >main";
    r.command = HH_HELP_CONTEXT;
    r.context = 4300;
    EXPECT_EQ(htmlHelp(r), handle);
    EXPECT_TRUE(helpPageOf(&owner).endsWith("/Topic.html"));
    r.context = 1000;
    htmlHelp(r);
    EXPECT_TRUE(helpPageOf(&owner).endsWith("/Orvanta.html"));

    r.file = dir.file("Orvanta.html");
    r.command = HH_DISPLAY_TOPIC;
    // A path that climbs out of the folder, an absolute path and a page that does not exist all
    // give 0, the result for a page not opened.
    for (const char* outside : {"../Orvanta.html", "/etc/passwd", "Missing.html"}) {
        r.topic = outside;
        EXPECT_EQ(htmlHelp(r), 0) << outside;
    }
}

TEST(ExecDialog, UnderTheBoxHookTheDialogIsAnsweredWithoutBeingShown) {
    QDialog dialog;
    BoxRequest request;
    request.kind = BoxKind::Choice;
    request.title = "Frame";
    request.choices = {"OK", "Cancel"};
    ScriptedBoxes boxes;
    // The answer is queued before the dialog runs. It is an index into the choices, so 1 stands
    // for "Cancel", and execDialog returns it as the code.
    boxes.answer(1);
    EXPECT_TRUE(boxesAreScripted());
    EXPECT_EQ(execDialog(dialog, request).code, 1);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Frame");
}

// The help opened for a hidden owner while a modal frame is up can be used
// and closed; it outlives the frame.
TEST(HtmlHelp, HelpOpenedUnderAModalWindowIsUsableAndCloses) {
    test_support::TempDir dir;
    QFile f(dir.file("Orvanta.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Guida</body></html>");
    // Closed by hand because `f` lives to the end of the test, while the text has to be on disk
    // before the help reads it.
    f.close();
    QWidget owner; // the about box, never shown
    HelpRequest r;
    r.owner = &owner;
    r.file = dir.file("Orvanta.html");
    r.command = HH_DISPLAY_TOC;
    // Becomes null if closing also deletes the window, so the checks accept both a hidden and a
    // deleted window as closed.
    QPointer<QWidget> help;
    bool closedWhileModal = false;
    {
        QDialog frame;
        // Fires inside frame.exec(), when the frame is already modal; called earlier, htmlHelp
        // would not meet a modal window.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(htmlHelp(r), 0);
            help = helpWindowOf(&owner);
            ASSERT_TRUE(help);
            EXPECT_TRUE(help->isVisible());
            // Through the window system, as a user's key: refused while blocked.
            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
            closedWhileModal = !help || !help->isVisible();
            // Opened a second time so that a help window is still up when the frame ends, for the
            // checks after the block.
            ASSERT_NE(htmlHelp(r), 0);
            help = helpWindowOf(&owner);
            frame.reject();
        });
        frame.exec();
    }
    EXPECT_TRUE(closedWhileModal);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!help || !help->isVisible());
}

// The help opens wholly on the screen, centred over the window it was asked
// from: its owner when the owner shows, else the window in front (the about
// box is loaded unseen behind the tools page).
TEST(HtmlHelp, HelpOpensOverItsOwnerAndWhollyOnTheScreen) {
    test_support::TempDir dir;
    QFile f(dir.file("Orvanta.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Guida</body></html>");
    f.close();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize ownerSize(300, 200);
    struct Case {
        const char* what;
        QPoint at;
        bool ownerShown;
    };
    // QRect::bottomRight() is the last pixel inside the area, so a window 300 by 200 that ends
    // there starts 299 and 199 before it. In an area of 1920 by 1080 at 0,0 that is 1919-299=1620
    // and 1079-199=880.
    const Case cases[] = {
        {"owner in the bottom-right corner", area.bottomRight() - QPoint(299, 199), true},
        {"owner in the top-left corner", area.topLeft(), true},
        {"owner in the middle", area.center() - QPoint(150, 100), true},
        {"owner unseen, the window in front at the bottom right", area.bottomRight() - QPoint(299, 199),
         false},
    };
    for (const Case& c : cases) {
        QWidget owner;
        QWidget front;
        // The window the help should open over. In the last case that is `front`, while the
        // request still names the hidden `owner`.
        QWidget& asked = c.ownerShown ? owner : front;
        asked.resize(ownerSize);
        asked.move(c.at);
        asked.show();
        asked.activateWindow();
        // With a hidden owner the help goes by the window in front, so that window has to be
        // active before the call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&asked)) << c.what;
        HelpRequest r;
        r.owner = &owner;
        r.file = dir.file("Orvanta.html");
        r.command = HH_DISPLAY_TOC;
        ASSERT_NE(htmlHelp(r), 0) << c.what;
        QWidget* help = helpWindowOf(&owner);
        ASSERT_NE(help, nullptr) << c.what;
        const QRect shown = help->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << c.what;
        // In a corner the help is moved inwards to fit, but it must still cover the centre of the
        // window it was asked from.
        EXPECT_TRUE(shown.contains(asked.frameGeometry().center())) << c.what;
        // Where centring keeps it on the screen, it is centred.
        QRect centred(QPoint(), shown.size());
        centred.moveCenter(asked.frameGeometry().center());
        // Near a corner the centred place can reach past the screen; the exact position is then
        // left unchecked.
        if (area.contains(centred)) {
            EXPECT_EQ(shown, centred) << c.what;
        }
        help->close();
    }
}
