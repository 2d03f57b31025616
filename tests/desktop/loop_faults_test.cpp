#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_send.h"
#include "desktop/invia_quor.h"
#include "tests/desktop/fake_gateway.h"
#include "tests/platform/jet/jet_fixture.h"

#include "platform/forms/scripted_boxes.h"
#include "platform/jet/recordset.h"

#include <QDir>
#include <QSettings>

#include <atomic>
#include <cstring>

using namespace desktop;
using automation::InvokeKind;
using automation::Variant;

namespace {

namespace sendQueue = orvanta::dispid::QuorSendMessages;
namespace notifyList = orvanta::dispid::QuorNotifiedMessages;
namespace ctl = orvanta::dispid::OrvantaActiveX;

// Fails the n-th moveNext or Update (counted from 1) of any record set from
// its making to its end; the steps before and after it go through.
class StepFault {
public:
    StepFault(const char* step, int n) {
        jet::Recordset::setFaultHook([this, step, n](const char* s) {
            if (std::strcmp(s, step) == 0 && ++seen_ == n)
                throw jet::JetError(jet::errDiskFull, QStringLiteral("Disk or network error."));
        });
    }
    ~StepFault() { jet::Recordset::setFaultHook({}); }
    StepFault(const StepFault&) = delete;
    StepFault& operator=(const StepFault&) = delete;

private:
    std::atomic<int> seen_{0};
};

// The send and refresh loops over real database files with a stand-in
// control, where a move or a write of the loop fails once.
class LoopFaults : public JetFixture {
protected:
    void SetUp() override {
        common::resetModule1();
        common::initSharedState(dir.path());
        dbsms();
        rubrica();
        qunsetenv("PELMAR_CONFIG");
        QSettings ini(dir.file("Pelmar.ini"), QSettings::IniFormat);
        ini.setValue("Gateway/ApplicationCode", "ABCDE12345");
        ini.sync();
        desk = std::make_unique<Desktop>(dir.path());
        desk->controlFactory = [this] { return gw.control; };
        gw.s->credit = 50;
        gw.s->notifyUser = 0;
    }
    void outbox(int n) {
        for (int i = 1; i <= n; ++i)
            exec(
                dir.file("DBSMS.MDB"),
                QStringLiteral("INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                               "TIPOINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '+39333000000%1', 'Ciao', "
                               "'Studio', 1, 0)")
                    .arg(i));
    }
    void sent(int n) {
        for (int i = 1; i <= n; ++i) {
            exec(dir.file("DBSMS.MDB"),
                 QStringLiteral(
                     "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, TIPO, NOTIFICA, STATO, IDINVIO) "
                     "VALUES ('2024-03-05 10:00:00', '+39333000000%1', 'Ciao', 2, 0, 'Inviato', "
                     "'ORD1')")
                     .arg(i));
            gw.s->reports.insert(QStringLiteral("+39333000000%1").arg(i), 3);
        }
    }
    struct Row {
        int tipo;
        QVariant errinvio, stato;
    };
    QList<Row> rows() {
        jet::DataControl dc;
        bind(dc, dir.file("DBSMS.MDB"), "SELECT * FROM MESSAGGI ORDER BY CELLULARE");
        QList<Row> out;
        jet::Recordset& rs = dc.recordset();
        while (!rs.eof()) {
            out.append({rs.field("TIPO").toInt(), rs.field("ERRINVIO"), rs.field("STATO")});
            rs.moveNext();
        }
        return out;
    }
    int attempts() const { return gw.calls(sendQueue::AddMessage, InvokeKind::Method); }
    int stateQueries() const { return gw.calls(notifyList::GetStatusNotify, InvokeKind::Method); }

    forms::ScriptedBoxes boxes;
    FakeGateway gw;
    std::unique_ptr<Desktop> desk;
};

} // namespace

