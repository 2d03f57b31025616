/*
 * Runs the simulator as a child process and drives it over loopback HTTP. The constructor forks
 * the program, then polls for the ready file, which carries the ports, until it appears, the child
 * ends or 15 seconds pass. Commands go out as POST through control() and data comes back as GET
 * through query(), both on the plain HTTP port, so neither works before the constructor has read
 * it. The child is tracked by pid_ alone: running() clears it once the child is gone, and the
 * destructor stops only what is left.
 */
#include "tests/support/gateway_sim_process.h"

#include "platform/vbrt/cp1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUuid>

#include <httplib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {
namespace {

// A GATEWAY_SIM that is set but empty counts as unset, and the built-in path is used.
QString simulatorPath() {
    const QByteArray path = qgetenv("GATEWAY_SIM");
    return path.isEmpty() ? QStringLiteral(GATEWAY_SIM_PATH) : QString::fromLocal8Bit(path);
}

httplib::Params paramsOf(const GatewaySimProcess::Form& form) {
    return {form.begin(), form.end()};
}

} // namespace

GatewaySimProcess::GatewaySimProcess(const QStringList& arguments) {
    // The random part keeps tests that run at the same time from reading each other's ports.
    readyFile_ = QDir::tempPath() + QStringLiteral("/gateway-sim-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ready");
    if (!start(QStringList(arguments) << QStringLiteral("--ready-file") << readyFile_))
        return;
    QElapsedTimer clock;
    clock.start();
    // Asking running() each round ends the wait early when the child exits, for example with 127
    // because the program could not be executed.
    while (clock.elapsed() < 15000 && running()) {
        QFile file(readyFile_);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                // For "https_port=8443" eq is 10, so the key is the first 10 bytes and the value
                // starts at byte 11. Without a '=' eq is -1 and both are the whole line, so an
                // empty line matches no key.
                const qsizetype eq = line.indexOf('=');
                const QByteArray key = line.left(eq), value = line.mid(eq + 1);
                if (key == "http_port")
                    httpPort_ = value.toInt();
                else if (key == "https_port")
                    httpsPort_ = value.toInt();
                else if (key == "proxy_port")
                    proxyPort_ = value.toInt();
                else if (key == "cert")
                    certPath_ = QString::fromLocal8Bit(value);
            }
            return;
        }
        QThread::msleep(10);
    }
}

GatewaySimProcess::~GatewaySimProcess() {
    // Zero means nothing was started or the child has already been reaped; kill() with 0 would
    // signal this process's whole group.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (!waitForExit(5000)) {
            ::kill(pid_, SIGKILL);
            waitForExit(2000);
        }
    }
    QFile::remove(readyFile_);
}

// A plain fork and exec rather than QProcess: ThreadSanitizer, which runs
// the tests that use threads, loses track of the locks of a process once
// QProcess has started a child in it, and reports races that are not there.
bool GatewaySimProcess::start(const QStringList& arguments) {
    // The pointers in argv point into these arrays, so words must not change or go away before
    // execve().
    std::vector<QByteArray> words{QFile::encodeName(programPath())};
    for (const QString& a : arguments)
        words.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // The simulator stands outside what a sanitized run checks: its server
    // library is not built for ThreadSanitizer, whose reports on it would
    // only stop the simulator under the test.
    std::vector<QByteArray> vars;
    // The environment is built before fork(): in a child forked from a process with threads,
    // allocating memory could block forever on a lock another thread held.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TSAN_OPTIONS=", 13) != 0)
            vars.emplace_back(*e);
    vars.emplace_back("TSAN_OPTIONS=report_bugs=0");
    std::vector<char*> envp;
    for (QByteArray& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    // The parent does not see a failed execve() here: start() still returns true, and the exit
    // with 127 shows up in running().
    if (pid == 0) {
        // Its standard output (the ports, also in the ready file) is not wanted.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDOUT_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    pid_ = pid;
    return true;
}

bool GatewaySimProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    // WNOHANG makes this return 0 while the child runs and its pid once it has ended, which also
    // reaps it. An error other than EINTR, such as no such child, counts as ended too.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
        pid_ = 0;
        return false;
    }
    return true;
}

