#pragma once

#include <curl/curl.h>

// Owners of libcurl handles (one owner each, movable, not copyable).
namespace net {

class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(CurlEasy&& other) noexcept;
    CurlEasy& operator=(CurlEasy&& other) noexcept;
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // The handle of the calling thread, made on first use and kept until the
    // thread ends, so that its connection and TLS session caches survive
    // from one exchange to the next.
    static CURL* forThisThread();

private:
    CURL* handle_ = nullptr;
};

class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(CurlMulti&& other) noexcept;
    CurlMulti& operator=(CurlMulti&& other) noexcept;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    CURLM* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    CURLM* handle_ = nullptr;
};

// libcurl's global set-up is not thread-safe; every owner calls this first.
void ensureCurlGlobalInit();

} // namespace net
