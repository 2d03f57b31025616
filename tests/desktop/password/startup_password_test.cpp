#include "desktop/password.h"
#include "desktop/setup_password.h"
#include "desktop/startup_password.h"

#include "common/module1.h"
#include "platform/forms/scripted_boxes.h"
#include "tests/platform/jet/jet_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace desktop;

class StartupPassword : public JetFixture {
protected:
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        common::module1().CONNECT_DB = QStringLiteral("ACCESS");
        common::module1().PATH_RUBRICA = path = rubrica();
    }
    void TearDown() override { common::resetModule1(); }

    // A NULL password comes back as an invalid QVariant, an empty table as the valid text "<no
    // row>". A check for !isValid() therefore also proves that the row is still there.
    QVariant stored() {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, "SELECT PASSWORD FROM utenti LIMIT 1");
        return s.step() ? s.columnValue(0) : QVariant(QStringLiteral("<no row>"));
    }
    int rowCount() {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, "SELECT COUNT(*) FROM utenti");
        s.step();
        return int(s.columnInt64(0));
    }
    // SETUP_PASSWORD: typed (or untouched), then "Conferma".
    void setUp(const QString* typed) {
        // A null pointer stands for a box nobody touched: empty text with the edited flag false. A
        // box the user emptied is the same text with the flag true, and only the flag tells "keep"
        // from "remove".
        PasswordSetup setup;
        setup.load();
        setup.conferma(typed ? *typed : QString(), typed != nullptr);
    }
    void setPassword(const QString& typed) { setUp(&typed); }

    QString path;
    forms::ScriptedBoxes boxes;
};

TEST_F(StartupPassword, StoredOnlyAsADigestOfTheCapitals) {
    setPassword("Segreto1");
    const QString value = stored().toString();
    EXPECT_TRUE(isPasswordDigest(value));
    EXPECT_FALSE(value.contains("egreto", Qt::CaseInsensitive));
    EXPECT_TRUE(passwordMatches(value, "segreto1"));
    EXPECT_TRUE(passwordMatches(value, "SEGRETO1"));
    EXPECT_FALSE(passwordMatches(value, "segreto"));
    EXPECT_FALSE(passwordMatches(value, "segreto1 "));
    EXPECT_EQ(rowCount(), 1); // the first row, made on an empty table
}

TEST_F(StartupPassword, BlanksCountAndABlankPasswordRemovesIt) {
    setPassword(" abc");
    EXPECT_TRUE(passwordMatches(stored().toString(), " ABC"));
    EXPECT_FALSE(passwordMatches(stored().toString(), "abc"));
    setPassword("   ");
    // Three blanks are stored as NULL, not as a digest of blanks, and the row itself stays.
    EXPECT_FALSE(stored().isValid());
    PasswordPrompt prompt;
    EXPECT_FALSE(prompt.load()); // no prompt at the next start
    EXPECT_EQ(askStartupPassword(nullptr), StartupOutcome::Continue);
}

TEST_F(StartupPassword, UntouchedSetupKeepsThePassword) {
    setPassword("primo");
    const QString digest = stored().toString();
    setUp(nullptr);
    // The whole stored string is compared, not just whether it still matches "primo", so it has to
    // come through unchanged.
    EXPECT_EQ(stored().toString(), digest);
}

