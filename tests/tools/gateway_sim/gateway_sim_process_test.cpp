/*
 * Runs the simulator as a real child process and checks its life cycle: startup report, option
 * handling, configuration file and the ways it ends. Some tests go through the GatewaySimProcess
 * helper, while others start the program directly with QProcess to see its raw output, exit code
 * or behaviour without a parent. Temporary files carry the test's own process id, so parallel runs
 * do not collide.
 */
#include "tests/support/gateway_sim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using test_support::GatewaySimProcess;

namespace {

QString simulator() {
    return GatewaySimProcess::programPath();
}

TEST(GatewaySimProcess, ReportsItsPortsAndCertificate) {
    GatewaySimProcess sim(
        {QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("--password"), QStringLiteral("p")});
    ASSERT_TRUE(sim.ready());
    EXPECT_GT(sim.httpsPort(), 0);
    EXPECT_NE(sim.httpPort(), sim.httpsPort());
    // No proxy options were given, so no proxy port is reported.
    EXPECT_EQ(sim.proxyPort(), 0);
    EXPECT_TRUE(QFile::exists(sim.certPath()));
    EXPECT_EQ(sim.scriptUrl(true),
              QStringLiteral("https://127.0.0.1:%1/cgi/raravaz_av_azur.php").arg(sim.httpsPort()));
}

TEST(GatewaySimProcess, PrintsTheReadyLineAndStopsWhenStandardInputCloses) {
    QProcess process;
    process.start(simulator(), {QStringLiteral("--exit-on-stdin-eof")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(10000));
    const QByteArray line = process.readLine();
    EXPECT_TRUE(line.startsWith("http_port=")) << line.toStdString();
    EXPECT_TRUE(line.contains(" https_port=") && line.contains(" cert=")) << line.toStdString();
    // The path is taken from after cert= (5 characters) to the end of the line, so cert has to
    // stay the last item of the ready line.
    const QString cert = QString::fromLocal8Bit(line.mid(line.indexOf("cert=") + 5).trimmed());
    EXPECT_TRUE(QFile::exists(cert));
    // Closing the write channel gives the child end of file on standard input, which
    // --exit-on-stdin-eof turns into a normal stop.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(cert)) << "the key and certificate go with the simulator";
}

TEST(GatewaySimProcess, ListsItsOptionsAndRefusesUnknownOnes) {
    QProcess help;
    help.start(simulator(), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option : {"--user", "--password", "--credit", "--flags", "--vcode", "--key", "--config",
                               "--serial", "--state-step-ms", "--ready-file", "--cert-dir", "--proxy-user",
                               "--proxy-password", "--exit-on-stdin-eof"})
        EXPECT_TRUE(text.contains(option)) << option;
    // One unknown option and one known option lacking its value; both must end with code 2 before
    // any port is announced.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("--no-such-option")}, QStringList{QStringLiteral("--user")}}) {
        QProcess process;
        process.start(simulator(), wrong);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2) << wrong.join(u' ').toStdString();
        EXPECT_FALSE(process.readAllStandardOutput().contains("http_port=")) << "it never started";
    }
}

// Gone, or a zombie waiting for whoever adopted it.
bool processEnded(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The program name in parentheses may itself contain a parenthesis, so the last one marks its
    // end. In "12 (sim) Z 1" it is at index 7 and the state letter at 9, hence the offset of 2.
    const qsizetype close = text.lastIndexOf(')');
    // An empty read has no parenthesis and counts as ended, which covers a process vanishing
    // between open and read.
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

TEST(GatewaySimProcess, StopsWhenItsParentGoes) {
    const QString pidFile = QDir::temp().filePath(
        QStringLiteral("gateway-sim-orphan-%1.pid").arg(QCoreApplication::applicationPid()));
    QFile::remove(pidFile);
    QProcess shell;
    // The shell gets the simulator path as $0 and the pid file as $1. The wait keeps it alive as
    // the parent; without it the shell would exit at once and orphan the simulator too early.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" >/dev/null & echo $! > \"$1\"; wait"),
                 simulator(), pidFile});
    ASSERT_TRUE(shell.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    QString pid;
    // The file may be absent, or created but still empty, so the loop goes on until it holds a
    // pid.
    while (pid.isEmpty() && clock.elapsed() < 10000) {
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly))
            pid = QString::fromLatin1(file.readAll().trimmed());
        QThread::msleep(10);
    }
    ASSERT_FALSE(pid.isEmpty());
    QThread::msleep(200);
    // The simulator must still run while its parent lives, or its later end would prove nothing.
    ASSERT_FALSE(processEnded(pid));
    shell.kill();
    shell.waitForFinished(5000);
    clock.restart();
    while (!processEnded(pid) && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(processEnded(pid));
    QFile::remove(pidFile);
}

} // namespace

namespace {

TEST(GatewaySimProcess, ReadsAccountsAndKeysFromAConfigurationFile) {
    const QString config = QDir::temp().filePath(
        QStringLiteral("gateway-sim-config-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"serial": "ABCDEFGHIJ0123456789",
                   "accounts": [{"user": "anna", "password": "uno", "credit": 7.5, "flags": "NSN",
                                 "keys": ["CAFFE"]},
                                {"user": "bruno", "password": "due"}]})");
    file.close();
    GatewaySimProcess sim({QStringLiteral("--config"), config});
    // The file is removed as soon as the constructor returns, so the simulator has to have read it
    // by then.
    QFile::remove(config);
    ASSERT_TRUE(sim.ready());
    EXPECT_DOUBLE_EQ(sim.credit(QStringLiteral("anna")), 7.5);
    // The file gives bruno no credit, so the default of 100 applies; he has no keys either, which
    // leaves only anna's in the list below.
    EXPECT_DOUBLE_EQ(sim.credit(QStringLiteral("bruno")), 100);
    const QJsonArray keys = sim.keys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].toObject().value(QStringLiteral("user")).toString(), QStringLiteral("anna"));
}

} // namespace
