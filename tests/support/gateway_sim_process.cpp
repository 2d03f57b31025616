/*
 * Runs the gateway simulator as a child process and wraps its control interface for tests. The
 * constructor starts the program and polls a ready file for ports and certificate path; a failed
 * start leaves the HTTP port at 0, so callers check ready() before anything else. Setters go
 * through control() as POST requests and getters through query() as GET requests, both over the
 * plain HTTP port. The destructor stops the process and removes the ready file.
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

namespace test_support {
namespace {

QString simulatorPath() {
    // The environment variable wins over the path compiled in, so another simulator can be used
    // without a rebuild.
    const QByteArray path = qgetenv("GATEWAY_SIM");
    return path.isEmpty() ? QStringLiteral(GATEWAY_SIM_PATH) : QString::fromLocal8Bit(path);
}

httplib::Params paramsOf(const GatewaySimProcess::Form& form) {
    return {form.begin(), form.end()};
}

} // namespace

GatewaySimProcess::GatewaySimProcess(const QStringList& arguments) {
    // The random name keeps simulators that run at the same time from reading one another's ready
    // file.
    readyFile_ = QDir::tempPath() + QStringLiteral("/gateway-sim-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ready");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(programPath(), QStringList(arguments) << QStringLiteral("--ready-file") << readyFile_);
    if (!process_.waitForStarted(10000))
        return;
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms for up to 15 seconds, and gives up early if the process exits, for example
    // on a bad option.
    while (clock.elapsed() < 15000 && process_.state() == QProcess::Running) {
        QFile file(readyFile_);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                // Splits at the first "=", so a value may contain further ones. The empty piece
                // after a final newline matches none of the keys.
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
    // Asks the process to end, waits 5 seconds, then kills it, so that a hanging simulator does
    // not outlive its test.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    QFile::remove(readyFile_);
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
    // A new client per call, so no connection is kept between calls. The result is empty when the
    // request gets no reply, hence the test before its status is read.
    httplib::Client client("127.0.0.1", httpPort_);
    // Sent as plain text: the server caps form-typed bodies at a few
    // kilobytes, and a test may hand over a whole page.
    const auto result = client.Post(("/sim/" + name).c_str(),
                                    httplib::detail::params_to_query_str(paramsOf(form)), "text/plain");
    return result && result->status == 200;
}

// A failed request and an empty reply look alike to the caller: the JSON getters below turn both
// into an empty array.
QByteArray GatewaySimProcess::query(const std::string& name, const Form& form) {
    httplib::Client client("127.0.0.1", httpPort_);
    const auto result = client.Get(("/sim/" + name).c_str(), paramsOf(form), httplib::Headers{});
    if (!result || result->status != 200)
        return {};
    return QByteArray::fromStdString(result->body);
}

bool GatewaySimProcess::setRefused(const QStringList& numbers) {
    // The numbers travel as one comma-separated field.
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
    // std::to_string writes six decimals, so 2.5 is sent as "2.500000".
    return control("credit", {{"user", user.toStdString()}, {"credit", std::to_string(value)}});
}

double GatewaySimProcess::credit(const QString& user) {
    // A failed query also reads as 0, because an empty text converts to 0.
    return query("credit", {{"user", user.toStdString()}}).toDouble();
}

QJsonArray GatewaySimProcess::requests() {
    return QJsonDocument::fromJson(query("requests")).array();
}

QStringList GatewaySimProcess::requestBodies() {
    QStringList out;
    for (const QJsonValue& v : requests()) {
        const QJsonObject request = v.toObject();
        // Test page requests are in the same log, so the path picks out the script's; their order
        // is kept.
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

QString GatewaySimProcess::digest(const QString& text) {
    QByteArray bytes;
    // The high byte of a code unit is dropped: the euro sign U+20AC is hashed as the single byte
    // AC. This differs from encode(), which converts through the code page.
    for (QChar c : text)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString GatewaySimProcess::encode(const QString& text) {
    QString out;
    // "è" is byte E8 and becomes "%E8"; "A" becomes "%41". A character outside the code page is
    // already "?" here and gives "%3F". In the pattern the first "%" is literal and "%1" is the
    // place for the digits.
    for (char b : vbrt::toCp1252(text))
        out += QStringLiteral("%%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

} // namespace test_support
