#include "gateway_control/frm_web_browser.h"

#include "gateway_control/orvanta_config.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/net/browser.h"
#include "platform/net/connected_state.h"
#include "platform/net/http_client.h"
#include "platform/net/transfer_options.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace orvanta {

namespace {

const QString kScriptPath = QStringLiteral("/cgi/raravaz_av_azur.php");
const QString kTestPagePath = QStringLiteral("/update/neton.htm");

// The reply page's fixed frame around the body.
constexpr qsizetype kFrameHead = 16;
constexpr qsizetype kFrameTail = 20;

constexpr int kSecureProtocols = 63;
constexpr int kMaxBusyPolls = 400;
constexpr int kMaxProgressPasses = 400;
constexpr int kMaxPasses = 1200;
constexpr int kAttempts = 3;

// The largest reply the control can ask for is a delivery-report query of a
// full list: 3,000 orders, each a send group of a full queue (3,000
// recipients), with every report at its widest: "yyyy-mm-dd,HH:mm:ss,", a
// number of 15 characters, ",-3,999" and ";". Each order's line adds its
// identifier (the gateway's are 7 digits; 20 allowed), a tab and CR LF.
// That is about 388 MB as bytes (and twice that as text once read); the cap
// leaves a quarter more. Every other reply is a few kilobytes.
constexpr qsizetype kReportOrders = QuorNotifiedMessages::kMaxListToNotify;
constexpr qsizetype kReportsPerOrder = 3000;
constexpr qsizetype kWidestReportItem = 43;
constexpr qsizetype kWidestOrderLine = 20 + 1 + kReportsPerOrder * kWidestReportItem + 2;
constexpr qsizetype kLargestReply = kFrameHead + 3 + kReportOrders * kWidestOrderLine + kFrameTail;

// The gateway settings of this request. The CA file of the configuration is
// trusted by every client and browser made from here on.
OrvantaConfig gatewaySettings() {
    OrvantaConfig config = OrvantaConfig::load();
    net::setDefaultCaFile(config.caFile);
    return config;
}

// A reply the gateway meant: "00", "01" or a code from 88 to 99. Anything
// else (an empty page, a frame without a code) may be a proxy's or a cut
// page and is asked for again.
bool accepted(const QString& body) {
    if (body.size() < 2 || !body[0].isDigit() || !body[1].isDigit() || body[0].unicode() > '9' ||
        body[1].unicode() > '9')
        return false;
    const int code = (body[0].unicode() - '0') * 10 + (body[1].unicode() - '0');
    return code == 0 || code == 1 || (code >= 88 && code <= 99);
}

// A send request is carried out by the gateway at most once per delivery:
// each exchange of it is a new message to the recipients.
bool isSendRequest(const QString& request) {
    return request.startsWith(QLatin1String("CMD=14&"));
}

// A status of 4xx is the server's or a proxy's refusal: whatever the page,
// the request was not carried out.
bool refused(const net::HttpClient& client) {
    return client.httpStatus() >= 400 && client.httpStatus() < 500;
}

void setError(int number, const QString& description) {
    ModuleState& s = Start::state();
    s.errDescription = description;
    s.errCode = int16_t(number);
}

} // namespace

static_assert(frmWebBrowser::kMaxReplyBytes >= kLargestReply * 5 / 4,
              "the reply cap leaves a quarter more than the largest reply");

frmWebBrowser::frmWebBrowser() = default;

frmWebBrowser::~frmWebBrowser() = default;

