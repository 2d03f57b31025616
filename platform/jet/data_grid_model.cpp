/*
 * Shows a control's record set as a table and keeps its current row and the view's selected row in
 * step. The record set's signals become model resets, row inserts and data changes; cell reads go
 * back through records(), which gives a closed set once the control is gone. The two directions of
 * row movement meet in syncing_: selectCurrent raises it while it moves the selection, so the
 * selection's handler does not move the record set in turn. Columns come from setColumns or, with
 * none set, straight from the fields.
 */
#include "platform/jet/data_grid_model.h"

#include "platform/jet/jet_error.h"
#include "platform/jet/jet_log.h"

#include <QDateTime>

namespace jet {

DataGridModel::DataGridModel(DataControl& control, QObject* parent)
    : QAbstractTableModel(parent), control_(&control) {
    Recordset& rs = control.recordset();
    // A grid may outlive its control (window teardown order): it then shows
    // nothing rather than reading a destroyed record set.
    connect(&control, &QObject::destroyed, this, [this] {
        beginResetModel();
        control_ = nullptr;
        endResetModel();
    });
    connect(&rs, &Recordset::reset, this, &DataGridModel::onReset);
    connect(&rs, &Recordset::currentChanged, this, &DataGridModel::onCurrentChanged);
    connect(&rs, &Recordset::rowChanged, this, [this](int position) {
        // Without columns index() gives an invalid index, which dataChanged must not carry.
        if (columnCount() > 0)
            emit dataChanged(index(position, 0), index(position, columnCount() - 1));
    });
    connect(&rs, &Recordset::rowAppended, this, [this](int position) {
        beginInsertRows({}, position, position);
        endInsertRows();
    });
}

void DataGridModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    columns_ = columns;
    // fieldOf_ still holds the old columns' fields; 0 makes fieldIndexOf look the names up again,
    // as long as the record set's version is not 0.
    fieldsSeen_ = 0;
    endResetModel();
}

void DataGridModel::bindSelection(QItemSelectionModel* selection) {
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid())
            return;
        if (!control_)
            return;
        Recordset& rs = control_->recordset();
        // A deleted row can be selected in the view, but the record set stays where it was. The
        // position test spares a move to the row it already stands on.
        if (rs.isOpen() && current.row() != rs.absolutePosition() && !rs.isDeletedAt(current.row()))
            rs.moveTo(current.row());
    });
    selectCurrent();
}

void DataGridModel::onReset() {
    beginResetModel();
    endResetModel();
    // Comes after the reset, which makes a selection model drop its current row.
    selectCurrent();
}

void DataGridModel::onCurrentChanged(int) {
    selectCurrent();
}

void DataGridModel::selectCurrent() {
    if (!selection_)
        return;
    const Recordset& rs = records();
    syncing_ = true;
    const int pos = rs.absolutePosition();
    if (rs.isOpen() && pos >= 0 && pos < rowCount() && columnCount() > 0) {
        const QModelIndex i = index(pos, 0);
        selection_->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // A closed set or a position outside the rows leaves nothing selected.
        selection_->clear();
    }
    syncing_ = false;
}

const Recordset& DataGridModel::records() const {
    static const Recordset closed;
    return control_ ? control_->recordset() : closed;
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : records().rowCount();
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return columns_.isEmpty() ? records().fieldCount() : int(columns_.size());
}

int DataGridModel::fieldIndexOf(int column) const {
    if (columns_.isEmpty())
        return column;
    if (column < 0 || column >= columns_.size())
        return -1;
    // Looked up by name once per Refresh, not for every cell painted.
    const Recordset& rs = records();
    if (fieldsSeen_ != rs.fieldsVersion()) {
        fieldOf_.clear();
        for (const Column& c : columns_)
            fieldOf_.push_back(rs.fieldIndex(c.field));
        fieldsSeen_ = rs.fieldsVersion();
    }
    return fieldOf_[size_t(column)];
}

QVariant DataGridModel::rawValue(int row, int column) const {
    try {
        return records().valueAt(row, fieldIndexOf(column));
    } catch (const JetError& e) {
        // A file that went away under an open grid shows empty cells; the
        // next Refresh reports it.
        qCDebug(lcJet) << "a grid cell cannot be read:" << e.what();
        return {};
    }
}

QString DataGridModel::displayText(const QVariant& value) {
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight counts as a date alone: 5 March 2024 at 00:00 shows
        // 05/03/2024, at 14:30 it shows 05/03/2024 14:30:00.
        return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    default:
        return value.toString();
    }
}

const QVariant& DataGridModel::Cell::value() const {
    // Read on first use and kept, so the roles asked for one cell share one read.
    if (!value_)
        value_ = model_.rawValue(index_.row(), index_.column());
    return *value_;
}

QVariant DataGridModel::cellData(const Cell& cell, int role) const {
    if (role == Qt::DisplayRole) {
        // Tested before value(), so a deleted row's fields are not read for display.
        if (records().isDeletedAt(cell.index().row()))
            return QStringLiteral("#Eliminato");
        return displayText(cell.value());
    }
    if (role == Qt::EditRole)
        return cell.value();
    return {};
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    return cellData(Cell(*this, index), role);
}

void DataGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    // One Cell serves the whole span. With an invalid index it is never read; each role is then
    // set to an empty value so none keeps old data.
    const Cell cell(*this, index);
    for (QModelRoleData& r : roleDataSpan)
        r.setData(index.isValid() ? cellData(cell, r.role()) : QVariant());
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!columns_.isEmpty())
        return section < columns_.size() ? QVariant(columns_[section].caption) : QVariant();
    const Recordset& rs = records();
    return section < rs.fieldCount() ? QVariant(rs.fieldName(section)) : QVariant();
}

} // namespace jet
