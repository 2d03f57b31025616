/*
 * Keeps the state of a simulated SMS gateway in memory and answers requests against it: accounts
 * with credit, keys with waiting messages, and orders whose state advances with time. answer
 * parses the form, finds the account, checks the serial and passes on to a command method, which
 * returns a bare two-digit code on refusal or a text starting with "01". Other methods set up,
 * change or list the same data from outside the request path. answer and those methods hold mutex_
 * for their whole run; the command methods and the lookup helpers rely on the lock already being
 * held.
 */
#include "gateway_state.h"

#include "platform/vbrt/cp1252.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Every value the client sends is written as "%" and two hexadecimal digits
// per character; anything else is not a request of ours.
std::optional<QString> decodeStrict(const QByteArray& raw) {
    // "%41%42" gives "AB", while "AB" and "%4" are refused. An empty value decodes to an empty
    // string, which callers must keep apart from nullopt.
    if (raw.size() % 3 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(raw.size() / 3);
    for (qsizetype i = 0; i < raw.size(); i += 3) {
        if (raw[i] != '%')
            return std::nullopt;
        bool ok = false;
        const int value = raw.mid(i + 1, 2).toInt(&ok, 16);
        // toInt alone would also take a sign, as in "+5", so both characters are tested as
        // hexadecimal digits.
        if (!ok || !isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(raw[i + 2])))
            return std::nullopt;
        bytes.append(static_cast<char>(value));
    }
    return vbrt::fromCp1252(bytes);
}

// The value is returned still encoded, as a pointer into form that holds only while form is
// unchanged. With a repeated name the first one counts; null means the name is absent.
const QByteArray* findRaw(const QList<QPair<QByteArray, QByteArray>>& form, const char* name) {
    for (const auto& [key, value] : form)
        if (key == name)
            return &value;
    return nullptr;
}

QByteArray text(const QString& s) {
    return vbrt::toCp1252(s);
}

QByteArray code(const char* c) {
    return QByteArray(c);
}

// Takes a plus sign and 6 to 14 digits: "+1234567" passes, "1234567" does not.
bool validPhone(const QString& phone) {
    static const QRegularExpression pattern(QStringLiteral("^\\+[0-9]{6,14}$"));
    return pattern.match(phone).hasMatch();
}

// The parts the client announces for a text: words wrapped into parts of at
// most 157 characters, a word longer than 156 cut into pieces of 156 first.
// Charging by the same rule keeps the credit in step with the client's count.
int partsOf(const QString& message) {
    constexpr qsizetype kWord = 156, kPart = 157;
    int count = 1;
    qsizetype part = 0;
    for (const QString& word : message.split(QLatin1Char(' '))) {
        // The test for at == 0 lets an empty word through once, so two spaces in a row still add
        // to the length of a part that has begun.
        for (qsizetype at = 0; at == 0 || at < word.size(); at += kWord) {
            const qsizetype length = std::min(kWord, word.size() - at);
            // The 1 is the space before the word, and it is counted here even at the start of a
            // part, where a piece of 156 just fits (0 + 1 + 156 = 157). Two words of 78 share one
            // part (78 + 1 + 78 = 157); two words of 79 need two.
            if (part + 1 + length > kPart) {
                ++count;
                part = 0;
            }
            part = part == 0 ? length : part + 1 + length;
        }
    }
    return count;
}

} // namespace

GatewayState::GatewayState(Config config) : config_(std::move(config)) {}

