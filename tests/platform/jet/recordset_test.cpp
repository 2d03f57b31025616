#include "jet_fixture.h"
#include "platform/jet/jet_value.h"

#include <QDateTime>

#include <functional>

using namespace jet;

namespace {

// Messages: (folder, moment, recipient).
void addMessage(DataControl& dc, int tipo, const QDateTime& when, const QString& who) {
    // The fields are collected in a buffer opened by addNew, and the row exists only once update
    // has run. STATO is left unset, so it starts as null, which later tests rely on.
    Recordset& rs = dc.recordset();
    rs.addNew();
    rs.setField("TIPO", tipo);
    rs.setField("DATA", when);
    rs.setField("DESTINATARIO", who);
    rs.setField("NOTIFICA", 0);
    rs.update();
}

} // namespace

class RecordsetTest : public JetFixture {
protected:
    // Three rows have TIPO 1 and one has TIPO 2, so those conditions find 3 and 1 rows. Among the
    // first three Anna is the oldest and Carla the newest; Dario is older than all of them. The
    // control is local, so each test opens the file through its own.
    void SetUp() override {
        path = dbsms();
        DataControl dc;
        bind(dc, path, "MESSAGGI");
        addMessage(dc, 1, QDateTime(QDate(2025, 12, 31), QTime(23, 59)), "Anna");
        addMessage(dc, 1, QDateTime(QDate(2026, 1, 1), QTime(0, 1)), "Bruno");
        addMessage(dc, 1, QDateTime(QDate(2026, 1, 10), QTime(9, 0)), "Carla");
        addMessage(dc, 2, QDateTime(QDate(2024, 5, 5), QTime(5, 5)), "Dario");
    }
    QString path;
};

TEST_F(RecordsetTest, EmptySetStandsAtBothEndsAndRefusesMoves) {
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=3 ORDER BY DATA DESC");
    Recordset& rs = dc.recordset();
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
    // Each move is tried on its own, and the error number is checked too, so that a failure for
    // some other reason does not pass.
    for (auto move :
         {&Recordset::moveFirst, &Recordset::moveLast, &Recordset::moveNext, &Recordset::movePrevious}) {
        try {
            (rs.*move)();
            ADD_FAILURE() << "a move on an empty set succeeded";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), errNoCurrentRecord);
        }
    }
    EXPECT_THROW(rs.field("DATA"), JetError);
    EXPECT_THROW(rs.edit(), JetError);
    EXPECT_THROW(rs.deleteRecord(), JetError);
}

TEST_F(RecordsetTest, RefreshStandsOnTheFirstRowAndTheWalkEndsAtEof) {
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    Recordset& rs = dc.recordset();
    EXPECT_FALSE(rs.eof());
    EXPECT_FALSE(rs.bof());
    // Newest first across a change of year: the stored date form orders as time.
    EXPECT_EQ(column(rs, "DESTINATARIO"), (QStringList{"Carla", "Bruno", "Anna"}));
    EXPECT_TRUE(rs.eof());
    // The walk in column has already left the set at its end. Stepping onto the end is allowed
    // once, and a further step from there is an error.
    EXPECT_THROW(rs.moveNext(), JetError);
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.field("DESTINATARIO").toString(), "Anna");
    // From the third row the steps go to the second, to the first and then before the first. Only
    // that last place is bof, and the mirror of the rule at the end applies: one more step back
    // throws.
    rs.movePrevious();
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_THROW(rs.movePrevious(), JetError);
}

TEST_F(RecordsetTest, NamesMatchWithoutRegardToCase) {
    DataControl dc;
    bind(dc, path, "select * from messaggi where tipo=2");
    Recordset& rs = dc.recordset();
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("destinatario").toString(), "Dario");
    EXPECT_EQ(rs.fields("Tipo").value().toInt(), 2);
    // Both spellings must give the same position, so an index looked up once serves whatever
    // spelling the caller used.
    EXPECT_EQ(rs.fieldIndex("TIPO"), rs.fieldIndex("tipo"));
    try {
        rs.field("NOPE");
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errItemNotFound);
        EXPECT_TRUE(e.text().contains("NOPE"));
    }
    // Text compares without regard to case, as in Jet.
    bind(dc, path, R"(SELECT * FROM MESSAGGI WHERE DESTINATARIO = "dario")");
    EXPECT_EQ(dc.recordset().recordCount(), 1);
}

