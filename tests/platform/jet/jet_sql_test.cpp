/*
 * Checks the layer that lets Jet SQL run on SQLite: translation of statements, splitting of record
 * sources, LIKE matching and escaping, literals and stored dates. Most tests are tables of input
 * and expected result, run in one loop that names the failing entry. The last test joins the
 * pieces: search text is escaped, wrapped in stars, passed as a parameter or as a quoted literal,
 * and run against a real table.
 */
#include "platform/jet/jet_error.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/jet_value.h"

#include "jet_fixture.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace jet;

struct TranslationCase {
    const char* jet;
    const char* sqlite;
};

TEST(JetSqlTranslation, TurnsTheJetDialectIntoSqlite) {
    // Dates are read month first, so #02/01/1990# is 1 February, and a missing time or seconds
    // become zeros. In a comparison TRUE turns into a test against 0, so that any non-zero value
    // counts as true: "= TRUE" gives "<> 0" and "<>TRUE" gives "=0". In SET and VALUES it is a
    // value and becomes 1. The last entry shows that nothing inside a string is translated.
    const TranslationCase cases[] = {
        {"SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC",
         "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC"},
        {"DTNASCITA >= #02/01/1990#", "DTNASCITA >= '1990-02-01 00:00:00'"},
        {"DATA < #12/31/2025 23:59:30#", "DATA < '2025-12-31 23:59:30'"},
        {"DATA < #1/5/2025 7:05#", "DATA < '2025-01-05 07:05:00'"},
        {"BAMBINI = TRUE AND SOSPESO=false", "BAMBINI <> 0 AND SOSPESO=0"},
        {"SOSPESO<>TRUE OR TRUE = BAMBINI", "SOSPESO=0 OR 0 <> BAMBINI"},
        {"UPDATE T SET X = TRUE, Y = FALSE WHERE Z = TRUE", "UPDATE T SET X = 1, Y = 0 WHERE Z <> 0"},
        {"INSERT INTO T (X) VALUES (TRUE)", "INSERT INTO T (X) VALUES (1)"},
        {R"(LOCALITA LIKE "*Reggio ""Emilia""*")", R"(LOCALITA LIKE '*Reggio "Emilia"*')"},
        {R"(X = "it's")", "X = 'it''s'"},
        {"X = 'it''s'", "X = 'it''s'"},
        {"SELECT [Cognome Nome] FROM [my table]", R"(SELECT "Cognome Nome" FROM "my table")"},
        {"SELECT * FROM utenti;", "SELECT * FROM utenti"},
        {"NOTIFICA<>1", "NOTIFICA<>1"},
        {"A & B", "A || B"},
        {R"(X = "TRUE #1/1/2000# [x]")", "X = 'TRUE #1/1/2000# [x]'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateSql(QString::fromUtf8(c.jet)).toStdString(), c.sqlite) << c.jet;
}

TEST(JetSqlTranslation, RefusesBrokenLiterals) {
    // Covers strings and a bracket left open, a date that does not exist (30 February), a date
    // without its closing # and one that is no date.
    for (const char* bad : {R"(X = "open)", "X = 'open", "D = #02/30/2020#", "D = #12/31/2020", "D = #hello#",
                            "SELECT [open FROM T"}) {
        // ADD_FAILURE does not end the test, so the remaining entries still run. An exception of
        // another type is not caught here and fails the test.
        try {
            translateSql(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), errSyntax) << bad;
        }
    }
}

TEST(JetSqlTranslation, SplitsASingleTableSelectForKeying) {
    // A bare table name stands for all its columns, and the name comes back quoted.
    const auto table = parseRecordSource("utenti");
    EXPECT_EQ(table.table, "\"utenti\"");
    EXPECT_EQ(table.columns, "*");
    const auto q =
        parseRecordSource("  select ID, DESCRIZIONE from tabellA where tipo=1 order by descrizione ");
    // Keywords are found in either case, while the table name keeps its own spelling. `rest`
    // starts at "where", with the outer blanks removed.
    EXPECT_EQ(q.table, "\"tabellA\"");
    EXPECT_EQ(q.columns, "ID, DESCRIZIONE");
    EXPECT_EQ(q.rest, "where tipo=1 order by descrizione");
    // Refused is what does not lead back to the rows of one plain table: other statements, several
    // tables, DISTINCT, GROUP BY, no table at all, a table alias and an empty source.
    for (const char* bad : {"DELETE FROM MESSAGGI", "SELECT * FROM A, B", "SELECT * FROM A JOIN B ON A.X=B.X",
                            "SELECT DISTINCT TIPO FROM MESSAGGI", "SELECT TIPO FROM MESSAGGI GROUP BY TIPO",
                            "SELECT 1", "SELECT * FROM A x WHERE x.ID=1", ""}) {
        EXPECT_THROW(parseRecordSource(QString::fromUtf8(bad)), JetError) << bad;
    }
}

struct LikeCase {
    const char* text;
    const char* pattern;
    bool match;
};

TEST(JetLike, MatchesTheJetWildcardsWithoutRegardToCase) {
    // * stands for any run, even an empty one, ? for one character, # for one digit, [a-c] for one
    // of a range and [!a-c] for one outside it. In brackets a wildcard is an ordinary character.
    // Two odd forms: "[]" matches no character at all, so "a[]b" matches "ab", and "[!]" matches a
    // plain "!". "a*a*a*a" needs at least four letters, so "aaa" fails.
    const LikeCase cases[] = {
        {"Rossi Mario", "*mario*", true},
        {"Rossi Mario", "ROSSI*", true},
        {"Rossi Mario", "*Rossa*", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "a?c", true},
        {"abc", "a?", false},
        {"a1c", "a#c", true},
        {"abc", "a#c", false},
        {"b", "[a-c]", true},
        {"B", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"*", "[*]", true},
        {"x", "[*]", false},
        {"a?b", "a[?]b", true},
        {"axb", "a[?]b", false},
        {"#1", "[#]#", true},
        {"[x", "[[]x", true},
        {"x]", "x]", true},
        {"città", "CITTÀ", true},
        {"Perché", "*CHÉ", true},
        {"ab", "a[]b", true},
        {"mississippi", "*sip*", true},
        {"mississippi", "m*i*s*p*i", true},
        {"mississippi", "m*x*", false},
        {"aaa", "a*a*a*a", false},
        {"!", "[!]", true},
    };
    for (const auto& c : cases) {
        // Starts out true, so the check below also proves that likeMatch clears it. After the loop
        // it starts false, because an open bracket must set it.
        bool invalid = true;
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), &invalid), c.match)
            << c.text << " LIKE " << c.pattern;
        EXPECT_FALSE(invalid) << c.pattern;
    }
    bool invalid = false;
    EXPECT_FALSE(likeMatch(u"a[b", u"a[b", &invalid));
    EXPECT_TRUE(invalid);
}