void frmWebBrowser::pause(int milliseconds) {
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QString frmWebBrowser::getUrl(const QString& request) {
    ModuleState& s = Start::state();
    const OrvantaConfig config = gatewaySettings();
    s.sendOutcomeUnknown = false;
    requireGatewayHost(config);
    if (!m_bTestConnection)
        refuseUnreadableSecrets();

    net::HttpClient client;
    client.setMaxReplyBytes(kMaxReplyBytes);
    // A send repeated by the transport could deliver the messages twice.
    client.setAtMostOnce(isSendRequest(request));
    if (!checkConnected(config) || !settleProxy(client))
        return {};
    setAddress(client, config);
    return exchangeUntilAccepted(client, request);
}

void frmWebBrowser::requireGatewayHost(const OrvantaConfig& config) {
    if (!config.gatewayHost.isEmpty())
        return;
    // Not a network failure the user could fix by waiting: say where the
    // setting goes, under the number hosts treat as "not connected".
    m_iErrTestConnection = ORVANTA_TEST_NETWORK;
    Start::raiseError(ORVANTA_ERROR_NETWORK,
                      errorText(ORVANTA_ERROR_NETWORK) +
                          QStringLiteral(" (the gateway host is not configured: set Host in "
                                         "section [Gateway] of ") +
                          config.file + u')');
}

void frmWebBrowser::refuseUnreadableSecrets() {
    ModuleState& s = Start::state();
    // The empty setting would only come back as a refused login; the user
    // must learn that the stored value is what is missing.
    QStringList needed{QStringLiteral("Password")};
    if (!s.automaticProxy && !s.proxy.isEmpty())
        needed << QStringLiteral("ProxyPassword");
    const QString cause = Start::unreadableCause(needed);
    if (cause.isEmpty())
        return;
    const bool password = s.unreadableSecrets.contains(QStringLiteral("Password"));
    for (const QString& key : needed)
        s.unreadableSecrets.removeAll(key);
    const int number = password ? ORVANTA_ERROR_AUTHENTICATION : ORVANTA_ERROR_NETWORK;
    if (!password && m_iErrTestConnection == 0)
        m_iErrTestConnection = ORVANTA_TEST_PROXY;
    Start::raiseError(number, errorText(number) + cause);
}

bool frmWebBrowser::checkConnected(const OrvantaConfig& config) {
    if (net::isConnected(config.gatewayHost))
        return true;
    m_iErrTestConnection = ORVANTA_TEST_NETWORK;
    setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
    return false;
}

bool frmWebBrowser::settleProxy(net::HttpClient& client) {
    const ModuleState& s = Start::state();
    if (!s.automaticProxy) {
        client.setProxy(s.proxy.isEmpty() ? QString() : s.proxy + u':' + s.proxyPort);
        client.setProxyUsername(s.proxyUsername);
        client.setProxyPassword(s.proxyPassword);
        return true;
    }
    // There is never a run-time error pending here; its description is empty.
    const QString pending;
    const int16_t web = TestConnectionWebB();
    if (web == -3) {
        m_iErrTestConnection = ORVANTA_TEST_EXPLORER;
        setError(ORVANTA_ERROR_EXPLORER, errorText(ORVANTA_ERROR_EXPLORER) + u'\t' + pending);
        return false;
    }
    if (web == -1 || web == -2) {
        if (web == -1)
            m_iErrTestConnection = ORVANTA_TEST_TIMER;
        else if (m_iErrTestConnection == 0)
            m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
        setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK) + u'\t' + pending);
        return false;
    }
    if (web <= 0) {
        m_iErrTestConnection = ORVANTA_TEST_NETWORK;
        setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
        return false;
    }
    client.setProxy(QString());
    client.setProxyUsername(QString());
    client.setProxyPassword(QString());
    return true;
}

void frmWebBrowser::setAddress(net::HttpClient& client, const OrvantaConfig& config) {
    client.setFlags(0);
    if (Start::state().encryptSSL) {
        client.setSecureProtocols(kSecureProtocols);
        client.setUrl(QStringLiteral("https://") + config.gatewayHost + kScriptPath);
    } else {
        client.setUrl(QStringLiteral("http://") + config.gatewayHost + kScriptPath);
    }
}

QString frmWebBrowser::exchangeUntilAccepted(net::HttpClient& client, const QString& request) {
    ModuleState& s = Start::state();
    const bool send = isSendRequest(request);
    QString result;
    for (attempt_ = 0;; ++attempt_) {
        exchangeOnce(client, request);
        if (exchangeFailed(client, send)) {
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
            return result;
        }
        if (m_bTestConnection)
            return s.lastRespose.text();

        result = s.lastRespose.cutFrame(kFrameHead, kFrameTail);
        if (accepted(result))
            return result;
        if (send && client.requestMayHaveArrived() && !refused(client)) {
            // The gateway may have carried it out: asking again could send
            // the messages twice. The caller reports the failure (28379)
            // and leaves the messages marked as in sending.
            s.sendOutcomeUnknown = true;
            if (m_iErrTestConnection == 0)
                m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
            return {};
        }
        if (attempt_ >= kAttempts - 1)
            Start::raiseError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
        pause(timing_.retryPauseMs);
    }
}

void frmWebBrowser::exchangeOnce(net::HttpClient& client, const QString& request) {
    ModuleState& s = Start::state();
    client.prepare();
    client.setTimeout(attempt_ == 0 ? timing_.firstTimeoutMs : timing_.retryTimeoutMs);
    s.lastRequest = request;
    // The page goes straight into LastRespose, its one holder, so that
    // cutting its frame copies nothing.
    s.lastRespose = ReplyPage();
    QString page;
    client.exchange(request, page);
    s.lastRespose = ReplyPage(std::move(page));
}

