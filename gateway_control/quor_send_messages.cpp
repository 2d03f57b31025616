#include "gateway_control/quor_send_messages.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/leading_fields.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/quor_send_message.h"
#include "gateway_control/quor_send_order_id.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "platform/automation/automation_error.h"
#include "platform/automation/enumerator.h"
#include "platform/automation/type_info.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

#include <QSet>
#include <QStringTokenizer>

#include <cmath>

namespace orvanta {

using automation::Args;
using automation::AutomationError;
using automation::Variant;

namespace {

// Highest value setMaxListToSend accepts. Positions, group numbers and counters are stored as
// int16_t, so a larger limit must still fit below 32768.
constexpr int kMaxQueue = 3000;
// Group numbers a request can carry: at most one group per queued message.
constexpr int kMaxGroup = 3000;

// One value per thread: a transport set on one thread has no effect on queues that send from
// another.
thread_local QuorSendMessages::Transport t_transport;

// The thread's transport window, unless a test put another exchange in place.
QString exchange(const QString& request) {
    if (t_transport)
        return t_transport(request);
    const auto web = Start::state().webBrowser;
    if (!web)
        Start::raiseError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
    return web->getUrl(request);
}

// Counts a send in progress for the lifetime of one send, also when it raises.
struct SendingScope {
    // Copying is deleted because each copy's destructor would lower the counter once more than it
    // was raised.
    explicit SendingScope(int& n) : n_(n) { ++n_; }
    ~SendingScope() { --n_; }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;
    int& n_;
};

// AddMessage and AddGroupMessage declare three required arguments in typeInfo, so the fourth, the
// date, can reach this function as an empty value.
QDateTime dateArgument(const Args& args, int index) {
    const Variant& v = automation::argAt(args, index);
    // An omitted date is the zero date-time: send now.
    return v.deref().isEmpty() ? automation::zeroDate() : v.toDate();
}

} // namespace

// The constructor is private, which rules out make_shared. The queue has to be owned by a
// shared_ptr because send calls shared_from_this.
std::shared_ptr<QuorSendMessages> QuorSendMessages::create() {
    return std::shared_ptr<QuorSendMessages>(new QuorSendMessages());
}

// The module state may already be gone when the last queue goes at the end
// of a thread, so the destructor empties the queue without touching it.
QuorSendMessages::~QuorSendMessages() {
    ClearList();
}

void QuorSendMessages::setDefaultTransport(Transport transport) {
    t_transport = std::move(transport);
}

// Returns the function exchange, not the stored transport. exchange looks up t_transport at each
// call, so a value obtained here earlier still follows a later setDefaultTransport.
QuorSendMessages::Transport QuorSendMessages::defaultTransport() {
    return exchange;
}

// Takes host positions: with three messages, 1 to 3 give a message, while 0 and 4 give null.
// Callers rely on the null instead of checking the range themselves.
std::shared_ptr<QuorSendMessage> QuorSendMessages::messageAt(int oneBased) const {
    if (oneBased < 1 || oneBased > items_.size())
        return nullptr;
    return items_[oneBased - 1];
}

// Grows the list on demand, so asking for group 4 in an empty list creates groups 0 to 4. The
// reference is valid only until the list next grows; don't keep it across another call with a
// higher number.
QuorSendMessages::SendGroup& QuorSendMessages::group(int number) {
    if (sendGroups_.size() <= number)
        sendGroups_.resize(number + 1);
    return sendGroups_[number];
}

void QuorSendMessages::openGroup(int number, const QuorSendMessage& m) {
    group(number) = SendGroup{};
    // The first group of a key stays the one later messages of that key join.
    if (!groupOfKey_.contains(m.GroupKey()))
        groupOfKey_.insert(m.GroupKey(), number);
    join(m);
}

// Reads the group number, position and phone from m, so all three must be set before. The callers
// join first and append to items_ afterwards; until then messageAt gives null for the new
// position.
void QuorSendMessages::join(const QuorSendMessage& m) {
    SendGroup& g = group(m.GroupNumber());
    g.members.append(m.ListIndex());
    g.byPhone[m.PhoneGsm()].append(m.ListIndex());
}

// Every status except ORVANTA_MESSAGESEND_CANCELLED counts as live, including a message already
// forwarded. The same text to the same number therefore remains a duplicate after a send, until
// the queue is emptied or the earlier message is withdrawn.
bool QuorSendMessages::holdsLive(int number, const QString& phone) const {
    if (number < 0 || number >= sendGroups_.size())
        return false;
    const auto it = sendGroups_[number].byPhone.constFind(phone);
    if (it == sendGroups_[number].byPhone.cend())
        return false;
    for (int index : *it) {
        const auto other = messageAt(index);
        if (other && other->Status() != ORVANTA_MESSAGESEND_CANCELLED)
            return true;
    }
    return false;
}

// A host that calls back into the queue while a send walks it (from a
// ProgresSend handler or from its own message loop) would change the lists
// under the send's feet; such calls are refused. Reading stays allowed.
void QuorSendMessages::refuseWhileSending() const {
    if (sending())
        throw AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                              QStringLiteral("SMS gateway: the send queue cannot be changed while it is "
                                             "being sent"));
}