// Hashes the low byte of each UTF-16 unit, not the code page 1252 bytes: the euro sign U+20AC goes
// in as AC, not 80. The result is lower-case hexadecimal, and answer compares it exactly, so an
// upper-case digest does not match.
QString GatewayState::credentialDigest(const QString& value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    for (QChar c : value)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void GatewayState::addAccount(const SimAccount& account) {
    std::lock_guard lock(mutex_);
    accounts_.append(account);
}

// Adding a key that exists replaces it, and its waiting messages are dropped.
void GatewayState::addKey(const QString& owner, const QString& key, const QString& autoresponder) {
    std::lock_guard lock(mutex_);
    keys_[key] = SimKey{owner, autoresponder, {}};
}

// The order of the checks decides which code a request with several faults gets: form and command
// number (98), then account (99), then serial (98), then the command's own checks.
QByteArray GatewayState::answer(const QByteArray& request) {
    std::lock_guard lock(mutex_);
    Form form;
    for (const QByteArray& pair : request.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // Each pair needs a name before its "=", so an empty request or a trailing "&" is refused.
        // Further "=" signs stay in the value.
        if (eq <= 0)
            return code("98");
        form.append({pair.left(eq), pair.mid(eq + 1)});
    }
    // CMD must be the first field, and its number is read without decoding: "CMD=14" works,
    // "CMD=%31%34" does not.
    if (form.isEmpty() || form.first().first != "CMD")
        return code("98");
    bool numeric = false;
    const int command = form.first().second.toInt(&numeric);
    if (!numeric)
        return code("98");

    const QByteArray* uid = findRaw(form, "UID");
    const QByteArray* pwd = findRaw(form, "PWD");
    const auto uidText = uid ? decodeStrict(*uid) : std::nullopt;
    const auto pwdText = pwd ? decodeStrict(*pwd) : std::nullopt;
    SimAccount* account = nullptr;
    if (uidText && pwdText) {
        // UID and PWD carry digests, not plain text, so the digests of every account are worked
        // out until one pair matches. The pointer into accounts_ stays good because the lock is
        // held and no command adds accounts.
        for (SimAccount& candidate : accounts_) {
            if (credentialDigest(candidate.user) == *uidText &&
                credentialDigest(candidate.password) == *pwdText) {
                account = &candidate;
                break;
            }
        }
    }
    if (!account)
        return code("99");

    const QByteArray* serial = findRaw(form, "SERIAL");
    const auto serialText = serial ? decodeStrict(*serial) : std::nullopt;
    // SERIAL must be present and readable even when no serial is configured; in that case its
    // content is not compared.
    if (!serialText || (!config_.serial.isEmpty() && *serialText != config_.serial))
        return code("98");

    switch (command) {
    case 2:
        return command2(*account);
    case 7:
        return command7(*account);
    case 9:
        return command9(*account, form);
    case 14:
        return command14(*account, form);
    case 15:
        return command15(*account, form);
    case 4:
        return command4(*account, form);
    case 5:
        return command5(*account);
    case 6:
        return command6(*account, form);
    case 16:
        return command16(*account, form);
    case 17:
        return command17(*account, form);
    default:
        return code("98");
    }
}

// The credit is written with two decimals, so 12.5 gives "01 12.50 SMS".
QByteArray GatewayState::command2(const SimAccount& account) const {
    return "01 " + text(QString::number(account.credit, 'f', 2)) + " SMS";
}

// An infoOverride is sent as it stands in place of the computed record of eight tab-separated
// fields. The last field lists the account's keys, or is "NULL" if it has none.
QByteArray GatewayState::command7(const SimAccount& account) const {
    if (!account.infoOverride.isEmpty())
        return "01 " + text(account.infoOverride);
    QStringList keys;
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (it->owner == account.user)
            keys.append(it.key());
    // Anything but "S" reads as "N", and so does a position past the end: flags of "S" give S, N,
    // N.
    auto flag = [&](int i) { return account.flags.mid(i, 1) == QLatin1String("S") ? "S" : "N"; };
    const QStringList fields = {account.user,
                                QString::fromLatin1(flag(0)),
                                QStringLiteral("0"),
                                QStringLiteral("0"),
                                QString::fromLatin1(flag(1)),
                                QStringLiteral("0"),
                                QString::fromLatin1(flag(2)),
                                keys.isEmpty() ? QStringLiteral("NULL") : keys.join(QLatin1Char(','))};
    return "01 " + text(fields.join(QLatin1Char('\t')));
}

QByteArray GatewayState::command9(SimAccount& account, const Form& form) {
    const QByteArray* idRaw = findRaw(form, "ORDERID");
    const QByteArray* destRaw = findRaw(form, "DEST");
    const auto id = idRaw ? decodeStrict(*idRaw) : std::nullopt;
    const auto dest = destRaw ? decodeStrict(*destRaw) : std::nullopt;
    if (!id || !dest)
        return code("98");
    auto it = orders_.find(*id);
    // An order of another account is answered just like an unknown one.
    if (it == orders_.end() || it->owner != account.user)
        return code("89");
    // An empty DEST or a single "+" selects the whole order; otherwise only the recipient with
    // exactly that number.
    const bool all = dest->isEmpty() || *dest == QLatin1String("+");
    QList<int> targets;
    for (int i = 0; i < it->recipients.size(); ++i)
        if (all || it->recipients[i].phone == *dest)
            targets.append(i);
    if (targets.isEmpty())
        return code("89");
    // All targets are checked before any is removed, so one recipient at state 2 or above refuses
    // the whole request and leaves order and credit as they were.
    for (int i : targets)
        if (effectiveState(*it, it->recipients[i]) >= 2)
            return code("95");
    // Runs from the highest index down, because removeAt shifts the entries behind it and would
    // make later indices wrong. Test orders were never charged, so they give nothing back.
    for (auto i = targets.size() - 1; i >= 0; --i) {
        if (!it->test)
            account.credit += it->recipients[targets[i]].parts;
        it->recipients.removeAt(targets[i]);
    }
    // An order without recipients is dropped, so command15 then reports it as "NULL". The iterator
    // is dead after this; the answer uses the decoded id instead.
    if (it->recipients.isEmpty())
        orders_.erase(it);
    return "01 " + text(QStringLiteral("CANCELLATO ") + *id);
}

// Works in two passes: the first checks every line and adds up the parts, the second creates the
// orders. A refusal can only come from the first, so it leaves orders, order numbers and credit
// untouched.
QByteArray GatewayState::command14(SimAccount& account, const Form& form) {
    const QByteArray* data = findRaw(form, "SENDDATA");
    if (!data || data->isEmpty())
        return code("89");
    // VCODE may be left out. If sent it must be readable, and it is compared only when the account
    // has one of its own.
    if (const QByteArray* vcode = findRaw(form, "VCODE")) {
        const auto value = decodeStrict(*vcode);
        if (!value || (!account.vcode.isEmpty() && *value != account.vcode))
            return code("94");
    }
    const QByteArray* testRaw = findRaw(form, "TEST");
    // TEST is compared without decoding, so only a plain "1" counts. A test request still stores
    // its orders, but needs and uses no credit.
    const bool test = testRaw && *testRaw == "1";

    struct Group {
        int number;
        QString sender, text, date, time;
        QStringList accepted, refused;
    };
    QList<Group> groups;
    QList<int> seen;
    int parts = 0;
    QList<QByteArray> lines;
    // Splits at raw "\r\n". A line break inside a text arrives percent-encoded and cannot be
    // mistaken for one. A break at the very end leaves an empty last line, which fails the field
    // count below.
    for (qsizetype start = 0;;) {
        const qsizetype end = data->indexOf("\r\n", start);
        lines.append(data->mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            break;
        start = end + 2;
    }
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 6)
            return code("89");
        std::optional<QString> values[6];
        for (int i = 0; i < 6; ++i) {
            values[i] = decodeStrict(fields[i]);
            if (!values[i])
                return code("89");
        }
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        if (!digits.match(*values[0]).hasMatch())
            return code("89");
        const int number = values[0]->toInt();
        // Group numbers run from 0 to 3000 and may occur once in a request. They are compared as
        // integers, so "7" and "0007" clash.
        if (number > 3000 || seen.contains(number))
            return code("89");
        seen.append(number);
        // values[2], the list of phone numbers, is left out here and sorted into accepted and
        // refused below.
        Group group{number, *values[1], *values[3], *values[4], *values[5], {}, {}};
        if (group.sender.isEmpty() || group.sender.size() > 16 || group.text.isEmpty())
            return code("89");
        // "0000-00-00" is not a valid date for QDate, so it has to be let through by name.
        if (group.date != QLatin1String("0000-00-00") &&
            !QDate::fromString(group.date, QStringLiteral("yyyy-MM-dd")).isValid())
            return code("89");
        if (group.time != QLatin1String("00:00") &&
            !QTime::fromString(group.time, QStringLiteral("HH:mm")).isValid())
            return code("89");
        // A bad number does not fail the request; it is reported back in the group's record.
        // "+1234567,+1234567,12" accepts the first and refuses the repeat and "12". Repeats are
        // looked for within one group only.
        for (const QString& raw : values[2]->split(QLatin1Char(','))) {
            const QString phone = raw.trimmed();
            if (!validPhone(phone) || refused_.contains(phone) || group.accepted.contains(phone))
                group.refused.append(phone);
            else
                group.accepted.append(phone);
        }
        // Each accepted number is charged for every part: a text of two parts to three numbers
        // costs 6.
        parts += partsOf(group.text) * static_cast<int>(group.accepted.size());
        groups.append(group);
    }
    // The total of all groups is compared, so a request is never sent in part for lack of credit.
    // A total equal to the credit passes.
    if (!test && parts > account.credit)
        return code("97");

    QStringList records;
    for (const Group& group : groups) {
        // Stays empty when no number was accepted. Group 5 with only "12" then answers "5;;12",
        // and no order number is used up.
        QString id;
        if (!group.accepted.isEmpty()) {
            SimOrder order;
            order.id = QString::number(nextOrder_++);
            order.owner = account.user;
            order.group = group.number;
            order.sender = group.sender;
            order.text = group.text;
            order.date = group.date;
            order.time = group.time;
            order.test = test;
            order.created = QDateTime::currentDateTime();
            // The parts are stored with each recipient so that command9 can give back exactly what
            // was charged for it.
            for (const QString& phone : group.accepted)
                order.recipients.append(SimRecipient{phone, partsOf(group.text), 0, 0, false, 0});
            id = order.id;
            orders_.insert(order.id, order);
        }
        records.append(QString::number(group.number) + QLatin1Char(';') + id + QLatin1Char(';') +
                       group.refused.join(QLatin1Char(',')));
    }
    if (!test)
        account.credit -= parts;
    return "01 " + text(records.join(QLatin1Char('\t')));
}

