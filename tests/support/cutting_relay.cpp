#include "tests/support/cutting_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A close that the peer sees as a reset, not as an orderly end.
void resetFd(int fd) {
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

CuttingRelay::CuttingRelay(int serverPort) : serverPort_(serverPort) {
    if (::pipe2(wake_, O_CLOEXEC) != 0 || !listen())
        return;
    thread_ = std::thread([this] { run(); });
}

CuttingRelay::~CuttingRelay() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        const char byte = 0;
        (void)!::write(wake_[1], &byte, 1);
        thread_.join();
    }
    closeAll();
    for (int& fd : held_)
        closeFd(fd);
    stopListening();
    closeFd(wake_[0]);
    closeFd(wake_[1]);
}

QString CuttingRelay::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

bool CuttingRelay::listen() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The first time on a free port; after a refusal on the same one again.
    sockaddr_in address = loopback(port_);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        closeFd(listener_);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void CuttingRelay::stopListening() {
    closeFd(listener_);
}

void CuttingRelay::closeAll() {
    for (Pair& p : pairs_) {
        closeFd(p.client);
        closeFd(p.server);
    }
    pairs_.clear();
}

void CuttingRelay::onRelayThread(std::function<void()> step) {
    std::unique_lock lock(mutex_);
    steps_.push_back(std::move(step));
    const unsigned long mine = ++stepsQueued_;
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    done_.wait(lock, [&] { return stepsDone_ >= mine; });
}

void CuttingRelay::treatNewConnections(NewConnections mode) {
    onRelayThread([this, mode] {
        for (int& fd : held_)
            closeFd(fd);
        held_.clear();
        mode_ = mode;
        if (mode == NewConnections::Refuse)
            stopListening();
        else if (listener_ < 0)
            listen();
    });
}

void CuttingRelay::cut(NewConnections then) {
    onRelayThread([this] { closeAll(); });
    treatNewConnections(then);
}

void CuttingRelay::cutOnNextRequest(NewConnections then) {
    onRelayThread([this, then] {
        cutArmed_ = true;
        afterCut_ = then;
    });
}

int CuttingRelay::accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void CuttingRelay::acceptOne() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    {
        std::lock_guard lock(mutex_);
        ++accepted_;
    }
    switch (mode_) {
    case NewConnections::Reset:
        resetFd(client);
        return;
    case NewConnections::Hold:
        held_.push_back(client);
        return;
    case NewConnections::Refuse: // the listener is closed; a late one is cut
    {
        int fd = client;
        closeFd(fd);
        return;
    }
    case NewConnections::Relay:
        break;
    }
    int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(serverPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int fd = client;
        closeFd(fd);
        closeFd(server);
        return;
    }
    pairs_.push_back({client, server});
}

bool CuttingRelay::pass(int from, int to, bool fromClient) {
    char buffer[64 * 1024];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    if (fromClient && cutArmed_) {
        cutArmed_ = false;
        closeAll();
        mode_ = afterCut_;
        if (mode_ == NewConnections::Refuse)
            stopListening();
        return false;
    }
    return writeAll(to, buffer, n);
}

void CuttingRelay::run() {
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
        if (listener_ >= 0)
            fds.push_back({listener_, POLLIN, 0});
        const size_t firstPair = fds.size();
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;

        if (fds[0].revents & POLLIN) {
            char drain[64];
            (void)!::read(wake_[0], drain, sizeof drain);
            std::vector<std::function<void()>> steps;
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                steps.swap(steps_);
            }
            for (auto& step : steps)
                step();
            {
                std::lock_guard lock(mutex_);
                stepsDone_ += steps.size();
            }
            done_.notify_all();
            continue; // the sets of sockets may have changed
        }
        if (firstPair == 2 && (fds[1].revents & POLLIN))
            acceptOne();
        const size_t pairs = pairs_.size();
        for (size_t i = 0; i < pairs && i < (fds.size() - firstPair) / 2; ++i) {
            const pollfd& client = fds[firstPair + 2 * i];
            const pollfd& server = fds[firstPair + 2 * i + 1];
            if (i >= pairs_.size() || pairs_[i].client != client.fd)
                break; // a cut closed them all
            bool open = true;
            if (client.revents & (POLLIN | POLLHUP | POLLERR))
                open = pass(client.fd, server.fd, true);
            if (pairs_.empty())
                break;
            if (open && (server.revents & (POLLIN | POLLHUP | POLLERR)))
                open = pass(server.fd, client.fd, false);
            if (!open) {
                // One side ended: so does the other, as a server's end would.
                closeFd(pairs_[i].client);
                closeFd(pairs_[i].server);
            }
        }
        std::erase_if(pairs_, [](const Pair& p) { return p.client < 0; });
    }
}

} // namespace test_support
