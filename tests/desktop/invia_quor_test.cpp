#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/invia_quor.h"
#include "tests/desktop/fake_gateway.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/forms/scripted_boxes.h"

#include <QSettings>

using namespace desktop;
using automation::InvokeKind;
using automation::Variant;

namespace {

namespace ctl = orvanta::dispid::OrvantaActiveX;
namespace sendQueue = orvanta::dispid::QuorSendMessages;

class GatewayWindow : public JetFixture {
protected:
    void SetUp() override {
        common::resetModule1();
        qunsetenv("PELMAR_CONFIG");
        dbsms();
        rubrica();
        QSettings ini(dir.file("Pelmar.ini"), QSettings::IniFormat);
        ini.setValue("Gateway/ApplicationCode", "ABCDE12345");
        ini.sync();
        desk = std::make_unique<Desktop>(dir.path());
        desk->setPaths();
        desk->controlFactory = [this] { return gw.control; };
    }
    // One outbox row, MSG standing on it.
    void row(const QString& values) {
        exec(common::module1().PATH_DBSMS,
             "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, MITTENTE, TIPO, TIPOINVIO, DATAINVIO) VALUES (" +
                 values + ")");
        bind(desk->MSG, common::module1().PATH_DBSMS, "SELECT * FROM MESSAGGI WHERE TIPO=1");
    }
    void sendOne() {
        common::module1().COD_INVIO = 0;
        common::module1().ID_ORDINE.clear();
        desk->INVIA_QUOR().invia();
    }
    QString sentText() const { return gw.s->added.value(1).toString(); }

    forms::ScriptedBoxes boxes;
    FakeGateway gw;
    // Declared after gw so that it is destroyed first, while the fake its factory refers to still
    // exists.
    std::unique_ptr<Desktop> desk;
};

const char* kRow = "'2024-03-05 10:00:00', '+393331234567', 'Ciao', 'Pelmar', 1, 0, NULL";

} // namespace

TEST_F(GatewayWindow, LoadHandsTheAccountCodeAndSwitchesToTheControlInOrder) {
    common::module1().ACC_LOGIN = "mario";
    common::module1().ACC_PASSWORD = "segreto";
    desk->INVIA_QUOR();
    ASSERT_EQ(gw.log->size(), 5);
    const int ids[] = {ctl::UserName, ctl::Password, ctl::ZMRcode, ctl::AutomaticProxy, ctl::EncryptSSL};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ((*gw.log)[i].dispid, ids[i]);
        EXPECT_EQ((*gw.log)[i].kind, InvokeKind::PropertyPut);
    }
    EXPECT_EQ((*gw.log)[0].args[0].toString(), "mario");
    EXPECT_EQ((*gw.log)[1].args[0].toString(), "segreto");
    EXPECT_EQ((*gw.log)[2].args[0].toString(), "ABCDE12345");
    EXPECT_TRUE((*gw.log)[3].args[0].toBool());
    EXPECT_TRUE((*gw.log)[4].args[0].toBool());
}

TEST_F(GatewayWindow, CreditCheckWritesCreditAndNotificationPanels) {
    gw.s->credit = 42;
    gw.s->notifyUser = 1;
    desk->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk->panel(3), "Credito: 42");
    EXPECT_EQ(desk->panel(4), "Notifica: Attivata");
    EXPECT_EQ(common::module1().CREDITO, 42);
    EXPECT_EQ(common::module1().FLAG_NOTIFICA.toInt(), 1);
    gw.s->notifyUser = 0;
    desk->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk->panel(4), "Notifica: Disattivata");
}

TEST_F(GatewayWindow, NetworkDownShowsNonConnessoAndAWrongAccountNothing) {
    gw.s->creditError = 28379;
    desk->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk->panel(3), "NON CONNESSO");
    EXPECT_EQ(desk->panel(4), "");
    EXPECT_FALSE(common::module1().FLAG_NOTIFICA.isValid());

    desk->setPanel(3, "");
    gw.s->creditError = 28375;
    desk->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk->panel(3), "");
    EXPECT_EQ(desk->panel(4), "");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(GatewayWindow, AControlThatCannotBeCreatedCountsAsNotConnected) {
    desk->controlFactory = []() -> std::shared_ptr<automation::DispatchObject> {
        throw automation::AutomationError::runtime(429);
    };
    desk->INVIA_QUOR().CHECK_CREDITO();
    EXPECT_EQ(desk->panel(3), "NON CONNESSO");
    row(kRow);
    // The credit check turns the failure into panel text, but a send lets it reach the caller.
    EXPECT_THROW(sendOne(), automation::AutomationError);
    EXPECT_EQ(boxes.count(), 0);
}