TEST(JetLike, EscapedTextMatchesOnlyItself) {
    const QString hostile[] = {
        "O'Brien",
        R"(say "hi")",
        "100%_done",
        "a*b",
        "what?",
        "#1 fan",
        "[bracket",
        "close]",
        "'; DROP TABLE DESTINATARI; --",
        "\" OR \"\"=\"",
        "SELECT * FROM utenti",
        QString(5000, u'*'),
        QString(20000, u'x') + u'?',
    };
    for (const QString& text : hostile) {
        // Each text has to match inside "<" and ">" and fail with its last character gone. For
        // 5000 stars that means 4999 must not match; a single star left unescaped would let them
        // through.
        const QString pattern = u'*' + likeEscape(text) + u'*';
        bool invalid = true;
        EXPECT_TRUE(likeMatch(QStringLiteral("<") + text + QStringLiteral(">"), pattern, &invalid))
            << text.left(40).toStdString();
        EXPECT_FALSE(invalid);
        // One character less never matches: no wildcard leaked.
        EXPECT_FALSE(likeMatch(text.left(text.size() - 1), pattern)) << text.left(40).toStdString();
    }
}

TEST(JetLike, LongTextAgainstManyStarsStaysLinear) {
    // The text holds no b, so the match can fail only at the end of the pattern. A matcher that
    // went back to each of the 201 stars would try so many splits that the test would not finish;
    // no clock is needed to notice.
    const QString text = QString(100000, u'a');
    QString pattern;
    for (int i = 0; i < 200; ++i)
        pattern += QStringLiteral("*a");
    pattern += QStringLiteral("*b");
    EXPECT_FALSE(likeMatch(text, pattern));
    EXPECT_TRUE(likeMatch(text + u'b', pattern));
}

