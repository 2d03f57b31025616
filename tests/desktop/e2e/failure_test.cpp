#include "desktop/invia_quor.h"
#include "tests/desktop/e2e/sim_desktop_fixture.h"

using namespace desktop;

namespace {

constexpr int kMessages = 100;

class AcrossAFailure : public SimDesktop {
protected:
    AcrossAFailure() : SimDesktop(QStringLiteral("1000")) {}
    QString number(int i) const { return QStringLiteral("+39333%1").arg(1000000 + i); }
    void fillOutbox() {
        jet::Connection c = jet::Connection::open(dir.file("DBSMS.MDB"));
        c.exec("BEGIN");
        for (int i = 0; i < kMessages; ++i)
            c.exec(QStringLiteral(
                       "INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                       "TIPOINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '%1', 'Ciao', 'Studio', 1, "
                       "0)")
                       .arg(number(i)));
        c.exec("COMMIT");
    }
    qint64 count(const QString& where) {
        jet::Connection c = jet::Connection::open(dir.file("DBSMS.MDB"));
        jet::Statement s(c, "SELECT COUNT(*) FROM MESSAGGI WHERE " + where);
        return s.step() ? s.columnValue(0).toLongLong() : -1;
    }
    // Every number's message reached the gateway exactly once.
    void expectEachOnce() {
        const std::map<QString, int> taken = takenByNumber();
        EXPECT_EQ(taken.size(), size_t(kMessages));
        for (int i = 0; i < kMessages; ++i) {
            const auto it = taken.find(number(i));
            EXPECT_TRUE(it != taken.end() && it->second == 1)
                << number(i).toStdString() << ": " << (it == taken.end() ? 0 : it->second);
        }
    }
};

} // namespace

// The connection dropped after the request went out but before the gateway
// took the message. The program cannot tell that from a lost reply, so those
// rows stay in the outbox marked with the unknown-outcome code, the next send
// skips them and nothing goes twice.
TEST_F(AcrossAFailure, ConnectionsDroppedMidLoopThenSentAgainNothingTwice) {
    fillOutbox();
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, kMessages);
    // Let a third of the loop through, then drop the next requests.
    int sentBefore = 0;
    QObject::connect(d.get(), &Desktop::progressChanged, [&] {
        if (d->progressValue() == kMessages / 3 && sentBefore == 0) {
            sentBefore = sends();
            ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"drop", "1"}, {"count", "5"}}));
        }
    });
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    EXPECT_GT(sentBefore, 0);
    const QString unknown = QStringLiteral("TIPO=1 AND ERRINVIO=%1").arg(common::send_code::OutcomeUnknown);
    EXPECT_EQ(count("TIPO=1"), 5);
    EXPECT_EQ(count(unknown), 5);
    EXPECT_EQ(count("TIPO=2"), kMessages - 5);

    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    EXPECT_EQ(count(unknown), 5);
    EXPECT_EQ(count("TIPO=2 AND ERRINVIO=0"), kMessages - 5);
    // Each number the gateway took, it took once; the dropped ones never.
    const std::map<QString, int> taken = takenByNumber();
    EXPECT_EQ(taken.size(), size_t(kMessages - 5));
    for (const auto& [number, times] : taken)
        EXPECT_EQ(times, 1) << number.toStdString();
    EXPECT_EQ(d->node(3).text, QStringLiteral("Inviata (%1)").arg(kMessages - 5));
}

// The gateway carried out the send but its reply was lost: the outcome is
// unknown to the program, and sending the message again may deliver it
// twice. Such a send is made once, and its row stays in the outbox marked
// with the unknown-outcome code, which the next send skips.
TEST_F(AcrossAFailure, RepliesLostAfterTheGatewayTookTheMessageSendNothingTwice) {
    fillOutbox();
    auto d = loaded();
    ASSERT_EQ(d->INUSCITA, kMessages);
    bool faulted = false;
    QObject::connect(d.get(), &Desktop::progressChanged, [&] {
        if (d->progressValue() == kMessages / 3 && !faulted) {
            faulted = true;
            ASSERT_TRUE(sim_.fault({{"cmd", "14"}, {"drop", "after"}, {"count", "3"}}));
        }
    });
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    EXPECT_TRUE(faulted);
    const QString unknown = QStringLiteral("TIPO=1 AND ERRINVIO=%1").arg(common::send_code::OutcomeUnknown);
    EXPECT_EQ(count(unknown), 3);
    EXPECT_EQ(count("TIPO=1"), 3);

    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    // Every number reached the gateway once, the lost replies' included;
    // those rows wait for the user in the outbox, all others were sent.
    expectEachOnce();
    EXPECT_EQ(count(unknown), 3);
    EXPECT_EQ(count("TIPO=1"), 3);
    EXPECT_EQ(count("TIPO=2 AND ERRINVIO=0"), kMessages - 3);
}
