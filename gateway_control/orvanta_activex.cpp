#include "gateway_control/orvanta_activex.h"

#include "gateway_control/dispatch_ids.h"
#include "gateway_control/frm_web_browser.h"
#include "gateway_control/gateway_log.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/quor_notified_messages.h"
#include "gateway_control/quor_reception_keys.h"
#include "gateway_control/quor_send_messages.h"
#include "gateway_control/resources.h"
#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "gateway_control/ui_hooks.h"
#include "platform/automation/property_bag.h"
#include "platform/automation/type_info.h"
#include "platform/crypt/protected_text.h"
#include "platform/forms/boxes.h"
#include "platform/vbrt/errors.h"
#include "platform/vbrt/numeric.h"
#include "platform/vbrt/strings.h"

namespace orvanta {

using automation::Args;
using automation::Variant;

namespace {

ModuleState& S() {
    return Start::state();
}

// The property-bag events run each accessor with errors ignored.
using vbrt::ignoringErrors;

// The stored form of a password in the bag.
QString protectedForm(const QString& plain) {
    // Empty text stays empty, so an unset password still equals the empty default that
    // writeProperties passes along.
    return plain.isEmpty() ? plain : secrets::protect(plain);
}

// A stored password: the protected form is opened; any other text is a plain
// password written by an earlier version. A protected value that does not
// open (another user's key) is no password at all: the key is noted, so the
// first request that needs it can say why it fails.
QString plainForm(const QString& stored, const QString& key) {
    auto plain = secrets::unprotect(stored);
    if (!plain) {
        S().unreadableSecrets.append(key);
        throw automation::AutomationError(
            automation::ErrInvalidCall, kSource,
            QStringLiteral("A stored password cannot be read with this user's key"));
    }
    return *plain;
}

} // namespace

// The shared pointer owns the control before initialize runs. A std::exception inside initialize
// ends in its message box, so the host still receives a control, one whose settings may not have
// been reset.
std::shared_ptr<OrvantaActiveX> OrvantaActiveX::create() {
    auto control = std::shared_ptr<OrvantaActiveX>(new OrvantaActiveX());
    control->initialize();
    return control;
}

void OrvantaActiveX::initialize() {
    try {
        fixSize();
        Start::resetToDefaults();
    } catch (const std::exception& e) {
        // An AutomationError carries its text in description(); another exception offers only
        // what(), read here as UTF-8.
        const QString why = dynamic_cast<const automation::AutomationError*>(&e)
                                ? static_cast<const automation::AutomationError&>(e).description()
                                : QString::fromUtf8(e.what());
        forms::MsgBox(QStringLiteral("Impossible create the object Orvanta: ") + why +
                          QStringLiteral("\nTo contact the technical support"),
                      forms::vbCritical, QStringLiteral("Orvanta"));
    }
}

OrvantaActiveX::~OrvantaActiveX() {
    // Terminate: the collections go in this order; settings, error state and
    // account information stay for the thread's other instances.
    ignoringErrors([] {
        // Each collection is moved out of the module state before it is emptied, so the state no
        // longer refers to it while emptyList runs. ignoringErrors around the whole keeps an
        // exception from leaving the destructor, which would end the process; a failure in one
        // step skips the steps after it.
        ModuleState& s = S();
        auto keys = std::move(s.receptionKeys);
        if (keys)
            keys->emptyList();
        // Released here and not at the end of the lambda: locals die in reverse order of
        // declaration, which would let the keys go last.
        keys.reset();
        auto notify = std::move(s.messagesToNotify);
        if (notify)
            notify->emptyList();
        notify.reset();
        auto send = std::move(s.messagesToSend);
        if (send)
            send->emptyList();
    });
}

// The control has one size, in twips; initialize, resize and initProperties all come back to it,
// whatever size the host asks for.
void OrvantaActiveX::fixSize() {
    width_ = kWidthTwips;
    height_ = kHeightTwips;
}

void OrvantaActiveX::resize(int, int) {
    fixSize();
}

// Only the size is set here, since initialize has already called for the settings to be reset.
void OrvantaActiveX::initProperties() {
    fixSize();
}

void OrvantaActiveX::readProperties(automation::PropertyBag& bag) {
    ModuleState& s = S();
    // Each key on its own: a value that cannot be read leaves that setting as it was.
    ignoringErrors(
        [&] { Start::setUserName(bag.read(QStringLiteral("UserName"), Variant::string({})).toString()); });
    s.unreadableSecrets.clear();
    ignoringErrors([&] {
        const QString key = QStringLiteral("Password");
        Start::setPassword(plainForm(bag.read(key, Variant::string({})).toString(), key));
    });
    ignoringErrors([&] { s.zmrCode = bag.read(QStringLiteral("ZMRCode"), Variant::string({})).toString(); });
    ignoringErrors(
        [&] { s.testMode = bag.read(QStringLiteral("TestMode"), Variant::boolean(false)).toBool(); });
    ignoringErrors(
        [&] { s.encryptSSL = bag.read(QStringLiteral("encryptSSL"), Variant::boolean(true)).toBool(); });
    ignoringErrors([&] {
        s.automaticProxy = bag.read(QStringLiteral("UseAutomayicProxy"), Variant::boolean(true)).toBool();
    });
    ignoringErrors([&] { s.proxy = bag.read(QStringLiteral("Proxy"), Variant::string({})).toString(); });
    ignoringErrors(
        [&] { s.proxyPort = bag.read(QStringLiteral("ProxyPort"), Variant::string({})).toString(); });
    ignoringErrors(
        [&] { s.proxyUsername = bag.read(QStringLiteral("PRoxyUsername"), Variant::string({})).toString(); });
    ignoringErrors([&] {
        const QString key = QStringLiteral("ProxyPassword");
        s.proxyPassword = plainForm(bag.read(key, Variant::string({})).toString(), key);
    });
    if (!s.unreadableSecrets.isEmpty())
        qCWarning(lcGateway()).noquote()
            << QStringLiteral("stored %1 cannot be read with this user's key (saved by another user?); "
                              "left empty until set again")
                   .arg(s.unreadableSecrets.join(QStringLiteral(" and ")));
}

// Each value has its own ignoringErrors, so one that fails to be protected or written does not
// keep the rest out of the bag.
void OrvantaActiveX::writeProperties(automation::PropertyBag& bag) {
    const ModuleState& s = S();
    const Variant empty = Variant::string({});
    ignoringErrors([&] { bag.write(QStringLiteral("UserName"), Variant::string(s.userName), empty); });
    ignoringErrors(
        [&] { bag.write(QStringLiteral("Password"), Variant::string(protectedForm(s.password)), empty); });
    ignoringErrors([&] { bag.write(QStringLiteral("ZMRCode"), Variant::string(s.zmrCode), empty); });
    ignoringErrors([&] {
        bag.write(QStringLiteral("TestMode"), Variant::boolean(s.testMode), Variant::boolean(false));
    });
    ignoringErrors([&] {
        bag.write(QStringLiteral("encryptSSL"), Variant::boolean(s.encryptSSL), Variant::boolean(true));
    });
    ignoringErrors([&] {
        bag.write(QStringLiteral("UseAutomayicProxy"), Variant::boolean(s.automaticProxy),
                  Variant::boolean(true));
    });
    ignoringErrors([&] { bag.write(QStringLiteral("Proxy"), Variant::string(s.proxy), empty); });
    ignoringErrors([&] { bag.write(QStringLiteral("ProxyPort"), Variant::string(s.proxyPort), empty); });
    ignoringErrors(
        [&] { bag.write(QStringLiteral("PRoxyUsername"), Variant::string(s.proxyUsername), empty); });
    ignoringErrors([&] {
        bag.write(QStringLiteral("ProxyPassword"), Variant::string(protectedForm(s.proxyPassword)), empty);
    });
}

// Readers and writers that clear the error state first, as every member of
// the control does except ErrCode, ErrDescription and the collections.
Variant OrvantaActiveX::getLastRespose() {
    Start::clearError();
    return Variant::string(S().lastRespose.text());
}
Variant OrvantaActiveX::getLastRequest() {
    Start::clearError();
    return Variant::string(S().lastRequest);
}
Variant OrvantaActiveX::getVersion() {
    Start::clearError();
    return Variant::string(QStringLiteral(ORVANTA_VERSION));
}
Variant OrvantaActiveX::getErrDescription() {
    return Variant::string(S().errDescription);
}
Variant OrvantaActiveX::getErrCode() {
    return Variant::integer(S().errCode);
}

// The argument is converted to the member's type before the member runs, as
// the dispatch layer does: a value that does not convert (an object, Null,
// a text that is no Boolean) raises type mismatch and changes nothing.
Variant OrvantaActiveX::getEncryptSSL() {
    Start::clearError();
    return Variant::boolean(S().encryptSSL);
}
void OrvantaActiveX::putEncryptSSL(const Variant& v) {
    const auto value = v.toBool();
    Start::clearError();
    S().encryptSSL = value;
}
Variant OrvantaActiveX::getTestMode() {
    Start::clearError();
    return Variant::boolean(S().testMode);
}
void OrvantaActiveX::putTestMode(const Variant& v) {
    const auto value = v.toBool();
    Start::clearError();
    S().testMode = value;
}
Variant OrvantaActiveX::getUserName() {
    Start::clearError();
    return Variant::string(S().userName);
}
void OrvantaActiveX::putUserName(const Variant& v) {
    Start::guarded([&] {
        Start::clearError();
        Start::setUserName(v.toString());
    });
}
Variant OrvantaActiveX::getPassword() {
    Start::clearError();
    return Variant::string(S().password);
}
void OrvantaActiveX::putPassword(const Variant& v) {
    Start::guarded([&] {
        Start::clearError();
        Start::setPassword(v.toString());
    });
}
Variant OrvantaActiveX::getAutomaticProxy() {
    Start::clearError();
    return Variant::boolean(S().automaticProxy);
}
void OrvantaActiveX::putAutomaticProxy(const Variant& v) {
    const auto value = v.toBool();
    Start::clearError();
    S().automaticProxy = value;
}
Variant OrvantaActiveX::getProxy() {
    Start::clearError();
    return Variant::string(S().proxy);
}
void OrvantaActiveX::putProxy(const Variant& v) {
    const auto value = v.toString();
    Start::clearError();
    S().proxy = value;
}
Variant OrvantaActiveX::getProxyPort() {
    Start::clearError();
    return Variant::string(S().proxyPort);
}
void OrvantaActiveX::putProxyPort(const Variant& v) {
    const auto value = v.toString();
    Start::clearError();
    S().proxyPort = value;
}
Variant OrvantaActiveX::getProxyUsername() {
    Start::clearError();
    return Variant::string(S().proxyUsername);
}
void OrvantaActiveX::putProxyUsername(const Variant& v) {
    const auto value = v.toString();
    Start::clearError();
    S().proxyUsername = value;
}
Variant OrvantaActiveX::getProxyPassword() {
    Start::clearError();
    return Variant::string(S().proxyPassword);
}
void OrvantaActiveX::putProxyPassword(const Variant& v) {
    const auto value = v.toString();
    Start::clearError();
    S().proxyPassword = value;
    S().unreadableSecrets.removeAll(QStringLiteral("ProxyPassword"));
}
Variant OrvantaActiveX::getZMRcode() {
    Start::clearError();
    return Variant::string(S().zmrCode);
}
void OrvantaActiveX::putZMRcode(const Variant& v) {
    Start::clearError();
    ignoringErrors([&] {
        ModuleState& s = S();
        const QString value = v.toString();
        const QString trimmed = vbrt::Trim(value);
        if (trimmed.isEmpty()) {
            s.zmrCode.clear();
        } else if (trimmed.size() == 10 && !value.contains(u' ')) {
            s.zmrCode = trimmed;
        } else {
            // Refused without a raise: the host learns of it from ErrCode only.
            s.zmrCode.clear();
            s.errDescription = errorText(ORVANTA_ERROR_ZMRCODE);
            s.errCode = int16_t(ORVANTA_ERROR_ZMRCODE);
        }
    });
}
namespace {

// One of the account's service flags, fetched once (Start::GetAccountInfo).
Variant accountFlag(bool ModuleState::*flag) {
    int16_t value = 0;
    Start::guarded([&] {
        Start::clearError();
        if (S().password.isEmpty() || S().userName.isEmpty())
            Start::raiseError(ORVANTA_ERROR_AUTHENTICATION,
                              errorText(ORVANTA_ERROR_AUTHENTICATION) +
                                  Start::unreadableCause({QStringLiteral("Password")}));
        Start::GetAccountInfo();
        value = S().*flag ? 1 : 0;
    });
    return Variant::integer(value);
}

// The first part of every account request: command, UID and PWD.
QString accountRequest(int command) {
    // The digests are sent, not the texts the host set. Callers append further fields with their
    // own "&": for command 2 and the digests "ab" and "cd", taken as needing no encoding, the text
    // is "CMD=2&UID=ab&PWD=cd".
    return QStringLiteral("CMD=") + QString::number(command) + QStringLiteral("&UID=") +
           Start::EncodeParam(S().userNameDigest) + QStringLiteral("&PWD=") +
           Start::EncodeParam(S().passwordDigest);
}

// Sends a request, checks the reply and returns its data, which must not be empty.
QString exchangeForData(const QString& request) {
    const QString body = S().webBrowser->getUrl(request);
    // Has to run before the data is cut out: a lost reply arrives as "" and is raised here as a
    // transport failure, while the empty-data test below would give it ORVANTA_ERROR_COMMAND
    // instead.
    Start::CheckGatewayReply(body);
    // The data starts after the first three characters: a reply of 12 characters leaves 9, and one
    // of three or fewer leaves nothing and raises.
    QString data = body.mid(3);
    if (data.isEmpty())
        Start::raiseError(ORVANTA_ERROR_COMMAND, errorText(ORVANTA_ERROR_COMMAND));
    return data;
}

} // namespace

Variant OrvantaActiveX::getNotifyServer() {
    return accountFlag(&ModuleState::notifyServerFlag);
}
Variant OrvantaActiveX::getNotifyUser() {
    return accountFlag(&ModuleState::notifyUserFlag);
}
Variant OrvantaActiveX::getForeignCountry() {
    return accountFlag(&ModuleState::foreignCountryFlag);
}

Variant OrvantaActiveX::getCredit(const Args&) {
    double credit = 0;
    Start::guarded([&] {
        Start::clearError();
        const QString data = exchangeForData(accountRequest(2) + QStringLiteral("&SERIAL=") +
                                             Start::EncodeParam(requireSerial()));
        // "12.50 SMS": the number before the first blank, read with "." as
        // the decimal point whatever the regional settings.
        const qsizetype blank = data.indexOf(u' ');
        // Without a blank indexOf gives -1, and left(-1) would hand over the whole text, so a
        // reply in another form is raised and not read as an amount. In "12.50 SMS" the blank is
        // at 5, left(5) is "12.50" and the credit is 12.5.
        if (blank < 0)
            throw automation::AutomationError::runtime(automation::ErrInvalidCall);
        credit = vbrt::Val(data.left(blank));
    });
    return Variant::fromDouble(credit);
}

Variant OrvantaActiveX::delMessage(const Args& args) {
    // Both arguments are converted before guarded and clearError, and are held in copies because
    // the two Start calls below rewrite them in place.
    QString orderId = automation::argAt(args, 0).toString();
    const Variant& phoneArg = automation::argAt(args, 1);
    QString phone = phoneArg.kind() == Variant::Kind::Empty ? QString() : phoneArg.toString();
    QString data;
    Start::guarded([&] {
        Start::StripSeparators(orderId);
        // The rewritten number is sent whether or not it is valid: "" becomes "+".
        Start::NormalizePhoneGsm(phone);
        Start::clearError();
        data = exchangeForData(accountRequest(9) + QStringLiteral("&ORDERID=") + Start::EncodeParam(orderId) +
                               QStringLiteral("&DEST=") + Start::EncodeParam(phone) +
                               QStringLiteral("&SERIAL=") + Start::EncodeParam(requireSerial()));
    });
    return Variant::string(data);
}

// Calls getUrl in raw mode with an empty request and judges the page: a numeric body gives
// ORVANTA_TEST_OK, another body ORVANTA_TEST_GATEWAY, and a page without both body tags the cause
// the transport left in m_iErrTestConnection. If getUrl throws, the result remains
// ORVANTA_TEST_GENERIC.
Variant OrvantaActiveX::testConnection(const Args&) {
    int16_t result = ORVANTA_TEST_GENERIC;
    frmWebBrowser& web = *S().webBrowser;
    try {
        Start::clearError();
        // Both fields are set before the call: an old cause could otherwise be reported for this
        // test, and without raw mode getUrl would strip the page frame that holds the body tags
        // searched for below.
        web.m_iErrTestConnection = 0;
        web.m_bTestConnection = true;
        const QString page = web.getUrl(QString());
        // Raw mode must be off again before the next ordinary request, so the catch block clears
        // it too.
        web.m_bTestConnection = false;
        result = web.m_iErrTestConnection;
        const QString open = QStringLiteral("<body>"), close = QStringLiteral("</body>");
        const qsizetype a = page.indexOf(open);
        // The end tag is searched for only behind the start tag, so the length taken below cannot
        // be negative.
        const qsizetype b = a >= 0 ? page.indexOf(close, a + open.size()) : -1;
        if (!page.isEmpty() && a >= 0 && b >= 0) {
            // With the start tag at 6 and the end tag at 16, the text starts at 6 + 6 = 12 and is
            // 16 - 6 - 6 = 4 characters long. If these are "12" and a line break, the next step
            // leaves "12", which is numeric.
            QString text = page.mid(a + open.size(), b - a - open.size());
            text.remove(QStringLiteral("\r\n"));
            result = vbrt::IsNumeric(text) ? ORVANTA_TEST_OK : ORVANTA_TEST_GATEWAY;
        }
    } catch (...) {
        // Never raises: the host reads the result, and ErrCode keeps what the
        // transport left in it.
        web.m_bTestConnection = false;
    }
    return Variant::fromLong(result);
}

QList<automation::Guid> OrvantaActiveX::propertyPages() const {
    return {automation::Guid(ids::OrvantaProperty.clsid), automation::Guid(ids::OrvantaGuida.clsid)};
}

Variant OrvantaActiveX::showAboutBox(const Args&) {
    Start::guarded([] {
        Start::clearError();
        // A false result is raised, so that the host does not take a missing window for a shown
        // one.
        if (!Ui::presentAboutBox())
            throw automation::AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                                              QStringLiteral("The about box cannot be shown: the control's "
                                                             "window library is not loaded"));
    });
    return Variant();
}

