#pragma once

#include "gateway_control/quor_received_messages.h"
#include "platform/automation/dispatch.h"

namespace orvanta {

// One reception key of the account: the SMS waiting on it, its last download
// and its autoresponder text.
class QuorReceptionKey : public automation::DispatchObject {
public:
    static std::shared_ptr<QuorReceptionKey> create();
    const automation::TypeInfo& typeInfo() const override;

    // A key that already had a text loses it and its download first.
    void SetKeyReceived(const QString& key);
    const QString& keyReceived() const { return key_; }
    int16_t messageFromRecive() const { return messageFromRecive_; }
    const QString& textAutoResponder() const { return textAutoResponder_; }
    // nullptr before the first download and after a failed one.
    std::shared_ptr<QuorReceivedMessages> receivedMessages() const { return received_; }

    // The members as the host calls them; failures raise through RaiseLastError.
    bool GetIncomingMessages();
    bool Update();
    bool SetAutoResponder(const QString& text);

    // The request texts, in the order of their parameters.
    QString DownloadRequest() const;                            // command 4
    static QString ConfirmRequest();                            // command 5
    QString CountRequest() const;                               // command 6
    QString AutoResponderRequest() const;                       // command 16
    QString SetAutoResponderRequest(const QString& text) const; // command 17

private:
    QuorReceptionKey() = default;
    void releaseDownload();
    // Reads the records of a command-4 body (after the count and its blank).
    void storeDownload(QStringView records);

    automation::Variant getMessageFromRecive();
    automation::Variant getReceivedMessages();
    automation::Variant getTextAutoResponder();
    automation::Variant getKeyReceived();
    automation::Variant getIncomingMessages(const automation::Args& args);
    automation::Variant update(const automation::Args& args);
    automation::Variant setAutoResponder(const automation::Args& args);

    QString key_;
    int16_t messageFromRecive_ = 0;
    QString textAutoResponder_;
    std::shared_ptr<QuorReceivedMessages> received_;
};

} // namespace orvanta
