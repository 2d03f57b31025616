/*
 * Brings about failures of the database layer and checks what reaches the caller: a JetError with
 * a number, a text that in many cases names the file, and in some a sentence for the user. The
 * faults are made on real files, by damaging, swapping, locking or write-protecting them, and
 * surface through refresh or update. Two rules recur: a failed refresh leaves an empty closed set,
 * and a failed update leaves the edit pending. Tests that change the busy timeout set it back,
 * since it is set on the class and outlasts the test.
 */
#include "jet_fixture.h"
#include "tests/support/unprivileged.h"

#include <QFile>

#include <cstdio>

using namespace jet;

// The fixture's bind lets the exception out, which would end the test; these helpers hand the
// error back as a value. refreshError works on a control the test keeps, bindError on one of its
// own that is gone when it returns.
class JetErrors : public JetFixture {
protected:
    // Refreshes and gives the error it raised (number 0 when none).
    static JetError refreshError(DataControl& dc) {
        try {
            dc.refresh();
        } catch (const JetError& e) {
            return e;
        }
        return JetError(0, {});
    }
    static JetError bindError(const QString& path, const QString& source) {
        DataControl dc;
        dc.setConnect("ACCESS");
        dc.setDatabaseName(path);
        dc.setRecordSource(source);
        JetError e = refreshError(dc);
        // A failed Refresh leaves a closed set that a walk ends at once.
        EXPECT_TRUE(dc.recordset().eof());
        EXPECT_TRUE(dc.recordset().bof());
        EXPECT_EQ(dc.recordset().recordCount(), 0);
        return e;
    }
};

TEST_F(JetErrors, AMissingFileIsNamed) {
    const QString path = dir.file("DBSMS.MDB");
    const JetError e = bindError(path, "MESSAGGI");
    EXPECT_EQ(e.number(), errFileNotFound);
    EXPECT_TRUE(e.text().contains(path)) << e.what();
    EXPECT_FALSE(QFile::exists(path)); // never created on the way
}

TEST_F(JetErrors, AFileThatIsNoDatabaseIsRefused) {
    const QString path = dir.file("DBSMS.MDB");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const JetError e = bindError(path, "MESSAGGI");
    EXPECT_EQ(e.number(), errUnrecognizedFormat);
    EXPECT_TRUE(e.text().contains(path)) << e.what();
    // A box shows an Italian sentence; the engine's English only as detail.
    EXPECT_EQ(e.userText(), QString::fromUtf8("Il file non è un database del programma o è danneggiato.\n\n"
                                              "Dettaglio: ") +
                                e.text());
}

