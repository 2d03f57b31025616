#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

#include <map>
#include <string>

namespace test_support {

// The gateway simulator (tools/gateway-sim) as a child process of one test:
// started with the given options, ready once its ready file appears, stopped
// with the object. The control calls talk to its /sim/ endpoints over plain
// HTTP on loopback.
class GatewaySimProcess {
public:
    using Form = std::map<std::string, std::string>;

    // arguments are the simulator's options (see gateway-sim --help), for
    // example {"--user", "mario", "--password", "segreto", "--credit", "10"}.
    explicit GatewaySimProcess(const QStringList& arguments);
    ~GatewaySimProcess();
    GatewaySimProcess(const GatewaySimProcess&) = delete;
    GatewaySimProcess& operator=(const GatewaySimProcess&) = delete;

    bool ready() const { return httpPort_ > 0; }
    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }
    // 0 unless started with --proxy-user.
    int proxyPort() const { return proxyPort_; }
    QString certPath() const { return certPath_; }

    // The simulator program: $GATEWAY_SIM when set, else the one of this build.
    static QString programPath();

    // "127.0.0.1:port": the gateway host as the control's setting holds it.
    QString host(bool tls) const;
    QString baseUrl(bool tls) const;
    QString scriptUrl(bool tls) const;   // .../cgi/raravaz_av_azur.php
    QString testPageUrl(bool tls) const; // .../update/neton.htm

    // POST /sim/<name> with a form body; true on HTTP 200.
    bool control(const std::string& name, const Form& form = {});
    // GET /sim/<name>; empty on failure.
    QByteArray query(const std::string& name, const Form& form = {});

    bool reset() { return control("reset"); }
    // Fields: path (script|page|all), cmd, count, code, message, reply, page,
    // delay_ms, drop=1, truncate, status.
    bool fault(const Form& form) { return control("fault", form); }
    bool setRefused(const QStringList& numbers);
    bool setOrderState(const QString& orderId, int state, int reason = 0, const QString& phone = {});
    bool advanceOrders(int steps = 1);
    bool postMessage(const QString& key, const QString& phone, const QString& text);
    bool setCredit(const QString& user, double credit);
    double credit(const QString& user = {});
    // Every request the script and the test page received, oldest first:
    // method, path, body (the bytes as Latin-1), remote_port, tls.
    QJsonArray requests();
    // The bodies of the script's requests only.
    QStringList requestBodies();
    // How many times the test page was asked for.
    int testPageHits();
    QJsonArray orders();
    QJsonArray keys();

    // The UID/PWD value the client sends for a credential (MD5 of the low
    // bytes of its UTF-16 code units, lower-case hex).
    static QString digest(const QString& text);
    // Every character as "%" and two upper-case hex digits (Windows-1252).
    static QString encode(const QString& text);

private:
    bool start(const QStringList& arguments);
    bool running();
    bool waitForExit(int milliseconds);

    pid_t pid_ = 0;
    QString readyFile_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    int proxyPort_ = 0;
    QString certPath_;
};

} // namespace test_support