// A state set by hand wins over everything. Otherwise the state is worked out at each call and
// capped at 3: with stateStepMs 1000 and no extra steps, 2500 ms after creation gives 2, and 10
// seconds give 3. A stateStepMs of 0 stops the clock, leaving only advanceOrders to move the
// state, and avoids a division by zero.
int GatewayState::effectiveState(const SimOrder& order, const SimRecipient& recipient) const {
    if (recipient.manual)
        return recipient.manualState;
    qint64 steps = recipient.extraSteps;
    if (config_.stateStepMs > 0)
        steps += order.created.msecsTo(QDateTime::currentDateTime()) / config_.stateStepMs;
    return static_cast<int>(std::min<qint64>(3, steps));
}

QByteArray GatewayState::command15(const SimAccount& account, const Form& form) const {
    const QByteArray* raw = findRaw(form, "QUERYDATA");
    const auto query = raw ? decodeStrict(*raw) : std::nullopt;
    if (!query || query->isEmpty())
        return code("89");
    QStringList lines;
    // Entries are "ID" or "ID:PHONE", and each gives one line in the same order. An unknown order,
    // another account's order or a number not in the order gives "NULL" instead of failing the
    // query.
    for (const QString& entry : query->split(QLatin1Char(';'))) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const QString id = colon < 0 ? entry : entry.left(colon);
        const QString phone = colon < 0 ? QString() : entry.mid(colon + 1);
        QStringList items;
        auto it = orders_.constFind(id);
        if (it != orders_.cend() && it->owner == account.user) {
            for (const SimRecipient& r : it->recipients) {
                if (!phone.isEmpty() && r.phone != phone)
                    continue;
                const int state = effectiveState(*it, r);
                QString item = it->created.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")) +
                               QLatin1Char(',') + r.phone + QLatin1Char(',') + QString::number(state);
                // The reason is added only for a negative state, so such an item has one field
                // more than the others.
                if (state < 0)
                    item += QLatin1Char(',') + QString::number(r.reason);
                items.append(item);
            }
        }
        lines.append(id + QLatin1Char('\t') +
                     (items.isEmpty() ? QStringLiteral("NULL") : items.join(QLatin1Char(';'))));
    }
    return "01 " + text(lines.join(QLatin1String("\r\n")));
}

