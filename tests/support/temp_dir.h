#pragma once

#include <QString>
#include <QTemporaryDir>

namespace test_support {

// A fresh folder for one test, removed with the object.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace test_support
