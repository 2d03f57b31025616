#include "gateway_control/quor_notified_messages.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/leading_fields.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "platform/vbrt/dates.h"

#include <QCoreApplication>
#include <QStringTokenizer>

namespace orvanta {

using automation::Args;
using automation::Variant;

namespace {

QString getUrl(const QString& request) {
    // The browser object lives in the shared module state and must be there before the first
    // query.
    return Start::state().webBrowser->getUrl(request);
}

// A field of a reply read as a Long the way the run time converts a text;
// nullopt when it does not convert.
std::optional<int32_t> readLong(QStringView text) {
    try {
        return Variant::string(text.toString()).toLong();
    } catch (const automation::AutomationError&) {
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<QuorNotifiedMessages> QuorNotifiedMessages::create() {
    return std::shared_ptr<QuorNotifiedMessages>(new QuorNotifiedMessages());
}

// The value travels in a shared Variant passed by reference, so what a handler writes into it can
// be read back after the event. Host code runs before, during and after the event; callers must
// not keep references into the list across this call.
int32_t QuorNotifiedMessages::raiseProgresNotify(Orvanta_CodeProgress progress) {
    letHostRun();
    auto ref = std::make_shared<Variant>(Variant::fromLong(progress));
    Args args{Variant::byRef(ref)};
    events_.fire(*this, QStringLiteral("ProgresNotify"), 1, args);
    letHostRun();
    return ref->toLong();
}

void QuorNotifiedMessages::letHostRun() {
    // Without an application object there is no event queue to run, and the list still works.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void QuorNotifiedMessages::releaseOrders() {
    // The host may still hold an order it fetched earlier. Emptying the orders one by one frees
    // their reports even when such an order outlives the list.
    for (const auto& entry : orders_.entries())
        entry.second->ClearList();
    orders_.release();
}

// Returns true only when the list changed. An empty number stands for the whole order, while a
// given number limits the order to the numbers added. The result is set inside the guarded block,
// so it stays false on an early return.
bool QuorNotifiedMessages::AddMessage(const QString& orderId, const QString& phoneGsm) {
    bool added = false;
    Start::guarded([&] {
        Start::clearError();
        if (!orders_.exists())
            orders_.create();
        // Checked before the lookup, so a full list also reacts to an identifier it already holds.
        // With a limit of 2 and two orders stored, the third call either raises the queue error
        // or, with AutoNotify on, queries the gateway first.
        if (orders_.size() >= maxListToNotify_) {
            if (!autoNotify_)
                Start::raiseError(ORVANTA_ERROR_MAXQUEUE, errorText(ORVANTA_ERROR_MAXQUEUE));
            // A query that returns false leaves the full list untouched and the new order out.
            if (!GetStatusNotify())
                return;
            // The reports just read go with the list: the host asked for room.
            Clear();
            // Clear released the collection, and the add further down needs one.
            orders_.create();
        }
        QString id = orderId;
        Start::StripSeparators(id);
        const auto existing = orders_.find(id);
        if (!existing) {
            auto order = QuorNotifiedOrderID::create();
            order->SetOrderID(id);
            if (!phoneGsm.isEmpty()) {
                // Tells ApplyReportItem to update only the numbers stored here, instead of
                // creating a report for whatever recipient the gateway lists.
                order->SetHasPhoneList(true);
                auto report = QuorNotifiedMessage::create();
                report->SetPhoneGsm(phoneGsm);
                order->AddNotifiedMessage(report);
            }
            orders_.add(id, order);
            added = true;
            return;
        }
        // An order without reports is not narrowed to a single number afterwards; the call just
        // gives false.
        if (existing->reports().size() == 0)
            return;
        if (phoneGsm.isEmpty()) {
            existing->ClearList();
            added = true;
            return;
        }
        QString phone = phoneGsm;
        // Reports are keyed by the normalised number, so the raw text would miss an existing one.
        Start::NormalizePhoneGsm(phone);
        if (existing->PhoneExists(phone))
            return;
        auto report = QuorNotifiedMessage::create();
        report->SetPhoneGsm(phoneGsm);
        // SetPhoneGsm also removes separators, so a number that equals a stored one only after
        // that is refused here, and the result is false.
        added = existing->AddNotifiedMessage(report);
    });
    return added;
}

// Unlike AddMessage, this neither resets the last error nor raises one for an unknown order or
// number; it just returns false. The identifier and the number get the same clean-up as in
// AddMessage, so the host can pass them in the form it used there.
bool QuorNotifiedMessages::RemoveMessage(const QString& orderId, const QString& phoneGsm) {
    if (!orders_.exists())
        return false;
    QString id = orderId;
    Start::StripSeparators(id);
    const auto order = orders_.find(id);
    if (!order)
        return false;
    if (!phoneGsm.isEmpty()) {
        QString phone = phoneGsm;
        Start::NormalizePhoneGsm(phone);
        if (!order->RemovePhone(phone))
            return false;
        // Only the order's inner collection is released; the order itself stays in the list, even
        // without numbers.
        order->releaseWhenEmpty();
        return true;
    }
    order->ClearList();
    orders_.remove(id);
    // AddMessage creates the collection again when it finds none.
    if (orders_.size() == 0)
        orders_.release();
    return true;
}

void QuorNotifiedMessages::Clear() {
    // This reset is the difference from emptyList, which drops the orders and leaves the last
    // error readable.
    Start::clearError();
    releaseOrders();
}

void QuorNotifiedMessages::SetMaxListToNotify(int value) {
    Start::guarded([&] {
        Start::clearError();
        // Refused before Clear, so a bad value costs neither the orders nor the old limit. A valid
        // one empties the list, even when it equals the current limit. The upper bound of 3000
        // also keeps the cast to 16 bits lossless.
        if (value < 1 || value > kMaxListToNotify)
            Start::raiseError(ORVANTA_ERROR_MAXQUEUE, errorText(ORVANTA_ERROR_MAXQUEUE));
        Clear();
        maxListToNotify_ = int16_t(value);
    });
}

QString QuorNotifiedMessages::QueryData() const {
    QString data;
    // An order A1 with the single number 333 and an order B2 with none or several give
    // "A1:333;B2:;". Orders that already have an answer are passed over, so a later query does not
    // ask for them again.
    for (const auto& [id, order] : orders_.entries()) {
        if (order->status() != ORVANTA_ORDERID_TOVERIFY)
            continue;
        data += id;
        data += u':';
        // Only an order with exactly one number names it: the gateway then
        // answers for that recipient alone.
        if (order->reports().size() == 1)
            data += order->reports().at(1)->phoneGsm();
        data += u';';
    }
    return data;
}

QString QuorNotifiedMessages::StatusRequest(const QString& queryData) {
    const ModuleState& s = Start::state();
    return QStringLiteral("CMD=15&UID=") + Start::EncodeParam(s.userNameDigest) + QStringLiteral("&PWD=") +
           Start::EncodeParam(s.passwordDigest) + QStringLiteral("&QUERYDATA=") +
           Start::EncodeParam(queryData) + QStringLiteral("&SERIAL=") + Start::EncodeParam(requireSerial());
}

// Returns true only after the reply was read to its end. It gives false without contacting the
// gateway when there is no list or nothing left to verify.
bool QuorNotifiedMessages::GetStatusNotify() {
    bool asked = false;
    Start::guarded([&] {
        Start::clearError();
        raiseProgresNotify(ORVANTA_PROGRESS_COMPOSEREQUEST);
        // Tested after the first event, because its handler may have emptied the list.
        if (!orders_.exists())
            return;
        QString data = QueryData();
        // The shortest entry has one character of identifier plus ":" and ";", so anything under
        // three characters means no order to ask for.
        if (data.size() < 3)
            return;
        data.chop(1);
        const QString request = StatusRequest(data);
        raiseProgresNotify(ORVANTA_PROGRESS_REQUEST);
        const QString reply = getUrl(request);
        letHostRun();
        ReadStatusReply(reply);
        raiseProgresNotify(ORVANTA_PROGRESS_FINISH);
        asked = true;
    });
    return asked;
}

void QuorNotifiedMessages::ReadStatusReply(const QString& reply) {
    Start::CheckGatewayReply(reply);
    // Read in place: a reply of hundreds of megabytes is neither copied nor
    // cut into a list of its lines or items.
    const QStringView body = QStringView(reply).mid(3);
    if (body.isEmpty() || body.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        Start::raiseError(ORVANTA_ERROR_COMMAND, errorText(ORVANTA_ERROR_COMMAND));
    raiseProgresNotify(ORVANTA_PROGRESS_SAVERESPOSE);
    for (const QStringView line : qTokenize(body, QStringView(u"\r\n"))) {
        // An empty line has no first field: the index error the control has
        // always raised here, after the lines before it took effect.
        if (line.isEmpty())
            throw automation::AutomationError::runtime(automation::ErrSubscript);
        const qsizetype tab = line.indexOf(u'\t');
        const QStringView id = tab < 0 ? line : line.left(tab);
        // Looked up afresh for every line: a host handler may have changed the list.
        const auto order = orders_.find(id);
        if (!order)
            continue;
        if (tab < 0)
            throw automation::AutomationError::runtime(automation::ErrSubscript);
        QStringView rest = line.mid(tab + 1);
        const qsizetype nextTab = rest.indexOf(u'\t');
        const QStringView reports = nextTab < 0 ? rest : rest.left(nextTab);
        if (reports.isEmpty() || reports == QLatin1String("NULL")) {
            order->SetStatus(ORVANTA_ORDERID_NOTCORRECTED);
            continue;
        }
        order->SetStatus(ORVANTA_ORDERID_CORRECTED);
        for (const QStringView item : qTokenize(reports, u';'))
            ApplyReportItem(*order, item);
    }
    FinishStatuses();
}

void QuorNotifiedMessages::ApplyReportItem(QuorNotifiedOrderID& order, QStringView item) {
    // The clock is read, and the item copied, only for an item that needs
    // it: a long reply of dated items stays cheap.
    static constexpr QStringView zeroDate = u"0000-00-00", zeroTime = u"00:00:00";
    QString dated;
    QStringView text = item;
    if (item.contains(zeroDate) || item.contains(zeroTime)) {
        const QDateTime now = QDateTime::currentDateTime();
        dated = item.toString();
        dated.replace(zeroDate.toString(), now.toString(QStringLiteral("yyyy-MM-dd")));
        dated.replace(zeroTime.toString(), now.toString(QStringLiteral("HH:mm:ss")));
        text = dated;
    }
    // Only the first five fields are read; the others are only counted.
    const auto [fields, count] = leadingFields<5>(text, u',');

    std::shared_ptr<QuorNotifiedMessage> report;
    if (order.HasPhoneList()) {
        // Only the numbers the host asked for are kept; the number of the
        // item must match the stored one as it stands.
        if (count < 3)
            return;
        report = order.report(fields[2]);
        if (!report)
            return;
    } else {
        report = QuorNotifiedMessage::create();
    }
    if (count >= 2) {
        QString when;
        when.reserve(fields[0].size() + 1 + fields[1].size());
        when.append(fields[0]).append(u' ').append(fields[1]);
        if (const auto read = vbrt::ReadDate(when))
            report->SetDateTime(*read);
    }
    if (count >= 3)
        report->SetPhoneGsm(fields[2].toString());
    if (count == 5) {
        if (const auto reason = readLong(fields[4]))
            report->SetReasonCode(*reason);
    } else {
        report->SetReasonCode(ORVANTA_CODEREASON_INDEFINITE);
    }
    int32_t status = ORVANTA_STATE_GETWAY;
    if (count >= 4)
        if (const auto reported = readLong(fields[3]); reported && *reported != 0)
            status = *reported;
    report->SetStatus(status);
    if (!order.HasPhoneList())
        order.AddNotifiedMessage(report);
}

void QuorNotifiedMessages::FinishStatuses() {
    const auto entries = orders_.entries(); // a copy: a report's order may go meanwhile
    for (const auto& [id, order] : entries) {
        if (order->status() != ORVANTA_ORDERID_CORRECTED)
            order->SetStatus(ORVANTA_ORDERID_NOTCORRECTED);
        for (const auto& [phone, report] : order->reports().entries())
            if (report->status() == ORVANTA_STATE_TONOTIFY)
                report->SetStatus(ORVANTA_STATE_ERRGATEWAY);
    }
}

// The readers ignore errors; their arguments are converted first, as the
// dispatch layer does for the declared types.
Variant QuorNotifiedMessages::itemOrderID(const Args& args) {
    return Variant::object(orders_.find(automation::argAt(args, 0).toString()));
}
Variant QuorNotifiedMessages::item(const Args& args) {
    return orders_.item(automation::argAt(args, 0));
}
Variant QuorNotifiedMessages::count() {
    return orders_.count();
}
Variant QuorNotifiedMessages::newEnum() {
    return orders_.newEnum();
}
Variant QuorNotifiedMessages::clear(const Args&) {
    Clear();
    return {};
}
Variant QuorNotifiedMessages::getAutoNotify() {
    return Variant::boolean(autoNotify_);
}
void QuorNotifiedMessages::putAutoNotify(const Variant& v) {
    SetAutoNotify(v.toBool());
}
Variant QuorNotifiedMessages::getMaxListToNotify() {
    return Variant::integer(maxListToNotify_);
}
void QuorNotifiedMessages::putMaxListToNotify(const Variant& v) {
    // Any number outside the range is refused with the list's own error,
    // also one that a 16-bit value could not hold.
    int32_t value = 0;
    // 40000 converts and is refused by the range check, while 3000000000 overflows and becomes 0,
    // which the same check refuses. Other failures, such as text that is no number, go on to the
    // host unchanged.
    try {
        value = v.toLong();
    } catch (const automation::AutomationError& e) {
        if (e.number() != automation::ErrOverflow)
            throw;
        value = 0;
    }
    SetMaxListToNotify(value);
}
Variant QuorNotifiedMessages::addMessage(const Args& args) {
    const QString id = automation::argAt(args, 0).toString();
    const Variant phone = automation::argAt(args, 1);
    // An empty Variant becomes an empty number, which AddMessage takes as the whole order.
    return Variant::boolean(AddMessage(id, phone.isEmpty() ? QString() : phone.toString()));
}
Variant QuorNotifiedMessages::getStatusNotify(const Args&) {
    return Variant::boolean(GetStatusNotify());
}
Variant QuorNotifiedMessages::removeMessage(const Args& args) {
    const QString id = automation::argAt(args, 0).toString();
    const Variant phone = automation::argAt(args, 1);
    return Variant::boolean(RemoveMessage(id, phone.isEmpty() ? QString() : phone.toString()));
}

const automation::TypeInfo& QuorNotifiedMessages::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorNotifiedMessages>;
    namespace id = dispid::QuorNotifiedMessages;
    using C = QuorNotifiedMessages;
    // Built once and shared by all lists. The event number 1 must stay equal to the one
    // raiseProgresNotify fires. AddMessage and RemoveMessage declare one required argument, which
    // is what lets the host leave out the number.
    static const automation::TypeInfo ti =
        B(ids::QuorNotifiedMessages.className, ids::QuorNotifiedMessages.clsid,
          ids::QuorNotifiedMessages.interfaceName, ids::QuorNotifiedMessages.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Elenco degli ordini da notificare"), 6000)
            .eventInterface(QString::fromLatin1(ids::QuorNotifiedMessages.eventInterfaceName),
                            ids::QuorNotifiedMessages.eventIid)
            .event(QStringLiteral("ProgresNotify"), 1, QStringLiteral("Avanzamento della richiesta"))
            .get(QStringLiteral("ItemOrderID"), id::ItemOrderID,
                 QStringLiteral("Restituisce l'ordine con l'identificativo indicato"), 6010, &C::itemOrderID)
            .required(1)
            .get(QStringLiteral("Item"), id::Item,
                 QStringLiteral("Restituisce l'ordine alla posizione indicata"), 6020, &C::item)
            .required(1)
            .get(QStringLiteral("Count"), id::Count, QStringLiteral("Numero di ordini nell'elenco"), 6030,
                 &C::count)
            .get(QStringLiteral("NewEnum"), id::NewEnum, QStringLiteral("Enumeratore degli ordini"), 6040,
                 &C::newEnum)
            .method(QStringLiteral("Clear"), id::Clear, QStringLiteral("Svuota l'elenco"), 6050, &C::clear)
            .get(QStringLiteral("AutoNotify"), id::AutoNotify,
                 QStringLiteral("Richiesta automatica delle notifiche"), 6060, &C::getAutoNotify)
            .put(QStringLiteral("AutoNotify"), id::AutoNotify,
                 QStringLiteral("Richiesta automatica delle notifiche"), 6060, &C::putAutoNotify)
            .get(QStringLiteral("MaxListToNotify"), id::MaxListToNotify,
                 QStringLiteral("Numero massimo di ordini nell'elenco"), 6070, &C::getMaxListToNotify)
            .put(QStringLiteral("MaxListToNotify"), id::MaxListToNotify,
                 QStringLiteral("Numero massimo di ordini nell'elenco"), 6070, &C::putMaxListToNotify)
            .method(QStringLiteral("AddMessage"), id::AddMessage,
                    QStringLiteral("Aggiunge un ordine all'elenco"), 6080, &C::addMessage)
            .required(1)
            .method(QStringLiteral("GetStatusNotify"), id::GetStatusNotify,
                    QStringLiteral("Richiede al gateway lo stato di consegna"), 6090, &C::getStatusNotify)
            .method(QStringLiteral("RemoveMessage"), id::RemoveMessage,
                    QStringLiteral("Rimuove un ordine dall'elenco"), 6100, &C::removeMessage)
            .required(1)
            .build();
    return ti;
}

} // namespace orvanta
