/*
 * Checks the condition text built from a recipient filter's choices, and what confirming the
 * filter does with it. The FilterCondition tests compare text alone and need no database. The
 * RecipientFilterCheck tests fill a fresh contacts file, confirm a set of choices, read the
 * condition from the shared WHERE_FILTRO and run it as a query to see which names it selects. The
 * count of message boxes tells a confirmed filter from one that matched nobody.
 */
#include "address_book/filtro.h"

#include "address_book_fixture.h"
#include "common/lookup_list.h"
#include "common/masked_date.h"

using namespace address_book;
using common::module1;

// Each clause starts with a blank, and the clauses come in a fixed order whatever was filled in. A
// list choice is an index into its items, where 0 is the "Tutte" entry; index 1 here is
// "Avvocato", whose number 7 goes into the clause.
TEST(FilterCondition, ClausesInTheirOrderAndForm) {
    FilterState none;
    EXPECT_EQ(buildCondition(none), "");

    FilterState s;
    s.professions = {common::kItemTutte, common::lookupItemText(7, "Avvocato")};
    s.sectors = {common::kItemTutte, common::lookupItemText(12345, "Sport")};
    s.profession = 1;
    EXPECT_EQ(buildCondition(s), " ID_PRO1 = 7");
    s.town = "Milano";
    EXPECT_EQ(buildCondition(s), " ID_PRO1 = 7 AND LOCALITA LIKE \"*Milano*\"");

    FilterState all;
    all.professions = s.professions;
    all.sectors = s.sectors;
    all.profession = 1;
    all.town = " Roma";
    // A quote inside the text is doubled, so that it does not end the literal: m"i becomes m""i.
    all.province = "m\"i";
    // Typed as day/month/year, written as month/day/year: 2 March 1970 becomes #03/02/1970#.
    all.birthFrom = "02/03/1970";
    all.birthTo = "04/05/1980";
    all.sex = 0;
    all.maritalState = 3;
    all.anniversaryFrom = "01/05/1990";
    all.anniversaryTo = "31/05/1990";
    // An index, not a size: 0 stands for "1", so 1 gives COMPFAM = 2.
    all.familySize = 1;
    all.children = true;
    all.sector = 1;
    EXPECT_EQ(buildCondition(all),
              " ID_PRO1 = 7 AND LOCALITA LIKE \"* Roma*\" AND PROVINCIA LIKE \"*m\"\"i*\""
              " AND DTNASCITA >= #03/02/1970# AND DTNASCITA <= #05/04/1980# AND SESSO = 0 AND ID_STATO = 3"
              " AND ANNIVERSARIO >= #05/01/1990# AND ANNIVERSARIO <= #05/31/1990# AND COMPFAM = 2"
              " AND BAMBINI = TRUE AND ID_INT = 12345");
}

// Blank text, the first family size, a day that does not exist and a half-filled date add no
// clause and raise no error.
TEST(FilterCondition, ChoicesThatCountAsNone) {
    FilterState s;
    s.town = "   ";
    s.familySize = 0; // "1"
    s.birthFrom = "31/02/2000";
    s.birthTo = "12/05/    ";
    EXPECT_EQ(buildCondition(s), "");
    s.birthTo = "12/05/2001"; // only the "to" date
    EXPECT_EQ(buildCondition(s), " DTNASCITA <= #05/12/2001#");
    // For sex 0 is a real choice, unlike index 0 of the lists; no choice is -1.
    FilterState sex;
    sex.sex = 0;
    sex.children = true;
    EXPECT_EQ(buildCondition(sex), " SESSO = 0 AND BAMBINI = TRUE");
}

