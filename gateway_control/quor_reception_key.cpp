#include "gateway_control/quor_reception_key.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/leading_fields.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "platform/vbrt/dates.h"
#include "platform/vbrt/numeric.h"

#include <QStringTokenizer>

namespace orvanta {

using automation::Args;
using automation::Variant;

namespace {

QString getUrl(const QString& request) {
    return Start::state().webBrowser->getUrl(request);
}

// Only the values go through EncodeParam; the names, & and = stay literal so that they still
// separate the parameters. The leading & means this piece has to follow the CMD parameter.
QString credentials() {
    const ModuleState& s = Start::state();
    return QStringLiteral("&UID=") + Start::EncodeParam(s.userNameDigest) + QStringLiteral("&PWD=") +
           Start::EncodeParam(s.passwordDigest);
}

QString serial() {
    return QStringLiteral("&SERIAL=") + Start::EncodeParam(requireSerial());
}

// The data of a reply (from its fourth character on), read in place and
// valid as long as the reply; a command that needs data raises 28390 when
// there is none.
QStringView requireData(const QString& reply) {
    Start::CheckGatewayReply(reply);
    const QStringView data = QStringView(reply).mid(3);
    if (data.isEmpty())
        Start::raiseError(ORVANTA_ERROR_COMMAND, errorText(ORVANTA_ERROR_COMMAND));
    return data;
}

// Separates the records of a download; inside a record the fields are separated by tabs.
const QChar kRecordSeparator(31);

} // namespace

std::shared_ptr<QuorReceptionKey> QuorReceptionKey::create() {
    return std::shared_ptr<QuorReceptionKey>(new QuorReceptionKey());
}

void QuorReceptionKey::SetKeyReceived(const QString& key) {
    // Replacing a key drops the download because those messages belong to the old key. The count
    // and the autoresponder text keep their old values until the next Update.
    if (!key_.isEmpty()) {
        key_.clear();
        releaseDownload();
    }
    key_ = key;
}

void QuorReceptionKey::releaseDownload() {
    // Clearing comes before the reset so that a caller still holding the pointer from
    // receivedMessages also sees an empty list.
    if (received_)
        received_->ClearList();
    received_.reset();
}

QString QuorReceptionKey::DownloadRequest() const {
    QString request = QStringLiteral("CMD=4") + credentials() + serial() + QStringLiteral("&KEY=") +
                      Start::EncodeParam(key_);
    // Test mode affects the download alone; the other four requests do not look at it.
    if (Start::state().testMode)
        request += QStringLiteral("&TEST=1");
    return request;
}

QString QuorReceptionKey::ConfirmRequest() {
    // No key is named here, so the confirmation reads the same for every key of the account.
    return QStringLiteral("CMD=5") + credentials() + serial();
}

QString QuorReceptionKey::CountRequest() const {
    return QStringLiteral("CMD=6") + credentials() + serial() + QStringLiteral("&KEY=") +
           Start::EncodeParam(key_);
}

QString QuorReceptionKey::AutoResponderRequest() const {
    return QStringLiteral("CMD=16") + credentials() + QStringLiteral("&KEY=") + Start::EncodeParam(key_) +
           serial();
}

QString QuorReceptionKey::SetAutoResponderRequest(const QString& text) const {
    return QStringLiteral("CMD=17") + credentials() + QStringLiteral("&KEY=") + Start::EncodeParam(key_) +
           QStringLiteral("&AUTORESPONDER=") + Start::EncodeParam(text) + serial();
}

bool QuorReceptionKey::GetIncomingMessages() {
    try {
        Start::guarded([&] {
            Start::clearError();
            if (key_.isEmpty())
                Start::raiseError(ORVANTA_EVENT_KEYRECIVE_REQUEST,
                                  errorText(ORVANTA_EVENT_KEYRECIVE_REQUEST));
            // A download can be large: it is read from the reply itself.
            const QString reply = getUrl(DownloadRequest());
            const QStringView body = requireData(reply);
            // The count runs up to and including the first blank; a body
            // without one is no download at all.
            const qsizetype blank = body.indexOf(u' ');
            if (blank < 0)
                throw automation::AutomationError::runtime(automation::ErrTypeMismatch);
            const int32_t count = Variant::string(body.left(blank + 1).toString()).toLong();
            if (count >= 1) {
                const QStringView records = body.mid(blank + 1);
                if (records.isEmpty())
                    Start::raiseError(ORVANTA_ERROR_COMMAND, errorText(ORVANTA_ERROR_COMMAND));
                storeDownload(records);
            }
            const QString confirmation = getUrl(ConfirmRequest());
            if (confirmation == QLatin1String("89")) {
                // The gateway did not take the confirmation: it will offer
                // these SMS again, so this copy must not be acted on.
                releaseDownload();
            } else {
                Start::CheckGatewayReply(confirmation);
                try {
                    Update();
                } catch (const automation::AutomationError&) {
                    // Narrower than ignoringErrors: a refusal of the gateway keeps the
                    // messages downloaded; a fault of this program goes on up.
                }
            }
        });
    } catch (...) {
        releaseDownload();
        throw;
    }
    return true;
}

void QuorReceptionKey::storeDownload(QStringView records) {
    releaseDownload();
    received_ = QuorReceivedMessages::create();
    for (const QStringView record : qTokenize(records, kRecordSeparator)) {
        // Only the first four fields are read.
        const auto [fields, count] = leadingFields<4>(record, u'\t');
        auto message = QuorReceivedMessage::create();
        if (count >= 2)
            if (const auto when = vbrt::ReadDate(fields[0].toString() + u' ' + fields[1].toString()))
                message->setDateTime(*when);
        if (count >= 3)
            message->setPhoneGsm(fields[2].toString());
        if (count >= 4)
            message->setText(fields[3].toString());
        received_->AddReceivedMessage(std::move(message));
    }
}

bool QuorReceptionKey::Update() {
    Start::guarded([&] {
        Start::clearError();
        const QString autoResponder = getUrl(AutoResponderRequest());
        textAutoResponder_ = requireData(autoResponder).toString();
        if (key_.isEmpty())
            Start::raiseError(ORVANTA_EVENT_KEYRECIVE_REQUEST, errorText(ORVANTA_EVENT_KEYRECIVE_REQUEST));
        const QString reply = getUrl(CountRequest());
        messageFromRecive_ = Variant::fromDouble(vbrt::Val(requireData(reply).toString())).toInteger();
    });
    return true;
}

bool QuorReceptionKey::SetAutoResponder(const QString& text) {
    Start::guarded([&] {
        Start::clearError();
        // The check runs before the local copy changes, so a refused text leaves the previous one
        // in place. No data is required in the reply.
        Start::CheckGatewayReply(getUrl(SetAutoResponderRequest(text)));
        textAutoResponder_ = text;
    });
    return true;
}

Variant QuorReceptionKey::getMessageFromRecive() {
    return Variant::integer(messageFromRecive_);
}
Variant QuorReceptionKey::getReceivedMessages() {
    return Variant::object(received_);
}
Variant QuorReceptionKey::getTextAutoResponder() {
    return Variant::string(textAutoResponder_);
}
Variant QuorReceptionKey::getKeyReceived() {
    return Variant::string(key_);
}
Variant QuorReceptionKey::getIncomingMessages(const Args&) {
    return Variant::boolean(GetIncomingMessages());
}
Variant QuorReceptionKey::update(const Args&) {
    return Variant::boolean(Update());
}
Variant QuorReceptionKey::setAutoResponder(const Args& args) {
    return Variant::boolean(SetAutoResponder(automation::argAt(args, 0).toString()));
}

const automation::TypeInfo& QuorReceptionKey::typeInfo() const {
    using B = automation::TypeInfoBuilder<QuorReceptionKey>;
    namespace id = dispid::QuorReceptionKey;
    using C = QuorReceptionKey;
    // The required(1) at the end belongs to SetAutoResponder, which reads argument 0; the other
    // two methods ignore their arguments.
    static const automation::TypeInfo ti =
        B(ids::QuorReceptionKey.className, ids::QuorReceptionKey.clsid, ids::QuorReceptionKey.interfaceName,
          ids::QuorReceptionKey.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Chiave di ricezione"), 5200)
            .get(QStringLiteral("MessageFromRecive"), id::MessageFromRecive,
                 QStringLiteral("Numero di messaggi ricevuti"), 5210, &C::getMessageFromRecive)
            .get(QStringLiteral("ReceivedMessages"), id::ReceivedMessages,
                 QStringLiteral("Messaggi ricevuti con la chiave"), 5220, &C::getReceivedMessages)
            .get(QStringLiteral("TextAutoResponder"), id::TextAutoResponder,
                 QStringLiteral("Testo della risposta automatica"), 5230, &C::getTextAutoResponder)
            .get(QStringLiteral("KeyReceived"), id::KeyReceived, QStringLiteral("Testo della chiave"), 5240,
                 &C::getKeyReceived)
            .method(QStringLiteral("GetIncomingMessages"), id::GetIncomingMessages,
                    QStringLiteral("Scarica i messaggi ricevuti"), 5250, &C::getIncomingMessages)
            .method(QStringLiteral("Update"), id::Update, QStringLiteral("Aggiorna i dati della chiave"),
                    5260, &C::update)
            .method(QStringLiteral("SetAutoResponder"), id::SetAutoResponder,
                    QStringLiteral("Imposta la risposta automatica"), 5270, &C::setAutoResponder)
            .required(1)
            .build();
    return ti;
}

} // namespace orvanta
