/*
 * Builds the about box and runs it modally. The constructor places the labels, links and button,
 * reports the box to Start as loaded and then runs Form_Load, which fills in texts and pictures;
 * the destructor reports it unloaded. Pointer moves over the dialog or its plain labels end in
 * restoreLinks. showAboutBox gets the box from Start, runs it and deletes it.
 */
#include "gateway_control/dlg_info.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/page_icons.h"
#include "gateway_control/start_forms.h"
#include "platform/forms/modal_dialog.h"
#include "platform/forms/twips.h"
#include "platform/vbrt/errors.h"

#include <QDate>
#include <QMouseEvent>
#include <QPushButton>

namespace orvanta {

namespace {

EventLabel* label(QWidget* parent, const QRect& where, const QFont& font, const QString& text = QString()) {
    auto* l = new EventLabel(parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    forms::placeCaption(l, where);
    return l;
}

const QString kProductName = QStringLiteral("Orvanta ActiveX");

} // namespace

dlgInfo::dlgInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInfo"));
    setWindowTitle(kProductName);
    // Without tracking, Qt reports moves only while a button is held down, and plain hovering
    // would not reach restoreLinks.
    setMouseTracking(true);
    // At 15 twips to a pixel (96 dpi) this is 392 by 214 pixels.
    setFixedSize(forms::twipsSize(5880, 3210));

    using forms::designFont;
    using forms::twipsRect;
    lb_nome = label(this, twipsRect(840, 240, 3075, 315), designFont(13.5, true), kProductName);
    // The version and the year are known once the form loads: laid out
    // for the longest they can be.
    lb_version = label(this, twipsRect(4005, 315, 1350, 240), designFont(9.75, true),
                       QStringLiteral("Versione ") + ToolLinks::versionText());
    lb_copyright = label(this, twipsRect(810, 585, 2505, 195), designFont(), copyrightText());
    imgLogo = new EventLabel(this);
    imgLogo->setGeometry(twipsRect(120, 240, 480, 480));
    imgLogo->setAlignment(Qt::AlignCenter);
    buildLinks(this, {{120, 1080}, {120, 1800}, {2640, 1080}, {2640, 1800}});
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    forms::placeCaption(cmdOK, twipsRect(2040, 2700, 1455, 375));
    cmdOK->setDefault(true);

    // A move over one of these labels is the label's event first, so each passes it on to the
    // form. The downcast holds because all four were created as EventLabel above.
    for (QLabel* other : {lb_nome, lb_version, lb_copyright, imgLogo})
        static_cast<EventLabel*>(other)->onMouseMove = [this] { Form_MouseMove(); };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    Start::formLoaded(this);
    Form_Load();
}

dlgInfo::~dlgInfo() {
    Start::formUnloaded(this);
}

QString dlgInfo::copyrightText() {
    return QStringLiteral("Copyright © Orvanta 2003-%1").arg(QDate::currentDate().year());
}

void dlgInfo::Form_Load() {
    // The box shows what could be loaded; a missing picture is no reason not to show it.
    vbrt::ignoringErrors([&] {
        // The texts come before the pictures because an error ends the whole block: when a picture
        // fails, version and notice are already set.
        lb_version->setText(QStringLiteral("Versione ") + ToolLinks::versionText());
        lb_copyright->setText(copyrightText());
        imgLogo->setPixmap(LoadResPicture(105));
        loadLinkPictures();
        loadHandCursor();
    });
}

void dlgInfo::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}

void dlgInfo::Form_MouseMove() {
    restoreLinks();
}

void dlgInfo::cmdOK_Click() {
    accept();
}

void showAboutBox() {
    // The box is this function's to delete, whether or not it was loaded before, so a pointer to
    // it kept elsewhere is no longer valid after the call.
    dlgInfo* box = Start::loadDlgInfo();
    forms::BoxRequest request;
    request.kind = forms::BoxKind::Message;
    request.title = box->windowTitle();
    request.text = box->lb_nome->text() + u'\n' + box->lb_version->text() + u'\n' + box->lb_copyright->text();
    request.flags = forms::vbOKOnly | forms::vbInformation;
    box->setModal(true);
    forms::execDialog(*box, request);
    // Released after it closes, also when the help had loaded it.
    delete box;
}

} // namespace orvanta
