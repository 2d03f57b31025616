/*
 * Prepares one outgoing SMS: the setters clean and check the number, sender, sending time and
 * text, and the getters hand the results to the host. A rejected number, sender or time is
 * recorded in status_, and a later input that passes does not reset it; only SetStatus or another
 * failure overwrites it. The text is cut, filtered and then split into parts, which gives the SMS
 * count.
 */
#include "gateway_control/quor_send_message.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/quor_send_order_id.h"
#include "gateway_control/start.h"
#include "platform/automation/type_info.h"
#include "platform/vbrt/dates.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

#include <array>

namespace orvanta {

using automation::Args;
using automation::Variant;

namespace {

constexpr qsizetype kMaxText = 640;
// One less than a part, because the counting adds one character for a blank to each word: 1 + 156
// just fills the 157.
constexpr qsizetype kMaxWord = 156;
constexpr qsizetype kPartLength = 157;

using automation::zeroDate;

// The characters of the gateway's alphabet table (string resource 1) and the
// carriage return; every one of them lies below U+0100.
const std::array<bool, 256>& acceptedTable() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        const QString accepted =
            QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                           "!\"#$%&'()*+,-./:;<=>?_@\r") +
            QString::fromUtf8("¡£¤¥§¿ÄÅÆÇÉÑÖØÜßàäåæèéìñòöøùü");
        // The carriage return is in the list but the line feed is not, so a lone line feed is
        // dropped while a converted line break survives.
        for (QChar c : accepted)
            t[c.unicode()] = true;
        return t;
    }();
    return table;
}

bool accepted(QChar c) {
    // The bound has to be tested first, since a code of 256 or more would index past the end of
    // the table.
    return c.unicode() < 256 && acceptedTable()[c.unicode()];
}

// FormatDateTimeText: accepts a general date text of 10 to 20 characters that
// reads as a date and rewrites it as "yyyy-mm-dd HH:mm".
bool FormatDateTimeText(QString& text) {
    const QString t = vbrt::Trim(text);
    // A time alone such as "14:30:00" has 8 characters and is refused, so a sending time needs its
    // date.
    if (t.size() < 10 || t.size() > 20)
        return false;
    const auto date = vbrt::ReadDate(t);
    if (!date)
        return false;
    // Written only on success; after a refusal the caller's text stays as it was, and getDateTime
    // can still try to read it.
    text = QuorSendMessage::DateTimeTextOf(*date);
    return true;
}

} // namespace

QString QuorSendMessage::DateTimeTextOf(const QDateTime& value) {
    // In Qt's format MM is the month and mm the minutes. Seconds are dropped: 14:30:45 becomes
    // 14:30.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::shared_ptr<QuorSendMessage> QuorSendMessage::create() {
    return std::shared_ptr<QuorSendMessage>(new QuorSendMessage());
}

bool QuorSendMessage::isZeroDate(const QDateTime& value) {
    return value == zeroDate();
}

QString QuorSendMessage::GeneralDateText(const QDateTime& value) {
    // The run time writes a value whose date part is zero as its time alone.
    if (value.date() == zeroDate().date())
        return value.time().toString(QStringLiteral("HH:mm:ss"));
    return vbrt::DateText(value);
}

void QuorSendMessage::SetPhoneGsm(const QString& phone) {
    QString p = phone;
    // The check runs on the number as given, before the separators go.
    if (!Start::NormalizePhoneGsm(p))
        status_ = ORVANTA_MESSAGESEND_ERRPHONEGSM;
    p.remove(QChar(8));
    p.remove(u',');
    p.remove(u'\t');
    p.remove(QStringLiteral("\r\n"));
    p.remove(u' ');
    p.remove(u';');
    // The number is stored even when the check failed, so the status tells a bad number, not an
    // empty member.
    phoneGsm_ = p;
}

void QuorSendMessage::SetSender(const QString& sender) {
    Start::clearError();
    QString s = sender;
    // Unlike in SetPhoneGsm, blanks and semicolons stay here and count towards the length limits
    // below.
    s.remove(QChar(8));
    s.remove(u',');
    s.remove(u'\t');
    s.remove(QStringLiteral("\r\n"));
    bool valid = false;
    if (!s.isEmpty()) {
        // A numeric sender loses its international prefix before it is measured: "0039123456789"
        // becomes "39123456789", whose 11 digits lie within 7 to 15. Other senders need 3 to 11
        // characters, so "Info" passes and "AB" fails.
        if (vbrt::IsNumeric(s)) {
            if (s.startsWith(QLatin1String("00")))
                s.remove(0, 2);
            if (s.startsWith(u'+'))
                s.remove(0, 1);
            valid = s.size() >= 7 && s.size() <= 15;
        } else {
            valid = s.size() >= 3 && s.size() <= 11;
        }
    }
    // A refused sender leaves the previous one in place.
    if (valid)
        sender_ = s;
    else
        status_ = ORVANTA_MESSAGESEND_ERRSENDER;
}

void QuorSendMessage::SetDateTime(const QDateTime& when) {
    if (isZeroDate(when)) {
        // getDateTime compares against this exact marker, so both places have to change together.
        dateTimeText_ = QStringLiteral("NOW");
        return;
    }
    dateTimeText_ = GeneralDateText(when);
    if (!FormatDateTimeText(dateTimeText_))
        status_ = ORVANTA_MESSAGESEND_ERRDATETIME;
}

