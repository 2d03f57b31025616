/*
 * Decides whether a request is worth trying. isConnected answers yes at once for a loopback host;
 * for other hosts it asks the installed probe or, when that is empty, scans the machine's
 * interfaces. The loopback test works on the text alone, with no name lookup, after hostPart has
 * cut away scheme, port and brackets. The probe is process-wide and is read and swapped under one
 * mutex, while the last loopback verdict is kept per thread.
 */
#include "platform/net/connected_state.h"

#include <QUrl>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>
#include <utility>

namespace net {
namespace {

std::mutex& probeMutex() {
    static std::mutex m;
    return m;
}

InterfaceProbe& currentProbe() {
    static InterfaceProbe probe;
    return probe;
}

QString hostPart(QString host) {
    host = host.trimmed();
    if (host.contains(QLatin1String("://")))
        host = QUrl(host).host();
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        return close > 0 ? host.mid(1, close - 1) : host.mid(1);
    }
    // One colon is a port; several are an IPv6 address without brackets.
    if (host.count(QLatin1Char(':')) == 1)
        host = host.left(host.indexOf(QLatin1Char(':')));
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host = host.left(slash);
    return host;
}

} // namespace

bool anyNonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

bool isLoopbackHost(const QString& host) {
    const QString name = hostPart(host);
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        name.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QByteArray text = name.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

bool isConnected(const QString& gatewayHost) {
    // Asked before every request, nearly always for the same host.
    thread_local QString lastHost;
    thread_local bool lastLoopback = false;
    // A null lastHost marks a thread that has not asked yet. A null host is therefore stored as
    // empty but not null, or it would be worked out again on every call.
    if (gatewayHost != lastHost || lastHost.isNull()) {
        lastHost = gatewayHost.isNull() ? QStringLiteral("") : gatewayHost;
        lastLoopback = isLoopbackHost(gatewayHost);
    }
    if (lastLoopback)
        return true;
    // The probe is copied so that it runs with the mutex released; one that made a
    // ScopedInterfaceProbe itself would otherwise deadlock.
    InterfaceProbe probe;
    {
        std::lock_guard lock(probeMutex());
        probe = currentProbe();
    }
    return probe ? probe() : anyNonLoopbackInterfaceUp();
}

ScopedInterfaceProbe::ScopedInterfaceProbe(InterfaceProbe probe) {
    std::lock_guard lock(probeMutex());
    previous_ = std::exchange(currentProbe(), std::move(probe));
}

ScopedInterfaceProbe::~ScopedInterfaceProbe() {
    std::lock_guard lock(probeMutex());
    currentProbe() = std::move(previous_);
}

} // namespace net
