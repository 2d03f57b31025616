/*
 * Checks that commits can skip the wait for the disk and be synced afterwards. deferLogFlush
 * lowers the connection to NORMAL, update then commits a row that a second connection reads at
 * once, and LogSync start followed by wait finishes the sync. A refresh puts the connection back
 * to FULL, and a file without a log refuses the deferral.
 */
#include "jet_fixture.h"

#include "platform/jet/log_sync.h"

using jet::Connection;
using jet::DataControl;
using jet::LogSync;

class LogSyncTest : public JetFixture {
protected:
    static int synchronous(const Connection& c) {
        jet::Statement mode(c, "PRAGMA synchronous");
        return mode.step() ? mode.columnValue(0).toInt() : -1;
    }
};

TEST_F(LogSyncTest, WritesThatSkipTheDiskAreSeenAtOnceAndSyncedOnRequest) {
    const QString path = dbsms();
    exec(path, "INSERT INTO MESSAGGI (TIPO) VALUES (1)");
    exec(path, "INSERT INTO MESSAGGI (TIPO) VALUES (1)");
    DataControl dc;
    bind(dc, path, "MESSAGGI");
    jet::Recordset& rs = dc.recordset();
    ASSERT_TRUE(rs.deferLogFlush());
    EXPECT_EQ(synchronous(*rs.connection()), 1) << "NORMAL";
    LogSync sync;
    EXPECT_TRUE(sync.wait()) << "nothing was started";
    for (int row = 0; row < 2; ++row) {
        rs.edit();
        rs.setField("TIPO", 2);
        rs.update();
        // Another program sees the commit before it is on the disk.
        Connection other = Connection::open(path);
        jet::Statement count(other, "SELECT count(*) FROM MESSAGGI WHERE TIPO=2");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.columnValue(0).toInt(), row + 1);
        sync.start(*rs.connection());
        EXPECT_TRUE(sync.wait());
        rs.moveNext();
    }
    // A new Refresh waits for the disk again, whether it reads the keys anew
    // or keeps them.
    dc.refresh();
    EXPECT_EQ(synchronous(*dc.recordset().connection()), 2) << "FULL";
    // Deferred again so that the second refresh starts from NORMAL; otherwise FULL would merely be
    // left over from the first.
    ASSERT_TRUE(rs.deferLogFlush());
    dc.refresh();
    EXPECT_EQ(synchronous(*dc.recordset().connection()), 2) << "FULL, over unchanged data";
}

TEST_F(LogSyncTest, AFileWithoutALogCannotSkipTheDisk) {
    const QString path = dbsms();
    Connection rollback = Connection::create(path);
    // DELETE mode keeps a rollback journal instead of a log, so logFile has nothing to return.
    rollback.exec("PRAGMA journal_mode=DELETE");
    EXPECT_FALSE(rollback.deferLogFlush());
    EXPECT_EQ(rollback.logFile(), nullptr);
    DataControl closed;
    EXPECT_FALSE(closed.recordset().deferLogFlush());
}
