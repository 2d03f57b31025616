#pragma once

#include "gateway_control/reply_page.h"
#include "platform/automation/automation_error.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace orvanta {

class QuorSendMessages;
class QuorNotifiedMessages;
class QuorReceptionKeys;
class frmWebBrowser;

inline const QString kSource = QStringLiteral("Orvanta");

// The control's state, held once per thread by the module Start: every
// instance on a thread reads and changes the same values.
// Invariant: userNameDigest == MD5(userName), passwordDigest == MD5(password).
struct ModuleState {
    QString userName, userNameDigest;
    QString password, passwordDigest;
    QString zmrCode;
    bool testMode = false;
    bool encryptSSL = true;
    bool automaticProxy = true;
    QString proxy, proxyPort, proxyUsername, proxyPassword;
    // Bag keys ("Password", "ProxyPassword") whose protected value this
    // user's key could not open, so the setting was left empty. The first
    // request that needs one fails naming it; setting the property again
    // forgets it.
    QStringList unreadableSecrets;
    int16_t errCode = 0;
    QString errDescription;
    QString lastRequest;
    ReplyPage lastRespose;
    // Set by the transport when the last send request may have reached the
    // gateway but no readable reply came: whether it was carried out is
    // unknown, and sending it again may deliver it twice.
    bool sendOutcomeUnknown = false;
    // Account information, fetched at most once per instance creation.
    QString accountInfo;
    bool accountInfoFetched = false;
    bool notifyServerFlag = true, notifyUserFlag = true, foreignCountryFlag = true;
    QString receptionKeyList;
    std::shared_ptr<QuorSendMessages> messagesToSend;
    std::shared_ptr<QuorNotifiedMessages> messagesToNotify;
    std::shared_ptr<QuorReceptionKeys> receptionKeys;
    // The hidden transport window, made by Main; it outlives every instance
    // of the control on the thread (a passed browser test stays passed).
    std::shared_ptr<frmWebBrowser> webBrowser;
};

namespace Start {

// This thread's state; the first use on a thread runs Main.
ModuleState& state();
// What Initialize does: every setting back to its default, the error state
// clear, the account information forgotten, new collections.
void resetToDefaults();

// Sets UserName or Password together with its digest.
void setUserName(const QString& value);
void setPassword(const QString& value);

void clearError();
// What to add to an error's text when some of keys are among the stored
// values this user's key could not open (ModuleState::unreadableSecrets):
// " (the stored Password cannot be read with this user's key: set it again)";
// "" when none is.
QString unreadableCause(const QStringList& keys);
// Sets the error state to number and description and raises it with source "Orvanta".
[[noreturn]] void raiseError(int number, const QString& description);
// The last step of a member's handler: copies the error into the error state
// and raises it again with source "Orvanta". An error number that ErrCode
// cannot hold becomes the run time's Overflow (6), as the control has always done.
[[noreturn]] void RaiseLastError(const automation::AutomationError& error);
// Runs body; whatever it throws reaches the host through RaiseLastError.
void guarded(const std::function<void()>& body);

// "%" and two upper-case hexadecimal digits of each character's Windows-1252
// code; a character the code page cannot hold is written %3F.
QString EncodeParam(const QString& value);
// Returns normally on reply code "01"; otherwise sets the error state and raises.
void CheckGatewayReply(const QString& body);
bool NormalizePhoneGsm(QString& phone);
bool StripSeparators(QString& orderId);

// Fetches the account information (command 7) once between two instance
// creations and sets the three flags and ReceptionKeyList from it. Raises
// like every member with a handler; callers ignore any result.
void GetAccountInfo();

} // namespace Start

} // namespace orvanta
