/*
 * Wraps the SQLite C API in owning, movable C++ objects and turns its error codes into JetError
 * with the engine's error numbers. A Connection comes from open or create, both of which install
 * the Jet LIKE before handing it out; a Statement is then prepared on it, bound, stepped and read
 * column by column. Failed preparing, binding and stepping go through Connection::fail, which
 * words the message and throws. A Statement keeps the address of its Connection, so the Connection
 * has to stay in place while the Statement is in use.
 */
#include "platform/jet/sqlite_handle.h"

#include "platform/jet/jet_error.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/jet_value.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>

namespace jet {

namespace {

// Shared by all connections and read in open and renew, so a new value reaches a connection
// already in use only at its next renew.
std::atomic<int> busyTimeoutMs{2000};

// like(pattern, text [, escape]): the LIKE operator of every query, with the
// Jet wildcards and without regard to case. The escape form is refused: Jet
// has none, and a query that asks for it was not written for this engine.
void jetLikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite turns x LIKE y into like(y, x): argv[0] is the pattern, argv[1] the text to test.
    if (argc != 2) {
        sqlite3_result_error(ctx, "LIKE with ESCAPE is not supported", -1);
        return;
    }
    // Null on either side gives Null, not false, so NOT LIKE does not select such a row either.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text must be asked for before its size, since the first call may convert the value to
    // UTF-16. The size is in bytes: "abc" gives 6, a view of 3 characters. The view borrows
    // SQLite's buffer and is good only during this call.
    auto text16 = [](sqlite3_value* v) {
        const void* p = sqlite3_value_text16(v);
        const int bytes = sqlite3_value_bytes16(v);
        return QStringView(static_cast<const char16_t*>(p), bytes / 2);
    };
    // The pattern is the same for every row of a query: compile it once and
    // keep it with the statement.
    auto* compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    // Empty on the first row, and on each row where the pattern is not constant.
    if (!compiled) {
        std::unique_ptr<LikePattern> fresh = LikePattern::compile(text16(argv[0]));
        if (!fresh) {
            sqlite3_result_error(ctx, "Invalid pattern string", -1);
            return;
        }
        compiled = fresh.release();
        // From here SQLite owns the pattern and may run the deleter even before this call returns,
        // so the pointer passed in must not be used afterwards.
        sqlite3_set_auxdata(ctx, 0, compiled, [](void* p) { delete static_cast<LikePattern*>(p); });
        // SQLite may drop it at once (a pattern that is no constant): read it back.
        compiled = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        // Serves a pattern that changes from row to row, such as one read from a column: it is
        // compiled for this row alone and freed on return.
        if (!compiled) {
            const auto once = LikePattern::compile(text16(argv[0]));
            sqlite3_result_int(ctx, once->matches(text16(argv[1])) ? 1 : 0);
            return;
        }
    }
    const bool matched = compiled->matches(text16(argv[1]));
    sqlite3_result_int(ctx, matched ? 1 : 0);
}

// Functions belong to one connection, so each new one needs this before its first query. The
// two-argument form replaces the built-in LIKE; the three-argument form is registered so that LIKE
// with ESCAPE reaches the refusal instead of SQLite's own version.
void registerFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, jetLikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, jetLikeFunction, nullptr, nullptr);
}

// Maps an SQLite result to an engine error number, by code first and by message text where the
// code is too general.
int numberFor(int code, const QString& message) {
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return errLocked;
    case SQLITE_READONLY:
        return errReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return errUnrecognizedFormat;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return errCannotOpen;
    case SQLITE_MISMATCH:
        return errConversion;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return errDiskFull;
    default:
        break;
    }
    // A missing table, a missing column and bad syntax all arrive as plain SQLITE_ERROR; only the
    // wording tells them apart. "no such table: Orders" becomes errTableNotFound.
    if (message.startsWith("no such table"))
        return errTableNotFound;
    if (message.startsWith("no such column"))
        return errUnknownColumn;
    if (message.contains("syntax error") || message.contains("unrecognized token") ||
        message.contains("incomplete input"))
        return errSyntax;
    return errEngine;
}

} // namespace

// Packs identity, size, rights and times of the file into bytes that are meant only for
// comparison. The change time also shows a write after which the modification time was set back.
// Empty when the file cannot be examined.
QByteArray fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const std::int64_t stamp[] = {std::int64_t(st.st_dev),         std::int64_t(st.st_ino),
                                  std::int64_t(st.st_size),        std::int64_t(st.st_mode),
                                  std::int64_t(st.st_uid),         std::int64_t(st.st_gid),
                                  std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec),
                                  std::int64_t(st.st_ctim.tv_sec), std::int64_t(st.st_ctim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char*>(stamp), sizeof stamp);
}

void Connection::setBusyTimeoutMs(int ms) {
    busyTimeoutMs = ms;
}

