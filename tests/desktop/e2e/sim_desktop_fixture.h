/*
 * Puts a Desktop and a gateway simulator process side by side for each test, sharing one temporary
 * directory for the databases and both ini files. SetUp has to finish first, because the control
 * learns the simulator's host, serial and certificate from the ini file written there. Tests then
 * call loaded() for a window and compare what the databases say with what sim_ recorded.
 */
#pragma once

#include "common/module1.h"
#include "desktop/desktop.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/start.h"
#include "platform/forms/scripted_boxes.h"
#include "tests/platform/jet/jet_fixture.h"
#include "tests/support/gateway_sim_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <map>
#include <memory>

// The main window's logic with the real control in this process, a gateway
// simulator of its own over HTTPS and real database files.
class SimDesktop : public JetFixture {
protected:
    // serial() is static, so it can be called here before any member exists; the ini file written
    // in SetUp carries the same value.
    explicit SimDesktop(const QString& credit)
        : sim_({"--user", "mario", "--password", "segreto", "--credit", credit, "--flags", "SSS", "--serial",
                serial()}) {}
    static QString serial() { return QStringLiteral("SERIALE0123456789ABC"); }
    void SetUp() override {
        // A proxy taken from the environment could draw the control's requests away from the
        // simulator.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim_.ready());
        common::resetModule1();
        common::initSharedState(dir.path());
        common::module1().ACC_LOGIN = "mario";
        common::module1().ACC_PASSWORD = "segreto";
        dbsms();
        rubrica();
        qputenv("ORVANTA_CONFIG", dir.file("Orvanta.ini").toLocal8Bit());
        QFile f(dir.file("Orvanta.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Gateway]\nHost=" + sim_.host(true) + "\nSerial=" + serial() +
                 "\nCAFile=" + sim_.certPath() + "\n")
                    .toUtf8());
        // f stays in scope until SetUp ends, so the explicit close is what puts the buffered text
        // on disk now.
        f.close();
        qunsetenv("PELMAR_CONFIG");
        QSettings ini(dir.file("Pelmar.ini"), QSettings::IniFormat);
        ini.setValue("Gateway/ApplicationCode", "ABCDE12345");
        ini.sync();
    }
    void TearDown() override {
        // This counter lives in process-wide state and would otherwise carry over into the next
        // test.
        orvanta::Start::state().webBrowser->m_iPassedWeb = 0;
        common::resetModule1();
    }
    std::unique_ptr<desktop::Desktop> loaded() {
        auto d = std::make_unique<desktop::Desktop>(dir.path());
        d->controlFactory = [] { return orvanta::OrvantaActiveX::create(); };
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(d->load(QDate(2026, 12, 18)), desktop::Desktop::LoadOutcome::Loaded);
        return d;
    }
    // The messages the gateway took, by recipient number.
    std::map<QString, int> takenByNumber() {
        // A number seen for the first time starts at 0, so one taken twice reads 2 and one never
        // taken has no entry at all.
        std::map<QString, int> out;
        for (const auto& o : sim_.orders())
            for (const auto& r : o.toObject().value("recipients").toArray())
                ++out[r.toObject().value("phone").toString()];
        return out;
    }
    // Counts requests the simulator received, whatever became of them, whereas takenByNumber()
    // counts recipients of recorded orders.
    int sends() {
        int n = 0;
        for (const QString& b : sim_.requestBodies())
            n += b.startsWith("CMD=14&");
        return n;
    }

    test_support::GatewaySimProcess sim_;
    forms::ScriptedBoxes boxes_;
};
