/*
 * Drives the gateway window through credit checks, sends and state queries, and checks the results
 * it leaves in common::module1() and in the desktop's panels. The fixture starts a simulator,
 * writes the ini files that lead the control to it, and builds the Desktop last. A send test first
 * places a row with outboxRow(), then calls send(), then compares the codes, order id and credit
 * with the simulator's own record. Simulator faults, refused numbers and order states are set
 * before the call they are meant to affect.
 */
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/invia_quor.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_activex.h"
#include "gateway_control/start.h"
#include "platform/net/transfer_options.h"
#include "tests/platform/jet/jet_fixture.h"
#include "tests/support/gateway_sim_process.h"
#include "tests/support/temp_dir.h"

#include "platform/forms/scripted_boxes.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Given to the simulator on its command line and to the control through Orvanta.ini, so both sides
// hold the same serial.
const QString kSerial = QStringLiteral("SERIALE0123456789ABC");

// The gateway window with the real control, in this process, against a
// simulator of its own over loopback (HTTPS, as the window switches on).
class GatewayWindowSim : public ::testing::Test {
protected:
    // The flags are a constructor argument because they go on the simulator's command line; a
    // derived fixture has to choose them before the process starts.
    explicit GatewayWindowSim(const QString& flags = QStringLiteral("SSS"))
        : sim_({"--user", "mario", "--password", "segreto", "--credit", "10", "--flags", flags, "--serial",
                kSerial}) {}
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        ASSERT_TRUE(sim_.ready());
        common::resetModule1();
        common::initSharedState(dir_.path());
        common::module1().ACC_LOGIN = "mario";
        common::module1().ACC_PASSWORD = "segreto";
        // Comes after the ready() check, since the host is asked of the running simulator.
        configure(sim_.host(true));
        qunsetenv("PELMAR_CONFIG");
        QFile(dir_.file("Pelmar.ini")).open(QIODevice::WriteOnly);
        QSettings ini(dir_.file("Pelmar.ini"), QSettings::IniFormat);
        ini.setValue("Gateway/ApplicationCode", "ABCDE12345");
        ini.sync();
        // Built after the shared state and both ini files are in place, so nothing the window
        // reads can predate them.
        desk_ = std::make_unique<Desktop>(dir_.path());
        desk_->controlFactory = [] { return orvanta::OrvantaActiveX::create(); };
    }
    void TearDown() override {
        // The window is destroyed before the process-wide counter is cleared, so its teardown
        // cannot touch the counter afterwards.
        desk_.reset();
        orvanta::Start::state().webBrowser->m_iPassedWeb = 0;
    }
    // May be called again within a test: Truncate replaces the earlier contents, which is how a
    // test points the control at another host.
    void configure(const QString& host) {
        qputenv("ORVANTA_CONFIG", dir_.file("Orvanta.ini").toLocal8Bit());
        QFile f(dir_.file("Orvanta.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Gateway]\nHost=" + host + "\nSerial=" + kSerial + "\nCAFile=" + sim_.certPath() + "\n")
                    .toUtf8());
    }

    // An outbox row in a real message database; MSG stands on it.
    void outboxRow(const QString& number, const QString& text, const QString& sender = "Pelmar") {
        // PATH_DBSMS is used below, so the paths are set first.
        desk_->setPaths();
        // The database is created from the schema on the first call only. Later calls reuse it and
        // empty the table, so MSG finds exactly one row each time.
        if (!QFile::exists(common::module1().PATH_DBSMS)) {
            jet::Connection c = jet::Connection::create(common::module1().PATH_DBSMS);
            QFile schema(QStringLiteral(JET_SCHEMA_DIR "/dbsms.sql"));
            ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
            c.exec(QString::fromUtf8(schema.readAll()));
        }
        jet::Connection c = jet::Connection::open(common::module1().PATH_DBSMS);
        c.exec("DELETE FROM MESSAGGI");
        // The three-argument arg() fills all places in a single pass, so a "%1" inside the text
        // would be kept as it is.
        c.exec(
            QStringLiteral("INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, MITTENTE, TIPO, TIPOINVIO) VALUES "
                           "('2024-03-05 10:00:00', '%1', '%2', '%3', 1, 0)")
                .arg(number, text, sender));
        desk_->MSG.setConnect("ACCESS");
        desk_->MSG.setDatabaseName(common::module1().PATH_DBSMS);
        desk_->MSG.setRecordSource("SELECT * FROM MESSAGGI WHERE TIPO=1");
        // Has to follow the insert, as it runs the query that puts MSG on the new row.
        desk_->MSG.refresh();
    }
    void send() {
        // Clears what an earlier send left behind. COD_INVIO starts at 0, which is also the value
        // after success, so tests of a successful send check ID_ORDINE as well.
        common::module1().COD_INVIO = 0;
        common::module1().ID_ORDINE.clear();
        desk_->INVIA_QUOR().invia();
    }

    test_support::TempDir dir_;
    test_support::GatewaySimProcess sim_;
    forms::ScriptedBoxes boxes_;
    // Declared last and therefore destroyed first, ahead of the simulator, the box script and the
    // directory, even when TearDown has not reset it.
    std::unique_ptr<Desktop> desk_;
};