TEST_F(StartupPassword, NoRowNullOrBlanksAskNothing) {
    // Three states of the table in turn: no row, a NULL, only blanks. For each, load() returns
    // false without showing a box.
    PasswordPrompt prompt;
    EXPECT_FALSE(prompt.load());
    exec(path, "INSERT INTO utenti (PASSWORD) VALUES (NULL)");
    EXPECT_FALSE(prompt.load());
    exec(path, "UPDATE utenti SET PASSWORD = '   '");
    EXPECT_FALSE(prompt.load());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(StartupPassword, WrongAttemptsRepeatWithoutLimit) {
    setPassword("giusta");
    PasswordPrompt prompt;
    ASSERT_TRUE(prompt.load());
    // Each wrong attempt shows one box, so five give a count of 5; the right one after them adds
    // none and the count stays 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(prompt.conferma("sbagliata"));
    EXPECT_EQ(boxes.count(), 5);
    EXPECT_EQ(boxes.last().text, "Password errata !!!");
    EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    EXPECT_EQ(boxes.last().title, "Pelmar");
    EXPECT_TRUE(prompt.conferma("GIUSTA"));
    EXPECT_EQ(boxes.count(), 5);
}

TEST_F(StartupPassword, ClearValueOfAnEarlierVersionIsAcceptedThenProtected) {
    // Two clear rows: the prompt goes by the first, and stored() reads the first as well.
    exec(path, "INSERT INTO utenti (PASSWORD) VALUES ('Vecchia'), ('altra')");
    PasswordPrompt prompt;
    ASSERT_TRUE(prompt.load());
    EXPECT_FALSE(prompt.conferma("nuova"));
    // The right answer, compared without regard to case, also rewrites the clear value as a
    // digest. The wrong one before it was refused against the clear text.
    EXPECT_TRUE(prompt.conferma("VECCHIA"));
    const QString now = stored().toString();
    EXPECT_TRUE(isPasswordDigest(now));
    EXPECT_TRUE(passwordMatches(now, "vecchia"));
    PasswordPrompt next;
    ASSERT_TRUE(next.load());
    EXPECT_TRUE(next.conferma("vecchia"));

    exec(path, "UPDATE utenti SET PASSWORD = 'Chiara'");
    setUp(nullptr); // an untouched setup protects it as well
    EXPECT_TRUE(passwordMatches(stored().toString(), "CHIARA"));
    EXPECT_TRUE(isPasswordDigest(stored().toString()));
}

TEST_F(StartupPassword, PromptWindowEndsTheProgramOnEsciAndGoesOnWhenRight) {
    setPassword("apri");
    // Has to be called before askStartupPassword, which blocks while its dialog is open: the zero
    // timer fires inside the dialog's own event loop.
    auto answer = [](const QString& typed, const char* button) {
        QTimer::singleShot(0, [typed, button] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            auto* box = w->findChild<QLineEdit*>("Text2");
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            box->setText(typed);
            w->findChild<QPushButton*>(button)->click();
            // After "chiudi" the dialog stays open, and without this second click
            // askStartupPassword would never return. That is why the wrong password ends in
            // EndProgram here.
            if (QApplication::activeModalWidget() == w) // still open after a wrong one
                w->findChild<QPushButton*>("MyButton2")->click();
        });
    };
    answer("apri", "MyButton2");
    EXPECT_EQ(askStartupPassword(nullptr), StartupOutcome::EndProgram);
    answer("chiudi", "MyButton1");
    EXPECT_EQ(askStartupPassword(nullptr), StartupOutcome::EndProgram);
    EXPECT_EQ(boxes.last().text, "Password errata !!!");
    answer("APRI", "MyButton1");
    EXPECT_EQ(askStartupPassword(nullptr), StartupOutcome::Continue);
}

TEST_F(StartupPassword, UnreadableTableLetsNobodyIn) {
    common::module1().PATH_RUBRICA = dir.file("missing.mdb");
    EXPECT_EQ(askStartupPassword(nullptr), StartupOutcome::EndProgram);
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(StartupPassword, SetupWindowShowsAMaskThatTheFirstKeyReplaces) {
    setPassword("vecchia");
    const QString digest = stored().toString();
    {
        SetupPasswordWindow w;
        auto* box = w.findChild<QLineEdit*>("Text2");
        EXPECT_FALSE(box->text().contains("vecchia", Qt::CaseInsensitive));
        EXPECT_FALSE(box->text().contains('$'));
        EXPECT_FALSE(w.edited());
        // Confirming with the mask untouched must not store the mask's own text as a password.
        w.findChild<QPushButton*>("MyButton1")->click();
        EXPECT_EQ(stored().toString(), digest);
    }
    {
        SetupPasswordWindow w;
        auto* box = w.findChild<QLineEdit*>("Text2");
        QTest::keyClicks(box, "nuova");
        // The box holds exactly the typed text, so the first key cleared the mask instead of
        // adding to it.
        EXPECT_EQ(box->text(), "nuova");
        w.findChild<QPushButton*>("MyButton2")->click(); // "Esci": the old one stays
        EXPECT_EQ(stored().toString(), digest);
    }
    {
        SetupPasswordWindow w;
        auto* box = w.findChild<QLineEdit*>("Text2");
        // Backspace counts as a first key too: it clears the whole mask, not one character. The
        // confirmed empty box then removes the password.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_TRUE(box->text().isEmpty());
        w.findChild<QPushButton*>("MyButton1")->click();
        EXPECT_FALSE(stored().isValid());
    }
    SetupPasswordWindow w;
    auto* box = w.findChild<QLineEdit*>("Text2");
    // With no password stored there is no mask, and typing starts in an empty box.
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, "Nuova");
    w.findChild<QPushButton*>("MyButton1")->click();
    EXPECT_TRUE(passwordMatches(stored().toString(), "NUOVA"));
}
