// The main window's side of the gateway: the send button and its loop, the
// delivery-state refresh.
#include "desktop/desktop_send.h"

#include "desktop/common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_log.h"
#include "desktop/invia_quor.h"
#include "platform/forms/boxes.h"
#include "platform/jet/log_sync.h"
#include "platform/vbrt/errors.h"

#include <functional>

namespace desktop {

namespace {

using vbrt::ignoringErrors;

const QString kOutbox = QStringLiteral("SELECT * FROM MESSAGGI WHERE TIPO=1 ");
const QString kToRefresh = QStringLiteral("SELECT * FROM MESSAGGI WHERE TIPO=2 AND NOTIFICA<>1");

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

QString creditRefusalText() {
    return QString::fromUtf8(
        "La quantità SMS in uscita è superiore al credito disponibile.\rInvio bloccato.");
}

// For the length of a loop: the loop is marked as running and both buttons
// are disabled; afterwards they are as they were, and a close that came in
// meanwhile unloads the windows.
struct Desktop::LoopScope {
    explicit LoopScope(Desktop& d) : d_(d), send_(d.sendEnabled_), refresh_(d.refreshEnabled_) {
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
        if (d_.unloadPending_) {
            d_.unloadPending_ = false;
            d_.unloadWindows();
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
    const Module1& m = module1();
    int answer = forms::vbYes;
    if (m.FLAG_NOTIFICA.isValid() && m.FLAG_NOTIFICA.toInt() == 1)
        answer = forms::MsgBox(notifyQuestionText(), forms::vbYesNo | forms::vbQuestion, programTitle());
    if (answer != forms::vbYes)
        return;
    // The credit as read at start or after the last forwarded message.
    if (INUSCITA <= m.CREDITO) {
        invia();
        calcola(0);
    } else {
        forms::MsgBox(creditRefusalText(), forms::vbCritical | forms::vbYesNo, programTitle());
    }
}

void Desktop::invia() {
    if (loopRunning_)
        return;
    LoopScope scope(*this);
    jet::LogSync logSync;
    bool deferred = false;
    bool asked = false;
    walkRows(2, kOutbox, [&] {
        // A sent row must be on the disk before the next message leaves
        // (else a crash of the system could have it sent again), but the
        // wait for the disk need not hold up the credit query meanwhile.
        if (!asked) {
            asked = true;
            deferred = LOOP_.recordset().deferLogFlush();
        }
        return sendRow(deferred ? &logSync : nullptr);
    });
}

// Shows the folder of tree node `folder` in MSG and walks `rows` through the loop's own record set,
// so that what the user clicks meanwhile cannot move the loop; the progress
// bar follows each row, and a step returning false ends the walk.
void Desktop::walkRows(int folder, const QString& rows, const std::function<bool()>& step) {
    const Module1& m = module1();
    // The send loop lists the outbox in the order it sends it.
    ignoringErrors([&] { showFolder(folder, folder == 2 ? kOutbox : QString()); });
    int count = 0;
    jet::Recordset& rs = LOOP_.recordset();
    ignoringErrors([&] {
        LOOP_.setConnect(m.CONNECT_DB.toString());
        LOOP_.setDatabaseName(m.PATH_DBSMS);
        LOOP_.setRecordSource(rows);
        LOOP_.refresh();
        count = rs.recordCount();
    });
    setProgress(true, count, 0);
    int done = 0;
    while (!rs.eof() && !unloadPending_) {
        if (!step())
            break;
        if (!ignoringErrors([&] { rs.moveNext(); }))
            break;
        setProgress(true, count, ++done);
    }
    ignoringErrors([&] { MSG.refresh(); });
}

bool Desktop::sendRow(jet::LogSync* logSync) {
    Module1& m = module1();
    jet::Recordset& rs = LOOP_.recordset();
    m.ID_ORDINE.clear();
    m.COD_INVIO = 0;
    // A row moved out of the outbox or removed since the loop took its rows
    // is no longer the loop's to send.
    bool inOutbox = false;
    ignoringErrors([&] { inOutbox = rs.field(QStringLiteral("TIPO")).toInt() == 1; });
    if (!inOutbox)
        return true;
    // A row whose last send may have reached the gateway is never sent again
    // by the loop: that could deliver it twice.
    bool unknownOutcome = false;
    ignoringErrors(
        [&] { unknownOutcome = rs.field(QStringLiteral("ERRINVIO")).toInt() == kErrInvioEsitoSconosciuto; });
    if (unknownOutcome)
        return true;
    try {
        INVIA_QUOR().invia(rs);
    } catch (const std::exception&) {
        // The gateway did not take it: the row stays as it was.
        return true;
    }
    const bool forwarded = m.COD_INVIO == 0;
    const bool written = ignoringErrors([&] {
        rs.edit();
        if (!forwarded) {
            rs.setField(QStringLiteral("ERRINVIO"), int(m.COD_INVIO));
        } else {
            rs.setField(QStringLiteral("ERRINVIO"), 0);
            rs.setField(QStringLiteral("TIPO"), 2);
            rs.setField(QStringLiteral("STATO"), QStringLiteral("Inviato"));
            rs.setField(QStringLiteral("NOTIFICA"), 0);
            if (!m.ID_ORDINE.trimmed().isEmpty())
                rs.setField(QStringLiteral("IDINVIO"), m.ID_ORDINE);
        }
        rs.update();
    });
    if (!written)
        ignoringErrors([&] { rs.cancelUpdate(); });
    if (!forwarded)
        return true;
    if (written && logSync)
        logSync->start(*rs.connection());
    INVIA_QUOR().aggiornaCredito();
    if (written && (!logSync || logSync->wait()))
        return true;
    // The gateway has this message but the outbox may still hold it:
    // sending on would pile up more such rows, each of which a later send
    // repeats.
    qCWarning(lcDesktop).noquote() << "a sent message could not be"
                                   << (written ? "put on the disk" : "moved to the sent folder") << "(order"
                                   << m.ID_ORDINE + QStringLiteral("); the send stops");
    return false;
}

void Desktop::MyButton4_Click() {
    if (loopRunning_)
        return;
    LoopScope scope(*this);
    walkRows(3, kToRefresh, [this] {
        refreshRow();
        return true;
    });
    setProgress(false, progressMaximum_, progressValue_);
    calcola(3);
}

void Desktop::refreshRow() {
    Module1& m = module1();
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
        ignoringErrors([&] { rs.cancelUpdate(); });
}

} // namespace desktop
