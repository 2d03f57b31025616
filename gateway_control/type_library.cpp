/*
 * Holds the data with which the Orvanta library presents itself to automation hosts: the named
 * constants of its enumerations and the description of its classes. Both tables are built on the
 * first call and then handed out by const reference, so callers own nothing and share one copy.
 * The class list is derived from ids::kAllClasses in the header, one registration per entry. Only
 * the control and its two pages receive a factory; the other classes are described without one.
 */
#include "gateway_control/type_library.h"

#include "gateway_control/orvanta_activex.h"
#include "gateway_control/ui_hooks.h"

namespace orvanta {

// The names and values repeat the enums of type_library.h by hand, because C++ offers no constant
// names at run time. A constant added or changed there has to be changed here as well, or the two
// disagree.
const QList<EnumInfo>& enumerations() {
    static const QList<EnumInfo> all = {
        {"Orvanta_StatusMessage",
         {{"ORVANTA_MESSAGESEND_CANCELLED", -6},
          {"ORVANTA_MESSAGESEND_ERRSENDER", -5},
          {"ORVANTA_MESSAGESEND_ERRPHONEGSM", -4},
          {"ORVANTA_MESSAGESEND_ERRDATETIME", -3},
          {"ORVANTA_MESSAGESEND_ERRDOUBLE", -2},
          {"ORVANTA_MESSAGESEND_ERRGATEWAY", -1},
          {"ORVANTA_MESSAGESEND_INCOMPLETE", 0},
          {"ORVANTA_MESSAGESEND_TOSEND", 1},
          {"ORVANTA_MESSAGESEND_INSEND", 2},
          {"ORVANTA_MESSAGESEND_FORWARD", 3}}},
        {"Orvanta_StateNotify",
         {{"ORVANTA_STATE_RESPINTO", -3},
          {"ORVANTA_STATE_ERROPERATOR", -2},
          {"ORVANTA_STATE_ERRGATEWAY", -1},
          {"ORVANTA_STATE_TONOTIFY", 0},
          {"ORVANTA_STATE_GETWAY", 1},
          {"ORVANTA_STATE_OPERATOR", 2},
          {"ORVANTA_STATE_DELIVERED", 3}}},
        {"Orvanta_StateOrederID",
         {{"ORVANTA_ORDERID_NOTCORRECTED", -1},
          {"ORVANTA_ORDERID_TOVERIFY", 0},
          {"ORVANTA_ORDERID_CORRECTED", 1}}},
        {"Orvanta_CodeReason",
         {{"ORVANTA_CODEREASON_INDEFINITE", 999},
          {"ORVANTA_CODEREASON_PHONEGSM", 0},
          {"ORVANTA_CODEREASON_TIMEOUT", 100},
          {"ORVANTA_CODEREASON_BLOCKOPERATOR", 103},
          {"ORVANTA_CODEREASON_TIMEOUT2", 108},
          {"ORVANTA_CODEREASON_BLOCKUSER", 111}}},
        {"Orvanta_CodeTestConnection",
         {{"ORVANTA_TEST_OK", 1},
          {"ORVANTA_TEST_GENERIC", 0},
          {"ORVANTA_TEST_NETWORK", -1},
          {"ORVANTA_TEST_TIMER", -2},
          {"ORVANTA_TEST_PROXY", -3},
          {"ORVANTA_TEST_GATEWAY", -4},
          {"ORVANTA_TEST_PROTOCOLSSL", -5},
          {"ORVANTA_TEST_EXPLORER", -6}}},
        {"Orvanta_CodeProgress",
         {{"ORVANTA_PROGRESS_COMPOSEREQUEST", 0},
          {"ORVANTA_PROGRESS_REQUEST", 1},
          {"ORVANTA_PROGRESS_SAVERESPOSE", 2},
          {"ORVANTA_PROGRESS_FINISH", 3}}},
        {"Orvanta_ErrorRuntime",
         {{"ORVANTA_ERROR_GENERIC", 28374},
          {"ORVANTA_ERROR_AUTHENTICATION", 28375},
          {"ORVANTA_ERROR_CGI", 28376},
          {"ORVANTA_ERROR_CREDIT", 28377},
          {"ORVANTA_ERROR_MAXQUEUE", 28378},
          {"ORVANTA_ERROR_NETWORK", 28379},
          {"ORVANTA_ERROR_GATEWAY", 28383},
          {"ORVANTA_ERROR_ZMRCODE", 28384},
          {"ORVANTA_ERROR_AUTORESPONDER", 28385},
          {"ORVANTA_ERROR_SENTSMS", 28386},
          {"ORVANTA_ERROR_WRONG", 28387},
          {"ORVANTA_ERROR_EXPLORER", 28388},
          {"ORVANTA_ERROR_TEXT_MESSAGE", 28389},
          {"ORVANTA_ERROR_COMMAND", 28390},
          {"ORVANTA_EVENT_KEYRECIVE_REQUEST", 28391}}},
    };
    return all;
}

const automation::ServerDescription& serverDescription() {
    // The lambda is called on the spot to fill the static. C++ runs it once even when several
    // threads make the first call together, and the const result is only read afterwards.
    static const automation::ServerDescription server = [] {
        automation::ServerDescription d;
        d.libraryName = QStringLiteral("Orvanta");
        d.libId = automation::Guid(ids::kLibId);
        d.libVersion = QString::fromLatin1(ids::kLibVersion);
        d.helpString = QStringLiteral("Orvanta");
        // Thirteen entries give thirteen registrations in table order. Three of them also bring an
        // event interface, so d.interfaces ends with sixteen items.
        for (const ids::ClassIds& c : ids::kAllClasses) {
            automation::ClassRegistration r;
            r.className = QString::fromLatin1(c.className);
            r.clsid = automation::Guid(c.clsid);
            d.interfaces.append({QString::fromLatin1(c.interfaceName), automation::Guid(c.iid)});
            // A null eventIid marks a class without events; the test also keeps null pointers out
            // of the Guid and string conversions below.
            if (c.eventIid)
                d.interfaces.append(
                    {QString::fromLatin1(c.eventInterfaceName), automation::Guid(c.eventIid)});
            // Hosts create only the control; every other object is handed out by it.
            if (r.className == QLatin1String("OrvantaActiveX")) {
                r.progId = QString::fromLatin1(ids::kProgId);
                r.control = true;
                r.create = [] {
                    return std::static_pointer_cast<automation::DispatchObject>(OrvantaActiveX::create());
                };
            }
            // The pages are made by the host's property frame, from the
            // window library when it is there (else the factory gives none).
            if (r.className == QLatin1String("OrvantaProperty") ||
                r.className == QLatin1String("OrvantaGuida")) {
                // The name is captured by value because r is gone after this turn of the loop,
                // while the factory runs later, when a page is asked for. It is also the key that
                // setPageFactory must have been given.
                const QString name = r.className;
                r.create = [name] { return Ui::createPage(name); };
            }
            d.classes.append(r);
        }
        return d;
    }();
    return server;
}

} // namespace orvanta
