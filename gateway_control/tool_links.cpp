#include "gateway_control/tool_links.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/mod_email_using_shell.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/start_forms.h"
#include "platform/forms/shell_open.h"
#include "platform/vbrt/errors.h"

#include <QMouseEvent>
#include <QUrl>

namespace orvanta {

EventLabel::EventLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
}

void EventLabel::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove)
        onMouseMove();
    event->accept();
}

void EventLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    event->accept();
}

namespace ToolLinks {

namespace {

void setLook(QLabel* label, const QColor& color, bool underline) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
}

using vbrt::ignoringErrors;

// The service's pages: plain HTTP on its configured web host. Without a web
// host there is no page to open.
void openPage(QWidget* owner, const QString& path) {
    const QString host = OrvantaConfig::load().webHost;
    if (host.isEmpty())
        return;
    const QUrl url(QStringLiteral("http://") + host + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    forms::shellOpen(url.toString(), owner);
}

} // namespace

void styleLink(QLabel* label) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setUnderline(false);
    label->setFont(f);
    setLook(label, kLinkColor, false);
}

QColor colorOf(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

void hover(QLabel* label) {
    ignoringErrors([&] {
        if (colorOf(label) != kHoverColor)
            setLook(label, kHoverColor, true);
        setHandPointer();
    });
}

void restore(const QList<QLabel*>& labels) {
    ignoringErrors([&] {
        for (QLabel* label : labels)
            if (label->font().underline())
                setLook(label, kLinkColor, false);
        setDefaultPointer();
    });
}

void openGuida() {
    ignoringErrors([] { Start::ShowHelp(); });
}

void openSupporto(QWidget* owner) {
    ignoringErrors([&] { openPage(owner, QStringLiteral("/quor/sdk.php")); });
}

void openInfo(QWidget* owner) {
    ignoringErrors([&] { openPage(owner, QString()); });
}

void openContatto(QWidget* owner) {
    ignoringErrors([&] {
        MailtoData mail;
        mail.GreetingList = {{QStringLiteral("\r\nGentile supporto Orvanta")}, 1};
        mail.ToList = {{OrvantaConfig::load().supportMail}, 1};
        mail.Subject = QStringLiteral("Supporto Orvanta");
        modEMailUsingShell::SendMailByShell(owner, mail);
    });
}

QString versionText() {
    // Major, minor and revision, as the control's Version property gives them.
    return QStringLiteral(ORVANTA_VERSION);
}

} // namespace ToolLinks

} // namespace orvanta
