#pragma once

#include "platform/net/transfer_options.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

namespace net {

// The HTTP client component the gateway transport drives: one exchange is a
// POST of the request text as application/x-www-form-urlencoded, answered
// by the reply page as text (Windows-1252).
//
// Instances are cheap and meant to live for one request; they all work over
// the calling thread's one libcurl handle, so connections and TLS sessions
// are reused from one instance to the next. An instance belongs to the
// thread that made it.
class HttpClient {
public:
    HttpClient();

    // "" means the system's proxy settings; else "host:port" (or "host:").
    void setProxy(const QString& proxy) { options_.proxy = proxy; }
    void setProxyUsername(const QString& user) { options_.proxyUsername = user; }
    void setProxyPassword(const QString& password) { options_.proxyPassword = password; }
    // The caller's integer setting; 0 is the only value in use and asks for
    // nothing special.
    void setFlags(int flags) { flags_ = flags; }
    // Non-zero enables the secure protocols (TLS 1.2 and later); while it is 0
    // an "https://" address is refused without any traffic.
    void setSecureProtocols(int protocols) { secureProtocols_ = protocols; }
    void setUrl(const QString& url) { url_ = url; }
    // Forgets the outcome of the last exchange.
    void prepare();
    // Milliseconds the whole exchange may last, connection included; 0 or
    // less means the 60-second default, never "wait for ever".
    void setTimeout(int milliseconds) { options_.timeoutMs = milliseconds; }
    // Added to the trusted certificates (the default is defaultCaFile()).
    void setCaFile(const QString& path) { options_.caFile = path; }
    // The largest reply page accepted, in bytes; a larger one fails the
    // exchange without a status (replyTooLarge()). One that announces a
    // larger length is refused before a byte of its body is read.
    void setMaxReplyBytes(qsizetype bytes) { maxReplyBytes_ = bytes; }
    static constexpr qsizetype kDefaultMaxReplyBytes = 64 * 1024 * 1024;

    // Sends data and leaves the reply page in reply, whatever the HTTP status;
    // reply is empty when the transport failed. True when a status came.
    bool exchange(const QString& data, QString& reply);

    // "OK" for 200, "Unauthorized" for 401, the reason phrase otherwise;
    // empty when no status came back.
    QString statusText() const { return statusText_; }
    int httpStatus() const { return httpStatus_; }
    // The transport's error (a libcurl code), 0 when the transport worked;
    // never an HTTP status.
    int errorNumber() const { return errorNumber_; }
    QString errorText() const { return errorText_; }
    // Whether the last exchange went over a connection kept from before.
    bool reusedConnection() const { return reusedConnection_; }
    // Whether a proxy refused us with 407, to the request itself (plain
    // HTTP, where it is also the status) or to the tunnel (HTTPS, where no
    // status comes back).
    bool proxyRefused() const { return proxyRefused_; }
    // Whether the last exchange failed because the reply is over the cap:
    // the server answered, but with more than is accepted.
    bool replyTooLarge() const { return replyTooLarge_; }
    // Whether the last exchange may have delivered the request to the
    // server: true once any byte of the request was written on any
    // connection, whatever failed after it; false only when none was (no
    // name, no connection, no TLS session, a proxy that refused the tunnel).
    // A request that is not safe to repeat must not be repeated while this
    // is true, whatever came back.
    //
    // Every exchange sends its request once: libcurl would send it again by
    // itself when a kept connection turns out dead under it, and such a
    // resend fails the exchange instead, leaving the choice to the caller.
    bool requestMayHaveArrived() const { return mayHaveArrived_; }
    // For a request that must reach the server at most once: a kept
    // connection is used only while recently active, so that the request
    // seldom races a server closing an idle connection.
    void setAtMostOnce(bool atMostOnce) { atMostOnce_ = atMostOnce; }

    int flags() const { return flags_; }
    int secureProtocols() const { return secureProtocols_; }
    QString url() const { return url_; }
    QString proxy() const { return options_.proxy; }

private:
    // Sets up the thread's handle for this client's settings.
    void applyOptions(CURL* curl) const;

    TransferOptions options_;
    QString url_;
    int flags_ = 0;
    int secureProtocols_ = 0;
    qsizetype maxReplyBytes_ = kDefaultMaxReplyBytes;
    QString statusText_;
    int httpStatus_ = 0;
    int errorNumber_ = 0;
    QString errorText_;
    bool reusedConnection_ = false;
    bool mayHaveArrived_ = false;
    bool proxyRefused_ = false;
    bool replyTooLarge_ = false;
    bool atMostOnce_ = false;
};

} // namespace net
