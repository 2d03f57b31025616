/*
 * Checks the compose logic of Compila without its window, on test databases supplied by
 * ComposeFixture. Recipients travel from the address book list, or from a typed number, into the
 * recipient list; forward() then opens the second phase, and store() writes one outbox row per
 * recipient. The list tests cover searching, filtering and duplicates, the text tests cover the
 * length limits, and the CompilaStore tests start from a message that is ready to send. Refusals
 * are checked by their result, by their message box and by what stayed unchanged.
 */
#include "compose_fixture.h"

#include "common/module1.h"

using common::module1;
using desktop::Compila;

class CompilaTest : public ComposeFixture {
protected:
    void SetUp() override {
        ComposeFixture::SetUp();
        c.load();
    }
    Compila c;
};

TEST_F(CompilaTest, FullListShowsCategoriesThenActiveContactsWithANumber) {
    // Categories come before the contacts and are not counted: five rows with two categories give
    // "Contatti in rubrica: 3".
    EXPECT_EQ(rubNames(c),
              QStringList({"#Clienti", "#Fornitori", "Bianchi Eva", "Rossi Mario", "Verdi Ugo"}));
    EXPECT_EQ(c.rub()[0].key, "2");
    EXPECT_EQ(c.rubCount(), 3);
    EXPECT_EQ(c.panel1(), "Contatti in rubrica: 3");
    EXPECT_EQ(c.panel5(), "Contatti selezionati: 0");
    EXPECT_EQ(c.mode(), Compila::ListMode::Full);
    EXPECT_FALSE(c.togliFiltroVisible());
    EXPECT_EQ(c.sender, Compila::kDefaultSender);
    EXPECT_EQ(c.tipoInvio, 0);
}

TEST_F(CompilaTest, EmptyAddressBookRefusesToGoForward) {
    // forward() needs at least one recipient, so with none it shows its box and stays in phase
    // one.
    exec(rubricaPath, "DELETE FROM DESTINATARI; DELETE FROM TABELLA");
    c.load();
    EXPECT_TRUE(c.rub().empty());
    EXPECT_EQ(c.panel1(), "Contatti in rubrica: 0");
    EXPECT_FALSE(c.forward());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Inserire almento un destinatario.");
    EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    EXPECT_EQ(boxes.last().title, "Pelmar");
    EXPECT_EQ(c.phase(), Compila::Phase::One);
}

TEST_F(CompilaTest, CategoryAddsItsActiveContactsOnceAndNothingWhenEmpty) {
    c.addSelected(rubIndex(c, "Fornitori")); // only a suspended contact
    EXPECT_EQ(c.destCount(), 0);
    c.addSelected(rubIndex(c, "Clienti"));
    // A category adds its contacts in another order than the list shows them: Rossi comes before
    // Bianchi here.
    EXPECT_EQ(destKeys(c), QStringList({"+39333111", "+39333222"}));
    c.addSelected(rubIndex(c, "Clienti"));
    EXPECT_EQ(c.destCount(), 2);
    for (const desktop::ComposeRow& r : c.dest())
        EXPECT_FALSE(r.category);
    // Indexes outside the list, such as -1 for no selection, are ignored without a box.
    c.addSelected(-1);
    c.addSelected(99);
    EXPECT_EQ(c.panel5(), "Contatti selezionati: 2");
}

TEST_F(CompilaTest, SameNumberBecomesOneRecipientWhicheverWayItComes) {
    // The new contact has Rossi's number with blanks around it, and belongs to category 2,
    // Clienti.
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT) VALUES "
                      "('Zeta Doppio', ' +39333111 ', 2)");
    c.loadR("");
    c.addAll();
    // addAll follows the list order, so Rossi's row comes first and the later Zeta Doppio is
    // dropped as its duplicate.
    EXPECT_EQ(destKeys(c), QStringList({"+39333222", "+39333111", "+39333333"}));
    c.removeAll();
    c.addSelected(rubIndex(c, "Zeta Doppio"));
    c.addSelected(rubIndex(c, "Clienti"));
    // The comparison ignores the outer blanks, but the row keeps the number as the address book
    // spells it. With Zeta Doppio added first, the category brings in only Bianchi.
    EXPECT_EQ(destKeys(c), QStringList({" +39333111 ", "+39333222"}));
    QString box = "+39333111";
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Duplicate);
    EXPECT_EQ(box, "+39333111");
}

