#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace net {
class Browser;
class HttpClient;
} // namespace net

namespace orvanta {

struct OrvantaConfig;

// How long the transport waits. The built-in values are the control's own;
// only tests change them (frmWebBrowser::setTiming), so that a time-out or a
// 1200-pass wait is proven without taking minutes. No property of the control
// reaches them.
struct TransportTiming {
    int firstTimeoutMs = 20000; // the first exchange of a request
    int retryTimeoutMs = 60000; // each exchange after a doubtful reply
    int retryPauseMs = 500;     // pause before such an exchange
    int pollIntervalMs = 100;   // one pass of the browser test's waits
};

// The hidden transport window: one per thread, created by Main and kept in
// the module state across control instances (Start::state().webBrowser).
// Every request builder hands its request text to getUrl.
class frmWebBrowser {
public:
    frmWebBrowser();
    ~frmWebBrowser();
    frmWebBrowser(const frmWebBrowser&) = delete;
    frmWebBrowser& operator=(const frmWebBrowser&) = delete;

    // One request to the gateway script. Returns the reply body (the page
    // without its frame), or "" after a failure that the caller's
    // CheckGatewayReply turns into 28379; in raw mode the whole page.
    // Raises 28379 itself after three doubtful replies. A send request
    // ("CMD=14&...") is never made twice by the transport, nor asked again once
    // it may have reached the gateway: a doubtful or missing reply, or a
    // server error status, then returns "" at once and sets
    // ModuleState::sendOutcomeUnknown.
    // A stored password the bag could not open (ModuleState::unreadableSecrets)
    // fails the first request that needs it, naming it, before any traffic.
    // Precondition: called on the thread that owns this window.
    QString getUrl(const QString& request);

    // The largest reply page a request may bring (how it is reckoned is
    // beside its value); a larger one fails the exchange, without another
    // attempt, and one that announces a larger length is refused unread.
    static constexpr qsizetype kMaxReplyBytes = 512 * 1024 * 1024;

    // The browser test: 1 passed (now or earlier on this thread), -1 timed
    // out, -2 navigation error, -3 the navigation cannot start.
    int16_t TestConnectionWebB();

    // Detailed cause of the last failure (Orvanta_CodeTestConnection); only
    // TestConnection resets it.
    int16_t m_iErrTestConnection = 0;
    // Raw-reply switch, true only during the exchange of TestConnection.
    bool m_bTestConnection = false;
    // Browser test: 0 pending, 1 passed (kept for the thread), -1 navigation error.
    int16_t m_iPassedWeb = 0;
    // -1 once the browser reported progress of the current navigation.
    int16_t m_iGoTimerWeb = 0;

    const TransportTiming& timing() const { return timing_; }
    void setTiming(const TransportTiming& timing) { timing_ = timing; }

private:
    // The steps of getUrl, in order. Each that can fail sets the error state
    // and m_iErrTestConnection and returns false, or raises where getUrl does.
    void requireGatewayHost(const OrvantaConfig& config);
    void refuseUnreadableSecrets();
    bool checkConnected(const OrvantaConfig& config);
    bool settleProxy(net::HttpClient& client);
    void setAddress(net::HttpClient& client, const OrvantaConfig& config);
    // Exchanges until a reply is accepted, at most kAttempts times.
    QString exchangeUntilAccepted(net::HttpClient& client, const QString& request);
    // One exchange; its page is left in LastRespose.
    void exchangeOnce(net::HttpClient& client, const QString& request);
    // Whether the exchange failed (not merely a doubtful reply), which ends
    // the request without another attempt. Records the cause it sees in
    // m_iErrTestConnection either way.
    bool exchangeFailed(const net::HttpClient& client, bool send);

    void WebBrowser_ProgressChange();
    void WebBrowser_NavigateComplete2();
    void WebBrowser_NavigateError(int statusCode);
    // Stop, Quit and release, whatever the test's outcome.
    void releaseBrowser();
    void pause(int milliseconds);

    TransportTiming timing_;
    int attempt_ = 0;
    std::unique_ptr<net::Browser> WebBrowser;
};

} // namespace orvanta
