// The main window's side of the gateway: the send button and its loop, the
// delivery-state refresh.
#include "desktop/desktop_send.h"

#include "common/message_codes.h"
#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_log.h"
#include "desktop/invia_quor.h"
#include "desktop/send_marks.h"
#include "platform/forms/boxes.h"
#include "platform/vbrt/errors.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace desktop {

namespace {

using vbrt::ignoringErrors;

const QString kOutbox =
    QStringLiteral("SELECT * FROM MESSAGGI WHERE %1 ").arg(common::whereTipo(common::Folder::Outbox));
const QString kToRefresh = QStringLiteral("SELECT * FROM MESSAGGI WHERE %1 AND NOTIFICA<>1")
                               .arg(common::whereTipo(common::Folder::Sent));
const QString kHeld = QStringLiteral("SELECT * FROM MESSAGGI WHERE %1 AND ERRINVIO=%2")
                          .arg(common::whereTipo(common::Folder::Outbox))
                          .arg(int(common::send_code::OutcomeUnknown));

} // namespace

std::optional<QString> deliveryStateText(int code) {
    static const char* const texts[] = {"Destinatario non raggiungibile",
                                        "Respinto dall'operatore",
                                        "Respinto",
                                        "Inviato",
                                        "In lavorazione",
                                        "In Giacenza all'operatore",
                                        "Consegnato"};
    if (code < -3 || code > 3)
        return std::nullopt;
    return QString::fromUtf8(texts[code + 3]);
}

QString notifyQuestionText() {
    return QString::fromUtf8("Se si procede all'invio sarà possibile controllare lo stato di notifica\r"
                             "dei SMS perchè è abilitato al servizio.\r\rContinuare ?");
}

QString sentNotRecordedText(const QString& file) {
    return QString::fromUtf8("Impossibile scrivere nel database %1.\r"
                             "L'ultimo messaggio potrebbe essere stato inviato, ma non è stato spostato "
                             "nella cartella Inviata: resta in uscita con errore 13.\r\rInvio interrotto.")
        .arg(file);
}

QString notSentText(const QString& file) {
    return QString::fromUtf8("Impossibile scrivere nel database %1.\r"
                             "Il messaggio non è stato inviato.\r\rInvio interrotto.")
        .arg(file);
}

QString heldQuestionText(qint64 count) {
    if (count == 1)
        return QString::fromUtf8(
            "1 SMS in uscita potrebbe essere già stato inviato: del suo ultimo invio non è "
            "arrivata risposta.\rInviandolo di nuovo, il destinatario potrebbe riceverlo "
            "due volte.\r\rInviarlo di nuovo ?");
    return QString::fromUtf8(
               "%1 SMS in uscita potrebbero essere già stati inviati: del loro ultimo invio non è "
               "arrivata risposta.\rInviandoli di nuovo, i destinatari potrebbero riceverli due "
               "volte.\r\rInviarli di nuovo ?")
        .arg(count);
}

QString creditRefusalText() {
    return QString::fromUtf8(
        "La quantità SMS in uscita è superiore al credito disponibile.\rInvio bloccato.");
}

