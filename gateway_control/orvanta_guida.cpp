#include "gateway_control/orvanta_guida.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/page_icons.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "platform/forms/twips.h"

#include <QMouseEvent>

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
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

EventLabel* picture(QWidget* parent, const QRect& where) {
    auto* l = new EventLabel(parent);
    l->setGeometry(where);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

std::shared_ptr<OrvantaGuida> OrvantaGuida::create() {
    return std::shared_ptr<OrvantaGuida>(new OrvantaGuida());
}

OrvantaGuida::OrvantaGuida() {
    setObjectName(QStringLiteral("OrvantaGuida"));
    setMouseTracking(true);
    setFixedSize(forms::twipsToPixels(5955), forms::twipsToPixels(4695));

    lb_nome = label(this, twips(735, 240, 5115, 435));
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSizeF(13.5);
    big.setBold(true);
    lb_nome->setFont(big);
    lb_copyright = label(this, twips(735, 660, 2535, 255), QStringLiteral("Copyright © Orvanta"));
    imgZorvLogo = picture(this, twips(120, 315, 480, 480));
    imgGuida = picture(this, twips(240, 1440, 495, 495));
    lblGuida = label(this, twips(840, 1560, 1620, 240), QStringLiteral("Mostra la guida"));
    imgSupporto = picture(this, twips(240, 2280, 495, 495));
    lblSupporto = label(this, twips(840, 2400, 1710, 240), QStringLiteral("Supporto on line"));
    imgInfo = picture(this, twips(240, 3120, 495, 495));
    lblinfo = label(this, twips(840, 3240, 2415, 240), QStringLiteral("Informazioni & Updates"));
    imgMail = picture(this, twips(240, 3960, 495, 495));
    lblContatto = label(this, twips(840, 4080, 1050, 240), QStringLiteral("Contattaci"));
    for (QLabel* link : {lblGuida, lblSupporto, lblinfo, lblContatto})
        ToolLinks::styleLink(link);

    lblGuida->onClick = imgGuida->onClick = [this] { lblGuida_Click(); };
    lblGuida->onMouseMove = imgGuida->onMouseMove = [this] { lblGuida_MouseMove(); };
    lblSupporto->onClick = imgSupporto->onClick = [this] { lblSupporto_Click(); };
    lblSupporto->onMouseMove = imgSupporto->onMouseMove = [this] { lblSupporto_MouseMove(); };
    lblinfo->onClick = imgInfo->onClick = [this] { lblinfo_Click(); };
    lblinfo->onMouseMove = imgInfo->onMouseMove = [this] { lblinfo_MouseMove(); };
    lblContatto->onClick = imgMail->onClick = [this] { lblContatto_Click(); };
    lblContatto->onMouseMove = imgMail->onMouseMove = [this] { lblContatto_MouseMove(); };
    for (EventLabel* other : {lb_nome, lb_copyright, imgZorvLogo})
        other->onMouseMove = [this] { PropertyPage_MouseMove(); };

    PropertyPage_Initialize();
}

const automation::TypeInfo& OrvantaGuida::typeInfo() const {
    static const automation::TypeInfo ti =
        automation::TypeInfoBuilder<OrvantaGuida>(ids::OrvantaGuida.className, ids::OrvantaGuida.clsid,
                                                  ids::OrvantaGuida.interfaceName, ids::OrvantaGuida.iid)
            .library(QStringLiteral("Orvanta"))
            .help(QStringLiteral("Attraverso la seguente finestra è possibile usufruire di alcuni strumenti "
                                 "di aiuto per sviluppare con Orvanta"),
                  1000)
            .build();
    return ti;
}

void OrvantaGuida::setObjects(const QList<std::shared_ptr<automation::DispatchObject>>& objects) {
    objects_ = objects;
}

void OrvantaGuida::PropertyPage_Initialize() {
    try {
        imgZorvLogo->setPixmap(LoadResPicture(105));
        imgGuida->setPixmap(LoadResPicture(101));
        imgInfo->setPixmap(LoadResPicture(102));
        imgSupporto->setPixmap(LoadResPicture(103));
        imgMail->setPixmap(LoadResPicture(104));
        loadHandCursor();
        lb_nome->setText(QStringLiteral("Orvanta ActiveX versione ") + ToolLinks::versionText());
    } catch (...) {
    }
}

void OrvantaGuida::mouseMoveEvent(QMouseEvent* event) {
    PropertyPage_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void OrvantaGuida::PropertyPage_MouseMove() {
    ToolLinks::restore({lblinfo, lblSupporto, lblGuida, lblContatto});
}

void OrvantaGuida::lblGuida_Click() {
    ToolLinks::openGuida();
}
void OrvantaGuida::lblGuida_MouseMove() {
    ToolLinks::hover(lblGuida);
}
void OrvantaGuida::lblSupporto_Click() {
    ToolLinks::openSupporto(this);
}
void OrvantaGuida::lblSupporto_MouseMove() {
    ToolLinks::hover(lblSupporto);
}
void OrvantaGuida::lblinfo_Click() {
    ToolLinks::openInfo(this);
}
void OrvantaGuida::lblinfo_MouseMove() {
    ToolLinks::hover(lblinfo);
}
void OrvantaGuida::lblContatto_Click() {
    ToolLinks::openContatto(this);
}
void OrvantaGuida::lblContatto_MouseMove() {
    ToolLinks::hover(lblContatto);
}

} // namespace orvanta