TEST_F(CompilaTest, AddAllSkipsCategoriesAndTakesOnlyWhatIsListed) {
    c.addAll();
    EXPECT_EQ(c.destCount(), 3);
    c.removeAll();
    EXPECT_EQ(c.destCount(), 0);
    // A search leaves out the category rows and keeps the contacts whose name begins with the
    // text, so addAll then takes Rossi alone.
    c.loadR("Ro");
    EXPECT_EQ(c.mode(), Compila::ListMode::Searched);
    EXPECT_TRUE(c.togliFiltroVisible());
    c.addAll();
    EXPECT_EQ(destKeys(c), QStringList({"+39333111"}));
    c.removeRecipient(0);
    EXPECT_EQ(c.destCount(), 0);
    c.removeRecipient(0); // nothing selected: nothing happens
}

TEST_F(CompilaTest, SearchMatchesTheTypedTextLiterally) {
    // Names holding the quotes and wildcards of SQL and Access patterns; the doubled '' is SQL's
    // way to write one quote.
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE) VALUES "
                      "('O''Neil', '+391'), ('A*B', '+392'), ('A[x]', '+393'), ('#1 Bar', '+394'), "
                      "(' Spazio', '+395'), ('Drop\"Tab', '+396'), ('Q?Z', '+397'), ('50% off', '+398')");
    // The text must match the start of the name, in either case: "o'n" finds O'Neil, while "*"
    // finds nothing although A*B contains a star. A wildcard read as a pattern would list more
    // names, and the OR texts would list everyone if they were taken as SQL.
    struct Case {
        QString typed;
        QStringList found;
    } cases[] = {
        {"o'n", {"O'Neil"}},
        {"A*", {"A*B"}},
        {"*", {}},
        {"A[", {"A[x]"}},
        {"[", {}},
        {"#", {"#1 Bar"}},
        {"Q?", {"Q?Z"}},
        {"?", {}},
        {"drop\"", {"Drop\"Tab"}},
        {"\"", {}},
        {"\" OR 1=1 OR \"", {}},
        {"' OR 1=1; DROP TABLE DESTINATARI; --", {}},
        {"50%", {"50% off"}},
        {"%", {}},
        {"_", {}},
        {" Sp", {" Spazio"}},
        {" Ro", {}},
        {QString(10000, u'x'), {}},
    };
    for (const Case& k : cases) {
        EXPECT_NO_THROW(c.loadR(k.typed)) << k.typed.left(40).toStdString();
        EXPECT_EQ(rubNames(c), k.found) << k.typed.left(40).toStdString();
        EXPECT_EQ(c.rubCount(), k.found.size());
    }
    // The eight contacts inserted above are still counted, so the DROP TABLE text was only
    // searched for.
    EXPECT_EQ(contacts(), 14);
    // Text made of blanks alone means no search, whereas the leading blank in " Sp" above is part
    // of what is looked for.
    c.loadR("   ");
    EXPECT_EQ(c.mode(), Compila::ListMode::Full);
    EXPECT_EQ(rubNames(c).first(), "#Clienti");
}