TEST_F(JetErrors, ACorruptDatabaseGivesAnErrorNotACrash) {
    const QString path = dbsms();
    {
        // The scope destroys this control before the file is overwritten, so the damage is met by
        // a new one.
        DataControl dc;
        bind(dc, path, "MESSAGGI");
        for (int i = 0; i < 200; ++i) {
            dc.recordset().addNew();
            dc.recordset().setField("TESTO", QString(200, QChar(u'a' + i % 26)));
            dc.recordset().setField("TIPO", 1);
            dc.recordset().update();
        }
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The first 4096 bytes stay, with the file's header in them, so it still looks like a
        // database and fails further on. Which error number comes is left open; it must only not
        // be 0.
        f.seek(4096);
        f.write(QByteArray(f.size() - 4096, '\xff'));
    }
    DataControl dc;
    dc.setDatabaseName(path);
    dc.setRecordSource("SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    const JetError e = refreshError(dc);
    EXPECT_NE(e.number(), 0);
    EXPECT_FALSE(e.text().isEmpty());
}

TEST_F(JetErrors, AFileOfAnotherSchemaNamesTheMissingTableOrField) {
    const QString path = rubrica(); // the address book where the messages were expected
    JetError e = bindError(path, "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY DATA DESC");
    EXPECT_EQ(e.number(), errTableNotFound);
    EXPECT_TRUE(e.text().contains("MESSAGGI")) << e.what();
    EXPECT_TRUE(e.text().contains(path)) << e.what();
    // DESTINATARI is in this schema, so the lookup gets past the table and fails on the field.
    e = bindError(path, "SELECT * FROM DESTINATARI WHERE NOPE=1");
    EXPECT_EQ(e.number(), errUnknownColumn);
    EXPECT_TRUE(e.text().contains("NOPE")) << e.what();
}

TEST_F(JetErrors, AFileLockedByAnotherProgramGivesALockError) {
    const QString path = dbsms();
    // 50 ms keeps the wait on the lock short. It is set before the control connects, because a
    // connection takes the timeout in force when it is made.
    Connection::setBusyTimeoutMs(50);
    Connection other = Connection::open(path);
    // The way another program shuts others out of a file kept with a log.
    other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    const JetError e = bindError(path, "MESSAGGI");
    EXPECT_EQ(e.number(), errLocked) << e.what();
    EXPECT_TRUE(e.text().contains(path)) << e.what();
    EXPECT_TRUE(e.userText().startsWith(QString::fromUtf8("Il database è bloccato da un altro programma")))
        << e.userText().toStdString();
    other.exec("COMMIT");
    Connection::setBusyTimeoutMs(2000);
}

TEST_F(JetErrors, AWriteBlockedByAnotherProgramFailsAndKeepsTheRow) {
    const QString path = dbsms();
    DataControl dc;
    bind(dc, path, "MESSAGGI");
    dc.recordset().addNew();
    dc.recordset().setField("TIPO", 1);
    dc.recordset().update();
    dc.refresh();
    Connection::setBusyTimeoutMs(50);
    dc.refresh(); // the new timeout holds for the control's next connection
    Connection other = Connection::open(path);
    // BEGIN IMMEDIATE takes the write lock but lets others read, so the set stays usable and only
    // the update fails.
    other.exec("BEGIN IMMEDIATE");
    Recordset& rs = dc.recordset();
    rs.edit();
    rs.setField("TIPO", 2);
    try {
        rs.update();
        ADD_FAILURE();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), errLocked);
    }
    other.exec("ROLLBACK");
    Connection::setBusyTimeoutMs(2000);
    // The edit stays pending, as in the engine: it can be retried or cancelled.
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Edit);
    // No field is set again: the pending 2 is what the retry writes.
    rs.update();
    EXPECT_EQ(rs.field("TIPO").toInt(), 2);
    rs.edit();
    rs.setField("TIPO", 3);
    rs.cancelUpdate();
    EXPECT_EQ(rs.field("TIPO").toInt(), 2);
    // Edits of different fields follow one another, then a refresh rereads the file: the last
    // TIPO, 1, and the STATO of the edit before it must both have been written.
    rs.edit();
    rs.setField("STATO", "Inviato");
    rs.update();
    rs.edit();
    rs.setField("TIPO", 1);
    rs.update();
    dc.refresh();
    EXPECT_EQ(dc.recordset().field("TIPO").toInt(), 1);
    EXPECT_EQ(dc.recordset().field("STATO").toString(), "Inviato");
}

TEST_F(JetErrors, AReadOnlyFileIsReadButNotWritten) {
    const QString path = dbsms();
    exec(path, "INSERT INTO MESSAGGI (TIPO) VALUES (1)");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Root is not held by permission bits, so the check has to run without its rights.
    test_support::runUnprivileged(dir.path(), [&] {
        DataControl dc;
        bind(dc, path, "MESSAGGI");
        EXPECT_TRUE(dc.isReadOnly());
        EXPECT_FALSE(dc.recordset().deferLogFlush());
        EXPECT_EQ(dc.recordset().recordCount(), 1);
        dc.recordset().edit();
        dc.recordset().setField("TIPO", 2);
        try {
            dc.recordset().update();
            ADD_FAILURE() << "a read-only file was written";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), errReadOnly) << e.what();
            EXPECT_TRUE(e.text().contains(path)) << e.what();
        }
    });
}

