#include "gateway_control/start.h"

#include "gateway_control/cmd5.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_reception_keys.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/resources.h"
#include "platform/vbrt/cp1252.h"
#include "platform/vbrt/errors.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

#include <QDir>
#include <QFile>

#include <limits>
#include <optional>

namespace orvanta::Start {

namespace {

// Main of the module: once per thread, before the first object there.
void Main(ModuleState& s) {
    // Errors are ignored at start-up: a leftover log is no reason to fail.
    vbrt::ignoringErrors([] {
        const QString folder = libraryFolder();
        if (!folder.isEmpty())
            QFile::remove(QDir(folder).filePath(QStringLiteral("OrvantaLog.txt")));
    });
    s.webBrowser = std::make_shared<frmWebBrowser>();
}

// Main receives the member directly because a call to state() at this point would re-enter the
// thread_local initialisation that is still running.
struct ThreadModule {
    ThreadModule() { Main(state); }
    ModuleState state;
};

} // namespace

ModuleState& state() {
    thread_local ThreadModule module;
    return module.state;
}

void resetToDefaults() {
    ModuleState& s = state();
    // This extra reference keeps the transport window alive while the rest of the state is
    // replaced.
    auto webBrowser = s.webBrowser;
    // The old collections go only after the new state is in place, so that a
    // collection's destructor never sees a half-reset module.
    ModuleState old = std::move(s);
    // The move alone is not a reset: a moved-from bool keeps its value, so testMode would stay
    // true without this assignment.
    s = ModuleState{};
    s.webBrowser = std::move(webBrowser); // the transport window lives to the end of the thread
    s.messagesToSend = QuorSendMessages::create();
    s.messagesToNotify = QuorNotifiedMessages::create();
}

void setUserName(const QString& value) {
    ModuleState& s = state();
    s.userName = value;
    // The digest must change with the plain value, since requests such as the one in
    // GetAccountInfo send only the digest.
    s.userNameDigest = CMD5().MD5(value);
}

void setPassword(const QString& value) {
    ModuleState& s = state();
    s.password = value;
    s.passwordDigest = CMD5().MD5(value);
    s.unreadableSecrets.removeAll(QStringLiteral("Password"));
}

QString unreadableCause(const QStringList& keys) {
    QStringList missing;
    for (const QString& key : keys)
        if (state().unreadableSecrets.contains(key))
            missing << key;
    if (missing.isEmpty())
        return {};
    return QStringLiteral(" (the stored %1 cannot be read with this user's key: set it again)")
        .arg(missing.join(QStringLiteral(" and ")));
}

void clearError() {
    ModuleState& s = state();
    s.errCode = 0;
    s.errDescription.clear();
}

void raiseError(int number, const QString& description) {
    ModuleState& s = state();
    // The cast keeps the number intact only within -32768 to 32767. RaiseLastError checks that
    // range before it calls this function.
    s.errCode = int16_t(number);
    s.errDescription = description;
    throw automation::AutomationError(number, kSource, description);
}

void RaiseLastError(const automation::AutomationError& error) {
    // Number 40000, for example, is replaced by Overflow and its run-time text, and the original
    // description is dropped.
    if (error.number() < std::numeric_limits<int16_t>::min() ||
        error.number() > std::numeric_limits<int16_t>::max())
        raiseError(automation::ErrOverflow,
                   automation::AutomationError::runtimeText(automation::ErrOverflow));
    raiseError(error.number(), error.description());
}

// The order of the handlers matters: std::bad_alloc derives from std::exception and would lose its
// own error number 7 if it came later. An error already raised by raiseError passes through here
// again and stores the same number and description.
void guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const automation::AutomationError& e) {
        RaiseLastError(e);
    } catch (const std::bad_alloc&) {
        RaiseLastError(automation::AutomationError(7, kSource, QStringLiteral("Out of memory")));
    } catch (const std::exception& e) {
        RaiseLastError(
            automation::AutomationError(automation::ErrInvalidCall, kSource, QString::fromUtf8(e.what())));
    }
}

QString EncodeParam(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    // Written in place: every request encodes its credentials this way.
    const QByteArray bytes = vbrt::toCp1252(value);
    // The buffer starts uninitialised, so the loop must write exactly three characters per byte.
    // "é" is 0xE9 in Windows-1252 and becomes "%E9".
    QString out(bytes.size() * 3, Qt::Uninitialized);
    QChar* p = out.data();
    for (char byte : bytes) {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
        // into hex.
        const auto code = static_cast<unsigned char>(byte);
        *p++ = u'%';
        *p++ = QLatin1Char(hex[code >> 4]);
        *p++ = QLatin1Char(hex[code & 15]);
    }
    return out;
}

