#pragma once

#include <QLabel>

#include <functional>

class QWidget;

namespace orvanta {

// A label or picture of the control's windows that reports its clicks and
// the mouse moving over it, as Click and MouseMove events.
class EventLabel : public QLabel {
public:
    explicit EventLabel(QWidget* parent);
    std::function<void()> onClick;
    std::function<void()> onMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The four links that the tools page and the about box share: their look
// (normal RGB 0, 0, 204; hover RGB 66, 142, 255 and underlined) and what a
// click opens. Every link procedure ignores errors: a missing browser, mail
// program or help file leaves the window as it was.
namespace ToolLinks {

inline const QColor kLinkColor{0, 0, 204};
inline const QColor kHoverColor{66, 142, 255};

// A link label in the normal look: "MS Sans Serif", bold, 9.75 pt.
void styleLink(QLabel* label);
// Mouse over a link label or its picture.
void hover(QLabel* label);
// Mouse over a window's background: labels is lblinfo, lblSupporto,
// lblGuida, lblContatto, in that order.
void restore(const QList<QLabel*>& labels);

QColor colorOf(const QLabel* label);

void openGuida();
void openSupporto(QWidget* owner);
void openInfo(QWidget* owner);
void openContatto(QWidget* owner);

// "Orvanta ActiveX versione " or "Versione " and the control's version.
QString versionText();

} // namespace ToolLinks

} // namespace orvanta
