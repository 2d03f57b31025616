#pragma once

#include "tests/support/temp_dir.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

QString programPath(const char* name);

// A folder with the wrapper's folder pkg/ and the user's temporary folder
// tmp/ (TMPDIR), and the stand-in engine's log.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString pkg(const QString& name = QString()) const;
    QString tmp(const QString& name = QString()) const;
    // Builds pkg/<name> with the builder; `extra` are further options.
    QString build(const QStringList& extra = {}, const QString& name = QStringLiteral("setup"),
                  const QString& wrapper = QString());
    void writeFile(const QString& path, const QByteArray& bytes = "x") const;
    QList<QJsonObject> engineRuns() const;
    // Every path under the test folder except those below tmp/.
    QStringList outsideTmp() const;
    QStringList under(const QString& folder) const;

    test_support::TempDir root;
};
