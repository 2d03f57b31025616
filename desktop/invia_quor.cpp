#include "desktop/invia_quor.h"

#include "common/module1.h"
#include "desktop/desktop.h"
#include "desktop/desktop_log.h"
#include "gateway_control/dispatch_ids.h"
#include "gateway_control/type_library.h"
#include "platform/automation/automation_error.h"
#include "platform/vbrt/errors.h"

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

qint16 sendResultCode(int status) {
    using namespace orvanta;
    switch (status) {
    case ORVANTA_MESSAGESEND_FORWARD:
        return common::send_code::Sent;
    case ORVANTA_MESSAGESEND_ERRPHONEGSM:
        return common::send_code::ErrPhoneGsm;
    case ORVANTA_MESSAGESEND_ERRDATETIME:
        return common::send_code::ErrDateTime;
    case ORVANTA_MESSAGESEND_ERRDOUBLE:
        return common::send_code::ErrDouble;
    case ORVANTA_MESSAGESEND_ERRGATEWAY:
        return common::send_code::ErrGateway;
    case ORVANTA_MESSAGESEND_ERRSENDER:
        return common::send_code::ErrSender;
    case ORVANTA_MESSAGESEND_INCOMPLETE:
        return common::send_code::Incomplete;
    case ORVANTA_MESSAGESEND_CANCELLED:
        return common::send_code::Cancelled;
    case ORVANTA_MESSAGESEND_TOSEND:
    case ORVANTA_MESSAGESEND_INSEND:
        return common::send_code::StillQueued;
    default:
        // A state the control does not define: not sent, and not to be
        // taken for a success.
        return common::send_code::Incomplete;
    }
}

InviaQuor::InviaQuor(Desktop& desktop, const QString& applicationCode, const ControlFactory& factory)
    : desktop_(desktop) {
    try {
        if (factory)
            SMS = factory();
        if (!SMS)
            throw AutomationError::runtime(429);
    } catch (const AutomationError& e) {
        loadError_ = e.description();
        qCWarning(lcDesktop).noquote() << "the gateway control cannot be created:" << loadError_;
        return;
    }
    const common::Module1& m = common::module1();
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
    common::Module1& m = common::module1();
    if (!SMS) {
        desktop_.setPanel(3, QStringLiteral("NON CONNESSO"));
        return;
    }
    try {
        const QString text = call(*SMS, ctl::GetCredit).toString();
        m.CREDITO = Variant::string(text).toDouble();
        desktop_.setPanel(3, QStringLiteral("Credito: ") + creditText(m.CREDITO));
        m.FLAG_NOTIFICA = qint16(get(*SMS, ctl::NotifyUser).toInteger());
        desktop_.setPanel(4, m.FLAG_NOTIFICA.toInt() != 0 ? QStringLiteral("Notifica: Attivata")
                                                          : QStringLiteral("Notifica: Disattivata"));
    } catch (const AutomationError& e) {
        if (e.number() == orvanta::ORVANTA_ERROR_NETWORK)
            desktop_.setPanel(3, QStringLiteral("NON CONNESSO"));
    } catch (const std::exception&) {
        // Any other failure, the control's or the program's own, leaves the
        // panels as they were: the credit check reports nothing.
    }
}

void InviaQuor::invia() {
    const auto esito = invia(desktop_.MSG.recordset());
    if (esito && esito->code == common::send_code::Sent)
        aggiornaCredito();
}

void InviaQuor::aggiornaCredito() {
    common::Module1& m = common::module1();
    try {
        m.CREDITO = call(control(), ctl::GetCredit).toDouble();
        desktop_.setPanel(3, QStringLiteral("Credito: ") + creditText(m.CREDITO));
    } catch (const std::exception& e) {
        qCWarning(lcDesktop) << "after a forwarded message:" << e.what();
    }
}

std::optional<InviaQuor::Esito> InviaQuor::invia(const jet::Recordset& row,
                                                 const std::function<bool()>& ready) {
    DispatchObject& sms = control();
    const Outgoing out = readRow(row);
    std::shared_ptr<DispatchObject> msg;
    Esito esito;
    bool answered = false; // SendMessage ran and left the message a state
    if (const auto refused = queueMessage(sms, out, msg)) {
        esito.code = *refused;
    } else if (ready && !ready()) {
        clearQueue(msg);
        return std::nullopt;
    } else {
        esito.code = sendQueued(*msg);
        answered =
            esito.code != common::send_code::SendFailed && esito.code != common::send_code::OutcomeUnknown;
    }
    common::Module1& m = common::module1();
    m.COD_INVIO = esito.code;
    // Once the gateway may have the message, nothing may make it look unsent:
    // a failure of reading the order identifiers or of emptying the queue
    // would leave the row as it was, and the next send would send it again.
    // Those steps are then skipped on failure.
    const bool gatewayMayHaveIt =
        esito.code == common::send_code::Sent || esito.code == common::send_code::OutcomeUnknown;
    auto afterwards = [&](const std::function<void()>& step) {
        if (!gatewayMayHaveIt) {
            step();
            return;
        }
        try {
            step();
        } catch (const std::exception& e) {
            qCWarning(lcDesktop) << "after a message the gateway may have:" << e.what();
        }
    };
    if (answered)
        afterwards([&] {
            if (const auto id = lastOrderId(*msg))
                esito.orderId = m.ID_ORDINE = *id;
        });
    afterwards([&] { clearQueue(msg); });
    return esito;
}

