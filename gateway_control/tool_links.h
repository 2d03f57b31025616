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

// A link label in the normal look: the caption font at 9.75 pt, bold.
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

// The four links with their pictures, as the tools page and the about box
// both show them: each picture behaves as the link beside it. A window that
// shows them derives from this and calls buildLinks in its constructor.
class LinkPanel {
public:
    EventLabel* imgGuida = nullptr;
    EventLabel* lblGuida = nullptr;
    EventLabel* imgSupporto = nullptr;
    EventLabel* lblSupporto = nullptr;
    EventLabel* imgInfo = nullptr;
    EventLabel* lblinfo = nullptr;
    EventLabel* imgMail = nullptr;
    EventLabel* lblContatto = nullptr;

    void lblGuida_Click();
    void lblGuida_MouseMove();
    void lblSupporto_Click();
    void lblSupporto_MouseMove();
    void lblinfo_Click();
    void lblinfo_MouseMove();
    void lblContatto_Click();
    void lblContatto_MouseMove();

protected:
    // Each picture's top-left corner in twips, in the order guida, supporto,
    // info, contatto; the label stands to its right.
    void buildLinks(QWidget* owner, const QPoint (&pictures)[4]);
    // The mouse over the window's background: every link back to normal.
    void restoreLinks();
    // Loads the four pictures; throws as LoadResPicture does.
    void loadLinkPictures();

private:
    QWidget* owner_ = nullptr;
};

} // namespace orvanta
