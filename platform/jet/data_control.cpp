#include "platform/jet/data_control.h"

#include "platform/jet/jet_error.h"

namespace jet {

DataControl::DataControl(QObject* parent) : QObject(parent) {}
DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString& source) {
    recordSource_ = source;
    parameters_.clear();
}

void DataControl::refresh() {
    const QString c = connect_.trimmed();
    if (!c.isEmpty() && c.compare(QLatin1String("ACCESS"), Qt::CaseInsensitive) != 0 && c != u";") {
        recordset_.close();
        throw JetError(errInstallableIsam,
                       QStringLiteral("Could not find installable ISAM ('%1').").arg(connect_));
    }
    if (databaseName_.isEmpty()) {
        recordset_.close();
        throw JetError(errFileNotFound, QStringLiteral("Could not find file '': no database name is set."));
    }
    try {
        const RecordSourceQuery query = parseRecordSource(recordSource_);
        auto connection = std::make_unique<Connection>(Connection::open(databaseName_));
        recordset_.openSet(std::move(connection), query, parameters_);
    } catch (const JetError&) {
        recordset_.close();
        emit recordset_.reset();
        throw;
    }
    emit refreshed();
}

bool DataControl::isReadOnly() const {
    return recordset_.connection_ && recordset_.connection_->isReadOnly();
}

} // namespace jet
