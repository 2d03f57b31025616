/*
 * Ties each libcurl easy or multi handle to one owner that cleans it up, after making sure the
 * global set-up has run once. A move takes the pointer and leaves null behind, which the
 * destructors skip.
 */
#include "platform/net/curl_handle.h"

#include <mutex>
#include <utility>

namespace net {

void ensureCurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy() {
    ensureCurlGlobalInit();
    handle_ = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    if (handle_)
        curl_easy_cleanup(handle_);
}

CurlEasy::CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlEasy& CurlEasy::operator=(CurlEasy&& other) noexcept {
    // Without this test a self-move would clean up the handle and then keep the dangling pointer.
    if (this != &other) {
        if (handle_)
            curl_easy_cleanup(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

CURL* CurlEasy::forThisThread() {
    // If creation failed, the thread gets null on every call, as it is not tried again.
    thread_local CurlEasy easy;
    return easy.get();
}

CurlMulti::CurlMulti() {
    ensureCurlGlobalInit();
    handle_ = curl_multi_init();
}

CurlMulti::~CurlMulti() {
    if (handle_)
        curl_multi_cleanup(handle_);
}

CurlMulti::CurlMulti(CurlMulti&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlMulti& CurlMulti::operator=(CurlMulti&& other) noexcept {
    if (this != &other) {
        if (handle_)
            curl_multi_cleanup(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

} // namespace net
