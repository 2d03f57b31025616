/*
 * Keeps a record set as a list of row ids and reads the rows themselves on demand. openSet() runs
 * the query once for the ids; keys_ and deleted_ then run side by side, pos_ points into them, and
 * rowAt() fetches a row by id through a bounded cache. Writes go through a buffer: addNew() or
 * edit() fills it, setField() changes it, and update() writes the changed fields, while a move, a
 * delete or a cancel drops it. Signals tell views of resets, moves and changed rows.
 */
#include "platform/jet/recordset.h"

#include "platform/jet/jet_error.h"

#include <sqlite3.h>

#include <atomic>

namespace jet {

namespace {

constexpr size_t kCacheLimit = 512;

// Numbers every field list in the process differently, across all record sets, so a holder such as
// DataGridModel can tell by the number whether its column lookup still fits. The first number is
// 1, which leaves 0 for "none seen yet".
std::uint64_t nextFieldsVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

[[noreturn]] void noCurrentRecord() {
    throw JetError(errNoCurrentRecord, QStringLiteral("No current record."));
}

} // namespace

QVariant FieldRef::value() const {
    return rs_->field(index_);
}
void FieldRef::setValue(const QVariant& value) {
    rs_->setField(index_, value);
}
QString FieldRef::name() const {
    return rs_->fieldName(index_);
}

Recordset::Recordset(QObject* parent) : QObject(parent), fieldsVersion_(nextFieldsVersion()) {}
Recordset::~Recordset() = default;

// The statements are dropped before the connection they were prepared on. No signal is sent here;
// openSet() sends reset() itself where it is due.
void Recordset::close() {
    rowStatement_ = Statement();
    updates_.clear();
    connection_.reset();
    open_ = false;
    table_.clear();
    fields_.clear();
    byName_.clear();
    fieldsVersion_ = nextFieldsVersion();
    keys_.clear();
    deleted_.clear();
    deletedCount_ = 0;
    pos_ = -1;
    lastModified_ = -1;
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
    cache_.clear();
    source_ = Source();
}

// A fingerprint of the data behind a query. data_version changes when another connection commits
// but not on this one's own writes, which total_changes counts instead; the stamp is that of the
// file at the path.
Recordset::Source Recordset::sourceOf(const Connection& c, const QString& sql,
                                      const QVariantList& parameters) {
    Source s;
    s.sql = sql;
    s.parameters = parameters;
    Statement version(c, QStringLiteral("PRAGMA data_version"));
    if (version.step())
        s.dataVersion = version.columnInt64(0);
    s.changes = sqlite3_total_changes64(c.handle());
    s.file = fileStamp(c.path());
    return s;
}

// Spares a full open when the key query and parameters are the same and no write has been seen
// since openSet(). keys_ stays as it is, the position goes to the first row, and the signals are
// those of a full open. A write through update() or deleteRecord() raises the change count and so
// rules this out.
bool Recordset::rewindUnchanged(const QString& path, const RecordSourceQuery& query,
                                const QVariantList& parameters) {
    // A query that calls a function may answer differently over the same data.
    if (!open_ || mode_ != EditMode::None || !connection_ || connection_->path() != path ||
        query.rest.contains(u'(') || query.columns.contains(u'(') || source_.file.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT %1.rowid FROM %1 %2").arg(query.table, query.rest);
    try {
        const Source now = sourceOf(*connection_, sql, parameters);
        if (now.sql != source_.sql || now.parameters != source_.parameters ||
            now.dataVersion != source_.dataVersion || now.changes != source_.changes ||
            now.file != source_.file)
            return false;
    } catch (const JetError&) {
        return false; // the full refresh reports what is wrong
    }
    connection_->renew();
    cache_.clear();
    pos_ = 0;
    emit reset();
    emit currentChanged(pos_);
    return true;
}

// Hands over the open connection for reuse, or null if it points elsewhere, is inside a
// transaction or no longer opens its file. After a success connection_ is empty, so openSet() must
// store the connection again.
std::unique_ptr<Connection> Recordset::takeConnectionFor(const QString& path) {
    if (!connection_ || connection_->path() != path || !sqlite3_get_autocommit(connection_->handle()) ||
        !connection_->stillOpensItsFile())
        return nullptr;
    // The statements go first: they belong to the connection.
    rowStatement_ = Statement();
    updates_.clear();
    std::unique_ptr<Connection> kept = std::move(connection_);
    kept->renew();
    return kept;
}

// On failure the set ends closed: the old rows are gone too, and views hear reset() only if the
// set was open before.
void Recordset::openSet(const QString& path, const RecordSourceQuery& query, const QVariantList& parameters) {
    const bool wasOpen = open_;
    std::unique_ptr<Connection> connection = takeConnectionFor(path);
    close();
    try {
        if (!connection)
            connection = std::make_unique<Connection>(Connection::open(path));
        const QString keysSql = QStringLiteral("SELECT %1.rowid FROM %1 %2").arg(query.table, query.rest);
        // Taken before the keys are read: a commit in between shows as a change.
        const Source source = sourceOf(*connection, keysSql, parameters);
        Statement keys(*connection, keysSql);
        // SQLite treats a "?" without a value as Null and would quietly give a different result,
        // so the counts must agree before binding.
        if (keys.parameterCount() != parameters.size())
            throw JetError(errUnknownColumn, QStringLiteral("Too few parameters. Expected %1, given %2.")
                                                 .arg(keys.parameterCount())
                                                 .arg(parameters.size()));
        for (int i = 0; i < parameters.size(); ++i)
            keys.bind(i + 1, parameters[i]);
        while (keys.step())
            keys_.push_back(keys.columnInt64(0));
        keys.reset();

        // Reads one row by its id, which rowAt() binds as parameter 1. The values of the WHERE
        // part are not needed here, as the ids already hold its result.
        Statement row(*connection,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %2.rowid = ?").arg(query.columns, query.table));
        // The table's own columns, to know which fields can be written and
        // which one is the counter key.
        QHash<QString, bool> columns; // lower-case name -> is the row id alias
        {
            QString bare = query.table.mid(1, query.table.size() - 2);
            bare.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            Statement info(*connection, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
            info.bind(1, bare);
            while (info.step()) {
                const bool intKey = info.columnInt64(2) == 1 && info.columnValue(1).toString().compare(
                                                                    "INTEGER", Qt::CaseInsensitive) == 0;
                columns.insert(info.columnValue(0).toString().toLower(), intKey);
            }
        }
        for (int i = 0; i < row.columnCount(); ++i) {
            FieldInfo f;
            f.name = row.columnName(i);
            f.kind = fieldKindOf(row.columnDeclType(i));
            // A result column with no table column of that name, such as an expression, keeps
            // column empty, and setField() refuses to write it.
            const auto it = columns.constFind(f.name.toLower());
            if (it != columns.constEnd()) {
                f.column = f.name;
                f.isKey = it.value();
            }
            byName_.insert(f.name.toLower(), i);
            fields_.push_back(std::move(f));
        }
        fieldsVersion_ = nextFieldsVersion();
        table_ = query.table;
        rowStatement_ = std::move(row);
        connection_ = std::move(connection);
        source_ = source;
    } catch (...) {
        close();
        if (wasOpen)
            emit reset();
        throw;
    }
    deleted_.assign(keys_.size(), false);
    open_ = true;
    pos_ = 0; // the first row, or the end of an empty set
    emit reset();
    emit currentChanged(pos_);
}

void Recordset::requireOpen() const {
    if (!open_)
        throw JetError(errClosed,
                       QStringLiteral("Object invalid or no longer set: the record set is not open."));
}

// Tells two failures apart: a position before the first or after the last row gives
// errNoCurrentRecord, a row deleted through this set errRecordDeleted.
void Recordset::requireCurrent() const {
    requireOpen();
    if (pos_ < 0 || pos_ >= int(keys_.size()))
        noCurrentRecord();
    if (deleted_[pos_])
        throw JetError(errRecordDeleted, QStringLiteral("Record is deleted."));
}

// A set whose rows were all deleted stands on its last deleted row, neither
// at its start nor at its end, until the next move: a walk that deletes as it
// goes ends with MoveNext, as in the engine.
bool Recordset::eof() const {
    return !open_ || keys_.empty() || pos_ >= int(keys_.size());
}
bool Recordset::bof() const {
    return !open_ || keys_.empty() || pos_ < 0;
}

int Recordset::recordCount() const {
    return open_ ? int(keys_.size()) - deletedCount_ : 0;
}

// Walks over deleted rows in one direction and stops at a live one or just past the end: with rows
// 1 and 2 of 0..3 deleted, moveNext() from 0 asks nextLive(1, 1) and gets 3. With none left it
// gives the size of the list going up, -1 going down.
int Recordset::nextLive(int from, int step) const {
    int p = from;
    while (p >= 0 && p < int(keys_.size()) && deleted_[p])
        p += step;
    return p;
}

void Recordset::discardEdit() {
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
}

void Recordset::setPosition(int position) {
    // Moving abandons a pending AddNew or Edit, as the engine does.
    discardEdit();
    if (position == pos_)
        return;
    pos_ = position;
    emit currentChanged(pos_);
}

void Recordset::moveFirst() {
    requireOpen();
    if (recordCount() == 0)
        noCurrentRecord();
    setPosition(nextLive(0, 1));
}

void Recordset::moveLast() {
    requireOpen();
    if (recordCount() == 0)
        noCurrentRecord();
    setPosition(nextLive(int(keys_.size()) - 1, -1));
}

namespace {
Recordset::FaultHook& faultHook() {
    static Recordset::FaultHook hook;
    return hook;
}
} // namespace

void Recordset::setFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

void Recordset::moveNext() {
    if (faultHook())
        faultHook()("moveNext");
    requireOpen();
    if (eof())
        noCurrentRecord();
    setPosition(nextLive(pos_ + 1, 1));
}

void Recordset::movePrevious() {
    requireOpen();
    if (bof())
        noCurrentRecord();
    setPosition(std::max(-1, nextLive(pos_ - 1, -1)));
}

// Accepts a deleted row, unlike the stepping moves, which skip them; reading its fields then fails
// with errRecordDeleted.
void Recordset::moveTo(int position) {
    requireOpen();
    if (position < 0 || position >= int(keys_.size()))
        noCurrentRecord();
    setPosition(position);
}

QString Recordset::fieldName(int index) const {
    if (index < 0 || index >= fieldCount())
        throw JetError(errItemNotFound, QStringLiteral("Item not found in this collection."));
    return fields_[index].name;
}

FieldKind Recordset::fieldKind(int index) const {
    fieldName(index);
    return fields_[index].kind;
}

// Names match in lower case; -1 means not found. With two result columns of one name the later one
// is found.
int Recordset::fieldIndex(const QString& name) const {
    return byName_.value(name.toLower(), -1);
}

FieldRef Recordset::fields(const QString& name) {
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw JetError(errItemNotFound,
                       QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
    return FieldRef(*this, i);
}

QVariant Recordset::field(const QString& name) const {
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw JetError(errItemNotFound,
                       QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
    return field(i);
}

QVariant Recordset::field(int index) const {
    requireOpen();
    fieldName(index);
    // During AddNew or Edit reads come from the buffer, even when no row is current: an AddNew on
    // an empty set can read back what it wrote.
    if (mode_ != EditMode::None)
        return fromStorage(fields_[index].kind, buffer_[index]);
    requireCurrent();
    const Row* row = rowAt(pos_);
    if (!row)
        throw JetError(errRecordDeleted, QStringLiteral("Record is deleted."));
    return fromStorage(fields_[index].kind, (*row)[index]);
}

void Recordset::setField(const QString& name, const QVariant& value) {
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw JetError(errItemNotFound,
                       QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
    setField(i, value);
}

// Stores into the buffer alone; the file sees nothing until update(). If toStorage() throws, the
// field keeps its earlier buffered value and flag.
void Recordset::setField(int index, const QVariant& value) {
    requireOpen();
    fieldName(index);
    const FieldInfo& f = fields_[size_t(index)];
    if (mode_ == EditMode::None)
        throw JetError(errUpdateWithoutEdit,
                       QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (f.column.isEmpty() || f.isKey)
        throw JetError(errFieldNotUpdatable, QStringLiteral("Field '%1' cannot be updated.").arg(f.name));
    buffer_[index] = toStorage(f.kind, value, f.name);
    dirty_[index] = true;
}

bool Recordset::isDeletedAt(int position) const {
    return position >= 0 && position < int(keys_.size()) && deleted_[position];
}

// The pointer belongs to the cache and holds until the entry is erased or the cache is emptied,
// which the next rowAt() may do; edit() works on a copy. Null means out of range, deleted, or gone
// from the table.
const Recordset::Row* Recordset::rowAt(int position) const {
    if (position < 0 || position >= int(keys_.size()) || deleted_[position])
        return nullptr;
    const std::int64_t key = keys_[position];
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    rowStatement_.bindInt64(1, key);
    std::unique_ptr<Row> row;
    try {
        if (rowStatement_.step()) {
            row = std::make_unique<Row>();
            row->reserve(fields_.size());
            for (int i = 0; i < int(fields_.size()); ++i)
                row->push_back(rowStatement_.columnValue(i));
        }
    } catch (...) {
        rowStatement_.reset();
        throw;
    }
    rowStatement_.reset();
    if (!row)
        return nullptr; // removed by another control or program since Refresh
    return cache_.emplace(key, std::move(row)).first->second.get();
}

// A bad position or field gives Null instead of an error, and a pending edit does not show, since
// this reads the stored row and not the buffer.
QVariant Recordset::valueAt(int position, int fieldIndex) const {
    if (!open_ || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Row* row = rowAt(position);
    return row ? fromStorage(fields_[fieldIndex].kind, (*row)[fieldIndex]) : QVariant();
}

void Recordset::addNew() {
    requireOpen();
    if (!connection_ || table_.isEmpty())
        throw JetError(errNotSupported, QStringLiteral("The record set cannot be updated."));
    discardEdit();
    mode_ = EditMode::AddNew;
    // Fields not set before update() are left out of the INSERT, so the table's defaults apply to
    // them.
    buffer_.assign(fields_.size(), QVariant());
    dirty_.assign(fields_.size(), false);
}

void Recordset::edit() {
    requireCurrent();
    const Row* row = rowAt(pos_);
    if (!row)
        throw JetError(errRecordDeleted, QStringLiteral("Record is deleted."));
    Row copy = *row;
    discardEdit();
    mode_ = EditMode::Edit;
    buffer_ = std::move(copy);
    dirty_.assign(fields_.size(), false);
}

void Recordset::cancelUpdate() {
    requireOpen();
    if (mode_ == EditMode::None)
        throw JetError(errUpdateWithoutEdit,
                       QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    discardEdit();
}

void Recordset::cancelEdit() noexcept {
    // Nothing of a pending edit is in the file before Update: dropping the
    // buffer is all CancelUpdate does, and it needs no open set.
    if (mode_ != EditMode::None)
        discardEdit();
}

void Recordset::update() {
    if (faultHook())
        faultHook()("update");
    requireOpen();
    if (mode_ == EditMode::None)
        throw JetError(errUpdateWithoutEdit,
                       QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    // Only fields set since addNew() or edit() are written, so a change made elsewhere to another
    // field of the row survives.
    QStringList names;
    QVariantList values;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (dirty_[i]) {
            QString column = fields_[i].column;
            column.replace(u'"', QStringLiteral("\"\""));
            names << u'"' + column + u'"';
            values << buffer_[i];
        }
    if (mode_ == EditMode::AddNew) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table_, names.join(','), marks.join(','));
        }
        auto cached = updates_.find(sql);
        if (cached == updates_.end())
            cached = updates_.emplace(sql, Statement(*connection_, sql)).first;
        // If the insert throws, mode and buffer remain, so the caller may correct a field and call
        // update() again, or cancel.
        Statement& insert = cached->second;
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bind(int(i) + 1, values[i]);
        insert.step(); // a failing step resets the statement itself
        insert.reset();
        // The new row goes to the end of the list, whatever the query's ORDER BY or WHERE says,
        // until the next full open.
        keys_.push_back(sqlite3_last_insert_rowid(connection_->handle()));
        deleted_.push_back(false);
        // With 5 rows and the set at its end, pos_ is 5, which is now the new row's index; without
        // the step to 6 below, the new row would become current.
        lastModified_ = int(keys_.size()) - 1;
        // The row that was current before AddNew stays current; a set that
        // stood at its end stays at its end.
        if (pos_ == lastModified_)
            ++pos_;
        discardEdit();
        emit rowAppended(lastModified_);
        return;
    }
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table_, sets.join(','));
        auto it = updates_.find(sql);
        if (it == updates_.end())
            it = updates_.emplace(sql, Statement(*connection_, sql)).first;
        Statement& change = it->second;
        for (qsizetype i = 0; i < values.size(); ++i)
            change.bind(int(i) + 1, values[i]);
        // The row id follows the field values: with two fields set it is parameter 3. pos_ is
        // still the row edit() read, because a move would have dropped the edit.
        change.bindInt64(int(values.size()) + 1, keys_[pos_]);
        change.step(); // a failing step resets the statement itself
        change.reset();
        cache_.erase(keys_[pos_]);
        if (sqlite3_changes(connection_->handle()) == 0) {
            discardEdit();
            throw JetError(errRecordDeleted, QStringLiteral("Record is deleted."));
        }
    }
    // With no field set no UPDATE runs, yet the row still counts as modified and rowChanged() is
    // sent.
    lastModified_ = pos_;
    discardEdit();
    emit rowChanged(pos_);
}

void Recordset::beginTrans() {
    requireOpen();
    if (!connection_)
        throw JetError(errNotSupported, QStringLiteral("The record set cannot be updated."));
    connection_->begin();
}

void Recordset::commitTrans() {
    requireOpen();
    connection_->commit();
}

void Recordset::rollback() noexcept {
    if (!connection_)
        return;
    connection_->rollback();
    // Rows read inside the transaction may show what it undid.
    cache_.clear();
    discardEdit();
}

// The position stays on the deleted row, so reading it throws until the next move. The row is
// flagged and not taken out of the list, which keeps the positions of the other rows from
// shifting. A DELETE that throws leaves flag and count as they were.
void Recordset::deleteRecord() {
    requireCurrent();
    discardEdit();
    Statement remove(*connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table_));
    remove.bindInt64(1, keys_[pos_]);
    remove.step();
    cache_.erase(keys_[pos_]);
    deleted_[pos_] = true;
    ++deletedCount_;
    emit rowChanged(pos_);
}

} // namespace jet
