#pragma once

#include "platform/net/curl_handle.h"
#include "platform/net/transfer_options.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace net {

// The hidden browser of the connection test: it loads one page with the
// system's proxy settings and reports how the load goes through its
// signals. Nothing is shown.
//
// The transfer advances only on the owner's thread: from its event loop (a
// short timer, so letting the message loop run is enough) and on every
// call of busy() or pump(). Signals are emitted from those calls, never from
// navigate() itself, so a handler may call stop() or navigate() again.
class Browser : public QObject {
    Q_OBJECT
public:
    explicit Browser(QObject* parent = nullptr);
    ~Browser() override;

    // "" means the system's proxy settings (the default).
    void setProxy(const QString& proxy) { options_.proxy = proxy; }
    void setProxyUsername(const QString& user) { options_.proxyUsername = user; }
    void setProxyPassword(const QString& password) { options_.proxyPassword = password; }
    void setCaFile(const QString& path) { options_.caFile = path; }
    // Bound of one navigation; the default is two minutes.
    void setTimeout(int milliseconds) { options_.timeoutMs = milliseconds; }

    // Starts loading url. False when the navigation cannot start (the browser
    // was quit, the address is not http or https, no transfer could be made);
    // nothing is then emitted.
    bool navigate(const QString& url);
    // True while a navigation is under way; advances it first.
    bool busy();
    // Advances the navigation and emits what happened.
    void pump();
    // Abandons the navigation under way; no signal follows for it.
    void stop();
    // Stops and refuses every later navigation.
    void quit();

    // The text of the page's body once a navigation completed, tags left out.
    QString pageText() const;
    QString pageSource() const { return page_; }
    void clearPage() { page_.clear(); }
    // Of the last finished navigation: the HTTP status (0 when none came) and
    // the transport's error (0 when it worked).
    int httpStatus() const { return httpStatus_; }
    int errorNumber() const { return errorNumber_; }

signals:
    void progressChange(qint64 progress, qint64 progressMax);
    void navigateComplete(const QString& url);
    // statusCode is the HTTP status (a redirect, 3xx, included: redirects are
    // not followed), or a proxy's refusal of the tunnel (407); 0 when the
    // transport failed without any status.
    void navigateError(const QString& url, int statusCode);

private:
    static size_t onBody(char* data, size_t size, size_t count, void* user);
    static int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t);
    void finish(CURLcode result);
    void detach();

    TransferOptions options_;
    TransferStrings strings_;
    CurlMulti multi_;
    CurlEasy easy_;
    QTimer timer_;
    QString url_;
    QByteArray buffer_;
    QString page_;
    bool active_ = false;
    bool quit_ = false;
    bool progressPending_ = false;
    qint64 progressNow_ = 0;
    qint64 progressMax_ = 0;
    int httpStatus_ = 0;
    int errorNumber_ = 0;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace net
