#include "platform/jet/sqlite_handle.h"
#include "tests/desktop/pelmar_program.h"
#include "tests/support/gateway_sim_process.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <random>

#include <signal.h>

namespace {

const QString kSerial = QStringLiteral("SERIALE0123456789ABC");
constexpr int kMessages = 2000;
constexpr int kKills = 32;

QString number(int i) {
    return QStringLiteral("+39333%1").arg(1000000 + i);
}

// Rows the program has begun to send: marked, or moved to the sent folder.
int begun(const QString& path) {
    try {
        jet::Connection c = jet::Connection::open(path);
        jet::Statement s(c, QStringLiteral("SELECT count(*) FROM MESSAGGI WHERE TIPO=2 OR ERRINVIO=13"));
        return s.step() ? int(s.columnInt64(0)) : -1;
    } catch (const std::exception&) {
        return -1; // the program holds the file for a moment
    }
}

} // namespace

// The real program killed (SIGKILL) at random moments of its send loop, each
// time started again and made to send again: no number gets its message
// twice, and every message either reached the gateway or is left to the user
// as "outcome unknown" (at most one for each kill).
TEST(SendKill, NoMessageGoesTwiceOrIsLostWhateverMomentTheProgramIsKilled) {
    test_support::GatewaySimProcess sim({"--user", "mario", "--password", "segreto", "--credit", "100000000",
                                         "--flags", "NNN", "--serial", kSerial});
    ASSERT_TRUE(sim.ready());
    PelmarProgram pelmar;
    QProcessEnvironment env = pelmar.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(pelmar.connectTo(sim, kSerial, env));
    // The test's button presser goes in before the program's own libraries;
    // under the sanitizers their runtime then need not come first.
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PRESS_BUTTON_LIBRARY));
    env.insert(QStringLiteral("PRESS_BUTTON"), QStringLiteral("Invia"));
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));

    const QString dbsms = pelmar.dir.file(QStringLiteral("DBSMS.MDB"));
    {
        jet::Connection c = jet::Connection::open(dbsms);
        c.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < kMessages; ++i)
            c.exec(
                QStringLiteral("INSERT INTO MESSAGGI (DATA, DESTINATARIO, CELLULARE, TESTO, MITTENTE, TIPO, "
                               "TIPOINVIO) VALUES ('2024-03-05 10:00:00', 'Rossi', '%1', 'Messaggio %2', "
                               "'Studio', 1, 0)")
                    .arg(number(i))
                    .arg(i));
        c.exec(QStringLiteral("COMMIT"));
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> afterStart(0, 30);
    int kills = 0;
    bool finished = false;
    while (kills < kKills && !finished) {
        const int before = begun(dbsms);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pelmar.folder());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(pelmar.program(), {});
        ASSERT_TRUE(p.waitForStarted());
        // Until this run's loop has begun sending, then a random moment more.
        QElapsedTimer clock;
        clock.start();
        while (p.state() == QProcess::Running && begun(dbsms) <= before && clock.elapsed() < 60000)
            p.waitForFinished(5);
        if (p.state() == QProcess::Running) {
            QThread::msleep(afterStart(random));
            ::kill(pid_t(p.processId()), SIGKILL);
            ++kills;
        } else {
            finished = true;
        }
        p.waitForFinished();
    }
    EXPECT_GE(kills, 30);
    // Started once more, the program sends what is left and ends.
    EXPECT_EQ(pelmar.run(env, {}, 120000), 0);
    // No box but the question about the rows a kill left held, answered
    // with its default No: those rows stay held.
    for (const QJsonObject& box : pelmar.boxes()) {
        EXPECT_TRUE(box.value(QStringLiteral("text"))
                        .toString()
                        .contains(QString::fromUtf8("SMS in uscita potrebbe")))
            << box.value(QStringLiteral("text")).toString().toStdString();
        EXPECT_EQ(box.value(QStringLiteral("answer")).toInt(), 7); // No
    }

    QHash<QString, int> received;
    const QRegularExpression recipient(QStringLiteral("\\+39333\\d{7}"));
    for (const QString& body : sim.requestBodies())
        if (body.startsWith(QStringLiteral("CMD=14&"))) {
            const QString text = QUrl::fromPercentEncoding(body.toLatin1());
            for (auto it = recipient.globalMatch(text); it.hasNext();)
                ++received[it.next().captured(0)];
        }
    jet::Connection c = jet::Connection::open(dbsms);
    jet::Statement rows(c, QStringLiteral("SELECT CELLULARE, TIPO, ERRINVIO FROM MESSAGGI"));
    int count = 0, unknown = 0, unknownReceived = 0, twice = 0, lost = 0;
    while (rows.step()) {
        ++count;
        const QString n = rows.columnValue(0).toString();
        const int tipo = rows.columnValue(1).toInt();
        const bool marked = rows.columnValue(2).toInt() == 13;
        twice += received.value(n) > 1;
        if (tipo == 1 && marked) {
            ++unknown; // left to the user: reached the gateway or in flight at a kill
            unknownReceived += received.value(n) == 1;
        } else if (tipo != 2 || received.value(n) != 1)
            ++lost;
    }
    EXPECT_EQ(count, kMessages);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_LE(unknown, kills);
    std::printf("%d kills, %d rows left with an unknown outcome (%d of them reached the gateway)\n", kills,
                unknown, unknownReceived);
}
