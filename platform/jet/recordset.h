#pragma once

#include "platform/jet/jet_sql.h"
#include "platform/jet/jet_value.h"
#include "platform/jet/sqlite_handle.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jet {

class Recordset;

// One field of the current row, as Fields("name") gives it.
class FieldRef {
public:
    FieldRef(Recordset& rs, int index) : rs_(&rs), index_(index) {}
    QVariant value() const;
    bool isNull() const { return jet::isNull(value()); }
    void setValue(const QVariant& value);
    FieldRef& operator=(const QVariant& value) {
        setValue(value);
        return *this;
    }
    QString name() const;

private:
    Recordset* rs_;
    int index_;
};

// The rows of one record source, keyed by row id (a dynaset).
//
// Invariants: the key set is taken once, at the data control's Refresh; rows
// are read by key only when they are asked for, so a change made through any
// control shows on the next read, and a row edited out of the query's
// condition stays in the set until the next Refresh. Rows appended with
// AddNew join the end of the set; deleted rows keep their place but are
// skipped by the moves and read as "Record is deleted".
//
// Positions run from 0 to rowCount() - 1; before the first is BOF, after the
// last EOF. A record set that is not open (never refreshed, or its Refresh
// failed) reads as empty: eof() and bof() are true, so a walk ends at once,
// and the moves and field access throw.
class Recordset : public QObject {
    Q_OBJECT
public:
    enum class EditMode { None, Edit, AddNew };

    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    bool isOpen() const { return open_; }
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Moves to an absolute position (0-based) that holds a row; for grids.
    void moveTo(int position);
    // The current position, or -1 at BOF, rowCount() at EOF.
    int absolutePosition() const { return pos_; }
    // Rows in the set, deleted ones not counted.
    int recordCount() const;

    int fieldCount() const { return int(fields_.size()); }
    // Another number whenever the fields may have changed (each Refresh and
    // close), unique among all record sets; never 0.
    std::uint64_t fieldsVersion() const { return fieldsVersion_; }
    QString fieldName(int index) const;
    // -1 when no field has that name (matched without regard to case).
    int fieldIndex(const QString& name) const;
    FieldKind fieldKind(int index) const;

    // Reads the current row (or, while editing, the edit buffer).
    QVariant field(const QString& name) const;
    QVariant field(int index) const;
    // Writes into the edit buffer; only between AddNew/Edit and Update.
    void setField(const QString& name, const QVariant& value);
    void setField(int index, const QVariant& value);
    FieldRef fields(const QString& name);

    // Tests make a step fail where a real file seldom does: while a hook is
    // set, it runs before every moveNext ("moveNext") and every Update
    // ("update") of any record set, on the thread that makes the step, and
    // what it throws fails that step. Set and clear it only while no record
    // set is in use on another thread.
    using FaultHook = std::function<void(const char* step)>;
    static void setFaultHook(FaultHook hook);

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    // Abandons a pending AddNew or Edit, if any; never fails. The one way to
    // back out of an edit whose update failed, or whose row the user left.
    void cancelEdit() noexcept;
    void deleteRecord();
    EditMode editMode() const { return mode_; }
    // The position of the row last written by Update (-1 before any).
    int lastModifiedPosition() const { return lastModified_; }

    // The writes through this set from beginTrans to commitTrans are one
    // transaction (the engine's BeginTrans, CommitTrans and Rollback): they
    // reach the file together, with one wait for the disk, or none of them
    // after rollback, which does nothing outside a transaction. Throw
    // JetError (a lock held by another program, a full disk); after a failed
    // commitTrans, call rollback. Rows added meanwhile stay in the key set
    // until the next Refresh.
    void beginTrans();
    void commitTrans();
    void rollback() noexcept;

    // Updates of this set stop waiting for the disk until the next Refresh
    // (Connection::deferLogFlush); false when the file cannot.
    bool deferLogFlush() { return open_ && connection_ && connection_->deferLogFlush(); }
    // The open connection, for a LogSync; null while the set is closed.
    const Connection* connection() const { return connection_.get(); }

    // For grids: every position of the key set, deleted rows included.
    int rowCount() const { return int(keys_.size()); }
    bool isDeletedAt(int position) const;
    // The field's value at a position without moving; Null for a deleted row.
    QVariant valueAt(int position, int fieldIndex) const;

signals:
    // The whole set changed (Refresh, or closed).
    void reset();
    void currentChanged(int position);
    void rowChanged(int position);
    void rowAppended(int position);

private:
    friend class DataControl;
    struct FieldInfo {
        QString name;
        FieldKind kind;
        QString column; // the table column it writes to; empty when read-only
        bool isKey = false;
    };
    using Row = std::vector<QVariant>;

    // Runs the query on the file at path: over the set's own connection while
    // that still opens the file and holds no transaction (a reopened file
    // costs its schema read again), else over a new one.
    void openSet(const QString& path, const RecordSourceQuery& query, const QVariantList& parameters);
    std::unique_ptr<Connection> takeConnectionFor(const QString& path);
    // A refresh of the same query over data that nobody changed since its key
    // set was read finds the same rows in the same order: the set goes back to
    // its first row without the query. False when anything may have changed.
    bool rewindUnchanged(const QString& path, const RecordSourceQuery& query, const QVariantList& parameters);
    void close();
    void requireOpen() const;
    void requireCurrent() const;
    void setPosition(int position);
    int nextLive(int from, int step) const;
    const Row* rowAt(int position) const;
    void discardEdit();

    bool open_ = false;
    std::unique_ptr<Connection> connection_;
    QString table_;
    std::vector<FieldInfo> fields_;
    std::uint64_t fieldsVersion_;
    QHash<QString, int> byName_; // lower-case name -> index
    std::vector<std::int64_t> keys_;
    std::vector<bool> deleted_;
    int deletedCount_ = 0;
    int pos_ = -1;
    int lastModified_ = -1;
    EditMode mode_ = EditMode::None;
    Row buffer_;
    std::vector<bool> dirty_;
    mutable Statement rowStatement_;
    // The INSERT or UPDATE of each set of written fields, prepared once per
    // Refresh: a walk that writes every row would otherwise prepare it every
    // time.
    std::map<QString, Statement> updates_;
    mutable std::unordered_map<std::int64_t, std::unique_ptr<Row>> cache_;

    // What the key set was read from, taken before it was read.
    struct Source {
        QString sql;
        QVariantList parameters;
        std::int64_t dataVersion = -1; // commits of other connections
        std::int64_t changes = -1;     // writes through this one
        QByteArray file;               // its fileStamp
    };
    Source source_;
    static Source sourceOf(const Connection& c, const QString& sql, const QVariantList& parameters);
};

} // namespace jet