// A host may still hold message objects after this, but their order identifier lists are emptied
// here, so identifiers have to be read before the queue is cleared. Group numbering restarts at 0,
// and lastGroup_ at -1 tells addFurther that no group is open. autoSend_ and maxList_ keep their
// values.
void QuorSendMessages::ClearList() {
    for (const auto& m : items_)
        if (auto list = m->OrderID())
            list->ClearList();
    items_.clear();
    sendGroups_.clear();
    groupOfKey_.clear();
    groupCounter_ = 0;
    lastGroup_ = -1;
    countForward_ = countError_ = countToSend_ = 0;
}

// Also resets the module's error state, which is why the destructor calls ClearList directly.
void QuorSendMessages::clearState() {
    Start::clearError();
    ClearList();
}

void QuorSendMessages::Clear() {
    refuseWhileSending();
    clearState();
}

void QuorSendMessages::setMaxListToSend(int value) {
    refuseWhileSending();
    Start::guarded([&] {
        // The range is tested before anything is emptied, so a refused value leaves the queue as
        // it was. An accepted value discards all queued messages, even if it equals the present
        // limit; hosts should set it before adding.
        Start::clearError();
        if (value < 1 || value > kMaxQueue)
            Start::raiseError(ORVANTA_ERROR_MAXQUEUE, errorText(ORVANTA_ERROR_MAXQUEUE));
        clearState();
        maxList_ = int16_t(value);
    });
}

// With autoSend_ off, a full queue raises an error. With it on, the queue is sent and then
// emptied, so the next message starts again at position 1 in group 0. If nothing was waiting to be
// sent, the result is false and the full queue stays.
bool QuorSendMessages::applyFullQueueRule() {
    if (items_.size() < maxList_)
        return true;
    if (!autoSend_)
        Start::raiseError(ORVANTA_ERROR_MAXQUEUE, errorText(ORVANTA_ERROR_MAXQUEUE));
    // Calls send directly, inside the guard the adding method has already opened, and has passed
    // refuseWhileSending there.
    if (!send(exchange))
        return false;
    clearState();
    return true;
}

bool QuorSendMessages::AddMessage(const QString& phone, const QString& text, const QString& sender,
                                  const QDateTime& when) {
    refuseWhileSending();
    bool result = false;
    Start::guarded([&] { result = addOne(phone, text, sender, when); });
    return result;
}

