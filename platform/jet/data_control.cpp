/*
 * Opens a record set from the bound database and record source, and runs single change statements
 * beside it. refresh checks the connect string and the database name, parses the source and opens
 * recordset_, then signals refreshed; on a JetError the set is closed and the error goes on to the
 * caller. execute leaves recordset_ alone and works through a connection of its own.
 */
#include "platform/jet/data_control.h"

#include "platform/jet/jet_error.h"

#include <sqlite3.h>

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
        // An unchanged source is only rewound, which spares openSet; listeners get refreshed
        // either way.
        if (recordset_.rewindUnchanged(databaseName_, query, parameters_)) {
            emit refreshed();
            return;
        }
        recordset_.openSet(databaseName_, query, parameters_);
    } catch (const JetError&) {
        recordset_.close();
        // Tells views bound to the set to drop their rows before the error leaves.
        emit recordset_.reset();
        throw;
    }
    emit refreshed();
}

int DataControl::execute(const QString& jetSql, const QVariantList& parameters) {
    const QString sql = translateSql(jetSql);
    const QString verb = sql.section(u' ', 0, 0).toUpper();
    if (verb != u"DELETE" && verb != u"UPDATE" && verb != u"INSERT")
        throw JetError(
            errInvalidStatement,
            QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT' or 'UPDATE' in '%1'.")
                .arg(jetSql));
    Connection connection = Connection::open(databaseName_);
    Statement statement(connection, sql);
    if (statement.parameterCount() != parameters.size())
        throw JetError(errUnknownColumn, QStringLiteral("Too few parameters. Expected %1, given %2.")
                                             .arg(statement.parameterCount())
                                             .arg(parameters.size()));
    // SQLite numbers bound parameters from 1, the list from 0.
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);
    statement.step();
    // Rows changed by triggers are not counted; a statement that matches nothing gives 0.
    return sqlite3_changes(connection.handle());
}

bool DataControl::isReadOnly() const {
    return recordset_.connection_ && recordset_.connection_->isReadOnly();
}

} // namespace jet
