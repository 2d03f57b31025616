#include "platform/net/browser.h"

#include "platform/net/net_log.h"
#include "platform/vbrt/cp1252.h"

#include <QRegularExpression>
#include <QUrl>

namespace net {
namespace {

constexpr int kPumpIntervalMs = 10;
constexpr qsizetype kMaxPageBytes = 64 * 1024 * 1024;

} // namespace

Browser::Browser(QObject* parent) : QObject(parent) {
    options_.caFile = defaultCaFile();
    options_.timeoutMs = 120000;
    timer_.setInterval(kPumpIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &Browser::pump);
}

Browser::~Browser() {
    detach();
}

size_t Browser::onBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Browser*>(user);
    const size_t bytes = size * count;
    // A return of 0 makes libcurl abort with a write error, so an oversized page reaches finish()
    // as a failed navigation.
    if (self->buffer_.size() + static_cast<qsizetype>(bytes) > kMaxPageBytes)
        return 0;
    self->buffer_.append(data, static_cast<qsizetype>(bytes));
    self->progressPending_ = true;
    return bytes;
}

int Browser::onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* self = static_cast<Browser*>(user);
    if (dlNow != self->progressNow_) {
        self->progressNow_ = dlNow;
        self->progressMax_ = dlTotal;
        // Signalled later by pump(): a handler may call stop(), which must not take the handle
        // away while libcurl is still inside this callback.
        self->progressPending_ = true;
    }
    return 0;
}

bool Browser::navigate(const QString& url) {
    if (quit_ || !multi_ || !easy_)
        return false;
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;

    // Comes after the checks, so a refused address leaves a running transfer alone, and before the
    // reset, since the handle may still be attached.
    stop();
    CURL* curl = easy_.get();
    curl_easy_reset(curl);
    applyTransferOptions(curl, url, options_, strings_);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Browser::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Browser::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Emptied so that finish() cannot log the text of an earlier failure.
    errorBuffer_[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    if (curl_multi_add_handle(multi_.get(), curl) != CURLM_OK)
        return false;

    url_ = url;
    buffer_.clear();
    progressPending_ = false;
    progressNow_ = 0;
    progressMax_ = 0;
    httpStatus_ = 0;
    errorNumber_ = 0;
    active_ = true;
    timer_.start();
    return true;
}

// Pumping here lets a caller that loops on busy() advance the transfer without timer events;
// signals can therefore be emitted inside this call.
bool Browser::busy() {
    pump();
    return active_;
}

void Browser::pump() {
    if (!active_)
        return;
    int running = 0;
    curl_multi_perform(multi_.get(), &running);

    CURLcode result = CURLE_OK;
    bool done = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
            done = true;
            result = message->data.result;
        }
    }
    if (progressPending_) {
        progressPending_ = false;
        const QString navigation = url_;
        emit progressChange(progressNow_, progressMax_);
        // A handler may have stopped or restarted the browser.
        if (!active_ || url_ != navigation)
            return;
    }
    if (done)
        finish(result);
}

void Browser::finish(CURLcode result) {
    CURL* curl = easy_.get();
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    detach();

    const QString url = url_;
    errorNumber_ = static_cast<int>(result);
    if (result != CURLE_OK) {
        httpStatus_ = connectStatus >= 400 ? static_cast<int>(connectStatus) : static_cast<int>(status);
        qCWarning(lcNet).noquote() << "navigation to" << url << "failed:"
                                   << QString::fromUtf8(errorBuffer_[0] ? errorBuffer_
                                                                        : curl_easy_strerror(result))
                                   << QStringLiteral("(libcurl error %1%2)")
                                          .arg(errorNumber_)
                                          .arg(httpStatus_ ? QStringLiteral(", status %1").arg(httpStatus_)
                                                           : QString());
        emit navigateError(url, httpStatus_);
        return;
    }
    httpStatus_ = static_cast<int>(status);
    // Redirects are not followed, so a redirect is not the page: it fails
    // now, as an error status does, rather than completing with nothing.
    if (httpStatus_ >= 300) {
        qCWarning(lcNet).noquote() << QStringLiteral("navigation to %1 answered status %2%3")
                                          .arg(url)
                                          .arg(httpStatus_)
                                          .arg(httpStatus_ < 400
                                                   ? QStringLiteral(" (a redirect, not followed)")
                                                   : QString());
        emit navigateError(url, httpStatus_);
        return;
    }
    page_ = vbrt::fromCp1252(buffer_);
    buffer_.clear();
    emit navigateComplete(url);
}

void Browser::detach() {
    timer_.stop();
    // Only an active transfer is attached, so a second call removes nothing.
    if (active_) {
        curl_multi_remove_handle(multi_.get(), easy_.get());
        active_ = false;
    }
}

void Browser::stop() {
    detach();
    buffer_.clear();
    progressPending_ = false;
}

void Browser::quit() {
    stop();
    quit_ = true;
}

// Only the tags go: text between them stays and entities are not decoded. A page without a body
// tag is taken whole.
QString Browser::pageText() const {
    const qsizetype open = page_.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    QString body = page_;
    if (open >= 0) {
        const qsizetype start = page_.indexOf(QLatin1Char('>'), open);
        const qsizetype close = page_.indexOf(QLatin1String("</body>"), start, Qt::CaseInsensitive);
        body = page_.mid(start + 1, close < 0 ? -1 : close - start - 1);
    }
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    body.remove(tags);
    return body;
}

} // namespace net