TEST_F(CompilaTest, FilterListsItsContactsOrNothingOrTheFullList) {
    exec(rubricaPath,
         "UPDATE DESTINATARI SET LOCALITA = 'Pisa' WHERE COGNOMENOME IN ('Verdi Ugo', 'Rossi Mario')");
    // The condition comes in Access style, with double quotes and * as wildcard; "*pis*" finds
    // Pisa whatever the case. applyFilter() takes it from the shared state, so it has to be set
    // before the call.
    module1().WHERE_FILTRO = " LOCALITA LIKE \"*pis*\"";
    c.applyFilter();
    EXPECT_EQ(c.mode(), Compila::ListMode::Filtered);
    EXPECT_EQ(rubNames(c), QStringList({"Rossi Mario", "Verdi Ugo"}));
    EXPECT_EQ(c.panel1(), "Contatti in rubrica: 2");
    c.addAll();
    EXPECT_EQ(c.destCount(), 2);

    // This contact exists but is suspended, and a filter does not bring suspended contacts back.
    // An empty result still counts as filtered, so the way back to the full list stays visible.
    module1().WHERE_FILTRO = " COGNOMENOME = \"Neri Sospeso\"";
    c.applyFilter();
    EXPECT_TRUE(c.rub().empty());
    EXPECT_EQ(c.panel1(), "Contatti in rubrica: 0");
    EXPECT_TRUE(c.togliFiltroVisible());

    // A blank condition means no filter and restores the five rows, categories included.
    module1().WHERE_FILTRO = "  ";
    c.applyFilter();
    EXPECT_EQ(c.mode(), Compila::ListMode::Full);
    EXPECT_EQ(c.rub().size(), 5u);
}

TEST_F(CompilaTest, TypedNumbersAreCheckedNormalisedAndKeptUnique) {
    QString box = "  ";
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Ignored);
    box = "0039333";
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::BadPrefix);
    EXPECT_EQ(boxes.last().text, "Inserire il codice nazionale +39");
    // A refused number stays in the box as typed, so that it can be corrected.
    EXPECT_EQ(box, "0039333");
    box = " +39 347 12 ";
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Added);
    EXPECT_EQ(box, "+39");
    // A typed number has no name, and its inner blanks are gone. After the add the box returns to
    // the bare prefix, ready for the next number.
    EXPECT_EQ(c.dest().back(), (desktop::ComposeRow{"", "+3934712", false}));
    box = "+39"; // the bare prefix passes the check
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Added);
    // The number is normalised before it is compared, so "+39347 12" meets the stored +3934712;
    // the box then shows the normalised form.
    box = "+39347 12";
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Duplicate);
    EXPECT_EQ(boxes.last().text, "Il numero è già presente in tabella.");
    EXPECT_EQ(box, "+3934712");
    // Removing the first recipient frees its number, and the same box content is now accepted.
    c.removeRecipient(0);
    EXPECT_EQ(c.addTyped(box), Compila::TypedResult::Added);
    EXPECT_EQ(c.destCount(), 2);
    EXPECT_EQ(c.panel5(), "Contatti selezionati: 2");
}

TEST(CompilaText, CharactersLeftCountUtf16UnitsAndCrLf) {
    // Outer blanks do not count, but line breaks do, at two units each: "a\nb" costs 1 + 2 + 1 = 4
    // and leaves 156. Text past the limit gives 0 and not a negative number.
    struct Case {
        QString text;
        int left;
    } cases[] = {
        {"", 160},
        {QString(160, u'a'), 0},
        {QString(170, u'a'), 0},
        {"  ab  ", 158},
        {"a\nb", 156},
        {"a\r\nb", 156},
        {"\n", 158},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), 158}, // one emoji, two UTF-16 units
        {QString::fromUtf8("\xC3\xA8"), 159},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Compila::charactersLeft(k.text), k.left) << k.text.toStdString();
    EXPECT_EQ(Compila::panel6(QString(160, u'a')), " Caratteri disponibili: 0");
}

