/*
 * Tests the deletion of chosen tables: the typed confirmation, the second question, what goes and
 * what stays, and the progress bar. The fixture's tests queue their answers in the scripted boxes,
 * call conferma with five ticks and the recording bar, then look at the rows, boxes or bar events
 * left behind. The answers must be queued before the call, because conferma asks while it runs.
 */
#include "address_book/azzera.h"

#include "address_book_fixture.h"

using namespace address_book;

namespace {

// Records what the bar went through.
struct RecordedBar : ResetProgress {
    QStringList events;
    bool visible = false;
    void show(const QString& caption, int maximum) override {
        visible = true;
        events << QStringLiteral("show %1 %2").arg(caption).arg(maximum);
    }
    void setValue(int value) override { events << QStringLiteral("value %1").arg(value); }
    void hide() override {
        visible = false;
        events << QStringLiteral("hide");
    }
};

} // namespace

// The seed makes rows() 3, 2, 2, 1, 3. The one row each in utenti and SETUP must outlive a reset;
// untouchedTablesSurvive reads them back.
class DataResetTest : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME) VALUES ('A'), ('B'), ('C');"
                          "INSERT INTO TABELLA (DESCRIZIONE, TIPO) VALUES ('x', 1), ('y', 2);"
                          "INSERT INTO utenti (PASSWORD) VALUES ('segreto')");
        exec(dbsmsPath, "INSERT INTO MESSAGGI (DESTINATARIO, TIPO) VALUES ('A', 1), ('B', 1), ('A', 2), "
                        "('C', 3), ('C', 3), ('C', 3);"
                        "INSERT INTO SETUP (FIRMA) VALUES ('firma')");
    }
    // Rows left: contacts, lookup entries, outbox, sent, deleted.
    QList<qint64> rows() {
        return {contacts(), scalar(rubricaPath, "SELECT COUNT(*) FROM TABELLA"),
                scalar(dbsmsPath, "SELECT COUNT(*) FROM MESSAGGI WHERE TIPO=1"),
                scalar(dbsmsPath, "SELECT COUNT(*) FROM MESSAGGI WHERE TIPO=2"),
                scalar(dbsmsPath, "SELECT COUNT(*) FROM MESSAGGI WHERE TIPO=3")};
    }
    void untouchedTablesSurvive() {
        EXPECT_EQ(value(rubricaPath, "SELECT PASSWORD FROM utenti").toString(), "segreto");
        EXPECT_EQ(value(dbsmsPath, "SELECT FIRMA FROM SETUP").toString(), "firma");
    }
    forms::ScriptedBoxes boxes;
    RecordedBar bar;
    DataReset reset;
};

// Case and leading blanks are forgiven; a trailing blank, a doubled inner one or a leading tab is
// not.
TEST(TypedConfirmation, UpperCaseAfterLeadingBlanksOnly) {
    EXPECT_TRUE(isTypedConfirmation("SONO SICURO"));
    EXPECT_TRUE(isTypedConfirmation("  sono sicuro"));
    EXPECT_TRUE(isTypedConfirmation("Sono Sicuro"));
    for (const char* no : {"SONO SICURO ", "SONO  SICURO", "", "SONO", "SONOSICURO", "\tSONO SICURO"})
        EXPECT_FALSE(isTypedConfirmation(no)) << no;
}

TEST_F(DataResetTest, RefusedConfirmationsDeleteNothingAndKeepTheWindow) {
    ResetChoice all{true, true, true, true, true};
    // The trailing blank fails the typed check, so the second box never opens and the count stays
    // 1.
    boxes.answerText("sono sicuro ");
    EXPECT_FALSE(reset.conferma(all, bar));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().kind, forms::BoxKind::Input);
    EXPECT_EQ(boxes.last().title, "Attenzione ...");
    EXPECT_EQ(boxes.last().text, "Si sta per proseguire l'azzeramento delle tabelle selezionati.\r"
                                 "Questo comporterà la PERDITA dei dati inseriti.\r\r"
                                 "Digita SONO SICURO per confermare.");
    boxes.cancel();
    EXPECT_FALSE(reset.conferma(all, bar));
    // The text is right this time, so the second box opens and its No stops the run.
    boxes.answerText(" sono sicuro").answer(forms::vbNo);
    EXPECT_FALSE(reset.conferma(all, bar));
    EXPECT_EQ(boxes.last().text, "CONFERMI LA CANCELLAZIONE  ?");
    EXPECT_EQ(boxes.last().title, "Attenzione ...");
    EXPECT_EQ(boxes.last().flags, forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2);
    boxes.answerText("SONO SICURO"); // the second box's default is No
    EXPECT_FALSE(reset.conferma(all, bar));
    EXPECT_EQ(rows(), (QList<qint64>{3, 2, 2, 1, 3}));
    EXPECT_TRUE(bar.events.isEmpty());
}

