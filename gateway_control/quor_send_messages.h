#pragma once

#include "gateway_control/host_turns.h"
#include "gateway_control/type_library.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace orvanta {

class QuorSendMessage;

// The queue of outgoing messages, one per thread in the module state.
// Messages that share sender, text and send time form a send group, which
// the send request carries once with all its numbers.
// Invariants: a message's ListIndex is its 1-based position (messages leave
// only through Clear); every group index list names positions of the queue.
class QuorSendMessages : public automation::DispatchObject {
public:
    // One exchange with the gateway script: the request text in, the reply
    // body out ("" when no exchange succeeded).
    using Transport = std::function<QString(const QString& request)>;

    static std::shared_ptr<QuorSendMessages> create();
    ~QuorSendMessages() override;
    const automation::TypeInfo& typeInfo() const override;
    automation::ConnectionPoint* connectionPoint() override { return &events_; }
    // Raises ProgresSend with iProgres by reference; returns the value the sinks left in it.
    int32_t raiseProgresSend(Orvanta_CodeProgress progress);

    // The members as the control calls them; each raises as the host sees it.
    bool AddMessage(const QString& phone, const QString& text, const QString& sender, const QDateTime& when);
    bool AddGroupMessage(const QList<automation::Variant>& phones, const QString& text, const QString& sender,
                         const QDateTime& when);
    bool RemoveMessage(const std::shared_ptr<QuorSendMessage>& message);
    void Clear();
    // Sends every waiting message in one request through transport.
    bool SendMessage(const Transport& transport);
    void setMaxListToSend(int value);

    int Count() const { return int(items_.size()); }
    std::shared_ptr<QuorSendMessage> messageAt(int oneBased) const;
    int16_t CountMessageForward() const { return countForward_; }
    int16_t CountMessageError() const { return countError_; }
    int16_t CountMessageToSend() const { return countToSend_; }
    bool autoSend() const { return autoSend_; }
    void setAutoSend(bool v) { autoSend_ = v; }
    int16_t maxListToSend() const { return maxList_; }
    bool sending() const { return sending_ > 0; }

    // The exchange SendMessage uses when a host calls it: the thread's
    // transport window, unless a test sets another (an empty one restores it).
    static void setDefaultTransport(Transport transport);
    static Transport defaultTransport();

    // Empties the list without reaching the gateway (the control's Terminate).
    void emptyList() { ClearList(); }

    // The pieces of the command-14 exchange, for the send and its tests.
    // One record of the send data: every value written with EncodeParam.
    static QString SendRecord(int group, const QString& sender, const QString& numbers, const QString& text,
                              const QString& dateTimeText);
    // True when number occurs in the ","-separated list followed by "," or its end.
    static bool FindInList(const QString& number, const QString& list);

private:
    QuorSendMessages() = default;
    // The host's entry points.
    automation::Variant item(const automation::Args& args);
    automation::Variant count();
    automation::Variant newEnum();
    automation::Variant getCountMessageForward();
    automation::Variant getCountMessageError();
    automation::Variant getCountMessageToSend();
    automation::Variant removeMessage(const automation::Args& args);
    automation::Variant addGroupMessage(const automation::Args& args);
    automation::Variant addMessage(const automation::Args& args);
    automation::Variant clear(const automation::Args& args);
    automation::Variant sendMessage(const automation::Args& args);
    automation::Variant getAutoSend();
    void putAutoSend(const automation::Variant& v);
    automation::Variant getMaxListToSend();
    void putMaxListToSend(const automation::Variant& v);

    void refuseWhileSending() const;
    // Makes room for one more message; false when AutoSend found nothing to send.
    bool applyFullQueueRule();
    bool addOne(const QString& phone, const QString& text, const QString& sender, const QDateTime& when);
    void addFurther(const QString& phone, const QString& text, const QString& sender, const QDateTime& when);
    bool send(const Transport& transport);
    void ClearList();
    void clearState();
    // One send group: the positions of its messages in joining order, and the
    // same positions by number, so that a duplicate is found without a walk.
    struct SendGroup {
        QList<int> members;
        QHash<QString, QList<int>> byPhone;
    };
    SendGroup& group(int number);
    // Opens group number with m as its first member.
    void openGroup(int number, const QuorSendMessage& m);
    // Puts m, whose group number is set, at the end of its group.
    void join(const QuorSendMessage& m);
    // True when the group holds a message for phone that was not withdrawn.
    bool holdsLive(int number, const QString& phone) const;
    // Marks the group's TOSEND messages INSEND and returns their numbers joined by ",".
    QString GroupPhones(int number);
    void ResetInSend();
    void ApplyReplyRecord(const QString& groupField, const QString& orderIds, const QString& refused);
    void progress(Orvanta_CodeProgress p);

    QList<std::shared_ptr<QuorSendMessage>> items_;
    bool autoSend_ = false;
    int16_t countForward_ = 0;
    int16_t countError_ = 0;
    int16_t countToSend_ = 0;
    int16_t maxList_ = 3000;
    QList<SendGroup> sendGroups_;
    // Each group key to the first group whose first message has it: the group
    // a new message of that key joins.
    QHash<QString, int> groupOfKey_;
    int groupCounter_ = 0;
    int lastGroup_ = -1;
    int sending_ = 0;
    QSet<int> answered_; // groups a reply's records have answered so far
    QString sentAt_;     // the date text of sending that immediate messages take from one reply
    HostTurns turns_;    // the host's loop during a send
    automation::ConnectionPoint events_;
};

} // namespace orvanta
