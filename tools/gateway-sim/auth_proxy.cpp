/*
 * Runs an HTTP proxy on the loopback interface: one thread accepts connections and gives each its
 * own thread, which reads a request head, checks its credentials and connects to a local port. A
 * request without the right credentials gets a 407 and the same connection is read again. Once an
 * upstream is reached, bytes are copied both ways until the exchange ends, and the connection
 * serves no further request. Connection threads share no state with the proxy object, while the
 * accept thread uses its listener, so stop joins that thread before closing the descriptor.
 */
#include "auth_proxy.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Tested before each append, so a head can pass this limit by up to one read buffer before the
// connection is dropped.
constexpr size_t kMaxHead = 64 * 1024;

// send may take only part of the data, so the loop moves on by what was accepted. MSG_NOSIGNAL
// turns a write to a closed peer into an error return; without it SIGPIPE could end the process.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A relay forwards small pieces as they come; none may wait for an ACK.
void noDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The caller owns the returned descriptor and must close it; -1 means there is no connection and
// nothing to close.
int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    noDelay(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies both ways until either side closes.
void relay(int a, int b) {
    char buffer[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        // Thirty seconds without traffic in either direction also end the relay, as does a poll
        // error.
        if (::poll(fds, 2, 30000) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            // A hang-up goes to recv as well, which still hands out buffered data before it
            // reports the end, so the last bytes of a response are passed on.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(fds[1 - i].fd, buffer, static_cast<size_t>(n)))
                return;
        }
    }
}

// "127.0.0.1:8443" or "localhost:8443" → 8443; -1 for any other host.
int loopbackPort(const QByteArray& authority) {
    // The host is compared as literal text, and a port is required: "localhost" alone,
    // "localhost:0" and "localhost:70000" all give -1.
    const qsizetype colon = authority.lastIndexOf(':');
    if (colon < 0)
        return -1;
    const QByteArray host = authority.left(colon);
    if (host != "127.0.0.1" && host != "localhost")
        return -1;
    bool ok = false;
    const int port = authority.mid(colon + 1).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : -1;
}

void reply(int fd, const char* text) {
    sendAll(fd, text, std::strlen(text));
}

} // namespace

// Keeps the base64 form of "user:password", which is what a client sends after "Basic ", so a
// request is checked by one comparison without decoding.
AuthProxy::AuthProxy(std::string user, std::string password)
    : expected_(QByteArray::fromStdString(user + ":" + password).toBase64().toStdString()) {}

AuthProxy::~AuthProxy() {
    stop();
}

int AuthProxy::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the kernel choose a free one; getsockname then writes
    // the chosen port back into address. After a failure the descriptor stays in listener_ until
    // stop closes it.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    thread_ = std::thread([this] { acceptLoop(); });
    return ntohs(address.sin_port);
}

void AuthProxy::stop() {
    // The flag must be set before the shutdown: that call wakes the blocked accept4 with an error,
    // and the loop leaves only if it then sees the flag.
    stopping_ = true;
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
}

void AuthProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (stopping_)
                return;
            continue;
        }
        // Each connection lives on its own detached thread; they end with
        // their peers or with the process.
        noDelay(client);
        // The copied string lets this thread outlive the proxy object, and serve is static for the
        // same reason. The descriptor is closed here, so serve can return from anywhere without
        // closing it.
        std::thread([expected = expected_, client] {
            serve(client, expected);
            ::close(client);
        }).detach();
    }
}

void AuthProxy::serve(int client, const std::string& expected) {
    for (;;) {
        QByteArray head;
        char buffer[4096];
        while (!head.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || head.size() > static_cast<qsizetype>(kMaxHead))
                return;
            head.append(buffer, n);
        }
        // A read can run past the blank line into the body or the first tunnelled bytes. These are
        // kept in rest and must go upstream before relay starts, or they would be lost.
        const qsizetype end = head.indexOf("\r\n\r\n") + 4;
        QByteArray rest = head.mid(end);
        head.truncate(end);

        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3) {
            reply(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        bool authorised = false;
        QByteArray forwarded = "";
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty())
                continue;
            const QByteArray lower = line.toLower();
            if (lower.startsWith("proxy-authorization:")) {
                // 20 is the length of the header name with its colon. The value comes from line,
                // not lower, because base64 is case-sensitive. The header is not forwarded, so the
                // upstream never sees the proxy credentials.
                const QByteArray value = line.mid(20).trimmed();
                authorised = value.startsWith("Basic ") && value.mid(6).trimmed() == expected.c_str();
                continue;
            }
            if (lower.startsWith("proxy-connection:") || lower.startsWith("connection:"))
                continue;
            if (lower.startsWith("content-length:"))
                contentLength = line.mid(15).trimmed().toLongLong();
            forwarded += line + "\r\n";
        }
        if (!authorised) {
            // Keep the connection: a client answers the challenge on it.
            while (rest.size() < contentLength) {
                // The refused request's body is read off first; otherwise its bytes would be taken
                // for the head of the next request.
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                rest.append(buffer, n);
            }
            reply(client, "HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"gateway-sim\"\r\n"
                          "Content-Length: 0\r\n\r\n");
            continue;
        }

        const QByteArray method = requestLine[0];
        const QByteArray target = requestLine[1];
        if (method == "CONNECT") {
            const int port = loopbackPort(target);
            const int upstream = port > 0 ? connectLoopback(port) : -1;
            if (upstream < 0) {
                reply(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                return;
            }
            reply(client, "HTTP/1.1 200 Connection established\r\n\r\n");
            if (!rest.isEmpty())
                sendAll(upstream, rest.constData(), static_cast<size_t>(rest.size()));
            relay(client, upstream);
            ::close(upstream);
            return;
        }
        if (!target.startsWith("http://")) {
            reply(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        const qsizetype slash = target.indexOf('/', 7);
        const QByteArray authority = target.mid(7, slash < 0 ? -1 : slash - 7);
        const QByteArray path = slash < 0 ? QByteArray("/") : target.mid(slash);
        const int port = loopbackPort(authority.contains(':') ? authority : authority + ":80");
        const int upstream = port > 0 ? connectLoopback(port) : -1;
        if (upstream < 0) {
            reply(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // The upstream gets the path instead of the full URL. "Connection: close" asks it to close
        // after its response, which ends the relay. rest holds only the part of the body already
        // read; relay copies what follows.
        const QByteArray request = method + " " + path + " " + requestLine[2] + "\r\n" + forwarded +
                                   "Connection: close\r\n\r\n" + rest;
        sendAll(upstream, request.constData(), static_cast<size_t>(request.size()));
        relay(client, upstream);
        ::close(upstream);
        return;
    }
}