// Null has two meanings, told apart by malformed: true when KEY is missing or unreadable (callers
// answer 98), false when the key is unknown or belongs to another account (93). The pointer leads
// into keys_, so it must not be kept beyond the lock.
SimKey* GatewayState::ownKey(const SimAccount& account, const Form& form, bool& malformed) {
    malformed = false;
    const QByteArray* raw = findRaw(form, "KEY");
    const auto key = raw ? decodeStrict(*raw) : std::nullopt;
    if (!key) {
        malformed = true;
        return nullptr;
    }
    auto it = keys_.find(*key);
    if (it == keys_.end() || it->owner != account.user)
        return nullptr;
    return &*it;
}

QByteArray GatewayState::command4(const SimAccount& account, const Form& form) {
    bool malformed = false;
    SimKey* key = ownKey(account, form, malformed);
    if (malformed)
        return code("98");
    if (!key)
        return code("93");
    QList<QByteArray> records;
    // Messages are marked, not removed: a second download before command5 skips them, and they
    // stay stored until it confirms them.
    for (SimIncoming& message : key->waiting) {
        if (message.awaitingConfirmation)
            continue;
        message.awaitingConfirmation = true;
        records.append(text(message.received.toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss")) +
                            QLatin1Char('\t') + message.phone + QLatin1Char('\t') + message.text));
    }
    // Tabs part the fields of a record and the byte 1F parts the records. With nothing new the
    // answer is "01 0 " with its closing space.
    return "01 " + QByteArray::number(records.size()) + " " + records.join('\x1f');
}