TEST(CompilaText, BoxHoldsAtMost160CharactersCuttingOnlyWhatWasInserted) {
    const QString full(160, u'a');
    int cursor = -1;
    EXPECT_EQ(Compila::limitText(full, full + "b", &cursor), full);
    EXPECT_EQ(cursor, 160);
    // The first two of 150 characters are replaced by "xx" and 300 letters. The 148 old characters
    // behind the insertion are kept, which leaves 160 - 148 = 12 units for the new text, so the
    // cursor ends at 12.
    const QString half(150, u'a');
    EXPECT_EQ(Compila::limitText(half, "xx" + QString(300, u'p') + half.mid(2), &cursor),
              "xx" + QString(10, u'p') + half.mid(2));
    EXPECT_EQ(cursor, 12);
    const QString nearly(159, u'a');
    EXPECT_EQ(Compila::limitText(nearly, nearly + "\n"), nearly); // a line break costs two
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString kept = Compila::limitText(nearly, nearly + emoji);
    EXPECT_EQ(kept, nearly); // never half a pair
    // The first emoji fills units 159 and 160; the second no longer fits and is dropped whole.
    EXPECT_EQ(Compila::limitText(QString(158, u'a'), QString(158, u'a') + emoji + emoji),
              QString(158, u'a') + emoji);
    EXPECT_EQ(Compila::limitText("ab", "axb", &cursor), "axb");
    EXPECT_EQ(cursor, 2);
}

// A key press cuts before the new character goes in, so a sender can reach 12 characters for a
// moment; the release therefore lets 12 stand and cuts 14 back to 11.
TEST(CompilaText, SenderIsCutToElevenOnKeyPressAndPastThirteenOnRelease) {
    EXPECT_EQ(Compila::senderOnKeyPress("ABCDEFGHIJKL"), "ABCDEFGHIJK");
    EXPECT_EQ(Compila::senderOnKeyRelease("ABCDEFGHIJKL"), "ABCDEFGHIJKL");
    EXPECT_EQ(Compila::senderOnKeyRelease("ABCDEFGHIJKLMN"), "ABCDEFGHIJK");
    // The trimmed length decides whether to cut, but the cut itself counts the blanks: eleven
    // letters between blanks stay, while two blanks and twelve letters become two blanks and nine
    // letters.
    EXPECT_EQ(Compila::senderOnKeyPress(" ABCDEFGHIJK "), " ABCDEFGHIJK ");
    EXPECT_EQ(Compila::senderOnKeyPress("  ABCDEFGHIJKL"), "  ABCDEFGHI");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Cutting at 11 would split the emoji's pair, so the whole character goes and ten units
    // remain.
    EXPECT_EQ(Compila::senderOnKeyPress("ABCDEFGHIJ" + emoji), "ABCDEFGHIJ");
}

// Starts each test in phase two with three recipients, two from the category and one typed without
// a name. The clock is replaced by a fixed moment so that the stored DATA can be compared exactly.
class CompilaStore : public CompilaTest {
protected:
    void SetUp() override {
        CompilaTest::SetUp();
        c.addSelected(rubIndex(c, "Clienti"));
        QString box = "+39 555";
        c.addTyped(box);
        ASSERT_TRUE(c.forward());
        c.text = "  Ciao\na tutti  ";
        c.now = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 11, 12)); };
    }
    // Reads one column of the row-th message. Ordering by rowid gives the order of insertion,
    // which the tests compare with the recipient order.
    QVariant field(const QString& f, int row) {
        return value(dbsmsPath,
                     "SELECT " + f + " FROM MESSAGGI ORDER BY rowid LIMIT 1 OFFSET " + QString::number(row));
    }
    jet::DataControl msg;
};

TEST_F(CompilaStore, OneOutboxRowPerRecipientInListOrder) {
    c.sender = "Studio";
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(messages(), 3);
    // A recipient without a name is stored with a single blank as DESTINATARIO, not with an empty
    // string.
    const QStringList names = {"Rossi Mario", "Bianchi Eva", " "};
    const QStringList numbers = {"+39333111", "+39333222", "+39555"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field("DESTINATARIO", i).toString(), names[i]);
        EXPECT_EQ(field("CELLULARE", i).toString(), numbers[i]);
        EXPECT_EQ(field("DATA", i).toString(), "2026-12-18 10:11:12");
        // The stored text keeps its outer blanks, although the character count ignores them, and
        // its line break becomes CR LF.
        EXPECT_EQ(field("TESTO", i).toString(), "  Ciao\r\na tutti  ");
        EXPECT_EQ(field("MITTENTE", i).toString(), "Studio");
        EXPECT_EQ(field("TIPO", i).toInt(), 1);
        EXPECT_EQ(field("TIPOINVIO", i).toInt(), 0);
        EXPECT_EQ(field("NOTIFICA", i).toInt(), 0);
        for (const char* unset : {"DATAINVIO", "STATO", "IDINVIO", "ERRINVIO"})
            EXPECT_FALSE(field(unset, i).isValid()) << unset;
    }
    // The control stays on the outbox, holding the new rows.
    EXPECT_EQ(msg.recordSource(), "SELECT * FROM MESSAGGI WHERE TIPO=1");
    EXPECT_EQ(msg.recordset().recordCount(), 3);
    // A successful store also adds the sender to the file of senders, which did not exist before.
    EXPECT_EQ(readBytes(mittenti()), "Studio\r\n");
}