// The send loop: every outbox row is edited into the sent folder while the
// walk goes on; the rows stay in the open set until the next Refresh.
TEST_F(RecordsetTest, RowsEditedOutOfTheConditionStayUntilTheNextRefresh) {
    DataControl msg;
    bind(msg, path, "SELECT * FROM MESSAGGI WHERE TIPO=1 ");
    Recordset& rs = msg.recordset();
    int walked = 0;
    while (!rs.eof()) {
        rs.edit();
        rs.setField("ERRINVIO", 0);
        rs.setField("TIPO", 2);
        rs.setField("STATO", "Inviato");
        rs.update();
        // The row no longer meets TIPO=1 here, yet it is still the current row and can be read.
        EXPECT_EQ(rs.field("TIPO").toInt(), 2); // the current row reads the stored change
        rs.moveNext();
        ++walked;
    }
    // If a row left the set as soon as its TIPO changed, the following moveNext could skip a
    // neighbour and the walk would count fewer than three.
    EXPECT_EQ(walked, 3);
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 3);
    msg.refresh();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);

    DataControl sent;
    bind(sent, path, "SELECT * FROM MESSAGGI WHERE TIPO=2 ORDER BY DATA DESC");
    // Newest first gives Carla, Bruno and Anna, who were just edited, then Dario from 2024. His
    // STATO was not written, so its null turns into an empty string.
    EXPECT_EQ(column(sent.recordset(), "STATO"), (QStringList{"Inviato", "Inviato", "Inviato", ""}));
}

TEST_F(RecordsetTest, AddNewAppendsWithACounterKeyAndKeepsTheCurrentRow) {
    const QString book = rubrica();
    DataControl dc;
    bind(dc, book, "SELECT * FROM TABELLA WHERE TIPO=1 order by descrizione");
    Recordset& rs = dc.recordset();
    // No row has been added to this table yet, so the appends below start from an empty set
    // standing at its end.
    EXPECT_TRUE(rs.eof());
    rs.addNew();
    rs.fields("DESCRIZIONE") = QVariant("Zeta");
    rs.setField("tipo", 1);
    EXPECT_EQ(rs.field("DESCRIZIONE").toString(), "Zeta"); // the buffer reads back
    rs.update();
    EXPECT_TRUE(rs.eof()); // a set at its end stays there
    EXPECT_EQ(rs.recordCount(), 1);
    rs.moveFirst();
    const qint64 first = rs.field("id").toLongLong();
    EXPECT_GT(first, 0);
    rs.addNew();
    rs.setField("DESCRIZIONE", "Alfa");
    rs.setField("TIPO", 1);
    rs.update();
    // The appended row does not become current. Code that needs its counter must move to it first,
    // as moveLast does below.
    EXPECT_EQ(rs.field("DESCRIZIONE").toString(), "Zeta"); // still the row current before AddNew
    rs.moveLast();
    EXPECT_EQ(rs.field("DESCRIZIONE").toString(), "Alfa"); // appended at the end until Refresh
    EXPECT_GT(rs.field("ID").toLongLong(), first);
    dc.refresh();
    // Until the refresh the order was Zeta, Alfa, by time of adding; only the new query applies
    // the sort by descrizione.
    EXPECT_EQ(column(rs, "DESCRIZIONE"), (QStringList{"Alfa", "Zeta"}));

    // The counter is never written and never reused.
    rs.moveFirst();
    rs.edit();
    EXPECT_THROW(rs.setField("ID", 99), JetError);
    // The refused write leaves the edit open, so it is closed before the row is deleted.
    rs.cancelUpdate();
    // After the sort the first row is Alfa, which holds the highest counter. With Zeta at 1 and
    // Alfa at 2, deleting Alfa and taking the highest remaining key plus one would give 2 again;
    // the new row has to get more than 2.
    const qint64 last = rs.field("ID").toLongLong();
    rs.deleteRecord();
    rs.addNew();
    rs.setField("DESCRIZIONE", "Beta");
    rs.update();
    rs.moveLast();
    EXPECT_GT(rs.field("ID").toLongLong(), last);
}

