#pragma once

#include <QString>

#include <curl/curl.h>

#include <string>

namespace net {

// What the HTTP client and the browser stand-in set alike on a transfer.
struct TransferOptions {
    // Empty: the system's proxy settings (http_proxy, https_proxy, no_proxy).
    // Otherwise "host:port"; a bare "host:" takes the proxy's default port.
    QString proxy;
    QString proxyUsername;
    QString proxyPassword;
    // Added to the trusted certificates; empty adds nothing.
    QString caFile;
    long timeoutMs = 60000;

    bool operator==(const TransferOptions&) const = default;
};

// Keeps the option texts alive for as long as libcurl may read them.
struct TransferStrings {
    std::string url, proxy, proxyUsername, proxyPassword, caFile;
};

// Precondition: the handle was reset. Peers are always verified, only http
// and https are spoken, redirects are not followed.
void applyTransferOptions(CURL* curl, const QString& url, const TransferOptions& options,
                          TransferStrings& strings);

// The process-wide extra CA file: the default of every new client and browser.
void setDefaultCaFile(const QString& path);
QString defaultCaFile();

} // namespace net
