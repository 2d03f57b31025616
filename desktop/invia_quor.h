#pragma once

#include "common/message_codes.h"
#include "platform/automation/dispatch.h"
#include "platform/jet/recordset.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// INVIA_QUOR: the hidden gateway window, the only place where the desktop
// talks to the gateway control. It reads and writes the shared state of
// Module1, the current row of the main window's MSG and the main window's
// status panels 3 and 4. The control is called late, by dispatch number.
namespace desktop {

class Desktop;

class InviaQuor {
public:
    using ControlFactory = std::function<std::shared_ptr<automation::DispatchObject>()>;

    // What became of one message: the send result code (send_code) and, when
    // it was forwarded, the last order identifier the gateway gave (empty
    // when none).
    struct Esito {
        qint16 code = common::send_code::Sent;
        QString orderId;
    };

    // The window's load: creates the control SMS and gives it the account of
    // the shared state, the application code, AutomaticProxy and EncryptSSL.
    // A control that cannot be created leaves the window without one.
    InviaQuor(Desktop& desktop, const QString& applicationCode, const ControlFactory& factory);
    ~InviaQuor();
    InviaQuor(const InviaQuor&) = delete;
    InviaQuor& operator=(const InviaQuor&) = delete;

    // Credit and delivery-state service into CREDITO, FLAG_NOTIFICA and
    // panels 3 and 4; reports nothing else. Without a control the program
    // counts as not connected.
    void CHECK_CREDITO();
    // Sends MSG's current row; COD_INVIO, ID_ORDINE, CREDITO. Errors of the
    // control reach the caller, except once the message was forwarded: from
    // then on it is reported as sent whatever fails, so that it is never
    // sent twice. A send whose outcome is unknown (the request may have
    // reached the gateway, no reply came) raises nothing and leaves
    // COD_INVIO at send_code::OutcomeUnknown.
    void invia();
    // The same for a row of another record set, with the outcome returned
    // (COD_INVIO and ID_ORDINE are written as well), except that the credit
    // is left to the caller: the send loop walks a set of its own, which the
    // user's clicks cannot move, and writes the row before the credit.
    // `ready`, when given, is asked once the message is queued, just before
    // its request leaves; when it says no, nothing is sent and invia
    // returns nothing (the send loop waits there for its last write to reach
    // the disk, so that queueing the message overlaps the wait).
    std::optional<Esito> invia(const jet::Recordset& row, const std::function<bool()>& ready = {});
    // After a forwarded message: CREDITO and panel 3 from the gateway. A
    // failure changes neither and is not raised: the message stays sent.
    void aggiornaCredito();
    // The delivery state of ID_ORDINE for NUM_CELL into COD_NOTIFICA.
    void controllo();
    // After controllo: true when the gateway gave a report for NUM_CELL under
    // ID_ORDINE (COD_NOTIFICA is then its state), false when it gave none.
    bool reported() const { return reported_; }

    bool hasControl() const { return bool(SMS); }
    QString loadError() const { return loadError_; }
    std::shared_ptr<automation::DispatchObject> SMS;

private:
    // One message as the row gives it, signed.
    struct Outgoing {
        QString number;
        QString text;
        QString sender;
        QDateTime when;
    };
    Outgoing readRow(const jet::Recordset& row) const;
    // The steps of invia: the queue emptied and the message added, or the
    // code of why it cannot go; the request and the state it leaves; the
    // order identifiers of a forwarded message; the queue emptied again.
    std::optional<qint16> queueMessage(automation::DispatchObject& sms, const Outgoing& out,
                                       std::shared_ptr<automation::DispatchObject>& msg);
    qint16 sendQueued(automation::DispatchObject& msg);
    std::optional<QString> lastOrderId(automation::DispatchObject& msg);
    void clearQueue(std::shared_ptr<automation::DispatchObject>& msg);

    void stato_notifica(const QString& orderId);
    automation::DispatchObject& control();

    Desktop& desktop_;
    std::shared_ptr<automation::DispatchObject> ListaMessaggi;
    QString loadError_;
    bool reported_ = false;
};

// The text as sent: with the signature block (line feed, blank, signature)
// when the signature is not blank and the whole fits in 160 characters.
QString signedText(const QString& text, const QString& firma);

// The send result code for a message's Status after SendMessage.
qint16 sendResultCode(int status);

} // namespace desktop
