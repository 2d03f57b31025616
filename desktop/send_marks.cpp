#include "desktop/send_marks.h"

#include "desktop/invia_quor.h"
#include "platform/jet/recordset.h"

namespace desktop {

SendMarks::SendMarks(jet::Recordset& rows) : rows_(rows) {
    // With a log, a commit that does not wait for the disk can be lost to a
    // crash of the system but never corrupts the file; onDisk waits for it.
    deferred_ = rows_.deferLogFlush();
}

bool SendMarks::sendable() const {
    try {
        return rows_.field(QStringLiteral("TIPO")).toInt() == 1 &&
               rows_.field(QStringLiteral("ERRINVIO")).toInt() != kErrInvioEsitoSconosciuto;
    } catch (const std::exception&) {
        return false;
    }
}

void SendMarks::mark() {
    const QVariant before = rows_.field(QStringLiteral("ERRINVIO"));
    rows_.edit();
    rows_.setField(QStringLiteral("ERRINVIO"), kErrInvioEsitoSconosciuto);
    rows_.update();
    markedFrom_ = before;
}

bool SendMarks::markAlone() {
    return write([this] { mark(); }) && onDisk();
}

void SendMarks::settle(Outcome outcome, int code, const QString& orderId) {
    if (outcome == Outcome::Unknown || outcome == Outcome::Held)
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
        rows_.setField(QStringLiteral("ERRINVIO"), 0);
        rows_.setField(QStringLiteral("TIPO"), 2);
        rows_.setField(QStringLiteral("STATO"), QStringLiteral("Inviato"));
        rows_.setField(QStringLiteral("NOTIFICA"), 0);
        if (!orderId.trimmed().isEmpty())
            rows_.setField(QStringLiteral("IDINVIO"), orderId);
        break;
    case Outcome::Unknown:
    case Outcome::Held:
        break;
    }
    rows_.update();
}

bool SendMarks::write(const std::function<void()>& steps) {
    // The commit before must be on the disk first: the helper works on the
    // log file, and this commit writes to it.
    if (!onDisk())
        return false;
    try {
        rows_.beginTrans();
        steps();
        rows_.commitTrans();
    } catch (const std::exception& e) {
        rows_.rollback();
        error_ = QString::fromUtf8(e.what());
        return false;
    }
    if (deferred_)
        sync_.start(*rows_.connection());
    return true;
}

bool SendMarks::onDisk() {
    if (sync_.wait())
        return true;
    error_ = QStringLiteral("the log could not be put on the disk");
    return false;
}

} // namespace desktop