TEST_F(RecordsetTest, EditUpdateAndCancelFollowTheEngine) {
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    Recordset& rs = dc.recordset();
    EXPECT_THROW(rs.update(), JetError);
    EXPECT_THROW(rs.setField("STATO", "x"), JetError); // no Edit yet
    // Only now do writes have a buffer to go to. cancelUpdate drops it, so the stored value shows
    // again.
    rs.edit();
    rs.setField("STATO", "changed");
    rs.cancelUpdate();
    EXPECT_EQ(rs.field("STATO").toString(), "");
    rs.edit();
    rs.setField("STATO", "lost");
    rs.moveNext(); // moving abandons the edit
    rs.movePrevious();
    // isNull is stricter than comparing with an empty string, since a null also reads as "". It
    // shows that the abandoned edit stored nothing at all.
    EXPECT_TRUE(isNull(rs.field("STATO")));
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    try {
        rs.update();
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errUpdateWithoutEdit);
    }
}

// Delete in a walk (the data reset, emptying a folder): the deleted row reads
// as deleted, MoveNext goes on, and the count drops.
TEST_F(RecordsetTest, DeleteLeavesNoCurrentRowAndTheWalkGoesOn) {
    DataControl dc;
    bind(dc, path, "select * from messaggi where tipo=1");
    Recordset& rs = dc.recordset();
    // Taking out the middle row first leaves a gap between two live rows, which the later walk has
    // to cross.
    rs.moveNext(); // delete the middle one first
    rs.deleteRecord();
    try {
        rs.field("TIPO");
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errRecordDeleted);
    }
    // The deleted row is still the current position, but a second delete there is refused rather
    // than passed on to a neighbour.
    EXPECT_THROW(rs.deleteRecord(), JetError);
    EXPECT_EQ(rs.recordCount(), 2);
    rs.moveFirst();
    int deleted = 0;
    // Of the three places in the set only two hold live rows. Had moveNext stopped on the gap,
    // deleteRecord would have thrown as it did above, so a count of 2 shows that the gap was
    // passed over.
    while (!rs.eof()) {
        rs.deleteRecord();
        ++deleted;
        rs.moveNext();
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    dc.refresh();
    // Both ends at once is the mark of an empty set; eof alone could also mean a finished walk.
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    bind(dc, path, "MESSAGGI");
    EXPECT_EQ(rs.recordCount(), 1); // the sent row stays
}

TEST_F(RecordsetTest, ARowDeletedThroughAnotherControlReadsAsDeleted) {
    DataControl a, b;
    bind(a, path, "SELECT * FROM MESSAGGI WHERE TIPO=2");
    bind(b, path, "SELECT * FROM MESSAGGI WHERE TIPO=2");
    // Both controls stand on Dario, the one row with TIPO 2. The first is not refreshed, so its
    // set still lists him and the loss shows up only when the row is read.
    b.recordset().deleteRecord();
    try {
        a.recordset().field("DESTINATARIO");
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errRecordDeleted);
    }
    EXPECT_THROW(a.recordset().edit(), JetError); // nor edited
}

TEST_F(RecordsetTest, NullReadsAndWritesAsNull) {
    DataControl setup;
    bind(setup, path, "select * from SETUP");
    Recordset& rs = setup.recordset();
    EXPECT_TRUE(rs.eof()); // an empty SETUP
    // FIRMA is left out on purpose: a field that was not set must be stored as null, not as empty
    // text.
    rs.addNew();
    rs.setField("MITTENTE", 1);
    rs.setField("RICERCA", true);
    rs.setField("ATTIVA", 0);
    rs.update();
    setup.refresh();
    EXPECT_TRUE(rs.field("FIRMA").isNull() || isNull(rs.field("FIRMA")));
    EXPECT_TRUE(isNull(rs.field("FIRMA")));
    // A number written to a yes/no field reads back as a bool: 1 gives true and 0 gives false.
    EXPECT_EQ(rs.field("MITTENTE"), QVariant(true));
    EXPECT_EQ(rs.field("RICERCA"), QVariant(true));
    EXPECT_EQ(rs.field("ATTIVA"), QVariant(false));
    rs.edit();
    rs.setField("FIRMA", "Studio Rossi");
    rs.update();
    EXPECT_EQ(rs.field("firma").toString(), "Studio Rossi");
    rs.edit();
    // An invalid QVariant stands for null and clears the text stored just before.
    rs.setField("FIRMA", QVariant());
    rs.update();
    EXPECT_TRUE(isNull(rs.field("FIRMA")));
}

