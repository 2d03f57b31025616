/*
 * Drives the contact card without its window: each test loads a RubricaCard, changes its
 * CardState, saves with conserva() and reads the DESTINATARI row back by SQL. The mode and the
 * contact's identifier travel through the shared module1() state, so open() sets both before
 * load(). SetUp() seeds TABELLA entries whose IDs differ from their list positions, which lets a
 * test tell a stored identifier from a combo index. The ScriptedBoxes member records the message
 * boxes the card raises.
 */
#include "address_book/rubrica.h"

#include "address_book_fixture.h"
#include "common/lookup_list.h"
#include "common/masked_date.h"

using namespace address_book;
using common::module1;

class ContactCard : public AddressBookFixture {
protected:
    void SetUp() override {
        AddressBookFixture::SetUp();
        exec(rubricaPath,
             "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (3, 'Clienti', 1), (4, 'Amici', 1), "
             "(7, 'Avvocato', 2), (9, 'Sport', 3)");
    }
    // Opens the card as the pane does.
    void open(RubricaCard& card, const QVariant& id = QVariant()) {
        // An invalid QVariant, the default, opens a new contact; a valid one opens in modify mode,
        // even when no row has that ID.
        module1().MODO_RUB = id.isValid() ? "M" : "I";
        module1().ID_CONTATTO = id;
        card.load();
    }
    // Takes the row with the greatest ID as the one just written, so it has to be read straight
    // after the insert.
    qint64 lastId() { return scalar(rubricaPath, "SELECT MAX(ID) FROM DESTINATARI"); }
    // The column name is pasted into the SQL text, because a column can't be a bound parameter;
    // pass literal names only.
    QVariant field(const QString& name, qint64 id) {
        return value(rubricaPath,
                     QStringLiteral("SELECT %1 FROM DESTINATARI WHERE ID = %2").arg(name).arg(id));
    }
    forms::ScriptedBoxes boxes;
};

TEST_F(ContactCard, NewContactSavedUntouchedHoldsTheEmptyValues) {
    RubricaCard card;
    open(card);
    EXPECT_EQ(card.state().caption, "Nuovo contatto");
    EXPECT_EQ(card.state().categories.first(), common::kItemTutte);
    EXPECT_EQ(card.state().professions.first(), common::kItemBlank);
    EXPECT_EQ(card.state().title, 0);
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    const qint64 id = lastId();
    // Untouched text columns hold a single blank, neither an empty string nor NULL, and the
    // numeric ones below hold 0.
    for (const char* f : {"COGNOMENOME", "SOCIETA", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA", "CELLULARE",
                          "CONIUGE", "CATEGORIA"})
        EXPECT_EQ(field(f, id).toString(), " ") << f;
    for (const char* f : {"ID_CAT", "ID_PRO1", "ID_INT", "COMPFAM", "BAMBINI", "SOSPESO"})
        EXPECT_EQ(field(f, id).toInt(), 0) << f;
    // -1 stands for no choice here, since 0 is already the first entry of these two lists.
    EXPECT_EQ(field("SESSO", id).toInt(), -1);
    EXPECT_EQ(field("ID_STATO", id).toInt(), -1);
    // The two dates and the title get no filler: they stay without a value.
    for (const char* f : {"DTNASCITA", "ANNIVERSARIO", "TITOLO"})
        EXPECT_FALSE(field(f, id).isValid()) << f;
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ContactCard, EveryFieldRoundTripsThroughModify) {
    RubricaCard card;
    open(card);
    CardState& s = card.state();
    s.text = {"Rossi Mario", "ACME", "Via Roma 1", "20100", "Milano", "  milano ", "+393331234567", "Anna"};
    // Item 0 is the "Tutte" entry, so position 2 is the second description in alphabetical order,
    // whose ID is 3.
    s.category = 2; // "Clienti" after "Amici"
    s.title = 2;    // "Dott."
    s.profession = 1;
    s.sector = 1;
    s.sex = 0;
    card.chooseMaritalState(0);
    s.familySize = 3; // "4"
    s.birthday = "02/03/1970";
    s.anniversary = "31/05/1990";
    s.children = true;
    s.suspended = true;
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    const qint64 id = lastId();
    // The sixth text was typed as "  milano ": the blanks around it are dropped and two letters
    // are kept.
    EXPECT_EQ(field("PROVINCIA", id).toString(), "mi");
    // The row stores the TABELLA ID, not the position: category 2 gives 3, profession 1 gives 7
    // and sector 1 gives 9.
    EXPECT_EQ(field("ID_CAT", id).toInt(), 3);
    EXPECT_EQ(field("CATEGORIA", id).toString(), " Clienti");
    EXPECT_EQ(field("TITOLO", id).toString(), "Dott.");
    EXPECT_EQ(field("ID_PRO1", id).toInt(), 7);
    EXPECT_EQ(field("ID_INT", id).toInt(), 9);
    // The size is the position plus one, so position 3 is stored as 4.
    EXPECT_EQ(field("COMPFAM", id).toInt(), 4);
    // 02/03/1970 is the second of March; day and month swapped would give 1970-02-03.
    EXPECT_EQ(field("DTNASCITA", id).toString(), "1970-03-02 00:00:00");

    // A second card proves that the values come from the database and not from the state of the
    // first.
    RubricaCard again;
    open(again, id);
    const CardState& r = again.state();
    EXPECT_EQ(r.caption, "Contatto Rossi Mario");
    EXPECT_EQ(r.text[Provincia], "mi");
    EXPECT_EQ(r.text[Cellulare], "+393331234567");
    EXPECT_EQ(r.category, 2);
    EXPECT_EQ(r.title, 2);
    EXPECT_EQ(r.profession, 1);
    EXPECT_EQ(r.sector, 1);
    EXPECT_EQ(r.sex, 0);
    EXPECT_EQ(r.maritalState, 0);
    EXPECT_TRUE(r.marriedEnabled);
    EXPECT_EQ(r.familySize, 3);
    EXPECT_EQ(r.birthday, "02/03/1970");
    EXPECT_EQ(r.anniversary, "31/05/1990");
    EXPECT_TRUE(r.children);
    EXPECT_TRUE(r.suspended);
}