// Example: text T to number A opens group 0, T to number B joins it, T to A again joins it as
// ERRDOUBLE, and text U to A opens group 1. The result is true for faulty and duplicate messages
// too, because they are queued as well; the caller learns of them from the status and the error
// count.
bool QuorSendMessages::addOne(const QString& phone, const QString& text, const QString& sender,
                              const QDateTime& when) {
    Start::clearError();
    // Has to run before the position is taken, since an automatic send empties the queue and
    // changes items_.size().
    if (!applyFullQueueRule())
        return false;
    auto m = QuorSendMessage::create();
    m->setListIndex(int16_t(items_.size() + 1));
    m->SetPhoneGsm(phone);
    m->SetSender(sender);
    m->SetDateTime(when);
    m->SetText(text);
    // Built from the values read back from the message, not from the arguments, so it uses
    // whatever form the setters stored. It must follow all the setters.
    m->setGroupKey(m->Sender() + m->Text() + m->DateTimeText());
    // INCOMPLETE after the setters means that none of them recorded an error. Such a message can
    // still become a duplicate below; otherwise it ends as TOSEND, the only status GroupPhones
    // picks up.
    if (m->Status() != ORVANTA_MESSAGESEND_INCOMPLETE)
        ++countError_;
    // A message joins the first group whose first message has its key (the
    // members of another number joined it under the same key), else opens one.
    const auto known = groupOfKey_.constFind(m->GroupKey());
    if (known != groupOfKey_.cend()) {
        m->setGroupNumber(int16_t(*known));
        if (m->Status() == ORVANTA_MESSAGESEND_INCOMPLETE && holdsLive(*known, m->PhoneGsm())) {
            m->SetStatus(ORVANTA_MESSAGESEND_ERRDOUBLE);
            ++countError_;
        }
        join(*m);
    } else {
        m->setGroupNumber(int16_t(groupCounter_));
        openGroup(groupCounter_, *m);
        ++groupCounter_;
    }
    // Remembered for AddGroupMessage, whose further numbers go to this group without a key lookup.
    lastGroup_ = m->GroupNumber();
    if (m->Status() == ORVANTA_MESSAGESEND_INCOMPLETE) {
        m->SetStatus(ORVANTA_MESSAGESEND_TOSEND);
        ++countToSend_;
    }
    items_.append(m);
    return true;
}

bool QuorSendMessages::AddGroupMessage(const QList<Variant>& phones, const QString& text,
                                       const QString& sender, const QDateTime& when) {
    refuseWhileSending();
    bool result = false;
    Start::guarded([&] {
        // An empty list fails before anything is queued, because the first number is needed to
        // choose the group.
        if (phones.isEmpty())
            throw AutomationError::runtime(automation::ErrSubscript);
        if (!addOne(phones.first().toString(), text, sender, when))
            return;
        // Room is made before each further number, so one call can spread over several fillings of
        // the queue. If it stops halfway, the numbers already added stay queued, and the result is
        // true only when all were added.
        for (qsizetype i = 1; i < phones.size(); ++i) {
            if (!applyFullQueueRule())
                return;
            addFurther(phones[i].toString(), text, sender, when);
        }
        result = true;
    });
    return result;
}

// A further number of AddGroupMessage joins the group of the first without
// comparing keys: they share sender, text and date by construction.
void QuorSendMessages::addFurther(const QString& phone, const QString& text, const QString& sender,
                                  const QDateTime& when) {
    auto m = QuorSendMessage::create();
    // lastGroup_ is -1 here when making room has just sent and emptied the queue. With a limit of
    // 2 and three numbers, the first two share group 0 and are sent; the third finds -1 and opens
    // group 0 of the new filling, with groupCounter_ raised to 1.
    const bool opens = lastGroup_ == -1;
    if (opens) {
        lastGroup_ = 0;
        ++groupCounter_;
    }
    m->setGroupNumber(int16_t(lastGroup_));
    m->setListIndex(int16_t(items_.size() + 1));
    m->SetPhoneGsm(phone);
    m->SetSender(sender);
    m->SetDateTime(when);
    m->SetText(text);
    m->setGroupKey(m->Sender() + m->Text() + m->DateTimeText());
    if (m->Status() != ORVANTA_MESSAGESEND_INCOMPLETE) {
        ++countError_;
    } else if (holdsLive(lastGroup_, m->PhoneGsm())) {
        m->SetStatus(ORVANTA_MESSAGESEND_ERRDOUBLE);
        ++countError_;
    }
    // The group is opened only after the key is set, because openGroup files the group under that
    // key. The duplicate test above comes earlier and finds nothing in a group that does not exist
    // yet.
    if (opens)
        openGroup(lastGroup_, *m);
    else
        join(*m);
    if (m->Status() == ORVANTA_MESSAGESEND_INCOMPLETE) {
        m->SetStatus(ORVANTA_MESSAGESEND_TOSEND);
        ++countToSend_;
    }
    items_.append(m);
}