bool frmWebBrowser::exchangeFailed(const net::HttpClient& client, bool send) {
    ModuleState& s = Start::state();
    const QString status = client.statusText();
    const bool manualProxy = !s.automaticProxy && !s.proxy.isEmpty();
    const bool refusedAsProxy = status == QLatin1String("Unauthorized") || client.proxyRefused();
    if (client.replyTooLarge()) {
        // The server answered, with more than any reply may hold: asking
        // again would bring the same page again, so it fails as an exchange
        // does. A send it answered was received.
        if (send)
            s.sendOutcomeUnknown = true;
        if (m_iErrTestConnection == 0)
            m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
        return true;
    }
    if (!s.lastRespose.isEmpty() && status != QLatin1String("OK")) {
        if (status.isEmpty() && client.errorNumber() != 0 && manualProxy)
            m_iErrTestConnection = ORVANTA_TEST_PROXY;
        if (refusedAsProxy)
            m_iErrTestConnection = ORVANTA_TEST_PROXY;
        if (m_iErrTestConnection == 0)
            m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
        // A server error (the gateway's, or a proxy's in front of it) may
        // come after the send was carried out; a refusal (4xx) may not.
        if (send && client.httpStatus() >= 500)
            s.sendOutcomeUnknown = true;
        return true;
    }
    // A proxy that refuses us may give no page at all; the cause is kept for
    // TestConnection while the empty page is retried like any other.
    if (s.lastRespose.isEmpty() && m_iErrTestConnection == 0 &&
        (client.proxyRefused() || (status.isEmpty() && client.errorNumber() != 0 && manualProxy)))
        m_iErrTestConnection = ORVANTA_TEST_PROXY;
    return false;
}

int16_t frmWebBrowser::TestConnectionWebB() {
    if (m_iPassedWeb > 0)
        return 1;
    // The host's message loop runs during the wait and may call the control
    // again; a second test on the same browser would pull it from under the
    // first, so the inner request fails as a timed-out test instead.
    if (WebBrowser)
        return -1;

    const ModuleState& s = Start::state();
    const QString address = (s.encryptSSL ? QStringLiteral("Https://") : QStringLiteral("http://")) +
                            OrvantaConfig::load().gatewayHost + kTestPagePath;

    WebBrowser = std::make_unique<net::Browser>();
    net::Browser* browser = WebBrowser.get();
    // The test's own waits decide when a page is too late; the browser's
    // limit only stands behind them, well after the longest wait has ended.
    browser->setTimeout(2 * (kMaxPasses + 1) * std::max(timing_.pollIntervalMs, 1));
    QObject::connect(browser, &net::Browser::progressChange, browser,
                     [this](qint64, qint64) { WebBrowser_ProgressChange(); });
    QObject::connect(browser, &net::Browser::navigateComplete, browser,
                     [this](const QString&) { WebBrowser_NavigateComplete2(); });
    QObject::connect(browser, &net::Browser::navigateError, browser,
                     [this](const QString&, int status) { WebBrowser_NavigateError(status); });

    m_iPassedWeb = 0;
    m_iGoTimerWeb = 0;
    browser->clearPage();

    int16_t result = 0;
    bool ended = false;
    for (int polls = 0; browser->busy();) {
        pause(timing_.pollIntervalMs);
        if (++polls > kMaxBusyPolls) {
            result = -1;
            ended = true;
            break;
        }
    }
    if (!ended && !browser->navigate(address) && !browser->navigate(address)) {
        result = -3;
        ended = true;
    }
    if (!ended) {
        pause(timing_.pollIntervalMs);
        int progress = 0;
        int total = 0;
        while (m_iPassedWeb == 0) {
            QCoreApplication::processEvents();
            // Also without an event loop on this thread the transfer moves on.
            browser->pump();
            pause(timing_.pollIntervalMs);
            if (m_iGoTimerWeb == -1 && ++progress > kMaxProgressPasses) {
                result = -1;
                ended = true;
                break;
            }
            if (++total > kMaxPasses) {
                result = -1;
                ended = true;
                break;
            }
        }
    }
    if (!ended) {
        if (m_iPassedWeb < 0) {
            result = -2;
            m_iPassedWeb = 0;
        } else {
            result = 1;
        }
    }
    releaseBrowser();
    return result;
}

void frmWebBrowser::releaseBrowser() {
    if (!WebBrowser)
        return;
    WebBrowser->stop();
    WebBrowser->quit();
    WebBrowser.reset();
}

void frmWebBrowser::WebBrowser_ProgressChange() {
    m_iGoTimerWeb = -1;
}

void frmWebBrowser::WebBrowser_NavigateComplete2() {
    if (m_iPassedWeb != -1 && m_iGoTimerWeb != 0)
        m_iPassedWeb = 1;
}

void frmWebBrowser::WebBrowser_NavigateError(int statusCode) {
    m_iPassedWeb = -1;
    if (statusCode == 407)
        m_iErrTestConnection = ORVANTA_TEST_PROXY;
    else if (statusCode == 404)
        m_iErrTestConnection = ORVANTA_TEST_PROTOCOLSSL;
}

} // namespace orvanta
