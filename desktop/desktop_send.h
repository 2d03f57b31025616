#pragma once

#include <QString>

#include <optional>

// The delivery states the refresh writes: NOTIFICA holds the code, STATO its
// text. The codes are the gateway control's delivery states.
namespace desktop {

// The text of a delivery-state code, none for a code outside -3 to 3.
std::optional<QString> deliveryStateText(int code);

// The send button's question when delivery reports are on, and its refusal
// when the outbox holds more messages than the credit.
QString notifyQuestionText();
QString creditRefusalText();
// The send button's question when the outbox holds rows whose last send may
// have reached the gateway (the unknown-outcome code).
QString heldQuestionText(qint64 count);

// The box that stops the send loop when it cannot write to the data file:
// after a message the gateway may have taken, or before one was sent.
QString sentNotRecordedText(const QString& file);
QString notSentText(const QString& file);

} // namespace desktop