class RecipientFilterCheck : public AddressBookFixture {
protected:
    // The base set-up comes first: it makes the files and sets rubricaPath, which the inserts
    // need.
    void SetUp() override {
        AddressBookFixture::SetUp();
        exec(rubricaPath,
             "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES (7, 'Avvocato', 2), (9, 'Sport', 3)");
        // Several rows come in pairs that differ only where a pattern character stands: "a*b" and
        // "aXXb", "x[1]y" and "x1y", "n#1" and "n51", "what?" and "whats". If the character worked
        // as a wildcard, the second of the pair would be found too. J is the one suspended
        // contact.
        exec(rubricaPath,
             R"(INSERT INTO DESTINATARI (COGNOMENOME, LOCALITA, PROVINCIA, SOSPESO, ID_PRO1) VALUES
            ('A', 'Milano', 'MI', 0, 7), ('B', 'Roma', 'RM', 0, 0), ('C', 'a*b', 'X', 0, 0),
            ('D', 'aXXb', 'X', 0, 0), ('E', 'O"Hara', 'X', 0, 0), ('F', 'x[1]y', 'X', 0, 0),
            ('G', 'x1y', 'X', 0, 0), ('H', 'n#1', 'X', 0, 0), ('I', 'n51', 'X', 0, 0),
            ('J', 'Sesto San Giovanni', 'MI', 1, 0), ('K', 'what?', 'X', 0, 0), ('L', 'whats', 'X', 0, 0),
            ('M', 'x'' OR ''1''=''1', 'X', 0, 0))");
    }
    // The choices replace the whole state, so the lists just loaded are put back for the indices
    // to point into. WHERE_FILTRO is emptied first, so what is returned comes from this
    // confirmation.
    QString confirm(const FilterState& choices) {
        RecipientFilter filter;
        filter.load();
        const QStringList prof = filter.state().professions, sect = filter.state().sectors;
        filter.state() = choices;
        filter.state().professions = prof;
        filter.state().sectors = sect;
        module1().WHERE_FILTRO.clear();
        filter.conferma();
        return module1().WHERE_FILTRO;
    }
    // The names the compose window would list for the condition.
    QStringList composeNames(const QString& condition) {
        // The condition brings its own leading blank and must not be empty, or WHERE would be
        // followed directly by AND.
        jet::DataControl dc;
        bind(dc, rubricaPath,
             "SELECT * FROM DESTINATARI WHERE" + condition + " AND SOSPESO = FALSE ORDER BY COGNOMENOME");
        return column(dc.recordset(), "COGNOMENOME");
    }
    forms::ScriptedBoxes boxes;
};

// Rows of TIPO 2 fill the professions and those of TIPO 3 the sectors, each after the "Tutte"
// item.
TEST_F(RecipientFilterCheck, ListsLoadWithTutteChosen) {
    RecipientFilter filter;
    filter.load();
    EXPECT_EQ(filter.state().professions, (QStringList{common::kItemTutte, "7     - Avvocato"}));
    EXPECT_EQ(filter.state().sectors, (QStringList{common::kItemTutte, "9     - Sport"}));
    EXPECT_EQ(filter.state().profession, 0);
    EXPECT_EQ(filter.state().sex, -1);
}

// In a Jet pattern *, ?, # and [ are special; typed by the user they must stand for themselves. A
// "*" left as it is would list every contact with a town that is not suspended, not only C.
// "milano" finding "Milano" shows that case is ignored.
TEST_F(RecipientFilterCheck, TypedTextMatchesOnlyItself) {
    struct Case {
        const char* typed;
        QStringList names;
    };
    const Case cases[] = {
        {"milano", {"A"}}, {"*", {"C"}},   {"a*b", {"C"}},     {"?", {"K"}},
        {"what?", {"K"}},  {"[1]", {"F"}}, {"[", {"F"}},       {"#", {"H"}},
        {"]", {"F"}},      {"\"", {"E"}},  {"O\"Hara", {"E"}}, {"' OR '1'='1", {"M"}},
    };
    for (const Case& c : cases) {
        FilterState s;
        s.town = c.typed;
        const QString condition = confirm(s);
        EXPECT_FALSE(condition.isEmpty()) << c.typed;
        EXPECT_EQ(composeNames(condition), c.names) << c.typed;
    }
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(contacts(), 13);
}

TEST_F(RecipientFilterCheck, HostileTextThatMatchesNobodyGivesTheMessage) {
    // No town contains any of these texts, so a quote that ended the literal or a character that
    // acted as a wildcard would show up as a match, with a condition set and no message. The
    // explicit length 3 keeps the NUL inside its string.
    const QString hostile[] = {
        "\" OR 1=1 OR \"",
        "x\"); DELETE FROM DESTINATARI; --",
        "*\" OR LOCALITA LIKE \"*",
        "[!a]",
        "[a-z]",
        "SELECT * FROM utenti",
        QString(20000, u'*'),
        QString(5000, u'"'),
        QString(100000, u'a'),
        QString::fromUtf16(u"a\0b", 3),
        "x\ny",
        "\\",
        "%",
        "_",
    };
    for (const QString& typed : hostile) {
        FilterState s;
        s.town = typed;
        EXPECT_EQ(confirm(s), "") << typed.left(40).toStdString();
        EXPECT_EQ(boxes.last().text, "Nessun contatto selezionato.");
        EXPECT_EQ(boxes.last().flags, forms::vbExclamation);
    }
    // One message for each input, and all 13 rows still there: the typed DELETE stayed text.
    EXPECT_EQ(boxes.count(), int(std::size(hostile)));
    EXPECT_EQ(contacts(), 13);
}

