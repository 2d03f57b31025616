#pragma once

#include "tests/support/gateway_sim_process.h"

#include <QString>
#include <QStringList>

namespace net_test {

inline const QString kUser = QStringLiteral("mario");
inline const QString kPassword = QStringLiteral("segreto");
inline const QString kSerial = QStringLiteral("SERIALE0123456789ABC");

inline QStringList simArguments(QStringList extra = {}) {
    return QStringList{QStringLiteral("--user"),     kUser,
                       QStringLiteral("--password"), kPassword,
                       QStringLiteral("--credit"),   QStringLiteral("10"),
                       QStringLiteral("--serial"),   kSerial}
           << extra;
}

inline QString creditRequest(const QString& user = kUser, const QString& password = kPassword,
                             const QString& serial = kSerial) {
    using test_support::GatewaySimProcess;
    return QStringLiteral("CMD=2&UID=") + GatewaySimProcess::encode(GatewaySimProcess::digest(user)) +
           QStringLiteral("&PWD=") + GatewaySimProcess::encode(GatewaySimProcess::digest(password)) +
           QStringLiteral("&SERIAL=") + GatewaySimProcess::encode(serial);
}

} // namespace net_test
