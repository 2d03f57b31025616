/*
 * Checks that opening a database just to inspect it changes neither the file nor its folder. Each
 * case spoils a fresh database in its own way, records the folder's names and the file's bytes,
 * runs inspect and compares both again. The last test does the same for a database whose
 * write-ahead log still holds a commit.
 */
#include "jet_fixture.h"

#include <QDir>

#include <sqlite3.h>

#include <functional>

using namespace jet;

namespace {

// Hidden and system files are listed too, so a side file of either kind would show. Sorting by
// name makes two listings comparable.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A file that cannot be opened gives "(none)", so a vanished file is not taken for an empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// What a caller that refuses the file does: reads its schema and checks its
// pages, then lets the connection go.
void inspect(const QString& path) {
    // Some cases are meant to fail, at the opening or at the missing table or field, so a JetError
    // is swallowed. The statement and the connection are released on either way out, before the
    // caller compares.
    try {
        Connection c = Connection::open(path, Connection::Purpose::Inspect);
        Statement probe(c, QStringLiteral("SELECT * FROM MESSAGGI WHERE 1=0"));
        (void)probe.columnCount();
        (void)c.damage();
    } catch (const JetError&) {
    }
}

} // namespace

class JetInspect : public JetFixture {};

// A file refused after a look stays as it was, and nothing appears beside it.
TEST_F(JetInspect, ARefusedFileLeavesNothingBesideIt) {
    // `spoil` has to close its connections and leave DBSMS.MDB as the only file in the folder.
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
    };
    const Case cases[] = {
        {"missing field", [&](const QString& p) { exec(p, "ALTER TABLE MESSAGGI DROP COLUMN IDINVIO"); }},
        {"damaged page",
         [&](const QString& p) {
             // 300 texts of 200 digits are some 60,000 bytes, enough to spread the table over many
             // pages.
             exec(p, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                     "INSERT INTO MESSAGGI (TIPO, TESTO) SELECT 1, printf('%0200d', i) FROM n");
             const qint64 size = QFileInfo(p).size();
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Integer division finds the start of a page near the middle: with 20 pages of 4096
             // bytes, 20/2*4096+8 = 40968. The 600 bytes written from there stay within that page.
             ASSERT_TRUE(f.seek(size / 4096 / 2 * 4096 + 8));
             f.write(QByteArray(600, '\xa5'));
             f.close();
             Connection c = Connection::open(p);
             // Proves that the overwritten bytes are noticed as damage; otherwise the case would
             // test an intact file.
             EXPECT_FALSE(c.damage().isEmpty());
         }},
        {"foreign database in its own log mode",
         [&](const QString& p) {
             QFile::remove(p);
             Connection c = Connection::create(p);
             c.exec("CREATE TABLE clienti (nome TEXT); INSERT INTO clienti VALUES ('Rossi')");
         }},
        {"foreign database with a rollback journal",
         [&](const QString& p) {
             QFile::remove(p);
             Connection c = Connection::create(p);
             c.exec("PRAGMA journal_mode=DELETE; CREATE TABLE clienti (nome TEXT)");
         }},
        {"no database",
         [&](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
    };
    for (const Case& c : cases) {
        const QString path = dbsms();
        c.spoil(path);
        const QStringList before = listing(dir.path());
        const QByteArray bytes = bytesOf(path);
        // If a side file were already there, the comparison after the look would not show whether
        // inspect had made it.
        ASSERT_EQ(before, QStringList{"DBSMS.MDB"}) << c.what;
        inspect(path);
        EXPECT_EQ(listing(dir.path()), before) << c.what;
        EXPECT_EQ(bytesOf(path), bytes) << c.what;
        QFile::remove(path);
    }
}

// Commits another connection holds in the log stay there: the look moves
// none of them into the file.
TEST_F(JetInspect, AnotherConnectionsLogStaysOutOfTheFile) {
    const QString path = dbsms();
    {
        // A program that ended without folding its log into the file.
        Connection writer = Connection::open(path);
        // SQLite normally moves the log into the file and deletes it when the last connection
        // closes. This switch keeps the log, with the new row in it.
        sqlite3_db_config(writer.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        writer.exec("INSERT INTO MESSAGGI (TIPO, TESTO) VALUES (1, 'nel registro')");
    }
    // Without a filled log the comparison below would pass and prove nothing.
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    const QByteArray bytes = bytesOf(path);
    const QStringList before = listing(dir.path());
    inspect(path);
    EXPECT_EQ(bytesOf(path), bytes);
    EXPECT_EQ(listing(dir.path()), before);
}