QString QuorSendMessage::FilterText(const QString& text) {
    // Removing every occurrence of a refused character as the scan meets it
    // leaves exactly the accepted characters in their order.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (accepted(c))
            out.append(c);
    return out;
}

void QuorSendMessage::SetText(const QString& text) {
    // The limit applies to the text as given: 640 characters with 10 refused ones end as 630, and
    // nothing beyond the cut moves up. The splitting below can lengthen the result again, as a
    // single word of 640 characters gains 4 blanks and ends at 644.
    QString t = text.left(kMaxText);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t = FilterText(t);
    // CountParts may rewrite t, so it has to run before t is stored.
    numSms_ = int16_t(CountParts(t));
    text_ = t;
}

int QuorSendMessage::CountParts(QString& text) {
    QStringList words = text.split(u' ');
    bool split = false;
    for (QString& w : words) {
        if (w.size() <= kMaxWord)
            continue;
        QStringList pieces;
        // A word of 400 characters becomes pieces of 156, 156 and 88.
        for (qsizetype i = 0; i < w.size(); i += kMaxWord)
            pieces.append(w.mid(i, kMaxWord));
        w = pieces.join(u' ');
        split = true;
    }
    if (split) {
        text = words.join(u' ');
        // The cut words now contain blanks, so the text is split again to let each piece count as
        // a word.
        words = text.split(u' ');
    }
    // Starting at 1 means that an empty text also counts as one part.
    int count = 1;
    qsizetype part = 0; // length of the current part
    for (const QString& w : words) {
        // Words of 100 and 60 characters need 100 + 1 + 60 = 161, so the second opens a new part.
        // With 56 instead of 60 the sum is exactly 157 and both share one.
        if (part + 1 + w.size() > kPartLength) {
            ++count;
            part = 0;
        }
        part = part == 0 ? w.size() : part + 1 + w.size();
    }
    return count;
}

Variant QuorSendMessage::getOrderID() {
    return Variant::object(orderId_);
}

Variant QuorSendMessage::getNumSMS() {
    return Variant::integer(numSms_);
}

Variant QuorSendMessage::getStatus() {
    return Variant::fromLong(status_);
}

Variant QuorSendMessage::getPhoneGsm() {
    return Variant::string(phoneGsm_);
}

Variant QuorSendMessage::getText() {
    return Variant::string(text_);
}

Variant QuorSendMessage::getDateTime() {
    // An immediate message reports the clock at each reading, cut to whole seconds, so two
    // readings can differ.
    if (dateTimeText_ == QLatin1String("NOW")) {
        const QDateTime now = QDateTime::currentDateTime();
        return Variant::date(
            QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    }
    if (const auto d = vbrt::ReadDate(dateTimeText_))
        return Variant::date(*d);
    // A rejected time of day alone, as the run time wrote it.
    const QTime t = QTime::fromString(vbrt::Trim(dateTimeText_), QStringLiteral("HH:mm:ss"));
    // The time goes onto the zero date, which is how automation dates express a time without a
    // day.
    if (t.isValid())
        return Variant::date(QDateTime(zeroDate().date(), t));
    return Variant::date(zeroDate());
}

Variant QuorSendMessage::getSender() {
    // Reading the sender clears the last error, as SetSender does; the other getters here leave it
    // alone.
    Start::clearError();
    return Variant::string(sender_);
}

const automation::TypeInfo& QuorSendMessage::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorSendMessage>;
    namespace id = dispid::QuorSendMessage;
    // All seven entries are read-only; the list index, group number and group key are not
    // registered, so hosts do not see them here.
    static const automation::TypeInfo ti =
        B(ids::QuorSendMessage.className, ids::QuorSendMessage.clsid, ids::QuorSendMessage.interfaceName,
          ids::QuorSendMessage.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Messaggio da inviare"), 4300)
            .get(QStringLiteral("OrderID"), id::OrderID,
                 QStringLiteral("Identificativi d'ordine del messaggio"), 4310, &QuorSendMessage::getOrderID)
            .get(QStringLiteral("NumSMS"), id::NumSMS, QStringLiteral("Numero di SMS del messaggio"), 4320,
                 &QuorSendMessage::getNumSMS)
            .get(QStringLiteral("Status"), id::Status, QStringLiteral("Stato del messaggio"), 4330,
                 &QuorSendMessage::getStatus)
            .get(QStringLiteral("PhoneGsm"), id::PhoneGsm,
                 QStringLiteral("Numero di cellulare del destinatario"), 4340, &QuorSendMessage::getPhoneGsm)
            .get(QStringLiteral("Text"), id::Text, QStringLiteral("Testo del messaggio"), 4350,
                 &QuorSendMessage::getText)
            .get(QStringLiteral("DateTime"), id::DateTime, QStringLiteral("Data e ora di invio differito"),
                 4360, &QuorSendMessage::getDateTime)
            .get(QStringLiteral("Sender"), id::Sender, QStringLiteral("Mittente del messaggio"), 4370,
                 &QuorSendMessage::getSender)
            .build();
    return ti;
}

} // namespace orvanta
