#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace test_support {

// The build tree: PROJECT_BINARY_DIR when the runner sets it, else the
// folder above this test program (build/tests/..).
inline QString buildDir() {
    const QString env = qEnvironmentVariable("PROJECT_BINARY_DIR");
    if (!env.isEmpty())
        return env;
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() +
           QStringLiteral("/..");
}

// A program or library of this build, in its bin/ folder.
inline QString bin(const QString& name) {
    return buildDir() + QStringLiteral("/bin/") + name;
}

} // namespace test_support
