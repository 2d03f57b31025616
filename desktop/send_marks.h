#pragma once

#include "platform/jet/log_sync.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace jet {
class Recordset;
}

// The send loop's writes to its outbox rows. A row is marked ERRINVIO 13
// ("the gateway may already have it") on the disk before its request leaves,
// and the mark is replaced by the outcome afterwards: after a crash at any
// moment the loop never sends a message the gateway may hold.
//
// To keep the disk out of the loop's way, the outcome of one row and the mark
// of the next row to send are one commit, which is written and flushed while
// the credit is asked for; the next request waits for it (onDisk).
namespace desktop {

class SendMarks {
public:
    // withHeld: the user chose to send again the rows held at the
    // unknown-outcome code as well.
    explicit SendMarks(jet::Recordset& rows, bool withHeld = false);

    // The current row is the loop's to send: still in the outbox, and not a
    // send whose outcome is unknown (unless those go too). A held row sent
    // again that nothing left for stays held: its earlier send may still
    // have reached the gateway.
    bool sendable() const;
    // Marks the current row on its own, and waits for the disk; false when
    // the write failed (the row then stays as it was).
    bool markAlone();
    // Marks the current row, inside write().
    void mark();

    enum class Outcome {
        NotTaken,  // nothing left: the row goes back to how it was
        Unknown,   // the gateway may have it: the mark stays
        Refused,   // the gateway or the control refused it: ERRINVIO is the code
        Forwarded, // moved to the sent folder
        Blocked,   // not sent: the write before it did not reach the disk
    };
    // Writes the outcome of the row last marked, inside write().
    void settle(Outcome outcome, int code, const QString& orderId);

    // Runs steps of mark and settle as one commit, on a helper thread with
    // the wait for the disk, while the caller does other work: until onDisk
    // returned, the caller leaves the rows alone.
    void writeBehind(std::function<void()> steps);
    // Waits for the last write: true once it is on the disk, false when it
    // failed (nothing of it was written; `error` then says why).
    bool onDisk();
    const QString& error() const { return error_; }

private:
    jet::Recordset& rows_;
    bool withHeld_ = false;
    bool deferred_ = false;
    QVariant markedFrom_; // the ERRINVIO the marked row had before its mark
    jet::LogSync sync_;
    QString error_;
};

} // namespace desktop