bool QuorSendMessages::RemoveMessage(const std::shared_ptr<QuorSendMessage>& message) {
    refuseWhileSending();
    if (!message)
        return false;
    // The old status must be read before it is overwritten, since only the withdrawal of a TOSEND
    // message frees its number. Withdrawing a duplicate, or withdrawing the same message twice,
    // promotes nothing. The message keeps its place in items_, so the positions of the others stay
    // valid.
    const int32_t noted = message->Status();
    message->SetStatus(ORVANTA_MESSAGESEND_CANCELLED);
    // A message of an earlier filling of the queue names groups that no
    // longer hold it; it must not wake a message of the present queue.
    if (messageAt(message->ListIndex()) != message)
        return true;
    if (message->GroupNumber() < 0 || message->GroupNumber() >= sendGroups_.size())
        return true;
    const SendGroup& g = sendGroups_[message->GroupNumber()];
    if (g.members.size() <= 1 || noted != ORVANTA_MESSAGESEND_TOSEND)
        return true;
    // The first duplicate in joining order takes the withdrawn message's place.
    for (int index : g.byPhone.value(message->PhoneGsm())) {
        // Example: positions 1, 2 and 3 carry the same number in one group, as TOSEND, ERRDOUBLE
        // and ERRDOUBLE. Withdrawing 1 turns 2 into TOSEND and leaves 3 a duplicate, so the number
        // still goes out once.
        const auto other = messageAt(index);
        if (other && other->Status() == ORVANTA_MESSAGESEND_ERRDOUBLE) {
            other->SetStatus(ORVANTA_MESSAGESEND_TOSEND);
            break;
        }
    }
    return true;
}

// ---- The send request (command 14) and its reply ----

QString QuorSendMessages::SendRecord(int group, const QString& sender, const QString& numbers,
                                     const QString& text, const QString& dateTimeText) {
    // A scheduled text is cut by position: the first 10 characters are the date and the last 5 the
    // time, as in yyyy-mm-dd hh:mm, and what lies between is dropped. Immediate sending is written
    // as an all-zero date and time.
    const bool now = dateTimeText == QLatin1String("NOW");
    const QString date = now ? QStringLiteral("0000-00-00") : dateTimeText.left(10);
    const QString time = now ? QStringLiteral("00:00") : dateTimeText.right(5);
    const QChar tab(u'\t');
    // The tabs separate the six fields and are added after encoding; send appends the finished
    // record without encoding it again.
    return Start::EncodeParam(QString::number(group)) + tab + Start::EncodeParam(sender) + tab +
           Start::EncodeParam(numbers) + tab + Start::EncodeParam(text) + tab + Start::EncodeParam(date) +
           tab + Start::EncodeParam(time);
}

bool QuorSendMessages::FindInList(const QString& number, const QString& list) {
    // Without this test an empty number would match an empty list and count as refused.
    if (number.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = list.indexOf(number, from);
        if (at < 0)
            return false;
        const qsizetype comma = list.indexOf(u',', at);
        const qsizetype end = comma < 0 ? list.size() : comma;
        // Compares from the hit to the end of its entry; where the entry begins is not checked.
        // For 12 in "123,12" the first hit gives "123", which differs, and the search goes on from
        // the comma to find "12". A number also matches as the tail of a longer entry: 333 is
        // found in "+39333".
        if (QStringView(list).mid(at, end - at) == number)
            return true;
        if (comma < 0 || comma == list.size() - 1)
            return false;
        from = comma;
    }
}

