#include "gateway_control/orvanta_guida.h"

#include "gateway_control/hand_cursor.h"
#include "gateway_control/page_icons.h"
#include "gateway_control/type_library.h"
#include "platform/automation/type_info.h"
#include "platform/forms/twips.h"
#include "platform/vbrt/errors.h"

#include <QMouseEvent>

namespace orvanta {

namespace {

// The parent widget owns the label and deletes it, so callers may keep the plain pointer. Plain
// text format stops Qt from treating a caption as rich text.
EventLabel* label(QWidget* parent, const QRect& where, const QFont& font, const QString& text) {
    auto* l = new EventLabel(parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    forms::placeCaption(l, where);
    return l;
}

} // namespace

std::shared_ptr<OrvantaGuida> OrvantaGuida::create() {
    return std::shared_ptr<OrvantaGuida>(new OrvantaGuida());
}

OrvantaGuida::OrvantaGuida() {
    setObjectName(QStringLiteral("OrvantaGuida"));
    // Without tracking, Qt reports moves only while a button is held, and plain hovering would not
    // reach mouseMoveEvent.
    setMouseTracking(true);
    setFixedSize(forms::twipsSize(5955, 4695));

    using forms::designFont;
    using forms::twipsRect;
    // Laid out with the version it will show once initialised.
    lb_nome = label(this, twipsRect(735, 240, 5115, 435), designFont(13.5, true),
                    QStringLiteral("Orvanta ActiveX versione ") + ToolLinks::versionText());
    lb_copyright =
        label(this, twipsRect(735, 660, 2535, 255), designFont(), QStringLiteral("Copyright © Orvanta"));
    imgZorvLogo = new EventLabel(this);
    imgZorvLogo->setGeometry(twipsRect(120, 315, 480, 480));
    imgZorvLogo->setAlignment(Qt::AlignCenter);
    buildLinks(this, {{240, 1440}, {240, 2280}, {240, 3120}, {240, 3960}});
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
    // The page shows what could be loaded; a missing picture is no reason not to show it.
    vbrt::ignoringErrors([&] {
        imgZorvLogo->setPixmap(LoadResPicture(105));
        loadLinkPictures();
        loadHandCursor();
        lb_nome->setText(QStringLiteral("Orvanta ActiveX versione ") + ToolLinks::versionText());
    });
}

void OrvantaGuida::mouseMoveEvent(QMouseEvent* event) {
    PropertyPage_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void OrvantaGuida::PropertyPage_MouseMove() {
    restoreLinks();
}

} // namespace orvanta
