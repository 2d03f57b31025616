/*
 * Declares a value holder with two faces: public C++ setters and accessors for the code that
 * parses a download, and private variant getters for the type table.
 */
#pragma once

#include "platform/automation/dispatch.h"

#include <QDateTime>

namespace orvanta {

// One SMS downloaded from a reception key, as the gateway wrote it.
class QuorReceivedMessage : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceivedMessage> create();
    const automation::TypeInfo& typeInfo() const override;

    // The setters store values unchecked; a setter that is not called leaves its member at the
    // default.
    void setPhoneGsm(const QString& value) { phoneGsm_ = value; }
    void setDateTime(const QDateTime& value) { dateTime_ = value; }
    void setText(const QString& value) { text_ = value; }
    const QString& phoneGsm() const { return phoneGsm_; }
    const QDateTime& dateTime() const { return dateTime_; }
    const QString& text() const { return text_; }

private:
    QuorReceivedMessage();
    automation::Variant getPhoneGsm();
    automation::Variant getDateTime();
    automation::Variant getText();

    QString phoneGsm_;
    QDateTime dateTime_;
    QString text_;
};

} // namespace orvanta
