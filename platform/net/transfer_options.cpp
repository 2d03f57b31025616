/*
 * Turns a TransferOptions into settings on a libcurl easy handle, and holds the process-wide
 * default CA path behind a mutex. An empty proxy or CA path is skipped rather than cleared, so on
 * a handle that was not reset the value of an earlier transfer would stay in force.
 */
#include "platform/net/transfer_options.h"

#include <mutex>

namespace net {
namespace {

std::mutex& caMutex() {
    static std::mutex m;
    return m;
}

QString& caFileValue() {
    static QString value;
    return value;
}

} // namespace

void setDefaultCaFile(const QString& path) {
    std::lock_guard lock(caMutex());
    caFileValue() = path;
}

QString defaultCaFile() {
    std::lock_guard lock(caMutex());
    // The copy is made while the lock is held, so a concurrent setDefaultCaFile cannot change it
    // under the caller.
    return caFileValue();
}

void applyTransferOptions(CURL* curl, const QString& url, const TransferOptions& options,
                          TransferStrings& strings) {
    strings.url = url.toStdString();
    curl_easy_setopt(curl, CURLOPT_URL, strings.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host; the peer check alone only validates
    // the chain.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);

    // A time-out of zero would mean "wait for ever" to libcurl.
    const long timeout = options.timeoutMs > 0 ? options.timeoutMs : 60000;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    // Without this, libcurl's own connect limit of 300 seconds would cut short a longer time-out.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);

    if (!options.caFile.isEmpty()) {
        // CAINFO replaces only the bundle file; the system's certificate
        // folder (CAPATH) stays trusted beside it.
        strings.caFile = options.caFile.toStdString();
        curl_easy_setopt(curl, CURLOPT_CAINFO, strings.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXY_CAINFO, strings.caFile.c_str());
    }

    if (!options.proxy.isEmpty()) {
        QString proxy = options.proxy.trimmed();
        // "cache:" becomes "cache", leaving the port to libcurl, while "cache:8080" passes
        // unchanged.
        if (proxy.endsWith(QLatin1Char(':')))
            proxy.chop(1);
        strings.proxy = proxy.toStdString();
        curl_easy_setopt(curl, CURLOPT_PROXY, strings.proxy.c_str());
        // An explicit proxy is used for every host, whatever no_proxy says.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        if (!options.proxyUsername.isEmpty() || !options.proxyPassword.isEmpty()) {
            strings.proxyUsername = options.proxyUsername.toStdString();
            strings.proxyPassword = options.proxyPassword.toStdString();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, strings.proxyUsername.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, strings.proxyPassword.c_str());
            // Lets libcurl pick among the methods the proxy offers, where its default is Basic
            // alone.
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        }
    }
}

} // namespace net
