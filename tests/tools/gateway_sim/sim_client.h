/*
 * Builds command texts for a simulated gateway, sends them over plain or TLS connections and takes
 * the body out of the reply. request() starts a text with the command number and the digests of
 * user and password, and pieces such as serial() follow as its tail. page() performs one exchange
 * with a new client, and ask() strips the fixed frame from what page() returns.
 */
#pragma once

#include "platform/net/http_client.h"
#include "tests/support/gateway_sim_process.h"

#include <QString>
#include <QStringList>

namespace sim_test {

using test_support::GatewaySimProcess;

inline const QString kUser = QStringLiteral("mario");
inline const QString kPassword = QStringLiteral("segreto");
inline const QString kSerial = QStringLiteral("SERIALE0123456789ABC");
// ask() matches both frame ends exactly, so a changed line break makes replies count as unframed.
inline const QString kHead = QStringLiteral("<html><body>\r\n\r\n");
inline const QString kTail = QStringLiteral("\r\n\r\n</body></html>\r\n");

inline QStringList defaultArguments() {
    return {QStringLiteral("--user"),     kUser,
            QStringLiteral("--password"), kPassword,
            QStringLiteral("--credit"),   QStringLiteral("10"),
            QStringLiteral("--serial"),   kSerial,
            QStringLiteral("--key"),      QStringLiteral("PIZZA"),
            QStringLiteral("--key"),      QStringLiteral("SUSHI")};
}

inline QString e(const QString& value) {
    return GatewaySimProcess::encode(value);
}

// "CMD=n&UID=…&PWD=…" with the account's digests, then the given tail.
inline QString request(int command, const QString& tail, const QString& user = kUser,
                       const QString& password = kPassword) {
    // The number goes in before the rest is joined on, so percent signs in the encoded digests are
    // not taken for place markers.
    return QStringLiteral("CMD=%1&UID=").arg(command) + e(GatewaySimProcess::digest(user)) +
           QStringLiteral("&PWD=") + e(GatewaySimProcess::digest(password)) + tail;
}

inline QString serial(const QString& s = kSerial) {
    return QStringLiteral("&SERIAL=") + e(s);
}

// The whole page of one exchange; empty when the transport failed.
inline QString page(GatewaySimProcess& sim, const QString& text, bool tls = false,
                    net::HttpClient* used = nullptr) {
    // Loopback only: a proxy from the caller's environment must not get in.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    net::HttpClient client;
    client.setSecureProtocols(tls ? 63 : 0);
    client.setCaFile(sim.certPath());
    client.setUrl(sim.scriptUrl(tls));
    client.setTimeout(5000);
    QString reply;
    client.exchange(text, reply);
    if (used)
        *used = client;
    return reply;
}

// The body inside the fixed frame.
inline QString ask(GatewaySimProcess& sim, const QString& text, bool tls = false) {
    const QString whole = page(sim, text, tls);
    // An unframed reply comes back whole behind a marker, and a failed transport gives the bare
    // marker.
    if (!whole.startsWith(kHead) || !whole.endsWith(kTail))
        return QStringLiteral("<unframed>") + whole;
    // The frame is 16 characters in front and 20 behind, so a 40-character page leaves 4.
    return whole.mid(kHead.size(), whole.size() - kHead.size() - kTail.size());
}

} // namespace sim_test