// The value the event handlers leave in the argument is ignored here, so a handler cannot stop the
// send through it. The host's loop gets a turn before and after the event.
void QuorSendMessages::progress(Orvanta_CodeProgress p) {
    turns_.now();
    raiseProgresSend(p);
    turns_.now();
}

// Changes statuses as well as collecting numbers, so it must run once per group and attempt: a
// second call would find no TOSEND message and return an empty text. Duplicates, faulty, withdrawn
// and forwarded messages are passed over.
QString QuorSendMessages::GroupPhones(int number) {
    QString phones;
    const QList<int> members = group(number).members;
    for (int index : members) {
        turns_.due();
        const auto m = messageAt(index);
        if (!m || m->Status() != ORVANTA_MESSAGESEND_TOSEND)
            continue;
        if (!phones.isEmpty())
            phones.append(u',');
        phones.append(m->PhoneGsm());
        m->SetStatus(ORVANTA_MESSAGESEND_INSEND);
    }
    return phones;
}

// Undoes the marking done by GroupPhones so that a later SendMessage can pick the messages up
// again. countToSend_ needs no correction, because send sets it to zero only after a reply has
// been applied.
void QuorSendMessages::ResetInSend() {
    for (const auto& m : items_)
        if (m->Status() == ORVANTA_MESSAGESEND_INSEND)
            m->SetStatus(ORVANTA_MESSAGESEND_TOSEND);
}

void QuorSendMessages::ApplyReplyRecord(const QString& groupField, const QString& orderIds,
                                        const QString& refused) {
    const double value = vbrt::Val(vbrt::Trim(groupField));
    // A group the request cannot have carried answers nothing of ours.
    if (!(value >= 0 && value <= kMaxGroup) || value != std::floor(value))
        return;
    // The range test has to come first, since converting a double outside the range of int is
    // undefined. Its negated form also rejects a NaN, and the floor comparison drops a fraction
    // such as 2.5.
    const int number = int(value);
    // A record for a group already answered finds no INSEND message left
    // there; skipping it keeps a reply of endless records from walking the
    // same group again and again.
    if (number >= sendGroups_.size() || answered_.contains(number))
        return;
    // Noted before the members are walked, so a second record for the same group in this reply is
    // skipped even if it names other identifiers.
    answered_.insert(number);
    // Every accepted message of the group takes the same list; it is made
    // once and shared, however many identifiers the gateway wrote.
    QStringList ids;
    QSet<QString> seen;
    // Drops empty and repeated identifiers and keeps the order of first appearance: "A7,,A7,B2"
    // becomes A7, B2.
    for (const QString& id : orderIds.split(u',', Qt::SkipEmptyParts))
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    const QList<int> members = sendGroups_[number].members;
    for (int index : members) {
        turns_.due();
        const auto m = messageAt(index);
        if (!m || m->Status() != ORVANTA_MESSAGESEND_INSEND)
            continue;
        // The record accepts the group as a whole and names the exceptions, so a member found in
        // the refused list becomes an error and every other one still in sending is forwarded.
        if (FindInList(m->PhoneGsm(), refused)) {
            m->SetStatus(ORVANTA_MESSAGESEND_ERRGATEWAY);
            ++countError_;
            continue;
        }
        m->SetStatus(ORVANTA_MESSAGESEND_FORWARD);
        if (m->DateTimeText().compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0) {
            // One reading of the clock and one date text for the whole reply:
            // each costs a look at the time-zone file, and the minute is the same.
            // The text is the one SetDateTime would write for the clock's
            // reading, made without its round trip through the regional text.
            if (sentAt_.isEmpty())
                sentAt_ = QuorSendMessage::DateTimeTextOf(QDateTime::currentDateTime());
            m->setDateTimeText(sentAt_);
        }
        ++countForward_;
        // Each message gets its own QuorSendOrderID object, filled from the one list of
        // identifiers prepared above.
        auto list = QuorSendOrderID::create();
        list->assignUnique(ids);
        m->SetOrderID(std::move(list));
    }
}

