#pragma once

#include "common/module1.h"
#include "platform/forms/scripted_boxes.h"
#include "tests/platform/jet/jet_fixture.h"

// Both database files made from the schema in a fresh folder, and the shared
// state pointing at them as the main window's load leaves it.
class AddressBookFixture : public JetFixture {
protected:
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        common::Module1& m = common::module1();
        m.CONNECT_DB = QStringLiteral("ACCESS");
        m.PATH_RUBRICA = rubricaPath = rubrica();
        m.PATH_DBSMS = dbsmsPath = dbsms();
    }
    void TearDown() override { common::resetModule1(); }

    // The first column of the first row (invalid for Null or no row).
    static QVariant value(const QString& path, const QString& sql) {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, sql);
        return s.step() ? s.columnValue(0) : QVariant();
    }
    static qint64 scalar(const QString& path, const QString& sql) { return value(path, sql).toLongLong(); }
    qint64 contacts(const QString& where = QString()) {
        return scalar(rubricaPath,
                      "SELECT COUNT(*) FROM DESTINATARI" + (where.isEmpty() ? "" : " WHERE " + where));
    }

    QString rubricaPath;
    QString dbsmsPath;
};