TEST_F(RecordsetTest, DatesKeepJetMeaningInStorageAndQueries) {
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=2");
    Recordset& rs = dc.recordset();
    rs.edit();
    // The compose window writes the deferred moment as "dd-mm-yyyy hh:mm" text.
    rs.setField("DATAINVIO", "25-12-2026 14:30");
    rs.update();
    // The text is parsed when it is written, so the field reads back as a real moment with the day
    // first: 25 December 2026 at 14:30.
    EXPECT_EQ(rs.field("DATAINVIO").toDateTime(), QDateTime(QDate(2026, 12, 25), QTime(14, 30)));
    rs.edit();
    // The first text has the right form but names a day that does not exist, and the second is no
    // date at all. Both are refused in setField, before anything reaches the file.
    EXPECT_THROW(rs.setField("DATAINVIO", "31-02-2026 10:00"), JetError);
    EXPECT_THROW(rs.setField("DATAINVIO", "domani"), JetError);
    rs.cancelUpdate();

    const QString book = rubrica();
    DataControl people;
    bind(people, book, "DESTINATARI");
    // The dates surround the year 1990: the day before it, its first day, a day inside it and the
    // day after its end. A limit that is off by one day would change the result.
    const QDate births[] = {QDate(1989, 12, 31), QDate(1990, 1, 1), QDate(1990, 6, 15), QDate(1991, 1, 1)};
    for (const QDate& d : births) {
        people.recordset().addNew();
        people.recordset().setField("COGNOMENOME", d.toString("yyyy-MM-dd"));
        people.recordset().setField("DTNASCITA", d);
        people.recordset().update();
    }
    bind(people, book,
         "SELECT * FROM DESTINATARI WHERE DTNASCITA>=" + dateLiteral(QDate(1990, 1, 1)) +
             " AND DTNASCITA<=" + dateLiteral(QDate(1990, 12, 31)) + " ORDER BY DTNASCITA DESC");
    // Of the four births, 1989-12-31 and 1991-01-01 fall outside. 1990-01-01 equals the lower
    // limit and must be found, so the comparison includes its ends.
    EXPECT_EQ(column(people.recordset(), "COGNOMENOME"), (QStringList{"1990-06-15", "1990-01-01"}));
    // A bound date compares the same way.
    bind(people, book, "SELECT * FROM DESTINATARI WHERE DTNASCITA < ?", {QDate(1990, 1, 1)});
    EXPECT_EQ(column(people.recordset(), "COGNOMENOME"), QStringList{"1989-12-31"});
}

TEST_F(RecordsetTest, YesNoFieldsCompareWithTrue) {
    const QString book = rubrica();
    DataControl dc;
    bind(dc, book, "DESTINATARI");
    // The true, 5 and -1 rows must match TRUE, and the 0 and false rows must not, which gives 3. A
    // nonzero value therefore has to be normalised when written, or 5 and -1 would not both equal
    // TRUE.
    for (const QVariant& v : {QVariant(true), QVariant(5), QVariant(-1), QVariant(0), QVariant(false)}) {
        dc.recordset().addNew();
        dc.recordset().setField("COGNOMENOME", v.toString());
        dc.recordset().setField("BAMBINI", v);
        dc.recordset().update();
    }
    bind(dc, book, "SELECT * FROM DESTINATARI WHERE  BAMBINI = TRUE");
    EXPECT_EQ(dc.recordset().recordCount(), 3);
    bind(dc, book, "SELECT * FROM DESTINATARI WHERE  SOSPESO=0 ORDER BY COGNOMENOME ");
    // SOSPESO was not set on these rows, yet all five match 0. It starts as false and not as null,
    // which would have matched nothing.
    EXPECT_EQ(dc.recordset().recordCount(), 5);
    EXPECT_EQ(dc.recordset().field("SOSPESO"), QVariant(false));
}