bool QuorSendMessages::SendMessage(const Transport& transport) {
    refuseWhileSending();
    bool result = false;
    Start::guarded([&] { result = send(transport); });
    return result;
}

bool QuorSendMessages::send(const Transport& transport) {
    Start::clearError();
    if (countToSend_ < 1)
        return false;
    // Holds the queue alive should the host drop its last reference meanwhile.
    const auto self = shared_from_this();
    SendingScope scope(sending_);
    progress(ORVANTA_PROGRESS_COMPOSEREQUEST);

    const ModuleState& s = Start::state();
    QString request = QStringLiteral("CMD=14&UID=") + Start::EncodeParam(s.userNameDigest) +
                      QStringLiteral("&PWD=") + Start::EncodeParam(s.passwordDigest) +
                      QStringLiteral("&SERIAL=") + Start::EncodeParam(requireSerial()) +
                      QStringLiteral("&SENDDATA=");
    QString data;
    for (int g = 0; g < groupCounter_ && g < sendGroups_.size(); ++g) {
        if (sendGroups_[g].members.isEmpty())
            continue;
        const auto first = messageAt(sendGroups_[g].members.first());
        if (!first)
            continue;
        const QString phones = GroupPhones(g);
        if (phones.isEmpty())
            continue;
        data += SendRecord(g, first->Sender(), phones, first->Text(), first->DateTimeText());
        data += QStringLiteral("\r\n");
    }
    if (data.size() < 10) {
        ResetInSend();
        return false;
    }
    data.chop(2);
    request += data;
    if (!s.zmrCode.isEmpty())
        request += QStringLiteral("&VCODE=") + Start::EncodeParam(s.zmrCode);
    if (s.testMode)
        request += QStringLiteral("&TEST=1");
    progress(ORVANTA_PROGRESS_REQUEST);

    if (!transport)
        Start::raiseError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
    Start::state().sendOutcomeUnknown = false;
    QString reply;
    try {
        reply = transport(request);
    } catch (const AutomationError&) {
        if (!Start::state().sendOutcomeUnknown)
            ResetInSend();
        throw;
    }
    // When the request may have reached the gateway unanswered, its messages
    // stay in sending: putting them back to be sent would send them twice.
    if (!reply.startsWith(QLatin1String("01")) && !Start::state().sendOutcomeUnknown)
        ResetInSend();
    Start::CheckGatewayReply(reply);

    // The records are the reply's second word, read in place: a reply to a
    // long list is not copied word by word.
    const QStringView view(reply);
    const qsizetype firstBlank = view.indexOf(u' ');
    if (firstBlank < 0)
        throw AutomationError::runtime(automation::ErrSubscript);
    const qsizetype secondBlank = view.indexOf(u' ', firstBlank + 1);
    const QStringView records = secondBlank < 0 ? view.mid(firstBlank + 1)
                                                : view.sliced(firstBlank + 1, secondBlank - firstBlank - 1);
    if (vbrt::IsNumeric(records.toString()))
        Start::raiseError(ORVANTA_ERROR_COMMAND, LoadResString(1017));
    progress(ORVANTA_PROGRESS_SAVERESPOSE);
    sentAt_.clear();
    answered_.clear();

    for (const QStringView record : qTokenize(records, u'\t')) {
        // The first three fields are the record; any after them are not read.
        const auto [fields, count] = leadingFields<3>(record, u';');
        if (count < 3)
            throw AutomationError::runtime(automation::ErrSubscript);
        ApplyReplyRecord(fields[0].toString(), fields[1].toString(), fields[2].toString());
    }
    countToSend_ = 0;
    progress(ORVANTA_PROGRESS_FINISH);
    return true;
}

