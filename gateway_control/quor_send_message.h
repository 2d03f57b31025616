#pragma once

#include "gateway_control/type_library.h"
#include "platform/automation/dispatch.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

namespace orvanta {

class QuorSendOrderID;

// One outgoing SMS to one recipient. The queue creates it and feeds it its
// inputs in the order number, sender, date, text; bad input never raises but
// is recorded in Status, so the last failing check decides the status.
class QuorSendMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorSendMessage> create();
    const automation::TypeInfo& typeInfo() const override;

    void SetPhoneGsm(const QString& phone);
    void SetSender(const QString& sender);
    // The zero date-time (what an omitted date carries) means "send now".
    void SetDateTime(const QDateTime& when);
    void SetText(const QString& text);
    void SetStatus(int32_t status) { status_ = status; }
    void SetOrderID(std::shared_ptr<QuorSendOrderID> list) { orderId_ = std::move(list); }

    const QString& PhoneGsm() const { return phoneGsm_; }
    const QString& Text() const { return text_; }
    const QString& Sender() const { return sender_; }
    const QString& DateTimeText() const { return dateTimeText_; }
    // A text SetDateTime wrote for another message (the shared time of sending).
    void setDateTimeText(const QString& text) { dateTimeText_ = text; }
    int16_t NumSMS() const { return numSms_; }
    int32_t Status() const { return status_; }
    const std::shared_ptr<QuorSendOrderID>& OrderID() const { return orderId_; }

    int16_t ListIndex() const { return listIndex_; }
    void setListIndex(int16_t v) { listIndex_ = v; }
    int16_t GroupNumber() const { return groupNumber_; }
    void setGroupNumber(int16_t v) { groupNumber_ = v; }
    const QString& GroupKey() const { return groupKey_; }
    void setGroupKey(const QString& v) { groupKey_ = v; }

    // Splits words longer than 156 characters (the new text goes back through
    // text) and returns the number of 157-character parts it needs.
    static int CountParts(QString& text);
    // The text as the filter leaves it: only the gateway's character set and
    // the carriage return stay.
    static QString FilterText(const QString& text);
    // The general date text the run time writes under the regional settings.
    static QString GeneralDateText(const QDateTime& value);
    static bool isZeroDate(const QDateTime& value);
    // The text SetDateTime writes for a valid date and time: "yyyy-mm-dd HH:mm".
    static QString DateTimeTextOf(const QDateTime& value);

private:
    QuorSendMessage() = default;
    automation::Variant getOrderID();
    automation::Variant getNumSMS();
    automation::Variant getStatus();
    automation::Variant getPhoneGsm();
    automation::Variant getText();
    automation::Variant getDateTime();
    automation::Variant getSender();

    QString phoneGsm_;
    QString text_;
    int16_t numSms_ = 0;
    int16_t listIndex_ = 0;
    QString dateTimeText_;
    QString sender_;
    std::shared_ptr<QuorSendOrderID> orderId_;
    int16_t groupNumber_ = -1;
    QString groupKey_;
    int32_t status_ = ORVANTA_MESSAGESEND_INCOMPLETE;
};

} // namespace orvanta
