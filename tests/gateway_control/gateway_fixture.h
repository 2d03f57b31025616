#pragma once

#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/variant.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace gateway_test {

inline const QString kUser = QStringLiteral("mario");
inline const QString kPassword = QStringLiteral("segreto");
inline const QString kSerial = QStringLiteral("SERIALE0123456789ABC");

// Time-outs and waits short enough for tests; a loopback exchange takes
// milliseconds, so they still leave a wide margin.
inline orvanta::TransportTiming fastTiming() {
    orvanta::TransportTiming t;
    t.firstTimeoutMs = 1500;
    t.retryTimeoutMs = 2500;
    t.retryPauseMs = 20;
    t.pollIntervalMs = 2;
    return t;
}

// A control on this thread talking to a simulator of its own, through the
// control's configuration file as a host would set it up.
class GatewayTest : public ::testing::Test {
protected:
    explicit GatewayTest(QStringList simExtra = {})
        : sim_(QStringList{QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword,
                           QStringLiteral("--credit"), QStringLiteral("10"), QStringLiteral("--serial"),
                           kSerial}
               << simExtra) {}

    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim_.ready());
        qputenv("ORVANTA_CONFIG", dir_.file(QStringLiteral("Orvanta.ini")).toLocal8Bit());
        writeConfig(sim_.host(true), sim_.certPath());
        ctl_ = orvanta::OrvantaActiveX::create();
        web().setTiming(fastTiming());
        // The browser test is proven in its own tests; elsewhere the direct route.
        put("AutomaticProxy", automation::Variant::boolean(false));
        put("UserName", automation::Variant::string(kUser));
        put("Password", automation::Variant::string(kPassword));
    }
    void TearDown() override {
        ctl_.reset();
        web().m_iPassedWeb = 0;
        web().m_iErrTestConnection = 0;
    }

    void writeConfig(const QString& host, const QString& caFile, const QString& serial = kSerial) {
        QFile f(dir_.file(QStringLiteral("Orvanta.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Gateway]\nHost=" + host + "\nSerial=" + serial + "\nCAFile=" + caFile + "\n").toUtf8());
    }
    // EncryptSSL and the configured host together: the simulator has one port per scheme.
    void useTls(bool tls) {
        put("EncryptSSL", automation::Variant::boolean(tls));
        writeConfig(sim_.host(tls), sim_.certPath());
    }

    static orvanta::frmWebBrowser& web() { return *orvanta::Start::state().webBrowser; }
    static orvanta::ModuleState& state() { return orvanta::Start::state(); }

    automation::Variant get(const char* name) {
        return ctl_->invoke(QString::fromLatin1(name), automation::InvokeKind::PropertyGet);
    }
    void put(const char* name, const automation::Variant& v) {
        ctl_->invoke(QString::fromLatin1(name), automation::InvokeKind::PropertyPut, {v});
    }
    automation::Variant call(const char* name, const automation::Args& args = {}) {
        return ctl_->invoke(QString::fromLatin1(name), automation::InvokeKind::Method, args);
    }

    // The error a call raised, or nothing when it returned.
    template <class F> static std::optional<automation::AutomationError> raised(F f) {
        try {
            f();
        } catch (const automation::AutomationError& e) {
            return e;
        }
        return std::nullopt;
    }

    int scriptRequests() { return static_cast<int>(sim_.requestBodies().size()); }

    test_support::TempDir dir_;
    test_support::GatewaySimProcess sim_;
    std::shared_ptr<orvanta::OrvantaActiveX> ctl_;
};

inline QString creditRequest() {
    using test_support::GatewaySimProcess;
    return QStringLiteral("CMD=2&UID=") + GatewaySimProcess::encode(GatewaySimProcess::digest(kUser)) +
           QStringLiteral("&PWD=") + GatewaySimProcess::encode(GatewaySimProcess::digest(kPassword)) +
           QStringLiteral("&SERIAL=") + GatewaySimProcess::encode(kSerial);
}

} // namespace gateway_test