void CheckGatewayReply(const QString& body) {
    if (body.isEmpty())
        raiseError(ORVANTA_ERROR_NETWORK, errorText(ORVANTA_ERROR_NETWORK));
    ModuleState& s = state();
    const QString open = QStringLiteral("<pre>"), close = QStringLiteral("</pre>");
    const qsizetype a = body.indexOf(open), b = body.indexOf(close);
    std::optional<QString> gatewayText;
    // In "97 <pre>No credit</pre>" a is 3 and b is 17, so the text starts at 8 and is 17 - 3 - 5 =
    // 9 characters long. A closing marker that comes first leaves gatewayText unset.
    if (a >= 0 && b > a) {
        // The text between the markers, wherever the gateway put them.
        QString t = body.mid(a + open.size(), b - a - open.size());
        t.remove(open);
        t.remove(close);
        gatewayText = vbrt::Trim(t);
        // Stored before the code is examined, so a successful reply can also leave its text in
        // errDescription.
        s.errDescription = *gatewayText;
    }
    const QString code = body.left(2);
    if (code == QLatin1String("01"))
        return;
    static const std::pair<const char*, int> table[] = {
        {"89", ORVANTA_ERROR_WRONG},       {"93", ORVANTA_ERROR_AUTORESPONDER},
        {"94", ORVANTA_ERROR_ZMRCODE},     {"95", ORVANTA_ERROR_SENTSMS},
        {"96", ORVANTA_ERROR_GATEWAY},     {"97", ORVANTA_ERROR_CREDIT},
        {"98", ORVANTA_ERROR_CGI},         {"99", ORVANTA_ERROR_AUTHENTICATION},
        {"00", ORVANTA_ERROR_TEXT_MESSAGE}};
    // Stays in force for a code the table does not list, including a body of a single character.
    int number = ORVANTA_ERROR_COMMAND;
    for (const auto& [c, n] : table)
        if (code == QLatin1String(c)) {
            number = n;
            break;
        }
    // The gateway's own wording wins over the built-in text. Markers with only blanks between them
    // trim to nothing and fall back to errorText.
    raiseError(number, gatewayText && !gatewayText->isEmpty() ? *gatewayText : errorText(number));
}

// Rewrites phone in place even when the result is false: "0039123456" becomes "+39123456", and an
// empty text becomes "+". The limits 7 and 15 count the plus sign, leaving 6 to 14 characters
// after it.
bool NormalizePhoneGsm(QString& phone) {
    phone = vbrt::Trim(phone);
    if (phone.startsWith(QLatin1String("00")))
        phone = u'+' + phone.mid(2);
    if (!phone.startsWith(u'+'))
        phone.prepend(u'+');
    return phone.size() >= 7 && phone.size() <= 15 && vbrt::IsNumeric(phone);
}

// Joins the pieces without a gap, so "12;34" becomes "1234". Line ends go only as a CR LF pair,
// and the result is true whatever the input.
bool StripSeparators(QString& orderId) {
    orderId.remove(u';');
    orderId.remove(u',');
    orderId.remove(QStringLiteral("\r\n"));
    orderId.remove(u'\t');
    orderId.remove(u':');
    return true;
}

} // namespace orvanta::Start

namespace orvanta::Start {

void GetAccountInfo() {
    guarded([] {
        clearError();
        ModuleState& s = state();
        // A kept reply skips the request but is still split below, so the flags are set again on
        // each call. resetToDefaults empties it.
        QString data = s.accountInfo;
        if (data.isEmpty()) {
            const QString request = QStringLiteral("CMD=7&UID=") + EncodeParam(s.userNameDigest) +
                                    QStringLiteral("&PWD=") + EncodeParam(s.passwordDigest) +
                                    QStringLiteral("&SERIAL=") + EncodeParam(requireSerial());
            const QString body = s.webBrowser->getUrl(request);
            CheckGatewayReply(body);
            // Drops the two-character code and the one character after it. A bare "01" passes the
            // check above but leaves nothing here, which counts as a command error.
            data = body.mid(3);
            if (data.isEmpty())
                raiseError(ORVANTA_ERROR_COMMAND, errorText(ORVANTA_ERROR_COMMAND));
            s.accountInfo = data;
            s.accountInfoFetched = true;
        }
        const QStringList fields = data.split(u'\t');
        auto field = [&](int i) {
            if (i >= fields.size()) {
                // A short body is not kept: the next call asks the gateway
                // again instead of failing the same way until a new instance.
                s.accountInfo.clear();
                s.accountInfoFetched = false;
                throw automation::AutomationError::runtime(automation::ErrSubscript);
            }
            return fields[i];
        };
        const QString yes = QStringLiteral("S");
        s.notifyServerFlag = field(1) == yes;
        // The value is not used; the call only requires the field to be present, as does field(5)
        // below. With field(7) last, a usable reply has at least eight tab-separated fields.
        field(2);
        s.notifyUserFlag = field(4) == yes;
        field(5);
        s.foreignCountryFlag = field(6) == yes;
        s.receptionKeyList = field(7);
    });
}

} // namespace orvanta::Start
