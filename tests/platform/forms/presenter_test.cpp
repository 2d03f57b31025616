/*
 * Drives the message, input and choice boxes through the presenter they share, once with real
 * widgets and once without a usable display, and checks the Enter key on buttons and the fitting
 * of long words. A widget test installs the presenter, queues an answer with whenShown, and only
 * then calls the blocking box function. The presenter is process-wide, so these tests clear it at
 * their end. The tests without a display run in child processes, because they end the process or
 * check what it writes to standard error.
 */
#include "platform/forms/box_text.h"
#include "platform/forms/boxes.h"
#include "platform/forms/button_keys.h"
#include "platform/forms/display.h"
#include "platform/forms/italian_texts.h"
#include "platform/forms/named_button.h"
#include "platform/forms/widget_presenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace forms;

namespace {

// Runs `look` on the modal box once it is up, then lets `answer` close it.
template <class Box, class Look> void whenShown(Look look) {
    // The timer fires once an event loop runs, which here is the box's own loop. So whenShown has
    // to be called before the box function, which blocks until `look` has closed the box. `look`
    // is copied into the timer, but what it captures by reference must live until the box is
    // closed.
    QTimer::singleShot(0, [look] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        look(box);
    });
}

} // namespace

TEST(WidgetBoxes, MessageAndInputBoxesBreakTheirLinesAtCarriageReturns) {
    installWidgetPresenter();
    QString shown;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    // A lone \r and the pair \r\n each become one \n, so the pair adds no blank line.
    EXPECT_EQ(MsgBox("uno\rdue\r\ntre", vbYesNo), vbNo);
    EXPECT_EQ(shown, "uno\ndue\ntre");

    whenShown<QInputDialog>([&](QInputDialog* box) {
        shown = box->labelText();
        box->setTextValue("SONO SICURO");
        box->accept();
    });
    // Two \r in a row are two breaks, so the blank line before "Digita" is kept.
    EXPECT_EQ(InputBox("Si sta per proseguire.\rQuesto comporterà la PERDITA dei dati.\r\rDigita SONO SICURO",
                       "Attenzione ..."),
              "SONO SICURO");
    EXPECT_EQ(shown, QString::fromUtf8("Si sta per proseguire.\nQuesto comporterà la PERDITA dei dati.\n\n"
                                       "Digita SONO SICURO"));
    // The installed presenter would otherwise stay for the tests that follow.
    setPresenter({});
}

TEST(WidgetBoxes, QtsOwnButtonsSpeakItalian) {
    // Comes before the box is built, so that its standard buttons get their captions with the
    // translation in place.
    ASSERT_TRUE(installItalianTexts(qApp)) << "Qt's Italian translations are not installed";
    installWidgetPresenter();
    QStringList captions;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        // The captions are read while the box is up, since it is gone once MsgBox returns. The &
        // marks the shortcut letter and is removed to compare the words alone.
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            captions << box->button(b)->text().remove(u'&');
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(MsgBox("?", vbYesNoCancel), vbCancel);
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Sì"), "No", "Annulla"}));
    setPresenter({});
}

TEST(ButtonKeys, EnterPressesTheFocusedButtonOnlyInAnyWindow) {
    installButtonKeys(qApp);
    // In a QDialog, Qt itself lets Enter press a default button even when another widget has the
    // focus; a plain QWidget has no such rule. Both have to behave alike here.
    for (bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog" : "plain window");
        // The buttons, the check box and the layout are children of the window and are deleted
        // with it at the end of each round.
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        QPushButton* first = namedButton("first", "Primo", window.get());
        QPushButton* second = namedButton("second", "Secondo", window.get());
        auto* tool = new QToolButton(window.get());
        auto* check = new QCheckBox("Scelta", window.get());
        auto* layout = new QVBoxLayout(window.get());
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(tool), static_cast<QWidget*>(check)})
            layout->addWidget(w);
        int firstClicks = 0, secondClicks = 0, toolClicks = 0;
        QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
        QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
        QObject::connect(tool, &QToolButton::clicked, [&] { ++toolClicks; });
        window->show();
        // A widget gets the keyboard focus only in the active window, so this precedes the
        // setFocus calls.
        QApplication::setActiveWindow(window.get());

        second->setFocus();
        // Return and the keypad's Enter are different key codes; one press of each makes the two
        // clicks expected below.
        QTest::keyClick(second, Qt::Key_Return);
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        tool->setFocus();
        QTest::keyClick(tool, Qt::Key_Return);
        check->setFocus();
        // A check box is not pressed by Enter: it stays unchecked, and the key does not pass to
        // the first button either, whose count stays 0.
        QTest::keyClick(check, Qt::Key_Return);
        EXPECT_EQ(secondClicks, 2);
        EXPECT_EQ(firstClicks, 0);
        EXPECT_EQ(toolClicks, 1);
        EXPECT_FALSE(check->isChecked());
        // A disabled button (greyed while a loop runs) is not pressed.
        second->setFocus();
        second->setEnabled(false);
        // Sent to the window, because a disabled widget does not keep the focus. The count stays
        // at the two earlier presses.
        QTest::keyClick(window.get(), Qt::Key_Return);
        EXPECT_EQ(secondClicks, 2);
    }
}