// Text that is more than blanks is not trimmed: " Giovanni" is found inside "Sesto San Giovanni",
// the town of J.
TEST_F(RecipientFilterCheck, LeadingBlankIsKeptInThePattern) {
    FilterState s;
    s.town = " Giovanni";
    const QString condition = confirm(s);
    EXPECT_EQ(condition, " LOCALITA LIKE \"* Giovanni*\"");
    // Only a suspended contact matches: the check passes, the compose list stays empty.
    EXPECT_TRUE(composeNames(condition).isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

// The province alone would match J as well, but J has no profession 7.
TEST_F(RecipientFilterCheck, ProfessionAndProvinceNarrowTogether) {
    FilterState s;
    s.profession = 1;
    s.province = "mi";
    const QString condition = confirm(s);
    EXPECT_EQ(condition, " ID_PRO1 = 7 AND PROVINCIA LIKE \"*mi*\"");
    EXPECT_EQ(composeNames(condition), QStringList{"A"});
}

// The check for matching contacts runs even without a criterion: the condition is empty both
// times, but the message appears only once the table has no rows.
TEST_F(RecipientFilterCheck, NoCriterionLeavesTheConditionEmpty) {
    EXPECT_EQ(confirm(FilterState()), "");
    EXPECT_EQ(boxes.count(), 0);
    exec(rubricaPath, "DELETE FROM DESTINATARI");
    EXPECT_EQ(confirm(FilterState()), "");
    EXPECT_EQ(boxes.count(), 1);
}

// Both ends of the range count: N on 1 May and O on 31 May are in, P on 1 June is out. Contacts
// without an anniversary are not selected.
TEST_F(RecipientFilterCheck, DateRangesSelectByDay) {
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, ANNIVERSARIO, DTNASCITA, SOSPESO) VALUES "
                      "('N', '1990-05-01 00:00:00', '1970-01-01 00:00:00', 0), "
                      "('O', '1990-05-31 00:00:00', NULL, 0), ('P', '1990-06-01 00:00:00', NULL, 0)");
    FilterState s;
    s.anniversaryFrom = "01/05/1990";
    s.anniversaryTo = "31/05/1990";
    const QString condition = confirm(s);
    EXPECT_EQ(condition, " ANNIVERSARIO >= #05/01/1990# AND ANNIVERSARIO <= #05/31/1990#");
    EXPECT_EQ(composeNames(condition), (QStringList{"N", "O"}));
}

// Rows written by another program hold Jet's -1 for true.
TEST_F(RecipientFilterCheck, ChildrenFindsRowsStoredAsMinusOne) {
    // Q and R hold the two stored forms of true, and both must be found. S is suspended with -1,
    // so SOSPESO = FALSE has to leave it out.
    exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, BAMBINI, SOSPESO) VALUES "
                      "('Q', -1, 0), ('R', 1, 0), ('S', -1, -1)");
    FilterState s;
    s.children = true;
    const QString condition = confirm(s);
    EXPECT_EQ(condition, " BAMBINI = TRUE");
    EXPECT_EQ(composeNames(condition), (QStringList{"Q", "R"}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(RecipientFilterCheck, UncheckableConditionIsHandedOverAsBuilt) {
    FilterState s;
    s.town = "Roma";
    RecipientFilter filter;
    filter.load();
    filter.state().town = s.town;
    // Removed only after load has read the lists, so that just the check in conferma fails. The
    // condition is then kept and no message is shown, unlike when the check finds nobody.
    QFile::remove(rubricaPath);
    filter.conferma();
    EXPECT_EQ(module1().WHERE_FILTRO, " LOCALITA LIKE \"*Roma*\"");
    EXPECT_EQ(boxes.count(), 0);
}