TEST_F(ContactCard, NumberCheckNormalisesOrSendsTheFocusBack) {
    RubricaCard card;
    open(card);
    card.state().text[Cellulare] = "+39 333 12 34";
    // False lets the focus leave the box, and the blanks inside the number are taken out; true
    // sends the focus back.
    EXPECT_FALSE(card.leaveNumberBox());
    EXPECT_EQ(card.state().text[Cellulare], "+393331234");
    EXPECT_EQ(boxes.count(), 0);
    for (const char* bad : {"", "   ", "3331234", "0039333"}) {
        card.state().text[Cellulare] = bad;
        EXPECT_TRUE(card.leaveNumberBox()) << bad;
        // A refused number is left exactly as typed, blanks included, so the user can correct it.
        EXPECT_EQ(card.state().text[Cellulare], bad);
        EXPECT_EQ(boxes.last().text, "Inserire il codice nazionale +39");
        EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    }
}

TEST_F(ContactCard, FamilySizeOneAndTheBlankTitleStoreNothing) {
    RubricaCard card;
    open(card);
    card.state().title = 2;
    card.state().familySize = 0; // "1"
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    const qint64 id = lastId();
    // Position 0, a family of one, is stored as 0, the same as no choice, which is why the
    // reopened card shows -1.
    EXPECT_EQ(field("COMPFAM", id).toInt(), 0);

    RubricaCard second;
    open(second, id);
    EXPECT_EQ(second.state().familySize, -1);
    EXPECT_EQ(second.state().title, 2);
    second.state().title = 0;
    second.state().familySize = 1; // "2"
    ASSERT_EQ(second.conserva(), RubricaCard::SaveResult::Saved);
    // Saving with the blank title leaves the column alone, so the earlier "Dott." survives.
    EXPECT_EQ(field("TITOLO", id).toString(), "Dott.");
    EXPECT_EQ(field("COMPFAM", id).toInt(), 2);
    RubricaCard third;
    open(third, id);
    EXPECT_EQ(third.state().familySize, 1);
}

TEST_F(ContactCard, MarriedOnlyGroupFollowsTheStateAndIsSavedWhileDisabled) {
    RubricaCard card;
    open(card);
    card.chooseMaritalState(0);
    EXPECT_TRUE(card.state().marriedEnabled);
    card.state().text[Coniuge] = "Anna";
    // Leaving state 0 only disables the group; the spouse's name stays in the state and is still
    // saved.
    card.chooseMaritalState(1);
    EXPECT_FALSE(card.state().marriedEnabled);
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    const qint64 id = lastId();
    EXPECT_EQ(field("CONIUGE", id).toString(), "Anna");
    EXPECT_EQ(field("ID_STATO", id).toInt(), 1);
    RubricaCard reopened;
    open(reopened, id);
    EXPECT_FALSE(reopened.state().marriedEnabled);
    EXPECT_EQ(reopened.state().text[Coniuge], "Anna");
}

