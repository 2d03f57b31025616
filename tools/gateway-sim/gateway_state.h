#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

// The gateway's side of the protocol: accounts, credit, orders and incoming
// messages kept in memory, and the answer to each request text. Every public
// member is safe to call from the server threads at once.
struct SimAccount {
    QString user;
    QString password;
    QString vcode; // empty: no application code is checked
    double credit = 100;
    QString flags = QStringLiteral("SSS"); // account information fields 1, 4 and 6
    QString infoOverride;                  // when set, the whole command-7 data
};

struct SimIncoming {
    int id = 0;
    QDateTime received;
    QString phone;
    QString text;
    bool awaitingConfirmation = false;
};

struct SimKey {
    QString owner;
    QString autoresponder;
    QList<SimIncoming> waiting;
};

struct SimRecipient {
    QString phone;
    int parts = 1;
    int manualState = 0;
    int reason = 0;
    bool manual = false;
    int extraSteps = 0;
};

struct SimOrder {
    QString id;
    QString owner;
    int group = 0;
    QString sender;
    QString text;
    QString date;
    QString time;
    bool test = false;
    QDateTime created;
    QList<SimRecipient> recipients;
};

class GatewayState {
public:
    struct Config {
        QString serial;      // empty: any serial is accepted
        int stateStepMs = 0; // 0: states move only on a test's word
    };

    explicit GatewayState(Config config);

    void addAccount(const SimAccount& account);
    void addKey(const QString& owner, const QString& key, const QString& autoresponder = {});

    // The reply body (code and data, before the page frame) to a request.
    QByteArray answer(const QByteArray& request);

    // Test controls; false when the account, order or key is unknown.
    bool setCredit(const QString& user, double credit);
    bool credit(const QString& user, double& credit) const;
    void setRefused(const QStringList& numbers);
    bool setOrderState(const QString& orderId, const QString& phone, int state, int reason);
    void advanceOrders(int steps);
    bool postMessage(const QString& key, const QString& phone, const QString& text, const QDateTime& when);
    bool setAutoresponder(const QString& key, const QString& text);
    bool setAccountInfo(const QString& user, const QString& info);
    bool setFlags(const QString& user, const QString& flags);
    QJsonArray ordersJson() const;
    QJsonArray keysJson() const;

    // MD5 of a text as the client digests it: the low byte of each UTF-16
    // code unit.
    static QString credentialDigest(const QString& text);

private:
    const SimAccount* accountNamed(const QString& user) const;
    SimAccount* accountNamed(const QString& user);
    using Form = QList<QPair<QByteArray, QByteArray>>;

    QByteArray command2(const SimAccount& account) const;
    QByteArray command7(const SimAccount& account) const;
    QByteArray command9(SimAccount& account, const Form& form);
    QByteArray command14(SimAccount& account, const Form& form);
    QByteArray command15(const SimAccount& account, const Form& form) const;
    QByteArray command4(const SimAccount& account, const Form& form);
    QByteArray command5(const SimAccount& account);
    QByteArray command6(const SimAccount& account, const Form& form) const;
    QByteArray command16(const SimAccount& account, const Form& form) const;
    QByteArray command17(const SimAccount& account, const Form& form);

    SimKey* ownKey(const SimAccount& account, const Form& form, bool& malformed);
    int effectiveState(const SimOrder& order, const SimRecipient& recipient) const;

    Config config_;
    mutable std::mutex mutex_;
    QList<SimAccount> accounts_;
    QMap<QString, SimKey> keys_;
    QMap<QString, SimOrder> orders_;
    QStringList refused_;
    qint64 nextOrder_ = 4100001;
    int nextMessage_ = 1;
};