// A control keeps its connection from one refresh to the next only while the
// path still names the file it opened, with the same rights: a refresh reads
// what the path holds now, whether or not the query changed.
TEST_F(JetErrors, ARefreshReadsTheFileNowAtItsPath) {
    // The first source is the one already bound, the second a new one, so both a repeated and a
    // changed query are tried after the swap.
    const char* const sources[] = {"SELECT * FROM MESSAGGI WHERE TIPO=1",
                                   "SELECT * FROM MESSAGGI ORDER BY TIPO"};
    for (const char* second : sources) {
        const QString path = dbsms();
        exec(path, "INSERT INTO MESSAGGI (TIPO, DESTINATARIO) VALUES (1, 'Anna')");
        const QString other = makeDb("OTHER.MDB", "dbsms.sql");
        exec(other, "INSERT INTO MESSAGGI (TIPO, DESTINATARIO) VALUES (1, 'Zeno')");
        exec(other, "INSERT INTO MESSAGGI (TIPO, DESTINATARIO) VALUES (1, 'Ugo')");
        DataControl dc;
        bind(dc, path, "SELECT * FROM MESSAGGI WHERE TIPO=1");
        ASSERT_EQ(dc.recordset().recordCount(), 1);

        // Another database moved over it (a backup put back).
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        dc.setRecordSource(QString::fromLatin1(second));
        dc.refresh();
        EXPECT_EQ(column(dc.recordset(), "DESTINATARIO"), QStringList({"Zeno", "Ugo"})) << second;

        // A file that is no database moved over it.
        const QString junk = dir.file("JUNK.MDB");
        {
            QFile f(junk);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        // rename replaces the path in one step, even while a connection holds the old file open.
        // QFile::rename would refuse, as the target exists.
        ASSERT_EQ(::rename(QFile::encodeName(junk).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(refreshError(dc).number(), errUnrecognizedFormat) << second;
        EXPECT_TRUE(dc.recordset().eof());
        // The next round makes its database at the same path, and a log or shared-memory file left
        // over from this one could be paired with it.
        QFile::remove(path);
        QFile::remove(path + "-wal");
        QFile::remove(path + "-shm");
    }
    // Made read-only since the last refresh: read, no longer written.
    test_support::runUnprivileged(dir.path(), [&] {
        // Made inside the call, so the file belongs to the user the check runs as, who may then
        // change its permissions.
        const QString own = makeDb("OWN.MDB", "dbsms.sql");
        exec(own, "INSERT INTO MESSAGGI (TIPO) VALUES (1)");
        DataControl dc;
        bind(dc, own, "SELECT * FROM MESSAGGI WHERE TIPO=1");
        ASSERT_FALSE(dc.isReadOnly());
        QFile::setPermissions(own, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The path and the query are unchanged; only the file's rights tell the control that its
        // connection no longer fits.
        dc.refresh();
        EXPECT_TRUE(dc.isReadOnly());
        EXPECT_EQ(dc.recordset().recordCount(), 1);
        dc.recordset().edit();
        dc.recordset().setField("TIPO", 2);
        try {
            dc.recordset().update();
            ADD_FAILURE() << "a file made read-only was written";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), errReadOnly) << e.what();
        }
    });
}

TEST_F(JetErrors, StatementsThatAreNoSingleSelectAreRefused) {
    const QString path = dbsms();
    struct Case {
        const char* source;
        int number;
    };
    // The sources fail for different reasons: a second statement after the semicolon, a statement
    // other than SELECT, a missing condition, a quote left open, two tables, and no statement at
    // all. The DROP must not run on the way to its error: the later bind of MESSAGGI would throw
    // if the table were gone.
    const Case cases[] = {
        {"SELECT * FROM MESSAGGI; DROP TABLE MESSAGGI", errTrailingCharacters},
        {"DELETE FROM MESSAGGI", errInvalidStatement},
        {"SELECT * FROM MESSAGGI WHERE", errSyntax},
        {"SELECT * FROM MESSAGGI WHERE TIPO = \"1", errSyntax},
        {"SELECT * FROM MESSAGGI, SETUP", errNotSupported},
        {"", errInvalidStatement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindError(path, QString::fromUtf8(c.source)).number(), c.number) << c.source;
    DataControl dc;
    bind(dc, path, "MESSAGGI"); // the table is still there
    EXPECT_TRUE(dc.recordset().eof());
}

TEST_F(JetErrors, AnUnknownConnectStringIsRefused) {
    const QString path = dbsms();
    DataControl dc;
    // The file and the table are good, so the connect string alone causes the error.
    dc.setConnect("dBASE IV;");
    dc.setDatabaseName(path);
    dc.setRecordSource("MESSAGGI");
    EXPECT_EQ(refreshError(dc).number(), errInstallableIsam);
}

// The build leaves the two empty files beside the program, with every table.
TEST_F(JetErrors, TheBuildMakesBothEmptyDatabases) {
    const QString bin = QStringLiteral(JET_BINARY_DIR "/bin/");
    const struct {
        const char* file;
        QStringList tables;
    } files[] = {{"DBSMS.MDB", {"MESSAGGI", "SETUP"}}, {"RUBRICA.MDB", {"DESTINATARI", "TABELLA", "utenti"}}};
    for (const auto& f : files) {
        // Opened as a copy, so the test leaves the build's own file as it was.
        const QString copy = dir.file(f.file);
        ASSERT_TRUE(QFile::copy(bin + f.file, copy)) << (bin + f.file).toStdString();
        for (const QString& t : f.tables) {
            DataControl dc;
            // A missing table makes bind throw; eof then shows that the table has no rows.
            bind(dc, copy, t);
            EXPECT_TRUE(dc.recordset().eof()) << t.toStdString();
        }
    }
}