TEST_F(ContactCard, ReloadedOrDeletedCategoryFallsBackToItemZero) {
    // Neither 99 nor 55 is an ID in TABELLA, and 7 is no position in the SESSO list.
    exec(rubricaPath,
         "INSERT INTO DESTINATARI (COGNOMENOME, ID_CAT, CATEGORIA, ID_PRO1, SESSO, ID_STATO, COMPFAM) "
         "VALUES ('Bianchi', 99, ' Vecchia', 55, 7, -1, 0)");
    const qint64 id = lastId();
    RubricaCard card;
    open(card, id);
    EXPECT_EQ(card.state().category, 0); // entry 99 no longer exists
    EXPECT_EQ(card.state().profession, 0);
    EXPECT_EQ(card.state().sex, -1); // a position outside the list
    EXPECT_EQ(card.state().maritalState, -1);
    card.state().category = 1;
    // Reloading list 1 rebuilds the categories and puts the choice back on item 0, so the 1 set
    // above is lost.
    card.reloadList(1); // the categories editor closed
    EXPECT_EQ(card.state().category, 0);
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    EXPECT_EQ(field("ID_CAT", id).toInt(), 0);
    // Item 0 is saved as ID 0 and a single blank, which replaces both the old 99 and its copied
    // text " Vecchia".
    EXPECT_EQ(field("CATEGORIA", id).toString(), " ");
}

TEST_F(ContactCard, LongCategoryDescriptionIsCutInTheCopy) {
    exec(rubricaPath,
         "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (12, '" + QString(40, u'z') + "', 1)");
    RubricaCard card;
    open(card);
    // The new entry sorts after "Amici" and "Clienti", hence position 3.
    card.state().category = 3;
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    // The copy is 30 characters long in all: the leading blank and 29 of the 40 letters.
    EXPECT_EQ(field("CATEGORIA", lastId()).toString(), u' ' + QString(29, u'z'));
}

TEST_F(ContactCard, IdentifierIsBoundSoNoTextCanSelectOtherRows) {
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME) VALUES ('Uno'), ('Due')");
    // Pasted into the SQL, the first value would match every row; bound, it is compared as one
    // value and finds none.
    for (const QVariant& id : {QVariant("1 OR 1=1"), QVariant("0; DELETE FROM DESTINATARI"), QVariant(999)}) {
        RubricaCard card;
        open(card, id);
        EXPECT_EQ(card.state().caption, "Contatto");
        EXPECT_TRUE(card.state().text[Nome].isEmpty());
    }
    EXPECT_EQ(contacts(), 2);
}

TEST_F(ContactCard, ModifyOfAVanishedContactKeepsWhatWasTypedAsANewOne) {
    RubricaCard card;
    // The table is empty, so ID 42 has no row to update and saving has to insert one.
    open(card, 42);
    card.state().text[Nome] = "Verdi";
    ASSERT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    EXPECT_EQ(contacts("COGNOMENOME = 'Verdi'"), 1);
}

TEST_F(ContactCard, HalfTypedDateIsReportedAndNothingWritten) {
    RubricaCard card;
    open(card);
    // The mask is complete but February has no day 31, so the text counts as a wrong date and not
    // as a missing one.
    card.state().birthday = "31/02/2000";
    EXPECT_EQ(card.conserva(), RubricaCard::SaveResult::InvalidBirthday);
    // The untouched mask means no date and passes the check, which leaves the half-filled
    // anniversary as the only error.
    card.state().birthday = common::kUntouchedDate;
    card.state().anniversary = "12/05/    ";
    EXPECT_EQ(card.conserva(), RubricaCard::SaveResult::InvalidAnniversary);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(contacts(), 0);
    card.state().anniversary = common::kUntouchedDate;
    // A refused save doesn't spoil the card: once corrected, the same object saves one row.
    EXPECT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    EXPECT_EQ(contacts(), 1);
}

TEST_F(ContactCard, RefusedValueIsReportedAndTheCardStaysOpen) {
    RubricaCard card;
    open(card);
    card.state().text[Nome] = QString(51, u'x'); // past the column's width
    EXPECT_EQ(card.conserva(), RubricaCard::SaveResult::Failed);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(contacts(), 0);
    card.state().text[Nome] = "Giusto";
    EXPECT_EQ(card.conserva(), RubricaCard::SaveResult::Saved);
    EXPECT_EQ(contacts(), 1);
}

TEST_F(ContactCard, CalendarFillsItsTargetBox) {
    RubricaCard card;
    open(card);
    // Until openCalendar() has named a target, a picked day is ignored and 0 is returned.
    EXPECT_EQ(card.pickDate(QDate(2020, 1, 2)), 0);
    EXPECT_EQ(card.state().birthday, common::kUntouchedDate);
    card.openCalendar(2);
    EXPECT_EQ(card.pickDate(QDate(2020, 1, 2)), 2);
    EXPECT_EQ(card.state().anniversary, "02/01/2020");
    EXPECT_EQ(card.pickDate(QDate(2021, 3, 4)), 2); // the target keeps its value
    EXPECT_EQ(card.state().anniversary, "04/03/2021");
}

TEST_F(ContactCard, MissingDatabaseReachesTheCaller) {
    module1().PATH_RUBRICA = dir.file("missing.mdb");
    RubricaCard card;
    // load() lets the JetError out, whereas conserva() turns a refused value into a message box
    // and Failed.
    EXPECT_THROW(open(card), jet::JetError);
}