QByteArray GatewayState::command5(const SimAccount& account) {
    // The confirmation names no key: it settles every download of the account.
    for (SimKey& key : keys_) {
        if (key.owner != account.user)
            continue;
        // Only messages already handed out are removed; one that arrived after the download stays
        // for the next.
        key.waiting.removeIf([](const SimIncoming& m) { return m.awaitingConfirmation; });
    }
    return "01 OK";
}

QByteArray GatewayState::command6(const SimAccount& account, const Form& form) const {
    bool malformed = false;
    // ownKey is not const because other commands write through its pointer. This method only reads
    // the key, so the cast changes nothing.
    SimKey* key = const_cast<GatewayState*>(this)->ownKey(account, form, malformed);
    if (malformed)
        return code("98");
    if (!key)
        return code("93");
    qsizetype fresh = 0;
    // Counts only messages not yet handed out, so the number drops to 0 after command4, even
    // before command5 confirms.
    for (const SimIncoming& m : key->waiting)
        fresh += m.awaitingConfirmation ? 0 : 1;
    return "01 " + QByteArray::number(fresh) + " SMS";
}

QByteArray GatewayState::command16(const SimAccount& account, const Form& form) const {
    bool malformed = false;
    SimKey* key = const_cast<GatewayState*>(this)->ownKey(account, form, malformed);
    if (malformed)
        return code("98");
    if (!key)
        return code("93");
    return "01 " + text(key->autoresponder.isEmpty() ? QStringLiteral("NULL") : key->autoresponder);
}

QByteArray GatewayState::command17(const SimAccount& account, const Form& form) {
    bool malformed = false;
    SimKey* key = ownKey(account, form, malformed);
    const QByteArray* raw = findRaw(form, "AUTORESPONDER");
    const auto value = raw ? decodeStrict(*raw) : std::nullopt;
    // Unreadable input is answered before the key is judged, so a missing AUTORESPONDER gives 98
    // even with an unknown key.
    if (malformed || !value)
        return code("98");
    // A blank text, one over 160 characters and one equal to the current text get the same code as
    // an unknown key. The trimming is only for the test; the text is stored with its spaces.
    if (!key || value->trimmed().isEmpty() || value->size() > 160 || *value == key->autoresponder)
        return code("93");
    key->autoresponder = *value;
    return "01 OK";
}

// The account a control request names; an empty name is the first account.
// The caller holds the mutex.
const SimAccount* GatewayState::accountNamed(const QString& user) const {
    for (const SimAccount& a : accounts_)
        if (a.user == user || user.isEmpty())
            return &a;
    return nullptr;
}

SimAccount* GatewayState::accountNamed(const QString& user) {
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<SimAccount*>(std::as_const(*this).accountNamed(user));
}

bool GatewayState::setCredit(const QString& user, double value) {
    std::lock_guard lock(mutex_);
    SimAccount* a = accountNamed(user);
    if (a)
        a->credit = value;
    return a;
}

// Returns false and leaves value as it was when there is no such account.
bool GatewayState::credit(const QString& user, double& value) const {
    std::lock_guard lock(mutex_);
    const SimAccount* a = accountNamed(user);
    if (a)
        value = a->credit;
    return a;
}