class GatewayWindowSimNoNotify : public GatewayWindowSim {
protected:
    // Same setup with other simulator flags; the test below sees the notification service reported
    // as off.
    GatewayWindowSimNoNotify() : GatewayWindowSim(QStringLiteral("NNN")) {}
};

} // namespace

TEST_F(GatewayWindowSim, CreditCheckShowsTheCreditAndTheNotificationService) {
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "Credito: 10");
    EXPECT_EQ(common::module1().CREDITO, 10);
    EXPECT_EQ(desk_->panel(4), "Notifica: Attivata");
    EXPECT_EQ(common::module1().FLAG_NOTIFICA.toInt(), 1);
    EXPECT_EQ(boxes_.count(), 0);
}

TEST_F(GatewayWindowSimNoNotify, WithoutTheServiceThePanelSaysSo) {
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "Credito: 10");
    EXPECT_EQ(desk_->panel(4), "Notifica: Disattivata");
    EXPECT_EQ(common::module1().FLAG_NOTIFICA.toInt(), 0);
}

TEST_F(GatewayWindowSim, AWrongAccountLeavesBothPanelsEmptyWithoutABox) {
    common::module1().ACC_PASSWORD = "sbagliata";
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "");
    EXPECT_EQ(desk_->panel(4), "");
    // An invalid variant means the service state was never learned, which differs from the 0
    // stored when the gateway says it is off.
    EXPECT_FALSE(common::module1().FLAG_NOTIFICA.isValid());
    EXPECT_EQ(boxes_.count(), 0);
}

TEST_F(GatewayWindowSim, AGatewayThatCannotBeReachedReadsNonConnesso) {
    // Replaces the simulator's address before the gateway window is first used; nothing is
    // expected to listen on this port.
    configure(QStringLiteral("127.0.0.1:1"));
    desk_->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk_->panel(3), "NON CONNESSO");
    EXPECT_EQ(desk_->panel(4), "");
    // The panel text alone does not show the effect on the buttons; ck_status() is called so that
    // the enabled states can be checked.
    desk_->ck_status();
    EXPECT_FALSE(desk_->sendEnabled());
    EXPECT_FALSE(desk_->refreshEnabled());
    EXPECT_EQ(boxes_.count(), 0);
}