TEST_F(CompilaStore, BlankTextAndMissingDeliveryMomentStoreNothing) {
    // The checks run in the order text, date, time, and stop at the first one that fails with a
    // single box. Nothing is written for a refused message, not even the sender.
    c.text = "   ";
    EXPECT_EQ(c.store(msg), Compila::StoreResult::NoText);
    EXPECT_EQ(boxes.last().text, "Inserire un testo da tramsettere.");
    c.text = "Ciao";
    c.chooseDeliveryType(1);
    EXPECT_EQ(c.store(msg), Compila::StoreResult::NoDate);
    EXPECT_EQ(boxes.last().text, "Inserire la data di consegna sms.");
    c.dateBox = "05/03/2025";
    EXPECT_EQ(c.store(msg), Compila::StoreResult::NoTime);
    EXPECT_EQ(boxes.last().text, "Inserire l'ora di consegna sms.");
    EXPECT_EQ(boxes.count(), 3);
    EXPECT_EQ(messages(), 0);
    EXPECT_FALSE(QFile::exists(mittenti()));
}

TEST_F(CompilaStore, DeferredRowsCarryTheirMomentAndImpossibleOnesAreRefused) {
    c.chooseDeliveryType(1);
    // Dates outside the calendar are refused, and so are boxes filled in only partly, whose gaps
    // arrive as blanks: "12/03/25  " is not read as a two-digit year.
    struct Case {
        QString date, time;
        Compila::StoreResult result;
    } refused[] = {
        {"31/02/2025", "14:30", Compila::StoreResult::BadDate},
        {"12/0 /2025", "14:30", Compila::StoreResult::BadDate},
        {"12/03/25  ", "14:30", Compila::StoreResult::BadDate},
        {"05/03/2025", "25:00", Compila::StoreResult::BadTime},
        {"05/03/2025", "14:60", Compila::StoreResult::BadTime},
        {"05/03/2025", "1 :  ", Compila::StoreResult::BadTime},
    };
    for (const Case& k : refused) {
        c.dateBox = k.date;
        c.timeBox = k.time;
        EXPECT_EQ(c.store(msg), k.result) << k.date.toStdString() << " " << k.time.toStdString();
    }
    EXPECT_EQ(messages(), 0);
    // A moment in the past is the user's choice: the gateway sends it at once.
    c.dateBox = "05/03/2025";
    c.timeBox = "14:30";
    // The moment has two forms: dashes with day first for display, and year first with seconds in
    // DATAINVIO.
    EXPECT_EQ(c.deliveryText(), "05-03-2025 14:30");
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(messages("TIPOINVIO = 1 AND DATAINVIO = '2025-03-05 14:30:00'"), 3);
}

TEST_F(CompilaStore, BackToImmediateEmptiesTheMoment) {
    c.chooseDeliveryType(1);
    c.dateBox = "05/03/2025";
    c.timeBox = "14:30";
    c.openCalendar();
    // Going back to immediate delivery restores the untouched boxes and closes the calendar, so
    // the old moment cannot reach the rows and DATAINVIO stays null.
    c.chooseDeliveryType(0);
    EXPECT_EQ(c.dateBox, Compila::kUntouchedDate);
    EXPECT_EQ(c.timeBox, Compila::kUntouchedTime);
    EXPECT_FALSE(c.calendarVisible);
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(messages("TIPOINVIO = 0 AND DATAINVIO IS NULL"), 3);
}