TEST(SignedText, AddsTheBlockOnlyWhenItFits) {
    const QString firma = "Studio Rossi"; // 12 characters; the block is 14
    // The block is a newline, a space and the signature: 146 + 14 = 160 just fits, while 147 + 14
    // = 161 leaves the text unsigned.
    EXPECT_EQ(signedText(QString(146, u'a'), firma), QString(146, u'a') + "\n Studio Rossi");
    EXPECT_EQ(signedText(QString(147, u'a'), firma), QString(147, u'a'));
    EXPECT_EQ(signedText("Ciao", "   "), "Ciao");
    EXPECT_EQ(signedText("Ciao", ""), "Ciao");
    EXPECT_EQ(signedText("Ciao", " x "), "Ciao\n  x "); // signed with the signature as stored
}

TEST(SendResultCode, FollowsTheStatusTableNotTheEnumerationOrder) {
    // Pairs of status and expected code. Statuses 1 and 2 share code 11, and the codes do not run
    // in step with the statuses.
    const std::pair<int, int> table[] = {{3, 0},  {-4, 4}, {-3, 5},  {-2, 6}, {-1, 7},
                                         {-5, 8}, {0, 9},  {-6, 10}, {1, 11}, {2, 11}};
    for (const auto& [status, code] : table)
        EXPECT_EQ(sendResultCode(status), code) << status;
}

TEST_F(GatewayWindow, ForwardedMessageLeavesCodeZeroLastOrderIdAndNewCredit) {
    common::module1().FIRMA_SMS = "Firma";
    row(kRow);
    gw.s->orderIds = {"ORD1", "ORD2"};
    gw.s->credit = 9;
    for (int i = 0; i < 10; ++i) {
        gw.s->sent = false;
        sendOne();
        EXPECT_EQ(sentText(), "Ciao\n Firma"); // the same block every time
    }
    EXPECT_EQ(common::module1().COD_INVIO, 0);
    EXPECT_EQ(common::module1().ID_ORDINE, "ORD2");
    EXPECT_EQ(common::module1().CREDITO, 9);
    EXPECT_EQ(desk->panel(3), "Credito: 9");
    EXPECT_EQ(desk->MSG.recordset().field("TESTO").toString(), "Ciao"); // nothing stored
    EXPECT_EQ(gw.calls(sendQueue::Clear, InvokeKind::Method), 10);
}