int32_t QuorSendMessages::raiseProgresSend(Orvanta_CodeProgress progress) {
    auto ref = std::make_shared<Variant>(Variant::fromLong(progress));
    Args args{Variant::byRef(ref)};
    // The event id 1 must agree with the one declared for ProgresSend in typeInfo. The argument is
    // passed by reference, so handlers can overwrite the value that is returned below.
    events_.fire(*this, QStringLiteral("ProgresSend"), 1, args);
    return ref->toLong();
}

// ---- The host's entry points ----

Variant QuorSendMessages::item(const Args& args) {
    // A position out of range and an argument that cannot be converted both give an empty object,
    // so a host looking up a message gets no error.
    try {
        return Variant::object(messageAt(automation::argAt(args, 0).toLong()));
    } catch (const AutomationError&) {
        return Variant::object(nullptr);
    }
}

// Counts every message held, including withdrawn and faulty ones, so it also gives the highest
// valid position for Item.
Variant QuorSendMessages::count() {
    return Variant::integer(int16_t(items_.size()));
}

// An empty queue, also one never filled, enumerates nothing.
Variant QuorSendMessages::newEnum() {
    // The enumerator receives its own list of the messages, so emptying the queue during a loop
    // does not disturb it.
    QList<Variant> values;
    values.reserve(items_.size());
    for (const auto& m : items_)
        values.append(Variant::object(m));
    return Variant::object(automation::Enumerator::create(std::move(values)));
}

Variant QuorSendMessages::getCountMessageForward() {
    return Variant::integer(countForward_);
}

// Covers messages found faulty when added, duplicates, and numbers the gateway refused.
Variant QuorSendMessages::getCountMessageError() {
    return Variant::integer(countError_);
}

Variant QuorSendMessages::getCountMessageToSend() {
    return Variant::integer(countToSend_);
}

Variant QuorSendMessages::removeMessage(const Args& args) {
    refuseWhileSending();
    std::shared_ptr<QuorSendMessage> message;
    try {
        message = std::dynamic_pointer_cast<QuorSendMessage>(automation::argAt(args, 0).toObject());
    } catch (const AutomationError&) {
        // Not a message: nothing to withdraw. Only the argument's own error.
    }
    return Variant::boolean(RemoveMessage(message));
}

Variant QuorSendMessages::addGroupMessage(const Args& args) {
    refuseWhileSending();
    bool result = false;
    Start::guarded([&] {
        const auto list = automation::argAt(args, 0).toList();
        const QString text = automation::argAt(args, 1).toString();
        const QString sender = automation::argAt(args, 2).toString();
        const QDateTime when = dateArgument(args, 3);
        // An argument that is not a list is passed on as an empty one, which AddGroupMessage
        // answers with its subscript error.
        result = AddGroupMessage(list ? *list : QList<Variant>{}, text, sender, when);
    });
    return Variant::boolean(result);
}

Variant QuorSendMessages::addMessage(const Args& args) {
    refuseWhileSending();
    bool result = false;
    Start::guarded([&] {
        const QString phone = automation::argAt(args, 0).toString();
        const QString text = automation::argAt(args, 1).toString();
        const QString sender = automation::argAt(args, 2).toString();
        const QDateTime when = dateArgument(args, 3);
        result = AddMessage(phone, text, sender, when);
    });
    return Variant::boolean(result);
}

Variant QuorSendMessages::clear(const Args&) {
    Clear();
    return Variant();
}

Variant QuorSendMessages::sendMessage(const Args&) {
    return Variant::boolean(SendMessage(exchange));
}

// The flag is consulted only in applyFullQueueRule: a send starts when a message is added to a
// full queue, not at each addition.
Variant QuorSendMessages::getAutoSend() {
    return Variant::boolean(autoSend_);
}

void QuorSendMessages::putAutoSend(const Variant& v) {
    refuseWhileSending();
    try {
        autoSend_ = v.toBool();
    } catch (const AutomationError&) {
        // Errors of this member are ignored: the flag keeps its value. Only a
        // value that is no Boolean; narrower than ignoringErrors.
    }
}

Variant QuorSendMessages::getMaxListToSend() {
    return Variant::integer(maxList_);
}

