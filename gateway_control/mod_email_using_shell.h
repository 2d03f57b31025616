#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The module modEMailUsingShell: a new e-mail handed to the user's mail
// program as a "mailto:" address.
namespace orvanta {

// A list with its count of used entries; only entries below Count are read.
struct MailtoList {
    QStringList Items;
    int Count = 0;
};

struct MailtoData {
    MailtoList GreetingList; // names greeted at the top of the body
    MailtoList ToList;
    MailtoList CCList;
    MailtoList BCCList;
    QString Subject;
    QString Body;
    MailtoList AttachList; // paths of files to attach
    QString BodyEnd;       // placed after Body
};

namespace modEMailUsingShell {

// The "mailto:" address of data, as SendMailByShell hands it to the shell.
QString MailtoAddress(const MailtoData& data);
// Asks the shell to open the address; true when it accepted the request.
bool SendMailByShell(QWidget* owner, const MailtoData& data);

} // namespace modEMailUsingShell

} // namespace orvanta