TEST_F(GatewayWindow, ImmediateRowGoesWithTheZeroDateAndDeferredWithItsDate) {
    row("'2024-03-05 10:00:00', '+393331234567', 'Ciao', '   Ufficio Commerciale', 1, 0, '2024-04-01 "
        "09:30:00'");
    sendOne();
    EXPECT_EQ(gw.s->added.value(0).toString(), "+393331234567");
    EXPECT_EQ(gw.s->added.value(2).toString(), "Ufficio Com"); // trimmed, then 11 characters
    EXPECT_EQ(gw.s->added.value(3).toDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    exec(common::module1().PATH_DBSMS, "DELETE FROM MESSAGGI");
    row("'2024-03-05 10:00:00', '+393331234567', 'Ciao', 'Pelmar', 1, 1, '2024-04-01 09:30:00'");
    gw.s->sent = false;
    sendOne();
    EXPECT_EQ(gw.s->added.value(3).toDate(), QDateTime(QDate(2024, 4, 1), QTime(9, 30)));
}

TEST_F(GatewayWindow, EachFailureGivesItsCode) {
    row(kRow);
    struct Case {
        const char* what;
        std::function<void(FakeGateway::State&)> set;
        int code;
    };
    const Case cases[] = {
        {"queue refused", [](auto& s) { s.addOk = false; }, 12},
        {"number rejected", [](auto& s) { s.statusAfterAdd = -4; }, 1},
        {"nothing to send", [](auto& s) { s.countToSend = 0; }, 2},
        {"send failed", [](auto& s) { s.sendOk = false; }, 3},
        {"gateway error",
         [](auto& s) {
             s.statusAfterSend = -1;
             s.countForward = 0;
         },
         7},
        {"sender error",
         [](auto& s) {
             s.statusAfterSend = -5;
             s.countForward = 0;
         },
         8},
        {"cancelled",
         [](auto& s) {
             s.statusAfterSend = -6;
             s.countForward = 0;
         },
         10},
        {"still queued",
         [](auto& s) {
             s.statusAfterSend = 2;
             s.countForward = 0;
         },
         11},
    };
    for (const Case& c : cases) {
        *gw.s = FakeGateway::State();
        gw.s->credit = 5;
        common::module1().CREDITO = 77;
        c.set(*gw.s);
        sendOne();
        EXPECT_EQ(common::module1().COD_INVIO, c.code) << c.what;
        EXPECT_EQ(common::module1().ID_ORDINE, "") << c.what;
        EXPECT_EQ(common::module1().CREDITO, 77) << c.what; // the credit is asked only after a forward
    }
}

TEST_F(GatewayWindow, AForwardedMessageIsReportedSentEvenWhenTheCreditQueryFails) {
    row(kRow);
    gw.s->creditError = 28379;
    common::module1().CREDITO = 7;
    sendOne();
    EXPECT_EQ(common::module1().COD_INVIO, 0);
    EXPECT_EQ(common::module1().ID_ORDINE, "ORD1");
    EXPECT_EQ(common::module1().CREDITO, 7);
    EXPECT_EQ(gw.calls(sendQueue::SendMessage, InvokeKind::Method), 1);
}

// The outcome the send loop gets back is what the shared state shows. Once
// the gateway may have the message, a failure emptying the queue afterwards
// must not make it look unsent, or the loop would send it again; before
// that, the failure reaches the caller.
TEST_F(GatewayWindow, TheOutcomeIsReturnedAndSurvivesAFailedClearOnceTheGatewayMayHaveIt) {
    row(kRow);
    struct Case {
        const char* what;
        bool sendFails;
        int status;
        qint16 code;
        QString orderId;
    };
    const Case cases[] = {
        {"forwarded", false, 3, common::send_code::Sent, "ORD2"},
        {"request left, no reply", true, 2, common::send_code::OutcomeUnknown, ""},
    };
    for (const Case& c : cases) {
        *gw.s = FakeGateway::State();
        gw.s->orderIds = {"ORD1", "ORD2"};
        gw.s->clearError = true;
        gw.s->sendError = c.sendFails;
        gw.s->statusAfterSend = c.status;
        common::module1().COD_INVIO = 99;
        common::module1().ID_ORDINE.clear();
        const auto esito = desk->INVIA_QUOR().invia(desk->MSG.recordset());
        ASSERT_TRUE(esito) << c.what;
        EXPECT_EQ(esito->code, c.code) << c.what;
        EXPECT_EQ(esito->orderId, c.orderId) << c.what;
        EXPECT_EQ(common::module1().COD_INVIO, c.code) << c.what;
        EXPECT_EQ(common::module1().ID_ORDINE, c.orderId) << c.what;
    }
    *gw.s = FakeGateway::State();
    gw.s->clearError = true;
    gw.s->addOk = false;
    EXPECT_THROW(desk->INVIA_QUOR().invia(desk->MSG.recordset()), automation::AutomationError);
}

TEST_F(GatewayWindow, ANullFieldFailsBeforeAnythingIsQueued) {
    row("'2024-03-05 10:00:00', '+393331234567', 'Ciao', NULL, 1, 0, NULL");
    EXPECT_THROW(sendOne(), automation::AutomationError);
    exec(common::module1().PATH_DBSMS, "DELETE FROM MESSAGGI");
    row("'2024-03-05 10:00:00', '+393331234567', 'Ciao', 'P', 1, 1, NULL"); // deferred without a date
    EXPECT_THROW(sendOne(), automation::AutomationError);
    EXPECT_EQ(gw.calls(sendQueue::AddMessage, InvokeKind::Method), 0);
    EXPECT_EQ(gw.calls(ctl::GetCredit, InvokeKind::Method), 0);
}

TEST_F(GatewayWindow, StateQueryReadsTheReportOfThatNumberOrLeavesTheCode) {
    gw.s->reports = {{"+393331234567", 3}};
    common::module1().ID_ORDINE = "ORD1";
    common::module1().NUM_CELL = "+393331234567";
    common::module1().COD_NOTIFICA = 0;
    desk->INVIA_QUOR().controllo();
    EXPECT_EQ(common::module1().COD_NOTIFICA, 3);

    common::module1().NUM_CELL = "+390000000000"; // no report under the order
    common::module1().COD_NOTIFICA = 0;
    desk->INVIA_QUOR().controllo();
    EXPECT_EQ(common::module1().COD_NOTIFICA, 0);

    common::module1().ID_ORDINE = "ALTRO"; // an order the list does not hold
    common::module1().NUM_CELL = "+393331234567";
    desk->INVIA_QUOR().controllo();
    EXPECT_EQ(common::module1().COD_NOTIFICA, 0);
    EXPECT_EQ(gw.calls(orvanta::dispid::QuorNotifiedMessages::Clear, InvokeKind::Method),
              3); // the list emptied after each

    gw.s->notifyError = 28379;
    EXPECT_THROW(desk->INVIA_QUOR().controllo(), automation::AutomationError);
}