TEST_F(DataResetTest, DeletesExactlyTheTickedTables) {
    struct Case {
        ResetChoice choice;
        QList<qint64> left;
    };
    // The ticks stand in the order of rows(): {true, false, true, false, false} takes contacts and
    // outbox, so 3, 2, 2, 1, 3 becomes 0, 2, 0, 1, 3. The last case ticks nothing and still ends
    // in "Completato".
    const Case cases[] = {
        {{false, false, false, false, true}, {3, 2, 2, 1, 0}},
        {{false, false, false, true, false}, {3, 2, 2, 0, 3}},
        {{true, false, true, false, false}, {0, 2, 0, 1, 3}},
        {{false, true, false, false, false}, {3, 0, 2, 1, 3}},
        {{false, false, false, false, false}, {3, 2, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        // Both files go and SetUp runs again, so each case starts from the full seed and not from
        // what the last one left.
        QFile::remove(rubricaPath);
        QFile::remove(dbsmsPath);
        SetUp();
        // A fresh set of boxes per case takes over from the member, so last() holds this case's
        // message.
        forms::ScriptedBoxes inner;
        inner.answerText("SONO SICURO").answer(forms::vbYes);
        EXPECT_TRUE(reset.conferma(c.choice, bar));
        EXPECT_EQ(rows(), c.left);
        EXPECT_EQ(inner.last().text, "Completato");
        EXPECT_EQ(inner.last().flags, forms::vbExclamation);
        untouchedTablesSurvive();
    }
}

TEST_F(DataResetTest, ContactsThenOutboxWithTheBarPerNonEmptyTable) {
    // Ticked below but empty, the lookup table must leave no trace in the bar's events.
    exec(rubricaPath, "DELETE FROM TABELLA");
    boxes.answerText("SONO SICURO").answer(forms::vbYes);
    EXPECT_TRUE(reset.conferma({true, true, true, false, false}, bar));
    // Each table shows its row count as the maximum, goes from 0 to that count and hides before
    // the next one shows.
    EXPECT_EQ(bar.events, (QStringList{"show Rubrica 3", "value 0", "value 3", "hide", "show SMS in uscita 2",
                                       "value 0", "value 2", "hide"}));
    EXPECT_FALSE(bar.visible);
    // The outbox rows kept their recipients until they went; sent ones still have them.
    EXPECT_EQ(value(dbsmsPath, "SELECT DESTINATARIO FROM MESSAGGI WHERE TIPO=2").toString(), "A");
}

TEST_F(DataResetTest, LockedDatabaseLeavesItsTablesWholeAndIsReported) {
    // A short wait, so the locked file is given up after 50 ms. The setting is static and would
    // outlive this test, hence the 2000 put back below.
    jet::Connection::setBusyTimeoutMs(50);
    jet::Connection lock = jet::Connection::open(dbsmsPath);
    // Only the message file is locked; the contacts are in the other one and can still go.
    lock.exec("BEGIN EXCLUSIVE");
    boxes.answerText("SONO SICURO").answer(forms::vbYes);
    // True although two tables failed: the closing box, not the result, tells of them.
    EXPECT_TRUE(reset.conferma({true, false, true, true, false}, bar));
    // Released before rows() counts, since that reads the same file.
    lock.exec("ROLLBACK");
    jet::Connection::setBusyTimeoutMs(2000);
    EXPECT_EQ(rows(), (QList<qint64>{0, 2, 2, 1, 3}));
    EXPECT_TRUE(boxes.last().text.startsWith("Azzeramento non completato:"));
    EXPECT_TRUE(boxes.last().text.contains("SMS in uscita"));
    EXPECT_TRUE(boxes.last().text.contains("SMS inviate"));
    EXPECT_FALSE(bar.visible);
    untouchedTablesSurvive();
}
