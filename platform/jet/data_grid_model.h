#pragma once

#include "platform/jet/data_control.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

#include <optional>
#include <vector>

namespace jet {

// A grid's view of a data control: one row per row of its record set, in
// record-set order, read by key only when the view asks for it, so a grid
// over a large folder reads no more rows than it shows.
//
// Columns are the record set's fields, or those named by setColumns (a field
// name and its caption each). DisplayRole gives the text a grid shows (dates
// "dd/mm/yyyy hh:mm:ss", Yes/No "Vero"/"Falso", Null empty, a deleted row
// "#Eliminato"); EditRole the value itself. A window that colours rows or
// draws pictures subclasses it and reads rawValue().
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
    };

    explicit DataGridModel(DataControl& control, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);

    // Keeps the view's selected row and the record set's current row the same
    // both ways: selecting a row moves the record set there, and a move of
    // the record set (Refresh included) selects its row.
    void bindSelection(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A view asks for several roles of a cell at once (a delegate for seven):
    // the cell's value is read once for all of them.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value of a column at a row (Null when it cannot be read).
    QVariant rawValue(int row, int column) const;
    static QString displayText(const QVariant& value);

protected:
    // One cell of the grid; its value is read when first asked for.
    class Cell {
    public:
        Cell(const DataGridModel& model, const QModelIndex& index) : model_(model), index_(index) {}
        const QModelIndex& index() const { return index_; }
        const QVariant& value() const;

    private:
        const DataGridModel& model_;
        QModelIndex index_;
        mutable std::optional<QVariant> value_;
    };
    // One role of a valid cell: what data() and multiData() give. A subclass
    // answers its own roles and leaves the rest to this one.
    virtual QVariant cellData(const Cell& cell, int role) const;

private:
    int fieldIndexOf(int column) const;
    void onReset();
    void onCurrentChanged(int position);
    void selectCurrent();

    const Recordset& records() const;

    QPointer<DataControl> control_;
    QList<Column> columns_;
    // The record set's field of each column, for the fields it had then.
    mutable std::vector<int> fieldOf_;
    mutable std::uint64_t fieldsSeen_ = 0;
    QPointer<QItemSelectionModel> selection_;
    bool syncing_ = false;
};

} // namespace jet
