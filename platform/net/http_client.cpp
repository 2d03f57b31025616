#include "platform/net/http_client.h"

#include "platform/net/curl_handle.h"
#include "platform/net/net_log.h"
#include "platform/vbrt/cp1252.h"

#include <algorithm>
#include <cstring>

namespace net {
namespace {

// A kept connection idle longer than this is not used for a request that
// must arrive at most once: servers close idle connections after a few
// seconds, and a request that races that close can neither be resent nor
// known to have arrived. Other requests keep libcurl's own limit.
constexpr long kAtMostOnceIdleSeconds = 2;
constexpr long kIdleSeconds = 118;

// One exchange as the callbacks see it.
struct ExchangeState {
    CURL* curl = nullptr;
    // Requests started within this perform, and whether a response began
    // since the last one did.
    int requests = 0;
    bool answered = false;
    // libcurl wanted to send the request again without any reply to it.
    bool resendRefused = false;
    // libcurl's count of request bytes written when the first request was
    // let go: what it counted before (a proxy's CONNECT) is not ours.
    long bytesBeforeRequest = 0;
    // The reply page, decoded as it arrives.
    QString text;
    qsizetype maxBody = 0;
    QByteArray statusLine;
    bool overflow = false;
};

// Called before each request libcurl makes on a connection, once the
// connection (and any proxy tunnel and TLS session) stands. libcurl sends a
// request again by itself when a kept connection dies before any reply byte
// came, although the server may have had the whole request by then; the
// caller alone decides whether to ask again, so such a resend fails the
// exchange. A request that follows a response (an authentication round)
// answers that response and goes ahead.
int onRequest(void* user, char*, char*, int, int) {
    auto* state = static_cast<ExchangeState*>(user);
    if (state->requests > 0 && !state->answered) {
        state->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    if (state->requests == 0)
        curl_easy_getinfo(state->curl, CURLINFO_REQUEST_SIZE, &state->bytesBeforeRequest);
    ++state->requests;
    state->answered = false;
    return CURL_PREREQFUNC_OK;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<ExchangeState*>(user);
    const size_t bytes = size * count;
    if (state->text.size() + static_cast<qsizetype>(bytes) > state->maxBody) {
        state->overflow = true;
        return 0;
    }
    if (state->text.isEmpty()) {
        // The announced length is within the cap (libcurl refused a larger
        // one): room for the whole page at once, so a large page is never
        // copied while it grows.
        curl_off_t length = -1;
        curl_easy_getinfo(state->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0)
            state->text.reserve(static_cast<qsizetype>(std::min<curl_off_t>(length, state->maxBody)));
    }
    vbrt::appendCp1252(state->text, data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<ExchangeState*>(user);
    const size_t bytes = size * count;
    // Each response (a proxy's CONNECT answer, an authentication round)
    // starts with its status line; the last one is the server's.
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        state->statusLine = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
        state->answered = true;
    }
    return bytes;
}

// libcurl only reads the list; one copy serves every exchange of every thread.
curl_slist* requestHeaders() {
    static curl_slist* const headers = [] {
        curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        return curl_slist_append(list, "Expect:");
    }();
    return headers;
}

QString reasonPhrase(const QByteArray& statusLine) {
    // "HTTP/1.1 404 Not Found"
    const qsizetype first = statusLine.indexOf(' ');
    if (first < 0)
        return {};
    const qsizetype second = statusLine.indexOf(' ', first + 1);
    if (second < 0)
        return {};
    return QString::fromLatin1(statusLine.mid(second + 1)).trimmed();
}

} // namespace

HttpClient::HttpClient() {
    options_.caFile = defaultCaFile();
}

void HttpClient::prepare() {
    statusText_.clear();
    httpStatus_ = 0;
    errorNumber_ = 0;
    errorText_.clear();
    reusedConnection_ = false;
    mayHaveArrived_ = false;
    proxyRefused_ = false;
    replyTooLarge_ = false;
}

void HttpClient::applyOptions(CURL* curl) const {
    // What the thread's handle was last set up with: an exchange like the
    // one before (the usual case, request after request to one gateway)
    // keeps the handle as it is instead of resetting and setting it again.
    struct Applied {
        bool valid = false;
        QString url;
        TransferOptions options;
        bool secure = false;
    };
    thread_local Applied applied;
    const bool secure = secureProtocols_ != 0;
    if (!applied.valid || applied.url != url_ || !(applied.options == options_) || applied.secure != secure) {
        // Reset keeps the live connections and the TLS session cache.
        curl_easy_reset(curl);
        TransferStrings strings;
        applyTransferOptions(curl, url_, options_, strings);
        if (secure)
            curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, requestHeaders());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, onRequest);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        applied = {true, url_, options_, secure};
    }
    // A send and the credit query after it differ only in how long a kept
    // connection may have been idle: that one option is set every time.
    curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, atMostOnce_ ? kAtMostOnceIdleSeconds : kIdleSeconds);
}

