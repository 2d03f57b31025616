#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_file;

namespace jet {

// One open SQLite connection: the only owner of its handle. The Jet LIKE
// function is registered on every connection, so any query prepared through
// it matches patterns the way the windows expect.
class Connection {
public:
    Connection() = default;
    enum class Purpose {
        Work,
        // A file not yet known to be one of the program's: the connection
        // changes nothing in it, not even by moving its log into it at close.
        Inspect,
    };
    // Opens an existing file for reading and writing (read-only when the file
    // is). Throws JetError for a missing, unreadable, locked or foreign file.
    // Opening writes nothing: the journal mode is the file's own.
    static Connection open(const QString& path, Purpose purpose = Purpose::Work);
    // Creates (or opens) the file with a write-ahead log; for the tool that
    // makes empty databases.
    static Connection create(const QString& path);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    bool isReadOnly() const;

    // True while the path names the file this connection opened, unchanged
    // since (commits still in the write-ahead log leave it as it was): not
    // removed, replaced, written or given other rights. A connection that is
    // not is opened again, so that it reads what the path now holds and
    // writes only where the file allows it.
    bool stillOpensItsFile() const;
    // Back to how open() leaves a connection for its next user: the current
    // busy timeout, and commits that wait for the disk again.
    void renew();

    // Runs statements without results (schema scripts); throws JetError.
    void exec(const QString& sql);

    // Reads every page of the file and checks its structure (SQLite's
    // quick_check): empty when sound, else SQLite's first complaint.
    QString damage();
    // Gives the file a write-ahead log: each commit is then one flush of one
    // file instead of three, and still on the disk before it returns. A file
    // that cannot take the log (read-only) keeps its rollback journal. Only
    // for a file known to be the program's: the mode is stored in the file.
    void useWriteAheadLog();

    // One transaction around several writes: they reach the file together
    // or not at all. Throw JetError.
    void begin();
    void commit();
    void rollback() noexcept;
    // Throws a JetError for the connection's last error, with context.
    [[noreturn]] void fail(int code, const QString& context) const;

    // From now on commits return once they are in the file's log, without
    // waiting for the disk: safe from a crash of the program at once, from
    // a crash of the system once a LogSync has run (log_sync.h). False, and
    // commits keep waiting for the disk, when the file has no log (one that
    // is read-only).
    bool deferLogFlush();
    // The open log file, for LogSync; null when there is none.
    sqlite3_file* logFile() const;

    // How long a statement waits for another program's lock before failing.
    static void setBusyTimeoutMs(int ms);

private:
    Connection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}
    void run(sqlite3_stmt*& statement, const char* sql);
    void finalizeKept();

    sqlite3* db_ = nullptr;
    QString path_;
    QByteArray stamp_; // fileStamp of the path, taken before the open
    bool flushDeferred_ = false;
    // BEGIN IMMEDIATE and COMMIT, prepared once: a loop commits every row.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

// What tells one state of the file at a path from another: its device,
// inode, size, rights, owner and times; empty when there is no file.
QByteArray fileStamp(const QString& path);

// One prepared statement: the only owner of its handle, finalized with it.
// The connection must outlive it.
class Statement {
public:
    Statement() = default;
    Statement(const Connection& connection, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool isValid() const { return stmt_ != nullptr; }
    sqlite3_stmt* handle() const { return stmt_; }
    int parameterCount() const;

    // Binds by position from 1. Dates go in as the stored date text, booleans
    // as 0 or 1, an invalid QVariant as Null.
    void bind(int index, const QVariant& value);
    void bindInt64(int index, std::int64_t value);
    // Steps once: true while a row stands.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    std::int64_t columnInt64(int i) const;
    // The column's raw stored value: Null as an invalid QVariant.
    QVariant columnValue(int i) const;

private:
    const Connection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace jet
