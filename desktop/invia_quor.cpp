/*
 * Turns an outbox row into a gateway message and maps what the control answers to the result codes
 * in Module1. The constructor creates the control and copies the account into it. From then on the
 * methods reach it through control(), which raises when there is none, or test SMS themselves, as
 * CHECK_CREDITO does. A send queues one message, checks it, asks ready, sends, then reads the
 * status and order identifier. controllo later looks up the delivery report by that identifier, so
 * ID_ORDINE and NUM_CELL must be set before it runs.
 */
#include "desktop/invia_quor.h"

#include "desktop/common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_log.h"
#include "gateway_control/dispatch_ids.h"
#include "gateway_control/type_library.h"
#include "platform/automation/automation_error.h"

namespace desktop {

using automation::Args;
using automation::AutomationError;
using automation::DispatchObject;
using automation::InvokeKind;
using automation::Variant;
using automation::zeroDate;

namespace {

// The control's interfaces, called by their dispatch numbers.
namespace ctl = orvanta::dispid::OrvantaActiveX;
namespace sendQueue = orvanta::dispid::QuorSendMessages;
namespace sendMessage = orvanta::dispid::QuorSendMessage;
namespace orderIdList = orvanta::dispid::QuorSendOrderID;
namespace notifyList = orvanta::dispid::QuorNotifiedMessages;
namespace notifiedOrder = orvanta::dispid::QuorNotifiedOrderID;
namespace notifiedMessage = orvanta::dispid::QuorNotifiedMessage;

// args carries the index of an indexed property, such as the 1 in Item(1); plain properties pass
// none.
Variant get(DispatchObject& o, int id, const Args& args = {}) {
    return o.invoke(id, InvokeKind::PropertyGet, args);
}
void put(DispatchObject& o, int id, const Variant& v) {
    o.invoke(id, InvokeKind::PropertyPut, {v});
}
Variant call(DispatchObject& o, int id, const Args& args = {}) {
    return o.invoke(id, InvokeKind::Method, args);
}
// Stops with error 91 before a null object can be dereferenced, so callers may use the result
// without testing it.
std::shared_ptr<DispatchObject> object(const Variant& v) {
    auto o = v.toObject();
    if (!o)
        throw AutomationError::runtime(91); // Object variable not set
    return o;
}

// A row field read as text; Null cannot be (run-time error 94).
QString rowText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        throw AutomationError(94, QStringLiteral("Pelmar"), QStringLiteral("Invalid use of Null"));
    return v.toString();
}

// Both places that write the credit to panel 3 format it here, through Variant's own
// number-to-text conversion, so the panel reads the same whichever ran last.
QString creditText(double credit) {
    return Variant::fromDouble(credit).toString();
}

} // namespace

// Trimming serves only the blank test; the signature is appended as given. A signature of 10
// characters makes a block of 12, so a text of 148 characters is signed (160 in all) while one of
// 149 goes out unsigned. The signature is never cut.
QString signedText(const QString& text, const QString& firma) {
    if (firma.trimmed().isEmpty())
        return text;
    const QString block = QStringLiteral("\n ") + firma;
    return text.size() + block.size() <= 160 ? text + block : text;
}

// Only 0 means the gateway took the message. Codes 1, 2, 3, 12 and 13 are missing here because
// invia sets them itself for failures found before a final status is read, so a new case must not
// reuse them.
qint16 sendResultCode(int status) {
    using namespace orvanta;
    switch (status) {
    case ORVANTA_MESSAGESEND_FORWARD:
        return 0;
    case ORVANTA_MESSAGESEND_ERRPHONEGSM:
        return 4;
    case ORVANTA_MESSAGESEND_ERRDATETIME:
        return 5;
    case ORVANTA_MESSAGESEND_ERRDOUBLE:
        return 6;
    case ORVANTA_MESSAGESEND_ERRGATEWAY:
        return 7;
    case ORVANTA_MESSAGESEND_ERRSENDER:
        return 8;
    case ORVANTA_MESSAGESEND_INCOMPLETE:
        return 9;
    case ORVANTA_MESSAGESEND_CANCELLED:
        return 10;
    case ORVANTA_MESSAGESEND_TOSEND:
    case ORVANTA_MESSAGESEND_INSEND:
        return 11;
    default:
        // A state the control does not define: not sent, and not to be
        // taken for a success.
        return 9;
    }
}