InviaQuor::Outgoing InviaQuor::readRow(const jet::Recordset& row) const {
    Outgoing out;
    out.sender = rowText(row.field(QStringLiteral("MITTENTE"))).trimmed().left(11);
    out.number = rowText(row.field(QStringLiteral("CELLULARE")));
    out.text = rowText(row.field(QStringLiteral("TESTO")));
    out.when = zeroDate();
    const QVariant tipoInvio = row.field(QStringLiteral("TIPOINVIO"));
    if (!jet::isNull(tipoInvio) && tipoInvio.toInt() == 1) {
        const QVariant d = row.field(QStringLiteral("DATAINVIO"));
        if (d.typeId() == QMetaType::QDateTime && d.toDateTime().isValid())
            out.when = d.toDateTime();
        else
            out.when = Variant::string(rowText(d)).toDate(); // raises 13 when it is no date
    }
    out.text = signedText(out.text, common::module1().FIRMA_SMS);
    return out;
}

// The control's send queue for this message alone: setting the limit empties
// it. The message added to it, and none when it is queued, else the code of
// why it cannot go.
std::optional<qint16> InviaQuor::queueMessage(DispatchObject& sms, const Outgoing& out,
                                              std::shared_ptr<DispatchObject>& msg) {
    ListaMessaggi = object(get(sms, ctl::MessagesToSend));
    DispatchObject& queue = *ListaMessaggi;
    put(queue, sendQueue::AutoSend, Variant::boolean(false));
    put(queue, sendQueue::MaxListToSend, Variant::integer(10));
    const Args message = {Variant::string(out.number), Variant::string(out.text), Variant::string(out.sender),
                          Variant::date(out.when)};
    if (!call(queue, sendQueue::AddMessage, message).toBool())
        return common::send_code::QueueRefused;
    msg = object(get(queue, sendQueue::Item, {Variant::integer(1)}));
    if (get(*msg, sendMessage::Status).toLong() != orvanta::ORVANTA_MESSAGESEND_TOSEND)
        return common::send_code::NotReady;
    if (get(queue, sendQueue::CountMessageToSend).toLong() < 1)
        return common::send_code::NotQueued;
    return std::nullopt;
}

// The request, and the code of the state it leaves the message in. A failed
// request whose message is still in sending may have reached the gateway:
// its outcome is unknown, and it raises nothing.
qint16 InviaQuor::sendQueued(DispatchObject& msg) {
    bool sent = false;
    try {
        sent = call(*ListaMessaggi, sendQueue::SendMessage).toBool();
    } catch (const std::exception&) {
        bool inSending = false;
        vbrt::ignoringErrors([&] {
            inSending = get(msg, sendMessage::Status).toLong() == orvanta::ORVANTA_MESSAGESEND_INSEND;
        });
        if (!inSending)
            throw;
        return common::send_code::OutcomeUnknown;
    }
    if (!sent)
        return common::send_code::SendFailed;
    return sendResultCode(get(msg, sendMessage::Status).toLong());
}

// The last of the message's order identifiers, none when it has no list.
// The queue's counters started from 0 with the limit, so a forward counted
// is this message's.
std::optional<QString> InviaQuor::lastOrderId(DispatchObject& msg) {
    if (get(*ListaMessaggi, sendQueue::CountMessageForward).toLong() < 1)
        return std::nullopt;
    const Variant ids = get(msg, sendMessage::OrderID);
    if (ids.kind() != Variant::Kind::Object || !ids.toObject())
        return std::nullopt;
    DispatchObject& list = *ids.toObject();
    const int count = get(list, orderIdList::Count).toLong();
    std::optional<QString> last;
    for (int i = 1; i <= count; ++i)
        last = get(list, orderIdList::Item, {Variant::fromLong(i)}).toString();
    return last;
}

void InviaQuor::clearQueue(std::shared_ptr<DispatchObject>& msg) {
    msg.reset();
    if (ListaMessaggi) {
        call(*ListaMessaggi, sendQueue::Clear);
        ListaMessaggi.reset();
    }
}

void InviaQuor::controllo() {
    common::Module1& m = common::module1();
    reported_ = false;
    DispatchObject& sms = control();
    const auto list = object(get(sms, ctl::MessagesToNotify));
    call(*list, notifyList::AddMessage, {Variant::string(m.ID_ORDINE)});
    call(*list, notifyList::GetStatusNotify);
    stato_notifica(m.ID_ORDINE);
    call(*list, notifyList::Clear);
}

void InviaQuor::stato_notifica(const QString& orderId) {
    common::Module1& m = common::module1();
    // A missing order or report leaves the code as the caller set it.
    vbrt::ignoringErrors([&] {
        const auto list = object(get(control(), ctl::MessagesToNotify));
        const auto o = object(get(*list, notifyList::ItemOrderID, {Variant::string(orderId)}));
        const auto r = object(get(*o, notifiedOrder::ItemPhone, {Variant::string(m.NUM_CELL.toString())}));
        m.COD_NOTIFICA = get(*r, notifiedMessage::Status).toInteger();
        reported_ = true;
    });
}

} // namespace desktop