// Polls every 10 ms. The child is asked about before the clock, so one that has already ended, or
// was never started, gives true even with a limit of 0.
bool GatewaySimProcess::waitForExit(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (running()) {
        if (clock.elapsed() >= milliseconds)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString GatewaySimProcess::programPath() {
    return simulatorPath();
}

QString GatewaySimProcess::host(bool tls) const {
    return QStringLiteral("127.0.0.1:%1").arg(tls ? httpsPort_ : httpPort_);
}

QString GatewaySimProcess::baseUrl(bool tls) const {
    return (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host(tls);
}

QString GatewaySimProcess::scriptUrl(bool tls) const {
    return baseUrl(tls) + QStringLiteral("/cgi/raravaz_av_azur.php");
}

QString GatewaySimProcess::testPageUrl(bool tls) const {
    return baseUrl(tls) + QStringLiteral("/update/neton.htm");
}

bool GatewaySimProcess::control(const std::string& name, const Form& form) {
    httplib::Client client("127.0.0.1", httpPort_);
    // Sent as plain text: the server caps form-typed bodies at a few
    // kilobytes, and a test may hand over a whole page.
    const auto result = client.Post(("/sim/" + name).c_str(),
                                    httplib::detail::params_to_query_str(paramsOf(form)), "text/plain");
    return result && result->status == 200;
}

// A failed request and an empty answer look the same to the callers: credit() then gives 0 and the
// JSON lists come out empty.
QByteArray GatewaySimProcess::query(const std::string& name, const Form& form) {
    httplib::Client client("127.0.0.1", httpPort_);
    const auto result = client.Get(("/sim/" + name).c_str(), paramsOf(form), httplib::Headers{});
    if (!result || result->status != 200)
        return {};
    return QByteArray::fromStdString(result->body);
}

bool GatewaySimProcess::setRefused(const QStringList& numbers) {
    return control("refused", {{"numbers", numbers.join(QLatin1Char(',')).toStdString()}});
}

bool GatewaySimProcess::setOrderState(const QString& orderId, int state, int reason, const QString& phone) {
    return control("order-state", {{"order", orderId.toStdString()},
                                   {"state", std::to_string(state)},
                                   {"reason", std::to_string(reason)},
                                   {"phone", phone.toStdString()}});
}

bool GatewaySimProcess::advanceOrders(int steps) {
    return control("advance", {{"steps", std::to_string(steps)}});
}

bool GatewaySimProcess::postMessage(const QString& key, const QString& phone, const QString& text) {
    return control(
        "message",
        {{"key", key.toStdString()}, {"phone", phone.toStdString()}, {"text", text.toStdString()}});
}

bool GatewaySimProcess::setCredit(const QString& user, double value) {
    return control("credit", {{"user", user.toStdString()}, {"credit", std::to_string(value)}});
}

double GatewaySimProcess::credit(const QString& user) {
    return query("credit", {{"user", user.toStdString()}}).toDouble();
}

QJsonArray GatewaySimProcess::requests() {
    return QJsonDocument::fromJson(query("requests")).array();
}

QStringList GatewaySimProcess::requestBodies() {
    QStringList out;
    for (const QJsonValue& v : requests()) {
        const QJsonObject request = v.toObject();
        if (request.value(QStringLiteral("path")).toString() == QLatin1String("/cgi/raravaz_av_azur.php"))
            out.append(request.value(QStringLiteral("body")).toString());
    }
    return out;
}

int GatewaySimProcess::testPageHits() {
    int hits = 0;
    for (const QJsonValue& v : requests())
        hits += v.toObject().value(QStringLiteral("path")).toString() == QLatin1String("/update/neton.htm");
    return hits;
}

QJsonArray GatewaySimProcess::orders() {
    return QJsonDocument::fromJson(query("orders")).array();
}

QJsonArray GatewaySimProcess::keys() {
    return QJsonDocument::fromJson(query("keys")).array();
}

// Keeps the low 8 bits of each code unit, without a code page: the euro sign, U+20AC, is hashed as
// byte AC.
QString GatewaySimProcess::digest(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString GatewaySimProcess::encode(const QString& text) {
    QString out;
    // The cast keeps byte E8 at 232 where char is signed, so it prints as "%E8"; zero padding
    // makes a line feed "%0A".
    for (char b : vbrt::toCp1252(text))
        out += QStringLiteral("%%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

} // namespace test_support
