#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

// A loopback TCP relay in front of a server (the gateway simulator), below
// TLS: it passes bytes both ways as they come and, on command, cuts the
// connections it relays and then refuses, resets or holds new ones. That is
// how a gateway that restarts under a client looks from the client.
class CuttingRelay {
public:
    // What happens to a connection made to the relay.
    enum class NewConnections {
        Relay,  // relayed to the server
        Refuse, // nothing listens on the port: the connect is refused
        Reset,  // accepted and reset at once
        Hold,   // accepted and never answered
    };

    explicit CuttingRelay(int serverPort);
    ~CuttingRelay();
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    // "127.0.0.1:port", as the control's gateway host setting holds it.
    QString host() const;

    // Closes every relayed connection now; new ones are then treated as
    // `then`. Returns once done.
    void cut(NewConnections then);
    // The next bytes a client sends on any relayed connection are not passed
    // on: the relay drops them and cut(then) follows at once.
    void cutOnNextRequest(NewConnections then);
    // New connections from now on (Relay opens the same port again).
    void treatNewConnections(NewConnections mode);

    // Connections accepted so far (relayed, reset or held alike).
    int accepted() const;

private:
    struct Pair {
        int client = -1;
        int server = -1;
    };

    void run();
    // Runs step on the relay's thread and waits for it.
    void onRelayThread(std::function<void()> step);
    bool listen();
    void stopListening();
    void closeAll();
    void acceptOne();
    // False once either side has closed.
    bool pass(int from, int to, bool fromClient);

    int serverPort_;
    int port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    NewConnections mode_ = NewConnections::Relay;
    bool cutArmed_ = false;
    NewConnections afterCut_ = NewConnections::Refuse;
    std::vector<Pair> pairs_;
    std::vector<int> held_;

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::function<void()>> steps_;
    unsigned long stepsDone_ = 0;
    unsigned long stepsQueued_ = 0;
    int accepted_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace test_support