bool HttpClient::exchange(const QString& data, QString& reply) {
    prepare();
    reply.clear();
    CURL* curl = CurlEasy::forThisThread();
    if (!curl) {
        errorNumber_ = CURLE_FAILED_INIT;
        errorText_ = QStringLiteral("no transfer handle");
        return false;
    }
    if (url_.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) && secureProtocols_ == 0) {
        errorNumber_ = CURLE_UNSUPPORTED_PROTOCOL;
        errorText_ = QStringLiteral("secure protocols are not enabled");
        return false;
    }

    applyOptions(curl);

    // The body goes from our buffer in the same write as the headers;
    // libcurl copies nothing and reads it only during perform.
    const QByteArray body = vbrt::toCp1252(data);
    ExchangeState state;
    state.maxBody = maxReplyBytes_;
    state.curl = curl;
    // A reply that announces more than the cap is refused before its body.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode result = curl_easy_perform(curl);

    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    reusedConnection_ = result == CURLE_OK && connects == 0;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // libcurl adds to its request size what each write of request bytes
    // put on a socket, and clears it only when a perform begins: the count
    // spans every connection of this exchange, the dead kept one included.
    // Whatever error the exchange ends with (a refused or reset reconnect,
    // a time-out), a byte written after the request was let go may have
    // reached the server. A refused resend means the first request went
    // out whole.
    long tunnelCode = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &tunnelCode);
    proxyRefused_ = code == 407 || tunnelCode == 407;
    replyTooLarge_ = state.overflow || result == CURLE_FILESIZE_EXCEEDED;
    long requestBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
    mayHaveArrived_ = state.resendRefused || (state.requests > 0 && requestBytes > state.bytesBeforeRequest);

    // The handle outlives this call: it must not point at our locals.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, nullptr);

    if (result != CURLE_OK) {
        errorNumber_ = static_cast<int>(result);
        errorText_ = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        if (replyTooLarge_)
            errorText_ = QStringLiteral("reply larger than %1 bytes").arg(maxReplyBytes_);
        else if (state.resendRefused)
            errorText_ =
                QStringLiteral("the connection closed before any reply came; the request was not sent "
                               "again");
        const QString route =
            options_.proxy.isEmpty() ? QString() : QStringLiteral(" through proxy ") + options_.proxy;
        qCWarning(lcNet).noquote() << QStringLiteral("exchange with %1%2 failed: %3 (libcurl error %4)")
                                          .arg(url_, route, errorText_)
                                          .arg(errorNumber_);
        return false;
    }

    httpStatus_ = static_cast<int>(code);
    if (httpStatus_ == 200)
        statusText_ = QStringLiteral("OK");
    else if (httpStatus_ == 401)
        statusText_ = QStringLiteral("Unauthorized");
    else
        statusText_ = reasonPhrase(state.statusLine);
    if (statusText_.isEmpty() && httpStatus_ != 0)
        statusText_ = QString::number(httpStatus_);
    reply = std::move(state.text);
    if (httpStatus_ != 200)
        qCWarning(lcNet).noquote() << "exchange with" << url_ << "answered"
                                   << QString::fromLatin1(state.statusLine);
    else
        qCDebug(lcNet).noquote() << "exchange with" << url_ << "answered" << reply.size() << "bytes"
                                 << (reusedConnection_ ? "over a kept connection" : "over a new connection");
    return httpStatus_ != 0;
}

} // namespace net
