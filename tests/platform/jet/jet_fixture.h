/*
 * Gives each test a temporary folder and makes, changes and reads databases in it. makeDb builds a
 * file from a schema read from disk, exec changes it through a connection of its own, bind points
 * a DataControl at it and refreshes, and column walks the resulting record set. A file has to be
 * made first, because exec and bind open a path and do not create one.
 */
#pragma once

#include "platform/jet/data_control.h"
#include "platform/jet/jet_error.h"
#include "platform/jet/sqlite_handle.h"
#include "tests/support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

// Real database files made from the program's own schema in a fresh folder.
class JetFixture : public ::testing::Test {
protected:
    static QString schema(const QString& name) {
        QFile f(QStringLiteral(JET_SCHEMA_DIR "/") + name);
        // EXPECT, not ASSERT, since ASSERT returns without a value; after a failed open the
        // function goes on with empty text.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    QString makeDb(const QString& file, const QString& schemaName) {
        const QString path = dir.file(file);
        jet::Connection c = jet::Connection::create(path);
        c.exec(schema(schemaName));
        return path;
    }
    QString dbsms() { return makeDb("DBSMS.MDB", "dbsms.sql"); }
    QString rubrica() { return makeDb("RUBRICA.MDB", "rubrica.sql"); }

    static void exec(const QString& path, const QString& sql) {
        jet::Connection c = jet::Connection::open(path);
        c.exec(sql);
    }
    static void bind(jet::DataControl& dc, const QString& path, const QString& source,
                     const QVariantList& params = {}) {
        dc.setConnect("ACCESS");
        dc.setDatabaseName(path);
        dc.setRecordSource(source);
        // Set even when params is empty, so that none stay from an earlier bind of the same
        // control.
        dc.setParameters(params);
        dc.refresh();
    }
    static QStringList column(jet::Recordset& rs, const QString& field) {
        QStringList out;
        if (rs.recordCount() == 0)
            return out;
        rs.moveFirst();
        while (!rs.eof()) {
            out << rs.field(field).toString();
            rs.moveNext();
        }
        return out;
    }

    test_support::TempDir dir;
};
