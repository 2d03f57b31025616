// The real program sending its outbox through a relay in front of the
// gateway simulator that cuts the connections at one moment of the third
// message's exchange and then refuses or resets new ones, as a gateway that
// restarts looks from here; then the program sends again once the gateway is
// back. Each number is counted at the simulator.

#include "platform/jet/sqlite_handle.h"
#include "tests/desktop/pelmar_program.h"
#include "tests/support/cutting_relay.h"
#include "tests/support/gateway_sim_process.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using test_support::CuttingRelay;
using test_support::GatewaySimProcess;
using Then = CuttingRelay::NewConnections;

const QString kSerial = QStringLiteral("SERIALE0123456789ABC");
constexpr int kMessages = 5;
constexpr int kCut = 2; // the third row

QString number(int i) {
    return QStringLiteral("+39333%1").arg(1000000 + i);
}

// The commands of the script's requests so far, oldest first.
QList<int> commands(GatewaySimProcess& sim) {
    QList<int> out;
    for (const QString& body : sim.requestBodies())
        out << (body.startsWith(QStringLiteral("CMD=")) ? body.mid(4, body.indexOf(u'&') - 4).toInt() : -1);
    return out;
}

// How many sends so far, and whether a credit query followed the last one.
int sends(const QList<int>& cmds) {
    return int(cmds.count(14));
}
bool creditAfterSend(const QList<int>& cmds, int n) {
    int seen = 0;
    for (int c : cmds) {
        seen += c == 14;
        if (seen == n && c == 2)
            return true;
    }
    return false;
}

void countNumbers(const QStringList& bodies, QHash<QString, int>& received) {
    static const QRegularExpression recipient(QStringLiteral("\\+39333\\d{7}"));
    for (const QString& body : bodies)
        if (body.startsWith(QStringLiteral("CMD=14&")))
            for (auto it = recipient.globalMatch(QUrl::fromPercentEncoding(body.toLatin1())); it.hasNext();)
                ++received[it.next().captured(0)];
}

struct Moment {
    const char* what;
    // The simulator's slow command, so that the cut finds the exchange
    // where it is meant to.
    const char* slowCommand;
    // True once the cut is due (from the script's commands so far).
    std::function<bool(const QList<int>&)> due;
    std::function<void(CuttingRelay&, GatewaySimProcess&)> cut;
    bool held;     // the third row is left held (ERRINVIO 13) ...
    int atGateway; // ... and the gateway got its number this often
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.what;
}

class CutGateway : public ::testing::TestWithParam<Moment> {};

TEST_P(CutGateway, NoMessageIsSentTwiceAndOnlyOneThatCannotHaveLeftGoesAgain) {
    const Moment& moment = GetParam();
    GatewaySimProcess sim({"--user", "mario", "--password", "segreto", "--credit", "1000", "--flags", "NNN",
                           "--serial", kSerial});
    ASSERT_TRUE(sim.ready());
    CuttingRelay relay(sim.httpsPort());
    ASSERT_TRUE(relay.ready());
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(pelmar.connectTo(sim, kSerial, env));
    {
        QFile ini(pelmar.dir.file(QStringLiteral("Orvanta.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            ("[Gateway]\nHost=" + relay.host() + "\nSerial=" + kSerial + "\nCAFile=" + sim.certPath() + "\n")
                .toUtf8());
    }
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PRESS_BUTTON_LIBRARY));
    env.insert(QStringLiteral("PRESS_BUTTON"), QStringLiteral("Invia"));
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));

    const QString dbsms = pelmar.dir.file(QStringLiteral("DBSMS.MDB"));
    {
        jet::Connection c = jet::Connection::open(dbsms);
        for (int i = 0; i < kMessages; ++i)
            c.exec(
                QStringLiteral("INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                               "TIPOINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '%1', 'Messaggio %2', "
                               "'Studio', 1, 0)")
                    .arg(number(i))
                    .arg(i));
    }

    ASSERT_TRUE(sim.fault({{"cmd", moment.slowCommand}, {"delay_ms", "400"}}));
    bool cutDone = false;
    std::thread cutter([&] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (moment.due(commands(sim))) {
                moment.cut(relay, sim);
                cutDone = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const int first = pelmar.run(env, {}, 90000);
    cutter.join();
    ASSERT_TRUE(cutDone);
    EXPECT_EQ(first, 0);

    // The gateway is back; the program sends what it may.
    QHash<QString, int> received;
    countNumbers(sim.requestBodies(), received);
    ASSERT_TRUE(sim.reset());
    relay.treatNewConnections(Then::Relay);
    EXPECT_EQ(pelmar.run(env, {}, 90000), 0);
    countNumbers(sim.requestBodies(), received);

    jet::Connection c = jet::Connection::open(dbsms);
    jet::Statement rows(c, QStringLiteral("SELECT CELLULARE, TIPO, ERRINVIO FROM MESSAGGI ORDER BY rowid"));
    for (int i = 0; rows.step(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i + 1);
        const QString n = rows.columnValue(0).toString();
        EXPECT_EQ(n, number(i));
        const bool held = i == kCut && moment.held;
        EXPECT_EQ(rows.columnValue(1).toInt(), held ? 1 : 2);
        EXPECT_EQ(rows.columnValue(2).toInt(), held ? 13 : 0);
        EXPECT_EQ(received.value(n), held ? moment.atGateway : 1);
    }
}

// The third send has reached the simulator, whose reply is slow.
bool thirdSendArrived(const QList<int>& cmds) {
    return sends(cmds) == kCut + 1;
}
// The credit query after the second send has reached the simulator: the
// next request is the third send.
bool beforeThirdSend(const QList<int>& cmds) {
    return creditAfterSend(cmds, kCut);
}

const Moment kMoments[] = {
    {"arrived, then the port refuses", "14", thirdSendArrived, [](auto& r, auto&) { r.cut(Then::Refuse); },
     true, 1},
    {"arrived, then the port resets", "14", thirdSendArrived, [](auto& r, auto&) { r.cut(Then::Reset); },
     true, 1},
    {"written but held back, then the port refuses", "2", beforeThirdSend,
     [](auto& r, auto&) { r.cutOnNextRequest(Then::Refuse); }, true, 0},
    {"reply cut, then the port refuses", "2", beforeThirdSend,
     [](auto& r, auto& s) {
         s.fault({{"cmd", "14"}, {"truncate", "20"}, {"count", "1"}});
         QElapsedTimer clock;
         clock.start();
         while (!thirdSendArrived(commands(s)) && clock.elapsed() < 20000)
             std::this_thread::sleep_for(std::chrono::milliseconds(5));
         r.cut(Then::Refuse);
     },
     true, 1},
    {"server error", "2", beforeThirdSend,
     [](auto&, auto& s) {
         s.fault({{"cmd", "14"}, {"status", "500"}, {"count", "1"}});
     },
     true, 1},
    {"refused before anything left", "2", beforeThirdSend, [](auto& r, auto&) { r.cut(Then::Refuse); }, false,
     1},
};

INSTANTIATE_TEST_SUITE_P(Moments, CutGateway, ::testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
