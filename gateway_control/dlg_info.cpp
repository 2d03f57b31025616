#include "gateway_control/dlg_info.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/page_icons.h"
#include "gateway_control/start_forms.h"
#include "platform/forms/modal_dialog.h"
#include "platform/forms/twips.h"

#include <QDate>
#include <QMouseEvent>
#include <QPushButton>

namespace orvanta {

namespace {

QRect twips(int left, int top, int width, int height) {
    using forms::twipsToPixels;
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

EventLabel* label(QWidget* parent, const QRect& where, const QString& text = QString()) {
    auto* l = new EventLabel(parent);
    l->setGeometry(where);
    l->setFont(QFont(QStringLiteral("MS Sans Serif")));
    l->setText(text);
    l->setTextFormat(Qt::PlainText);
    return l;
}

EventLabel* picture(QWidget* parent, const QRect& where) {
    auto* l = new EventLabel(parent);
    l->setGeometry(where);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

const QString kProductName = QStringLiteral("Orvanta ActiveX");

} // namespace

dlgInfo::dlgInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgInfo"));
    setWindowTitle(kProductName);
    setMouseTracking(true);
    setFixedSize(forms::twipsToPixels(5880), forms::twipsToPixels(3210));

    lb_nome = label(this, twips(840, 240, 3075, 315), kProductName);
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSizeF(13.5);
    big.setBold(true);
    lb_nome->setFont(big);
    lb_version = label(this, twips(4005, 315, 1350, 240));
    QFont mid(QStringLiteral("MS Sans Serif"));
    mid.setPointSizeF(9.75);
    mid.setBold(true);
    lb_version->setFont(mid);
    lb_copyright = label(this, twips(810, 585, 2505, 195));
    imgLogo = picture(this, twips(120, 240, 480, 480));
    imgGuida = picture(this, twips(120, 1080, 495, 495));
    lblGuida = label(this, twips(720, 1200, 1620, 240), QStringLiteral("Mostra la guida"));
    imgSupporto = picture(this, twips(120, 1800, 495, 495));
    lblSupporto = label(this, twips(720, 1920, 1710, 240), QStringLiteral("Supporto on line"));
    imgInfo = picture(this, twips(2640, 1080, 495, 495));
    lblinfo = label(this, twips(3240, 1200, 2415, 240), QStringLiteral("Informazioni & Updates"));
    imgMail = picture(this, twips(2640, 1800, 495, 495));
    lblContatto = label(this, twips(3240, 1920, 1050, 240), QStringLiteral("Contattaci"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips(2040, 2700, 1455, 375));
    cmdOK->setDefault(true);
    for (QLabel* link : {lblGuida, lblSupporto, lblinfo, lblContatto})
        ToolLinks::styleLink(link);

    // The picture beside a link behaves as the link itself.
    lblGuida->onClick = imgGuida->onClick = [this] { lblGuida_Click(); };
    lblGuida->onMouseMove = imgGuida->onMouseMove = [this] { lblGuida_MouseMove(); };
    lblSupporto->onClick = imgSupporto->onClick = [this] { lblSupporto_Click(); };
    lblSupporto->onMouseMove = imgSupporto->onMouseMove = [this] { lblSupporto_MouseMove(); };
    lblinfo->onClick = imgInfo->onClick = [this] { lblinfo_Click(); };
    lblinfo->onMouseMove = imgInfo->onMouseMove = [this] { lblinfo_MouseMove(); };
    lblContatto->onClick = imgMail->onClick = [this] { lblContatto_Click(); };
    lblContatto->onMouseMove = imgMail->onMouseMove = [this] { lblContatto_MouseMove(); };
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
    try {
        lb_version->setText(QStringLiteral("Versione ") + ToolLinks::versionText());
        lb_copyright->setText(copyrightText());
        imgLogo->setPixmap(LoadResPicture(105));
        imgGuida->setPixmap(LoadResPicture(101));
        imgInfo->setPixmap(LoadResPicture(102));
        imgSupporto->setPixmap(LoadResPicture(103));
        imgMail->setPixmap(LoadResPicture(104));
        loadHandCursor();
    } catch (...) {
    }
}

void dlgInfo::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}

void dlgInfo::Form_MouseMove() {
    ToolLinks::restore({lblinfo, lblSupporto, lblGuida, lblContatto});
}

void dlgInfo::cmdOK_Click() {
    accept();
}

void dlgInfo::lblGuida_Click() {
    ToolLinks::openGuida();
}
void dlgInfo::lblGuida_MouseMove() {
    ToolLinks::hover(lblGuida);
}
void dlgInfo::lblSupporto_Click() {
    ToolLinks::openSupporto(this);
}
void dlgInfo::lblSupporto_MouseMove() {
    ToolLinks::hover(lblSupporto);
}
void dlgInfo::lblinfo_Click() {
    ToolLinks::openInfo(this);
}
void dlgInfo::lblinfo_MouseMove() {
    ToolLinks::hover(lblinfo);
}
void dlgInfo::lblContatto_Click() {
    ToolLinks::openContatto(this);
}
void dlgInfo::lblContatto_MouseMove() {
    ToolLinks::hover(lblContatto);
}

void showAboutBox() {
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
