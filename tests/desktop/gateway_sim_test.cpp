#include "desktop/desktop.h"
#include "desktop/invia_quor.h"
#include "desktop/module1.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/start.h"
#include "platform/net/transfer_options.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include "platform/forms/scripted_boxes.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

const QString kSerial = QStringLiteral("SERIALE0123456789ABC");

// The gateway window with the real control, in this process, against a
// simulator of its own over loopback (HTTPS, as the window switches on).
class GatewayWindowSim : public ::testing::Test {
protected:
    explicit GatewayWindowSim(const QString& flags = QStringLiteral("SSS"))
        : sim_({"--user", "mario", "--password", "segreto", "--credit", "10", "--flags", flags, "--serial",
                kSerial}) {}
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim_.ready());
        resetModule1();
        initSharedState(dir_.path());
        module1().ACC_LOGIN = "mario";
        module1().ACC_PASSWORD = "segreto";
        configure(sim_.host(true));
        qunsetenv("PELMAR_CONFIG");
        desk_ = std::make_unique<Desktop>(dir_.path());
        desk_->controlFactory = [] { return orvanta::OrvantaActiveX::create(); };
    }
    void TearDown() override {
        desk_.reset();
        orvanta::Start::state().webBrowser->m_iPassedWeb = 0;
    }
    void configure(const QString& host) {
        qputenv("ORVANTA_CONFIG", dir_.file("Orvanta.ini").toLocal8Bit());
        QFile f(dir_.file("Orvanta.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Gateway]\nHost=" + host + "\nSerial=" + kSerial + "\nCAFile=" + sim_.certPath() + "\n")
                    .toUtf8());
    }

    test_support::TempDir dir_;
    test_support::GatewaySimProcess sim_;
    forms::ScriptedBoxes boxes_;
    std::unique_ptr<Desktop> desk_;
};

class GatewayWindowSimNoNotify : public GatewayWindowSim {
protected:
    GatewayWindowSimNoNotify() : GatewayWindowSim(QStringLiteral("NNN")) {}
};

} // namespace

TEST_F(GatewayWindowSim, CreditCheckShowsTheCreditAndTheNotificationService) {
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "Credito: 10");
    EXPECT_EQ(module1().CREDITO, 10);
    EXPECT_EQ(desk_->panel(4), "Notifica: Attivata");
    EXPECT_EQ(module1().FLAG_NOTIFICA.toInt(), 1);
    EXPECT_EQ(boxes_.count(), 0);
}

TEST_F(GatewayWindowSimNoNotify, WithoutTheServiceThePanelSaysSo) {
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "Credito: 10");
    EXPECT_EQ(desk_->panel(4), "Notifica: Disattivata");
    EXPECT_EQ(module1().FLAG_NOTIFICA.toInt(), 0);
}

TEST_F(GatewayWindowSim, AWrongAccountLeavesBothPanelsEmptyWithoutABox) {
    module1().ACC_PASSWORD = "sbagliata";
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "");
    EXPECT_EQ(desk_->panel(4), "");
    EXPECT_FALSE(module1().FLAG_NOTIFICA.isValid());
    EXPECT_EQ(boxes_.count(), 0);
}

TEST_F(GatewayWindowSim, AGatewayThatCannotBeReachedReadsNonConnesso) {
    configure(QStringLiteral("127.0.0.1:1"));
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "NON CONNESSO");
    EXPECT_EQ(desk_->panel(4), "");
    desk_->ck_status();
    EXPECT_FALSE(desk_->sendEnabled());
    EXPECT_FALSE(desk_->refreshEnabled());
    EXPECT_EQ(boxes_.count(), 0);
}