// Another program writing the file stores Jet's -1 for true; it must read,
// select and update like the 1 this one writes.
TEST_F(RecordsetTest, MinusOneInAYesNoFieldIsTrueEverywhere) {
    const QString book = rubrica();
    exec(book, "INSERT INTO DESTINATARI (COGNOMENOME, BAMBINI, SOSPESO) VALUES "
               "('minus', -1, -1), ('one', 1, 0), ('zero', 0, 0)");
    DataControl dc;
    bind(dc, book, "SELECT * FROM DESTINATARI ORDER BY COGNOMENOME");
    EXPECT_EQ(dc.recordset().field("BAMBINI"), QVariant(true));
    EXPECT_TRUE(isTrue(dc.recordset().field("SOSPESO")));

    struct Case {
        const char* where;
        QStringList names;
    };
    const Case cases[] = {
        {"BAMBINI = TRUE", {"minus", "one"}}, {"TRUE = BAMBINI", {"minus", "one"}},
        {"BAMBINI <> TRUE", {"zero"}},        {"BAMBINI = FALSE", {"zero"}},
        {"SOSPESO = FALSE", {"one", "zero"}}, {"BAMBINI = TRUE AND SOSPESO = TRUE", {"minus"}},
    };
    for (const Case& c : cases) {
        bind(dc, book,
             QStringLiteral("SELECT * FROM DESTINATARI WHERE %1 ORDER BY COGNOMENOME").arg(c.where));
        EXPECT_EQ(column(dc.recordset(), "COGNOMENOME"), c.names) << c.where;
    }
    EXPECT_EQ(dc.execute("UPDATE DESTINATARI SET SOSPESO = TRUE WHERE BAMBINI = TRUE"), 2);
    bind(dc, book, "SELECT * FROM DESTINATARI WHERE SOSPESO = TRUE ORDER BY COGNOMENOME");
    EXPECT_EQ(column(dc.recordset(), "COGNOMENOME"), (QStringList{"minus", "one"}));
}

