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

QString stripFrame(const QString& page) {
    QString body = page.mid(kFrameHead);
    if (body.size() >= kFrameTail)
        body.chop(kFrameTail);
    return body;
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
    net::HttpClient client;
    client.setMaxReplyBytes(kMaxReplyBytes);
    attempt_ = 0;
    QString result;
    const bool send = isSendRequest(request);
    s.sendOutcomeUnknown = false;
    // A send repeated by the transport could deliver the messages twice.
    client.setAtMostOnce(send);

    if (config.gatewayHost.isEmpty()) {
        // Not a network failure the user could fix by waiting: say where the
        // setting goes, under the number hosts treat as "not connected".
        m_iErrTestConnection = ORVANTA_TEST_NETWORK;
        Start::raiseError(ORVANTA_ERROR_NETWORK,
                          errorText(ORVANTA_ERROR_NETWORK) +
                              QStringLiteral(" (the gateway host is not configured: set Host in "
                                             "section [Gateway] of ") +
                              config.file + u')');
    }

    if (!net::isConnected(config.gatewayHost)) {
        m_iErrTestConnection = ORVANTA_TEST_NETWORK;
        setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
        return {};
    }

    // There is never a run-time error pending here; its description is empty.
    const QString pending;
    if (s.automaticProxy) {
        const int16_t web = TestConnectionWebB();
        if (web == -3) {
            m_iErrTestConnection = ORVANTA_TEST_EXPLORER;
            setError(ORVANTA_ERROR_EXPLORER, errorText(ORVANTA_ERROR_EXPLORER) + u'\t' + pending);
            return {};
        }
        if (web == -1 || web == -2) {
            if (web == -1)
                m_iErrTestConnection = ORVANTA_TEST_TIMER;
            else if (m_iErrTestConnection == 0)
                m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK) + u'\t' + pending);
            return {};
        }
        if (web <= 0) {
            m_iErrTestConnection = ORVANTA_TEST_NETWORK;
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
            return {};
        }
        client.setProxy(QString());
        client.setProxyUsername(QString());
        client.setProxyPassword(QString());
    } else {
        client.setProxy(s.proxy.isEmpty() ? QString() : s.proxy + u':' + s.proxyPort);
        client.setProxyUsername(s.proxyUsername);
        client.setProxyPassword(s.proxyPassword);
    }

    client.setFlags(0);
    if (s.encryptSSL) {
        client.setSecureProtocols(kSecureProtocols);
        client.setUrl(QStringLiteral("https://") + config.gatewayHost + kScriptPath);
    } else {
        client.setUrl(QStringLiteral("http://") + config.gatewayHost + kScriptPath);
    }

    for (;;) {
        client.prepare();
        client.setTimeout(attempt_ == 0 ? timing_.firstTimeoutMs : timing_.retryTimeoutMs);
        s.lastRequest = request;
        QString page;
        client.exchange(request, page);
        s.lastRespose = page;

        const QString status = client.statusText();
        const bool manualProxy = !s.automaticProxy && !s.proxy.isEmpty();
        if (!page.isEmpty() && status != QLatin1String("OK")) {
            if (status.isEmpty() && client.errorNumber() != 0 && manualProxy)
                m_iErrTestConnection = ORVANTA_TEST_PROXY;
            if (status == QLatin1String("Unauthorized"))
                m_iErrTestConnection = ORVANTA_TEST_PROXY;
            if (m_iErrTestConnection == 0)
                m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
            // A server error (the gateway's, or a proxy's in front of it)
            // may come after the send was carried out; a refusal (4xx) may not.
            if (send && client.httpStatus() >= 500)
                s.sendOutcomeUnknown = true;
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
            return result;
        }
        // A proxy that refuses us gives no page at all; the cause is kept for
        // TestConnection while the empty page is retried like any other.
        if (page.isEmpty() && status.isEmpty() && client.errorNumber() != 0 && manualProxy &&
            m_iErrTestConnection == 0)
            m_iErrTestConnection = ORVANTA_TEST_PROXY;

        if (m_bTestConnection)
            return page;

        result = stripFrame(page);
        if (accepted(result))
            return result;
        if (send && client.requestMayHaveArrived()) {
            // The gateway may have carried it out: asking again could send
            // the messages twice. The caller reports the failure (28379)
            // and leaves the messages marked as in sending.
            s.sendOutcomeUnknown = true;
            if (m_iErrTestConnection == 0)
                m_iErrTestConnection = ORVANTA_TEST_GATEWAY;
            setError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
            return {};
        }
        if (attempt_ < kAttempts - 1) {
            pause(timing_.retryPauseMs);
            ++attempt_;
            continue;
        }
        Start::raiseError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
    }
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