// The move after a sent row fails: the loop cannot know where it stands, so
// it stops there; it never goes on from the row it has just sent.
TEST_F(LoopFaults, AFailedMoveStopsTheSendAfterTheRowInHand) {
    outbox(3);
    ASSERT_EQ(desk->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
    {
        StepFault fault("moveNext", 1);
        desk->invia();
    }
    EXPECT_EQ(attempts(), 1);
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].tipo, 2);
    EXPECT_EQ(r[0].errinvio, QVariant(0));
    for (int i : {1, 2}) {
        EXPECT_EQ(r[i].tipo, 1) << i;
        EXPECT_TRUE(jet::isNull(r[i].errinvio)) << i;
    }
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(desk->loopRunning());
}

// A write of the loop fails: before the first request nothing is sent; after
// it the row stays held at 13, and the box says which of the two it was.
TEST_F(LoopFaults, AFailedWriteStopsTheSendWithTheBoxOfWhatMayHaveGone) {
    struct Case {
        int failingUpdate;
        int attempts;
        QVariant firstRow;
        QString text;
    };
    const QString file = QDir::toNativeSeparators(dir.file("DBSMS.MDB"));
    const Case cases[] = {
        {1, 0, QVariant(),
         QString::fromUtf8("Impossibile scrivere nel database %1.\rIl messaggio non è stato inviato.\r\r"
                           "Invio interrotto.")
             .arg(file)},
        {2, 1, QVariant(13),
         QString::fromUtf8(
             "Impossibile scrivere nel database %1.\rL'ultimo messaggio potrebbe essere stato "
             "inviato, ma non è stato spostato nella cartella Inviata: resta in uscita con errore "
             "13.\r\rInvio interrotto.")
             .arg(file)},
    };
    for (const Case& c : cases) {
        exec(dir.file("DBSMS.MDB"), "DELETE FROM MESSAGGI");
        outbox(2);
        gw.log->clear();
        *gw.s = FakeGateway::State();
        gw.s->credit = 50;
        gw.s->notifyUser = 0;
        desk = std::make_unique<Desktop>(dir.path());
        desk->controlFactory = [this] { return gw.control; };
        ASSERT_EQ(desk->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
        const int before = boxes.count();
        {
            StepFault fault("update", c.failingUpdate);
            desk->invia();
        }
        EXPECT_EQ(attempts(), c.attempts) << c.failingUpdate;
        ASSERT_EQ(boxes.count(), before + 1) << c.failingUpdate;
        EXPECT_EQ(boxes.last().text, c.text);
        EXPECT_EQ(boxes.last().flags, forms::vbCritical | forms::vbOKOnly);
        const QList<Row> r = rows();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].tipo, 1);
        EXPECT_EQ(r[0].errinvio, c.firstRow) << c.failingUpdate;
        EXPECT_TRUE(jet::isNull(r[1].errinvio));
        EXPECT_FALSE(desk->loopRunning());
    }
}

// The refresh's move fails: the loop ends there and asks for no row twice.
TEST_F(LoopFaults, AFailedMoveEndsTheRefreshWithoutAskingAgain) {
    sent(3);
    ASSERT_EQ(desk->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
    {
        StepFault fault("moveNext", 1);
        desk->MyButton4_Click();
    }
    EXPECT_EQ(stateQueries(), 1);
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].stato, QVariant("Consegnato"));
    EXPECT_EQ(r[1].stato, QVariant("Inviato"));
    EXPECT_EQ(r[2].stato, QVariant("Inviato"));
    EXPECT_FALSE(desk->loopRunning());
}

// The refresh's write of one row fails: that row stays as it was, the edit
// is dropped, and the rows after it are written.
TEST_F(LoopFaults, AFailedWriteSkipsThatRowOfTheRefresh) {
    sent(3);
    ASSERT_EQ(desk->load(QDate(2024, 4, 1)), Desktop::LoadOutcome::Loaded);
    {
        StepFault fault("update", 1);
        desk->MyButton4_Click();
    }
    EXPECT_EQ(stateQueries(), 3);
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].stato, QVariant("Inviato"));
    EXPECT_EQ(r[1].stato, QVariant("Consegnato"));
    EXPECT_EQ(r[2].stato, QVariant("Consegnato"));
    EXPECT_EQ(boxes.count(), 0);
}

