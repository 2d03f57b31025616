#pragma once

#include "platform/jet/recordset.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace jet {

// A data control: a database file, a record source and the record set that
// its Refresh opens. Bind it (connect string, database, record source, and
// the values of any "?" marks), then call refresh(); recordset() stays the
// same object for the control's life, so grids and callers may hold on to it.
//
// The record source is a table name or a Jet SQL SELECT over one table (see
// jet_sql.h for the dialect). Anything a user typed goes in through
// setParameters, never into the text.
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    // The connect string: empty or "ACCESS" (the one the program uses).
    void setConnect(const QString& connect) { connect_ = connect; }
    QString connect() const { return connect_; }
    // The full path of the database file.
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    QString databaseName() const { return databaseName_; }
    // A table name or Jet SQL; clears parameters set for an earlier source.
    void setRecordSource(const QString& source);
    QString recordSource() const { return recordSource_; }
    // Values for the "?" marks of the record source, in order.
    void setParameters(const QVariantList& values) { parameters_ = values; }

    // Opens the file and runs the record source: the record set then stands
    // on its first row, or at its end when empty. Throws JetError with the
    // engine's message (missing, unreadable, locked, read-only, foreign or
    // corrupt file, missing table or field, syntax); the record set is then
    // closed and reads as empty.
    void refresh();

    // Runs one Jet SQL DELETE, UPDATE or INSERT on the control's database,
    // with the values of its "?" marks bound; gives the number of rows it
    // changed. For emptying a table in one statement rather than row by row
    // (every row written through a record set is its own transaction). The
    // open record set keeps its key set: rows gone read as deleted.
    int execute(const QString& jetSql, const QVariantList& parameters = {});

    Recordset& recordset() { return recordset_; }
    const Recordset& recordset() const { return recordset_; }
    // True when the open file cannot be written (writes then fail with 3027).
    bool isReadOnly() const;

signals:
    void refreshed();

private:
    QString connect_;
    QString databaseName_;
    QString recordSource_;
    QVariantList parameters_;
    Recordset recordset_;
};

} // namespace jet