// The three collections are handed out without clearError, so a host can look at them after a
// failure and still read ErrCode. They come from the module state, not from this instance.
Variant OrvantaActiveX::getMessagesToSend() {
    return Variant::object(S().messagesToSend);
}
Variant OrvantaActiveX::getMessagesToNotify() {
    return Variant::object(S().messagesToNotify);
}
Variant OrvantaActiveX::getReceptionKeys() {
    return Variant::object(S().receptionKeys);
}
// There is no clearError and no guarded here: error handling is left to the function called, and
// its result is passed on as a Boolean.
Variant OrvantaActiveX::fillReceptionKeys(const Args&) {
    return Variant::boolean(QuorReceptionKeys::FillReceptionKeys());
}

// Ties the names, dispatch ids and descriptions the host sees to the accessors and methods above.
// The get and put entries of one property share name and id, and a property with get alone is
// read-only for the host. DelMessage requires only its order ID; the phone may be left out. Hosts
// bind to these names, so a changed spelling, even of "LastRespose", would break them.
const automation::TypeInfo& OrvantaActiveX::typeInfo() const {
    using B = automation::TypeInfoBuilder<OrvantaActiveX>;
    namespace id = dispid::OrvantaActiveX;
    using C = OrvantaActiveX;
    // Built at the first call and kept until the program ends. Initialization of a local static is
    // thread-safe, and the reference returned stays valid after this control is gone.
    static const automation::TypeInfo ti =
        B(ids::OrvantaActiveX.className, ids::OrvantaActiveX.clsid, ids::OrvantaActiveX.interfaceName,
          ids::OrvantaActiveX.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Controllo per l'invio di SMS tramite il gateway"), 3000)
            .eventInterface(QString::fromLatin1(ids::OrvantaActiveX.eventInterfaceName),
                            ids::OrvantaActiveX.eventIid)
            .get(QStringLiteral("LastRespose"), id::LastRespose,
                 QStringLiteral("Ultima risposta ricevuta dal gateway"), 3020, &C::getLastRespose)
            .get(QStringLiteral("LastRequest"), id::LastRequest,
                 QStringLiteral("Ultima richiesta inviata al gateway"), 3030, &C::getLastRequest)
            .get(QStringLiteral("Version"), id::Version, QStringLiteral("Versione del controllo"), 3040,
                 &C::getVersion)
            .get(QStringLiteral("ErrDescription"), id::ErrDescription,
                 QStringLiteral("Descrizione dell'ultimo errore"), 3050, &C::getErrDescription)
            .get(QStringLiteral("ErrCode"), id::ErrCode, QStringLiteral("Codice dell'ultimo errore"), 3060,
                 &C::getErrCode)
            .put(QStringLiteral("EncryptSSL"), id::EncryptSSL,
                 QStringLiteral("Usa una connessione cifrata HTTPS"), 3070, &C::putEncryptSSL)
            .get(QStringLiteral("EncryptSSL"), id::EncryptSSL,
                 QStringLiteral("Usa una connessione cifrata HTTPS"), 3070, &C::getEncryptSSL)
            .get(QStringLiteral("TestMode"), id::TestMode, QStringLiteral("Modalità di prova"), 3080,
                 &C::getTestMode)
            .put(QStringLiteral("TestMode"), id::TestMode, QStringLiteral("Modalità di prova"), 3080,
                 &C::putTestMode)
            .put(QStringLiteral("UserName"), id::UserName, QStringLiteral("Nome utente dell'account"), 3200,
                 &C::putUserName)
            .get(QStringLiteral("UserName"), id::UserName, QStringLiteral("Nome utente dell'account"), 3200,
                 &C::getUserName)
            .put(QStringLiteral("Password"), id::Password, QStringLiteral("Password dell'account"), 3130,
                 &C::putPassword)
            .get(QStringLiteral("Password"), id::Password, QStringLiteral("Password dell'account"), 3130,
                 &C::getPassword)
            .get(QStringLiteral("AutomaticProxy"), id::AutomaticProxy,
                 QStringLiteral("Usa le impostazioni di connessione del sistema"), 3090,
                 &C::getAutomaticProxy)
            .put(QStringLiteral("AutomaticProxy"), id::AutomaticProxy,
                 QStringLiteral("Usa le impostazioni di connessione del sistema"), 3090,
                 &C::putAutomaticProxy)
            .put(QStringLiteral("Proxy"), id::Proxy, QStringLiteral("Indirizzo del proxy"), 3100,
                 &C::putProxy)
            .get(QStringLiteral("Proxy"), id::Proxy, QStringLiteral("Indirizzo del proxy"), 3100,
                 &C::getProxy)
            .put(QStringLiteral("ProxyPort"), id::ProxyPort, QStringLiteral("Porta del proxy"), 3110,
                 &C::putProxyPort)
            .get(QStringLiteral("ProxyPort"), id::ProxyPort, QStringLiteral("Porta del proxy"), 3110,
                 &C::getProxyPort)
            .put(QStringLiteral("ProxyUsername"), id::ProxyUsername, QStringLiteral("Nome utente del proxy"),
                 3120, &C::putProxyUsername)
            .get(QStringLiteral("ProxyUsername"), id::ProxyUsername, QStringLiteral("Nome utente del proxy"),
                 3120, &C::getProxyUsername)
            .put(QStringLiteral("ProxyPassword"), id::ProxyPassword, QStringLiteral("Password del proxy"),
                 3140, &C::putProxyPassword)
            .get(QStringLiteral("ProxyPassword"), id::ProxyPassword, QStringLiteral("Password del proxy"),
                 3140, &C::getProxyPassword)
            .put(QStringLiteral("ZMRcode"), id::ZMRcode, QStringLiteral("Codice dell'applicazione"), 3210,
                 &C::putZMRcode)
            .get(QStringLiteral("ZMRcode"), id::ZMRcode, QStringLiteral("Codice dell'applicazione"), 3210,
                 &C::getZMRcode)
            .get(QStringLiteral("NotifyServer"), id::NotifyServer,
                 QStringLiteral("Notifica di consegna sul server"), 3150, &C::getNotifyServer)
            .get(QStringLiteral("NotifyUser"), id::NotifyUser,
                 QStringLiteral("Notifica di consegna all'utente"), 3160, &C::getNotifyUser)
            .get(QStringLiteral("ForeignCountry"), id::ForeignCountry,
                 QStringLiteral("Invio verso l'estero abilitato"), 3170, &C::getForeignCountry)
            .method(QStringLiteral("ShowAboutBox"), id::ShowAboutBox,
                    QStringLiteral("Mostra le informazioni sul controllo"), 3180, &C::showAboutBox)
            .method(QStringLiteral("DelMessage"), id::DelMessage,
                    QStringLiteral("Cancella un messaggio differito"), 3190, &C::delMessage)
            .required(1)
            .method(QStringLiteral("GetCredit"), id::GetCredit,
                    QStringLiteral("Credito residuo dell'account"), 3250, &C::getCredit)
            .method(QStringLiteral("TestConnection"), id::TestConnection,
                    QStringLiteral("Verifica la connessione al gateway"), 3270, &C::testConnection)
            .get(QStringLiteral("MessagesToSend"), id::MessagesToSend,
                 QStringLiteral("Coda dei messaggi da inviare"), 3220, &C::getMessagesToSend)
            .get(QStringLiteral("MessagesToNotify"), id::MessagesToNotify,
                 QStringLiteral("Elenco degli ordini da notificare"), 3230, &C::getMessagesToNotify)
            .get(QStringLiteral("ReceptionKeys"), id::ReceptionKeys, QStringLiteral("Chiavi di ricezione"),
                 3240, &C::getReceptionKeys)
            .method(QStringLiteral("FillReceptionKeys"), id::FillReceptionKeys,
                    QStringLiteral("Carica le chiavi di ricezione"), 3260, &C::fillReceptionKeys)
            .build();
    return ti;
}

} // namespace orvanta