TEST(JetValue, IsTrueOfEveryNonZeroNumber) {
    struct Case {
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {QVariant(-1), true},
        {QVariant(qint64(-1)), true},
        {QVariant(-1.0), true},
        {QVariant(1), true},
        {QVariant(5), true},
        {QVariant(true), true},
        {QVariant(QStringLiteral("-1")), true},
        {QVariant(0), false},
        {QVariant(false), false},
        {QVariant(), false},
        {QVariant(QStringLiteral("no")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTrue(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_F(RecordsetTest, ParametersAreBoundNeverPasted) {
    const QString book = rubrica();
    DataControl dc;
    bind(dc, book, "DESTINATARI");
    dc.recordset().addNew();
    dc.recordset().setField("COGNOMENOME", "Verdi");
    dc.recordset().update();
    dc.recordset().moveLast();
    const qint64 id = dc.recordset().field("ID").toLongLong();
    bind(dc, book, "SELECT * FROM DESTINATARI WHERE ID = ?", {id});
    EXPECT_EQ(dc.recordset().field("COGNOMENOME").toString(), "Verdi");
    // Pasted into the statement, the quote would end the text and the OR part would match every
    // row. Bound, the whole string is just a name that nobody has, so the count is 0.
    bind(dc, book, "SELECT * FROM DESTINATARI WHERE COGNOMENOME = ?", {"x' OR '1'='1"});
    EXPECT_EQ(dc.recordset().recordCount(), 0);
    // A new source does not take over the value from the bind before it, so the placeholder has
    // nothing to stand for.
    dc.setRecordSource("SELECT * FROM DESTINATARI WHERE ID = ?");
    try {
        dc.refresh(); // no value given
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errUnknownColumn);
    }
    EXPECT_TRUE(dc.recordset().eof());
}

TEST_F(RecordsetTest, WritesAreCheckedAgainstTheFieldType) {
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=2");
    Recordset& rs = dc.recordset();
    rs.edit();
    try {
        // The field holds 50 characters: 51 are refused and not cut short, while exactly 50 are
        // accepted below.
        rs.setField("CELLULARE", QString(51, u'3'));
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errFieldTooSmall);
    }
    rs.setField("CELLULARE", QString(50, u'3'));
    try {
        rs.setField("TIPO", "due");
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errConversion);
    }
    // Blanks around a number are ignored, so " 3 " is stored as 3, while a word such as "due" has
    // no number to give. The edit survived both refusals, and this update stores the valid values
    // together.
    rs.setField("NOTIFICA", " 3 ");
    rs.update();
    EXPECT_EQ(rs.field("NOTIFICA").toInt(), 3);
}

TEST_F(RecordsetTest, ExecuteEmptiesAFolderInOneStatement) {
    DataControl dc;
    bind(dc, path, "select * from messaggi where tipo=1");
    // The result is the number of rows changed, here the three with TIPO 1.
    EXPECT_EQ(dc.execute("DELETE FROM MESSAGGI WHERE TIPO=?", {1}), 3);
    EXPECT_THROW(dc.recordset().field("TIPO"), JetError); // the open set's rows are gone
    // Only Dario is left, and his date in 2024 lies before the limit, hence 1. The literal names
    // the same day whether the month or the day is read first.
    EXPECT_EQ(dc.execute(R"(UPDATE MESSAGGI SET STATO = "Inviato" WHERE DATA < #01/01/2025#)"), 1);
    // execute takes a single statement that changes rows. A query, a second statement after a
    // semicolon and a change of the schema are all refused.
    for (const char* bad :
         {"SELECT * FROM MESSAGGI", "DELETE FROM MESSAGGI; DROP TABLE SETUP", "DROP TABLE SETUP"})
        EXPECT_THROW(dc.execute(QString::fromUtf8(bad)), JetError) << bad;
    EXPECT_THROW(dc.execute("DELETE FROM MESSAGGI WHERE TIPO=?"), JetError); // no value bound
    bind(dc, path, "MESSAGGI");
    // Dario is still there, so the refused text with two statements did not run its first half
    // either. Binding SETUP next shows that the table was not dropped.
    EXPECT_EQ(dc.recordset().recordCount(), 1);
    bind(dc, path, "SETUP");
    EXPECT_TRUE(dc.recordset().eof());
}

// A refresh of an unchanged query over unchanged data goes back to the first
// row; any change between two refreshes, whoever made it, shows in the second.
TEST_F(RecordsetTest, RefreshSeesEveryChangeSinceTheLastOne) {
    const char* const source = "SELECT * FROM MESSAGGI WHERE TIPO=1 AND DESTINATARIO<>? ORDER BY DATA DESC";
    QVariantList params;
    // Each entry makes one change between two refreshes of the same control. The first changes
    // nothing and guards the case where the rows could be kept.
    const std::pair<const char*, std::function<void(DataControl&)>> changes[] = {
        {"nothing", [](DataControl&) {}},
        {"another connection",
         [&](DataControl&) { exec(path, "DELETE FROM MESSAGGI WHERE DESTINATARIO='Anna'"); }},
        {"the control's own execute",
         [](DataControl& dc) { dc.execute("DELETE FROM MESSAGGI WHERE DESTINATARIO='Anna'"); }},
        {"the record set itself",
         [](DataControl& dc) {
             // Newest first puts Anna last, so this removes the same row as the two deletes above.
             dc.recordset().moveLast();
             dc.recordset().deleteRecord();
         }},
        {"the parameter", [&](DataControl& dc) {
             // The shared list is changed along with the control's own parameters, because the
             // fresh control below is bound from that list. The result goes from Carla, Bruno,
             // Anna to Carla, Anna.
             params = {QStringLiteral("Bruno")};
             dc.setParameters(params);
         }}};
    for (const auto& [what, change] : changes) {
        // Reset for each round, since the last change alters the list.
        params = {QStringLiteral("x")};
        DataControl dc;
        bind(dc, path, source, params);
        Recordset& rs = dc.recordset();
        const QStringList before = column(rs, "DESTINATARIO");
        change(dc);
        DataControl fresh; // what a control that never read the file finds now
        bind(fresh, path, source, params);
        const QStringList expected = column(fresh.recordset(), "DESTINATARIO");
        dc.refresh();
        // Checked before column walks the set again. The earlier walk left it at eof, so position
        // 0 can only come from the refresh.
        EXPECT_EQ(rs.absolutePosition(), 0) << what;
        EXPECT_EQ(column(rs, "DESTINATARIO"), expected) << what;
        if (QLatin1String(what) != QLatin1String("nothing")) {
            EXPECT_NE(expected, before) << what;
        }
        // Every change above took Anna away at most: she comes back for the next.
        exec(path, "DELETE FROM MESSAGGI WHERE DESTINATARIO='Anna'");
        DataControl all;
        bind(all, path, "MESSAGGI");
        addMessage(all, 1, QDateTime(QDate(2025, 12, 31), QTime(23, 59)), "Anna");
    }
    // A file gone since the last refresh is reported, not read from memory.
    DataControl dc;
    bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=1");
    QFile::remove(path);
    EXPECT_THROW(dc.refresh(), JetError);
}
