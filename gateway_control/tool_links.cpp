/*
 * Gives the control's windows a set of four links, each a picture and a caption, that open the
 * help, two web pages or a mail to support. LinkPanel builds the labels and connects their
 * callbacks to its own click and move methods, which pass the work on to ToolLinks. The look of a
 * caption doubles as its state: hover colours and underlines it, and restore looks for the
 * underline to find what to reset. buildLinks must run before the panel's other methods, because
 * it creates the labels they use.
 */
#include "gateway_control/tool_links.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/mod_email_using_shell.h"
#include "gateway_control/orvanta_config.h"
#include "gateway_control/page_icons.h"
#include "gateway_control/start_forms.h"
#include "platform/forms/shell_open.h"
#include "platform/forms/twips.h"
#include "platform/vbrt/errors.h"

#include <QMouseEvent>
#include <QUrl>

namespace orvanta {

EventLabel::EventLabel(QWidget* parent) : QLabel(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

void EventLabel::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove)
        onMouseMove();
    event->accept();
}

void EventLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the label, so pressing and then dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    event->accept();
}

namespace ToolLinks {

namespace {

// Colour and underline change together because hover tests the colour and restore tests the
// underline.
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
    // Strict parsing refuses a malformed configured host instead of repairing it, and the check
    // below then opens nothing.
    const QUrl url(QStringLiteral("http://") + host + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    forms::shellOpen(url.toString(), owner);
}

} // namespace

void styleLink(QLabel* label) {
    QFont f = forms::designFont(9.75, true);
    f.setUnderline(false);
    label->setFont(f);
    setLook(label, kLinkColor, false);
}

QColor colorOf(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

void hover(QLabel* label) {
    ignoringErrors([&] {
        // Moves arrive in quick succession; the test avoids setting palette and font again for a
        // link already highlighted.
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
        // Runs even when no link was underlined, so the pointer is reset in any case.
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
    // The empty path opens the root of the web host.
    ignoringErrors([&] { openPage(owner, QString()); });
}

void openContatto(QWidget* owner) {
    ignoringErrors([&] {
        MailtoData mail;
        // The 1 beside each list matches its single entry and must change if entries are added.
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

void LinkPanel::buildLinks(QWidget* owner, const QPoint (&pictures)[4]) {
    owner_ = owner;
    struct Link {
        // References to the panel's own pointers let one loop create and store the labels. The
        // const on Link does not stop assignments through them.
        EventLabel*& picture;
        EventLabel*& label;
        const char* text;
        int labelWidth;
        void (LinkPanel::*click)();
        void (LinkPanel::*mouseMove)();
    };
    const Link links[] = {
        {imgGuida, lblGuida, "Mostra la guida", 1620, &LinkPanel::lblGuida_Click,
         &LinkPanel::lblGuida_MouseMove},
        {imgSupporto, lblSupporto, "Supporto on line", 1710, &LinkPanel::lblSupporto_Click,
         &LinkPanel::lblSupporto_MouseMove},
        {imgInfo, lblinfo, "Informazioni & Updates", 2415, &LinkPanel::lblinfo_Click,
         &LinkPanel::lblinfo_MouseMove},
        {imgMail, lblContatto, "Contattaci", 1050, &LinkPanel::lblContatto_Click,
         &LinkPanel::lblContatto_MouseMove},
    };
    for (int i = 0; i < 4; ++i) {
        const Link& link = links[i];
        // The positions follow the order of links: guide, support, information, mail. They are in
        // twips, as are the sizes; 495 twips are 33 pixels at 96 dpi.
        const QPoint at = pictures[i];
        link.picture = new EventLabel(owner);
        link.picture->setGeometry(forms::twipsRect(at.x(), at.y(), 495, 495));
        link.picture->setAlignment(Qt::AlignCenter);
        link.label = new EventLabel(owner);
        link.label->setTextFormat(Qt::PlainText);
        link.label->setText(QString::fromUtf8(link.text));
        ToolLinks::styleLink(link.label);
        // For a picture at (300, 600) the caption starts at (900, 720), which leaves 105 twips
        // between the two.
        forms::placeCaption(link.label, forms::twipsRect(at.x() + 600, at.y() + 120, link.labelWidth, 240));
        // The method pointer is copied into the callback because links ends with this function.
        // The callback also holds this, so the panel must outlive clicks and moves on its labels.
        link.picture->onClick = link.label->onClick = [this, click = link.click] { (this->*click)(); };
        link.picture->onMouseMove =
            link.label->onMouseMove = [this, move = link.mouseMove] { (this->*move)(); };
    }
}

void LinkPanel::restoreLinks() {
    ToolLinks::restore({lblinfo, lblSupporto, lblGuida, lblContatto});
}

// The resource numbers do not follow the order used in buildLinks: 102 is the information picture
// and 103 the support one.
void LinkPanel::loadLinkPictures() {
    imgGuida->setPixmap(LoadResPicture(101));
    imgInfo->setPixmap(LoadResPicture(102));
    imgSupporto->setPixmap(LoadResPicture(103));
    imgMail->setPixmap(LoadResPicture(104));
}

void LinkPanel::lblGuida_Click() {
    ToolLinks::openGuida();
}
// Also runs for moves over the picture, so pointing at either part highlights the caption.
void LinkPanel::lblGuida_MouseMove() {
    ToolLinks::hover(lblGuida);
}
void LinkPanel::lblSupporto_Click() {
    ToolLinks::openSupporto(owner_);
}
void LinkPanel::lblSupporto_MouseMove() {
    ToolLinks::hover(lblSupporto);
}
void LinkPanel::lblinfo_Click() {
    ToolLinks::openInfo(owner_);
}
void LinkPanel::lblinfo_MouseMove() {
    ToolLinks::hover(lblinfo);
}
void LinkPanel::lblContatto_Click() {
    ToolLinks::openContatto(owner_);
}
void LinkPanel::lblContatto_MouseMove() {
    ToolLinks::hover(lblContatto);
}

} // namespace orvanta