// Replaces the whole list. It is consulted only when command14 takes in numbers, so existing
// orders are not affected.
void GatewayState::setRefused(const QStringList& numbers) {
    std::lock_guard lock(mutex_);
    refused_ = numbers;
}

// An empty phone means every recipient of the order. The result is false if the order is unknown
// or no recipient matched.
bool GatewayState::setOrderState(const QString& orderId, const QString& phone, int state, int reason) {
    std::lock_guard lock(mutex_);
    auto it = orders_.find(orderId);
    if (it == orders_.end())
        return false;
    bool any = false;
    for (SimRecipient& r : it->recipients) {
        if (!phone.isEmpty() && r.phone != phone)
            continue;
        // From here on neither time nor advanceOrders changes the state reported for this
        // recipient. The state is stored without a range check, so negative values and values
        // above 3 are reported as given.
        r.manual = true;
        r.manualState = state;
        r.reason = reason;
        any = true;
    }
    return any;
}

// Adds to the steps that time has brought. Recipients set by hand gather the steps too, but their
// reported state does not show them.
void GatewayState::advanceOrders(int steps) {
    std::lock_guard lock(mutex_);
    for (SimOrder& order : orders_)
        for (SimRecipient& r : order.recipients)
            r.extraSteps += steps;
}

bool GatewayState::postMessage(const QString& key, const QString& phone, const QString& message,
                               const QDateTime& when) {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(key);
    if (it == keys_.end())
        return false;
    // New messages go to the end, so command4 hands them out in the order they were posted,
    // whatever their time says.
    it->waiting.append(SimIncoming{nextMessage_++, when, phone, message, false});
    return true;
}

// Skips the checks of command17: an empty text is accepted here, and command16 then answers
// "NULL".
bool GatewayState::setAutoresponder(const QString& key, const QString& value) {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(key);
    if (it == keys_.end())
        return false;
    it->autoresponder = value;
    return true;
}

// An empty info brings back the record that command7 computes.
bool GatewayState::setAccountInfo(const QString& user, const QString& info) {
    std::lock_guard lock(mutex_);
    SimAccount* a = accountNamed(user);
    if (a)
        a->infoOverride = info;
    return a;
}

// The text is stored unchecked; command7 looks at its first three characters.
bool GatewayState::setFlags(const QString& user, const QString& flags) {
    std::lock_guard lock(mutex_);
    SimAccount* a = accountNamed(user);
    if (a)
        a->flags = flags;
    return a;
}

// Lists the orders of all accounts, test orders included. States are worked out during the call,
// by the same rule that command15 uses.
QJsonArray GatewayState::ordersJson() const {
    std::lock_guard lock(mutex_);
    QJsonArray out;
    for (const SimOrder& order : orders_) {
        QJsonArray recipients;
        for (const SimRecipient& r : order.recipients)
            recipients.append(QJsonObject{{QStringLiteral("phone"), r.phone},
                                          {QStringLiteral("parts"), r.parts},
                                          {QStringLiteral("state"), effectiveState(order, r)}});
        out.append(QJsonObject{{QStringLiteral("id"), order.id},
                               {QStringLiteral("user"), order.owner},
                               {QStringLiteral("group"), order.group},
                               {QStringLiteral("sender"), order.sender},
                               {QStringLiteral("text"), order.text},
                               {QStringLiteral("date"), order.date},
                               {QStringLiteral("time"), order.time},
                               {QStringLiteral("test"), order.test},
                               {QStringLiteral("recipients"), recipients}});
    }
    return out;
}

QJsonArray GatewayState::keysJson() const {
    std::lock_guard lock(mutex_);
    QJsonArray out;
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it) {
        int waiting = 0;
        for (const SimIncoming& m : it->waiting)
            waiting += m.awaitingConfirmation ? 0 : 1;
        // The two counts add up to all stored messages: of five with two handed out but not
        // confirmed, waiting is 3 and held is 2.
        out.append(QJsonObject{{QStringLiteral("key"), it.key()},
                               {QStringLiteral("user"), it->owner},
                               {QStringLiteral("autoresponder"), it->autoresponder},
                               {QStringLiteral("waiting"), waiting},
                               {QStringLiteral("held"), static_cast<int>(it->waiting.size()) - waiting}});
    }
    return out;
}