void QuorSendMessages::putMaxListToSend(const Variant& v) {
    refuseWhileSending();
    // Starts at 0, a value setMaxListToSend refuses. A value such as 5000 fits the 16-bit
    // conversion and is then turned down there with the queue size error.
    int32_t value = 0;
    Start::guarded([&] { value = v.toInteger(); }); // a 16-bit property
    setMaxListToSend(value);
}

const automation::TypeInfo& QuorSendMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendMessages>;
    namespace id = dispid::QuorSendMessages;
    // Built once, on the first call, and shared by all queues. Each required(n) applies to the
    // member declared just before it, so its number has to match the arguments that member's
    // handler cannot do without. The get and put of one property share the same id.
    static const automation::TypeInfo ti =
        B(ids::QuorSendMessages.className, ids::QuorSendMessages.clsid, ids::QuorSendMessages.interfaceName,
          ids::QuorSendMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Coda dei messaggi da inviare"), 4000)
            .eventInterface(QString::fromLatin1(ids::QuorSendMessages.eventInterfaceName),
                            ids::QuorSendMessages.eventIid)
            .event(QStringLiteral("ProgresSend"), 1, QStringLiteral("Avanzamento della richiesta"))
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce il messaggio alla posizione indicata"), 4010,
                 &QuorSendMessages::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di messaggi nella coda"), 4020,
                 &QuorSendMessages::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore dei messaggi"), 4030,
                 &QuorSendMessages::newEnum)
            .get(QStringLiteral("CountMessageForward"), id::CountMessageForward,
                 QStringLiteral("Numero di messaggi inoltrati"), 4040,
                 &QuorSendMessages::getCountMessageForward)
            .get(QStringLiteral("CountMessageError"), id::CountMessageError,
                 QStringLiteral("Numero di messaggi in errore"), 4050,
                 &QuorSendMessages::getCountMessageError)
            .get(QStringLiteral("CountMessageToSend"), id::CountMessageToSend,
                 QStringLiteral("Numero di messaggi da inviare"), 4060,
                 &QuorSendMessages::getCountMessageToSend)
            .method(QStringLiteral("RemoveMessage"), id::RemoveMessage,
                    QStringLiteral("Rimuove un messaggio dalla coda"), 4070, &QuorSendMessages::removeMessage)
            .required(1)
            .method(QStringLiteral("AddGroupMessage"), id::AddGroupMessage,
                    QStringLiteral("Aggiunge un messaggio per un gruppo di destinatari"), 4080,
                    &QuorSendMessages::addGroupMessage)
            .required(3)
            .method(QStringLiteral("AddMessage"), id::AddMessage,
                    QStringLiteral("Aggiunge un messaggio alla coda"), 4090, &QuorSendMessages::addMessage)
            .required(3)
            .method(QStringLiteral("Clear"), id::Clear, QStringLiteral("Svuota la coda"), 4100,
                    &QuorSendMessages::clear)
            .method(QStringLiteral("SendMessage"), id::SendMessage,
                    QStringLiteral("Invia i messaggi della coda al gateway"), 4110,
                    &QuorSendMessages::sendMessage)
            .get(QStringLiteral("AutoSend"), id::AutoSend, QStringLiteral("Invio automatico all'aggiunta"),
                 4120, &QuorSendMessages::getAutoSend)
            .put(QStringLiteral("AutoSend"), id::AutoSend, QStringLiteral("Invio automatico all'aggiunta"),
                 4120, &QuorSendMessages::putAutoSend)
            .get(QStringLiteral("MaxListToSend"), id::MaxListToSend,
                 QStringLiteral("Numero massimo di messaggi nella coda"), 4130,
                 &QuorSendMessages::getMaxListToSend)
            .put(QStringLiteral("MaxListToSend"), id::MaxListToSend,
                 QStringLiteral("Numero massimo di messaggi nella coda"), 4130,
                 &QuorSendMessages::putMaxListToSend)
            .build();
    return ti;
}

} // namespace orvanta
