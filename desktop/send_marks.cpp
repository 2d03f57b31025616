#include "desktop/send_marks.h"

#include "common/message_codes.h"
#include "platform/jet/recordset.h"
#include "platform/vbrt/errors.h"

namespace desktop {

SendMarks::SendMarks(jet::Recordset& rows, bool withHeld) : rows_(rows), withHeld_(withHeld) {
    // With a log, a commit that does not wait for the disk can be lost to a
    // crash of the system but never corrupts the file; onDisk waits for it.
    deferred_ = rows_.deferLogFlush();
}

bool SendMarks::sendable() const {
    bool outbox = false;
    bool held = false;
    const bool read = vbrt::ignoringErrors([&] {
        outbox = rows_.field(QStringLiteral("TIPO")).toInt() == common::tipoOf(common::Folder::Outbox);
        held = rows_.field(QStringLiteral("ERRINVIO")).toInt() == common::send_code::OutcomeUnknown;
    });
    return read && outbox && (withHeld_ || !held);
}

void SendMarks::mark() {
    const QVariant before = rows_.field(QStringLiteral("ERRINVIO"));
    rows_.edit();
    rows_.setField(QStringLiteral("ERRINVIO"), common::send_code::OutcomeUnknown);
    rows_.update();
    markedFrom_ = before;
    // Read back inside the commit, which needs no read of the file of its
    // own: the send reads the row next, on the loop's thread, and finds it
    // in the record set's cache. Should it fail here, the send reads it.
    vbrt::ignoringErrors([this] { rows_.field(QStringLiteral("ERRINVIO")); });
}

bool SendMarks::markAlone() {
    writeBehind([this] { mark(); });
    return onDisk();
}

void SendMarks::settle(Outcome outcome, int code, const QString& orderId) {
    if (outcome == Outcome::Unknown || outcome == Outcome::Blocked)
        return;
    rows_.edit();
    switch (outcome) {
    case Outcome::NotTaken:
        rows_.setField(QStringLiteral("ERRINVIO"), markedFrom_);
        break;
    case Outcome::Refused:
        rows_.setField(QStringLiteral("ERRINVIO"), code);
        break;
    case Outcome::Forwarded:
        rows_.setField(QStringLiteral("ERRINVIO"), common::send_code::Sent);
        rows_.setField(QStringLiteral("TIPO"), common::tipoOf(common::Folder::Sent));
        rows_.setField(QStringLiteral("STATO"), QStringLiteral("Inviato"));
        rows_.setField(QStringLiteral("NOTIFICA"), 0);
        if (!orderId.trimmed().isEmpty())
            rows_.setField(QStringLiteral("IDINVIO"), orderId);
        break;
    case Outcome::Unknown:
    case Outcome::Blocked:
        break;
    }
    rows_.update();
}

void SendMarks::writeBehind(std::function<void()> steps) {
    // The write before must be done first: this one goes to the same log.
    if (!onDisk())
        return;
    sync_.start([this, steps = std::move(steps)] {
        try {
            rows_.beginTrans();
            steps();
            rows_.commitTrans();
        } catch (const std::exception& e) {
            rows_.rollback();
            error_ = QString::fromUtf8(e.what());
            return false;
        }
        if (deferred_ && !jet::LogSync::sync(*rows_.connection())) {
            error_ = QStringLiteral("the log could not be put on the disk");
            return false;
        }
        return true;
    });
}

bool SendMarks::onDisk() {
    return sync_.wait();
}

} // namespace desktop
