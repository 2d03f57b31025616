#pragma once

#include <QGroupBox>
#include <QPixmap>

class QStyleOptionGroupBox;

// A pane right of the shortcut bar: a group box that paints every pixel of
// its own, so nothing beneath it is drawn when it shows, its background and
// frame from a picture kept for its size and look. A click on a folder swaps
// one pane for another of the same size: the style would stretch its frame
// picture over the whole pane again at every click.
namespace desktop {

class DesktopPane : public QGroupBox {
public:
    explicit DesktopPane(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& frame(const QStyleOptionGroupBox& option);
};

} // namespace desktop