InviaQuor::InviaQuor(Desktop& desktop, const QString& applicationCode, const ControlFactory& factory)
    : desktop_(desktop) {
    try {
        // An empty factory and a factory that returns null both end in the throw below, so
        // loadError_ is filled for each way of having no control.
        if (factory)
            SMS = factory();
        if (!SMS)
            throw AutomationError::runtime(429);
    } catch (const AutomationError& e) {
        loadError_ = e.description();
        qCWarning(lcDesktop).noquote() << "the gateway control cannot be created:" << loadError_;
        return;
    }
    // The account is copied from Module1 once, here, so ACC_LOGIN and ACC_PASSWORD must be filled
    // before this object is built.
    const Module1& m = module1();
    const std::pair<int, Variant> settings[] = {
        {ctl::UserName, Variant::string(m.ACC_LOGIN)},    {ctl::Password, Variant::string(m.ACC_PASSWORD)},
        {ctl::ZMRcode, Variant::string(applicationCode)}, {ctl::AutomaticProxy, Variant::boolean(true)},
        {ctl::EncryptSSL, Variant::boolean(true)},
    };
    // Each setting on its own: one the control refuses must not keep the
    // others from it.
    for (const auto& [id, value] : settings) {
        try {
            put(*SMS, id, value);
        } catch (const AutomationError& e) {
            qCWarning(lcDesktop).noquote() << "the gateway control refused a setting:" << e.description();
        }
    }
}

InviaQuor::~InviaQuor() = default;

// Callers get a reference that is never null: a missing control becomes error 429 with the reason
// kept from the constructor.
DispatchObject& InviaQuor::control() {
    if (!SMS)
        throw AutomationError(429, QStringLiteral("Pelmar"),
                              QStringLiteral("The gateway control is not available: ") + loadError_);
    return *SMS;
}

void InviaQuor::CHECK_CREDITO() {
    Module1& m = module1();
    if (!SMS) {
        desktop_.setPanel(3, QStringLiteral("NON CONNESSO"));
        return;
    }
    try {
        const QString text = call(*SMS, ctl::GetCredit).toString();
        m.CREDITO = Variant::string(text).toDouble();
        desktop_.setPanel(3, QStringLiteral("Credito: ") + creditText(m.CREDITO));
        // Read after the credit is stored and shown, so a failure here keeps the new CREDITO and
        // leaves FLAG_NOTIFICA and panel 4 unchanged.
        m.FLAG_NOTIFICA = qint16(get(*SMS, ctl::NotifyUser).toInteger());
        desktop_.setPanel(4, m.FLAG_NOTIFICA.toInt() != 0 ? QStringLiteral("Notifica: Attivata")
                                                          : QStringLiteral("Notifica: Disattivata"));
    } catch (const AutomationError& e) {
        // Only the network error is shown to the user; other automation errors are dropped
        // silently.
        if (e.number() == orvanta::ORVANTA_ERROR_NETWORK)
            desktop_.setPanel(3, QStringLiteral("NON CONNESSO"));
    } catch (const std::exception&) {
        // Any other failure leaves the panels as they were.
    }
}

void InviaQuor::invia() {
    // Without a ready function the row overload cannot return false, so its result is ignored and
    // COD_INVIO alone tells the outcome.
    invia(desktop_.MSG.recordset());
    if (module1().COD_INVIO == 0)
        aggiornaCredito();
}

void InviaQuor::aggiornaCredito() {
    Module1& m = module1();
    try {
        m.CREDITO = call(control(), ctl::GetCredit).toDouble();
        desktop_.setPanel(3, QStringLiteral("Credito: ") + creditText(m.CREDITO));
    } catch (const std::exception& e) {
        qCWarning(lcDesktop) << "after a forwarded message:" << e.what();
    }
}

