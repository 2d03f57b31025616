#pragma once

#include <QFileInfo>
#include <QString>

namespace test_support {

// An X display name no server on this machine answers: neither its socket
// nor its lock file is there (other tests and users run X servers too).
inline QString missingDisplay() {
    for (int n = 971;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

} // namespace test_support