TEST(JetLiterals, QuoteAndDateHelpersGiveJetText) {
    // The text is put in double quotes, and the quotes inside it are doubled.
    EXPECT_EQ(quoteString(R"(a "b" c)"), R"("a ""b"" c")");
    EXPECT_EQ(dateLiteral(QDate(2026, 2, 3)), "#02/03/2026#");
    // The way back through the translator gives one SQLite string: the inner quote does not end
    // it, and "; DROP" stays text.
    EXPECT_EQ(translateSql(quoteString(R"(x"; DROP)")), R"('x"; DROP')");
}

// A stored date reads as the general date parser reads it, in a zone whose
// clock skips an hour (29 March 2026, 02:00 to 03:00) as in one without.
TEST(JetValues, StoredDatesReadAsTheParserReadsThem) {
    const QByteArray zone = qgetenv("TZ");
    // Tells an unset variable from one set to nothing, so that the end of the test can restore
    // either.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    for (const char* tz : {"UTC", "Europe/Rome"}) {
        qputenv("TZ", tz);
        // The C library takes up the changed variable when tzset is called.
        tzset();
        // In Rome 2026-03-29 02:30 does not exist and 2026-10-25 02:30 happens twice. The others
        // are ordinary dates, an impossible day, the hour 24, and texts that stray from the
        // storage format.
        for (const char* text :
             {"2026-12-25 14:30:00", "2026-01-01 00:00:00", "2024-02-29 23:59:59", "2026-03-29 02:30:00",
              "2026-10-25 02:30:00", "2026-02-30 10:00:00", "2026-12-25 24:00:00", "2026-1-05 10:00:00",
              "2026-12-25 14:30", "25-12-2026 14:30", "2026-12-25T14:30:00", "2026-12-25 1a:30:00"}) {
            const QString stored = QString::fromLatin1(text);
            // The expected value is found in three steps: the exact storage format, then the
            // general parser, then the text itself. A text that neither can read is thus expected
            // back unchanged, as a string.
            QVariant expected = QDateTime::fromString(stored, kDateStorageFormat);
            if (!expected.toDateTime().isValid())
                expected = parseDateText(stored);
            if (!expected.toDateTime().isValid())
                expected = stored;
            const QVariant read = fromStorage({FieldType::DateTime}, stored);
            EXPECT_EQ(read.typeId(), expected.typeId()) << tz << " " << text;
            EXPECT_EQ(read, expected) << tz << " " << text;
            // Two QDateTime values are equal when they mean the same instant, even if they show
            // different clock times, so the displayed text is compared as well.
            if (read.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(read.toDateTime().toString(kDateStorageFormat),
                          expected.toDateTime().toString(kDateStorageFormat))
                    << tz << " " << text;
            }
        }
    }
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // Without this call the C library could go on using the last zone of the loop.
    tzset();
}

// The same hostile names searched as the address-book pane does, once as a
// bound parameter and once as an escaped literal: each finds exactly its own
// row, and no text breaks the query.
class JetLikeOverSql : public JetFixture {};

TEST_F(JetLikeOverSql, HostileSearchTextsFindOnlyTheirOwnRows) {
    const QString path = rubrica();
    // Some names are decoys: "ab" would turn up for "a*b" if the star stayed a wildcard, and "50%
    // off" and "x_y" hold the wildcards of SQLite's own LIKE. The two Marios differ in order and
    // case.
    const QStringList names = {
        "O'Brien",     R"(Sig. "Ciccio")", "a*b", "what?",       "#1 fan",  "[bracket",
        "Rossi Mario", "UNION SELECT",     "ab",  "mario ROSSI", "50% off", "x_y",
    };
    {
        // The block ends the control's life before the searches open their own on the same file.
        jet::DataControl dc;
        bind(dc, path, "DESTINATARI");
        for (const QString& n : names) {
            dc.recordset().addNew();
            dc.recordset().setField("COGNOMENOME", n);
            dc.recordset().update();
        }
    }
    auto search = [&](const QString& typed, bool asParameter) {
        jet::DataControl dc;
        const QString pattern = u'*' + likeEscape(typed) + u'*';
        // The parameter is bound as it is; the literal also goes through quoteString, so its
        // quotes have to survive one more step.
        if (asParameter)
            bind(dc, path,
                 "SELECT * FROM DESTINATARI WHERE  COGNOMENOME LIKE ? ORDER BY CATEGORIA ASC,COGNOMENOME ASC",
                 {pattern});
        else
            bind(dc, path,
                 "SELECT * FROM DESTINATARI WHERE  COGNOMENOME LIKE " + quoteString(pattern) +
                     " ORDER BY CATEGORIA ASC,COGNOMENOME ASC");
        QStringList found = column(dc.recordset(), "cognomenome");
        // The query orders by category and name; sorting again gives plain QString order, in which
        // capitals come first, so "Rossi Mario" stands before "mario ROSSI" in the check below.
        found.sort();
        return found;
    };
    for (bool asParameter : {true, false}) {
        EXPECT_EQ(search("a*b", asParameter), QStringList{"a*b"});
        EXPECT_EQ(search("what?", asParameter), QStringList{"what?"});
        EXPECT_EQ(search("#1", asParameter), QStringList{"#1 fan"});
        EXPECT_EQ(search("[b", asParameter), QStringList{"[bracket"});
        EXPECT_EQ(search("'", asParameter), QStringList{"O'Brien"});
        EXPECT_EQ(search("\"", asParameter), QStringList{R"(Sig. "Ciccio")"});
        EXPECT_EQ(search("%", asParameter), QStringList{"50% off"});
        EXPECT_EQ(search("_", asParameter), QStringList{"x_y"});
        EXPECT_EQ(search("MARIO", asParameter), (QStringList{"Rossi Mario", "mario ROSSI"}));
        // No name contains this text. If its quote ended the literal, the rest would become a
        // condition that is true for all rows.
        EXPECT_EQ(search("\" OR \"\"=\"", asParameter), QStringList{});
        EXPECT_EQ(search(QString(3000, u'z'), asParameter), QStringList{});
    }
}
