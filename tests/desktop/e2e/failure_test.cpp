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

// The connection dropped before the gateway took the message: those rows
// stay in the outbox, the next send sends them and nothing goes twice.
TEST_F(AcrossAFailure, ConnectionsDroppedMidLoopThenSentAgainEachMessageOnce) {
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
    const qint64 left = count("TIPO=1");
    std::fprintf(stderr, "left %lld, sends %d, taken %zu\n", left, sends(), takenByNumber().size());
    EXPECT_GE(left, 1);
    EXPECT_EQ(count("TIPO=2"), kMessages - left);

    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    EXPECT_EQ(count("TIPO=1"), 0);
    EXPECT_EQ(count("TIPO=2 AND ERRINVIO=0"), kMessages);
    expectEachOnce();
    EXPECT_EQ(d->node(3).text, QStringLiteral("Inviata (%1)").arg(kMessages));
}

// The gateway carried out the send but its reply was lost: the outcome is
// unknown to the program, and sending the message again may deliver it
// twice. Disabled: the control asks again at once for a reply it could not
// read (up to three exchanges per request), and a row whose every exchange
// failed stays resendable in the outbox, so the message reaches the gateway
// more than once. The sound behaviour (a send whose request may have reached
// the gateway is never repeated automatically, and its row is marked for
// the user) is not built yet.
TEST_F(AcrossAFailure, DISABLED_RepliesLostAfterTheGatewayTookTheMessageSendNothingTwice) {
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
    std::fprintf(stderr, "after the first send: outbox %lld, sends %d, taken %zu\n", count("TIPO=1"), sends(),
                 takenByNumber().size());
    boxes_.answer(forms::vbYes);
    d->MyButton2_Click();
    std::fprintf(stderr, "after the second send: outbox %lld, sends %d\n", count("TIPO=1"), sends());
    expectEachOnce();
}