Connection Connection::open(const QString& path, Purpose purpose) {
    const QFileInfo info(path);
    // A directory counts as not found too.
    if (!info.exists() || !info.isFile())
        throw JetError(errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    if (!info.isReadable())
        throw JetError(
            errCannotOpen,
            QStringLiteral("Cannot open the file '%1': you need permission to read it.").arg(path));
    // Taken before the open: a file replaced in between then shows as
    // another file at the next check, never the other way round.
    QByteArray stamp = fileStamp(path);
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database. A
    // write-protected file still opens, read-only; isReadOnly tells.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Wrapped before the result is checked: SQLite usually hands back a handle even when opening
    // fails, and the destructor closes it when fail throws.
    Connection c(db, path);
    c.stamp_ = std::move(stamp);
    if (rc != SQLITE_OK)
        c.fail(rc, QStringLiteral("Cannot open the file '%1'").arg(path));
    sqlite3_extended_result_codes(db, 1);
    // Set before the schema is touched below, so that a short lock by another program is waited
    // out there.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // A log that was there before holds another connection's commits: an
    // inspecting close must not move them into the file. Without one, the
    // log this connection makes holds nothing (it only reads), and the close
    // that folds it back removes it and its index: a file refused after
    // inspection has nothing new beside it.
    if (purpose == Purpose::Inspect && QFileInfo::exists(path + QStringLiteral("-wal")))
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    registerFunctions(db);
    // The file is only read when a statement first needs it: touch the schema
    // now, so that a foreign, corrupt or locked file fails here, named.
    try {
        // Lives only inside the try block, so it is finalized before the connection is moved to
        // the caller.
        Statement probe(c, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.step();
    } catch (const JetError& e) {
        // Only this error lacks the path; the others pass through as fail worded them.
        if (e.number() == errUnrecognizedFormat)
            throw JetError(errUnrecognizedFormat,
                           QStringLiteral("Unrecognized database format '%1' (%2).").arg(path, e.text()));
        throw;
    }
    // The starting level, at which a commit waits for the disk; deferLogFlush lowers it and renew
    // brings it back.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return c;
}

// An existing file is opened as it is, neither refused nor emptied.
Connection Connection::create(const QString& path) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection c(db, path);
    if (rc != SQLITE_OK)
        c.fail(rc, QStringLiteral("Cannot create the file '%1'").arg(path));
    sqlite3_extended_result_codes(db, 1);
    registerFunctions(db);
    c.useWriteAheadLog();
    return c;
}

// The source is left with null handles, so its destructor closes nothing.
Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)), stamp_(std::move(other.stamp_)),
      flushDeferred_(std::exchange(other.flushDeferred_, false)),
      begin_(std::exchange(other.begin_, nullptr)), commit_(std::exchange(other.commit_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The old transaction statements belong to the old handle and must go before it is closed.
        finalizeKept();
        if (db_)
            sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
        stamp_ = std::move(other.stamp_);
        flushDeferred_ = std::exchange(other.flushDeferred_, false);
        begin_ = std::exchange(other.begin_, nullptr);
        commit_ = std::exchange(other.commit_, nullptr);
    }
    return *this;
}

// With a statement still unfinalized, sqlite3_close_v2 only marks the connection for closing and
// the file stays open until the last one is gone; hence the kept ones go first.
Connection::~Connection() {
    finalizeKept();
    if (db_)
        sqlite3_close_v2(db_);
}

void Connection::finalizeKept() {
    sqlite3_finalize(std::exchange(begin_, nullptr));
    sqlite3_finalize(std::exchange(commit_, nullptr));
}

// Returns the first problem found, or an empty string when SQLite answers "ok". The argument 1
// stops the check at one problem; quick_check does not compare indexes with their tables.
QString Connection::damage() {
    Statement check(*this, QStringLiteral("PRAGMA quick_check(1)"));
    if (!check.step())
        return QStringLiteral("no answer from the check");
    const QString answer = check.columnValue(0).toString();
    return answer == u"ok" ? QString() : answer;
}

// The mode is stored in the file and outlasts this connection. A refusal is not reported here;
// deferLogFlush asks for the actual mode itself.
void Connection::useWriteAheadLog() {
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // The connection may now fold its log into the file at close again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Prepares the statement on first use and stores it through the reference, so later transactions
// skip the preparation. The reset comes before the error is thrown, leaving the statement ready to
// run again.
void Connection::run(sqlite3_stmt*& statement, const char* sql) {
    if (!statement) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, {});
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        fail(rc, {});
}

void Connection::begin() {
    // The write lock at once: a transaction that only took it at its first
    // write could find another program's reader in its way and fail there.
    run(begin_, "BEGIN IMMEDIATE");
}

void Connection::commit() {
    run(commit_, "COMMIT");
}

