/*
 * Maps resource ids to fixed English error texts. errorText turns an error number into a resource
 * id and lets LoadResString look it up, so a new error needs a case whose id is its number minus
 * 27373.
 */
#include "gateway_control/resources.h"

namespace orvanta {

QString LoadResString(int id) {
    switch (id) {
    case 1001:
        return QStringLiteral("SMS gateway: generic error");
    case 1002:
        return QStringLiteral("SMS gateway: username/password error");
    case 1003:
        return QStringLiteral("SMS gateway: CGI error");
    case 1004:
        return QStringLiteral("SMS gateway: insufficient credit");
    case 1005:
        return QStringLiteral("SMS gateway: too many messages in queue");
    case 1006:
        return QStringLiteral("SMS gateway: unable to connect to server");
    case 1010:
        return QStringLiteral("SMS gateway: gateway error");
    case 1011:
        return QStringLiteral("SMS gateway: wrong ZMR Code");
    case 1012:
        return QStringLiteral(
            "SMS gateway: autoresponder error (key is invalid or expired, or autoresponder text is "
            "invalid or already existing)");
    case 1013:
        return QStringLiteral("SMS gateway: message already sent");
    case 1014:
        return QStringLiteral("SMS gateway: message wrong");
    case 1015:
        return QStringLiteral("SMS gateway: Intenet Explorer version old");
    case 1016:
        return QStringLiteral("SMS gateway: message from gateway");
    case 1017:
        return QStringLiteral("SMS gateway: command error");
    case 1018:
        return QStringLiteral("SMS gateway: Request KeyRecive");
    default:
        // The unused ids 1007 to 1009 end here, as does an error number that shifts to an id
        // outside the table. The caller gets an empty text, not an exception.
        return QString();
    }
}

QString errorText(int number) {
    // Error 28375 gives 28375 - 27373 = 1002, the username/password text.
    return LoadResString(number - 27373);
}

} // namespace orvanta