TEST_F(GatewayWindowSim, AForwardedRowLeavesItsOrderIdAndTheNewCredit) {
    common::module1().FIRMA_SMS = "Studio";
    outboxRow("+393331234567", "Ciao");
    send();
    EXPECT_EQ(common::module1().COD_INVIO, 0);
    EXPECT_FALSE(common::module1().ID_ORDINE.trimmed().isEmpty());
    // The simulator starts with credit 10 and one message to one number takes 1, so 9 shows that
    // the credit was read again after the send.
    EXPECT_EQ(common::module1().CREDITO, 9);
    EXPECT_EQ(desk_->panel(3), "Credito: 9");
    const QStringList bodies = sim_.requestBodies();
    ASSERT_FALSE(bodies.isEmpty());
    bool sentSigned = false;
    for (const QString& b : bodies)
        // The control sends the line break of the signature block as it
        // sends any line break of a text; the signature is what counts here.
        sentSigned |= b.startsWith("CMD=14&") &&
                      b.contains(test_support::GatewaySimProcess::encode("Studio")) &&
                      b.contains("VCODE=" + test_support::GatewaySimProcess::encode("ABCDE12345"));
    // One and the same request must carry the command, the signature and the application code;
    // finding them spread over several bodies would not count.
    EXPECT_TRUE(sentSigned) << bodies.join("\n").toStdString();
}

TEST_F(GatewayWindowSim, ANumberTheControlRejectsGivesCodeOneAndSendsNothing) {
    outboxRow("+3912", "Ciao"); // too short for a number
    common::module1().CREDITO = 10;
    send();
    EXPECT_EQ(common::module1().COD_INVIO, 1);
    EXPECT_EQ(common::module1().ID_ORDINE, "");
    // The rejection happens in the control, before any send request: other commands may appear
    // among the bodies, but no CMD=14.
    for (const QString& b : sim_.requestBodies())
        EXPECT_FALSE(b.startsWith("CMD=14&"));
}

TEST_F(GatewayWindowSim, ANumberTheGatewayRefusesStaysUnsentWithItsCode) {
    // Unlike the malformed number above, this one passes the control and is turned down by the
    // gateway, so the test asks only for a nonzero code, no order id and unchanged credit.
    ASSERT_TRUE(sim_.setRefused({"+393339999999"}));
    outboxRow("+393339999999", "Ciao");
    common::module1().CREDITO = 10;
    send();
    EXPECT_NE(common::module1().COD_INVIO, 0);
    EXPECT_EQ(common::module1().ID_ORDINE, "");
    EXPECT_EQ(common::module1().CREDITO, 10);
}

TEST_F(GatewayWindowSim, AForwardedRowStaysSentWhenTheCreditQueryAfterItFails) {
    outboxRow("+393331234567", "Ciao");
    desk_->INVIA_QUOR(); // loaded before the fault, as at start
    // Only command 2 is dropped, so the send itself goes through while the credit query after it
    // gets no answer.
    ASSERT_TRUE(sim_.fault({{"cmd", "2"}, {"drop", "1"}, {"count", "10"}}));
    common::module1().CREDITO = 10;
    send();
    EXPECT_EQ(common::module1().COD_INVIO, 0);
    EXPECT_FALSE(common::module1().ID_ORDINE.isEmpty());
    // The program keeps its old figure of 10 while the simulator has already charged the message
    // and stands at 9; the failed query must not turn the sent row into an error.
    EXPECT_EQ(common::module1().CREDITO, 10);
    EXPECT_EQ(sim_.credit("mario"), 9);
}

TEST_F(GatewayWindowSim, StateQueryOfAForwardedRowReadsTheGatewaysReport) {
    outboxRow("+393331234567", "Ciao");
    send();
    ASSERT_EQ(common::module1().COD_INVIO, 0);
    // Kept in a local so that the second query below can set ID_ORDINE again and differ from the
    // first only in the phone number.
    const QString order = common::module1().ID_ORDINE;
    ASSERT_TRUE(sim_.setOrderState(order, 3));
    common::module1().NUM_CELL = "+393331234567";
    // Zeroed before each query, so the 3 can only come from controllo(), and the 0 at the end
    // shows that a number without a report leaves the code alone.
    common::module1().COD_NOTIFICA = 0;
    desk_->INVIA_QUOR().controllo();
    EXPECT_EQ(common::module1().COD_NOTIFICA, 3);

    common::module1().ID_ORDINE = order;
    common::module1().NUM_CELL = "+390000000000"; // no report for this number
    common::module1().COD_NOTIFICA = 0;
    desk_->INVIA_QUOR().controllo();
    EXPECT_EQ(common::module1().COD_NOTIFICA, 0);
}