namespace {

// A copy of a stand-in object that answers every member as the one it copies
// does (which records the call), except one, which raises.
std::shared_ptr<FakeObject> failingIn(const std::shared_ptr<automation::DispatchObject>& original, int dispid,
                                      InvokeKind kind,
                                      std::function<Variant(const automation::Args&)> replace = {}) {
    auto copy = FakeObject::make(original->className(), std::make_shared<QList<FakeObject::Call>>());
    for (const automation::MemberInfo& m : original->typeInfo().members) {
        if (m.dispid == dispid && m.kind == kind) {
            copy->on(
                m.dispid, m.kind, replace ? replace : [](const automation::Args&) -> Variant {
                    throw automation::AutomationError::runtime(5);
                });
            continue;
        }
        const int id = m.dispid;
        const InvokeKind k = m.kind;
        copy->on(id, k, [original, id, k](const automation::Args& a) { return original->invoke(id, k, a); });
    }
    return copy;
}

} // namespace

// After a forwarded message no failure may make it look unsent; before the
// gateway took it, a failure of the same steps is the send's error, and the
// row is left as it was.
TEST_F(LoopFaults, AfterTheSendOnlyAForwardedMessageOutlivesAFailure) {
    struct Case {
        const char* what;
        int status;
        int failing;
        bool raises;
    };
    const Case cases[] = {
        {"forwarded, count fails", 3, sendQueue::CountMessageForward, false},
        {"forwarded, clear fails", 3, sendQueue::Clear, false},
        {"refused, count fails", -1, sendQueue::CountMessageForward, true},
        {"refused, clear fails", -1, sendQueue::Clear, true},
    };
    desk->setPaths();
    exec(common::module1().PATH_DBSMS,
         "INSERT INTO MESSAGGI (DATA, CELLULARE, TESTO, MITTENTE, TIPO, TIPOINVIO) VALUES "
         "('2024-03-05 10:00:00', '+393331234567', 'Ciao', 'Pelmar', 1, 0)");
    bind(desk->MSG, common::module1().PATH_DBSMS, "SELECT * FROM MESSAGGI WHERE TIPO=1");
    const auto queue = gw.control->invoke(ctl::MessagesToSend, InvokeKind::PropertyGet).toObject();
    for (const Case& c : cases) {
        *gw.s = FakeGateway::State();
        gw.s->statusAfterSend = c.status;
        gw.s->countForward = c.status == 3 ? 1 : 0;
        const auto brokenQueue = failingIn(
            queue, c.failing, c.failing == sendQueue::Clear ? InvokeKind::Method : InvokeKind::PropertyGet);
        const auto control =
            failingIn(gw.control, ctl::MessagesToSend, InvokeKind::PropertyGet,
                      [brokenQueue](const automation::Args&) { return Variant::object(brokenQueue); });
        desk = std::make_unique<Desktop>(dir.path());
        desk->setPaths();
        desk->controlFactory = [control] { return control; };
        bind(desk->MSG, common::module1().PATH_DBSMS, "SELECT * FROM MESSAGGI WHERE TIPO=1");
        common::module1().COD_INVIO = 0;
        common::module1().ID_ORDINE.clear();
        bool raised = false;
        try {
            desk->INVIA_QUOR().invia(desk->MSG.recordset(), {});
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises) << c.what;
        if (!c.raises) {
            EXPECT_EQ(common::module1().COD_INVIO, 0) << c.what;
        }
        EXPECT_EQ(gw.calls(sendQueue::SendMessage, InvokeKind::Method), 1) << c.what;
        gw.log->clear();
    }
}