// A word wider than the room (a long path) is cut in its middle; words that
// fit, line breaks and the blanks between stay as they were.
TEST(WidgetBoxes, AWordTooWideIsCutInItsMiddleAndTheRestStays) {
    const QFont font = QApplication::font("QMessageBox");
    // The blank after "Setup" makes "/tmp/Setup" a word of its own that fits, so only the run of n
    // with its ending is cut. This 300 counts characters; the 300 passed to fittedBoxText is a
    // width in pixels.
    const QString path = "/tmp/Setup " + QString(300, u'n') + "_RAVOK_WrappedFile";
    const QString text = "Impossibile creare la cartella " + path + "\r\n\r\nImpossibile continuare.";
    const QString shown = fittedBoxText(text, font, 300);
    const QStringList words = shown.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const QString& word : words)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(word), 300) << qPrintable(word);
    // The cut word keeps its start and its end around the ellipsis (U+2026), so the file's ending
    // can still be read. The \r\n pairs come back as single \n.
    EXPECT_TRUE(shown.startsWith("Impossibile creare la cartella /tmp/Setup nnn"));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith("_WrappedFile\n\nImpossibile continuare.")) << qPrintable(shown);
    EXPECT_EQ(fittedBoxText("Si sono verificati errori.\r\nFine", font, 300),
              "Si sono verificati errori.\nFine");
}

// Without a display a box is written to standard error, title then text,
// and answered with its default; a choice comes back cancelled.
TEST(UnseenBoxes, WithoutWindowsABoxGoesToStandardError) {
    // The child exits with 3 only if three things hold: the second of Yes and No, the default,
    // came back as vbNo; the choice gave -1 although entry 0 was preselected; and the unseen boxes
    // were noted. Otherwise it exits with 4. The pattern also fixes the layout: a blank line
    // between boxes and two spaces before each choice.
    EXPECT_EXIT(
        {
            setPresenter(
                presenterOrReport([] { return false; }, [](const BoxRequest&) { return BoxAnswer{}; }));
            const int answer = MsgBox("Prima riga\r\nSeconda riga", vbYesNo | vbDefaultButton2, "Titolo");
            const int chosen = Choose("Scegliere:", {"ENGLISH", "ITALIANO"}, 0, "Lingua");
            std::exit(answer == vbNo && chosen == -1 && anyBoxUnseen() ? 3 : 4);
        },
        ::testing::ExitedWithCode(3),
        "^Titolo\nPrima riga\nSeconda riga\n\nLingua\nScegliere:\n  ENGLISH\n  ITALIANO\n");
}

// Qt giving up on the display once the look for one passed (it would
// abort): the box on its way is said and the program ends with status 1.
TEST(UnseenBoxes, AFatalStartOfTheWindowsSaysTheBoxAndEndsWithStatusOne) {
    EXPECT_EXIT(
        {
            setPresenter(presenterOrReport(
                [] {
                    // qFatal normally aborts the process, which would not count as an exit with
                    // status 1. The statement has no exit call of its own, so the test also fails
                    // if MsgBox returns.
                    qFatal("could not connect to display");
                    return true;
                },
                [](const BoxRequest&) { return BoxAnswer{}; }));
            MsgBox("Il file non contiene pacchetti.", vbCritical, "Titolo");
        },
        ::testing::ExitedWithCode(1),
        "could not connect to display\nTitolo\nIl file non contiene pacchetti.\n");
}
