#pragma once

#include <QString>

#include <functional>

// The machine's on-line check the transport makes before every request.
namespace net {

// Reports whether a network interface other than loopback is up.
using InterfaceProbe = std::function<bool()>;

// Connected when an interface other than loopback is up, or when the gateway
// host (a name or address, with or without ":port" or brackets) is a
// loopback address: a gateway on this machine needs no network.
bool isConnected(const QString& gatewayHost);

bool isLoopbackHost(const QString& host);

// The real probe, over getifaddrs().
bool anyNonLoopbackInterfaceUp();

// Replaces the interface probe for the life of the object (tests); an empty
// probe means the real one. Not nested across threads: set it from the test.
class ScopedInterfaceProbe {
public:
    explicit ScopedInterfaceProbe(InterfaceProbe probe);
    ~ScopedInterfaceProbe();
    ScopedInterfaceProbe(const ScopedInterfaceProbe&) = delete;
    ScopedInterfaceProbe& operator=(const ScopedInterfaceProbe&) = delete;

private:
    InterfaceProbe previous_;
};

} // namespace net
