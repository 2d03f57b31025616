#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The yardstick of the gateway benchmarks: POSTs of request texts over one
// reused libcurl handle, as a client with nothing of its own to do makes them.
class BareExchange {
public:
    BareExchange(const std::string& url, const std::string& caFile);
    ~BareExchange();
    BareExchange(const BareExchange&) = delete;
    BareExchange& operator=(const BareExchange&) = delete;

    // One exchange; false when the transport failed (the reason in error()).
    bool post(const std::string& body);
    const std::string& reply() const { return reply_; }
    const char* error() const { return curl_easy_strerror(result_); }

private:
    CURL* curl_;
    curl_slist* headers_;
    std::string reply_;
    CURLcode result_ = CURLE_OK;
};

// The median of a set of round times in nanoseconds, in milliseconds.
double medianMs(std::vector<std::int64_t> times);

} // namespace bench