// For the length of a loop: the loop is marked as running and both buttons
// are disabled; afterwards they are as they were, and a close that came in
// meanwhile unloads the windows, or else the folder the user last clicked
// meanwhile is shown.
struct Desktop::LoopScope {
    explicit LoopScope(Desktop& d) : d_(d), send_(d.sendEnabled_), refresh_(d.refreshEnabled_) {
        d_.pendingNode_ = 0;
        d_.loopRunning_ = true;
        d_.sendEnabled_ = false;
        d_.refreshEnabled_ = false;
        emit d_.changed();
    }
    ~LoopScope() {
        d_.loopRunning_ = false;
        d_.sendEnabled_ = send_;
        d_.refreshEnabled_ = refresh_;
        d_.setProgress(false, d_.progressMaximum_, d_.progressValue_);
        const int clicked = std::exchange(d_.pendingNode_, 0);
        if (d_.unloadPending_) {
            d_.unloadPending_ = false;
            d_.unloadWindows();
        } else if (clicked != 0) {
            ignoringErrors([&] { d_.nodeClick(clicked); });
        }
        emit d_.changed();
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

    Desktop& d_;
    bool send_;
    bool refresh_;
};

void Desktop::setProgress(bool visible, int maximum, int value) {
    progressVisible_ = visible;
    progressMaximum_ = maximum;
    progressValue_ = value;
    emit progressChanged();
}

void Desktop::MyButton2_Click() {
    if (loopRunning_)
        return;
    const common::Module1& m = common::module1();
    int answer = forms::vbYes;
    if (m.FLAG_NOTIFICA.isValid() && m.FLAG_NOTIFICA.toInt() == 1)
        answer =
            forms::MsgBox(notifyQuestionText(), forms::vbYesNo | forms::vbQuestion, common::programTitle());
    if (answer != forms::vbYes)
        return;
    // Rows held at the unknown-outcome code go only when the user says so;
    // the credit must cover what goes.
    const qint64 held = heldCount();
    bool withHeld = false;
    if (held > 0)
        withHeld = forms::MsgBox(heldQuestionText(held),
                                 forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                                 common::programTitle()) == forms::vbYes;
    const double toSend = withHeld ? INUSCITA : std::max(0.0, INUSCITA - double(held));
    // The credit as read at start or after the last forwarded message.
    if (toSend <= m.CREDITO) {
        invia(withHeld);
        calcola(0);
    } else {
        forms::MsgBox(creditRefusalText(), forms::vbCritical | forms::vbYesNo, common::programTitle());
    }
}

qint64 Desktop::heldCount() {
    qint64 n = 0;
    ignoringErrors([&] {
        TEMP.setRecordSource(kHeld);
        TEMP.refresh();
        n = TEMP.recordset().recordCount();
    });
    return n;
}

void Desktop::invia(bool withHeld) {
    if (loopRunning_)
        return;
    LoopScope scope(*this);
    const int count = openLoop(common::nodeOf(common::Folder::Outbox), kOutbox);
    jet::Recordset& rs = LOOP_.recordset();
    SendMarks marks(rs, withHeld);
    // From the current row to the next one the loop may send, or to the end.
    auto seek = [&rs, &marks] {
        while (!rs.eof()) {
            if (marks.sendable())
                return true;
            if (!ignoringErrors([&] { rs.moveNext(); }))
                return false;
        }
        return false;
    };
    auto showProgress = [&] {
        setProgress(true, count, rs.eof() ? count : std::min(count, rs.absolutePosition()));
    };
    bool more = !unloadPending_ && seek();
    showProgress();
    if (more && !marks.markAlone()) {
        stopSend(marks, false);
        more = false;
    }
    while (more) {
        // The mark of this row, and the outcome of the one before, are on
        // the disk before its request leaves.
        const SentRow sent = sendRow(marks);
        const SendMarks::Outcome outcome = sent.outcome;
        const int code = sent.code;
        const QString orderId = sent.orderId;
        if (outcome == SendMarks::Outcome::Blocked) {
            stopSend(marks, true);
            break;
        }
        const bool closing = unloadPending_;
        bool next = false;
        // The rows are the helper's until onDisk: the credit query meanwhile
        // lets the user's clicks through, but none of them reaches LOOP_.
        marks.writeBehind([&, outcome, code, orderId, closing] {
            marks.settle(outcome, code, orderId);
            next = !closing && ignoringErrors([&] { rs.moveNext(); }) && seek();
            if (next)
                marks.mark();
        });
        if (outcome == SendMarks::Outcome::Forwarded)
            INVIA_QUOR().aggiornaCredito();
        emit loopWaits();
        if (!marks.onDisk()) {
            stopSend(marks,
                     outcome == SendMarks::Outcome::Forwarded || outcome == SendMarks::Outcome::Unknown);
            break;
        }
        showProgress();
        more = next;
    }
    ignoringErrors([&] { MSG.refresh(); });
}

void Desktop::stopSend(const SendMarks& marks, bool maybeSent) {
    const QString file = QDir::toNativeSeparators(common::module1().PATH_DBSMS);
    qCWarning(lcDesktop).noquote() << "the send stops:" << file + QStringLiteral(":") << marks.error();
    forms::MsgBox(maybeSent ? sentNotRecordedText(file) : notSentText(file),
                  forms::vbCritical | forms::vbOKOnly, common::programTitle());
}

// Shows the folder of tree node `folder` in MSG and opens `rows` in the loop's own record set, so
// that what the user clicks meanwhile cannot move the loop; the progress bar
// starts at 0 of the rows' count.
int Desktop::openLoop(int folder, const QString& rows) {
    const common::Module1& m = common::module1();
    // The send loop lists the outbox in the order it sends it.
    ignoringErrors(
        [&] { showFolder(folder, folder == common::nodeOf(common::Folder::Outbox) ? kOutbox : QString()); });
    int count = 0;
    ignoringErrors([&] {
        LOOP_.setConnect(m.CONNECT_DB.toString());
        LOOP_.setDatabaseName(m.PATH_DBSMS);
        LOOP_.setRecordSource(rows);
        LOOP_.refresh();
        count = LOOP_.recordset().recordCount();
    });
    setProgress(true, count, 0);
    return count;
}

Desktop::SentRow Desktop::sendRow(SendMarks& marks) {
    common::Module1& m = common::module1();
    m.ID_ORDINE.clear();
    m.COD_INVIO = common::send_code::Sent;
    std::optional<InviaQuor::Esito> esito;
    try {
        esito = INVIA_QUOR().invia(LOOP_.recordset(), [&marks] { return marks.onDisk(); });
    } catch (const std::exception&) {
        return {SendMarks::Outcome::NotTaken, 0, {}};
    }
    if (!esito)
        return {SendMarks::Outcome::Blocked, 0, {}};
    const SendMarks::Outcome outcome =
        esito->code == common::send_code::OutcomeUnknown ? SendMarks::Outcome::Unknown
        : esito->code == common::send_code::Sent         ? SendMarks::Outcome::Forwarded
                                                         : SendMarks::Outcome::Refused;
    return {outcome, esito->code, esito->orderId};
}

void Desktop::MyButton4_Click() {
    if (loopRunning_)
        return;
    LoopScope scope(*this);
    const int count = openLoop(common::nodeOf(common::Folder::Sent), kToRefresh);
    jet::Recordset& rs = LOOP_.recordset();
    int done = 0;
    while (!rs.eof() && !unloadPending_) {
        refreshRow();
        if (!ignoringErrors([&] { rs.moveNext(); }))
            break;
        setProgress(true, count, ++done);
    }
    ignoringErrors([&] { MSG.refresh(); });
    setProgress(false, progressMaximum_, progressValue_);
    calcola(nodeOf(common::Folder::Sent));
}

void Desktop::refreshRow() {
    common::Module1& m = common::module1();
    jet::Recordset& rs = LOOP_.recordset();
    m.COD_NOTIFICA = 0;
    QVariant order;
    if (!ignoringErrors([&] {
            order = rs.field(QStringLiteral("IDINVIO"));
            m.NUM_CELL = rs.field(QStringLiteral("CELLULARE"));
        }))
        return;
    if (jet::isNull(order) || order.toString().trimmed().isEmpty())
        return;
    m.ID_ORDINE = order.toString();
    InviaQuor* gateway = nullptr;
    if (!ignoringErrors([&] {
            gateway = &INVIA_QUOR();
            gateway->controllo();
        }))
        return;
    // No report for this number under its order: the gateway said nothing,
    // so the state already recorded stays.
    if (!gateway->reported())
        return;
    const int code = m.COD_NOTIFICA;
    if (!ignoringErrors([&] {
            rs.edit();
            rs.setField(QStringLiteral("NOTIFICA"), code);
            if (const auto text = deliveryStateText(code))
                rs.setField(QStringLiteral("STATO"), *text);
            rs.update();
        }))
        rs.cancelEdit();
}

} // namespace desktop