bool InviaQuor::invia(const jet::Recordset& row, const std::function<bool()>& ready) {
    Module1& m = module1();
    // The control and all the row's fields are fetched before the queue is touched, so a missing
    // control, a Null field or a bad date raises with nothing queued.
    DispatchObject& sms = control();
    // Trimmed first, then cut to 11 characters, so leading blanks do not use up the sender's
    // length.
    const QString sender = rowText(row.field(QStringLiteral("MITTENTE"))).trimmed().left(11);
    const QString number = rowText(row.field(QStringLiteral("CELLULARE")));
    QString text = rowText(row.field(QStringLiteral("TESTO")));
    // The zero date stays for an immediate message; only TIPOINVIO 1 replaces it with DATAINVIO. A
    // Null TIPOINVIO counts as immediate.
    QDateTime when = zeroDate();
    const QVariant tipoInvio = row.field(QStringLiteral("TIPOINVIO"));
    if (!jet::isNull(tipoInvio) && tipoInvio.toInt() == 1) {
        const QVariant d = row.field(QStringLiteral("DATAINVIO"));
        if (d.typeId() == QMetaType::QDateTime && d.toDateTime().isValid())
            when = d.toDateTime();
        else
            when = Variant::string(rowText(d)).toDate(); // raises 13 when it is no date
    }
    text = signedText(text, m.FIRMA_SMS);

    ListaMessaggi = object(get(sms, ctl::MessagesToSend));
    DispatchObject& queue = *ListaMessaggi;
    // With AutoSend off, the message waits in the queue for the explicit SendMessage below, which
    // leaves room for the checks and for ready.
    put(queue, sendQueue::AutoSend, Variant::boolean(false));
    put(queue, sendQueue::MaxListToSend, Variant::integer(10));
    const bool ok =
        call(queue, sendQueue::AddMessage,
             {Variant::string(number), Variant::string(text), Variant::string(sender), Variant::date(when)})
            .toBool();
    std::shared_ptr<DispatchObject> msg;
    // Drops the message before clearing its list, then releases the list. queue refers to the
    // object ListaMessaggi holds, so neither queue nor msg may be used after this runs.
    auto cleanUp = [&] {
        msg.reset();
        if (ListaMessaggi) {
            call(*ListaMessaggi, sendQueue::Clear);
            ListaMessaggi.reset();
        }
    };
    if (!ok) {
        m.COD_INVIO = 12;
        cleanUp();
        return true;
    }
    // Items count from 1, and this one is taken to be the message just added. Its status must
    // still be "to send", otherwise the code is 1.
    msg = object(get(queue, sendQueue::Item, {Variant::integer(1)}));
    if (get(*msg, sendMessage::Status).toLong() != orvanta::ORVANTA_MESSAGESEND_TOSEND) {
        m.COD_INVIO = 1;
        cleanUp();
        return true;
    }
    if (get(queue, sendQueue::CountMessageToSend).toLong() < 1) {
        m.COD_INVIO = 2;
        cleanUp();
        return true;
    }
    // A refusal empties the queue and leaves COD_INVIO untouched; the false result is the only
    // sign that no send was tried.
    if (ready && !ready()) {
        cleanUp();
        return false;
    }
    bool sent = false;
    try {
        sent = call(queue, sendQueue::SendMessage).toBool();
    } catch (const std::exception&) {
        // Still in sending after the failure: the gateway may have it.
        bool unknown = false;
        // If the status cannot be read either, unknown stays false and the throw below passes on
        // the original SendMessage error, not this second one.
        try {
            unknown = get(*msg, sendMessage::Status).toLong() == orvanta::ORVANTA_MESSAGESEND_INSEND;
        } catch (const std::exception&) {
        }
        if (!unknown)
            throw;
        m.COD_INVIO = kErrInvioEsitoSconosciuto;
        cleanUp();
        return true;
    }
    if (!sent) {
        m.COD_INVIO = 3;
        cleanUp();
        return true;
    }
    const int status = get(*msg, sendMessage::Status).toLong();
    // The code is stored before the identifiers are read, so a failure in those later steps cannot
    // hide the send's result.
    m.COD_INVIO = sendResultCode(status);
    const bool forwarded = status == orvanta::ORVANTA_MESSAGESEND_FORWARD;
    // Once the gateway has the message, nothing may make it look unsent: a
    // failure of reading the order identifiers would leave the row in the
    // outbox and the next send would send it again. Those steps are then
    // skipped on failure.
    auto afterForward = [&](const std::function<void()>& step) {
        if (!forwarded) {
            step();
            return;
        }
        try {
            step();
        } catch (const std::exception& e) {
            qCWarning(lcDesktop) << "after a forwarded message:" << e.what();
        }
    };
    afterForward([&] {
        // With nothing counted as forwarded, or no list of identifiers, ID_ORDINE keeps its
        // earlier value.
        if (get(queue, sendQueue::CountMessageForward).toLong() < 1)
            return;
        const Variant ids = get(*msg, sendMessage::OrderID);
        if (ids.kind() != Variant::Kind::Object || !ids.toObject())
            return;
        DispatchObject& list = *ids.toObject();
        const int count = get(list, orderIdList::Count).toLong();
        // Each pass overwrites ID_ORDINE, so with three identifiers the third remains.
        for (int i = 1; i <= count; ++i)
            m.ID_ORDINE = get(list, orderIdList::Item, {Variant::fromLong(i)}).toString();
    });
    // A failing Clear is only logged once the message was forwarded; for other statuses it reaches
    // the caller.
    afterForward(cleanUp);
    return true;
}

void InviaQuor::controllo() {
    Module1& m = module1();
    // Reset before anything can raise, so a failed query never shows the previous query's report.
    reported_ = false;
    DispatchObject& sms = control();
    const auto list = object(get(sms, ctl::MessagesToNotify));
    call(*list, notifyList::AddMessage, {Variant::string(m.ID_ORDINE)});
    call(*list, notifyList::GetStatusNotify);
    // Must run before Clear, because it reads the report from the same list. It swallows its own
    // errors, so Clear is still reached when no report exists.
    stato_notifica(m.ID_ORDINE);
    call(*list, notifyList::Clear);
}

void InviaQuor::stato_notifica(const QString& orderId) {
    Module1& m = module1();
    try {
        const auto list = object(get(control(), ctl::MessagesToNotify));
        // The lookup goes from order to phone number to status; a missing step raises and ends in
        // the catch below.
        const auto o = object(get(*list, notifyList::ItemOrderID, {Variant::string(orderId)}));
        const auto r = object(get(*o, notifiedOrder::ItemPhone, {Variant::string(m.NUM_CELL.toString())}));
        m.COD_NOTIFICA = get(*r, notifiedMessage::Status).toInteger();
        // Set only after COD_NOTIFICA has been assigned, so true means the code comes from this
        // query.
        reported_ = true;
    } catch (const std::exception&) {
        // A missing order or report leaves the code as the caller set it.
    }
}

} // namespace desktop
