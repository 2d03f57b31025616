#pragma once

#include <atomic>
#include <string>
#include <thread>

// A loopback HTTP proxy that demands Basic authentication: CONNECT tunnels
// for HTTPS, plain forwarding for HTTP. It reaches only 127.0.0.1 and
// localhost, so a test can never send traffic off the machine through it.
class AuthProxy {
public:
    AuthProxy(std::string user, std::string password);
    ~AuthProxy();
    AuthProxy(const AuthProxy&) = delete;
    AuthProxy& operator=(const AuthProxy&) = delete;

    // Listens on 127.0.0.1 on an ephemeral port; returns it, or -1.
    int start();
    void stop();

private:
    void acceptLoop();
    static void serve(int client, const std::string& expected);

    std::string expected_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