// SQLite is in autocommit mode whenever no transaction is open, which includes the case where an
// error has already made it roll back by itself. A second ROLLBACK is then not sent.
void Connection::rollback() noexcept {
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::deferLogFlush() {
    if (!db_ || isReadOnly())
        return false;
    sqlite3_stmt* stmt = nullptr;
    // Uses the C API directly, so that a failure here means false rather than a JetError.
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool logged =
        sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    // Must follow the comparison: the text compared belongs to the statement.
    sqlite3_finalize(stmt);
    // With a log, skipping the wait can lose the last commits to a crash of
    // the system but never corrupt the file; without one it could.
    flushDeferred_ =
        logged && sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    return flushDeferred_;
}

// An empty stamp never matches; otherwise a file that could not be examined at open nor now would
// count as unchanged. A write into the main file, even through this connection, changes the stamp
// as well.
bool Connection::stillOpensItsFile() const {
    return db_ && !stamp_.isEmpty() && fileStamp(path_) == stamp_;
}

// Prepares a kept connection for reuse: it takes the current busy timeout and undoes a
// deferLogFlush from its last use.
void Connection::renew() {
    if (!db_)
        return;
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    if (std::exchange(flushDeferred_, false))
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

// The file object belongs to SQLite, so the caller must not close or keep it beyond the
// connection. Null pMethods means that the journal or log is not open at the moment.
sqlite3_file* Connection::logFile() const {
    sqlite3_file* file = nullptr;
    if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file && file->pMethods ? file : nullptr;
}

bool Connection::isReadOnly() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

// Runs all statements in the text, separated by semicolons, and drops any rows; Statement accepts
// just one.
void Connection::exec(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is copied before it is freed, and freed before the throw, which would
        // otherwise leak it.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw JetError(numberFor(rc, text), text);
    }
}

// Always throws; step relies on this and has no return after it. Without a handle, the text comes
// from the code alone.
void Connection::fail(int code, const QString& context) const {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
    QString text = context.isEmpty() ? message : QStringLiteral("%1: %2").arg(context, message);
    const int number = numberFor(code, message);
    if (number == errTableNotFound || number == errUnknownColumn)
        text = QStringLiteral("%1 (database '%2')").arg(text, path_);
    // These two replace the text, context included, because the path and the cause matter more to
    // the user than the step that failed.
    if (number == errReadOnly)
        text = QStringLiteral("Cannot update. Database '%1' is read-only (%2).").arg(path_, message);
    else if (number == errLocked)
        text = QStringLiteral("Could not use '%1'; the file is locked by another program (%2).")
                   .arg(path_, message);
    throw JetError(number, text);
}

// Accepts exactly one statement.
Statement::Statement(const Connection& connection, const QString& sql) : connection_(&connection) {
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        connection.fail(rc, {});
    // SQLite compiles the first statement and points tail at the rest: "SELECT 1; SELECT 2" leaves
    // " SELECT 2" and is refused, while a final semicolon with spaces passes. The tail points into
    // utf8, which must still exist here.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        // The destructor does not run when a constructor throws, so the statement is released by
        // hand.
        sqlite3_finalize(std::exchange(stmt_, nullptr));
        throw JetError(errTrailingCharacters, QStringLiteral("Characters found after end of SQL statement."));
    }
    // Text that is blank or only a comment prepares without error but gives no statement.
    if (!stmt_)
        throw JetError(errInvalidStatement, QStringLiteral("Empty SQL statement."));
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        connection_ = other.connection_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

// Indexes start at 1, unlike columns, which start at 0. Call reset before binding again: SQLite
// refuses to bind while a statement is part way through its rows.
void Statement::bind(int index, const QVariant& value) {
    const QVariant v = parameterToStorage(value);
    int rc = SQLITE_OK;
    if (isNull(v)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; the local array is gone before the
            // statement runs.
            rc = sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Any other type is stored as its text, with the length in bytes: "abc" is 6.
        default: {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(stmt_, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        connection_->fail(rc, QStringLiteral("Cannot bind parameter %1").arg(index));
}

void Statement::bindInt64(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        connection_->fail(rc, {});
}

// True while there is a row to read, false at the end. A failed statement is reset first, so that
// it does not stay active and hold its locks.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    connection_->fail(rc, {});
}

// Resetting alone keeps the bound values; clearing them makes a parameter that is not bound again
// read as NULL instead of its last value.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

// Empty for an expression such as count(*), which has no declared type.
QString Statement::columnDeclType(int i) const {
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

// Converts whatever is stored, and NULL reads as 0; where that difference matters, use
// columnValue.
std::int64_t Statement::columnInt64(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

// Chooses by the type stored in this row, not by the declared one, so one column can give
// different types from row to row. NULL becomes an invalid QVariant.
QVariant Statement::columnValue(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt_, i);
        // Copied, because SQLite's buffer lasts only until the next step, reset or conversion of
        // this column.
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i));
    }
    default: {
        // As in the LIKE function, the text is fetched before its size, and bytes are halved into
        // characters.
        const void* p = sqlite3_column_text16(stmt_, i);
        return QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(stmt_, i) / 2);
    }
    }
}

} // namespace jet