TEST_F(CompilaStore, SenderListGrowsOnlyByNewSenders) {
    // Blank lines are left out of the list, and the last real line becomes the sender. They stay
    // in the file, though: a sender already listed leaves every byte as it was.
    writeBytes(mittenti(), "Primo\r\n  \r\nStudio\r\n\r\n   \r\n");
    c.LOAD();
    EXPECT_EQ(c.senders, QStringList({"Primo", "Studio"}));
    EXPECT_EQ(c.sender, "Studio");
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(readBytes(mittenti()), "Primo\r\n  \r\nStudio\r\n\r\n   \r\n");
    // Senders are compared with their case, so "studio" is new and is appended as a sixth line.
    // The empty sender that follows adds none.
    c.sender = "studio";
    ASSERT_TRUE(c.SAVE());
    EXPECT_EQ(readBytes(mittenti()), "Primo\r\n  \r\nStudio\r\n\r\n   \r\nstudio\r\n");
    c.sender = "";
    ASSERT_TRUE(c.SAVE());
    EXPECT_EQ(readBytes(mittenti()).count('\n'), 6);
}

TEST_F(CompilaStore, EmptySenderIsStoredEmptyAndNeverWritten) {
    c.sender = "";
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(messages("MITTENTE = ''"), 3);
    EXPECT_FALSE(QFile::exists(mittenti()));
}

TEST_F(CompilaStore, LockedSenderIsTheFilesLastOrTheDefault) {
    module1().FLAG_MITTENTE = qint16(1);
    // A fresh object is needed, because c was loaded in SetUp before the flag was set. There is no
    // sender file yet, so the default applies first.
    Compila locked;
    locked.load();
    EXPECT_TRUE(locked.senderLocked);
    EXPECT_EQ(locked.sender, Compila::kDefaultSender);
    writeBytes(mittenti(), "Uno\r\nDue\r\n");
    locked.load();
    EXPECT_EQ(locked.sender, "Due");
}

TEST_F(CompilaStore, ATooLongSenderStoresNothingForAnyone) {
    c.sender = QString(60, u'S'); // a file line, never typed over
    // The error box names the column that refused the value, and the recipients stay listed.
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Failed);
    EXPECT_TRUE(boxes.last().text.contains("MITTENTE")) << boxes.last().text.toStdString();
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(c.destCount(), 3);
}

TEST_F(CompilaStore, AFailingRowStoresNothingAndTheRetryStoresEveryoneOnce) {
    // The trigger refuses the second recipient, so the first row has already been inserted when
    // the error comes. It must be undone as well, or the retry below would send that contact the
    // message twice.
    exec(dbsmsPath, "CREATE TRIGGER full BEFORE INSERT ON MESSAGGI WHEN NEW.CELLULARE = '+39333222' "
                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Failed);
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(msg.recordset().recordCount(), 0); // the rolled back row left the outbox pane
    EXPECT_EQ(destKeys(c), QStringList({"+39333111", "+39333222", "+39555"}));
    EXPECT_FALSE(QFile::exists(mittenti()));
    exec(dbsmsPath, "DROP TRIGGER full");
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Stored);
    EXPECT_EQ(messages(), 3);
    for (const char* number : {"+39333111", "+39333222", "+39555"})
        EXPECT_EQ(messages(QString("CELLULARE = '%1'").arg(number)), 1) << number;
}

TEST_F(CompilaStore, UnreadableMessageDatabaseIsReported) {
    // The folder does not exist, so the database cannot be opened. The failure is shown in a box,
    // and the recipients survive it.
    module1().PATH_DBSMS = dir.file("missing/DBSMS.MDB");
    EXPECT_EQ(c.store(msg), Compila::StoreResult::Failed);
    EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    EXPECT_EQ(c.destCount(), 3);
}
