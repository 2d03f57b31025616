/*
 * Posts form-encoded bodies over one libcurl easy handle and gathers each answer in a string. The
 * constructor sets the options that stay the same, so a round sets only its body and libcurl can
 * keep the connection open between rounds.
 */
#include "bench/support/bare_exchange.h"

#include <algorithm>

namespace bench {

namespace {

// libcurl may deliver an answer in several pieces, so each is appended; a return other than size *
// count would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

BareExchange::BareExchange(const std::string& url, const std::string& caFile)
    : curl_(curl_easy_init()),
      headers_(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded")) {
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
}

BareExchange::~BareExchange() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
}

bool BareExchange::post(const std::string& body) {
    reply_.clear();
    // The body outlives the transfer: perform returns only when it is done.
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
    result_ = curl_easy_perform(curl_);
    return result_ == CURLE_OK;
}

double medianMs(std::vector<std::int64_t> times) {
    std::sort(times.begin(), times.end());
    // With an even count the upper middle value is taken: 1, 2, 3 and 4 ms give index 2, so 3.0.
    return static_cast<double>(times[times.size() / 2]) / 1e6;
}

} // namespace bench
