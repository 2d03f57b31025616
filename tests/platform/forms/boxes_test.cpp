/*
 * Shows how message, input and choice boxes are answered without a user. ScriptedBoxes catches the
 * calls while it is in scope, hands out its queued answers in order and records each request; once
 * the queue is empty, a box gets its default. NonInteractive works from a list of answer texts
 * instead and writes one JSON line per box to a log. A last test checks the environment the tests
 * run in.
 */
#include "platform/forms/boxes.h"
#include "platform/forms/noninteractive.h"
#include "platform/forms/scripted_boxes.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace forms;

TEST(MsgBoxDefaults, DefaultButtonFollowsFlags) {
    struct Case {
        int flags;
        int expected;
    };
    // The default flag counts the buttons of the chosen set from the left: the second of Yes and
    // No is No, the third of Yes, No and Cancel is Cancel.
    const Case cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbYesNo | vbCritical, vbYes},
        {vbYesNo | vbCritical | vbDefaultButton2, vbNo},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
        {vbOKOnly | vbDefaultButton2, vbOK}, // a default past the last button falls back to the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultAnswerOf(c.flags), c.expected) << "flags " << c.flags;
}

TEST(ScriptedBoxes, AnswersInOrderThenDefaultsAndRecordsEveryBox) {
    ScriptedBoxes script;
    // Two answers for four boxes: the first two take them in order, whatever their kind, and the
    // other two fall back to the second button and to the proposed text.
    script.answer(vbNo).answerText("typed");
    EXPECT_EQ(MsgBox("Cancellare?", vbYesNo | vbQuestion, "Titolo"), vbNo);
    EXPECT_EQ(InputBox("Scrivi", "Titolo", "proposta"), "typed");
    EXPECT_EQ(MsgBox("Again?", vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(InputBox("Scrivi", "Titolo", "proposta"), "proposta");
    ASSERT_EQ(script.count(), 4);
    EXPECT_EQ(script.shown()[0].text, "Cancellare?");
    EXPECT_EQ(script.shown()[0].flags, vbYesNo | vbQuestion);
    EXPECT_EQ(script.shown()[0].title, "Titolo");
}

TEST(ScriptedBoxes, CancelGivesEmptyInputAndNoChoice) {
    ScriptedBoxes script;
    // A cancel shows up differently by kind: an empty string from InputBox, -1 from Choose. The
    // third box finds no answer left and returns its preselected index 1.
    script.cancel().cancel();
    EXPECT_EQ(InputBox("Scrivi", "", "proposta"), "");
    EXPECT_EQ(Choose("Lingua", {"Italiano", "English"}, 1), -1);
    EXPECT_EQ(Choose("Lingua", {"Italiano", "English"}, 1), 1);
}

TEST(ScriptedBoxes, InnermostScriptAnswersAndOuterResumes) {
    ScriptedBoxes outer;
    outer.answer(vbCancel);
    {
        ScriptedBoxes inner;
        inner.answer(vbRetry);
        EXPECT_EQ(MsgBox("x", vbRetryCancel), vbRetry);
        // The box went to the inner script alone; the outer one neither recorded it nor spent its
        // answer, which is still there for the next box.
        EXPECT_EQ(outer.count(), 0);
    }
    EXPECT_EQ(MsgBox("x", vbRetryCancel), vbCancel);
}

TEST(NonInteractive, LogsEachBoxAsJsonLineAndTakesScriptedAnswers) {
    test_support::TempDir dir;
    const QString log = dir.file("boxes.jsonl");
    // "7" is the code of vbNo, "nome" is text for the input box and "junk" is no code at all. The
    // fourth box finds the list used up.
    NonInteractive mode(log, {"7", "nome", "junk"});
    BoxRequest message;
    message.text = "Sicuro?";
    message.title = "Pelmar";
    message.flags = vbYesNo | vbDefaultButton2;
    EXPECT_EQ(mode.handle(message).code, vbNo);

    BoxRequest input;
    input.kind = BoxKind::Input;
    input.text = "Nome";
    EXPECT_EQ(mode.handle(input).text, "nome");

    // An answer that is no code leaves the default button.
    message.flags = vbYesNo;
    EXPECT_EQ(mode.handle(message).code, vbYes);

    BoxRequest choice;
    choice.kind = BoxKind::Choice;
    choice.choices = QStringList{"Italiano", "English"};
    choice.preselected = 1;
    // With no answer left, a choice box gives its preselected index.
    EXPECT_EQ(mode.handle(choice).code, 1);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // four lines and the final newline
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first["kind"].toString(), "msgbox");
    EXPECT_EQ(first["title"].toString(), "Pelmar");
    EXPECT_EQ(first["text"].toString(), "Sicuro?");
    EXPECT_EQ(first["flags"].toInt(), vbYesNo | vbDefaultButton2);
    EXPECT_EQ(first["answer"].toInt(), vbNo);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()["answer"].toString(), "nome");
    // The answer is logged in the form that suits the kind: a button code for a message, the text
    // for an input, and for a choice the caption instead of the index 1.
    EXPECT_EQ(QJsonDocument::fromJson(lines[3]).object()["answer"].toString(), "English");
}

// Guards the test launcher: a test that wrote into the real user's folders
// would pass here and break a developer's own settings.
TEST(TestEnvironment, ConfigAndHomeLiveUnderTheBuildTree) {
    const QString build = qEnvironmentVariable("PROJECT_BINARY_DIR");
    // An empty path has to stop the test here, because every string starts with the empty string
    // and the checks below would then pass anywhere.
    ASSERT_FALSE(build.isEmpty());
    EXPECT_TRUE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(build));
    EXPECT_TRUE(qEnvironmentVariable("HOME").startsWith(build));
    EXPECT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), "offscreen");
}
